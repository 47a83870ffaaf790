// Several threads reading one pyramid at once: every level rebuilt on first
// read by whichever reader comes first, each reader seeing only built tiles, the
// whole pyramid afterwards equal to the same pyramid read by one thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "tests/common/HangWatchdog.h"

namespace DataPyramidThreadsTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {
using Rect = RectT<int>;
using Bytes = std::vector<unsigned char>;

// Five levels whose right and bottom edge tiles are partial on every level.
constexpr int kW = 520, kH = 390;
constexpr int kTrials = 50;
constexpr int kTrialDeadlineMs = 10000;
const Channel kChannels[] = {Channel::Red, Channel::Green};

struct SampleKind {
    const char* name;
    ChannelType type;
};
const SampleKind kKinds[] = {{"8-bit", ctUInt8}, {"16-bit", ctUInt16}, {"float", ctFloat}};

PixelPlane makePlane(ChannelType type, unsigned seed)
{
    PixelPlane plane(ChannelSet{Channel::Red, Channel::Green}, type, SizeT<int>(kW, kH));
    std::mt19937 rng(seed);
    const int es = elementSize(type);
    Bytes bytes(static_cast<size_t>(kW) * kH * es);
    for (Channel c : kChannels) {
        for (size_t i = 0; i < size_t(kW) * kH; ++i) {
            if (type == ctFloat) {
                const float v = float(rng() % 4097) / 4096.0f;
                std::memcpy(&bytes[i * 4], &v, 4);
            } else if (type == ctUInt16) {
                const uint16_t v = static_cast<uint16_t>(rng());
                std::memcpy(&bytes[i * 2], &v, 2);
            } else {
                bytes[i] = static_cast<unsigned char>(rng());
            }
        }
        setData(*plane.channelWriteOnly(c), Rect(plane.size), bytes.data(), static_cast<unsigned>(kW * es));
    }
    return plane;
}

Bytes readRect(const DataChannel& ch, const Rect& r)
{
    Bytes v(static_cast<size_t>(r.width()) * r.height() * ch.elementSize());
    getData(ch, r, v.data(), static_cast<unsigned>(r.width() * ch.elementSize()));
    return v;
}

// As readRect, into `v` zeroed first as a new buffer would be: a reader keeps
// one buffer for all its reads (a fresh one each time made these tests spend a
// third of their time mapping, zeroing and unmapping memory).
const Bytes& readRectInto(const DataChannel& ch, const Rect& r, Bytes& v)
{
    v.assign(static_cast<size_t>(r.width()) * r.height() * ch.elementSize(), 0);
    getData(ch, r, v.data(), static_cast<unsigned>(r.width() * ch.elementSize()));
    return v;
}

// Every level of the pyramid, per channel, read by this thread alone.
struct Reference {
    std::vector<SizeT<int>> sizes;
    std::vector<std::vector<Bytes>> levels;  // [level][channel index]
    size_t es = 1;  // bytes a sample

    explicit Reference(const PixelPlane& plane) : es(size_t(plane.channelReadOnly(Channel::Red)->elementSize()))
    {
        DataPyramid p(plane);
        for (int i = 0; i < p.levelCount(); ++i) {
            const PyramidLevel& l = p.level(i);
            sizes.push_back(l.size);
            levels.emplace_back();
            for (Channel c : kChannels)
                levels.back().push_back(readRect(*l.channelReadOnly(l.rect(), c), l.rect()));
        }
    }

    // Empty when `got` (rectangle r of the level's channel) matches; otherwise
    // the first differing pixel.
    std::string compare(int level, int ci, const Rect& r, const Bytes& got) const
    {
        const Bytes& all = levels[size_t(level)][size_t(ci)];
        const int w = sizes[size_t(level)].width;
        const size_t row = size_t(r.width()) * es;
        for (int y = r.top; y < r.bottom; ++y) {
            const unsigned char* want = &all[(size_t(y) * w + r.left) * es];
            const unsigned char* have = &got[size_t(y - r.top) * row];
            if (std::memcmp(want, have, row) == 0)
                continue;
            for (int x = 0; x < r.width(); ++x)
                if (std::memcmp(want + size_t(x) * es, have + size_t(x) * es, es) != 0) {
                    std::ostringstream s;
                    s << "level " << level << " channel " << ci << " differs at (" << r.left + x << ", " << y
                      << ") in the read of (" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom
                      << ")";
                    return s.str();
                }
        }
        return std::string();
    }
};

// The ways readers take pixels out of a level: the bare channel pointer, the
// interleaved read, a copy into a plane (which holds a reference to the
// level's channel while it copies) and a plane made of the whole level.
enum class ReadPath { Pointer, Buffer, PlaneCopy, PlaneOfLevel };

// The samples land in `v` (the reader's buffer), zeroed first.
const Bytes& readThrough(ReadPath path, const PyramidLevel& level, Channel c, ChannelType type, const Rect& r,
                         Bytes& v)
{
    switch (path) {
    case ReadPath::Pointer:
        return readRectInto(*level.channelReadOnly(r, c), r, v);
    case ReadPath::Buffer: {
        PixelFormat format;
        format.addChannel(c, type);
        v.assign(static_cast<size_t>(r.width()) * r.height() * elementSize(type), 0);
        getData(level, r, v.data(), static_cast<unsigned>(r.width() * elementSize(type)), format);
        return v;
    }
    case ReadPath::PlaneCopy: {
        PixelPlane plane(ChannelSet{c}, type, SizeT<int>(r.width(), r.height()));
        copy(plane, level, ChannelSet{c}, r, PointT<int>(0, 0));
        return readRectInto(*plane.channelReadOnly(c), Rect(plane.size), v);
    }
    case ReadPath::PlaneOfLevel: {
        const PixelPlane plane(level);
        return readRectInto(*plane.channelReadOnly(c), r, v);
    }
    }
    v.clear();
    return v;
}

// Overlapping rectangles over a level: 80 x 80 at a step of 48, the grid moved
// by `shift` so that the readers' rectangles cut each other's tiles.
std::vector<Rect> overlappingRects(const SizeT<int>& size, int shift)
{
    std::vector<Rect> rects;
    for (int y = -shift; y < size.height; y += 48)
        for (int x = -shift; x < size.width; x += 48) {
            const Rect r = Rect(x, y, x + 80, y + 80).intersected(Rect(size));
            if (!r.isEmpty())
                rects.push_back(r);
        }
    return rects;
}

struct Case {
    int threads;
    bool wholeLevels;
};

std::string caseName(const SampleKind& kind, const Case& cs)
{
    std::ostringstream s;
    s << kind.name << ", " << cs.threads << " threads, " << (cs.wholeLevels ? "whole levels" : "overlapping rectangles");
    return s.str();
}

// One reader: every derived level, half the readers from the finest level up
// and half from the coarsest down, the channels and read paths rotated by the
// reader's number.
void readEveryLevel(const DataPyramid& p, const Reference& ref, ChannelType type, int reader, bool wholeLevels,
                    std::string& fault)
{
    const int n = p.levelCount();
    Bytes buffer;
    for (int k = 1; k < n && fault.empty(); ++k) {
        const int li = reader % 2 == 0 ? k : n - k;
        const PyramidLevel& level = p.level(li);
        for (int j = 0; j < 2 && fault.empty(); ++j) {
            const int ci = (reader / 2 + j) % 2;
            const Channel c = kChannels[ci];
            if (wholeLevels) {
                const ReadPath path = static_cast<ReadPath>((reader + li) % 4);
                fault = ref.compare(li, ci, level.rect(), readThrough(path, level, c, type, level.rect(), buffer));
                continue;
            }
            int m = reader + li;
            for (const Rect& r : overlappingRects(level.size, (reader * 13 + li * 7) % 48)) {
                const ReadPath path = static_cast<ReadPath>(m++ % 3);
                fault = ref.compare(li, ci, r, readThrough(path, level, c, type, r, buffer));
                if (!fault.empty())
                    break;
            }
        }
    }
}

// Runs the readers of one trial, released together once all have started.
std::vector<std::string> runTrial(const DataPyramid& p, const Reference& ref, ChannelType type, const Case& cs)
{
    std::vector<std::string> faults(static_cast<size_t>(cs.threads));
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < cs.threads; ++t)
        readers.emplace_back([&, t] {
            ready.fetch_add(1);
            while (!go.load(std::memory_order_acquire))
                std::this_thread::yield();
            readEveryLevel(p, ref, type, t, cs.wholeLevels, faults[size_t(t)]);
        });
    while (ready.load() < cs.threads)
        std::this_thread::yield();
    go.store(true, std::memory_order_release);
    for (auto& r : readers)
        r.join();
    return faults;
}

// Every case of one sample type: 2, 4 and 8 readers over whole levels and over
// overlapping rectangles, a fresh pyramid in each trial.
void readersOfOneKind(const SampleKind& kind)
{
    const Case cases[] = {{2, true}, {4, true}, {8, true}, {2, false}, {4, false}, {8, false}};
    const PixelPlane plane = makePlane(kind.type, 11);
    const Reference ref(plane);
    ASSERT_EQ(ref.sizes.size(), 5u);
    Bytes buffer;
    for (const Case& cs : cases) {
        const std::string name = caseName(kind, cs);
        for (int trial = 0; trial < kTrials; ++trial) {
            DataPyramid p(plane);
            std::vector<std::string> faults;
            {
                OmbriTest::HangWatchdog dog("DataPyramidThreads (" + name + ") trial " + std::to_string(trial),
                                            kTrialDeadlineMs);
                faults = runTrial(p, ref, kind.type, cs);
            }
            for (size_t t = 0; t < faults.size(); ++t)
                ASSERT_TRUE(faults[t].empty()) << name << ", trial " << trial << ", reader " << t << ": "
                                               << faults[t];
            // The pyramid the readers left behind, read once more by this thread.
            for (int li = 0; li < p.levelCount(); ++li)
                for (int ci = 0; ci < 2; ++ci) {
                    const PyramidLevel& l = p.level(li);
                    const std::string fault =
                        ref.compare(li, ci, l.rect(), readRectInto(*l.channelReadOnly(l.rect(), kChannels[ci]), l.rect(), buffer));
                    ASSERT_TRUE(fault.empty()) << name << ", trial " << trial << " afterwards: " << fault;
                }
        }
    }
}

} // namespace

TEST(DataPyramidThreads, ConcurrentReadersOf8BitLevelsSeeOnlyBuiltTiles) { readersOfOneKind(kKinds[0]); }
TEST(DataPyramidThreads, ConcurrentReadersOf16BitLevelsSeeOnlyBuiltTiles) { readersOfOneKind(kKinds[1]); }
TEST(DataPyramidThreads, ConcurrentReadersOfFloatLevelsSeeOnlyBuiltTiles) { readersOfOneKind(kKinds[2]); }

// A rebuild that finds the level's channel shared gives the level a copy of
// its own; a reader still using the old channel through the bare pointer it
// was handed must keep a live channel when the reference that made it shared
// goes away.
TEST(DataPyramidThreads, RebuildOfASharedChannelKeepsTheOldOneForItsReaders)
{
    const PixelPlane plane = makePlane(ctUInt8, 5);
    const Reference ref(plane);
    DataPyramid p(plane);
    const PyramidLevel& l1 = p.level(1);
    const Rect first(0, 0, 64, 64), second(128, 64, 192, 128);
    const DataChannel* bare = l1.channelReadOnly(first, Channel::Red);
    {
        // Another reader's passing reference (as a copy into a plane holds).
        const SmartPtr<const DataChannel> passing(bare);
        const DataChannel* after = l1.channelReadOnly(second, Channel::Red);
        EXPECT_NE(after, bare) << "the rebuild must not write into a channel somebody else holds";
        EXPECT_TRUE(ref.compare(1, 0, second, readRect(*after, second)).empty());
    }
    EXPECT_TRUE(ref.compare(1, 0, first, readRect(*bare, first)).empty());
    // The level's next change lets the old channel go; the level reads as before.
    p.level(0).InvalidateData(Rect(0, 0, 64, 64), Channel::Red);
    EXPECT_TRUE(ref.compare(1, 0, l1.rect(), readRect(*l1.channelReadOnly(l1.rect(), Channel::Red), l1.rect())).empty());
}

} // namespace DataPyramidThreadsTestFile
