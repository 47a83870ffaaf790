/*
 * Recognises Samsung raw files, turns their directories into image geometry, levels and a
 * compression number, and reads the mosaic from them. ReadMetaData has to come first, because it
 * fills the inherited fields that SetCodec and ReadMosaic depend on. ReadMakerNote files its
 * entries under /TMP/MakerNote, and ReadMetaData looks there for white balance and lens. The
 * compression number steers both the codec and the reader: kRowTable leads to ReadImage2, other
 * values to ReadImage. The previews take a separate path, from JPEG data already held in the node
 * tree.
 */
#include "fileformat/raw/SrwFileStruct.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>

#include "fileformat/FileFormatError.h"
#include "fileformat/raw/RawCameraMatrices.h"
#include "fileformat/rawcodecs/Raw12Bit.h"
#include "fileformat/rawcodecs/Raw12BitR.h"
#include "fileformat/rawcodecs/SamsungCodec.h"
#include "fileformat/rawcodecs/SamsungCodec5.h"
#include "fileformat/rawcodecs/SamsungHuffmanCodec.h"
#include "fileformat/rawdev/SensorColor.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using DataStorage::PixelPlane;
using DataStorage::ProgressData;

namespace {

// Equals 32768, so SetCodec pairs it with SamsungCodec. ReadMetaData stores it once a row table
// has been read, but a Compression tag holding 32768 selects the same path.
constexpr uint32_t kRowTable = 0x8000;

// The bytes of a value stored as bytes or as numbers.
QByteArray valueBytes(const PDataNode& node)
{
    // A byte array comes back whole; otherwise each number gives its low 8 bits, so 257 becomes 1.
    const QVariant v = node.GetValue(0);
    if (v.type() == QVariant::ByteArray)
        return v.toByteArray();
    QByteArray bytes;
    for (const QVariant& x : node.Values())
        bytes.append(char(x.toUInt() & 0xFF));
    return bytes;
}

// The key is compared with cameraId. A zero margin is a real value and overwrites the field,
// unlike a zero in the last two members.
struct CameraRow {
    uint32_t key;
    int top, left, right, bottom;
    uint32_t compression;  // 0: kept
    uint32_t white;        // 0: kept
};

// The top margins listed here are not final: ReadMetaData later adds 2 and rounds down to even, so
// 14 becomes 16 and 0 becomes 2.
const CameraRow kCameras[] = {
    {0x05AC4120, 14, 0, 56, 24, 0, 4095},
    {0x0B259D50, 0, 0, 0, 18, 0, 0},
    {0x199032BE, 2, 46, 58, 24, 32771, 0},
    {0x867964A6, 0, 0, 10, 18, 0, 0},
    {0xEA92DA86, 0, 0, 10, 18, 0, 0},
    {0xF0EA6BEE, 0, 0, 10, 18, 0, 0},
    {0x9DEEB8CF, 4, 0, 107, 18, 0, 0},
    {0xAFA38892, 4, 8, 8, 0, 0, 0},
    {0xD8A4B804, 4, 8, 8, 0, 0, 0},
    {0xF36EBF80, 4, 8, 8, 0, 0, 0},
    {0xB399FA35, 36, 92, 28, 20, 0, 0},
    {0xE8333098, 2, 46, 58, 56, 32771, 0},
    {0xF389EBC7, 2, 46, 58, 56, 32771, 0},
    {0xF12801D9, 2, 46, 58, 56, 32769, 4095},
};

} // namespace

SrwFileStruct::SrwFileStruct(QIODevice* device) : RawFileStruct(device, QT_TRANSLATE_NOOP("FileFormat", "Can not create SrwFileStruct!"))
{
}

SrwFileStruct::~SrwFileStruct() = default;

// Walks the first directory by hand, without building nodes, and accepts the file only if both the
// make and an EXIF maker note turn up. A seek, skip or make text that fails ends the test with
// false.
bool SrwFileStruct::IsSrw(QIODevice* device)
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
    bool make = false, note = false, exifWalked = false;
    for (unsigned i = 0; i < n; ++i) {
        const int64_t entry = s.Position();
        const unsigned tag = s.ReadWord();
        s.ReadWord();
        s.ReadLong();
        const uint32_t value = s.ReadLong();
        // The make is longer than the four bytes an entry can hold inline, so the value is the
        // offset of the text.
        if (tag == 271) {
            unsigned char text[7];
            uint64_t at = value;
            if (s.ReadBuffer(text, 7, at) != 7)
                return false;
            if (std::equal(text, text + 7, reinterpret_cast<const unsigned char*>("SAMSUNG")))
                make = true;
        } else if (tag == 34665 && !exifWalked) {
            // One walk only: a file naming its EXIF directory many times must
            // not multiply the work.
            exifWalked = true;
            if (!s.Seek(value))
                return false;
            const unsigned m = s.ReadWord();
            for (unsigned j = 0; j < m; ++j) {
                if (s.ReadWord() == 37500) {
                    note = true;
                    break;
                }
                // Two tag bytes are already read; ten more complete the 12-byte entry.
                if (!s.Skip(10))
                    return false;
            }
        }
        // Seeks from the remembered entry start, because following the EXIF pointer moves the
        // stream elsewhere.
        if (!s.Seek(uint64_t(entry) + 12))
            return false;
    }
    return make && note;
}

// Later steps override earlier ones: defaults, then the raw directory, the row table, the maker
// note and finally the camera table. The geometry check needs the final margins and so runs near
// the end.
bool SrwFileStruct::ReadMetaData(PContainerNode root)
{
    if (!TagsFileStruct::ReadMetaData(root))
        return false;
    colorCount = 3;
    orientation = 1;
    bitsPerSample = 12;
    mosaicType = 5;
    cfaRepeatRows = cfaRepeatCols = 2;
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    if (ifd0.IsEmpty())
        return false;
    ReadIfd0Texts(ifd0, true);

    const PContainerNode raw = ifd0.GetSubContainer(QByteArray("SubIFD1"));
    if (!raw.IsEmpty()) {
        if (HasValue(raw, "ImageWidth"))
            rawWidth = RawFileStruct::FirstValue(raw, "ImageWidth").toUInt();
        if (HasValue(raw, "ImageLength"))
            rawHeight = RawFileStruct::FirstValue(raw, "ImageLength").toUInt();
        if (HasValue(raw, "BitsPerSample"))
            bitsPerSample = RawFileStruct::FirstValue(raw, "BitsPerSample").toUInt();
        if (HasValue(raw, "StripOffsets")) {
            const PDataNode node = raw.GetDataNode(QByteArray("StripOffsets"));
            stripOffsets.clear();
            for (const QVariant& v : node.Values())
                stripOffsets.push_back(v.toUInt());
        }
        // Without the tag the whole image counts as one strip.
        rowsPerStrip = HasValue(raw, "RowsPerStrip") ? RawFileStruct::FirstValue(raw, "RowsPerStrip").toUInt() : rawHeight;
        if (HasValue(raw, "CFAPattern")) {
            const QByteArray bytes = valueBytes(raw.GetDataNode(QByteArray("CFAPattern")));
            if (!bytes.isEmpty()) {
                const int n = bytes.size();
                // Repeats a short pattern to fill 16 entries: 4 bytes are copied 4 times. Only
                // whole copies fit, so 12 bytes are copied once and the last 4 entries stay 0.
                cfaPattern = QByteArray(std::max(16, n), '\0');
                const int copies = cfaPattern.size() / n;
                for (int k = 0; k < copies; ++k)
                    for (int i = 0; i < n; ++i)
                        cfaPattern[k * n + i] = char(CfaRgb(static_cast<unsigned char>(bytes[i])));
            }
        }
        if (HasValue(raw, "Compression"))
            compression = RawFileStruct::FirstValue(raw, "Compression").toUInt();
        if (HasValue(raw, "Unknown (40976)")) {
            // The mere presence of the tag drops the file's pattern, even when the table offset is
            // 0; the built-in pattern further down then takes its place.
            cfaPattern.clear();
            const uint32_t table = RawFileStruct::FirstValue(raw, "Unknown (40976)").toUInt();
            if (table != 0) {
                const unsigned short order = ByteOrder();
                const int64_t back = Position();
                // Puts byte order and position back on every way out of this block, including an
                // exception.
                struct Restore {
                    SrwFileStruct* s;
                    unsigned short order;
                    int64_t back;
                    ~Restore()
                    {
                        s->SetByteOrder(order);
                        s->Seek(uint64_t(back));
                    }
                } restore{this, order, back};
                // The table is read as little-endian whatever order the file declares.
                SetByteOrder(LittleEndian);
                if (!Seek(table))
                    readError();
                if (HasValue(raw, "Unknown (40977)")) {
                    // The tag gives the table's length in bytes, and each entry takes four.
                    uint64_t count = RawFileStruct::FirstValue(raw, "Unknown (40977)").toUInt() / 4;
                    // Never more rows than the sensor has, nor more entries
                    // than the rest of the file holds.
                    const int64_t size = Size();
                    const uint64_t remaining = size > int64_t(table) ? uint64_t(size) - table : 0;
                    count = std::min<uint64_t>({count, rawHeight, remaining / 4});
                    // A table that claims entries but is cut to none, by a zero height or by fewer
                    // than 4 bytes left in the file, is an error rather than a file without a
                    // table.
                    if (count == 0 && RawFileStruct::FirstValue(raw, "Unknown (40977)").toUInt() / 4 > 0)
                        readError();
                    if (count > 0) {
                        const uint64_t base = stripOffsets.empty() ? 0 : stripOffsets[0];
                        std::vector<uint64_t> rows(size_t(count), 0);
                        // Entries count from the first strip: with a strip at 1000, an entry of 24
                        // puts the row at 1024. The sum is made in 64 bits, so it cannot wrap at 4
                        // GiB.
                        for (uint64_t i = 0; i < count; ++i)
                            rows[size_t(i)] = base + ReadLong();
                        stripOffsets.swap(rows);
                        // Each row is now a strip of its own, which matches the one offset per row
                        // just stored.
                        rowsPerStrip = 1;
                        compression = kRowTable;
                    }
                }
            }
        }
    }
    ReadExif(root, true);

    const PContainerNode note = root.FindContainer("/TMP/MakerNote");
    if (!note.IsEmpty()) {
        if (HasValue(note, "WB_RGGBLevelsUncorrected")) {
            const PDataNode levels = note.GetDataNode(QByteArray("WB_RGGBLevelsUncorrected"));
            const PDataNode black = note.GetDataNode(QByteArray("WB_RGGBLevelsBlack"));
            int32_t v[4];
            // Levels come in the order red, green, green, blue, less their blacks. Levels 2100,
            // 1100, 1100, 1600 with blacks of 100 give 2000 / 1000 = 2.0 for red and 1500 / 1000 =
            // 1.5 for blue. Each is divided by its neighbouring green, and the green factor is
            // left alone.
            for (int i = 0; i < 4; ++i) {
                v[i] = int32_t(levels.GetValue(i).toUInt());
                if (!black.IsEmpty())
                    v[i] -= int32_t(black.GetValue(i).toUInt());
            }
            // A black above a level would give a negative factor.
            if (v[0] > 0 && v[1] > 0 && v[2] > 0 && v[3] > 0) {
                whiteBalance[0] = float(v[0]) / float(v[1]);
                whiteBalance[2] = float(v[3]) / float(v[2]);
            }
        }
        if (HasValue(note, "LensType"))
            lensInfo = GetLensType(RawFileStruct::FirstValue(note, "LensType").toUInt());
    }

    // 12 bits give 4095 and 14 give 16383. The mask keeps the shift below 32, since the bit count
    // may come straight from the file.
    whiteLevel = (1u << (bitsPerSample & 31)) - 1u;
    for (const CameraRow& row : kCameras) {
        if (row.key != cameraId)
            continue;
        marginTop = uint32_t(row.top);
        marginLeft = uint32_t(row.left);
        marginRight = uint32_t(row.right);
        marginBottom = uint32_t(row.bottom);
        // Wins over the file's tag and also over kRowTable. In the latter case ReadMosaic takes
        // ReadImage, with the offsets and the one-row strips from the table still in place.
        if (row.compression)
            compression = row.compression;
        if (row.white)
            whiteLevel = row.white;
    }
    // One camera whose margins depend on the raw width, so it has no row in the table.
    if (cameraId == 0xAAAC415F) {
        if (rawWidth < 3689) {
            marginTop = 2;
            marginLeft = 0;
            marginRight = 8;
            marginBottom = 20;
        } else {
            marginTop = 10;
            marginLeft = 0;
            // The width is at least 3689 here, so the subtraction cannot wrap.
            marginRight = rawWidth - 3668;
            // A height below 2750 leaves no rows: refused below.
            marginBottom = rawHeight >= 2750 ? rawHeight - 2750 : rawHeight;
        }
    }
    // Moves the top margin down to an even row: 4 becomes 6 and 3 becomes 4. ReadImage2 skips this
    // many stored rows and then reads pairs, so an odd margin would split every pair.
    marginTop = (marginTop + 2) & ~1u;
    // Rows alternate green, red and blue, green. The length must be given because the literal
    // contains zero bytes, which would otherwise end it early.
    if (cfaPattern.isEmpty())
        cfaPattern = QByteArray("\x01\x00\x02\x01\x01\x00\x02\x01\x01\x00\x02\x01\x01\x00\x02\x01", 16);
    temperature1 = 2850.0;
    temperature2 = 6500.0;
    asShotNeutral.assign(size_t(colorCount), 1.0);
    // The neutral is the reciprocal of the factors: a red factor of 2.0 gives 0.5.
    for (uint32_t i = 0; i < colorCount && i < 4; ++i)
        asShotNeutral[i] = 1.0 / double(whiteBalance[i]);
    CheckGeometry();
    MovingMosaic();
    // Set only now because the row table may have changed rowsPerStrip to 1.
    stripIndex = 0;
    rowsInStrip = rowsPerStrip;
    return true;
}

// Reads the note as a bare directory: an entry count, then the entries. The stream position is
// restored whatever happens, so the caller can go on with its own directory.
void SrwFileStruct::ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int, std::set<unsigned int>*)
{
    const int64_t back = Position();
    try {
        if (!Seek(offset)) {
            Seek(uint64_t(back));
            return;
        }
        const unsigned n = ReadWord();
        if (n != 0) {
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
            for (unsigned i = 0; i < n; ++i) {
                PDataNode node;
                // The note's start is passed as the base, since value offsets inside it count from
                // there.
                GetTiffTag(node, int(offset));
                SetMakerNoteDescription(node);
                note.AddNode(node);
            }
        }
    } catch (...) {
    }
    Seek(uint64_t(back));
}

// ReadMetaData looks entries up by these names, so renaming one here silently loses its value
// there. Tags not listed get their decimal number: 0xA002 becomes "Unknown (40962)".
QByteArray SrwFileStruct::MakerNoteTagName(unsigned int tag)
{
    static const struct {
        unsigned tag;
        const char* name;
    } kNames[] = {
        {0x0001, "MakerNoteVersion"}, {0x0043, "CameraTemperature"}, {0xA001, "FirmwareName"},
        {0xA003, "LensType"}, {0xA004, "LensFirmware"}, {0xA010, "SensorAreas"},
        {0xA011, "ColorSpace"}, {0xA012, "SmartRange"}, {0xA013, "ExposureCompensation"},
        {0xA014, "ISO"}, {0xA018, "ExposureTime"}, {0xA019, "FNumber"},
        {0xA01A, "FocalLengthIn35mmFormat"}, {0xA020, "EncryptionKey"}, {0xA021, "WB_RGGBLevelsUncorrected"},
        {0xA022, "WB_RGGBLevelsAuto"}, {0xA023, "WB_RGGBLevelsIlluminator1"}, {0xA024, "WB_RGGBLevelsIlluminator2"},
        {0xA028, "WB_RGGBLevelsBlack"}, {0xA030, "ColorMatrix"}, {0xA031, "ColorMatrixSRGB"},
        {0xA032, "ColorMatrixAdobeRGB"}, {0xA040, "ToneCurve1"}, {0xA041, "ToneCurve2"},
        {0xA042, "ToneCurve3"}, {0xA043, "ToneCurve4"},
    };
    for (const auto& row : kNames)
        if (row.tag == tag)
            return QByteArray(row.name);
    return "Unknown (" + QByteArray::number(tag) + ")";
}

void SrwFileStruct::SetMakerNoteDescription(PDataNode node)
{
    node.SetName(MakerNoteTagName(node.GetAttribute("Id").toUInt()));
}

// Each row holds shortest and longest focal length, then the widest aperture at each. Numbers
// start at 1, so lens 2 is the second row, 18 to 55 at 3.5 to 5.6. Lens 0 has to be refused before
// 1 is subtracted.
QList<float> SrwFileStruct::GetLensType(unsigned int lens)
{
    static const float kLenses[12][4] = {
        {30, 30, 2, 2},     {18, 55, 3.5f, 5.6f}, {50, 200, 4, 5.6f},   {20, 50, 3.5f, 5.6f},
        {20, 20, 2.8f, 2.8f}, {18, 200, 3.5f, 6.3f}, {60, 60, 2.8f, 2.8f}, {16, 16, 2.4f, 2.4f},
        {85, 85, 1.4f, 1.4f}, {45, 45, 1.8f, 1.8f}, {45, 45, 1.8f, 1.8f}, {12, 24, 4, 5.6f},
    };
    if (lens < 1 || lens > 12)
        return {};
    const float* row = kLenses[lens - 1];
    return {row[0], row[1], row[2], row[3]};
}

// Needs the final compression from ReadMetaData. Any number not listed throws, including TIFF's
// usual 1 for uncompressed data.
void SrwFileStruct::SetCodec()
{
    switch (compression) {
    case 32768: BaseReadWrite::SetCodec(std::make_shared<Codecs::SamsungCodec>(this)); break;
    case 32769: BaseReadWrite::SetCodec(std::make_shared<Codecs::BaseCodec>(this)); break;
    case 32770: BaseReadWrite::SetCodec(std::make_shared<Codecs::Raw12Bit>(this)); break;
    case 32771: BaseReadWrite::SetCodec(std::make_shared<Codecs::Raw12BitR>(this)); break;
    case 32772: BaseReadWrite::SetCodec(std::make_shared<Codecs::SamsungHuffmanCodec>(this)); break;
    case 32773: BaseReadWrite::SetCodec(std::make_shared<Codecs::SamsungCodec5>(this)); break;
    default:
        throw FileFormatError(
            QCoreApplication::translate("FileFormat", "Unsupported compression: %1").arg(compression));
    }
}

void SrwFileStruct::ReadMosaic(PixelPlane& plane, ProgressData* progress)
{
    if (compression == kRowTable)
        ReadImage2(plane, progress);
    else
        ReadImage(plane, progress);
}

namespace {

// The stream reads little-endian while a reader runs, whatever the file's order.
struct LittleEndianScope {
    explicit LittleEndianScope(std::function<void(unsigned short)> set, unsigned short old)
        : m_set(std::move(set)), m_old(old)
    {
        m_set(BaseReadWrite::LittleEndian);
    }
    // Runs on exceptions too, so a failed read does not leave the stream little-endian.
    ~LittleEndianScope() { m_set(m_old); }
    std::function<void(unsigned short)> m_set;
    unsigned short m_old;
};

} // namespace

void SrwFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    CheckStrips();
    // ByteOrder() is evaluated as an argument, before the constructor switches the order, so the
    // guard keeps the old one.
    LittleEndianScope order([this](unsigned short o) { SetByteOrder(o); }, ByteOrder());
    BeginMosaic(plane, outputWidth, outputHeight, true);
    // Sensor rows are decoded straight into the band's buffers, one spare
    // zeroed sample behind each.
    ReadRowBands(plane, progress, size_t(rawWidth) + 1, true, true);
}

// Rebuilds the 2 x 2 cells from pairs of stored rows a and b. For sensor columns 2 and 3 the upper
// row is a[2], b[2] and the lower one a[3], b[3].
void SrwFileStruct::ReadImage2(PixelPlane& plane, ProgressData* progress)
{
    CheckStrips();
    LittleEndianScope order([this](unsigned short o) { SetByteOrder(o); }, ByteOrder());
    BeginMosaic(plane, outputWidth, outputHeight, true);
    MosaicBands bands(*this, plane, outputWidth, 0);
    // One spare zeroed sample behind each row: with an odd width and no right
    // margin the last cell's second sample lies one past the row.
    std::vector<uint16_t> a(size_t(rawWidth) + 1, 0), b(size_t(rawWidth) + 1, 0);
    ProgressHelper helper(progress);
    helper.SetTotal(int(outputHeight));
    // Rows of the top margin are still fetched one by one, to bring the row sequence to the first
    // visible pair. They do not count as progress.
    for (uint32_t y = 0; y < marginTop; ++y)
        if (!NextRow(a.data(), true))
            damaged();
    for (uint32_t y = 0; y < outputHeight; y += 2) {
        // Two stored rows make two output rows. With an odd output height the last pair is still
        // read whole and its lower half is dropped.
        if (!NextRow(a.data(), true) || !NextRow(b.data(), true))
            readError();
        const bool second = y + 1 < outputHeight;
        // Output rows y and y + 1 hold the cells column by column: even sensor
        // columns from the first stored row, odd ones from the second.
        uint16_t* top = bands.Row(y);
        for (uint32_t x = 0; x < outputWidth; ++x) {
            // Parity follows the sensor column, not x, so an odd left margin still picks the right
            // half of a cell: margin 1 and x = 0 give k = 1 and take b[0].
            const size_t k = size_t(marginLeft) + x;
            top[x] = (k & 1) ? b[k - 1] : a[k];
        }
        if (second) {
            // Row y + 1 shares the band of row y: bands are an even number of
            // rows high and y is even.
            uint16_t* bottom = bands.Row(y + 1);
            for (uint32_t x = 0; x < outputWidth; ++x) {
                const size_t k = size_t(marginLeft) + x;
                bottom[x] = (k & 1) ? b[k] : a[k + 1];
            }
        }
        // Reported only after both rows are filled, and in rising order.
        bands.Done(y);
        helper.NextStep();
        if (second) {
            bands.Done(y + 1);
            helper.NextStep();
        }
    }
    FinishMosaic(uint64_t(outputWidth) * outputHeight);
}

void SrwFileStruct::SetMatrix()
{
    SetMatrixFrom(kSamsungCameraMatrices);
}

namespace {

PContainerNode ifd1Preview(const PContainerNode& root)
{
    return root.FindContainer("/TMP/IFD1/SubIFD2");
}

// A missing directory gives empty bytes, which spares the callers a test of their own.
QByteArray jpegOf(const PContainerNode& c)
{
    return c.IsEmpty() ? QByteArray() : RawFileStruct::FirstValue(c, "JPEGInterchangeFormatArray").toByteArray();
}

} // namespace

// Tries the preview under IFD1 first and falls back to the one under IFD0 when that does not
// decode.
bool SrwFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned int size, ProgressData* progress)
{
    if (DecodeJpegPreview(jpegOf(ifd1Preview(root)), plane, size, true, progress))
        return true;
    return DecodeJpegPreview(jpegOf(root.FindContainer("/TMP/IFD0/SubIFD0")), plane, size, false, progress);
}

// Lists the IFD0 preview first, the reverse of the order LoadThumbnail tries. A preview whose size
// cannot be read is left out, so a position in the list does not tell which preview it belongs to.
std::list<SizeT<int>> SrwFileStruct::GetSizesOfImages(PContainerNode root)
{
    std::list<SizeT<int>> sizes;
    SizeT<int> s;
    if (JpegSize(jpegOf(root.FindContainer("/TMP/IFD0/SubIFD0")), s))
        sizes.push_back(s);
    if (JpegSize(jpegOf(ifd1Preview(root)), s))
        sizes.push_back(s);
    return sizes;
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
