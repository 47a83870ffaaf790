// The raw decoders on 6000 x 4000 samples of a noisy smooth image, encoded once
// per codec by the test encoders and decoded from a QBuffer, against one memcpy
// of the 16-bit output and against reading the Raw12Bit stream byte by byte
// with GetChar.
#include <benchmark/benchmark.h>

#include <QBuffer>

#include <cstring>
#include <functional>
#include <memory>
#include <random>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/rawcodecs/Nikon12Bit.h"
#include "fileformat/rawcodecs/Nikon14Bit.h"
#include "fileformat/rawcodecs/NikonHuffmanCodec.h"
#include "fileformat/rawcodecs/OlympusHuffmanCodec.h"
#include "fileformat/rawcodecs/Packed12Bit.h"
#include "fileformat/rawcodecs/Packed12BitR.h"
#include "fileformat/rawcodecs/Packed14BitR.h"
#include "fileformat/rawcodecs/PackedRaw.h"
#include "fileformat/rawcodecs/PanasonicCodec.h"
#include "fileformat/rawcodecs/PanasonicCodec5.h"
#include "fileformat/rawcodecs/PentaxHuffmanCodec.h"
#include "fileformat/rawcodecs/Raw12Bit.h"
#include "fileformat/rawcodecs/Raw12BitR.h"
#include "fileformat/rawcodecs/SamsungCodec.h"
#include "fileformat/rawcodecs/SamsungCodec5.h"
#include "fileformat/rawcodecs/SamsungHuffmanCodec.h"
#include "fileformat/rawcodecs/Sony8Bit.h"
#include "fileformat/rawcodecs/SonyHuffmanCodec.h"
#include "tests/fileformat/rawcodecs/RawEncoders.h"

namespace {

using namespace OmbriTest::RawEnc;
namespace C = Ombri::Document::FileFormat::Codecs;
using Ombri::Document::FileFormat::BaseReadWrite;

// Both dimensions fit the packed layouts used below. An even width lets a row split into pairs of
// 12-bit samples, and 24,000,000 samples make a 36,000,000-byte 12-bit stream, which still fits
// the int size given to QByteArray.
constexpr int kWidth = 6000, kHeight = 4000;

// Built on the first call and shared by every encoder call below, so all codecs compress the same
// samples. Values run from 1000 to at most 1000 + 9998 / 8 + 15 = 2264, which stays inside 12
// bits. A change to the formula must keep the peak under 4096.
const Rows& image()
{
    static const Rows rows = [] {
        // The fixed seed gives the same noise on every run, so stream sizes and timings stay
        // comparable.
        std::mt19937 rng(1);
        Rows r(kHeight, Row(kWidth));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                r[size_t(y)][size_t(x)] = uint16_t(1000 + (x + y) / 8 + rng() % 16);
        return r;
    }();
    return rows;
}

using Make = std::function<std::shared_ptr<C::BaseCodec>(BaseReadWrite*)>;

// Times a full decode of one encoded image. Each iteration starts at the first byte with a new
// buffer, stream and codec, because a codec may carry state from row to row. The cost of building
// them is therefore timed too, but is spread over 4000 rows.
void decode(benchmark::State& state, const Bytes& data, const Make& make, bool reset = false)
{
    QByteArray bytes(reinterpret_cast<const char*>(data.data()), int(data.size()));
    // Allocated and zero-filled before the loop, so the timing leaves out first-touch page faults.
    std::vector<uint16_t> out(size_t(kWidth) * kHeight);
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // The codec is declared after the stream and the stream after the buffer, so they are
        // destroyed in reverse and no reader outlives its source.
        BaseReadWrite stream(&buffer, BaseReadWrite::BigEndian);
        auto codec = make(&stream);
        if (reset)
            codec->Reset();
        // SkipWithError marks the run as failed but does not leave the loop, so the remaining rows
        // of this iteration are still decoded.
        for (int y = 0; y < kHeight; ++y)
            if (codec->DecodeRow(out.data() + size_t(y) * kWidth, kWidth) != kWidth)
                state.SkipWithError("short row");
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_Memcpy(benchmark::State& state)
{
    // Filling both vectors up front touches their pages before timing. Each holds 48,000,000
    // bytes, the size of the decoders' output.
    std::vector<uint16_t> a(size_t(kWidth) * kHeight, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 2);
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_Raw12BitGetChar(benchmark::State& state)
{
    // The encoder arguments match those of the Raw12Bit benchmark, so both read an identical
    // stream. Being static, it is encoded once even though the library may call this function
    // several times to settle the iteration count.
    static const Bytes data = EncodeByteGroups(image(), false, false);
    QByteArray bytes(reinterpret_cast<const char*>(data.data()), int(data.size()));
    std::vector<uint16_t> out(size_t(kWidth) * kHeight);
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        BaseReadWrite stream(&buffer, BaseReadWrite::BigEndian);
        for (size_t i = 0; i < out.size(); i += 2) {
            // Separate declarators are evaluated left to right, which keeps the bytes in stream
            // order. Bytes 3E 84 D2 give 3E8 (1000) and 4D2 (1234).
            const unsigned b0 = stream.GetChar(), b1 = stream.GetChar(), b2 = stream.GetChar();
            out[i] = uint16_t(b0 << 4 | b1 >> 4);
            out[i + 1] = uint16_t((b1 & 15) << 8 | b2);
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Raw12BitGetChar)->Unit(benchmark::kMillisecond);

// MakeExpr is pasted into a lambda whose parameter is s, so registrations must use that name. Only
// parentheses shield commas from the preprocessor: a bare comma inside braces or angle brackets
// would split the argument. The static data is encoded on the first run, so benchmarks that are
// filtered out cost nothing.
#define RAW_BENCH_RESET(Name, Encode, MakeExpr, Reset)                      \
    void BM_##Name(benchmark::State& state)                                 \
    {                                                                       \
        static const Bytes data = Encode;                                   \
        decode(state, data, [](BaseReadWrite* s) { return MakeExpr; }, Reset); \
    }                                                                       \
    BENCHMARK(BM_##Name)->Unit(benchmark::kMillisecond);
#define RAW_BENCH(Name, Encode, MakeExpr) RAW_BENCH_RESET(Name, Encode, MakeExpr, false)

// Passed to both the encoder and the codec, which must start from the same predictors. 1000 is the
// image's lowest value, so the first differences stay small.
const unsigned short kNikonPredictors[4] = {1000, 1000, 1000, 1000};

// Maps each 12-bit value to itself, so decoded samples pass through unchanged.
std::vector<unsigned short> identityCurve()
{
    std::vector<unsigned short> curve(4096);
    for (size_t i = 0; i < curve.size(); ++i)
        curve[i] = uint16_t(i);
    return curve;
}

// The tables come from the codec itself, so the encoder writes the very codes the decoder expects.
const NikonTables& nikonTables()
{
    static const NikonTables t = [] {
        NikonTables n;
        for (unsigned k = 0; k < 6; ++k) {
            n.counts[k] = C::NikonHuffmanCodec::TableCounts(k);
            n.values[k] = C::NikonHuffmanCodec::TableValues(k);
        }
        return n;
    }();
    return t;
}

// The Pentax table: a canonical code for the difference bit counts 0 to 12,
// shortest codes for the small counts the image has most.
std::vector<unsigned char> g_pentaxCounts = {0, 2, 3, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0};
// One value per code: the counts add up to 2 + 3 + 6 + 2 = 13. In order, 3 and 4 get two-bit
// codes, 2, 5 and 1 get three bits, and 11 and 12 get ten.
std::vector<unsigned char> g_pentaxValues = {3, 4, 2, 5, 1, 6, 0, 7, 8, 9, 10, 11, 12};

// The unpackers.
RAW_BENCH(Raw12Bit, EncodeByteGroups(image(), false, false), std::make_shared<C::Raw12Bit>(s))
RAW_BENCH(Raw12BitR, EncodeByteGroups(image(), true, false), std::make_shared<C::Raw12BitR>(s))
RAW_BENCH(PackedRaw, EncodeByteGroups(image(), true, true), std::make_shared<C::PackedRaw>(s))
RAW_BENCH(Nikon12Bit, EncodeByteGroups(image(), false, true), std::make_shared<C::Nikon12Bit>(s))
RAW_BENCH(Packed12Bit, EncodePackedWords(image(), 12, true, true), std::make_shared<C::Packed12Bit>(s))
RAW_BENCH(Packed12BitR, EncodePackedWords(image(), 12, false, true), std::make_shared<C::Packed12BitR>(s))
RAW_BENCH(Packed14BitR, EncodePackedWords(image(), 14, false, true), std::make_shared<C::Packed14BitR>(s))
RAW_BENCH(Nikon14Bit, EncodeNikon14(image()), std::make_shared<C::Nikon14Bit>(s))
RAW_BENCH(PanasonicCodec5, EncodePanasonic5(image(), 14), std::make_shared<C::PanasonicCodec5>(s, 14u))

// The Huffman and adaptive decoders.
RAW_BENCH(Nikon, EncodeNikon(image(), nikonTables(), 0, 0, kNikonPredictors, nullptr, nullptr), [s] {
    // This lambda is called on the spot for every iteration, so building the curve is timed,
    // though 4096 entries are little beside 24 million samples.
    std::vector<unsigned short> curve = identityCurve();
    return std::make_shared<C::NikonHuffmanCodec>(s, 0u, 0u, kNikonPredictors, curve);
}())
RAW_BENCH(Olympus, EncodeOlympus(image()), std::make_shared<C::OlympusHuffmanCodec>(s, unsigned(kWidth)))
RAW_BENCH(Pentax, EncodePredictedHuffman(image(), CanonicalCode(g_pentaxCounts.data(), g_pentaxValues.data())),
          std::make_shared<C::PentaxHuffmanCodec>(s, g_pentaxCounts, g_pentaxValues))
RAW_BENCH(PanasonicCodec, EncodePanasonic(image(), 0x2008, nullptr), std::make_shared<C::PanasonicCodec>(s, 0x2008u))
RAW_BENCH(SamsungHuffman, EncodePredictedHuffman(image(), ExplicitCode(C::SamsungHuffmanCodec::Codes())),
          std::make_shared<C::SamsungHuffmanCodec>(s))
RAW_BENCH(SamsungCodec, EncodeSamsung(image(), true, nullptr, 2), std::make_shared<C::SamsungCodec>(s))
RAW_BENCH_RESET(SamsungCodec5, EncodeSamsung5(image(), true, 0, 1000), std::make_shared<C::SamsungCodec5>(s), true)
RAW_BENCH(SonyHuffman, EncodeSonyHuffman(image(), ExplicitCode(C::SonyHuffmanCodec::Codes())),
          std::make_shared<C::SonyHuffmanCodec>(s))
RAW_BENCH(Sony8Bit, EncodeSony8(image(), nullptr), [s] {
    // The list stays empty to match the nullptr given to the encoder.
    std::vector<unsigned> points;
    return std::make_shared<C::Sony8Bit>(s, points);
}())

} // namespace

BENCHMARK_MAIN();
