/*
 * Decodes and encodes the sequential Huffman JPEG data of TIFF strips and tiles, one band of MCUs
 * at a time. For reading, Reset parses a strip's markers, checks the frame and sizes the buffers;
 * DecodeRow then copies rows out of a band that DecodeStrip refills. For writing, PreEncodeStrip
 * or PreEncodeTile starts a piece, EncodeRow collects rows and codes each full band, and FlushData
 * codes the rest and ends the data. Both directions share the band buffer, row counters, DC
 * predictors and bit buffer, though the bit buffer is aligned differently in each.
 */
#include "fileformat/tiff/TiffJpegCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QtGlobal>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/tiff/JpegTables.h"
#include "fileformat/tiff/TiffFileStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

namespace {

using JpegTables::kZigzag;

// Unlike damaged(), this leaves failedDamaged unset, so DecodeRow takes it for data that ended
// early and keeps the rows it has.
[[noreturn]] void readError()
{
    FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

// The separable DCT basis: entry [n][k] = C(k)/2 cos((2n + 1) k pi / 16), row n
// a sample position, column k a frequency; computed in double, kept in float.
// `t` is its transpose (row k a frequency), for loops that run along
// positions.
struct Basis {
    float m[8][8];
    float t[8][8];
    Basis()
    {
        const double pi = 3.14159265358979323846;
        for (int n = 0; n < 8; ++n) {
            // C(0) is 1/sqrt(2), which makes the columns orthonormal, so that the same table
            // serves the forward and the inverse transform.
            m[n][0] = float(1.0 / (2.0 * std::sqrt(2.0)));
            for (int k = 1; k < 8; ++k)
                m[n][k] = float(0.5 * std::cos((2 * n + 1) * k * pi / 16.0));
        }
        for (int n = 0; n < 8; ++n)
            for (int k = 0; k < 8; ++k)
                t[k][n] = m[n][k];
    }
};
// Built once, on the first call; the constructors call it so that the table exists before the
// first block.
const Basis& basis()
{
    static const Basis b;
    return b;
}

// T.81 F.2.2.1 EXTEND: the s-bit magnitude v as a signed value.
inline int extend(unsigned v, unsigned s)
{
    // Zero bits stand for the value 0, and the shift by s - 1 below would be undefined.
    if (s == 0)
        return 0;
    // A leading 0 bit marks a negative value: with s = 3, v = 5 stays 5 and v = 2 becomes 2 - 7 =
    // -5. WriteBlock produces the matching bits.
    return v < (1u << (s - 1)) ? int(v) - int((1u << s) - 1) : int(v);
}

// The JPEG size category, the number of bits that v needs: 0 for 0, 3 for 5 and 4 for 8.
inline int bitLength(unsigned v)
{
    int n = 0;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}

// Quantisation: nearest integer, half away from zero (truncation widens the
// dead zone around 0 and visibly flattens fine texture).
inline int16_t quantise(float value, int q)
{
    const float x = value / float(q);
    // floor(x + 0.5) alone would round -2.5 to -2, so negative values are mirrored first: 10 / 4
    // gives 3 and -10 / 4 gives -3.
    const float r = x < 0.0f ? -std::floor(-x + 0.5f) : std::floor(x + 0.5f);
    return int16_t(r);
}

} // namespace

// Bytes of marker segments: from a JPEGTables field or from the strip itself.
struct TiffJpegCodec::ByteSource {
    virtual ~ByteSource() = default;
    virtual unsigned get() = 0;  // "Read error!" at the end of the bytes
    unsigned word()
    {
        // The high byte is taken in a statement of its own, because the order of two get() calls
        // within one expression is not fixed.
        const unsigned high = get();
        return (high << 8) | get();
    }
    void read(unsigned char* dst, int n)
    {
        for (int i = 0; i < n; ++i)
            dst[i] = static_cast<unsigned char>(get());
    }
    // Goes byte by byte, so a segment that claims more bytes than there are ends in the source's
    // read error. A zero or negative n reads nothing.
    void skip(int n)
    {
        for (int i = 0; i < n; ++i)
            get();
    }
};

// Keeps a reference, so the byte array has to outlive the source.
struct TiffJpegCodec::TableSource : ByteSource {
    explicit TableSource(const QByteArray& b) : bytes(b) {}
    unsigned get() override
    {
        if (pos >= bytes.size())
            readError();
        return static_cast<unsigned char>(bytes[pos++]);
    }
    const QByteArray& bytes;
    int pos = 0;
};

// Takes bytes through the codec's own input buffer, so that after the header inputPos stands at
// the first entropy-coded byte and fetchByte goes on from there.
struct TiffJpegCodec::StreamSource : ByteSource {
    explicit StreamSource(TiffJpegCodec* c) : codec(c) {}
    unsigned get() override
    {
        unsigned b;
        if (!codec->inputByte(b))
            readError();
        return b;
    }
    TiffJpegCodec* codec;
};

// ---------------------------------------------------------------------------
// Construction

TiffJpegCodec::TiffJpegCodec(TiffFileStruct* file) : TiffCodec(file)
{
    // Kept from the directory for later: Reset uses photometric for its colour decision, and
    // readStripHeader uses the restart interval for strips without markers.
    photometric = file->PhotometricInterpretation;
    directoryRestartInterval = file->JPEGRestartInterval;
    initDecoder(file);
}

TiffJpegCodec::TiffJpegCodec(TiffFileStruct* file, QByteArray jpegTables) : TiffCodec(file)
{
    photometric = file->PhotometricInterpretation;
    directoryRestartInterval = file->JPEGRestartInterval;
    // Tables shared by the strips are loaded once here. A strip's own header may replace a table
    // of the same number, and checkFrame finds out if one is missing.
    TableSource s(jpegTables);
    readTables(s);
    initDecoder(file);
}

// The old-style layout, in which the directory gives file positions of bare tables: 64 bytes for a
// quantisation table, 16 counts and their values for a Huffman table. Component i uses table i of
// each kind unless a frame or scan header says otherwise.
TiffJpegCodec::TiffJpegCodec(TiffFileStruct* file, const std::vector<uint32_t>& qTables,
                             const std::vector<uint32_t>& dcTablesAt, const std::vector<uint32_t>& acTablesAt)
    : TiffCodec(file)
{
    photometric = file->PhotometricInterpretation;
    directoryRestartInterval = file->JPEGRestartInterval;
    // The selectors have four entries, as a frame has at most four components.
    if (qTables.size() > 4 || dcTablesAt.size() > 4 || acTablesAt.size() > 4)
        damaged();
    for (size_t i = 0; i < qTables.size(); ++i) {
        uint64_t pos = qTables[i];
        std::vector<int16_t> q(64);
        for (int k = 0; k < 64; ++k)
            q[size_t(k)] = m_stream->GetChar(pos);
        quantTables[uint8_t(i)] = std::move(q);
        quantSelector[i] = uint32_t(i);
    }
    auto huffman = [this](const std::vector<uint32_t>& at, std::map<uint8_t, HuffmanTree>& tables,
                          std::array<uint32_t, 4>& selector) {
        for (size_t i = 0; i < at.size(); ++i) {
            uint64_t pos = at[i];
            unsigned char counts[16];
            unsigned char values[256] = {};
            if (m_stream->ReadBuffer(counts, 16, pos) != 16)
                readError();
            int n = 0;
            for (unsigned char c : counts)
                n += c;
            // Sixteen counts can add up to 4080, but values has room for 256.
            if (n > 256)
                damaged();
            if (n > 0 && m_stream->ReadBuffer(values, n, pos) != n)
                readError();
            tables[uint8_t(i)].BuildTree(counts, values);
            selector[i] = uint32_t(i);
        }
    };
    huffman(dcTablesAt, dcTables, dcSelector);
    huffman(acTablesAt, acTables, acSelector);
    initDecoder(file);
}

// Sets the sampling that holds when a strip has no frame header: the first component at the
// directory's factors, the others at 1. readSof overwrites it, and checkFrame judges the result in
// both cases.
void TiffJpegCodec::initDecoder(TiffFileStruct* file)
{
    (void)basis();
    maxHSampling = file->YCbCrSubSampling[0];
    maxVSampling = file->YCbCrSubSampling[1];
    frameRows = rowsPerBlock;
    if (samplesPerPixel >= 1 && samplesPerPixel <= 4) {
        hSampling.assign(samplesPerPixel, 1);
        vSampling.assign(samplesPerPixel, 1);
        hSampling[0] = uint8_t(maxHSampling);
        vSampling[0] = uint8_t(maxVSampling);
    }
}

TiffJpegCodec::~TiffJpegCodec() = default;

// The flag is set before raising, so that DecodeRow can tell damaged data, which it passes on,
// from data that ran out, which it ends quietly.
void TiffJpegCodec::damaged()
{
    failedDamaged = true;
    FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

// The entries are in zigzag order, as in a DQT segment; an id without a table gives an empty
// vector.
std::vector<int16_t> TiffJpegCodec::QuantTable(unsigned id) const
{
    const auto it = quantTables.find(uint8_t(id));
    return it == quantTables.end() ? std::vector<int16_t>() : it->second;
}

// ---------------------------------------------------------------------------
// Marker segments

bool TiffJpegCodec::readTables(ByteSource& s)
{
    // Expects an abbreviated stream: SOI, table segments and EOI. A missing SOI, or a word that is
    // no marker, returns false, and the tables read until then are kept.
    if (s.word() != 0xFFD8)
        return false;
    for (;;) {
        const unsigned marker = s.word();
        if (marker == 0xFFD9)
            return true;
        if (marker < 0xFF00)
            return false;
        const unsigned word = s.word();
        // The length counts its own two bytes, so anything smaller would make the payload length
        // negative.
        if (word < 2)
            damaged();
        const int length = int(word) - 2;
        if (marker == 0xFFC4) {
            // A Huffman table takes at least 18 bytes: one for class and number, 16 counts and one
            // value.
            if (length < 18)
                return false;
            readDht(s, length);
        } else if (marker == 0xFFDB) {
            readDqt(s, length);
        } else {
            s.skip(length);
        }
    }
}

// One segment may hold several tables, so the loop runs until the length is used up. A table takes
// 1 + 64 bytes with 8-bit entries or 1 + 128 with 16-bit ones; the high half of its first byte
// tells which.
void TiffJpegCodec::readDqt(ByteSource& s, int length)
{
    while (length > 0) {
        const unsigned b = s.get();
        std::vector<int16_t> q(64);
        if (b & 0xF0) {
            // Entries above 32767 turn negative in int16_t; DecodeDCT and Tables cast back to
            // uint16_t before they use the value.
            for (int k = 0; k < 64; ++k)
                q[size_t(k)] = int16_t(s.word());
            length -= 129;
        } else {
            for (int k = 0; k < 64; ++k)
                q[size_t(k)] = int16_t(s.get());
            length -= 65;
        }
        quantTables[uint8_t(b & 0x0F)] = std::move(q);
    }
}

// As with quantisation tables, a segment may hold several, each of 17 + n bytes. Bit 0x10 of the
// first byte tells AC from DC, and the low half is the table number.
void TiffJpegCodec::readDht(ByteSource& s, int length)
{
    while (length > 0) {
        const unsigned b = s.get();
        unsigned char counts[16];
        unsigned char values[256] = {};
        s.read(counts, 16);
        int n = 0;
        for (unsigned char c : counts)
            n += c;
        if (n > 256)
            damaged();
        s.read(values, n);
        HuffmanTree tree;
        tree.BuildTree(counts, values);
        ((b & 0x10) ? acTables : dcTables)[uint8_t(b & 0x0F)] = tree;
        length -= 17 + n;
    }
}

// Replaces what the directory said about depth, width, components and sampling, since this header
// describes the data that follows. readStripHeader has made sure of the six fixed bytes.
void TiffJpegCodec::readSof(ByteSource& s, int length)
{
    const unsigned precision = s.get();
    const unsigned y = s.word();
    const unsigned x = s.word();
    const unsigned n = s.get();
    if (n < 1 || n > 4 || (precision != 8 && precision != 12))
        damaged();
    bitsPerSample = precision;
    if (y != 0)
        frameRows = rowsPerBlock = y;  // 0: the height comes later (DNL); keep the directory's
    rowWidth = x;
    samplesPerPixel = n;
    // Rounded up from bits: 101 pixels of three 12-bit samples are 3636 bits, so 455 bytes.
    rowBytes = int64_t((uint64_t(x) * n * precision + 7) / 8);
    maxHSampling = maxVSampling = 1;
    hSampling.assign(n, 1);
    vSampling.assign(n, 1);
    unsigned char ids[4] = {};
    for (unsigned i = 0; i < n; ++i) {
        ids[i] = static_cast<unsigned char>(s.get());
        const unsigned f = s.get();
        // The high half is the horizontal factor and the low half the vertical: 0x21 is 2 x 1.
        // Values of 0 or above 4 pass here and are refused by checkFrame.
        hSampling[i] = uint8_t(f >> 4);
        vSampling[i] = uint8_t(f & 0x0F);
        maxHSampling = std::max<uint32_t>(maxHSampling, hSampling[i]);
        maxVSampling = std::max<uint32_t>(maxVSampling, vSampling[i]);
        quantSelector[i] = s.get();
    }
    s.skip(length - 6 - 3 * int(n));
    // Component ids that spell out the colour model can decide on conversion in Reset; cmyk even
    // overrules an Adobe transform of 2.
    cmyk = n >= 4 && ids[0] == 'C' && ids[1] == 'M' && ids[2] == 'Y' && ids[3] == 'K';
    rgbIds = n >= 3 && ids[0] == 'R' && ids[1] == 'G' && ids[2] == 'B';
}

void TiffJpegCodec::readSos(ByteSource& s, int length)
{
    const unsigned n = s.get();
    // One interleaved scan of every component is all this decoder reads.
    if (n != samplesPerPixel || n > 4)
        damaged();
    for (unsigned i = 0; i < n; ++i) {
        s.get();
        const unsigned t = s.get();
        // The high half picks the DC table and the low half the AC table; whether both exist is
        // tested by checkFrame.
        dcSelector[i] = t >> 4;
        acSelector[i] = t & 0x0F;
    }
    s.skip(length - 1 - 2 * int(n));
    hasScan = true;
}

// Replaces the whole buffer, so bytes already read cannot be put back across a refill;
// readStripHeader steps back only at the very start of a strip.
bool TiffJpegCodec::refill()
{
    input.resize(4096);
    const int64_t n = m_stream->ReadBuffer(input.data(), int64_t(input.size()));
    if (n <= 0)
        return false;
    inputPos = 0;
    inputEnd = size_t(n);
    return true;
}

// Reads markers up to and including SOS, after which the input stands at the first entropy-coded
// byte, and returns true. Reset does not use the result; checkFrame decides whether the frame and
// tables at hand suffice.
bool TiffJpegCodec::readStripHeader()
{
    StreamSource s(this);
    if (s.word() != 0xFFD8) {
        inputPos -= 2;  // entropy-coded data only: both bytes were read from the fresh buffer
        // Old-style data: the restart interval comes from the directory.
        restartInterval = directoryRestartInterval;
        return false;
    }
    for (;;) {
        unsigned marker = s.word();
        // FF FF C4 is first read as 0xFFFF and then becomes 0xFFC4.
        while (marker == 0xFFFF)  // fill bytes before a marker
            marker = 0xFF00 | s.get();
        if (marker < 0xFF00)
            return false;
        if (marker == 0xFFD9) {  // EOI before any scan: no image data
            dataEnded = true;
            return false;
        }
        // SOI, RSTn and TEM stand alone; reading a length after them would swallow the next
        // marker.
        if (marker == 0xFFD8 || (marker >= 0xFFD0 && marker <= 0xFFD7) || marker == 0xFF01)
            continue;  // no length field
        const unsigned word = s.word();
        if (word < 2)
            damaged();
        const int length = int(word) - 2;
        switch (marker) {
        // SOF0 and SOF1 are the Huffman-coded sequential frames, baseline and extended.
        case 0xFFC0:
        case 0xFFC1:
            if (length < 6)
                damaged();
            readSof(s, length);
            break;
        case 0xFFC4:
            if (length < 18)
                return false;
            readDht(s, length);
            break;
        case 0xFFDA:
            if (length < 1)
                damaged();
            readSos(s, length);
            return true;
        case 0xFFDB:
            readDqt(s, length);
            break;
        case 0xFFDD:
            if (length < 2)
                damaged();
            restartInterval = s.word();
            s.skip(length - 2);
            break;
        case 0xFFE0: {
            unsigned char head[5] = {};
            // Takes no more than the segment holds, so that a short one does not run into the next
            // marker.
            const int n = std::min(length, 5);
            s.read(head, n);
            s.skip(length - n);
            if (length >= 14 && std::memcmp(head, "JFIF", 4) == 0)
                hasJfif = true;
            break;
        }
        case 0xFFEE:
            if (length >= 12) {
                unsigned char head[12];
                s.read(head, 12);
                s.skip(length - 12);
                hasAdobe = true;
                // The last of the 12 bytes is the colour transform: 0 for none, 1 for YCbCr, 2 for
                // YCCK.
                adobeTransform = head[11];
            } else {
                s.skip(length);
            }
            break;
        default:
            s.skip(length);
            break;
        }
    }
}

// Refuses what the storing step cannot represent, and tables that are missing.
void TiffJpegCodec::checkFrame()
{
    const uint32_t n = samplesPerPixel;
    if (n != 1 && n != 3 && n != 4)
        damaged();
    if (bitsPerSample != 8 && bitsPerSample != 12)
        damaged();
    if (hSampling.size() != n || vSampling.size() != n)
        damaged();
    // The limit of 4 also bounds an MCU to 32 columns, the size of the column table in storeMCU8.
    for (uint32_t c = 0; c < n; ++c)
        if (hSampling[c] < 1 || hSampling[c] > 4 || vSampling[c] < 1 || vSampling[c] > 4)
            damaged();
    if (n == 1) {
        // A scan of one component has one block per MCU whatever its factors.
        hSampling[0] = vSampling[0] = 1;
        maxHSampling = maxVSampling = 1;
    } else {
        maxHSampling = std::max<uint32_t>(maxHSampling, hSampling[0]);
        maxVSampling = std::max<uint32_t>(maxVSampling, vSampling[0]);
        // The storing step takes component 0 at full resolution and spreads the single blocks of
        // components 1 and 2 over the whole MCU. Factors of 2 x 2, 1 x 1, 1 x 1 pass, while 1 x 1,
        // 2 x 2, 1 x 1 are refused.
        if (hSampling[0] != maxHSampling || vSampling[0] != maxVSampling)
            damaged();
        for (uint32_t c = 1; c < 3; ++c)
            if (hSampling[c] != 1 || vSampling[c] != 1)
                damaged();
        // The fourth component is stored with the same block index as the first, so it needs as
        // many blocks.
        if (n == 4 && (hSampling[3] != hSampling[0] || vSampling[3] != vSampling[0]))
            damaged();
    }
    // Reset looks the same tables up with operator[], which would create an empty entry for a
    // missing one.
    for (uint32_t c = 0; c < n; ++c) {
        if (!quantTables.count(uint8_t(quantSelector[c])))
            damaged();
        const auto dc = dcTables.find(uint8_t(dcSelector[c]));
        const auto ac = acTables.find(uint8_t(acSelector[c]));
        if (dc == dcTables.end() || ac == acTables.end() || !dc->second.Root() || !ac->second.Root())
            damaged();
    }
}

// ---------------------------------------------------------------------------
// Decoding

void TiffJpegCodec::Reset()
{
    // Clears what the previous strip's header may have set. Tables and selectors stay, since a
    // strip may rely on those loaded earlier.
    restartInterval = 0;
    adobeTransform = 0;
    hasJfif = hasAdobe = rgbIds = cmyk = false;
    hasScan = false;
    // Stays false until the last line, so that if the header or the check raises, DecodeRow
    // returns 0 instead of using a half-built state.
    frameReady = false;
    dataEnded = false;
    failedDamaged = false;
    inputPos = inputEnd = 0;  // the reader has just positioned the stream
    readStripHeader();
    checkFrame();
    for (uint32_t c = 0; c < samplesPerPixel; ++c) {
        // Pointers into the maps stay valid because std::map keeps its elements in place; they are
        // taken anew for each strip, after its header may have replaced tables.
        quantOf[c] = &quantTables[uint8_t(quantSelector[c])];
        dcTree[c] = &dcTables[uint8_t(dcSelector[c])];
        acTree[c] = &acTables[uint8_t(acSelector[c])];
    }
    maxValue = int32_t((1u << bitsPerSample) - 1);
    // Level shift and rounding in one: 257 / 2 = 128.5 for 8 bits, that is 128 plus the 0.5 that
    // makes the later truncation round to nearest. For 12 bits it is 2048.5.
    chromaOffset = float((1u << bitsPerSample) + 1) * 0.5f;
    // Needs the final width, depth and sampling, so it comes after the header is read and
    // checkFrame has adjusted them.
    InitBuffer();
    bitBuffer = bitCount = 0;
    phantomBytes = 0;
    dcPredictors.assign(samplesPerPixel, 0);
    restartCount = 0;
    rowCounter = 0;
    // With rowCounter at 0 this means that no band is held, so the first DecodeRow decodes one.
    bandLastRow = -1;

    // The colour decision of three and four components.
    convert = false;
    // JFIF means YCbCr. With an Adobe marker, transform 1 means YCbCr, 0 means no conversion, and
    // other values follow the directory. Without either marker the data is taken for YCbCr unless
    // the ids are R, G, B or photometric is 2, TIFF's RGB.
    if (samplesPerPixel == 3) {
        if (hasJfif)
            convert = true;
        else if (hasAdobe)
            convert = adobeTransform == 1 || (adobeTransform != 0 && photometric != 2);
        else
            convert = !(rgbIds || photometric == 2);
    } else if (samplesPerPixel == 4) {
        // Only YCCK is converted; other four-component data is stored as it is.
        convert = hasAdobe && adobeTransform == 2 && !cmyk;
    }
    frameReady = true;
}

// Sizes one band: whole MCUs wide and one MCU high, so that blocks are stored without clipping at
// the right edge. With 2 x 2 sampling, 100 RGB pixels of 8 bits are padded to 112, so 336 bytes in
// each of 16 rows.
void TiffJpegCodec::InitBuffer()
{
    const uint64_t mcuWidth = 8ull * maxHSampling;
    const uint64_t bandHeight = 8ull * maxVSampling;
    const uint64_t padded = (uint64_t(rowWidth) + mcuWidth - 1) / mcuWidth * mcuWidth;
    bandRowBytes = int64_t((padded * samplesPerPixel * bitsPerSample + 7) / 8);
    bandBuffer.resize(size_t(bandRowBytes * int64_t(bandHeight)));
    bandRows.resize(size_t(bandHeight));
    // The row pointers are set again after each resize, because resizing may move the buffer.
    for (size_t i = 0; i < bandRows.size(); ++i)
        bandRows[i] = bandBuffer.data() + int64_t(i) * bandRowBytes;
    mcuCursors.resize(size_t(bandHeight));
    mcuBlocks.resize(samplesPerPixel);
    for (uint32_t c = 0; c < samplesPerPixel; ++c)
        mcuBlocks[c].resize(size_t(hSampling[c]) * vSampling[c]);
}

// Copies rows into dst, decoding a band whenever the current one is used up, and returns the bytes
// delivered, fewer than count once the data ends. Each turn uses up one row, even if count leaves
// room for only part of it.
int64_t TiffJpegCodec::DecodeRow(unsigned char* dst, int count)
{
    if (rowBytes == 0 || !frameReady)  // no strip begun, or its frame was refused
        return 0;
    if (count <= 0)
        return count;
    const int bandHeight = int(8 * maxVSampling);
    int64_t done = 0;
    while (done < count) {
        if (rowCounter > bandLastRow) {
            // Nothing after the end of the entropy-coded data, and nothing
            // beyond the frame, is image data.
            if (dataEnded || phantomBytes > 0 || int64_t(bandLastRow) + 1 >= int64_t(frameRows))
                return done;
            // Running out of bytes drops the unfinished band and returns the rows copied so far,
            // while damaged data is passed on. dataEnded makes later calls stop before they decode
            // again.
            try {
                DecodeStrip();
            } catch (const FileFormatError&) {
                dataEnded = true;
                if (failedDamaged)
                    throw;
                return done;
            }
            bandLastRow += bandHeight;
        }
        const int64_t n = std::min<int64_t>(rowBytes, count - done);
        // bandLastRow + 1 - bandHeight is the band's first row: with bands of 16, bandLastRow 31
        // and rowCounter 18, this is row 2 of the band. Only rowBytes are copied, so the padding
        // on the right stays behind.
        std::memcpy(dst + done, bandRows[size_t(rowCounter - (bandLastRow + 1 - bandHeight))], size_t(n));
        done += n;
        ++rowCounter;
    }
    return count;
}

// Decodes one band from left to right, moving all row cursors on by one MCU each time. Predictors,
// bit buffer and restart count carry over from the band before.
void TiffJpegCodec::DecodeStrip()
{
    for (size_t i = 0; i < mcuCursors.size(); ++i)
        mcuCursors[i] = bandRows[i];
    const uint32_t mcuWidth = 8 * maxHSampling;
    const uint32_t mcus = (rowWidth + mcuWidth - 1) / mcuWidth;
    // Comes out in whole bytes even at 12 bits: 16 pixels of three samples take 16 * 3 * 12 / 8 =
    // 72.
    const size_t step = size_t(mcuWidth) * samplesPerPixel * bitsPerSample / 8;
    for (uint32_t m = 0; m < mcus; ++m) {
        ReadMCU();
        if (restartInterval != 0 && ++restartCount == restartInterval) {
            // The interval's padding bits end here; the RSTn marker itself was
            // dropped by the byte fetch, so a whole byte held beyond the padding
            // is already the next interval's.
            std::fill(dcPredictors.begin(), dcPredictors.end(), int16_t(0));
            restartCount = 0;
            // Padding is shorter than a byte and at most 15 bits are held here: 12 held bits are 4
            // of padding and 8 of the next interval, while 5 are all padding.
            bitCount = bitCount > 7 ? 8 : 0;
        }
        for (auto& c : mcuCursors)
            c += step;
    }
    // Bits taken from beyond the end of the data mean the band was cut short;
    // bits after an EOI are zeros that may finish the band in progress.
    if (phantomBytes > 0 && 8 * phantomBytes > bitCount)
        readError();
}

// The next entropy-coded byte: stuffed zeros and RSTn markers removed; an EOI
// or any other marker ends the data (zero bits from then on), and so does the
// end of the bytes (counted, so that a band that needed them fails).
unsigned TiffJpegCodec::fetchByte()
{
    if (dataEnded)
        return 0;
    unsigned b;
    if (!inputByte(b)) {
        ++phantomBytes;
        return 0;
    }
    // Each byte goes through byteMap before it is compared, so markers and stuffing are recognised
    // in the mapped bits.
    b = byteMap[b];
    // FF 00 yields FF, FF D3 41 yields 41, and FF D9 ends the data.
    while (b == 0xFF) {
        unsigned d;
        do {
            if (!inputByte(d)) {
                ++phantomBytes;
                return 0;
            }
            d = byteMap[d];
        } while (d == 0xFF);
        if (d == 0x00)
            return 0xFF;
        if (d < 0xD0 || d > 0xD7) {
            dataEnded = true;
            return 0;
        }
        if (!inputByte(b)) {
            ++phantomBytes;
            return 0;
        }
        b = byteMap[b];
    }
    return b;
}

// Unread bits are the low bitCount bits of bitBuffer; what lies above them is used up and masked
// off. Callers ask for at most 16 bits, so at most 23 are held and the 32-bit buffer loses none.
unsigned TiffJpegCodec::GetBits(unsigned n)
{
    if (n == 0)
        return 0;
    while (bitCount < n) {
        bitBuffer = (bitBuffer << 8) | fetchByte();
        bitCount += 8;
    }
    bitCount -= n;
    return (bitBuffer >> bitCount) & ((1u << n) - 1);
}

// Codes of up to 8 bits are found in one step through a table indexed by the next 8 bits; longer
// ones go on bit by bit from the entry's node.
unsigned TiffJpegCodec::GetHufValue(const HuffmanTree& table)
{
    // The look-up wants 8 bits even for a shorter code, so the last codes may draw a byte from
    // beyond the end. That is why DecodeStrip compares the phantom bytes with the bits still held
    // before it calls the data short.
    if (bitCount <= 7) {
        bitBuffer = (bitBuffer << 8) | fetchByte();
        bitCount += 8;
    }
    const HuffmanTableEntry* e = table.Node(int((bitBuffer >> (bitCount - 8)) & 0xFF));
    if (e->length != 0) {
        bitCount -= e->length;
        return e->symbol;
    }
    const HuffmanNode* node = e->node;
    if (!node)
        damaged();
    bitCount -= 8;
    while (!node->isLeaf()) {
        if (bitCount == 0) {
            // All held bits are used up, so the buffer can be replaced instead of shifted.
            bitBuffer = fetchByte();
            bitCount = 8;
        }
        --bitCount;
        node = node->child(int((bitBuffer >> bitCount) & 1));
        if (!node)
            return 0;
    }
    return node->value & 0xFF;
}

// Fills coef in zigzag order from one DC difference and the run-length coded AC values; DecodeDCT
// moves them to their places.
void TiffJpegCodec::ReadBlock(int16_t* coef, int component)
{
    const HuffmanTree& dc = *dcTree[size_t(component)];
    const HuffmanTree& ac = *acTree[size_t(component)];
    std::memset(coef, 0, 64 * sizeof(int16_t));
    const unsigned s = GetHufValue(dc);
    if (s > 16)
        damaged();
    const int diff = extend(GetBits(s), s);
    int16_t& predictor = dcPredictors[size_t(component)];
    // DC is coded as a difference from the same component's previous block, so blocks have to be
    // read in stream order.
    predictor = int16_t(uint16_t(predictor) + uint16_t(diff));
    coef[0] = predictor;
    int k = 1;
    while (k <= 63) {
        const unsigned rs = GetHufValue(ac);
        // End of block: the remaining coefficients keep the zeros set above.
        if (rs == 0)
            break;
        // The high half is the run of zeros to skip, the low half the size of the value that
        // follows. 0xF0 skips 15 and stores one more zero, 16 in all. The cap at 63 below keeps an
        // overlong run inside the block.
        const int r = int(rs >> 4);
        if (k <= 62 && r != 0)
            k = std::min(k + r, 63);
        const unsigned size = rs & 0x0F;
        coef[k] = int16_t(extend(GetBits(size), size));
        ++k;
    }
}

void TiffJpegCodec::DecodeDCT(float8X8& out, const int16_t* coef, const std::vector<int16_t>& quant) const
{
    const auto& d = basis().m;
    // A block with only a DC term takes the short way: the two basis factors multiply to 1/8, so a
    // coefficient of 10 with quantiser 16 gives 160 / 8 = 20 for all 64 samples.
    bool acZero = true;
    for (int z = 1; z < 64 && acZero; ++z)
        acZero = coef[z] == 0;
    if (acZero) {
        // A flat block: the same products as the full transform, without the
        // zero terms.
        const float dc = float(coef[0]) * float(uint16_t(quant[0]));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                out.v[8 * y + x] = d[y][0] * (d[x][0] * dc);
        return;
    }
    float f[64];
    // coef and quant are both in zigzag order and share the index z; kZigzag gives the row-by-row
    // place of the product.
    for (int z = 0; z < 64; ++z)
        f[kZigzag[z]] = float(coef[z]) * float(uint16_t(quant[size_t(z)]));
    // Rows first: t[v][x] = sum_u D[x][u] F[v][u], summed from u = 0 up (the
    // loops run along x so that they vectorise); a row of zero frequencies
    // gives zeros.
    const auto& dt = basis().t;
    float t[64];
    for (int v = 0; v < 8; ++v) {
        const float* fr = f + 8 * v;
        float* tr = t + 8 * v;
        bool zero = true;
        for (int u = 0; u < 8 && zero; ++u)
            zero = fr[u] == 0.0f;
        for (int x = 0; x < 8; ++x)
            tr[x] = 0.0f;
        if (zero)
            continue;
        for (int u = 0; u < 8; ++u) {
            const float fu = fr[u];
            for (int x = 0; x < 8; ++x)
                tr[x] += dt[u][x] * fu;
        }
    }
    // Then out[y][x] = sum_v D[y][v] t[v][x], from v = 0 up.
    for (int y = 0; y < 8; ++y) {
        float* o = out.v + 8 * y;
        for (int x = 0; x < 8; ++x)
            o[x] = 0.0f;
        for (int v = 0; v < 8; ++v) {
            const float dyv = d[y][v];
            const float* tv = t + 8 * v;
            for (int x = 0; x < 8; ++x)
                o[x] += dyv * tv[x];
        }
    }
}

// The blocks of a component come row by row within the MCU, as storeMCU indexes them: at 2 x 2
// sampling, four of component 0, then one each of components 1 and 2.
void TiffJpegCodec::ReadMCU()
{
    int16_t coef[64];
    for (uint32_t c = 0; c < samplesPerPixel; ++c) {
        const std::vector<int16_t>& quant = *quantOf[c];
        for (auto& block : mcuBlocks[c]) {
            ReadBlock(coef, int(c));
            DecodeDCT(block, coef, quant);
        }
    }
    storeMCU();
}

// The 8-bit store: the same values as the general store below, written
// straight into the band.
void TiffJpegCodec::storeMCU8()
{
    const uint32_t n = samplesPerPixel;
    const float offset = chromaOffset;
    const float top = float(maxValue);
    auto clamp = [offset, top](float v) -> unsigned char {
        // The offset includes the 0.5 for rounding, so the cast may truncate: -0.3 gives 128, and
        // 200 is held at 255.
        return static_cast<unsigned char>(int(std::min(top, std::max(0.0f, v + offset))));
    };
    uint32_t chromaColumn[32];
    // Chroma is repeated, not interpolated: at a factor of 2, columns 8 and 9 both take chroma
    // column 4.
    for (uint32_t i = 0; i < 8 * maxHSampling; ++i)
        chromaColumn[i] = i / maxHSampling;
    const float maxv = top;
    for (uint32_t j = 0; j < 8 * maxVSampling; ++j) {
        unsigned char* out = mcuCursors[j];
        const float* cb = n >= 3 ? mcuBlocks[1][0].v + 8 * (j / maxVSampling) : nullptr;
        const float* cr = n >= 3 ? mcuBlocks[2][0].v + 8 * (j / maxVSampling) : nullptr;
        for (uint32_t k = 0; k < maxHSampling; ++k) {
            // j / 8 is the row of blocks within the MCU and k the block's place in it.
            const size_t block = (j / 8) * maxHSampling + k;
            const float* y = mcuBlocks[0][block].v + 8 * (j % 8);
            const uint32_t* cx = chromaColumn + 8 * k;
            if (n == 1) {
                for (int m = 0; m < 8; ++m)
                    out[m] = clamp(y[m]);
                out += 8;
            } else if (n == 3 && convert) {
                for (int m = 0; m < 8; ++m, out += 3) {
                    const float Y = y[m], Cb = cb[cx[m]], Cr = cr[cx[m]];
                    // Y, Cb and Cr are all still centred on 0 here; clamp adds the offset once, to
                    // the finished sum.
                    out[0] = clamp(Cr * 1.402f + Y);
                    out[1] = clamp((Y - Cb * 0.34414f) - Cr * 0.71414f);
                    out[2] = clamp(Cb * 1.772f + Y);
                }
            } else if (n == 3) {
                for (int m = 0; m < 8; ++m, out += 3) {
                    out[0] = clamp(y[m]);
                    out[1] = clamp(cb[cx[m]]);
                    out[2] = clamp(cr[cx[m]]);
                }
            } else {
                const float* kb = mcuBlocks[3][block].v + 8 * (j % 8);
                for (int m = 0; m < 8; ++m, out += 4) {
                    const float Y = y[m], Cb = cb[cx[m]], Cr = cr[cx[m]];
                    if (convert) {
                        // The converted values are the complements of the inks, so C, M and Y are
                        // the maximum minus R, G and B. K takes no part in the conversion.
                        out[0] = static_cast<unsigned char>(int(maxv) - clamp(Cr * 1.402f + Y));
                        out[1] = static_cast<unsigned char>(int(maxv) - clamp((Y - Cb * 0.34414f) - Cr * 0.71414f));
                        out[2] = static_cast<unsigned char>(int(maxv) - clamp(Cb * 1.772f + Y));
                    } else {
                        out[0] = clamp(Y);
                        out[1] = clamp(Cb);
                        out[2] = clamp(Cr);
                    }
                    out[3] = clamp(kb[m]);
                }
            }
        }
    }
}

// Data of 8 bits goes the direct way; 12-bit data is first collected as whole samples for 8 pixels
// and then packed.
void TiffJpegCodec::storeMCU()
{
    if (bitsPerSample == 8) {
        storeMCU8();
        return;
    }
    const uint32_t n = samplesPerPixel;
    const float offset = chromaOffset;
    const float top = float(maxValue);
    // min(top, trunc(max(v + offset, 0))); a NaN would give 0.
    auto clamp = [offset, top](float v) -> unsigned {
        return unsigned(std::min(top, std::max(0.0f, v + offset)));
    };
    const bool twelve = bitsPerSample == 12;
    // For RGB at 12 bits, 8 pixels take 8 * 3 * 12 / 8 = 36 bytes.
    const uint32_t blockRowBytes = 8 * n * bitsPerSample / 8;
    unsigned samples[32];
    for (uint32_t j = 0; j < 8 * maxVSampling; ++j) {
        for (uint32_t k = 0; k < maxHSampling; ++k) {
            const float* y = mcuBlocks[0][(j / 8) * maxHSampling + k].v + 8 * (j % 8);
            if (n == 1) {
                for (int m = 0; m < 8; ++m)
                    samples[m] = clamp(y[m]);
            } else {
                const float* cb = mcuBlocks[1][0].v + 8 * (j / maxVSampling);
                const float* cr = mcuBlocks[2][0].v + 8 * (j / maxVSampling);
                const float* kb = n == 4 ? mcuBlocks[3][(j / 8) * maxHSampling + k].v + 8 * (j % 8) : nullptr;
                for (uint32_t m = 0; m < 8; ++m) {
                    const uint32_t cx = (8 * k + m) / maxHSampling;
                    unsigned* p = samples + n * m;
                    if (convert) {
                        const float Y = y[m], Cb = cb[cx], Cr = cr[cx];
                        const unsigned r = clamp(Cr * 1.402f + Y);
                        const unsigned g = clamp((Y - Cb * 0.34414f) - Cr * 0.71414f);
                        const unsigned b = clamp(Cb * 1.772f + Y);
                        if (n == 3) {
                            p[0] = r;
                            p[1] = g;
                            p[2] = b;
                        } else {
                            p[0] = unsigned(maxValue) - r;
                            p[1] = unsigned(maxValue) - g;
                            p[2] = unsigned(maxValue) - b;
                        }
                    } else {
                        p[0] = clamp(y[m]);
                        p[1] = clamp(cb[cx]);
                        p[2] = clamp(cr[cx]);
                    }
                    if (n == 4)
                        p[3] = clamp(kb[m]);
                }
            }
            unsigned char* out = mcuCursors[j] + k * blockRowBytes;
            const uint32_t count = 8 * n;
            if (!twelve) {
                for (uint32_t i = 0; i < count; ++i)
                    out[i] = static_cast<unsigned char>(samples[i]);
            } else {
                // Two samples fill three bytes: 0xABC and 0x123 become AB C1 23. Eight pixels give
                // an even number of samples, so no pair spans two blocks.
                for (uint32_t i = 0; i < count; i += 2) {
                    const unsigned s0 = samples[i], s1 = samples[i + 1];
                    *out++ = static_cast<unsigned char>(s0 >> 4);
                    *out++ = static_cast<unsigned char>(((s0 & 0x0F) << 4) | (s1 >> 8));
                    *out++ = static_cast<unsigned char>(s1 & 0xFF);
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Encoding

TiffJpegCodec::TiffJpegCodec(TiffFileStruct* file, unsigned quality) : TiffCodec(file)
{
    (void)basis();
    // Makes FlushData write; on a decoder it returns at once.
    encoder = true;
    photometric = file->PhotometricInterpretation;
    cmyk = file->WriteColorSpace == DataStorage::ColorSpace::CMYK;
    const uint32_t n = samplesPerPixel;
    if ((n != 1 && n != 3 && n != 4) || bitsPerSample != 8 || file->PlanarConfiguration != 1)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));

    const unsigned q = std::min(std::max(quality, 1u), 100u);
    // The libjpeg quality scale in percent: 25 gives 200, 50 gives 100, 75 gives 50 and 100 gives
    // 0. Holding q at 1 or more prevents a division by zero.
    const unsigned scale = q < 50 ? 5000 / q : 200 - 2 * q;
    const uint8_t* bases[2] = {JpegTables::kLumaQuant, JpegTables::kChromaQuant};
    quantTables.clear();
    for (int t = 0; t < 2; ++t) {
        std::vector<int16_t> table(64);
        for (int i = 0; i < 64; ++i) {
            // The base tables are in row order, the result in zigzag order. Adding 50 rounds the
            // division by 100: a base of 16 at quality 75 gives 850 and so 8. Results stay within
            // 1 to 255, so no divisor is 0 and each fits in a byte.
            const unsigned v = bases[t][kZigzag[i]] * scale + 50;
            table[size_t(i)] = int16_t(v < 200 ? 1 : std::min(v / 100, 255u));
        }
        quantTables[uint8_t(t)] = std::move(table);
    }

    // Only RGB is subsampled (through YCbCr); Gray and CMYK keep every
    // component at full resolution, which other readers also expect of CMYK.
    maxHSampling = n == 3 ? std::max<uint32_t>(1, file->YCbCrSubSampling[0]) : 1;
    maxVSampling = n == 3 ? std::max<uint32_t>(1, file->YCbCrSubSampling[1]) : 1;
    hSampling.assign(n, 1);
    vSampling.assign(n, 1);
    hSampling[0] = uint8_t(maxHSampling);
    vSampling[0] = uint8_t(maxVSampling);
    if (n == 4) {
        hSampling[3] = uint8_t(maxHSampling);
        vSampling[3] = uint8_t(maxVSampling);
    }
    // The chroma tables serve Cb and Cr; the four inks of CMYK all take the
    // first tables.
    for (uint32_t c = 0; c < n; ++c)
        quantSelector[c] = dcSelector[c] = acSelector[c] = (n == 3 && (c == 1 || c == 2)) ? 1 : 0;

    // Index 0 holds the luma tables and 1 the chroma tables, the numbers used by the selectors
    // above and written out by Tables. The largest symbol allowed is 15 for DC and 255 for AC.
    jpeg_make_c_derived_tbl(&dcEncodeTables[0], 15, JpegTables::kDcLumaCounts, JpegTables::kDcLumaValues);
    jpeg_make_c_derived_tbl(&acEncodeTables[0], 255, JpegTables::kAcLumaCounts, JpegTables::kAcLumaValues);
    jpeg_make_c_derived_tbl(&dcEncodeTables[1], 15, JpegTables::kDcChromaCounts, JpegTables::kDcChromaValues);
    jpeg_make_c_derived_tbl(&acEncodeTables[1], 255, JpegTables::kAcChromaCounts, JpegTables::kAcChromaValues);
    InitBuffer();
    dcPredictors.assign(n, 0);
    rowCounter = 0;
    // While encoding, this is the last row of the band being filled, 7 or, at a vertical factor of
    // 2, 15. A decoder starts at -1 because it holds no band yet.
    bandLastRow = int32_t(8 * maxVSampling) - 1;
}

// Assigns canonical codes: symbols in order of length take consecutive numbers, and each step to a
// longer code doubles the counter. One code of length 2 and five of length 3 give 00 and then 010
// to 110.
void TiffJpegCodec::jpeg_make_c_derived_tbl(c_derived_tbl* table, int maxSymbol, const uint8_t* counts,
                                            const uint8_t* values)
{
    auto fail = [] { throw FileFormatError(QStringLiteral("Bad huff table")); };
    int sizes[257];
    int n = 0;
    for (int l = 1; l <= 16; ++l)
        for (int i = 0; i < counts[l - 1]; ++i) {
            if (n >= 256)
                fail();
            sizes[n++] = l;
        }
    uint32_t codes[256];
    uint32_t code = 0;
    int p = 0;
    int length = n ? sizes[0] : 0;
    while (p < n) {
        while (p < n && sizes[p] == length) {
            codes[p++] = code;
            ++code;
        }
        // The counter must still fit the length after its last code, which also refuses a code of
        // all ones.
        if (code >= (1u << length))
            fail();
        code <<= 1;
        ++length;
    }
    // Length 0 marks a symbol without a code, on which emit_bits throws.
    std::memset(table->lengths, 0, sizeof(table->lengths));
    std::memset(table->codes, 0, sizeof(table->codes));
    for (int i = 0; i < n; ++i) {
        const int s = values[i];
        // A length already set means that the symbol is listed twice.
        if (s > maxSymbol || table->lengths[s] != 0)
            fail();
        table->codes[s] = codes[i];
        table->lengths[s] = int8_t(sizes[i]);
    }
}

// Builds the abbreviated stream that readTables accepts. WriteJpegHeader puts no tables into the
// strips, so they cannot be decoded without this one.
QByteArray TiffJpegCodec::Tables() const
{
    QByteArray out;
    auto byte = [&out](unsigned b) { out.append(char(b & 0xFF)); };
    auto word = [&byte](unsigned w) {
        byte(w >> 8);
        byte(w);
    };
    auto bytes = [&byte](const uint8_t* p, int n) {
        for (int i = 0; i < n; ++i)
            byte(p[i]);
    };
    word(0xFFD8);
    for (const auto& entry : quantTables) {
        const std::vector<int16_t>& t = entry.second;
        const bool wide = std::any_of(t.begin(), t.end(), [](int16_t v) { return uint16_t(v) > 255; });
        word(0xFFDB);
        // The length counts itself: 2 + 1 + 64 = 67 with 8-bit entries and 2 + 1 + 128 = 131 with
        // 16-bit ones.
        word(wide ? 131 : 67);
        byte((wide ? 0x10 : 0x00) + entry.first);
        for (int16_t v : t) {
            if (wide)
                word(uint16_t(v));
            else
                byte(uint16_t(v));
        }
    }
    auto dht = [&](unsigned id, const uint8_t* counts, const uint8_t* values) {
        int n = 0;
        for (int i = 0; i < 16; ++i)
            n += counts[i];
        word(0xFFC4);
        word(unsigned(2 + 1 + 16 + n));
        byte(id);
        bytes(counts, 16);
        bytes(values, n);
    };
    // These have to be the tables from which the encoding constructor derived its codes. A high
    // half of 1 in the id means AC.
    dht(0x00, JpegTables::kDcLumaCounts, JpegTables::kDcLumaValues);
    dht(0x10, JpegTables::kAcLumaCounts, JpegTables::kAcLumaValues);
    if (quantTables.size() > 1) {
        dht(0x01, JpegTables::kDcChromaCounts, JpegTables::kDcChromaValues);
        dht(0x11, JpegTables::kAcChromaCounts, JpegTables::kAcChromaValues);
    }
    word(0xFFD9);
    return out;
}

void TiffJpegCodec::putByte(unsigned char b)
{
    output.push_back(b);
}

// EncodeStrip calls this once enough bytes have gathered and FlushData at the end of each piece. A
// short write raises, and the bytes are dropped only after a full one.
void TiffJpegCodec::flushOutput()
{
    if (output.empty())
        return;
    const int64_t n = int64_t(output.size());
    if (m_stream->WriteBuffer(output.data(), n) != n)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    output.clear();
}

// Each piece starts with its own SOI, frame and scan headers. Three components carry neither a
// JFIF nor an Adobe marker, so Reset decides on their conversion by photometric.
void TiffJpegCodec::WriteJpegHeader()
{
    const uint32_t n = samplesPerPixel;
    auto word = [this](unsigned w) {
        putByte(static_cast<unsigned char>(w >> 8));
        putByte(static_cast<unsigned char>(w));
    };
    word(0xFFD8);
    if (n == 4) {
        // Four components are written as the inks themselves (Adobe transform
        // 0): TIFF readers decode JPEG data without colour conversion and
        // take the four components for CMYK, so YCCK came out as wrong colours.
        word(0xFFEE);
        // 14 is 2 for the length, 5 for the name, 2 each for the version and two flag words, and 1
        // for the transform.
        word(14);
        for (char c : {'A', 'd', 'o', 'b', 'e'})
            putByte(static_cast<unsigned char>(c));
        word(100);
        word(0);
        word(0);
        putByte(0);
    }
    word(0xFFC0);
    word(8 + 3 * n);
    putByte(8);
    // The height of this piece as PreEncodeStrip has just set it, so a short last strip states its
    // own.
    word(rowsPerBlock & 0xFFFF);
    word(rowWidth & 0xFFFF);
    putByte(static_cast<unsigned char>(n));
    for (uint32_t i = 0; i < n; ++i) {
        putByte(static_cast<unsigned char>(i + 1));
        putByte(static_cast<unsigned char>(hSampling[i] * 16 + vSampling[i]));
        putByte(static_cast<unsigned char>(quantSelector[i]));
    }
    word(0xFFDA);
    word(6 + 2 * n);
    putByte(static_cast<unsigned char>(n));
    for (uint32_t i = 0; i < n; ++i) {
        putByte(static_cast<unsigned char>(i + 1));
        putByte(static_cast<unsigned char>(dcSelector[i] * 16 + acSelector[i]));
    }
    // A sequential scan: coefficients 0 to 63, without successive approximation.
    putByte(0);
    putByte(63);
    putByte(0);
}

// Has to run before the first EncodeRow of a piece. Each piece is decoded on its own, so
// predictors, band position and bit buffer start afresh.
void TiffJpegCodec::PreEncodeStrip(unsigned rows)
{
    rowsPerBlock = rows;
    WriteJpegHeader();
    std::fill(dcPredictors.begin(), dcPredictors.end(), int16_t(0));
    rowCounter = 0;
    bandLastRow = int32_t(8 * maxVSampling) - 1;
    bitBuffer = bitCount = 0;
    rowsPending = false;
}

void TiffJpegCodec::PreEncodeTile(unsigned width, unsigned height)
{
    // Rows now come at the tile's width, so row size and band buffer have to follow before the
    // header states that width.
    rowWidth = width;
    rowBytes = int64_t(uint64_t(width) * samplesPerPixel);
    InitBuffer();  // the same size as at construction for the writer's tiles
    PreEncodeStrip(height);
}

// Columns past the width repeat the last real pixel, so that the padding of
// the last MCU does not pull its real pixels' chroma and edges toward black.
void TiffJpegCodec::padRow(unsigned char* row) const
{
    const uint32_t n = samplesPerPixel;
    if (rowWidth == 0)
        return;
    const unsigned char* last = row + size_t(rowWidth - 1) * n;
    // bandRowBytes is the padded row: with 100 RGB pixels and MCUs of 16, the last pixel is
    // repeated 12 times.
    for (unsigned char* p = row + size_t(rowWidth) * n; p < row + bandRowBytes; p += n)
        std::memcpy(p, last, n);
}

// Collects rows in the band buffer and encodes the band when its last row arrives. An incomplete
// band waits with rowsPending set until FlushData.
int64_t TiffJpegCodec::EncodeRow(const unsigned char* src, int count)
{
    if (count <= 0)
        return count;
    const int bandHeight = int(8 * maxVSampling);
    int64_t done = 0;
    while (done < count) {
        const int64_t n = std::min<int64_t>(rowBytes, count - done);
        unsigned char* row = bandRows[size_t(rowCounter - (bandLastRow + 1 - bandHeight))];
        std::memcpy(row, src + done, size_t(n));
        padRow(row);
        done += n;
        if (rowCounter >= bandLastRow) {
            EncodeStrip(bandHeight);
            bandLastRow += bandHeight;
            rowsPending = false;
        } else {
            rowsPending = true;
        }
        ++rowCounter;
    }
    return count;
}

void TiffJpegCodec::EncodeStrip(int validRows)
{
    // Rows missing from a partial band repeat the last real row.
    validRows = std::max(validRows, 1);
    for (size_t j = size_t(validRows); j < bandRows.size(); ++j)
        std::memcpy(bandRows[j], bandRows[size_t(validRows - 1)], size_t(bandRowBytes));
    const uint32_t mcuWidth = 8 * maxHSampling;
    const uint32_t mcus = (rowWidth + mcuWidth - 1) / mcuWidth;
    std::vector<const unsigned char*> cursors(bandRows.begin(), bandRows.end());
    for (uint32_t m = 0; m < mcus; ++m) {
        WriteMCU(cursors.data());
        for (auto& c : cursors)
            c += size_t(mcuWidth) * samplesPerPixel;
    }
    // Keeps the output from growing with the image; it is tested once per band, so the buffer may
    // pass the limit by up to a band.
    if (output.size() >= 65536)
        flushOutput();
}

void TiffJpegCodec::WriteMCU(const unsigned char* const* cursors)
{
    const uint32_t n = samplesPerPixel;
    if (n == 1) {
        // Subtracting 128 centres the samples on 0, the counterpart of chromaOffset in the
        // decoder.
        float8X8& b = mcuBlocks[0][0];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                b.v[8 * y + x] = float(cursors[y][x]) - 128.0f;
    } else if (n == 4) {
        // CMYK: every ink as it is, each sampled 1 x 1.
        for (uint32_t c = 0; c < 4; ++c) {
            float8X8& b = mcuBlocks[c][0];
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    b.v[8 * y + x] = float(cursors[y][4 * x + c]) - 128.0f;
        }
    } else {
        float8X8& cb = mcuBlocks[1][0];
        float8X8& cr = mcuBlocks[2][0];
        // Chroma is summed over the pixels that share a sample and scaled at the end, so the
        // blocks have to start at zero.
        std::fill(cb.v, cb.v + 64, 0.0f);
        std::fill(cr.v, cr.v + 64, 0.0f);
        for (uint32_t j = 0; j < 8 * maxVSampling; ++j)
            for (uint32_t k = 0; k < maxHSampling; ++k) {
                const size_t block = (j / 8) * maxHSampling + k;
                float* y = mcuBlocks[0][block].v + 8 * (j % 8);
                float* kb = n == 4 ? mcuBlocks[3][block].v + 8 * (j % 8) : nullptr;
                const unsigned char* p = cursors[j] + 8 * n * k;
                for (uint32_t m = 0; m < 8; ++m, p += n) {
                    float r = p[0], g = p[1], b = p[2];
                    if (n == 4) {
                        r = 255.0f - r;
                        g = 255.0f - g;
                        b = 255.0f - b;
                        kb[m] = float(p[3]) - 128.0f;
                    }
                    // Only luma needs the shift by 128; Cb and Cr are weighted differences already
                    // centred on 0.
                    y[m] = (b * 0.114f + (g * 0.587f + r * 0.299f)) - 128.0f;
                    // At 2 x 2 sampling, row 5 and column 11 of the MCU go to chroma row 2, column
                    // 5, so index 21. Four pixels meet in each sample, and the scale below is 1/4.
                    const size_t at = 8 * (j / maxVSampling) + (8 * k + m) / maxHSampling;
                    cb.v[at] += b * 0.5f + (g * -0.33126f + r * -0.16874f);
                    cr.v[at] += b * -0.08131f + (g * -0.41869f + r * 0.5f);
                }
            }
        const float scale = 1.0f / float(maxHSampling * maxVSampling);
        for (int i = 0; i < 64; ++i) {
            cb.v[i] *= scale;
            cr.v[i] *= scale;
        }
    }
    int16_t coef[64];
    // Blocks go out in the order ReadMCU reads them, and each component's predictor runs on from
    // one block to the next.
    for (uint32_t c = 0; c < n; ++c) {
        const std::vector<int16_t>& quant = quantTables[uint8_t(quantSelector[c])];
        for (const auto& block : mcuBlocks[c]) {
            EncodeDCT(coef, block, quant);
            WriteBlock(coef, dcPredictors[c], dcEncodeTables[dcSelector[c]], acEncodeTables[acSelector[c]]);
        }
    }
}

void TiffJpegCodec::EncodeDCT(int16_t* coef, const float8X8& f, const std::vector<int16_t>& quant) const
{
    const auto& d = basis().m;
    // t[y][u] = sum_x D[x][u] f[y][x], then F[v][u] = sum_y D[y][v] t[y][u],
    // each summed from 0 up, with the loops along u so that they vectorise.
    float t[64];
    for (int y = 0; y < 8; ++y) {
        float* tr = t + 8 * y;
        for (int u = 0; u < 8; ++u)
            tr[u] = 0.0f;
        for (int x = 0; x < 8; ++x) {
            const float fx = f.v[8 * y + x];
            for (int u = 0; u < 8; ++u)
                tr[u] += d[x][u] * fx;
        }
    }
    float F[64];
    for (int v = 0; v < 8; ++v) {
        float* Fr = F + 8 * v;
        for (int u = 0; u < 8; ++u)
            Fr[u] = 0.0f;
        for (int y = 0; y < 8; ++y) {
            const float dyv = d[y][v];
            for (int u = 0; u < 8; ++u)
                Fr[u] += dyv * t[8 * y + u];
        }
    }
    // quant is in zigzag order, and so is the result, as WriteBlock codes it.
    for (int z = 0; z < 64; ++z)
        coef[z] = quantise(F[kZigzag[z]], quant[size_t(z)]);
}

// Codes one quantised block, DC as a difference from lastDc, which it updates, and AC as runs of
// zeros each followed by a value.
void TiffJpegCodec::WriteBlock(const int16_t* coef, int16_t& lastDc, const c_derived_tbl& dc,
                               const c_derived_tbl& ac)
{
    auto badCoefficient = [] { throw FileFormatError(QStringLiteral("Bad DCT coefficient")); };
    int diff = int(coef[0]) - int(lastDc);
    lastDc = coef[0];
    int s = bitLength(unsigned(std::abs(diff)));
    // The baseline limits are 11 bits for a DC difference and, below, 10 for an AC value; the
    // 8-bit code tables have no symbols beyond them.
    if (s > 11)
        badCoefficient();
    // The size is Huffman coded and the value follows in that many bits. A negative value is sent
    // as the low bits of value - 1: -5 has size 3, and -6 & 7 = 2, which extend turns back into
    // -5.
    emit_bits(dc.codes[s], dc.lengths[s]);
    if (s > 0)
        emit_bits(unsigned(diff < 0 ? diff - 1 : diff), s);
    int r = 0;
    for (int k = 1; k < 64; ++k) {
        const int v = coef[k];
        if (v == 0) {
            ++r;
            continue;
        }
        // A symbol has room for a run of 15, so 0xF0 stands for 16 zeros: 18 zeros before the
        // value 3 give one 0xF0 and then 0x22.
        while (r > 15) {
            emit_bits(ac.codes[0xF0], ac.lengths[0xF0]);
            r -= 16;
        }
        s = bitLength(unsigned(std::abs(v)));
        if (s > 10)
            badCoefficient();
        const int symbol = (r << 4) + s;
        emit_bits(ac.codes[symbol], ac.lengths[symbol]);
        emit_bits(unsigned(v < 0 ? v - 1 : v), s);
        r = 0;
    }
    // Trailing zeros become one end-of-block code. If coefficient 63 is not 0 the code is left
    // out, since the decoder's loop ends by itself there.
    if (r > 0)
        emit_bits(ac.codes[0], ac.lengths[0]);
}

void TiffJpegCodec::emit_bits(uint32_t code, int size)
{
    if (size <= 0)
        throw FileFormatError(QStringLiteral("Invalid Huffman table entry"));
    bitCount += uint32_t(size);
    // Pending bits lie left-aligned below bit 24. With 3 pending, a 5-bit code is shifted by 24 -
    // 8 = 16 and completes the byte in bits 16 to 23. Fewer than 8 bits are pending on entry, so a
    // code of 16 still fits.
    bitBuffer |= (code & ((1u << size) - 1)) << (24 - bitCount);
    while (bitCount >= 8) {
        const unsigned char b = static_cast<unsigned char>((bitBuffer >> 16) & 0xFF);
        putByte(b);
        // A data byte FF would look like a marker, so a zero follows it, which fetchByte removes
        // again.
        if (b == 0xFF)
            putByte(0x00);
        bitBuffer <<= 8;
        bitCount -= 8;
    }
}

int64_t TiffJpegCodec::FlushData()
{
    if (!encoder)
        return 0;
    if (rowsPending) {
        const int bandHeight = int(8 * maxVSampling);
        // rowCounter is already past the last row, so this is the number of rows in the band:
        // after 20 rows in bands of 16, 20 - 16 = 4.
        EncodeStrip(rowCounter - (bandLastRow + 1 - bandHeight));
        rowsPending = false;
    }
    // Seven ones complete the byte however many bits are pending; with 3 pending, two ones are
    // left over and dropped by the reset below.
    if (bitCount > 0)
        emit_bits(0x7F, 7);  // complete the last byte with 1-bits
    bitBuffer = bitCount = 0;
    // EOI goes through putByte, because emit_bits would put a zero after the FF and turn it into
    // data.
    putByte(0xFF);
    putByte(0xD9);
    // writePieces reads the stream position right after this call for the byte count, so nothing
    // may stay in the buffer.
    flushOutput();
    return 0;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
