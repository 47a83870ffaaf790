// The share button's service panel.
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "gui/PublishMenu.h"
#include <QTimer>
#include <QTranslator>

namespace PublishMenuTestFile {

using Ombri::GUI::PublishMenu;

namespace {
QList<QToolButton*> serviceButtons(QMenu* menu)
{
    QList<QToolButton*> list;
    for (QToolButton* b : menu->findChildren<QToolButton*>())
        if (b->property("Service").isValid())
            list.push_back(b);
    return list;
}
} // namespace

TEST(PublishMenuTest, FourVisibleButtonsInOrder)
{
    QWidget window;
    auto* share = new QToolButton(&window);
    window.show();
    PublishMenu publish(share);
    publish.MakeMenu(share);
    ASSERT_NE(publish.menu(), nullptr);
    EXPECT_EQ(share->menu(), publish.menu());
    publish.menu()->show();
    QWidget* panel = serviceButtons(publish.menu()).value(0) ? serviceButtons(publish.menu())[0]->parentWidget() : nullptr;
    ASSERT_NE(panel, nullptr);
    auto* layout = qobject_cast<QVBoxLayout*>(panel->layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->spacing(), 2);
    EXPECT_EQ(layout->contentsMargins(), QMargins(2, 2, 2, 2));
    QStringList all, visible;
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* w = layout->itemAt(i)->widget();
        all << w->property("Service").toString();
        if (w->isVisible())
            visible << w->property("Service").toString();
        EXPECT_EQ(w->toolTip(), QStringLiteral("Share on ") + w->property("Service").toString());
    }
    EXPECT_EQ(all, (QStringList{"Facebook", "Twitter", "Flickr", "Tumblr", "Google+", "Dropbox"}));
    EXPECT_EQ(visible, (QStringList{"Twitter", "Flickr", "Tumblr", "Dropbox"}));
    publish.menu()->hide();
}

TEST(PublishMenuTest, OneServiceClickedPerClickAndPanelCloses)
{
    QWidget window;
    auto* share = new QToolButton(&window);
    share->resize(30, 20);
    window.show();
    PublishMenu publish(share);
    publish.MakeMenu(share);
    QSignalSpy clicked(&publish, &PublishMenu::ServiceClicked);
    QPoint shownAt;
    // The menu runs modally from the share button's click; a timer clicks Flickr.
    QTimer::singleShot(100, [&] {
        shownAt = publish.menu()->pos();
        for (QToolButton* b : serviceButtons(publish.menu()))
            if (b->property("Service") == QStringLiteral("Flickr"))
                b->click();
    });
    share->click();
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toString(), QStringLiteral("Flickr"));
    EXPECT_FALSE(publish.menu()->isVisible());
    EXPECT_EQ(shownAt.x(), share->mapToGlobal(QPoint(0, 0)).x());
    EXPECT_EQ(shownAt.y(), share->mapToGlobal(QPoint(0, share->height() - 1)).y() + 2);
}

namespace {

// A language in which one text of the panel reads differently.
class ShareTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        if (qstrcmp(context, "Ombri::Publish") == 0 && qstrcmp(source, "Share on %1") == 0)
            return QStringLiteral("Teilen auf %1");
        return QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

// Retranslating gives every service button, hidden ones too, the tool tip of
// the current language, with the untranslated service name filled in; the
// service each button reports stays the untranslated key.
TEST(PublishMenuTest, RetranslateFollowsTheLanguage)
{
    QWidget window;
    auto* share = new QToolButton(&window);
    PublishMenu publish(share);
    publish.MakeMenu(share);
    const QList<QToolButton*> buttons = serviceButtons(publish.menu());
    ASSERT_EQ(buttons.size(), 6);
    struct Case {
        const char* name;
        bool translated;
        const char* prefix;
    };
    const Case cases[] = {
        {"german", true, "Teilen auf "},
        {"back to the source language", false, "Share on "},
        {"german again", true, "Teilen auf "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShareTranslator german;
        if (c.translated)
            QCoreApplication::installTranslator(&german);
        ASSERT_TRUE(QMetaObject::invokeMethod(&publish, "Retranslate"));
        for (QToolButton* b : buttons) {
            const QString service = b->property("Service").toString();
            EXPECT_EQ(b->toolTip(), QLatin1String(c.prefix) + service);
        }
        if (c.translated)
            QCoreApplication::removeTranslator(&german);
    }
    QSignalSpy clicked(&publish, &PublishMenu::ServiceClicked);
    buttons[5]->click();
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toString(), QStringLiteral("Dropbox"));
}

} // namespace PublishMenuTestFile
