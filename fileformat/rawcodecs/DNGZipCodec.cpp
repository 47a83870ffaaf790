#include "fileformat/rawcodecs/DNGZipCodec.h"

#include <QString>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "datastorage/core/simd/InstructionTraits.h"

#include "fileformat/BaseReadWrite.h"
#include "fileformat/FileFormatError.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

namespace {

constexpr size_t kInputBytes = 65536;      // the first read of a codec
constexpr size_t kMaxInputBytes = size_t(4) << 20;
constexpr size_t kOutputBytes = size_t(1) << 20;

constexpr bool kHostBigEndian =
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    true;
#else
    false;
#endif

// The distance (in pixels) of an integer predictor's difference, 0 for others.
unsigned integerFactor(unsigned predictor)
{
    switch (predictor) {
    case 2: return 1;
    case 34892: return 2;
    case 34893: return 4;
    default: return 0;
    }
}

// The distance (in pixels) of a floating-point predictor's byte difference.
unsigned floatFactor(unsigned predictor)
{
    switch (predictor) {
    case 3: return 1;
    case 34894: return 2;
    case 34895: return 4;
    default: return 0;
    }
}

inline uint16_t byteSwap(uint16_t v) { return __builtin_bswap16(v); }
inline uint32_t byteSwap(uint32_t v) { return __builtin_bswap32(v); }
inline uint8_t byteSwap(uint8_t v) { return v; }

// Reverses the bytes of each of `n` samples of `size` bytes.
void reverseSamples(unsigned char* p, size_t n, int size)
{
    switch (size) {
    case 2:
        for (size_t i = 0; i < n; ++i) {
            uint16_t v;
            std::memcpy(&v, p + 2 * i, 2);
            v = __builtin_bswap16(v);
            std::memcpy(p + 2 * i, &v, 2);
        }
        break;
    case 3:
        for (size_t i = 0; i < n; ++i)
            std::swap(p[3 * i], p[3 * i + 2]);
        break;
    case 4:
        for (size_t i = 0; i < n; ++i) {
            uint32_t v;
            std::memcpy(&v, p + 4 * i, 4);
            v = __builtin_bswap32(v);
            std::memcpy(p + 4 * i, &v, 4);
        }
        break;
    default: break;
    }
}

// Undoes a horizontal difference of `stride` samples on `n` samples of T in
// the stream's order (`swap`: to be reversed), wrapping at the sample's
// width; the result is in host order. The buffer may be any sample container,
// so the values go through memcpy. One pixel apart the running sum stays in a
// register instead of going through the store just made.
template <typename T>
void undoDifference(unsigned char* p, size_t n, size_t stride, bool swap)
{
    auto load = [p, swap](size_t i) {
        T v;
        std::memcpy(&v, p + i * sizeof(T), sizeof(T));
        return swap ? byteSwap(v) : v;
    };
    auto store = [p](size_t i, T v) { std::memcpy(p + i * sizeof(T), &v, sizeof(T)); };
    if (stride == 1) {
        T sum = 0;
        size_t i = 0;
#if defined(__SSE2__)
        // The running sum of 16-bit samples eight at a time: a prefix sum in
        // the register, then the sum so far added to every lane. Additions
        // wrap at 16 bits in any order, so the result is the scalar loop's.
        if constexpr (sizeof(T) == 2) {
            if (n >= 8 && DataStorage::Simd::InstructionTraits::Current() >= DataStorage::Simd::isSSE2) {
                __m128i carry = _mm_setzero_si128();
                for (; i + 8 <= n; i += 8) {
                    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * i));
                    if (swap)
                        x = _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
                    x = _mm_add_epi16(x, _mm_slli_si128(x, 2));
                    x = _mm_add_epi16(x, _mm_slli_si128(x, 4));
                    x = _mm_add_epi16(x, _mm_slli_si128(x, 8));
                    x = _mm_add_epi16(x, carry);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 2 * i), x);
                    carry = _mm_shufflehi_epi16(x, 0xFF);
                    carry = _mm_unpackhi_epi64(carry, carry);
                }
                sum = static_cast<T>(_mm_extract_epi16(carry, 0));
            }
        }
#endif
        for (; i < n; ++i) {
            sum = static_cast<T>(sum + load(i));
            store(i, sum);
        }
        return;
    }
    for (size_t i = 0; i < n && i < stride; ++i)
        store(i, load(i));
    for (size_t i = stride; i < n; ++i) {
        T prev;
        std::memcpy(&prev, p + (i - stride) * sizeof(T), sizeof(T));
        store(i, static_cast<T>(load(i) + prev));
    }
}

void undoDifference24(unsigned char* p, size_t n, size_t stride)
{
    auto get = [p](size_t i) {
        const unsigned char* q = p + 3 * i;
        return kHostBigEndian ? uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2]
                              : uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
    };
    for (size_t i = stride; i < n; ++i) {
        const uint32_t v = (get(i) + get(i - stride)) & 0xFFFFFF;
        unsigned char* q = p + 3 * i;
        q[kHostBigEndian ? 2 : 0] = static_cast<unsigned char>(v);
        q[1] = static_cast<unsigned char>(v >> 8);
        q[kHostBigEndian ? 0 : 2] = static_cast<unsigned char>(v >> 16);
    }
}

// Merges `size` byte planes of `n` bytes each (the first the most significant)
// into `n` host-order values at `out`.
void mergePlanes(const unsigned char* planes, size_t n, int size, unsigned char* out)
{
    switch (size) {
    case 1: std::memcpy(out, planes, n); break;
    case 2:
        for (size_t j = 0; j < n; ++j) {
            const uint16_t v = uint16_t(planes[j] << 8 | planes[n + j]);
            std::memcpy(out + 2 * j, &v, 2);
        }
        break;
    case 3:
        for (size_t j = 0; j < n; ++j) {
            unsigned char* q = out + 3 * j;
            q[kHostBigEndian ? 0 : 2] = planes[j];
            q[1] = planes[n + j];
            q[kHostBigEndian ? 2 : 0] = planes[2 * n + j];
        }
        break;
    default:
        for (size_t j = 0; j < n; ++j) {
            const uint32_t v = uint32_t(planes[j]) << 24 | uint32_t(planes[n + j]) << 16 |
                               uint32_t(planes[2 * n + j]) << 8 | planes[3 * n + j];
            std::memcpy(out + 4 * j, &v, 4);
        }
        break;
    }
}

} // namespace

DNGZipCodec::DNGZipCodec(BaseReadWrite* stream, unsigned predictor, unsigned rowBytes, unsigned samplesPerPixel)
    : BaseCodec(stream), m_input(kInputBytes), m_readSize(kInputBytes), m_output(kOutputBytes), m_predictor(predictor), m_rowBytes(rowBytes),
      m_samplesPerPixel(std::max(samplesPerPixel, 1u))
{
    std::memset(&m_zip, 0, sizeof m_zip);
}

DNGZipCodec::~DNGZipCodec() { endInflate(); }

void DNGZipCodec::endInflate()
{
    if (m_zipOpen)
        inflateEnd(&m_zip);
    m_zipOpen = false;
}

void DNGZipCodec::Reset()
{
    endInflate();
    m_state = NotStarted;
    m_outPos = m_outEnd = 0;
    m_ranOut = false;
}

void DNGZipCodec::fail(int)
{
    // zlib's own words, empty where it gives none.
    const QString message = QString::fromLatin1(m_zip.msg ? m_zip.msg : "");
    endInflate();
    m_state = Ended;
    throw FileFormatError(message);
}

size_t DNGZipCodec::inflateInto(unsigned char* out, size_t n)
{
    if (m_state == NotStarted) {
        std::memset(&m_zip, 0, sizeof m_zip);
        const int result = inflateInit(&m_zip);
        if (result != Z_OK)
            fail(result);
        m_zipOpen = true;
        m_state = Initialised;
    }
    m_zip.next_out = out;
    m_zip.avail_out = static_cast<uInt>(n);
    for (;;) {
        if (m_zip.avail_in == 0) {
            // A stream longer than one read: the following reads take more.
            if (m_state == InputSeen)
                m_readSize = std::min(2 * m_readSize, kMaxInputBytes);
            if (m_input.size() < m_readSize)
                m_input.resize(m_readSize);
            const int64_t got = m_stream->ReadBuffer(m_input.data(), int64_t(m_readSize));
            if (got < 0)
                FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
            if (got == 0) {
                m_ranOut = true;
                return n - m_zip.avail_out;
            }
            m_state = InputSeen;
            m_zip.next_in = m_input.data();
            m_zip.avail_in = static_cast<uInt>(got);
        }
        const int result = inflate(&m_zip, Z_SYNC_FLUSH);
        switch (result) {
        case Z_OK: break;
        case Z_STREAM_END: {
            // One seek puts the stream right after the compressed data.
            if (m_zip.avail_in)
                m_stream->Seek(uint64_t(m_stream->Position() - int64_t(m_zip.avail_in)));
            m_zip.avail_in = 0;
            // The next stream (the next tile) is read whole in one go when it
            // is about this size; the eighth over covers tiles a little larger.
            const size_t used = size_t(m_zip.total_in);
            m_readSize = std::clamp(used + used / 8 + 4096, kInputBytes, kMaxInputBytes);
            const size_t produced = n - m_zip.avail_out;
            endInflate();
            m_state = Ended;
            return produced;
        }
        case Z_BUF_ERROR:
            m_ranOut = true;
            return n - m_zip.avail_out;
        default: fail(result);
        }
        if (m_zip.avail_out == 0)
            return n;
    }
}

int64_t DNGZipCodec::Decode(unsigned char* out, int64_t n)
{
    if (n <= 0)
        return 0;
    const size_t want = size_t(n);
    size_t done = std::min(want, m_outEnd - m_outPos);
    std::memcpy(out, m_output.data() + m_outPos, done);
    m_outPos += done;
    while (done < want) {
        if (m_state == Ended)
            return int64_t(done);
        // Data that runs out before the request is full gives nothing.
        if (m_ranOut)
            return 0;
        if (want - done >= kOutputBytes) {
            done += inflateInto(out + done, want - done);
            continue;
        }
        // Small requests are served from a larger inflated block: zlib's fast
        // loop needs room for whole matches.
        m_outPos = 0;
        m_outEnd = inflateInto(m_output.data(), kOutputBytes);
        const size_t take = std::min(want - done, m_outEnd);
        std::memcpy(out + done, m_output.data(), take);
        m_outPos = take;
        done += take;
    }
    return int64_t(done);
}

size_t DNGZipCodec::rowSamples(int size) const { return m_rowBytes / unsigned(size); }

int64_t DNGZipCodec::decodeIntegers(unsigned char* out, int count, int size)
{
    const unsigned factor = integerFactor(m_predictor);
    if (m_predictor != 1 && factor == 0)
        return 0;
    const size_t perRow = rowSamples(size);
    if (factor && perRow == 0)
        return 0;
    const int64_t bytes = Decode(out, int64_t(count) * size);
    const size_t n = size_t(bytes) / size_t(size);
    const bool swap = (m_stream->ByteOrder() != BaseReadWrite::LittleEndian) != kHostBigEndian;
    if (!factor) {
        if (swap)
            reverseSamples(out, n, size);
        return int64_t(n);
    }
    const size_t stride = size_t(factor) * m_samplesPerPixel;
    for (size_t start = 0; start < n; start += perRow) {
        unsigned char* row = out + start * size_t(size);
        const size_t len = std::min(perRow, n - start);
        switch (size) {
        case 1: undoDifference<uint8_t>(row, len, stride, false); break;
        case 2: undoDifference<uint16_t>(row, len, stride, swap); break;
        case 3:
            if (swap)
                reverseSamples(row, len, 3);
            undoDifference24(row, len, stride);
            break;
        default: undoDifference<uint32_t>(row, len, stride, swap); break;
        }
    }
    return int64_t(n);
}

int64_t DNGZipCodec::decodeFloats(unsigned char* out, int count, int size)
{
    const size_t perRow = rowSamples(size);
    if (perRow == 0)
        return 0;
    const size_t want = size_t(count) * size_t(size);
    if (m_scratch.size() < want)
        m_scratch.resize(want);
    const int64_t bytes = Decode(m_scratch.data(), int64_t(want));
    const size_t n = size_t(bytes) / size_t(size);
    const size_t stride = size_t(floatFactor(m_predictor)) * m_samplesPerPixel;
    for (size_t start = 0; start < n; start += perRow) {
        const size_t values = std::min(perRow, n - start);
        unsigned char* row = m_scratch.data() + start * size_t(size);
        const size_t len = values * size_t(size);
        for (size_t i = stride; i < len; ++i)
            row[i] = static_cast<unsigned char>(row[i] + row[i - stride]);
        mergePlanes(row, values, size, out + start * size_t(size));
    }
    return int64_t(n);
}

int64_t DNGZipCodec::DecodeRow(unsigned char* samples, int count)
{
    if (count <= 0)
        return 0;
    if (floatFactor(m_predictor))
        return decodeFloats(samples, count, 1);
    return decodeIntegers(samples, count, 1);
}

#define DNGZIP_ROW(Type, Size)                                                          \
    int64_t DNGZipCodec::DecodeRow(Type* samples, int count)                            \
    {                                                                                   \
        if (count <= 0)                                                                 \
            return 0;                                                                   \
        unsigned char* bytes = reinterpret_cast<unsigned char*>(samples);               \
        return floatFactor(m_predictor) ? decodeFloats(bytes, count, Size)              \
                                        : decodeIntegers(bytes, count, Size);           \
    }

DNGZIP_ROW(uint16_t, 2)
DNGZIP_ROW(uint24, 3)
DNGZIP_ROW(uint32_t, 4)
DNGZIP_ROW(float16, 2)
DNGZIP_ROW(float24, 3)
DNGZIP_ROW(float, 4)

#undef DNGZIP_ROW

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
