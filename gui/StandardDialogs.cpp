/*
 * Builds the modal question about unsaved changes and turns the pressed button into a QMessageBox
 * code. The buttons report through a signal mapper that closes the dialog with their code, so the
 * answer comes back as the result of exec().
 */
#include "gui/StandardDialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalMapper>
#include <QVBoxLayout>

#include "style/StyleIcons.h"

namespace Ombri {
namespace GUI {

int askSaveChanges(QWidget* parent, const QString& name)
{
    QDialog dialog(parent, DefaultDialogFlags());
    dialog.setWindowTitle(QCoreApplication::translate("QuitDialog", "Attention"));
    auto* discard = new QPushButton(QCoreApplication::translate("QuitDialog", "&Don't save"), &dialog);
    auto* save = new QPushButton(QCoreApplication::translate("QuitDialog", "&Save"), &dialog);
    auto* cancel = new QPushButton(QCoreApplication::translate("QuitDialog", "Cancel"), &dialog);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(discard);
    buttons->addSpacing(20);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    const QString message = name.isEmpty()
                                ? QCoreApplication::translate("QuitDialog", "Do you want to save the changes?")
                                : QCoreApplication::translate("QuitDialog", "Do you want to save the changes to %1?").arg(name);
    auto* label = new QLabel(message, &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setSpacing(9);
    layout->addWidget(label);
    layout->addLayout(buttons);
    // Save gets both the focus and the default role, so Return saves unless the user has moved to
    // another button.
    save->setFocus(Qt::OtherFocusReason);
    save->setDefault(true);
    // The mapper passes the code of the clicked button to done(), which ends exec() with that
    // number.
    QSignalMapper mapper;
    QObject::connect(discard, SIGNAL(clicked()), &mapper, SLOT(map()));
    QObject::connect(save, SIGNAL(clicked()), &mapper, SLOT(map()));
    QObject::connect(cancel, SIGNAL(clicked()), &mapper, SLOT(map()));
    mapper.setMapping(discard, int(QMessageBox::Discard));
    mapper.setMapping(save, int(QMessageBox::Save));
    mapper.setMapping(cancel, int(QMessageBox::Cancel));
    QObject::connect(&mapper, SIGNAL(mapped(int)), &dialog, SLOT(done(int)));
    const int r = dialog.exec();
    // Escape or closing the window rejects the dialog with 0, a value none of the buttons has, so
    // callers get just the three documented answers.
    return r == 0 ? int(QMessageBox::Cancel) : r;
}

void fixWindowIcon(QWidget*) {}

void fixWindowFlags(QWidget*) {}

} // namespace GUI
} // namespace Ombri
