#pragma once
// A strip along one edge of a window holding a contents widget; it rolls up to
// a small toggle button. While rolled up, resting the mouse on the strip shows
// the contents in a pop-up frame, and leaving hides them again. One or two
// buttons elsewhere in the window may toggle it (the outer control).

#include <QBrush>
#include <QTimer>
#include <QWidget>

class QBoxLayout;
class QToolButton;

namespace Ombri {
namespace GUI {

class RollupBar : public QWidget {
    Q_OBJECT
public:
    RollupBar(QWidget* parent, Qt::ToolBarArea area, QWidget* contents);
    ~RollupBar() override;

    void setArea(Qt::ToolBarArea area);
    Qt::ToolBarArea barArea() const { return area; }
    void setContentsWidget(QWidget* w);
    QWidget* contentsWidget() const { return contents; }
    void setExpanded(bool e);
    bool isExpanded() const { return expanded; }
    void setBackgroundBrushes(const QBrush& expandedBrush, const QBrush& collapsedBrush);
    void setEnableRollup(bool enable);
    void setOuterControl(QToolButton* first, QToolButton* second);

    QToolButton* toggleButton() const { return rollupButton; }
    QWidget* popupWidget() const { return popupFrame; }
    bool showPending() const { return showTimer.isActive(); }
    bool hidePending() const { return hideTimer.isActive(); }
    // The icon name of the toggle button for the given flag in this area.
    QString iconName(bool flag) const;
    // The hover entries that show no pop-up, shared by all bars.
    static int& hoverSkipCount();

signals:
    void expandChanged(bool expanded);

public slots:
    void showPopup();
    void hidePopup();

protected slots:
    void my_rollupBtn_clicked();

protected:
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void rebuildIcons();
    void rebuildBackground();
    void leaveTest();
    QBoxLayout* barLayout() const;

    Qt::ToolBarArea area = Qt::ToolBarArea(0);
    QWidget* contents = nullptr;
    QWidget* popupFrame = nullptr;
    QToolButton* rollupButton = nullptr;
    bool expanded = true;
    bool rollupEnabled = true;
    QBrush expandedBrush, collapsedBrush;
    bool hasOuterControl = false;
    QToolButton* outerFirst = nullptr;
    QToolButton* outerSecond = nullptr;
    QTimer showTimer;
    QTimer hideTimer;
};

} // namespace GUI
} // namespace Ombri
