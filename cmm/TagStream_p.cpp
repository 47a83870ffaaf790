/*
 * Moves raw bytes and tag headers between a QDataStream and memory, and reports failure both by
 * return value and through the stream's status. That status is the shared state: once it is not
 * Ok, block reads deliver zeros instead of touching the device, so a caller may check late.
 * Position and size queries go to the device beneath the stream.
 */
#include "cmm/TagStream_p.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <QIODevice>
#include <QtGlobal>

namespace Ombri {
namespace CMM {

void MarkCorrupt(QDataStream& stream)
{
    // setStatus does nothing unless the status is Ok, so an earlier ReadPastEnd would otherwise
    // survive.
    stream.resetStatus();
    stream.setStatus(QDataStream::ReadCorruptData);
}

int64_t BytesRemaining(const QDataStream& stream)
{
    const QIODevice* device = stream.device();
    if (!device)
        return 0;
    if (device->isSequential())
        return std::numeric_limits<int64_t>::max();
    const int64_t left = device->size() - device->pos();
    return left > 0 ? left : 0;
}

bool ReadBlock(QDataStream& stream, void* dst, int64_t count)
{
    if (count <= 0)
        return true;
    char* out = static_cast<char*>(dst);
    int64_t done = 0;
    // readRawData takes an int; blocks are read in pieces.
    constexpr int64_t kPiece = 1 << 20;
    while (done < count) {
        const int want = static_cast<int>(std::min(kPiece, count - done));
        // A failed stream gives got = 0, which ends the loop and leaves the rest of the block to
        // the zero fill. A read error returns -1 and must not be added to done.
        const int got = stream.status() == QDataStream::Ok ? stream.readRawData(out + done, want) : 0;
        if (got > 0)
            done += got;
        if (got != want)
            break;
    }
    if (done < count) {
        std::memset(out + done, 0, static_cast<size_t>(count - done));
        // This takes effect only on an Ok stream; an earlier error status stays.
        stream.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    return true;
}

bool SeekTo(QDataStream& stream, int64_t position)
{
    QIODevice* device = stream.device();
    if (!device || position < 0)
        return false;
    if (!device->isSequential() && position > device->size())
        return false;
    return device->seek(position);
}

int64_t DevicePos(const QDataStream& stream)
{
    const QIODevice* device = stream.device();
    return device ? device->pos() : 0;
}

bool ReadTagBase(QDataStream& stream, icTagTypeSignature& type)
{
    quint32 t = 0;
    quint32 reserved = 0;
    stream >> t >> reserved;
    // A failed read leaves t at 0, so a tag cut inside its first four bytes is logged here, while
    // one cut in the reserved word returns silently below. In both cases type is untouched.
    if (t == 0) {
        MarkCorrupt(stream);
        qCritical("Bad icTagBase\n");
        return false;
    }
    if (stream.status() != QDataStream::Ok)
        return false;
    type = t;
    return true;
}

void ReportBadTagType(QDataStream& stream, icTagTypeSignature type)
{
    MarkCorrupt(stream);
    qCritical("Bad tag signature %x found\n", static_cast<unsigned>(type));
}

bool WriteTagBase(QDataStream& stream, icTagTypeSignature type)
{
    stream << quint32(type) << quint32(0);
    return stream.status() == QDataStream::Ok;
}

bool WriteBlock(QDataStream& stream, const void* src, int64_t count)
{
    const char* in = static_cast<const char*>(src);
    int64_t done = 0;
    constexpr int64_t kPiece = 1 << 20;
    while (done < count) {
        const int want = static_cast<int>(std::min(kPiece, count - done));
        if (stream.writeRawData(in + done, want) != want) {
            stream.setStatus(QDataStream::WriteFailed);
            return false;
        }
        done += want;
    }
    return stream.status() == QDataStream::Ok;
}

} // namespace CMM
} // namespace Ombri
