#pragma once
// A print backend for tests: named PDF printers that write into a temporary
// folder, the resolutions and copy support each printer claims, scripted
// answers for the print and page set-up dialogs (nothing modal opens), and
// the messages shown, recorded in order.

#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "print/PrintBackend.h"

namespace OmbriTest {

class FakePrintBackend : public Ombri::PrintBackend {
public:
    struct Printer {
        QString name;
        int resolution = 100;
        QList<int> resolutions{100};
        bool multipleCopies = true;
        QPageSize::PageSizeId paper = QPageSize::Letter;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        // Margins in millimetres.
        double margin = 12.7;
    };
    struct Message {
        int kind;
        QString title;
        QString text;
    };
    // A dialog's answer: it may change the printer, and accepts or not.
    using DialogAnswer = std::function<bool(QPrinter&)>;

    FakePrintBackend();
    // Printers named as given, with the defaults above.
    explicit FakePrintBackend(const QStringList& names, const QString& defaultName = QString());

    QStringList AvailablePrinterNames() const override;
    QString DefaultPrinterName() const override { return defaultName; }
    std::unique_ptr<QPrinter> CreatePrinter(const QString& name) const override;
    QList<int> SupportedResolutions(const QPrinter& printer) const override;
    bool SupportsMultipleCopies(const QPrinter& printer) const override;
    // "File.pdf" in the folder: the program's own file printer (1200 dpi),
    // Letter with 12.7 mm margins until the dialog chooses otherwise.
    std::unique_ptr<QPrinter> CreateFilePrinter() const override;
    bool RunPrintDialog(QPrinter& printer, QWidget* parent) override;
    bool RunPageSetupDialog(QPrinter& printer, QWidget* parent) override;
    void ShowMessage(MessageKind kind, const QString& title, const QString& text) override;

    // The printer record a printer object was made from (by its output file).
    const Printer* RecordOf(const QPrinter& printer) const;
    QString OutputFolder() const { return folder.path(); }

    std::vector<Printer> printers;
    QString defaultName;
    // Answered in order; when none is left the dialog is cancelled.
    std::deque<DialogAnswer> printDialogAnswers;
    std::deque<DialogAnswer> pageSetupAnswers;
    std::vector<Message> messages;
    int printDialogRuns = 0;
    int pageSetupRuns = 0;

private:
    QTemporaryDir folder;
};

} // namespace OmbriTest
