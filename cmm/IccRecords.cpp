/*
 * Moves the fixed ICC records between a stream and structs, and converts their raw numbers to
 * usable types. The stream operators copy fields in file order without scaling; the Set overloads
 * then turn fixed-point XYZ into floats and date numbers into QDateTime, or back. Errors travel in
 * the stream status, which the caller has to check after reading or writing. Only the header
 * reader judges content, by its magic number.
 */
#include "cmm/IccRecords.h"

#include <QDataStream>
#include <QIODevice>
#include <QtGlobal>

#include "cmm/FixedPoint.h"

namespace Ombri {
namespace CMM {

QDataStream& operator>>(QDataStream& stream, icDateTimeNumber& dt)
{
    stream >> dt.year >> dt.month >> dt.day >> dt.hours >> dt.minutes >> dt.seconds;
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const icDateTimeNumber& dt)
{
    stream << dt.year << dt.month << dt.day << dt.hours << dt.minutes << dt.seconds;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, icXYZNumber& xyz)
{
    // Reads the raw 15.16 integers; Set does the division by 65536.
    qint32 x = 0, y = 0, z = 0;
    stream >> x >> y >> z;
    xyz.X = x;
    xyz.Y = y;
    xyz.Z = z;
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const icXYZNumber& xyz)
{
    stream << qint32(xyz.X) << qint32(xyz.Y) << qint32(xyz.Z);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, icHeader& h)
{
    // The order of reads is the file layout, so fields cannot be rearranged. The sizes add up to
    // 24 + 12 + 32 + 12 + 4 + 16 + 28 = 128 bytes.
    quint32 size = 0, cmmId = 0, version = 0, deviceClass = 0, colorSpace = 0, pcs = 0;
    stream >> size >> cmmId >> version >> deviceClass >> colorSpace >> pcs;
    h.size = size;
    h.cmmId = cmmId;
    h.version = version;
    h.deviceClass = deviceClass;
    h.colorSpace = colorSpace;
    h.pcs = pcs;
    stream >> h.date;
    quint32 magic = 0, platform = 0, flags = 0, manufacturer = 0, model = 0, attr0 = 0, attr1 = 0, intent = 0;
    stream >> magic >> platform >> flags >> manufacturer >> model >> attr0 >> attr1 >> intent;
    h.magic = magic;
    h.platform = platform;
    h.flags = flags;
    h.manufacturer = manufacturer;
    h.model = model;
    h.attributes[0] = attr0;
    h.attributes[1] = attr1;
    h.renderingIntent = intent;
    stream >> h.illuminant;
    quint32 creator = 0;
    stream >> creator;
    h.creator = creator;
    if (stream.readRawData(reinterpret_cast<char*>(h.profileID.data()), int(h.profileID.size()))
        != int(h.profileID.size())) {
        // A short read clears the whole array, so no partly filled ID is left behind, and marks
        // the stream as failed for the final check.
        h.profileID.fill(0);
        stream.setStatus(QDataStream::ReadPastEnd);
    }
    if (stream.readRawData(reinterpret_cast<char*>(h.reserved.data()), int(h.reserved.size()))
        != int(h.reserved.size())) {
        h.reserved.fill(0);
        stream.setStatus(QDataStream::ReadPastEnd);
    }
    if (stream.status() != QDataStream::Ok || h.magic != icMagicNumber) {
        // QDataStream keeps its first error and ignores later setStatus calls, so the status must
        // be reset before ReadPastEnd can be replaced by ReadCorruptData.
        stream.resetStatus();
        stream.setStatus(QDataStream::ReadCorruptData);
        qCritical("Corrupted profile header\n");
    }
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const icHeader& h)
{
    // Writes the fields as they stand. The caller has to fill in size and magic first: a default
    // header has magic 0, which the reader refuses.
    stream << quint32(h.size) << quint32(h.cmmId) << quint32(h.version) << quint32(h.deviceClass)
           << quint32(h.colorSpace) << quint32(h.pcs);
    stream << h.date;
    stream << quint32(h.magic) << quint32(h.platform) << quint32(h.flags) << quint32(h.manufacturer)
           << quint32(h.model) << quint32(h.attributes[0]) << quint32(h.attributes[1])
           << quint32(h.renderingIntent);
    stream << h.illuminant;
    stream << quint32(h.creator);
    if (stream.writeRawData(reinterpret_cast<const char*>(h.profileID.data()), int(h.profileID.size()))
            != int(h.profileID.size())
        || stream.writeRawData(reinterpret_cast<const char*>(h.reserved.data()), int(h.reserved.size()))
            != int(h.reserved.size()))
        stream.setStatus(QDataStream::WriteFailed);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, icTag& tag)
{
    tag.offset = 0;
    tag.size = 0;
    quint32 sig = 0, offset = 0, size = 0;
    // A failed read is reported only through the stream status.
    stream >> sig >> offset >> size;
    tag.sig = sig;
    tag.offset = offset;
    tag.size = size;
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const icTag& tag)
{
    stream << quint32(tag.sig) << quint32(tag.offset) << quint32(tag.size);
    return stream;
}

void Set(QDateTime& out, const icDateTimeNumber& in)
{
    const QDate date(in.year, in.month, in.day);
    const QTime time(in.hours, in.minutes, in.seconds);
    // QDateTime replaces an invalid time with midnight when the date is valid, so hour 25 on a
    // good date yields 00:00 instead of an invalid result.
    out = QDateTime(date, time, Qt::UTC);
}

void Set(icDateTimeNumber& out, const QDateTime& in)
{
    if (!in.isValid()) {
        out = icDateTimeNumber();
        return;
    }
    // Convert before splitting: a local time near midnight can fall on another UTC day.
    const QDateTime utc = in.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    // Years outside 0..65535 cannot be held; they are written as zero.
    out.year = (date.year() >= 0 && date.year() <= 0xFFFF) ? static_cast<uint16_t>(date.year()) : 0;
    out.month = static_cast<uint16_t>(date.month());
    out.day = static_cast<uint16_t>(date.day());
    out.hours = static_cast<uint16_t>(time.hour());
    out.minutes = static_cast<uint16_t>(time.minute());
    out.seconds = static_cast<uint16_t>(time.second());
}

void Set(sCIEXYZ& out, const icXYZNumber& in)
{
    // The rescaling below needs all three values above 2, so one large component alone changes
    // nothing. (96.42, 100, 82.49) takes two steps to (0.9642, 1, 0.8249), while a white with Y =
    // 1 is left alone.
    out.X = S15Fixed16ToFloat(in.X);
    out.Y = S15Fixed16ToFloat(in.Y);
    out.Z = S15Fixed16ToFloat(in.Z);
    // At most 32768 / 2 needs five steps; the bound only guards the loop.
    for (int i = 0; i < 16 && out.X > 2.0f && out.Y > 2.0f && out.Z > 2.0f; ++i) {
        out.X *= 0.1f;
        out.Y *= 0.1f;
        out.Z *= 0.1f;
    }
}

void Set(icXYZNumber& out, const sCIEXYZ& in)
{
    // 0.9642 becomes 63190 (0xF6D6). The 0.1 scaling done on reading is not reversed here.
    out.X = FloatToS15Fixed16(in.X);
    out.Y = FloatToS15Fixed16(in.Y);
    out.Z = FloatToS15Fixed16(in.Z);
}

bool WriteAlignment(QDataStream& stream)
{
    QIODevice* device = stream.device();
    if (!device)
        return false;
    const qint64 pos = device->pos();
    // Position 130 needs 4 - 2 = 2 bytes; the outer mask turns 4 into 0 when the position is
    // already aligned. Positions count from the start of the device, so the profile itself should
    // begin on a multiple of 4.
    const int pad = static_cast<int>((4 - (pos & 3)) & 3);
    if (pad == 0)
        return true;
    static const char zeros[4] = {0, 0, 0, 0};
    return stream.writeRawData(zeros, pad) == pad;
}

} // namespace CMM
} // namespace Ombri
