/*
 * Reads Panasonic RW2 raw files: it names their numeric tags, derives geometry, colour pattern,
 * white balance and decoder from them, and decodes the sensor rows. ReadMetaData has to succeed
 * first, because the other steps work on the fields it fills. SetCodec then picks the decoder, and
 * either ReadImage decodes the full mosaic or ReadScaledImage folds each 2 by 2 cell into one RGB
 * pixel. Rows are taken in sequence through the strips, so decoding again with the same structure
 * needs stripIndex and rowsInStrip reset, as LoadThumbnail does.
 */
#include "fileformat/raw/Rw2FileStruct.h"

#include <QCoreApplication>

#include <algorithm>

#include "fileformat/FileFormatError.h"
#include "fileformat/raw/RawCameraMatrices.h"
#include "fileformat/rawcodecs/PackedRaw.h"
#include "fileformat/rawcodecs/PanasonicCodec.h"
#include "fileformat/rawcodecs/PanasonicCodec5.h"
#include "fileformat/rawcodecs/PanasonicUnpacked.h"
#include "fileformat/rawdev/SensorColor.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using DataStorage::PixelPlane;
using DataStorage::ProgressData;

namespace {

// Margins are never negative, so -1 is free to mean "leave alone", whereas a 0 in the table really
// sets the margin to 0.
constexpr int kKept = -1;

// The row {0x0608CA2D, 0, 3, 15, 3} means top 0, left 3, right 15 and bottom 3.
struct MarginRow {
    uint32_t key;
    int top, left, right, bottom;
};

// Right margins by camera key; kKept leaves the margin the border tags gave.
const MarginRow kMargins[] = {
    {0x24E9074F, 0, 0, 0, 0},   {0x77B2FA0C, 0, 0, 0, 0},     {0x7E37CFAC, 0, 0, 8, 0},
    {0xAC2BE7A0, 0, 0, 8, 0},   {0xB530C037, 0, 0, 8, 0},     {0x314E5772, 0, 0, 11, 0},
    {0x0608CA2D, 0, 3, 15, 3},  {0x56B2F368, 0, 0, 16, 0},    {0x50526DAB, 0, 0, 17, 0},
    {0x4AE18166, 0, 0, 28, 0},  {0xCFA43EEE, 0, 4, 30, 0},    {0x6CBF871B, 0, 9, 31, 0},
    {0x60BAC42B, 0, 0, 32, 0},  {0x10D030A4, 0, 3, 39, 2},    {0xB5AC6367, 0, 0, 40, 0},
    {0x21557D3B, 0, 0, 42, 0},  {0x46B46E87, 0, 0, 42, 0},    {0x4BB3DF03, 0, 0, 42, 0},
    {0x51CDB120, 0, 0, 42, 0},  {0xCF4E9CAE, 0, 0, 42, 0},    {0xD2BA8EB9, 0, 0, 42, 0},
    {0x5E89E599, 0, 0, 42, 2},  {0x32587A3E, 0, 0, 56, 0},    {0x73C626C8, 0, 0, 56, 0},
    {0x6F790FE3, 0, 0, 56, 6},  {0x4792D4D8, 0, 0, 57, 0},    {0x2023C55F, 0, 0, 64, 0},
    {0x35889AF0, 0, 0, 64, 0},  {0x57C0FEB1, 0, 0, 64, 0},    {0x90AC93E6, 0, 0, 64, 0},
    {0xE0C66769, 0, 0, 64, 0},  {0xFC50365B, 0, 0, 64, 0},    {0xBFC3D00C, 0, 0, 72, 0},
    {0xC8C4E09A, 0, 0, 72, 0},  {0x98992ABF, 0, 0, 80, 0},    {0xB44D9D1B, 0, 0, 126, 3},
    {0x49B62B74, 0, 0, 128, 0}, {0x56A07539, 0, 0, 128, 0},   {0x5D985EC1, 0, 0, 128, 0},
    {0x9DA95C9F, 0, 0, 128, 0}, {0x9EA2A4EF, 0, 0, 128, 0},   {0xCB7CD707, 0, 0, 128, 0},
    {0xD73506FA, 0, 0, 128, 0}, {0x858C8EFF, 0, 0, 152, 0},   {0x3CB4EF95, 0, 0, 169, 0},
    {0x2140FD82, 0, 0, 182, 0}, {0x4CDE1B1A, 0, 0, 192, 0},   {0xBF246821, 0, 0, 192, 0},
    {0xD5D74AA0, 0, 0, 192, 0}, {0xB60B2342, 0, 0, 196, 0},   {0x56524DAD, 0, 0, 200, 3},
    {0x089E076B, 0, 0, 208, 0}, {0x31A97B11, 0, 0, 208, 0},   {0x3BD92B8C, 0, 0, 208, 0},
    {0x6CEF2BCA, 0, 0, 208, 0}, {0x9776D5CE, 0, 0, 208, 0},   {0xB554ACF2, 0, 0, 208, 0},
    {0xB8AE1415, 0, 0, 208, 0}, {0xCFA92483, 0, 0, 208, 0},   {0x5647CD14, 0, 0, 210, 0},
    {0x67D70032, 0, 0, kKept, 0}, {0x8EB4A507, 0, 0, kKept, 0}, {0x6CBFF4BE, 0, kKept, kKept, kKept},
    {0x7E0A5B50, 0, kKept, kKept, kKept},
};

// ReadMetaData looks the values up by these names, so a name changed only here makes its tag count
// as absent. "StripOffsets" and "RowsPerStrip" are not listed and get their names from the base
// class.
const struct {
    unsigned tag;
    const char* name;
} kTags[] = {
    {1, "Version"}, {2, "SensorWidth"}, {3, "SensorHeight"}, {4, "SensorTopBorder"},
    {5, "SensorLeftBorder"}, {6, "ImageHeight"}, {7, "ImageWidth"}, {9, "Filters"},
    {10, "BitsPerSample"}, {11, "Compression"}, {17, "RedBalance"}, {18, "BlueBalance"},
    {23, "ISO"}, {28, "BlackLevelRed"}, {29, "BlackLevelGreen"}, {30, "BlackLevelBlue"},
    {36, "WBRedLevel"}, {37, "WBGreenLevel"}, {38, "WBBlueLevel"}, {45, "CompressionParam"},
    {46, "JpgFromRaw"}, {280, "RawDataOffset"},
};

void setMargin(uint32_t& margin, int value)
{
    if (value != kKept)
        margin = uint32_t(value);
}

} // namespace

Rw2FileStruct::Rw2FileStruct(QIODevice* device)
    : RawFileStruct(device, QT_TRANSLATE_NOOP("FileFormat", "Can not create Rw2FileStruct!"))
{
    // Starting values until the tags are read. On its own, 34316 matches no case in SetCodec and
    // leads to PanasonicUnpacked.
    outputWidth = outputHeight = 64;
    compression = 34316;
}

Rw2FileStruct::~Rw2FileStruct() = default;

// The letter U (0x55) stands where plain TIFF has 42, in either byte order. The explicit length 4
// is needed because the bytes contain a zero, and peek leaves the device at position 0.
bool Rw2FileStruct::IsRw2(QIODevice* device)
{
    if (!device->seek(0))
        return false;
    const QByteArray head = device->peek(4);
    return head == QByteArray("IIU\0", 4) || head == QByteArray("MM\0U", 4);
}

QByteArray Rw2FileStruct::PanasonicTagName(unsigned int tag)
{
    for (const auto& row : kTags)
        if (row.tag == tag)
            return QByteArray(row.name);
    return QByteArray();
}

void Rw2FileStruct::SetDescription(PDataNode node)
{
    const QByteArray name = PanasonicTagName(node.GetAttribute("Id").toUInt());
    if (name.isEmpty())
        TagsFileStruct::SetDescription(node);
    else
        node.SetName(name);
}

// Fills the fields in layers: defaults, then the tags of IFD0, then the margin table for known
// cameras, which therefore has the last word. The geometry is checked at the end.
bool Rw2FileStruct::ReadMetaData(PContainerNode root)
{
    if (!TagsFileStruct::ReadMetaData(root))
        return false;
    colorCount = 3;
    orientation = 1;
    mosaicType = 5;
    cfaRepeatRows = cfaRepeatCols = 2;
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    if (ifd0.IsEmpty())
        return false;
    ReadIfd0Texts(ifd0, false);
    auto value = [&](const char* name) { return FirstValue(ifd0, name); };
    auto present = [&](const char* name) { return HasValue(ifd0, name); };
    if (present("SensorWidth"))
        rawWidth = value("SensorWidth").toUInt();
    if (present("SensorHeight"))
        rawHeight = value("SensorHeight").toUInt();
    // Limiting the borders to the sensor size keeps what is left for the right and bottom margins
    // from starting below zero. SensorWidth and SensorHeight must be read before this.
    if (present("SensorLeftBorder"))
        marginLeft = std::min(value("SensorLeftBorder").toUInt(), rawWidth);
    if (present("SensorTopBorder"))
        marginTop = std::min(value("SensorTopBorder").toUInt(), rawHeight);
    if (present("ImageWidth")) {
        // The right margin is what the left border and the image leave over: 4060 - 8 - 4000 gives
        // 52. Signed 64-bit arithmetic lets an image wider than the sensor come out negative and
        // become 0 instead of wrapping round.
        const int64_t right = int64_t(rawWidth) - int64_t(marginLeft) - int64_t(value("ImageWidth").toInt());
        marginRight = right > 0 ? uint32_t(std::min<int64_t>(right, 0xFFFFFFFF)) : 0u;
    }
    if (present("ImageHeight")) {
        const int64_t bottom = int64_t(rawHeight) - int64_t(marginTop) - int64_t(value("ImageHeight").toInt());
        marginBottom = bottom > 0 ? uint32_t(std::min<int64_t>(bottom, 0xFFFFFFFF)) : 0u;
    }
    // All three tags are needed, otherwise the levels stay as they were. A tag value of 128 gives
    // 143.
    if (present("BlackLevelRed") && present("BlackLevelGreen") && present("BlackLevelBlue")) {
        blackLevels = {uint16_t(15 + value("BlackLevelRed").toUInt()), uint16_t(15 + value("BlackLevelGreen").toUInt()),
                       uint16_t(15 + value("BlackLevelBlue").toUInt())};
    }
    // A missing level counts as 1, so with none present both ratios below are 1.
    const unsigned red = present("WBRedLevel") ? value("WBRedLevel").toUInt() : 1u;
    const unsigned green = present("WBGreenLevel") ? value("WBGreenLevel").toUInt() : 1u;
    const unsigned blue = present("WBBlueLevel") ? value("WBBlueLevel").toUInt() : 1u;
    if (present("BitsPerSample"))
        bitsPerSample = value("BitsPerSample").toUInt();
    if (present("ISO"))
        iso = value("ISO").toUInt();
    const unsigned filters = present("Filters") ? value("Filters").toUInt() : 2u;
    // Joins the compression and its parameter into the one number SetCodec switches on: 34316 with
    // parameter 4 gives 343164.
    if (present("Compression"))
        compression = value("Compression").toUInt() * 10u;
    if (present("CompressionParam"))
        compression += value("CompressionParam").toUInt();
    // Without the tag the whole sensor height is one strip.
    rowsPerStrip = present("RowsPerStrip") ? value("RowsPerStrip").toUInt() : rawHeight;
    stripOffsets.clear();
    const PDataNode strips = ifd0.GetDataNode(QByteArray("StripOffsets"));
    const PDataNode rawData = ifd0.GetDataNode(QByteArray("RawDataOffset"));
    // A first offset of 0xFFFFFFFF means that StripOffsets is not usable and RawDataOffset takes
    // over. The cast makes a value held as -1 match too.
    const PDataNode& chosen =
        !strips.IsEmpty() && uint32_t(strips.GetValue(0).toLongLong()) != 0xFFFFFFFFu ? strips : rawData;
    for (const QVariant& v : chosen.Values())
        stripOffsets.push_back(uint32_t(v.toLongLong()));
    ReadExif(root, false);

    for (const MarginRow& row : kMargins) {
        if (row.key != cameraId)
            continue;
        setMargin(marginTop, row.top);
        setMargin(marginLeft, row.left);
        setMargin(marginBottom, row.bottom);
        // One camera has its right margin chosen by sensor width: 4060 gives 78, 3836 gives 42 and
        // 3724 gives 57. Other widths, and other cameras with kKept here, stay with the margin
        // from the tags.
        if (row.right != kKept)
            marginRight = uint32_t(row.right);
        else if (cameraId == 0x67D70032)
            marginRight = rawWidth == 4060 ? 78u : rawWidth == 3836 ? 42u : rawWidth == 3724 ? 57u : marginRight;
    }

    // Two bits per cell, with 0 red, 1 green and 2 blue. 0x61, for filter 2 and unknown values,
    // unpacks to 1, 0, 2, 1: green and red above blue and green.
    unsigned char code = 0x61;
    switch (filters) {
    case 1: code = 0x94; break;
    case 3: code = 0x49; break;
    case 4: code = 0x16; break;
    default: break;
    }
    if (cfaPattern.size() < 16)
        cfaPattern.resize(16);
    // The byte's four two-bit fields, lowest first: one 2 x 2 cell per byte.
    for (int i = 0; i < 16; ++i)
        cfaPattern[i] = char((code >> (2 * (i & 3))) & 3);

    // Zero levels are passed over, as they would divide by zero here or, through a zero factor, in
    // asShotNeutral. Red 500 over green 250 gives a factor of 2.0 and a neutral of 0.5.
    if (green != 0) {
        if (red != 0)
            whiteBalance[0] = float(red) / float(green);
        if (blue != 0)
            whiteBalance[2] = float(blue) / float(green);
    }
    // 12 bits give 4095 and 14 bits give 16383. The mask keeps the shift below 32, beyond which it
    // is undefined.
    whiteLevel = (1u << (bitsPerSample & 31)) - 1u;
    temperature1 = 2850.0;
    temperature2 = 6500.0;
    asShotNeutral.assign(size_t(colorCount), 1.0);
    for (uint32_t i = 0; i < colorCount && i < 4; ++i)
        asShotNeutral[i] = 1.0 / double(whiteBalance[i]);
    // Only now are the margins final, since the camera table may have replaced those from the
    // tags.
    CheckGeometry();
    MovingMosaic();
    stripIndex = 0;
    rowsInStrip = rowsPerStrip;
    return true;
}

// Needs compression and bitsPerSample from ReadMetaData. The calls are qualified because this
// method hides the base class's SetCodec that takes a codec.
void Rw2FileStruct::SetCodec()
{
    switch (compression) {
    case 343162: BaseReadWrite::SetCodec(std::make_shared<Codecs::PackedRaw>(this)); break;
    case 343163: BaseReadWrite::SetCodec(std::make_shared<Codecs::PanasonicCodec>(this, 0u)); break;
    case 343164: BaseReadWrite::SetCodec(std::make_shared<Codecs::PanasonicCodec>(this, 8200u)); break;
    case 343165: BaseReadWrite::SetCodec(std::make_shared<Codecs::PanasonicCodec5>(this, bitsPerSample)); break;
    // Listed by itself so that the default does not read such data as unpacked samples.
    case 343166: FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Unsupported compression"));
    default: BaseReadWrite::SetCodec(std::make_shared<Codecs::PanasonicUnpacked>(this, bitsPerSample)); break;
    }
}

void Rw2FileStruct::ReadMosaic(PixelPlane& plane, ProgressData* progress)
{
    ReadImage(plane, progress);
}

void Rw2FileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    CheckStrips();
    BeginMosaic(plane, outputWidth, outputHeight, true);
    // Sensor rows are decoded straight into the band's buffers.
    ReadRowBands(plane, progress, rawWidth, false, false);
}

// Makes a half-size picture without demosaicing, since a 2 by 2 cell already holds red, blue and
// two greens. Odd sizes lose their last column or row: 4001 / 2 is 2000.
void Rw2FileStruct::ReadScaledImage(PixelPlane& plane, ProgressData* progress)
{
    CheckStrips();
    const uint32_t width = outputWidth / 2;
    const uint32_t height = outputHeight / 2;
    BeginMosaic(plane, width, height, false);
    const SensorColor color(cfaPattern);
    // The row buffers span the whole sensor width, because rows are decoded with their side
    // margins, which are skipped by index below.
    std::vector<uint16_t> a(size_t(rawWidth), 0), b(size_t(rawWidth), 0);
    std::vector<uint16_t> pixels(size_t(width) * 3, 0);
    ProgressHelper helper(progress);
    helper.SetTotal(int(height));
    // Rows can only be decoded in sequence, so those above the picture are read and dropped.
    for (uint32_t y = 0; y < marginTop; ++y)
        if (!NextRow(a.data(), false))
            readError();
    for (uint32_t d = 0; d < height; ++d) {
        if (!NextRow(a.data(), false) || !NextRow(b.data(), false))
            readError();
        // The colours repeat along the row pair, so they are found once per pair. For the pattern
        // 1, 0, 2, 1, c1 is 0 (upper right) and c2 is 2 (lower left). The limit of 2 keeps both
        // usable as channel indexes.
        const unsigned c0 = color(0, 2 * d, 0);
        const bool green = c0 == 1;
        const unsigned c1 = std::min<unsigned>(green ? color(1, 2 * d, 0) : c0, 2u);
        const unsigned c2 = std::min<unsigned>(green ? color(0, 2 * d + 1, 0) : color(1, 2 * d + 1, 0), 2u);
        for (uint32_t j = 0; j < width; ++j) {
            // Samples are read up to x + 1, so marginLeft + 2 * width must not exceed rawWidth.
            const size_t x = size_t(marginLeft) + 2 * j;
            uint16_t g, v1, v2;
            if (green) {
                // The two greens lie on one diagonal and are averaged, rounding down: 101 and 104
                // give 102.
                g = uint16_t((unsigned(a[x]) + b[x + 1]) >> 1);
                v1 = a[x + 1];
                v2 = b[x];
            } else {
                g = uint16_t((unsigned(a[x + 1]) + b[x]) >> 1);
                v1 = a[x];
                v2 = b[x + 1];
            }
            uint16_t* p = &pixels[size_t(j) * 3];
            p[0] = p[1] = p[2] = 0;
            p[c1] = v1;
            p[c2] = v2;
            // Written last, so the averaged green wins if c1 or c2 is also 1.
            p[1] = g;
            ++histograms[1][g];
            ++histograms[c1][v1];
            ++histograms[c2][v2];
        }
        WriteRow(plane, d, pixels);
        helper.NextStep();
    }
    FinishMosaic(uint64_t(outputWidth) * outputHeight);
}

void Rw2FileStruct::SetMatrix()
{
    SetMatrixFrom(kPanasonicCameraMatrices);
}

// Prefers the JPEG carried in the file and develops the sensor data only when that is absent or
// cannot be decoded. The requested size affects the JPEG path alone; the other yields half the
// output size.
bool Rw2FileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned int size, ProgressData* progress)
{
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    if (!ifd0.IsEmpty() && HasValue(ifd0, "JpgFromRaw")) {
        const uint64_t offset = ifd0.GetDataNode(QByteArray("JpgFromRaw")).GetAttribute("Offset").toULongLong();
        if (DecodeJpegPreviewAt(offset, plane, size, progress))
            return true;
    }
    // A full load may already have run through the strips, so reading goes back to the first one
    // with a new decoder.
    stripIndex = 0;
    rowsInStrip = rowsPerStrip;
    SetCodec();
    ReadScaledImage(plane, progress);
    // The steps of a full load follow, but without demosaicing or the white balance around it,
    // because the pixels already have three colours.
    BuildLinearizationTable();
    BuildToneCurve();
    Linearize(plane, progress);
    SetMatrix();
    PreTransform();
    FixGreen(plane, nullptr);
    Rotate(plane, orientation);
    ConvertToProPhotoRGB(plane, cameraToPCS, nullptr);
    SetToneCurve(plane, toneTable, progress);
    ConvertFromProPhotoRGB(plane, nullptr);
    SetGamma(plane, DataStorage::ColorSpace_sRGB::Get().GammaFunction(), progress);
    return true;
}

// Keeps to the preference of LoadThumbnail: the JPEG's size if it can be read, otherwise half the
// output size, so 4000 by 3000 gives 2000 by 1500.
std::list<SizeT<int>> Rw2FileStruct::GetSizesOfImages(PContainerNode root)
{
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    SizeT<int> s;
    if (!ifd0.IsEmpty() && HasValue(ifd0, "JpgFromRaw") &&
        JpegSizeAt(ifd0.GetDataNode(QByteArray("JpgFromRaw")).GetAttribute("Offset").toULongLong(), s))
        return {s};
    return {SizeT<int>(int(outputWidth / 2), int(outputHeight / 2))};
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
