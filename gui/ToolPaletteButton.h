#pragma once
// The two widgets of a tool palette's column: the button of one action, whose
// menu (if the action has one) opens beside it after a hold and reports its
// entries like clicks of the button, and the line between groups.

#include <QFrame>
#include <QToolButton>

namespace Ombri {
namespace GUI {

class ToolPalette;

class ToolPaletteButton : public QToolButton {
    Q_OBJECT
public:
    explicit ToolPaletteButton(QWidget* parent);

    bool holdTimerRunning() const { return popupTimerId != 0; }
    // Where the menu of size `menuSize` opens for this button on a screen
    // whose available geometry is `screen` (global coordinates).
    QPoint menuPosition(const QSize& menuSize, const QRect& screen) const;

public slots:
    virtual void setDefaultAction(QAction* action);
    void showMenu();
    void onButtonPressed();
    void onMenuTriggered(QAction* action);
    void onUpdateButtonDown();

protected:
    void timerEvent(QTimerEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void openMenu();

    int popupTimerId = 0;
};

class ToolPaletteSeparator : public QFrame {
    Q_OBJECT
public:
    explicit ToolPaletteSeparator(ToolPalette* palette);
    Qt::Orientation orientation() const { return m_orientation; }

private:
    Qt::Orientation m_orientation = Qt::Vertical;
};

} // namespace GUI
} // namespace Ombri
