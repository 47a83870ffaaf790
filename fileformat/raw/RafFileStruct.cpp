/*
 * Reads Fujifilm raw files: a "FUJIFILM" header with offsets, a JPEG preview whose EXIF describes
 * the shot, a directory of big-endian entries, and one or two sensor areas. ReadHeader fills the
 * offsets, ReadMetaData turns them into geometry, levels, colour pattern and layout flags, and
 * SetCodec picks a decoder from these, so the calls must come in that order. ReadMosaic then
 * chooses a reader by layout, and the readers draw rows through the strip cursor that nextRow
 * advances. DeMosaicPlane and predictedSize branch on the same layout flags, so a change to one
 * layout has to reach all three.
 */
#include "fileformat/raw/RafFileStruct.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/common/JpegFileStruct.h"
#include "fileformat/raw/DeviceBytes.h"
#include "fileformat/raw/RawCameraMatrices.h"
#include "fileformat/rawcodecs/FujiCodec.h"
#include "fileformat/rawcodecs/FujiCompressedCodec.h"
#include "fileformat/rawcodecs/Packed12Bit.h"
#include "fileformat/rawcodecs/Packed12BitR.h"
#include "fileformat/rawcodecs/Packed14BitR.h"
#include "fileformat/rawdev/SensorColor.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using DataStorage::PixelPlane;
using DataStorage::ProgressData;

namespace {

// Compared with cameraId; a match halves and doubles the crop sides, forces 12 bits and adds a
// quarter turn after Turn45.
constexpr uint32_t kRafRotatedSensor = 0x7398358Au;
// The scales are 1/sqrt(2) and sqrt(2). Their product is 1, so a plane turned by 45 degrees keeps
// its pixel count, apart from rounding.
constexpr float kRafScaleH = 0.70710677f;
constexpr float kRafScaleV = 1.4142135f;

// ReadMetaData looks values up by these names, so a name changed here must change there too.
const struct {
    unsigned tag;
    const char* name;
} kRafSensorTags[] = {
    {0xF000, "FujiIFD"},     {0xF001, "ImageWidth"},  {0xF002, "ImageHeight"},
    {0xF003, "BitsPerSample"}, {0xF006, "Packed"},    {0xF007, "ImageOffset"},
    {0xF008, "ImageLength"}, {0xF00A, "BlackLevel"},  {0xF00E, "WhiteBalance"},
};

// Names for the entries of the RAF directory. GetTag decides by the same tag numbers how a value
// is read; a new row here without a case there gives a named node with no value.
const struct {
    unsigned tag;
    const char* name;
} kRafDirectoryTags[] = {
    {0x0100, "RawImageFullSize"}, {0x0121, "RawImageSize"},   {0x0130, "FujiLayout"},
    {0x0131, "CFAPattern"},       {0x1005, "ColorTemperature"}, {0x1034, "EXRMode"},
    {0x2FF0, "WB_GRGBLevels"},    {0x9200, "RelativeExposure"}, {0x9650, "RawExposureBias"},
    {0xC000, "RawImageSize2"},
};

// A missing element reads as 0, which is why callers test for 0 before they divide by a value.
uint32_t rafValue(const PDataNode& node, int i)
{
    return i < node.ValueCount() ? node.GetValue(i).toUInt() : 0u;
}

} // namespace

// Gives the stream its byte order back on every way out.
class RafFileStruct::OrderGuard {
public:
    // The previous order is stored by the initialiser list, before the body changes the stream.
    OrderGuard(RafFileStruct& stream, unsigned short order) : m_stream(stream), m_previous(stream.ByteOrder())
    {
        m_stream.SetByteOrder(order);
    }
    ~OrderGuard() { m_stream.SetByteOrder(m_previous); }
    // A copy would set the old order a second time, at a moment when another order may be in
    // force.
    OrderGuard(const OrderGuard&) = delete;
    OrderGuard& operator=(const OrderGuard&) = delete;

private:
    RafFileStruct& m_stream;
    unsigned short m_previous;
};

// The stream starts big-endian, the order in which the header and the RAF directory are read.
// Sensor areas and sample rows switch it for their own duration through OrderGuard.
RafFileStruct::RafFileStruct(QIODevice* device)
    : RawFileStruct(device, QT_TRANSLATE_NOOP("FileFormat", "Can not create RafFileStruct!"), BigEndian)
{
    outputWidth = outputHeight = 64;
}

RafFileStruct::~RafFileStruct() = default;

// The device gets its position back after the test. A device with fewer than 8 bytes yields a
// shorter array, which does not match.
bool RafFileStruct::IsRaf(QIODevice* device)
{
    const qint64 back = device->pos();
    if (!device->seek(0))
        return false;
    const bool raf = device->peek(8) == QByteArray("FUJIFILM");
    device->seek(back);
    return raf;
}

// Must succeed before ReadMetaData, which takes all its starting offsets from here. A failed seek
// or short read throws inside and comes out as false, and either way the stream returns to where
// it was.
bool RafFileStruct::ReadHeader()
{
    const int64_t back = Position();
    try {
        auto seekTo = [this](uint64_t at) {
            if (int64_t(at) > Size() || !Seek(at))
                readError();
        };
        // Six longs follow: preview offset at 84, its length at 88, directory offset at 92, a
        // skipped value at 96, sensor offset at 100 and sensor length at 104.
        seekTo(84);
        jpegOffset = ReadLong();
        jpegLength = ReadLong();
        directoryOffset = ReadLong();
        ReadLong();
        cfaOffset = ReadLong();
        cfaLength = ReadLong();
        // Only a header that leaves room before the preview has the second group: a value at 120,
        // a skipped one at 124, and the second sensor area at 128 and 132. Otherwise cfaOffset2
        // stays as it was, and ReadMetaData takes 0 there as "no second area".
        if (jpegOffset > 120) {
            seekTo(120);
            headerValue120 = ReadLong();
            ReadLong();
            cfaOffset2 = ReadLong();
            cfaLength2 = ReadLong();
        }
        seekTo(jpegOffset);
        unsigned char head[32];
        if (ReadBuffer(head, 32) != 32)
            readError();
        // Looks for the TIFF order mark of the EXIF block near the preview's start. The result is
        // provisional: a sensor area that opens with a TIFF mark sets the sample order to
        // little-endian later.
        for (int i = 0; i + 1 < 32; ++i)
            if (head[i] == 'M' && head[i + 1] == 'M')
                dataByteOrder = BigEndian;
    } catch (...) {
        Seek(uint64_t(std::max<int64_t>(back, 0)));
        return false;
    }
    Seek(uint64_t(std::max<int64_t>(back, 0)));
    return true;
}

// Adds the TIFF directories of one sensor area to the "TMP" container. An area that does not open
// with a TIFF mark is plain sample data and is left alone without an error.
void RafFileStruct::readSensorArea(PContainerNode root, uint64_t offset)
{
    // ReadIFD takes its base as a 32-bit number, so an offset beyond that range is turned away
    // here.
    if (int64_t(offset) >= Size() || offset > 0xFFFFFFFFu || !Seek(offset))
        return;
    // Both marks consist of one byte twice ("II" or "MM"), so the word reads the same in whichever
    // order the stream has now.
    const uint16_t mark = ReadWord();
    if (mark != LittleEndian && mark != BigEndian)
        return;
    OrderGuard order(*this, mark);
    // The samples are taken as little-endian whatever the mark says; the mark governs only the
    // directories.
    dataByteOrder = LittleEndian;
    ReadWord();
    // The offset counts from the start of this area, not of the file, so the area's offset goes to
    // ReadIFD as base.
    const uint32_t first = ReadLong();
    PContainerNode tmp = root.GetSubContainer(QByteArray("TMP"));
    if (tmp.IsEmpty()) {
        tmp.SetName("TMP");
        root.AddNode(tmp);
    }
    std::set<unsigned int> visited;
    ReadIFD(root, tmp, first, "IFD", visited, unsigned(offset));
}

// Builds the whole description of the image in steps that overwrite one another: defaults, sensor
// directory, RAF directory, camera corrections. Later sources win, so the order of the steps is
// part of the result. Values that cannot describe an image end in an exception rather than in
// false.
bool RafFileStruct::ReadMetaData(PContainerNode root)
{
    // 1. Defaults.
    bitsPerSample = 14;
    // A 2x2 colour pattern is assumed until the layout byte says otherwise.
    colorCount = 3;
    mosaicType = 5;
    cfaRepeatRows = cfaRepeatCols = 2;
    // Kept aside because step 5 replaces cfaOffset and cfaOffset2 by sums that still need the
    // original starts.
    const uint64_t areaBase = cfaOffset;
    const uint64_t areaBase2 = cfaOffset2;

    // 2, 3. The TIFF structures of the sensor areas.
    readSensorArea(root, areaBase);
    if (areaBase2 != 0)
        readSensorArea(root, areaBase2);

    // 4. The preview's EXIF, then the RAF directory. The preview's own errors
    // ("Bogus Huffman table definition") are the file's message.
    {
        JpegFileStruct jpeg(this, jpegOffset);
        if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK || !jpeg.ReadMetaData(root))
            damaged();
    }
    // Adds "/TMP/MakerNote", which step 7 reads. A bad directory leaves it out or incomplete, and
    // the values from the sensor area then stand.
    ReadMakerNote(root, directoryOffset, 0, nullptr);

    // 5. IFD0 of the sensor area and of the EXIF, with the Fujifilm directories.
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    // Files without a TIFF structure in the sensor area have no Fujifilm directories here and
    // depend on the RAF directory for their size.
    if (!ifd0.IsEmpty()) {
        ReadIfd0Texts(ifd0, true);
        rotatedSensor = cameraId == kRafRotatedSensor;
        const PContainerNode fuji = ifd0.GetSubContainer(QByteArray("SubIFD0"));
        if (!fuji.IsEmpty()) {
            // A first value for the size; "RawImageFullSize" replaces it in step 7 when present.
            if (HasValue(fuji, "ImageWidth"))
                rawWidth = FirstValue(fuji, "ImageWidth").toUInt();
            if (HasValue(fuji, "ImageHeight"))
                rawHeight = FirstValue(fuji, "ImageHeight").toUInt();
            if (HasValue(fuji, "BitsPerSample"))
                bitsPerSample = FirstValue(fuji, "BitsPerSample").toUInt();
            if (HasValue(fuji, "Packed"))
                packedFlag = FirstValue(fuji, "Packed").toUInt() != 0;
            // The sum in 64 bits: a 32-bit one wraps past the file's end back into it.
            if (HasValue(fuji, "ImageOffset"))
                cfaOffset = uint64_t(FirstValue(fuji, "ImageOffset").toUInt()) + areaBase;
            if (HasValue(fuji, "ImageLength"))
                cfaLength = FirstValue(fuji, "ImageLength").toUInt();
            const PDataNode wb = fuji.GetDataNode(QByteArray("WhiteBalance"));
            if (!wb.IsEmpty()) {
                // The order is green, red, blue, and gains are relative to green: 300, 600, 450
                // gives 2.0 for red and 1.5 for blue. A zero among them leaves the earlier gains.
                const uint32_t g = rafValue(wb, 0), r = rafValue(wb, 1), b = rafValue(wb, 2);
                if (g != 0 && r != 0 && b != 0) {
                    whiteBalance[0] = float(r) / float(g);
                    whiteBalance[2] = float(b) / float(g);
                }
            }
            const PDataNode black = fuji.GetDataNode(QByteArray("BlackLevel"));
            if (!black.IsEmpty()) {
                // Levels found here stop finishReader from estimating its own from the histograms.
                blackLevels.clear();
                for (const QVariant& v : black.Values())
                    blackLevels.push_back(uint16_t(v.toUInt()));
            }
        }
        const PContainerNode fuji2 = ifd0.GetSubContainer(QByteArray("SubIFD1"));
        if (!fuji2.IsEmpty() && HasValue(fuji2, "ImageOffset"))
            cfaOffset2 = uint64_t(FirstValue(fuji2, "ImageOffset").toUInt()) + areaBase2;
    }

    // 6. The shot.
    ReadExif(root, true);

    // 7. The RAF directory.
    uint32_t defaultCode = 0x94949494u;
    const PContainerNode note = root.FindContainer("/TMP/MakerNote");
    if (!note.IsEmpty()) {
        if (HasValue(note, "FujiLayout")) {
            const QByteArray layout = FirstValue(note, "FujiLayout").toByteArray();
            // An empty value counts as byte 0, which selects the diagonal layout with staggered
            // rows.
            const uint8_t b = layout.isEmpty() ? 0 : uint8_t(layout[0]);
            // Bit 8 clear means diagonal; bits 8 and 4 both set mean 6x6, so the two exclude each
            // other. Bit 0x80 counts only for diagonal data. For example 0x80 gives diagonal with
            // interleaved rows, 0x0C gives 6x6, and 0x08 gives neither.
            diagonalLayout = (b & 8) == 0;
            xTransLayout = (b & 0x0C) == 0x0C;
            if (diagonalLayout) {
                interleavedRows = (b & 0x80) != 0;
                if (!interleavedRows)
                    cfaLayout = 2;
                defaultCode = 0x46644664u;
            }
        }
        if (HasValue(note, "CFAPattern")) {
            const QByteArray codes = FirstValue(note, "CFAPattern").toByteArray();
            const int n = codes.size();
            if (n > 0) {
                // The pattern is stretched to at least 16 codes by repetition: 4 codes are written
                // 4 times, 36 codes once. With 12 codes k is 1 and the last 4 places stay 0.
                const int size = std::max(n, 16);
                const int k = size / n;
                QByteArray pattern(size, '\0');
                for (int r = 0; r < k; ++r)
                    for (int j = 0; j < n; ++j)
                        pattern[r * n + j] = char(CfaRgb(uint8_t(codes[n - 1 - j])));
                cfaPattern = pattern;
            }
        }
        const PDataNode full = note.GetDataNode(QByteArray("RawImageFullSize"));
        if (!full.IsEmpty()) {
            // Height comes before width in this entry, and both replace the sizes from the sensor
            // directory.
            rawHeight = rafValue(full, 0);
            rawWidth = rafValue(full, 1);
        }
        const PDataNode crop = note.GetDataNode(QByteArray("RawImageSize"));
        const PDataNode crop2 = note.GetDataNode(QByteArray("RawImageSize2"));
        if (!crop.IsEmpty()) {
            const uint64_t a = rafValue(crop, 0), b = rafValue(crop, 1);
            // The crop is given in the proportions of the picture, while margins count sensor rows
            // and columns. Interleaved rows put two sensor rows into one plane row, so a crop of
            // 1000 by 4000 becomes 2000 sensor rows of 2000 columns. The rotated sensor also has
            // its sides exchanged.
            uint64_t hc = a, wc = b;
            if (rotatedSensor) {
                wc = 2 * a;
                hc = b / 2;
                bitsPerSample = 12;
            } else if (interleavedRows) {
                hc = 2 * a;
                wc = b / 2;
            }
            // The crop is centred: 3000 sensor rows with a crop of 2990 leave 5 above and 5 below.
            // An odd excess is rounded down, so the active area keeps one row more. A crop larger
            // than the sensor gives margins of 0.
            marginTop = marginBottom = uint32_t(std::max<int64_t>(int64_t(rawHeight) - int64_t(hc), 0) / 2);
            marginLeft = marginRight = uint32_t(std::max<int64_t>(int64_t(rawWidth) - int64_t(wc), 0) / 2);
        } else if (!crop2.IsEmpty()) {
            uint32_t v[4];
            for (int i = 0; i < 4; ++i)
                v[i] = rafValue(crop2, i);
            int at = 0;
            // Leading values above 16384 are no side lengths and are passed over. Here width comes
            // before height: 70000, 4936, 3296, 0 gives a width of 4936 and a height of 3296.
            while (at < 4 && v[at] > 0x4000)
                ++at;
            const uint32_t wc = at < 4 ? v[at] : 0;
            const uint32_t hc = at + 1 < 4 ? v[at + 1] : 0;
            const bool oneSided = v[0] > 0x4000 || xTransLayout;
            marginTop = marginBottom = uint32_t(std::max<int64_t>(int64_t(rawHeight) - int64_t(hc), 0) / 2);
            const uint32_t excess = uint32_t(std::max<int64_t>(int64_t(rawWidth) - int64_t(wc), 0));
            // The excess columns all go to the right, and marginLeft keeps its value.
            if (oneSided) {
                marginRight = excess;
            } else {
                marginLeft = marginRight = excess / 2;
            }
        }
        const PDataNode levels = note.GetDataNode(QByteArray("WB_GRGBLevels"));
        // Red is measured against the first green and blue against the second: 300, 600, 300, 450
        // gives 2.0 and 1.5. These gains replace those of the sensor directory.
        if (!levels.IsEmpty() && rafValue(levels, 0) != 0 && rafValue(levels, 2) != 0) {
            whiteBalance[0] = float(rafValue(levels, 1)) / float(rafValue(levels, 0));
            whiteBalance[2] = float(rafValue(levels, 3)) / float(rafValue(levels, 2));
        }
    }

    // 8. Levels and the kind of data, by bytes per sample.
    if (bitsPerSample < 1 || bitsPerSample > 16)
        damaged();
    // The range check above keeps the shift defined; 14 bits give 16383, and the rotated sensor,
    // set to 12 bits in step 7, gives 4095.
    whiteLevel = (1u << bitsPerSample) - 1u;
    const uint64_t samples = uint64_t(rawWidth) * rawHeight;
    if (samples != 0) {
        // Bytes per sample tell the storage apart: packed 12-bit samples take 1.5 and packed
        // 14-bit ones 1.75, while 16-bit words take 2. Anything below 1.5 can only be compressed.
        // Exactly 1.5 must count as packed, hence the strict comparison.
        const float r = float(cfaLength) / float(samples);
        if (r < 1.5f)
            compressedData = true;
        else if (r < 2.0f)
            packedData = true;
    }

    // 9. Per-camera corrections.
    switch (cameraId) {
    // The margins set in this switch replace those worked out from the crop entries, and must be
    // in place before CheckGeometry uses them.
    case 0x11FDAA5D: case 0x5AB1C722: case 0x8F993FFE: case 0xF55A1FE0:
        marginLeft = 4;
        marginRight = 52;
        break;
    case 0x9B58AC89: case 0xA152CDF9: case 0xD4FE33ED: case 0xD52C5157: case 0xE224A33C: case 0xE99E1A5D:
        marginLeft = 34;
        marginRight = 32;
        break;
    case 0x1513779C:
        marginTop = 0;
        marginBottom = 2;
        break;
    case 0x6214470A:
        whiteLevel = 8191;
        marginTop = 0;
        marginBottom = 2;
        break;
    case 0x251ED704: case 0x7E6FD4A4:
        marginTop = 5;
        marginRight = 132;
        marginBottom = 1;
        break;
    case 0xB1A6DF34:
        marginTop = 1;
        marginRight = 144;
        marginBottom = 4;
        break;
    // The correction depends on compressedData, so the switch has to follow step 8.
    case 0x3C05E645:
        if (compressedData) {
            marginTop = 5;
            marginBottom = 1;
        }
        break;
    // The default code has an effect only when the directory brought no "CFAPattern".
    case 0x15CCF982: case 0x6A134EA3: case 0x7D6A9104: case 0xDF20234F:
        defaultCode = 0x16161616u;
        break;
    case 0x5BBEC64D:
        marginRight = 64;
        defaultCode = 0x16161616u;
        break;
    case 0x44AF1558: case 0x5DB42419: case 0x7398358A: case 0x92E413BC:
        // Scales whichever gains were found above, so it must run after both sources of white
        // balance and before the neutral is formed from them.
        whiteBalance[0] *= 0.9009f;
        whiteBalance[2] *= 0.884955f;
        break;
    default: break;
    }

    // 10. Stripes, calibration temperatures, the as-shot neutral.
    segmentWidths = {rawWidth};
    temperature1 = 2850.0;
    temperature2 = 6500.0;
    asShotNeutral.assign(size_t(colorCount), 1.0);
    // The neutral is the reciprocal of the gain: a red gain of 2.0 gives 0.5.
    for (uint32_t i = 0; i < colorCount && i < 4; ++i)
        asShotNeutral[i] = 1.0 / double(whiteBalance[i]);

    // 11, 12. Layout.
    if (diagonalLayout) {
        exrLayout = false;
        defaultScaleH = kRafScaleH;
        defaultScaleV = kRafScaleV;
    } else {
        // A second sensor area makes the image EXR only when the layout is not diagonal; a
        // diagonal file with two areas is read from the first alone.
        exrLayout = cfaOffset2 != 0;
        if (exrLayout) {
            defaultScaleH = kRafScaleH;
            defaultScaleV = kRafScaleV;
        }
    }
    if (diagonalLayout || xTransLayout) {
        // 6x6 data repeats after 6 rows and columns, diagonal data after 2 rows and 4 columns.
        mosaicType = xTransLayout ? 4 : 2;
        cfaRepeatRows = xTransLayout ? 6 : 2;
        cfaRepeatCols = xTransLayout ? 6 : 4;
    }

    // 13. The pattern.
    if (cfaPattern.isEmpty()) {
        // Each cell takes two bits, lowest first, with 0 red, 1 green and 2 blue. Byte 0x94
        // unpacks to 0, 1, 1, 2, and the diagonal default 0x46644664 to 0, 1, 2, 1 followed by 2,
        // 1, 0, 1, and both again.
        cfaPattern.resize(16);
        for (int i = 0; i < 16; ++i)
            cfaPattern[i] = char((defaultCode >> (2 * i)) & 3);
    }
    // The 6x6 reader, demosaic and decoder read 36 codes.
    if (xTransLayout && cfaPattern.size() < 36)
        damaged();
    // Kept before step 15 moves the pattern to the crop origin, because the compressed decoder
    // works from the sensor's first row and column.
    rawCfaPattern = cfaPattern;

    // The diagonal plane keeps the lattice only with an even row-pair start
    // (interleaved rows) or an even first column (staggered rows); the active
    // area moves by one, its size stays.
    if (diagonalLayout && interleavedRows && (marginTop & 1)) {
        // For example margins of 5 above and 1 below become 4 and 2, so row pairs start on an even
        // sensor row.
        --marginTop;
        ++marginBottom;
    }
    if (diagonalLayout && !interleavedRows && (marginLeft & 1)) {
        --marginLeft;
        ++marginRight;
    }

    // 14. The plane's size, checked before anything is sized from it.
    CheckGeometry();
    // Two sensor rows lie side by side in one plane row: an active area of 2000 by 2000 becomes a
    // plane 4000 wide and 1000 high.
    if (interleavedRows) {
        outputHeight /= 2;
        outputWidth *= 2;
    }
    // Each of the two areas supplies every other column of the plane.
    if (exrLayout)
        outputWidth *= 2;
    if (outputWidth < 1 || outputHeight < 1)
        damaged();
    // The sides are multiplied in 64 bits so that a huge product cannot wrap around and pass below
    // the limit.
    if (outputWidth > kMaxSide || uint64_t(outputWidth) * outputHeight > kMaxPixels)
        tooLarge();

    // 15. The pattern at the crop origin; the strips.
    if (diagonalLayout) {
        // The shift counts plane cells, so with interleaved rows the sensor margins are halved
        // vertically and doubled horizontally. The even marginTop ensured above makes the halving
        // exact.
        if (interleavedRows)
            shiftDiagonalPattern(marginTop / 2, 2 * marginLeft);
        else
            shiftDiagonalPattern(marginTop, marginLeft);
    } else {
        MovingMosaic();
    }
    // An area is one strip holding all sensor rows; EXR data has a second strip for its second
    // pass.
    stripOffsets = {cfaOffset};
    if (exrLayout) {
        mosaicType = 3;
        stripOffsets.push_back(cfaOffset2);
    }
    stripIndex = 0;
    // A strip that counts as used up makes the first nextRow call open strip 0 and seek to it.
    rowsPerStrip = rowsInStrip = rawHeight;
    return true;
}

// Rotates the 4x4 pattern so that its first cell is the colour at the crop origin. With a column
// shift of 2, the row 0, 1, 2, 1 becomes 2, 1, 0, 1. Shifts wrap modulo 4, so any margin is
// allowed.
void RafFileStruct::shiftDiagonalPattern(uint32_t rows, uint32_t columns)
{
    QByteArray old = cfaPattern;
    // Fills a short pattern with zeros, since the loop reads 16 cells.
    if (old.size() < 16)
        old.append(QByteArray(16 - old.size(), '\0'));
    QByteArray shifted = old;
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            shifted[int(r * 4 + c)] = old[int(((r + rows) & 3) * 4 + ((c + columns) & 3))];
    cfaPattern = shifted;
}

// ---- the RAF directory

void RafFileStruct::ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int, std::set<unsigned int>*)
{
    // Reads the RAF directory at the given offset into "/TMP/MakerNote"; length and visited set
    // play no part. An error part way ends the loop quietly, and the entries read until then
    // remain, because a node is added only after its value was read whole.
    const int64_t back = Position();
    try {
        if (int64_t(offset) >= Size() || !Seek(offset))
            readError();
        const uint32_t count = ReadLong();
        // A count outside 1 to 255 is taken as no directory, and no container is made for it.
        if (count == 0 || count > 255) {
            Seek(uint64_t(std::max<int64_t>(back, 0)));
            return;
        }
        PContainerNode tmp = root.GetSubContainer(QByteArray("TMP"));
        if (tmp.IsEmpty()) {
            tmp.SetName("TMP");
            root.AddNode(tmp);
        }
        PContainerNode note = tmp.GetSubContainer(QByteArray("MakerNote"));
        if (note.IsEmpty()) {
            note.SetName("MakerNote");
            tmp.AddNode(note);
        }
        for (uint32_t i = 0; i < count; ++i) {
            PDataNode node;
            // The node is a handle: GetTag receives it by value, yet the "Id" it sets is what
            // SetMakerNoteDescription reads next.
            GetTag(node, 0);
            SetMakerNoteDescription(node);
            note.AddNode(node);
        }
    } catch (...) {
    }
    Seek(uint64_t(std::max<int64_t>(back, 0)));
}

// An entry is a tag word, a length word and that many bytes. However much of the value is decoded,
// reading goes on at the end given by the length, so unknown tags are stepped over and stay in the
// tree without a value.
void RafFileStruct::GetTag(PDataNode node, int)
{
    const unsigned short order = ByteOrder();
    const unsigned tag = ReadWord();
    uint32_t length = ReadWord();
    node.SetAttribute("Id", int(tag));
    node.SetAttribute("Length", int(length));
    uint64_t start = uint64_t(Position());
    auto words = [&](int n) {
        for (int i = 0; i < n; ++i)
            node.AddValue(unsigned(ReadWord()));
    };
    switch (tag) {
    case 0x0100: case 0x0110: case 0x0111: case 0x0112: case 0x0113: case 0x0121: case 0x0141:
    case 0x9200: case 0x9650:
        words(2);
        break;
    case 0x0130:
    case 0x0131: {
        // A byte string cut off by the file's end raises an error, which ends the directory in
        // ReadMakerNote.
        const QByteArray bytes = Read(int64_t(length));
        if (bytes.size() != int(length))
            FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Bad tag!"));
        node.AddValue(bytes);
        break;
    }
    case 0x1005:
        words(1);
        break;
    case 0x2FF0:
        words(4);
        break;
    case 0xC000: {
        // In the 4096-byte form the four numbers lie 96 bytes in. Moving the start by 96 and
        // cutting the length to 4000 leaves the entry's end where it was.
        if (length == 4096) {
            start += 96;
            length = 4000;
            if (!Seek(start))
                FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Bad tag!"));
        }
        // This entry is little-endian inside a big-endian directory; the guard hands the old order
        // back when the case ends.
        OrderGuard little(*this, LittleEndian);
        for (int i = 0; i < 4; ++i)
            node.AddValue(unsigned(ReadLong()));
        break;
    }
    default: break;
    }
    SetByteOrder(order);
    if (!Seek(start + length))
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Bad tag!"));
}

void RafFileStruct::SetMakerNoteDescription(PDataNode node)
{
    const unsigned tag = node.GetAttribute("Id").toUInt();
    for (const auto& row : kRafDirectoryTags)
        if (row.tag == tag) {
            node.SetName(row.name);
            return;
        }
    // Unknown tags are named by number, so no lookup by name in ReadMetaData can hit them by
    // accident.
    node.SetName("Unknown (" + QByteArray::number(tag) + ")");
}

// The Fujifilm tags are tried first; the ordinary TIFF tags get their names from the base class.
void RafFileStruct::SetDescription(PDataNode node)
{
    const unsigned tag = node.GetAttribute("Id").toUInt();
    for (const auto& row : kRafSensorTags)
        if (row.tag == tag) {
            node.SetName(row.name);
            return;
        }
    TagsFileStruct::SetDescription(node);
}

// ---- decoders and readers

void RafFileStruct::SetCodec()
{
    // Compression is tested first because its ratio test excludes packed data. Data that matches
    // no branch gets no decoder here.
    if (compressedData) {
        // The stream must stand at the start of the sensor area when the compressed decoder is
        // created.
        if (stripOffsets.empty() || int64_t(stripOffsets[0]) > Size() || !Seek(stripOffsets[0]))
            readError();
        auto codec = std::make_shared<Codecs::FujiCompressedCodec>(this, RawCFAPattern());
        BaseReadWrite::SetCodec(codec);
        const std::vector<uint32_t> blocks = codec->blockOffsets();
        // From here on each block of the compressed data is a strip, and its stripe has the width
        // at the same index in segmentWidths. As rowsPerStrip stays at rawHeight, nextRow moves to
        // the next block after a full height of rows.
        stripOffsets.assign(blocks.begin(), blocks.end());
        segmentWidths = codec->Segments();
        return;
    }
    if (packedData && bitsPerSample == 14) {
        BaseReadWrite::SetCodec(std::make_shared<Codecs::Packed14BitR>(this));
        return;
    }
    if (packedData && bitsPerSample == 12) {
        // Two 12-bit packings exist, and the "Packed" entry of the sensor directory tells which
        // one applies.
        if (packedFlag)
            BaseReadWrite::SetCodec(std::make_shared<Codecs::Packed12BitR>(this));
        else
            BaseReadWrite::SetCodec(std::make_shared<Codecs::Packed12Bit>(this));
        return;
    }
    if (interleavedRows && headerValue120 != 0)
        BaseReadWrite::SetCodec(std::make_shared<Codecs::FujiCodec>(this));
}

// Reads one row at the cursor and opens the next strip when the current one is used up. False
// means no strip is left, its offset lies outside the file, or the row came out short.
bool RafFileStruct::nextRow(uint16_t* row, uint32_t count)
{
    if (rowsInStrip >= rowsPerStrip) {
        rowsInStrip = 0;
        if (stripIndex >= stripOffsets.size())
            return false;
        const uint64_t at = stripOffsets[stripIndex];
        if (int64_t(at) > Size() || !Seek(at))
            return false;
        ++stripIndex;
        // Decoder state must not run over from the previous strip, whose data may lie elsewhere in
        // the file.
        if (Codec())
            Codec()->Reset();
    }
    if (ReadDecoded(row, count) != int64_t(count))
        return false;
    // Counted after a complete row only, so a failed read does not move the cursor on.
    ++rowsInStrip;
    return true;
}

// Margin rows are decoded and dropped, not sought past, because both decoder and row count must
// advance with them. The buffer needs room for count samples and loses its contents.
void RafFileStruct::skipRows(uint16_t* row, uint32_t count, uint32_t rows)
{
    for (uint32_t y = 0; y < rows; ++y)
        if (!nextRow(row, count))
            readError();
}

// Ends each reader. The thresholds are the expected sample counts for red, green and blue, used to
// find black levels in the histograms when the file gave none. The neutral comes last, since it is
// computed from those levels.
void RafFileStruct::finishReader(uint32_t t0, uint32_t t1, uint32_t t2)
{
    if (blackLevels.empty())
        blackLevels = {uint16_t(GetMinimum(histograms[0], t0)), uint16_t(GetMinimum(histograms[1], t1)),
                       uint16_t(GetMinimum(histograms[2], t2))};
    autoNeutral = GetAutoWhiteBalance(histograms, blackLevels);
}

// The diagonal test comes before EXR and 6x6, in the same order as in DeMosaicPlane, so a plane is
// always developed by the method that matches its reader.
void RafFileStruct::ReadMosaic(PixelPlane& plane, ProgressData* progress)
{
    if (diagonalLayout && interleavedRows)
        ReadFujiImage(plane, progress);
    else if (diagonalLayout)
        ReadFujiImage2(plane, progress);
    else if (exrLayout)
        ReadFujiImageEXR(plane, progress);
    else if (xTransLayout)
        ReadFujiImage6x6(plane, progress);
    else
        ReadImage(plane, progress);
}

void RafFileStruct::ReadFujiImage(PixelPlane& plane, ProgressData* progress)
{
    CheckStrips();
    OrderGuard order(*this, dataByteOrder);
    const uint32_t W = outputWidth, H = outputHeight;
    BeginMosaic(plane, W, H, true);
    const SensorColor2 color(cfaPattern);
    std::vector<uint16_t> a(size_t(rawWidth) + 1, 0), b(size_t(rawWidth) + 1, 0);
    std::vector<uint16_t> pixels(size_t(W) * 3, 0);
    ProgressHelper helper(progress);
    helper.SetTotal(int(H));
    // marginTop is even here, so the loop below pairs the right rows.
    skipRows(a.data(), rawWidth, marginTop);
    for (uint32_t i = 0; i < H; ++i) {
        if (!nextRow(a.data(), rawWidth) || !nextRow(b.data(), rawWidth))
            readError();
        std::fill(pixels.begin(), pixels.end(), uint16_t(0));
        for (uint32_t j = 0; j < W; ++j) {
            // Even plane columns come from the first row of the pair and odd ones from the second:
            // column 4 is a[marginLeft + 2], column 5 is b[marginLeft + 2].
            const uint16_t v = (j & 1) ? b[size_t(marginLeft) + (j - 1) / 2] : a[size_t(marginLeft) + j / 2];
            // A code of 3 would index past the three channels, so it counts as blue.
            const unsigned c = std::min<unsigned>(color(j, i, 0), 2u);
            ++histograms[c][v];
            pixels[size_t(j) * 3 + c] = v;
        }
        WriteRow(plane, i, pixels);
        helper.NextStep();
    }
    const uint32_t n = W * H;
    // A quarter of the samples is red, half green and a quarter blue.
    finishReader(n / 4, n / 2, n / 4);
}

void RafFileStruct::ReadFujiImage2(PixelPlane& plane, ProgressData* progress)
{
    CheckStrips();
    OrderGuard order(*this, dataByteOrder);
    const uint32_t W = outputWidth, H = outputHeight;
    BeginMosaic(plane, W, H, true);
    const SensorColor2 color(cfaPattern);
    std::vector<uint16_t> row(size_t(rawWidth) + 1, 0);
    std::vector<uint16_t> pixels(size_t(W) * 3, 0);
    ProgressHelper helper(progress);
    helper.SetTotal(int(H));
    skipRows(row.data(), rawWidth, marginTop);
    // Staggered rows need no pairing: one sensor row gives one plane row.
    for (uint32_t i = 0; i < H; ++i) {
        if (!nextRow(row.data(), rawWidth))
            readError();
        std::fill(pixels.begin(), pixels.end(), uint16_t(0));
        for (uint32_t j = 0; j < W; ++j) {
            const uint16_t v = row[size_t(marginLeft) + j];
            const unsigned c = std::min<unsigned>(color(j, i, 0), 2u);
            ++histograms[c][v];
            pixels[size_t(j) * 3 + c] = v;
        }
        WriteRow(plane, i, pixels);
        helper.NextStep();
    }
    const uint32_t n = W * H;
    finishReader(n / 4, n / 2, n / 4);
}

void RafFileStruct::ReadFujiImageEXR(PixelPlane& plane, ProgressData* progress)
{
    CheckStrips();
    OrderGuard order(*this, dataByteOrder);
    const uint32_t W = outputWidth, H = outputHeight;
    BeginMosaic(plane, W, H, true);
    const SensorColorEXR color(cfaPattern);
    const DataStorage::PixelFormat format = plane.pixelFormat(DataStorage::cfColor);
    std::vector<uint16_t> row(size_t(rawWidth) + 1, 0);
    std::vector<uint16_t> pixels(size_t(W) * 3, 0);
    ProgressHelper helper(progress);
    helper.SetTotal(int(2 * H));
    // The first pass fills one half of the columns from the first area, the second pass the other
    // half from the second area.
    for (uint32_t pass = 0; pass < 2; ++pass) {
        // packedFlag exchanges the halves: with it the first pass fills the odd columns, without
        // it the even ones.
        const uint32_t j0 = packedFlag ? 1 - pass : pass;
        skipRows(row.data(), rawWidth, marginTop);
        for (uint32_t i = 0; i < H; ++i) {
            if (!nextRow(row.data(), rawWidth))
                readError();
            const RectT<int> line(0, int(i), int(W), int(i) + 1);
            // The row is read back from the plane so that writing it again keeps the columns of
            // the other pass.
            DataStorage::getData(plane, line, pixels.data(), unsigned(format.pixelSize) * W, format);
            for (uint32_t j = j0; j < W; j += 2) {
                // With j0 of 1, plane column 5 takes sensor column 2 after the margin.
                const uint16_t v = row[size_t(marginLeft) + (j - j0) / 2];
                const unsigned c = std::min<unsigned>(color(j, i, 0), 2u);
                ++histograms[c][v];
                uint16_t* p = &pixels[size_t(j) * 3];
                p[0] = p[1] = p[2] = 0;
                p[c] = v;
            }
            WriteRow(plane, i, pixels);
            helper.NextStep();
        }
        // The bottom margin has to be consumed as well: only after all rawHeight rows does nextRow
        // open the second strip.
        skipRows(row.data(), rawWidth, marginBottom);
    }
    const uint32_t n = W * H;
    finishReader(n / 2, n, n / 2);
}

// Reads Bayer and 6x6 mosaics stored as vertical stripes. Each stripe is a strip of full sensor
// height, so the plane is filled stripe by stripe from left to right.
void RafFileStruct::readStripes(PixelPlane& plane, ProgressData* progress, bool sixBySix)
{
    CheckStrips();
    // The row holds every stripe side by side: their widths must fit in it,
    // and the first must reach past the left margin.
    uint64_t total = 0;
    // Summed in 64 bits, so that many wide stripes cannot wrap to a small total.
    for (uint32_t w : segmentWidths)
        total += w;
    if (segmentWidths.empty() || total > rawWidth || segmentWidths[0] <= marginLeft)
        damaged();
    OrderGuard order(*this, dataByteOrder);
    const uint32_t W = outputWidth, H = outputHeight;
    BeginMosaic(plane, W, H, true);
    // One stripe that holds the whole crop gives the rows in plane order: a
    // Bayer mosaic then goes straight from the decoder into bands of whole
    // tiles. Several stripes come one after the other from top to bottom,
    // and 6x6 patterns are not two columns wide: those take the pixel rows.
    if (!sixBySix && segmentWidths.size() == 1 && uint64_t(marginLeft) + W <= segmentWidths[0]) {
        readBayerBands(plane, progress);
        return;
    }
    const SensorColor bayer(cfaPattern);
    const SensorColor6x6 xtrans(cfaPattern);
    const DataStorage::PixelFormat format = plane.pixelFormat(DataStorage::cfColor);
    std::vector<uint16_t> buffer(size_t(rawWidth) + 1, 0);
    std::vector<uint16_t> pixels(size_t(W) * 3, 0);
    ProgressHelper helper(progress);
    // The step count is capped at the largest int, which is what SetTotal takes.
    helper.SetTotal(int(std::min<uint64_t>(uint64_t(segmentWidths.size()) * H, uint64_t(INT32_MAX))));
    uint32_t a = 0;
    size_t o = 0;
    for (size_t s = 0; s < segmentWidths.size(); ++s) {
        const uint32_t w = segmentWidths[s];
        const uint32_t cut = s == 0 ? marginLeft : 0;
        // The stripe fills plane columns a up to d. With stripes of 768 and 768, no left margin
        // and a plane 1000 wide, the first covers 0 to 768 and the second 768 to 1000.
        const uint32_t d = uint32_t(std::min<uint64_t>(uint64_t(a) + w - cut, W));
        // The plane is full; stripes that lie wholly in the right margin are not decoded.
        if (d <= a)
            break;
        // The buffer offset o counts sensor columns and a counts plane columns; they differ by the
        // left margin after the first stripe.
        uint16_t* at = buffer.data() + o;
        skipRows(at, w, marginTop);
        const uint32_t n = d - a;
        for (uint32_t i = 0; i < H; ++i) {
            if (!nextRow(at, w))
                readError();
            for (uint32_t k = 0; k < n; ++k) {
                const uint16_t v = at[cut + k];
                // The plane column names the colour: the pattern starts at
                // the crop origin, and later stripes continue the plane.
                const unsigned c = std::min<unsigned>(sixBySix ? xtrans(a + k, i, 0) : bayer(a + k, i, 0), 2u);
                ++histograms[c][v];
                uint16_t* p = &pixels[size_t(k) * 3];
                p[0] = p[1] = p[2] = 0;
                p[c] = v;
            }
            DataStorage::setData(plane, RectT<int>(int(a), int(i), int(d), int(i) + 1), pixels.data(),
                                 unsigned(format.pixelSize) * n, format);
            helper.NextStep();
        }
        // Finishes the stripe's rows so that the next call of nextRow opens the following strip.
        skipRows(at, w, marginBottom);
        o += w;
        a = d;
    }
    const uint32_t n = W * H;
    // A 6x6 cell has 8 red, 20 green and 8 blue samples, and 36 / 4.5 is 8 while 36 / 1.8 is 20.
    if (sixBySix)
        finishReader(uint32_t(double(n) / 4.5), uint32_t(double(n) / 1.8), uint32_t(double(n) / 4.5));
    else
        finishReader(n / 4, n / 2, n / 4);
}

// Handles the single stripe that spans the crop. Uncompressed rows that PlainRowsFor accepts go
// through ReadPlain; the others come one by one from nextRow into the band's own row buffers.
void RafFileStruct::readBayerBands(PixelPlane& plane, ProgressData* progress)
{
    const uint32_t w = segmentWidths[0], H = outputHeight;
    // Plain samples are read by the workers themselves; the cursor's steps
    // are NextRow's when every strip holds rows.
    const DeviceBytes bytes(Device());
    PlainRows plain;
    const bool direct = rowsPerStrip > 0 && PlainRowsFor(marginTop, H, marginBottom, w, bytes, plain);
    MosaicBands bands(*this, plane, w, marginLeft, direct ? &plain : nullptr);
    ProgressHelper helper(progress);
    helper.SetTotal(int(H));
    const uint32_t n = outputWidth * H;
    if (bands.ReadsPlain()) {
        bands.ReadPlain(helper);
        finishReader(n / 4, n / 2, n / 4);
        return;
    }
    // The band's first row serves as scratch space for the top margin and is overwritten by image
    // row 0.
    skipRows(bands.Row(0), w, marginTop);
    for (uint32_t i = 0; i < H; ++i) {
        if (!nextRow(bands.Row(i), w))
            readError();
        // Reported only once the row is complete, because the band may be written from then on.
        bands.Done(i);
        helper.NextStep();
    }
    // The band is written: its first row takes the margin rows below.
    skipRows(bands.Row(0), w, marginBottom);
    finishReader(n / 4, n / 2, n / 4);
}

void RafFileStruct::ReadFujiImage6x6(PixelPlane& plane, ProgressData* progress)
{
    readStripes(plane, progress, true);
}

void RafFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    readStripes(plane, progress, false);
}

// ---- development and previews

void RafFileStruct::SetMatrix()
{
    SetMatrixFrom(kFujifilmCameraMatrices);
}

void RafFileStruct::DeMosaicPlane(PixelPlane& plane, const std::function<void(double)>& weight,
                                  ProgressData* progress)
{
    // Demosaicing comes before the 45 degree turn, since the colour pattern holds only on the
    // unturned grid. The weights of each Fujifilm branch add up to 0.45.
    if (diagonalLayout) {
        weight(0.23);
        FujiDeMosaic(plane, cfaPattern, progress);
        weight(0.22);
        Turn45(plane, progress);
        if (rotatedSensor)
            Rotate(plane, 6);
    } else if (exrLayout) {
        weight(0.23);
        FujiDeMosaicEXR(plane, cfaPattern, progress);
        weight(0.22);
        Turn45(plane, progress);
    } else if (xTransLayout) {
        weight(0.45);
        FujiDeMosaic6x6(plane, cfaPattern, progress);
    } else {
        RawFileStruct::DeMosaicPlane(plane, weight, progress);
    }
}

// Works out the final size without touching pixels, so it must follow what DeMosaicPlane does. A
// diagonal plane of 4000 by 1000 gives 2828 by 1414.
void RafFileStruct::predictedSize(uint32_t& width, uint32_t& height) const
{
    width = outputWidth;
    height = outputHeight;
    // Turn45 leaves planes of fewer than 6 rows or 4 columns as they are.
    if ((diagonalLayout || exrLayout) && height >= 6 && width >= 4) {
        width = uint32_t(std::floor(float(width) * defaultScaleH + 0.5f));
        height = uint32_t(std::floor(float(height) * defaultScaleV + 0.5f));
    }
    // The sensor's own turn (diagonal layout only) and the orientation's.
    const bool turned = orientation >= 5 && orientation <= 8;
    // Two quarter turns cancel out, so the sides are exchanged only when exactly one of the two
    // applies.
    if ((rotatedSensor && diagonalLayout) != turned)
        std::swap(width, height);
}

// Replaces the mosaic's size by the final one. A second call would scale the already scaled size,
// so it belongs once after each ReadMetaData.
void RafFileStruct::PrepareStdSize()
{
    predictedSize(outputWidth, outputHeight);
}

// Needs ReadHeader first. It builds a metadata tree of its own and drops it, and reports the
// developed size without decoding the sensor data.
bool RafFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    PContainerNode root;
    if (!ReadMetaData(root))
        return false;
    uint32_t width = 0, height = 0;
    predictedSize(width, height);
    info.width = int32_t(width);
    info.height = int32_t(height);
    info.bitsPerSample = int32_t(bitsPerSample);
    info.samplesPerPixel = 1;
    info.colorSpace = 2;
    return outputWidth != 0 && outputHeight != 0;
}

// Tries the small EXIF thumbnail first and falls back to the header's preview when it is missing
// or does not decode for the requested size.
bool RafFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned int size, ProgressData* progress)
{
    const PContainerNode ifd1 = root.FindContainer("/TMP/IFD1");
    if (!ifd1.IsEmpty() && HasValue(ifd1, "JPEGInterchangeFormatArray") &&
        DecodeJpegPreview(FirstValue(ifd1, "JPEGInterchangeFormatArray").toByteArray(), plane, size, true,
                          progress))
        return true;
    return DecodeJpegPreviewAt(jpegOffset, plane, size, progress);
}

// Lists the header's preview alone; an unreadable one gives an empty list.
std::list<SizeT<int>> RafFileStruct::GetSizesOfImages(PContainerNode)
{
    SizeT<int> s;
    if (JpegSizeAt(jpegOffset, s))
        return {s};
    return {};
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
