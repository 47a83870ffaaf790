// DNG files through the format entry: the first eight bytes choose the layout,
// the white tags, the colour matrices (among them singular and non-finite
// ones), the hue/saturation map, the tone curve and opcode lists of a file made
// by the DNG test writer; the rest gives the samples. Each file goes through
// GetImageInfo, GetThumbnailSizes, LoadThumbnail (64), LoadMetaInfo and
// LoadPlane: nothing may crash, hang or touch memory out of bounds, and every
// failure is a false answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include <QBuffer>
#include <QImage>

#include "fileformat/raw/FileFormatDng.h"
#include "tests/fileformat/raw/DngBuilder.h"

using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;
using namespace OmbriTest::DngBuild;

namespace {

// Turns fuzz bytes into a DNG recipe, writes it as an in-memory file and runs the format entry's
// read operations on it. This function maps the eight header bytes h to fields and tags, and the
// payload to samples and opcode blocks. The entry point below passes the recipe to MakeDng and
// reads the result through one shared buffer. Header bytes are reused, so changing one can alter
// several features at once.
DngRecipe loadRecipeOf(const uint8_t* h, const uint8_t* data, size_t size)
{
    DngRecipe s;
    s.width = 2 + h[1] % 40;
    s.height = 2 + h[2] % 24;
    s.bits = (h[1] & 0x80) ? 12 : 16;
    if (h[2] & 0x80)
        s.compression = 7;
    switch (h[0] % 7) {
    case 1: s.cfaLayout = 2; s.cfa = QByteArray("\1\0\1\2\2\1\0\1", 8); s.cfaRows = 2; s.cfaCols = 4; break;
    case 2:
        s.cfa = QByteArray(36, '\0');
        // Each row starts one colour later than the row above: 0 1 2 0 1 2, then 1 2 0 1 2 0.
        for (int i = 0; i < 36; ++i)
            s.cfa[i] = char((i * 7 + i / 6) % 3);
        s.cfaRows = s.cfaCols = 6;
        break;
    case 3:
        s.cfa = QByteArray("\0\1\2\3", 4);
        s.colorMatrix1 = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0.5, 0};
        s.rawTags[50710] = OmbriTest::IfdTag{OmbriTest::kByte, {}, QByteArray("\1\3\4\5", 4)};
        break;
    case 4: s.photometric = 34892; s.spp = 3; s.cfa.clear(); s.cfaRows = s.cfaCols = 0; break;
    case 5: s.photometric = 34892; s.cfa.clear(); s.cfaRows = s.cfaCols = 0; s.colorMatrix1.clear(); break;
    case 6: s.spp = 2; break;
    default: break;
    }
    const uint8_t m = h[3];
    // The four-colour layout has twelve entries and case 5 has none, so both skip these nine-entry
    // replacements and the tags that go with them.
    if (!s.colorMatrix1.empty() && s.colorMatrix1.size() == 9) {
        if (m % 4 == 1)
            s.colorMatrix1 = {1, 1, 1, 1, 1, 1, 1, 1, 1};  // singular
        else if (m % 4 == 2)
            s.colorMatrix1 = {0.7, 0.2, -0.1, -0.3, 1.1, 0.15, 0.05, -0.2, 0.9};
        if (m & 4)
            s.ifd0Reals[50964] = {0.6, 0.25, 0.11, 0.25, 0.7, 0.05, 0.0, 0.1, 0.72};
        if (m & 8)
            s.ifd0Reals[50722] = {0.5, 0.5, 0.0, 0.0, 1.0, 0.0, 0.2, 0.0, 0.8};
    }
    if (m & 16)
        s.ifd0Longs[50778] = {17};
    if (m & 32)
        s.ifd0Longs[50779] = {21};
    const uint8_t w = h[4];
    // With w = 1 this gives 0.2, 1.0, 0.0: any w below 32 leaves the third value zero. A multiple
    // of 3 writes neither tag.
    if (w % 3 == 1)
        s.ifd0Reals[50728] = {0.2 + (w >> 2) % 8 * 0.1, 1.0, (w >> 5) * 0.15};
    else if (w % 3 == 2)
        s.ifd0Reals[50729] = {0.2 + (w >> 2) % 8 * 0.03, 0.3 + (w >> 5) * 0.02};
    const uint8_t t = h[5];
    if (t & 1)
        s.ifd0Reals[50730] = {double(int(t >> 4) - 8) * 0.5};  // BaselineExposure
    if (t & 2) {
        // The middle point's height runs from 0 to 1 in fifteenths. Bit 2 puts the last point at
        // 0.5 as well, so two points share one abscissa.
        const float y = float(t >> 4) / 15.0f;
        s.ifd0Tags[50940] = OmbriTest::IfdTag{kFloatType,
                                              FloatValues({0.0f, 0.0f, 0.5f, y, (t & 4) ? 0.5f : 1.0f, 1.0f}), {}};
    }
    // The triple count must match the dimensions: t = 0x48 gives 2 x 2 x 2, so 8 triples or 24
    // floats. An odd h[6] makes the second value of every triple NaN.
    if (t & 8) {
        s.ifd0Longs[50937] = {2, 2, uint32_t(1 + (t >> 6))};
        std::vector<float> map;
        for (uint32_t i = 0; i < 4u * (1 + (t >> 6)); ++i) {
            const float nan = std::numeric_limits<float>::quiet_NaN();
            map.insert(map.end(), {float(int(h[6]) - 128) * 3.0f, (h[6] & 1) ? nan : 1.5f, 0.8f});
        }
        s.ifd0Tags[50938] = OmbriTest::IfdTag{kFloatType, FloatValues(map), {}};
        s.ifd0Tags[50982] = s.ifd0Tags[50938];
        s.ifd0Longs[50981] = s.ifd0Longs[50937];
    }
    // The first half feeds the samples, the rest the opcode blocks; all the blocks chosen get the
    // same bytes.
    const size_t half = size / 2;
    if (h[7] & 1)
        s.rawBlocks[51008] = QByteArray(reinterpret_cast<const char*>(data + half), int(size - half));
    if (h[7] & 2)
        s.rawBlocks[51009] = QByteArray(reinterpret_cast<const char*>(data + half), int(size - half));
    if (h[7] & 4)
        s.rawBlocks[51022] = QByteArray(reinterpret_cast<const char*>(data + half), int(size - half));
    if (h[7] & 8)
        s.ifd0Longs[274] = {uint32_t(1 + (h[7] >> 4) % 8)};
    if (h[7] & 0x80)
        s.rawLongs[50717] = {uint32_t(1 + (h[6] << 4))};  // WhiteLevel
    // Sized only now, because the switch above may change the samples per pixel.
    s.samples.assign(size_t(s.width) * s.height * s.spp, 0);
    const uint32_t mask = (1u << s.bits) - 1u;
    // Bytes pair up low first and wrap within the first half: with half = 3, sample 1 takes bytes
    // 2 and 0. A zero half would make the modulo divide by zero, so the samples then stay 0.
    for (size_t i = 0; i < s.samples.size() && half; ++i)
        s.samples[i] = (uint32_t(data[(2 * i) % half]) | (uint32_t(data[(2 * i + 1) % half]) << 8)) & mask;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The lower bound keeps the header reads inside the input; exactly eight bytes leave an empty
    // payload.
    if (size < 8 || size > (1u << 14))
        return 0;
    const DngRecipe recipe = loadRecipeOf(data, data + 8, size - 8);
    QByteArray file;
    try {
        file = MakeDng(recipe);
    } catch (...) {
        return 0;  // the writer refuses some combinations
    }
    FileFormatDng dng;
    // The buffer refers to file without copying it, so file must outlive it. Its position carries
    // over from one call to the next.
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    ImageInfoStruct info;
    dng.GetImageInfo(&buffer, info);
    dng.GetThumbnailSizes(&buffer);
    QImage image;
    dng.LoadThumbnail(&buffer, image, 64, nullptr);
    shared_ptr<MetaData> md(new MetaData);
    dng.LoadMetaInfo(&buffer, md);
    // The size cap: the writer's sides are small, so every load is bounded.
    Ombri::DataStorage::PixelPlane plane;
    FileFormatBase::ProfilePtr profile;
    shared_ptr<MetaData> loaded(new MetaData);
    // A false answer is accepted; only a plane reported as loaded must have sides from 1 to 256.
    // The recipe's own sides reach at most 41 by 25.
    if (dng.LoadPlane(&buffer, plane, profile, loaded, nullptr, nullptr) &&
        (plane.size.width <= 0 || plane.size.height <= 0 || plane.size.width > 256 || plane.size.height > 256))
        std::abort();
    return 0;
}
