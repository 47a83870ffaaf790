// Tile drivers: part cutting, uniform-tile decisions, outside fill, progress and
// cancellation, type checks, and whole calls against a per-pixel reference.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <random>
#include <vector>

#include "datastorage/processing/BaseDataProcessing.h"
#include "datastorage/core/Channel.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessingFactory.h"
#include "datastorage/core/MonotoneCache.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/core/SubtractRect.h"
#include "tests/datastorage/TileDriverTestSupport.h"

namespace TileDriverTestFile {

using namespace Ombri::DataStorage;
using Ombri::PointT;
using Ombri::RectT;
using Ombri::SizeT;
using Ombri::SmartPtr;
using Ombri::Detail::tRegion;
using namespace OmbriTest;

namespace {

// ---- Operations made for the tests --------------------------------------------------

// Coordinates as float samples: exact up to 2^24.
constexpr int kCoordRow = 2048;
// Packs both coordinates into one number that run can unpack again: encode(3, 2) is 2 * 2048 + 3 =
// 4099, and 4099 % 2048 = 3, 4099 / 2048 = 2. The unpacking holds only for 0 <= x < 2048 and y >=
// 0.
float encode(int x, int y)
{
    return static_cast<float>(y * kCoordRow + x);
}

// Every sample holds its own position, so a value read through an argument pointer tells which
// source sample the driver addressed.
DataChannel coordChannel(int w, int h)
{
    return makeChannel<float>(w, h, ctFloat, [](int x, int y) { return encode(x, y); });
}

struct Part {
    // Index as the driver handed it to evalN; the 36-part test shows that it counts the result's
    // tiles row by row.
    int tileIndex;
    RectT<int> rect;  // in result coordinates
};

// Arity-N operation over coordinate channels (float). Every argument k sits at
// offsets[k]; evalN checks that every argument pointer addresses the sample that
// pairs with the same result sample (so each part lies in one tile of every
// argument and rows are 64 apart), writes the result coordinates and records
// the part.
class CoordOp : public BaseDataProcessing {
public:
    // Needs at least n offsets, the same ones that are given to the driver: run reads m_offsets
    // for every argument and always for argument 1.
    CoordOp(int n, std::vector<PointT<int>> offsets) : m_n(n), m_offsets(std::move(offsets)) {}

    // Index 0 is the result and 1 to n are the arguments. Indices outside that range answer 0.
    int argumentType(int index) const override { return index >= 0 && index <= m_n ? ctFloat : 0; }

    // All five evalN overloads pack their pointers into a list and forward to run, so the same
    // checks serve every arity.
    void eval1(void* r, const void* a1, const SizeT<int>& s, int t) const override { run(r, {a1}, s, t); }
    void eval2(void* r, const void* a1, const void* a2, const SizeT<int>& s, int t) const override
    {
        run(r, {a1, a2}, s, t);
    }
    void eval3(void* r, const void* a1, const void* a2, const void* a3, const SizeT<int>& s, int t) const override
    {
        run(r, {a1, a2, a3}, s, t);
    }
    void eval4(void* r, const void* a1, const void* a2, const void* a3, const void* a4, const SizeT<int>& s,
               int t) const override
    {
        run(r, {a1, a2, a3, a4}, s, t);
    }
    void eval5(void* r, const void* a1, const void* a2, const void* a3, const void* a4, const void* a5,
               const SizeT<int>& s, int t) const override
    {
        run(r, {a1, a2, a3, a4, a5}, s, t);
    }

    // Mutable because evalN is const. Nothing guards these two members, so one CoordOp must not be
    // shared between threads.
    mutable std::vector<Part> parts;
    mutable int mismatches = 0;

private:
    void run(void* result, std::vector<const void*> args, const SizeT<int>& size, int tileIndex) const
    {
        // A run wider than a tile stands for whole tile rows.
        const int w = size.width > 64 ? 64 : size.width;
        // A whole tile arrives as (4096, 1) and is read back as w = 64, h = 4096 / 64 = 64. A
        // single row of 64 samples arrives as (64, 1), takes the other branch and still gives h =
        // 1.
        const int h = size.width > 64 ? size.width / 64 : size.height;
        float* out = static_cast<float*>(result);
        // The part's position is not passed to evalN, so it is recovered from the first sample of
        // argument 1: unpack the source coordinates and add that argument's offset. With offset
        // (32, 0) a first value of 32 means source (32, 0), hence result (64, 0).
        const float first = *static_cast<const float*>(args[0]);
        const int x0 = static_cast<int>(first) % kCoordRow + m_offsets[0].x;
        const int y0 = static_cast<int>(first) / kCoordRow + m_offsets[0].y;
        parts.push_back({tileIndex, RectT<int>(x0, y0, x0 + w, y0 + h)});
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Rows in a tile buffer are 64 samples apart however narrow the part is, so the
                // same index serves the result and all arguments.
                const int at = y * 64 + x;
                for (int k = 0; k < m_n; ++k) {
                    const float v = static_cast<const float*>(args[static_cast<size_t>(k)])[at];
                    // Argument k supplies result sample (x, y) from its own sample (x, y) minus
                    // offsets[k]. The first sample of argument 1 matches by construction, since x0
                    // and y0 come from it; all other comparisons are real checks. Differences are
                    // counted here and asserted by the tests after the call.
                    if (v != encode(x0 + x - m_offsets[k].x, y0 + y - m_offsets[k].y))
                        ++mismatches;
                }
                // The result also receives its own coordinates, so a test can read the whole
                // channel back and see which samples were evaluated and whether they landed in the
                // right place.
                out[at] = encode(x0 + x, y0 + y);
            }
        }
    }

    int m_n;
    std::vector<PointT<int>> m_offsets;
};

// Runs the driver of arity args.size().
void drive(const BaseDataProcessing& op, DataProcessingResult& result, const std::vector<DataProcessingArgument>& a,
           BaseProgressData* progress = nullptr)
{
    // Accepts one to five arguments. The default branch stands for five and indexes a[4], so a
    // shorter or empty list must not reach it.
    switch (a.size()) {
    case 1:
        DataProcessing(op, result, a[0], progress);
        break;
    case 2:
        DataProcessing(op, result, a[0], a[1], progress);
        break;
    case 3:
        DataProcessing(op, result, a[0], a[1], a[2], progress);
        break;
    case 4:
        DataProcessing(op, result, a[0], a[1], a[2], a[3], progress);
        break;
    default:
        DataProcessing(op, result, a[0], a[1], a[2], a[3], a[4], progress);
        break;
    }
}

// ---- subtractRect -------------------------------------------------------------------------

struct SubtractCase {
    const char* name;
    RectT<int> a, b;
    // Expected pieces of a outside b in the order subtractRect returns them: the strip above b,
    // the piece to its left, the piece to its right, the strip below.
    std::vector<RectT<int>> want;
};

TEST(TileDriverSubtractRect, PiecesInOrder)
{
    // Right and bottom edges are exclusive, so rectangles that merely touch at x = 4 count as
    // disjoint. In the hole case the strips above and below take the full width 0 to 10, while the
    // side pieces span only b's rows 4 to 7; that keeps the pieces from overlapping.
    const std::vector<SubtractCase> cases = {
        {"a empty", RectT<int>(5, 5, 5, 9), RectT<int>(0, 0, 9, 9), {}},
        {"b empty", RectT<int>(0, 0, 9, 9), RectT<int>(3, 3, 3, 3), {}},
        {"equal", RectT<int>(0, 0, 9, 9), RectT<int>(0, 0, 9, 9), {}},
        {"b covers a", RectT<int>(2, 2, 4, 4), RectT<int>(0, 0, 9, 9), {}},
        {"disjoint", RectT<int>(0, 0, 4, 4), RectT<int>(4, 0, 8, 4), {RectT<int>(0, 0, 4, 4)}},
        {"hole in the middle",
         RectT<int>(0, 0, 10, 10),
         RectT<int>(3, 4, 6, 7),
         {RectT<int>(0, 0, 10, 4), RectT<int>(0, 4, 3, 7), RectT<int>(6, 4, 10, 7), RectT<int>(0, 7, 10, 10)}},
        {"top-left corner piece",
         RectT<int>(64, 64, 128, 128),
         RectT<int>(64, 64, 65, 65),
         {RectT<int>(65, 64, 128, 65), RectT<int>(64, 65, 128, 128)}},
        {"b overhangs on the left", RectT<int>(10, 0, 20, 5), RectT<int>(0, 0, 15, 5), {RectT<int>(15, 0, 20, 5)}},
    };
    for (const SubtractCase& c : cases) {
        // Four slots suffice because each side of b yields at most one piece.
        RectT<int> out[4];
        const int n = Ombri::Detail::subtractRect(c.a, c.b, out);
        // An assertion that stops the test, since the loop below indexes c.want with the returned
        // count.
        ASSERT_EQ(n, static_cast<int>(c.want.size())) << c.name;
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(out[i] == c.want[static_cast<size_t>(i)]) << c.name << " piece " << i;
    }
}

// ---- Part cutting ---------------------------------------------------------------------------

struct CutCase {
    const char* name;
    SizeT<int> resultSize;
    // In result coordinates, like the expected parts; each offset places the argument's sample (0,
    // 0) in that same system.
    RectT<int> region;
    std::vector<PointT<int>> offsets;  // one per argument; every argument is 256 x 256
    std::vector<RectT<int>> want;      // parts in driver order
};

TEST(TileDriverCut, PartsInDriverOrder)
{
    // A tile is cut wherever a tile border of some argument falls inside it, at offset + 64 * i.
    // Offset 32 puts a border at 96, between 64 and 128, giving two parts. Offsets 10 and 20 cut
    // columns at 74 and 84, and the 5 cuts rows at 69: 3 columns by 2 rows, six parts, listed row
    // by row. Offsets that are multiples of 64 put borders only on the tile's own edges and cut
    // nothing.
    const std::vector<CutCase> cases = {
        {"offset (32, 0): two parts",
         SizeT<int>(128, 64),
         RectT<int>(64, 0, 128, 64),
         {PointT<int>(32, 0)},
         {RectT<int>(64, 0, 96, 64), RectT<int>(96, 0, 128, 64)}},
        {"offset (1, 1): 1x1, 63x1, 1x63, 63x63",
         SizeT<int>(192, 192),
         RectT<int>(64, 64, 128, 128),
         {PointT<int>(1, 1)},
         {RectT<int>(64, 64, 65, 65), RectT<int>(65, 64, 128, 65), RectT<int>(64, 65, 65, 128),
          RectT<int>(65, 65, 128, 128)}},
        {"three arguments, one at (10, 0)",
         SizeT<int>(192, 192),
         RectT<int>(64, 64, 128, 128),
         {PointT<int>(0, 0), PointT<int>(0, 0), PointT<int>(10, 0)},
         {RectT<int>(64, 64, 74, 128), RectT<int>(74, 64, 128, 128)}},
        {"three arguments at (10, 0), (20, 5), (0, 0): six parts",
         SizeT<int>(192, 192),
         RectT<int>(64, 64, 128, 128),
         {PointT<int>(10, 0), PointT<int>(20, 5), PointT<int>(0, 0)},
         {RectT<int>(64, 64, 74, 69), RectT<int>(74, 64, 84, 69), RectT<int>(84, 64, 128, 69),
          RectT<int>(64, 69, 74, 128), RectT<int>(74, 69, 84, 128), RectT<int>(84, 69, 128, 128)}},
        {"aligned offsets (64, 0) and (-64, 64): one part",
         SizeT<int>(192, 192),
         RectT<int>(64, 64, 128, 128),
         {PointT<int>(64, 0), PointT<int>(-64, 64)},
         {RectT<int>(64, 64, 128, 128)}},
        {"region of 10 x 10 inside a tile",
         SizeT<int>(100, 100),
         RectT<int>(10, 10, 20, 20),
         {PointT<int>(0, 0)},
         {RectT<int>(10, 10, 20, 20)}},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        DataChannel result(c.resultSize, ctFloat);
        std::vector<DataChannel> channels;
        // Reserving keeps the channels at fixed addresses while the loop below builds arguments
        // from them one by one. Without it a push_back could move the earlier channels.
        channels.reserve(c.offsets.size());
        std::vector<DataProcessingArgument> args;
        for (const PointT<int>& o : c.offsets) {
            channels.push_back(coordChannel(256, 256));
            args.emplace_back(channels.back(), o);
        }
        // The operation gets the same offsets as the driver's arguments; otherwise every check in
        // run would compare against the wrong source sample.
        CoordOp op(static_cast<int>(c.offsets.size()), c.offsets);
        DataProcessingResult res(result, regionOf({c.region}));
        drive(op, res, args);
        // Checked apart from the rectangles: a part can have the right shape and still be given
        // pointers to the wrong samples.
        EXPECT_EQ(op.mismatches, 0);
        ASSERT_EQ(op.parts.size(), c.want.size());
        for (size_t i = 0; i < c.want.size(); ++i) {
            const RectT<int>& g = op.parts[i].rect;
            EXPECT_TRUE(g == c.want[i]) << "part " << i << " is (" << g.left << ", " << g.top << ", " << g.right
                                        << ", " << g.bottom << ")";
        }
    }
}

// Five arguments at distinct unaligned offsets: a full inner tile is cut into 36
// parts that cover it exactly once, each reading one tile of every argument.
TEST(TileDriverCut, FiveArgumentsGiveAtMost36Parts)
{
    // The borders fall at 65, 66, 67, 68 and 69 in both directions. This makes six columns of
    // widths 1, 1, 1, 1, 1 and 59, six rows of the same heights, and 6 * 6 = 36 parts.
    const std::vector<PointT<int>> offsets = {PointT<int>(1, 1), PointT<int>(2, 2), PointT<int>(3, 3),
                                              PointT<int>(4, 4), PointT<int>(5, 5)};
    std::vector<DataChannel> channels;
    for (int i = 0; i < 5; ++i)
        channels.push_back(coordChannel(256, 256));
    // Arguments are built only after the channel vector has stopped growing, so no reserve is
    // needed here.
    std::vector<DataProcessingArgument> args;
    for (int i = 0; i < 5; ++i)
        args.emplace_back(channels[static_cast<size_t>(i)], offsets[static_cast<size_t>(i)]);
    DataChannel result(SizeT<int>(192, 192), ctFloat);
    CoordOp op(5, offsets);
    DataProcessingResult res(result, regionOf({RectT<int>(64, 64, 128, 128)}));
    drive(op, res, args);
    EXPECT_EQ(op.mismatches, 0);
    EXPECT_EQ(op.parts.size(), 36u);
    // One counter per sample of the tile that starts at (64, 64). A gap between parts leaves a 0
    // and an overlap leaves a 2, which the part count alone would not reveal.
    std::vector<int> cover(64 * 64, 0);
    for (const Part& p : op.parts) {
        // 192 samples make 3 tiles per row, so tile column 1 in tile row 1 has index 1 * 3 + 1 =
        // 4. All 36 parts must report it.
        EXPECT_EQ(p.tileIndex, 1 * 3 + 1);
        for (int y = p.rect.top; y < p.rect.bottom; ++y)
            for (int x = p.rect.left; x < p.rect.right; ++x)
                ++cover[static_cast<size_t>((y - 64) * 64 + (x - 64))];
    }
    for (size_t i = 0; i < cover.size(); ++i)
        ASSERT_EQ(cover[i], 1) << "sample (" << 64 + i % 64 << ", " << 64 + i / 64 << ")";
}

// A full-width part reaches evalN as one run of 64 x h samples; narrower ones as
// (w, h).
TEST(TileDriverCut, FullWidthPartsAreOneRun)
{
    // Only records what it is called with and writes nothing to the result, so this test says
    // nothing about the samples produced.
    struct SizeOp : BaseDataProcessing {
        int argumentType(int i) const override { return i == 0 || i == 1 ? ctUInt8 : 0; }
        void eval1(void*, const void*, const SizeT<int>& s, int t) const override
        {
            sizes.push_back(s);
            tiles.push_back(t);
        }
        mutable std::vector<SizeT<int>> sizes;
        mutable std::vector<int> tiles;
    };
    // The x ^ y pattern varies inside every tile. A uniform tile would take the one-sample route
    // and record a 1 x 1 size instead of the part's own.
    DataChannel a = makeChannel<uint8_t>(100, 100, ctUInt8, [](int x, int y) { return uint8_t(x ^ y); });
    DataChannel r(SizeT<int>(100, 100), ctUInt8);
    SizeOp op;
    DataProcessingResult res(r, regionOf({RectT<int>(0, 0, 100, 100)}));
    ProgressData progress(true);
    DataProcessing(op, res, DataProcessingArgument(a), &progress);
    // 100 = 64 + 36 in both directions, so there are four tiles. The two in the left column are 64
    // wide and arrive as runs of 64 * 64 = 4096 and 64 * 36 = 2304 samples. The two in the right
    // column are 36 wide and keep their width and height, because the gap up to the next row of 64
    // must be skipped.
    ASSERT_EQ(op.sizes.size(), 4u);
    EXPECT_TRUE(op.sizes[0] == SizeT<int>(4096, 1));
    EXPECT_TRUE(op.sizes[1] == SizeT<int>(36, 64));
    EXPECT_TRUE(op.sizes[2] == SizeT<int>(64 * 36, 1));
    EXPECT_TRUE(op.sizes[3] == SizeT<int>(36, 36));
    EXPECT_EQ(op.tiles, (std::vector<int>{0, 1, 2, 3}));
    // Progress counts tiles, and each tile touched by the region is stepped once.
    EXPECT_EQ(progress.total, 4);
    EXPECT_EQ(progress.done.load(), 4);
}

// ---- Uniform-tile decisions ----------------------------------------------------------------

// 8-bit operation of arity 1 or 2 whose decision is scripted; evaluation writes
// a1 + 1 (wrapping), the 1x1 evaluation included.
class ScriptedOp : public BaseDataProcessing {
public:
    // Makes the monotoneAction overrides forward to the base class. The value lies above both
    // arities used here, so it cannot be mistaken for the number of an argument to copy.
    static constexpr int kUseBase = 1000;
    // The type list has n + 1 entries, result first and then the arguments. Leaving it empty makes
    // all of them ctUInt8.
    ScriptedOp(int n, int answer, bool trivial = false, std::vector<int> types = {})
        : m_n(n), m_answer(answer), m_trivial(trivial), m_types(std::move(types))
    {
        if (m_types.empty())
            m_types.assign(static_cast<size_t>(n + 1), ctUInt8);
    }
    int argumentType(int i) const override { return i >= 0 && i <= m_n ? m_types[static_cast<size_t>(i)] : 0; }
    bool isTrivial() const override { return m_trivial; }
    // A non-null pointer means the driver found that argument uniform in the part; null means that
    // it varies. The question is recorded before it is answered, so tests can check both how often
    // the driver asked and what it knew. A scripted answer from 1 up to the arity asks for a copy
    // of that argument.
    int monotoneAction1(const void* u1) const override
    {
        decisions.push_back({u1 != nullptr});
        return m_answer == kUseBase ? BaseDataProcessing::monotoneAction1(u1) : m_answer;
    }
    int monotoneAction2(const void* u1, const void* u2) const override
    {
        decisions.push_back({u1 != nullptr, u2 != nullptr});
        return m_answer == kUseBase ? BaseDataProcessing::monotoneAction2(u1, u2) : m_answer;
    }
    // Both overloads compute from argument 1 alone. Argument 2 influences only the cutting and the
    // uniform decision.
    void eval1(void* r, const void* a1, const SizeT<int>& s, int) const override { run(r, a1, s); }
    void eval2(void* r, const void* a1, const void*, const SizeT<int>& s, int) const override { run(r, a1, s); }

    // One entry per question asked, each with one flag per argument, true where the argument was
    // uniform.
    mutable std::vector<std::vector<bool>> decisions;
    // Counts evalN calls, not samples, so a 1 x 1 evaluation and a whole tile each add one.
    mutable int evaluations = 0;

private:
    void run(void* r, const void* a1, const SizeT<int>& s) const
    {
        ++evaluations;
        // Result and argument 1 are handled as bytes whatever types were declared. Tests that
        // declare other types must therefore script an answer that never leads to evaluation.
        auto* out = static_cast<uint8_t*>(r);
        const auto* in = static_cast<const uint8_t*>(a1);
        // The loops suit both forms of part: a run of (4096, 1) passes through the buffer in one
        // row, a narrower part uses the step of 64. Values wrap, so 255 becomes 0.
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                out[y * 64 + x] = static_cast<uint8_t>(in[y * 64 + x] + 1);
    }
    int m_n, m_answer;
    bool m_trivial;
    std::vector<int> m_types;
};

// Gets the cache's tile for the given value. Comparing its address with that of a result tile
// shows whether the driver installed the shared tile or filled a separate one with equal samples.
SmartPtr<TileDescriptor> constantTile(int elementSize, const void* value)
{
    SmartPtr<TileDescriptor> t;
    MonotoneCache::getMonotone(t, elementSize, value);
    return t;
}

TEST(TileDriverUniform, BaseDecisionFillsWholeTileWithSharedConstant)
{
    // The left tile is uniform at 100 and the right one holds its column number, so one call goes
    // through both routes.
    DataChannel a = makeChannel<uint8_t>(128, 64, ctUInt8, [](int x, int) { return uint8_t(x < 64 ? 100 : x); });
    DataChannel r(SizeT<int>(128, 64), ctUInt8);
    ScriptedOp op(1, ScriptedOp::kUseBase);
    DataProcessingResult res(r, regionOf({RectT<int>(0, 0, 128, 64)}));
    DataProcessing(op, res, DataProcessingArgument(a));
    const uint8_t v = 101;
    // The address is compared because equal samples would also come from an ordinary filled tile;
    // the content is checked separately below.
    EXPECT_EQ(r.tileAt(0).get(), constantTile(1, &v).get()) << "uniform tile not made a shared constant tile";
    // One 1x1 evaluation for the uniform tile, one for the varying tile.
    EXPECT_EQ(op.evaluations, 2);
    const std::vector<uint8_t> got = readChannel<uint8_t>(r);
    std::vector<uint8_t> want(128 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            want[static_cast<size_t>(y * 128 + x)] = uint8_t(x < 64 ? 101 : x + 1);
    EXPECT_EQ(firstDifference(got, want, 128), "");
}

TEST(TileDriverUniform, FillOneSampleOnPartChangesOnlyThePart)
{
    DataChannel a(SizeT<int>(64, 64), ctUInt8);
    const uint8_t seven = 7;
    a.fillRect(a.rect(), &seven);
    DataChannel r = makeChannel<uint8_t>(64, 64, ctUInt8, [](int x, int y) { return uint8_t(x + y); });
    // The argument is uniform at 7, so a single evaluation gives 8 and that value is spread over
    // the part. The region covers only 10 x 10 samples of the tile, so the tile cannot be replaced
    // as a whole and everything around the part must keep x + y.
    ScriptedOp op(1, BaseDataProcessing::FillOneSample);
    DataProcessingResult res(r, regionOf({RectT<int>(10, 20, 20, 30)}));
    DataProcessing(op, res, DataProcessingArgument(a));
    std::vector<uint8_t> want(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            want[static_cast<size_t>(y * 64 + x)] = (x >= 10 && x < 20 && y >= 20 && y < 30) ? 8 : uint8_t(x + y);
    EXPECT_EQ(firstDifference(readChannel<uint8_t>(r), want, 64), "");
}

TEST(TileDriverUniform, CopyOfVaryingTileOfSameTypeSharesIt)
{
    DataChannel a = makeChannel<uint8_t>(128, 128, ctUInt8, [](int x, int y) { return uint8_t(x * 3 + y); });
    DataChannel m(SizeT<int>(128, 128), ctUInt8);
    // The uniform second argument is what makes the driver ask at all: the operation is not
    // trivial and argument 1 varies in every tile.
    const uint8_t one = 1;
    m.fillRect(m.rect(), &one);
    DataChannel r(SizeT<int>(128, 128), ctUInt8);
    // Answer 1 means a copy of argument 1. For a whole tile of the same type the result can take
    // over the argument's descriptor, hence equal addresses and no evaluation.
    ScriptedOp op(2, 1);
    DataProcessingResult res(r, regionOf({RectT<int>(0, 0, 128, 128)}));
    DataProcessing(op, res, DataProcessingArgument(a), DataProcessingArgument(m));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.tileAt(i).get(), a.tileAt(i).get()) << "tile " << i << " copied instead of shared";
    EXPECT_EQ(op.evaluations, 0);
}

TEST(TileDriverUniform, CopyOfUniformArgumentOfAnotherTypeIsConverted)
{
    DataChannel a(SizeT<int>(64, 64), ctUInt16);
    // 50 * 257 + 100 = 12950; adding 127 gives 13077, and 13077 / 257 = 50 in whole numbers. The
    // extra 100 makes the conversion round instead of dividing evenly.
    const uint16_t v16 = 50 * 257 + 100;  // (v + 127) / 257 = 50
    a.fillRect(a.rect(), &v16);
    // The result stays 8-bit while argument 1 is 16-bit, so sharing the argument's tile is
    // impossible and the copied value must be converted.
    struct Op16 : ScriptedOp {
        Op16() : ScriptedOp(1, 1, false, {ctUInt8, ctUInt16}) {}
    } op;
    DataChannel whole(SizeT<int>(64, 64), ctUInt8);
    DataProcessingResult res1(whole, regionOf({RectT<int>(0, 0, 64, 64)}));
    DataProcessing(op, res1, DataProcessingArgument(a));
    const uint8_t v8 = 50;
    // A uniform source over a whole tile ends as the shared constant tile of the converted value.
    EXPECT_EQ(whole.tileAt(0).get(), constantTile(1, &v8).get());

    // The second call covers only part of a tile, so the converted 50 is written into those 10 x
    // 10 samples and the surrounding 9s must survive.
    DataChannel partial = makeChannel<uint8_t>(64, 64, ctUInt8, [](int, int) { return uint8_t(9); });
    DataProcessingResult res2(partial, regionOf({RectT<int>(5, 5, 15, 15)}));
    DataProcessing(op, res2, DataProcessingArgument(a));
    std::vector<uint8_t> want(64 * 64, 9);
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x)
            want[static_cast<size_t>(y * 64 + x)] = 50;
    EXPECT_EQ(firstDifference(readChannel<uint8_t>(partial), want, 64), "");
}

// Aligned offsets keep one part per tile, so a whole varying tile is still shared.
TEST(TileDriverUniform, CopyAtAlignedOffsetSharesTheMatchingTile)
{
    DataChannel a = makeChannel<uint8_t>(192, 64, ctUInt8, [](int x, int y) { return uint8_t(x * 5 + y); });
    DataChannel m(SizeT<int>(192, 64), ctUInt8);
    DataChannel r(SizeT<int>(128, 64), ctUInt8);
    ScriptedOp op(2, 1);
    DataProcessingResult res(r, regionOf({r.rect()}));
    // With offset (-64, 0) result column x reads argument column x + 64, so result tile 0 matches
    // argument tile 1 and result tile 1 matches argument tile 2. The channel m is uniform as
    // constructed, which brings the question to a non-trivial operation.
    DataProcessing(op, res, DataProcessingArgument(a, PointT<int>(-64, 0)), DataProcessingArgument(m, PointT<int>(-64, 0)));
    EXPECT_EQ(r.tileAt(0).get(), a.tileAt(1).get());
    EXPECT_EQ(r.tileAt(1).get(), a.tileAt(2).get());
}

// An answer above the arity is outside the contract: the part is evaluated.
TEST(TileDriverUniform, AnswerAboveArityEvaluates)
{
    DataChannel a(SizeT<int>(64, 64), ctUInt8);
    DataChannel r = makeChannel<uint8_t>(64, 64, ctUInt8, [](int x, int) { return uint8_t(x); });
    // Arity 1 with answer 2 names an argument that does not exist. The new channel reads as 0, so
    // evaluation writes 1 everywhere and replaces the old column numbers.
    ScriptedOp op(1, 2);
    DataProcessingResult res(r, regionOf({r.rect()}));
    DataProcessing(op, res, DataProcessingArgument(a));
    EXPECT_EQ(op.evaluations, 1);
    EXPECT_EQ(firstDifference(readChannel<uint8_t>(r), std::vector<uint8_t>(64 * 64, 1), 64), "");
}

// The result channel copied onto itself one sample to the right within one tile:
// source and destination share the tile buffer, and every sample takes its left
// neighbour's value from before the call.
TEST(TileDriverUniform, CopyFromResultChannelAtAnOffsetInTheSameTile)
{
    DataChannel r = makeChannel<uint8_t>(64, 4, ctUInt8, [](int x, int y) { return uint8_t(x * 3 + y * 50); });
    const std::vector<uint8_t> before = readChannel<uint8_t>(r);
    // Trivial, because the channel varies and the driver would otherwise evaluate without asking
    // for the copy.
    ScriptedOp op(1, 1, /*trivial*/ true);
    DataProcessingResult res(r, regionOf({r.rect()}));
    DataProcessing(op, res, DataProcessingArgument(r, PointT<int>(1, 0)));
    std::vector<uint8_t> want(before);
    // Column 0 has no source at offset 1 and fill is not set, so it keeps its value. Row 0 starts
    // 0, 3, 6 and must become 0, 0, 3; a plain left-to-right copy within the buffer would drag the
    // first value along the whole row.
    for (int y = 0; y < 4; ++y)
        for (int x = 1; x < 64; ++x)
            want[static_cast<size_t>(y * 64 + x)] = before[static_cast<size_t>(y * 64 + x - 1)];
    EXPECT_EQ(firstDifference(readChannel<uint8_t>(r), want, 64), "");
}

// An evaluated operation whose argument is the result channel shifted within the
// same tile reads the values from before the call, whatever the width of the
// part (a vector kernel reads 16 samples ahead, a scalar loop one).
TEST(TileDriverUniform, EvaluationFromResultChannelAtAnOffsetInTheSameTile)
{
    for (int shift : {1, 16}) {
        SCOPED_TRACE(shift);
        DataChannel r = makeChannel<uint8_t>(64, 4, ctUInt8, [](int x, int y) { return uint8_t(x * 3 + y * 50); });
        const DataChannel b = makeChannel<uint8_t>(64, 4, ctUInt8, [](int x, int) { return uint8_t(x & 7); });
        const std::vector<uint8_t> before = readChannel<uint8_t>(r);
        const std::vector<uint8_t> bs = readChannel<uint8_t>(b);
        // A real operation from the factory rather than a scripted one, so its own kernel is what
        // meets the overlapping buffers.
        const auto add = Ombri::DataStorage::GetDataProcessing_add(ctUInt8, ctUInt8, ctUInt8);
        DataProcessingResult res(r, regionOf({r.rect()}));
        DataProcessing(*add, res, DataProcessingArgument(r, PointT<int>(shift, 0)), DataProcessingArgument(b));
        std::vector<uint8_t> want(before);
        // Columns left of the shift have no source and stay as they were. At shift 1, column 2 of
        // row 0 must be before[1] + bs[2] = 3 + 2 = 5. Reading column 1 after it was overwritten
        // with 0 + 1 = 1 would give 3 instead.
        for (int y = 0; y < 4; ++y)
            for (int x = shift; x < 64; ++x) {
                const size_t i = static_cast<size_t>(y * 64 + x);
                // The sum saturates at 255 instead of wrapping.
                want[i] = uint8_t(std::min(255, before[i - static_cast<size_t>(shift)] + bs[i]));
            }
        EXPECT_EQ(firstDifference(readChannel<uint8_t>(r), want, 64), "");
    }
}

TEST(TileDriverUniform, KeepResultLeavesTheTileAlone)
{
    DataChannel a(SizeT<int>(64, 64), ctUInt8);
    DataChannel r = makeChannel<uint8_t>(64, 64, ctUInt8, [](int x, int y) { return uint8_t(x * y); });
    // Holding the descriptor keeps the old tile alive, so a new tile cannot reuse its address and
    // make the comparison below pass by accident.
    const SmartPtr<TileDescriptor> before = r.tileAt(0);
    // The argument is left as constructed and counts as uniform, so the driver asks and receives
    // KeepResult. Zero evaluations shows that the answer was followed.
    ScriptedOp op(1, BaseDataProcessing::KeepResult);
    DataProcessingResult res(r, regionOf({RectT<int>(0, 0, 64, 64)}));
    DataProcessing(op, res, DataProcessingArgument(a));
    EXPECT_EQ(r.tileAt(0).get(), before.get());
    EXPECT_EQ(op.evaluations, 0);
}

TEST(TileDriverUniform, CopyOfResultChannelOntoItselfChangesNothing)
{
    DataChannel r = makeChannel<uint8_t>(128, 64, ctUInt8, [](int x, int y) { return uint8_t(x + 2 * y); });
    const std::vector<uint8_t> before = readChannel<uint8_t>(r);
    const SmartPtr<TileDescriptor> t0 = r.tileAt(0);
    // Trivial is needed to reach the copy decision for varying tiles. At offset (0, 0) source and
    // destination are the same samples, and tile 0 must even keep its descriptor.
    ScriptedOp op(1, 1, /*trivial*/ true);
    DataProcessingResult res(r, regionOf({RectT<int>(0, 0, 128, 64)}));
    DataProcessing(op, res, DataProcessingArgument(r));
    EXPECT_EQ(firstDifference(readChannel<uint8_t>(r), before, 128), "");
    EXPECT_EQ(r.tileAt(0).get(), t0.get());
}

TEST(TileDriverUniform, DecisionAskedOnlyForUniformPartsUnlessTrivial)
{
    struct Case {
        const char* name;
        bool trivial;
        size_t wantDecisions;
    };
    // The left tile is uniform and the right one varies. A non-trivial operation is asked about
    // the left one only, a trivial one about both. The answer is Evaluate each time, so the
    // evaluation count is 2 in either case.
    for (const Case& c : {Case{"not trivial", false, 1}, Case{"trivial", true, 2}}) {
        SCOPED_TRACE(c.name);
        DataChannel a = makeChannel<uint8_t>(128, 64, ctUInt8, [](int x, int) { return uint8_t(x < 64 ? 4 : x); });
        DataChannel r(SizeT<int>(128, 64), ctUInt8);
        ScriptedOp op(1, BaseDataProcessing::Evaluate, c.trivial);
        DataProcessingResult res(r, regionOf({RectT<int>(0, 0, 128, 64)}));
        DataProcessing(op, res, DataProcessingArgument(a));
        EXPECT_EQ(op.decisions.size(), c.wantDecisions);
        EXPECT_EQ(op.evaluations, 2);
    }
}

// In place: the result channel as argument 1 at (0, 0), a second argument that
// cuts every tile in four. The uniform state of the result's tile holds only for
// the first part: later parts may read samples written by earlier ones.
TEST(TileDriverUniform, ResultChannelArgumentIsUniformOnlyForFirstPart)
{
    DataChannel r(SizeT<int>(64, 64), ctUInt8);
    const uint8_t v = 40;
    r.fillRect(r.rect(), &v);
    DataChannel b = makeChannel<uint8_t>(128, 128, ctUInt8, [](int x, int y) { return uint8_t(x + y); });
    // Trivial, so that the driver asks for all four parts and the recorded flags show what it
    // believed about each.
    ScriptedOp op(2, BaseDataProcessing::Evaluate, /*trivial*/ true);
    DataProcessingResult res(r, regionOf({RectT<int>(0, 0, 64, 64)}));
    // Offset (-7, -9) puts b's inner tile borders at column 57 and row 55, cutting the tile into
    // parts of 57 x 55, 7 x 55, 57 x 9 and 7 x 9.
    DataProcessing(op, res, DataProcessingArgument(r), DataProcessingArgument(b, PointT<int>(-7, -9)));
    ASSERT_EQ(op.decisions.size(), 4u);
    EXPECT_TRUE(op.decisions[0][0]);
    // Once the first part has written 41 into its share, the tile no longer holds one value. A
    // uniform flag for a later part would be stale even though that part's own samples are still
    // 40.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_FALSE(op.decisions[i][0]) << "part " << i;
    // Every sample was incremented exactly once, reading before writing.
    EXPECT_EQ(firstDifference(readChannel<uint8_t>(r), std::vector<uint8_t>(64 * 64, 41), 64), "");
}

// ---- Outside fill, progress and cancellation ----------------------------------------------------

struct FillCase {
    const char* name;
    SizeT<int> resultSize;
    RectT<int> region;
    std::vector<RectT<int>> argRects;  // argument sizes and offsets (left, top = offset)
    // Whether samples of the region that some argument does not cover are overwritten with
    // fillValue; otherwise they keep their old content.
    bool fill;
    uint8_t fillValue;
};

// Result 16-bit; the operation writes a fixed 1000 on every evaluated sample.
TEST(TileDriverFill, OutsideFillAgainstReference)
{
    // A sample is evaluated only where the region, the result channel and all arguments overlap.
    // In the 128 case the region is clipped to columns 0 to 90 and rows 10 to 100, the argument
    // reaches column 60 and row 80, and the rest of the clipped region receives 128 * 257 = 32896.
    const std::vector<FillCase> cases = {
        {"partly outside the argument, fill 0", SizeT<int>(100, 100), RectT<int>(0, 0, 100, 100),
         {RectT<int>(30, 40, 130, 140)}, true, 0},
        {"partly outside, no fill", SizeT<int>(100, 100), RectT<int>(0, 0, 100, 100),
         {RectT<int>(30, 40, 130, 140)}, false, 0},
        {"fill value 128 converted to 16-bit", SizeT<int>(100, 100), RectT<int>(-20, 10, 90, 120),
         {RectT<int>(-5, 0, 60, 80)}, true, 128},
        {"third argument narrower: columns 50 to 150", SizeT<int>(200, 70), RectT<int>(0, 0, 200, 70),
         {RectT<int>(0, 0, 200, 70), RectT<int>(0, 0, 200, 70), RectT<int>(50, 0, 150, 70)}, true, 3},
        {"no overlap: the whole region is filled", SizeT<int>(100, 100), RectT<int>(0, 0, 50, 50),
         {RectT<int>(60, 60, 100, 100)}, true, 255},
        {"no overlap, no fill", SizeT<int>(100, 100), RectT<int>(0, 0, 50, 50), {RectT<int>(60, 60, 100, 100)},
         false, 255},
        {"region outside the result channel", SizeT<int>(100, 100), RectT<int>(120, 0, 150, 50),
         {RectT<int>(0, 0, 200, 200)}, true, 9},
        {"inside: nothing to fill", SizeT<int>(100, 100), RectT<int>(10, 10, 20, 20), {RectT<int>(0, 0, 100, 100)},
         true, 9},
    };
    // Overrides eval1 and eval3 only, so each case must list one or three arguments. The constant
    // 1000 differs from the initial samples, which stay at or below 275, and is no multiple of
    // 257, so it cannot be confused with a fill either.
    struct Write1000 : BaseDataProcessing {
        explicit Write1000(int n) : n(n) {}
        int argumentType(int i) const override { return i == 0 ? ctUInt16 : (i <= n ? ctUInt8 : 0); }
        void put(void* r, const SizeT<int>& s) const
        {
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x)
                    static_cast<uint16_t*>(r)[y * 64 + x] = 1000;
        }
        void eval1(void* r, const void*, const SizeT<int>& s, int) const override { put(r, s); }
        void eval3(void* r, const void*, const void*, const void*, const SizeT<int>& s, int) const override
        {
            put(r, s);
        }
        int n;
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int W = c.resultSize.width, H = c.resultSize.height;
        DataChannel r = makeChannel<uint16_t>(W, H, ctUInt16, [](int x, int y) { return uint16_t(7 + x + y); });
        std::vector<DataChannel> channels;
        for (const RectT<int>& ar : c.argRects)
            channels.push_back(makeChannel<uint8_t>(ar.width(), ar.height(), ctUInt8, [](int, int) {
                return uint8_t(1);
            }));
        // Varying arguments, so that no uniform shortcut applies.
        for (DataChannel& ch : channels) {
            // This touches only the tile that contains sample (0, 0). A tile that stays uniform
            // gives the same picture, because the operation writes 1000 whatever it reads.
            const uint8_t two = 2;
            ch.fillRect(RectT<int>(0, 0, 1, 1), &two);
        }
        std::vector<DataProcessingArgument> args;
        for (size_t i = 0; i < channels.size(); ++i)
            args.emplace_back(channels[i], c.argRects[i].topLeft());
        Write1000 op(static_cast<int>(args.size()));
        DataProcessingResult res(r, regionOf({c.region}));
        res.fill = c.fill;
        res.fillValue = c.fillValue;
        drive(op, res, args);

        // The reference visits only samples of the channel, so parts of a region beyond its edges
        // drop out without a separate check.
        std::vector<uint16_t> want(static_cast<size_t>(W) * H);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                uint16_t v = uint16_t(7 + x + y);
                const bool inRegion =
                    x >= c.region.left && x < c.region.right && y >= c.region.top && y < c.region.bottom;
                bool covered = inRegion;
                // One argument that misses the sample is enough to make it uncovered. In the
                // three-argument case the narrow third one limits evaluation to columns 50 to 150.
                for (const RectT<int>& ar : c.argRects)
                    covered = covered && x >= ar.left && x < ar.right && y >= ar.top && y < ar.bottom;
                // Being covered takes precedence over fill. The factor 257 maps 8-bit to 16-bit so
                // that 255 becomes 65535.
                if (covered)
                    v = 1000;
                else if (inRegion && c.fill)
                    v = uint16_t(c.fillValue * 257);
                want[static_cast<size_t>(y) * W + x] = v;
            }
        }
        EXPECT_EQ(firstDifference(readChannel<uint16_t>(r), want, W), "");
    }
}

TEST(TileDriverFill, FillValueConvertedToFloat)
{
    DataChannel a(SizeT<int>(10, 10), ctUInt8);
    DataChannel r(SizeT<int>(20, 20), ctFloat);
    // KeepResult leaves the overlapping 10 x 10 samples at their initial 0, so any other value in
    // the result comes from the fill. It also keeps the byte-writing evaluation away from the
    // float result.
    ScriptedOp op(1, BaseDataProcessing::KeepResult, false, {ctFloat, ctUInt8});
    DataProcessingResult res(r, regionOf({RectT<int>(0, 0, 20, 20)}));
    res.fill = true;
    res.fillValue = 51;
    DataProcessing(op, res, DataProcessingArgument(a));
    const std::vector<float> got = readChannel<float>(r);
    // The comparison is bit for bit, so the expected value multiplies by the reciprocal; dividing
    // by 255 could round differently in the last bit.
    const float want = 51.0f * (1.0f / 255.0f);
    // (5, 5) lies inside the argument, (15, 15) lies beyond it in both directions and (15, 5) only
    // to the right, so different pieces of the outside area are sampled.
    EXPECT_EQ(got[5 * 20 + 5], 0.0f);
    EXPECT_TRUE(sameBits(got[15 * 20 + 15], want)) << got[15 * 20 + 15];
    EXPECT_TRUE(sameBits(got[5 * 20 + 15], want));
}

// A layer mask that does not overlap its layer at all hides the layer: the
// masking multiplies the layer's alpha by the mask with the outside filled by 0.
TEST(TileDriverFill, MaskMissingTheLayerHidesIt)
{
    SmartPtr<BaseDataProcessing> mul = GetDataProcessing_mul(ctUInt8, ctUInt8, ctUInt8);
    // Stops the test before the pointer is dereferenced if the factory has no operation for these
    // types.
    ASSERT_TRUE(mul);
    DataChannel alpha = makeChannel<uint8_t>(80, 80, ctUInt8, [](int x, int) { return uint8_t(200 + x % 50); });
    DataChannel mask(SizeT<int>(30, 30), ctUInt8);
    const uint8_t full = 255;
    mask.fillRect(mask.rect(), &full);
    // The alpha channel is both result and first argument. It covers the whole region, so the
    // missing overlap comes from the mask alone. The fill value stays at its default, and the
    // expected zeros depend on that.
    DataProcessingResult res(alpha, regionOf({alpha.rect()}));
    res.fill = true;
    DataProcessing(*mul, res, DataProcessingArgument(alpha), DataProcessingArgument(mask, PointT<int>(500, 500)));
    EXPECT_EQ(firstDifference(readChannel<uint8_t>(alpha), std::vector<uint8_t>(80 * 80, 0), 80), "");
}

TEST(TileDriverProgress, TotalCountsTilesPerRectangle)
{
    struct Case {
        const char* name;
        std::vector<RectT<int>> rects;
        int wantTotal;
        int wantEvaluations;
    };
    // Tiles are counted once for each rectangle: two rectangles inside tile 0 give 2, not 1. The
    // 10 x 10 square from 60 to 70 crosses the border at 64 in both directions and gives 4. At
    // offset (0, 0) no tile is cut, so evaluations equal tiles.
    const std::vector<Case> cases = {
        {"whole 100 x 100", {RectT<int>(0, 0, 100, 100)}, 4, 4},
        {"10 x 10 in one tile", {RectT<int>(10, 10, 20, 20)}, 1, 1},
        {"two rectangles sharing tile 0", {RectT<int>(0, 0, 10, 10), RectT<int>(20, 0, 30, 10)}, 2, 2},
        {"straddling four tiles", {RectT<int>(60, 60, 70, 70)}, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataChannel a = makeChannel<uint8_t>(100, 100, ctUInt8, [](int x, int y) { return uint8_t(x * y); });
        DataChannel r(SizeT<int>(100, 100), ctUInt8);
        ScriptedOp op(1, BaseDataProcessing::Evaluate);
        tRegion<int> region;
        for (const RectT<int>& rect : c.rects)
            region.add(rect);
        DataProcessingResult res(r, region);
        ProgressData progress(true);
        DataProcessing(op, res, DataProcessingArgument(a), &progress);
        EXPECT_EQ(progress.total, c.wantTotal);
        EXPECT_EQ(progress.done.load(), c.wantTotal);
        EXPECT_EQ(op.evaluations, c.wantEvaluations);
    }
}

// Requests cancellation from inside the driver's own progress call, which makes the stopping point
// exact without a second thread.
class CancelOnFirstStep : public BaseProgressData {
public:
    void step() override
    {
        // The base step runs first, so the finished tile is still counted before the request is
        // raised.
        BaseProgressData::step();
        cancel.store(true);
    }
};

TEST(TileDriverProgress, CancelAfterFirstTileStopsTheWalkAndTheFill)
{
    // The argument is 8 columns narrower than the result, which leaves columns 120 to 127 for the
    // fill. They must still read 77 afterwards; with equal widths a fill that ignored the
    // cancellation would go unnoticed.
    DataChannel a = makeChannel<uint8_t>(120, 128, ctUInt8, [](int x, int y) { return uint8_t(x + y); });
    DataChannel r = makeChannel<uint8_t>(128, 128, ctUInt8, [](int, int) { return uint8_t(77); });
    ScriptedOp op(1, BaseDataProcessing::Evaluate);
    DataProcessingResult res(r, regionOf({r.rect()}));
    res.fill = true;
    CancelOnFirstStep progress;
    DataProcessing(op, res, DataProcessingArgument(a), &progress);
    // The total is set for all four tiles before the walk starts, while only the first is done.
    // The tile that was finished keeps its new values; nothing is rolled back.
    EXPECT_EQ(progress.total, 4);
    EXPECT_EQ(progress.done.load(), 1);
    std::vector<uint8_t> want(128 * 128, 77);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            want[static_cast<size_t>(y * 128 + x)] = uint8_t(x + y + 1);
    EXPECT_EQ(firstDifference(readChannel<uint8_t>(r), want, 128), "");
}

TEST(TileDriverProgress, CancelBeforeTheCallDoesNothing)
{
    DataChannel a = makeChannel<uint8_t>(64, 64, ctUInt8, [](int x, int) { return uint8_t(x); });
    DataChannel r(SizeT<int>(64, 64), ctUInt8);
    const SmartPtr<TileDescriptor> before = r.tileAt(0);
    ScriptedOp op(1, BaseDataProcessing::Evaluate);
    DataProcessingResult res(r, regionOf({RectT<int>(0, 0, 80, 80)}));
    res.fill = true;
    res.fillValue = 3;
    ProgressData progress(true);
    // Distinct starting numbers show whether the driver touched the progress object: a reset or a
    // new total would replace 17 and 5.
    progress.setTotal(17);
    progress.step(5);
    progress.cancel.store(true);
    DataProcessing(op, res, DataProcessingArgument(a), &progress);
    EXPECT_EQ(progress.total, 17);
    EXPECT_EQ(progress.done.load(), 5);
    EXPECT_EQ(op.evaluations, 0);
    // The same descriptor shows that the result tile was not even replaced by one with equal
    // samples.
    EXPECT_EQ(r.tileAt(0).get(), before.get());
}

// ---- Type checks ----------------------------------------------------------------------------------

class TileDriverDeathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The style is a global flag of the test framework, so the previous value is saved here
        // and restored in TearDown; other tests would otherwise inherit the change.
        m_style = GTEST_FLAG_GET(death_test_style);
        // This style re-executes the test binary for the child process instead of continuing from
        // a bare fork, which matters in a program that also starts threads.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    void TearDown() override { GTEST_FLAG_SET(death_test_style, m_style); }

private:
    std::string m_style;
};

TEST_F(TileDriverDeathTest, WrongArgumentTypeIsFatal)
{
    DataChannel r(SizeT<int>(64, 64), ctUInt8);
    DataChannel a8(SizeT<int>(64, 64), ctUInt8);
    DataChannel a16(SizeT<int>(64, 64), ctUInt16);
    ScriptedOp op(2, BaseDataProcessing::Evaluate);
    // The statement runs in a child process, so nothing it does reaches this one. The pattern is a
    // regular expression, hence the escaped parentheses. Types appear as numbers in the message:
    // -1 for ctUInt8, -2 for ctUInt16 and -3 for ctFloat.
    EXPECT_DEATH(
        {
            DataProcessingResult res(r, regionOf({r.rect()}));
            DataProcessing(op, res, DataProcessingArgument(a8), DataProcessingArgument(a16));
        },
        "Different type of argument2 \\( DataChannel: -2, Function: -1 \\)");
    // Argument 0 in the message is the result. Both real arguments have the right type here, so
    // only the result can trigger the failure.
    EXPECT_DEATH(
        {
            DataChannel rf(SizeT<int>(64, 64), ctFloat);
            DataProcessingResult res(rf, regionOf({rf.rect()}));
            DataProcessing(op, res, DataProcessingArgument(a8), DataProcessingArgument(a8));
        },
        "Different type of argument0 \\( DataChannel: -3, Function: -1 \\)");
}

// With an empty region only the result's type is compared.
TEST_F(TileDriverDeathTest, EmptyRegionChecksOnlyTheResult)
{
    DataChannel r(SizeT<int>(64, 64), ctUInt8);
    DataChannel a16(SizeT<int>(64, 64), ctUInt16);
    ScriptedOp op(1, BaseDataProcessing::Evaluate);
    DataProcessingResult res(r, tRegion<int>());
    // The 16-bit argument does not match the 8-bit operation, yet the call must return normally:
    // with no rectangles in the region the argument is never compared or read.
    DataProcessing(op, res, DataProcessingArgument(a16));
    EXPECT_EQ(op.evaluations, 0);
}

// ---- Whole calls against a per-pixel reference -----------------------------------------------------

// result (16-bit) = sum over k of k * a_k (8-bit arguments); the base decisions
// (one evaluated sample where every argument tile is uniform).
class WeightedSum : public BaseDataProcessing {
public:
    explicit WeightedSum(int n) : m_n(n) {}
    // Beyond the arity the answer is 0, so one class can stand for any number of arguments from 1
    // to 5.
    int argumentType(int i) const override { return i == 0 ? ctUInt16 : (i >= 1 && i <= m_n ? ctUInt8 : 0); }
    void eval1(void* r, const void* a1, const SizeT<int>& s, int) const override { run(r, {a1}, s); }
    void eval2(void* r, const void* a1, const void* a2, const SizeT<int>& s, int) const override
    {
        run(r, {a1, a2}, s);
    }
    void eval3(void* r, const void* a1, const void* a2, const void* a3, const SizeT<int>& s, int) const override
    {
        run(r, {a1, a2, a3}, s);
    }
    void eval4(void* r, const void* a1, const void* a2, const void* a3, const void* a4, const SizeT<int>& s,
               int) const override
    {
        run(r, {a1, a2, a3, a4}, s);
    }
    void eval5(void* r, const void* a1, const void* a2, const void* a3, const void* a4, const void* a5,
               const SizeT<int>& s, int) const override
    {
        run(r, {a1, a2, a3, a4, a5}, s);
    }

private:
    void run(void* r, std::vector<const void*> a, const SizeT<int>& s) const
    {
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                // Different weights make swapped arguments visible: values 10 and 20 give 10 + 40
                // = 50, the other way round 20 + 20 = 40. The largest sum, 255 * (1 + 2 + 3 + 4 +
                // 5) = 3825, fits the 16-bit result.
                unsigned sum = 0;
                for (int k = 0; k < m_n; ++k)
                    sum += unsigned(k + 1) * static_cast<const uint8_t*>(a[static_cast<size_t>(k)])[y * 64 + x];
                static_cast<uint16_t*>(r)[y * 64 + x] = static_cast<uint16_t>(sum);
            }
    }
    int m_n;
};

TEST(TileDriverReference, WeightedSumOverOffsetsAndUniformTiles)
{
    // The fixed seed repeats the same draws on every run of one build, so a failing trial can be
    // found again by its number in the trace.
    std::mt19937 rng(20240611);
    for (int trial = 0; trial < 40; ++trial) {
        // Cycles through 1 to 5 arguments, which gives each arity eight of the forty trials.
        const int n = 1 + trial % 5;
        SCOPED_TRACE("trial " + std::to_string(trial) + ", arguments " + std::to_string(n));
        std::uniform_int_distribution<int> sizeDist(40, 200), offDist(-90, 90), byteDist(0, 255);
        const int W = sizeDist(rng), H = sizeDist(rng);
        // Initial samples stay between 59801 and 60199, far above any weighted sum, so a sample
        // that should have been evaluated but was not stands out.
        DataChannel r = makeChannel<uint16_t>(W, H, ctUInt16, [](int x, int y) { return uint16_t(60000 + x - y); });
        std::vector<DataChannel> channels;
        std::vector<RectT<int>> placed;
        std::vector<std::vector<uint8_t>> values;
        for (int k = 0; k < n; ++k) {
            const int w = sizeDist(rng), h = sizeDist(rng);
            // In every seventh trial the whole-number division leaves -1, 0 or 1, so the offsets
            // become -64, 0 or 64 and no tile is cut. The other trials use arbitrary offsets from
            // -90 to 90.
            const PointT<int> off(trial % 7 == 0 ? 64 * (offDist(rng) / 64) : offDist(rng),
                                  trial % 7 == 0 ? 64 * (offDist(rng) / 64) : offDist(rng));
            // Even tiles hold one value, odd tiles vary.
            const uint8_t c = static_cast<uint8_t>(byteDist(rng));
            const unsigned salt = static_cast<unsigned>(byteDist(rng));
            // Constant and varying tiles alternate like a chessboard, so one call meets parts with
            // all, some or no arguments uniform.
            channels.push_back(makeChannel<uint8_t>(w, h, ctUInt8, [&](int x, int y) {
                return ((x / 64 + y / 64) % 2 == 0) ? c : uint8_t((x * 7 + y * 13 + salt) & 0xff);
            }));
            // The argument's rectangle in result coordinates; its top-left corner doubles as the
            // offset given to the driver.
            placed.emplace_back(off.x, off.y, off.x + w, off.y + h);
            // The reference works on this plain copy, so it does not depend on tiles once the
            // driver runs.
            values.push_back(readChannel<uint8_t>(channels.back()));
        }
        std::vector<DataProcessingArgument> args;
        for (int k = 0; k < n; ++k)
            args.emplace_back(channels[static_cast<size_t>(k)], placed[static_cast<size_t>(k)].topLeft());
        tRegion<int> region;
        // The two rectangles are separated by ten rows, from H / 2 + 10 to H / 2 + 20, which must
        // stay untouched. Their edges can lie beyond the channel, so clipping is exercised as
        // well.
        region.add(RectT<int>(offDist(rng) / 3, offDist(rng) / 3, W - offDist(rng) / 4, H / 2 + 10));
        region.add(RectT<int>(W / 3, H / 2 + 20, W + 10, H + 5));
        const bool fill = trial % 2 == 0;
        const uint8_t fillValue = static_cast<uint8_t>(byteDist(rng));

        WeightedSum op(n);
        DataProcessingResult res(r, region);
        res.fill = fill;
        res.fillValue = fillValue;
        drive(op, res, args);

        std::vector<uint16_t> want(static_cast<size_t>(W) * H);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                uint16_t v = uint16_t(60000 + x - y);
                bool inRegion = false;
                for (const RectT<int>& rr : region)
                    inRegion = inRegion || (x >= rr.left && x < rr.right && y >= rr.top && y < rr.bottom);
                bool covered = inRegion;
                unsigned sum = 0;
                // The loop ends at the first argument that misses the sample. The partial sum left
                // by then is never used, because covered is false.
                for (int k = 0; k < n && covered; ++k) {
                    const RectT<int>& p = placed[static_cast<size_t>(k)];
                    covered = x >= p.left && x < p.right && y >= p.top && y < p.bottom;
                    // Subtracting the rectangle's corner turns result coordinates into the
                    // argument's own, and its width is the row length of the plain copy.
                    if (covered)
                        sum += unsigned(k + 1) *
                               values[static_cast<size_t>(k)][static_cast<size_t>((y - p.top) * p.width() + x - p.left)];
                }
                if (covered)
                    v = static_cast<uint16_t>(sum);
                else if (inRegion && fill)
                    v = static_cast<uint16_t>(fillValue * 257);
                want[static_cast<size_t>(y) * W + x] = v;
            }
        }
        // Stops at the first trial that differs, since later ones would add little to the report.
        ASSERT_EQ(firstDifference(readChannel<uint16_t>(r), want, W), "");
    }
}

// Coordinates through every arity at random offsets: each evaluated sample reads
// the samples that pair with it in every argument.
TEST(TileDriverReference, CoordinatesThroughEveryArity)
{
    std::mt19937 rng(77);
    // With 300 x 300 channels and offsets from -100 to 100, the square from 100 to 200 is covered
    // by every argument, so each arity evaluates something.
    std::uniform_int_distribution<int> offDist(-100, 100);
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE("arguments " + std::to_string(n));
        std::vector<PointT<int>> offsets;
        std::vector<DataChannel> channels;
        for (int k = 0; k < n; ++k) {
            offsets.emplace_back(offDist(rng), offDist(rng));
            channels.push_back(coordChannel(300, 300));
        }
        std::vector<DataProcessingArgument> args;
        for (int k = 0; k < n; ++k)
            args.emplace_back(channels[static_cast<size_t>(k)], offsets[static_cast<size_t>(k)]);
        DataChannel r(SizeT<int>(250, 230), ctFloat);
        CoordOp op(n, offsets);
        // The region overhangs the 250 x 230 result on the left, right and bottom but starts at
        // row 5, so only the top rows are excluded.
        DataProcessingResult res(r, regionOf({RectT<int>(-10, 5, 260, 231)}));
        drive(op, res, args);
        EXPECT_EQ(op.mismatches, 0);
        // Each argument adds at most one vertical and one horizontal cut to a tile, so n arguments
        // give at most n + 1 columns and n + 1 rows: 4 parts for one argument, 36 for five.
        for (const Part& p : op.parts)
            ASSERT_LE(std::count_if(op.parts.begin(), op.parts.end(),
                                    [&](const Part& q) { return q.tileIndex == p.tileIndex; }),
                      (n + 1) * (n + 1));
        const std::vector<float> got = readChannel<float>(r);
        for (int y = 0; y < 230; ++y) {
            for (int x = 0; x < 250; ++x) {
                // Only the region's top edge needs testing, because its other three edges lie
                // outside the result.
                bool covered = y >= 5;
                for (int k = 0; k < n; ++k)
                    covered = covered && x - offsets[static_cast<size_t>(k)].x >= 0 &&
                              x - offsets[static_cast<size_t>(k)].x < 300 &&
                              y - offsets[static_cast<size_t>(k)].y >= 0 && y - offsets[static_cast<size_t>(k)].y < 300;
                // Fill is not set, so uncovered samples keep the 0 of a new channel.
                const float want = covered ? encode(x, y) : 0.0f;
                ASSERT_EQ(got[static_cast<size_t>(y * 250 + x)], want) << "at (" << x << ", " << y << ")";
            }
        }
    }
}

// Drivers keep their state in the call: threads sharing argument channels, each
// with its own result and operation, get what one thread gets.
TEST(TileDriverReference, ConcurrentCallsOnDifferentResults)
{
    DataChannel a = makeChannel<uint8_t>(300, 200, ctUInt8, [](int x, int y) { return uint8_t((x * y) >> 3); });
    // The tile column from 64 to 127 is uniform at 9 and the others vary, so the threads share
    // tiles of both kinds.
    DataChannel b = makeChannel<uint8_t>(250, 260, ctUInt8, [](int x, int y) {
        return uint8_t(x / 64 == 1 ? 9 : x + y);
    });
    const tRegion<int> region = regionOf({RectT<int>(0, 0, 280, 240)});
    // Operation and result object are created inside each call; only the two argument channels and
    // the region are shared, and all are just read.
    auto runOnce = [&](DataChannel& r) {
        WeightedSum op(2);
        DataProcessingResult res(r, region);
        // The arguments overlap in columns 17 to 267 and rows 5 to 205. Outside that the fill
        // writes 257, so every sample of the result is defined by the call.
        res.fill = true;
        res.fillValue = 1;
        DataProcessing(op, res, DataProcessingArgument(a, PointT<int>(-3, 5)), DataProcessingArgument(b, PointT<int>(17, -9)));
    };
    DataChannel single(SizeT<int>(280, 240), ctUInt16);
    runOnce(single);
    const std::vector<uint16_t> want = readChannel<uint16_t>(single);
    // All results exist before the first thread starts, so the vector does not grow while threads
    // hold references into it.
    std::vector<DataChannel> results;
    for (int i = 0; i < 4; ++i)
        results.emplace_back(SizeT<int>(280, 240), ctUInt16);
    std::vector<std::thread> threads;
    // The index is captured by value, since the loop variable changes while the threads are
    // running.
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            // Repeating the call overwrites every sample with the same value, so the expected
            // content stays that of one call while the threads have longer to overlap.
            for (int k = 0; k < 5; ++k)
                runOnce(results[static_cast<size_t>(i)]);
        });
    // The results may be read only after all threads have been joined.
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(firstDifference(readChannel<uint16_t>(results[static_cast<size_t>(i)]), want, 280), "")
            << "thread " << i;
}

} // namespace

} // namespace TileDriverTestFile
