// The crop panel over a real image window and the real frame tool
// (offscreen): its form, a crop's life from start to end with the signals and
// messages logged, the presets and ratio boxes, the hidden fixed-size row,
// a new source, and a crop carried through to a target pyramid.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "crop/CropToolUI.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "document/TransformGeometry.h"
#include "gui/OmbriParam.h"
#include "gui/colorButton.h"
#include "tests/dataview/DataViewTestSupport.h"
#include "utils/Settings.h"

namespace OmbriTest {
namespace CropPanelTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;
using FPoint = CropTransform::DPoint;

// Test value for channel c of pixel (x, y). The remainder keeps it in 0 to 250, so it fits a byte.
// One step right changes it by 3 and one step down by 5 (modulo 251), so a crop read one pixel off
// along either axis shows up. Example: c = 1, x = 10, y = 20 gives 30 + 100 + 71 = 201.
int patternOf(int c, int x, int y)
{
    return (x * 3 + y * 5 + c * 71) % 251;
}

// Builds an 8-bit RGB plane without alpha, filled from patternOf.
// CropEndToEndReachesTheTargetPyramid calls the same formula for its expected values, so the
// source needs no second copy.
PixelPlane patternPlane(int w, int h)
{
    PixelPlane p(ChannelSet::standardChannels(ColorSpace::RGB, false), ctUInt8, SizeT<int>(w, h));
    // One interleaved row of three bytes a pixel, reused for each y.
    std::vector<unsigned char> row(size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                row[size_t(x) * 3 + size_t(c)] = static_cast<unsigned char>(patternOf(c, x, y));
        // The rectangle's right and bottom edges are exclusive, so y to y + 1 is a single row; the
        // stride is the length of that row.
        setData(p, RectT<int>(0, y, w, y + 1), row.data(), unsigned(row.size()), p.pixelFormat(cfAll));
    }
    return p;
}

// Fixture that runs one panel against a window and a private settings file. store, settings and
// panel are each built on a plain pointer to the one before, so they must be destroyed in reverse
// order. Signals and messages go into one list, which lets a test check their order as well as
// their presence.
class CropPanelTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // A fatal failure here skips the test body, but TearDown still runs; resetting the empty
        // pointers then does nothing.
        ASSERT_TRUE(dir.isValid());
        // The ini file lies in the fixture's own temporary directory, so a test starts from an
        // empty store and leaves the user's settings alone.
        store = std::make_unique<QSettings>(dir.filePath("crop.ini"), QSettings::IniFormat);
        settings = std::make_unique<TSettings<QSettings>>(store.get());
    }
    void TearDown() override
    {
        // The panel goes first: it holds the settings pointer, its frame tool may still be set on
        // the window, and its lambdas write to log. Left to member destruction, log would already
        // be gone, since it is declared after panel.
        panel.reset();
        settings.reset();
        store.reset();
        WindowTest::TearDown();
    }

    // Builds the panel and starts logging. What the panel reads from the settings has to be in
    // store before this call. These connections belong to the test and last as long as the panel,
    // so zoom and mode entries are still logged after a crop has ended.
    void makePanel()
    {
        panel = std::make_unique<CropToolUI>(nullptr, settings.get());
        // Takes the message in place of a dialog, so a refusal can be checked as text and nothing
        // waits for a click.
        panel->setMessageFunction([this](QWidget* parent, const QString& title, const QString& text) {
            EXPECT_EQ(parent, panel.get());
            log.push_back("message " + title.toStdString() + ": " + text.toStdString());
        });
        QObject::connect(panel.get(), &CropToolUI::downTool,
                         [this](bool ok) { log.push_back(ok ? "downTool true" : "downTool false"); });
        QObject::connect(&panel->cropTransform(), &CropTransform::zoomChanged, [this](QPointF z, bool r) {
            char b[96];
            std::snprintf(b, sizeof b, "zoom %.4f %.4f %s", z.x(), z.y(), r ? "rotate" : "size");
            log.push_back(b);
        });
        QObject::connect(&panel->cropTransform(), &CropTransform::modeChanged,
                         [this](bool on) { log.push_back(on ? "mode on" : "mode off"); });
    }

    // A 1200 x 800 image in a 400 x 300 view at 25 %, the panel told of it.
    void build(int w = 1200, int h = 800)
    {
        // The window needs its image and zoom before a crop starts, because the tests turn image
        // points into viewport points through them. At 25 % the image covers 300 x 200 of the 400
        // x 300 view, so the whole frame can be reached by the mouse.
        makeWindow(400, 300);
        setAfter(w, h);
        window->SetImagePivotZoom(DPoint(w / 2.0, h / 2.0), 0.25, false);
        settle();
        makePanel();
        panel->cropTool().setSource(patternPlane(w, h));
        // The second argument is a limit in megapixels; with 0 the fixed-size row offers up to
        // 30000 x 30000. FixedSizeMegapixelMaxima calls this again with 2.
        panel->cropAspectInit(SizeT<int>(w, h), 0);
    }

    // Begins a crop and then empties the log, so tests that compare the whole log see just what
    // they cause themselves.
    void start()
    {
        panel->execCropTool(window.get(), true);
        log.clear();
    }

    template <class T>
    T* child(const char* name) const
    {
        // The lookup goes by object name through the whole widget tree, so renaming a widget in
        // the form breaks the tests that use it. The failure is recorded with the name before the
        // caller uses the pointer.
        T* t = panel->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(t, nullptr) << name;
        return t;
    }
    QString text(const char* label) const { return child<QLabel>(label)->text(); }
    CropTransform& frame() { return panel->cropTransform(); }

    // Picks a combo entry as a user would. Qt emits activated for user choices but not for
    // setCurrentIndex, so the signal is emitted by hand after the index is set.
    void activate(const char* combo, int index)
    {
        QComboBox* c = child<QComboBox>(combo);
        c->setCurrentIndex(index);
        emit c->activated(index);
    }

    // The viewport point of a frame point.
    IPoint at(double fx, double fy)
    {
        const FPoint v = MapPoint(frame().frameToViewport(master()), fx, fy);
        // Mouse events carry whole viewport pixels. At 25 % one of them spans four image pixels,
        // so a point that goes through here is exact to about two image pixels.
        return IPoint(int(std::lround(v.x)), int(std::lround(v.y)));
    }
    // Hovers, presses and moves, but leaves the left button down. A test can therefore end the
    // crop in the middle of a drag; releaseAt completes the gesture.
    void drag(IPoint from, IPoint to, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        bool handled = false;
        frame().OnMouseMove(from, Qt::NoButton, m, handled, 0, nullptr);
        frame().OnMousePress(from, Qt::LeftButton, m, Qt::LeftButton, handled, 0, nullptr);
        frame().OnMouseMove(to, Qt::LeftButton, m, handled, 0, nullptr);
    }
    void releaseAt(IPoint p)
    {
        bool handled = false;
        // The button state after a release no longer holds the left button, which is named
        // separately as the one that changed.
        frame().OnMouseRelease(p, Qt::NoButton, Qt::NoModifier, Qt::LeftButton, handled, 0, nullptr);
    }

    // The frame's size as a fraction of the image's sides: 1 is the whole side, and 0.95 of 1200
    // is 1140 pixels. The centre and angle are fetched along with it and dropped.
    FPoint relSize()
    {
        FPoint c, s;
        double a = 0;
        frame().getTransform(c, a, s);
        return s;
    }
    bool has(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<ISettings> settings;
    std::unique_ptr<CropToolUI> panel;
    std::vector<std::string> log;
};

// ---------------------------------------------------------------------------
// The form

TEST_F(CropPanelTest, FormHasItsWidgetsTextsAndOrder)
{
    makePanel();
    EXPECT_EQ(panel->objectName(), "CropToolUIClass");
    EXPECT_EQ(panel->minimumWidth(), 250);
    // A null text means the text is not compared. kind is matched against the exact class name, so
    // a subclass in place of a listed class fails too.
    const struct {
        const char* name;
        const char* kind;
        const char* text;
    } rows[] = {
        {"cropLabel", "QLabel", "Crop Tool"},       {"cropToolFrame", "QFrame", nullptr},
        {"valueCropSize", "QLabel", nullptr},       {"valueMaxSize", "QLabel", nullptr},
        {"cropLabelRatio", "QLabel", "Ratio"},      {"labelWidth", "QLabel", "Width"},
        {"labelHeight", "QLabel", "Height"},        {"comboAspList", "QComboBox", nullptr},
        {"boxAspWidth", "QDoubleSpinBox", nullptr}, {"boxAspHeight", "QDoubleSpinBox", nullptr},
        {"btnAspRotate", "QToolButton", nullptr},   {"cropSizeFrame", "QFrame", nullptr},
        {"cropFixSize", "QCheckBox", "Fix size"},   {"cropUnitFrame", "QFrame", nullptr},
        {"comboUnitList", "QComboBox", nullptr},    {"cropDotsFrame", "QFrame", nullptr},
        {"cropDotsBox", "QDoubleSpinBox", nullptr}, {"cropDotsLabel", "QLabel", "dpi"},
        {"line_1", "QFrame", nullptr},              {"cropEnable", "QCheckBox", "Shield Color"},
        {"cropColorFrame", "QWidget", nullptr},     {"cropColor", "colorButton", nullptr},
        {"cropOpacity", "OmbriParam", nullptr},     {"line_2", "QFrame", nullptr},
        {"btnCropOk", "QPushButton", "OK"},         {"btnCropCancel", "QPushButton", "Cancel"},
        {"btnCropReset", "QPushButton", "Reset"},
    };
    for (const auto& r : rows) {
        QWidget* w = panel->findChild<QWidget*>(QString::fromLatin1(r.name));
        // Fatal, because the next line uses the pointer.
        ASSERT_NE(w, nullptr) << r.name;
        EXPECT_STREQ(w->metaObject()->className(), r.kind) << r.name;
        if (!r.text)
            continue;
        QString shown;
        // Labels and buttons have no common text() in their base class, so each is tried in turn.
        // A widget that is neither leaves the string empty and fails the comparison.
        if (auto* l = qobject_cast<QLabel*>(w))
            shown = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            shown = b->text();
        EXPECT_EQ(shown.toStdString(), r.text) << r.name;
    }
    // Focus goes through the boxes and buttons in the form's order.
    const char* order[] = {"comboAspList", "boxAspWidth", "boxAspHeight", "cropFixSize", "comboUnitList",
                           "cropDotsBox",  "cropEnable",  "btnCropOk",    "btnCropCancel", "btnCropReset"};
    // The next of the listed widgets along the focus chain (spin boxes put
    // their line edits in between).
    std::vector<QWidget*> listed;
    for (const char* n : order)
        listed.push_back(child<QWidget>(n));
    for (size_t i = 0; i + 1 < listed.size(); ++i) {
        // The focus chain is a ring, so the walk ends at the latest back where it began. That
        // counts as a mismatch, since the start is never the widget expected next.
        QWidget* w = listed[i]->nextInFocusChain();
        while (w != listed[i] && std::find(listed.begin(), listed.end(), w) == listed.end())
            w = w->nextInFocusChain();
        EXPECT_EQ(w, listed[i + 1]) << order[i];
    }
    EXPECT_TRUE(child<QPushButton>("btnCropOk")->isDefault());
    // A widget keeps its place in the focus chain even when its policy is NoFocus, so this does
    // not contradict the order checked above.
    for (const char* n : {"comboAspList", "btnAspRotate", "cropFixSize", "comboUnitList", "cropEnable", "btnCropOk",
                          "btnCropCancel", "btnCropReset", "cropColor"})
        EXPECT_EQ(child<QWidget>(n)->focusPolicy(), Qt::NoFocus) << n;
    // The fixed-size row and the size maximum are built and hidden.
    EXPECT_TRUE(child<QWidget>("cropSizeFrame")->isHidden());
    // isHidden reports an explicit hide. isVisible would prove nothing here, as it is false for
    // the children of a panel that was never shown.
    EXPECT_TRUE(child<QWidget>("valueMaxSize")->isHidden());
    EXPECT_EQ(child<QWidget>("btnAspRotate")->size(), QSize(22, 22));
}

// Checks the values set in code rather than in the form, before any image is known. The ratio
// boxes stay disabled as long as neither a custom ratio nor a fixed size is chosen.
TEST_F(CropPanelTest, RunTimeSetUpOfTheControls)
{
    makePanel();
    for (const char* n : {"boxAspWidth", "boxAspHeight"}) {
        QDoubleSpinBox* b = child<QDoubleSpinBox>(n);
        EXPECT_EQ(b->minimum(), 1) << n;
        EXPECT_EQ(b->maximum(), 1000) << n;
        EXPECT_EQ(b->decimals(), 0) << n;
        EXPECT_FALSE(b->isEnabled()) << n;
    }
    QDoubleSpinBox* dots = child<QDoubleSpinBox>("cropDotsBox");
    EXPECT_EQ(dots->minimum(), 28);
    EXPECT_EQ(dots->maximum(), 3600);
    EXPECT_EQ(dots->value(), 96);
    EXPECT_FALSE(child<QWidget>("cropDotsFrame")->isEnabled());
    EXPECT_FALSE(child<QWidget>("cropUnitFrame")->isEnabled());
    EXPECT_EQ(child<OmbriParam>("cropOpacity")->intValue(), 60);
    EXPECT_TRUE(child<QCheckBox>("cropEnable")->isChecked());
    EXPECT_EQ(child<colorButton>("cropColor")->GetButtonColor(), QColor(0, 0, 0));

    QComboBox* presets = child<QComboBox>("comboAspList");
    ASSERT_EQ(presets->count(), 17);
    EXPECT_EQ(presets->currentIndex(), 0);
    EXPECT_EQ(presets->iconSize(), QSize(0, 0));
    // The item data tells the entries apart: 0 leaves the frame free, -1 is a custom ratio, -2
    // stands for the image's ratio until one is known, and a positive value is a ratio of at most
    // 1. Landscape frames use the inverse, as the preset test shows with 4:5 giving 1.25.
    const struct {
        int index;
        const char* text;
        double value;
    } items[] = {
        {0, "Without restriction", 0}, {1, "Custom", -1},      {2, "Original", -2},
        {4, "1:1", 1},                 {5, "6:7", 6.0 / 7},    {6, "4:5", 0.8},
        {7, "8.5:11 (Letter)", 8.5 / 11}, {8, "3:4", 0.75},   {9, "1:\u221a2 (A/B/C)", 0.7071067811865475},
        {10, "2:3", 2.0 / 3},          {11, "11:17 (Tabloid)", 11.0 / 17}, {12, "8.5:14 (Legal)", 8.5 / 14},
        {13, "9:16", 0.5625},          {14, "1:2", 0.5},       {15, "1:3", 1.0 / 3},
        {16, "1:4", 0.25},
    };
    for (const auto& it : items) {
        // The A/B/C entry contains a square root sign, so the expected text is read as UTF-8.
        EXPECT_EQ(presets->itemText(it.index), QString::fromUtf8(it.text)) << it.index;
        EXPECT_DOUBLE_EQ(presets->itemData(it.index).toDouble(), it.value) << it.index;
    }
    EXPECT_TRUE(presets->itemText(3).isEmpty()) << "the separator";
    QComboBox* units = child<QComboBox>("comboUnitList");
    ASSERT_EQ(units->count(), 3);
    EXPECT_EQ(units->itemText(0), "Pixel");
    EXPECT_EQ(units->itemText(1), "Inch");
    EXPECT_EQ(units->itemText(2), "Centimeter");

    panel->cropAspectInit(SizeT<int>(1200, 800), 0);
    // The placeholder -2 gives way to the image's ratio, here 800 / 1200 = 0.667, at most 1 like
    // the fixed entries.
    EXPECT_DOUBLE_EQ(presets->itemData(2).toDouble(), 800.0 / 1200.0);
    panel->cropAspectInit(SizeT<int>(0, 800), 0);
    // A zero side must give 1: a 0 would read as the entry without restriction, and dividing by
    // the zero side would not give a usable ratio.
    EXPECT_DOUBLE_EQ(presets->itemData(2).toDouble(), 1.0) << "a zero side";
}

// An opacity of 7 lies above the tool's maximum of 1 and shows as 100 %; a colour that cannot be
// parsed falls back to black. The panel has to show what the tool uses, not what the store holds.
TEST_F(CropPanelTest, ShieldOpacityShownIsTheToolsClampedValue)
{
    store->setValue("CropTool/outerOpacity", "7");
    store->setValue("CropTool/outerColor", "no colour");
    makePanel();
    EXPECT_EQ(child<OmbriParam>("cropOpacity")->intValue(), 100);
    EXPECT_EQ(child<colorButton>("cropColor")->GetButtonColor(), QColor(0, 0, 0));
}

TEST_F(CropPanelTest, ShieldControlsReachTheFrameTool)
{
    makePanel();
    // The box starts checked, so one click switches the shield off.
    child<QCheckBox>("cropEnable")->click();
    EXPECT_FALSE(frame().OuterEnable());
    EXPECT_FALSE(child<QWidget>("cropColorFrame")->isEnabled());
    child<colorButton>("cropColor")->SetButtonColor(QColor(10, 200, 30));
    EXPECT_EQ(frame().OuterColor(), QColor(10, 200, 30));
    OmbriParam* opacity = child<OmbriParam>("cropOpacity");
    opacity->setIntValue(25);
    // The panel works in percent and the tool in fractions, so 25 has to arrive as 0.25. The
    // signal is emitted by hand to stand for a change made by the user.
    emit opacity->valueChanged(25);
    EXPECT_DOUBLE_EQ(frame().OuterOpacity(), 0.25);
}

// ---------------------------------------------------------------------------
// A crop's life

TEST_F(CropPanelTest, FirstCropStartsWithTheNinetyFivePercentFrame)
{
    build();
    panel->execCropTool(window.get(), true);
    EXPECT_EQ(window->Tool(), &frame());
    // 0.95 of 1200 x 800. The label follows the frame's size, which the tool itself keeps as
    // fractions.
    EXPECT_EQ(text("valueCropSize"), "1140 x 760");
    EXPECT_NEAR(relSize().x, 0.95, 1e-12);
    EXPECT_NEAR(relSize().y, 0.95, 1e-12);
    EXPECT_TRUE(child<QPushButton>("btnCropOk")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("btnCropReset")->isEnabled());

    log.clear();
    child<QPushButton>("btnCropReset")->click();
    EXPECT_NEAR(relSize().x, 1, 1e-12);
    EXPECT_NEAR(relSize().y, 1, 1e-12);
    EXPECT_EQ(child<QComboBox>("comboAspList")->currentIndex(), 0);
}

// A frame over the whole image equals the identity held in lastCrop, so there is nothing to apply.
// The crop still ends.
TEST_F(CropPanelTest, OkWithoutChangeEndsTheCropWithNothingToApply)
{
    build();
    start();
    child<QPushButton>("btnCropReset")->click();  // the whole image: the identity
    child<QPushButton>("btnCropOk")->click();
    EXPECT_EQ(log.back(), "downTool true");
    // downCropTool uses ok both ways. On entry it says whether the crop is to be applied; on
    // return, whether there is something to apply. The return value is separate: true means the
    // crop has ended, false that it was refused and goes on.
    bool ok = true;
    s_CropOption option;
    EXPECT_TRUE(panel->downCropTool(ok, option));
    EXPECT_FALSE(ok);
    EXPECT_EQ(window->Tool(), nullptr);
    EXPECT_TRUE(panel->cropTool().lastCrop.isIdentity());
    // The connections are gone.
    log.clear();
    child<QPushButton>("btnCropOk")->click();
    child<QPushButton>("btnCropCancel")->click();
    EXPECT_TRUE(log.empty());
}

// Each row asks to apply a frame that cannot be used. A refusal must leave the crop as it was:
// tool still set, lastCrop unchanged and the panel's connections in place, so the user can correct
// the frame and try again.
TEST_F(CropPanelTest, RefusalsShowTheirMessageAndTheCropGoesOn)
{
    const struct {
        const char* name;
        FPoint center, size;
        double angle;
        const char* message;
    } rows[] = {
        {"narrower than 5 pixels", {0.5, 0.5}, {4.0 / 1200, 0.5}, 0,
         "message Warning: Invalid size for crop operation."},
        {"lower than 5 pixels", {0.5, 0.5}, {0.5, 4.4 / 800}, 0, "message Warning: Invalid size for crop operation."},
        {"outside the source", {3, 3}, {0.5, 0.5}, 0, "message Warning: Crop area outside of source rectangle."},
        {"rotated outside", {-2, 0.5}, {0.5, 0.5}, 30, "message Warning: Crop area outside of source rectangle."},
    };
    for (const auto& r : rows) {
        build();
        start();
        // Sets the frame directly in fractions. A width of 4 / 1200 is 4 pixels, below the minimum
        // of 5. In the rotated row the centre lies 2400 pixels left of the image, while half the
        // frame's diagonal is about 361, so no angle could make them meet.
        frame().setTransform(SizeT<int>(1200, 800), r.center, r.angle, r.size);
        bool ok = true;
        s_CropOption option;
        EXPECT_FALSE(panel->downCropTool(ok, option)) << r.name;
        ASSERT_FALSE(log.empty()) << r.name;
        EXPECT_EQ(log.back(), r.message) << r.name;
        EXPECT_TRUE(panel->cropTool().lastCrop.isIdentity()) << r.name;
        EXPECT_EQ(window->Tool(), &frame()) << r.name;
        // The five connections are still made.
        log.clear();
        child<QPushButton>("btnCropOk")->click();
        child<QPushButton>("btnCropCancel")->click();
        // The whole log is compared, so this has to come before the emits below, which add zoom
        // and mode entries of their own.
        EXPECT_EQ(log, (std::vector<std::string>{"downTool true", "downTool false"})) << r.name;
        child<QPushButton>("btnCropReset")->click();
        EXPECT_NEAR(relSize().x, 1, 1e-12) << r.name;
        // The signal carries fractions of the image: 0.5 of 1200 and 0.25 of 800 give 600 x 200.
        emit frame().zoomChanged(QPointF(0.5, 0.25), false);
        EXPECT_EQ(text("valueCropSize"), "600 x 200") << r.name;
        emit frame().modeChanged(true);
        EXPECT_FALSE(child<QWidget>("cropToolFrame")->isEnabled()) << r.name;
        emit frame().modeChanged(false);
        EXPECT_TRUE(child<QWidget>("cropToolFrame")->isEnabled()) << r.name;
        // The next row builds a new window, so the old panel has to go first, in the same order as
        // in TearDown.
        panel.reset();
        window.reset();
    }
}

// After a cancel the panel must stop following the frame tool, although the tool lives on inside
// it and can still emit. The signals sent by hand below would change the label and the enabled
// state if a connection were left.
TEST_F(CropPanelTest, CancelEndsTheCropAndRemovesTheConnections)
{
    build();
    start();
    child<QPushButton>("btnCropCancel")->click();
    EXPECT_EQ(log, std::vector<std::string>{"downTool false"});
    bool ok = false;
    s_CropOption option;
    EXPECT_TRUE(panel->downCropTool(ok, option));
    EXPECT_FALSE(ok);
    EXPECT_EQ(window->Tool(), nullptr);
    EXPECT_TRUE(panel->cropTool().lastCrop.isIdentity());
    log.clear();
    emit frame().zoomChanged(QPointF(0.5, 0.5), false);
    EXPECT_EQ(text("valueCropSize"), "1140 x 760") << "no longer followed";
    emit frame().modeChanged(true);
    EXPECT_TRUE(child<QWidget>("cropToolFrame")->isEnabled());
    child<QPushButton>("btnCropReset")->click();
    // Reset has lost its connection too: a working one would have made this 1.
    EXPECT_NEAR(relSize().x, 0.95, 1e-12);
}

// With no image there is no frame to check. The tool is not set on the window, and ending the crop
// succeeds with ok handed back unchanged.
TEST_F(CropPanelTest, ImageWithoutSizeDisablesOkAndReset)
{
    makeWindow(400, 300);
    makePanel();
    panel->cropAspectInit(SizeT<int>(0, 0), 0);
    panel->execCropTool(window.get(), true);
    EXPECT_FALSE(child<QPushButton>("btnCropOk")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("btnCropReset")->isEnabled());
    EXPECT_EQ(window->Tool(), nullptr);
    bool ok = true;
    s_CropOption option;
    EXPECT_TRUE(panel->downCropTool(ok, option)) << "the checks are skipped";
    EXPECT_TRUE(ok);
    EXPECT_TRUE(log.empty()) << "no message";
}

// Escape ends the crop while the button is still down: during a frame drag
// and during a rubber band (Control held). The next crop finds its panel
// enabled and its frame where execCropTool put it.
TEST_F(CropPanelTest, CropEndedDuringADragOrARubberBandLeavesNothingBehind)
{
    for (bool rubber : {false, true}) {
        build();
        start();
        if (rubber) {
            bool handled = false;
            // The key press comes before the mouse, since Control has to be held when the button
            // goes down for a rubber band to start.
            frame().OnKeyPress(unsigned(Qt::Key_Control), Qt::ControlModifier, false, handled, 0);
            drag(at(300, 200), at(700, 500), Qt::ControlModifier);
        }
        else
            drag(at(600, 400), at(700, 450));
        if (rubber) {
            EXPECT_TRUE(has("mode on"));
            EXPECT_FALSE(child<QWidget>("cropToolFrame")->isEnabled());
        }
        // ok is false as on a cancel, and no release is ever sent. Ending the crop therefore has
        // to clear the drag and the mode itself.
        bool ok = false;
        s_CropOption option;
        EXPECT_TRUE(panel->downCropTool(ok, option));
        EXPECT_EQ(window->Tool(), nullptr);

        panel->execCropTool(window.get(), true);
        EXPECT_TRUE(child<QWidget>("cropToolFrame")->isEnabled()) << (rubber ? "rubber band" : "drag");
        const FPoint before = relSize();
        const FPoint centre = frame().FrameCenter();
        bool handled = false;
        // A plain move with no button down. If the old drag were still active, the frame would
        // follow the mouse, so size and centre are compared exactly rather than within a
        // tolerance.
        frame().OnMouseMove(at(900, 100), Qt::NoButton, Qt::NoModifier, handled, 0, nullptr);
        EXPECT_EQ(relSize().x, before.x);
        EXPECT_EQ(relSize().y, before.y);
        EXPECT_EQ(frame().FrameCenter().x, centre.x);
        EXPECT_EQ(frame().FrameCenter().y, centre.y);
        EXPECT_NEAR(before.x, 0.95, 1e-12);
        panel.reset();
        window.reset();
    }
}

// ---------------------------------------------------------------------------
// Presets and boxes

TEST_F(CropPanelTest, PresetOnALandscapeImageKeepsTheAreaAndTurns)
{
    build();
    start();
    // A frame small enough to keep its area inside the image at 5 : 4.
    frame().setTransform(SizeT<int>(1200, 800), FPoint(0.5, 0.5), 0, FPoint(0.5, 0.5));
    // The frame is 600 x 400, an area of 240000. At 5:4 that becomes about 548 x 438, which fits.
    // The starting frame of 1140 x 760 would need a height of about 833 at that ratio, more than
    // the image's 800, so its area could not be kept.
    const double area = relSize().x * 1200 * relSize().y * 800;
    activate("comboAspList", 6);  // "4:5"
    // The entry holds 0.8, but the frame is landscape and gets the inverse, 1.25. The rotate
    // button then turns it to 0.8.
    EXPECT_NEAR(frame().getAspectActual(), 1.25, 1e-9);
    EXPECT_NEAR(relSize().x * 1200 * relSize().y * 800, area, area * 1e-9);
    EXPECT_FALSE(child<QWidget>("boxAspWidth")->isEnabled());
    child<QToolButton>("btnAspRotate")->click();
    EXPECT_NEAR(frame().getAspectActual(), 0.8, 1e-9);
}

// With no preset to turn, the button swaps the frame's own ratio once, from 1.5 to 0.667. It must
// not leave that ratio fixed, or later resizing would be bound to it.
TEST_F(CropPanelTest, RotateWithoutRestrictionTurnsTheFrameOnceAndLeavesItFree)
{
    build();
    start();
    const double aspect = frame().getAspectActual();
    ASSERT_NEAR(aspect, 1.5, 1e-9);
    child<QToolButton>("btnAspRotate")->click();
    EXPECT_NEAR(frame().getAspectActual(), 1 / aspect, 1e-9);
    EXPECT_EQ(frame().AspectFixed(), 0);
    EXPECT_FALSE(frame().AspectLocked());
}

TEST_F(CropPanelTest, CustomShowsTheNearestStandardRatioAndBoxesRefixTheFrame)
{
    build();
    start();
    frame().setTransform(SizeT<int>(1200, 800), FPoint(0.5, 0.5), 0, FPoint(0.65, 0.75));  // 780 x 600: 1.30
    activate("comboAspList", 1);
    QDoubleSpinBox* w = child<QDoubleSpinBox>("boxAspWidth");
    QDoubleSpinBox* h = child<QDoubleSpinBox>("boxAspHeight");
    // 1.30 lies closest to 11:8.5, about 1.294; 4:3 is farther off at 1.333. The boxes take no
    // decimals, so the terms are shown ten times larger, as 110 and 85, and the frame is set to
    // exactly that ratio.
    EXPECT_EQ(w->value(), 110);
    EXPECT_EQ(h->value(), 85);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(h->isEnabled());
    EXPECT_NEAR(frame().getAspectActual(), 110.0 / 85.0, 1e-9);
    // Each box refixes the frame from both values: 170 / 85 = 2, then 170 / 100 = 1.7.
    w->setValue(170);
    EXPECT_NEAR(frame().getAspectActual(), 2.0, 1e-9);
    h->setValue(100);
    EXPECT_NEAR(frame().getAspectActual(), 1.7, 1e-9);
    // Turning swaps the boxes and the frame with them.
    child<QToolButton>("btnAspRotate")->click();
    EXPECT_EQ(w->value(), 100);
    EXPECT_EQ(h->value(), 170);
    EXPECT_NEAR(frame().getAspectActual(), 100.0 / 170.0, 1e-9);
}

// The terms are whole numbers because the boxes show no decimals; 99:70, for instance, stands for
// the square root of 2, 1.4143 against 1.4142. Ratios beyond 1:4 stop there in either direction,
// and an input that is not positive and finite gives the square 10:10.
TEST(CropStandardRatio, NearestTermsTable)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        double aspect;
        int w, h;
    } rows[] = {
        {"1.30 is Letter, landscape", 1.30, 110, 85},
        {"1.41 is A/B/C, landscape", 1.41, 99, 70},
        {"0.5 is 1:2, portrait", 0.5, 3, 6},
        {"1.5 is 2:3, landscape", 1.5, 9, 6},
        {"square", 1, 10, 10},
        {"0.8 is 4:5", 0.8, 8, 10},
        {"beyond 1:4", 0.1, 2, 8},
        {"0 counts as square", 0, 10, 10},
        {"negative counts as square", -2, 10, 10},
        {"infinity counts as square", inf, 10, 10},
        {"NaN counts as square", std::nan(""), 10, 10},
        {"huge", 1e300, 8, 2},
    };
    for (const auto& r : rows) {
        const SizeT<int> t = CropStandardRatio(r.aspect);
        EXPECT_EQ(t.width, r.w) << r.name;
        EXPECT_EQ(t.height, r.h) << r.name;
    }
}

TEST_F(CropPanelTest, LandscapeDocumentCountsAsLandscape)
{
    build(1200, 800);
    // 1.5 as a double: the boxes show 2:3 turned; 1200 / 800 in integers
    // was 1 and showed the square.
    EXPECT_EQ(child<QDoubleSpinBox>("boxAspWidth")->value(), 9);
    EXPECT_EQ(child<QDoubleSpinBox>("boxAspHeight")->value(), 6);
    // The image replaces the limit of 1000 that the box has before a source is known.
    EXPECT_EQ(child<QDoubleSpinBox>("boxAspWidth")->maximum(), 1200);
    panel->cropAspectInit(SizeT<int>(800, 1200), 0);
    EXPECT_EQ(child<QDoubleSpinBox>("boxAspWidth")->value(), 6);
    EXPECT_EQ(child<QDoubleSpinBox>("boxAspHeight")->value(), 9);
}

// ---------------------------------------------------------------------------
// The hidden fixed-size row

TEST_F(CropPanelTest, FixedSizeUnitsAndResolutionRanges)
{
    build();
    start();
    child<QCheckBox>("cropFixSize")->click();
    // Fixed size opens both the unit list and the ratio boxes, which now hold an output size
    // instead of the terms of a ratio.
    EXPECT_TRUE(child<QWidget>("cropUnitFrame")->isEnabled());
    EXPECT_TRUE(child<QWidget>("boxAspWidth")->isEnabled());
    EXPECT_EQ(child<QLabel>("valueMaxSize")->text(), "max 30000 x 30000");
    EXPECT_EQ(child<QDoubleSpinBox>("boxAspWidth")->maximum(), 30000);
    const struct {
        int unit;
        bool dots;
        const char* label;
        double lo, hi;
        int decimals;
    } rows[] = {
        // The resolution box keeps the form's 0 decimals: 28 / 2.54 shows as 11.
        {1, true, "dpi", 28, 3600, 2},
        {2, true, "dpcm", 11, 1417, 2},
        {0, false, "dpcm", 28, 3600, 0},
    };
    // The row order matters. Pixel comes last and leaves the label as Centimeter set it, which is
    // why its row expects dpcm. For centimetres the limits are divided by 2.54: 28 becomes 11.02
    // and 3600 becomes 1417.3, both rounded by the box.
    for (const auto& r : rows) {
        activate("comboUnitList", r.unit);
        EXPECT_EQ(child<QWidget>("cropDotsFrame")->isEnabled(), r.dots) << r.unit;
        EXPECT_EQ(child<QLabel>("cropDotsLabel")->text(), r.label) << r.unit;
        EXPECT_NEAR(child<QDoubleSpinBox>("cropDotsBox")->minimum(), r.lo, 0.01) << r.unit;
        EXPECT_NEAR(child<QDoubleSpinBox>("cropDotsBox")->maximum(), r.hi, 0.01) << r.unit;
        EXPECT_EQ(child<QDoubleSpinBox>("boxAspWidth")->decimals(), r.decimals) << r.unit;
    }
    // Inch at 100 dpi: 3 x 2 inches are 300 x 200 pixels in the option.
    activate("comboUnitList", 1);
    // The unit is chosen first because it sets the decimals and the resolution range that the
    // following values are held to.
    child<QDoubleSpinBox>("cropDotsBox")->setValue(100);
    child<QDoubleSpinBox>("boxAspWidth")->setValue(3);
    child<QDoubleSpinBox>("boxAspHeight")->setValue(2);
    bool ok = false;
    s_CropOption option;
    ASSERT_TRUE(panel->downCropTool(ok, option));
    // The option carries the size in pixels whatever the unit: 3 x 100 by 2 x 100. It is filled in
    // even though ok went in as false.
    EXPECT_EQ(option.fixedSize, SizeT<int>(300, 200));
}

TEST_F(CropPanelTest, FixedSizePresetKeepsTheOutputArea)
{
    build();
    start();
    child<QCheckBox>("cropFixSize")->click();
    child<QDoubleSpinBox>("boxAspWidth")->setValue(400);  // the height follows the frame's 1.5
    int w0 = 0, h0 = 0;
    // Fatal, since the area below is worked out from the two numbers read here.
    ASSERT_EQ(std::sscanf(text("valueCropSize").toLatin1().constData(), "%d x %d", &w0, &h0), 2);
    EXPECT_EQ(w0, 400);
    EXPECT_EQ(h0, 267);
    // "1:1" keeps the area: w = round(sqrt(A)), h = A / w rounded.
    activate("comboAspList", 4);
    // 400 x 267 is 106800, whose root of 326.8 rounds to 327. Adding w / 2 before the integer
    // division rounds the height: (106800 + 163) / 327 = 327.
    const int area = w0 * h0, w = int(std::lround(std::sqrt(float(area))));
    EXPECT_EQ(child<QDoubleSpinBox>("boxAspWidth")->value(), w);
    EXPECT_EQ(child<QDoubleSpinBox>("boxAspHeight")->value(), (area + w / 2) / w);
    EXPECT_NEAR(frame().getAspectActual(), 1, 1e-9);
}

// With no output area to keep, the preset falls back to the frame's own size, half of 1200 x 800.
// Without that fallback the area of 0 would lead to a size of 0.
TEST_F(CropPanelTest, FixedSizePresetWithNoAreaTakesTheFramesSize)
{
    build();
    // No size was ever shown: the output area is 0.
    frame().setTransform(SizeT<int>(1200, 800), FPoint(0.5, 0.5), 0, FPoint(0.5, 0.5));
    // setChecked does not emit clicked, unlike the click() used in the tests above, and start() is
    // left out, so no output size has been worked out when the preset is chosen.
    child<QCheckBox>("cropFixSize")->setChecked(true);
    activate("comboAspList", 4);
    EXPECT_EQ(child<QDoubleSpinBox>("boxAspWidth")->value(), 600);
    EXPECT_EQ(child<QDoubleSpinBox>("boxAspHeight")->value(), 400);
}

TEST_F(CropPanelTest, FixedSizeMegapixelMaxima)
{
    build();
    // Repeats the call made in build, now with a limit of 2 megapixels, before the crop starts and
    // the maxima are worked out.
    panel->cropAspectInit(SizeT<int>(1200, 800), 2.0);
    start();
    child<QCheckBox>("cropFixSize")->click();
    // 2 x 2^20 pixels at the frame's 1.5.
    const int w = int(std::sqrt(2 * 1048576.0 * 1.5) + 0.5), h = int(std::sqrt(2 * 1048576.0 / 1.5) + 0.5);
    EXPECT_EQ(child<QLabel>("valueMaxSize")->text().toStdString(),
              "max " + std::to_string(w) + " x " + std::to_string(h));
    EXPECT_EQ(child<QDoubleSpinBox>("boxAspWidth")->maximum(), w);
    EXPECT_EQ(child<QDoubleSpinBox>("boxAspHeight")->maximum(), h);
}

// ---------------------------------------------------------------------------
// A new source, and a crop carried through

TEST_F(CropPanelTest, SetSourceReplacesPlaneAndCropTogether)
{
    build();
    start();
    frame().setTransform(SizeT<int>(1200, 800), FPoint(0.4, 0.5), 0, FPoint(0.5, 0.5));
    bool ok = true;
    s_CropOption option;
    ASSERT_TRUE(panel->downCropTool(ok, option));
    ASSERT_TRUE(ok);
    // An accepted crop becomes lastCrop, the value the next crop is compared against. This gives
    // setSource below something to clear.
    EXPECT_EQ(panel->cropTool().lastCrop, option);

    setAfter(600, 400);
    panel->cropTool().setSource(patternPlane(600, 400));
    EXPECT_TRUE(panel->cropTool().lastCrop.isIdentity());
    EXPECT_EQ(panel->cropTool().source.size, SizeT<int>(600, 400));
    // The panel needs the new size as well as the tool, and both have to be told before the next
    // crop starts.
    panel->cropAspectInit(SizeT<int>(600, 400), 0);
    panel->execCropTool(window.get(), true);
    EXPECT_EQ(frame().ImageSize(), SizeT<int>(600, 400));
    EXPECT_NEAR(relSize().x, 0.95, 1e-12);
    EXPECT_EQ(text("valueCropSize"), "570 x 380");
    // Compared against the identity: the whole image is nothing to apply.
    child<QPushButton>("btnCropReset")->click();
    ok = true;
    ASSERT_TRUE(panel->downCropTool(ok, option));
    // Had the old crop survived in lastCrop, the whole image would differ from it and ok would
    // have stayed true.
    EXPECT_FALSE(ok);
}

TEST_F(CropPanelTest, CropEndToEndReachesTheTargetPyramid)
{
    build();
    DataPyramid target;
    // The tool is given an address, so target has to be alive when applyCrop writes to it.
    panel->cropTool().targetPyramids.push_back(&target);
    start();
    // Move the 95 % frame 20 image pixels left and 10 up (at 25 %).
    const IPoint from = at(600, 400);
    // The frame leaves margins of 30 and 20 image pixels. A move of 5 and 3 viewport pixels is 20
    // and 12 image pixels, so it stays inside the image and is not cut short.
    drag(from, IPoint(from.x - 5, from.y - 3));
    releaseAt(IPoint(from.x - 5, from.y - 3));
    child<QPushButton>("btnCropOk")->click();
    EXPECT_EQ(log.back(), "downTool true");
    bool ok = true;
    s_CropOption option;
    ASSERT_TRUE(panel->downCropTool(ok, option));
    ASSERT_TRUE(ok);
    EXPECT_EQ(window->Tool(), nullptr);
    EXPECT_EQ(option.angle, 0);
    // The direction is enough here. The exact position depends on how the drag is mapped, so the
    // comparison below takes it from the option itself.
    EXPECT_LT(option.center.x, 0.5);
    EXPECT_LT(option.center.y, 0.5);
    ASSERT_TRUE(panel->cropTool().applyCrop(option, nullptr));

    // The crop as the test computes it from the option.
    const double cropW = RoundCropLength(option.size.width * 1200), cropH = RoundCropLength(option.size.height * 800);
    // The corner is the centre minus half the rounded size, cut towards zero. A centre at 580 with
    // a width of 1140 gives 580 - 570 = 10. This has to agree with the tool to the pixel, as a
    // shift of one already fails the comparison.
    const int left = int(std::trunc(option.center.x * 1200 - cropW * 0.5));
    const int top = int(std::trunc(option.center.y * 800 - cropH * 0.5));
    ASSERT_EQ(cropW, 1140);
    ASSERT_EQ(cropH, 760);
    ASSERT_EQ(target.level(0).channelSet(cfAll), ChannelSet::standardChannels(ColorSpace::RGB, false));
    PixelPlane base(ChannelSet::standardChannels(ColorSpace::RGB, false), ctUInt8, SizeT<int>(1140, 760));
    // Reads the crop back out of the pyramid into a plain plane of the expected size, so getData
    // can deliver it as interleaved bytes with the stride used below.
    copy(base, target, ChannelSet::standardChannels(ColorSpace::RGB, false), RectT<int>(0, 0, 1140, 760),
         PointT<int>(0, 0));
    ASSERT_EQ(base.size, SizeT<int>(1140, 760));
    std::vector<unsigned char> got(size_t(1140) * 760 * 3);
    getData(base, RectT<int>(0, 0, 1140, 760), got.data(), 1140 * 3, base.pixelFormat(cfAll));
    for (int y = 0; y < 760; ++y)
        for (int x = 0; x < 1140; ++x)
            for (int c = 0; c < 3; ++c) {
                const int e = patternOf(c, left + x, top + y);
                const int g = got[(size_t(y) * 1140 + size_t(x)) * 3 + size_t(c)];
                if (g != e) {
                    ADD_FAILURE() << "first wrong at (" << x << ", " << y << ") channel " << c << ": got " << g
                                  << ", expected " << e;
                    // Stops at the first wrong value; a shifted crop could otherwise report up to
                    // 1140 x 760 x 3 failures, about 2.6 million.
                    return;
                }
            }
}

} // namespace

} // namespace CropPanelTestFile
} // namespace OmbriTest
