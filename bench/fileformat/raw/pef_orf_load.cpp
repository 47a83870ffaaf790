// Pentax and Olympus raw files of 6000 x 4000 samples (24 megapixels, 12-bit
// noise over a gradient), built once by the test builder: a Huffman-coded PEF,
// an Olympus-compressed ORF, an ORF of 12-bit words and a plain 16-bit ORF.
// Measured: the read stage (metadata, decoder and mosaic reader, the 0.44 of a
// load's progress), the whole LoadPlane, and the ORF preview without a usable
// JPEG (the half-size development). Aims: the preview at most 0.6 times the
// LoadPlane of the same file; the 12-bit read stage within 2 times the 16-bit.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>

#include <random>

#include "document/MetaData.h"
#include "fileformat/raw/FileFormatOrf.h"
#include "fileformat/raw/FileFormatPef.h"
#include "fileformat/raw/OrfFileStruct.h"
#include "fileformat/raw/PefFileStruct.h"
#include "tests/fileformat/raw/RawTestFiles.h"

namespace {

using namespace Ombri;
using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;
using namespace OmbriTest::RawBuild;
namespace Enc = OmbriTest::RawEnc;

// Both sides matter to the sizes below: a row of 6000 samples at 12 bits is 72000 bits, exactly
// 2250 32-bit words, so in words12 each row ends on a word boundary.
constexpr uint32_t kWidth = 6000, kHeight = 4000;

// Built on the first call and kept, with a fixed seed, so each file kind encodes the same samples
// on each run. The largest possible value is 400 + 9998 / 4 + 127 = 3026, which fits the 12 bits
// that words12 keeps.
const Rows& image()
{
    static const Rows rows = [] {
        std::mt19937 rng(3);
        Rows r(kHeight, std::vector<uint16_t>(kWidth));
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x)
                r[y][x] = uint16_t(400 + (x + y) / 4 + rng() % 128);
        return r;
    }();
    return rows;
}

// 12-bit samples from the top bit down in 32-bit little-endian words.
QByteArray words12(const Rows& rows)
{
    // Samples are gathered in acc, newest at the bottom, and a word leaves as soon as 32 bits are
    // there. Three samples make 36 bits: the top 32 go out and 4 stay for the next word.
    QByteArray out;
    out.reserve(int(uint64_t(kWidth) * kHeight * 3 / 2 + 4));
    uint64_t acc = 0;
    int bits = 0;
    // The word is filled from its top bit but stored lowest byte first, so the first sample's high
    // bits land in the fourth byte of the group.
    auto flush = [&](uint32_t w) {
        for (int i = 0; i < 4; ++i)
            out.append(char((w >> (8 * i)) & 0xFF));
    };
    for (const auto& row : rows)
        for (uint16_t v : row) {
            acc = (acc << 12) | (v & 0xFFF);
            bits += 12;
            if (bits >= 32) {
                flush(uint32_t(acc >> (bits - 32)));
                bits -= 32;
                // Bits already written must be cleared here. The rest is always shorter than 32
                // bits, so adding 12 more can't overflow the 64-bit accumulator.
                acc &= (uint64_t(1) << bits) - 1;
            }
        }
    // A partial last word would be moved up to the top bits and padded with zeros. At 6000 x 4000
    // nothing is left over; it matters once the dimensions change.
    if (bits > 0)
        flush(uint32_t(acc << (32 - bits)));
    return out;
}

// The counts add up to 15, the number of entries in kValues. pentaxTable uses the values as
// indexes into vectors of 15, so a value above 14 would write past their end.
const unsigned char kCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0};
const unsigned char kValues[15] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

QByteArray pentaxTable()
{
    const Enc::Code code = Enc::CanonicalCode(kCounts, kValues);
    std::vector<unsigned> codes(15), lengths(15);
    for (const auto& kv : code) {
        // Each code is moved up to the top of a 16-bit field, with its length kept separately: a
        // 3-bit code of 2 is stored as 2 << 13 = 0x4000.
        codes[size_t(kv.first)] = kv.second.first << (16 - kv.second.second);
        lengths[size_t(kv.first)] = unsigned(kv.second.second);
    }
    return pentaxHuffmanValue(false, 3, codes, lengths);
}

// The values also index the array in file(), so a fifth kind needs a fifth slot there.
enum Kind { PefHuffman, OrfCompressed, OrfWords, OrfPlain };

// Each kind is built at its first request and then kept in its own slot; an empty slot means not
// built yet. The benchmarks call this before their timing loop, so encoding is not measured.
const QByteArray& file(Kind kind)
{
    static QByteArray files[4];
    QByteArray& f = files[kind];
    if (!f.isEmpty())
        return f;
    if (kind == PefHuffman) {
        PefRecipe s;
        s.width = kWidth;
        s.height = kHeight;
        s.compression = 65535;
        // The table written into the file and the one the strip is encoded with come from the same
        // kCounts and kValues. Change them together, or the decoder will read the strip with the
        // wrong codes.
        s.huffman = pentaxTable();
        s.blackLevel = {100, 100, 100, 100};
        s.strips = {toBytes(Enc::EncodePredictedHuffman(image(), Enc::CanonicalCode(kCounts, kValues)))};
        f = makePef(s);
        return f;
    }
    OrfRecipe s;
    s.width = kWidth;
    s.length = kHeight;
    s.main.set(0x1012, {100, 100, 100, 100});
    s.note = kind == OrfCompressed ? OrfRecipe::Long : OrfRecipe::Short;
    // Only the packed words are declared as 12 bits; the compressed and the plain file both say
    // 16.
    s.bits = kind == OrfWords ? 12 : 16;
    if (kind == OrfCompressed)
        s.strips = {QByteArray(7, '\0') + toBytes(Enc::EncodeOlympus(image()))};
    else if (kind == OrfWords)
        s.strips = {words12(image())};
    else
        s.strips = {plainSamples(image())};
    f = makeOrf(s);
    return f;
}

template <typename Struct>
void readStage(benchmark::State& state, Kind kind)
{
    const QByteArray& bytes = file(kind);
    for (auto _ : state) {
        MemoryFile f(bytes);
        Struct s(&f.buffer);
        PContainerNode root;
        // The order counts: the metadata describes the file, the decoder is set up from it, and
        // only then can the mosaic be read. The struct is made anew in each iteration so that
        // parsing is part of the time.
        s.ReadMetaData(root);
        s.SetCodec();
        DataStorage::PixelPlane plane;
        s.ReadMosaic(plane, nullptr);
        benchmark::DoNotOptimize(plane.size);
    }
    // The counter is given per iteration and the library turns it into a rate: 24 megapixels in
    // 100 ms show as 240 Mpx/s.
    state.counters["Mpx/s"] = benchmark::Counter(double(kWidth) * kHeight * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

template <typename Entry>
void loadPlane(benchmark::State& state, Kind kind)
{
    const QByteArray& bytes = file(kind);
    const Entry entry;
    for (auto _ : state) {
        MemoryFile f(bytes);
        DataStorage::PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        // New metadata for each load, so nothing from the previous iteration is carried over.
        shared_ptr<MetaData> md(new MetaData);
        if (!entry.LoadPlane(&f.buffer, plane, profile, md, nullptr, nullptr))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(plane.size);
    }
}

// file() puts no JPEG into the ORF recipe, so the preview has to be developed from the mosaic.
// Compare it with loadOrf for the same kind.
void orfPreview(benchmark::State& state, Kind kind)
{
    const QByteArray& bytes = file(kind);
    const FileFormatOrf entry;
    for (auto _ : state) {
        MemoryFile f(bytes);
        QImage image;
        if (!entry.LoadThumbnail(&f.buffer, image, 160, nullptr))
            state.SkipWithError("preview failed");
        benchmark::DoNotOptimize(image.width());
    }
}

// BENCHMARK_CAPTURE builds identifiers and the benchmark's name from the function it is given, so
// the template instances need plain names.
void readPef(benchmark::State& state, Kind kind) { readStage<PefFileStruct>(state, kind); }
void readOrf(benchmark::State& state, Kind kind) { readStage<OrfFileStruct>(state, kind); }
void loadPef(benchmark::State& state, Kind kind) { loadPlane<FileFormatPef>(state, kind); }
void loadOrf(benchmark::State& state, Kind kind) { loadPlane<FileFormatOrf>(state, kind); }

BENCHMARK_CAPTURE(readPef, pef_huffman, PefHuffman)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readOrf, orf_compressed, OrfCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readOrf, orf_12bit_words, OrfWords)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readOrf, orf_16bit_plain, OrfPlain)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadPef, pef_huffman, PefHuffman)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadOrf, orf_compressed, OrfCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadOrf, orf_12bit_words, OrfWords)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(orfPreview, orf_compressed, OrfCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(orfPreview, orf_12bit_words, OrfWords)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
