// What the window looks like before any photo is open: the first window's
// size and place on the screen, the parameter panels' rows each getting the
// height they need (the panel scrolls instead of squeezing them), and the top
// bar's buttons drawing their icons.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

#include "app/OmbriApplication.h"
#include "mainwindow/ModeTable.h"
#include "mainwindow/PluginUI.h"
#include "mainwindow/WindowServices.h"
#include "modes/postfilter/PostFilterUi.h"

namespace WindowLookTestFile {

using namespace Ombri;

namespace {

// Nothing is open, so nothing is asked; a box would only be recorded.
class QuietServices : public MainWindowServices {
public:
    void information(QWidget*, const QString&, const QString&) override {}
    void critical(QWidget*, const QString&, const QString&) override {}
    int askSaveChanges(QWidget*, const QString&) override { return 0; }
};

class WindowLookTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void makeWindow()
    {
        window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
        window->show();
        QTest::qWait(50);
    }

    QuietServices services;
    std::unique_ptr<PluginUI> window;
};

QList<QToolButton*> topBarButtons(const PluginUI& w)
{
    return {w.btnLink,        w.btnFileLoad, w.btnFileSave, w.btnPrint, w.btnShare, w.btnLoadPresets,
            w.btnSavePresets, w.btnBatch,    w.btnRun,      w.btnOK,    w.btnHelp,  w.btnInfo,
            w.btnOption};
}

bool oneColour(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

// The widgets a layout places, through its nested layouts.
void managedWidgets(const QLayout* layout, std::set<const QWidget*>& out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget())
            out.insert(item->widget());
        else if (item->layout())
            managedWidgets(item->layout(), out);
    }
}

// Under `root`: every shown widget that a layout places is at least as high
// as the layout may make it, and no two of one layout's widgets overlap.
void expectNoSqueezedOrOverlappingRows(const QWidget* root, const char* what)
{
    std::vector<const QWidget*> all{root};
    for (const QWidget* w : root->findChildren<QWidget*>())
        all.push_back(w);
    for (const QWidget* parent : all) {
        if (!parent->isVisible() || !parent->layout())
            continue;
        std::set<const QWidget*> placed;
        managedWidgets(parent->layout(), placed);
        std::vector<const QWidget*> shown;
        for (const QWidget* w : placed)
            if (w->isVisible())
                shown.push_back(w);
        for (const QWidget* w : shown) {
            // A text or list view scrolls its own content when it is low.
            if (w->sizePolicy().verticalPolicy() == QSizePolicy::Ignored || qobject_cast<const QAbstractScrollArea*>(w))
                continue;
            const int least = w->minimumHeight() > 0 ? w->minimumHeight() : w->minimumSizeHint().height();
            EXPECT_GE(w->height(), least) << what << ": " << w->metaObject()->className() << " \""
                                          << w->objectName().toStdString() << "\" squeezed";
        }
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                    << what << ": \"" << shown[i]->objectName().toStdString() << "\" and \""
                    << shown[j]->objectName().toStdString() << "\" overlap";
    }
}

TEST_F(WindowLookTest, TheFirstWindowTakesMostOfTheScreenCentred)
{
    makeWindow();
    const QRect available = window->screen()->availableGeometry();
    const QRect g = window->geometry();
    // Four fifths of the available area (never below the form's minimum),
    // centred on it; the frame is the window manager's, if there is one.
    const QSize want = QSize(available.width() * 4 / 5, available.height() * 4 / 5).expandedTo(window->minimumSize());
    EXPECT_EQ(g.size(), want) << "available " << available.width() << "x" << available.height();
    EXPECT_LE(std::abs(g.center().x() - available.center().x()), 40);
    EXPECT_LE(std::abs(g.center().y() - available.center().y()), 40);
    EXPECT_TRUE(available.contains(window->frameGeometry().center()));

    // A stored geometry is taken as it stands.
    const QRect stored(available.topLeft() + QPoint(30, 40), QSize(760, 560));
    window->setGeometry(stored);
    QTest::qWait(50);
    const QRect placed = window->geometry();
    window.reset();
    makeWindow();
    EXPECT_EQ(window->geometry().size(), placed.size());
}

// At the smallest window every row of every mode's panel and of the
// post-processing panel keeps the height it needs: the right panel scrolls.
TEST_F(WindowLookTest, PanelRowsKeepTheirHeightAndDoNotOverlapInTheSmallestWindow)
{
    makeWindow();
    window->resize(window->minimumSize());
    QTest::qWait(50);
    ASSERT_EQ(window->size(), window->minimumSize());
    for (const std::unique_ptr<ModeEntry>& m : window->modes()) {
        SCOPED_TRACE(m->name());
        const int index = window->modeCombo->findData(m->number());
        ASSERT_GE(index, 0);
        window->modeCombo->setCurrentIndex(index);
        emit window->modeCombo->activated(index);
        window->tabWidget->setCurrentWidget(window->tab_Param);
        QTest::qWait(50);
        QWidget* panel = m->filter()->MakePropertyUI();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->isVisible());
        expectNoSqueezedOrOverlappingRows(panel, m->name());
        expectNoSqueezedOrOverlappingRows(window->scrollArea->widget(), m->name());
    }
    window->tabWidget->setCurrentWidget(window->tab_Post);
    QTest::qWait(50);
    ASSERT_TRUE(window->postProcessingPanel()->isVisible());
    expectNoSqueezedOrOverlappingRows(window->postProcessingPanel(), "post processing");
    // The Clarifex panel is taller than what is left of the window: its rows
    // are reached by scrolling.
    const int clarifex = window->modeCombo->findData(int(pmClarifex));
    window->modeCombo->setCurrentIndex(clarifex);
    emit window->modeCombo->activated(clarifex);
    window->tabWidget->setCurrentWidget(window->tab_Param);
    QTest::qWait(50);
    EXPECT_GT(window->scrollArea->verticalScrollBar()->maximum(), 0);
}

// Each top-bar button draws an icon of its own (not a blank square) and only
// the icon: a tool button without one shows its command's text instead, which
// the fixed-size product button cut at both edges.
TEST_F(WindowLookTest, TopBarButtonsDrawTheirIcons)
{
    makeWindow();
    for (QToolButton* b : topBarButtons(*window)) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
        const QIcon icon = b->icon();
        ASSERT_FALSE(icon.isNull());
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            const QImage image = icon.pixmap(QSize(32, 32), mode).toImage();
            ASSERT_FALSE(image.isNull()) << "mode " << int(mode);
            EXPECT_FALSE(oneColour(image)) << "a blank icon, mode " << int(mode);
        }
    }
    // The product button's image fills the button.
    EXPECT_EQ(window->btnLink->icon().actualSize(QSize(50, 50)), QSize(50, 50));
    // The crop command the palettes show.
    const QImage crop = window->cropCommand()->icon().pixmap(QSize(24, 24)).toImage();
    ASSERT_FALSE(crop.isNull());
    EXPECT_FALSE(oneColour(crop));
}

// A user tells the top bar's commands apart by their icons alone: no two
// buttons may draw the same picture at the size they show it, in either the
// normal or the disabled look (Save and Print start disabled).
TEST_F(WindowLookTest, TopBarButtonsDrawDifferentIcons)
{
    makeWindow();
    const QList<QToolButton*> buttons = topBarButtons(*window);
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        std::vector<QImage> images;
        for (QToolButton* b : buttons) {
            ASSERT_FALSE(b->iconSize().isEmpty()) << b->objectName().toStdString();
            images.push_back(b->icon().pixmap(b->iconSize(), mode).toImage().convertToFormat(QImage::Format_ARGB32));
        }
        for (int i = 0; i < buttons.size(); ++i)
            for (int j = i + 1; j < buttons.size(); ++j)
                EXPECT_TRUE(images[i] != images[j])
                    << buttons[i]->objectName().toStdString() << " and " << buttons[j]->objectName().toStdString()
                    << " draw the same icon, mode " << int(mode);
    }
}

} // namespace

} // namespace WindowLookTestFile
