/*
 * Implements the main window's outside requests with real modal dialogs and a real OpenCL layer.
 * The calls that show a dialog block until the user closes it, and both message boxes go through
 * one helper.
 */
#include "mainwindow/WindowServices.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include "gui/StandardDialogs.h"
#include "mainwindow/OptionsGpu.h"

MainWindowServices::~MainWindowServices() = default;

namespace {

// Plain text format keeps Qt from detecting markup, so a file name containing "<b>" appears as it
// is written.
void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void MainWindowServices::information(QWidget* parent, const QString& title, const QString& text)
{
    showBox(parent, QMessageBox::Information, title, text);
}

void MainWindowServices::critical(QWidget* parent, const QString& title, const QString& text)
{
    showBox(parent, QMessageBox::Critical, title, text);
}

int MainWindowServices::askSaveChanges(QWidget* parent, const QString& documentName)
{
    return Ombri::GUI::askSaveChanges(parent, documentName);
}

int MainWindowServices::runDialog(QDialog* dialog)
{
    return dialog->exec();
}

// The layer is built on the first call, shared by all service objects and kept until the program
// ends.
OptionsGpu& MainWindowServices::openCL()
{
    static OptionsGpu layer;
    return layer;
}

QString MainWindowServices::presetFileName(QWidget* parent, bool saving, const QString& title, const QString& folder,
                                           const QString& filter)
{
    return saving ? QFileDialog::getSaveFileName(parent, title, folder, filter)
                  : QFileDialog::getOpenFileName(parent, title, folder, filter);
}
