// Building every derived level of a 6000 x 4000 RGB pyramid, against one memcpy
// of the plane's bytes; reading an already current level again in 256 x 256
// rectangles, the way a view's tiles or a filter's bands read it. Each level
// read runs twice: through the pyramid's own validation (New) and through a
// copy of the earlier validation that took no lock for its marks (Old), so that
// one run compares the two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "datastorage/planes/ScaleData.h"

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace Ombri {
namespace DataStorage {

// The earlier validation, kept here only as the benchmark's yardstick: it
// changed the region and the marks before taking the level's lock and set a
// tile's mark before the tile was rebuilt (safe from one thread only).
struct PyramidLevelBenchAccess {
    // Clips a rectangle to the level's bounds. One that lies wholly outside comes back with its
    // edges touching or crossed, so callers test isEmpty() on the result.
    static RectT<int> cutToLevel(const RectT<int>& r, const SizeT<int>& size)
    {
        if (r.isEmpty())
            return r;
        return RectT<int>(std::max(0, r.left), std::max(0, r.top), std::min(size.width, r.right),
                          std::min(size.height, r.bottom));
    }
    // Scales by mul / div, rounding left and top down and right and bottom up so that partly
    // covered samples stay included: 3 to 7 halved gives 1 to 4, doubled gives 6 to 14. Products
    // are formed in 64 bits and clamped to int afterwards. The rounding directions hold for
    // coordinates from 0 up, which tiles cut to a level have.
    static RectT<int> scaleRect(const RectT<int>& r, int64_t mul, int64_t div)
    {
        return RectT<int>(Grid::clampToInt(int64_t(r.left) * mul / div), Grid::clampToInt(int64_t(r.top) * mul / div),
                          Grid::clampToInt((int64_t(r.right) * mul + div - 1) / div),
                          Grid::clampToInt((int64_t(r.bottom) * mul + div - 1) / div));
    }

    // Rebuilds the unmarked tiles of one channel under rectIn, after a recursive call has brought
    // the samples they derive from up to date. Each call moves one level nearer the base, so the
    // depth is at most the distance to it.
    static void validate(const PyramidLevel& level, const RectT<int>& rectIn, Channel channel)
    {
        const int c = PyramidLevel::slotOf(channel);
        const RectT<int> rect = cutToLevel(rectIn, level.size);
        // Slot 0 stops here as well as a negative slot, so channelReadOnly hands out slot 0
        // without rebuilding anything.
        if (c <= 0 || rect.isEmpty())
            return;
        // Aligned outward because the loop below rebuilds whole tiles, even where rect touches
        // only a corner of one.
        level.invalidRegion.subtract(Grid::alignOutward(rect));
        const DataPyramid& pyramid = *level.pyramid;
        const int base = pyramid.baseLevelIndex();
        const int index = level.index;
        // The base level has no source to derive from; the recursion ends here.
        if (index == base)
            return;

        // The source is the neighbour on the base's side: with base 0, level 3 is built from level
        // 2.
        const PyramidLevel& src = pyramid.level(index > base ? index - 1 : index + 1);
        int tx0 = Grid::cellOf(rect.left), tx1 = Grid::cellEnd(rect.right);
        int ty0 = Grid::cellOf(rect.top), ty1 = Grid::cellEnd(rect.bottom);
        if (tx1 == tx0)
            tx1 = tx0 + 1;
        if (ty1 == ty0)
            ty1 = ty0 + 1;
        // A tile's marks share one int, one bit per channel slot: slot 3 uses the value 8.
        const int bit = 1 << c;
        // Palette indices cannot be averaged, since the mean of two indices names an unrelated
        // entry; such levels pick a sample instead, as do pyramids with smoothing off.
        const bool pick = pyramid.paletteRef() || !pyramid.smoothingEnabled();
        for (int ty = ty0; ty < ty1; ++ty) {
            for (int tx = tx0; tx < tx1; ++tx) {
                int& mark = level.validTiles[static_cast<size_t>(ty) * level.tileGrid.width + tx];
                if (mark & bit)
                    continue;
                // Tiles on the right and bottom edges are cut to the level's size.
                const RectT<int> T = Grid::cellRect(tx, ty).intersected(RectT<int>(level.size));
                // Beyond the base a level has half its source's resolution, so a tile spanning 256
                // to 512 reads 512 to 1024. On the other side it has double, and the same tile
                // reads 128 to 256.
                RectT<int> S = index > base ? scaleRect(T, 2, 1) : scaleRect(T, 1, 2);
                S = cutToLevel(S, src.size);
                // Must come before the locks below: the nested call takes src.lock itself while it
                // rebuilds, and would wait on this one if it were already held.
                validate(src, S, channel);
                mark |= bit;

                // Both locks are held for one tile only and taken in the same order at every
                // level, the derived level first and then its source, so the order runs towards
                // the base.
                SpinLocker mine(level.lock);
                SpinLocker theirs(src.lock);
                // Detaching precedes the read of channels[c], so that dst is the channel in place
                // after it.
                const_cast<PyramidLevel&>(level).detachSlot(c);
                DataChannel* dst = level.channels[c].get();
                const DataChannel* from = src.channels[c].get();
                if (!dst || !from || S.isEmpty())
                    continue;
                // Halving averages or picks; building a level larger than its source repeats
                // samples with Nearest.
                if (index > base)
                    pick ? scaleData<HalfPick>(*dst, *from, T, S, nullptr)
                         : scaleData<HalfAverage>(*dst, *from, T, S, nullptr);
                else
                    scaleData<Nearest>(*dst, *from, T, S, nullptr);
            }
        }
    }

    // PyramidLevel::channelReadOnly with the earlier validation.
    static const DataChannel* channelReadOnly(const PyramidLevel& level, const RectT<int>& rect, Channel c)
    {
        const int s = PyramidLevel::slotOf(c);
        if (s < 0)
            return nullptr;
        const RectT<int> cut = cutToLevel(rect, level.size);
        if (!cut.isEmpty() && level.hasChannel(c))
            validate(level, cut, c);
        // Taken only after validate, which locks this level itself. The lock covers fetching the
        // pointer, not the caller's later use of it.
        SpinLocker locker(level.lock);
        return level.channels[s].get();
    }
};

} // namespace DataStorage
} // namespace Ombri

namespace {

constexpr int kW = 6000, kH = 4000;
const ChannelSet kRGB{Channel::Red, Channel::Green, Channel::Blue};

enum class Validation { New, Old };

// Sends a read down one of the two validations, so that the benchmarks differ in nothing else.
const DataChannel* readChannel(Validation v, const PyramidLevel& level, const RectT<int>& rect, Channel c)
{
    return v == Validation::New ? level.channelReadOnly(rect, c)
                                : PyramidLevelBenchAccess::channelReadOnly(level, rect, c);
}

// Fills each channel from a fixed seed, so runs see the same data. One random row is drawn per 64
// lines and repeated through them, which keeps setup short.
PixelPlane makePlane(ChannelType type)
{
    PixelPlane plane(kRGB, type, SizeT<int>(kW, kH));
    const int es = elementSize(type);
    std::vector<unsigned char> row(static_cast<size_t>(kW) * es);
    std::mt19937 rng(7);
    for (Channel c : kRGB) {
        DataChannel* ch = plane.channelWriteOnly(c);
        for (int y = 0; y < kH; y += 64) {
            // With bytes up to 0x3F the largest float is 0x3F3F3F3F, about 0.75, and the largest
            // 16-bit sample is 16191.
            for (auto& b : row)
                b = static_cast<unsigned char>(rng() & 0x3F);  // keep floats finite and small
            // 4000 is 62 blocks of 64 and a last one of 32 lines.
            const int h = std::min(64, kH - y);
            std::vector<unsigned char> block(row.size() * h);
            for (int k = 0; k < h; ++k)
                std::memcpy(&block[row.size() * k], row.data(), row.size());
            setData(*ch, RectT<int>(0, y, kW, y + h), block.data(), static_cast<unsigned>(row.size()));
        }
    }
    return plane;
}

// A new pyramid in each iteration starts without current tiles; its construction is timed too.
// Levels are read in ascending order, so each finds its source already built.
void buildAllLevels(benchmark::State& state, ChannelType type, Validation v)
{
    PixelPlane plane = makePlane(type);
    for (auto _ : state) {
        DataPyramid p(plane);
        for (int i = 1; i < p.levelCount(); ++i)
            for (Channel c : kRGB)
                benchmark::DoNotOptimize(readChannel(v, p.level(i), p.level(i).rect(), c));
    }
    // Counts the source plane's bytes, not those of the derived levels, so the rate compares
    // directly with the memcpy case.
    state.SetBytesProcessed(state.iterations() * int64_t(kW) * kH * 3 * elementSize(type));
}

// Level 1 (3000 x 2000), every tile current: each read validates its rectangle,
// finds nothing to rebuild and copies the channel's samples out (or, with
// `pixels` off, only takes the channels: the cost of the validation alone).
void rereadLevel(benchmark::State& state, ChannelType type, Validation v, bool pixels)
{
    PixelPlane plane = makePlane(type);
    DataPyramid p(plane);
    const PyramidLevel& level = p.level(1);
    // Untimed first read that makes the whole level current.
    for (Channel c : kRGB)
        readChannel(v, level, level.rect(), c);
    constexpr int kSide = 256;
    const int es = elementSize(type);
    std::vector<unsigned char> buffer(size_t(kSide) * kSide * es);
    for (auto _ : state) {
        for (int y = 0; y < level.size.height; y += kSide)
            for (int x = 0; x < level.size.width; x += kSide) {
                // 3000 x 2000 gives 12 columns and 8 rows; the last column is 184 wide and the
                // last row 208 high. With three channels that is 288 reads per iteration.
                const RectT<int> r(x, y, std::min(x + kSide, level.size.width), std::min(y + kSide, level.size.height));
                for (Channel c : kRGB) {
                    const DataChannel* ch = readChannel(v, level, r, c);
                    if (pixels)
                        getData(*ch, r, buffer.data(), unsigned(r.width() * es));
                    else
                        benchmark::DoNotOptimize(ch);
                }
            }
        benchmark::ClobberMemory();
    }
    // The level's full size is counted even with `pixels` off, where no sample is copied.
    state.SetBytesProcessed(state.iterations() * int64_t(level.size.width) * level.size.height * 3 * es);
}

void BM_PyramidRGB8_New(benchmark::State& s) { buildAllLevels(s, ctUInt8, Validation::New); }
void BM_PyramidRGB8_Old(benchmark::State& s) { buildAllLevels(s, ctUInt8, Validation::Old); }
void BM_PyramidRGB16_New(benchmark::State& s) { buildAllLevels(s, ctUInt16, Validation::New); }
void BM_PyramidRGB16_Old(benchmark::State& s) { buildAllLevels(s, ctUInt16, Validation::Old); }
void BM_PyramidRGBFloat_New(benchmark::State& s) { buildAllLevels(s, ctFloat, Validation::New); }
void BM_PyramidRGBFloat_Old(benchmark::State& s) { buildAllLevels(s, ctFloat, Validation::Old); }

void BM_PyramidRereadRGB8_New(benchmark::State& s) { rereadLevel(s, ctUInt8, Validation::New, true); }
void BM_PyramidRereadRGB8_Old(benchmark::State& s) { rereadLevel(s, ctUInt8, Validation::Old, true); }
void BM_PyramidRereadRGB16_New(benchmark::State& s) { rereadLevel(s, ctUInt16, Validation::New, true); }
void BM_PyramidRereadRGB16_Old(benchmark::State& s) { rereadLevel(s, ctUInt16, Validation::Old, true); }
void BM_PyramidRereadRGBFloat_New(benchmark::State& s) { rereadLevel(s, ctFloat, Validation::New, true); }
void BM_PyramidRereadRGBFloat_Old(benchmark::State& s) { rereadLevel(s, ctFloat, Validation::Old, true); }
void BM_PyramidRereadValidateOnly_New(benchmark::State& s) { rereadLevel(s, ctUInt8, Validation::New, false); }
void BM_PyramidRereadValidateOnly_Old(benchmark::State& s) { rereadLevel(s, ctUInt8, Validation::Old, false); }

void BM_MemcpyRGB8Plane(benchmark::State& state)
{
    const size_t bytes = size_t(kW) * kH * 3;
    // Filling both vectors here touches their memory before timing starts.
    std::vector<unsigned char> a(bytes, 1), b(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        // Together with the escaped pointer, this keeps the compiler from dropping the copy as
        // unused.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}

} // namespace

// Old and New side by side, so that a run compares them under the same load.
BENCHMARK(BM_PyramidRGB8_Old)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PyramidRGB8_New)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PyramidRGB16_Old)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PyramidRGB16_New)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PyramidRGBFloat_Old)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PyramidRGBFloat_New)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PyramidRereadRGB8_Old)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PyramidRereadRGB8_New)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PyramidRereadRGB16_Old)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PyramidRereadRGB16_New)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PyramidRereadRGBFloat_Old)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PyramidRereadRGBFloat_New)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PyramidRereadValidateOnly_Old)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PyramidRereadValidateOnly_New)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyRGB8Plane)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
