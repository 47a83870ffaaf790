#pragma once
// Deflate data (a zlib stream per tile or strip) with the TIFF and DNG
// predictors:
//   1             none;
//   2, 34892, 34893  a horizontal difference per sample of the requested type
//                 (wrapping, after the byte-order conversion), one, two or four
//                 pixels apart;
//   3, 34894, 34895  floating point: a byte difference over the row of shuffled
//                 bytes, samples per pixel times one, two or four bytes apart,
//                 then the byte planes merged (the first plane holds the most
//                 significant bytes; the stream's byte order plays no part).
// Any other predictor, and a row length (in bytes) that holds no whole sample,
// delivers nothing. Rows start every `rowBytes` inflated bytes; a request may
// end inside one, and the next request starts a row again.
//
// Small requests are served from a block inflated ahead. When the deflate
// stream ends, the stream is put right after it and, once the inflated bytes
// are delivered, every further request gives 0 until Reset, which starts a new
// inflate stream.
// A damaged stream throws FileFormatError with zlib's own message; data that
// runs out gives a short count (0), which the caller reports.
#include <cstdint>
#include <vector>

#include <zlib.h>

#include "fileformat/BaseCodec.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class DNGZipCodec : public BaseCodec {
public:
    DNGZipCodec(BaseReadWrite* stream, unsigned predictor, unsigned rowBytes, unsigned samplesPerPixel = 1);
    ~DNGZipCodec() override;

    void Reset() override;
    // `samples`: `count` samples, contiguous, owned by the caller; 16-, 24- and
    // 32-bit integers come in host byte order, the float containers hold the
    // merged planes in host byte order.
    int64_t DecodeRow(unsigned char* samples, int count) override;
    int64_t DecodeRow(uint16_t* samples, int count) override;
    int64_t DecodeRow(uint24* samples, int count) override;
    int64_t DecodeRow(uint32_t* samples, int count) override;
    int64_t DecodeRow(float16* samples, int count) override;
    int64_t DecodeRow(float24* samples, int count) override;
    int64_t DecodeRow(float* samples, int count) override;
    using BaseCodec::DecodeRow;

    // Inflates exactly n bytes into `out`: n, fewer where the deflate stream
    // ends, 0 when the data runs out.
    int64_t Decode(unsigned char* out, int64_t n);

private:
    enum State { Initialised = 0, InputSeen = 1, Ended = 2, NotStarted = 5 };

    int64_t decodeIntegers(unsigned char* out, int count, int size);
    int64_t decodeFloats(unsigned char* out, int count, int size);
    // Samples (of `size` bytes) per row, or 0 when a row holds none.
    size_t rowSamples(int size) const;
    // Inflates up to n bytes into `out`: fewer where the deflate stream ends or
    // the data runs out (m_ranOut).
    size_t inflateInto(unsigned char* out, size_t n);
    void endInflate();
    [[noreturn]] void fail(int result);

    z_stream m_zip;
    bool m_zipOpen = false;
    State m_state = NotStarted;
    std::vector<unsigned char> m_input;
    // How much compressed data one read takes: about the last stream's size,
    // so that a tile is usually inflated in one call. Each call after the
    // first of a stream starts a fresh output run, and zlib then takes its
    // matches from the window copy, which was a fifth of the inflate time.
    size_t m_readSize;
    std::vector<unsigned char> m_scratch;
    std::vector<unsigned char> m_output;  // inflated ahead of small requests
    size_t m_outPos = 0;
    size_t m_outEnd = 0;
    bool m_ranOut = false;
    unsigned m_predictor;
    unsigned m_rowBytes;
    unsigned m_samplesPerPixel;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
