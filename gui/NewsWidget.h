#pragma once
// The news view (the items newest first, each a bold linked title over its
// description; showing it marks them read) and the news button (pulses while
// unread news exist).
//
// Descriptions come from the network: the view loads no resource they name
// except the program's own (":/"), opens only http and https links, and takes
// a description as HTML only while Qt's import can lay it out cheaply.

#include <QTextBrowser>
#include <QToolButton>

#include <memory>

#include "gui/IntAnimation.h"
#include "gui/News.h"

namespace Ombri {
namespace GUI {

// Bounds on a description that goes in as HTML; past any of them it goes in
// as plain text. Qt's import and layout cost grows steeply with nesting, and
// with the size of a table's grid: every row is as wide as the widest, so a
// few short tags with large spans make a huge table (64 x 64 cells lay out in
// about a quarter of a second).
struct HtmlBounds {
    static constexpr int kMaxBytes = 64 * 1024;
    static constexpr int kMaxBlockDepth = 8;
    static constexpr int kMaxTags = 2000;
    // All tables together: per table its rows (rowspans included) times its
    // widest row (colspans summed).
    static constexpr int kMaxTableCells = 1024;
};

// True when html stays inside HtmlBounds (one scan over the tags, which ends
// unclosed paragraphs, list items, rows and cells where HTML ends them).
bool isSimpleHtml(const QString& html);
// The text of html with its tags stripped and its entities decoded.
QString htmlToPlainText(const QString& html);

class NewsWidget : public QTextBrowser {
    Q_OBJECT
public:
    NewsWidget(std::shared_ptr<NewsContainer>& container, QWidget* parent);

    QVariant loadResource(int type, const QUrl& name) override;

public slots:
    void updateView();
    void onAnchorClicked(const QUrl& url);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::shared_ptr<NewsContainer> container;
};

class NewsButton : public QToolButton {
    Q_OBJECT
public:
    explicit NewsButton(QWidget* parent = nullptr);

    bool isPulsing() const { return active; }
    int pulseValue() const { return pulse; }
    const IntAnimation& pulseAnimation() const { return animation; }

public slots:
    void setState(Ombri::GUI::NewsContainer::eState state);
    void retranslateUi();

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void onAnimation(int value);

private:
    bool active = false;
    int pulse = 0;
    IntAnimation animation;
};

} // namespace GUI
} // namespace Ombri
