// DNG file records: the first eight bytes choose the layout, compression,
// depth, tiles, size, margins and tags of a file made by the DNG test writer;
// the rest gives the samples and, when chosen, opcode bytes and a cut last
// strip or tile. The record reads its tags, installs its
// codec, reads the image and applies its opcode lists: nothing may crash,
// hang or touch memory out of bounds, and a plane that is read has the
// record's size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QBuffer>

#include "fileformat/FileFormatError.h"
#include "fileformat/raw/DngFileStruct.h"
#include "tests/fileformat/raw/DngBuilder.h"

using namespace Ombri::Document::FileFormat;
using namespace OmbriTest::DngBuild;

namespace {

DngRecipe recipeOf(const uint8_t* h, const uint8_t* data, size_t size)
{
    DngRecipe s;
    static const unsigned compressions[] = {1, 7, 8, 32773, 34892, 1, 8, 3};
    static const unsigned depths[] = {8, 10, 12, 14, 16, 16, 24, 32, 16, 9, 64, 12};
    s.compression = compressions[h[1] % 8];
    const unsigned d = h[2] % 12;
    s.bits = depths[d];
    s.sampleFormat = d >= 5 && d <= 7 ? 3 : 1;
    s.predictor = s.compression == 8 ? (s.sampleFormat == 3 ? 3 : (h[2] >> 4) % 3) : 1;
    if (s.predictor == 0)
        s.predictor = 1;
    s.width = 1 + h[4] % 48;
    s.height = 1 + h[5] % 40;
    if (h[3] & 1) {
        s.tileWidth = 1 + (h[3] >> 1) % 24;
        s.tileLength = 1 + (h[3] >> 4) % 12;
    } else {
        s.rowsPerStrip = (h[3] >> 1) % 9;
    }
    switch (h[0] % 8) {
    case 1: s.cfaLayout = 2; s.cfa = QByteArray("\1\0\1\2\2\1\0\1", 8); s.cfaRows = 2; s.cfaCols = 4; break;
    case 2:
        s.cfa = QByteArray(36, '\1');
        s.cfaRows = s.cfaCols = 6;
        break;
    case 3:
        s.cfa = QByteArray("\0\1\2\3", 4);
        s.colorMatrix1 = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0.5, 0};
        s.rawTags[50710] = OmbriTest::IfdTag{OmbriTest::kByte, {}, QByteArray("\1\3\4\5", 4)};
        break;
    case 4: s.photometric = 34892; s.spp = 3; s.cfa.clear(); s.cfaRows = s.cfaCols = 0; break;
    case 5: s.photometric = 34892; s.cfa.clear(); s.cfaRows = s.cfaCols = 0; s.colorMatrix1.clear(); break;
    case 6: s.spp = 2; if (h[0] & 0x80) s.rawLongs[50713] = {1, 1}; break;
    case 7: s.spp = 1 + (h[0] >> 3) % 5; break;
    default: break;
    }
    // The writers serve these; the record must refuse the rest of what the
    // tags then say.
    if (s.compression == 34892 && s.spp != 1 && s.spp != 3)
        s.spp = 3;
    if (s.compression == 7 && (s.bits > 16 || s.bits < 2))
        s.bits = 16;
    if (h[7] & 32)
        s.cutLastUnit = int(h[7] >> 6) * 7 + 1;
    const unsigned m = h[6];
    s.rawLongs[50829] = {m & 3, (m >> 2) & 3, s.height - ((m >> 4) & 3), s.width - ((m >> 6) & 3)};
    const unsigned flags = h[7];
    if (flags & 1)
        s.rawReals[50715] = {-3, 2, 1, 0, 5};
    if (flags & 2)
        s.rawReals[50716] = {1, -1, 7};
    if (flags & 4)
        s.rawLongs[50714] = {uint32_t(size ? data[0] : 0)};
    if (flags & 8)
        s.version = QByteArray("\1\0\0\0", 4);
    const size_t half = size / 2;
    if (flags & 16)
        s.rawBlocks[51008] = QByteArray(reinterpret_cast<const char*>(data + half), int(size - half));
    s.samples.assign(size_t(s.width) * s.height * s.spp, 0);
    for (size_t i = 0; i < s.samples.size() && half; ++i) {
        const uint32_t v = uint32_t(data[(2 * i) % half]) | (uint32_t(data[(2 * i + 1) % half]) << 8);
        s.samples[i] = v & (s.bits >= 32 ? 0xFFFFFFFFu : (1u << std::min(s.bits, 16u)) - 1u);
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8 || size > (1u << 16))
        return 0;
    const DngRecipe recipe = recipeOf(data, data + 8, size - 8);
    QByteArray file;
    try {
        file = MakeDng(recipe);
    } catch (...) {
        return 0;  // the writer refuses some combinations (lossless JPEG depths)
    }
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    try {
        DngFileStruct record(&buffer);
        if (!record.ReadMetaData(PContainerNode()))
            return 0;
        record.SetCodec();
        Ombri::DataStorage::PixelPlane plane;
        record.ReadImage(plane, nullptr);
        if (plane.size.width != int(record.ImageWidth) || plane.size.height != int(record.ImageLength))
            std::abort();
        for (const auto& op : record.OpcodeList1)
            op->Apply(plane, uint16_t(record.whiteLevel));
    } catch (const FileFormatError&) {
    } catch (const Ombri::MatrixError&) {
    }
    return 0;
}
