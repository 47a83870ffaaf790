/*
 * Declares a widget that shows actions as a column, together with the layout and layout items
 * behind it. ToolPalette carries the settings and signals, and its ToolPaletteLayout keeps a list
 * of ToolPaletteItem objects, each tying a widget to the action it stands for. Icon size and
 * movability are stored in the layout, the button style and the separator list in the palette. The
 * layout's size cache is mutable so that const size queries can refresh it.
 */
#pragma once
// A tool palette: one column of tool buttons (one per action) with optional
// separator lines, laid out by its own layout from the style's tool-bar
// metrics. Every action triggered through any of its buttons, menu entries
// included, is reported by actionTriggered.

#include <QByteArray>
#include <QLayout>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QWidgetItem>

#include <optional>
#include <vector>

#include "style/StyleOptions.h"

#include <QAction>

namespace Ombri {
namespace GUI {

class ToolPalette;
class ToolPaletteButton;
class ToolPaletteSeparator;

// QWidgetItem does not delete the widget it holds, so the widget's lifetime is a matter for the
// derived classes and the widget's parent.
class ToolPaletteItem : public QWidgetItem {
public:
    ToolPaletteItem(QWidget* widget, QAction* action) : QWidgetItem(widget), m_action(action) {}
    QAction* action() const { return m_action; }
    bool isEmpty() const override;

private:
    // Becomes null by itself when the action is deleted, so action() can return null while the
    // item still exists.
    QPointer<QAction> m_action;
};

class ToolPaletteButtonItem : public ToolPaletteItem {
public:
    ToolPaletteButtonItem(ToolPalette* palette, QAction* action);
    ~ToolPaletteButtonItem() override;
};

class ToolPaletteWidgetItem : public ToolPaletteItem {
public:
    ToolPaletteWidgetItem(ToolPalette* palette, QAction* action);
    ~ToolPaletteWidgetItem() override;
};

class ToolPaletteSeparatorItem : public ToolPaletteItem {
public:
    ToolPaletteSeparatorItem(ToolPalette* palette, QAction* action);
    ~ToolPaletteSeparatorItem() override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;
};

class ToolPaletteLayout : public QLayout {
public:
    explicit ToolPaletteLayout(ToolPalette* palette);
    ~ToolPaletteLayout() override;

    void insertAction(int index, QAction* action);
    void updateGeomArray() const;

    void invalidate() override;
    // QLayout requires this override. It ignores the item and takes no ownership, so
    // QLayout::addWidget() puts nothing in the column; insertAction() works from an action and an
    // index instead.
    void addItem(QLayoutItem*) override {}
    Qt::Orientations expandingDirections() const override { return m_orientation; }
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& r) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return m_items.size(); }

    bool onMousePress(QMouseEvent* e);
    bool onMouseMove(QMouseEvent* e);

    Qt::Orientation orientation() const { return m_orientation; }
    bool movable() const { return m_movable; }
    // Only stores the flag, as setIconSize() only stores the size. Neither marks the cached sizes
    // dirty, so a caller that needs a new layout must invalidate it.
    void setMovable(bool movable) { m_movable = movable; }
    QSize iconSize() const { return m_iconSize; }
    void setIconSize(const QSize& size) { m_iconSize = size; }
    // Gives null for an index outside the list, negative ones included, because QList::value()
    // returns a default value there.
    ToolPaletteItem* paletteItem(int index) const { return m_items.value(index); }

private:
    struct Geom {
        QSize hint, max, min;
        bool expandable = false;
    };
    ToolPalette* palette() const;
    int handleExtent() const;

    QList<ToolPaletteItem*> m_items;
    Qt::Orientation m_orientation = Qt::Vertical;
    bool m_movable = true;
    mutable bool m_dirty = true;
    // A QSize of -1 by -1 is invalid, which keeps a size not yet worked out apart from a real size
    // of zero.
    mutable QSize m_min{-1, -1}, m_hint{-1, -1}, m_max{-1, -1};
    QSize m_iconSize;
    // Optional, so that having no stored position differs from a position of (0, 0).
    std::optional<QPoint> m_pressPos;
    mutable std::vector<Geom> m_geom;
};

class ToolPalette : public QWidget {
    Q_OBJECT
public:
    ToolPalette(const char* id, QWidget* parent);
    ~ToolPalette() override;

    // Hides the non-virtual QWidget function of the same name, so a call through a QWidget pointer
    // reaches Qt's version instead.
    void addAction(QAction* action);
    void insertAction(int index, QAction* action);
    QAction* insertSeparator(int index);
    QWidget* widgetForAction(QAction* action) const;
    void setMovable(bool movable);
    bool isMovable() const;
    void initStyleOption(StyleOptionToolPalette* option) const;
    void detach(const QPoint& pos, const QPoint& pressPos);

    const QByteArray& id() const { return m_id; }
    QSize iconSize() const;
    Qt::ToolButtonStyle toolButtonStyle() const { return m_buttonStyle; }
    ToolPaletteLayout* paletteLayout() const { return m_layout; }
    const QList<QAction*>& separators() const { return m_separators; }

public slots:
    void setIconSize(const QSize& size);
    void setToolButtonStyle(Qt::ToolButtonStyle style);

signals:
    void actionTriggered(QAction* action);
    void movableChanged(bool movable);
    void iconSizeChanged(const QSize& size);
    void toolButtonStyleChanged(Qt::ToolButtonStyle style);

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void actionEvent(QActionEvent* e) override;

private:
    int frameWidth() const;

    QByteArray m_id;
    Qt::ToolButtonStyle m_buttonStyle = Qt::ToolButtonIconOnly;
    QList<QAction*> m_separators;
    ToolPaletteLayout* m_layout = nullptr;
};

} // namespace GUI
} // namespace Ombri
