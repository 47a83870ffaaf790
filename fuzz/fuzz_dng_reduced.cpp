// DNG reduced reads: the first eight bytes choose the layout, sample type,
// strips or tiles, margins, black deltas and sample pairing of a file made by
// the DNG test writer; the rest gives the samples. The reduced reader and the
// full reader read the same file, and the reduced plane must equal the full
// plane folded: pixel (X, Y) takes, in order, the cells of columns S X, S X + 1
// (staggered: S X .. S X + 3 of row 2Y only) of rows 2Y, 2Y + 1, each sample
// replacing the channel its colour names. Any difference aborts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <QBuffer>

#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/raw/DngFileStruct.h"
#include "fileformat/rawdev/SensorColor.h"
#include "tests/fileformat/raw/DngBuilder.h"

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document::FileFormat;
using namespace OmbriTest::DngBuild;

namespace {

// The longest black-delta table the recipe writes.
constexpr uint32_t kMostDeltas = 4096;

enum Layout { Bayer, Staggered, SixBySix, FourColour, Mono, Rgb, Rgba, Paired, Layouts };

DngRecipe recipeOf(const uint8_t* h, const uint8_t* data, size_t size, Layout& layout)
{
    DngRecipe s;
    layout = Layout(h[0] % Layouts);
    static const unsigned depths[] = {8, 16, 16, 24, 32};
    const unsigned d = h[1] % 5;
    s.bits = depths[d];
    s.sampleFormat = d >= 2 ? 3 : 1;
    s.width = 2 + h[2] % 40;
    s.height = 2 + h[3] % 36;
    if (h[4] & 1) {
        static const uint32_t tiles[] = {16, 32, 256};
        s.tileWidth = s.tileLength = tiles[(h[4] >> 1) % 3];
    } else {
        s.rowsPerStrip = (h[4] >> 1) % 9;
    }
    if (h[4] & 0x80)
        s.compression = 8;
    switch (layout) {
    case Bayer:
        if (h[0] & 0x80)
            s.cfa = QByteArray("\1\0\2\1", 4);
        break;
    case Staggered:
        s.cfaLayout = 2;
        s.cfa = QByteArray("\1\0\1\2\2\1\0\1", 8);
        s.cfaRows = 2;
        s.cfaCols = 4;
        break;
    case SixBySix:
        s.cfa = QByteArray(36, '\0');
        for (int i = 0; i < 36; ++i)
            s.cfa[i] = char((i * 7 + i / 6) % 3);
        s.cfaRows = s.cfaCols = 6;
        break;
    case FourColour:
        s.cfa = QByteArray("\1\3\0\2\1\3\2\0", 8);
        s.cfaRows = 4;
        s.cfaCols = 2;
        s.colorMatrix1 = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0.5, 0};
        s.rawTags[50710] = OmbriTest::IfdTag{OmbriTest::kByte, {}, QByteArray("\1\3\4\5", 4)};
        break;
    case Mono:
        s.photometric = 34892;
        s.cfa.clear();
        s.cfaRows = s.cfaCols = 0;
        s.colorMatrix1.clear();
        break;
    case Rgb:
    case Rgba:
        s.photometric = 34892;
        s.cfa.clear();
        s.cfaRows = s.cfaCols = 0;
        s.spp = layout == Rgb ? 3 : 4;
        if (s.spp == 4) {
            s.colorMatrix1 = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0.5, 0};
            s.rawTags[50710] = OmbriTest::IfdTag{OmbriTest::kByte, {}, QByteArray("\1\3\4\5", 4)};
        }
        break;
    case Paired:
        s.spp = 2;
        if (h[0] & 0x80)
            s.rawLongs[50713] = {1, 1};
        break;
    default: break;
    }
    if (s.compression == 8)
        s.predictor = s.sampleFormat == 3 ? 3 : 1 + (h[1] >> 4) % 2;
    // Margins: 0 to 18 on each side, so odd ones and a whole tile of 16.
    uint32_t top = (h[5] % 19) < s.height - 1 ? h[5] % 19 : 0;
    uint32_t left = (h[6] % 19) < s.width - 1 ? h[6] % 19 : 0;
    uint32_t bottom = s.height - (h[5] >> 6);
    uint32_t right = s.width - (h[6] >> 6);
    if (bottom > top && right > left) {
        s.rawLongs[50829] = {top, left, bottom, right};
    } else {
        top = left = 0;
        bottom = s.height;
        right = s.width;
    }
    // One delta per active column (site) and row, of both signs.
    const unsigned flags = h[7];
    const uint32_t columns = (right - left) * (layout == Paired ? 2 : 1);
    if ((flags & 1) && s.sampleFormat == 1) {
        std::vector<double> dh;
        // A far margin past a narrow plane wraps to an active area of about
        // 2^32 columns, which the record must refuse; the table for it stays
        // small.
        for (uint32_t i = 0; i < std::min<uint32_t>(columns, kMostDeltas); ++i)
            dh.push_back(double(int(i % 7) * 40 - 120));
        s.rawReals[50715] = dh;
    }
    if ((flags & 2) && s.sampleFormat == 1) {
        std::vector<double> dv;
        for (uint32_t i = 0; i < std::min<uint32_t>(bottom - top, kMostDeltas); ++i)
            dv.push_back(double(int(i % 5) * 30 - 60));
        s.rawReals[50716] = dv;
    }
    s.samples.assign(size_t(s.width) * s.height * s.spp, 0);
    for (size_t i = 0; i < s.samples.size() && size; ++i) {
        uint32_t v = uint32_t(data[(2 * i) % size]) | (uint32_t(data[(2 * i + 1) % size]) << 8) |
                     (uint32_t(data[(3 * i + 5) % size]) << 16) | (uint32_t(data[(5 * i + 3) % size]) << 24);
        if (s.sampleFormat == 3) {
            // Finite values only: NaN never equals itself.
            const float f = float(v % 100000u) / 50000.0f - 0.25f;
            v = s.bits == 16 ? HalfBits(f) : s.bits == 24 ? Float24Bits(f) : FloatBits(f);
        } else {
            v &= s.bits == 8 ? 0xFFu : 0xFFFFu;
        }
        s.samples[i] = v;
    }
    return s;
}

std::vector<float> samplesOf(const PixelPlane& plane)
{
    const PixelFormat format(plane.channelSet(cfColor), ctFloat);
    const size_t n = size_t(plane.size.width) * plane.size.height * size_t(format.count);
    std::vector<float> out(n);
    if (n)
        getData(plane, RectT<int>(0, 0, plane.size.width, plane.size.height), out.data(),
                unsigned(format.pixelSize * plane.size.width), format);
    return out;
}

unsigned slotOf(Layout layout, const DngFileStruct& r, uint32_t x, uint32_t y, uint8_t k)
{
    switch (layout) {
    case Bayer:
    case FourColour: return SensorColor(r.cfaPattern)(x, y, k);
    case Staggered: return SensorColor2(r.cfaPattern)(x, y, k);
    case SixBySix: return SensorColor6x6(r.cfaPattern)(x, y, k);
    case Paired: return SensorColorEXR(r.cfaPattern)(x, y, k);
    case Rgba: return SensorColor4(r.cfaPattern)(x, y, k);
    default: return k;
    }
}

std::vector<float> fold(Layout layout, const DngFileStruct& r, const PixelPlane& full)
{
    const std::vector<float> f = samplesOf(full);
    const unsigned n = unsigned(PixelFormat(full.channelSet(cfColor), ctFloat).count);
    const bool paired = layout == Paired, staggered = r.cfaLayout == 2;
    const unsigned S = staggered ? 4 : 2;
    const uint32_t cells = paired ? r.ImageWidth / 2 : r.ImageWidth;
    const uint32_t ow = cells / S, oh = r.ImageLength / 2;
    const uint32_t spp = r.SamplesPerPixel;
    const uint32_t taken = staggered ? spp : (spp >= 3 ? spp : 1);
    const uint32_t swap = r.SwapSamplePairs ? 1 : 0;
    std::vector<float> out(size_t(ow) * oh * n, 0.0f);
    for (uint32_t Y = 0; Y < oh; ++Y)
        for (uint32_t X = 0; X < ow; ++X) {
            float* o = &out[(size_t(Y) * ow + X) * n];
            for (uint32_t row = 0; row < (staggered ? 1u : 2u); ++row)
                for (uint32_t k = 0; k < taken; ++k)
                    for (uint32_t j = 0; j < (staggered ? 4u : 2u); ++j) {
                        const uint32_t c = S * X + j, y = 2 * Y + row;
                        if (c >= cells)
                            continue;
                        const uint32_t x = paired ? 2 * c : (c ^ swap);
                        const unsigned ch = slotOf(layout, r, x, y, uint8_t(k));
                        if (ch < n)
                            o[ch] = f[(size_t(y) * r.ImageWidth + (x ^ swap)) * n + ch];
                    }
        }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8 || size > (1u << 16))
        return 0;
    Layout layout = Bayer;
    const DngRecipe recipe = recipeOf(data, data + 8, size - 8, layout);
    QByteArray file;
    try {
        file = MakeDng(recipe);
    } catch (...) {
        return 0;
    }
    QBuffer fullBuffer(&file), reducedBuffer(&file);
    fullBuffer.open(QIODevice::ReadOnly);
    reducedBuffer.open(QIODevice::ReadOnly);
    PixelPlane fullPlane, plane;
    DngFileStruct full(&fullBuffer), reduced(&reducedBuffer);
    try {
        if (!full.ReadMetaData(PContainerNode()))
            return 0;
        full.SetCodec();
        full.ReadImage(fullPlane, nullptr);
    } catch (const FileFormatError&) {
        return 0;
    } catch (const Ombri::MatrixError&) {
        return 0;
    }
    // What the full reader reads, the reduced reader reads too.
    try {
        if (!reduced.ReadMetaData(PContainerNode()))
            std::abort();
        reduced.SetCodec();
        reduced.ReadReducedImage(plane, nullptr);
    } catch (const FileFormatError&) {
        std::abort();
    }
    if (plane.size != reduced.ReducedSize())
        std::abort();
    if (samplesOf(plane) != fold(layout, full, fullPlane))
        std::abort();
    return 0;
}
