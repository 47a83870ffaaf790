/*
 * Stands in for the real print backend with PDF printers built from plain records. The output file
 * name is the link between the two: CreatePrinter derives it from the record's name, and RecordOf
 * turns it back into the record for the capability queries. Dialogs take their answers from queues
 * the test fills beforehand, and messages are only stored.
 */
#include "tests/common/FakePrintBackend.h"

#include <QDir>
#include <QFileInfo>
#include <QMarginsF>
#include <QPrinter>

namespace OmbriTest {

FakePrintBackend::FakePrintBackend() = default;

FakePrintBackend::FakePrintBackend(const QStringList& names, const QString& d) : defaultName(d)
{
    for (const QString& n : names) {
        Printer p;
        p.name = n;
        printers.push_back(p);
    }
}

QStringList FakePrintBackend::AvailablePrinterNames() const
{
    QStringList names;
    for (const Printer& p : printers)
        names << p.name;
    return names;
}

std::unique_ptr<QPrinter> FakePrintBackend::CreatePrinter(const QString& name) const
{
    // The first record with the name wins; an unknown name gives null.
    for (const Printer& p : printers) {
        if (p.name != name)
            continue;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QDir(folder.path()).filePath(p.name + QStringLiteral(".pdf")));
        printer->setResolution(p.resolution);
        printer->setPageLayout(QPageLayout(QPageSize(p.paper), p.orientation,
                                           QMarginsF(p.margin, p.margin, p.margin, p.margin),
                                           QPageLayout::Millimeter));
        return printer;
    }
    return nullptr;
}

std::unique_ptr<QPrinter> FakePrintBackend::CreateFilePrinter() const
{
    std::unique_ptr<QPrinter> printer = PrintBackend::CreateFilePrinter();
    // RecordOf looks this printer up as "File", so without a record of that name it has no listed
    // resolutions and no multiple copies.
    printer->setOutputFileName(QDir(folder.path()).filePath(QStringLiteral("File.pdf")));
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                       QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter));
    return printer;
}

const FakePrintBackend::Printer* FakePrintBackend::RecordOf(const QPrinter& printer) const
{
    // Only the last suffix is dropped, so a printer named "A.b" writes "A.b.pdf" and is still
    // found as "A.b". Changing the output file name breaks the match.
    const QString base = QFileInfo(printer.outputFileName()).completeBaseName();
    for (const Printer& p : printers)
        if (p.name == base)
            return &p;
    return nullptr;
}

QList<int> FakePrintBackend::SupportedResolutions(const QPrinter& printer) const
{
    const Printer* p = RecordOf(printer);
    return p ? p->resolutions : QList<int>();
}

bool FakePrintBackend::SupportsMultipleCopies(const QPrinter& printer) const
{
    const Printer* p = RecordOf(printer);
    return p && p->multipleCopies;
}

bool FakePrintBackend::RunPrintDialog(QPrinter& printer, QWidget*)
{
    // Counted even when no answer is queued and the dialog is cancelled.
    ++printDialogRuns;
    if (printDialogAnswers.empty())
        return false;
    // Taken off the queue before it is called, so an answer that opens the dialog again gets the
    // next one. An empty function uses up its turn and cancels.
    DialogAnswer a = std::move(printDialogAnswers.front());
    printDialogAnswers.pop_front();
    return a ? a(printer) : false;
}

bool FakePrintBackend::RunPageSetupDialog(QPrinter& printer, QWidget*)
{
    ++pageSetupRuns;
    if (pageSetupAnswers.empty())
        return false;
    DialogAnswer a = std::move(pageSetupAnswers.front());
    pageSetupAnswers.pop_front();
    return a ? a(printer) : false;
}

void FakePrintBackend::ShowMessage(MessageKind kind, const QString& title, const QString& text)
{
    messages.push_back(Message{int(kind), title, text});
}

} // namespace OmbriTest
