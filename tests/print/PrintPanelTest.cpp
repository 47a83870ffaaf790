// The print panel's form: the tree's names and kinds, ranges, texts in their
// translation contexts, the tab order, the button row, the one-time set-up
// and its connections, the language change and the anchors.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include "gui/RollupBox.h"
#include "print/Ui_PrintFilterCore.h"
#include "tests/print/PrintCoreSupport.h"
#include "utils/AppVars.h"

namespace OmbriTest {
namespace PrintPanelTestFile {

namespace {

using namespace Ombri;

// The kind is compared with the exact class name from the meta object, namespace included, so a
// subclass or a differently promoted widget does not pass as the listed one.
struct Node {
    const char* name;
    const char* kind;
};

TEST_F(PrintCoreTest, PanelTreeNamesAndKinds)
{
    QWidget* w = makePanel();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), QStringLiteral("PrintFilterCore"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Form"));
    const Node nodes[] = {
        {"headerWidget", "Ombri::GUI::RollupHeaderWidget"}, {"lbPrintLabel", "QLabel"},
        {"paramsWidget", "QWidget"}, {"cbPrinters", "QComboBox"}, {"cbResolutions", "QComboBox"},
        {"spinPageCopies", "QSpinBox"}, {"labelOrient", "QToolButton"}, {"radioPortrait", "QRadioButton"},
        {"radioAlbum", "QRadioButton"}, {"btnSetup", "QPushButton"}, {"btnMargins", "QPushButton"},
        {"spinBoxScale", "QDoubleSpinBox"}, {"spinBoxWidth", "QDoubleSpinBox"}, {"spinBoxHeight", "QDoubleSpinBox"},
        {"comboSizeUnits", "QComboBox"}, {"checkFit", "QCheckBox"}, {"btnMove_1", "QToolButton"},
        {"btnMove_9", "QToolButton"}, {"checkFrame", "QCheckBox"}, {"printFrameParams", "QFrame"},
        {"spinFrame", "QDoubleSpinBox"}, {"colFrame", "Ombri::GUI::ColorWidget"},
        {"colBg", "Ombri::GUI::ColorWidget"}, {"tabPrintMode", "QTabWidget"}, {"spinCopies", "QSpinBox"},
        {"spinHor", "QSpinBox"}, {"spinVert", "QSpinBox"}, {"spinSpace", "QDoubleSpinBox"},
        {"checkAllocate", "QCheckBox"}, {"spinBoxPosterPages", "QSpinBox"}, {"checkGlue", "QCheckBox"},
        {"spinBoxGlue", "QDoubleSpinBox"}, {"checkPageNumbers", "QCheckBox"}, {"checkCutLines", "QCheckBox"},
        {"btnPrint", "QPushButton"}, {"btnPrintDlg", "QPushButton"}, {"btnCancel", "QPushButton"},
        {"line", "QFrame"}, {"line_7", "QFrame"}, {"orientationGroup", "QButtonGroup"},
        {"positionRadioGroup", "QButtonGroup"}, {"verticalLayout_2", "QVBoxLayout"}, {"_3", "QGridLayout"},
        {"horizontalLayout_4", "QHBoxLayout"},
    };
    for (const Node& n : nodes) {
        // The lookup is by QObject and not QWidget, because the table also lists layouts and
        // button groups, which are no widgets. The ASSERT stops the test at a missing name, as the
        // line after it would follow the null pointer.
        const QObject* o = w->findChild<QObject*>(QString::fromLatin1(n.name));
        ASSERT_NE(o, nullptr) << n.name;
        EXPECT_STREQ(o->metaObject()->className(), n.kind) << n.name;
    }
    // The print buttons are the form's own children, outside the settings.
    const Ui_PrintFilterCore& ui = *core->Form();
    EXPECT_EQ(ui.btnPrint->parentWidget(), w);
    // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the page's
    // grandparent and not its parent.
    EXPECT_EQ(ui.tab->parentWidget()->parentWidget(), ui.tabPrintMode);
    EXPECT_EQ(ui.tabPrintMode->tabShape(), QTabWidget::Triangular);
    EXPECT_EQ(ui.cbPrinters->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(ui.btnMove_3->autoExclusive());
    EXPECT_FALSE(ui.labelOrient->isEnabled());
    EXPECT_TRUE(ui.lbPrintLabel->font().bold());
}

struct Range {
    const char* name;
    double lo, hi;
};

TEST_F(PrintCoreTest, PanelRangesAndDefaults)
{
    QWidget* w = makePanel();
    const Range ranges[] = {{"spinCopies", 1, 400},       {"spinHor", 1, 20}, {"spinVert", 1, 20},
                            {"spinPageCopies", 1, 50},    {"spinBoxPosterPages", 1, 100}};
    for (const Range& r : ranges) {
        const QSpinBox* s = w->findChild<QSpinBox*>(QString::fromLatin1(r.name));
        ASSERT_NE(s, nullptr) << r.name;
        EXPECT_EQ(s->minimum(), int(r.lo)) << r.name;
        EXPECT_EQ(s->maximum(), int(r.hi)) << r.name;
    }
    const Ui_PrintFilterCore& ui = *core->Form();
    // 20 columns by 20 rows is the copies box's maximum.
    EXPECT_EQ(ui.spinHor->maximum() * ui.spinVert->maximum(), ui.spinCopies->maximum());
    ASSERT_EQ(ui.comboSizeUnits->count(), 3);
    // Each item's data equals its row, so the unit can be read from the data whatever language the
    // item text is in.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ui.comboSizeUnits->itemData(i).toInt(), i);
    EXPECT_EQ(ui.comboSizeUnits->currentIndex(), 0);
    EXPECT_EQ(ui.tabPrintMode->currentIndex(), 0);
    EXPECT_EQ(ui.spinFrame->suffix(), QStringLiteral(" cm"));
    EXPECT_DOUBLE_EQ(ui.spinFrame->value(), 0.5);
    EXPECT_DOUBLE_EQ(ui.spinBoxGlue->value(), 2.0);
    EXPECT_EQ(ui.spinBoxScale->suffix(), QStringLiteral("%"));
    EXPECT_DOUBLE_EQ(ui.spinBoxScale->value(), 100.0);
    // The buttons count from 1 and their mode property from 2: btnMove_1 carries 2 and btnMove_9
    // carries 10. PanelAnchors shows that these two lead to the top left and bottom right
    // placements.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(w->findChild<QToolButton*>(QStringLiteral("btnMove_%1").arg(i + 1))->property("mode").toInt(), i + 2);
}

struct Text {
    const char* name;
    const char* expected;
};

TEST_F(PrintCoreTest, PanelTextsInTheirContexts)
{
    ContextTranslator translator;
    // The expected strings have the form context|source text, so a text looked up in the wrong
    // context fails even if its wording is right. The translator goes in before makePanel(), so
    // that it is in force while the panel is built.
    QApplication::installTranslator(&translator);
    QWidget* w = makePanel();
    const Ui_PrintFilterCore& ui = *core->Form();
    const Text labels[] = {{"lbPrintLabel", "PrintFilterCore|Print"},      {"lbResolution", "PrintFilterCore|Resolution"},
                           {"lbPageCopies", "PrintFilterCore|Print copies"}, {"orientLabel", "PrintFilterCore|Orientation"},
                           {"lbScale", "PrintFilterCore|Scale"},           {"lbWidth", "PrintFilterCore|Width"},
                           {"lbFrameWidth", "PrintFilterCore|Width"},      {"lbHeight", "PrintFilterCore|Height"},
                           {"lbBgColor", "PrintFilterCore|Background Color"}, {"label_6", "PrintFilterCore|Copies per Page"},
                           {"label_7", "PrintFilterCore|Horizontally"},    {"label_8", "PrintFilterCore|Vertically"},
                           {"label", "PrintFilterCore|Spacing"}};
    for (const Text& t : labels)
        EXPECT_EQ(w->findChild<QLabel*>(QString::fromLatin1(t.name))->text(), QString::fromLatin1(t.expected)) << t.name;
    const Text buttons[] = {{"radioAlbum", "PrintFilterCore|Album"},        {"radioPortrait", "PrintFilterCore|Portrait"},
                            {"btnSetup", "PrintFilterCore|Page Setup"},     {"btnMargins", "PrintFilterCore|Reset margins"},
                            {"checkFit", "PrintFilterCore|Fit to Page"},    {"checkFrame", "PrintFilterCore|Print Frame"},
                            {"checkAllocate", "PrintFilterCore|Pages"},     {"checkGlue", "PrintFilterCore|Glue Margins"},
                            {"checkPageNumbers", "PrintFilterCore|Page Numbers"},
                            {"checkCutLines", "PrintFilterCore|Lines of the cut"},
                            {"btnPrint", "PrintFilterCore|Print"},          {"btnPrintDlg", "PrintFilterCore|Print..."},
                            {"btnCancel", "PrintFilterCore|Cancel"}};
    for (const Text& t : buttons)
        EXPECT_EQ(w->findChild<QAbstractButton*>(QString::fromLatin1(t.name))->text(), QString::fromLatin1(t.expected))
            << t.name;
    EXPECT_EQ(ui.tabPrintMode->tabText(0), QStringLiteral("PrintFilterCore|Page"));
    EXPECT_EQ(ui.tabPrintMode->tabText(1), QStringLiteral("PrintFilterCore|Poster"));
    EXPECT_EQ(ui.spinBoxScale->suffix(), QStringLiteral("PrintFilterCore|%"));
    // The unit items the panel keeps, and the suffixes of the length boxes.
    EXPECT_EQ(ui.comboSizeUnits->itemText(0), QStringLiteral("PrintDlgClass|cm"));
    EXPECT_EQ(ui.comboSizeUnits->itemText(1), QStringLiteral("PrintDlgClass|mm"));
    EXPECT_EQ(ui.comboSizeUnits->itemText(2), QStringLiteral("PrintDlgClass|inches"));
    // The space stands before the context name, which shows that it is added to the translated
    // unit and is no part of the text to translate.
    EXPECT_EQ(ui.spinBoxWidth->suffix(), QStringLiteral(" PrintFiler|cm"));
    EXPECT_EQ(ui.spinFrame->suffix(), QStringLiteral(" PrintFiler|cm"));
    // An installed translator acts on the whole application, so it is taken out before another
    // test expects plain texts.
    QApplication::removeTranslator(&translator);
}

TEST_F(PrintCoreTest, NoPrinterWarningInItsContext)
{
    ContextTranslator translator;
    QApplication::installTranslator(&translator);
    // makeCore() is to build the core on a backend that lists no printers, so the backend is
    // swapped before that call.
    backend = std::make_shared<FakePrintBackend>(QStringList{}, QString());
    makeCore();
    // The translator can go before the checks: the backend recorded the title and text as they
    // were when the message was raised.
    QApplication::removeTranslator(&translator);
    ASSERT_EQ(backend->messages.size(), 1u);
    EXPECT_EQ(backend->messages[0].title, QStringLiteral("PrintFilter|Warning"));
    EXPECT_EQ(backend->messages[0].text, QStringLiteral("PrintFilter|No printer found"));
}

TEST_F(PrintCoreTest, PanelTabOrder)
{
    QWidget* w = makePanel();
    const char* order[] = {"cbPrinters", "cbResolutions", "spinPageCopies", "labelOrient", "radioPortrait",
                           "radioAlbum", "btnSetup", "btnMargins", "spinBoxScale", "spinBoxWidth", "spinBoxHeight",
                           "comboSizeUnits", "btnMove_1", "btnMove_2", "btnMove_3", "btnMove_4", "btnMove_5",
                           "btnMove_6", "btnMove_7", "btnMove_8", "btnMove_9", "checkFit", "checkFrame", "spinFrame",
                           "tabPrintMode", "spinCopies", "spinHor", "spinVert", "spinSpace", "checkAllocate",
                           "spinBoxPosterPages", "checkGlue", "spinBoxGlue", "checkPageNumbers", "checkCutLines",
                           "btnPrint", "btnPrintDlg", "btnCancel"};
    // The named widgets come in this order along the focus chain.
    std::vector<QWidget*> chain;
    // nextInFocusChain() runs in a ring, so the walk ends when it is back at the panel. The limit
    // of 2000 ends it as well if the ring does not lead back there.
    QWidget* next = w;
    do {
        chain.push_back(next);
        next = next->nextInFocusChain();
    } while (next && next != w && chain.size() < 2000);
    // Qt leaves widgets that take no focus out of the order it sets.
    int last = -1, ordered = 0;
    for (const char* name : order) {
        QWidget* x = w->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(x, nullptr) << name;
        // Skipping is meant only for widgets that take no focus, such as cbPrinters; the count at
        // the end catches a widget that loses its focus policy by mistake.
        if (x->focusPolicy() == Qt::NoFocus)
            continue;
        ++ordered;
        // A widget missing from the chain makes find() return end() and so gives an index equal to
        // the chain's size, which the ASSERT rejects. Otherwise each index must be larger than the
        // one before; other widgets may stand between.
        const int at = int(std::find(chain.begin(), chain.end(), x) - chain.begin());
        ASSERT_LT(at, int(chain.size())) << name;
        EXPECT_GT(at, last) << name;
        last = at;
    }
    // Of the 38 names 11 take focus. Without this count the loop would pass even if it had skipped
    // them all.
    EXPECT_EQ(ordered, 11);
}

TEST_F(PrintCoreTest, PanelButtonsRightAlignedAndCancelCloses)
{
    makePanel(true, true);
    const Ui_PrintFilterCore& ui = *core->Form();
    // A spacer first and the buttons' layout last push the row to the right edge.
    QLayoutItem* last = ui.horizontalLayout_4->itemAt(ui.horizontalLayout_4->count() - 1);
    EXPECT_EQ(last->layout(), ui.horizontalLayout_3);
    EXPECT_NE(ui.horizontalLayout_4->itemAt(0)->spacerItem(), nullptr);
    EXPECT_FALSE(ui.btnCancel->isHidden());
    EXPECT_FALSE(ui.headerWidget->isHidden());
    EXPECT_EQ(panel->minimumWidth(), 270);
    QSignalSpy closed(core.get(), SIGNAL(CloseClicked()));
    // A second call makes no second set of connections.
    EXPECT_EQ(core->MakePropertyUI(true, true), panel.get());
    // One click must give one signal; a doubled connection would give two.
    ui.btnCancel->click();
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(PrintCoreTest, PanelWithoutCancelOrHeader)
{
    makePanel(false, false);
    const Ui_PrintFilterCore& ui = *core->Form();
    EXPECT_TRUE(ui.btnCancel->isHidden());
    EXPECT_TRUE(ui.headerWidget->isHidden());
    EXPECT_EQ(panel->minimumWidth(), 0);
    // The buttons stay centred.
    QLayoutItem* last = ui.horizontalLayout_4->itemAt(ui.horizontalLayout_4->count() - 1);
    EXPECT_NE(last->spacerItem(), nullptr);
    QSignalSpy closed(core.get(), SIGNAL(CloseClicked()));
    // click() works on a hidden button too as long as it is enabled, so the count of 0 shows that
    // hiding Cancel also leaves it without a way to CloseClicked().
    ui.btnCancel->click();
    EXPECT_EQ(closed.count(), 0);
}

TEST_F(PrintCoreTest, LanguageChangeKeepsUnitAndSuffixes)
{
    makePanel();
    const Ui_PrintFilterCore& ui = *core->Form();
    ui.comboSizeUnits->setCurrentIndex(1);
    // setUnits() and SetUnits() are two methods that differ only in the first letter. PrintUnits
    // gets the boxes reformatted by SetUnits() alone.
    core->setUnits(PrintFilterCore::Millimeters);
    core->SetUnits(PrintFilterCore::Millimeters);
    EXPECT_EQ(ui.spinFrame->suffix(), QStringLiteral(" mm"));
    // Setting the texts anew touches the combo box items and the suffixes, so the test checks that
    // the chosen row, the item data, the millimetre suffixes and the single decimal all come
    // through it.
    core->Retranslate();
    EXPECT_EQ(ui.comboSizeUnits->currentIndex(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ui.comboSizeUnits->itemData(i).toInt(), i);
    for (const QDoubleSpinBox* b : {ui.spinBoxWidth, ui.spinBoxHeight, ui.spinFrame, ui.spinSpace, ui.spinBoxGlue})
        EXPECT_EQ(b->suffix(), QStringLiteral(" mm")) << b->objectName().toStdString();
    EXPECT_EQ(ui.spinFrame->decimals(), 1);
    EXPECT_EQ(core->Units(), PrintFilterCore::Millimeters);
}

// usingOmbriStyle is global, so the fixture hands it back after each test. saved takes its value
// when the fixture object is created, before the test body sets the parameter, and googletest
// creates a new object for each test.
class PanelAnchors : public PrintCoreTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        AppVars::usingOmbriStyle = saved;
        PrintCoreTest::TearDown();
    }
    int saved = AppVars::usingOmbriStyle;
};

TEST_P(PanelAnchors, ModesWorkWithAndWithoutOwnStyle)
{
    // The flag has to be set before makePanel(), so that it is in force when the buttons are given
    // their icons or none.
    AppVars::usingOmbriStyle = GetParam();
    open(300, 200);
    makePanel();
    const Ui_PrintFilterCore& ui = *core->Form();
    QToolButton* anchors[9] = {ui.btnMove_1, ui.btnMove_2, ui.btnMove_3, ui.btnMove_4, ui.btnMove_5,
                               ui.btnMove_6, ui.btnMove_7, ui.btnMove_8, ui.btnMove_9};
    for (int i = 0; i < 9; ++i) {
        // A null icon and parameter 0 must go together: the plain style leaves the buttons without
        // icons, the own style gives each of the nine an icon.
        EXPECT_EQ(anchors[i]->icon().isNull(), GetParam() == 0) << i;
        EXPECT_EQ(anchors[i]->property("mode").toInt(), i + 2);
    }
    // One click has to reach three places: the record, the core's last anchor and the parameters
    // held by the placement tool.
    ui.btnMove_1->click();
    EXPECT_EQ(core->Params().placement, tPrintParams::TopLeft);
    EXPECT_EQ(core->LastAnchor(), tPrintParams::TopLeft);
    EXPECT_EQ(core->PlacementTool().Params().placement, tPrintParams::TopLeft);
    ui.btnMove_9->click();
    EXPECT_EQ(core->Params().placement, tPrintParams::BottomRight);
    EXPECT_FALSE(ui.btnMove_1->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Style, PanelAnchors, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param ? "Own" : "Plain"; });

} // namespace

} // namespace PrintPanelTestFile
} // namespace OmbriTest
