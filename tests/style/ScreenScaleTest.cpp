/*
 * Checks how a UI scale is chosen and put in force. The first cases give the ScreenScale functions
 * fixed numbers, so they do not depend on the screen. The later ones go through FillUIScaleCombo,
 * StyleManager and OmbriStyle. Those that set the style change the state of the whole application,
 * and where the screen matters they compare with the limits it reports.
 */
#include <cmath>
#include <limits>

#include <QApplication>
#include <QComboBox>

#include <gtest/gtest.h>

#include "style/OmbriStyle.h"
#include "style/ScreenScale.h"
#include "style/StyleManager.h"

namespace ScreenScaleTestFile {

using namespace Ombri::Style;

// The steps are a quarter apart up to 2 and a half apart from 2 to 3, and a value halfway goes up:
// 1.125 gives 1.25 and 2.25 gives 2.5, while 2.2 falls back to 2.0.
TEST(ScreenScaleTest, SnapsToQuarterAndHalfSteps)
{
    const struct {
        double in, out;
    } rows[] = {{1.0, 1.0}, {1.1, 1.0}, {1.125, 1.25}, {1.2, 1.25}, {1.37, 1.25}, {1.375, 1.5},
                {1.875, 2.0}, {2.0, 2.0}, {2.2, 2.0}, {2.25, 2.5}, {2.74, 2.5}, {2.75, 3.0}, {3.0, 3.0}};
    for (const auto& r : rows)
        EXPECT_EQ(ScreenScale::snap(r.in), r.out) << r.in;
}

TEST(ScreenScaleTest, MaximumScaleOfDesktops)
{
    const struct {
        QSize desktop;
        double max;
    } rows[] = {{{1024, 768}, 1.25}, {{1440, 900}, 1.5},  {{1680, 1050}, 1.75}, {{1920, 1080}, 2.0},
                {{2560, 1440}, 3.0}, {{800, 600}, 1.0},   {{7680, 4320}, 3.0},   {{0, 0}, 1.0}};
    for (const auto& r : rows)
        EXPECT_EQ(ScreenScale::maximum(r.desktop), r.max) << r.desktop.width() << "x" << r.desktop.height();
}

// The DPI divided by 96 gives the wanted scale, held between 1.0 and the desktop's maximum. So 72
// gives 1.0 and 144 gives 1.5, while 192 asks for 2.0 but gets 1.5 on 1440 by 900.
TEST(ScreenScaleTest, NativeScaleByDpiAndDesktop)
{
    const struct {
        int dpi;
        QSize desktop;
        double native;
    } rows[] = {
        {96, {1920, 1080}, 1.0},  {72, {1920, 1080}, 1.0},  {144, {1920, 1080}, 1.5}, {144, {1440, 900}, 1.5},
        {192, {1920, 1080}, 2.0}, {192, {1440, 900}, 1.5},  {120, {1920, 1080}, 1.25}, {288, {1024, 768}, 1.25},
    };
    for (const auto& r : rows) {
        // Starts empty for each row; a result carried over from the row before could hold the next
        // one down.
        double cache = -1;
        EXPECT_EQ(ScreenScale::native(r.dpi, r.desktop, cache), r.native) << r.dpi;
    }
}

// The cache keeps the smallest result so far: 2.0, then 1.5 for the smaller desktop. The third
// call stays at 1.5 although its desktop would allow 2.0.
TEST(ScreenScaleTest, NativeScaleNeverGrowsWithinARun)
{
    double cache = -1;
    EXPECT_EQ(ScreenScale::native(192, {1920, 1080}, cache), 2.0);
    EXPECT_EQ(ScreenScale::native(192, {1440, 900}, cache), 1.5);
    EXPECT_EQ(ScreenScale::native(192, {2560, 1440}, cache), 1.5);
}

// A result of 0 means that there is no usable stored scale. Numbers stored as text are accepted,
// and there is no cap at the screen's maximum here, so 5.0 passes unchanged.
TEST(ScreenScaleTest, StoredScaleIsSanitised)
{
    const struct {
        QVariant stored;
        double out;
    } rows[] = {
        {QVariant(std::numeric_limits<double>::quiet_NaN()), 0},
        {QVariant(std::numeric_limits<double>::infinity()), 0},
        {QVariant(QStringLiteral("nan")), 0},
        {QVariant(-1.0), 0},
        {QVariant(0.01), 0},
        {QVariant(0.0), 0},
        {QVariant(QStringLiteral("abc")), 0},
        {QVariant(1.0), 1.0},
        {QVariant(QStringLiteral("1.25")), 1.25},
        {QVariant(5.0), 5.0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ScreenScale::sanitizeStored(r.stored), r.out) << r.stored.toString().toStdString();
}

namespace {

QStringList texts(const QComboBox& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}

} // namespace

TEST(ScreenScaleTest, FillUIScaleComboOnA1440x900Screen)
{
    const double max = ScreenScale::maximum({1440, 900});
    const struct {
        double stored;
        const char* selected;
    } rows[] = {
        {0, "Auto"},   {1.0, "100%"}, {1.25, "125%"}, {1.5, "150%"},
        // Above the screen's maximum the maximum is in force and shown.
        {1.75, "150%"}, {5.0, "150%"},
        // A value that is not a step is not in force as listed: "Auto".
        {1.1, "Auto"},
    };
    for (const auto& r : rows) {
        QComboBox box;
        FillUIScaleCombo(&box, r.stored, max);
        EXPECT_EQ(texts(box), (QStringList{QStringLiteral("Auto"), QString(), QStringLiteral("100%"),
                                           QStringLiteral("125%"), QStringLiteral("150%")}));
        EXPECT_EQ(box.currentText(), QLatin1String(r.selected)) << r.stored;
        EXPECT_EQ(box.iconSize(), QSize(0, 0));
    }
    QComboBox big;
    FillUIScaleCombo(&big, 0, 3.0);
    // Auto and an item without text come first, so the steps start at index 2: 1.0 to 2.0 by
    // quarters take 2 to 6, then 2.5 and 3.0 take 7 and 8.
    EXPECT_EQ(big.count(), 9);
    EXPECT_EQ(big.itemText(8), QLatin1String("300%"));
    EXPECT_EQ(big.itemData(6).toDouble(), 2.0);
    FillUIScaleCombo(nullptr, 0, 3.0);
}

TEST(ScreenScaleTest, ApplyStyleAndScaleCapAtTheScreenMaximum)
{
    // The test screen's maximum: whatever the platform reports.
    const double max = StyleManager::MaximumScale();
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("MidStyle")), 0.5);
    EXPECT_EQ(StyleManager::StyleScale(), 0.5);
    StyleManager::applyScale(max + 2);
    EXPECT_EQ(StyleManager::StyleScale(), max);
    // Asking for 0 selects the native scale, which fits the 0 that sanitizeStored returns for an
    // unusable setting.
    StyleManager::applyScale(0);
    EXPECT_EQ(StyleManager::StyleScale(), StyleManager::NativeScale());
    // No stored scale under a plain application: the native one.
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("DarkStyle")));
    EXPECT_EQ(StyleManager::StyleScale(), StyleManager::NativeScale());
    EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Window), QColor(45, 45, 45));
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("OmbriStyle")), 1.0);
}

TEST(ScreenScaleTest, ApplicationFontFollowsTheScale)
{
    // QApplication takes ownership of the style, so it is not deleted here.
    auto* style = new OmbriStyle;
    QApplication::setStyle(style);
    // The base is 12 pixels, so 1.25 gives 15 and 1.5 gives 18. Ending with 1.0 leaves the
    // application font at its base.
    for (const auto& r : {std::pair<double, int>{1.25, 15}, {1.5, 18}, {1.0, 12}}) {
        style->setUiScale(r.first);
        StyleManager::RescaleApplicationFont(qApp);
        EXPECT_EQ(QApplication::font().pixelSize(), r.second) << r.first;
    }
    EXPECT_EQ(qApp->property("FontSizeScaled").toInt(), 12);
}

} // namespace ScreenScaleTestFile
