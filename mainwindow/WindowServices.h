#pragma once
// What the main window asks of the user outside its own widgets: information
// and critical boxes (plain text: they quote file names and registry errors)
// and the save question. The program uses the standard boxes; in-process
// tests install answers of their own, so nothing waits on a modal box.

#include <QString>

class QWidget;

class MainWindowServices {
public:
    virtual ~MainWindowServices();
    virtual void information(QWidget* parent, const QString& title, const QString& text);
    virtual void critical(QWidget* parent, const QString& title, const QString& text);
    // QMessageBox::Save, QMessageBox::Discard or QMessageBox::Cancel.
    virtual int askSaveChanges(QWidget* parent, const QString& documentName);
};
