#include "fileformat/rawcodecs/FujiCompressedCodec.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/rawcodecs/BayerCompressor.h"
#include "fileformat/rawcodecs/XtransCompressor.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

namespace {

constexpr size_t kBlockBuffer = 65536;
constexpr int kHeaderBytes = 16;

[[noreturn]] void readError() { FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!")); }

} // namespace

FujiCompressedCodec::FujiCompressedCodec(BaseReadWrite* stream, const QByteArray& pattern) : BaseCodec(stream)
{
    ReadHeader(pattern);
}

FujiCompressedCodec::~FujiCompressedCodec() = default;

void FujiCompressedCodec::ReadHeader(const QByteArray& pattern)
{
    unsigned char h[kHeaderBytes];
    if (m_stream->ReadBuffer(h, kHeaderBytes) != kHeaderBytes)
        readError();
    auto be16 = [&h](int at) { return int32_t(h[at] << 8 | h[at + 1]); };
    const bool xtrans = h[3] == 16;
    const int bits = h[4];
    const int32_t paddedWidth = be16(7);
    const int32_t rawWidth = be16(9);
    const int32_t blockWidth = be16(11);
    const int32_t blockCount = h[13];

    // The header's fields are checked against each other before anything is
    // allocated: each stripe's samples must lie inside its colour lines and
    // the six-row buffer, and the pass loop needs more than 8 samples a line.
    if (rawWidth <= 0 || paddedWidth <= 0 || blockWidth <= 0 || blockCount <= 0 || rawWidth > paddedWidth)
        readError();
    if (xtrans ? blockWidth % 3 != 0 : blockWidth % 2 != 0)
        readError();
    const int32_t lineWidth = xtrans ? 2 * blockWidth / 3 : blockWidth / 2;
    if (lineWidth <= 8)
        readError();
    const int cells = xtrans ? 36 : 4;
    if (pattern.size() < cells)
        readError();
    for (int i = 0; i < cells; ++i)
        if (static_cast<unsigned char>(pattern[i]) > 2)
            readError();
    if (int64_t(blockCount) * blockWidth < rawWidth || rawWidth <= int64_t(blockCount - 1) * blockWidth)
        readError();
    const int64_t start = m_stream->Position();
    const int64_t size = m_stream->Size();
    if (start < 0 || size < start || size - start < int64_t(4) * blockCount)
        readError();

    unsigned char table[4 * 255];
    if (m_stream->ReadBuffer(table, 4 * blockCount) != 4 * blockCount)
        readError();
    std::vector<uint32_t> sizes(static_cast<size_t>(blockCount)), offsets(static_cast<size_t>(blockCount));
    int64_t offset = start + 4 * blockCount;
    for (int k = 0; k < blockCount; ++k) {
        const unsigned char* p = table + 4 * k;
        sizes[size_t(k)] = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        if (offset > size || int64_t(sizes[size_t(k)]) > size - offset || offset > int64_t(0xFFFFFFFFu))
            readError();
        offsets[size_t(k)] = uint32_t(offset);
        offset += sizes[size_t(k)];
    }

    m_params.raw_bits = bits;
    m_params.line_width = uint16_t(lineWidth);
    const unsigned char* colours = reinterpret_cast<const unsigned char*>(pattern.constData());
    if (xtrans)
        m_compressor.reset(new XtransCompressor(m_params, colours));
    else
        m_compressor.reset(new BayerCompressor(m_params, colours));

    m_rawWidth = rawWidth;
    m_blockSizes = std::move(sizes);
    m_blockOffsets = std::move(offsets);
    m_segments.assign(size_t(blockCount), uint32_t(blockWidth));
    if (rawWidth < blockWidth * blockCount)
        m_segments.back() = uint32_t(rawWidth % blockWidth);
    m_rows.assign(size_t(6) * size_t(paddedWidth), 0);
    m_block.input = m_stream;
    m_block.line_stride = size_t(lineWidth) + 2;
    m_block.linebuf.assign(m_block.line_stride * kFujiLines, 0);
    m_block.cur_buf.assign(kBlockBuffer, 0);
}

void FujiCompressedCodec::init_fuji_block(long long offset, unsigned size)
{
    std::fill(m_block.linebuf.begin(), m_block.linebuf.end(), 0);
    m_block.data_left = size;
    m_block.fillbytes = 1;
    m_block.cur_bit = 0;
    m_block.cur_pos = 0;
    m_block.cur_buf_offset = offset;
    m_block.cur_buf_size = 0;
    for (int t = 0; t < 3; ++t)
        for (int i = 0; i < 41; ++i) {
            m_block.grad_even[t][i] = {int32_t(m_params.max_diff), 1};
            m_block.grad_odd[t][i] = {int32_t(m_params.max_diff), 1};
        }
    refill_block_buffer(m_block);
}

void FujiCompressedCodec::Reset()
{
    // A Reset past the last stripe has no block to start.
    if (m_stripe + 1 >= int32_t(m_blockOffsets.size()))
        readError();
    ++m_stripe;
    m_rowInStripe = 0;
    m_lastBuffered = -1;
    init_fuji_block(m_blockOffsets[size_t(m_stripe)], m_blockSizes[size_t(m_stripe)]);
}

void FujiCompressedCodec::DecodeStrip()
{
    m_compressor->decode_block(m_block, m_params);
    const size_t lineBytes = m_block.line_stride * sizeof(uint16_t);
    auto copyLine = [&](int to, int from) { std::memcpy(m_block.line(to), m_block.line(from), lineBytes); };
    copyLine(R0, R3);
    copyLine(R1, R4);
    copyLine(G0, G6);
    copyLine(G1, G7);
    copyLine(B0, B3);
    copyLine(B1, B4);
    m_compressor->copy_line_to_buffer(m_block, m_segments[size_t(m_stripe)], m_rows.data(), m_rawWidth);
    const unsigned width = m_params.line_width;
    for (int l : {R2, R3, R4, G2, G3, G4, G5, G6, G7, B2, B3, B4})
        std::fill(m_block.line(l), m_block.line(l) + m_block.line_stride, 0);
    for (int l : {R2, G2, B2}) {
        const uint16_t* above = m_block.line(l - 1);
        m_block.line(l)[0] = above[1];
        m_block.line(l)[width + 1] = above[width];
    }
}

int64_t FujiCompressedCodec::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0 || m_stripe < 0 || uint32_t(count) > m_segments[size_t(m_stripe)])
        return 0;
    if (m_lastBuffered < m_rowInStripe) {
        try {
            DecodeStrip();
        } catch (const FileFormatError&) {
            return 0;
        }
        m_lastBuffered = m_rowInStripe + 5;
    }
    const int32_t row = m_rowInStripe - (m_lastBuffered - 5);
    std::memcpy(samples, m_rows.data() + size_t(row) * size_t(m_rawWidth), size_t(count) * sizeof(uint16_t));
    ++m_rowInStripe;
    return count;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
