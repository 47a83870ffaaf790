// The Prepress filter in a workspace with its image window: the preview
// rectangle and its size, the jobs each view and change starts, the parameter
// exchange, the presets, its names and texts, no watch on the image window, a
// core that refuses the image, the GPU retry, and the request that every job
// takes as its own copy.

#include <gtest/gtest.h>

#include <QAction>
#include <QMouseEvent>
#include <QTranslator>

#include <cmath>
#include <cstdlib>

#include "gpu/GPUWidget.h"
#include "gui/SkinnedSlider.h"
#include "tests/modes/ShadowTestSupport.h"
#include "tests/modes/filter/FastClxFilterTestSupport.h"
#include "workspace/UndoRedo.h"

namespace ModesTest {
namespace FastClxFilterTestFile {

namespace {

using R = RectT<int>;

// Runs FastClx in a real workspace and window and checks what each job leaves behind. A test makes
// an image, a window and a FakeFastClx, then bind() hands the filter to the workspace and waits
// for its first preview. Jobs run on their own thread and report back through the event loop, so
// idle() must return before started, lastPreviewRect() or a record is compared. New options land
// in the panel first and reach options() when the filter next reads the panel. The fixture's gpu
// object decides whether the core declines, fails, throws or is held.
const char* kStrong = "12;1.5;0.14;-0.07";

// The text holds radius, amount, dark and light in that order, in the units of the record and not
// as slider positions. One slider step is 0.3, 0.03, 0.0014 and 0.0014, so kStrong stands for the
// positions 40, 50, 100 and -50.
s_FastClxOpt recordOf(const char* text)
{
    s_FastClxOpt o;
    FastClxOptFromString(o, QString::fromLatin1(text));
    return o;
}

// The rectangle is a square of the preview size about the image centre, cut to the image. At the
// default size of 300 the centre (500, 300) gives 350 to 650 across and 150 to 450 down; a size of
// 1000 would span -200 to 800 down and is cut to 0 to 600.
TEST_F(FastClxWindowTest, FirstPreviewRectangle)
{
    struct Case {
        const char* name;
        int w, h;
        QVariant stored;  // "FastClx/Option/PreviewSize", invalid: none
        R expected;
    };
    const Case cases[] = {
        {"1000 x 600 at the default size", 1000, 600, QVariant(), R(350, 150, 650, 450)},
        {"an image smaller than the size", 200, 150, QVariant(), R(0, 0, 200, 150)},
        {"a stored 0 gives 200", 1000, 600, QVariant(0), R(400, 200, 600, 400)},
        {"a stored -5 gives 200", 1000, 600, QVariant(-5), R(400, 200, 600, 400)},
        {"a stored text reads 0 and gives 200", 1000, 600, QVariant("x"), R(400, 200, 600, 400)},
        {"a stored 1000 stays, cut to the image", 1000, 600, QVariant(1000), R(0, 0, 1000, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeImage(c.w, c.h);
        // Nothing in the loop removes a stored value, so the rows that need none stand first in
        // the table. The value has to be written before makeFilter(), which restores the
        // parameters.
        if (c.stored.isValid())
            store->setValue("FastClx/Option/PreviewSize", c.stored);
        bindWindow(400, 300);
        SmartPtr<FakeFastClx> f = makeFilter();
        bind(f);
        EXPECT_EQ(f->previewTool().EffectRect(), c.expected);
        EXPECT_EQ(f->lastPreviewRect(), c.expected);
        EXPECT_EQ(f->previewPlane().size.width, c.expected.width());
        EXPECT_EQ(f->previewPlane().size.height, c.expected.height());
        EXPECT_TRUE(sameFastClxOptions(f->lastPreviewOptions(), f->options()));
        EXPECT_EQ(window->SplitTabbedIndex(), DataView::SlaveIndex);
        // The filter leaves the workspace before the workspace and the window go. The fixture
        // still holds the filter and its panel until the next makeFilter() replaces them.
        ws->SetFilter(SmartPtr<WorkSpaceFilter>());
        ws.reset();
        window.reset();
    }
}

// The rows run on one filter, and each starts from the rectangle the previous one left, so their
// order matters. A new size is laid about the current centre, then shifted to lie inside the
// image, and is cut only where it is larger than the image.
TEST_F(FastClxWindowTest, PreviewSizeChangesKeepTheCentreInsideTheImage)
{
    makeImage(1000, 600);
    bindWindow(400, 300);
    SmartPtr<FakeFastClx> f = makeFilter();
    bind(f);
    EXPECT_EQ(f->getParamValue(FastClx::epPreviewSize).toInt(), 300);
    struct Step {
        const char* name;
        R moveTo;  // empty: leave the rectangle where it is
        QVariant size;
        bool accepted;
        R expected;
        int size_after;
    };
    // In the second row the moved rectangle has its centre at (900, 100), so 400 would give 700 to
    // 1100 across and -100 to 300 down; the shift makes it 600 to 1000 and 0 to 400. Its centre
    // (800, 200) then gives 700 to 900 and 100 to 300 for the size 200.
    const Step steps[] = {
        {"500 grows about the centre", R(), QVariant(500), true, R(250, 50, 750, 550), 500},
        {"near the right edge it is pushed inside", R(800, 0, 1000, 200), QVariant(400), true, R(600, 0, 1000, 400),
         400},
        {"50 gives 200", R(), QVariant(50), true, R(700, 100, 900, 300), 200},
        {"0 gives 200", R(), QVariant(0), true, R(700, 100, 900, 300), 200},
        {"a text is refused", R(), QVariant(QString("300")), false, R(700, 100, 900, 300), 200},
        {"a double is refused", R(), QVariant(300.0), false, R(700, 100, 900, 300), 200},
        {"near the top-left corner", R(0, 0, 200, 200), QVariant(500), true, R(0, 0, 500, 500), 500},
        {"beyond the slider stays, cut to the image", R(), QVariant(2000), true, R(0, 0, 1000, 600), 2000},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (!s.moveTo.isEmpty()) {
            // The tool gets the rectangle and the filter's handler is then called with the same
            // one, as two separate steps. The preview of the move must end first, or its report
            // could be taken for that of the size change.
            f->previewTool().setEffectRect(s.moveTo, false);
            f->my_effectRectChanged(DataView::PreviewRectTool::ToQRect(s.moveTo));
            ASSERT_TRUE(idle(f));
        }
        EXPECT_EQ(f->setParamValue(FastClx::epPreviewSize, s.size), s.accepted);
        ASSERT_TRUE(idle(f));
        EXPECT_EQ(f->previewTool().EffectRect(), s.expected);
        EXPECT_EQ(f->lastPreviewRect(), s.expected);
        EXPECT_EQ(f->getParamValue(FastClx::epPreviewSize).toInt(), s.size_after);
    }
    // The hidden slider follows, within its own range.
    EXPECT_EQ(f->form()->previewSize->intValue(), 500);
}

// Exactly one job may follow one slider step. The count is read after idle(), because started
// grows when the start report is handled and not when the job is requested.
TEST_F(FastClxWindowTest, OneRadiusStepRestartsThePreview)
{
    makeImage(1000, 600);
    bindWindow(400, 300);
    SmartPtr<FakeFastClx> f = makeFilter();
    bind(f);
    const size_t jobs = f->started.size();
    const float radius = f->options().radius;
    OmbriParam* slider = f->form()->ap_FC_Radius;
    // As the user moves it: the slider commits its new position.
    slider->sliderBox()->setValue(slider->intValue() + 1);
    ASSERT_TRUE(QMetaObject::invokeMethod(slider, "ParamBoxEndEditing"));
    ASSERT_TRUE(idle(f));
    ASSERT_EQ(f->started.size(), jobs + 1);
    EXPECT_EQ(f->started.back(), int(RectPreviewFilter::jkPreview));
    // One position is worth 0.3 of radius; the tolerance covers float rounding.
    EXPECT_NEAR(f->options().radius, radius + 0.3f, 1e-6);
    EXPECT_TRUE(sameFastClxOptions(f->lastPreviewOptions(), f->options()));
    EXPECT_TRUE(f->presetChanged);
    // The same rectangle and record again: no job.
    f->OnCalcPreview();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->started.size(), jobs + 1);
}

// Options travel as a list holding one string, in both directions. Setting them moves the sliders
// only, and reading them gives the record of the last full result, so a value just written can't
// be read straight back.
TEST_F(FastClxWindowTest, ParameterExchange)
{
    makeImage(300, 200);
    bindWindow(400, 300);
    SmartPtr<FakeFastClx> f = makeFilter();
    bind(f);
    EXPECT_EQ(f->getParamValue(FastClx::epOptions).toList(), QList<QVariant>{QVariant(QString("0;0;0;0"))});
    struct Case {
        const char* name;
        int key;
        QVariant value;
        bool accepted;
    };
    // The accepted options stand last, so the slider checks below see their positions and the
    // refused rows can't disturb them. A refused row must return false even where its value could
    // be converted, such as the text "300".
    const Case cases[] = {
        {"size as text", FastClx::epPreviewSize, QVariant(QString("300")), false},
        {"size", FastClx::epPreviewSize, QVariant(300), true},
        {"options as a string", FastClx::epOptions, QVariant(QString("12;1.5;0;0")), false},
        {"empty options list", FastClx::epOptions, QVariant(QList<QVariant>()), false},
        {"calculated is read only", FastClx::epResultCalculated, QVariant(true), false},
        {"saved with false still saves", FastClx::epResultSaved, QVariant(false), true},
        {"names are read only", FastClx::epPresetNames, QVariant(QStringList()), false},
        {"current preset is read only", FastClx::epCurrentPreset, QVariant(1), false},
        {"unknown key", 9, QVariant(1), false},
        {"invalid value", FastClx::epResultSaved, QVariant(), false},
        {"options", FastClx::epOptions, optionsOf("12;1.5;0;0"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f->setParamValue(c.key, c.value), c.accepted) << c.name;
    // The flag was set with the value false and still reads true: the write itself marks the
    // result as saved.
    EXPECT_TRUE(f->getParamValue(FastClx::epResultSaved).toBool());
    EXPECT_FALSE(f->getParamValue(FastClx::epResultCalculated).toBool());
    EXPECT_FALSE(f->getParamValue(9).isValid());
    EXPECT_EQ(f->getParamValue(FastClx::epCurrentPreset).toInt(), 0);
    const QStringList names = f->getParamValue(FastClx::epPresetNames).toStringList();
    ASSERT_EQ(names.size(), 2 + kFastClxBuiltInPresets);
    EXPECT_EQ(names[0], "OMBRI Default");
    EXPECT_EQ(names[1], "OMBRI Natural");
    EXPECT_EQ(names[kFastClxBuiltInPresets + 1], QString());

    // "12;1.5;0;0": the sliders at 40, 50, 0, 0 and the preset edit state.
    const Ui_FastClx* form = f->form();
    // 12 / 0.3 is position 40 and 1.5 / 0.03 is position 50.
    const int positions[] = {form->ap_FC_Radius->intValue(), form->ap_FC_Amount->intValue(),
                             form->ap_FC_Dark->intValue(), form->ap_FC_Light->intValue()};
    EXPECT_EQ(std::vector<int>(positions, positions + 4), (std::vector<int>{40, 50, 0, 0}));
    EXPECT_TRUE(f->presetChanged);
    EXPECT_TRUE(form->comboPresets->isEditable());
    EXPECT_TRUE(form->savePreset->isEnabled());
    EXPECT_TRUE(form->resetParam->isEnabled());
    EXPECT_FALSE(form->deletePreset->isEnabled());
    // The record changes only at the panel's next reading.
    EXPECT_FALSE(sameFastClxOptions(f->options(), recordOf("12;1.5;0;0")));
    // This call makes the filter read the panel; until then options() keeps the old record.
    f->OnFilterValueChanged();
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(sameFastClxOptions(f->options(), recordOf("12;1.5;0;0")));

    // Out of range and non-finite values are clamped on the way in.
    struct Clamp {
        const char* text;
        int positions[4];
    };
    // Finite values stop at the end of the slider: a radius of 99 gives 100, and a radius of 0
    // gives 1, the lowest position. Values that are not finite don't go to an end: nan gives
    // radius position 12 and inf gives amount position 25.
    const Clamp clamps[] = {
        {"99;9;1;-1", {100, 100, 100, -50}},
        {"nan;inf;-1e30;0", {12, 25, -50, 0}},
        {"0;-3;0.5;0.25", {1, 0, 100, 100}},
    };
    for (const Clamp& c : clamps) {
        ASSERT_TRUE(f->setParamValue(FastClx::epOptions, optionsOf(c.text))) << c.text;
        const int got[] = {form->ap_FC_Radius->intValue(), form->ap_FC_Amount->intValue(),
                           form->ap_FC_Dark->intValue(), form->ap_FC_Light->intValue()};
        EXPECT_EQ(std::vector<int>(got, got + 4), std::vector<int>(c.positions, c.positions + 4)) << c.text;
    }

    // After a full result its record is the one handed out.
    ASSERT_TRUE(f->setParamValue(FastClx::epOptions, optionsOf(kStrong)));
    // OnFilterValueChanged isn't called here, yet options() must hold kStrong afterwards: asking
    // for a result has to bring the panel's values into the record too.
    f->OnCalcResult();
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f->resultCalculated());
    EXPECT_EQ(f->getParamValue(FastClx::epOptions).toList().value(0).toString(),
              FastClxOptToString(f->options()));
    EXPECT_TRUE(sameFastClxOptions(f->options(), recordOf(kStrong)));
}

TEST_F(FastClxWindowTest, PresetsFromTheFilter)
{
    makeImage(300, 200);
    bindWindow(400, 300);
    SmartPtr<FakeFastClx> f = makeFilter();
    bind(f);
    s_FastClxOpt o = recordOf(kStrong);
    // Both ends of the index range are tried, the second being one past the last preset. A refused
    // index must leave the caller's record as it was, which is why it is filled with kStrong
    // beforehand.
    EXPECT_FALSE(f->FilterParamsFromPreset(-1, o));
    EXPECT_FALSE(f->FilterParamsFromPreset(f->presets.size(), o));
    EXPECT_TRUE(sameFastClxOptions(o, recordOf(kStrong)));
    ASSERT_TRUE(f->FilterParamsFromPreset(1, o));
    const int natural[] = {4, 19, 42, -3};
    EXPECT_TRUE(sameFastClxOptions(o, fastClxOptFromPositions(natural)));
    // The count equals the number of names the parameter exchange test finds.
    EXPECT_EQ(f->defaultPresetCount, 2 + kFastClxBuiltInPresets);
    // Reset with nothing current goes to the last built-in preset.
    ASSERT_TRUE(f->setParamValue(FastClx::epOptions, optionsOf(kStrong)));
    // Setting the options has put the panel in its edit state with no preset current. Row 2 is
    // planted here so that the reset has a target different from the row 1 used above.
    f->lastDefaultPreset = 2;
    f->my_resetParam_clicked();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->currentPreset, 2);
    int impressive[kFastClxFields];
    FastClxPositionsFromPreset(f->presets[2], impressive);
    EXPECT_TRUE(sameFastClxOptions(f->options(), fastClxOptFromPositions(impressive)));
    EXPECT_TRUE(sameFastClxOptions(f->lastPreviewOptions(), f->options()));
    // A row outside the list changes nothing.
    const size_t jobs = f->started.size();
    f->my_comboPresets_changed(99);
    f->my_comboPresets_changed(-1);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->started.size(), jobs);
    EXPECT_EQ(f->currentPreset, 2);
}

TEST_F(FastClxWindowTest, NaturalPresetPreviewsInTabsAndComputesTheVisibleAreaSideBySide)
{
    makeImage(1000, 600);
    bindWindow(400, 300);
    SmartPtr<FakeFastClx> f = makeFilter();
    bind(f);
    // The same preset as positions 4, 19, 42 and -3: 4 x 0.3 = 1.2, 19 x 0.03 = 0.57, 42 x 0.0014
    // = 0.0588 and -3 x 0.0014 = -0.0042.
    const s_FastClxOpt natural{1.2f, 0.57f, 0.0588f, -0.0042f};
    // The other tab is shown first, so the check below proves that choosing a preset brings the
    // preview tab back. Jobs caused by the switch itself are waited for and then cleared.
    window->SetSplitTabbedIndex(DataView::MasterIndex, true);
    ASSERT_TRUE(idle(f));
    f->started.clear();
    f->my_comboPresets_changed(1);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(window->SplitTabbedIndex(), DataView::SlaveIndex);
    ASSERT_FALSE(f->started.empty());
    EXPECT_EQ(f->started.back(), int(RectPreviewFilter::jkPreview));
    EXPECT_TRUE(sameFastClxOptions(f->lastPreviewOptions(), natural));
    EXPECT_TRUE(sameFastClxOptions(f->options(), natural));
    EXPECT_FALSE(f->resultCalculated());
    EXPECT_FALSE(window->IsMouseAutoSwitchTabs());

    window->SetSplitMode(DataView::SplitSideBySide, DataView::SplitHorizontal);
    ASSERT_TRUE(idle(f));
    f->started.clear();
    f->my_comboPresets_changed(3);
    ASSERT_TRUE(idle(f));
    ASSERT_FALSE(f->started.empty());
    EXPECT_EQ(f->started.back(), int(RectPreviewFilter::jkVisibleArea));
    EXPECT_FALSE(f->previewTool().isEnabled());
    const R v = f->viewRect();
    EXPECT_FALSE(v.isEmpty());
    EXPECT_GE(v.left, 0);
    EXPECT_LE(v.right, 1000);
    // Every block the area meets carries the preset's record.
    int brighten[kFastClxFields];
    FastClxPositionsFromPreset(f->presets[3], brighten);
    const s_FastClxOpt b = fastClxOptFromPositions(brighten);
    const std::vector<s_FastClxOpt>& blocks = f->cacheRecord().blockOptions;
    // Blocks are 196 pixels wide and stored row by row. The division rounds up: 1195 / 196 gives 6
    // columns, the last one only partly filled.
    const int columns = (1000 + 195) / 196;
    // The first block is rounded down and the end is rounded up, so blocks the area touches only
    // in part are checked as well. A right edge at 400 gives 595 / 196 = 3, that is columns 0 to
    // 2.
    for (int ty = v.top / 196; ty < (v.bottom + 195) / 196; ++ty)
        for (int tx = v.left / 196; tx < (v.right + 195) / 196; ++tx)
            EXPECT_TRUE(sameFastClxOptions(blocks[size_t(ty * columns + tx)], b)) << tx << ", " << ty;

    // Zoomed out: the whole image is up to date, so the result counts.
    window->SetImagePivotZoom(GPU::DPoint(500, 300), 0.05, true);
    settle();
    f->OnViewAreaChanged();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->viewRect(), R(0, 0, 1000, 600));
    EXPECT_TRUE(f->resultCalculated());
    EXPECT_TRUE(sameFastClxOptions(f->lastResultOptions(), b));
}

// The filter needs the tabbed view and switches to it when bound. It has to remember the mode it
// found, and leaving must also close its isolation group, which then reads 0.
TEST_F(FastClxWindowTest, TheSingleViewIsRestoredOnLeaving)
{
    makeImage(300, 200);
    bindWindow(400, 300);
    window->SetSplitMode(DataView::SplitSingle, DataView::SplitHorizontal);
    SmartPtr<FakeFastClx> f = makeFilter();
    bind(f);
    EXPECT_EQ(window->SplitMode(), int(DataView::SplitTabbed));
    EXPECT_EQ(window->SplitTabbedIndex(), DataView::SlaveIndex);
    EXPECT_EQ(window->Tool(), &f->previewTool());
    EXPECT_TRUE(f->previewTool().isEnabled());
    ws->SetFilter(SmartPtr<WorkSpaceFilter>());
    EXPECT_EQ(window->SplitMode(), int(DataView::SplitSingle));
    EXPECT_EQ(f->isolationGroup(), 0);
}

TEST_F(FastClxWindowTest, NothingWatchesTheImageWindow)
{
    makeImage(300, 200);
    bindWindow(400, 300);
    SmartPtr<FakeFastClx> f = makeFilter();
    bind(f);
    GPU::GPUWidget* gl = window->GPUWidget();
    ASSERT_NE(gl, nullptr);
    // The event is sent directly and handled before sendEvent returns, so the counter can be read
    // without waiting.
    auto move = [&] {
        QMouseEvent e(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(gl, &e);
    };
    move();
    EXPECT_EQ(f->watchedEvents, 0);
    // The count sees a filter that is installed.
    gl->installEventFilter(f.get());
    move();
    EXPECT_GT(f->watchedEvents, 0);
    gl->removeEventFilter(f.get());
}

// The workspace composes no indexed document, so the core's refusal of one
// ("Unexpected Color Space", thrown on the job thread) comes through the route.
TEST_F(FastClxWindowTest, ACoreThatRefusesTheImageEndsInTheWarningBox)
{
    makeImage(300, 200);
    bindWindow(400, 300);
    SmartPtr<FakeFastClx> f = makeFilter();
    // Set before bind(), so the very first preview already throws. The mode stays on Throw until
    // the test changes it, unlike FailWithRetry, which ends after one failure.
    gpu.mode = FakeFastClxGpu::Throw;
    bind(f);
    ASSERT_TRUE(idle(f));
    // The warning may arrive after the filter is idle, so it is waited for on its own. The number
    // of previews at the start isn't fixed, hence the loop over the texts.
    ASSERT_TRUE(waitFor([&] { return !f->warnings.empty(); }));
    for (const QString& w : f->warnings)
        EXPECT_EQ(w, QString("Unexpected Color Space"));
    EXPECT_EQ(f->lastPreviewRect(), R());
    EXPECT_TRUE(sameFastClxOptions(f->lastPreviewOptions(), s_FastClxOpt::cleared()));
    // The job thread lives on: the next request runs and ends the same way.
    const size_t seen = f->warnings.size();
    f->OnCalcResult();
    ASSERT_TRUE(idle(f));
    ASSERT_TRUE(waitFor([&] { return f->warnings.size() == seen + 1; }));
    EXPECT_FALSE(f->resultCalculated());
    EXPECT_EQ(window->SplitTabbedIndex(), DataView::SlaveIndex);
    // Declining again, the preview runs.
    gpu.mode = FakeFastClxGpu::Decline;
    // The failed previews left an empty rectangle behind, so this request differs from the last
    // preview and isn't dropped as a repeat. At size 300 the square is cut to the image height of
    // 200.
    f->OnCalcPreview();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->lastPreviewRect(), R(0, 0, 300, 200));
    EXPECT_EQ(f->warnings.size(), seen + 1);
}

// The fake's process() sets the retry flag, gpuFailed and cancel, then switches itself to Decline.
// The filter must tell this cancel from a user's stop and post the same kind again, which then
// runs on the processor.
TEST_F(FastClxWindowTest, AGpuFailureRepostsTheSameKindOfJob)
{
    struct Case {
        const char* name;
        int kind;
    };
    const Case cases[] = {{"preview", RectPreviewFilter::jkPreview}, {"result", RectPreviewFilter::jkResult}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeImage(300, 200);
        bindWindow(400, 300);
        SmartPtr<FakeFastClx> f = makeFilter();
        bind(f);
        // The record has to change, or the preview request would match the one already shown and
        // start no job.
        ASSERT_TRUE(f->setParamValue(FastClx::epOptions, optionsOf(kStrong)));
        f->started.clear();
        // Armed again in each pass, because the failure in the pass before has put the mode back
        // to Decline.
        gpu.mode = FakeFastClxGpu::FailWithRetry;
        if (c.kind == RectPreviewFilter::jkResult)
            f->OnCalcResult();
        else
            f->OnFilterValueChanged();
        ASSERT_TRUE(idle(f));
        // The first entry is the job that failed, the second its repeat. A third would mean the
        // retry was taken twice.
        EXPECT_EQ(f->started, (std::vector<int>{c.kind, c.kind}));
        EXPECT_TRUE(f->warnings.empty());
        if (c.kind == RectPreviewFilter::jkResult)
            EXPECT_TRUE(f->resultCalculated());
        else
            EXPECT_TRUE(sameFastClxOptions(f->lastPreviewOptions(), f->options()));
        ws->SetFilter(SmartPtr<WorkSpaceFilter>());
        ws.reset();
        window.reset();
    }
}

TEST_F(FastClxWindowTest, NamesAndTexts)
{
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/translate/Translations/clarifex_en.qm")));
    // The translator goes in before Retranslate(), which sets the texts checked below. It is
    // removed ahead of the class and object names, which have to hold without it.
    QCoreApplication::installTranslator(&english);
    makeImage(300, 200);
    bindWindow(400, 300);
    SmartPtr<FakeFastClx> f = makeFilter();
    f->Retranslate();
    QAction* preview = f->getToolAction(kPreviewToolId);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->text(), QString("Quick Preview"));
    EXPECT_TRUE(preview->statusTip().startsWith("<b><FONT COLOR=\"#18115A\">Quick Preview</FONT></b><br><br>"
                                                "This button switches on/off the quick preview area."))
        << preview->statusTip().toStdString();
    EXPECT_TRUE(preview->statusTip().endsWith("<b>Preferences</b>."));
    EXPECT_EQ(QCoreApplication::translate("DocumentFilters", "HINT_FastClx"), QString(" "));
    EXPECT_EQ(QCoreApplication::translate("UndoRedo", "FastClx"), QString("Prepress"));
    EXPECT_EQ(f->form()->paramGroupBox1->title(), QString("Sharpness"));
    EXPECT_EQ(f->form()->paramGroupBox2->title(), QString("Contrast"));
    QCoreApplication::removeTranslator(&english);

    EXPECT_NE(f->qt_metacast("Ombri::Document::Filters::FastClx"), nullptr);
    EXPECT_NE(f->qt_metacast("ToolPanelDefinesHolder"), nullptr);
    EXPECT_EQ(f->IconName(), QString(":/filter/FastClx"));
    EXPECT_EQ(f->FilterName(), QString("FastClx"));
    QWidget* palette = f->MakeToolPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->objectName(), QString("FastClxToolPalette"));
    // The palette belongs to the caller, so the test deletes it.
    delete palette;
    bind(f);
    EXPECT_NE(ws->undoTree().FindGroup(f->isolationGroup()), nullptr);
    // In blocks of 196 a 300 x 200 image needs 2 columns and 2 rows. Only a preview has run, so
    // the record for the whole image is still the cleared one.
    EXPECT_EQ(f->cacheRecord().blockOptions.size(), 4u);
    EXPECT_TRUE(sameFastClxOptions(f->cacheRecord().imageOptions, s_FastClxOpt::cleared()));
    EXPECT_EQ(f->SupportedViewports(), 3);
}

// The preview on show after a burst of requests is the fresh run of the final
// rectangle and record.
void expectFreshPreview(const FakeFastClx& f)
{
    ASSERT_NE(f.sourcePyramid(), nullptr);
    EXPECT_EQ(f.lastPreviewRect(), f.previewTool().EffectRect());
    EXPECT_TRUE(sameFastClxOptions(f.lastPreviewOptions(), f.options()));
    // The comparison run gets a result, cache, region and error text of its own, so it neither
    // reads what the filter has cached nor changes it.
    DataStorage::PixelPlane result(*f.sourcePyramid());
    DataStorage::PixelPlane plane;
    s_FastClxCache cache;
    Ombri::Detail::tRegion<int> region;
    QString error;
    FastClxRun::Target t;
    t.source = f.sourcePyramid();
    t.result = &result;
    t.cache = &cache;
    t.resultRegion = &region;
    t.errorText = &error;
    ASSERT_TRUE(FastClxRun::RunPreview(t, f.options(), f.lastPreviewRect(), plane, nullptr).done);
    const DataStorage::PixelPlane& shown = f.previewPlane();
    ASSERT_EQ(shown.size.width, plane.size.width);
    ASSERT_EQ(shown.size.height, plane.size.height);
    for (DataStorage::Channel c : plane.channelSet(DataStorage::cfColor)) {
        const std::vector<double> a = ShadowTest::samples(shown, c), b = ShadowTest::samples(plane, c);
        ASSERT_EQ(a.size(), b.size());
        // Samples are compared exactly, as both runs use the same source, rectangle and record.
        // Index i is split into column and row by the width: with 300 columns, 605 is pixel 5, 2.
        // The first difference ends the check, so one bad preview doesn't print thousands of
        // lines.
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) {
                ADD_FAILURE() << "channel " << int(c) << " pixel " << i % size_t(plane.size.width) << ", "
                              << i / size_t(plane.size.width) << ": " << a[i] << " shown, " << b[i] << " fresh";
                return;
            }
    }
}

// Requests come faster than jobs finish, so later ones replace those still waiting. However the
// jobs fall, the preview left at the end must belong to the last rectangle and the last preset
// together, not to a mix of two requests.
TEST_F(FastClxWindowTest, RequestsReplacedDuringPreviewsEndOnTheLastOne)
{
    // The pattern differs by place and channel, so a preview taken from a wrong rectangle shows up
    // in the pixels.
    makeImage(900, 700, [](int k, int x, int y) { return (x * (k + 1) + y * 3 + (x ^ y)) % 256; });
    bindWindow(400, 300);
    SmartPtr<FakeFastClx> f = makeFilter();
    bind(f);
    // The fake route draws from rand() as well when it delays a job, so calls on both threads are
    // in play during the first pass.
    std::srand(11);
    for (const bool heldBack : {false, true}) {
        SCOPED_TRACE(heldBack ? "job thread held back" : "random delays");
        gpu.maxDelayMs = heldBack ? 0 : 3;
        if (heldBack)
            gpu.latch.close();
        for (int i = 0; i < 24; ++i) {
            if (i % 3 == 2) {
                // Rows 1 to kFastClxBuiltInPresets are drawn; row 0 is left out. Every third
                // request is a preset, including the last one, i = 23, so the final rectangle
                // comes from i = 22.
                f->my_comboPresets_changed(1 + std::rand() % kFastClxBuiltInPresets);
            } else {
                // The largest corner is 499 + 300 = 799 by 299 + 300 = 599, inside the 900 x 700
                // image, so no rectangle is cut.
                const int x = std::rand() % 500, y = std::rand() % 300;
                const R r(x, y, x + 300, y + 300);
                f->previewTool().setEffectRect(r, false);
                f->my_effectRectChanged(DataView::PreviewRectTool::ToQRect(r));
            }
            if (heldBack && i % 4 == 3) {
                // Let the one job it holds go; the rest stay replaced.
                gpu.latch.release();
                QTest::qWait(1);
                gpu.latch.close();
            } else {
                QTest::qWait(std::rand() % 3);
            }
        }
        // The last round of the held pass leaves the latch closed; without this release idle()
        // would wait for a job that can't go on.
        gpu.latch.release();
        ASSERT_TRUE(idle(f));
        expectFreshPreview(*f);
    }
}

} // namespace

} // namespace FastClxFilterTestFile
} // namespace ModesTest
