// The Smart Correction panel: the colour baskets and their amounts, the
// readout bar and the pixel under the mouse, presets applied and saved.

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>

#include <cmath>

#include "tests/modes/filter/ShadowFilterTestSupport.h"

namespace ModesTest {
namespace ShadowPanelTestFile {

namespace {

// Checks the filter's panel at three depths: a bare filter with no workspace, the TriWeight bar on
// its own, and a filter bound to a real window that runs preview jobs. The window tests share a
// path: make an image, bind the filter, wait for its first preview, then call the panel's handlers
// directly and wait for idle before reading options, baskets or widgets. The waits matter because
// a change can start a preview job whose reports arrive later. Basket contents are compared as
// ordered lists of colour ids, and those ids also index the per-class arrays in the options.
std::vector<int> idsOf(const GUI::ColorBasket* b)
{
    std::vector<int> ids;
    for (int n = 0; n < b->count(); ++n)
        ids.push_back(b->colorId(n));
    return ids;
}

// Needs no image or window: MakePropertyUI alone fills form() and the baskets from the default
// options. The panel is declared after the filter, so it is destroyed first, while the filter
// still exists.
TEST(ShadowPanel, DefaultRecordFillsTheFirstBasket)
{
    Shadow f;
    std::unique_ptr<QWidget> panel(f.MakePropertyUI());
    ASSERT_NE(f.form(), nullptr);
    EXPECT_EQ(idsOf(f.basket(0)), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(f.basket(0)->selected());
    for (int b : {1, 2}) {
        EXPECT_EQ(f.basket(b)->count(), 0);
        EXPECT_EQ(f.basket(b)->capacity(), 3);
        EXPECT_FALSE(f.basket(b)->selected());
    }
    EXPECT_EQ(f.form()->ap_AmountShadow->intValue(), 0);
    EXPECT_EQ(f.form()->ap_AmountLight->intValue(), 0);
    EXPECT_EQ(f.form()->ap_SH_Radius->intValue(), 30);
    // Mode control 1 after construction; the main window's hides the inner controls.
    EXPECT_TRUE(f.form()->widgetInnerCtrl->isVisibleTo(panel.get()));
    f.setModeControl(Shadow::mcMainWindow);
    EXPECT_FALSE(f.form()->widgetInnerCtrl->isVisibleTo(panel.get()));
}

// Tests the arithmetic apart from the painting. cuts() returns the running right edges of the
// three segments, so weights 1, 1, 2 on 100 columns end at 25, 50 and 100.
TEST(ShadowPanel, TriWeightCutsAndPaints)
{
    struct Case {
        const char* name;
        std::array<float, 3> w;
        std::array<int, 3> cuts;  // on 100 inner columns
    };
    const Case cases[] = {
        {"1, 1, 2", {{1, 1, 2}}, {{25, 50, 100}}},
        {"all zero", {{0, 0, 0}}, {{0, 0, 0}}},
        {"one colour", {{0, 3, 0}}, {{0, 100, 100}}},
        {"halves round away from zero", {{1, 199, 0}}, {{1, 100, 100}}},
        {"a negative total", {{-1, 0, 0}}, {{0, 0, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TriWeight::cuts(c.w, 100), c.cuts) << c.name;

    // Inner width 100: the widget is 104 columns wide.
    TriWeight t;
    t.resize(104, 20);
    // Reads one row through the middle of the widget, skipping the 2 columns at each side, and
    // masks off alpha so that only the colour is compared.
    auto columns = [&] {
        const QImage img = t.grab().toImage();
        std::vector<QRgb> row;
        for (int x = 2; x < 102; ++x)
            row.push_back(img.pixel(x, 10) & 0xFFFFFF);
        return row;
    };
    // With no weights set there is nothing to divide, so the whole bar is grey.
    for (const QRgb c : columns())
        ASSERT_EQ(c, QColor(Qt::gray).rgb() & 0xFFFFFF);
    QSignalSpy changed(&t, SIGNAL(changed()));
    t.setColor(0, Qt::red);
    t.setColor(1, Qt::green);
    t.setColor(2, Qt::blue);
    t.setDoze(0, 1);
    t.setDoze(1, 1);
    t.setDoze(2, 2);
    // Three colours and three weights, each a real change, give six signals; setting the same
    // value again below adds none.
    EXPECT_EQ(changed.count(), 6);
    t.setDoze(2, 2);
    t.setColor(0, Qt::red);
    EXPECT_EQ(changed.count(), 6);
    // NaN never equals itself, so a repeated NaN still counts as a change and both calls signal: 6
    // + 2 = 8. The weight is put back to 2 before painting is checked.
    t.setDoze(2, NAN);
    t.setDoze(2, NAN);
    EXPECT_EQ(changed.count(), 8);
    t.setDoze(2, 2);
    const std::vector<QRgb> row = columns();
    int counts[3] = {0, 0, 0};
    for (size_t x = 0; x < row.size(); ++x) {
        const int seg = x < 25 ? 0 : x < 50 ? 1 : 2;
        const QRgb want = (seg == 0 ? 0xFF0000u : seg == 1 ? 0x00FF00u : 0x0000FFu);
        EXPECT_EQ(row[x], want) << "column " << x;
        ++counts[seg];
    }
    EXPECT_EQ(counts[0], 25);
    EXPECT_EQ(counts[2], 50);
}

class ShadowPanelWindowTest : public ShadowWindowTest {};

// Walks through one sequence in which each stage starts from the baskets left by the one before,
// so the order of the blocks matters. Existing comments count baskets from 1, the code from 0:
// basket2 is basket(1).
TEST_F(ShadowPanelWindowTest, BasketsFollowPresetsAndDrags)
{
    makeImage(300, 200);
    bindWindow(400, 300);
    SmartPtr<FakeShadow> f = makeFilter();
    bind(f);
    f->my_comboPresets_changed(1);  // "OMBRI Intensify Green&Red"
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(idsOf(f->basket(2)), (std::vector<int>{0}));
    EXPECT_EQ(idsOf(f->basket(1)), (std::vector<int>{1, 2}));
    EXPECT_EQ(idsOf(f->basket(0)), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_TRUE(f->basket(0)->selected());
    EXPECT_EQ(f->form()->ap_SH_Radius->intValue(), 41);

    // Yellow alone in basket2 with 4/98; green dragged there from basket1.
    ASSERT_TRUE(f->setParamValue(Shadow::epOptions,
                                 optionsOf("30;0/0/0;4/98/1;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0")));
    f->OnFilterValueChanged();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(idsOf(f->basket(1)), (std::vector<int>{1}));
    const size_t jobs = f->started.size();
    // Imitates the end state of a drag. Signals stay blocked while the basket is emptied and
    // refilled without Green, so the panel does not react to a half-filled basket.
    f->basket(0)->blockSignals(true);
    f->basket(0)->clear();
    for (int id : {0, 3, 4, 5, 6})
        f->basket(0)->addColor(GUI::ColorBasket::ColorID(id));
    f->basket(0)->setSelected(true);
    f->basket(0)->blockSignals(false);
    f->basket(1)->addColor(GUI::ColorBasket::Green);
    f->colorMoved(GUI::ColorBasket::Green);
    f->selectColorBasket(f->basket(1));
    ASSERT_TRUE(idle(f));
    // Green had 0/0 and joins Yellow's basket, so it takes that basket's 4/98.
    EXPECT_EQ(f->options().basket[2], 1);
    EXPECT_EQ(f->options().amounts[2].shadow, 4);
    EXPECT_EQ(f->options().amounts[2].light, 98);
    EXPECT_TRUE(f->basket(1)->selected());
    EXPECT_EQ(f->form()->ap_AmountShadow->intValue(), 4);
    EXPECT_EQ(f->form()->ap_AmountLight->intValue(), 98);
    // Only growth is required, since the number of previews started by the two calls is not fixed
    // here.
    EXPECT_GT(f->started.size(), jobs);
    EXPECT_EQ(f->started.back(), int(RectPreviewFilter::jkPreview));

    // A colour moved into an empty basket keeps its amounts.
    f->basket(1)->blockSignals(true);
    f->basket(1)->clear();
    f->basket(1)->addColor(GUI::ColorBasket::Yellow);
    f->basket(1)->blockSignals(false);
    f->basket(0)->setSelected(false);
    f->basket(1)->setSelected(true);
    f->basket(2)->blockSignals(true);
    f->basket(2)->clear();
    f->basket(2)->addColor(GUI::ColorBasket::Green);
    f->basket(2)->blockSignals(false);
    // Red, left alone meanwhile, goes back to basket1 to keep every class placed.
    f->basket(0)->addColor(GUI::ColorBasket::Red);
    // Copied before the move, so the comparison below is against the old amounts, 4/98 from the
    // previous stage.
    const s_shadowAmount green = f->options().amounts[2];
    f->colorMoved(GUI::ColorBasket::Green);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->options().basket[2], 2);
    EXPECT_EQ(f->options().amounts[2].shadow, green.shadow);
    EXPECT_EQ(f->options().amounts[2].light, green.light);

    // A fourth colour does not fit basket2 or basket3.
    for (int b : {1, 2}) {
        GUI::ColorBasket* basket = f->basket(b);
        basket->blockSignals(true);
        basket->clear();
        for (int id : {3, 4, 5})
            basket->addColor(GUI::ColorBasket::ColorID(id));
        basket->addColor(GUI::ColorBasket::Gray);
        basket->blockSignals(false);
        EXPECT_EQ(idsOf(basket), (std::vector<int>{3, 4, 5})) << b;
    }
}

TEST_F(ShadowPanelWindowTest, SlidersChangeTheSelectedBasketOnly)
{
    makeImage(300, 200);
    bindWindow(400, 300);
    SmartPtr<FakeShadow> f = makeFilter();
    bind(f);
    f->my_comboPresets_changed(1);
    ASSERT_TRUE(idle(f));
    const s_shadowOpt before = f->options();
    f->selectColorBasket(f->basket(1));
    f->form()->ap_AmountShadow->setIntValue(33);
    f->OnFilterValueChanged();
    ASSERT_TRUE(idle(f));
    // Preset row 1 puts classes 1 and 2 in basket(1). Just those two may take shadow 33; every
    // light amount and the other classes must match the copy taken earlier.
    for (int k = 0; k < kShadowClasses; ++k) {
        const bool inBasket2 = k == 1 || k == 2;
        EXPECT_EQ(f->options().amounts[size_t(k)].shadow, inBasket2 ? 33 : before.amounts[size_t(k)].shadow) << k;
        EXPECT_EQ(f->options().amounts[size_t(k)].light, before.amounts[size_t(k)].light) << k;
    }
    // Once idle, the last preview must have run with the final options, not with those from before
    // the slider moved.
    EXPECT_EQ(f->lastPreviewOptions(), f->options());
}

// The steps depend on their order: the two points off the image expect the grey reading left by
// the second step.
TEST_F(ShadowPanelWindowTest, ReadoutOfThePixelUnderTheMouse)
{
    // Red on the left, grey on the right.
    makeImage(200, 100, [](int k, int x, int) { return x < 100 ? (k == 0 ? 255 : 0) : 128; });
    bindWindow(400, 300);
    SmartPtr<FakeShadow> f = makeFilter();
    bind(f);
    TriWeight* view = f->form()->dozeView;
    struct Step {
        const char* name;
        QPoint pt;
        float doze0, doze2;
        QRgb colour0;
    };
    const Step steps[] = {
        {"pure red", QPoint(10, 10), 1.0f, 0.0f, 0xFFFF0000u},
        {"grey", QPoint(150, 50), 0.0f, 1.0f, 0u},
        {"outside keeps the last", QPoint(500, 50), 0.0f, 1.0f, 0u},
        {"negative keeps the last", QPoint(-1, 0), 0.0f, 1.0f, 0u},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        f->data_snap(s.pt);
        // Weights 0 and 1 share what the grey part leaves, so the three add up to 1. For pure red
        // that is 1 + 0; for grey both are 0.
        EXPECT_FLOAT_EQ(view->doze(0) + view->doze(1), 1.0f - s.doze2);
        EXPECT_FLOAT_EQ(view->doze(2), s.doze2);
        // A zero colour0 marks a step with no hue to check, so its doze0 is not compared either.
        if (s.colour0 != 0) {
            EXPECT_FLOAT_EQ(view->doze(0), s.doze0);
            EXPECT_EQ(view->color(0).rgb(), s.colour0);
        }
        EXPECT_EQ(view->color(2).rgb(), 0xFF808080u);
    }
}

TEST_F(ShadowPanelWindowTest, PresetsSavedThroughThePanel)
{
    makeImage(300, 200);
    bindWindow(400, 300);
    SmartPtr<FakeShadow> f = makeFilter();
    bind(f);
    // Moves the combo box itself, as the handler is called separately on the next line.
    f->getComboBox()->setCurrentIndex(3);
    f->my_comboPresets_changed(3);  // "OMBRI Intensify Yellow"
    ASSERT_TRUE(idle(f));
    f->form()->ap_SH_Radius->setIntValue(12);
    f->OnFilterValueChanged();
    ASSERT_TRUE(idle(f));
    QComboBox* box = f->getComboBox();
    ASSERT_TRUE(box->isEditable());
    // Changing the radius makes the options differ from the chosen preset, and the edit line then
    // offers a new name with a number added.
    EXPECT_EQ(box->lineEdit()->text(), "OMBRI Intensify Yellow (1)");
    f->my_savePreset_clicked();
    // A saved preset is appended, so it is the last row and becomes the current one.
    const int row = f->presets.size() - 1;
    EXPECT_EQ(f->currentPreset, row);
    EXPECT_EQ(f->presets[row].name, "OMBRI Intensify Yellow (1)");
    const s_shadowOpt saved = ShadowOptFromPreset(f->presets[row]);
    EXPECT_EQ(saved, f->options());
    EXPECT_EQ(saved.radius, 12);
    // In the store, and read back by a new filter.
    f->SaveParameters(*settings, false);
    // Counts just the preset saved here, although f->presets also holds the built-in ones.
    EXPECT_EQ(store->value("Shadow/Presets/UserPresetCount").toInt(), 1);
    EXPECT_EQ(store->value("Shadow/Filter/ShadowOptions").toString(), ShadowOptToString(f->options()));
    Shadow other;
    other.RestoreParameters(*settings, false);
    ASSERT_EQ(other.presets.size(), f->presets.size());
    s_shadowOpt read;
    ASSERT_TRUE(other.FilterParamsFromPreset(row, read));
    EXPECT_EQ(read, saved);
    EXPECT_EQ(other.options(), f->options());
    // One past the last row is refused with false.
    EXPECT_FALSE(other.FilterParamsFromPreset(row + 1, read));
}

} // namespace

} // namespace ShadowPanelTestFile
} // namespace ModesTest
