// The engine pixel-format word and its mappings to and from PixelFormat.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "cmm/PixelFormatWord.h"
#include "datastorage/colorbridge/CMMPixelFormat.h"
#include "tests/common/LogCapture.h"

namespace CMMPixelFormatTestFile {

using namespace Ombri::DataStorage;
namespace W = Ombri::CMM::PixelFormatWord;

namespace {

using C = Channel;

// Builds a format whose channels all share one type. The terminator is appended here because the
// constructor gets only a pointer and finds the end of the list by kChannelListEnd. A format with
// differing sample types can't come from this helper and needs addChannel afterwards.
PixelFormat formatOf(std::initializer_list<Channel> channels, ChannelType type)
{
    std::vector<Channel> list(channels);
    list.push_back(kChannelListEnd);
    return PixelFormat(list.data(), type);
}

// Lists the entries in memory order as (channel,type) number pairs for failure messages. An empty
// format gets its own text, so that a refused conversion still shows up in the output.
std::string describe(const PixelFormat& f)
{
    std::string s;
    for (int i = 0; i < f.count; ++i)
        s += "(" + std::to_string(static_cast<int>(f.entries[i].channel)) + "," + std::to_string(f.entries[i].type) + ")";
    return s.empty() ? "<no entries>" : s;
}

// One expected pairing of channel order and sample type with a word. The channel list is held
// without its terminator, so each test must append kChannelListEnd to a copy before building a
// PixelFormat.
struct WordRow {
    const char* name;
    std::vector<Channel> channels;
    ChannelType type;
    unsigned word;
};

// Expected words assembled by hand from the bit layout in the table below,
// independently of W::make.
const std::vector<WordRow>& wordRows()
{
    // Bits 0-2 hold the bytes per sample (0 for float), bits 3-6 the colour channels, bits 7-9 the
    // extras, 0x400 the reversed flag, 0x800 the last-to-front flag, and the space code starts at
    // bit 16. BGRA 8-bit, for example, is 0x60000 + 0xC00 + 0x80 + 0x18 + 1 = 0x60C99: one extra,
    // three colours, one byte, both flags.
    static const std::vector<WordRow> rows = {
        {"RGBA 8-bit", {C::Red, C::Green, C::Blue, C::Alpha}, ctUInt8, 0x60099},
        {"BGRA 8-bit", {C::Blue, C::Green, C::Red, C::Alpha}, ctUInt8, 0x60C99},
        {"ARGB 8-bit", {C::Alpha, C::Red, C::Green, C::Blue}, ctUInt8, 0x60899},
        {"ABGR 8-bit", {C::Alpha, C::Blue, C::Green, C::Red}, ctUInt8, 0x60499},
        {"RGB 8-bit", {C::Red, C::Green, C::Blue}, ctUInt8, 0x60019},
        {"BGR 8-bit", {C::Blue, C::Green, C::Red}, ctUInt8, 0x60419},
        {"RGBA 16-bit", {C::Red, C::Green, C::Blue, C::Alpha}, ctUInt16, 0x6009A},
        {"RGBA float", {C::Red, C::Green, C::Blue, C::Alpha}, ctFloat, 0x60098},
        {"RGB 16-bit", {C::Red, C::Green, C::Blue}, ctUInt16, 0x6001A},
        {"RGB float", {C::Red, C::Green, C::Blue}, ctFloat, 0x60018},
        {"Gray 8-bit", {C::Gray}, ctUInt8, 0x50009},
        {"Gray 16-bit", {C::Gray}, ctUInt16, 0x5000A},
        {"Gray float", {C::Gray}, ctFloat, 0x50008},
        {"Gray A 8-bit", {C::Gray, C::Alpha}, ctUInt8, 0x50089},
        {"A Gray 8-bit", {C::Alpha, C::Gray}, ctUInt8, 0x50889},
        {"Gray A 16-bit", {C::Gray, C::Alpha}, ctUInt16, 0x5008A},
        {"CMYK 8-bit", {C::Cyan, C::Magenta, C::Yellow, C::Black}, ctUInt8, 0x80021},
        {"CMYK 16-bit", {C::Cyan, C::Magenta, C::Yellow, C::Black}, ctUInt16, 0x80022},
        {"CMYK float", {C::Cyan, C::Magenta, C::Yellow, C::Black}, ctFloat, 0x80020},
        {"KYMC 8-bit", {C::Black, C::Yellow, C::Magenta, C::Cyan}, ctUInt8, 0x80421},
        {"CMYKA 8-bit", {C::Cyan, C::Magenta, C::Yellow, C::Black, C::Alpha}, ctUInt8, 0x800A1},
        {"Lab 8-bit", {C::L, C::A, C::B}, ctUInt8, 0x40019},
        {"Lab 16-bit", {C::L, C::A, C::B}, ctUInt16, 0x4001A},
        {"Lab float", {C::L, C::A, C::B}, ctFloat, 0x40018},
        {"bAL 16-bit", {C::B, C::A, C::L}, ctUInt16, 0x4041A},
        {"LabA float", {C::L, C::A, C::B, C::Alpha}, ctFloat, 0x40098},
        {"RGB A Mask (two extras last)", {C::Red, C::Green, C::Blue, C::Alpha, C::Mask}, ctUInt8, 0x60119},
        {"Alpha Mask RGB (two extras first)", {C::Alpha, C::Mask, C::Red, C::Green, C::Blue}, ctUInt8, 0x60919},
    };
    return rows;
}

TEST(PixelFormatWordTest, WordOfEachFormat)
{
    for (const WordRow& r : wordRows()) {
        std::vector<Channel> list = r.channels;
        list.push_back(kChannelListEnd);
        const unsigned got = PixelFormat2CMM_PF(PixelFormat(list.data(), r.type));
        EXPECT_EQ(got, r.word) << r.name << ": got 0x" << std::hex << got << " want 0x" << r.word;
    }
}

TEST(PixelFormatWordTest, FieldAccessorsReadTheBits)
{
    // Splits into space 6, both order flags, one extra, three colours and one byte, so a pixel has
    // 3 + 1 = 4 samples and takes 4 bytes.
    const unsigned w = 0x60C99; // 8-bit B, G, R, A
    EXPECT_EQ(W::sampleBytes(w), 1);
    EXPECT_EQ(W::colorChannels(w), 3);
    EXPECT_EQ(W::extraChannels(w), 1);
    EXPECT_TRUE(W::reversed(w));
    EXPECT_TRUE(W::lastToFront(w));
    EXPECT_FALSE(W::flavor(w));
    EXPECT_EQ(W::colorSpaceCode(w), 6);
    EXPECT_EQ(W::samples(w), 4);
    EXPECT_EQ(W::pixelSize(w), 4);
    EXPECT_EQ(W::pixelSize(0x60098u), 16); // float RGBA: bytes field 0 means 4 bytes
    // Lab 16-bit: three colours, no extras, two bytes each, hence 6.
    EXPECT_EQ(W::pixelSize(0x4001Au), 6);
    // The flavor flag is bit 0x2000, which no word in the table above sets.
    EXPECT_TRUE(W::flavor(0x62019u));
    // The arguments run space code, colour count, extra count, sample bytes, then the two order
    // flags.
    EXPECT_EQ(W::make(6, 3, 1, 1, true, true), 0x60C99u);
    // With the flags left out both bits stay clear. Seven extras fill their three-bit field
    // completely: 7 << 7 is 0x380.
    EXPECT_EQ(W::make(8, 4, 7, 2), 0x803A2u);
}

// Every format of the table comes back from its word with the same entries,
// except those with two extras (the word names no channels for them).
TEST(PixelFormatWordTest, FormatOfWordRestoresTheEntries)
{
    for (const WordRow& r : wordRows()) {
        if (W::extraChannels(r.word) > 1)
            continue;
        std::vector<Channel> list = r.channels;
        list.push_back(kChannelListEnd);
        const PixelFormat want(list.data(), r.type);
        const PixelFormat got = CMM_PF2PixelFormat(r.word);
        EXPECT_TRUE(got == want) << r.name << ": got " << describe(got) << " want " << describe(want);
        // Going back to the word also pins the choice where two words describe one order: alpha
        // before gray could be 0x50489 or 0x50889, and the table demands the latter.
        EXPECT_EQ(PixelFormat2CMM_PF(got), r.word) << r.name;
        EXPECT_EQ(got.pixelSize, W::pixelSize(r.word)) << r.name;
    }
}

// Every word of the four spaces, three types, 0 or 1 extra and both flags maps
// to a format and back to itself; the format's order is derived here by hand.
TEST(PixelFormatWordTest, RoundTripOfEveryStandardWord)
{
    struct Space {
        int code;
        std::vector<Channel> colors;
    };
    const Space spaces[] = {{5, {C::Gray}},
                            {6, {C::Red, C::Green, C::Blue}},
                            {8, {C::Cyan, C::Magenta, C::Yellow, C::Black}},
                            {4, {C::L, C::A, C::B}}};
    for (const Space& sp : spaces)
        for (int bytes = 0; bytes <= 2; ++bytes)
            for (int extras = 0; extras <= 1; ++extras)
                for (int flags = 0; flags < 4; ++flags) {
                    // Bit 0 of the counter is the reversed flag and bit 1 the last-to-front flag,
                    // so 0 to 3 covers each combination.
                    const bool rev = flags & 1, ltf = flags & 2;
                    std::vector<Channel> order = sp.colors;
                    if (extras)
                        order.push_back(C::Alpha);
                    // The rotation has to come before the reversal. With both flags set, RGBA
                    // becomes ARGB and then BGRA, as the table has it for 0x60C99; reversing first
                    // would give ABGR and then RABG.
                    if (ltf) {
                        const Channel last = order.back();
                        order.pop_back();
                        order.insert(order.begin(), last);
                    }
                    if (rev)
                        std::reverse(order.begin(), order.end());
                    // The integer sample types are the negated byte count, so 1 and 2 turn into
                    // the 8-bit and 16-bit types, while a bytes field of 0 stands for float.
                    const ChannelType type = bytes == 0 ? ctFloat : -bytes;
                    const unsigned word = (unsigned(sp.code) << 16) | (unsigned(sp.colors.size()) << 3)
                        | (unsigned(extras) << 7) | (rev ? 0x400u : 0u) | (ltf ? 0x800u : 0u) | unsigned(bytes);
                    order.push_back(kChannelListEnd);
                    const PixelFormat want(order.data(), type);
                    const PixelFormat got = CMM_PF2PixelFormat(word);
                    ASSERT_TRUE(got == want) << "word 0x" << std::hex << word << ": got " << describe(got)
                                             << " want " << describe(want);

                    // Back to a word. A colour order rotated without extras (B R G) has
                    // no word; every other order maps to a word of the same entries,
                    // the word itself where the order belongs to one word only.
                    const unsigned back = PixelFormat2CMM_PF(got);
                    // Without an extra, the rotation moves a colour channel, giving B R G, or G R
                    // B when reversed as well. Gray is exempt because rotating a single channel
                    // changes nothing.
                    if (ltf && extras == 0 && sp.code != 5) {
                        EXPECT_EQ(back, 0u) << "word 0x" << std::hex << word;
                        continue;
                    }
                    ASSERT_NE(back, 0u) << "word 0x" << std::hex << word;
                    EXPECT_TRUE(CMM_PF2PixelFormat(back) == want)
                        << "word 0x" << std::hex << word << " came back as 0x" << back;
                    // Gray words are ambiguous, so only their entries are compared above. Gray
                    // alone looks the same under all four flag combinations, and gray with alpha
                    // has two words for each order: 0x50089 and 0x50C89 both mean gray, alpha.
                    if (sp.code != 5) {
                        EXPECT_EQ(back, word) << std::hex << "got 0x" << back << " want 0x" << word;
                    }
                }
}

// A format that must convert to 0. The critical flag says whether the refusal has to be logged;
// when it is false, the conversion must log no critical message at all.
struct RefusalRow {
    const char* name;
    PixelFormat format;
    bool critical;
};

TEST(PixelFormatWordTest, FormatsWithoutWord)
{
    // Starts with one 8-bit channel and adds the others singly, since only addChannel allows a
    // different type per channel.
    PixelFormat mixed = formatOf({C::Red}, ctUInt8);
    mixed.addChannel(C::Green, ctUInt16);
    mixed.addChannel(C::Blue, ctUInt8);

    // A word has one run of colours in forward, reversed or rotated order, with its extras
    // together at one end, so split or shuffled channels can't be expressed. Eight extras don't
    // fit the three-bit count: 8 << 7 is 0x400, which is the reversed flag.
    const RefusalRow rows[] = {
        {"mixed sample types", mixed, true},
        {"empty format", PixelFormat(), false},
        {"colour channels not together (R A G B)", formatOf({C::Red, C::Alpha, C::Green, C::Blue}, ctUInt8), false},
        {"colour channels out of order (G R B)", formatOf({C::Green, C::Red, C::Blue}, ctUInt8), false},
        {"extra between colours at both ends (A R G B M)",
         formatOf({C::Alpha, C::Red, C::Green, C::Blue, C::Mask}, ctUInt8), false},
        {"indexed", formatOf({C::Indexed}, ctUInt8), false},
        {"indexed with alpha", formatOf({C::Indexed, C::Alpha}, ctUInt8), false},
        {"incomplete RGB", formatOf({C::Red, C::Green}, ctUInt8), false},
        {"two spaces", formatOf({C::Gray, C::Red, C::Green, C::Blue}, ctUInt8), false},
        {"alpha only", formatOf({C::Alpha}, ctUInt8), false},
        {"64-bit float", formatOf({C::Red, C::Green, C::Blue}, ctDouble), false},
        {"opaque 3-byte samples", formatOf({C::Red, C::Green, C::Blue}, 3), false},
        {"eight extras", formatOf({C::Gray, C::Alpha, C::Mask, C::Selection, C::Extra, C::UserType0, C::UserType1,
                                   C::UserType2, C::UserType3},
                                  ctUInt8),
         false},
    };
    for (const RefusalRow& r : rows) {
        // A fresh capture for each row keeps the message of the mixed-type row from counting
        // against the silent ones.
        OmbriTest::LogCapture log;
        EXPECT_EQ(PixelFormat2CMM_PF(r.format), 0u) << r.name;
        if (r.critical) {
            EXPECT_TRUE(log.containsCritical("Not identical pixel type in Ombri pixel format not supported\n"))
                << r.name << ": " << log.criticals().join("|").toStdString();
        } else {
            EXPECT_TRUE(log.criticals().isEmpty()) << r.name << ": " << log.criticals().join("|").toStdString();
        }
    }
}

// The word must count every sample of the pixel, so that a converter steps by
// the real pixel size: a repeated extra channel counts twice.
TEST(PixelFormatWordTest, WordCountsEverySample)
{
    // Five one-byte samples: the second alpha raises the extra count to 2, so the word holds 2 <<
    // 7 = 0x100 and its pixel size is 5.
    PixelFormat f = formatOf({C::Red, C::Green, C::Blue, C::Alpha}, ctUInt8);
    f.addChannel(C::Alpha, ctUInt8);
    const unsigned w = PixelFormat2CMM_PF(f);
    EXPECT_EQ(w, 0x60119u);
    EXPECT_EQ(W::pixelSize(w), f.pixelSize);

    // Seven extras are the most the field can count. With gray that makes eight samples of two
    // bytes, 16 bytes a pixel.
    const PixelFormat seven =
        formatOf({C::Gray, C::Alpha, C::Mask, C::Selection, C::Extra, C::UserType0, C::UserType1, C::UserType2},
                 ctUInt16);
    const unsigned w7 = PixelFormat2CMM_PF(seven);
    EXPECT_EQ(w7, 0x5038Au);
    EXPECT_EQ(W::pixelSize(w7), seven.pixelSize);
}

TEST(PixelFormatWordTest, WordsWithoutFormat)
{
    {
        OmbriTest::LogCapture log;
        // This is 8-bit RGB, 0x60019, with the flavor bit 0x2000 added. The refusal must give an
        // entirely empty format and log a critical message.
        const PixelFormat f = CMM_PF2PixelFormat(0x62019);
        EXPECT_EQ(f.count, 0);
        EXPECT_EQ(f.pixelSize, 0);
        EXPECT_EQ(f.commonType, 0);
        EXPECT_TRUE(log.containsCritical("CMM Flavor in color format not supported\n"))
            << log.criticals().join("|").toStdString();
    }
    // Byte counts other than 0, 1 and 2 are refused too, but silently, unlike the flavor bit.
    const struct {
        const char* name;
        unsigned word;
    } rows[] = {{"sampleBytes 3", 0x6001B}, {"sampleBytes 4", 0x6001C}, {"sampleBytes 7", 0x6009F}};
    for (const auto& r : rows) {
        OmbriTest::LogCapture log;
        const PixelFormat f = CMM_PF2PixelFormat(r.word);
        EXPECT_EQ(f.count, 0) << r.name;
        EXPECT_EQ(f.pixelSize, 0) << r.name;
        EXPECT_EQ(f.commonType, 0) << r.name;
        EXPECT_TRUE(log.criticals().isEmpty()) << r.name;
    }
    // Space codes 7, 3, 0 and 31, each with an otherwise valid layout of three 8-bit colours.
    const unsigned noSpace[] = {0x70019, 0x30019, 0x00019, 0x1F0019};
    for (unsigned w : noSpace)
        EXPECT_EQ(CMM_PF2PixelFormat(w).count, 0) << std::hex << w;
}

TEST(PixelFormatWordTest, TwoOrMoreExtrasGiveNoExtraChannels)
{
    // The word counts two extras, so its pixel takes 5 bytes, while the returned RGB format
    // describes only 3. Code that steps through pixels needs the size from the word here, not from
    // the format.
    EXPECT_TRUE(CMM_PF2PixelFormat(0x60119) == formatOf({C::Red, C::Green, C::Blue}, ctUInt8))
        << describe(CMM_PF2PixelFormat(0x60119));
    // Six extras (0x300) behind 16-bit CMYK are dropped in the same way.
    EXPECT_TRUE(CMM_PF2PixelFormat(0x80322) == formatOf({C::Cyan, C::Magenta, C::Yellow, C::Black}, ctUInt16));
}

} // namespace

} // namespace CMMPixelFormatTestFile
