/*
 * Fits a byte-oriented codec to the sample types and byte order of a file. The constructor copies
 * the row geometry out of the directory fields, so those must be set before a codec is made. Typed
 * DecodeRow overloads go through decodeSwapped, which calls the virtual byte DecodeRow and then
 * swaps in place; typed EncodeRow overloads swap into a scratch vector first and then call the
 * byte EncodeRow. refillInput is the buffered stream input for decoders that consume bytes
 * piecemeal.
 */
#include "fileformat/tiff/TiffCodec.h"

#include <climits>
#include <cstring>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/tiff/TiffFileStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

namespace {

// The reversal table followed by the identity table, made at compile time from
// their definitions.
struct ByteTables {
    unsigned char bytes[512];
    // Value-initialising the array is needed because a constexpr constructor before C++20 may
    // leave no member uninitialised.
    constexpr ByteTables() : bytes()
    {
        // Bit b of i moves to bit 7 - b: i = 6 has bits 1 and 2 set, giving 0x40 | 0x20 = 0x60.
        for (int i = 0; i < 256; ++i) {
            int r = 0;
            for (int b = 0; b < 8; ++b)
                if (i & (1 << b))
                    r |= 0x80 >> b;
            bytes[i] = static_cast<unsigned char>(r);
            bytes[256 + i] = static_cast<unsigned char>(i);
        }
    }
};
constexpr ByteTables kTables;

template <typename T> void reverseBytes(T& v)
{
    unsigned char* p = reinterpret_cast<unsigned char*>(&v);
    // Swaps from both ends towards the middle; with an odd size the middle byte stays where it is.
    for (size_t i = 0; i < sizeof(T) / 2; ++i)
        std::swap(p[i], p[sizeof(T) - 1 - i]);
}

} // namespace

const unsigned char* TiffCodec::ReverseTable()
{
    return kTables.bytes;
}

const unsigned char* TiffCodec::IdentityTable()
{
    return kTables.bytes + 256;
}

TiffCodec::TiffCodec(TiffFileStruct* tiff) : BaseCodec(tiff)
{
    samplesPerPixel = tiff->SamplesPerPixel;
    bitsPerSample = tiff->BitsPerSample;
    rowWidth = tiff->Tiled ? tiff->TileWidth : tiff->ImageWidth;
    rowsPerBlock = tiff->Tiled ? tiff->TileLength : tiff->RowsPerStrip;
    // Interleaved data has every sample of a pixel in the row, separate planes just one. Ten
    // pixels of three interleaved 1-bit samples are 30 bits, rounded up to 4 bytes.
    const uint64_t bits = uint64_t(bitsPerSample) * (tiff->PlanarConfiguration == 1 ? uint64_t(samplesPerPixel) : 1u);
    rowBytes = int64_t((uint64_t(rowWidth) * bits + 7) / 8);
    reverseFill = tiff->FillOrder == 2;
    byteMap = reverseFill ? ReverseTable() : IdentityTable();
}

TiffCodec::~TiffCodec() = default;

int64_t TiffCodec::DecodeRow(unsigned char* row, int count)
{
    if (count <= 0)
        return 0;
    // A short read is passed on through the return value; decodeSwapped relies on it to count
    // whole samples.
    const int64_t r = m_stream->ReadBuffer(row, int64_t(count));
    if (reverseFill)
        for (int i = 0; i < count; ++i)
            row[i] = ReverseTable()[row[i]];
    return r;
}

template <typename T> int64_t TiffCodec::decodeSwapped(T* row, int count)
{
    const int64_t bytes = int64_t(count) * int64_t(sizeof(T));
    // The byte DecodeRow takes an int, so a request whose byte size does not fit yields 0
    // elements.
    if (count <= 0 || bytes > INT_MAX)
        return 0;
    const int64_t r = DecodeRow(reinterpret_cast<unsigned char*>(row), int(bytes));
    if (r < 1)
        return r;
    // Only whole samples count: 7 bytes of uint16_t data are 3 elements, and the odd byte is
    // dropped.
    const int64_t n = r / int64_t(sizeof(T));
    // Little-endian samples are used as they lie, which presumes a little-endian host.
    if (m_stream->ByteOrder() == BaseReadWrite::LittleEndian)
        return n;
    for (int64_t i = 0; i < n; ++i)
        reverseBytes(row[i]);
    return n;
}

int64_t TiffCodec::DecodeRow(uint16_t* row, int count) { return decodeSwapped(row, count); }
int64_t TiffCodec::DecodeRow(uint24* row, int count) { return decodeSwapped(row, count); }
int64_t TiffCodec::DecodeRow(uint32_t* row, int count) { return decodeSwapped(row, count); }
int64_t TiffCodec::DecodeRow(uint64_t* row, int count) { return decodeSwapped(row, count); }
int64_t TiffCodec::DecodeRow(float* row, int count) { return decodeSwapped(row, count); }
int64_t TiffCodec::DecodeRow(double* row, int count) { return decodeSwapped(row, count); }

template <typename T> int64_t TiffCodec::encodeSwapped(const T* row, int count, std::vector<T>& scratch)
{
    const int64_t bytes = int64_t(count) * int64_t(sizeof(T));
    if (count <= 0 || bytes > INT_MAX)
        return 0;
    if (m_stream->ByteOrder() == BaseReadWrite::LittleEndian)
        return EncodeRow(reinterpret_cast<const unsigned char*>(row), int(bytes));
    // The caller's row is const, so the swap works on a copy; the vector is a member, and its
    // allocation serves later rows too.
    scratch.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        scratch[size_t(i)] = row[i];
        reverseBytes(scratch[size_t(i)]);
    }
    return EncodeRow(reinterpret_cast<const unsigned char*>(scratch.data()), int(bytes));
}

int64_t TiffCodec::EncodeRow(const uint16_t* row, int count) { return encodeSwapped(row, count, swap16); }
int64_t TiffCodec::EncodeRow(const uint32_t* row, int count) { return encodeSwapped(row, count, swap32); }
int64_t TiffCodec::EncodeRow(const uint64_t* row, int count) { return encodeSwapped(row, count, swap64); }

int64_t TiffCodec::EncodeRow(const float* row, int count)
{
    static_assert(sizeof(float) == sizeof(uint32_t), "32-bit float");
    // The bits travel as integers, so a swapped pattern is not handled as a float value.
    return encodeSwapped(reinterpret_cast<const uint32_t*>(row), count, swap32);
}

int64_t TiffCodec::EncodeRow(const double* row, int count)
{
    static_assert(sizeof(double) == sizeof(uint64_t), "64-bit double");
    return encodeSwapped(reinterpret_cast<const uint64_t*>(row), count, swap64);
}

void TiffCodec::PreEncodeStrip(unsigned) {}
void TiffCodec::PreEncodeTile(unsigned, unsigned) {}

void TiffCodec::refillInput(std::vector<unsigned char>& input, size_t& at, size_t& end)
{
    // The old contents are overwritten, so the caller must have used them up. Setting end to 0 at
    // a new strip brings back the small first read.
    const size_t block = end == 0 ? 4096 : 65536;
    if (input.size() < block)
        input.resize(block);
    const int64_t n = m_stream->ReadBuffer(input.data(), int64_t(block));
    if (n <= 0)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    at = 0;
    end = size_t(n);
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
