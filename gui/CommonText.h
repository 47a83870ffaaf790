#pragma once

class QAbstractButton;

namespace Ombri {
namespace GUI {

// The standard commands of the main window's icon-only buttons.
enum CommonButton : int {
    NoButton = 0,
    LoadImage = 1,
    SaveImage = 2,
    Print = 3,
    Help = 4,
    Info = 5,
    Apply = 6,
    Options = 7,
    Run = 8,
    Cancel = 9,
    Undo = 10,
    Redo = 11,
    HomePage = 12,
    Batch = 13,
    Share = 14
};

// Clears the button's text and sets its tool tip and status tip for the
// command in the current language (context "CommonText"; the home page in
// "MacMenu", without a status tip). Another value empties all three; a null
// button is left alone.
void setCommonText(QAbstractButton* button, CommonButton which);

} // namespace GUI
} // namespace Ombri
