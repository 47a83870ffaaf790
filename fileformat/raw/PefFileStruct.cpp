/*
 * Recognises and reads Pentax raw files, which are laid out as TIFF directories with a maker note.
 * ReadMetaData gathers size, strips, white balance, black levels and margins from the parsed tag
 * tree. ReadMakerNote supplies the named note entries that it looks up, and the Huffman table goes
 * into huffmanValues and huffmanCounts instead of the tree. SetCodec later builds the decoder from
 * those two tables and the compression number, so the metadata has to be read before any pixels.
 * ReadImage then decodes the strips in row bands, while the thumbnail methods use only the JPEGs
 * stored in IFD1 and IFD2.
 */
#include "fileformat/raw/PefFileStruct.h"

#include <QCoreApplication>

#include <algorithm>
#include <numeric>

#include "fileformat/FileFormatError.h"
#include "fileformat/raw/RawCameraMatrices.h"
#include "fileformat/raw/RawNoteHelpers_p.h"
#include "fileformat/rawcodecs/PentaxHuffmanCodec.h"
#include "fileformat/rawcodecs/Raw12Bit.h"
#include "fileformat/rawdev/SensorColor.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using DataStorage::PixelPlane;
using DataStorage::ProgressData;

namespace {

// One row serves several cameras. Unused key slots are zero-filled by the initialiser, so a lookup
// must never search for key 0.
struct PefMarginRow {
    uint32_t keys[6];  // maker-note model numbers and model-text keys; 0 unused
    uint32_t top, left, right, bottom;
};

// No key occurs in two rows, so at most one row applies to a camera. Keep it so when adding
// models: the lookup doesn't stop at the first hit and a later row would overwrite an earlier one.
const PefMarginRow kPefMargins[] = {
    {{0x00012AA2, 0x4680EE37}, 0, 0, 0, 2},
    {{0x00012C1E, 0x00012CFA, 0x00012D73, 0x26A562DB, 0x424061AA, 0xA8BDBD37}, 0, 0, 40, 8},
    {{0x00012CD2, 0xAAFB036E}, 0, 0, 176, 12},
    {{0x00012DB8, 0xAD1BDA31}, 2, 0, 52, 12},
    {{0x00012DFE, 0x00012E6C, 0x4B788630, 0xABAD6F2E}, 0, 0, 44, 0},
    {{0x00012E76, 0x4315BB1D}, 0, 10, 32, 0},
    {{0x00013222, 0xA5A8C4C1}, 28, 58, 0, 12},
    {{0x0001322C, 0x5D8C0AFA}, 28, 52, 28, 0},
};

// Some names stand under two tags, such as "PictureMode" for 0x000B and 0x0033, so a name does not
// identify its tag. ReadMetaData finds "WhitePoint", "BlackLevel", "ModelID" and "LensType" by the
// names given here; renaming one of them breaks that lookup.
const struct {
    unsigned tag;
    const char* name;
} kPefNoteTags[] = {
    {0x0000, "PentaxVersion"}, {0x0001, "PentaxModelType"}, {0x0002, "PreviewImageSize"},
    {0x0003, "PreviewImageLength"}, {0x0004, "PreviewImageStart"}, {0x0005, "ModelID"},
    {0x0006, "Date"}, {0x0007, "Time"}, {0x0008, "Quality"}, {0x0009, "PentaxImageSize"},
    {0x000B, "PictureMode"}, {0x000C, "FlashMode"}, {0x000D, "FocusMode"}, {0x000E, "AFPointSelected"},
    {0x000F, "AFPointsInFocus"}, {0x0010, "FocusPosition"}, {0x0012, "ExposureTime"}, {0x0013, "FNumber"},
    {0x0014, "ISO"}, {0x0015, "LightReading"}, {0x0016, "ExposureCompensation"}, {0x0017, "MeteringMode"},
    {0x0018, "AutoBracketing"}, {0x0019, "WhiteBalance"}, {0x001A, "WhiteBalanceMode"},
    {0x001B, "BlueBalance"}, {0x001C, "RedBalance"}, {0x001D, "FocalLength"}, {0x001E, "DigitalZoom"},
    {0x001F, "Saturation"}, {0x0020, "Contrast"}, {0x0021, "Sharpness"}, {0x0022, "WorldTimeLocation"},
    {0x0023, "HometownCity"}, {0x0024, "DestinationCity"}, {0x0025, "HometownDST"},
    {0x0026, "DestinationDST"}, {0x0027, "DSPFirmwareVersion"}, {0x0028, "CPUFirmwareVersion"},
    {0x0029, "FrameNumber"}, {0x002D, "EffectiveLV"}, {0x0032, "ImageEditing"}, {0x0033, "PictureMode"},
    {0x0034, "DriveMode"}, {0x0035, "SensorSize"}, {0x0037, "ColorSpace"}, {0x0038, "ImageAreaOffset"},
    {0x0039, "RawImageSize"}, {0x003C, "AFPointsInFocus"}, {0x003E, "PreviewImageBorders"},
    {0x003F, "LensType"}, {0x0040, "SensitivityAdjust"}, {0x0041, "ImageEditCount"},
    {0x0047, "CameraTemperature"}, {0x0048, "AELock"}, {0x0049, "NoiseReduction"},
    {0x004D, "FlashExposureComp"}, {0x004F, "ImageTone"}, {0x0050, "ColorTemperature"},
    {0x005C, "ShakeReductionInfo"}, {0x005D, "ShutterCount"}, {0x0060, "FaceInfo"}, {0x0067, "Hue"},
    {0x0068, "AWBInfo"}, {0x0069, "DynamicRangeExpansion"}, {0x006B, "TimeInfo"}, {0x006C, "HighLowKeyAdj"},
    {0x006D, "ContrastHighlight"}, {0x006E, "ContrastShadow"}, {0x006F, "ContrastHighlightShadowAdj"},
    {0x0070, "FineSharpness"}, {0x0071, "HighISONoiseReduction"}, {0x0072, "AFAdjustment"},
    {0x0073, "MonochromeFilterEffect"}, {0x0074, "MonochromeToning"}, {0x0076, "FaceDetect"},
    {0x0077, "FaceDetectFrameSize"}, {0x0079, "ShadowCompensation"}, {0x007A, "ISOAutoParameters"},
    {0x007B, "CrossProcess"}, {0x007D, "LensCorr"}, {0x007F, "BleachBypassToning"},
    {0x0200, "BlackLevel"}, {0x0201, "WhitePoint"}, {0x0203, "ColorMatrixA"}, {0x0204, "ColorMatrixB"},
    {0x0205, "CameraSettings"}, {0x0206, "AEInfo"}, {0x0207, "LensInfo"}, {0x0208, "FlashInfo"},
    {0x0209, "AEMeteringSegments"}, {0x020A, "FlashMeteringSegments"}, {0x020B, "SlaveFlashMeteringSegments"},
    {0x020D, "WB_RGGBLevelsDaylight"}, {0x020E, "WB_RGGBLevelsShade"}, {0x020F, "WB_RGGBLevelsCloudy"},
    {0x0210, "WB_RGGBLevelsTungsten"}, {0x0211, "WB_RGGBLevelsFluorescentD"},
    {0x0212, "WB_RGGBLevelsFluorescentN"}, {0x0213, "WB_RGGBLevelsFluorescentW"},
    {0x0214, "WB_RGGBLevelsFlash"}, {0x0215, "CameraInfo"}, {0x0216, "BatteryInfo"},
    {0x021B, "SaturationInfo"}, {0x021F, "AFInfo"}, {0x0220, "HuffmanTable"}, {0x0222, "ColorInfo"},
    {0x0224, "EVStepInfo"}, {0x0226, "ShotInfo"}, {0x0229, "SerialNumber"}, {0x022A, "FilterInfo"},
    {0x022B, "LevelInfo"}, {0x022E, "Artist"}, {0x022F, "Copyright"}, {0x0230, "FirmwareVersion"},
    {0x0231, "ContrastDetectAFArea"}, {0x0235, "CrossProcessParams"}, {0x03FE, "DataDump"},
    {0x03FF, "TempInfoK5"}, {0x0402, "ToneCurve"}, {0x0403, "ToneCurves"}, {0x0E00, "PrintIM"},
};

// The lens keys whose numbers are known; the others give an empty list.
const struct {
    // The first two bytes of the note's "LensType", the first one in the high half: bytes 3 and 17
    // make 0x0311.
    unsigned key;
    // Shortest and longest focal length, then the widest aperture at each end. A prime lens
    // repeats its numbers, as in 85, 85, 2.8, 2.8.
    float values[4];
} kPefLenses[] = {
    {0x0311, {85, 85, 2.8f, 2.8f}},   {0x0314, {35, 80, 4, 5.6f}},   {0x031A, {250, 600, 5.6f, 5.6f}},
    {0x080E, {17, 70, 2.8f, 4}},      {0x1501, {8.5f, 8.5f, 1.9f, 1.9f}}, {0x1508, {3.8f, 5.9f, 3.7f, 4}},
    {0x1605, {18, 18, 8, 8}},
};

// Tag of the entry that ReadMakerNote hands to ReadHuffmanTable instead of storing it in the note.
constexpr unsigned kPefNoteHuffman = 0x0220;
// Value of the "Compression" tag for which SetCodec needs the maker note's Huffman table.
constexpr uint32_t kPefHuffman = 65535;

} // namespace

PefFileStruct::PefFileStruct(QIODevice* device)
    : RawFileStruct(device, QT_TRANSLATE_NOOP("FileFormat", "Can not create PefFileStruct!"))
{
}

PefFileStruct::~PefFileStruct() = default;

// Walks IFD0 with a separate reader and asks for two things: a model text beginning with "PENTAX"
// and a maker note entry in the EXIF directory. No tag tree is built. A failed seek or skip on the
// way rejects the file.
bool PefFileStruct::IsPef(QIODevice* device)
{
    TagsFileStruct s(device, LittleEndian);
    const unsigned short mark = s.ReadFormat();
    if (mark != LittleEndian && mark != BigEndian)
        return false;
    if (s.ReadWord() != 42)
        return false;
    if (!s.Seek(s.ReadLong()))
        return false;
    const unsigned n = s.ReadWord();
    if (n == 0)
        return false;
    // The first EXIF pointer alone counts, but a model entry whose text does not match leaves the
    // search open for a later one.
    bool model = false, note = false, exifWalked = false;
    // A directory entry has 12 bytes: tag, type, count and value. The start is remembered because
    // the model and EXIF branches read elsewhere in the file; the seek at the end of the loop goes
    // to the next entry from wherever they stopped.
    for (unsigned i = 0; i < n; ++i) {
        const int64_t entry = s.Position();
        const unsigned tag = s.ReadWord();
        s.ReadWord();
        s.ReadLong();
        const uint32_t value = s.ReadLong();
        if (tag == 272 && !model) {
            unsigned char text[6];
            uint64_t at = value;
            // The value is taken as a file offset, since a text of more than four bytes does not
            // fit in the entry itself. Only the first six characters are compared, so whatever
            // follows the make does not matter.
            if (s.ReadBuffer(text, 6, at) == 6 &&
                std::equal(text, text + 6, reinterpret_cast<const unsigned char*>("PENTAX")))
                model = true;
        } else if (tag == 34665 && !exifWalked) {
            // One walk only: a file naming its EXIF directory many times must
            // not multiply the work.
            exifWalked = true;
            if (!s.Seek(value))
                return false;
            const unsigned m = s.ReadWord();
            for (unsigned j = 0; j < m; ++j) {
                // 37500 is the EXIF maker note tag. The two tag bytes read here and the ten
                // skipped below make up one 12-byte entry.
                if (s.ReadWord() == 37500) {
                    note = true;
                    break;
                }
                if (!s.Skip(10))
                    return false;
            }
        }
        if (!s.Seek(uint64_t(entry) + 12))
            return false;
    }
    return model && note;
}

bool PefFileStruct::ReadMetaData(PContainerNode root)
{
    if (!TagsFileStruct::ReadMetaData(root))
        return false;
    // These defaults come before the tags are read, so a file without "BitsPerSample", for
    // example, is treated as 12-bit.
    colorCount = 3;
    orientation = 1;
    bitsPerSample = 12;
    stripIndex = 0;
    mosaicType = 5;
    cfaRepeatRows = cfaRepeatCols = 2;
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    if (ifd0.IsEmpty())
        return false;
    ReadIfd0Texts(ifd0, true);
    if (HasValue(ifd0, "ImageWidth"))
        rawWidth = FirstValue(ifd0, "ImageWidth").toUInt();
    if (HasValue(ifd0, "ImageLength"))
        rawHeight = FirstValue(ifd0, "ImageLength").toUInt();
    if (HasValue(ifd0, "BitsPerSample"))
        bitsPerSample = FirstValue(ifd0, "BitsPerSample").toUInt();
    // Without the tag the whole image counts as one strip, which is why the height has to be read
    // first.
    rowsPerStrip = HasValue(ifd0, "RowsPerStrip") ? FirstValue(ifd0, "RowsPerStrip").toUInt() : rawHeight;
    stripOffsets.clear();
    const PDataNode nodeStripOffsets = ifd0.GetDataNode(QByteArray("StripOffsets"));
    for (const QVariant& v : nodeStripOffsets.Values())
        stripOffsets.push_back(v.toUInt());
    if (HasValue(ifd0, "Compression"))
        compression = FirstValue(ifd0, "Compression").toUInt();

    ReadExif(root, true);
    cfaKnown = RawNotes::readExifCfa(root, cfaPattern);

    const PContainerNode note = root.FindContainer("/TMP/MakerNote");
    if (!note.IsEmpty()) {
        const PDataNode white = note.GetDataNode(QByteArray("WhitePoint"));
        if (white.Values().size() >= 4) {
            const unsigned v[4] = {white.GetValue(0).toUInt(), white.GetValue(1).toUInt(), white.GetValue(2).toUInt(),
                                   white.GetValue(3).toUInt()};
            // A zero divisor would give infinite factors and a zero neutral.
            if (v[1] != 0 && v[2] != 0) {
                // The second and third values are the divisors, and the middle factor stays as it
                // was. Values 8192, 4096, 4096, 6144 give 2.0 for the first factor and 1.5 for the
                // third.
                whiteBalance[0] = float(v[0]) / float(v[1]);
                whiteBalance[2] = float(v[3]) / float(v[2]);
            }
        }
        const PDataNode black = note.GetDataNode(QByteArray("BlackLevel"));
        if (!black.IsEmpty() && !black.Values().empty()) {
            // The first value fills all three colours, so a note with a single level, say 64,
            // still yields a complete set.
            blackLevels.assign(size_t(colorCount), uint16_t(black.GetValue(0).toUInt()));
            if (uint32_t(black.Values().size()) >= colorCount && colorCount >= 2)
                for (uint32_t i = 1; i < colorCount; ++i)
                    blackLevels[i] = uint16_t(black.GetValue(int(i)).toUInt());
        }
        // A model number from the note replaces any key cameraId held before, which is why the
        // margin table lists both kinds of key.
        if (HasValue(note, "ModelID"))
            cameraId = FirstValue(note, "ModelID").toUInt();
        const PDataNode lens = note.GetDataNode(QByteArray("LensType"));
        if (!lens.IsEmpty()) {
            const unsigned b0 = GetDataNodeByte(lens, 0);
            const unsigned b1 = GetDataNodeByte(lens, 1);
            lensInfo = GetLensType((b0 << 8) | b1);
        }
    }

    // 12 bits give 4095 and 14 bits give 16383. The mask keeps the shift count below 32, as a
    // larger one would be undefined.
    whiteLevel = (1u << (bitsPerSample & 31)) - 1u;
    for (const PefMarginRow& row : kPefMargins) {
        // The test for 0 is needed because an unknown camera would otherwise match the empty key
        // slots of the first row. Without a match the margins keep their previous values.
        if (std::find(std::begin(row.keys), std::end(row.keys), cameraId) == std::end(row.keys) || cameraId == 0)
            continue;
        marginTop = row.top;
        marginLeft = row.left;
        marginRight = row.right;
        marginBottom = row.bottom;
    }
    temperature1 = 2850.0;
    temperature2 = 6500.0;
    asShotNeutral.assign(size_t(colorCount), 1.0);
    // The neutral is the reciprocal of the balance factor, so a factor of 2.0 becomes 0.5. This
    // has to follow the white balance step above.
    for (uint32_t i = 0; i < colorCount && i < 4; ++i)
        asShotNeutral[i] = 1.0 / double(whiteBalance[i]);
    CheckGeometry();
    MovingMosaic();
    rowsInStrip = rowsPerStrip;
    return true;
}

// Accepts two headers. "AOC" takes four bytes and its entries are read with base 0; "PENTAX" takes
// eight and uses the note's own offset as base. The byte-order mark comes right after either
// header, followed by the entry count and the entries. A note with another header is left unread.
void PefFileStruct::ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int, std::set<unsigned int>*)
{
    // The note switches the byte order and moves the position. The destructor puts both back on
    // each way out, early returns and exceptions included, so the caller can go on with its own
    // directory.
    struct Restore {
        PefFileStruct* s;
        unsigned short order;
        int64_t back;
        ~Restore()
        {
            s->SetByteOrder(order);
            s->Seek(uint64_t(back));
        }
    } restore{this, ByteOrder(), Position()};
    // An exception ends the note but not the file: entries added before it stay in the tree, and
    // the rest are dropped.
    try {
        unsigned char head[8];
        uint64_t at = offset;
        if (ReadBuffer(head, 4, at) != 4)
            return;
        unsigned header = 0;
        int base = 0;
        if (std::equal(head, head + 3, reinterpret_cast<const unsigned char*>("AOC"))) {
            header = 4;
        } else {
            // Reads the four bytes after the first four, relying on ReadBuffer to have advanced
            // `at`.
            if (ReadBuffer(head + 4, 4, at) != 4 ||
                !std::equal(head, head + 6, reinterpret_cast<const unsigned char*>("PENTAX")))
                return;
            header = 8;
            base = int(offset);
        }
        if (!Seek(uint64_t(offset) + header))
            return;
        const unsigned short mark = ReadWord();
        // Must be set before the count is read, since the count and all entries are stored in the
        // note's order, which may differ from the file's.
        SetByteOrder(mark == LittleEndian ? LittleEndian : BigEndian);
        const unsigned n = ReadWord();
        if (n == 0)
            return;
        PContainerNode note = RawNotes::makerNote(root);
        for (unsigned i = 0; i < n; ++i) {
            PDataNode node;
            GetTiffTag(node, base);
            // Naming comes before the node is added, because ReadMetaData searches the note by
            // name.
            SetMakerNoteDescription(node);
            if (node.GetAttribute("Id").toUInt() == kPefNoteHuffman)
                ReadHuffmanTable(node.GetValue(0).toByteArray(), mark);
            else
                note.AddNode(node);
        }
    } catch (...) {
    }
}

// Turns the table entry into the symbol list and length counts the codec takes. The layout is a
// size word, 12 bytes that are passed over, n code words from byte 14, then n code lengths of one
// byte each. A size word of 1 gives n = 13, which needs 3 * 13 + 14 = 53 bytes. The accesses after
// each check rely on readError not returning.
void PefFileStruct::ReadHuffmanTable(const QByteArray& value, unsigned short order)
{
    const bool big = order == BigEndian;
    const auto* p = reinterpret_cast<const unsigned char*>(value.constData());
    auto word = [&](int at) { return big ? unsigned(p[at]) << 8 | p[at + 1] : unsigned(p[at + 1]) << 8 | p[at]; };
    if (value.size() < 2)
        readError();
    // The remainder keeps n between 0 and 15. A size word of 4 gives 0 and leaves an empty table,
    // which SetCodec rejects.
    const unsigned n = (word(0) + 12) % 16;
    if (unsigned(value.size()) < 3 * n + 14)
        readError();
    std::vector<unsigned> codes(n);
    for (unsigned i = 0; i < n; ++i)
        codes[i] = word(int(14 + 2 * i));
    std::vector<unsigned char> counts(16, 0);
    // Every length is checked before either table changes, so that a bad one
    // cannot leave symbols and counts that disagree.
    for (unsigned i = 0; i < n; ++i) {
        // Lengths run from 1 to 16 and are counted from index 0, so a 3-bit code raises counts[2].
        // The range check also keeps the index inside the 16 counters.
        const unsigned length = p[14 + 2 * n + i];
        if (length < 1 || length > 16)
            readError();
        ++counts[length - 1];
    }
    std::vector<unsigned char> symbols(n);
    std::iota(symbols.begin(), symbols.end(), static_cast<unsigned char>(0));
    // A symbol is the position of its code in the table, and the list is ordered by rising code.
    // Codes 0x8000, 0x0000, 0x4000 give symbols 1, 2, 0. Equal codes keep their table order.
    std::stable_sort(symbols.begin(), symbols.end(),
                     [&](unsigned char a, unsigned char b) { return codes[a] < codes[b]; });
    huffmanValues.swap(symbols);
    huffmanCounts.swap(counts);
}

QByteArray PefFileStruct::MakerNoteTagName(unsigned int tag)
{
    for (const auto& row : kPefNoteTags)
        if (row.tag == tag)
            return QByteArray(row.name);
    // The number is decimal: tag 0x000A becomes "Unknown (10)".
    return "Unknown (" + QByteArray::number(tag) + ")";
}

void PefFileStruct::SetMakerNoteDescription(PDataNode node)
{
    node.SetName(MakerNoteTagName(node.GetAttribute("Id").toUInt()));
}

// An unlisted key gives an empty list rather than zeros, so callers must check the size before
// indexing.
QList<float> PefFileStruct::GetLensType(unsigned int key)
{
    for (const auto& row : kPefLenses)
        if (row.key == key)
            return {row.values[0], row.values[1], row.values[2], row.values[3]};
    return {};
}

// Needs the compression number and Huffman tables from ReadMetaData. With any other compression
// number the codec already in place stays.
void PefFileStruct::SetCodec()
{
    if (compression == kPefHuffman) {
        // No codes at all: nothing could be decoded.
        if (huffmanValues.empty())
            damaged();
        BaseReadWrite::SetCodec(std::make_shared<Codecs::PentaxHuffmanCodec>(this, huffmanCounts, huffmanValues));
    } else if (compression == 32773) {
        // TIFF uses 32773 for PackBits, but here the number selects the 12-bit reader.
        BaseReadWrite::SetCodec(std::make_shared<Codecs::Raw12Bit>(this));
    }
}

void PefFileStruct::ReadMosaic(PixelPlane& plane, ProgressData* progress)
{
    ReadImage(plane, progress);
}

void PefFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    // Checked before the plane is set up, as the samples cannot be assigned to colours without the
    // EXIF pattern.
    if (!cfaKnown)
        RawNotes::noColourPattern();
    CheckStrips();
    // The plane has the output size, while the bands below are read at the full sensor width.
    BeginMosaic(plane, outputWidth, outputHeight, true);
    // Sensor rows are decoded straight into the band's buffers.
    ReadRowBands(plane, progress, rawWidth, true, false);
}

void PefFileStruct::SetMatrix()
{
    SetMatrixFrom(kPentaxCameraMatrices);
}

namespace {

// A missing directory gives an empty array, the same type as a found one, so callers pass the
// result on without a test of their own.
QByteArray pefJpegOf(const PContainerNode& root, const char* path)
{
    const PContainerNode c = root.FindContainer(path);
    return c.IsEmpty() ? QByteArray() : RawFileStruct::FirstValue(c, "JPEGInterchangeFormatArray").toByteArray();
}

} // namespace

// IFD1 is tried first and ends the search if it succeeds; otherwise the result for IFD2 decides.
// The sensor data is not developed as a fallback.
bool PefFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned int size, ProgressData* progress)
{
    if (DecodeJpegPreview(pefJpegOf(root, "/TMP/IFD1"), plane, size, true, progress))
        return true;
    return DecodeJpegPreview(pefJpegOf(root, "/TMP/IFD2"), plane, size, false, progress);
}

// Lists IFD2 before IFD1, the reverse of the order in LoadThumbnail. A JPEG whose size cannot be
// found is left out, so the list may be empty.
std::list<SizeT<int>> PefFileStruct::GetSizesOfImages(PContainerNode root)
{
    std::list<SizeT<int>> sizes;
    SizeT<int> s;
    if (JpegSize(pefJpegOf(root, "/TMP/IFD2"), s))
        sizes.push_back(s);
    if (JpegSize(pefJpegOf(root, "/TMP/IFD1"), s))
        sizes.push_back(s);
    return sizes;
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
