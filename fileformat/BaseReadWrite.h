#pragma once
// The byte stream under every file structure of the format layer: typed values
// of either byte order over a QIODevice, reads at an absolute offset that leave
// the position alone, and one row codec through which pixel rows are read and
// written.
//
// Failures: scalar reads and all writes throw FileFormatError ("Read error!",
// "Seek error!", "Write error!"); buffer reads, Read, ReadAll, Seek and Skip never
// throw and report through their counts or results.
//
// Untrusted counts: a buffer read whose count is not positive, or whose byte size
// does not fit in 64 bits, reads nothing; Read(n) never asks the device for more
// than remains of it, so a count taken from a file cannot make it allocate.

#include <cstdint>
#include <memory>

#include <QByteArray>

#include "fileformat/SampleElements.h"

class QIODevice;

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace Codecs {
class BaseCodec;
}

class BaseReadWrite {
public:
    static constexpr unsigned short LittleEndian = 0x4949;  // "II"
    static constexpr unsigned short BigEndian = 0x4D4D;     // "MM"

    // `device` is opened and kept alive by the caller. The byte order is big-endian
    // when `order` is 0x4D4D and little-endian for any other value. The stream
    // starts with the pass-through codec.
    BaseReadWrite(QIODevice* device, unsigned short order);
    BaseReadWrite(const BaseReadWrite&) = delete;
    BaseReadWrite& operator=(const BaseReadWrite&) = delete;
    // Releases the stream's share of the codec; neither closes nor deletes the device.
    virtual ~BaseReadWrite();

    virtual int64_t Size();
    virtual int64_t Position();
    virtual bool Seek(uint64_t position);

    virtual unsigned char GetChar();
    virtual unsigned char GetChar(uint64_t& offset);
    virtual void ungetChar(unsigned char c);
    virtual uint16_t ReadWord();
    virtual uint16_t ReadWord(uint64_t& offset);
    virtual uint32_t ReadLong();
    virtual uint32_t ReadLong(uint64_t& offset);
    virtual uint64_t ReadLongLong();
    virtual uint64_t ReadLongLong(uint64_t& offset);
    virtual float ReadFloat();
    virtual float ReadFloat(uint64_t& offset);
    virtual double ReadDouble();
    virtual double ReadDouble(uint64_t& offset);

    // Reads `count` elements with one device read and converts the whole ones
    // from the stream's byte order in place; returns the number of whole
    // elements read. Bytes of a trailing partial element stay as read.
    virtual int64_t ReadBuffer(unsigned char* buffer, int64_t count);
    virtual int64_t ReadBuffer(uint16_t* buffer, int64_t count);
    virtual int64_t ReadBuffer(uint24* buffer, int64_t count);
    virtual int64_t ReadBuffer(uint32_t* buffer, int64_t count);
    virtual int64_t ReadBuffer(uint64_t* buffer, int64_t count);
    virtual int64_t ReadBuffer(float16* buffer, int64_t count);
    virtual int64_t ReadBuffer(float24* buffer, int64_t count);
    virtual int64_t ReadBuffer(float* buffer, int64_t count);
    virtual int64_t ReadBuffer(double* buffer, int64_t count);
    // The same at an absolute offset: the position is restored and `offset`
    // advances by the bytes read; a failing seek reads nothing and returns 0.
    virtual int64_t ReadBuffer(unsigned char* buffer, int64_t count, uint64_t& offset);
    virtual int64_t ReadBuffer(uint16_t* buffer, int64_t count, uint64_t& offset);
    virtual int64_t ReadBuffer(uint32_t* buffer, int64_t count, uint64_t& offset);

    // Scalar writes return the bytes written (1, 2, 4, 8, 4, 8).
    virtual int PutChar(unsigned char c);
    virtual int WriteWord(uint16_t value);
    virtual int WriteLong(uint32_t value);
    virtual int WriteLongLong(uint64_t value);
    virtual int WriteFloat(float value);
    virtual int WriteDouble(double value);
    // Buffer writes return the bytes written. Little-endian data goes out in one
    // device write; big-endian data element by element through the scalar
    // writers above, so that a derived stream overriding them sees every value.
    virtual int64_t WriteBuffer(const unsigned char* buffer, int64_t count);
    virtual int64_t WriteBuffer(const uint16_t* buffer, int64_t count);
    virtual int64_t WriteBuffer(const uint32_t* buffer, int64_t count);
    virtual int64_t WriteBuffer(const uint64_t* buffer, int64_t count);
    virtual int64_t WriteBuffer(const float* buffer, int64_t count);
    virtual int64_t WriteBuffer(const double* buffer, int64_t count);
    // A zero-terminated text and its terminating zero, through PutChar; a null
    // pointer writes nothing.
    virtual int64_t WriteBuffer(const char* text);

    unsigned short ByteOrder() const { return m_order; }
    QIODevice* Device() const { return m_device; }

    // The stream takes a share of `codec` and drops its share of the old one.
    void SetCodec(std::shared_ptr<Codecs::BaseCodec> codec);
    const std::shared_ptr<Codecs::BaseCodec>& Codec() const { return m_codec; }

    // Seek(Position() + n) through the virtual functions.
    bool Skip(int64_t n);
    // Up to n bytes, never more than remain of the device; an empty result for
    // n <= 0. ReadAll: the rest of the device. Neither fails.
    QByteArray Read(int64_t n);
    QByteArray ReadAll();

    // One row through the codec: elements produced, or bytes written. A count
    // above INT_MAX is no row of any image and moves nothing.
    int64_t ReadDecoded(unsigned char* row, unsigned int count);
    int64_t ReadDecoded(uint16_t* row, unsigned int count);
    int64_t ReadDecoded(uint24* row, unsigned int count);
    int64_t ReadDecoded(uint32_t* row, unsigned int count);
    int64_t ReadDecoded(uint64_t* row, unsigned int count);
    int64_t ReadDecoded(float16* row, unsigned int count);
    int64_t ReadDecoded(float24* row, unsigned int count);
    int64_t ReadDecoded(float* row, unsigned int count);
    int64_t ReadDecoded(double* row, unsigned int count);
    int64_t WriteEncoded(const unsigned char* row, unsigned int count);
    int64_t WriteEncoded(const uint16_t* row, unsigned int count);
    int64_t WriteEncoded(const float* row, unsigned int count);
    int64_t WriteEncoded(const double* row, unsigned int count);

protected:
    // For structures whose byte order is read from the data itself (a TIFF
    // header): 0x4D4D big-endian, any other value little-endian, as in the
    // constructor.
    void SetByteOrder(unsigned short order) { m_order = order == BigEndian ? BigEndian : LittleEndian; }

private:
    bool bigEndian() const { return m_order != LittleEndian; }
    template <typename T> T readScalar();
    template <typename T> T readScalarAt(uint64_t& offset);
    template <typename T> int writeScalar(T value);
    template <typename T> int64_t readElements(T* buffer, int64_t count);
    template <typename T> int64_t readElementsAt(T* buffer, int64_t count, uint64_t& offset);
    template <typename T, typename Writer> int64_t writeElements(const T* buffer, int64_t count, Writer writeOne);
    template <typename T> int64_t decode(T* row, unsigned int count);
    template <typename T> int64_t encode(const T* row, unsigned int count);

    QIODevice* m_device;
    std::shared_ptr<Codecs::BaseCodec> m_codec;
    unsigned short m_order;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
