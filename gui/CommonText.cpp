/*
 * Gives a button the translated tips for its command. The command's number indexes a table of
 * untranslated source texts, and the lookup in the current language happens on each call, so
 * buttons need another call after a language change.
 */
#include "gui/CommonText.h"

#include <QAbstractButton>
#include <QCoreApplication>

#include "utils/AppVars.h"

namespace Ombri {
namespace GUI {

namespace {

// One row of source texts; QT_TRANSLATE_NOOP only marks them for extraction. Status tips are
// mostly keys such as HINT_Run, which translate() returns as they stand when it finds no
// translation.
struct Texts {
    const char* toolTip;
    const char* statusTip;
};

// By CommonButton value; the home page (12) is built apart.
const Texts kTexts[] = {
    {"", ""},
    {QT_TRANSLATE_NOOP("CommonText", "Load image from file"), QT_TRANSLATE_NOOP("CommonText", "HINT_LoadImage")},
    {QT_TRANSLATE_NOOP("CommonText", "Save result image into file"), QT_TRANSLATE_NOOP("CommonText", "HINT_SaveImage")},
    {QT_TRANSLATE_NOOP("CommonText", "Print result image on printer"), QT_TRANSLATE_NOOP("CommonText", "HINT_Print")},
    {QT_TRANSLATE_NOOP("CommonText", "Help"), QT_TRANSLATE_NOOP("CommonText", "HINT_Help")},
    {QT_TRANSLATE_NOOP("CommonText", "About the program"), QT_TRANSLATE_NOOP("CommonText", "HINT_Info")},
    {QT_TRANSLATE_NOOP("CommonText", "Apply the result to the image"), QT_TRANSLATE_NOOP("CommonText", "HINT_Apply")},
    {QT_TRANSLATE_NOOP("CommonText", "Preferences"), QT_TRANSLATE_NOOP("CommonText", "BTN_OPTION_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Run"), QT_TRANSLATE_NOOP("CommonText", "HINT_Run")},
    {QT_TRANSLATE_NOOP("CommonText", "Cancel the result"), QT_TRANSLATE_NOOP("CommonText", "HINT_Cancel")},
    {QT_TRANSLATE_NOOP("CommonText", "Undo"), QT_TRANSLATE_NOOP("CommonText", "BTN_UNDO_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Redo"), QT_TRANSLATE_NOOP("CommonText", "BTN_REDO_HINT")},
    {nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CommonText", "Batch processing"), QT_TRANSLATE_NOOP("CommonText", "BTN_BATCH_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Share"), QT_TRANSLATE_NOOP("CommonText", "BTN_SHARE_HINT")},
};

} // namespace

void setCommonText(QAbstractButton* button, CommonButton which)
{
    QString toolTip, statusTip;
    const int value = int(which);
    // Tested before the table, because row 12 holds null pointers. The name is inserted after
    // translation, so each language can place %1 where it needs it.
    if (value == HomePage) {
        toolTip = QCoreApplication::translate("MacMenu", "%1 home page...").arg(AppVars::applicationName());
    } else if (value >= 0 && value <= Share) {
        // The range test relies on the table having a row for each value up to Share, in enum
        // order: Undo = 10 must find the "Undo" row. A new command needs its row at the same
        // position.
        toolTip = QCoreApplication::translate("CommonText", kTexts[value].toolTip);
        statusTip = QCoreApplication::translate("CommonText", kTexts[value].statusTip);
    }
    if (!button)
        return;
    button->setText(QString());
    button->setToolTip(toolTip);
    button->setStatusTip(statusTip);
}

} // namespace GUI
} // namespace Ombri
