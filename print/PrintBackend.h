#pragma once
// What the print core asks of the system's print service: which printers
// exist, which is the default, a printer object for a name, the print and
// page set-up dialogs and a message box. The system backend answers through
// Qt's print support; tests put named PDF printers and scripted answers in
// its place, so that nothing modal opens and nothing reaches a real printer.
// GUI thread only.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QPrinter;
class QWidget;

namespace Ombri {

class PrintBackend {
public:
    enum MessageKind : int { Information = 0, Warning = 1, Critical = 2 };

    virtual ~PrintBackend();

    // The names of the available printers, in the system's order.
    virtual QStringList AvailablePrinterNames() const = 0;
    // Empty when the system has no default printer.
    virtual QString DefaultPrinterName() const = 0;
    // A printer in high-resolution mode for one of the names; null when the
    // name is unknown.
    virtual std::unique_ptr<QPrinter> CreatePrinter(const QString& name) const = 0;
    // The resolutions the printer lists, and whether it prints several copies
    // itself. The defaults ask the printer object.
    virtual QList<int> SupportedResolutions(const QPrinter& printer) const;
    virtual bool SupportsMultipleCopies(const QPrinter& printer) const;
    // A printer that writes a PDF file, for the print dialog when the system
    // has no printer. The default makes one with no file name (the dialog asks).
    virtual std::unique_ptr<QPrinter> CreateFilePrinter() const;
    // True when the user accepted the dialog.
    virtual bool RunPrintDialog(QPrinter& printer, QWidget* parent) = 0;
    virtual bool RunPageSetupDialog(QPrinter& printer, QWidget* parent) = 0;
    virtual void ShowMessage(MessageKind kind, const QString& title, const QString& text) = 0;
};

// QPrinterInfo, QPrintDialog, QPageSetupDialog and a QMessageBox without parent.
class SystemPrintBackend : public PrintBackend {
public:
    QStringList AvailablePrinterNames() const override;
    QString DefaultPrinterName() const override;
    std::unique_ptr<QPrinter> CreatePrinter(const QString& name) const override;
    bool RunPrintDialog(QPrinter& printer, QWidget* parent) override;
    bool RunPageSetupDialog(QPrinter& printer, QWidget* parent) override;
    void ShowMessage(MessageKind kind, const QString& title, const QString& text) override;
};

// The backend to use: `backend` itself, or the system's when it is empty.
std::shared_ptr<PrintBackend> PrintBackendOrSystem(std::shared_ptr<PrintBackend> backend);

} // namespace Ombri
