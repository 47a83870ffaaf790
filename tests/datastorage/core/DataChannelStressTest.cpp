// Eight threads share channels, tiles and the constant-tile cache: copies,
// copy-on-write writes, fills and reads must never disturb another holder.
// Eight threads write different tiles of one channel whose tiles are all
// shared: each gets its own copy, and the other holder keeps its samples.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/core/MonotoneCache.h"
#include "datastorage/core/SmartPtr.h"

namespace DataChannelStressTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

// 320 is five whole tiles and 200 is three tiles and 8 rows, so the channel has 5 x 4 tiles and
// the bottom row of tiles is partly outside it.
constexpr int kW = 320, kH = 200;

uint8_t sourceSample(int x, int y) { return static_cast<uint8_t>((x * 13 + y * 7) & 0xFF); }

} // namespace

TEST(DataChannelStress, EightThreadsShareTilesAndTheCache)
{
    SmartPtr<DataChannel> shared(new DataChannel({kW, kH}, ctUInt8));
    {
        std::vector<uint8_t> buf(static_cast<size_t>(kW) * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                buf[static_cast<size_t>(y) * kW + x] = sourceSample(x, y);
        setData(*shared, shared->rect(), buf.data(), kW);
        uint8_t v = 17;
        // The rectangle covers two tiles completely, so the shared channel mixes tiles of its own
        // with tiles that come from the cache.
        shared->fillRect(RectT<int>(0, 128, 128, 192), &v);  // two cached tiles
    }
    // Read back after the setup. Each thread's model starts from this image, and the shared
    // channel is compared with it at the end.
    std::vector<uint8_t> original(static_cast<size_t>(kW) * kH);
    getData(*shared, shared->rect(), original.data(), kW);

    constexpr int kThreads = 8;
    // Threads only count mismatches here, and the expectation runs on the main thread after the
    // joins.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while threads run. The rest is
        // captured by reference and lives until the joins below.
        threads.emplace_back([&, t] {
            // Seeded from the thread number, so each thread performs the same operations on every
            // run and only the interleaving differs.
            std::mt19937 rng(static_cast<unsigned>(t) * 7919u + 1u);
            for (int round = 0; round < 30; ++round) {
                SmartPtr<DataChannel> holder = shared;  // reference counts across threads
                // The copy starts with the tiles of the shared channel, so a write to mine has to
                // detach the tile first. The model follows the same operations in plain memory.
                DataChannel mine(*holder);
                std::vector<uint8_t> model = original;
                for (int op = 0; op < 12; ++op) {
                    const int x0 = static_cast<int>(rng() % kW), y0 = static_cast<int>(rng() % kH);
                    // x1 is at least x0 + 1 and at most kW, so the rectangle is never empty and
                    // never leaves the channel. With x0 = 319 it is one column wide.
                    const int x1 = std::min(kW, x0 + 1 + static_cast<int>(rng() % 100));
                    const int y1 = std::min(kH, y0 + 1 + static_cast<int>(rng() % 100));
                    const RectT<int> r(x0, y0, x1, y1);
                    switch (rng() % 4) {
                    case 0: {  // a fill from a small set of values: cache hits across threads
                        uint8_t v = static_cast<uint8_t>(rng() % 4);
                        mine.fillRect(r, &v);
                        for (int y = y0; y < y1; ++y)
                            std::memset(&model[static_cast<size_t>(y) * kW + x0], v, static_cast<size_t>(x1 - x0));
                        break;
                    }
                    case 1: {  // a bulk write
                        std::vector<uint8_t> buf(static_cast<size_t>(x1 - x0) * (y1 - y0));
                        // The values depend on the thread: thread 3 writes 93 to 95. Samples that
                        // leaked in from another thread's block would therefore differ from the
                        // model.
                        for (auto& b : buf)
                            b = static_cast<uint8_t>(t * 31 + static_cast<int>(rng() % 3));
                        setData(mine, r, buf.data(), static_cast<unsigned>(x1 - x0));
                        for (int y = y0; y < y1; ++y)
                            std::memcpy(&model[static_cast<size_t>(y) * kW + x0],
                                        &buf[static_cast<size_t>(y - y0) * (x1 - x0)], static_cast<size_t>(x1 - x0));
                        break;
                    }
                    case 2: {  // per-tile writes through an accessor
                        const int index = static_cast<int>(rng() % static_cast<unsigned>(mine.tileCount()));
                        DataChannel::TileReadWrite w(&mine, index);
                        const RectT<int> tr = mine.tileRect(index);
                        const uint8_t v = static_cast<uint8_t>(rng() % 2);
                        // 4096 is the whole 64 x 64 tile at one byte per sample, including the
                        // part of a bottom tile below the channel. The model takes just the rows
                        // and columns of tr.
                        std::memset(w.data, v, 4096);
                        for (int y = tr.top; y < tr.bottom; ++y)
                            std::memset(&model[static_cast<size_t>(y) * kW + tr.left], v,
                                        static_cast<size_t>(tr.width()));
                        break;
                    }
                    default: {  // reads that may swap tiles for cached ones
                        uint8_t out;
                        // The answers are ignored. What counts is that looking, and swapping a
                        // tile if that happens, leaves the samples as they were.
                        mine.isMonotone(r, &out);
                        // holder is the channel all eight threads share, so this query runs on the
                        // same slots from several threads at once.
                        holder->isMonotone(r, &out);
                        break;
                    }
                    }
                }
                std::vector<uint8_t> got(static_cast<size_t>(kW) * kH);
                getData(mine, mine.rect(), got.data(), kW);
                if (got != model)
                    ++failures;
            }
        });
    }
    // The joins must come before the checks: they end all access to the shared channel and let go
    // of every holder, which the final count of 1 relies on.
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
    std::vector<uint8_t> after(static_cast<size_t>(kW) * kH);
    getData(*shared, shared->rect(), after.data(), kW);
    EXPECT_EQ(after, original) << "the shared source was written through a copy";
    EXPECT_EQ(shared->refCount(), 1);
}

TEST(DataChannelStress, EightThreadsWriteTheirOwnTilesOfOneChannel)
{
    // 16-bit, with edge tiles on the right and at the bottom.
    constexpr int w = 700, h = 300;
    for (int round = 0; round < 4; ++round) {
        // 700 is ten tiles and 60 columns, 300 is four tiles and 44 rows, which makes 11 x 5 = 55
        // tiles.
        DataChannel channel({w, h}, ctUInt16);
        // Some tiles hold samples, the rest is the blank tile every fresh
        // channel shares; the copy then shares all of them.
        std::vector<uint16_t> model(size_t(w) * h, 0);
        // w / 3 is 233, so samples reach into the first four tile columns and the other seven stay
        // zero.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w / 3; ++x)
                model[size_t(y) * w + x] = uint16_t(x * 31 + y * 17 + round);
        setData(channel, channel.rect(), model.data(), unsigned(w) * 2);
        // Made before the threads start, so each slot's tile has a second holder and a writer
        // cannot write it in place.
        const DataChannel held(channel);
        const std::vector<uint16_t> before = model;
        constexpr int kThreads = 8;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                // Thread t takes slots t, t + 8, t + 16 and so on: thread 0 gets 0 to 48, thread 7
                // gets 7 to 47. No two threads open the same slot, though their slots may hold the
                // same blank tile.
                for (int index = t; index < channel.tileCount(); index += kThreads) {
                    const RectT<int> r = channel.tileRect(index);
                    // Alternates by groups of eight and by round: in round 0 slots 0 to 7 are
                    // written whole and 8 to 15 partly, in round 1 the other way round. The check
                    // below repeats this expression, so the two must change together.
                    const bool whole = (index / kThreads + round) % 2 == 0;
                    // WholeTile goes with a loop that writes each sample inside the channel.
                    // Partial goes with a single write, so the new tile must carry over the old
                    // samples.
                    DataChannel::TileReadWrite tile(&channel, index, DataChannel::TileReadWrite::QuickProbe,
                                                    whole ? DataChannel::TileReadWrite::WholeTile
                                                          : DataChannel::TileReadWrite::Partial);
                    uint16_t* d = reinterpret_cast<uint16_t*>(tile.data);
                    if (whole) {
                        // Rows are 64 samples apart even in a narrower edge tile. The samples
                        // beyond the channel are left unwritten.
                        for (int y = 0; y < r.height(); ++y)
                            for (int x = 0; x < r.width(); ++x)
                                d[y * 64 + x] = uint16_t(index * 7 + x + y);
                    } else {
                        // The setup values end at 12278, so 40000 and up cannot be mistaken for a
                        // sample that was there before.
                        d[0] = uint16_t(40000 + index);  // the rest keeps its samples
                    }
                }
            });
        for (auto& th : threads)
            th.join();
        // Replays the writes on the plain image in one thread. Each slot had one writer, so the
        // order of the threads does not matter to the result.
        for (int index = 0; index < channel.tileCount(); ++index) {
            const RectT<int> r = channel.tileRect(index);
            const bool whole = (index / kThreads + round) % 2 == 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    if (whole)
                        model[size_t(y) * w + x] = uint16_t(index * 7 + (x - r.left) + (y - r.top));
            if (!whole)
                model[size_t(r.top) * w + r.left] = uint16_t(40000 + index);
        }
        std::vector<uint16_t> got(size_t(w) * h), kept(size_t(w) * h);
        getData(channel, channel.rect(), got.data(), unsigned(w) * 2);
        getData(held, held.rect(), kept.data(), unsigned(w) * 2);
        EXPECT_TRUE(got == model) << "round " << round;
        // held must still show the image from before the threads, whatever was written through
        // channel.
        EXPECT_TRUE(kept == before) << "round " << round << ": the copy was written through";
    }
}

} // namespace DataChannelStressTestFile
