#include "fileformat/rawcodecs/FujiCompressedCodec.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <deque>
#include <exception>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/rawcodecs/BayerCompressor.h"
#include "fileformat/rawcodecs/XtransCompressor.h"
#include "utils/Processors.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

namespace {

constexpr size_t kBlockBuffer = 65536;
constexpr int kHeaderBytes = 16;
constexpr int kMaxThreads = 8;
// Block lines of every stripe decoded per batch of the threads: few enough
// that a caller stopping early wastes little, enough that starting the
// threads is a small part of a batch.
constexpr int32_t kBatchLines = 48;

[[noreturn]] void readError() { FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!")); }

// The block's lines at their state at the start of a stripe: zero lines, every
// context at the largest difference, nothing read.
void startBlock(fuji_compressed_block& block, const fuji_compressed_params& params, uint64_t size)
{
    std::fill(block.linebuf.begin(), block.linebuf.end(), 0);
    block.data_left = size;
    block.fillbytes = 1;
    block.cur_bit = 0;
    block.cur_pos = 0;
    block.cur_buf_size = 0;
    for (int t = 0; t < 3; ++t)
        for (int i = 0; i < 41; ++i) {
            block.grad_even[t][i] = {int32_t(params.max_diff), 1};
            block.grad_odd[t][i] = {int32_t(params.max_diff), 1};
        }
}

// One block line of `block` into six rows of `width` samples at `out`,
// `stride` apart; the lines then move up for the next block line.
void decodeBlockLine(Compressor& compressor, fuji_compressed_block& block, fuji_compressed_params& params,
                     unsigned width, uint16_t* out, int stride)
{
    compressor.decode_block(block, params);
    const size_t lineBytes = block.line_stride * sizeof(uint16_t);
    auto copyLine = [&](int to, int from) { std::memcpy(block.line(to), block.line(from), lineBytes); };
    copyLine(R0, R3);
    copyLine(R1, R4);
    copyLine(G0, G6);
    copyLine(G1, G7);
    copyLine(B0, B3);
    copyLine(B1, B4);
    compressor.copy_line_to_buffer(block, width, out, stride);
    const unsigned lineWidth = params.line_width;
    for (int l : {R2, R3, R4, G2, G3, G4, G5, G6, G7, B2, B3, B4})
        std::fill(block.line(l), block.line(l) + block.line_stride, 0);
    for (int l : {R2, G2, B2}) {
        const uint16_t* above = block.line(l - 1);
        block.line(l)[0] = above[1];
        block.line(l)[lineWidth + 1] = above[lineWidth];
    }
}

int defaultThreads()
{
    return PassThreads(kMaxThreads, kMaxThreads);
}

} // namespace

// A stripe decoded ahead: its block over its own bytes and its decoded block
// lines up to `done`, six rows of its width each, in one chunk a batch (a
// chunk holds the lines from its `first` to the next chunk's; the ones served
// are dropped). `failed`: block line `done` could not be decoded (`error`
// holds what a failure other than the format's threw); the block stays as the
// failure left it, as a retry on demand finds it.
struct FujiCompressedCodec::Stripe {
    struct Chunk {
        int32_t first;
        std::unique_ptr<uint16_t[]> rows;  // written by the decoding only
    };
    fuji_compressed_block block;
    unsigned width = 0;
    int32_t done = 0;
    bool failed = false;
    std::exception_ptr error;
    std::deque<Chunk> chunks;
};

FujiCompressedCodec::FujiCompressedCodec(BaseReadWrite* stream, const QByteArray& pattern)
    : BaseCodec(stream), m_threads(defaultThreads())
{
    ReadHeader(pattern);
}

FujiCompressedCodec::~FujiCompressedCodec() = default;

void FujiCompressedCodec::setThreadCount(int threads) { m_threads = std::max(1, std::min(threads, kMaxThreads)); }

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
    startBlock(m_block, m_params, size);
    m_block.cur_buf_offset = offset;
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
    if (m_stripe == 0)
        m_ahead = m_threads > 1 && m_blockOffsets.size() > 1;
    if (m_ahead) {
        // The stripe left is done with; the new one may be decoded already.
        if (m_stripe > 0)
            m_stripes[size_t(m_stripe - 1)].reset();
        return;
    }
    init_fuji_block(m_blockOffsets[size_t(m_stripe)], m_blockSizes[size_t(m_stripe)]);
}

void FujiCompressedCodec::DecodeStrip()
{
    decodeBlockLine(*m_compressor, m_block, m_params, m_segments[size_t(m_stripe)], m_rows.data(), m_rawWidth);
}

FujiCompressedCodec::Stripe& FujiCompressedCodec::startStripe(size_t index)
{
    if (m_stripes.empty())
        m_stripes.resize(m_blockOffsets.size());
    std::unique_ptr<Stripe>& slot = m_stripes[index];
    if (slot)
        return *slot;
    slot.reset(new Stripe);
    Stripe& st = *slot;
    st.width = m_segments[index];
    fuji_compressed_block& b = st.block;
    b.line_stride = m_block.line_stride;
    b.linebuf.assign(b.line_stride * kFujiLines, 0);
    startBlock(b, m_params, 0);
    // The whole block in the buffer, as its reads in parts would give it: the
    // bytes up to the first that cannot be read, then the one zero byte of
    // grace. The buffer holds at least that byte.
    const uint32_t size = m_blockSizes[index];
    b.cur_buf.assign(std::max<size_t>(size, 1), 0);
    size_t got = 0;
    if (size && m_stream->Seek(m_blockOffsets[index]))
        while (got < size) {
            const int64_t n = m_stream->ReadBuffer(b.cur_buf.data() + got, int64_t(size - got));
            if (n <= 0)
                break;
            got += size_t(n);
        }
    b.cur_buf_offset = int64_t(m_blockOffsets[index]);
    b.cur_buf_size = got;
    b.input = nullptr;  // nothing left to read: data_left is 0
    refill_block_buffer(b);
    return st;
}

void FujiCompressedCodec::decodeAhead(int32_t line)
{
    const int32_t target = line + kBatchLines;
    std::vector<Stripe*> work;
    for (size_t k = size_t(m_stripe); k < m_blockOffsets.size(); ++k) {
        Stripe& st = startStripe(k);
        if (k == size_t(m_stripe))
            st.chunks.clear();  // its rows up to `line` have been served
        if (st.failed || st.done >= target)
            continue;
        const size_t samples = size_t(target - st.done) * 6 * st.width;
        st.chunks.push_back({st.done, std::unique_ptr<uint16_t[]>(new uint16_t[samples])});
        work.push_back(&st);
    }
    if (work.empty())
        return;

    Compressor& compressor = *m_compressor;
    fuji_compressed_params& params = m_params;  // only read while decoding
    auto decode = [&compressor, &params, target](Stripe& st) {
        try {
            const Stripe::Chunk& chunk = st.chunks.back();
            while (st.done < target) {
                uint16_t* out = chunk.rows.get() + size_t(st.done - chunk.first) * 6 * st.width;
                decodeBlockLine(compressor, st.block, params, st.width, out, int(st.width));
                ++st.done;
            }
        } catch (const FileFormatError&) {
            st.failed = true;
        } catch (...) {
            st.failed = true;
            st.error = std::current_exception();
        }
    };
    // `decode` keeps every failure in its stripe, so no item throws.
    RunOnWorkers(int(work.size()), m_threads, [&work, &decode](int item, int) { decode(*work[size_t(item)]); });
}

int64_t FujiCompressedCodec::decodeRowAhead(uint16_t* samples, int count)
{
    const int32_t line = m_rowInStripe / 6;
    Stripe* st = m_stripes.empty() ? nullptr : m_stripes[size_t(m_stripe)].get();
    if (!st || line >= st->done) {
        if (!st || !st->failed)
            decodeAhead(line);
        st = m_stripes[size_t(m_stripe)].get();
        if (line >= st->done) {
            // The failed block line, reported once; the next request decodes
            // on from where the failure left the block.
            st->failed = false;
            if (st->error) {
                std::exception_ptr error = st->error;
                st->error = nullptr;
                std::rethrow_exception(error);
            }
            return 0;
        }
    }
    while (st->chunks.size() > 1 && st->chunks[1].first <= line)
        st->chunks.pop_front();
    const Stripe::Chunk& chunk = st->chunks.front();
    const size_t row = size_t(m_rowInStripe - 6 * chunk.first);
    std::memcpy(samples, chunk.rows.get() + row * st->width, size_t(count) * sizeof(uint16_t));
    ++m_rowInStripe;
    return count;
}

int64_t FujiCompressedCodec::DecodeRow(uint16_t* samples, int count)
{
    if (count <= 0 || m_stripe < 0 || uint32_t(count) > m_segments[size_t(m_stripe)])
        return 0;
    if (m_ahead)
        return decodeRowAhead(samples, count);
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
