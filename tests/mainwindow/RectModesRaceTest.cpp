// Run in the two rectangle modes while Before and After are shown at once.
// With a view-area update already queued when Run comes (a split-mode change,
// a deferred viewport update or a first preview's end posts one), the full
// result still ends calculated and equals the mode's core on the whole photo.
// A setting changed while the result is under way replaces it, and the run
// command stays checked until the result's job has ended.
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/OmbriApplication.h"
#include "datastorage/colorbridge/PixelPlane2QImage.h"
#include "datastorage/planes/DataPyramid.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gui/OmbriParam.h"
#include "mainwindow/ActionSet.h"
#include "mainwindow/PluginUI.h"
#include "mainwindow/RectModeEntries.h"
#include "modes/fastclx/FastClxOpt.h"
#include "modes/shadow/ShadowOpt.h"
#include "tests/mainwindow/RectModesTestSupport.h"
#include "tests/mainwindow/WindowTestSupport.h"
#include "workspace/WorkSpace.h"

namespace RectModesRaceTestFile {

using namespace Ombri;
using namespace Ombri::Document::Filters;
using Ombri::Document::FileFormat::SetFileDialogInterface;
using MainWindowTestSupport::waitFor;
using RectModesTestSupport::RectModeDialogs;
using RectModesTestSupport::RectModeServices;
using RectModesTestSupport::rectModePhoto;
using RectT = Ombri::Detail::RectT<int>;

namespace {

constexpr int kPhotoWidth = 640, kPhotoHeight = 480;

// What a test needs of one mode: its filter and its radius slider, a
// preset's record and the current one as option strings, and its core on the
// whole photo with the last result's record.
struct ModeUnderTest {
    const char* name;
    int number;
    const char* radiusSlider;
    std::function<RectPreviewFilter*(PluginUI&)> filter;
    std::function<QString(PluginUI&, int)> presetOptions;
    std::function<QString(PluginUI&)> currentOptions;
    std::function<bool(PluginUI&, const DataStorage::DataPyramid&, DataStorage::PixelPlane&)> core;
};

FastClx* prepressFilter(PluginUI& w)
{
    return static_cast<PrepressModeEntry*>(w.currentModeEntry())->modeFilter();
}

Shadow* smartFilter(PluginUI& w)
{
    return static_cast<SmartCorrectionModeEntry*>(w.currentModeEntry())->modeFilter();
}

const ModeUnderTest kPrepress{
    "Prepress", pmPrepress, "ap_FC_Radius", [](PluginUI& w) -> RectPreviewFilter* { return prepressFilter(w); },
    [](PluginUI& w, int row) {
        s_FastClxOpt r;
        return prepressFilter(w)->FilterParamsFromPreset(row, r) ? FastClxOptToString(r) : QString();
    },
    [](PluginUI& w) { return FastClxOptToString(prepressFilter(w)->options()); },
    [](PluginUI& w, const DataStorage::DataPyramid& source, DataStorage::PixelPlane& out) {
        s_FastClxCache cache;
        QString message;
        return FastClxCore(source.level(0).rect(), source, prepressFilter(w)->lastResultOptions(), out, cache,
                           nullptr, message, true);
    }};

const ModeUnderTest kSmartCorrection{
    "Smart Correction", pmSmartCorrection, "ap_SH_Radius",
    [](PluginUI& w) -> RectPreviewFilter* { return smartFilter(w); },
    [](PluginUI& w, int row) {
        s_shadowOpt r;
        return smartFilter(w)->FilterParamsFromPreset(row, r) ? ShadowOptToString(r) : QString();
    },
    [](PluginUI& w) { return ShadowOptToString(smartFilter(w)->options()); },
    [](PluginUI& w, const DataStorage::DataPyramid& source, DataStorage::PixelPlane& out) {
        s_shadowCache cache;
        QString message;
        return ShadowCore(source.level(0).rect(), source, smartFilter(w)->lastResultOptions(), out, cache, nullptr,
                          message, true);
    }};

std::string describe(const RectT& r)
{
    std::ostringstream s;
    s << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
    return s.str();
}

// The first pixel where two images of one size differ, with both values;
// empty when they are equal.
std::string firstDifference(const QImage& got, const QImage& want)
{
    if (got.size() != want.size()) {
        std::ostringstream s;
        s << "size " << got.width() << " x " << got.height() << ", wanted " << want.width() << " x "
          << want.height();
        return s.str();
    }
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.pixel(x, y) != want.pixel(x, y)) {
                std::ostringstream s;
                s << "first difference at (" << x << ", " << y << "): 0x" << std::hex << (got.pixel(x, y) & 0xffffff)
                  << ", the core gives 0x" << (want.pixel(x, y) & 0xffffff);
                return s.str();
            }
    return std::string();
}

class RectModesRaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetFileDialogInterface(&dialogs);
        photo = dir.filePath(QStringLiteral("race.png"));
        ASSERT_TRUE(rectModePhoto(kPhotoWidth, kPhotoHeight).save(photo));
    }
    void TearDown() override
    {
        closeWindow();
        SetFileDialogInterface(nullptr);
    }
    static QSettings& settings()
    {
        return qobject_cast<OmbriApplication*>(QCoreApplication::instance())->settings();
    }
    void closeWindow()
    {
        window.reset();
        // A closing window stores its view for the next one; these tests
        // leave it divided.
        settings().remove(QStringLiteral("splitModeNum"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    RectPreviewFilter* filter() const { return mode->filter(*window); }
    DataView::ImageWindow* view() const { return window->mainView; }

    // No job is under way, the workspace is not busy, and no posted call is
    // left.
    bool quiet()
    {
        MainWindowTestSupport::settle(window.get());
        return !filter()->JobInProcessing() && window->workspace().BusyMode() == 0;
    }
    // Quiet within `ms`, and still so once the image window's deferred
    // viewport update (due 30 to 100 ms after a change of view) would have
    // come; and no request is left that nothing runs.
    bool settled(int ms = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            if (!waitFor([&] { return quiet(); }, int(std::max<qint64>(5, ms - clock.elapsed()))))
                return false;
            QTest::qWait(150);
            if (quiet())
                return filter()->jobKind() == 0;
        }
        return false;
    }
    std::string state()
    {
        RectPreviewFilter* f = filter();
        std::ostringstream s;
        s << "job kind " << f->jobKind() << (f->JobInProcessing() ? ", a job under way" : ", no job")
          << ", busy mode " << window->workspace().BusyMode() << ", result "
          << (f->resultCalculated() ? "calculated" : "not calculated") << ", last visible area "
          << describe(f->viewRect()) << ", split mode " << view()->SplitMode() << ", run command "
          << (window->actions()->runAction()->isChecked() ? "checked" : "unchecked");
        return s.str();
    }
    // Opens the photo in `m` and brings the view to `split`, a view that
    // shows Before and After at once.
    void openIn(const ModeUnderTest& m, DataView::eSplitMode split)
    {
        mode = &m;
        settings().setValue("currentUserMode", m.number);
        window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
        window->show();
        dialogs.openPath = photo;
        window->actions()->fileLoadAction()->trigger();
        ASSERT_TRUE(waitFor([&] { return !window->loading() && window->workspace().filter() != nullptr; }))
            << "the photo was not opened in " << m.name;
        ASSERT_EQ(window->mode(), m.number);
        ASSERT_TRUE(settled()) << "the first preview did not end: " << state();
        view()->SetSplitMode(split, DataView::SplitVertical);
        ASSERT_TRUE(settled()) << "the first visible area did not end: " << state();
        ASSERT_EQ(view()->SplitMode(), int(split));
    }
    // The record of preset `row` shown on the panel; it is read at the next
    // Run or change.
    void showPreset(int row)
    {
        const QString options = mode->presetOptions(*window, row);
        ASSERT_FALSE(options.isEmpty()) << "preset " << row;
        ASSERT_TRUE(filter()->setParamValue(RectPreviewFilter::epOptions, QVariantList{options}));
    }
    // A change of the radius on the panel, as a user makes it; returns the
    // record read.
    QString changeRadius()
    {
        auto* radius = window->findChild<OmbriParam*>(QLatin1String(mode->radiusSlider));
        EXPECT_NE(radius, nullptr) << mode->radiusSlider;
        if (!radius)
            return QString();
        radius->setIntValue(std::max(1, radius->intValue() / 2));
        // What the slider's valueChanged calls once the edit is complete.
        filter()->OnFilterValueChanged();
        return mode->currentOptions(*window);
    }
    // The filter's result plane holds what the core gives on the whole photo
    // with the result's record, and that record is the current one.
    void expectTheCoresResult()
    {
        RectPreviewFilter* f = filter();
        ASSERT_TRUE(f->resultCalculated()) << "no result: " << state();
        EXPECT_EQ(f->getParamValue(RectPreviewFilter::epOptions).toList().value(0).toString().toStdString(),
                  mode->currentOptions(*window).toStdString());
        const DataStorage::PixelPlane photoPlane = window->workspace().RasterLayerPlane(1);
        const DataStorage::DataPyramid source(photoPlane);
        DataStorage::PixelPlane expected;
        ASSERT_TRUE(mode->core(*window, source, expected));
        QImage want, got, before;
        ASSERT_TRUE(DataStorage::PixelPlane2QImage(want, expected, true));
        ASSERT_NE(f->resultPlane(), nullptr);
        ASSERT_TRUE(DataStorage::PixelPlane2QImage(got, *f->resultPlane(), true));
        ASSERT_TRUE(DataStorage::PixelPlane2QImage(before, photoPlane, true));
        want = want.convertToFormat(QImage::Format_RGB32);
        got = got.convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(firstDifference(got, want), "");
        // The record changes the photo: an uncorrected result would not pass.
        EXPECT_NE(firstDifference(before.convertToFormat(QImage::Format_RGB32), want), "");
    }
    // Zoomed out until the master view shows the whole photo, and that area
    // brought up to date.
    void showTheWholePhoto()
    {
        const RectT whole(0, 0, kPhotoWidth, kPhotoHeight);
        for (int step = 0; step < 4 && !(filter()->viewRect() == whole); ++step) {
            view()->SetImageZoom(view()->ImageZoom() / 2.0);
            ASSERT_TRUE(settled()) << "the zoomed-out area did not end: " << state();
        }
        ASSERT_TRUE(filter()->viewRect() == whole) << "the view shows a part of the photo: " << state();
    }
    void changeDuringRun(const ModeUnderTest& m, bool started)
    {
        ASSERT_NO_FATAL_FAILURE(openIn(m, DataView::SplitSideBySide));
        ASSERT_NO_FATAL_FAILURE(showTheWholePhoto());
        ASSERT_NO_FATAL_FAILURE(showPreset(1));
        ASSERT_NO_FATAL_FAILURE(run());
        if (started) {
            const bool running = waitFor([&] {
                return (window->workspace().BusyMode() & 8) != 0 || filter()->jobKind() == 0;
            });
            ASSERT_TRUE(running) << "the result's job did not start: " << state();
        }
        ASSERT_EQ(filter()->jobKind(), int(RectPreviewFilter::jkResult)) << state();
        const QString ran = mode->currentOptions(*window);
        const QString changed = changeRadius();
        ASSERT_NE(changed.toStdString(), ran.toStdString());
        ASSERT_TRUE(settled()) << "the new setting's area did not end: " << state();
        ASSERT_NO_FATAL_FAILURE(expectTheCoresResult());
    }
    void run()
    {
        ASSERT_TRUE(window->actions()->runAction()->isEnabled());
        window->actions()->runAction()->trigger();
    }

    QTemporaryDir dir;
    QString photo;
    RectModeDialogs dialogs;
    RectModeServices services;
    std::unique_ptr<PluginUI> window;
    const ModeUnderTest* mode = nullptr;
};

// How a view-area update is queued before Run, as the program queues it.
struct Queued {
    const char* name;
    std::function<void(RectPreviewFilter*)> post;
};

const Queued kQueued[] = {
    {"a split-mode change", [](RectPreviewFilter* f) { f->OnSplitModeChanged(DataView::SplitDivided); }},
    {"a deferred viewport update", [](RectPreviewFilter* f) { f->OnViewportDefferedUpdate(); }},
    {"a first preview's end", [](RectPreviewFilter* f) { QTimer::singleShot(0, f, SLOT(OnViewAreaChanged())); }},
};

class RectModesRunRaceTest : public RectModesRaceTest {
protected:
    // The divided view shows After below the divider only, so its visible
    // area is a part of the photo: each update queued and Run triggered
    // before the event loop runs again.
    void raceEachQueuedUpdate(const ModeUnderTest& m)
    {
        for (const Queued& q : kQueued) {
            SCOPED_TRACE(q.name);
            EXPECT_NO_FATAL_FAILURE(raceOne(m, q));
            closeWindow();
        }
    }
    void raceOne(const ModeUnderTest& m, const Queued& q)
    {
        ASSERT_NO_FATAL_FAILURE(openIn(m, DataView::SplitDivided));
        const RectT v = filter()->viewRect();
        ASSERT_FALSE(v.isEmpty() || v == RectT(0, 0, kPhotoWidth, kPhotoHeight))
            << "the view shows the whole photo: " << state();
        ASSERT_NO_FATAL_FAILURE(showPreset(1));
        q.post(filter());
        ASSERT_NO_FATAL_FAILURE(run());
        ASSERT_TRUE(settled()) << "Run did not end: " << state();
        ASSERT_NO_FATAL_FAILURE(expectTheCoresResult());
    }
};

TEST_F(RectModesRunRaceTest, PrepressEndsWithTheWholeResult)
{
    raceEachQueuedUpdate(kPrepress);
}

TEST_F(RectModesRunRaceTest, SmartCorrectionEndsWithTheWholeResult)
{
    raceEachQueuedUpdate(kSmartCorrection);
}

// Side by side, the whole photo in view: a setting changed right after Run,
// and one changed while the result's job runs, cancel the result; the visible
// area then covers the photo with the new record, which makes the result.
TEST_F(RectModesRaceTest, ASettingChangedDuringRunReplacesTheResult)
{
    for (const ModeUnderTest* m : {&kPrepress, &kSmartCorrection})
        for (const bool started : {false, true}) {
            SCOPED_TRACE(std::string(m->name) + (started ? ", changed while the job runs" : ", changed at once"));
            EXPECT_NO_FATAL_FAILURE(changeDuringRun(*m, started));
            closeWindow();
        }
}

// Run while the visible area's job runs: Run cancels that job, whose end
// leaves the workspace idle before the result's job starts. The command stays
// checked until the result's job has ended, and goes off then.
TEST_F(RectModesRaceTest, TheRunCommandStaysCheckedUntilTheResultsJobEnds)
{
    ASSERT_NO_FATAL_FAILURE(openIn(kPrepress, DataView::SplitSideBySide));
    ASSERT_NO_FATAL_FAILURE(showTheWholePhoto());
    ASSERT_NO_FATAL_FAILURE(showPreset(1));
    changeRadius();
    ASSERT_TRUE(waitFor([&] { return (window->workspace().BusyMode() & 4) != 0 || filter()->jobKind() == 0; }))
        << "the visible area's job did not start: " << state();
    ASSERT_EQ(filter()->jobKind(), int(RectPreviewFilter::jkVisibleArea)) << state();
    ASSERT_NO_FATAL_FAILURE(showPreset(1));
    QAction* command = window->actions()->runAction();
    std::vector<std::string> offWhile;
    QObject receiver;
    QObject::connect(command, &QAction::toggled, &receiver, [&](bool on) {
        if (!on)
            offWhile.push_back(state());
    });
    ASSERT_NO_FATAL_FAILURE(run());
    EXPECT_TRUE(command->isChecked()) << "unchecked as Run started: " << state();
    ASSERT_TRUE(settled()) << "Run did not end: " << state();
    EXPECT_FALSE(command->isChecked()) << state();
    ASSERT_EQ(offWhile.size(), 1u) << offWhile[0] << "\n" << offWhile.back();
    // Unchecked by the result's end report, once the result was taken over.
    EXPECT_NE(offWhile[0].find("result calculated"), std::string::npos) << offWhile[0];
    ASSERT_NO_FATAL_FAILURE(expectTheCoresResult());
}

} // namespace

} // namespace RectModesRaceTestFile
