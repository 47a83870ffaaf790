/*
 * Turns the TIFF tag tree of a DNG raw file into the fields a developer of the picture needs, and
 * picks the decoder for its samples. ReadMetaData drives the work: identity and colour tags from
 * IFD0, then the raw directory, then consistency checks, calibration, margins and sample layout,
 * and last a check that a reader exists for the result. The steps share the object's fields and
 * depend on their order, since the plane count found in the colour tags sizes the black levels and
 * selects how the mosaic is translated. SetCodec and ReadStoredRows later rely on the fields
 * settled there.
 */
#include "fileformat/raw/DngFileStruct.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

#include <zlib.h>

#include "fileformat/FileFormatError.h"
#include "fileformat/PDataNode.h"
#include "fileformat/rawcodecs/DNGPackBitsCodec.h"
#include "fileformat/rawcodecs/DNGZipCodec.h"
#include "fileformat/rawcodecs/Dng10Bit.h"
#include "fileformat/rawcodecs/Dng14Bit.h"
#include "fileformat/rawcodecs/Dng8Bit.h"
#include "fileformat/rawcodecs/DngJpegCodec.h"
#include "fileformat/rawcodecs/Raw12Bit.h"
#include "fileformat/rawcodecs/StripLossyJpegCodec.h"
#include "fileformat/rawcodecs/TileLossyJpegCodec.h"
#include "fileformat/rawdev/RawFunctions.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {

[[noreturn]] void damaged()
{
    FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

[[noreturn]] void tooLarge()
{
    FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));
}

[[noreturn]] void unsupported()
{
    FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Unsupported file"));
}

// Called inside the constructor's initialiser list, so a null device raises the error before the
// base class is handed the pointer.
QIODevice* requireDevice(QIODevice* device)
{
    if (!device)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Can not create DngFileStruct!"));
    return device;
}

// The helpers below fetch the node anew on each call, so reading one value by index costs a lookup
// by name. Loops over long tags therefore hold the node or its values in a local.
PDataNode tagNode(const PContainerNode& c, const char* name) { return c.GetDataNode(QByteArray(name)); }
bool has(const PContainerNode& c, const char* name) { return !tagNode(c, name).IsEmpty(); }
bool endedEarly(const PContainerNode& c) { return c.GetAttribute("EndedEarly").toBool(); }
// A copy: the node that holds the values is a temporary.
std::vector<QVariant> valuesOf(const PContainerNode& c, const char* name) { return tagNode(c, name).Values(); }
int countOf(const PContainerNode& c, const char* name) { return tagNode(c, name).ValueCount(); }

// Integers take the unsigned conversion of the stored value; a fraction is
// truncated, not rounded.
uint32_t toU32(const QVariant& v)
{
    // The stored type decides the conversion. A double of -1.5 truncates to -1 and becomes
    // 0xFFFFFFFF, just as the integer -1 does.
    switch (v.userType()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // The bounds are exclusive and one beyond the int32 and uint32 ranges, so what passes
        // still fits after truncation. The test is written as a negation because a NaN fails both
        // comparisons and must give 0; converting such a value to an integer would be undefined.
        if (!(d > -2147483649.0 && d < 4294967296.0))
            return 0;
        return d < 0 ? uint32_t(int32_t(d)) : uint32_t(d);
    }
    case QMetaType::Int:
        return uint32_t(v.toInt());
    default:
        return v.toUInt();
    }
}

uint32_t u32(const PContainerNode& c, const char* name, int i = 0) { return toU32(tagNode(c, name).GetValue(i)); }
double dbl(const PContainerNode& c, const char* name, int i = 0) { return tagNode(c, name).GetValue(i).toDouble(); }

// The bytes of a value stored as bytes or as numbers.
QByteArray tagBytes(const PContainerNode& c, const char* name)
{
    // The node is kept in a local because both the first value and the whole list are read from
    // it. Numbers give their low eight bits, so 0x0102 becomes the byte 2.
    const PDataNode node = tagNode(c, name);
    const QVariant v = node.GetValue(0);
    if (v.type() == QVariant::ByteArray)
        return v.toByteArray();
    QByteArray bytes;
    for (const QVariant& x : node.Values())
        bytes.append(char(toU32(x) & 0xFF));
    return bytes;
}

// Tag values can be infinities or NaN, which would spread silently through the matrix products;
// the matrix builders call this before they do arithmetic with what they read.
bool finite(const MatrixD& m)
{
    for (int r = 0; r < m.rows(); ++r)
        for (int c = 0; c < m.columns(); ++c)
            if (!std::isfinite(m(r, c)))
                return false;
    return true;
}

MatrixD identity(int n)
{
    // The count is raised to zero before the cast, as a negative one would turn into a huge
    // size_t.
    return Diagonal(std::vector<double>(size_t(std::max(n, 0)), 1.0));
}

void exchangeRows(MatrixD& m, int a, int b)
{
    // Does nothing when the matrix is too small for the exchange, so callers may ask for planes 1
    // and 2 without testing the size first. Negative indexes are not caught.
    if (a >= m.rows() || b >= m.rows())
        return;
    for (int c = 0; c < m.columns(); ++c)
        std::swap(m(a, c), m(b, c));
}

void exchangeColumns(MatrixD& m, int a, int b)
{
    if (a >= m.columns() || b >= m.columns())
        return;
    for (int r = 0; r < m.rows(); ++r)
        std::swap(m(r, a), m(r, b));
}

// XYZ to camera: n rows of three, planes 1 and 2 exchanged for four planes,
// scaled so that the D50 white gives at most 1 in any plane.
MatrixD colourMatrix(const PContainerNode& c, const char* name, int& planes)
{
    // Whole rows only: 11 values give 3 rows and the last two are ignored. More than four rows are
    // cut to four.
    const int k = countOf(c, name) / 3;
    const int n = std::min(k, 4);
    // The plane count is set here only if nothing set it before, so a count taken from
    // AnalogBalance stands.
    if (planes == 0)
        planes = n;
    // The MatrixD constructor takes columns first and rows second, while element access is (row,
    // column). This is a matrix of n rows and 3 columns.
    MatrixD m(3, n);
    for (int r = 0; r < n; ++r)
        for (int col = 0; col < 3; ++col)
            m(r, col) = dbl(c, name, 3 * r + col);
    if (k >= 4)
        exchangeRows(m, 1, 2);
    if (!finite(m))
        damaged();
    // An empty matrix has no largest element, and dereferencing max_element of an empty range
    // would be undefined.
    if (n > 0) {
        const std::vector<double> v = m * DataStorage::PCStoXYZ();
        const double top = *std::max_element(v.begin(), v.end());
        // Matrices already within one percent of the target are left as stored. If the white gives
        // 0.5 in its strongest plane, the matrix is doubled; a top of zero or less cannot be
        // scaled to 1 and is left alone.
        if (top > 0 && (top < 0.99 || top > 1.01))
            m = (1.0 / top) * m;
    }
    return m;
}

// White-balanced camera to XYZ: three rows of n, columns 1 and 2 exchanged for
// four planes, scaled so that a camera value of all ones gives the D50 white.
MatrixD forwardMatrix(const PContainerNode& c, const char* name)
{
    const int k = countOf(c, name) / 3;
    const int n = std::min(k, 4);
    // The empty matrix tells later code that there is no forward matrix; it also keeps the scaling
    // below from running on nothing.
    if (n == 0)
        return MatrixD();
    MatrixD m(n, 3);
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < n; ++col)
            m(r, col) = dbl(c, name, r * n + col);
    if (k >= 4)
        exchangeColumns(m, 1, 2);
    if (!finite(m))
        damaged();
    // x holds the row sums, which is the XYZ that a camera value of all ones gives. Dividing each
    // row by its sum and multiplying by the D50 component makes the new row sum equal that
    // component: a Y row summing to 0.8 is divided by 0.8 and then scaled by the white's Y. A
    // MatrixError from this step is reported as damage by ReadMetaData.
    const std::vector<double> x = m * std::vector<double>(size_t(n), 1.0);
    return Diagonal(DataStorage::PCStoXYZ()) * Inverse(Diagonal(x)) * m;
}

// `rows` x `columns` values row by row, with the plane exchange of the colour
// matrices on the camera side; empty when the tag has fewer values.
MatrixD calibrationMatrix(const PContainerNode& c, const char* name, int rows, int columns, bool cameraRows,
                          bool cameraColumns)
{
    // An empty result is a valid answer here: completeCalibration recognises it by its zero rows
    // and puts a default in place for the camera calibrations.
    if (rows <= 0 || columns <= 0 || countOf(c, name) < rows * columns)
        return MatrixD();
    MatrixD m(columns, rows);
    for (int r = 0; r < rows; ++r)
        for (int col = 0; col < columns; ++col)
            m(r, col) = dbl(c, name, r * columns + col);
    if (!finite(m))
        damaged();
    // Each side is exchanged on its own flag, because a reduction has camera planes only in its
    // columns, whereas a camera calibration has them on both sides.
    if (cameraRows && rows == 4)
        exchangeRows(m, 1, 2);
    if (cameraColumns && columns == 4)
        exchangeColumns(m, 1, 2);
    return m;
}

// Maps the illuminant codes of the calibration tags to a colour temperature: 17 gives 2850 and 21
// gives 6500. Codes without an entry, and those above 24, give 0.
double illuminantKelvin(uint32_t code)
{
    static const double kKelvin[25] = {0,    5500, 4200, 2850, 5500, 0,    0,    0,    0,
                                       5500, 6500, 7500, 6400, 5000, 4200, 3450, 0,    2850,
                                       5500, 6500, 5500, 6500, 7500, 5000, 3200};
    return code <= 24 ? kKelvin[code] : 0.0;
}

// Entries value-major, then hue, then saturation; a map whose sizes or value
// count do not describe a whole table is dropped (empty).
std::vector<HSBModify> mapEntries(const PContainerNode& c, const char* name, const int32_t dims[3])
{
    std::vector<HSBModify> out;
    // Rejects sizes below one, and fewer than two saturation steps, before the casts to unsigned.
    // With at least two steps the zero-saturation entry below has a neighbour.
    if (!has(c, name) || dims[0] < 1 || dims[1] < 2 || dims[2] < 1)
        return out;
    const uint64_t h = uint64_t(dims[0]), s = uint64_t(dims[1]), v = uint64_t(dims[2]);
    const uint64_t count = uint64_t(countOf(c, name));
    // A table may be stored without its zero-saturation column. For 90 hues, 30 saturations and 1
    // value step, 8100 numbers are the whole table and 7830 are the table without that column;
    // another count drops the map.
    const bool skipZeroSat = count == (s - 1) * h * v * 3;
    if (!skipZeroSat && count != s * h * v * 3)
        return out;
    const PDataNode node = tagNode(c, name);
    out.reserve(size_t(h * s * v));
    // A running index into the stored numbers, not a position computed from the loops, because an
    // entry left out of the tag consumes no numbers.
    int next = 0;
    for (uint64_t vi = 0; vi < v; ++vi)
        for (uint64_t hi = 0; hi < h; ++hi)
            for (uint64_t si = 0; si < s; ++si) {
                HSBModify e;
                if (!(skipZeroSat && si == 0)) {
                    e.hueShift = float(node.GetValue(next++).toDouble());
                    e.satScale = float(node.GetValue(next++).toDouble());
                    e.valScale = float(node.GetValue(next++).toDouble());
                    // A grey has no saturation, so its brightness must not be changed by the map;
                    // the stored value is read to keep the index in step and then replaced.
                    if (si == 0)
                        e.valScale = 1.0f;
                }
                out.push_back(e);
                // Once the entry for saturation step 1 is appended, the one before it can be
                // completed. A stored zero-saturation entry has a value scale of 1 by now and is
                // kept; one that was left out takes the hue shift and saturation scale of its
                // neighbour if its default value scale is not 1.
                if (si == 1) {
                    HSBModify& zero = out[out.size() - 2];
                    if (zero.valScale != 1.0f)
                        zero = HSBModify{e.hueShift, e.satScale, 1.0f};
                }
            }
    return out;
}

// Leaves the caller's sizes as they were if the tag has fewer than two numbers, and leaves the
// third one if only two are stored, so dims must hold usable defaults on entry.
void readDims(const PContainerNode& c, const char* name, int32_t dims[3])
{
    if (countOf(c, name) < 2)
        return;
    // The sizes are signed, so a stored 0xFFFFFFFF becomes 2147483647 instead of turning negative.
    auto clampDim = [](uint32_t x) { return int32_t(std::min<uint32_t>(x, 0x7FFFFFFF)); };
    dims[0] = clampDim(u32(c, name, 0));
    dims[1] = clampDim(u32(c, name, 1));
    if (countOf(c, name) >= 3)
        dims[2] = clampDim(u32(c, name, 2));
}

SafeVector<short> deltas(const PContainerNode& c, const char* name)
{
    SafeVector<short> out;
    const PDataNode node = tagNode(c, name);
    out.reserve(size_t(node.ValueCount()));
    for (const QVariant& v : node.Values()) {
        const double d = std::round(v.toDouble());  // halves away from zero
        // The clamp comes before the conversion because a double outside the int32 range has no
        // defined integer value. Infinities and NaN count as no correction, 0.
        out.push_back(std::isfinite(d) ? short(int32_t(std::max(-2147483648.0, std::min(2147483647.0, d)))) : 0);
    }
    return out;
}

// One correction of the margins for a group of camera ids. Unused places in ids are zero, which is
// why an id of 0 must not be looked up. A margin of 0 is a real setting that removes the margin,
// unlike -1.
struct CameraMargins {
    uint32_t ids[6];
    int top, left, right, bottom;  // -1: unchanged
};

// The ids are CRC-32 values of model names as readIdentity computes them. The search stops at the
// first row that holds the id, so an id belongs in one row only.
const CameraMargins kCameraMargins[] = {
    {{0x77C6BD12, 0x950EF532, 0xE0C66769}, -1, -1, 8, -1},
    {{0x089E076B, 0xD1BABC19}, -1, -1, 12, -1},
    {{0x116072F6, 0x9DA95C9F}, -1, -1, 16, -1},
    {{0x01EE0346}, -1, -1, 18, -1},
    {{0x66674260, 0x771339D2, 0xF3DF9335, 0xFF6E13DA}, -1, -1, 24, -1},
    {{0xE2EEE8B5, 0xF69085B0, 0xF752EF87}, -1, -1, 26, -1},
    {{0x9F8A96E5}, -1, -1, 30, -1},
    {{0x3A38D375, 0x9915C45A, 0xC647DD5E, 0xD51E525B, 0xE32C8282, 0xF1992D6C}, -1, -1, 32, -1},
    {{0x76E933D0, 0x772B59E7, 0xD5F60769}, -1, -1, 34, -1},
    {{0x740ABC7D}, -1, -1, 82, -1},
    {{0x31A97B11}, -1, -1, 96, -1},
    {{0x3CC800D2, 0x4BCF3044, 0xA2AC9571, 0xE053F992}, -1, 2, 8, -1},
    {{0xA8BDBD37}, -1, -1, 40, 8},
    {{0x72C6E418}, -1, -1, 176, 12},
    {{0xAD1BDA31}, 2, -1, 52, 12},
    {{0x2ED4C27D}, 35, 76, -1, -1},
    {{0x251ED704, 0x7E6FD4A4}, 5, -1, -1, 1},
    {{0x35889AF0}, 0, 0, 8, 0},
    {{0x21557D3B}, 0, 0, 14, 0},
    {{0x56B2F368}, 0, 0, 16, 0},
    {{0xB5AC6367}, 0, 0, 40, 0},
    {{0x98992ABF}, 0, 0, 80, 0},
    {{0x51869A30, 0x97A53172}, 0, 10, 32, 0},
    {{0xAC89F5DC}, 16, 96, 24, 10},
    {{0xB4B93760, 0xC7188D4A, 0xCE02742E, 0xE6CF1C66}, 18, 96, 0, 0},
    {{0x5D8C0AFA}, 28, 52, 28, 0},
    {{0xCA8F089C, 0xCD86A040}, 28, 120, 16, 10},
    {{0xB399FA35}, 36, 92, 28, 20},
    {{0x04736FC9, 0x05F40D0E, 0x5770D95E, 0x5D3B56E2, 0x7F396B36, 0x9CFD5CB4}, 36, 264, 0, 0},
    {{0x879E790B}, 42, 136, 0, 0},
    {{0x5C2790EC}, 50, 72, 0, 0},
    {{0x80361455, 0x8C2EFBDF}, 64, 160, 2, 2},
};

// Values of the TIFF Compression and PhotometricInterpretation tags. 34892 appears under both with
// different meanings, so the two sets of constants must not be mixed.
constexpr uint32_t kCompressionNone = 1;
constexpr uint32_t kCompressionLosslessJpeg = 7;
constexpr uint32_t kCompressionDeflate = 8;
constexpr uint32_t kCompressionPackBits = 32773;
constexpr uint32_t kCompressionLossyJpeg = 34892;
constexpr uint32_t kPhotometricCfa = 32803;
constexpr uint32_t kPhotometricLinearRaw = 34892;

} // namespace

OpcodeData::~OpcodeData() = default;

// Accepts a device only if its byte-order mark is one of the two TIFF knows. The base class starts
// with little endian until the mark has been read.
DngFileStruct::DngFileStruct(QIODevice* device) : TiffFileStruct(requireDevice(device), LittleEndian)
{
    unsigned short mark = 0;
    try {
        // A failure while reading the mark is folded into the value 0, so that an unreadable
        // device and a foreign format give the caller the same error.
        mark = ReadFormat();
    } catch (...) {
        mark = 0;
    }
    if (mark != LittleEndian && mark != BigEndian)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Can not create DngFileStruct!"));
    // Reading the mark moved the position; the parser begins again at the start of the file.
    Seek(0);
}

DngFileStruct::~DngFileStruct() = default;

// Returns false if there is no raw picture to develop, and raises FileFormatError if there is one
// that is damaged, too large or not supported. The fields below are reset first because the tag
// readers leave a field alone if its tag is absent, and a value from an earlier call would
// otherwise show through.
bool DngFileStruct::ReadMetaData(PContainerNode root)
{
    if (!TagsFileStruct::ReadMetaData(root))
        return false;
    colorCount = 0;
    bitsPerSample = 16;
    BitsPerSample = 16;
    whiteLevel = 65535;
    Compression = 1;
    SamplesPerPixel = 1;
    PhotometricInterpretation = 0;
    SampleFormat = 1;
    Predictor = 1;
    TileWidth = TileLength = 0;
    SwapSamplePairs = Monochrome = false;

    PContainerNode raw;
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    if (!ifd0.IsEmpty()) {
        // Colour tags come before the raw directory: colorCount sizes the black levels there, and
        // fourColor chooses how CFAPattern is translated. The model name must be read before the
        // margins, which are looked up by its id.
        readIdentity(ifd0);
        try {
            readColourTags(ifd0);
        } catch (const MatrixError&) {
            damaged();
        }
        // In TIFF, bit 0 of NewSubfileType marks a reduced image and bit 2 a mask. A directory
        // qualifies with a value such as 0 and is passed over with 1, 4 or 5; one without the tag
        // does not qualify.
        auto fullSize = [](const PContainerNode& c) {
            return has(c, "NewSubfileType") && (u32(c, "NewSubfileType") & 5u) == 0;
        };
        // A directory that lost its entries behind a bad one has lost what
        // makes the picture: developing what is left gives another picture.
        if (endedEarly(ifd0))
            damaged();
        // IFD0 itself is preferred. Otherwise the first full-size SubIFD is taken and later ones
        // are not looked at.
        if (fullSize(ifd0)) {
            raw = ifd0;
        } else {
            for (int i = 0; i < ifd0.SubContainerCount(); ++i) {
                const PContainerNode sub = ifd0.GetSubContainer(i);
                if (sub.Name().startsWith("SubIFD") && fullSize(sub)) {
                    raw = sub;
                    break;
                }
            }
        }
    }
    // Done before the test for a raw directory, so exposure data is filled in even if the function
    // then returns false.
    readExif(root);
    if (raw.IsEmpty())
        return false;
    if (endedEarly(raw))
        damaged();
    readRawDirectory(raw);
    checkRawDirectory(ifd0, raw);
    // Without planes the matrices and black levels would have no size, so this stops before they
    // are built.
    if (DataOffsets.empty() || colorCount == 0)
        return false;
    try {
        completeCalibration();
    } catch (const MatrixError&) {
        damaged();
    }
    // A tiled picture has no strips; 1 replaces the value or default that readRawDirectory stored,
    // and reaches StripRowCount below.
    if (TileWidth != 0 && TileLength != 0)
        RowsPerStrip = 1;
    if (blackLevels.empty())
        blackLevels.assign(colorCount, 0);
    // The margins must be corrected before the layout is applied. The table counts columns as
    // stored, and applyLayout may double the width and the left and right margins together.
    applyCameraMargins();
    applyLayout(u32(raw, "BlackLevelRepeatDim", 0), u32(raw, "BlackLevelRepeatDim", 1));

    // The sums are made in 64 bits so that two large margins cannot wrap around and pass. At least
    // one row and one column must remain, which keeps the subtractions below from going under
    // zero.
    if (rawHeight == 0 || rawWidth == 0 || uint64_t(marginTop) + marginBottom >= rawHeight ||
        uint64_t(marginLeft) + marginRight >= rawWidth)
        return false;
    ImageLength = rawHeight - marginTop - marginBottom;
    ImageWidth = rawWidth - marginLeft - marginRight;
    // Runs once the margins and the visible size are final. Two of these ids take a top margin of
    // 5 from the table, and the third gets the same from applyCameraMargins if its image is tall
    // enough.
    if (cameraId == 0x251ED704 || cameraId == 0x7E6FD4A4 || cameraId == 0x3C05E645)
        MovingMosaic();
    StripRowCount = RowsPerStrip;
    // The check gets the pattern bytes as stored, because cfaPattern is padded to at least 16
    // cells and its size no longer matches the repeat dimensions.
    checkReadable(tagBytes(raw, "CFAPattern"));
    return true;
}

void DngFileStruct::readIdentity(const PContainerNode& ifd0)
{
    if (has(ifd0, "Orientation"))
        orientation = uint16_t(u32(ifd0, "Orientation"));
    if (has(ifd0, "Make"))
        make = tagNode(ifd0, "Make").GetValue(0).toString().trimmed();
    if (has(ifd0, "Model")) {
        model = tagNode(ifd0, "Model").GetValue(0).toString().trimmed();
        const QByteArray latin = model.toLatin1();
        // The id is the CRC-32 of the trimmed Latin-1 model name. Changing the trimming or the
        // encoding changes the ids, and the margin table would no longer match.
        cameraId = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(latin.constData()), uInt(latin.size())));
    }
    if (has(ifd0, "Artist"))
        artist = tagNode(ifd0, "Artist").GetValue(0).toString().trimmed();
    if (has(ifd0, "Copyright"))
        rightsNotice = tagNode(ifd0, "Copyright").GetValue(0).toString().trimmed();
    if (has(ifd0, "DNGVersion")) {
        const PDataNode v = tagNode(ifd0, "DNGVersion");
        DNGVersion = (GetDataNodeByte(v, 0) << 24) | (GetDataNodeByte(v, 1) << 16) | (GetDataNodeByte(v, 2) << 8) |
                     GetDataNodeByte(v, 3);
    }
}

// The number of camera planes is settled by the first source that has one: AnalogBalance, then
// ColorMatrix1. Without ColorMatrix1 the picture is monochrome with one plane, whatever
// AnalogBalance says. Later matrices are sized by that number.
void DngFileStruct::readColourTags(const PContainerNode& ifd0)
{
    int planes = 0;
    if (has(ifd0, "AnalogBalance")) {
        const int n = countOf(ifd0, "AnalogBalance");
        std::vector<double> diagonal;
        for (int i = 0; i < n && i < 4; ++i)
            diagonal.push_back(dbl(ifd0, "AnalogBalance", i));
        planes = int(diagonal.size());
        analogBalance = Diagonal(diagonal);
        if (!finite(analogBalance))
            damaged();
        // Exchanging both rows and columns keeps the matrix diagonal: the gains a, b, c, d end up
        // in the order a, c, b, d, which agrees with the plane order of the colour matrices.
        if (planes == 4) {
            exchangeRows(analogBalance, 1, 2);
            exchangeColumns(analogBalance, 1, 2);
        }
    }
    if (has(ifd0, "BaselineExposure"))
        baselineExposure = dbl(ifd0, "BaselineExposure");
    if (has(ifd0, "ShadowScale"))
        ShadowScale = dbl(ifd0, "ShadowScale");
    if (has(ifd0, "ColorimetricReference"))
        colorimetricReference = uint16_t(u32(ifd0, "ColorimetricReference"));
    if (has(ifd0, "ColorMatrix1")) {
        colorMatrix1 = colourMatrix(ifd0, "ColorMatrix1", planes);
    } else {
        colorMatrix1 = identity(3);
        Monochrome = true;
        planes = 1;
    }
    if (has(ifd0, "ColorMatrix2")) {
        // A copy, so that the second matrix cannot alter the plane count settled above.
        int unused = planes;
        colorMatrix2 = colourMatrix(ifd0, "ColorMatrix2", unused);
    } else {
        colorMatrix2 = colorMatrix1;
    }
    colorCount = uint32_t(planes);
    fourColor = planes == 4;
    if (has(ifd0, "ForwardMatrix1"))
        forwardMatrix1 = forwardMatrix(ifd0, "ForwardMatrix1");
    if (has(ifd0, "ForwardMatrix2"))
        forwardMatrix2 = forwardMatrix(ifd0, "ForwardMatrix2");
    if (has(ifd0, "CalibrationIlluminant1"))
        temperature1 = illuminantKelvin(u32(ifd0, "CalibrationIlluminant1"));
    // Without a second illuminant both temperatures are equal, and the exchange below does not
    // take place.
    temperature2 = has(ifd0, "CalibrationIlluminant2") ? illuminantKelvin(u32(ifd0, "CalibrationIlluminant2"))
                                                       : temperature1;
    // Camera calibrations map camera planes to camera planes, reductions
    // camera planes to three.
    cameraCalibration1 = calibrationMatrix(ifd0, "CameraCalibration1", planes, planes, true, true);
    cameraCalibration2 = calibrationMatrix(ifd0, "CameraCalibration2", planes, planes, true, true);
    reductionMatrix1 = calibrationMatrix(ifd0, "ReductionMatrix1", 3, planes, false, true);
    reductionMatrix2 = calibrationMatrix(ifd0, "ReductionMatrix2", 3, planes, false, true);
    // After this the first set belongs to the lower temperature. With codes 21 and 17 the file
    // gives 6500 and 2850, and the sets change places. What belongs to an illuminant must move
    // with it, so a new field per illuminant needs its own swap here. The hue and saturation maps
    // are read later, hence the flag.
    if (temperature1 > temperature2) {
        std::swap(temperature1, temperature2);
        std::swap(colorMatrix1, colorMatrix2);
        std::swap(forwardMatrix1, forwardMatrix2);
        std::swap(cameraCalibration1, cameraCalibration2);
        std::swap(reductionMatrix1, reductionMatrix2);
        m_temperaturesExchanged = true;
    }
    bool neutral = false;
    // White balance sources in order of preference: a neutral whose values are finite and above
    // zero, then the white point, then automatic balance. One bad value discards the whole
    // neutral. Monochrome pictures get no automatic balance, having one plane.
    if (has(ifd0, "AsShotNeutral")) {
        std::vector<double> values;
        neutral = true;
        for (const QVariant& v : valuesOf(ifd0, "AsShotNeutral")) {
            const double d = v.toDouble();
            neutral = neutral && std::isfinite(d) && d > 0;
            values.push_back(d);
        }
        if (neutral) {
            // Same plane exchange as in the colour matrices, without which the neutral would scale
            // the wrong planes.
            if (values.size() == 4)
                std::swap(values[1], values[2]);
            asShotNeutral = values;
        }
    }
    if (!neutral) {
        if (has(ifd0, "AsShotWhiteXY"))
            whiteXY = {dbl(ifd0, "AsShotWhiteXY", 0), dbl(ifd0, "AsShotWhiteXY", 1)};
        else
            UseAutoWhiteBalance = !Monochrome;
    }
    for (const QVariant& v : valuesOf(ifd0, "LensInfo"))
        lensInfo.append(float(v.toDouble()));
    // The sizes must be read before the maps, as mapEntries judges the value count by them.
    readDims(ifd0, "ProfileHueSatMapDims", HueSatMapDims);
    HueSatMapData1 = mapEntries(ifd0, "ProfileHueSatMapData1", HueSatMapDims);
    HueSatMapData2 = mapEntries(ifd0, "ProfileHueSatMapData2", HueSatMapDims);
    if (m_temperaturesExchanged)
        std::swap(HueSatMapData1, HueSatMapData2);
    readDims(ifd0, "ProfileLookTableDims", LookTableDims);
    LookTableData = mapEntries(ifd0, "ProfileLookTableData", LookTableDims);
    if (has(ifd0, "DefaultBlackRender"))
        DefaultBlackRender = u32(ifd0, "DefaultBlackRender");
    const PDataNode curve = tagNode(ifd0, "ProfileToneCurve");
    // Numbers come in pairs of input and output; an odd one at the end is dropped, so five numbers
    // give two points.
    for (int i = 0; i + 1 < curve.ValueCount(); i += 2)
        ProfileToneCurve.emplace_back(float(curve.GetValue(i).toDouble()), float(curve.GetValue(i + 1).toDouble()));
}

void DngFileStruct::readExif(const PContainerNode& root)
{
    const PContainerNode exif = root.GetSubContainer(QByteArray("EXIF"));
    if (exif.IsEmpty())
        return;
    if (has(exif, "ExposureTime"))
        exposureTime = float(dbl(exif, "ExposureTime"));
    if (has(exif, "FNumber"))
        fNumber = float(dbl(exif, "FNumber"));
    if (has(exif, "FocalLength"))
        focalLength = float(dbl(exif, "FocalLength"));
    if (has(exif, "ISOSpeedRatings"))
        iso = u32(exif, "ISOSpeedRatings");
    if (has(exif, "MaxApertureValue"))
        apertureValue = float(dbl(exif, "MaxApertureValue"));
    // Read after MaxApertureValue so that the aperture in use replaces the lens limit if both are
    // present.
    if (has(exif, "ApertureValue"))
        apertureValue = float(dbl(exif, "ApertureValue"));
}

// Copies the tags of the raw directory into fields and mostly leaves judging them to
// checkRawDirectory. The size must be read first, since the margins and the default strip height
// are derived from it, and SampleFormat must precede the white level.
void DngFileStruct::readRawDirectory(const PContainerNode& raw)
{
    if (has(raw, "Orientation"))
        orientation = uint16_t(u32(raw, "Orientation"));
    Orientation = orientation;
    // The stored size goes to rawWidth and rawHeight. ImageWidth and ImageLength are set later by
    // ReadMetaData to what the margins leave.
    if (has(raw, "ImageWidth"))
        rawWidth = u32(raw, "ImageWidth");
    if (has(raw, "ImageLength"))
        rawHeight = u32(raw, "ImageLength");
    if (countOf(raw, "DefaultScale") >= 2) {
        const float h = float(dbl(raw, "DefaultScale", 0)), v = float(dbl(raw, "DefaultScale", 1));
        // A zero in either direction makes the pair useless, so both keep their earlier values.
        if (h != 0 && v != 0) {
            defaultScaleH = h;
            defaultScaleV = v;
        }
    }
    if (countOf(raw, "ActiveArea") >= 4) {
        const uint32_t top = u32(raw, "ActiveArea", 0), left = u32(raw, "ActiveArea", 1);
        const uint32_t bottom = u32(raw, "ActiveArea", 2), right = u32(raw, "ActiveArea", 3);
        // The area is given as edges and kept as margins. For 4000 rows and an area from row 20 to
        // 3980, both margins are 20. The top and left margins stop at half the size, and an edge
        // beyond the image gives a margin of 0 instead of wrapping around.
        marginTop = std::min(top, rawHeight / 2);
        marginLeft = std::min(left, rawWidth / 2);
        marginBottom = std::min(rawHeight > bottom ? rawHeight - bottom : 0u, bottom);
        marginRight = std::min(rawWidth > right ? rawWidth - right : 0u, right);
    }
    if (countOf(raw, "DefaultCropOrigin") >= 2)
        for (const QVariant& v : valuesOf(raw, "DefaultCropOrigin"))
            defaultCropOrigin.push_back(toU32(v));
    if (countOf(raw, "DefaultCropSize") >= 2)
        for (const QVariant& v : valuesOf(raw, "DefaultCropSize"))
            defaultCropSize.push_back(toU32(v));
    if (has(raw, "PhotometricInterpretation"))
        PhotometricInterpretation = u32(raw, "PhotometricInterpretation");
    if (has(raw, "ResolutionUnit"))
        ResolutionUnit = uint16_t(u32(raw, "ResolutionUnit"));
    if (has(raw, "XResolution"))
        XResolution = dbl(raw, "XResolution");
    if (has(raw, "YResolution"))
        YResolution = dbl(raw, "YResolution");
    if (has(raw, "Compression")) {
        const uint32_t c = u32(raw, "Compression");
        // These known but undecodable methods are refused by name; other unknown codes are refused
        // later by checkReadable with the general message.
        const char* name = c == 5 ? "LZW" : c == 6 ? "OldJPEG" : c == 32946 ? "OldDeflate" : nullptr;
        if (name)
            throw FileFormatError(
                QCoreApplication::translate("FileFormat", "Unsupported compression: %1").arg(QLatin1String(name)));
        Compression = c;
    }
    if (has(raw, "SampleFormat")) {
        const uint32_t f = u32(raw, "SampleFormat");
        // An unknown value is ignored, leaving 1, the unsigned integer format set by ReadMetaData.
        // Predictor below is treated likewise.
        if (f >= 1 && f <= 3)
            SampleFormat = f;
    }
    if (has(raw, "Predictor")) {
        const uint32_t p = u32(raw, "Predictor");
        if ((p >= 1 && p <= 3) || (p >= 34892 && p <= 34895))
            Predictor = p;
    }
    if (has(raw, "SamplesPerPixel"))
        SamplesPerPixel = u32(raw, "SamplesPerPixel");
    if (has(raw, "BitsPerSample")) {
        // The white level starts from the depth, 16383 for 14 bits, and is then replaced by
        // weightier sources below. A shift by 32 or more would be undefined.
        bitsPerSample = BitsPerSample = u32(raw, "BitsPerSample");
        // Depths of 32 bits and more hold every 32-bit level.
        whiteLevel = bitsPerSample < 32 ? (1u << bitsPerSample) - 1u : 0xFFFFFFFFu;
    }
    // Floating-point samples are scaled to a white of 1 unless the file says
    // otherwise.
    if (SampleFormat == 3)
        whiteLevel = 1;
    // A stored white of 0 would leave no range to scale, so it counts as not given.
    if (has(raw, "WhiteLevel") && u32(raw, "WhiteLevel") != 0)
        whiteLevel = u32(raw, "WhiteLevel");
    if (has(raw, "BlackLevel")) {
        const int n = countOf(raw, "BlackLevel");
        // The first value serves all planes unless the tag has at least one per plane. With three
        // planes, a single 512 becomes 512, 512, 512. This is why colorCount must be known here.
        blackLevels.assign(colorCount, uint16_t(u32(raw, "BlackLevel", 0)));
        if (n >= int(colorCount) && colorCount >= 2)
            for (uint32_t i = 1; i < colorCount; ++i)
                blackLevels[i] = uint16_t(u32(raw, "BlackLevel", int(i)));
    }
    // Overrides the value that readColourTags may have taken from IFD0.
    if (has(raw, "DefaultBlackRender"))
        DefaultBlackRender = u32(raw, "DefaultBlackRender");
    BlackLevelDeltaH = deltas(raw, "BlackLevelDeltaH");
    BlackLevelDeltaV = deltas(raw, "BlackLevelDeltaV");
    // Plane colour codes: CFAPattern holds indexes into them. The default
    // names the planes in order.
    CFAPlaneColor = has(raw, "CFAPlaneColor") ? tagBytes(raw, "CFAPlaneColor") : QByteArray("\0\1\2\3", 4);
    if (countOf(raw, "CFARepeatPatternDIM") >= 2) {
        cfaRepeatRows = u32(raw, "CFARepeatPatternDIM", 0);
        cfaRepeatCols = u32(raw, "CFARepeatPatternDIM", 1);
        xTransLayout = cfaRepeatRows == 6 && cfaRepeatCols == 6;
    }
    if (has(raw, "CFAPattern")) {
        const QByteArray bytes = tagBytes(raw, "CFAPattern");
        const int n = bytes.size();
        if (n > 0) {
            QByteArray translated(n, '\0');
            for (int i = 0; i < n; ++i) {
                int code = static_cast<unsigned char>(bytes[i]);
                // With four colours a cell is an index into the plane colours and must lie inside
                // that list. With three it goes to CfaRgb directly and CFAPlaneColor is not
                // consulted.
                if (fourColor) {
                    if (code >= CFAPlaneColor.size())
                        damaged();
                    code = static_cast<unsigned char>(CFAPlaneColor[code]);
                    translated[i] = char(CfaGcmy(code));
                } else {
                    translated[i] = char(CfaRgb(code));
                }
            }
            // Short patterns are repeated to fill 16 cells, so a 2 by 2 pattern is stored four
            // times; a 6 by 6 pattern keeps its 36 cells and is stored once. Only whole copies are
            // written.
            const int size = std::max(16, n);
            cfaPattern = QByteArray(size, '\0');
            for (int k = 0; k < size / n; ++k)
                for (int i = 0; i < n; ++i)
                    cfaPattern[k * n + i] = translated[i];
        }
    }
    if (has(raw, "CFALayout"))
        cfaLayout = u32(raw, "CFALayout");
    // Strips are taken if both kinds of offsets exist; checkRawDirectory then rejects that
    // mixture.
    const char* offsets = has(raw, "StripOffsets") ? "StripOffsets" : "TileOffsets";
    DataOffsets.clear();
    for (const QVariant& v : valuesOf(raw, offsets))
        DataOffsets.push_back(toU32(v));
    if (has(raw, "TileWidth"))
        TileWidth = u32(raw, "TileWidth");
    if (has(raw, "TileLength"))
        TileLength = u32(raw, "TileLength");
    // Without the tag the whole image is one strip, as in TIFF.
    RowsPerStrip = has(raw, "RowsPerStrip") ? u32(raw, "RowsPerStrip") : rawHeight;
    if (has(raw, "LinearizationTable")) {
        linearizationCurve.clear();
        for (const QVariant& v : valuesOf(raw, "LinearizationTable"))
            linearizationCurve.push_back(toU32(v));
    }
    if (has(raw, "OpcodeList1"))
        OpcodeList1 = CreateOpcodeList(tagBytes(raw, "OpcodeList1"));
    if (has(raw, "OpcodeList2"))
        OpcodeList2 = CreateOpcodeList(tagBytes(raw, "OpcodeList2"));
    if (has(raw, "OpcodeList3"))
        OpcodeList3 = CreateOpcodeList(tagBytes(raw, "OpcodeList3"));
}

// Judges the directory as stored, so it must run before margins and layout change the width or the
// strip height. Otherwise the number of strips or tiles would be compared with another image.
void DngFileStruct::checkRawDirectory(const PContainerNode& ifd0, const PContainerNode& raw) const
{
    // What the raw image cannot be read without; the defaults of a missing
    // tag describe another image.
    for (const char* name : {"ImageWidth", "ImageLength", "BitsPerSample", "Compression", "SamplesPerPixel",
                             "PhotometricInterpretation"})
        if (!has(raw, name))
            damaged();
    // The product is made in 64 bits; two 32-bit sides could wrap around and appear small.
    if (rawWidth > kMaxSide || rawHeight > kMaxSide || uint64_t(rawWidth) * rawHeight > kMaxPixels)
        tooLarge();
    if (rawWidth == 0 || rawHeight == 0)
        damaged();
    // Strips or tiles, as many as cover the image.
    uint64_t units = 0;
    if (has(raw, "TileOffsets") || has(raw, "TileWidth") || has(raw, "TileLength")) {
        if (has(raw, "StripOffsets") || !has(raw, "TileOffsets") || TileWidth == 0 || TileLength == 0)
            damaged();
        // Rounds up in both directions, because tiles at the right and bottom edges may reach past
        // the image. For 6000 by 4000 and tiles of 256 that is 24 times 16, or 384 offsets.
        units = ((uint64_t(rawWidth) + TileWidth - 1) / TileWidth) * ((uint64_t(rawHeight) + TileLength - 1) / TileLength);
    } else {
        if (!has(raw, "StripOffsets") || RowsPerStrip == 0)
            damaged();
        // The last strip may be shorter: 4000 rows in strips of 64 need 63 offsets.
        units = (uint64_t(rawHeight) + RowsPerStrip - 1) / RowsPerStrip;
    }
    if (uint64_t(DataOffsets.size()) != units)
        damaged();
    // A colour mosaic needs its pattern and its colours; a grey picture is
    // linear raw data of one sample.
    switch (PhotometricInterpretation) {
    case kPhotometricCfa:
        if (!has(raw, "CFAPattern") || !has(ifd0, "ColorMatrix1"))
            damaged();
        // A three-colour mosaic without one of its colours has no samples to
        // demosaic that colour from: it would develop with false colours.
        // The file's own cells decide: the record's copies of a pattern whose
        // size does not divide 16 end in cells of red that no cell named.
        if (!fourColor) {
            const QByteArray cells = cfaPattern.left(tagBytes(raw, "CFAPattern").size());
            for (char colour : {'\0', '\1', '\2'})
                if (!cells.contains(colour))
                    damaged();
        }
        break;
    case kPhotometricLinearRaw:
        if (SamplesPerPixel != 1 && !has(ifd0, "ColorMatrix1"))
            damaged();
        break;
    default:
        unsupported();
    }
}

// Fills in absent calibrations and multiplies them into the colour matrices. The order of the
// fallbacks matters, since the second calibration takes the first one, which must already be set.
void DngFileStruct::completeCalibration()
{
    const int n = int(colorCount);
    if (analogBalance.rows() == 0)
        analogBalance = identity(n);
    if (cameraCalibration1.rows() == 0)
        cameraCalibration1 = identity(n);
    if (cameraCalibration2.rows() == 0)
        cameraCalibration2 = cameraCalibration1;
    // A monochrome file has a 3 by 3 identity as colour matrix but a single plane, so factors
    // sized by the plane count would not fit it.
    if (!Monochrome) {
        colorMatrix1 = analogBalance * cameraCalibration1 * colorMatrix1;
        colorMatrix2 = analogBalance * cameraCalibration2 * colorMatrix2;
        // Checked again although the factors were finite, because their products can overflow.
        if (!finite(colorMatrix1) || !finite(colorMatrix2))
            damaged();
    }
    // A nonzero reference takes the shadow setting to zero and the tone curve to identity.
    if (colorimetricReference != 0) {
        Shadows = 0;
        toneFunction = &DataStorage::raw_1d_identity::Get();
    }
    if (DefaultBlackRender == 1)
        Shadows = 0;
}

// Replaces margins for particular cameras, overriding ActiveArea. A row may set some sides and
// keep others: the one with 35 and 76 fixes top and left, while right and bottom stay as the file
// gave them.
void DngFileStruct::applyCameraMargins()
{
    for (const CameraMargins& row : kCameraMargins) {
        // The test for 0 matters because the unused places of the table are 0 and would match a
        // file without a model name.
        if (std::find(std::begin(row.ids), std::end(row.ids), cameraId) == std::end(row.ids) || cameraId == 0)
            continue;
        if (row.top >= 0)
            marginTop = uint32_t(row.top);
        if (row.left >= 0)
            marginLeft = uint32_t(row.left);
        if (row.right >= 0)
            marginRight = uint32_t(row.right);
        if (row.bottom >= 0)
            marginBottom = uint32_t(row.bottom);
        return;
    }
    // Cameras whose correction needs more than fixed margins. The first gets a fixed width of 5264
    // with 64 columns cut, leaving 5200. The second keeps 6032 columns, so a width of 6080 gives a
    // right margin of 48.
    if (cameraId == 0xFC50365B) {
        rawWidth = 5264;
        marginTop = marginLeft = marginBottom = 0;
        marginRight = 64;
    } else if (cameraId == 0x3C05E645) {
        if (rawWidth > 6032)
            marginRight = rawWidth - 6032;
        if (rawHeight > 4032) {
            marginTop = 5;
            marginBottom = 1;
        }
    }
}

// Settles the sample layout, and must run once per reading because it doubles widths in place.
void DngFileStruct::applyLayout(uint32_t blackRepeatRows, uint32_t blackRepeatCols)
{
    exrLayout = false;
    if (SamplesPerPixel == 2) {
        exposureScale = std::pow(2.0, baselineExposure);
        exrLayout = cfaLayout == 1;
        // Two samples per pixel are read as two neighbouring pixels of one sample. A row of 2000
        // pairs becomes 4000 columns, and the tile width and side margins double with it, so that
        // the samples in a row remain the same.
        if (exrLayout) {
            rawWidth *= 2;
            marginLeft *= 2;
            marginRight *= 2;
            TileWidth *= 2;
            SamplesPerPixel = 1;
            SafeVector<short> wide;
            wide.reserve(BlackLevelDeltaH.size() * 2);
            // Column corrections are indexed by column, so each is written twice to serve both
            // halves of its pair.
            for (short d : static_cast<const std::vector<short>&>(BlackLevelDeltaH)) {
                wide.push_back(d);
                wide.push_back(d);
            }
            BlackLevelDeltaH.swap(wide);
            SwapSamplePairs = blackRepeatRows == 1 && blackRepeatCols == 1;
        }
    }
    if (cfaLayout == 2 || exrLayout) {
        // The factors are 1 over the root of 2 and the root of 2. Their product is 1, so the
        // picture's area is kept while its proportions change by 2. They replace DefaultScale.
        defaultScaleH = 0.70710677f;
        defaultScaleV = 1.4142135f;
    }
    if (PhotometricInterpretation != kPhotometricLinearRaw)
        mosaicType = fourColor ? 1 : cfaLayout == 2 ? 2 : exrLayout ? 3 : xTransLayout ? 4 : 5;
}

unsigned DngFileStruct::planeColours() const
{
    return fourColor ? 4 : Monochrome ? 1 : 3;
}

// Last gate before decoding: raises an error if depth, compression, size or pattern do not suit a
// reader. It needs the final fields, as chooseReader works on the object after applyLayout has
// changed it.
void DngFileStruct::checkReadable(const QByteArray& rawPattern) const
{
    const bool isFloat = SampleFormat == 3;
    const uint32_t bits = BitsPerSample;
    switch (Compression) {
    case kCompressionNone:
        // Floating-point samples are accepted here and under Deflate; the other compressions take
        // integers only.
        if (isFloat ? !(bits == 16 || bits == 24 || bits == 32)
                    : !(bits == 8 || bits == 10 || bits == 12 || bits == 14 || bits == 16))
            unsupported();
        break;
    case kCompressionLosslessJpeg:
        if (isFloat || bits < 8 || bits > 16)
            unsupported();
        break;
    case kCompressionDeflate:
        // The Deflate decoder delivers whole bytes or words.
        if (isFloat ? !(bits == 16 || bits == 24 || bits == 32) : !(bits == 8 || bits == 16))
            unsupported();
        break;
    case kCompressionPackBits:
        if (isFloat || !(bits == 8 || bits == 16))
            unsupported();
        break;
    case kCompressionLossyJpeg:
        if (isFloat || bits != 8)
            unsupported();
        break;
    default:
        unsupported();
    }
    if (SamplesPerPixel == 0)
        damaged();
    if (SamplesPerPixel > 4)
        unsupported();
    if (rawWidth == 0 || rawHeight == 0)
        damaged();
    // Repeated from checkRawDirectory because the margins and the layout may have changed rawWidth
    // since.
    if (rawWidth > kMaxSide || rawHeight > kMaxSide || uint64_t(rawWidth) * rawHeight > kMaxPixels)
        tooLarge();
    const bool tiled = TileWidth != 0 && TileLength != 0;
    if (tiled) {
        // A tile may exceed the image only as far as a buffer of 256 MiB allows.
        const uint64_t tileSamples = uint64_t(TileWidth) * TileLength * SamplesPerPixel;
        const uint64_t imageSamples = uint64_t(rawWidth) * rawHeight * SamplesPerPixel;
        // A large tile alone is no error. It is refused if it holds more than 2^26 samples and
        // also more than four times the samples of the image.
        if (TileWidth > kMaxSide || TileLength > kMaxSide ||
            (tileSamples > (uint64_t(1) << 26) && tileSamples > imageSamples * 4))
            damaged();
    }
    // SetCodec passes the row size as an unsigned int, which a larger value would not fit.
    if (Compression == kCompressionDeflate && DeflateRowBytes() > 0xFFFFFFFFu)
        damaged();

    const Reader reader = chooseReader();
    if (!reader)
        unsupported();
    // The reader must fill exactly as many colour planes as the calibration has.
    if (readerSlots(reader) != planeColours())
        damaged();
    // The pattern readers need a pattern of the shape their table holds.
    const bool rect = reader == &DngFileStruct::ReadFullCFAUInt16 || reader == &DngFileStruct::ReadFullCFAFloat16 ||
                      reader == &DngFileStruct::ReadFullCFAFloat24 || reader == &DngFileStruct::ReadFullCFAFloat32 ||
                      reader == &DngFileStruct::ReadFullGCMYUInt16 || reader == &DngFileStruct::ReadFullGCMYFloat16 ||
                      reader == &DngFileStruct::ReadFullGCMYFloat24 || reader == &DngFileStruct::ReadFullGCMYFloat32 ||
                      reader == &DngFileStruct::ReadFullEXRUInt16 || reader == &DngFileStruct::ReadFullEXRFloat16 ||
                      reader == &DngFileStruct::ReadFullEXRFloat24 || reader == &DngFileStruct::ReadFullEXRFloat32;
    const bool staggered = reader == &DngFileStruct::ReadFullStaggeredCFAUInt16 ||
                           reader == &DngFileStruct::ReadFullStaggeredCFAFloat16 ||
                           reader == &DngFileStruct::ReadFullStaggeredCFAFloat24 ||
                           reader == &DngFileStruct::ReadFullStaggeredCFAFloat32;
    const bool sixBySix = reader == &DngFileStruct::ReadFullCFA6x6UInt16 ||
                          reader == &DngFileStruct::ReadFullCFA6x6Float16 ||
                          reader == &DngFileStruct::ReadFullCFA6x6Float24 ||
                          reader == &DngFileStruct::ReadFullCFA6x6Float32;
    if (rect || staggered || sixBySix) {
        // The cell count must equal rows times columns, so a 2 by 2 repeat needs 4 bytes. The
        // product is taken in 64 bits to keep odd dimensions from wrapping to a matching size.
        if (rawPattern.isEmpty() || uint64_t(rawPattern.size()) != uint64_t(cfaRepeatRows) * cfaRepeatCols)
            damaged();
        const uint32_t r = cfaRepeatRows, c = cfaRepeatCols;
        // Six by six patterns must be exact, staggered ones are 4 columns wide, and the rest 2
        // columns wide with 1, 2, 4 or 8 rows.
        const bool fits = sixBySix    ? (r == 6 && c == 6)
                          : staggered ? (c == 4 && (r == 1 || r == 2 || r == 4))
                                      : (c == 2 && (r == 1 || r == 2 || r == 4 || r == 8));
        if (!fits)
            unsupported();
    }
    // Swapping works on pairs of columns, so an odd width or an odd start would split a pair.
    if (SwapSamplePairs && ((ImageWidth & 1u) || (marginLeft & 1u) || (tiled && (TileWidth & 1u))))
        damaged();
    for (unsigned short black : blackLevels)
        if (black >= whiteLevel)
            damaged();
}

// Bytes in one decoded row, rounded up to whole bytes. Tiles count their full width, even where
// they pass the image edge: 256 pixels of 3 samples at 16 bits give 1536.
uint64_t DngFileStruct::DeflateRowBytes() const
{
    const bool tiled = TileWidth != 0 && TileLength != 0;
    const uint64_t width = tiled ? TileWidth : rawWidth;
    return (width * SamplesPerPixel * BitsPerSample + 7) / 8;
}

bool DngFileStruct::Category16() const
{
    return DNGVersion - 1u < 0x0100FFFFu;
}

// Chooses the decoder from the checked fields and installs it through the one-argument overload.
// PackedBits is cleared first, since ReadStoredRows uses it to tell whether rows may end inside a
// byte.
void DngFileStruct::SetCodec()
{
    const bool tiled = TileWidth != 0 && TileLength != 0;
    std::shared_ptr<Codecs::BaseCodec> codec;
    PackedBits = 0;
    switch (Compression) {
    case kCompressionLosslessJpeg:
        if (tiled)
            codec = std::make_shared<Codecs::TileJpegCodec>(this, Category16());
        else
            codec = std::make_shared<Codecs::StripJpegCodec>(this, Category16());
        break;
    case kCompressionDeflate:
        codec = std::make_shared<Codecs::DNGZipCodec>(this, Predictor, unsigned(DeflateRowBytes()), SamplesPerPixel);
        break;
    case kCompressionPackBits:
        codec = std::make_shared<Codecs::DNGPackBitsCodec>(this);
        break;
    case kCompressionLossyJpeg:
        if (tiled)
            codec = std::make_shared<Codecs::TileLossyJpegCodec>(this);
        else
            codec = std::make_shared<Codecs::StripLossyJpegCodec>(this);
        break;
    default:
        switch (BitsPerSample) {
        case 8: codec = std::make_shared<Codecs::Dng8Bit>(this); break;
        case 10: codec = std::make_shared<Codecs::Dng10Bit>(this); break;
        case 12: codec = std::make_shared<Codecs::Raw12Bit>(this); break;
        case 14: codec = std::make_shared<Codecs::Dng14Bit>(this); break;
        default: break;
        }
        // Set for 10, 12 and 14 bits. Uncompressed samples of 16 bits or more get no codec here,
        // and 8-bit rows always end on a byte.
        if (codec && BitsPerSample != 8)
            PackedBits = BitsPerSample;
    }
    if (codec)
        SetCodec(codec);
}

// Returns the number of samples decoded, which is below perRow times rows if the data ends early.
// The buffer must have room for perRow times rows samples.
int64_t DngFileStruct::ReadStoredRows(uint16_t* samples, size_t perRow, size_t rows)
{
    const uint64_t count = uint64_t(perRow) * rows;
    // Rows that end on a whole byte can be read in one go. At 12 bits, 4000 samples take 48000
    // bits and qualify, whereas 4001 take 48012, leaving 4 padding bits that must be skipped after
    // each row.
    if (PackedBits == 0 || uint64_t(perRow) * PackedBits % 8 == 0 || !Codec())
        return ReadDecoded(samples, unsigned(count));
    int64_t done = 0;
    for (size_t r = 0; r < rows; ++r) {
        const int64_t got = ReadDecoded(samples + r * perRow, unsigned(perRow));
        if (got > 0)
            done += got;
        // A short row ends the reading, as the position in the data is no longer known to be at a
        // row start. Its samples are already counted.
        if (got != int64_t(perRow))
            break;
        // The next row begins on the next byte. The 12-bit groups carry over
        // a Reset (other containers continue them across strips), the bit
        // buffers of 10 and 14 bits do not.
        if (auto* groups = dynamic_cast<Codecs::Raw12Bit*>(Codec().get()))
            groups->StartOnByte();
        else
            Codec()->Reset();
    }
    return done;
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
