/*
 * Builds the table of modes, finds entries in it by number, and supplies the crop placement for
 * modes that do not override it.
 */
#include "mainwindow/ModeTable.h"

#include <QAction>

#include "gui/ToolPalette.h"
#include "mainwindow/ClarifexModeEntry.h"
#include "mainwindow/RectModeEntries.h"

ModeEntry::~ModeEntry() = default;

void ModeEntry::placeCropAction(QAction* action)
{
    auto* palette = qobject_cast<Ombri::GUI::ToolPalette*>(filter()->MakeToolPalette());
    if (!palette)
        return;
    palette->setMovable(false);
    // Index 1 turns the tools A, B into A, crop, B.
    palette->insertAction(1, action);
    if (QWidget* button = palette->widgetForAction(action))
        button->setMinimumSize(29, 29);
}

// The one place that lists the modes, in the order of the mode box
// ("Clarifex", "Prepress", "Smart Correction").
ModeTable makeModeTable()
{
    ModeTable table;
    table.push_back(std::make_unique<ClarifexModeEntry>());
    table.push_back(std::make_unique<PrepressModeEntry>());
    table.push_back(std::make_unique<SmartCorrectionModeEntry>());
    return table;
}

// The table keeps ownership, so the returned pointer is valid only as long as its entry.
ModeEntry* findMode(const ModeTable& table, int number)
{
    for (const std::unique_ptr<ModeEntry>& e : table)
        if (e->number() == number)
            return e.get();
    return nullptr;
}
