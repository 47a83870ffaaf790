// The small tag types: 'XYZ ', 'sf32' (a 3x3 matrix), 'chrm', 'dtim', and the
// raw byte blocks kept for every tag the engine does not interpret.
#include <memory>

#include <QtGlobal>

#include "cmm/FixedPoint.h"
#include "cmm/IccRecords.h"
#include "cmm/TagStream_p.h"
#include "cmm/TagTypeIO_p.h"

namespace Ombri {
namespace CMM {

namespace {

// A type value some old writers put in XYZ tags.
constexpr icTagTypeSignature kLegacyXYZType = 0x07C3B10C;

} // namespace

// Returns a new record that the caller owns, or null when the header, the type or the number
// cannot be read. The size argument is not consulted.
sCIEXYZ* LoadXYZTag(sTagIO& io, unsigned long size)
{
    QDataStream& s = *io.stream;
    icTagTypeSignature type = 0;
    if (!ReadTagBase(s, type))
        return nullptr;
    if (type != icSigXYZType && type != kLegacyXYZType) {
        ReportBadTagType(s, type);
        return nullptr;
    }
    // One number, whatever the size says.
    icXYZNumber number;
    s >> number;
    if (s.status() != QDataStream::Ok)
        return nullptr;
    // Allocated after the last check that can fail, so no error path above has anything to free.
    auto xyz = std::make_unique<sCIEXYZ>();
    Set(*xyz, number);
    return xyz.release();
}

// The type written is the standard one whatever the loaded tag had, so a tag read with the legacy
// type changes its type when it is saved.
bool SaveXYZTag(sTagIO& io, const sCIEXYZ& xyz)
{
    QDataStream& s = *io.stream;
    if (!WriteTagBase(s, icSigXYZType))
        return false;
    icXYZNumber number;
    Set(number, xyz);
    s << number;
    return s.status() == QDataStream::Ok;
}

// Reads the nine numbers row by row, the order SaveMatrixTag writes them in. The caller owns the
// result. Spare bytes after the ninth number stay unread, so the stream may stop short of the end
// of the tag.
mat33real_t* LoadMatrixTag(sTagIO& io, unsigned long size)
{
    QDataStream& s = *io.stream;
    icTagTypeSignature type = 0;
    if (!ReadTagBase(s, type))
        return nullptr;
    if (type != icSigS15Fixed16ArrayType) {
        ReportBadTagType(s, type);
        return nullptr;
    }
    // Nine numbers after the 8-byte start, with at most 11 bytes to spare.
    if (size < 44 || size > 55) {
        // The accepted sizes are those where (size - 8) / 12 gives three whole rows: 44 gives 36 /
        // 12 = 3, 55 gives 47 / 12 = 3, while 56 gives 48 / 12 = 4.
        MarkCorrupt(s);
        qCritical("Bad array size of %lu entries.\n", size / 12);
        return nullptr;
    }
    auto m = std::make_unique<mat33real_t>();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            qint32 v = 0;
            s >> v;
            m->m[r][c] = S15Fixed16ToFloat(v);
        }
    }
    // QDataStream keeps its first error until it is reset, so one check covers all nine reads; the
    // half-filled matrix is then freed by the unique_ptr.
    if (s.status() != QDataStream::Ok)
        return nullptr;
    return m.release();
}

bool SaveMatrixTag(sTagIO& io, const mat33real_t& m)
{
    QDataStream& s = *io.stream;
    if (!WriteTagBase(s, icSigS15Fixed16ArrayType))
        return false;
    // The qint32 cast fixes the width at four bytes for each number, which makes the 8 + 9 * 4 =
    // 44 bytes that LoadMatrixTag asks for as its minimum.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            s << qint32(FloatToS15Fixed16(m.m[r][c]));
    return s.status() == QDataStream::Ok;
}

sCIExyYTriple* LoadChromaticityTag(sTagIO& io, unsigned long size)
{
    QDataStream& s = *io.stream;
    icTagTypeSignature type = 0;
    if (!ReadTagBase(s, type))
        return nullptr;
    if (type != icSigChromaticityType) {
        ReportBadTagType(s, type);
        return nullptr;
    }
    quint16 channels = 0;
    quint16 colorant = 0;
    // The colorant word is read to move the stream on to the coordinates; its value is neither
    // checked nor kept.
    s >> channels >> colorant;
    if (s.status() != QDataStream::Ok)
        return nullptr;
    if (channels != 3) {
        MarkCorrupt(s);
        qCritical("Bad channels count %d.\n", int(channels));
        return nullptr;
    }
    auto primaries = std::make_unique<sCIExyYTriple>();
    for (sCIExyY* p : {&primaries->Red, &primaries->Green, &primaries->Blue}) {
        qint32 x = 0, y = 0;
        s >> x >> y;
        p->x = S15Fixed16ToFloat(x);
        p->y = S15Fixed16ToFloat(y);
        // The tag stores x and y alone, so the luminance gets a fixed value here.
        p->Y = 1.0f;
    }
    if (s.status() != QDataStream::Ok)
        return nullptr;
    return primaries.release();
}

// Y is not written: a primary saved with another luminance comes back from LoadChromaticityTag
// with Y = 1.
bool SaveChromaticityTag(sTagIO& io, const sCIExyYTriple& primaries)
{
    QDataStream& s = *io.stream;
    if (!WriteTagBase(s, icSigChromaticityType))
        return false;
    s << quint16(3) << quint16(0);
    // Same order and width as the loader: red, green, blue, each as x then y in four bytes.
    for (const sCIExyY* p : {&primaries.Red, &primaries.Green, &primaries.Blue})
        s << qint32(FloatToS15Fixed16(p->x)) << qint32(FloatToS15Fixed16(p->y));
    return s.status() == QDataStream::Ok;
}

QDateTime* LoadDateTimeTag(sTagIO& io, unsigned long size)
{
    QDataStream& s = *io.stream;
    icTagTypeSignature type = 0;
    if (!ReadTagBase(s, type))
        return nullptr;
    if (type != icSigDateTimeType) {
        ReportBadTagType(s, type);
        return nullptr;
    }
    icDateTimeNumber number;
    s >> number;
    if (s.status() != QDataStream::Ok)
        return nullptr;
    // The fields are handed to Set as read; this function makes no range check on the date or time
    // itself.
    auto dt = std::make_unique<QDateTime>();
    Set(*dt, number);
    return dt.release();
}

bool SaveDateTimeTag(sTagIO& io, const QDateTime& dt)
{
    QDataStream& s = *io.stream;
    if (!WriteTagBase(s, icSigDateTimeType))
        return false;
    icDateTimeNumber number;
    Set(number, dt);
    s << number;
    return s.status() == QDataStream::Ok;
}

// Unlike the loaders above, this one reads no type header: the block starts wherever the stream
// stands and is kept byte for byte. SaveRawTag adds no header either, so a type signature has to
// be part of the bytes.
QByteArray* LoadRawTag(sTagIO& io, unsigned long size)
{
    QDataStream& s = *io.stream;
    // The caller has checked the tag against the profile; the device holds at
    // least `size` bytes, and whatever does not arrive is zero.
    if (size == 0 || static_cast<int64_t>(size) > BytesRemaining(s))
        return nullptr;
    // Comes after the check against the remaining bytes, so a size larger than the rest of the
    // stream is refused before memory is taken for it.
    auto bytes = std::make_unique<QByteArray>(static_cast<int>(size), '\0');
    if (!ReadBlock(s, bytes->data(), static_cast<int64_t>(size)))
        return nullptr;
    return bytes.release();
}

bool SaveRawTag(sTagIO& io, const QByteArray& bytes)
{
    return WriteBlock(*io.stream, bytes.constData(), bytes.size());
}

} // namespace CMM
} // namespace Ombri
