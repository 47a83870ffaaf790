#pragma once
// A collapsible section: a header line (bold title, expander button) above a
// container holding one content widget, which the box adopts: the first widget
// created as its child becomes the content. The box always has a fixed height,
// the header's alone or the header's plus the content's.

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QLabel;
class QToolButton;

namespace Ombri {
namespace GUI {

// A strip of fixed height in the theme's header colour.
class RollupHeaderWidget : public QWidget {
    Q_OBJECT
public:
    explicit RollupHeaderWidget(QWidget* parent);

protected:
    bool event(QEvent* e) override;

private:
    void applyColor();
};

// Animates the height of the roll-up box that is its parent.
class cAnimationHelper : public QVariantAnimation {
    Q_OBJECT
public:
    explicit cAnimationHelper(QObject* parent);

protected:
    void updateCurrentValue(const QVariant& value) override;
};

class RollupBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit RollupBox(QWidget* parent);

    QString text() const;
    void setText(const QString& text);
    bool isExpanded() const { return expanded; }
    void setExpanded(bool e, bool animate);
    void setContent(QWidget* w, bool deleteOld);

    QWidget* contentWidget() const { return content; }
    QWidget* containerWidget() const { return container; }
    RollupHeaderWidget* headerWidget() const { return header; }
    QToolButton* expander() const { return expanderButton; }
    cAnimationHelper* heightAnimation() const { return animation; }
    // Fixes the box's height (and its native window's limits).
    void fixHeight(int h);
    int collapsedHeight() const;
    int expandedHeight() const;

signals:
    void expandChanged(bool val, bool animate);
    void expandClicked(bool val);

public slots:
    void doExpand(bool val, bool animate = true);
    void doRollup(bool val, bool animate = true);

private slots:
    void OnExpandToggled(bool v);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void childEvent(QChildEvent* e) override;

private:
    QWidget* navigator() const;
    void fixForState();

    cAnimationHelper* animation = nullptr;
    QLabel* titleLabel = nullptr;
    QToolButton* expanderButton = nullptr;
    RollupHeaderWidget* header = nullptr;
    QWidget* container = nullptr;
    QPointer<QWidget> content;
    bool expanded = false;
    bool animateOnToggle = true;
    bool adopting = true;
};

} // namespace GUI
} // namespace Ombri
