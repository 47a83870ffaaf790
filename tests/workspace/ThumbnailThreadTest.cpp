// The thumbnail worker: merging requests, dropping dead ones, rendering at the
// layer's place, and the pause after a render while more work waits.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QSemaphore>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "datastorage/colorbridge/ImageBridges.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "tests/workspace/ThumbnailTestReceiver.h"
#include "workspace/ThumbnailThread.h"

namespace ThumbnailThreadTestFile {

using Ombri::PointT;
using Ombri::RectT;
using Ombri::SizeT;
using Ombri::DataStorage::Channel;
using Ombri::DataStorage::ChannelSet;
using Ombri::DataStorage::ColorSpace;
using Ombri::DataStorage::PixelPlane;
using Ombri::Document::ttLayer;
using Ombri::Document::ttMask;
using Ombri::Document::ttSelection;
using Ombri::Document::Detail::ThumbnailRequest;
using Ombri::Document::Detail::ThumbnailThread;
using OmbriTest::Receiver;

namespace {

// Only a failing test waits this long. When a report does not come in time, runUntilReports
// returns false and the ASSERT_TRUE around it fails, instead of the loop running on forever.
constexpr int kDeadlineMs = 20000;

// An RGBA plane of one colour, opaque.
PixelPlane solidPlane(const SizeT<int>& size, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // The channels are filled one at a time from a single byte each, so the order of the pairs
    // below does not matter.
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::RGB, true), Ombri::DataStorage::ctUInt8, size);
    const std::pair<Channel, std::uint8_t> values[] = {
        {Channel::Red, r}, {Channel::Green, g}, {Channel::Blue, b}, {Channel::Alpha, 255}};
    for (const auto& v : values)
        plane.channelWriteOnly(v.first)->fillRect(RectT<int>(size), &v.second);
    return plane;
}

// Owns one worker together with everything the worker refers to: the receiver of its reports, the
// document its requests name and the pause counter. A test queues requests with fill, then lets
// them run with runUntilReports and reads receiver.reports.
struct Fixture {
    Receiver receiver;
    QObject document;
    std::atomic<int> sleeps{0};
    std::unique_ptr<ThumbnailThread> thread = std::make_unique<ThumbnailThread>();

    Fixture()
    {
        // Replaces the real pause with a count, so that tests run without delay and can tell how
        // many pauses were asked for. The counter is atomic because the function may run on the
        // worker's thread.
        thread->SetSleepFunction([this](unsigned long ms) {
            EXPECT_EQ(ms, ThumbnailThread::kPauseMs);
            sleeps.fetch_add(1);
        });
        // SLOT() makes a string that Qt matches at run time, so it has to agree with the signature
        // in Receiver; a mismatch would still compile. The tests rely on nothing being rendered
        // before runUntilReports enables the job, which lets them queue and merge several requests
        // first.
        thread->InitJobContext(&receiver, SLOT(SignalFromThumbnailThread(int, const void*)), false,
                               QThread::LowPriority);
    }
    // The worker has to go while the receiver, the document and the counter still exist. Reverse
    // member order would give the same today, but the explicit reset keeps it true if the members
    // are reordered.
    ~Fixture() { thread.reset(); }

    // Queues one request for the object. The request is a local, so FillJobData must take over
    // what it needs before it returns.
    void fill(QObject* object, const PixelPlane& plane, const PointT<int>& offset, int type = ttLayer,
              const SizeT<int>& documentSize = SizeT<int>(400, 300))
    {
        ThumbnailRequest r;
        r.type = Ombri::Document::eThumbnailType(type);
        r.document = &document;
        r.object = object;
        r.plane = plane;
        r.offset = offset;
        r.documentSize = documentSize;
        thread->FillJobData(&r);
    }
    // Runs what is queued and returns once the worker has gone idle again.
    bool runUntilReports(std::size_t n)
    {
        // The job stays enabled after this, so a request filled later can be rendered at once.
        thread->SetEnableJobContext(true);
        QDeadlineTimer deadline(kDeadlineMs);
        // The slot runs from this thread's event loop, inside processEvents. Blocking here without
        // handling events would keep the reports from ever arriving.
        while (receiver.reports.size() < n) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // The n-th report comes before the worker has finished its round. Waiting for the end
        // makes the pause counter and PendingCount final when the test reads them.
        thread->WaitEndProcessing(true);
        return true;
    }
};

} // namespace

TEST(ThumbnailThreadTest, TenRequestsForOneLayerBeforeTheWorkerWakesGiveOneRenderingOfTheLast)
{
    Fixture f;
    QObject layer;
    // All ten requests name the same object, so each replaces the one before. The last has i = 9,
    // which gives the width 20 + 9 = 29 and the offset (9, 18) expected below.
    for (int i = 0; i < 10; ++i)
        f.fill(&layer, solidPlane(SizeT<int>(20 + i, 10), 0, 0, 255), PointT<int>(i, 2 * i));
    EXPECT_EQ(f.thread->PendingCount(), 1);
    ASSERT_TRUE(f.runUntilReports(1));
    ASSERT_EQ(f.receiver.reports.size(), 1u);
    EXPECT_EQ(f.receiver.reports[0].object, &layer);
    EXPECT_EQ(f.receiver.reports[0].planeSize, SizeT<int>(29, 10));
    EXPECT_EQ(f.receiver.reports[0].offset, PointT<int>(9, 18));
    EXPECT_EQ(f.sleeps.load(), 0);  // one request queued: no pause after it
    EXPECT_EQ(f.thread->PendingCount(), 0);
}

TEST(ThumbnailThreadTest, ADeletedObjectsRequestIsNeverStoredAndADeadOneIsDroppedAtTheNextMerge)
{
    Fixture f;
    auto gone = std::make_unique<QObject>();
    // Built by hand and not with fill, because the object has to die between being put into the
    // request and the request being handed over.
    ThumbnailRequest r;
    r.document = &f.document;
    r.object = gone.get();
    r.plane = solidPlane(SizeT<int>(4, 4), 1, 2, 3);
    gone.reset();  // the request's weak reference is now null
    f.thread->FillJobData(&r);
    EXPECT_EQ(f.thread->PendingCount(), 0);

    auto dying = std::make_unique<QObject>();
    QObject kept;
    f.fill(dying.get(), solidPlane(SizeT<int>(4, 4), 1, 2, 3), PointT<int>());
    EXPECT_EQ(f.thread->PendingCount(), 1);
    // Deleting the object does not touch the queue by itself. The next fill finds the dead request
    // and removes it while adding its own, so the count stays at 1 and does not become 2.
    dying.reset();
    f.fill(&kept, solidPlane(SizeT<int>(4, 4), 1, 2, 3), PointT<int>());
    EXPECT_EQ(f.thread->PendingCount(), 1);
    ASSERT_TRUE(f.runUntilReports(1));
    ASSERT_EQ(f.receiver.reports.size(), 1u);
    EXPECT_EQ(f.receiver.reports[0].object, &kept);
}

TEST(ThumbnailThreadTest, ARequestWithoutALiveDocumentIsNotStored)
{
    Fixture f;
    QObject layer;
    // The object and the plane are valid here, so the unset document alone is the reason for the
    // refusal.
    ThumbnailRequest r;
    r.object = &layer;
    r.plane = solidPlane(SizeT<int>(4, 4), 1, 2, 3);
    f.thread->FillJobData(&r);
    EXPECT_EQ(f.thread->PendingCount(), 0);
}

// A request type and the colour that every probed pixel must have when the plane is empty.
struct EmptyCase {
    const char* name;
    int type;
    QRgb fill;
};

class ThumbnailOfAnEmptyPlane : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(ThumbnailOfAnEmptyPlane, IsA256SquareOfTheTypesFill)
{
    const EmptyCase& c = GetParam();
    Fixture f;
    QObject layer;
    // The offset and the 400 x 300 document are given on purpose: neither may influence the
    // result, which stays a square and does not become 256 x 192.
    f.fill(&layer, PixelPlane(), PointT<int>(5, 5), c.type);
    ASSERT_TRUE(f.runUntilReports(1));
    const QImage& image = f.receiver.reports.at(0).image;
    EXPECT_EQ(image.size(), QSize(256, 256));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    // Two opposite corners and a point inside. The format is not premultiplied, so the white of a
    // fully transparent pixel survives and can be compared along with its alpha.
    for (const QPoint p : {QPoint(0, 0), QPoint(128, 77), QPoint(255, 255)})
        EXPECT_EQ(image.pixel(p), c.fill) << p.x() << "," << p.y();
}

INSTANTIATE_TEST_SUITE_P(Types, ThumbnailOfAnEmptyPlane,
                         ::testing::Values(EmptyCase{"LayerTransparentWhite", ttLayer, 0x00FFFFFFu},
                                           EmptyCase{"MaskOpaqueBlack", ttMask, 0xFF000000u},
                                           EmptyCase{"SelectionOpaqueBlack", ttSelection, 0xFF000000u}),
                         [](const ::testing::TestParamInfo<EmptyCase>& info) { return info.param.name; });

TEST(ThumbnailThreadTest, ALayerAtAnOffsetIsDrawnWhereItLiesInTheDocument)
{
    Fixture f;
    QObject layer;
    // The scale is 256 / 400 = 0.64, which makes the height 300 * 0.64 = 192. The layer's left
    // edge falls at 10 * 0.64 = 6.4 and its right edge at 110 * 0.64 = 70.4.
    f.fill(&layer, solidPlane(SizeT<int>(100, 50), 255, 0, 0), PointT<int>(10, 20), ttLayer, SizeT<int>(400, 300));
    ASSERT_TRUE(f.runUntilReports(1));
    const QImage& image = f.receiver.reports.at(0).image;
    // 400 x 300 at 256 on the longer side; the layer covers x 6.4..70.4, y 12.8..44.8.
    ASSERT_EQ(image.size(), QSize(256, 192));
    // The probes keep a few pixels away from the layer's edges, where scaling may mix red with
    // transparency and an exact comparison would fail.
    EXPECT_EQ(image.pixel(38, 28), qRgba(255, 0, 0, 255));
    EXPECT_EQ(image.pixel(10, 16), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(image.pixel(3, 28)), 0);    // left of the layer
    EXPECT_EQ(qAlpha(image.pixel(38, 8)), 0);    // above it
    EXPECT_EQ(qAlpha(image.pixel(150, 100)), 0); // far from it
}

TEST(ThumbnailThreadTest, ThePauseFollowsARenderOnlyWhileMoreRequestsWait)
{
    Fixture f;
    // Three different objects, since requests for one object would merge into a single rendering.
    QObject a, b, c;
    f.fill(&a, solidPlane(SizeT<int>(8, 8), 1, 1, 1), PointT<int>());
    f.fill(&b, solidPlane(SizeT<int>(8, 8), 2, 2, 2), PointT<int>());
    f.fill(&c, solidPlane(SizeT<int>(8, 8), 3, 3, 3), PointT<int>());
    ASSERT_TRUE(f.runUntilReports(3));
    // Newest first; pauses after the first two renders, none after the last.
    ASSERT_EQ(f.receiver.reports.size(), 3u);
    EXPECT_EQ(f.receiver.reports[0].object, &c);
    EXPECT_EQ(f.receiver.reports[1].object, &b);
    EXPECT_EQ(f.receiver.reports[2].object, &a);
    EXPECT_EQ(f.sleeps.load(), 2);
}

TEST(ThumbnailThreadTest, AMergeDuringARenderLeavesTheRenderedRequestAloneAndIsRenderedAfter)
{
    Fixture f;
    QObject layer;
    PointT<int> seenInside(-1, -1);
    SizeT<int> planeInside;
    int pendingInside = -1;
    f.receiver.inside = [&](const ThumbnailRequest& r) {
        // The slot stores the report before it calls this, so the size is 1 during the first
        // report. Without the return each report would queue another request and the worker would
        // never become idle.
        if (f.receiver.reports.size() != 1)
            return;
        f.fill(&layer, solidPlane(SizeT<int>(30, 30), 9, 9, 9), PointT<int>(7, 7));
        // The worker waits in this report with the request it rendered.
        seenInside = r.offset;
        planeInside = r.plane.size;
        pendingInside = f.thread->PendingCount();
    };
    f.fill(&layer, solidPlane(SizeT<int>(10, 10), 1, 1, 1), PointT<int>(1, 1));
    ASSERT_TRUE(f.runUntilReports(2));
    EXPECT_EQ(seenInside, PointT<int>(1, 1));
    EXPECT_EQ(planeInside, SizeT<int>(10, 10));
    // The new request names the same layer but was not merged into the one being reported: it is
    // the one that waits, and the reported one kept its offset and plane.
    EXPECT_EQ(pendingInside, 1);
    ASSERT_EQ(f.receiver.reports.size(), 2u);
    EXPECT_EQ(f.receiver.reports[1].offset, PointT<int>(7, 7));
    EXPECT_EQ(f.receiver.reports[1].planeSize, SizeT<int>(30, 30));
    // Two were counted after the first render (it and the new one): one pause.
    EXPECT_EQ(f.sleeps.load(), 1);
}

TEST(ThumbnailThreadTest, DestroyingWithRequestsQueuedDropsThem)
{
    Fixture f;
    QObject a, b;
    f.fill(&a, solidPlane(SizeT<int>(8, 8), 1, 1, 1), PointT<int>());
    f.fill(&b, solidPlane(SizeT<int>(8, 8), 2, 2, 2), PointT<int>());
    // The job was never enabled, so both requests are still queued here. The reset in the
    // fixture's destructor then finds an empty pointer and does nothing.
    f.thread.reset();
    EXPECT_TRUE(f.receiver.reports.empty());
}

// A large document: the thumbnail of a layer away from the origin is the
// thumbnail of the layer placed on a transparent plane of the document's size,
// pixel for pixel, whatever way the worker takes to it.
TEST(ThumbnailThreadTest, ALayerInALargeDocumentGivesThePlacedPlanesThumbnail)
{
    const SizeT<int> documentSize(1300, 900);
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::RGB, true), Ombri::DataStorage::ctUInt8,
                     SizeT<int>(700, 520));
    for (int y = 0; y < 520; y += 10) {
        // Each band of ten rows gets its own colour, so a shift in y shows up. y / 2 reaches 255
        // at y = 510 and still fits; y * 7 wraps, for example 280 becomes 24 at y = 40.
        const std::uint8_t px[4] = {std::uint8_t(y / 2), std::uint8_t(255 - y / 3), std::uint8_t(y * 7), 255};
        Ombri::DataStorage::fill(plane, RectT<int>(0, y, 700, y + 10), px,
                                 Ombri::DataStorage::PixelFormat(plane.channelSet(), Ombri::DataStorage::ctUInt8));
    }
    // Clears only the alpha of the left 90 columns and leaves their colour in place. Scaling that
    // let the colour of transparent pixels leak into their neighbours would differ along this
    // border.
    const std::uint8_t clear[1] = {0};
    Ombri::DataStorage::fill(plane, RectT<int>(0, 0, 90, 520), clear,
                             Ombri::DataStorage::PixelFormat({Channel::Alpha}, Ombri::DataStorage::ctUInt8));
    // The first two positions lie wholly inside the document. The third is cut at the left and the
    // bottom (500 + 520 = 1020 > 900), the fourth at the right and the top.
    const PointT<int> offsets[] = {PointT<int>(64, 64), PointT<int>(10, 20), PointT<int>(-37, 500),
                                   PointT<int>(900, -100)};
    for (const PointT<int>& offset : offsets) {
        SCOPED_TRACE(testing::Message() << offset.x << "," << offset.y);
        Fixture f;
        QObject layer;
        f.fill(&layer, plane, offset, ttLayer, documentSize);
        ASSERT_TRUE(f.runUntilReports(1));
        const QImage& image = f.receiver.reports.at(0).image;
        PixelPlane placed(plane.channelSet(), Ombri::DataStorage::ctUInt8, documentSize);
        RectT<int> source(plane.size);
        // The document's rectangle in the plane's coordinates, so that only the visible part is
        // copied. For (-37, 500) it is (37, -500, 1337, 400); the intersection is (37, 0, 700,
        // 400), which lands at (0, 500).
        source.intersect(RectT<int>(-offset.x, -offset.y, documentSize.width - offset.x,
                                    documentSize.height - offset.y));
        Ombri::DataStorage::copy(placed, plane, plane.channelSet(), source,
                                 PointT<int>(source.left + offset.x, source.top + offset.y));
        QImage expected;
        ASSERT_TRUE(Ombri::DataStorage::ThumbnailToQImage(expected, placed, 256));
        ASSERT_EQ(image.size(), expected.size());
        // Differences are counted first, so that a mismatch gives one failure per offset and not
        // one for every pixel.
        int differing = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                differing += image.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

} // namespace ThumbnailThreadTestFile
