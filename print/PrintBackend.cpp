/*
 * Answers the print core's questions through Qt's printer classes and modal dialogs. The base
 * class implements what can be asked of a QPrinter itself, so a replacement backend inherits it,
 * while the system backend adds the printer list, the dialogs and the messages. Printers are
 * created here but owned by the caller, who passes them back by reference.
 */
#include "print/PrintBackend.h"

#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace Ombri {

PrintBackend::~PrintBackend() = default;

QList<int> PrintBackend::SupportedResolutions(const QPrinter& printer) const
{
    return printer.supportedResolutions();
}

bool PrintBackend::SupportsMultipleCopies(const QPrinter& printer) const
{
    return printer.supportsMultipleCopies();
}

std::unique_ptr<QPrinter> PrintBackend::CreateFilePrinter() const
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // PDF output needs no installed printer.
    printer->setOutputFormat(QPrinter::PdfFormat);
    return printer;
}

QStringList SystemPrintBackend::AvailablePrinterNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString SystemPrintBackend::DefaultPrinterName() const
{
    return QPrinterInfo::defaultPrinterName();
}

std::unique_ptr<QPrinter> SystemPrintBackend::CreatePrinter(const QString& name) const
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    // Checked first, so an unknown name gives null and not a QPrinter for some other device.
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

bool SystemPrintBackend::RunPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    // The dialog works on the caller's printer, so accepted settings are found in that object;
    // exec() blocks until the user answers.
    return dialog.exec() == QDialog::Accepted;
}

bool SystemPrintBackend::RunPageSetupDialog(QPrinter& printer, QWidget* parent)
{
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void SystemPrintBackend::ShowMessage(MessageKind kind, const QString& title, const QString& text)
{
    // Any kind other than Critical and Warning gets the information icon.
    const QMessageBox::Icon icon = kind == Critical  ? QMessageBox::Critical
                                   : kind == Warning ? QMessageBox::Warning
                                                     : QMessageBox::Information;
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    box.exec();
}

std::shared_ptr<PrintBackend> PrintBackendOrSystem(std::shared_ptr<PrintBackend> backend)
{
    if (backend)
        return backend;
    // Each call with an empty pointer makes a new backend, which costs little because the class
    // holds no data.
    return std::make_shared<SystemPrintBackend>();
}

} // namespace Ombri
