// The colour conversion bridge: the image model's sample rules, the adapters of
// the generic converter, the converter choice, every static converter against
// the generic converter, and conversion requests through the profile registry
// and the transform cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "cmm/PixelFormatWord.h"
#include "datastorage/colorbridge/CMMPixelFormat.h"
#include "cmm/cGammaTable.h"
#include "cmm/cLUT.h"
#include "cmm/cFastProcessing.h"
#include "cmm/cProfile.h"
#include "datastorage/colorbridge/CMMProcessing.h"
#include "datastorage/colorbridge/CMMProcessing_p.h"
#include "datastorage/colorbridge/ManagerCMM.h"
#include "tests/common/LogCapture.h"

namespace CMMProcessingTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;
// The bridge's own Detail, not the geometry's Ombri::Detail.
namespace Detail = Ombri::DataStorage::Detail;
namespace W = Ombri::CMM::PixelFormatWord;
using In = Ombri::DataStorage::Detail::InputConvDo;
using Out = Ombri::DataStorage::Detail::OutputConvDo;
using ProcessingPtr = SmartPtr<CMM::cProcessing>;

namespace {

// ---------------------------------------------------------------------------
// Fixtures

// A valid transform whose routine evaluates a LUT with a random grid: every
// output depends on every working position a pixel fills (0..2 for Gray, RGB
// and Lab, 0..3 for CMYK), and the LUT has one output more than the colour
// count, so the routine leaves its own value where the alpha goes.
CMM::cXForm::ptr_t lutXForm(unsigned in, unsigned out, uint32_t seed = 1)
{
    CMM::cXForm::ptr_t x(new CMM::cXForm());
    // Gray has one colour but still gets three inputs, because its value is spread over positions
    // 0 to 2. The upper limit of 4 keeps odd words usable in the choice table: 0x79 counts 15
    // colours, and min(15, 4) gives a four-input LUT.
    const int inputs = std::max(3, std::min(W::colorChannels(in), 4));
    // The extra output lands where the alpha belongs: position 3 for RGB, position 1 for Gray. A
    // converter that forgets to put the input's alpha back after the routine would therefore
    // return this random value and fail.
    const int outputs = std::min(W::colorChannels(out) + 1, CMM::cLUT::kMaxChannels);
    x->deviceLink = CMM::cLUT(inputs == 3 ? 9 : 5, inputs, outputs, false);
    std::mt19937 rng(seed);
    // The table depends only on the seed and on its own size. Two words with the same colour
    // counts and the same seed thus get identical LUTs, which is what lets tests compare two
    // storage orders of one colour space.
    for (auto& v : x->deviceLink.gridTable)
        v = static_cast<uint16_t>(rng());
    x->inputFormat = in;
    x->outputFormat = out;
    x->routine = &CMM::cXForm::DoPrecalc;
    return x;
}

// What the routine of `x` gives for the working values `w` (the rest zero).
std::vector<uint16_t> routineOf(const CMM::cXForm& x, std::vector<uint16_t> w)
{
    // Callers list just the positions they care about. The resize pads the rest with zeros, so the
    // routine can read a full working form.
    w.resize(CMM::kWorkingSize, 0);
    std::vector<uint16_t> out(CMM::kWorkingSize, 0);
    x.Eval(w.data(), out.data());
    return out;
}

bool isGeneric(const ProcessingPtr& p)
{
    // The cast gives null for an empty pointer as well, so this returns false both for a static
    // converter and for no converter at all. Callers must assert that the pointer is set before
    // they expect false.
    return dynamic_cast<const cDefCMMProcessing*>(p.get()) != nullptr;
}

int pixelBytes(unsigned word)
{
    return W::pixelSize(word);
}

// Random samples of a word's type; float samples mix plain values in 0..1 with
// the edge values a converter must survive (NaN, infinities, out-of-range values,
// negative zero, subnormals) and Lab floats (L/100 and (a + 128)/255).
std::vector<uint8_t> randomPixels(unsigned word, int count, std::mt19937& rng)
{
    // The sample vectors below are copied with the byte count of the result, so this count times
    // the sample size has to equal the pixel size times `count`.
    const int samples = W::samples(word) * count;
    std::vector<uint8_t> bytes(static_cast<size_t>(pixelBytes(word)) * count);
    switch (W::sampleBytes(word)) {
    case 1:
        for (auto& b : bytes)
            b = static_cast<uint8_t>(rng());
        break;
    case 2: {
        // 32896 is 128 * 257, the 16-bit form of a neutral Lab a or b, and 65280 is 0xFF00, the
        // working value of a full Lab sample. Their neighbours catch rounding and clipping that is
        // off by one.
        static const uint16_t edgeValues[] = {0, 1, 128, 32767, 32768, 32896, 65280, 65281, 65535};
        std::vector<uint16_t> s(samples);
        // About a quarter of the samples are edge values and the rest are spread over the full
        // 16-bit range. The first draw decides which, and a second draw picks the value.
        for (auto& v : s)
            v = (rng() % 4 == 0) ? edgeValues[rng() % (sizeof(edgeValues) / sizeof(edgeValues[0]))]
                                 : static_cast<uint16_t>(rng());
        std::memcpy(bytes.data(), s.data(), bytes.size());
        break;
    }
    default: {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        // The fractions built from 0.5 sit half a working step from an end of the range: 65535
        // steps for plain samples, 65280 for Lab. There the rounding direction decides the result,
        // so two converters that round differently part here.
        const float edgeValues[] = {nan, -nan, inf, -inf, -0.1f, 1.5f, 1e6f, -1e6f, -0.0f, 0.0f, 1.0f, 0.5f,
                                  std::numeric_limits<float>::denorm_min(), 128.0f / 255.0f, 0.5f / 65535.0f,
                                  1.0f - 0.5f / 65535.0f, 0.5f / 65280.0f, 1.00001f, -0.001f, 1.1f};
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::uniform_real_distribution<float> L(0.0f, 100.0f);
        std::uniform_real_distribution<float> ab(-128.0f, 127.0f);
        std::vector<float> s(samples);
        for (auto& v : s) {
            // Of five equally likely draws, one gives an edge value, one an L, one an a or b, and
            // the remaining two fall through to plain values. The kinds are mixed without regard
            // to the channel, so an a or b position also meets L values and infinities.
            switch (rng() % 5) {
            case 0: v = edgeValues[rng() % (sizeof(edgeValues) / sizeof(edgeValues[0]))]; break;
            case 1: v = L(rng) / 100.0f; break;
            case 2: v = (ab(rng) + 128.0f) / 255.0f; break;
            default: v = unit(rng); break;
            }
        }
        std::memcpy(bytes.data(), s.data(), bytes.size());
        break;
    }
    }
    return bytes;
}

// Runs the converter over `input` into a buffer that ends in a guard pixel,
// which must stay untouched.
std::vector<uint8_t> convert(const CMM::cProcessing& p, unsigned outWord, const std::vector<uint8_t>& input,
                             int count)
{
    // The buffer holds count + 1 pixels, and the last one is the guard. With a 4-byte word and a
    // count of 9, bytes 36 to 39 must still be 0xCD afterwards.
    const size_t size = static_cast<size_t>(pixelBytes(outWord));
    std::vector<uint8_t> out(size * (count + 1), 0xCD);
    p.DoTransform(input.data(), out.data(), count);
    for (size_t i = size * count; i < out.size(); ++i)
        EXPECT_EQ(out[i], 0xCD) << "written past the last pixel";
    // The guard is cut off so that callers can compare results whole and check their size.
    out.resize(size * count);
    return out;
}

std::string hexPixel(const std::vector<uint8_t>& b, size_t at, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < size; ++i) {
        s += digits[b[at + i] >> 4];
        s += digits[b[at + i] & 15];
        if (i + 1 < size)
            s += ' ';
    }
    return s;
}

// Empty when equal; else the first differing pixel with both values.
std::string firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, unsigned word,
                            const std::vector<uint8_t>& input, unsigned inWord)
{
    // Both buffers must hold the same number of pixels, since the loop is bounded by `a` alone.
    // `input` must hold at least as many, because the report picks its pixel by the same index.
    const size_t size = static_cast<size_t>(pixelBytes(word));
    for (size_t p = 0; p * size < a.size(); ++p) {
        // The comparison is by bytes, not by value. For float output this is stricter than ==: 0.0
        // and -0.0 count as different, while two NaNs with the same bits count as equal.
        if (std::memcmp(&a[p * size], &b[p * size], size) != 0) {
            const size_t inSize = static_cast<size_t>(pixelBytes(inWord));
            return "pixel " + std::to_string(p) + " input [" + hexPixel(input, p * inSize, inSize) + "]: ["
                + hexPixel(a, p * size, size) + "] vs [" + hexPixel(b, p * size, size) + "]";
        }
    }
    return {};
}

std::string hexWord(unsigned w)
{
    // A 32-bit word needs at most 11 characters here: the prefix, eight digits and the terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", w);
    return buf;
}

// Callers name T themselves, as in bytesOf<uint8_t>({10, 20}). Left to deduction, those literals
// would be int and take four bytes for each sample. The bytes are in the machine's own order,
// which is how the converters read them.
template <class T>
std::vector<uint8_t> bytesOf(std::initializer_list<T> samples)
{
    std::vector<uint8_t> b(samples.size() * sizeof(T));
    std::memcpy(b.data(), samples.begin(), b.size());
    return b;
}

// The byte count must be a multiple of sizeof(T). The vector's size is rounded down, but the copy
// takes the whole of `b`, so a remainder would be written past the end.
template <class T>
std::vector<T> samplesOf(const std::vector<uint8_t>& b)
{
    std::vector<T> s(b.size() / sizeof(T));
    std::memcpy(s.data(), b.data(), b.size());
    return s;
}

// The words of the family, listed independently of the converter files.
const std::vector<unsigned> kFloatWords = {0x40018, 0x40098, 0x50008, 0x50088, 0x60018, 0x60098, 0x80020, 0x800A0};
// Four colour spaces, each with and without alpha, in 8 and 16 bits make 16 words. The float list
// above has the same eight layouts with one sample size. The low three bits hold the sample size,
// and zero there means float.
const std::vector<unsigned> kIntWords = {0x40019, 0x4001A, 0x40099, 0x4009A, 0x50009, 0x5000A, 0x50089, 0x5008A,
                                         0x60019, 0x6001A, 0x60099, 0x6009A, 0x80021, 0x80022, 0x800A1, 0x800A2};
// These are the RGB words 0x60019 and 0x60099 with order flags added: 0x400 reverses the channels,
// and 0x800 brings the last one to the front. With both flags, R G B A becomes A R G B and then B
// G R A, so the alpha stays last.
constexpr unsigned kBGR8 = 0x60419;
constexpr unsigned kBGRA8 = 0x60C99;

struct Pair {
    unsigned in, out;
    bool chosen; // GetXFormProcessing picks the member (the texture pairs it does not)
};

std::vector<Pair> familyPairs()
{
    // Float words pair only with float words and integer words only with integer words. That gives
    // 8 * 8 = 64 and 16 * 16 = 256 pairs. The 24 pairs into a texture word and the one from BGRA
    // to BGRA bring the total to 345.
    std::vector<Pair> pairs;
    for (unsigned a : kFloatWords)
        for (unsigned b : kFloatWords)
            pairs.push_back({a, b, true});
    for (unsigned a : kIntWords)
        for (unsigned b : kIntWords)
            pairs.push_back({a, b, true});
    // The target is 8-bit whatever the source's sample size, so float and 16-bit words are
    // included. The alpha decides the target: a source with alpha goes to BGRA, one without goes
    // to BGR.
    for (const auto* list : {&kFloatWords, &kIntWords})
        for (unsigned a : *list)
            pairs.push_back({a, W::extraChannels(a) ? kBGRA8 : kBGR8, false});
    pairs.push_back({kBGRA8, kBGRA8, false});
    return pairs;
}

// ---------------------------------------------------------------------------
// Sample rules of the image model

TEST(CMMBridgeRulesTest, LabEdgesOfEachSampleSize)
{
    // A full Lab sample maps to 65280, not 65535. An 8-bit x becomes x * 256, so 128 gives 32768.
    // A 16-bit x is scaled by 256 / 257, so 32896 gives 32768 too. A float is scaled by 65280.
    // Only a float above 1 gets past that: 1.1 * 65280 is 71808, which is clipped to 65535.
    const struct {
        const char* name;
        int got, want;
    } rows[] = {
        {"8-bit unpack 128", In::labToWorking(static_cast<unsigned char>(128)), 32768},
        {"8-bit unpack 255", In::labToWorking(static_cast<unsigned char>(255)), 65280},
        {"16-bit unpack 32896", In::labToWorking(static_cast<unsigned short>(32896)), 32768},
        {"16-bit unpack 65535", In::labToWorking(static_cast<unsigned short>(65535)), 65280},
        {"16-bit unpack 1", In::labToWorking(static_cast<unsigned short>(1)), 1},
        {"float unpack 1.0", In::labToWorking(1.0f), 65280},
        {"float unpack 0.5", In::labToWorking(0.5f), 32640},
        {"float unpack 128/255", In::labToWorking(128.0f / 255.0f), 32768},
        {"float unpack -0.001", In::labToWorking(-0.001f), 0},
        {"float unpack 1.1", In::labToWorking(1.1f), 65535},
        {"float unpack NaN", In::labToWorking(std::numeric_limits<float>::quiet_NaN()), 0},
        {"float unpack +inf", In::labToWorking(std::numeric_limits<float>::infinity()), 65535},
        {"float unpack -inf", In::labToWorking(-std::numeric_limits<float>::infinity()), 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.got, r.want) << r.name;

    // The type of the output variable selects the packing rule, so each lambda declares a local of
    // exactly the sample type under test. The result is returned as int so that a failure prints a
    // number and not a character.
    auto pack8 = [](int v) {
        unsigned char x;
        Out::labFromWorking(static_cast<unsigned short>(v), x);
        return int(x);
    };
    auto pack16 = [](int v) {
        unsigned short x;
        Out::labFromWorking(static_cast<unsigned short>(v), x);
        return int(x);
    };
    auto packF = [](int v) {
        float x;
        Out::labFromWorking(static_cast<unsigned short>(v), x);
        return x;
    };
    // The expected value is (v + 127) / 256 rounded down. 32896 gives 33023 / 256, still 128, and
    // 32897 gives 33024 / 256, exactly 129. 65409 is the first value where the quotient reaches
    // 256 and the limit of 255 takes effect.
    const struct {
        int v, x;
    } p8[] = {{32768, 128}, {32896, 128}, {32897, 129}, {65280, 255}, {65409, 255}, {65535, 255}};
    for (const auto& r : p8)
        EXPECT_EQ(pack8(r.v), r.x) << "8-bit pack " << r.v;
    // Packing scales by 257 / 256 after limiting the value to 65280: 32768 * 257 / 256 is 32896,
    // and 65280 * 257 / 256 is 65535. Without the limit, 65535 would overflow the 16-bit sample.
    const struct {
        int v, x;
    } p16[] = {{32768, 32896}, {65280, 65535}, {65535, 65535}, {32767, 32895}};
    for (const auto& r : p16)
        EXPECT_EQ(pack16(r.v), r.x) << "16-bit pack " << r.v;
    // Working values above 65280 are cut to 1.0 as well, so a packed Lab float does not leave the
    // range 0 to 1.
    EXPECT_EQ(packF(65280), 1.0f);
    EXPECT_EQ(packF(65535), 1.0f);
    EXPECT_EQ(packF(32640), 0.5f);
    // 32768 / 65280 equals 128 / 255, which has no exact float form. The literal is a rounded
    // decimal, hence the tolerant comparison, where the values above are exact.
    EXPECT_FLOAT_EQ(packF(32768), 0.50196081f);
}

TEST(CMMBridgeRulesTest, LabRulesOverEveryWorkingValue)
{
    for (int x = 0; x < 256; ++x) {
        unsigned char back;
        Out::labFromWorking(In::labToWorking(static_cast<unsigned char>(x)), back);
        ASSERT_EQ(back, x) << "8-bit Lab round trip of " << x;
    }
    // The counter is an int because an unsigned short would wrap from 65535 to 0 and the loop
    // would not end.
    for (int v = 0; v < 65536; ++v) {
        const auto w = static_cast<unsigned short>(v);
        unsigned char x8;
        Out::labFromWorking(w, x8);
        // The expected value is computed in double, apart from the integer code under test. A tie
        // goes down: v = 128 gives 255 / 256 and packs to 0, and v = 129 packs to 1.
        ASSERT_EQ(x8, std::min(255, static_cast<int>(std::floor((v + 127) / 256.0)))) << "v=" << v;
        unsigned short x16;
        Out::labFromWorking(w, x16);
        ASSERT_EQ(x16, static_cast<int>(std::floor((std::min(v, 65280) * 257.0 + 128.0) / 256.0))) << "v=" << v;
        // Every working value up to 0xFF00 survives a float round trip.
        float xf;
        Out::labFromWorking(w, xf);
        // NaN fails both comparisons, so this also shows that packing yields a real number before
        // the value is unpacked again.
        ASSERT_TRUE(xf >= 0.0f && xf <= 1.0f) << "v=" << v;
        ASSERT_EQ(In::labToWorking(xf), std::min(v, 65280)) << "v=" << v;
        // 16-bit stored values: unpack then pack moves a value by at most one step.
        const int stored = v;
        // The round trip cannot be exact. 65536 stored values share the 65281 working values from
        // 0 to 65280, so some neighbours meet in one working value and come back as the same
        // sample. One step is the limit the test holds.
        unsigned short again;
        Out::labFromWorking(In::labToWorking(static_cast<unsigned short>(stored)), again);
        ASSERT_LE(std::abs(int(again) - stored), 1) << "stored=" << stored;
    }
}

TEST(CMMBridgeRulesTest, PlainRulesAreTheEngines)
{
    using Engine = CMM::Detail::sCommonConv;
    // The plain rules are compared with the engine's own over the whole working range. The float
    // comparison is exact, since even a difference in the last bit would break the byte
    // comparisons with the engine further down.
    for (int v = 0; v < 65536; ++v) {
        const auto w = static_cast<unsigned short>(v);
        unsigned char a, b;
        Out::fromWorking(w, a);
        Engine::fromWorking(w, b);
        ASSERT_EQ(a, b);
        float fa, fb;
        Out::fromWorking(w, fa);
        Engine::fromWorking(w, fb);
        ASSERT_EQ(fa, fb);
        ASSERT_EQ(In::toWorking(fa), v) << "float round trip";
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 0.5 * 65535 is 32767.5 and rounds up to 32768, whereas the Lab rule turns the same 0.5 into
    // 32640. NaN becomes 0 and does not reach an integer conversion, which C++ leaves undefined
    // for it.
    const struct {
        float x;
        int v;
    } rows[] = {{1.0f, 65535}, {0.5f, 32768}, {-0.1f, 0}, {1.5f, 65535}, {1e6f, 65535}, {nan, 0}, {-0.0f, 0}};
    for (const auto& r : rows)
        EXPECT_EQ(In::toWorking(r.x), r.v) << r.x;
}

// ---------------------------------------------------------------------------
// Adapters of the generic converter

TEST(CMMBridgeAdapterTest, LabWordsOfEverySizeTakeTheLabRule)
{
    // Lab with alpha: L, a, b by the Lab rule, the alpha by the plain rule.
    {
        // The third argument is 4 for the 8-bit, 16-bit and float words alike, so the calls pass
        // samples per pixel and not bytes.
        Detail::sInputConv conv(0x40099);
        ASSERT_NE(conv.unpack, nullptr);
        const uint8_t px[] = {255, 128, 0, 100};
        unsigned short w[CMM::kWorkingSize] = {};
        // The adapter returns the address just past the pixel it read, which is how a caller steps
        // through a row.
        EXPECT_EQ(conv.unpack(px, w, 4), px + 4);
        EXPECT_EQ(w[0], 65280);
        EXPECT_EQ(w[1], 32768);
        EXPECT_EQ(w[2], 0);
        // The alpha is scaled by 257 and not by 256 as the Lab samples are, so a full alpha of 255
        // would reach 65535.
        EXPECT_EQ(w[3], 100 * 257);
        Detail::sOutputConv pack(0x40099);
        ASSERT_NE(pack.pack, nullptr);
        uint8_t back[4] = {};
        EXPECT_EQ(pack.pack(w, back, 4), back + 4);
        // Packing undoes each rule with its own divisor: (32768 + 127) / 256 is 128 for a, and
        // (25700 + 127) / 257 is 100 for the alpha. Swapping the rules would change the bytes.
        EXPECT_EQ(std::vector<uint8_t>(back, back + 4), std::vector<uint8_t>(px, px + 4));
    }
    {
        Detail::sInputConv conv(0x4009A);
        // The last two samples show the rules side by side. The b value 1 scales to about 0.996
        // and rounds to 1, while the alpha 1000 is taken over as it is.
        const uint16_t px[] = {65535, 32896, 1, 1000};
        unsigned short w[CMM::kWorkingSize] = {};
        conv.unpack(px, w, 4);
        EXPECT_EQ(w[0], 65280);
        EXPECT_EQ(w[1], 32768);
        EXPECT_EQ(w[2], 1);
        EXPECT_EQ(w[3], 1000);
    }
    {
        Detail::sInputConv conv(0x40098);
        const float px[] = {1.0f, 128.0f / 255.0f, -0.5f, 0.5f};
        unsigned short w[CMM::kWorkingSize] = {};
        conv.unpack(px, w, 4);
        EXPECT_EQ(w[0], 65280);
        EXPECT_EQ(w[1], 32768);
        EXPECT_EQ(w[2], 0);
        EXPECT_EQ(w[3], 32768); // plain rule: 0.5 * 65535
    }
}

TEST(CMMBridgeAdapterTest, GrayLayoutsSpreadTheValueAndPlaceTheAlpha)
{
    // Every stored order of Gray with alpha reads into G G G A.
    const struct {
        const char* name;
        unsigned word;
        uint8_t px[2];
    } rows[] = {
        {"gray, alpha", 0x50089, {70, 9}},
        {"alpha, gray (reversed)", 0x50489, {9, 70}},
        {"alpha, gray (last to front)", 0x50889, {9, 70}},
        {"gray, alpha (both flags)", 0x50C89, {70, 9}},
    };
    // The pixel bytes differ by layout but the working form must not: gray 70 fills positions 0 to
    // 2 and the alpha 9 goes to position 3. With both flags set the two swaps cancel out, so that
    // row is stored like the unflagged one.
    for (const auto& r : rows) {
        Detail::sInputConv conv(r.word);
        ASSERT_NE(conv.unpack, nullptr) << r.name;
        unsigned short w[CMM::kWorkingSize] = {};
        EXPECT_EQ(conv.unpack(r.px, w, 2), r.px + 2) << r.name;
        EXPECT_EQ(w[0], 70 * 257) << r.name;
        EXPECT_EQ(w[1], 70 * 257) << r.name;
        EXPECT_EQ(w[2], 70 * 257) << r.name;
        EXPECT_EQ(w[3], 9 * 257) << r.name;
    }
    // Output side: gray from position 0, the alpha from position 1.
    const unsigned short w[CMM::kWorkingSize] = {70 * 257, 9 * 257, 1, 2};
    // On output the alpha sits right behind the single colour, at position 1, although input puts
    // it at position 3. A converter has to move it in between. The 1 and 2 in the unused positions
    // would pack to 0, so a read from there would show.
    uint8_t ga[2] = {}, ag[2] = {};
    Detail::sOutputConv(0x50089).pack(w, ga, 2);
    Detail::sOutputConv(0x50889).pack(w, ag, 2);
    EXPECT_EQ(ga[0], 70);
    EXPECT_EQ(ga[1], 9);
    EXPECT_EQ(ag[0], 9);
    EXPECT_EQ(ag[1], 70);
}

TEST(CMMBridgeAdapterTest, SampleSizeWithoutTypeHasNoAdapter)
{
    // The capture has to exist before the adapters are built, because the messages are logged
    // during construction. A size of 4 is refused too: float is marked by 0 in the size bits, not
    // by 4.
    OmbriTest::LogCapture log;
    EXPECT_EQ(Detail::sInputConv(0x6001B).unpack, nullptr);
    EXPECT_EQ(Detail::sOutputConv(0x6001C).pack, nullptr);
    EXPECT_TRUE(log.containsCritical("Unsupported bytes size: 3\n"));
    EXPECT_TRUE(log.containsCritical("Unsupported bytes size: 4\n"));
}

TEST(CMMBridgeAdapterTest, ReorderedFloatLabReadsEachPixelFromTheCallersBuffer)
{
    // Lab with alpha, reversed and last-to-front: stored b, a, L, alpha.
    constexpr unsigned kStored = 0x40C98;
    // Both transforms use seed 7 and have the same colour counts, so their LUTs are identical. A
    // difference in the output can then come only from how the pixels were unpacked.
    const auto x = lutXForm(kStored, 0x60098, 7);
    const auto plain = lutXForm(0x40098, 0x60098, 7);
    const ProcessingPtr reordered = GetXFormProcessing(x);
    const ProcessingPtr reference = GetXFormProcessing(plain);
    // The flags in the stored word send this pair to the generic converter, while the plain order
    // is served by a static one. The test thus compares two separate ways of reading the samples.
    ASSERT_TRUE(reordered && isGeneric(reordered));
    ASSERT_TRUE(reference && !isGeneric(reference));

    std::mt19937 rng(3);
    const int count = 9;
    const auto labA = randomPixels(0x40098, count, rng);
    auto s = samplesOf<float>(labA);
    std::vector<float> stored(s.size());
    // L and b change places, and a and the alpha stay where they are. More than one pixel is
    // needed to show that the converter moves on through the buffer and does not read the first
    // pixel again.
    for (int p = 0; p < count; ++p) {
        stored[4 * p + 0] = s[4 * p + 2];
        stored[4 * p + 1] = s[4 * p + 1];
        stored[4 * p + 2] = s[4 * p + 0];
        stored[4 * p + 3] = s[4 * p + 3];
    }
    std::vector<uint8_t> storedBytes(labA.size());
    std::memcpy(storedBytes.data(), stored.data(), storedBytes.size());
    const auto got = convert(*reordered, 0x60098, storedBytes, count);
    const auto want = convert(*reference, 0x60098, labA, count);
    // The report is given the plain-order input, so a failure prints L, a, b, alpha even though
    // one of the converters read the reordered bytes.
    EXPECT_EQ(firstDifference(got, want, 0x60098, labA, 0x40098), "");
}

// ---------------------------------------------------------------------------
// Converter choice

enum class Choice { Static, Generic, Refused };

TEST(CMMBridgeChoiceTest, PairsOfWords)
{
    // Three outcomes are kept apart. Words the family lists go to a static converter, words the
    // engine can still read go to the generic one, and the rest give an empty pointer with a
    // message. In the last row the two counts come from different sides, 15 colours from the input
    // and 7 extras from the output, so the words have to be judged as a pair.
    const struct {
        const char* name;
        unsigned in, out;
        Choice choice;
        const char* message; // critical message expected for a refusal
    } rows[] = {
        {"RGBA 8-bit to RGBA 8-bit", 0x60099, 0x60099, Choice::Static, nullptr},
        {"Gray 16-bit to CMYK with alpha 8-bit", 0x5000A, 0x800A1, Choice::Static, nullptr},
        {"Lab float to Gray float", 0x40018, 0x50008, Choice::Static, nullptr},
        {"ignored high bits", 0x60099 | 0x4000 | 0x200000, 0x60099 | 0x8000, Choice::Static, nullptr},
        {"integer with float", 0x60099, 0x60018, Choice::Generic, nullptr},
        {"float with integer", 0x60018, 0x60019, Choice::Generic, nullptr},
        {"BGRA to BGRA", kBGRA8, kBGRA8, Choice::Generic, nullptr},
        {"RGB to BGR", 0x60019, kBGR8, Choice::Generic, nullptr},
        {"alpha first in", 0x60899, 0x60099, Choice::Generic, nullptr},
        {"two extra channels", 0x60119, 0x60019, Choice::Generic, nullptr},
        {"CMY space", 0x70019, 0x60019, Choice::Generic, nullptr},
        {"no colour space", 0x00019, 0x60019, Choice::Generic, nullptr},
        {"colour count disagrees with the space", 0x60021, 0x60019, Choice::Generic, nullptr},
        {"bit 12 on input", 0x61019, 0x60019, Choice::Refused, "Pixel format not supported\n"},
        {"bit 12 on output", 0x60019, 0x61019, Choice::Refused, "Pixel format not supported\n"},
        {"flavor on input", 0x62019, 0x60019, Choice::Refused, "Pixel format not supported\n"},
        {"flavor on output", 0x60019, 0x62019, Choice::Refused, "Pixel format not supported\n"},
        {"3-byte samples", 0x6001B, 0x60019, Choice::Refused, "Unsupported bytes size: 3\n"},
        {"7-byte samples on output", 0x60019, 0x6001F, Choice::Refused, "Unsupported bytes size: 7\n"},
        {"15 colours and 7 extras overrun the working form", 0x79, 0x399, Choice::Refused,
         "Pixel format not supported\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // A new capture for each row keeps a message from one refusal from satisfying the check of
        // the next.
        OmbriTest::LogCapture log;
        const auto x = lutXForm(r.in, r.out);
        const ProcessingPtr p = GetXFormProcessing(x);
        switch (r.choice) {
        case Choice::Static:
            ASSERT_TRUE(p);
            EXPECT_FALSE(isGeneric(p));
            break;
        case Choice::Generic:
            ASSERT_TRUE(p);
            EXPECT_TRUE(isGeneric(p));
            break;
        case Choice::Refused:
            EXPECT_FALSE(p);
            EXPECT_TRUE(log.containsCritical(r.message)) << log.criticals().join("|").toStdString();
            // `x` is the only owner when the call starts, so a count of 2 would mean that a
            // half-built converter still held the transform.
            EXPECT_EQ(x->refCount(), 1) << "nothing kept of a refused transform";
            break;
        }
        if (p) {
            // The converter holds its transform through the counted member, and the other member
            // stays null. The tests below rely on this when they read the transform back from the
            // converter.
            EXPECT_EQ(p->transformRef, x);
            EXPECT_EQ(p->transform, nullptr);
            EXPECT_EQ(p->refCount(), 1);
            EXPECT_TRUE(log.criticals().isEmpty()) << log.criticals().join("|").toStdString();
        }
    }
}

TEST(CMMBridgeChoiceTest, InvalidTransformIsRefusedFirst)
{
    // The default transform has no routine and is invalid, and its input word carries bit 12.
    // Exactly two "not valid" messages are expected, one for it and one for the empty pointer, so
    // a format message from a check made in the wrong order would fail the comparison.
    OmbriTest::LogCapture log;
    CMM::cXForm::ptr_t x(new CMM::cXForm());
    x->inputFormat = 0x61019; // would be refused too, but validity is tested first
    x->outputFormat = 0x60019;
    EXPECT_FALSE(GetXFormProcessing(x));
    EXPECT_FALSE(GetXFormProcessing(CMM::cXForm::ptr_t()));
    EXPECT_EQ(log.criticals(), QStringList({"XForm not valid\n", "XForm not valid\n"}));
    EXPECT_FALSE(GetStaticProcessing(x));
}

TEST(CMMBridgeChoiceTest, ConverterKeepsItsTransformAlive)
{
    CMM::cXForm::ptr_t x = lutXForm(0x60019, 0x60099);
    // The first output word leads to a static converter and the second to the generic one, so both
    // kinds are held to the same ownership rule. Both words have three colours, and the one LUT
    // fits either.
    for (unsigned out : {0x60099u, kBGRA8}) {
        x->outputFormat = out;
        ProcessingPtr p = GetXFormProcessing(x);
        ASSERT_TRUE(p);
        EXPECT_EQ(x->refCount(), 2);
        CMM::cXForm* raw = x.get();
        // The second reference shows that the count falls step by step. After both resets only the
        // converter keeps the transform alive, so `raw` may be read just as long as `p` exists.
        CMM::cXForm::ptr_t keep = x;
        x.reset();
        keep.reset();
        EXPECT_EQ(raw->refCount(), 1) << "the converter holds the only reference";
        EXPECT_EQ(p->transformRef.get(), raw);
        // The reference is taken back before the converter goes. In the other order the transform
        // would be destroyed with `p`, and the next round would have nothing to work on.
        x = p->transformRef;
        p.reset();
        EXPECT_EQ(x->refCount(), 1);
    }
}

TEST(CMMBridgeChoiceTest, CountBelowOneTouchesNothing)
{
    // Integer to integer gives a static converter, integer to float the generic one. The smallest
    // int is included because it cannot be negated, and multiplying it by a pixel size overflows,
    // so the count must be tested before it is used.
    for (unsigned out : {0x60099u, 0x60098u}) {
        const ProcessingPtr p = GetXFormProcessing(lutXForm(0x60099, out));
        ASSERT_TRUE(p);
        // Null buffers: any access would crash under the sanitizers.
        p->DoTransform(nullptr, nullptr, 0);
        p->DoTransform(nullptr, nullptr, -5);
        p->DoTransform(nullptr, nullptr, std::numeric_limits<int>::min());
    }
}

// ---------------------------------------------------------------------------
// What a converter does with one pixel, against the routine evaluated directly

TEST(CMMBridgeConvertTest, AlphaKeptFilledAndDropped)
{
    // Static member and generic converter alike.
    for (bool generic : {false, true}) {
        SCOPED_TRACE(generic ? "generic" : "static");
        // Each pair used below belongs to the static family, so the choice function supplies the
        // static member. The generic converter is built directly, since the choice function would
        // not pick it for these words. The same seed gives both runs the same LUT.
        auto make = [&](unsigned in, unsigned out) {
            const auto x = lutXForm(in, out, 11);
            return generic ? ProcessingPtr(new cDefCMMProcessing(x)) : GetXFormProcessing(x);
        };
        {
            // 8-bit RGBA: alpha 40 survives whatever the routine leaves at position 3.
            const ProcessingPtr p = make(0x60099, 0x60099);
            // The expected colours come from the routine itself, fed with the working form that
            // unpacking should produce: each 8-bit sample times 257.
            const auto r = routineOf(*p->transformRef, {10 * 257, 20 * 257, 30 * 257, 40 * 257});
            // If the random LUT happened to leave 40 * 257 at position 3, the alpha check below
            // would pass even for a converter that lost the alpha.
            ASSERT_NE(r[3], 40 * 257) << "the routine should leave another value there";
            const auto out = convert(*p, 0x60099, bytesOf<uint8_t>({10, 20, 30, 40}), 1);
            EXPECT_EQ(out, bytesOf<uint8_t>({static_cast<uint8_t>((r[0] + 127) / 257),
                                             static_cast<uint8_t>((r[1] + 127) / 257),
                                             static_cast<uint8_t>((r[2] + 127) / 257), 40}));
        }
        {
            const ProcessingPtr p = make(0x60019, 0x60099);
            // An input without alpha gives an opaque output, which is the largest value of the
            // sample type: 255, 65535 or 1.0.
            EXPECT_EQ(convert(*p, 0x60099, bytesOf<uint8_t>({1, 2, 3}), 1)[3], 255);
            const ProcessingPtr p16 = make(0x6001A, 0x6009A);
            EXPECT_EQ(samplesOf<uint16_t>(convert(*p16, 0x6009A, bytesOf<uint16_t>({1, 2, 3}), 1))[3], 65535);
            const ProcessingPtr pf = make(0x60018, 0x60098);
            EXPECT_EQ(samplesOf<float>(convert(*pf, 0x60098, bytesOf<float>({0.1f, 0.2f, 0.3f}), 1))[3], 1.0f);
        }
        {
            // 16-bit RGBA to 8-bit RGB: alpha dropped, each value packs to (v + 127) / 257.
            const ProcessingPtr p = make(0x6009A, 0x60019);
            const auto r = routineOf(*p->transformRef, {1000, 30000, 65535, 7});
            const auto out = convert(*p, 0x60019, bytesOf<uint16_t>({1000, 30000, 65535, 7}), 1);
            ASSERT_EQ(out.size(), 3u);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(out[i], (r[i] + 127) / 257) << i;
        }
        {
            // 8-bit gray g reaches the routine as g * 257 at positions 0, 1 and 2.
            const ProcessingPtr p = make(0x50009, 0x60019);
            const auto r = routineOf(*p->transformRef, {77 * 257, 77 * 257, 77 * 257});
            const auto out = convert(*p, 0x60019, bytesOf<uint8_t>({77}), 1);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(out[i], (r[i] + 127) / 257) << i;
        }
        {
            // 8-bit to 16-bit: each routine output is stored unchanged.
            const ProcessingPtr p = make(0x60019, 0x6001A);
            // For RGB the 16-bit sample and the working value are the same number, so no rounding
            // enters the comparison. Lab output would be rescaled here.
            const auto r = routineOf(*p->transformRef, {5 * 257, 250 * 257, 128 * 257});
            const auto out = samplesOf<uint16_t>(convert(*p, 0x6001A, bytesOf<uint8_t>({5, 250, 128}), 1));
            EXPECT_EQ(out, std::vector<uint16_t>(r.begin(), r.begin() + 3));
        }
        {
            // Gray output with alpha: the routine's gray value and the input's alpha.
            const ProcessingPtr p = make(0x60099, 0x50089);
            // With Gray output the LUT has two outputs, and the second one lands at position 1,
            // where the packed alpha is read. The result is 33 only if the input's alpha is moved
            // there after the routine has run.
            const auto r = routineOf(*p->transformRef, {9 * 257, 99 * 257, 199 * 257, 33 * 257});
            const auto out = convert(*p, 0x50089, bytesOf<uint8_t>({9, 99, 199, 33}), 1);
            EXPECT_EQ(out, bytesOf<uint8_t>({static_cast<uint8_t>((r[0] + 127) / 257), 33}));
        }
    }
}

TEST(CMMBridgeConvertTest, AlphaFirstGrayMatchesGrayAlpha)
{
    // A, Gray stored: the generic converter reads what the static member reads from Gray, A.
    std::mt19937 rng(5);
    const int count = 64;
    for (unsigned out : {0x60099u, 0x50089u, 0x40099u}) {
        const auto ga = randomPixels(0x50089, count, rng);
        std::vector<uint8_t> ag(ga.size());
        for (int p = 0; p < count; ++p) {
            ag[2 * p] = ga[2 * p + 1];
            ag[2 * p + 1] = ga[2 * p];
        }
        // The same seed gives both transforms one LUT, so only the order of the two stored bytes
        // differs. The three outputs cover Gray spread into RGB, kept as Gray and sent to Lab,
        // each with alpha.
        const ProcessingPtr reference = GetXFormProcessing(lutXForm(0x50089, out, 13));
        const ProcessingPtr alphaFirst = GetXFormProcessing(lutXForm(0x50889, out, 13));
        ASSERT_TRUE(reference && alphaFirst);
        EXPECT_TRUE(isGeneric(alphaFirst));
        // The input handed to the report is the gray-first buffer, which holds the same pixels in
        // the order of the word named next to it.
        EXPECT_EQ(firstDifference(convert(*alphaFirst, out, ag, count), convert(*reference, out, ga, count), out, ga,
                                  0x50089),
                  "")
            << hexWord(out);
    }
}

// ---------------------------------------------------------------------------
// Every static converter against the generic converter

TEST(CMMBridgeSweepTest, EveryMemberMatchesTheGenericConverter)
{
    const auto pairs = familyPairs();
    // The fixed total, 64 + 256 + 24 + 1, guards the sweep itself: a word lost from a list would
    // otherwise just mean fewer pairs tested.
    ASSERT_EQ(pairs.size(), 345u);
    std::mt19937 rng(2024);
    // 301 is not a multiple of 2, 4 or 8, so a loop that took pixels in such groups would also
    // have to handle a remainder.
    const int count = 301;
    int seed = 100;
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(hexWord(pair.in) + " -> " + hexWord(pair.out));
        // Each pair gets a LUT of its own, from seed 101 for the first to 445 for the last. The
        // seeds are fixed, so a failing pair fails again with the same table and input.
        const auto x = lutXForm(pair.in, pair.out, static_cast<uint32_t>(++seed));
        const ProcessingPtr member = GetStaticProcessing(x);
        ASSERT_TRUE(member);
        ASSERT_FALSE(isGeneric(member));
        const ProcessingPtr chosen = GetXFormProcessing(x);
        ASSERT_TRUE(chosen);
        // typeid of the dereferenced pointers compares the actual classes, which needs both
        // pointers to be set. The asserts above see to that.
        if (pair.chosen)
            EXPECT_EQ(typeid(*chosen), typeid(*member)) << "GetXFormProcessing picks the member of the pair";
        else
            EXPECT_TRUE(isGeneric(chosen)) << "texture pairs go to the generic converter";
        const cDefCMMProcessing generic(x);
        // A constructor cannot return an empty pointer, so the generic converter is asked
        // afterwards whether it can handle the two words.
        ASSERT_TRUE(generic.IsUsable());

        const auto input = randomPixels(pair.in, count, rng);
        const auto want = convert(generic, pair.out, input, count);
        // The member and the chosen converter are both held to the same generic result. For
        // texture pairs the chosen one is generic too, so there the check on the member is the one
        // that compares different code.
        EXPECT_EQ(firstDifference(convert(*member, pair.out, input, count), want, pair.out, input, pair.in), "");
        EXPECT_EQ(firstDifference(convert(*chosen, pair.out, input, count), want, pair.out, input, pair.in), "");
    }
}

TEST(CMMBridgeSweepTest, PairsOutsideTheFamilyHaveNoMember)
{
    // Each pair misses the family in one respect: integer to float, alpha on one side only, flags
    // on the input, or a flagged input to a plain output. BGRA to BGRA has a member, but BGR to
    // BGR does not. The transforms are valid, so the empty result is due to the words.
    for (auto io : {std::pair<unsigned, unsigned>{0x60099, 0x60018}, {0x60019, kBGRA8}, {0x60099, kBGR8},
                    {kBGR8, kBGR8}, {0x60899, 0x60099}, {0x60419, 0x60019}}) {
        EXPECT_FALSE(GetStaticProcessing(lutXForm(io.first, io.second))) << hexWord(io.first) << hexWord(io.second);
    }
}

// Real transforms between the built-in profiles, without precalculation, over
// every pair of the family.
TEST(CMMBridgeSweepTest, MembersMatchTheGenericConverterOnRealTransforms)
{
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    ASSERT_NE(registry, nullptr);
    // The colour space in the word selects the built-in profile, so sample size, alpha and order
    // flags have no influence. The BGR and BGRA words take the sRGB branch.
    auto profileOf = [&](unsigned word) {
        switch (W::colorSpaceCode(word)) {
        case CMM::CMM_Lab: return registry->Get("*Lab");
        case CMM::CMM_Gray: return registry->Get("*Gray22");
        case CMM::CMM_CMYK: return registry->Get("*CMYK");
        default: return registry->Get("*sRGB");
        }
    };
    std::mt19937 rng(77);
    const int count = 97;
    for (const Pair& pair : familyPairs()) {
        SCOPED_TRACE(hexWord(pair.in) + " -> " + hexWord(pair.out));
        const auto in = profileOf(pair.in);
        const auto out = profileOf(pair.out);
        ASSERT_TRUE(in && out);
        // The constructor gets plain pointers. `in` and `out` were declared before `x` and are
        // destroyed after it, so the profiles outlive the transform in each round.
        CMM::cXForm::ptr_t x(new CMM::cXForm(in.get(), pair.in, out.get(), pair.out, CMM::icRenderingIntent(0),
                                             CMM::NoPrecalculation));
        ASSERT_TRUE(x->IsValid());
        const ProcessingPtr member = GetStaticProcessing(x);
        ASSERT_TRUE(member);
        const cDefCMMProcessing generic(x);
        const auto input = randomPixels(pair.in, count, rng);
        EXPECT_EQ(firstDifference(convert(*member, pair.out, input, count), convert(generic, pair.out, input, count),
                                  pair.out, input, pair.in),
                  "");
    }
}

TEST(CMMBridgeSweepTest, OneConverterServesSeveralThreads)
{
    std::mt19937 rng(9);
    const int count = 4096;
    // The first pair is served by a static converter and the second, with its alpha in front, by
    // the generic one. The result of a single thread is taken first as the reference.
    for (auto io : {std::pair<unsigned, unsigned>{0x60099, 0x800A1}, {0x60899, 0x800A1}}) {
        const ProcessingPtr p = GetXFormProcessing(lutXForm(io.first, io.second, 21));
        ASSERT_TRUE(p);
        const auto input = randomPixels(io.first, count, rng);
        const auto want = convert(*p, io.second, input, count);
        // The six buffers are made at full size before any thread starts. Each thread writes to
        // its own buffer and all read the same input, so the converter is the only object whose
        // state could be shared by mistake.
        std::vector<std::vector<uint8_t>> got(6, std::vector<uint8_t>(want.size()));
        std::vector<std::thread> threads;
        // `g` is a reference, so the lambda's capture leads to the buffer in `got` and stays valid
        // after the loop moves on. `got` must not grow while the threads run, or the buffers would
        // be moved.
        for (auto& g : got)
            threads.emplace_back([&p, &input, &g] {
                for (int round = 0; round < 4; ++round)
                    p->DoTransform(input.data(), g.data(), count);
            });
        // The buffers may be read only after the joins, and a thread still joinable when its
        // object is destroyed would end the program.
        for (auto& t : threads)
            t.join();
        for (const auto& g : got)
            EXPECT_EQ(g, want);
    }
}

// ---------------------------------------------------------------------------
// Conversion requests

PixelFormat standardFormat(ColorSpace space, bool alpha, ChannelType type)
{
    return PixelFormat(ChannelSet::standardChannels(space, alpha), type);
}

TEST(CMMBridgeRequestTest, SameSpaceAndDefaultProfileNeedsNoConversion)
{
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    ASSERT_NE(registry, nullptr);
    const auto sRGB = registry->Get("*sRGB");
    ASSERT_TRUE(sRGB);
    const PixelFormat rgb8 = standardFormat(ColorSpace::RGB, false, ctUInt8);
    const PixelFormat rgb16 = standardFormat(ColorSpace::RGB, false, ctUInt16);
    // A missing profile stands for the default one of the colour space, which for RGB is "*sRGB".
    // Naming it or leaving it out on either side thus means the same, and a change from 8 to 16
    // bits alone does not call for a colour conversion.
    EXPECT_FALSE(GetProcessingCMM(rgb8, nullptr, rgb16, sRGB));
    EXPECT_FALSE(GetProcessingCMM(rgb8, sRGB, rgb16, nullptr));
    EXPECT_FALSE(GetProcessingCMM(rgb8, nullptr, rgb16, nullptr));
    EXPECT_FALSE(GetProcessingCMM(rgb8, sRGB, rgb16, sRGB));
}

TEST(CMMBridgeRequestTest, DefaultProfilesComeFromTheRegistry)
{
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    cManagerCMM_XForm* cache = ManagerCMM_XForm();
    ASSERT_TRUE(registry && cache);
    const PixelFormat rgb = standardFormat(ColorSpace::RGB, true, ctUInt8);
    const PixelFormat lab = standardFormat(ColorSpace::Lab, false, ctUInt16);
    const ProcessingPtr p = GetProcessingCMM(rgb, nullptr, lab, nullptr);
    ASSERT_TRUE(p);
    EXPECT_FALSE(isGeneric(p));
    const unsigned inWord = PixelFormat2CMM_PF(rgb);
    const unsigned outWord = PixelFormat2CMM_PF(lab);
    EXPECT_EQ(inWord, 0x60099u);
    EXPECT_EQ(outWord, 0x4001Au);
    // The converter's transform is the cache's entry for "*sRGB" to "*Lab" with the defaults.
    const auto expected = cache->Get(registry->Get("*sRGB"), inWord, registry->Get("*Lab"), outWord,
                                     CMM::cProfile::ptr_t(), CMM::icRenderingIntent(-1), CMM::icRenderingIntent(-1),
                                     CMM::XFormFlags(-1));
    ASSERT_TRUE(expected);
    // This compares identity, not content: the request must have gone through the cache and
    // received the very transform that a direct lookup returns.
    EXPECT_EQ(p->transformRef, expected);
    EXPECT_EQ(p->transformRef->inputFormat, inWord);
    EXPECT_EQ(p->transformRef->outputFormat, outWord);

    // White converts to L 100, a and b 0: 16-bit Lab 65535, 0x8080, 0x8080.
    const auto out = samplesOf<uint16_t>(convert(*p, outWord, bytesOf<uint8_t>({255, 255, 255, 255}), 1));
    // 300 is a little more than one 8-bit step of 257, which leaves room for the rounding of a
    // real transform. The neutral value 0x8080 is 128 * 257, the stored form of a or b equal to 0.
    EXPECT_NEAR(out[0], 65535, 300);
    EXPECT_NEAR(out[1], 0x8080, 300);
    EXPECT_NEAR(out[2], 0x8080, 300);
}

TEST(CMMBridgeRequestTest, DefaultRGBToCMYKTakesTheFastConverter)
{
    // The engine's fast converter serves the default 8- and 16-bit RGB to CMYK
    // requests, with the generic converter's bytes (the engine's own tests hold
    // it to the generic loop on every word it takes).
    std::mt19937 rng(32);
    const int count = 1024;
    for (ChannelType type : {ctUInt8, ctUInt16}) {
        const PixelFormat rgba = standardFormat(ColorSpace::RGB, true, type);
        const PixelFormat cmyka = standardFormat(ColorSpace::CMYK, true, type);
        const ProcessingPtr p = GetProcessingCMM(rgba, nullptr, cmyka, nullptr);
        ASSERT_TRUE(p);
        EXPECT_NE(dynamic_cast<const CMM::cFastProcessing*>(p.get()), nullptr);
        // The generic converter is built on the very transform held by the fast one. Equal bytes
        // then show that the two loops agree, with no second transform that could differ.
        const cDefCMMProcessing generic(p->transformRef);
        ASSERT_TRUE(generic.IsUsable());
        const unsigned inWord = PixelFormat2CMM_PF(rgba);
        const unsigned outWord = PixelFormat2CMM_PF(cmyka);
        const auto input = randomPixels(inWord, count, rng);
        EXPECT_EQ(firstDifference(convert(*p, outWord, input, count), convert(generic, outWord, input, count), outWord,
                                  input, inWord),
                  "");
    }
}

TEST(CMMBridgeRequestTest, FormatsWithoutConversion)
{
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    ASSERT_NE(registry, nullptr);
    const PixelFormat rgb = standardFormat(ColorSpace::RGB, false, ctUInt8);
    const PixelFormat alphaOnly(ChannelSet{Channel::Alpha}, ctUInt8);
    // The double format is paired with CMYK and not with RGB. With RGB on both sides the default
    // profiles would be the same, and the empty result would say nothing about the sample type.
    const PixelFormat rgbDouble = standardFormat(ColorSpace::RGB, false, ctDouble);
    // No colour space on one side: nothing to convert.
    EXPECT_FALSE(GetProcessingCMM(rgb, nullptr, alphaOnly, nullptr));
    EXPECT_FALSE(GetProcessingCMM(alphaOnly, nullptr, rgb, nullptr));
    // A format the engine word cannot express.
    EXPECT_FALSE(GetProcessingCMM(rgbDouble, nullptr, standardFormat(ColorSpace::CMYK, false, ctUInt8), nullptr));
}

TEST(CMMBridgeRequestTest, AnotherRGBProfileConverts)
{
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    ASSERT_NE(registry, nullptr);
    const CMM::sCIExyY d65{0.3127f, 0.3290f, 1.0f};
    const CMM::sCIExyYTriple wide{{0.7347f, 0.2653f, 1.0f}, {0.1152f, 0.8264f, 1.0f}, {0.1566f, 0.0177f, 1.0f}};
    const float gamma = 2.2f;
    CMM::cGammaTable curves[3];
    for (auto& c : curves)
        c.Build(256, 1, &gamma);
    // The profile is built here and is not taken from the registry. Its primaries differ from
    // those of "*sRGB", so a request from RGB to RGB now has something to convert, unlike the
    // requests with the default profile above.
    const CMM::cProfile::ptr_t other = CMM::cProfile::CreateRGB(&d65, &wide, curves);
    ASSERT_TRUE(other);
    const PixelFormat rgba8 = standardFormat(ColorSpace::RGB, true, ctUInt8);
    const PixelFormat bgra8 = PixelFormat::qrgbaFormat();
    const ProcessingPtr p = GetProcessingCMM(rgba8, nullptr, rgba8, other);
    ASSERT_TRUE(p);
    EXPECT_FALSE(isGeneric(p));
    const ProcessingPtr q = GetProcessingCMM(rgba8, nullptr, bgra8, other);
    ASSERT_TRUE(q);
    EXPECT_TRUE(isGeneric(q));
    // Same conversion, channels stored in another order.
    const auto a = convert(*p, 0x60099, bytesOf<uint8_t>({200, 100, 50, 7}), 1);
    const auto b = convert(*q, 0x60C99, bytesOf<uint8_t>({200, 100, 50, 7}), 1);
    // `b` is stored as B, G, R, A, so its first and third bytes change places before the
    // comparison. The static and the generic converter must agree to the byte.
    EXPECT_EQ(a, bytesOf<uint8_t>({b[2], b[1], b[0], b[3]}));
    EXPECT_EQ(a[3], 7);
}

} // namespace

} // namespace CMMProcessingTestFile
