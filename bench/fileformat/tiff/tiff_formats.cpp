// The TIFF format on a generated 6000 x 4000 photo-like 8-bit RGB image, one
// thread: save and load in strips (20 rows; 32 for JPEG) uncompressed,
// PackBits, LZW, Deflate and JPEG (quality 100); beside them zlib alone inflating the same Deflate strips (the
// reference of the Deflate load) and the LZW codec alone decoding the LZW
// strips (bytes per second against that inflation).
// Run on a Release build: bench_tiff_formats.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "bench/fileformat/PhotoPlane.h"
#include "fileformat/common/SaveOptionsRecords.h"
#include "fileformat/tiff/FileFormatTiff.h"
#include "fileformat/tiff/TiffFileStruct.h"
#include "fileformat/tiff/TiffLZWCodec.h"

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;

constexpr int kWidth = OmbriBench::kPhotoWidth, kHeight = OmbriBench::kPhotoHeight;

using OmbriBench::photo;

// Each call makes fresh options and starts with an empty output array, so its time in BM_TiffSave
// includes growing that array. The photo itself is already made in main.
QByteArray save(unsigned compression)
{
    static const FileFormatTiff format;
    FileFormatBase::OptionsPtr options =
        format.CreateNativeSaveOptions(ColorSpace::RGB, ctUInt8, photo().size, 0, 0);
    // The cast is unchecked and relies on this format's options being a FileSaveOptionsTiff.
    auto& record = *static_cast<FileSaveOptionsTiff*>(options.get());
    record.compression = uint16_t(compression);
    record.division = 1;
    record.rowsPerStrip = 20;
    record.plane = photo();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    record.device = &buffer;
    // A failed save ends the program, so that it cannot show up as a fast result.
    if (!format.Save(options, nullptr))
        std::abort();
    // The options are declared before the buffer and so outlive it; the pointer is cleared before
    // the buffer goes away.
    record.device = nullptr;
    return out;
}

// One saved file per compression, made once.
const QByteArray& saved(unsigned compression)
{
    // Later insertions do not move the elements of a std::map, so references handed out earlier
    // stay valid.
    static std::map<unsigned, QByteArray> files;
    auto it = files.find(compression);
    if (it == files.end())
        it = files.emplace(compression, save(compression)).first;
    return it->second;
}

void BM_TiffSave(benchmark::State& state)
{
    const unsigned compression = unsigned(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(save(compression));
    // The rate counts unpacked bytes, 72000000 per pass, which makes the compressions comparable.
    // The first factor is widened to 64 bits because 30 passes would already overflow a 32-bit
    // int.
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 3);
}

void BM_TiffLoad(benchmark::State& state)
{
    static const FileFormatTiff format;
    // QBuffer takes a pointer to a non-const array, hence the local copy; fetching it here also
    // keeps the one-time save out of the loop.
    QByteArray bytes = saved(unsigned(state.range(0)));
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> metadata;
        if (!format.LoadPlane(&buffer, plane, profile, metadata, nullptr, nullptr))
            std::abort();
        benchmark::DoNotOptimize(plane.size);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 3);
}

// The strips of the main image of a saved file.
std::vector<QByteArray> strips(const QByteArray& file)
{
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer);
    PContainerNode root;
    if (!tiff.ReadMetaData(root))
        std::abort();
    std::vector<QByteArray> out;
    // mid() gives each strip an array of its own, so the result does not depend on the file or the
    // reader after the return.
    for (size_t i = 0; i < tiff.StripOffsets.size(); ++i)
        out.push_back(file.mid(int(tiff.StripOffsets[i]), int(tiff.StripByteCounts[i])));
    return out;
}

void BM_ZlibInflateStrips(benchmark::State& state)
{
    // Compression 8 stores each strip as a zlib stream of its own, which is the form uncompress()
    // expects.
    const std::vector<QByteArray> pieces = strips(saved(8));
    // The buffer must hold a whole strip, 20 rows or 360000 bytes, in step with rowsPerStrip in
    // save(). A smaller one would make uncompress() fail.
    std::vector<unsigned char> row(size_t(kWidth) * 3 * 20);
    for (auto _ : state) {
        for (const QByteArray& s : pieces) {
            // uncompress() reads the capacity from this variable and overwrites it with the
            // unpacked size, so it is set again for each strip.
            uLongf size = uLongf(row.size());
            if (uncompress(row.data(), &size, reinterpret_cast<const Bytef*>(s.constData()), uLong(s.size())) != Z_OK)
                std::abort();
            benchmark::DoNotOptimize(row.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 3);
}

void BM_LzwDecodeStrips(benchmark::State& state)
{
    const QByteArray& file = saved(5);
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer);
    PContainerNode root;
    if (!tiff.ReadMetaData(root))
        std::abort();
    // The codec works through the reader that owns it; the extra pointer is kept to call Reset()
    // directly.
    auto codec = std::make_shared<Codecs::TiffLZWCodec>(&tiff);
    tiff.SetCodec(codec);
    std::vector<unsigned char> row(size_t(kWidth) * 3);
    for (auto _ : state) {
        for (uint32_t offset : tiff.StripOffsets) {
            // LZW starts afresh in each strip, so the reader is first moved to the strip and the
            // codec then reset, before any row is decoded.
            tiff.Seek(offset);
            codec->Reset();
            // The count follows rowsPerStrip in save(). A read that gives less than a full row
            // ends this strip only, and the loop goes on to the next offset.
            for (int r = 0; r < 20; ++r)
                if (tiff.ReadDecoded(row.data(), unsigned(row.size())) != int64_t(row.size()))
                    break;
        }
        benchmark::DoNotOptimize(row.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 3);
}

// The arguments are TIFF compression codes: 1 uncompressed, 32773 PackBits, 5 LZW, 8 Deflate and 7
// JPEG. They reach the functions as state.range(0).
BENCHMARK(BM_TiffSave)->Arg(1)->Arg(32773)->Arg(5)->Arg(8)->Arg(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffLoad)->Arg(1)->Arg(32773)->Arg(5)->Arg(8)->Arg(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflateStrips)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzwDecodeStrips)->Unit(benchmark::kMillisecond);

} // namespace

// A main of its own takes the place of BENCHMARK_MAIN, so that the Qt application object exists
// and the photo is made before any benchmark runs.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    photo();  // made once, outside every measure
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
