#pragma once
// Compressed Fujifilm raw data: the image is cut into vertical stripes, each
// one compressed block, decoded six rows at a time (a block line) by
// `BayerCompressor` or `XtransCompressor` into a six-row buffer from which
// DecodeRow hands out the rows of the current stripe in order.
//
// The constructor reads the header at the stream's position (big-endian:
// signature, version, sensor type 16 for X-Trans, bits per sample, raw height,
// padded width, raw width, block width, block count, total lines, then the
// block sizes) and checks it against itself, the colour pattern (4 or 36 codes
// of at most 2) and the stream's size before allocating; each Reset moves to
// the next stripe's block. The constructor and Reset throw "Read error!";
// DecodeRow returns 0 for data it cannot decode and for a request wider than
// the current stripe.
//
// With several stripes and more than one thread the stripes are decoded ahead
// in parallel: when the current stripe needs its next block line, that block
// line and the following ones of a batch are decoded for every stripe not yet
// finished, on a few threads started for the batch and joined before
// DecodeRow returns. Each stripe then reads its own copy of its block's bytes,
// read from the stream on the calling thread at the first batch, and keeps
// its decoded rows until the stripe is done with, so that later stripes are
// mostly ready when Reset reaches them. A stripe's failure is kept and given
// at the row that needs the failed block line, as decoding on demand gives it;
// every sample is the one-thread decoder's.
#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

#include "fileformat/BaseCodec.h"
#include "fileformat/rawcodecs/Compressor.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class FujiCompressedCodec : public BaseCodec {
public:
    // `stream` stands at the start of the compressed data; `pattern` holds the
    // sensor's colour codes row by row.
    FujiCompressedCodec(BaseReadWrite* stream, const QByteArray& pattern);
    ~FujiCompressedCodec() override;

    std::vector<uint32_t> blockOffsets() const { return m_blockOffsets; }
    // The pixel width of each stripe.
    std::vector<uint32_t> Segments() const { return m_segments; }

    void Reset() override;
    // `samples`: `count` 16-bit samples, contiguous, owned by the caller.
    int64_t DecodeRow(uint16_t* samples, int count) override;
    using BaseCodec::DecodeRow;

    // The decoding on demand (one thread): start the current stripe's block,
    // decode its next block line into the six-row buffer.
    void init_fuji_block(long long offset, unsigned size);
    void DecodeStrip();

    // Threads for decoding stripes ahead, 1 to 8 (by default the machine's
    // cores, at most 8); 1 decodes the current stripe on demand only. Takes
    // effect at the first Reset.
    void setThreadCount(int threads);
    int threadCount() const { return m_threads; }

private:
    struct Stripe;

    void ReadHeader(const QByteArray& pattern);
    Stripe& startStripe(size_t index);
    void decodeAhead(int32_t line);
    int64_t decodeRowAhead(uint16_t* samples, int count);

    int32_t m_rawWidth = 0;
    int32_t m_rowInStripe = 0;
    int32_t m_lastBuffered = -1;
    int32_t m_stripe = -1;
    fuji_compressed_params m_params;
    fuji_compressed_block m_block;
    std::unique_ptr<Compressor> m_compressor;
    std::vector<uint32_t> m_blockSizes;
    std::vector<uint32_t> m_blockOffsets;
    std::vector<uint32_t> m_segments;
    std::vector<uint16_t> m_rows;  // six rows, raw width apart
    int m_threads = 1;
    bool m_ahead = false;  // stripes decoded ahead, in m_stripes
    std::vector<std::unique_ptr<Stripe>> m_stripes;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
