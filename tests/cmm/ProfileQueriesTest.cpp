// Intent tags and the queries on a profile: intent support, matrix-shaper tags
// and the grid size for a colour space.
#include <gtest/gtest.h>

#include "cmm/IntentTags.h"
#include "cmm/ProfileQueries.h"
#include "tests/cmm/IccFixture.h"
#include "tests/cmm/ProfileTestUtil.h"
#include "tests/common/LogCapture.h"

namespace ProfileQueriesTestFile {

using namespace Ombri::CMM;
using IccFixture::Sig;

namespace {

// The object stored under a signature has to be of the type that belongs to its tag kind, since
// readers cast what Tag() returns without a check. TagKindOf makes that choice here.
void AddMatrixShaperTags(cProfile& p, const std::vector<const char*>& sigs)
{
    for (const char* s : sigs) {
        const uint32_t sig = Sig(s);
        // Whatever is not an XYZ signature gets a curve, so only XYZ and TRC signatures may be
        // passed in. "A2B0" would end up holding a cGammaTable in place of a cLUT.
        if (TagKindOf(sig) == TagKindXYZ)
            p.SetTag(sig, new sCIEXYZ(0.4f, 0.2f, 0.01f));
        else
            p.SetTag(sig, new cGammaTable());
    }
}

} // namespace

TEST(ProfileQueries, IntentTagsTable)
{
    // Rows are directions and columns are intents 0 to 3. Absolute colorimetric (3) has no tag of
    // its own and shares the one of relative colorimetric (1).
    const char* expected[3][4] = {{"A2B0", "A2B1", "A2B2", "A2B1"},
                                  {"B2A0", "B2A1", "B2A2", "B2A1"},
                                  {"pre0", "pre1", "pre2", "pre1"}};
    for (int d = 0; d < 3; ++d)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(IntentTags[d][i], Sig(expected[d][i])) << "direction " << d << ", intent " << i;
}

// The answer depends on the colour space as well as on the tags: RGB needs all six, gray needs
// kTRC alone, and CMYK and Lab are refused whatever they carry.
TEST(ProfileQueries, MatrixShaperTags)
{
    struct Case {
        const char* name;
        uint32_t space;
        std::vector<const char*> tags;
        bool expected;
    };
    const std::vector<const char*> rgb = {"rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"};
    const Case cases[] = {
        {"RGB with all six", Sig("RGB "), rgb, true},
        {"RGB without bTRC", Sig("RGB "), {"rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC"}, false},
        {"RGB without gXYZ", Sig("RGB "), {"rXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"}, false},
        {"gray with kTRC", Sig("GRAY"), {"kTRC"}, true},
        {"gray without kTRC", Sig("GRAY"), rgb, false},
        {"CMYK with everything", Sig("CMYK"), {"rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC", "kTRC"}, false},
        {"Lab", Sig("Lab "), rgb, false},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh profile, or tags set by an earlier case would still be there and
        // hide a missing one.
        cProfile p;
        p.colorSpace = c.space;
        AddMatrixShaperTags(p, c.tags);
        EXPECT_EQ(HasMatrixShaperTags(p), c.expected) << c.name;
    }
}

TEST(ProfileQueries, IntentSupport)
{
    // With matrix-shaper tags and no LUT, each intent is supported in each direction. The colour
    // space stays at the default of cProfile, which therefore has to be one these six tags serve.
    cProfile shaper;
    AddMatrixShaperTags(shaper, {"rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"});
    for (int d = 0; d < 3; ++d)
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(shaper.IsIntentSupported(icRenderingIntent(i), eUsedDirection(d)))
                << "matrix-shaper, direction " << d << ", intent " << i;

    // CMYK rules out the matrix-shaper path, so the LUT tags alone decide. A2B0 and A2B1 give
    // input intents 0, 1 and 3 (3 through A2B1), B2A2 gives output intent 2 only, and pre1 gives
    // proof intents 1 and 3.
    cProfile lut;
    lut.colorSpace = Sig("CMYK");
    lut.SetTag(Sig("A2B0"), new cLUT(2, 4, 3, false));
    lut.SetTag(Sig("A2B1"), new cLUT(2, 4, 3, false));
    lut.SetTag(Sig("B2A2"), new cLUT(2, 3, 4, false));
    lut.SetTag(Sig("pre1"), new cLUT(2, 3, 3, false));
    const bool expected[3][4] = {{true, true, false, true}, {false, false, true, false}, {false, true, false, true}};
    for (int d = 0; d < 3; ++d)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(lut.IsIntentSupported(icRenderingIntent(i), eUsedDirection(d)), expected[d][i])
                << "LUT profile, direction " << d << ", intent " << i;

    // A device link offers the intent of its header alone, in any direction.
    cProfile link;
    link.deviceClass = Sig("link");
    // The tag is A2B0 while the header says 2, so a lookup by tag would accept intent 0 and fail
    // this test.
    link.renderingIntent = 2;
    link.SetTag(Sig("A2B0"), new cLUT(2, 3, 3, false));
    for (int d = 0; d < 3; ++d)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(link.IsIntentSupported(icRenderingIntent(i), eUsedDirection(d)), i == 2)
                << "device link, direction " << d << ", intent " << i;
}

TEST(ProfileQueries, OutOfRangeArgumentsAreRefused)
{
    // This profile supports each valid pair, so a refusal below can only come from the argument
    // itself.
    cProfile shaper;
    AddMatrixShaperTags(shaper, {"rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"});
    {
        OmbriTest::LogCapture log;
        EXPECT_FALSE(shaper.IsIntentSupported(icPerceptual, eUsedDirection(3)));
        EXPECT_EQ(log.criticals(), QStringList{QStringLiteral("Unexpected direction (3)\n")});
    }
    {
        // An intent taken from a file's header can be anything.
        OmbriTest::LogCapture log;
        EXPECT_FALSE(shaper.IsIntentSupported(icRenderingIntent(7), DirectionInput));
        // As a signed number this value is negative, so a check against the upper bound alone
        // would let it through to index the table.
        EXPECT_FALSE(shaper.IsIntentSupported(icRenderingIntent(0x80000000u), DirectionOutput));
        EXPECT_EQ(log.criticals(),
                  (QStringList{QStringLiteral("Unexpected intent (7)\n"), QStringLiteral("Unexpected intent (-2147483648)\n")}));
    }
}

TEST(ProfileQueries, ReasonableGridPoints)
{
    struct Case {
        const char* space;
        // Expected points per axis without flags, with HighResPrecalc and with LowResPrecalc.
        int none, high, low;
    };
    // The number of nodes is the points raised to the number of channels, so more inks get a
    // coarser grid: 33^3 is 35937, 17^4 is 83521 and 7^6 is 117649.
    const Case cases[] = {
        {"RGB ", 33, 49, 17}, {"Lab ", 33, 49, 17}, {"XYZ ", 33, 49, 17}, {"CMYK", 17, 23, 17},
        {"GRAY", 33, 49, 33}, {"6CLR", 7, 7, 6},    {"FCLR", 7, 7, 6},    {"2CLR", 33, 49, 17},
        {"5CLR", 7, 7, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReasonableGridpointsByColorspace(Sig(c.space), XFormFlags()), c.none) << c.space;
        EXPECT_EQ(ReasonableGridpointsByColorspace(Sig(c.space), HighResPrecalc), c.high) << c.space;
        EXPECT_EQ(ReasonableGridpointsByColorspace(Sig(c.space), LowResPrecalc), c.low) << c.space;
        EXPECT_EQ(ReasonableGridpointsByColorspace(Sig(c.space), HighResPrecalc | LowResPrecalc), c.high)
            << c.space << ": high resolution wins";
        EXPECT_EQ(ReasonableGridpointsByColorspace(Sig(c.space), XFormFlags(0x7F | 0x200 | 0x400)), c.none)
            << c.space << ": other flags play no part";
    }
}

} // namespace ProfileQueriesTestFile
