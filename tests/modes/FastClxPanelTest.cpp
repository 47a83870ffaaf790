// The Prepress panel's form apart from the filter: object names and texts,
// the sliders' ranges, records and presets into the sliders and back.

#include <gtest/gtest.h>

#include <QWidget>

#include "gui/OmbriParam.h"
#include "modes/fastclx/FastClxForm_p.h"
#include "modes/fastclx/FastClxPanel.h"
#include "modes/fastclx/FastClxPresets.h"

namespace FastClxPanelTestFile {

using namespace Ombri;
using namespace Ombri::Document::Filters;

TEST(FastClxPanel, FormHasItsNamesAndSliders)
{
    // The widget is declared before the panel built on it, so the panel is destroyed first.
    QWidget w;
    FastClxPanel panel(&w);
    EXPECT_EQ(w.objectName(), QStringLiteral("FastClx"));
    for (const char* name : {"paramGroupBox1", "ap_FC_Radius", "ap_FC_Amount", "paramGroupBox2", "ap_FC_Dark",
                             "ap_FC_Light", "presetsBlock", "comboPresets", "savePreset", "deletePreset",
                             "resetParam", "widgetInnerCtrl", "previewSize", "btnRun", "buttonBox"})
        EXPECT_NE(w.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(panel.form().ap_FC_Radius->statusTip(), QStringLiteral("Hint_FC_Radius"));
    EXPECT_EQ(panel.form().ap_FC_Light->statusTip(), QStringLiteral("Hint_FC_Light"));
    EXPECT_EQ(panel.form().comboPresets->maxVisibleItems(), 50);
    EXPECT_TRUE(panel.form().resetParam->autoDefault());
    // A named panel keeps its name.
    QWidget named;
    // The name has to be set before the panel is built, because the constructor gives the widget a
    // name if it has none.
    named.setObjectName("mine");
    FastClxPanel other(&named);
    EXPECT_EQ(named.objectName(), QStringLiteral("mine"));
}

// This is the reverse of the position conversion: 12 / 0.3 gives 40 and 1.5 / 0.03 gives 50. The
// rows reach both ends of the signed sliders' range, -50 and 100.
TEST(FastClxPanel, RecordsIntoTheSlidersAndBack)
{
    QWidget w;
    FastClxPanel panel(&w);
    struct Case {
        const char* text;
        int positions[4];
    };
    const Case cases[] = {
        {"12;1.5;0;0", {40, 50, 0, 0}},
        {"3.6;0.75;0.035;0.028", {12, 25, 25, 20}},
        {"0.3;0;-0.07;0.14", {1, 0, -50, 100}},
        {"1.2;0.57;0.0588;-0.0042", {4, 19, 42, -3}},
    };
    for (const Case& c : cases) {
        s_FastClxOpt o;
        FastClxOptFromString(o, QString::fromLatin1(c.text));
        int changes = 0;
        QObject::connect(panel.slider(fcRadius), qOverload<int>(&OmbriParam::valueChanged), [&](int) { ++changes; });
        panel.optionsToUi(o);
        for (int f = 0; f < kFastClxFields; ++f)
            EXPECT_EQ(panel.slider(f)->intValue(), c.positions[f]) << c.text << " field " << f;
        // Loading a record must not look like a user's move. The radius goes from 40 to 12 to 1 to
        // 4 across the rows, so the count stays 0 because optionsToUi emits nothing, not because
        // the slider stood still.
        EXPECT_EQ(changes, 0) << c.text;
        // The tolerance comparison is enough here, since one slider step is far larger than
        // 0.00001 and a wrong position would still show.
        EXPECT_TRUE(sameFastClxOptions(panel.optionsFromUi(), fastClxOptFromPositions(c.positions))) << c.text;
    }
}

TEST(FastClxPanel, PresetsIntoTheSlidersAndBack)
{
    QWidget w;
    FastClxPanel panel(&w);
    // Only two of the four positions are stored. The amount and the shadows must fall back to 25,
    // and the highlights must stop at the slider's end, 100.
    BasePreset partial("partial", BasePreset::currentVer, 9);
    partial.set(0x73466552ul, 4);      // "sFeR"
    partial.set(0x7346654Cul, 500);    // "sFeL", beyond the slider
    panel.presetToUi(partial);
    EXPECT_EQ(panel.slider(fcRadius)->intValue(), 4);
    EXPECT_EQ(panel.slider(fcAmount)->intValue(), 25);
    EXPECT_EQ(panel.slider(fcShadows)->intValue(), 25);
    EXPECT_EQ(panel.slider(fcHighlights)->intValue(), 100);
    BasePreset saved("saved", BasePreset::currentVer, 10);
    // Saving reads the sliders, not the loaded preset, so the new preset gets the limited 100
    // instead of 500 and all four fields, including the two that were missing.
    panel.presetFromUi(saved);
    int positions[kFastClxFields];
    FastClxPositionsFromPreset(saved, positions);
    const int expected[kFastClxFields] = {4, 25, 25, 100};
    for (int f = 0; f < kFastClxFields; ++f)
        EXPECT_EQ(positions[f], expected[f]) << f;
    EXPECT_EQ(saved.fields.size(), 4);
}

} // namespace FastClxPanelTestFile
