// The LUT tag types: 'mft1', 'mft2', 'mAB ' and 'mBA ', read from bytes built
// here into the LUT model and written back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "cmm/ColorSpace.h"
#include "tests/cmm/IccFixture.h"
#include "tests/cmm/ProfileTestUtil.h"
#include "tests/common/LogCapture.h"

namespace ProfileLutTagsTestFile {

using namespace Ombri::CMM;
using namespace IccFixture;
using ProfileTest::CompareLuts;
using ProfileTest::LoadBytes;
using ProfileTest::SaveBytes;

namespace {

// Header fields the tests vary. The defaults give a version 2.1 RGB profile with an XYZ connection
// space, so none of the Lab-specific scaling applies unless a test sets `pcs` or `colorSpace`
// itself.
struct Context {
    uint32_t version = 0x02100000;
    uint32_t colorSpace = Sig("RGB ");
    uint32_t pcs = Sig("XYZ ");
};

// Wraps one ready-made tag in a whole profile, so the tests go through the normal profile loader.
// The device class is always 'prtr'; version, colour space and connection space come from `c`,
// since they steer how the LUT is read.
QByteArray LutProfile(const Context& c, const char* sig, const QByteArray& tag)
{
    Header h;
    h.version = c.version;
    h.colorSpace = c.colorSpace;
    h.pcs = c.pcs;
    h.deviceClass = Sig("prtr");
    return BuildProfile(h, {{Sig(sig), tag}});
}

// Returns null when the profile does not load, which callers must assert before use. The LUT is
// reached through `p`, so `p` has to stay in scope as long as the pointer is used.
const cLUT* LoadLut(cProfile& p, const Context& c, const char* sig, const QByteArray& tag)
{
    if (!LoadBytes(p, LutProfile(c, sig, tag)))
        return nullptr;
    // The cast is unchecked: `tag` must hold one of the LUT types, not a plain curve.
    return static_cast<const cLUT*>(p.Tag(Sig(sig)));
}

// Samples x^g at n even steps from 0 to 1. It needs n >= 2, since the step divides by n - 1, and g
// > 0 so that the ends are exactly 0 and 65535. An exponent of 1.0 gives a linear table.
std::vector<uint16_t> GammaTable16(int n, double g)
{
    std::vector<uint16_t> t(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        t[size_t(i)] = uint16_t(std::lround(std::pow(i / double(n - 1), g) * 65535.0));
    return t;
}

// The 8-bit form for 'mft1', whose tables have a fixed 256 entries. The result is in bytes; the
// loader is expected to widen them to words.
std::vector<uint8_t> GammaTable8(double g)
{
    std::vector<uint8_t> t(static_cast<size_t>(256));
    for (int i = 0; i < 256; ++i)
        t[size_t(i)] = uint8_t(std::lround(std::pow(i / 255.0, g) * 255.0));
    return t;
}

// Input words of grid node `index` (last input fastest).
std::vector<uint16_t> NodeInputs(int64_t index, int points, int inputs)
{
    // Decodes the node number as digits in base `points`, lowest digit last. Node 5 of a 3-point,
    // 3-input grid has the digits 0, 1, 2 and gives the words 0, 32768, 65535. At least 2 points
    // are needed because of the division by points - 1.
    std::vector<uint16_t> in(static_cast<size_t>(inputs));
    for (int i = inputs - 1; i >= 0; --i) {
        in[size_t(i)] = uint16_t(std::lround((index % points) * 65535.0 / (points - 1)));
        index /= points;
    }
    return in;
}

// Every node of the grid evaluates to its stored outputs.
void ExpectNodesEvaluate(const cLUT& lut, const std::vector<uint16_t>& grid, int points, const char* what)
{
    // A failed ASSERT leaves only this helper, not the calling test, so a loop over cases goes on
    // with its next case.
    ASSERT_TRUE(lut.IsComplete()) << what;
    // The grid holds one word for each output of each node: 3 inputs, 6 points and 3 outputs make
    // 648 words, hence 216 nodes.
    const int nodes = int(grid.size()) / lut.outputCount;
    for (int n = 0; n < nodes; ++n) {
        const std::vector<uint16_t> in = NodeInputs(n, points, lut.inputCount);
        // Eval works on fixed 16-word buffers here, whatever the channel counts; the words beyond
        // the LUT's inputs stay 0.
        uint16_t inWords[16] = {};
        uint16_t out[16] = {};
        std::copy(in.begin(), in.end(), inWords);
        lut.Eval(inWords, out);
        for (int c = 0; c < lut.outputCount; ++c)
            ASSERT_EQ(out[c], grid[size_t(n * lut.outputCount + c)]) << what << ": node " << n << ", output " << c;
    }
}

} // namespace

// Loads one 'mft2' twice. The first load has output tables close enough to linear to be left out
// of the model, the second has one just past that limit. Curves are kept or dropped for a whole
// side, not for each channel.
TEST(ProfileLutTags, Mft2ReadsTablesGridAndMatrix)
{
    Lut2 l;
    l.inputs = 3;
    l.outputs = 3;
    l.gridPoints = 3;
    l.inTables = {GammaTable16(256, 2.2), GammaTable16(256, 1.8), GammaTable16(256, 1.0)};
    l.grid = CoordinateGrid(3, 3, 3);
    for (auto& v : l.grid)
        v = uint16_t(65535 - v); // inverted, so that the grid is not an identity
    // Output tables all linear within 3: the side is dropped.
    l.outTables = {Ramp16(64), Ramp16(64), Ramp16(64)};
    // A deviation of exactly 3 is still within the tolerance, so this pins the limit from below;
    // the `+= 4` further down pins it from above.
    l.outTables[1][10] += 3;
    cProfile p;
    const cLUT* lut = LoadLut(p, Context(), "A2B0", Mft2Tag(l));
    ASSERT_NE(lut, nullptr);
    EXPECT_EQ(lut->lutType, kLutType_mft2);
    // Comparing the flags in full also shows that no matrix and no output curve stage was set.
    EXPECT_EQ(lut->flags, uint32_t(LutGrid | LutInputCurves));
    EXPECT_EQ(lut->inputCount, 3);
    EXPECT_EQ(lut->outputCount, 3);
    EXPECT_EQ(lut->inParams.gridPoints, 256);
    // `maxIndex` has to be one less than the table length, here 256 entries and a last index of
    // 255.
    EXPECT_EQ(lut->inParams.maxIndex, 255);
    // The third input table is linear, but it is kept because the other two are real curves.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lut->inCurves[i].table, l.inTables[size_t(i)]) << "input table " << i;
        // The stored checksum must match one computed afresh from the loaded table, so it has to
        // be set after the table is filled.
        EXPECT_EQ(lut->inCurves[i].crc, lut->inCurves[i].CalcCrc32()) << "input table " << i;
    }
    EXPECT_TRUE(lut->outCurves[0].table.empty()) << "linear output tables are dropped";
    EXPECT_EQ(lut->gridTable, l.grid);

    // One table off the line by 4 keeps the whole side.
    l.outTables[2][20] += 4;
    // A second profile keeps the LUT from the first load untouched by this one.
    cProfile q;
    const cLUT* kept = LoadLut(q, Context(), "A2B0", Mft2Tag(l));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->flags & LutOutputCurves, uint32_t(LutOutputCurves));
    EXPECT_EQ(kept->outParams.gridPoints, 64);
    EXPECT_EQ(kept->outCurves[2].table, l.outTables[2]);
}

// Runs grids of 1 to 8 inputs and 1 to 15 outputs through Eval and asks for the stored words back
// at each node, without tolerance.
TEST(ProfileLutTags, Mft2GridEvaluatesAtItsNodes)
{
    struct Case {
        const char* name;
        unsigned inputs, outputs, points;
    };
    // Grid sizes whose nodes are whole input words (points - 1 divides 65535),
    // so that every node is reached exactly.
    const Case cases[] = {{"1 in, 3 out", 1, 3, 6},  {"3 in, 3 out", 3, 3, 6},  {"3 in, 4 out", 3, 4, 4},
                          {"4 in, 3 out", 4, 3, 4},  {"4 in, 1 out", 4, 1, 6},  {"5 in, 2 out", 5, 2, 4},
                          {"8 in, 1 out", 8, 1, 2},  {"3 in, 15 out", 3, 15, 2}, {"1 in, 1 out", 1, 1, 16}};
    for (const Case& c : cases) {
        Lut2 l;
        l.inputs = c.inputs;
        l.outputs = c.outputs;
        l.gridPoints = c.points;
        l.grid = CoordinateGrid(int(c.points), int(c.inputs), int(c.outputs));
        // A plain coordinate grid is so regular that reading a neighbouring node could go
        // unnoticed. The XOR breaks the pattern: entry 0 stays as it is, entry 1 is XORed with
        // 2654435761 >> 20 = 2531. The cast keeps the low 16 bits.
        for (size_t i = 0; i < l.grid.size(); ++i)
            l.grid[i] = uint16_t(l.grid[i] ^ (i * 2654435761u >> 20)); // scrambled, but fixed
        cProfile p;
        const cLUT* lut = LoadLut(p, Context(), "A2B1", Mft2Tag(l));
        ASSERT_NE(lut, nullptr) << c.name;
        // With the grid as the only stage, no curve or matrix can shift the input words off the
        // nodes.
        EXPECT_EQ(lut->flags, uint32_t(LutGrid)) << c.name;
        ExpectNodesEvaluate(*lut, l.grid, int(c.points), c.name);
    }
}

// The matrix stage should exist only when it changes something: an identity within tolerance is
// dropped, and so is a matrix on a LUT that does not have 3 inputs.
TEST(ProfileLutTags, Mft2MatrixOnlyForThreeInputsAndOnlyWhenNotIdentity)
{
    struct Case {
        const char* name;
        unsigned inputs;
        double matrix[9];
        bool kept;
    };
    // In steps of 1/65536, 1e-5 is about 0.7 of a step and 2e-4 about 13 steps, so the tolerance
    // must lie between the two.
    const Case cases[] = {
        {"identity", 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}, false},
        {"identity off by 1e-5 everywhere", 3, {1 + 1e-5, 1e-5, 1e-5, 1e-5, 1 + 1e-5, 1e-5, 1e-5, 1e-5, 1 + 1e-5}, false},
        {"a real matrix", 3, {0.9, 0.1, 0, 0, 1.1, 0, 0.02, 0, 0.8}, true},
        {"one entry off by 2e-4", 3, {1, 0, 0, 0, 1, 2e-4, 0, 0, 1}, true},
        {"a real matrix with 4 inputs", 4, {0.9, 0.1, 0, 0, 1.1, 0, 0.02, 0, 0.8}, false},
    };
    for (const Case& c : cases) {
        Lut2 l;
        l.inputs = c.inputs;
        l.outputs = 3;
        l.gridPoints = 2;
        std::copy(c.matrix, c.matrix + 9, l.matrix);
        l.grid = CoordinateGrid(2, int(c.inputs), 3);
        cProfile p;
        const cLUT* lut = LoadLut(p, Context(), "A2B0", Mft2Tag(l));
        ASSERT_NE(lut, nullptr) << c.name;
        EXPECT_EQ((lut->flags & LutMatrix) != 0, c.kept) << c.name;
        if (c.kept) {
            // The nine values are stored row by row: the entry that is off by 2e-4 has index 5 and
            // must land in m[1][2].
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(lut->matrix.m[i / 3][i % 3], S15(c.matrix[i])) << c.name << ", entry " << i;
        }
    }
}

// A grid count of 120 is cut to 100, and reading then goes on right after the bytes actually used.
// The 20 unread grid bytes therefore become the start of the output table.
TEST(ProfileLutTags, Mft1ClampsGridPointsAndScalesBytes)
{
    Lut1 l;
    l.inputs = 1;
    l.outputs = 1;
    l.gridPoints = 120;
    l.inTables = {Ramp8()};
    // The values fall from 255 to 17 without wrapping, so neighbouring bytes differ and an offset
    // in reading shows up.
    for (int i = 0; i < 120; ++i)
        l.grid.push_back(uint8_t(255 - 2 * i));
    l.outTables = {GammaTable8(0.45)};
    cProfile p;
    const cLUT* lut = LoadLut(p, Context(), "A2B0", Mft1Tag(l));
    ASSERT_NE(lut, nullptr);
    EXPECT_EQ(lut->lutType, kLutType_mft1);
    EXPECT_EQ(lut->grid.gridPoints, 100);
    ASSERT_EQ(lut->gridTable.size(), 100u);
    // Multiplying by 257 repeats the byte in both halves of the word and maps 255 to 65535
    // exactly.
    for (size_t i = 0; i < 100; ++i)
        ASSERT_EQ(lut->gridTable[i], l.grid[i] * 257) << "grid entry " << i;
    EXPECT_EQ(lut->flags & LutInputCurves, 0u) << "linear input tables are dropped";
    // What follows the 100 grid bytes is read as the output table.
    ASSERT_EQ(lut->flags & LutOutputCurves, uint32_t(LutOutputCurves));
    EXPECT_EQ(lut->outParams.gridPoints, 256);
    // Grid byte 100 is 255 - 200 = 55, so the first output entry is 55 * 257 = 14135. After the 20
    // leftover bytes, entry 20 is the first byte of the real output table.
    EXPECT_EQ(lut->outCurves[0].table[0], l.grid[100] * 257);
    EXPECT_EQ(lut->outCurves[0].table[20], l.outTables[0][0] * 257);
}

// With a Lab connection space the 8-bit data needs a different scale on the Lab side. Lab outputs
// are handled by widening the grid by 256 instead of 257, Lab inputs by multiplying the matrix by
// 257/256.
TEST(ProfileLutTags, Mft1WithLabConnectionSpace)
{
    Lut1 l;
    l.inputs = 3;
    l.outputs = 3;
    l.gridPoints = 3;
    l.inTables.assign(3, Ramp8());
    // The shift binds tighter than the XOR: 0xFFFF becomes 0xFF ^ 0x35 = 0xCA. The XOR keeps the
    // grid from being a plain ramp.
    for (uint16_t v : CoordinateGrid(3, 3, 3))
        l.grid.push_back(uint8_t(v >> 8 ^ 0x35));
    l.outTables.assign(3, Ramp8());

    struct Case {
        const char* name;
        uint32_t colorSpace;
        const char* sig;
        bool gridBy256;
        bool matrixScaled;
    };
    // The two corrections are independent. A profile with Lab on both sides gets both, which is
    // why the last case sets both flags.
    const Case cases[] = {
        {"device to Lab", Sig("RGB "), "A2B0", true, false},
        {"Lab to device", Sig("RGB "), "B2A0", false, true},
        {"gamut tag", Sig("CMYK"), "gamt", false, true},
        {"preview tag", Sig("CMYK"), "pre1", false, true},
        {"Lab to Lab", Sig("Lab "), "A2B0", true, true},
    };
    for (const Case& c : cases) {
        Context ctx;
        ctx.colorSpace = c.colorSpace;
        ctx.pcs = Sig("Lab ");
        const QByteArray tag = Mft1Tag(l);
        cProfile p;
        const cLUT* lut = LoadLut(p, ctx, c.sig, tag);
        ASSERT_NE(lut, nullptr) << c.name;
        for (size_t i = 0; i < l.grid.size(); ++i)
            ASSERT_EQ(lut->gridTable[i], c.gridBy256 ? l.grid[i] * 256 : l.grid[i] * 257) << c.name << ", entry " << i;
        EXPECT_EQ((lut->flags & LutMatrix) != 0, c.matrixScaled) << c.name;
        if (c.matrixScaled) {
            // The tag's matrix is the identity, so each diagonal entry (index 0, 4, 8) becomes
            // 0x10000 * 257 / 256 = 0x10100. This is no longer an identity, so the stage is kept.
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(lut->matrix.m[i / 3][i % 3], i % 4 == 0 ? 0x10100 : 0) << c.name << ", entry " << i;
        }
        // Saving undoes exactly what loading did: the tag comes back byte for byte.
        const QByteArray saved = SaveBytes(p);
        ASSERT_FALSE(saved.isEmpty()) << c.name;
        EXPECT_EQ(TagBytes(saved, Sig(c.sig)).toHex(), tag.toHex()) << c.name;
        // Loading the saved bytes again also checks that the model itself is stable, not only the
        // tag bytes.
        cProfile again;
        ASSERT_TRUE(LoadBytes(again, saved)) << c.name;
        EXPECT_EQ(CompareLuts(*lut, *static_cast<const cLUT*>(again.Tag(Sig(c.sig)))), "") << c.name;
    }
}

// Scaling a matrix by 257/256 on load and back on save must lose nothing. Rounding on load is off
// by at most half a step, and 256/257 of that is still under half, so rounding on save can restore
// the original.
TEST(ProfileLutTags, Mft1ScaledMatrixSurvivesRoundTrips)
{
    struct Case {
        const char* name;
        double m[9];
    };
    // Large entries need the scaling to be exact to come back unchanged.
    const Case cases[] = {
        {"near identity", {0.95, 0.02, 0.01, 0.03, 1.05, -0.02, 0.0, 0.04, 0.9}},
        {"large entries", {100.789, -37.25, 0.5, 3.999985, 1.0, -2047.5, 1234.56789, 0.0001, -0.75}},
    };
    for (const Case& c : cases) {
        Lut1 l;
        l.inputs = 3;
        l.outputs = 3;
        l.gridPoints = 2;
        std::copy(c.m, c.m + 9, l.matrix);
        l.inTables.assign(3, GammaTable8(1.3));
        for (uint16_t v : CoordinateGrid(2, 3, 3))
            l.grid.push_back(uint8_t(v >> 8));
        l.outTables.assign(3, Ramp8());
        Context ctx;
        ctx.pcs = Sig("Lab ");
        const QByteArray tag = Mft1Tag(l);
        cProfile p;
        const cLUT* lut = LoadLut(p, ctx, "B2A2", tag);
        ASSERT_NE(lut, nullptr) << c.name;
        // For example -0.75 is -49152 in fixed point and must load as -49152 * 257 / 256 = -49344.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(lut->matrix.m[i / 3][i % 3], std::lround(S15(c.m[i]) * 257.0 / 256.0)) << c.name << ", entry " << i;
        QByteArray saved = SaveBytes(p);
        // Each round checks the latest save and then loads and saves it again, so a loss of one
        // step per pass would be caught even if the first save is right.
        for (int round = 0; round < 3; ++round) {
            EXPECT_EQ(TagBytes(saved, Sig("B2A2")).toHex(), tag.toHex()) << c.name << ", round " << round;
            cProfile again;
            ASSERT_TRUE(LoadBytes(again, saved)) << c.name;
            saved = SaveBytes(again);
        }
    }
}

// Recomputes the loader's choice of `shiftLabAxes` from outside: the LUT is evaluated at Lab white
// with the flag off and on, and the loaded flag must be the one that comes nearer to the device
// white.
TEST(ProfileLutTags, Mft1GrayAxisChoiceTakesTheCloserWhite)
{
    // Lab to device: outputs follow the (matrix-scaled) Lab inputs, so the white of
    // Lab lands near (0xFFFF, 0x8080, 0x8080) unshifted and (0xFFFF, 0x8000, 0x8000)
    // shifted; which is closer depends on the device white.
    Lut1 l;
    l.inputs = 3;
    l.outputs = 3;
    l.gridPoints = 2;
    l.inTables.assign(3, Ramp8());
    for (uint16_t v : CoordinateGrid(2, 3, 3))
        l.grid.push_back(uint8_t(v >> 8));
    l.outTables.assign(3, Ramp8());
    struct Case {
        const char* name;
        uint32_t colorSpace;
    };
    const Case cases[] = {{"RGB (white 0xFFFF)", Sig("RGB ")}, {"CMY (white 0)", Sig("CMY ")}};
    // Marks which settings the loader picked. Without this, a loader that ignored the device white
    // could pass if both cases happened to want the same setting.
    bool seen[2] = {false, false};
    for (const Case& c : cases) {
        Context ctx;
        ctx.colorSpace = c.colorSpace;
        ctx.pcs = Sig("Lab ");
        cProfile p;
        const cLUT* loaded = LoadLut(p, ctx, "B2A0", Mft1Tag(l));
        ASSERT_NE(loaded, nullptr) << c.name;
        ASSERT_TRUE(loaded->flags & LutMatrix) << c.name;
        // White in the Lab encoding where L tops out at 0xFF00. The 257/256 matrix turns 0xFF00
        // into 0xFFFF and 0x8000 into 0x8080.
        const uint16_t white[3] = {0xFF00, 0x8000, 0x8000};
        const uint16_t* target = nullptr;
        // Fills `target` with the device white for this colour space and returns how many
        // components to compare.
        const int n = EndPointsBySpace(c.colorSpace, &target, nullptr);
        auto distance = [&](bool shift) {
            // Works on a copy, so forcing the flag does not disturb the loaded LUT whose own
            // choice is being checked.
            cLUT lut(*loaded);
            lut.shiftLabAxes = shift;
            // The evaluators are rebuilt after the flag is changed and before Eval, so that the
            // result reflects the new setting.
            lut.CalcEvaluators();
            uint16_t in[16] = {white[0], white[1], white[2]};
            uint16_t out[16] = {};
            lut.Eval(in, out);
            double s = 0;
            for (int i = 0; i < n; ++i)
                s += (double(out[i]) - target[i]) * (double(out[i]) - target[i]);
            return std::sqrt(s);
        };
        const double off = distance(false);
        const double on = distance(true);
        // A tie would make the comparison below meaningless.
        ASSERT_NE(off, on) << c.name;
        // For RGB the a and b outputs are short of 0xFFFF by 32639 unshifted and 32767 shifted, so
        // off wins. For CMY the target is 0, and the smaller 0x8000 makes on win.
        EXPECT_EQ(loaded->shiftLabAxes, on < off) << c.name << ": off " << off << ", on " << on;
        seen[loaded->shiftLabAxes ? 1 : 0] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]) << "both choices are exercised";
}

// Checks where each element of an 'mAB ' lands. The A curves become the input curves, then come
// the grid, the M curves (`curves4`), the matrix (`matrix4`, `offset4`) and the B curves as output
// curves. Within a set, shorter curves are resampled to the length of the longest.
TEST(ProfileLutTags, AtoBReadsEveryElementAndResamplesCurveSets)
{
    V4Lut l;
    l.type = "mAB ";
    l.inputs = 3;
    l.outputs = 3;
    l.bCurves = {CurvTag(GammaTable16(256, 1.2)), CurvTag(GammaTable16(1024, 0.8)), CurvTag({})};
    l.hasMatrix = true;
    // Nine matrix entries row by row, followed by the three offsets.
    const double m[12] = {0.8, 0.1, 0.1, 0.05, 0.9, 0.05, 0.0, 0.2, 0.8, 0.01, -0.02, 0.03};
    std::copy(m, m + 12, l.matrix);
    l.mCurves = {ParaTag(0, {1.5}), ParaTag(3, {2.4, 0.9479, 0.0521, 0.0774, 0.04045}), GammaTag(0x0200)};
    l.hasGrid = true;
    l.gridPoints[0] = 3;
    l.gridPoints[1] = 3;
    l.gridPoints[2] = 3;
    l.grid = CoordinateGrid(3, 3, 3);
    l.aCurves = {CurvTag({0, 1000, 65535}), CurvTag({0, 30000, 65535}), CurvTag({0, 65535})};
    cProfile p;
    Context ctx;
    ctx.version = 0x04200000;
    const cLUT* lut = LoadLut(p, ctx, "A2B0", V4LutTag(l));
    ASSERT_NE(lut, nullptr);
    EXPECT_EQ(lut->lutType, kLutType_mAB);
    EXPECT_EQ(lut->flags, uint32_t(LutInputCurves | LutGrid | LutCurves4 | LutMatrix4 | LutOutputCurves));
    // B curves: 256 and 1024 entries, and the 2-entry identity: all go to 1024.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lut->outCurves[i].table.size(), 1024u) << "B curve " << i;
    // The longest curve of the set sets the length and must come through unaltered.
    EXPECT_EQ(lut->outCurves[1].table, GammaTable16(1024, 0.8));
    EXPECT_EQ(lut->outParams.gridPoints, 1024);
    // M curves: three built curves of 4096 entries.
    EXPECT_EQ(lut->params4.gridPoints, 4096);
    // The model numbers parametric types one higher than the tag does: 'para' function 3 is stored
    // as type 4, and 0 is left for plain tables.
    EXPECT_EQ(lut->curves4[1].type, 4);
    // A curves of 3, 3 and 2 entries: all to 3.
    EXPECT_EQ(lut->inParams.gridPoints, 3);
    // This curve already has the common length, so it keeps its entries; only the 2-entry one is
    // resampled.
    EXPECT_EQ(lut->inCurves[0].table, (std::vector<uint16_t>{0, 1000, 65535}));
    EXPECT_EQ(lut->inCurves[2].table.size(), 3u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(lut->matrix4.m[i / 3][i % 3], S15(m[i])) << "matrix entry " << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lut->offset4.v[i], S15(m[9 + i])) << "offset " << i;
    EXPECT_EQ(lut->grid.gridPoints, 3);
    EXPECT_EQ(lut->gridTable, l.grid);
    EXPECT_EQ(lut->clutPrecision, 2u);
}

// The mirror image of 'mAB ': here the B curves become the input curves, then come the matrix
// (`matrix3`), the M curves (`curves3`), the grid, and the A curves as output curves. With 3
// inputs and 4 outputs, there are 3 B curves but 4 A curves.
TEST(ProfileLutTags, BtoAReadsItsElementsOnTheOtherSides)
{
    V4Lut l;
    l.type = "mBA ";
    l.inputs = 3;
    l.outputs = 4;
    l.bCurves = {CurvTag({0, 40000, 65535}), CurvTag({0, 20000, 65535}), CurvTag({0, 65535})};
    l.hasMatrix = true;
    const double m[12] = {1.1, 0, 0, 0, 0.9, 0, 0, 0, 1.0, 0, 0, 0};
    std::copy(m, m + 12, l.matrix);
    l.mCurves = {GammaTag(0x0180), GammaTag(0x0180), GammaTag(0x0180)};
    l.hasGrid = true;
    l.gridPoints[0] = 2;
    l.gridPoints[1] = 7; // only the first count is used
    l.gridPoints[2] = 7;
    // Precision 1 stores grid values as bytes, so the words put into `l.grid` must stay at or
    // below 255.
    l.precision = 1;
    for (uint16_t v : CoordinateGrid(2, 3, 4))
        l.grid.push_back(uint16_t(v >> 8));
    // The 5 at the start tells the fourth curve from the other three, so a mix-up of channels
    // would show.
    l.aCurves = {CurvTag({0, 65535}), CurvTag({0, 65535}), CurvTag({0, 65535}), CurvTag({5, 65535})};
    cProfile p;
    const cLUT* lut = LoadLut(p, Context(), "B2A1", V4LutTag(l));
    ASSERT_NE(lut, nullptr);
    EXPECT_EQ(lut->flags, uint32_t(LutInputCurves | LutMatrix3 | LutCurves3 | LutGrid | LutOutputCurves));
    EXPECT_EQ(lut->inCurves[0].table, (std::vector<uint16_t>{0, 40000, 65535}));
    EXPECT_EQ(lut->outCurves[3].table, (std::vector<uint16_t>{5, 65535}));
    EXPECT_EQ(lut->matrix3.m[0][0], S15(1.1));
    // A one-entry 'curv' is held as type 1, a pure gamma, and not as a plain table.
    EXPECT_EQ(lut->curves3[2].type, 1);
    EXPECT_EQ(lut->clutPrecision, 1u);
    ASSERT_EQ(lut->gridTable.size(), l.grid.size());
    for (size_t i = 0; i < l.grid.size(); ++i)
        ASSERT_EQ(lut->gridTable[i], l.grid[i] * 257) << "grid entry " << i;
}

// The conversion bits need three things at once: a version 4 profile, a Lab connection space, and
// a tag signature that suits the type. An 'mAB ' then gets the output bit alone, an 'mBA ' both
// bits. 'gamt' is accepted with either type.
TEST(ProfileLutTags, Version4LabConnectionSpaceSetsTheEncodingBits)
{
    struct Case {
        const char* name;
        const char* type;
        const char* sig;
        uint32_t version;
        uint32_t pcs;
        uint32_t bits;
    };
    // Also serves as a mask, so the other stage flags do not matter in the comparison.
    const uint32_t both = LutLabV4ToV2Output | LutLabV2ToV4Input;
    const Case cases[] = {
        {"mAB A2B0, v4, Lab", "mAB ", "A2B0", 0x04200000, Sig("Lab "), LutLabV4ToV2Output},
        {"mAB pre2, v4, Lab", "mAB ", "pre2", 0x04200000, Sig("Lab "), LutLabV4ToV2Output},
        {"mAB gamt, v4, Lab", "mAB ", "gamt", 0x04200000, Sig("Lab "), LutLabV4ToV2Output},
        {"mBA B2A0, v4, Lab", "mBA ", "B2A0", 0x04200000, Sig("Lab "), both},
        {"mBA gamt, v4, Lab", "mBA ", "gamt", 0x04200000, Sig("Lab "), both},
        {"mBA A2B0, v4, Lab", "mBA ", "A2B0", 0x04200000, Sig("Lab "), 0},
        {"mAB B2A0, v4, Lab", "mAB ", "B2A0", 0x04200000, Sig("Lab "), 0},
        {"mAB A2B0, v4, XYZ", "mAB ", "A2B0", 0x04200000, Sig("XYZ "), 0},
        {"mBA B2A0, v2, Lab", "mBA ", "B2A0", 0x02400000, Sig("Lab "), 0},
    };
    for (const Case& c : cases) {
        V4Lut l;
        l.type = c.type;
        l.hasGrid = true;
        // Setting the first count is enough, since it applies to all the inputs.
        l.gridPoints[0] = 2;
        l.grid = CoordinateGrid(2, 3, 3);
        Context ctx;
        ctx.version = c.version;
        ctx.pcs = c.pcs;
        cProfile p;
        const cLUT* lut = LoadLut(p, ctx, c.sig, V4LutTag(l));
        ASSERT_NE(lut, nullptr) << c.name;
        EXPECT_EQ(lut->flags & both, c.bits) << c.name;
    }
}

// Each type must come back byte for byte, and the reloaded model must match the first one. The
// tags are made with features that are easy to lose: uneven channel counts, unusual table lengths
// and various curve kinds.
TEST(ProfileLutTags, EveryLutTypeRoundTrips)
{
    struct Case {
        const char* name;
        const char* sig;
        Context ctx;
        QByteArray tag;
    };
    Lut2 l2;
    l2.inputs = 4;
    l2.outputs = 3;
    l2.gridPoints = 5;
    // 300 entries is not a power of two, and the output tables have a different length, so the two
    // lengths must be stored separately.
    l2.inTables = {GammaTable16(300, 2.0), GammaTable16(300, 1.0), GammaTable16(300, 1.5), GammaTable16(300, 0.7)};
    l2.grid = CoordinateGrid(5, 4, 3);
    l2.outTables = {GammaTable16(33, 0.5), GammaTable16(33, 0.5), GammaTable16(33, 0.5)};

    Lut1 l1;
    l1.inputs = 3;
    l1.outputs = 4;
    l1.gridPoints = 4;
    l1.inTables.assign(3, GammaTable8(2.2));
    for (uint16_t v : CoordinateGrid(4, 3, 4))
        l1.grid.push_back(uint8_t(v >> 8));
    l1.outTables.assign(4, GammaTable8(0.9));

    V4Lut ab;
    ab.inputs = 3;
    ab.outputs = 3;
    // Together the B and M curves use 'para' functions 0 to 4 and a one-entry 'curv'.
    ab.bCurves = {ParaTag(3, {2.4, 0.9479, 0.0521, 0.0774, 0.04045}), ParaTag(1, {2.0, 1.0, 0.0}), GammaTag(0x01CD)};
    ab.hasMatrix = true;
    ab.matrix[0] = 0.5;
    // Index 11 is the third offset, so both the matrix and the offset part are away from their
    // defaults.
    ab.matrix[11] = 0.125;
    ab.mCurves = {ParaTag(4, {2.2, 0.95, 0.05, 0.5, 0.08, 0.01, 0.02}), ParaTag(2, {2.0, 0.9, 0.05, 0.1}),
                  ParaTag(0, {1.1})};
    ab.hasGrid = true;
    for (int i = 0; i < 3; ++i)
        ab.gridPoints[i] = 3;
    ab.grid = CoordinateGrid(3, 3, 3);
    ab.aCurves = {CurvTag({0, 7, 65535}), CurvTag({0, 9, 65535}), CurvTag({0, 11, 65535})};

    // This one leaves out the matrix and M curves, so the writer has to cope with absent elements.
    V4Lut ba;
    ba.type = "mBA ";
    ba.inputs = 3;
    ba.outputs = 1;
    ba.bCurves = {CurvTag({0, 1, 2, 65535}), CurvTag({0, 3, 4, 65535}), CurvTag({0, 5, 6, 65535})};
    ba.hasGrid = true;
    for (int i = 0; i < 3; ++i)
        ba.gridPoints[i] = 2;
    ba.precision = 1;
    for (uint16_t v : CoordinateGrid(2, 3, 1))
        ba.grid.push_back(uint16_t(v >> 8));
    ba.aCurves = {CurvTag({0, 65535})};

    // The 'mAB ' case needs version 4 to come back unchanged, because 'para' curves are turned
    // into tables in version 2.
    Context v4;
    v4.version = 0x04200000;
    v4.pcs = Sig("Lab ");
    Context lab;
    lab.pcs = Sig("Lab ");
    const Case cases[] = {
        {"mft2, 4 inputs", "A2B0", Context(), Mft2Tag(l2)},
        {"mft1, Lab output side", "A2B1", lab, Mft1Tag(l1)},
        {"mAB with every element", "A2B0", v4, V4LutTag(ab)},
        {"mBA, precision 1", "B2A0", v4, V4LutTag(ba)},
    };
    for (const Case& c : cases) {
        cProfile p;
        const cLUT* lut = LoadLut(p, c.ctx, c.sig, c.tag);
        ASSERT_NE(lut, nullptr) << c.name;
        const QByteArray saved = SaveBytes(p);
        ASSERT_FALSE(saved.isEmpty()) << c.name;
        EXPECT_EQ(TagBytes(saved, Sig(c.sig)).toHex(), c.tag.toHex()) << c.name;
        cProfile again;
        ASSERT_TRUE(LoadBytes(again, saved)) << c.name;
        EXPECT_EQ(CompareLuts(*lut, *static_cast<const cLUT*>(again.Tag(Sig(c.sig)))), "") << c.name;
    }
}

// Here the saved bytes are expected to differ, so the check is on the model: same stages, same
// tables, same results from Eval.
TEST(ProfileLutTags, ParametricCurvesOfAVersion2ProfileAreWrittenAsTables)
{
    // Version 2 knows no 'para': the curves of an 'mAB ' become their tables, and
    // the LUT evaluates as before.
    V4Lut ab;
    ab.bCurves = {ParaTag(3, {2.4, 0.9479, 0.0521, 0.0774, 0.04045}), ParaTag(1, {2.0, 1.0, 0.0}), GammaTag(0x01CD)};
    ab.mCurves = {ParaTag(0, {1.1}), ParaTag(0, {1.2}), ParaTag(0, {1.3})};
    ab.hasMatrix = true;
    ab.matrix[4] = 0.75;
    ab.hasGrid = true;
    ab.gridPoints[0] = 3;
    ab.grid = CoordinateGrid(3, 3, 3);
    cProfile p;
    const cLUT* lut = LoadLut(p, Context(), "A2B2", V4LutTag(ab));
    ASSERT_NE(lut, nullptr);
    const QByteArray saved = SaveBytes(p);
    cProfile again;
    ASSERT_TRUE(LoadBytes(again, saved));
    const cLUT* back = static_cast<const cLUT*>(again.Tag(Sig("A2B2")));
    EXPECT_EQ(back->flags, lut->flags);
    // Type 0 is a plain table. The parameters are gone, but the sampled entries must be the ones
    // the original curve used.
    EXPECT_EQ(back->outCurves[0].type, 0);
    EXPECT_EQ(back->outCurves[0].table, lut->outCurves[0].table);
    EXPECT_EQ(back->curves4[2].table, lut->curves4[2].table);
    // A fixed seed keeps the inputs the same on every run. The multiplication wraps in 32 bits by
    // definition, and the upper half is used because the low bits of such a generator repeat
    // quickly.
    uint32_t seed = 12345;
    for (int i = 0; i < 500; ++i) {
        uint16_t in[16] = {};
        for (int k = 0; k < 3; ++k) {
            seed = seed * 1664525u + 1013904223u;
            in[k] = uint16_t(seed >> 16);
        }
        uint16_t a[16] = {}, b[16] = {};
        lut->Eval(in, a);
        back->Eval(in, b);
        // Exact equality is right here, because both LUTs run on the same table entries.
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(a[k], b[k]) << "input " << in[0] << ", " << in[1] << ", " << in[2] << ", output " << k;
    }
}

// u8Fixed8 counts in steps of 1/256. 563/256 is stored as 0x0233, while 1.1 would be 281.6 steps
// and so needs another form.
TEST(ProfileLutTags, GammaCurvesKeepTheirPrecision)
{
    // A gamma that u8Fixed8 holds exactly stays a one-entry 'curv'; any other
    // is written without loss: 'para' type 0 in version 4, the table in version 2.
    struct Case {
        const char* name;
        uint32_t version;
        float gamma;
        QByteArray expected;
    };
    cGammaTable fine;
    // The gamma is first rounded to a multiple of 1/65536, the precision of a 'para' parameter.
    // Such a value survives the file unchanged, so the tables can be compared for equality at the
    // end.
    const float g = float(S15(1.1) / 65536.0);
    // Supplies the 4096 entries expected in version 2; it is built with the same size and gamma as
    // the curve under test.
    fine.Build(4096, 1, &g);
    const Case cases[] = {
        {"2.2 (563/256) in v2", 0x02100000, 563.0f / 256.0f, GammaTag(0x0233)},
        {"2.2 (563/256) in v4", 0x04200000, 563.0f / 256.0f, GammaTag(0x0233)},
        {"1.1 in v4", 0x04200000, g, ParaTag(0, {g})},
        {"1.1 in v2", 0x02100000, g, CurvTag(fine.table)},
    };
    for (const Case& c : cases) {
        cProfile p;
        p.version = c.version;
        auto* curve = new cGammaTable();
        curve->Build(4096, 1, &c.gamma);
        // `curve` is read again after the save, so it must still be alive then; the test does not
        // delete it.
        p.SetTag(Sig("kTRC"), curve);
        const QByteArray saved = SaveBytes(p);
        EXPECT_EQ(TagBytes(saved, Sig("kTRC")).toHex(), c.expected.toHex()) << c.name;
        cProfile back;
        ASSERT_TRUE(LoadBytes(back, saved)) << c.name;
        EXPECT_EQ(static_cast<const cGammaTable*>(back.Tag(Sig("kTRC")))->table, curve->table) << c.name;
    }
}

// Builds the expected tag by hand, field by field, so the byte layout is checked without going
// through the reader.
TEST(ProfileLutTags, NewLutIsSavedAsMft2WithIdentityTables)
{
    cProfile p;
    auto* lut = new cLUT(2, 3, 3, false);
    const std::vector<uint16_t> grid = CoordinateGrid(2, 3, 3);
    lut->gridTable = grid;
    p.SetTag(Sig("A2B0"), lut);
    BE expected;
    // After the type come 3 inputs, 3 outputs, 2 grid points and a padding byte, followed by the
    // matrix as nine fixed-point numbers.
    expected.base("mft2").u8(3).u8(3).u8(2).u8(0);
    for (int i = 0; i < 9; ++i)
        expected.s32(i % 4 == 0 ? 0x10000 : 0);
    // The LUT has no curves, but the layout requires tables. Two entries, 0 and 0xFFFF, are the
    // shortest linear table; they are written for each input before the grid and for each output
    // after it.
    expected.u16(2).u16(2);
    for (int i = 0; i < 3; ++i)
        expected.u16(0).u16(0xFFFF);
    for (uint16_t v : grid)
        expected.u16(v);
    for (int i = 0; i < 3; ++i)
        expected.u16(0).u16(0xFFFF);
    EXPECT_EQ(TagBytes(SaveBytes(p), Sig("A2B0")).toHex(), expected.bytes.toHex());
}

TEST(ProfileLutTags, GridlessIdentityLutRoundTrips)
{
    // The identity LUT of the built-in XYZ and Lab profiles has no grid; it is
    // written as 'mft2' with 0 grid points and must read back as the same LUT.
    cProfile p;
    p.colorSpace = Sig("Lab ");
    p.pcs = Sig("Lab ");
    p.SetTag(Sig("A2B0"), new cLUT(0, 3, 3, false));
    const QByteArray saved = SaveBytes(p);
    ASSERT_FALSE(saved.isEmpty());
    // Byte 10 follows the 8-byte type header and the two channel counts.
    EXPECT_EQ(uint8_t(TagBytes(saved, Sig("A2B0"))[10]), 0) << "grid points";
    cProfile back;
    ASSERT_TRUE(LoadBytes(back, saved));
    const auto* lut = static_cast<const cLUT*>(back.Tag(Sig("A2B0")));
    // A LUT without a grid must still count as complete, or it could not be evaluated.
    ASSERT_TRUE(lut->IsComplete());
    EXPECT_EQ(lut->flags, 0u);
    // Values that would reveal a hidden rescaling: a factor of 257/256, for instance, would turn
    // 0xFF00 into 0xFFFF.
    uint16_t in[16] = {0x1234, 0xFF00, 0x0001};
    uint16_t out[16] = {};
    lut->Eval(in, out);
    EXPECT_EQ(out[0], 0x1234);
    EXPECT_EQ(out[1], 0xFF00);
    EXPECT_EQ(out[2], 0x0001);
}

// Each writer supports only certain stages. If the LUT has another one, the save must fail as a
// whole and log the reason, rather than write a tag that leaves the stage out.
TEST(ProfileLutTags, WritersRefuseWhatTheirTypeCannotHold)
{
    struct Case {
        const char* name;
        uint32_t type;
        uint32_t stage;
        const char* message;
    };
    const Case cases[] = {
        {"mft2 with matrix 3", kLutType_mft2, LutMatrix3, "LUT stages 0x400 cannot be written as 'mft2'.\n"},
        {"mft1 with curve set 4", kLutType_mft1, LutCurves4, "LUT stages 0x2000 cannot be written as 'mft1'.\n"},
        {"mAB with the first matrix", kLutType_mAB, LutMatrix, "LUT stages 0x1 cannot be written as 'mAB '.\n"},
        {"mBA with matrix 4", kLutType_mBA, LutMatrix4, "LUT stages 0x1000 cannot be written as 'mBA '.\n"},
        {"unknown type", Sig("mft3"), 0, "Bad tag signature 6d667433 found\n"},
    };
    for (const Case& c : cases) {
        cProfile p;
        auto* lut = new cLUT(2, 3, 3, false);
        // Set by hand after construction, so the LUT and the requested type can disagree; loading
        // a tag would not produce these combinations.
        lut->lutType = c.type;
        mat33fixed_t m;
        // 2.0 in fixed point, clearly not an identity, so the stage is not left out as having no
        // effect.
        m.m[0][0] = 0x20000;
        cGammaTable curves[3];
        for (auto& cv : curves)
            cv.table = {0, 0x8000, 0xFFFF};
        if (c.stage == LutMatrix || c.stage == LutMatrix3 || c.stage == LutMatrix4)
            lut->SetMatrix(eLUT_Flags(c.stage), m, vec3fixed_t());
        if (c.stage == LutCurves4)
            lut->SetLinearTable(4, curves);
        p.SetTag(Sig("A2B0"), lut);
        // Capturing starts after the LUT is set up, so the messages checked belong to the save.
        OmbriTest::LogCapture log;
        EXPECT_TRUE(SaveBytes(p).isEmpty()) << c.name;
        EXPECT_TRUE(log.containsCritical(c.message)) << c.name << ": " << log.criticals().join("|").toStdString();
    }
    // Here the stage is allowed but its size is not: 'mft1' has no field for the table length, so
    // a table of 512 entries cannot be written.
    cProfile p;
    auto* lut = new cLUT(2, 3, 3, false);
    lut->lutType = kLutType_mft1;
    cGammaTable curves[3];
    for (auto& cv : curves)
        cv.table = std::vector<uint16_t>(512, 7);
    lut->SetLinearTable(2, curves);
    p.SetTag(Sig("B2A0"), lut);
    OmbriTest::LogCapture log;
    EXPECT_TRUE(SaveBytes(p).isEmpty());
    EXPECT_TRUE(log.containsCritical("LUT8 needs 256 entries on postlinearization\n"));
}

// Passes points that fall on grid nodes through LUTs with both conversion bits or just the output
// one, with and without curves before the grid. The conversions have to happen at the outer ends:
// input before the curves, output after the grid.
TEST(ProfileLutTags, Version4LabEncodingAppliesToGridOnlyAndCurvesPlusGrid)
{
    // A three-point grid whose outputs are the inputs inverted: each node holds
    // 0xFFFF minus its own coordinates, so values on the nodes are exact.
    std::vector<uint16_t> inverted;
    // The loops run with the last input fastest and give 27 nodes of 3 words. Node (0, 1, 2) holds
    // 65535, 32767, 0.
    for (int i0 = 0; i0 < 3; ++i0)
        for (int i1 = 0; i1 < 3; ++i1)
            for (int i2 = 0; i2 < 3; ++i2)
                for (int c : {i0, i1, i2})
                    inverted.push_back(uint16_t(65535 - std::lround(c * 65535.0 / 2)));
    // The two encodings of Lab, written out: v2 holds 0xFF00 where v4 holds 0xFFFF.
    const auto toV4 = [](uint16_t v) { return uint16_t((std::min<uint32_t>(v, 0xFF00) * 257 + 0x80) >> 8); };
    // Adding 128 before dividing by 257 rounds to nearest: 0xFFFF gives 0xFF00 and 0x7FFF gives
    // 0x7F80.
    const auto toV2 = [](uint16_t v) { return uint16_t((uint32_t(v) * 256 + 128) / 257); };
    const auto invert = [](uint16_t v) { return uint16_t(65535 - v); };

    struct Case {
        const char* name;
        const char* type;
        const char* sig;
        bool curves; // gamma 2 curves on the side of the inputs
        uint16_t in[3];
    };
    // The cases with curves avoid the middle value, because gamma 2 would move one half to one
    // quarter, which is between two nodes.
    const Case cases[] = {
        {"mAB A2B0, grid only", "mAB ", "A2B0", false, {0xFFFF, 0x8000, 0}},
        {"mAB A2B0, A curves and grid", "mAB ", "A2B0", true, {0xFFFF, 0, 0xFFFF}},
        {"mBA B2A0, grid only", "mBA ", "B2A0", false, {0xFF00, 0x7F80, 0}},
        {"mBA B2A0, B curves and grid", "mBA ", "B2A0", true, {0xFF00, 0, 0xFF00}},
    };
    for (const Case& c : cases) {
        V4Lut l;
        l.type = c.type;
        l.hasGrid = true;
        l.gridPoints[0] = l.gridPoints[1] = l.gridPoints[2] = 3;
        l.grid = inverted;
        if (c.curves) {
            // The curves go to whichever set comes first in evaluation: A for 'mAB ', B for 'mBA
            // '.
            const std::vector<QByteArray> gamma2(3, GammaTag(0x0200));
            (std::strcmp(c.type, "mAB ") == 0 ? l.aCurves : l.bCurves) = gamma2;
        }
        Context ctx;
        ctx.version = 0x04200000;
        ctx.pcs = Sig("Lab ");
        cProfile p;
        const cLUT* lut = LoadLut(p, ctx, c.sig, V4LutTag(l));
        ASSERT_NE(lut, nullptr) << c.name;
        ASSERT_TRUE(lut->IsComplete()) << c.name;
        // An 'mBA ' takes Lab in the v2 encoding, so the expected value first goes through `toV4`:
        // 0xFF00 becomes 0xFFFF and 0x7F80 becomes 0x8000. The cap at 0xFF00 in `toV4` matters,
        // since 0xFFFF would otherwise overflow 16 bits and come out as 255.
        const bool labInput = std::strcmp(c.type, "mBA ") == 0;
        uint16_t in[16] = {c.in[0], c.in[1], c.in[2]};
        uint16_t out[16] = {};
        lut->Eval(in, out);
        for (int k = 0; k < 3; ++k) {
            // The inputs are 0 or 0xFFFF once in the v4 encoding: the gamma 2
            // curves keep them, the grid inverts them.
            const uint16_t v4 = labInput ? toV4(c.in[k]) : c.in[k];
            // Both types are expected to end with the conversion to v2. An input of 0x8000 is
            // inverted to 0x7FFF and must come out as 0x7F80.
            EXPECT_EQ(out[k], toV2(invert(v4))) << c.name << ", output " << k;
        }
    }
}

} // namespace ProfileLutTagsTestFile
