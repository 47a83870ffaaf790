// Thumbnail requests turned into jobs of the thumbnail renderer: dead documents
// dropped, the compositor's caches as sources, requests that wait while a
// validation job owns the caches, empty sources reported at once.

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <array>

#include "SceneGraphTestSupport.h"
#include "utils/Settings.h"
#include "workspace/SceneGraphAdapter.h"
#include "workspace/ThumbnailThread.h"
#include "workspace/UserCommands.h"
#include "workspace/WorkSpace.h"

namespace GenerateThumbnailsTestFile {

using namespace OmbriTest;
using Ombri::Document::SceneGraphAdapter;
using Ombri::Document::SGThumbnailRequest;
using Ombri::Document::WorkSpace;

namespace {

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct ThumbFixture {
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<Ombri::TSettings<QSettings>> settings;
    SceneGraphAdapter* adapter = nullptr;
    std::unique_ptr<WorkSpace> ws;
    unsigned layerId = 0;

    ThumbFixture(int w = 600, int h = 400)
    {
        store = std::make_unique<QSettings>(dir.filePath("ombri.ini"), QSettings::IniFormat);
        settings = std::make_unique<Ombri::TSettings<QSettings>>(store.get());
        auto owned = std::make_unique<SceneGraphAdapter>();
        adapter = owned.get();
        ws = std::make_unique<WorkSpace>(std::move(owned));
        SharedPtr<PixelPlane> image(
            makePlane(rgb(), ctUInt8, w, h, [](int k, int x, int y) { return (x + y * 3 + k * 50) % 256; }));
        snapshots_t out;
        layerId = Ombri::Document::UserCommands::CreateDocument(out, ltRaster, image, QImage(), 72, *settings)->id();
        ws->SetDocuments(out, "image", true);
        adapter->Validate(1);
        adapter->ThumbnailRequests()->clear();
        // The document's first thumbnails, handed over by the validation above,
        // are rendered before a test starts.
        for (int i = 0; i < 1000 && (ws->thumbnailThread()->PendingCount() > 0 ||
                                     ws->thumbnailThread()->JobInProcessing());
             ++i)
            waitMs(10);
        waitMs(20);
    }
    std::vector<SGThumbnailRequest>& requests() { return *adapter->ThumbnailRequests(); }
    void request(eThumbnailType type, unsigned id, DocumentData* document)
    {
        requests().push_back(SGThumbnailRequest{type, document, id});
    }
};

TEST(GenerateThumbnails, RequestsOfDeletedDocumentsAreDropped)
{
    ThumbFixture f;
    auto* gone = new DocumentData();
    f.request(ttLayer, 5, gone);
    delete gone;
    f.ws->GenerateThumbnails(f.ws->document().get());
    EXPECT_TRUE(f.requests().empty());
    EXPECT_EQ(f.ws->deferredViewWork() & WorkSpace::dvThumbnailsPending, 0);
}

TEST(GenerateThumbnails, CachedSourcesAreHandedToTheRenderer)
{
    ThumbFixture f;
    DocumentData* doc = const_cast<DocumentData*>(f.ws->document().get());
    std::vector<std::pair<int, int>> ready;
    QObject receiver;
    QObject::connect(f.ws.get(), &WorkSpace::ThumbnailReady, &receiver,
                     [&](int t, int id) { ready.emplace_back(t, id); });
    f.request(ttLayer, f.layerId, doc);
    f.request(ttLayer, 0, doc);
    f.ws->GenerateThumbnails(doc);
    EXPECT_TRUE(f.requests().empty());
    for (int i = 0; i < 500 && ready.size() < 2; ++i)
        waitMs(10);
    EXPECT_EQ(ready.size(), 2u);
    QImage image;
    EXPECT_TRUE(doc->root()->GetThumbnail(image, false, -1));
    EXPECT_FALSE(image.isNull());
}

TEST(GenerateThumbnails, AMissingMaskIsReportedAtOnce)
{
    ThumbFixture f;
    DocumentData* doc = const_cast<DocumentData*>(f.ws->document().get());
    std::vector<std::pair<int, int>> ready;
    QObject receiver;
    QObject::connect(f.ws.get(), &WorkSpace::ThumbnailReady, &receiver,
                     [&](int t, int id) { ready.emplace_back(t, id); });
    // Not the validated state: the layer's own (missing) mask is the source.
    f.request(ttMask, f.layerId, doc);
    f.ws->GenerateThumbnails(nullptr);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0], std::make_pair(int(ttMask), int(f.layerId)));
}

TEST(GenerateThumbnails, CachedRequestsWaitWhileAValidationJobRuns)
{
    ThumbFixture f(2000, 1500);
    DocumentData* doc = const_cast<DocumentData*>(f.ws->document().get());
    // A change composed on the worker: the caches are its own till Validated.
    FakeView view;
    view.rect = RectT<double>(0, 0, 2000, 1500);
    f.adapter->SetImageViewport(&view);
    Region all;
    all.add(RectT<int>(0, 0, 2000, 1500));
    f.ws->InvalidateLayer(f.layerId, rgb(), all, false);
    int validated = 0;
    QObject receiver;
    QObject::connect(&f.adapter->sceneGraph(), &Ombri::Document::Detail::cSceneGraph::Validated, &receiver,
                     [&](const DocumentData*) { ++validated; });
    f.adapter->Validate(0);
    ASSERT_TRUE(f.adapter->JobHandedOverOrRunning());
    f.request(ttLayer, f.layerId, doc);
    f.ws->GenerateThumbnails(doc);
    EXPECT_EQ(f.requests().size(), 1u) << "deferred while the worker owns the caches";
    EXPECT_NE(f.ws->deferredViewWork() & WorkSpace::dvThumbnailsPending, 0);
    // The validation's own Validated serves them (SG_Validated runs GenerateThumbnails).
    for (int i = 0; i < 1000 && validated == 0; ++i)
        waitMs(10);
    ASSERT_GE(validated, 1);
    EXPECT_TRUE(f.requests().empty());
    f.adapter->StopJobContext();
    f.adapter->SetImageViewport(nullptr);
}

// Commit runs GenerateThumbnails too, maybe while the worker composes the
// state being committed: its cached requests wait for the next Validated.
TEST(GenerateThumbnails, ACommitDuringACompositionDefersItsCachedRequests)
{
    ThumbFixture f(2000, 1500);
    FakeView view;
    view.rect = RectT<double>(0, 0, 2000, 1500);
    f.adapter->SetImageViewport(&view);
    int validated = 0;
    QObject receiver;
    QObject::connect(&f.adapter->sceneGraph(), &Ombri::Document::Detail::cSceneGraph::Validated, &receiver,
                     [&](const DocumentData*) { ++validated; });
    f.ws->BeginTransaction(QStringLiteral("Change"), QString(), 0);
    Ombri::Document::shared_ptr<Ombri::Document::Layer>& layer = f.ws->rwGetLayer(f.ws->rwDocument(), f.layerId, 0);
    layer.ExclusiveData();
    Region all;
    all.add(RectT<int>(0, 0, 2000, 1500));
    f.ws->InvalidateLayer(f.layerId, rgb(), all, false);
    f.adapter->Validate(0);
    ASSERT_TRUE(f.adapter->JobHandedOverOrRunning());
    DocumentData* doc = const_cast<DocumentData*>(f.ws->document().get());
    f.request(ttLayer, f.layerId, doc);
    f.ws->Commit();
    // Commit waits for nothing of the worker's: the job normally still runs.
    if (!f.adapter->JobHandedOverOrRunning())
        GTEST_SKIP() << "the composition ended before the commit";
    EXPECT_FALSE(f.requests().empty()) << "served from caches the worker is writing";
    EXPECT_NE(f.ws->deferredViewWork() & WorkSpace::dvThumbnailsPending, 0);
    for (int i = 0; i < 1000 && (validated == 0 || !f.requests().empty()); ++i)
        waitMs(10);
    EXPECT_GE(validated, 1);
    EXPECT_TRUE(f.requests().empty()) << "the validation's Validated serves them";
    QImage image;
    for (int i = 0; i < 500 && !f.ws->document()->GetLayer(f.layerId)->GetThumbnail(image, false, -1); ++i)
        waitMs(10);
    EXPECT_FALSE(image.isNull());
    f.adapter->StopJobContext();
    f.adapter->SetImageViewport(nullptr);
}

// The layer's cache level a thumbnail is made from: the coarsest one still as
// large as the thumbnail, reduced from a clean level close to it, which the
// compositor then keeps; from a clean level far finer, that level itself, so that
// the GUI thread never reduces a whole image.
TEST(GenerateThumbnails, TheCachedSourceIsTheCoarseLevelThatFitsTheThumbnail)
{
    // Levels 2100 x 1400, 1050 x 700, 525 x 350, 263 x 175, 132 x 88, ...
    struct Case {
        double zoom;  // 0: composed at full size only (Validate(1))
        SizeT<int> source;
        bool coarseClean;
    };
    const Case cases[] = {
        {0.5, SizeT<int>(263, 175), true},
        {0.25, SizeT<int>(263, 175), true},
        {0.0, SizeT<int>(2100, 1400), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        ThumbFixture f(2100, 1400);
        FakeView view;
        view.rect = RectT<double>(0, 0, 2100, 1400);
        view.zoom = c.zoom;
        if (c.zoom > 0)
            f.adapter->SetImageViewport(&view);
        int validated = 0;
        QObject receiver;
        QObject::connect(&f.adapter->sceneGraph(), &Ombri::Document::Detail::cSceneGraph::Validated, &receiver,
                         [&](const DocumentData*) { ++validated; });
        // The whole layer painted one colour: a level left stale still shows the
        // pattern.
        f.ws->BeginTransaction(QStringLiteral("Paint"), QString(), 0);
        Ombri::Document::shared_ptr<Ombri::Document::Layer>& layer =
            f.ws->rwGetLayer(f.ws->rwDocument(), f.layerId, 1);
        PixelPlane& p = *static_cast<RasterLayer*>(layer.get())->rwPlane().data();
        const uint8_t v[4] = {10, 20, 30, 255};
        fill(p, RectT<int>(0, 0, 2100, 1400), v, PixelFormat(p.channelSet(), ctUInt8));
        Region all;
        all.add(RectT<int>(0, 0, 2100, 1400));
        f.ws->InvalidateLayer(f.layerId, p.channelSet(), all, true);
        f.ws->Commit();
        if (c.zoom > 0) {
            for (int i = 0; i < 1000 && (validated == 0 || f.adapter->JobHandedOverOrRunning()); ++i)
                waitMs(10);
            ASSERT_GE(validated, 1);
        } else {
            f.adapter->Validate(1);
        }
        const DataStorage::PyramidScaledPP& cache = f.adapter->sceneGraph().LayerNode(f.layerId)->sourceCache();
        ASSERT_GE(cache.levels.size(), 4u);
        PixelPlane source;
        ASSERT_EQ(f.adapter->CachedThumbnailSource(ttLayer, f.layerId, source), Ombri::Document::tsPlane);
        EXPECT_EQ(source.size, c.source);
        EXPECT_EQ(cache.levels[3].dirty.channels.isEmpty(), c.coarseClean);
        const RectT<int> inside(0, 0, std::min(source.size.width, 300), std::min(source.size.height, 200));
        for (int k = 0; k < 3; ++k) {
            const std::vector<int> got = samples(source, std::array<Channel, 3>{Channel::Red, Channel::Green,
                                                                                Channel::Blue}[size_t(k)], inside);
            EXPECT_EQ(std::count(got.begin(), got.end(), int(v[k])), std::ptrdiff_t(got.size())) << "channel " << k;
        }
        f.adapter->StopJobContext();
        f.adapter->SetImageViewport(nullptr);
    }
}

} // namespace

} // namespace GenerateThumbnailsTestFile
