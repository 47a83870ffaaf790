// The Clarifex filter in a workspace: preview levels, runs on the job thread
// with a core held on a latch or failing, the job protocol's cancel and
// replacement, the GPU retry, the warning box after the report, the isolation
// group and a stress run of quick changes.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QSlider>

#include <chrono>
#include <random>
#include <thread>

#include "modes/clarifex/ClarifexForms_p.h"
#include "datastorage/planes/ScaleData.h"
#include "modes/clarifex/EnhanceFastLaplaceCore.h"
#include "tests/modes/filter/ClarifexFilterTestSupport.h"

namespace ModesTest {
namespace ClarifexFilterTestFile {

namespace {

TEST(ClarifexLevels, InitialLevelFromTheImageSize)
{
    struct Case {
        int w, h, level;
    } cases[] = {{1280, 1024, 0}, {1281, 1024, 1}, {4000, 3000, 2}, {10000, 8000, 3}, {20000, 15000, 3},
                 {0, 0, 0},       {1, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(initialPreviewLevel(c.w, c.h), c.level) << c.w << " x " << c.h;
}

class ClarifexFilterTest : public ClarifexWorkSpaceTest {};

TEST_F(ClarifexFilterTest, AnOddSizeHalvesToTheLargerHalfAndLevelsAreHeld)
{
    makeWorkSpace(1001, 751);
    SmartPtr<FakeClarifex> f = makeFilter();
    bind(f);
    EXPECT_EQ(f->level(), 0);
    EXPECT_EQ(f->runsAtLevel[0].load(), 1);
    EXPECT_TRUE(f->getParamValue(epResultCalculated).toBool());
    // Full to Fast with the same options: one run at level 3, with the levels
    // between built on the way.
    ASSERT_TRUE(f->setParamValue(epLevel, 3));
    ASSERT_TRUE(waitFor([&] { return f->runsAtLevel[3].load() == 1 && f->jobKind() == 0 && !f->jobBusy(); }));
    EXPECT_EQ(f->levelSource(1).level(0).size, SizeT<int>(501, 376));
    EXPECT_EQ(f->levelPlane(1).size, SizeT<int>(501, 376));
    EXPECT_EQ(f->levelResult(3).level(0).size, SizeT<int>(126, 94));
    EXPECT_EQ(f->sourcePyramid(), &f->levelSource(3));
    EXPECT_EQ(f->ui->pvLevel->value(), 0);
    // Back to Full: the held result is current, nothing runs; still calculated.
    ASSERT_TRUE(f->setParamValue(epLevel, 0));
    QTest::qWait(50);
    EXPECT_EQ(f->runs.load(), 2);
    EXPECT_TRUE(f->getParamValue(epResultCalculated).toBool());
    // The After image of level 0 is the core's result, made by the post filter.
    DataStorage::PixelPlane after(f->levelResult(0));
    DataStorage::PixelPlane plane = f->levelPlane(0);
    std::vector<uint8_t> a(1001 * 751), b(1001 * 751);
    DataStorage::getData(*after.channelReadOnly(DataStorage::Channel::Red), RectT<int>(0, 0, 1001, 751), a.data(), 1001);
    DataStorage::getData(*plane.channelReadOnly(DataStorage::Channel::Red), RectT<int>(0, 0, 1001, 751), b.data(), 1001);
    EXPECT_EQ(a, b);
}

// Every channel of a plane, 8- or 16-bit, as 16-bit values row by row.
std::vector<uint16_t> samplesOf(const DataStorage::PixelPlane& plane)
{
    std::vector<uint16_t> all;
    const int w = plane.size.width, h = plane.size.height;
    for (DataStorage::Channel c : plane.channelSet(DataStorage::cfAll)) {
        const DataStorage::DataChannel* ch = plane.channelReadOnly(c);
        if (ch->type() == DataStorage::ctUInt16) {
            std::vector<uint16_t> v(size_t(w) * size_t(h));
            DataStorage::getData(*ch, RectT<int>(0, 0, w, h), v.data(), unsigned(w) * 2u);
            all.insert(all.end(), v.begin(), v.end());
        } else {
            std::vector<uint8_t> v(size_t(w) * size_t(h));
            DataStorage::getData(*ch, RectT<int>(0, 0, w, h), v.data(), unsigned(w));
            all.insert(all.end(), v.begin(), v.end());
        }
    }
    return all;
}

// One 2:1 pick of every channel, as the pyramids and the levels make it.
DataStorage::PixelPlane halved(const DataStorage::PixelPlane& from)
{
    const SizeT<int> size((from.size.width + 1) / 2, (from.size.height + 1) / 2);
    const DataStorage::ChannelSet channels = from.channelSet(DataStorage::cfAll);
    DataStorage::PixelPlane to(channels, from.channelReadOnly(*channels.begin())->type(), size);
    for (DataStorage::Channel c : channels)
        EXPECT_TRUE(DataStorage::scaleData<DataStorage::HalfPick>(
            *to.channelReadWrite(c), *from.channelReadOnly(c), RectT<int>(0, 0, size.width, size.height),
            RectT<int>(0, 0, from.size.width, from.size.height), nullptr));
    return to;
}

// A level made straight from level 0 (the first preview's, before the levels
// between) holds the samples that the chain of halvings gives, at every
// parity of width and height and for 16-bit samples; the levels made later
// from it or from level 0 do too, and plane and result are the source.
TEST_F(ClarifexFilterTest, LevelsMadeStraightFromTheImageEqualTheChainOfHalvings)
{
    struct Case {
        int w, h;
        bool wide;
    };
    for (const Case c : {Case{1001, 751, false}, Case{1000, 750, false}, Case{999, 1002, false},
                         Case{131, 67, false}, Case{1003, 517, true}, Case{64, 9, true},
                         // Several destination tiles each way, the last ones partial.
                         Case{1291, 1015, false}, Case{1165, 1125, true}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << (c.wide ? " 16-bit" : " 8-bit"));
        makeWorkSpace(c.w, c.h, c.wide);
        SmartPtr<FakeClarifex> f = makeFilter();
        // A failing run leaves level 0's plane and result the source itself.
        f->mode.store(FakeClarifex::Monotone);
        bind(f);
        ASSERT_EQ(f->level(), 0);
        std::vector<DataStorage::PixelPlane> chain{DataStorage::PixelPlane(f->levelSource(0))};
        for (int l = 1; l <= 3; ++l)
            chain.push_back(halved(chain.back()));
        // 3 straight from 0, then 2 straight from 0, then 1 by one halving.
        for (int l : {3, 2, 1}) {
            f->makeLevel(l);
            SCOPED_TRACE(testing::Message() << "level " << l);
            ASSERT_GT(f->levelSource(l).levelCount(), 0);
            EXPECT_EQ(f->levelSource(l).level(0).size, chain[size_t(l)].size);
            const std::vector<uint16_t> expected = samplesOf(chain[size_t(l)]);
            EXPECT_EQ(samplesOf(DataStorage::PixelPlane(f->levelSource(l))), expected);
            EXPECT_EQ(samplesOf(f->levelPlane(l)), expected);
            EXPECT_EQ(samplesOf(DataStorage::PixelPlane(f->levelResult(l))), expected);
        }
        ws->SetFilter(SmartPtr<WorkSpaceFilter>());
    }
}

// A first preview coarser than level 0 is picked from the workspace's image
// itself, before level 0's own copy is made; that copy, made after the first
// report, is the image at the connection with every tile shared, and a level
// halved from it later agrees with the first pick.
TEST_F(ClarifexFilterTest, TheFirstCoarseLevelIsPickedFromTheImageAndLevelZeroIsItsCopy)
{
    makeWorkSpace(3000, 2000);  // level 2
    const DataStorage::PixelPlane image(*ws->SG_DataPyramid(1));
    SmartPtr<FakeClarifex> f = makeFilter();
    bind(f);
    ASSERT_EQ(f->level(), 2);
    QCoreApplication::processEvents();
    const DataStorage::PixelPlane half = halved(image);
    EXPECT_EQ(samplesOf(DataStorage::PixelPlane(f->levelSource(2))), samplesOf(halved(half)));
    const DataStorage::DataPyramid& zero = f->levelSource(0);
    ASSERT_GT(zero.levelCount(), 0);
    for (DataStorage::Channel c : image.channelSet(DataStorage::cfAll)) {
        const DataStorage::DataChannel* mine = zero.channelReadOnly(c);
        const DataStorage::DataChannel* theirs = image.channelReadOnly(c);
        ASSERT_TRUE(mine && theirs);
        ASSERT_EQ(mine->tileCount(), theirs->tileCount());
        int shared = 0;
        for (int i = 0; i < mine->tileCount(); ++i)
            shared += mine->tileAt(i).get() == theirs->tileAt(i).get();
        EXPECT_EQ(shared, mine->tileCount());
    }
    ASSERT_TRUE(f->setParamValue(epLevel, 1));
    ASSERT_TRUE(waitFor([&] { return f->runsAtLevel[1].load() == 1 && f->jobKind() == 0 && !f->jobBusy(); }));
    EXPECT_EQ(samplesOf(DataStorage::PixelPlane(f->levelSource(1))), samplesOf(half));
}

TEST_F(ClarifexFilterTest, ACancelRightAfterTheStartReportEndsTheHeldJob)
{
    makeWorkSpace(300, 200);
    SmartPtr<FakeClarifex> f = makeFilter();
    f->latch.close();
    bind(f, false);
    ASSERT_TRUE(waitFor([&] { return f->latch.waiters() == 1; }));
    f->CancelEval();  // the worker's reset came before -1: this cancel stays
    EXPECT_FALSE(f->jobBusy());
    EXPECT_EQ(f->jobKind(), 0);
    EXPECT_FALSE(f->getParamValue(epResultCalculated).toBool());
    f->latch.release();
}

TEST_F(ClarifexFilterTest, ARequestReplacedBeforeItIsTakenEndsWithAFreshRunOfTheLastOptions)
{
    makeWorkSpace(300, 200);
    SmartPtr<FakeClarifex> f = makeFilter();
    std::unique_ptr<QWidget> panel(f->MakePropertyUI());
    bind(f);
    Ui_ClarifexFLParams& params = *f->paramsForm();
    f->latch.close();
    params.optS->setIntValue(10);
    f->OnFilterValueChanged();
    ASSERT_TRUE(waitFor([&] { return f->latch.waiters() == 1; }));
    // Two more changes while the first is held: the middle one is replaced.
    params.optS->setIntValue(20);
    f->OnFilterValueChanged();
    params.optS->setIntValue(30);
    f->OnFilterValueChanged();
    f->latch.release();
    ASSERT_TRUE(waitFor([&] { return f->jobKind() == 0 && !f->jobBusy(); }));
    EXPECT_FLOAT_EQ(f->lastResultOptions().s, 1.3f);
    EXPECT_FLOAT_EQ(f->lastRunOpt.s, 1.3f);
    EXPECT_TRUE(f->getParamValue(epResultCalculated).toBool());
    // Equal to a fresh run of those options.
    DataStorage::PixelPlane fresh(f->levelSource(0));
    QString message;
    ASSERT_TRUE(EnhanceFastLaplaceCore(f->levelSource(0), f->options(), fresh, nullptr, message, true, false));
    std::vector<uint8_t> a(300 * 200), b(300 * 200);
    DataStorage::getData(*fresh.channelReadOnly(DataStorage::Channel::Green), RectT<int>(0, 0, 300, 200), a.data(), 300);
    DataStorage::getData(*f->levelPlane(0).channelReadOnly(DataStorage::Channel::Green), RectT<int>(0, 0, 300, 200),
                         b.data(), 300);
    EXPECT_EQ(a, b);
}

TEST_F(ClarifexFilterTest, AGpuFailureIsRepeatedOnceOnTheProcessor)
{
    makeWorkSpace(300, 200);
    SmartPtr<FakeClarifex> f = makeFilter();
    f->mode.store(FakeClarifex::GpuFailureOnce);
    bind(f, false);
    ASSERT_TRUE(waitFor([&] { return f->runs.load() == 2 && f->jobKind() == 0 && !f->jobBusy(); }));
    QTest::qWait(50);
    EXPECT_EQ(f->runs.load(), 2);
    EXPECT_TRUE(f->getParamValue(epResultCalculated).toBool());
    EXPECT_EQ(f->warnings, 0);
}

// Two filters on two images, each on its job thread: the first fails on the
// GPU and stands still before it returns while the second's job ends, or is
// cancelled by the user. The layer then owes one retry; it belongs to the
// first: the second neither repeats a good job nor turns its cancel into a
// rerun, and the first repeats once.
TEST_F(ClarifexFilterTest, OnlyTheFilterWhoseRunFailedRepeatsIt)
{
    for (bool otherCancelled : {false, true}) {
        SCOPED_TRACE(otherCancelled ? "the other job is cancelled" : "the other job ends");
        while (GPGPU::OpenCLlayout::Inst().getRetry()) {
        }
        makeWorkSpace(300, 200);
        std::unique_ptr<WorkSpace> wsA = std::move(ws);
        makeWorkSpace(200, 100);
        std::unique_ptr<WorkSpace> wsB = std::move(ws);
        SmartPtr<FakeClarifex> a = makeFilter(), b = makeFilter();
        // Whatever fails below, the filters leave their workspaces first.
        struct Unbind {
            FakeClarifex* a;
            WorkSpace* wsA;
            WorkSpace* wsB;
            ~Unbind()
            {
                a->failLatch.release();
                wsA->SetFilter(SmartPtr<WorkSpaceFilter>());
                wsB->SetFilter(SmartPtr<WorkSpaceFilter>());
            }
        } unbind{a.get(), wsA.get(), wsB.get()};
        a->mode.store(FakeClarifex::GpuFailureOnce);
        a->failLatch.close();
        wsA->SetFilter(SmartPtr<WorkSpaceFilter>(a.get()));
        ASSERT_TRUE(waitFor([&] { return a->failLatch.waiters() == 1; }));
        b->mode.store(otherCancelled ? FakeClarifex::CancelledByUser : FakeClarifex::Real);
        wsB->SetFilter(SmartPtr<WorkSpaceFilter>(b.get()));
        ASSERT_TRUE(waitFor([&] { return b->runs.load() == 1 && b->jobKind() == 0 && !b->jobBusy(); }));
        QTest::qWait(50);
        EXPECT_EQ(b->runs.load(), 1);
        a->failLatch.release();
        ASSERT_TRUE(waitFor([&] { return a->runs.load() == 2 && a->jobKind() == 0 && !a->jobBusy(); }));
        QTest::qWait(50);
        EXPECT_EQ(a->runs.load(), 2);
        EXPECT_EQ(b->runs.load(), 1);
        EXPECT_TRUE(a->getParamValue(epResultCalculated).toBool());
        EXPECT_EQ(b->getParamValue(epResultCalculated).toBool(), !otherCancelled);
        // The one owed retry was taken by the filter that failed.
        EXPECT_FALSE(GPGPU::OpenCLlayout::Inst().getRetry());
    }
}

// A failure of another thread's run (the batch, with a progress object of its
// own) while this filter's job ends is not redone here, and its retry stays
// owed to that thread.
TEST_F(ClarifexFilterTest, AFailureElsewhereIsNotRedoneHere)
{
    while (GPGPU::OpenCLlayout::Inst().getRetry()) {
    }
    makeWorkSpace(300, 200);
    SmartPtr<FakeClarifex> f = makeFilter();
    f->latch.close();
    bind(f, false);
    ASSERT_TRUE(waitFor([&] { return f->latch.waiters() == 1; }));
    std::thread other([] {
        DataStorage::ProgressData own;
        own.gpuFailed.store(true);
        own.cancel.store(true);
        GPGPU::OpenCLlayout::Inst().setRetry();
    });
    other.join();
    f->latch.release();
    ASSERT_TRUE(waitFor([&] { return f->runs.load() >= 1 && f->jobKind() == 0 && !f->jobBusy(); }));
    QTest::qWait(50);
    EXPECT_EQ(f->runs.load(), 1);
    EXPECT_TRUE(GPGPU::OpenCLlayout::Inst().getRetry());
}

TEST_F(ClarifexFilterTest, TheWarningBoxOpensAfterTheReportAndAChangeMadeMeanwhileRuns)
{
    makeWorkSpace(300, 200);
    SmartPtr<FakeClarifex> f = makeFilter();
    std::unique_ptr<QWidget> panel(f->MakePropertyUI());
    f->mode.store(FakeClarifex::Monotone);
    bool idleInBox = false;
    QString shown;
    f->onWarning = [&](const QString& text) {
        shown = text;
        idleInBox = !f->jobBusy();
        // A parameter change while the box is open.
        f->mode.store(FakeClarifex::Real);
        f->paramsForm()->optS->setIntValue(5);
        f->OnFilterValueChanged();
    };
    bind(f, false);
    const bool ended = waitFor([&] { return f->warnings == 1 && f->runs.load() == 2 && f->jobKind() == 0 && !f->jobBusy(); });
    ASSERT_TRUE(ended) << f->warnings << " " << f->runs.load() << " " << f->jobKind() << " " << f->jobBusy();
    EXPECT_EQ(shown, "Monotone color image");
    EXPECT_TRUE(idleInBox);
    EXPECT_FLOAT_EQ(f->lastResultOptions().s, 1.05f);
}

TEST_F(ClarifexFilterTest, TheIsolationGroupIsEndedOnRelease)
{
    makeWorkSpace(200, 100);
    SmartPtr<FakeClarifex> f = makeFilter();
    bind(f);
    const int id = f->isolationGroup();
    ASSERT_NE(id, 0);
    EXPECT_NE(ws->undoTree().FindGroup(id), nullptr);
    ws->SetFilter(SmartPtr<WorkSpaceFilter>());
    EXPECT_EQ(f->isolationGroup(), 0);
    EXPECT_EQ(ws->undoTree().FindGroup(id), nullptr);
    EXPECT_EQ(f->sourcePyramid(), nullptr);
    EXPECT_EQ(f->levelPlane(0).size.width, 0);
}

TEST_F(ClarifexFilterTest, WithoutADocumentNothingRuns)
{
    ws = std::make_unique<WorkSpace>(std::make_unique<SceneGraphAdapter>());
    ws->SetViewSide(std::make_unique<WorkSpaceViewSide>());
    SmartPtr<FakeClarifex> f = makeFilter();
    ws->SetFilter(SmartPtr<WorkSpaceFilter>(f.get()));
    f->OnCalcResult();
    QTest::qWait(30);
    EXPECT_EQ(f->runs.load(), 0);
    EXPECT_EQ(f->isolationGroup(), 0);
}

TEST_F(ClarifexFilterTest, QuickChangesOfOptionsAndLevelsEndWithTheResultOfAFreshRun)
{
    makeWorkSpace(400, 300);
    SmartPtr<FakeClarifex> f = makeFilter();
    std::unique_ptr<QWidget> panel(f->MakePropertyUI());
    bind(f);
    std::mt19937 rng(7);
    for (int i = 0; i < 40; ++i) {
        if (rng() % 3 == 0)
            f->setParamValue(epLevel, int(rng() % 4));
        else {
            f->paramsForm()->optS->setIntValue(int(rng() % 101) - 50);
            f->OnFilterValueChanged();
        }
        QTest::qWait(int(rng() % 6));
    }
    ASSERT_TRUE(waitFor([&] { return f->jobKind() == 0 && !f->jobBusy(); }));
    EXPECT_TRUE(f->IsScaledEqualToCurrent(f->level()));
    DataStorage::PixelPlane fresh(*f->sourcePyramid());
    QString message;
    ASSERT_TRUE(EnhanceFastLaplaceCore(*f->sourcePyramid(), f->options(), fresh, nullptr, message, true, false));
    const SizeT<int> s = fresh.size;
    std::vector<uint8_t> a(size_t(s.width * s.height)), b(a.size());
    DataStorage::getData(*fresh.channelReadOnly(DataStorage::Channel::Blue), RectT<int>(0, 0, s.width, s.height),
                         a.data(), unsigned(s.width));
    DataStorage::getData(*f->resultPlane()->channelReadOnly(DataStorage::Channel::Blue),
                         RectT<int>(0, 0, s.width, s.height), b.data(), unsigned(s.width));
    EXPECT_EQ(a, b);
}

} // namespace

} // namespace ClarifexFilterTestFile
} // namespace ModesTest
