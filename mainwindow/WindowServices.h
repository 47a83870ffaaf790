#pragma once
// What the main window asks of the user and the system outside its own
// widgets: information and critical boxes (plain text: they quote file names
// and registry errors), the save question, its modal dialogs (preferences,
// about), the print service, the OpenCL layer as the preferences see it
// and the choice of a preset file.
// The program uses the standard ones; in-process tests install answers of
// their own, so nothing waits on a modal box.

#include <QString>

#include <memory>

class QDialog;
class QWidget;
class OptionsGpu;

namespace Ombri {
class PrintBackend;
}

class MainWindowServices {
public:
    virtual ~MainWindowServices();
    virtual void information(QWidget* parent, const QString& title, const QString& text);
    virtual void critical(QWidget* parent, const QString& title, const QString& text);
    // QMessageBox::Save, QMessageBox::Discard or QMessageBox::Cancel.
    virtual int askSaveChanges(QWidget* parent, const QString& documentName);
    // Runs a modal dialog of the window and gives its result (QDialog::exec).
    virtual int runDialog(QDialog* dialog);
    // The OpenCL layer as the preferences use it; the real layer by default.
    virtual OptionsGpu& openCL();
    // The system's open (saving false) or save dialog for a preset file;
    // empty when cancelled.
    virtual QString presetFileName(QWidget* parent, bool saving, const QString& title, const QString& folder,
                                   const QString& filter);

    // Where the print page prints; empty: the system's printers.
    std::shared_ptr<Ombri::PrintBackend> printBackend;
};
