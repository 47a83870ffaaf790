/*
 * Builds small image files byte by byte and moves planes in and out of the file formats without
 * touching the disk. PNG pieces are joined from chunks whose lengths and checksums are computed
 * here, and the reading side splits a saved file into chunks again so that its pixel stream can be
 * inflated and compared. Loading and saving run over a QBuffer, and planes are compared as tightly
 * packed rows. Saving wipes the application's QSettings first, so options stored beforehand do not
 * reach the record.
 */
#pragma once
// Builders and helpers of the PNG, BMP and JPEG tests: chunks with their CRC,
// zlib streams, loading from memory, reading planes back as bytes.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QByteArray>
#include <QImage>
#include <QSettings>
#include <QString>
#include <QtEndian>

#include <zlib.h>

#include <cstdint>
#include <vector>

#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/FileFormatBase.h"

namespace RasterTest {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;

// The bytes come out the same on any host: 258 gives 00 00 01 02.
inline QByteArray be32(uint32_t v)
{
    QByteArray b(4, 0);
    qToBigEndian(v, reinterpret_cast<uchar*>(b.data()));
    return b;
}
inline QByteArray be16(uint16_t v)
{
    QByteArray b(2, 0);
    qToBigEndian(v, reinterpret_cast<uchar*>(b.data()));
    return b;
}
// Low byte first, so 258 gives 02 01 00 00.
inline QByteArray le32(uint32_t v)
{
    QByteArray b(4, 0);
    qToLittleEndian(v, reinterpret_cast<uchar*>(b.data()));
    return b;
}
inline QByteArray le16(uint16_t v)
{
    QByteArray b(2, 0);
    qToLittleEndian(v, reinterpret_cast<uchar*>(b.data()));
    return b;
}

// The length field counts only `data`, while the CRC covers the type and the data. `type` must
// have at least four characters, as four are read without looking for a terminator.
inline QByteArray pngChunk(const char* type, const QByteArray& data, bool badCrc = false)
{
    QByteArray body = QByteArray(type, 4) + data;
    // With `badCrc` one bit of this value is flipped, so the checksum is certain to mismatch while
    // the length and layout stay valid.
    uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())));
    if (badCrc)
        crc ^= 1;
    return be32(uint32_t(data.size())) + body + be32(crc);
}

// With `raw` the negative window bits leave out the zlib header and the Adler-32 trailer;
// otherwise the result is a stream that zlibInflate can read.
inline QByteArray zlibCompress(const QByteArray& data, bool raw = false)
{
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, raw ? -15 : 15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so the single Z_FINISH call below can complete
    // without a loop that grows the buffer.
    QByteArray out(int(deflateBound(&z, uLong(data.size()))) + 16, 0);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(int(z.total_out));
    deflateEnd(&z);
    return out;
}

// Inflates in 64 KB pieces until zlib returns something other than Z_OK. That is also how a cut or
// damaged stream ends, and the bytes decoded up to that point are returned with no sign of the
// error.
inline QByteArray zlibInflate(const QByteArray& data)
{
    z_stream z{};
    inflateInit(&z);
    QByteArray out;
    char buf[65536];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    int r;
    do {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof(buf);
        r = inflate(&z, Z_NO_FLUSH);
        out.append(buf, int(sizeof(buf) - z.avail_out));
    } while (r == Z_OK);
    inflateEnd(&z);
    return out;
}

inline QByteArray pngSignature() { return QByteArray("\x89PNG\r\n\x1a\n", 8); }

// The payload is 13 bytes: two 4-byte sizes and five single bytes. The values are not checked, so
// invalid headers can be built too.
inline QByteArray ihdr(uint32_t w, uint32_t h, int depth, int colorType, int interlace = 0)
{
    QByteArray d = be32(w) + be32(h);
    d.append(char(depth));
    d.append(char(colorType));
    d.append('\0');
    d.append('\0');
    d.append(char(interlace));
    return pngChunk("IHDR", d);
}

// The chunks of a PNG file in order: type and payload.
struct Chunk {
    QByteArray type;
    QByteArray data;
};
inline std::vector<Chunk> pngChunks(const QByteArray& file)
{
    std::vector<Chunk> out;
    // Skips the 8-byte signature without comparing it.
    int pos = 8;
    // 12 is the size of a chunk without data: length, type and CRC, 4 bytes each. An empty chunk
    // right after the signature thus moves `pos` from 8 to 20. The CRC is stepped over, not
    // verified.
    while (pos + 12 <= file.size()) {
        const uint32_t len = qFromBigEndian<uint32_t>(reinterpret_cast<const uchar*>(file.constData() + pos));
        out.push_back({file.mid(pos + 4, 4), file.mid(pos + 8, int(len))});
        pos += 12 + int(len);
    }
    return out;
}
// A zlib stream may be split over several IDAT chunks, so their payloads must be joined in file
// order before zlibInflate gets them.
inline QByteArray idatData(const QByteArray& file)
{
    QByteArray all;
    for (const Chunk& c : pngChunks(file))
        if (c.type == "IDAT")
            all.append(c.data);
    return all;
}

// Every pixel of the plane laid out by `format`, rows one after another.
inline std::vector<uint8_t> planeBytes(const PixelPlane& plane, const PixelFormat& format)
{
    // No padding between rows: a width of 5 with 3-byte pixels gives a stride of 15.
    const unsigned stride = unsigned(plane.size.width * format.pixelSize);
    std::vector<uint8_t> out(size_t(stride) * size_t(plane.size.height));
    if (!out.empty())
        getData(plane, RectT<int>(plane.size), out.data(), stride, format);
    return out;
}
inline std::vector<uint8_t> planeBytes(const PixelPlane& plane) { return planeBytes(plane, plane.pixelFormat(cfAll)); }

// The plane must already have its size, and `bytes` must hold width x height x pixelSize bytes in
// the layout planeBytes returns.
inline void fillPlane(PixelPlane& plane, const std::vector<uint8_t>& bytes, const PixelFormat& format)
{
    setData(plane, RectT<int>(plane.size), bytes.data(), unsigned(plane.size.width * format.pixelSize), format);
}

struct Loaded {
    bool ok = false;
    PixelPlane plane;
    FileFormatBase::ProfilePtr profile;
    shared_ptr<MetaData> metadata;
    QImage preview;
    QString error;
};

// `bytes` is taken by value, so the buffer reads from a copy that lives until the function
// returns. The error text is fetched whether or not loading succeeded.
inline Loaded loadFrom(const FileFormatBase& format, QByteArray bytes, bool withMetadata = true,
                       bool withPreview = false, ProgressData* progress = nullptr)
{
    Loaded l;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Without this the format gets a null metadata pointer.
    if (withMetadata)
        l.metadata = shared_ptr<MetaData>(new MetaData);
    l.ok = format.LoadPlane(&buffer, l.plane, l.profile, l.metadata, withPreview ? &l.preview : nullptr, progress);
    l.error = format.LastError();
    return l;
}

// Saves a plane through the format's native record into memory.
template <class Record>
QByteArray saveTo(const FileFormatBase& format, const PixelPlane& plane, bool* ok = nullptr,
                  const std::function<void(Record&)>& adjust = {}, const shared_ptr<MetaData>& metadata = {},
                  ProgressData* progress = nullptr)
{
    // Every record starts from the default options (records store theirs when they die).
    QSettings().clear();
    const ColorSpace space = plane.channelSet(cfColor).colorSpace();
    // The capabilities are derived from what the plane and the arguments really carry, so the
    // record is created with matching options.
    eBaseCaps caps = 0;
    if (plane.hasChannel(Channel::Alpha))
        caps |= eCapAlpha;
    if (!plane.profile.isNull())
        caps |= eCapProfile;
    if (!metadata.isNull())
        caps |= eCapExif;
    FileFormatBase::OptionsPtr options = format.CreateNativeSaveOptions(space, plane.colorChannelType(), plane.size,
                                                                       caps, 0);
    // The cast is unchecked: `Record` must be the type this format creates for its native options.
    Record& record = *static_cast<Record*>(options.get());
    if (adjust)
        adjust(record);
    // Set after `adjust` has run, so a plane, metadata or device assigned there is overwritten.
    record.plane = plane;
    record.metadata = metadata;
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    record.device = &buffer;
    const bool saved = format.Save(options, progress);
    // `buffer` is destroyed before `options`, so the record must not keep pointing to it.
    record.device = nullptr;
    if (ok)
        *ok = saved;
    return out;
}

} // namespace RasterTest

namespace RasterTest {

// Writes a seed of the fuzz corpus when OMBRI_FUZZ_SEED_DIR names a folder
// (tools/make-raster-corpus.sh runs the seed tests so); otherwise nothing.
inline bool seedsWanted() { return !qEnvironmentVariableIsEmpty("OMBRI_FUZZ_SEED_DIR"); }
// An existing seed of the same name is replaced, and a file that cannot be opened is skipped
// silently.
inline void writeSeed(const char* format, const char* name, const QByteArray& bytes)
{
    const QString dir = qEnvironmentVariable("OMBRI_FUZZ_SEED_DIR") + "/" + format;
    QDir().mkpath(dir);
    QFile file(dir + "/" + name);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace RasterTest
