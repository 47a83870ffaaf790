// The commands' busy states, the Run menu's proxy and the help address.
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include "mainwindow/ActionSet.h"
#include "mainwindow/Hotkeys.h"
#include "tests/gui/ModalAnswer.h"

namespace ActionSetTestFile {

namespace {

std::vector<TActionWrapper*> busyCommands(const TClarifexActionSet& s)
{
    return {s.fileLoadAction(), s.fileSaveAction(), s.printAction(), s.batchProcessingAction(),
            s.showHelpAction(), s.visitSiteAction(), s.showAboutAction(), s.showOptionsAction(),
            s.productWebPageAction()};
}

TEST(ActionSetTest, BusyStatesDisableAndTheReturnRestoresEachCommand)
{
    QWidget window;
    TClarifexActionSet set(&window);
    // An already disabled command must come back disabled.
    static_cast<QAction*>(set.printAction())->setEnabled(false);
    set.setMenuState(TClarifexActionSet::msBusyStoppable);
    for (TActionWrapper* a : busyCommands(set))
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(set.stopAction()->isEnabled());
    set.setMenuState(TClarifexActionSet::msNormal);
    for (TActionWrapper* a : busyCommands(set))
        EXPECT_EQ(a->isEnabled(), a != set.printAction()) << a->text().toStdString();
    EXPECT_TRUE(set.runAction()->isEnabled()) << "the run command is the window's";
}

TEST(ActionSetTest, ACommandDisabledWhileBusyStaysDisabled)
{
    QWidget window;
    TClarifexActionSet set(&window);
    set.setMenuState(TClarifexActionSet::msBusyStoppable);
    set.fileSaveAction()->setEnabled(false);
    set.setMenuState(TClarifexActionSet::msNormal);
    EXPECT_FALSE(set.fileSaveAction()->isEnabled());
    EXPECT_TRUE(set.fileLoadAction()->isEnabled());
}

TEST(ActionSetTest, SwitchBetweenBusyStatesChangesOnlyTheStopCommand)
{
    QWidget window;
    TClarifexActionSet set(&window);
    set.setMenuState(TClarifexActionSet::msBusyStoppable);
    set.setMenuState(TClarifexActionSet::msBusy);
    EXPECT_FALSE(set.stopAction()->isEnabled());
    EXPECT_FALSE(set.fileLoadAction()->isEnabled());
    set.setMenuState(TClarifexActionSet::msNormal);
    // The states remembered on leaving 0 are restored.
    for (TActionWrapper* a : busyCommands(set))
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
}

TEST(ActionSetTest, RunItemFollowsTheStateItWasShownIn)
{
    QWidget window;
    TClarifexActionSet set(&window);
    int runs = 0, stops = 0;
    QObject::connect(set.runAction(), &QAction::triggered, [&] { ++runs; });
    QObject::connect(set.stopAction(), &QAction::triggered, [&] { ++stops; });
    set.setMenuState(TClarifexActionSet::msBusyStoppable);
    emit set.runMenu()->aboutToShow();
    EXPECT_EQ(set.runItem()->text(), set.stopAction()->text());
    set.runItem()->trigger();
    EXPECT_EQ(stops, 1);
    // The state changed after the menu was shown: nothing happens.
    set.setMenuState(TClarifexActionSet::msNormal);
    set.runItem()->trigger();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(runs, 0);
    set.runAction()->setVisible(false);
    emit set.runMenu()->aboutToShow();
    EXPECT_FALSE(set.runItem()->isEnabled());
}

TEST(ActionSetTest, HelpAddress)
{
    QTemporaryDir dir;
    // No local page: the online one, language first, dash-joined name.
    const QUrl online = TClarifexActionSet::helpUrl(dir.path(), QStringLiteral("de"));
    EXPECT_TRUE(online.scheme() == QLatin1String("https"));
    EXPECT_TRUE(online.path().startsWith(QStringLiteral("/de/"))) << online.toString().toStdString();
    EXPECT_TRUE(online.path().endsWith(QStringLiteral("-tutorial/howwork/index.php")));
    QDir(dir.path()).mkpath(QStringLiteral("help"));
    QFile page(dir.filePath(QStringLiteral("help/index.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    for (const QString& folder : {dir.path(), dir.path() + QLatin1Char('/')}) {
        const QUrl local = TClarifexActionSet::helpUrl(folder, QStringLiteral("en"));
        EXPECT_EQ(local, QUrl::fromLocalFile(dir.filePath(QStringLiteral("help/index.html"))));
    }
}

// An address the system cannot open (no browser) is shown to the user, once
// per command; one it opens shows nothing.
TEST(ActionSetTest, AnAddressThatCannotBeOpenedIsShownInAMessage)
{
    QWidget window;
    TClarifexActionSet set(&window);
    bool opens = false;
    std::vector<QUrl> asked;
    set.setUrlOpener([&](const QUrl& url) {
        asked.push_back(url);
        return opens;
    });
    struct Row {
        const char* name;
        QAction* command;
    };
    const Row rows[] = {{"help", set.showHelpAction()},
                        {"maker site", set.visitSiteAction()},
                        {"product page", set.productWebPageAction()}};
    for (const Row& row : rows) {
        asked.clear();
        QString shown;
        int boxes = 0;
        ModalAnswer answer([&](QWidget* modal) {
            ++boxes;
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                shown = box->text();
            modal->close();
        });
        opens = false;
        row.command->trigger();
        ASSERT_EQ(asked.size(), 1u) << row.name;
        EXPECT_EQ(boxes, 1) << row.name;
        EXPECT_TRUE(shown.contains(asked[0].toString(QUrl::PreferLocalFile)))
            << row.name << ": " << shown.toStdString();
        EXPECT_FALSE(asked[0].isEmpty()) << row.name;
        opens = true;
        ModalAnswer none([&](QWidget* modal) {
            ++boxes;
            modal->close();
        });
        row.command->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes, 1) << row.name << ": an address that opened needs no message";
    }
}

TEST(ActionSetTest, PreferencesItemDoesNothingWhileTheOptionsCommandIsOff)
{
    QWidget window;
    TClarifexActionSet set(&window);
    int shown = 0;
    QObject::connect(set.showOptionsAction(), &QAction::triggered, [&] { ++shown; });
    set.setMenuState(TClarifexActionSet::msBusyStoppable);
    set.preferencesItem()->trigger();
    EXPECT_EQ(shown, 0);
    set.setMenuState(TClarifexActionSet::msNormal);
    set.preferencesItem()->trigger();
    EXPECT_EQ(shown, 1);
}

class HotkeysTest : public ::testing::Test {
protected:
    void TearDown() override { hotKeyList.clear(); }
};

TEST_F(HotkeysTest, TooltipSuffixOnceAndExemptionsByExactName)
{
    QWidget window;
    QToolButton button(&window);
    button.setToolTip(QStringLiteral("Open"));
    QAction open(QStringLiteral("Open"), &window);
    open.setShortcut(QKeySequence::Open);
    int zooms = 0;
    QAction zoomTarget(&window);
    QObject::connect(&zoomTarget, &QAction::triggered, [&] { ++zooms; });
    hotKeyList.emplace_back(&button, &open, "Open Image");
    hotKeyList.emplace_back(nullptr, "Zoom In", QList<QKeySequence>{QKeySequence(Qt::Key_Plus)}, &zoomTarget,
                            SLOT(trigger()));
    initApplicationHotkeys(&window);
    EXPECT_TRUE(button.shortcut().isEmpty());
    EXPECT_EQ(open.shortcut(), QKeySequence(QKeySequence::Open));
    initTooltipHotkeys();
    initTooltipHotkeys();
    const QString key = QKeySequence(QKeySequence::Open).toString(QKeySequence::NativeText);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Open (%1)").arg(key));
    EXPECT_EQ(open.toolTip(), button.toolTip());

    setEnableHotkeys(false, {QStringLiteral("zoom in")});
    EXPECT_TRUE(open.shortcuts().isEmpty());
    ASSERT_TRUE(hotKeyList.back().action);
    EXPECT_TRUE(hotKeyList.back().action->shortcuts().isEmpty()) << "names differ by case";
    setEnableHotkeys(true, {});
    setEnableHotkeys(false, {QStringLiteral("Zoom In"), QStringLiteral("No Such Binding")});
    EXPECT_TRUE(open.shortcuts().isEmpty());
    EXPECT_EQ(hotKeyList.back().action->shortcuts().size(), 1);
    hotKeyList.back().action->trigger();
    EXPECT_EQ(zooms, 1);
}

TEST_F(HotkeysTest, TipStartingWithTheSuffixMarkerIsNotCut)
{
    QWidget window;
    QToolButton button(&window);
    button.setToolTip(QStringLiteral(" (x)"));
    QAction help(&window);
    help.setShortcut(QKeySequence(Qt::Key_F1));
    hotKeyList.emplace_back(&button, &help, "Help");
    initApplicationHotkeys(&window);
    initTooltipHotkeys();
    EXPECT_EQ(button.toolTip(), QStringLiteral(" (x) (F1)"));
}

} // namespace

} // namespace ActionSetTestFile
