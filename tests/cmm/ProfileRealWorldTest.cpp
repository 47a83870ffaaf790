// Profiles as real writers lay them out, each with habits of its own: 'desc'
// with its Unicode and ScriptCode parts filled, 'mluc' with several languages,
// several signatures sharing one data block, padding between tags, tag data in
// an order unlike the table, a version 4 profile whose ID is zero. Each must
// load and survive a save and a load with its tags unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include <QCryptographicHash>

#include "tests/cmm/IccFixture.h"
#include "tests/cmm/ProfileSamples.h"
#include "tests/cmm/ProfileTestUtil.h"

namespace ProfileRealWorldTestFile {

using namespace Ombri::CMM;
using namespace IccFixture;
using ProfileTest::CompareTags;
using ProfileTest::LoadBytes;
using ProfileTest::SaveBytes;
using namespace ProfileSamples;

namespace {

// Loads `bytes`, saves, loads the result and compares; returns the saved bytes.
QByteArray ExpectRoundTrip(const QByteArray& bytes, const char* what, cProfile& first)
{
    EXPECT_TRUE(LoadBytes(first, bytes)) << what;
    const QByteArray saved = SaveBytes(first);
    EXPECT_FALSE(saved.isEmpty()) << what;
    cProfile second;
    EXPECT_TRUE(LoadBytes(second, saved)) << what;
    EXPECT_EQ(CompareTags(first, second), "") << what;
    EXPECT_EQ(second.version, first.version) << what;
    EXPECT_EQ(second.colorSpace, first.colorSpace) << what;
    EXPECT_EQ(second.pcs, first.pcs) << what;
    EXPECT_EQ(second.deviceClass, first.deviceClass) << what;
    EXPECT_EQ(second.created, first.created) << what;
    EXPECT_EQ(second.mediaWhitePoint.X, first.mediaWhitePoint.X) << what;
    EXPECT_EQ(second.mediaBlackPoint.Z, first.mediaBlackPoint.Z) << what;
    return saved;
}

} // namespace

TEST(ProfileRealWorld, Version2DisplayWithSharedBlocksAndPadding)
{
    for (const int gap : {0, 4, 7, 64}) {
        const std::string what = "gap " + std::to_string(gap);
        cProfile p;
        const QByteArray saved = ExpectRoundTrip(Version2Display(gap), what.c_str(), p);
        ASSERT_EQ(p.tags.size(), 18u) << what;
        EXPECT_EQ(*static_cast<const QString*>(p.Tag(Sig("desc"))), QStringLiteral("sRGB IEC61966-2.1")) << what;
        EXPECT_EQ(*static_cast<const QString*>(p.Tag(Sig("dmdd"))), QStringLiteral("IEC http://www.iec.ch")) << what;
        // The shared 'curv' gave each signature its own curve; each gets its own copy on saving.
        const auto* r = static_cast<const cGammaTable*>(p.Tag(Sig("rTRC")));
        const auto* b = static_cast<const cGammaTable*>(p.Tag(Sig("bTRC")));
        EXPECT_NE(r, b) << what;
        EXPECT_EQ(r->table, ToneTable(1024, 2.4)) << what;
        EXPECT_EQ(b->table, r->table) << what;
        std::vector<uint32_t> offsets;
        for (const Entry& e : TagTable(saved))
            offsets.push_back(e.offset);
        std::sort(offsets.begin(), offsets.end());
        EXPECT_EQ(std::adjacent_find(offsets.begin(), offsets.end()) - offsets.begin(), std::ptrdiff_t(offsets.size()))
            << what << ": blocks are not shared (the first of two equal offsets, in order)";
        // Unknown tags come back byte for byte.
        EXPECT_EQ(TagBytes(saved, Sig("view")), TagBytes(Version2Display(gap), Sig("view"))) << what;
        EXPECT_EQ(TagBytes(saved, Sig("meas")), TagBytes(Version2Display(gap), Sig("meas"))) << what;
        // 'lumi' is no XYZ tag of the engine: its 0..100 values stay untouched.
        EXPECT_EQ(TagBytes(saved, Sig("lumi")), XYZTag(76.03647, 80.0, 87.12462)) << what;
        EXPECT_TRUE(p.IsIntentSupported(icPerceptual, DirectionInput)) << what;
    }
}

TEST(ProfileRealWorld, Version4DisplayWithZeroIdAndSeveralLanguages)
{
    for (const bool zeroId : {true, false}) {
        const char* what = zeroId ? "ID zero" : "ID set";
        const QByteArray bytes = Version4Display(zeroId);
        cProfile p;
        const QByteArray saved = ExpectRoundTrip(bytes, what, p);
        EXPECT_EQ(*static_cast<const QString*>(p.Tag(Sig("desc"))), QStringLiteral("Display P3-ish")) << what;
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(p.profileId.data()), 16), bytes.mid(84, 16)) << what;
        EXPECT_EQ(saved.mid(84, 16), Md5WithFieldsZeroed(saved)) << what;
        const auto* a2b1 = static_cast<const cLUT*>(p.Tag(Sig("A2B1")));
        EXPECT_EQ(a2b1->flags & LutLabV4ToV2Output, uint32_t(LutLabV4ToV2Output)) << what;
        const auto* b2a0 = static_cast<const cLUT*>(p.Tag(Sig("B2A0")));
        EXPECT_EQ(b2a0->flags & (LutLabV4ToV2Output | LutLabV2ToV4Input),
                  uint32_t(LutLabV4ToV2Output | LutLabV2ToV4Input))
            << what;
        EXPECT_EQ(*static_cast<const QDateTime*>(p.Tag(Sig("calt"))),
                  QDateTime(QDate(2020, 6, 30), QTime(12, 0, 0), Qt::UTC))
            << what;
    }
}

TEST(ProfileRealWorld, Version2PrinterWithLutsOfBothPrecisions)
{
    cProfile p;
    const QByteArray saved = ExpectRoundTrip(Version2Printer(), "printer", p);
    ASSERT_EQ(p.tags.size(), 10u);
    // The 8-bit LUTs come back byte for byte (the Lab adjustments are undone on saving).
    const QByteArray original = Version2Printer();
    for (const char* sig : {"B2A0", "B2A1", "gamt", "A2B0"})
        EXPECT_EQ(TagBytes(saved, Sig(sig)).toHex(), TagBytes(original, Sig(sig)).toHex()) << sig;
    for (int intent = 0; intent < 4; ++intent) {
        EXPECT_TRUE(p.IsIntentSupported(icRenderingIntent(intent), DirectionInput)) << intent;
        EXPECT_EQ(p.IsIntentSupported(icRenderingIntent(intent), DirectionOutput), intent != 2) << intent;
        EXPECT_FALSE(p.IsIntentSupported(icRenderingIntent(intent), DirectionProof)) << intent;
    }
}

TEST(ProfileRealWorld, TagDataInAnotherOrderThanTheTable)
{
    // Writers are free to place tag data in any order; the table itself need not
    // be sorted. The saved table is in signature order.
    Header h;
    QByteArray bytes = BuildProfile(h, {{Sig("wtpt"), XYZTag(0.9642, 1.0, 0.8249)},
                                        {Sig("cprt"), TextTag("first block")},
                                        {Sig("desc"), DescTag("second block")},
                                        {Sig("kTRC"), GammaTag(0x01CD)}});
    // Swap the table entries of 'wtpt' and 'kTRC' (entries 0 and 3).
    const QByteArray e0 = bytes.mid(132, 12);
    const QByteArray e3 = bytes.mid(132 + 36, 12);
    bytes.replace(132, 12, e3);
    bytes.replace(132 + 36, 12, e0);
    cProfile p;
    const QByteArray saved = ExpectRoundTrip(bytes, "unsorted table", p);
    std::vector<uint32_t> sigs;
    for (const Entry& e : TagTable(saved))
        sigs.push_back(e.sig);
    EXPECT_EQ(sigs, (std::vector<uint32_t>{Sig("cprt"), Sig("desc"), Sig("kTRC"), Sig("wtpt")}));
}

TEST(ProfileRealWorld, DuplicateSignatureKeepsTheLastEntry)
{
    Header h;
    const QByteArray bytes =
        BuildProfile(h, {{Sig("cprt"), TextTag("first")}, {Sig("cprt"), TextTag("second")}, {Sig("wtpt"), XYZTag(1, 1, 1)}});
    cProfile p;
    ASSERT_TRUE(LoadBytes(p, bytes));
    EXPECT_EQ(p.tags.size(), 2u);
    EXPECT_EQ(*static_cast<const QString*>(p.Tag(Sig("cprt"))), QStringLiteral("second"));
}

TEST(ProfileRealWorld, ProfileShorterThanItsSizeFieldLoadsWhenItsTagsAreInside)
{
    // Some writers count padding they never wrote; the tags are all there.
    QByteArray bytes = Version2Display(0);
    Put32(bytes, 0, uint32_t(bytes.size() + 16));
    cProfile p;
    EXPECT_TRUE(LoadBytes(p, bytes));
}

} // namespace ProfileRealWorldTestFile
