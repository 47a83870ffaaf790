// The Clarifex filter's hand-over of requests to its job thread, forced with a
// worker that defers taking a request and a hook before each fill; the undo
// isolation group kept with the mode's steps or discarded; the texts that
// refuse a workspace whose working channels the mode cannot work on.

#include <gtest/gtest.h>

#include <QSlider>

#include <chrono>
#include <thread>

#include "modes/clarifex/ClarifexForms_p.h"
#include "tests/modes/filter/ClarifexFilterTestSupport.h"

namespace ModesTest {
namespace ClarifexProtocolTestFile {
namespace {

// A filter whose job thread can be told to leave a request where it is (as
// when it has not woken yet), with a hook run right before each request fill.
class DeferringClarifex : public FakeClarifex {
public:
    using FakeClarifex::FakeClarifex;
    std::atomic<bool> deferTaking{false};
    std::atomic<int> prepared{0};
    std::function<void()> beforeFill;

protected:
    bool PrepareJobData() override
    {
        ++prepared;
        if (deferTaking.load())
            return false;
        return FakeClarifex::PrepareJobData();
    }
    void BeforeRequestFill() override
    {
        if (beforeFill)
            beforeFill();
    }
};

class ClarifexProtocolTest : public ClarifexWorkSpaceTest {
protected:
    bool idle(FakeClarifex& f)
    {
        return waitFor([&] { return f.jobKind() == 0 && !f.jobBusy(); });
    }
};

// The worker first wakes for the first request, once it is filled: woken at
// the connection with nothing to take, it was still busy when that request
// came, whose cancel then waited a whole poll interval before the first run.
TEST_F(ClarifexProtocolTest, TheWorkerFirstWakesForTheFirstRequest)
{
    makeWorkSpace(300, 200);
    SmartPtr<DeferringClarifex> f(new DeferringClarifex(settings.get()));
    f->setModeControl(mcMainWindow);
    f->RestoreParameters(*settings, false);
    int preparedBeforeFill = -1;
    bool busyBeforeFill = true;
    f->beforeFill = [&] {
        if (preparedBeforeFill >= 0)
            return;
        // Time for a woken worker to get there.
        for (int i = 0; i < 100 && f->prepared.load() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        preparedBeforeFill = f->prepared.load();
        busyBeforeFill = f->jobBusy();
    };
    // Whether the worker is busy right after the switch depends on when the
    // first request is handed over (the switch's waits process events): what
    // shows a wake-up by the connection itself is a worker that looked for
    // work, or was still busy, when that request was filled.
    ws->SetFilter(SmartPtr<WorkSpaceFilter>(f.get()));
    ASSERT_TRUE(waitFor([&] { return f->runs.load() == 1; }));
    ASSERT_TRUE(idle(*f));
    EXPECT_EQ(preparedBeforeFill, 0);
    EXPECT_FALSE(busyBeforeFill);
}

TEST_F(ClarifexProtocolTest, ARequestDroppedByACancelNeverRunsAndNoJobStartsBeforeTheNextFill)
{
    makeWorkSpace(300, 200);
    SmartPtr<DeferringClarifex> f(new DeferringClarifex(settings.get()));
    f->setModeControl(mcMainWindow);
    f->RestoreParameters(*settings, false);
    std::unique_ptr<QWidget> panel(f->MakePropertyUI());
    ws->SetFilter(SmartPtr<WorkSpaceFilter>(f.get()));
    ASSERT_TRUE(waitFor([&] { return f->runs.load() == 1; }));
    ASSERT_TRUE(idle(*f));
    Ui_ClarifexFLParams& params = *f->paramsForm();

    // Handed over, not taken.
    f->deferTaking.store(true);
    params.optS->setIntValue(10);
    f->OnFilterValueChanged();
    QTest::qWait(30);
    ASSERT_EQ(f->runs.load(), 1);
    // A cancel (the progress bar's, a level change's) drops it; the worker
    // takes requests again.
    f->CancelEval();
    f->deferTaking.store(false);

    // The next request: whatever starts before it is filled runs a request
    // that nobody holds any more.
    bool startedBeforeFill = false;
    f->beforeFill = [&] {
        startedBeforeFill = waitFor([&] { return f->runs.load() > 1 || f->latch.waiters() > 0; }, 200);
    };
    params.optS->setIntValue(30);
    f->OnFilterValueChanged();
    f->beforeFill = nullptr;
    ASSERT_TRUE(idle(*f));
    QTest::qWait(30);
    EXPECT_FALSE(startedBeforeFill);
    EXPECT_EQ(f->runs.load(), 2);
    EXPECT_FLOAT_EQ(f->lastRunOpt.s, 1.3f);
    EXPECT_FLOAT_EQ(f->lastResultOptions().s, 1.3f);
    EXPECT_TRUE(f->getParamValue(epResultCalculated).toBool());
}

TEST_F(ClarifexProtocolTest, ACancelWaitingOnTheJobsReportLeavesNothingRunningUntilTheNextRequest)
{
    makeWorkSpace(300, 200);
    SmartPtr<FakeClarifex> f = makeFilter();
    std::unique_ptr<QWidget> panel(f->MakePropertyUI());
    bind(f);
    f->latch.close();
    f->paramsForm()->optS->setIntValue(10);
    f->OnFilterValueChanged();
    ASSERT_TRUE(waitFor([&] { return f->latch.waiters() == 1; }));
    // The held job reports -3 inside the cancel's wait.
    f->CancelEval();
    f->latch.release();
    EXPECT_FALSE(f->jobBusy());
    EXPECT_EQ(f->jobKind(), 0);
    QTest::qWait(50);
    EXPECT_EQ(f->runs.load(), 2);
    EXPECT_FALSE(f->jobBusy());
    // The next request runs once, with its own options.
    f->paramsForm()->optS->setIntValue(30);
    f->OnFilterValueChanged();
    ASSERT_TRUE(idle(*f));
    EXPECT_EQ(f->runs.load(), 3);
    EXPECT_FLOAT_EQ(f->lastResultOptions().s, 1.3f);
}

// A step as a tool makes one inside the mode's group: the document's metadata
// changed in a transaction.
void makeStep(WorkSpace& ws, const QString& what)
{
    ws.BeginTransaction("Step", "", 0);
    shared_ptr<DocumentData>& doc = ws.rwDocument();
    doc.ExclusiveData();
    doc->SetMetaData(shared_ptr<Document::MetaData>(new Document::MetaData()));
    doc->MetaData_rwGetSection("/STD")->SetValue("Change", what);
    ws.Commit();
}

QString stepMark(const WorkSpace& ws)
{
    const DocumentData* doc = ws.document().get();
    if (!doc)
        return QString();
    const auto& section = doc->MetaData_GetSection("/STD");
    return section ? section->GetValue("Change").toString() : QString();
}

TEST_F(ClarifexProtocolTest, TheIsolationGroupKeepsTheModesStepsAndDiscardsAnEmptyOrCancelledOne)
{
    enum End { Disconnect, Accept, Cancel };
    struct Case {
        const char* name;
        eModeControl control;
        End end;
        bool step;
        size_t addedEntries;
        const char* mark;
    } cases[] = {
        {"disconnected without a step", mcMainWindow, Disconnect, false, 0, ""},
        {"disconnected with a step", mcMainWindow, Disconnect, true, 1, "inside"},
        {"OK with a step", mcOwnButtons, Accept, true, 1, "inside"},
        {"OK without a step", mcOwnButtons, Accept, false, 0, ""},
        {"Cancel with a step", mcOwnButtons, Cancel, true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeWorkSpace(200, 100);
        const size_t before = UndoRedoTree::ActiveGroup(ws->undoTree().State())->entries.size();
        const int rootId = ws->undoTree().State().activeGroupId;
        SmartPtr<FakeClarifex> f(new FakeClarifex(settings.get()));
        f->setModeControl(c.control);
        f->RestoreParameters(*settings, false);
        std::unique_ptr<QWidget> panel(f->MakePropertyUI());
        bind(f);
        const int id = f->isolationGroup();
        ASSERT_NE(id, 0);
        ASSERT_EQ(ws->undoTree().State().activeGroupId, id);
        if (c.step)
            makeStep(*ws, "inside");
        switch (c.end) {
        case Disconnect:
            ws->SetFilter(SmartPtr<WorkSpaceFilter>());
            break;
        case Accept:
            emit f->ui->buttonBox->accepted();
            break;
        case Cancel:
            emit f->ui->buttonBox->rejected();
            break;
        }
        EXPECT_EQ(f->isolationGroup(), 0);
        EXPECT_EQ(ws->undoTree().State().activeGroupId, rootId);
        EXPECT_EQ(ws->undoTree().FindGroup(id), nullptr);
        EXPECT_EQ(UndoRedoTree::ActiveGroup(ws->undoTree().State())->entries.size(), before + c.addedEntries);
        EXPECT_EQ(stepMark(*ws), QString::fromUtf8(c.mark));
        // Ending the mode after OK or Cancel ends no group a second time.
        ws->SetFilter(SmartPtr<WorkSpaceFilter>());
        EXPECT_EQ(ws->undoTree().State().activeGroupId, rootId);
        EXPECT_EQ(stepMark(*ws), QString::fromUtf8(c.mark));
        panel.reset();
        f.reset();
        ws.reset();
    }
}

// A scene graph whose working channels the test chooses.
class ChosenChannelsAdapter : public SceneGraphAdapter {
public:
    DataStorage::ChannelSet chosen;
    bool choose = false;
    DataStorage::ChannelSet WorkingChannels() const override
    {
        return choose ? chosen : SceneGraphAdapter::WorkingChannels();
    }
};

TEST_F(ClarifexProtocolTest, WorkingChannelsTheModeCannotUseGetItsTexts)
{
    makeWorkSpace(200, 100);
    // The same document in a workspace whose scene graph reports chosen channels.
    snapshots_t list;
    ws->GetSnapshots(list);
    auto adapterOwned = std::make_unique<ChosenChannelsAdapter>();
    ChosenChannelsAdapter* adapter = adapterOwned.get();
    WorkSpace chosen(std::move(adapterOwned));
    chosen.SetViewSide(std::make_unique<WorkSpaceViewSide>());
    chosen.SetDocuments(list, "image", true);
    SmartPtr<FakeClarifex> f(new FakeClarifex(settings.get()));
    using C = DataStorage::Channel;
    struct Case {
        DataStorage::ChannelSet channels;
        const char* text;
    } cases[] = {
        {DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpace::RGB, false), ""},
        {DataStorage::ChannelSet{C::Mask}, "Not applicable to the mask"},
        {DataStorage::ChannelSet{C::Red, C::Green, C::Blue, C::Mask}, "Not applicable to the mask"},
        {DataStorage::ChannelSet{C::Red}, "Not applicable to current channel set"},
        {DataStorage::ChannelSet{C::Red, C::Green}, "Not applicable to current channel set"},
        {DataStorage::ChannelSet{C::Alpha}, "Not applicable to current channel set"},
        {DataStorage::ChannelSet(), "Not applicable to current channel set"},
    };
    adapter->choose = true;
    for (const Case& c : cases) {
        adapter->chosen = c.channels;
        EXPECT_EQ(f->IncompatibilityText(&chosen), QString::fromUtf8(c.text)) << c.text;
    }
    // The layer reasons come first, the channel reasons after them.
    adapter->chosen = DataStorage::ChannelSet{C::Mask};
    ActiveLayers none;
    chosen.SetActiveLayers(none);
    EXPECT_EQ(f->IncompatibilityText(&chosen), "No layer selected");
}

} // namespace
} // namespace ClarifexProtocolTestFile
} // namespace ModesTest

namespace ModesTest {
namespace ClarifexProtocolTestFile {
namespace {

std::vector<uint8_t> redOf(const DataStorage::PixelPlane& plane)
{
    const SizeT<int> s = plane.size;
    std::vector<uint8_t> v(size_t(s.width) * size_t(s.height));
    DataStorage::getData(*plane.channelReadOnly(DataStorage::Channel::Red), RectT<int>(0, 0, s.width, s.height), v.data(),
                         unsigned(s.width));
    return v;
}

TEST_F(ClarifexProtocolTest, ALevelBuiltAfterARunStartsFromTheHalvedResultNotTheSource)
{
    makeWorkSpace(1001, 751);
    SmartPtr<FakeClarifex> f = makeFilter();
    std::unique_ptr<QWidget> panel(f->MakePropertyUI());
    bind(f);
    ASSERT_EQ(f->level(), 0);
    // The level-1 run is held: what level 1 shows meanwhile is its halving.
    f->latch.close();
    ASSERT_TRUE(f->setParamValue(epLevel, 1));
    ASSERT_TRUE(waitFor([&] { return f->latch.waiters() == 1; }));
    const std::vector<uint8_t> source1 = redOf(DataStorage::PixelPlane(f->levelSource(1)));
    const std::vector<uint8_t> plane1 = redOf(f->levelPlane(1));
    const std::vector<uint8_t> result1 = redOf(DataStorage::PixelPlane(f->levelResult(1)));
    f->latch.release();
    ASSERT_TRUE(waitFor([&] { return f->jobKind() == 0 && !f->jobBusy(); }));
    EXPECT_NE(plane1, source1);
    EXPECT_EQ(result1, plane1);
    // The 2:1 pick of the level-0 result, like the source's of the level-0 source.
    const std::vector<uint8_t> full = redOf(f->levelPlane(0));
    const std::vector<uint8_t> fullSource = redOf(DataStorage::PixelPlane(f->levelSource(0)));
    size_t pickedSource = 0, pickedResult = 0;
    for (int y = 0; y < 376; ++y)
        for (int x = 0; x < 501; ++x) {
            const size_t i = size_t(y) * 501 + size_t(x);
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = std::min(2 * x + dx, 1000), sy = std::min(2 * y + dy, 750);
                    const size_t j = size_t(sy) * 1001 + size_t(sx);
                    pickedResult += full[j] == plane1[i];
                    pickedSource += fullSource[j] == source1[i];
                }
        }
    // Every sample comes from its 2x2 block (counted once at least).
    EXPECT_GE(pickedResult, size_t(501 * 376));
    EXPECT_GE(pickedSource, size_t(501 * 376));
}

// Before any run the levels' planes and results are their sources.
TEST_F(ClarifexProtocolTest, TheInitialLevelsPlaneAndResultAreItsSource)
{
    makeWorkSpace(3000, 2000);  // level 2
    SmartPtr<FakeClarifex> f = makeFilter();
    f->latch.close();
    bind(f, false);
    ASSERT_TRUE(waitFor([&] { return f->latch.waiters() == 1; }));
    ASSERT_EQ(f->level(), 2);
    for (int l = 1; l <= 2; ++l) {
        const std::vector<uint8_t> source = redOf(DataStorage::PixelPlane(f->levelSource(l)));
        EXPECT_EQ(redOf(f->levelPlane(l)), source) << l;
        EXPECT_EQ(redOf(DataStorage::PixelPlane(f->levelResult(l))), source) << l;
    }
    EXPECT_EQ(f->levelSource(2).level(0).size, SizeT<int>(750, 500));
    f->latch.release();
}

// A first preview at a coarse level does not make level 0's plane and
// result; choosing level 0 makes them, its source's samples until it ran.
TEST_F(ClarifexProtocolTest, LevelZerosPlaneAndResultAreItsSourceWhenChosen)
{
    makeWorkSpace(3000, 2000);  // level 2
    SmartPtr<FakeClarifex> f = makeFilter();
    bind(f);
    ASSERT_EQ(f->level(), 2);
    f->latch.close();
    ASSERT_TRUE(f->setParamValue(epLevel, 0));
    ASSERT_TRUE(waitFor([&] { return f->latch.waiters() == 1; }));
    EXPECT_EQ(f->resultPlane(), &f->levelPlane(0));
    EXPECT_EQ(f->resultPyramid(), &f->levelResult(0));
    EXPECT_EQ(f->levelPlane(0).size, SizeT<int>(3000, 2000));
    const std::vector<uint8_t> source = redOf(DataStorage::PixelPlane(f->levelSource(0)));
    EXPECT_EQ(redOf(f->levelPlane(0)), source);
    EXPECT_EQ(redOf(DataStorage::PixelPlane(f->levelResult(0))), source);
    f->latch.release();
    ASSERT_TRUE(idle(*f));
    EXPECT_EQ(f->runsAtLevel[0].load(), 1);
}

} // namespace
} // namespace ClarifexProtocolTestFile
} // namespace ModesTest
