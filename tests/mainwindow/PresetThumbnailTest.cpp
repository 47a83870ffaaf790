// The preset-thumbnail thread: sizes, coalescing by (mode, number), a long run
// of queue-and-collect, stops (just after a start, during the reduction), and
// the Clarifex options of hostile positions.
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>

#include "datastorage/colorbridge/ImageBridges.h"
#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "mainwindow/CalcPresetThread.h"
#include "mainwindow/ClarifexModeEntry.h"
#include "tests/mainwindow/WindowTestSupport.h"

namespace PresetThumbnailTestFile {

using namespace Ombri;

namespace {

// A mode whose thumbnails are the base level itself; counts the renders.
class CountingMode : public ModeEntry {
public:
    // The tests pass 3 to initData, setPresets and getPixmap, so this number has to match theirs
    // for the thread to find the mode in the table.
    int number() const override { return 3; }
    const char* name() const override { return "Counting"; }
    bool showsRunCommand() const override { return false; }
    SmartPtr<Document::WorkSpaceFilter> filter() const override { return {}; }
    Document::Filters::ThreadFilterUI* threadFilter() const override { return nullptr; }
    QObject* presetSignals() const override { return nullptr; }
    QVariant getParamValue(int) const override { return {}; }
    bool setParamValue(int, const QVariant&) override { return false; }
    void calcResult() override {}
    const DataStorage::DataPyramid* resultPyramid() const override { return nullptr; }
    void setPostFilter(GUI::PostFilter::BasePostFilter*) override {}
    void setMainWindowControl() override {}
    void saveParameters(ISettings&) const override {}
    void restoreParameters(ISettings&) override {}
    QList<BasePreset> presetList() const override { return {}; }
    void setPresetImage(int, const QImage&) override {}
    void clearPresetImages() override {}
    // Stands in for real work: counts the call, waits while a test keeps `hold` set, then copies
    // the base level. `progress` is read without a check, so the caller must pass one.
    bool renderThumbnail(const DataStorage::DataPyramid& source, const BasePreset& preset,
                         DataStorage::PixelPlane& output, DataStorage::ProgressData* progress) override
    {
        // Counted before the wait below, so a test that sees the count rise knows the worker is
        // inside a render and its preset has left the queue.
        ++renders;
        lastVersion = preset.version;
        // Either clearing `hold` or raising the cancel flag ends the wait, so a stop gets through
        // to a held render.
        while (hold.load() && !progress->cancel.load())
            QThread::msleep(1);
        output = DataStorage::PixelPlane(source.level(source.baseLevelIndex()));
        return !progress->cancel.load();
    }
    // Atomic, as are `hold` and the cancel flag, because the test's thread uses them while the
    // worker runs.
    std::atomic<int> renders{0};
    std::atomic<bool> hold{false};
    // A plain string written on the worker's thread: read it only once the thread has finished.
    QString lastVersion;
};

// Sets no samples; the tests that use it look at sizes, counts and sharing, not at colours.
DataStorage::PixelPlane rgbPlane(int w, int h)
{
    return DataStorage::PixelPlane(DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpace::RGB, false),
                                   DataStorage::ctUInt8, Detail::SizeT<int>(w, h));
}

// Waits until `done` holds, delivering events, at most 20 s.
::testing::AssertionResult waitFor(const std::function<bool()>& done)
{
    return MainWindowTestSupport::waitFor(done, 20000);
}

TEST(PresetThumbnailTest, ThumbnailSizes)
{
    // w and h are the photo's size, tw and th the expected thumbnail's. The longer side is brought
    // down to 450 and the other follows: 3000 * 450 / 4000 = 337.5, which gives 338. Smaller
    // photos and the empty one keep their size.
    struct Row {
        const char* name;
        int w, h, tw, th;
    } rows[] = {{"small photo kept", 300, 200, 300, 200},
                {"337.5 rounds up", 4000, 3000, 450, 338},
                {"portrait", 3000, 4000, 338, 450},
                {"exactly 450", 450, 100, 450, 100},
                {"empty", 0, 0, 0, 0}};
    for (const Row& r : rows) {
        const Detail::SizeT<int> s = presetThumbnailSize(r.w, r.h);
        EXPECT_EQ(s.width, r.tw) << r.name;
        EXPECT_EQ(s.height, r.th) << r.name;
    }
}

// A plane of random samples in every channel: floats reach beyond [0, 1] so
// that the clamping shows, alpha runs down to 0 so that the weighting does.
DataStorage::PixelPlane noisePlane(DataStorage::ChannelType type, bool alpha, int w, int h, unsigned seed)
{
    using namespace DataStorage;
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::RGB, alpha), type, Detail::SizeT<int>(w, h));
    // A fixed seed makes the samples repeat from run to run, so a failure can be reproduced.
    std::mt19937 random(seed);
    for (Channel c : plane.channelSet()) {
        // Widened before the multiplication, so the product is not computed in int.
        const size_t n = size_t(w) * size_t(h);
        QByteArray bytes;
        if (type == ctFloat) {
            std::uniform_real_distribution<float> value(-0.25f, 1.25f);
            bytes.resize(int(n * sizeof(float)));
            auto* f = reinterpret_cast<float*>(bytes.data());
            for (size_t i = 0; i < n; ++i)
                f[i] = c == Channel::Alpha ? std::max(0.0f, value(random)) : value(random);
        } else {
            const int size = type == ctUInt8 ? 1 : 2;
            bytes.resize(int(n) * size);
            // Filled byte by byte, which also serves 16-bit samples: two random bytes make a
            // random sample in either byte order.
            for (char& b : bytes)
                b = char(random());
        }
        // Bytes per row, without padding: 1001 pixels of 16 bits give 2002. The division needs h
        // above 0.
        const unsigned stride = unsigned(bytes.size() / h);
        setData(*plane.channelWriteOnly(c), RectT<int>(0, 0, w, h), bytes.constData(), stride);
    }
    return plane;
}

// The photo reduced for the thumbnails on the pool's threads holds the same
// samples, bit for bit, as reduced on the calling thread alone. Sizes that are
// no multiple of the 64-pixel tiles, every sample type, with and without alpha.
TEST(PresetThumbnailTest, ReductionOnThreadsMatchesOneThread)
{
    using namespace DataStorage;
    struct Row {
        const char* name;
        ChannelType type;
        bool alpha;
        int w, h;
    } rows[] = {{"8-bit RGB", ctUInt8, false, 1503, 1001},
                {"16-bit RGB with alpha, portrait", ctUInt16, true, 1001, 1599},
                {"float RGB with alpha", ctFloat, true, 977, 700}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Both reductions read this one source, so a difference can only come from how the work
        // was shared out.
        const PixelPlane source = noisePlane(r.type, r.alpha, r.w, r.h, 7);
        const Detail::SizeT<int> size = presetThumbnailSize(r.w, r.h);
        PixelPlane alone(source.pixelFormat(), size, source.profile);
        ASSERT_TRUE(reducePresetSource(source, alone, nullptr, 1));
        for (const int threads : {0, 3, 8}) {
            SCOPED_TRACE(threads);
            PixelPlane shared(source.pixelFormat(), size, source.profile);
            ASSERT_TRUE(reducePresetSource(source, shared, nullptr, threads));
            const int bytes = r.type == ctUInt8 ? 1 : r.type == ctUInt16 ? 2 : 4;
            for (Channel c : source.channelSet()) {
                // The buffers start with different bytes, so if getData wrote nothing to them the
                // comparison would fail instead of passing on equal leftovers.
                QByteArray a(size.width * size.height * bytes, '\0'), b(a.size(), '\1');
                getData(*alone.channelReadOnly(c), RectT<int>(0, 0, size.width, size.height), a.data(),
                        unsigned(size.width * bytes));
                getData(*shared.channelReadOnly(c), RectT<int>(0, 0, size.width, size.height), b.data(),
                        unsigned(size.width * bytes));
                // Stops at the first unequal byte. The size is tested first, so equal buffers end
                // at a.size() without a read past the end.
                int first = 0;
                while (first < a.size() && a[first] == b[first])
                    ++first;
                // The byte offset is turned back into a pixel: with 2-byte samples and a width of
                // 200, offset 805 is pixel 402, that is x = 2, y = 2.
                EXPECT_EQ(first, a.size()) << "channel " << int(c) << ": first difference at pixel "
                                           << first / bytes % size.width << ", " << first / bytes / size.width;
            }
        }
    }
}

// A table with CountingMode as its one entry. Each test creates its thread as a local, so the
// thread is gone before the table and the mode it points to.
class PresetThreadTest : public ::testing::Test {
protected:
    PresetThreadTest()
    {
        auto owned = std::make_unique<CountingMode>();
        // Taken before the move below, which leaves `owned` empty.
        mode = owned.get();
        table.push_back(std::move(owned));
    }
    // The number identifies the preset within its mode; the version tells apart two presets queued
    // under the same number.
    BasePreset preset(int number, const char* version = "1")
    {
        return BasePreset(QStringLiteral("p%1").arg(number), QLatin1String(version), number);
    }
    ModeTable table;
    // Not owned: it points into `table` and is valid as long as the table keeps the entry.
    CountingMode* mode = nullptr;
};

TEST_F(PresetThreadTest, PendingPresetIsUpdatedInPlaceAndSeparatorSkipped)
{
    CalcPresetThread thread(nullptr, &table);
    thread.initData(rgbPlane(300, 200), presetThumbnailSize(300, 200), 3);
    // Set before anything is queued; otherwise preset 1 could be done and preset 5 taken up before
    // its second version arrives.
    mode->hold = true;
    thread.setPresets(3, {preset(1)});
    // From here on preset 1 is out of the queue, so the pending count below covers only what is
    // queued next.
    ASSERT_TRUE(waitFor([&] { return mode->renders.load() == 1; }));
    // Preset 1 renders; 5 twice while pending, the separator (0) never.
    thread.setPresets(3, {preset(0), preset(5, "a")});
    thread.setPreset(3, preset(5, "b"));
    EXPECT_EQ(thread.pendingCount(), 1);
    mode->hold = false;
    // Waiting for the end of the thread as well makes it valid to read lastVersion.
    ASSERT_TRUE(waitFor([&] { return thread.readyCount() == 2 && thread.isFinished(); }));
    // One render for preset 1 and one for 5; a third would mean that the separator or the replaced
    // version "a" was rendered.
    EXPECT_EQ(mode->renders.load(), 2);
    EXPECT_EQ(mode->lastVersion, QStringLiteral("b"));
    QImage image;
    EXPECT_TRUE(thread.getPixmap(3, 5, image));
    EXPECT_EQ(image.size(), QSize(300, 200));
    EXPECT_TRUE(thread.reducedSharesSource()) << "a small photo is shared, not copied";
    // getPixmap hands an image out once, so the second request for the same preset finds nothing.
    EXPECT_FALSE(thread.getPixmap(3, 5, image));
}

TEST_F(PresetThreadTest, LargePhotoIsReducedOnce)
{
    CalcPresetThread thread(nullptr, &table);
    thread.initData(rgbPlane(1200, 900), presetThumbnailSize(1200, 900), 3);
    thread.setPresets(3, {preset(1), preset(2)});
    ASSERT_TRUE(waitFor([&] { return thread.readyCount() == 2; }));
    // 900 * 450 / 1200 = 337.5, rounded up to 338.
    EXPECT_EQ(thread.reducedSize(), Detail::SizeT<int>(450, 338));
    QImage image;
    ASSERT_TRUE(thread.getPixmap(3, 2, image));
    EXPECT_EQ(image.size(), QSize(450, 338));
}

TEST_F(PresetThreadTest, EveryQueuedPresetArrivesOverManyRounds)
{
    CalcPresetThread thread(nullptr, &table);
    thread.initData(rgbPlane(16, 16), Detail::SizeT<int>(16, 16), 3);
    int collected = 0;
    for (int round = 0; round < 10000; ++round) {
        thread.setPreset(3, preset(1 + round % 7));
        QImage image;
        // A preset queued while the worker decides to end must still arrive.
        if (round % 500 == 499) {
            ASSERT_TRUE(waitFor([&] { return thread.pendingCount() == 0 && !thread.isRunning(); })) << round;
        }
        for (int n = 1; n <= 7; ++n)
            while (thread.getPixmap(3, n, image))
                ++collected;
    }
    ASSERT_TRUE(waitFor([&] { return thread.pendingCount() == 0 && !thread.isRunning(); }));
    QImage image;
    for (int n = 1; n <= 7; ++n)
        while (thread.getPixmap(3, n, image))
            ++collected;
    // Compared with the renders and not with the 10000 rounds, since a preset queued again while
    // still pending is rendered once. A lost image would leave `collected` behind.
    EXPECT_EQ(collected, mode->renders.load());
    // Keeps the equality above from passing as 0 == 0.
    EXPECT_GT(collected, 0);
}

TEST_F(PresetThreadTest, StopJustAfterAStartEndsTheWorker)
{
    CalcPresetThread thread(nullptr, &table);
    thread.initData(rgbPlane(64, 64), Detail::SizeT<int>(64, 64), 3);
    // A held render cannot end by itself, so only the stop can bring the worker out of it.
    mode->hold = true;
    QList<BasePreset> list;
    for (int n = 1; n <= 50; ++n)
        list << preset(n);
    thread.setPresets(3, list);
    // The stop lands before or during the first render; the worker must not
    // erase it and go on with the queue.
    thread.stop();
    // Checked without waiting: stop() must not return before the worker has ended.
    EXPECT_TRUE(thread.isFinished());
    // 0 if the stop came before the first render, 1 if during it; more would mean the worker went
    // on with the queue.
    EXPECT_LE(mode->renders.load(), 1);
    thread.setMode(3);
    EXPECT_EQ(thread.pendingCount(), 0);
    EXPECT_FALSE(thread.progress.cancel.load()) << "setMode clears the stop flag";
    mode->hold = false;
}

// A photo whose every channel varies, so that the reduction has work to do
// (a constant channel is filled at once).
DataStorage::PixelPlane gradientPlane(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        // Each row is fetched by scanLine because QImage pads rows to a multiple of 4 bytes, so 3
        // * w is not always the distance between them.
        uchar* row = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // The mask wraps the ramp at 256: x = 40, y = 10 gives 290, stored as 34.
            row[3 * x] = uchar((x * 7 + y) & 0xff);
            row[3 * x + 1] = uchar((y * 5 + x / 3) & 0xff);
            row[3 * x + 2] = uchar((x ^ y) & 0xff);
        }
    }
    DataStorage::PixelPlane plane;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // plane.
    EXPECT_TRUE(DataStorage::QImage2PixelPlane(plane, image, false, false));
    return plane;
}

TEST_F(PresetThreadTest, StopDuringTheReductionLeavesNoHalfReducedPhoto)
{
    const DataStorage::PixelPlane photo = gradientPlane(4000, 3000);
    const Detail::SizeT<int> size = presetThumbnailSize(4000, 3000);

    // What an uninterrupted worker delivers.
    QImage reference;
    {
        CalcPresetThread thread(nullptr, &table);
        thread.initData(photo, size, 3);
        thread.setPresets(3, {preset(1)});
        ASSERT_TRUE(waitFor([&] { return thread.readyCount() == 1; }));
        ASSERT_TRUE(thread.getPixmap(3, 1, reference));
        ASSERT_EQ(reference.size(), QSize(450, 338));
    }
    // The mode is shared with the reference thread above, so its count no longer starts at 0.
    const int rendersBefore = mode->renders.load();

    CalcPresetThread thread(nullptr, &table);
    thread.initData(photo, size, 3);
    // If the reduction ends before the stop, the worker is held in its first render; the wait
    // below then ends through the render count, and the reducedSize check reports the missed
    // moment.
    mode->hold = true;
    thread.setPresets(3, {preset(1), preset(2)});
    // The first steps of the reduction are counted: stop in the middle of it.
    ASSERT_TRUE(waitFor([&] { return thread.progress.done.load() > 0 || mode->renders.load() > rendersBefore; }));
    thread.stop();
    EXPECT_TRUE(thread.isFinished());
    // A cancelled reduction must be thrown away whole: a kept one would be taken for the finished
    // photo at the next start.
    ASSERT_EQ(thread.reducedSize(), Detail::SizeT<int>(0, 0)) << "the stop came after the reduction";
    EXPECT_EQ(mode->renders.load(), rendersBefore) << "nothing rendered after the stop";
    EXPECT_EQ(thread.readyCount(), 0);
    // Must come before the restart: setMode clears the cancel flag, so a render still held would
    // have nothing to release it.
    mode->hold = false;

    // The next start reduces the whole photo again.
    thread.setMode(3);
    thread.setPresets(3, {preset(1)});
    ASSERT_TRUE(waitFor([&] { return thread.readyCount() == 1; }));
    QImage image;
    ASSERT_TRUE(thread.getPixmap(3, 1, image));
    // Compares the pixels, so any part left unreduced by the stopped run would show.
    EXPECT_EQ(image, reference);
}

TEST(ClarifexThumbnailTest, HostilePositionsGiveFiniteClampedOptions)
{
    using Document::Filters::s_clarifexFastLaplaceOpt;
    // `fields` holds code=value pairs separated by semicolons, each code exactly four characters
    // long.
    struct Row {
        const char* name;
        const char* fields;
    } rows[] = {{"blur 0", "sFBl=0"},
                {"huge values", "sFSt=1000000000;sFBl=1000000000;sFll=1000000000;sFDc=1000000000"},
                {"negative values", "sFSt=-1000000000;sFpd=-5;sFDf=-7"},
                {"units digits out of range", "sFll=50;sFl2=99;sFhl=-3;sFh2=-99"}};
    for (const Row& r : rows) {
        BasePreset p(QStringLiteral("hostile"), QStringLiteral("1"), 1);
        for (const QString& f : QString::fromLatin1(r.fields).split(QLatin1Char(';'))) {
            const QStringList kv = f.split(QLatin1Char('='));
            const QByteArray code = kv[0].toLatin1();
            // The four characters are packed with the first in the highest byte: "sFBl" gives
            // 0x7346426C. The uchar casts prevent sign extension.
            const unsigned long key = (unsigned long)((uchar(code[0]) << 24) | (uchar(code[1]) << 16) |
                                                      (uchar(code[2]) << 8) | uchar(code[3]));
            p.set(key, kv[1].toInt());
        }
        const s_clarifexFastLaplaceOpt o = ClarifexModeEntry::thumbnailOptions(p);
        // isfinite rejects both infinities and NaN, whichever a division or an overflow may
        // produce.
        for (float v : {o.s, o.sigma_blur, o.pr1, o.pr2, o.pr_down, o.detail_coarse, o.detail_fine})
            EXPECT_TRUE(std::isfinite(v)) << r.name;
        EXPECT_GE(o.sigma_blur, 0.1f) << r.name;
        // Unclamped, the last row would pass both limits: 50 and 99 make 599, or 0.599, and -3 and
        // -99 make -129, or -0.129.
        EXPECT_LE(o.pr1, 0.5f) << r.name;
        EXPECT_GE(o.pr2, 0.0f) << r.name;
        EXPECT_EQ(o.num_discr, 13) << r.name;
    }
}

TEST(ClarifexThumbnailTest, UnitsDigitsOfTheClipsCount)
{
    BasePreset p(QStringLiteral("units"), QStringLiteral("1"), 1);
    // Packs a code as the test above does; it reads four characters, so the string must have at
    // least that many.
    auto key = [](const char* c) {
        return (unsigned long)((uchar(c[0]) << 24) | (uchar(c[1]) << 16) | (uchar(c[2]) << 8) | uchar(c[3]));
    };
    p.set(key("sFll"), 12);
    p.set(key("sFl2"), 7);
    p.set(key("sFhl"), 3);
    p.set(key("sFh2"), 4);
    const auto o = ClarifexModeEntry::thumbnailOptions(p);
    // 12 tens and 7 units make 127, and 127 * 0.5 / 500 = 0.127. Without the units digit it would
    // be 0.12.
    EXPECT_FLOAT_EQ(o.pr1, float(127) * 0.5f / 500.0f);
    // Likewise 3 and 4 make 34, or 0.034.
    EXPECT_FLOAT_EQ(o.pr2, float(34) * 0.5f / 500.0f);
}

} // namespace

} // namespace PresetThumbnailTestFile
