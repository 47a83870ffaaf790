/*
 * Reads and writes numbers, buffers and rows on a QIODevice in the byte order chosen at
 * construction. Single values and writes raise a FileFormatError when the device falls short,
 * while buffer reads return the number of elements they got, so callers must check it. Calls that
 * take an offset read there, go back to the former position and move the offset on. Rows pass
 * through the current codec, and the default codec leads back to ReadBuffer and WriteBuffer of
 * this object.
 */
#include "fileformat/BaseReadWrite.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <limits>

#include "fileformat/BaseCodec.h"
#include "fileformat/ByteSwap.h"
#include "fileformat/FileFormatError.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {

// QT_TRANSLATE_NOOP only marks the texts for translation; the constants themselves keep the
// English text.
const char* const kReadError = QT_TRANSLATE_NOOP("FileFormat", "Read error!");
const char* const kSeekError = QT_TRANSLATE_NOOP("FileFormat", "Seek error!");
const char* const kWriteError = QT_TRANSLATE_NOOP("FileFormat", "Write error!");

// A QByteArray holds at most about 2 GiB; Read never asks for more.
constexpr int64_t kLargestRead = std::numeric_limits<int>::max() - 4096;
// Reads from a sequential device, whose remaining size is unknown, go in
// pieces of this size, so that the result grows only with the data that came.
constexpr int64_t kSequentialPiece = 64 * 1024;

// Builds the value by shifts, so the result does not depend on the byte order of the machine. The
// bytes 0x12 0x34 give 0x1234 when big is set and 0x3412 otherwise.
template <typename U>
U fromBytes(const unsigned char* b, bool big)
{
    U v = 0;
    if (big) {
        for (size_t i = 0; i < sizeof(U); ++i)
            v = static_cast<U>((v << 8) | b[i]);
    } else {
        // Runs from the last byte down to byte 0. The test comes before the decrement, so the
        // unsigned index is never used after wrapping below zero.
        for (size_t i = sizeof(U); i-- > 0;)
            v = static_cast<U>((v << 8) | b[i]);
    }
    return v;
}

// The reverse of fromBytes: takes the lowest byte first and chooses where it goes. For the 16-bit
// value 0x1234 with big set, 0x34 goes to b[1] and then 0x12 to b[0].
template <typename U>
void toBytes(U v, unsigned char* b, bool big)
{
    for (size_t i = 0; i < sizeof(U); ++i) {
        const size_t at = big ? sizeof(U) - 1 - i : i;
        b[at] = static_cast<unsigned char>(v & 0xFF);
        v = static_cast<U>(v >> 8);
    }
}

// Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0f. A pointer cast
// in place of memcpy would break the aliasing rules.
template <typename F, typename U>
F bitsTo(U bits)
{
    static_assert(sizeof(F) == sizeof(U), "same size");
    F f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Lets floating-point values share the integer write path, which puts their bytes in order.
template <typename U, typename F>
U bitsOf(F f)
{
    static_assert(sizeof(F) == sizeof(U), "same size");
    U u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

} // namespace

// Any order other than BigEndian counts as little-endian. The default codec may be given this
// object before it is complete, because its constructor only stores the pointer. The device is
// used without a null test and is not deleted by the destructor.
BaseReadWrite::BaseReadWrite(QIODevice* device, unsigned short order)
    : m_device(device),
      m_codec(std::make_shared<Codecs::BaseCodec>(this)),
      m_order(order == BigEndian ? BigEndian : LittleEndian)
{
}

BaseReadWrite::~BaseReadWrite()
{
    // Released here rather than with the members, so that a codec finishing its
    // output in its destructor still writes through a whole stream object.
    m_codec.reset();
}

int64_t BaseReadWrite::Size()
{
    return m_device->size();
}

int64_t BaseReadWrite::Position()
{
    return m_device->pos();
}

// Failure is only returned; each caller decides what it means. readScalarAt raises an error, while
// readElementsAt reports zero elements.
bool BaseReadWrite::Seek(uint64_t position)
{
    // An offset from a file beyond the signed range is no position of any device.
    if (position > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return false;
    return m_device->seek(static_cast<qint64>(position));
}

// All bytes of the value must come from one read call. A shorter read raises an error, and the
// bytes it did take are not put back.
template <typename U>
U BaseReadWrite::readScalar()
{
    unsigned char b[sizeof(U)];
    if (m_device->read(reinterpret_cast<char*>(b), sizeof(U)) != static_cast<qint64>(sizeof(U)))
        FileFormatError::raise(kReadError);
    return fromBytes<U>(b, bigEndian());
}

// Reads one value elsewhere without disturbing sequential reading. The offset grows only on
// success, so calls can be chained: a ReadLong at offset 8 leaves it at 12.
template <typename U>
U BaseReadWrite::readScalarAt(uint64_t& offset)
{
    const int64_t back = Position();
    if (!Seek(offset))
        FileFormatError::raise(kSeekError);
    unsigned char b[sizeof(U)];
    const qint64 got = m_device->read(reinterpret_cast<char*>(b), sizeof(U));
    // Goes back before the count is tested, so that a short read does not leave the stream at the
    // foreign offset.
    Seek(static_cast<uint64_t>(back));
    if (got != static_cast<qint64>(sizeof(U)))
        FileFormatError::raise(kReadError);
    offset += sizeof(U);
    return fromBytes<U>(b, bigEndian());
}

unsigned char BaseReadWrite::GetChar() { return readScalar<uint8_t>(); }
unsigned char BaseReadWrite::GetChar(uint64_t& offset) { return readScalarAt<uint8_t>(offset); }

void BaseReadWrite::ungetChar(unsigned char c)
{
    m_device->ungetChar(static_cast<char>(c));
}

uint16_t BaseReadWrite::ReadWord() { return readScalar<uint16_t>(); }
uint16_t BaseReadWrite::ReadWord(uint64_t& offset) { return readScalarAt<uint16_t>(offset); }
uint32_t BaseReadWrite::ReadLong() { return readScalar<uint32_t>(); }
uint32_t BaseReadWrite::ReadLong(uint64_t& offset) { return readScalarAt<uint32_t>(offset); }
uint64_t BaseReadWrite::ReadLongLong() { return readScalar<uint64_t>(); }
uint64_t BaseReadWrite::ReadLongLong(uint64_t& offset) { return readScalarAt<uint64_t>(offset); }
// Floating-point values are read as integers of the same size, so the byte order is settled before
// the bits are reinterpreted.
float BaseReadWrite::ReadFloat() { return bitsTo<float>(readScalar<uint32_t>()); }
float BaseReadWrite::ReadFloat(uint64_t& offset) { return bitsTo<float>(readScalarAt<uint32_t>(offset)); }
double BaseReadWrite::ReadDouble() { return bitsTo<double>(readScalar<uint64_t>()); }
double BaseReadWrite::ReadDouble(uint64_t& offset) { return bitsTo<double>(readScalarAt<uint64_t>(offset)); }

// Reads straight into the caller's buffer, which must have room for count elements. The result may
// be smaller than count, and it is 0 for an empty request, a device error or the end of the data.
template <typename T>
int64_t BaseReadWrite::readElements(T* buffer, int64_t count)
{
    constexpr int64_t size = sizeof(T);
    // Keeps count * size within the signed 64-bit range.
    if (count <= 0 || count > std::numeric_limits<int64_t>::max() / size)
        return 0;
    const qint64 got = m_device->read(reinterpret_cast<char*>(buffer), count * size);
    if (got <= 0)
        return 0;
    // Only complete elements count: 7 bytes read as uint32_t give 1. The 3 spare bytes have still
    // been consumed and lie in the buffer unswapped.
    const int64_t whole = got / size;
    // Only big-endian data is swapped, so this path relies on a machine that stores numbers in
    // little-endian order.
    if (bigEndian())
        SwapElementBytes(reinterpret_cast<unsigned char*>(buffer), whole, static_cast<int>(sizeof(T)));
    return whole;
}

// The positioned form of readElements. Unlike readScalarAt, it returns 0 instead of raising when
// the offset cannot be reached.
template <typename T>
int64_t BaseReadWrite::readElementsAt(T* buffer, int64_t count, uint64_t& offset)
{
    constexpr int64_t size = sizeof(T);
    if (count <= 0 || count > std::numeric_limits<int64_t>::max() / size)
        return 0;
    const int64_t back = Position();
    if (!Seek(offset))
        return 0;
    const qint64 got = m_device->read(reinterpret_cast<char*>(buffer), count * size);
    Seek(static_cast<uint64_t>(back));
    if (got <= 0)
        return 0;
    // Advances by the bytes read, not by whole elements: 10 bytes read as uint32_t return 2 but
    // move the offset by 10.
    offset += static_cast<uint64_t>(got);
    const int64_t whole = got / size;
    if (bigEndian())
        SwapElementBytes(reinterpret_cast<unsigned char*>(buffer), whole, static_cast<int>(sizeof(T)));
    return whole;
}

int64_t BaseReadWrite::ReadBuffer(unsigned char* buffer, int64_t count) { return readElements(buffer, count); }
int64_t BaseReadWrite::ReadBuffer(uint16_t* buffer, int64_t count) { return readElements(buffer, count); }
int64_t BaseReadWrite::ReadBuffer(uint24* buffer, int64_t count) { return readElements(buffer, count); }
int64_t BaseReadWrite::ReadBuffer(uint32_t* buffer, int64_t count) { return readElements(buffer, count); }
int64_t BaseReadWrite::ReadBuffer(uint64_t* buffer, int64_t count) { return readElements(buffer, count); }
int64_t BaseReadWrite::ReadBuffer(float16* buffer, int64_t count) { return readElements(buffer, count); }
int64_t BaseReadWrite::ReadBuffer(float24* buffer, int64_t count) { return readElements(buffer, count); }
int64_t BaseReadWrite::ReadBuffer(float* buffer, int64_t count) { return readElements(buffer, count); }
int64_t BaseReadWrite::ReadBuffer(double* buffer, int64_t count) { return readElements(buffer, count); }

int64_t BaseReadWrite::ReadBuffer(unsigned char* buffer, int64_t count, uint64_t& offset)
{
    return readElementsAt(buffer, count, offset);
}
int64_t BaseReadWrite::ReadBuffer(uint16_t* buffer, int64_t count, uint64_t& offset)
{
    return readElementsAt(buffer, count, offset);
}
int64_t BaseReadWrite::ReadBuffer(uint32_t* buffer, int64_t count, uint64_t& offset)
{
    return readElementsAt(buffer, count, offset);
}

// Returns the number of bytes written, so that callers can add up the size of what they wrote.
template <typename U>
int BaseReadWrite::writeScalar(U value)
{
    unsigned char b[sizeof(U)];
    toBytes<U>(value, b, bigEndian());
    if (m_device->write(reinterpret_cast<const char*>(b), sizeof(U)) != static_cast<qint64>(sizeof(U)))
        FileFormatError::raise(kWriteError);
    return static_cast<int>(sizeof(U));
}

int BaseReadWrite::PutChar(unsigned char c)
{
    if (!m_device->putChar(static_cast<char>(c)))
        FileFormatError::raise(kWriteError);
    return 1;
}

int BaseReadWrite::WriteWord(uint16_t value) { return writeScalar(value); }
int BaseReadWrite::WriteLong(uint32_t value) { return writeScalar(value); }
int BaseReadWrite::WriteLongLong(uint64_t value) { return writeScalar(value); }
int BaseReadWrite::WriteFloat(float value) { return writeScalar(bitsOf<uint32_t>(value)); }
int BaseReadWrite::WriteDouble(double value) { return writeScalar(bitsOf<uint64_t>(value)); }

// Single bytes have no order, so they go out in one call whatever the stream's setting.
int64_t BaseReadWrite::WriteBuffer(const unsigned char* buffer, int64_t count)
{
    if (count <= 0)
        return 0;
    if (m_device->write(reinterpret_cast<const char*>(buffer), count) != count)
        FileFormatError::raise(kWriteError);
    return count;
}

// Returns bytes, not elements: three uint16_t values give 6. An empty or negative count writes
// nothing and returns 0.
template <typename T, typename Writer>
int64_t BaseReadWrite::writeElements(const T* buffer, int64_t count, Writer writeOne)
{
    constexpr int64_t size = sizeof(T);
    if (count <= 0 || count > std::numeric_limits<int64_t>::max() / size)
        return 0;
    // Little-endian output is the memory image itself, written in one call. For big-endian output
    // each element goes through writeOne, which orders the bytes and raises on failure; the
    // caller's buffer is const and stays unswapped.
    if (!bigEndian()) {
        if (m_device->write(reinterpret_cast<const char*>(buffer), count * size) != count * size)
            FileFormatError::raise(kWriteError);
        return count * size;
    }
    int64_t written = 0;
    for (int64_t i = 0; i < count; ++i)
        written += writeOne(buffer[i]);
    return written;
}

int64_t BaseReadWrite::WriteBuffer(const uint16_t* buffer, int64_t count)
{
    return writeElements(buffer, count, [this](uint16_t v) { return WriteWord(v); });
}
int64_t BaseReadWrite::WriteBuffer(const uint32_t* buffer, int64_t count)
{
    return writeElements(buffer, count, [this](uint32_t v) { return WriteLong(v); });
}
int64_t BaseReadWrite::WriteBuffer(const uint64_t* buffer, int64_t count)
{
    return writeElements(buffer, count, [this](uint64_t v) { return WriteLongLong(v); });
}
int64_t BaseReadWrite::WriteBuffer(const float* buffer, int64_t count)
{
    return writeElements(buffer, count, [this](float v) { return WriteFloat(v); });
}
int64_t BaseReadWrite::WriteBuffer(const double* buffer, int64_t count)
{
    return writeElements(buffer, count, [this](double v) { return WriteDouble(v); });
}

// Writes the text with its closing zero byte, which is counted too: "abc" gives 4 and an empty
// text 1. A null pointer writes nothing.
int64_t BaseReadWrite::WriteBuffer(const char* text)
{
    if (!text)
        return 0;
    int64_t written = 0;
    for (const char* c = text; *c; ++c)
        written += PutChar(static_cast<unsigned char>(*c));
    return written + PutChar(0);
}

// Drops this stream's share of the former codec without calling FlushData, so an encoder's pending
// output must be flushed before the change.
void BaseReadWrite::SetCodec(std::shared_ptr<Codecs::BaseCodec> codec)
{
    // Rows always pass through some codec: no codec means the pass-through one.
    m_codec = codec ? std::move(codec) : std::make_shared<Codecs::BaseCodec>(this);
}

// Moves relative to the current position and returns false if the target is before the start: from
// position 10, -10 reaches 0 and -11 is refused. The upper limit is tested by subtraction, since
// the sum itself could overflow. Whether a place past the end is allowed is left to the device.
bool BaseReadWrite::Skip(int64_t n)
{
    const int64_t pos = Position();
    if (pos < 0 || (n < 0 && -n > pos) || (n > 0 && n > std::numeric_limits<int64_t>::max() - pos))
        return false;
    return Seek(static_cast<uint64_t>(pos + n));
}

// Returns at most n bytes; a shorter result is not an error here, so callers must compare its size
// with what they need.
QByteArray BaseReadWrite::Read(int64_t n)
{
    n = std::min(n, kLargestRead);
    if (n <= 0)
        return QByteArray();
    // Limiting the request to what remains keeps a huge length taken from a file from asking for a
    // buffer of that size.
    if (!m_device->isSequential()) {
        // bytesAvailable of a random-access device is what remains of it (and
        // nothing when the position stands past the end).
        return m_device->read(std::min<int64_t>(n, m_device->bytesAvailable()));
    }
    QByteArray out;
    while (out.size() < n) {
        // With enough data at hand, a request for 150000 bytes is read as 65536, 65536 and 18928.
        const QByteArray piece = m_device->read(std::min<int64_t>(n - out.size(), kSequentialPiece));
        // An empty piece ends the loop for the end of the data and for a read error alike; what
        // came before is still returned.
        if (piece.isEmpty())
            break;
        out += piece;
    }
    return out;
}

QByteArray BaseReadWrite::ReadAll()
{
    return m_device->readAll();
}

// The codec takes an int count, so a larger one is refused with 0 before the cast could turn it
// negative. m_codec needs no null test, because the constructor and SetCodec both leave one in
// place.
template <typename T>
int64_t BaseReadWrite::decode(T* row, unsigned int count)
{
    if (count > static_cast<unsigned int>(std::numeric_limits<int>::max()))
        return 0;
    return m_codec->DecodeRow(row, static_cast<int>(count));
}

// Has the same limit as decode. The result is whatever the codec reports, and FlushData is not
// called here, so the caller must flush after the last row.
template <typename T>
int64_t BaseReadWrite::encode(const T* row, unsigned int count)
{
    if (count > static_cast<unsigned int>(std::numeric_limits<int>::max()))
        return 0;
    return m_codec->EncodeRow(row, static_cast<int>(count));
}

int64_t BaseReadWrite::ReadDecoded(unsigned char* row, unsigned int count) { return decode(row, count); }
int64_t BaseReadWrite::ReadDecoded(uint16_t* row, unsigned int count) { return decode(row, count); }
int64_t BaseReadWrite::ReadDecoded(uint24* row, unsigned int count) { return decode(row, count); }
int64_t BaseReadWrite::ReadDecoded(uint32_t* row, unsigned int count) { return decode(row, count); }
int64_t BaseReadWrite::ReadDecoded(uint64_t* row, unsigned int count) { return decode(row, count); }
int64_t BaseReadWrite::ReadDecoded(float16* row, unsigned int count) { return decode(row, count); }
int64_t BaseReadWrite::ReadDecoded(float24* row, unsigned int count) { return decode(row, count); }
int64_t BaseReadWrite::ReadDecoded(float* row, unsigned int count) { return decode(row, count); }
int64_t BaseReadWrite::ReadDecoded(double* row, unsigned int count) { return decode(row, count); }
int64_t BaseReadWrite::WriteEncoded(const unsigned char* row, unsigned int count) { return encode(row, count); }
int64_t BaseReadWrite::WriteEncoded(const uint16_t* row, unsigned int count) { return encode(row, count); }
int64_t BaseReadWrite::WriteEncoded(const float* row, unsigned int count) { return encode(row, count); }
int64_t BaseReadWrite::WriteEncoded(const double* row, unsigned int count) { return encode(row, count); }

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
