// The fax decoders (modified Huffman, its word-aligned form, T.4 one- and
// two-dimensional, T.6) against a fax encoder written here from the T.4 code
// tables: hand-worked vectors, round trips of many row shapes in both fill
// orders, data that ends early, and corrupt rows that must stay inside the
// run lists.

#include <gtest/gtest.h>

#include <QBuffer>

#include <functional>
#include <random>
#include <string>

#include "fileformat/FileFormatError.h"
#include "fileformat/tiff/TiffCCITTCodec.h"
#include "fileformat/tiff/TiffFaxTables.h"
#include "fileformat/tiff/TiffFileStruct.h"
#include "../StreamTestSupport.h"

namespace TiffFaxCodecTestFile {

using namespace Ombri::Document::FileFormat;
using namespace Ombri::Document::FileFormat::Codecs;
using OmbriTest::Bytes;
using OmbriTest::hex;

namespace {

// ---- The encoder: code words of T.4, written earliest bit first. ----

const char* const kWhiteTerm[64] = {
    "00110101", "000111", "0111", "1000", "1011", "1100", "1110", "1111", "10011", "10100", "00111",
    "01000", "001000", "000011", "110100", "110101", "101010", "101011", "0100111", "0001100", "0001000",
    "0010111", "0000011", "0000100", "0101000", "0101011", "0010011", "0100100", "0011000", "00000010",
    "00000011", "00011010", "00011011", "00010010", "00010011", "00010100", "00010101", "00010110",
    "00010111", "00101000", "00101001", "00101010", "00101011", "00101100", "00101101", "00000100",
    "00000101", "00001010", "00001011", "01010010", "01010011", "01010100", "01010101", "00100100",
    "00100101", "01011000", "01011001", "01011010", "01011011", "01001010", "01001011", "00110010",
    "00110011", "00110100"};
const char* const kWhiteMakeUp[27] = {
    "11011", "10010", "010111", "0110111", "00110110", "00110111", "01100100", "01100101", "01101000",
    "01100111", "011001100", "011001101", "011010010", "011010011", "011010100", "011010101", "011010110",
    "011010111", "011011000", "011011001", "011011010", "011011011", "010011000", "010011001",
    "010011010", "011000", "010011011"};
const char* const kBlackTerm[64] = {
    "0000110111", "010", "11", "10", "011", "0011", "0010", "00011", "000101", "000100", "0000100",
    "0000101", "0000111", "00000100", "00000111", "000011000", "0000010111", "0000011000", "0000001000",
    "00001100111", "00001101000", "00001101100", "00000110111", "00000101000", "00000010111",
    "00000011000", "000011001010", "000011001011", "000011001100", "000011001101", "000001101000",
    "000001101001", "000001101010", "000001101011", "000011010010", "000011010011", "000011010100",
    "000011010101", "000011010110", "000011010111", "000001101100", "000001101101", "000011011010",
    "000011011011", "000001010100", "000001010101", "000001010110", "000001010111", "000001100100",
    "000001100101", "000001010010", "000001010011", "000000100100", "000000110111", "000000111000",
    "000000100111", "000000101000", "000001011000", "000001011001", "000000101011", "000000101100",
    "000001011010", "000001100110", "000001100111"};
const char* const kBlackMakeUp[27] = {
    "0000001111", "000011001000", "000011001001", "000001011011", "000000110011", "000000110100",
    "000000110101", "0000001101100", "0000001101101", "0000001001010", "0000001001011", "0000001001100",
    "0000001001101", "0000001110010", "0000001110011", "0000001110100", "0000001110101", "0000001110110",
    "0000001110111", "0000001010010", "0000001010011", "0000001010100", "0000001010101", "0000001011010",
    "0000001011011", "0000001100100", "0000001100101"};
const char* const kExtendedMakeUp[13] = {
    "00000001000", "00000001100", "00000001101", "000000010010", "000000010011", "000000010100",
    "000000010101", "000000010110", "000000010111", "000000011100", "000000011101", "000000011110",
    "000000011111"};
const char* const kEOL = "000000000001";

enum class Scheme { MH, MHWord, T4OneD, T4TwoD, T6 };

// Rows of pixels, 0 white and 1 black.
using Row = std::vector<int>;

struct BitWriter {
    Bytes bytes;
    int bits = 0;  // bits used in the last byte
    void put(const std::string& code)
    {
        for (char c : code) {
            if (bits == 0)
                bytes.push_back(0);
            if (c == '1')
                bytes.back() |= static_cast<unsigned char>(0x80 >> bits);
            bits = (bits + 1) & 7;
        }
    }
    size_t bitCount() const { return bytes.size() * 8 - (bits ? 8 - bits : 0); }
    void alignTo(size_t n)
    {
        while (bitCount() % n)
            put("0");
    }
};

void putRun(BitWriter& w, int run, bool black)
{
    while (run > 2560) {
        w.put(kExtendedMakeUp[12]);
        run -= 2560;
    }
    if (run >= 1792) {
        w.put(kExtendedMakeUp[(run - 1792) / 64]);
        run %= 64;
    } else if (run >= 64) {
        w.put((black ? kBlackMakeUp : kWhiteMakeUp)[run / 64 - 1]);
        run %= 64;
    }
    w.put((black ? kBlackTerm : kWhiteTerm)[run]);
}

// One row in one-dimensional coding: white, black, ... runs, starting white.
void putRow1D(BitWriter& w, const Row& row)
{
    const int width = int(row.size());
    int x = 0;
    bool black = false;
    while (x < width) {
        int end = x;
        while (end < width && row[size_t(end)] == int(black))
            ++end;
        putRun(w, end - x, black);
        x = end;
        black = !black;
    }
}

// The changing elements of a row: the positions whose colour differs from
// the pixel before (white before the row). They alternate: the first turns
// black, the second white, and so on.
struct Changes {
    explicit Changes(const Row& row) : width(int(row.size()))
    {
        for (int i = 0; i < width; ++i)
            if (row[size_t(i)] != (i == 0 ? 0 : row[size_t(i - 1)]))
                at.push_back(i);
    }
    // The first change after `from` (from = -1: from the row's start); with
    // `colour` >= 0 the first that turns to that colour; `width` when none.
    int next(int from, int colour = -1) const
    {
        size_t k = size_t(std::upper_bound(at.begin(), at.end(), from) - at.begin());
        if (colour >= 0 && k < at.size() && int(k & 1) != 1 - colour)
            ++k;
        return k < at.size() ? at[k] : width;
    }
    int width;
    std::vector<int> at;
};

// One row in two-dimensional coding against `ref`, by the mode rules of T.4.
void putRow2D(BitWriter& w, const Row& row, const Row& ref)
{
    const Changes line(row), above(ref);
    const int width = int(row.size());
    int a0 = -1;
    int colour = 0;
    while (a0 < width) {
        const int a1 = line.next(a0);
        const int b1 = above.next(a0, 1 - colour);
        const int b2 = above.next(b1);
        if (b2 < a1) {
            w.put("0001");
            a0 = b2;
        } else if (std::abs(a1 - b1) <= 3) {
            static const char* const kVertical[7] = {"0000010", "000010", "010", "1", "011", "000011", "0000011"};
            w.put(kVertical[a1 - b1 + 3]);
            a0 = a1;
            colour = 1 - colour;
        } else {
            const int a2 = line.next(a1);
            w.put("001");
            putRun(w, a1 - std::max(a0, 0), colour == 1);
            putRun(w, a2 - a1, colour == 0);
            a0 = a2;
        }
    }
}

// A whole strip. T.4 two-dimensional strips code every third row in one
// dimension (tag 1) and the others against the row above (tag 0); T.4 strips
// may put zero fill bits before each EOL so that it ends on a byte boundary.
Bytes encodeStrip(Scheme scheme, const std::vector<Row>& rows, bool fillOrder2 = false, bool fillBits = false,
                  std::vector<size_t>* rowStarts = nullptr)
{
    BitWriter w;
    Row ref(rows.empty() ? 0 : rows[0].size(), 0);
    for (size_t r = 0; r < rows.size(); ++r) {
        if (rowStarts)
            rowStarts->push_back(w.bitCount());
        switch (scheme) {
        case Scheme::MH:
            putRow1D(w, rows[r]);
            w.alignTo(8);
            break;
        case Scheme::MHWord:
            putRow1D(w, rows[r]);
            w.alignTo(16);
            break;
        case Scheme::T4OneD:
        case Scheme::T4TwoD:
            if (fillBits)
                while ((w.bitCount() + 12) % 8)
                    w.put("0");
            w.put(kEOL);
            if (scheme == Scheme::T4OneD) {
                putRow1D(w, rows[r]);
            } else if (r % 3 == 0) {
                w.put("1");
                putRow1D(w, rows[r]);
            } else {
                w.put("0");
                putRow2D(w, rows[r], ref);
            }
            break;
        case Scheme::T6:
            putRow2D(w, rows[r], ref);
            break;
        }
        ref = rows[r];
    }
    if (scheme == Scheme::T6) {
        w.put(kEOL);
        w.put(kEOL);
    } else if (scheme == Scheme::T4OneD || scheme == Scheme::T4TwoD) {
        for (int i = 0; i < 6; ++i)
            w.put(std::string(kEOL) + (scheme == Scheme::T4TwoD ? "1" : ""));
    }
    if (fillOrder2)
        for (auto& b : w.bytes)
            b = TiffCodec::ReverseTable()[b];
    return w.bytes;
}

Bytes packRows(const std::vector<Row>& rows)
{
    Bytes out;
    for (const Row& row : rows) {
        Bytes packed((row.size() + 7) / 8, 0);
        for (size_t i = 0; i < row.size(); ++i)
            if (row[i])
                packed[i / 8] |= static_cast<unsigned char>(0x80 >> (i % 8));
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

// ---- The decoder side. ----

struct FaxStrip {
    FaxStrip(const Bytes& bytes, Scheme scheme, uint32_t width, uint32_t rows, bool fillOrder2 = false)
        : data(OmbriTest::toQByteArray(bytes)), buffer(&data)
    {
        buffer.open(QIODevice::ReadOnly);
        tiff = std::make_unique<TiffFileStruct>(&buffer, BaseReadWrite::LittleEndian);
        tiff->ImageWidth = width;
        tiff->ImageLength = rows;
        tiff->RowsPerStrip = rows;
        tiff->BitsPerSample = 1;
        tiff->SamplesPerPixel = 1;
        tiff->FillOrder = fillOrder2 ? 2 : 1;
        tiff->T4Options = scheme == Scheme::T4TwoD ? 1 : 0;
        switch (scheme) {
        case Scheme::MH: codec = std::make_shared<TiffCCITTRLECodec>(tiff.get()); break;
        case Scheme::MHWord: codec = std::make_shared<TiffCCITTRLEWCodec>(tiff.get()); break;
        case Scheme::T4OneD:
        case Scheme::T4TwoD: codec = std::make_shared<TiffCCITT_T4Codec>(tiff.get()); break;
        case Scheme::T6: codec = std::make_shared<TiffCCITT_T6Codec>(tiff.get()); break;
        }
        tiff->SetCodec(codec);
        codec->Reset();
    }
    // Reads `rows` rows one call each; stops at the first short one.
    Bytes read(uint32_t rows, int64_t* lastCount = nullptr)
    {
        const size_t rowBytes = size_t(codec->RowBytes());
        Bytes out(rowBytes * rows, 0xA5);
        for (uint32_t r = 0; r < rows; ++r) {
            const int64_t got = tiff->ReadDecoded(out.data() + rowBytes * r, unsigned(rowBytes));
            if (lastCount)
                *lastCount = got;
            if (got != int64_t(rowBytes)) {
                out.resize(rowBytes * r);
                break;
            }
        }
        return out;
    }
    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<TiffFileStruct> tiff;
    std::shared_ptr<TiffCodec> codec;
};

const char* name(Scheme s)
{
    switch (s) {
    case Scheme::MH: return "MH";
    case Scheme::MHWord: return "RLEW";
    case Scheme::T4OneD: return "T.4 1D";
    case Scheme::T4TwoD: return "T.4 2D";
    case Scheme::T6: return "T.6";
    }
    return "";
}

const Scheme kSchemes[] = {Scheme::MH, Scheme::MHWord, Scheme::T4OneD, Scheme::T4TwoD, Scheme::T6};

// Rows of every shape that matters: long runs (make-up and extended make-up
// codes), rows starting black, single-pixel changes, random texture, and
// rows close to the row above (the vertical modes) and far from it (pass and
// horizontal modes).
std::vector<Row> testImage(uint32_t width, uint32_t rows, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<Row> image;
    for (uint32_t r = 0; r < rows; ++r) {
        Row row(width, 0);
        switch (r % 7) {
        case 0:
            break;  // all white
        case 1:
            std::fill(row.begin(), row.end(), 1);  // all black: starts with white 0
            break;
        case 2:
            for (uint32_t i = 0; i < width; ++i)
                row[i] = int(i & 1);
            break;
        case 3:
            for (uint32_t i = 0; i < width; ++i)
                row[i] = rng() % 9 == 0 ? 1 : 0;
            break;
        case 4: {
            // The row above shifted by up to 3: vertical modes.
            const int shift = int(rng() % 7) - 3;
            for (uint32_t i = 0; i < width; ++i) {
                const int j = int(i) + shift;
                row[i] = j >= 0 && j < int(width) ? image.back()[size_t(j)] : 0;
            }
            break;
        }
        case 5:
            for (uint32_t i = 0; i < width; ++i)
                row[i] = (i / (1 + rng() % 300)) & 1;
            break;
        default: {
            uint32_t x = 0;
            int colour = int(rng() & 1);
            while (x < width) {
                const uint32_t run = 1 + rng() % 40;
                for (uint32_t i = x; i < std::min(width, x + run); ++i)
                    row[i] = colour;
                x += run;
                colour = 1 - colour;
            }
            break;
        }
        }
        image.push_back(row);
    }
    return image;
}

} // namespace

TEST(TiffFaxTables, HoldTheCodeWordsTheDecoderLooksUp)
{
    // Entry i describes the code word its low bits begin with, earliest bit in bit 0.
    auto index = [](const std::string& code) {
        unsigned v = 0;
        for (size_t k = 0; k < code.size(); ++k)
            if (code[k] == '1')
                v |= 1u << k;
        return v;
    };
    const struct {
        const TIFFFaxTabEnt* table;
        const char* code;
        int state, width;
        uint32_t param;
    } cases[] = {
        {TIFFFaxWhiteTable, "0111", S_TermW, 4, 2},
        {TIFFFaxWhiteTable, "00110101", S_TermW, 8, 0},
        {TIFFFaxBlackTable, "0000110111", S_TermB, 10, 0},
        {TIFFFaxWhiteTable, "11011", S_MakeUpW, 5, 64},
        {TIFFFaxWhiteTable, "010011011", S_MakeUpW, 9, 1728},
        {TIFFFaxBlackTable, "0000001100101", S_MakeUpB, 13, 1728},
        {TIFFFaxWhiteTable, "000000011111", S_MakeUp, 12, 2560},
        {TIFFFaxBlackTable, "00000001000", S_MakeUp, 11, 1792},
        {TIFFFaxWhiteTable, "000000000001", S_EOL, 11, 0},
        {TIFFFaxBlackTable, "000000000001", S_EOL, 11, 0},
        {TIFFFaxMainTable, "011", S_VR, 3, 1},
        {TIFFFaxMainTable, "0000010", S_VL, 7, 3},
        {TIFFFaxMainTable, "0001", S_Pass, 4, 0},
        {TIFFFaxMainTable, "001", S_Horiz, 3, 0},
        {TIFFFaxMainTable, "1", S_V0, 1, 0},
        {TIFFFaxMainTable, "0000001", S_Ext, 7, 0},
        {TIFFFaxMainTable, "0000000", S_EOL, 7, 0},
        {TIFFFaxWhiteTable, "000000001", S_Null, 0, 0},
    };
    for (const auto& c : cases) {
        const unsigned size = c.table == TIFFFaxMainTable ? 7 : c.table == TIFFFaxWhiteTable ? 12 : 13;
        const unsigned low = index(c.code);
        // Every continuation of the code word holds the same entry.
        const unsigned highs = 1u << (size - std::string(c.code).size());
        for (unsigned high : {0u, std::min(1u, highs - 1), highs - 1}) {
            const TIFFFaxTabEnt& e = c.table[low | (high << std::string(c.code).size())];
            EXPECT_EQ(e.State, c.state) << c.code;
            EXPECT_EQ(e.Width, c.width) << c.code;
            EXPECT_EQ(e.Param, c.param) << c.code;
        }
    }
    // Every run code of the encoder's tables is found with its run.
    for (int run = 0; run < 64; ++run) {
        EXPECT_EQ(TIFFFaxWhiteTable[index(kWhiteTerm[run])].Param, uint32_t(run));
        EXPECT_EQ(TIFFFaxBlackTable[index(kBlackTerm[run])].Param, uint32_t(run));
        EXPECT_EQ(TIFFFaxBlackTable[index(kBlackTerm[run])].State, S_TermB);
    }
    for (int i = 0; i < 27; ++i) {
        EXPECT_EQ(TIFFFaxWhiteTable[index(kWhiteMakeUp[i])].Param, uint32_t(64 * (i + 1)));
        EXPECT_EQ(TIFFFaxBlackTable[index(kBlackMakeUp[i])].Param, uint32_t(64 * (i + 1)));
    }
}

TEST(TiffFaxCodec, AllWhite1728RowInModifiedHuffman)
{
    // White 1728 (make-up 010011011) and white 0 (00110101); no black code
    // since the row is full.
    const Bytes strip = {0x4D, 0x9A, 0x80};
    EXPECT_EQ(hex(encodeStrip(Scheme::MH, {Row(1728, 0)})), hex(strip));
    FaxStrip s(strip, Scheme::MH, 1728, 1);
    EXPECT_EQ(hex(s.read(1)), hex(Bytes(216, 0)));
}

TEST(TiffFaxCodec, AllWhite1728RowInEveryScheme)
{
    for (Scheme scheme : kSchemes) {
        FaxStrip s(encodeStrip(scheme, {Row(1728, 0), Row(1728, 0)}), scheme, 1728, 2);
        EXPECT_EQ(hex(s.read(2)), hex(Bytes(432, 0))) << name(scheme);
    }
    // T.6: one V0 code (a single 1 bit) repeats the all-white reference row.
    FaxStrip t6({0x80}, Scheme::T6, 1728, 1);
    EXPECT_EQ(hex(t6.read(1)), hex(Bytes(216, 0)));
}

TEST(TiffFaxCodec, HandWorkedRows)
{
    const struct {
        const char* what;
        Scheme scheme;
        uint32_t width;
        Bytes strip;
        Bytes rows;
    } cases[] = {
        // White 0 (00110101), black 3 (10), white 5 (1100): 0011 0101 1011 00..
        {"MH row starting black", Scheme::MH, 8, {0x35, 0xB0}, {0xE0}},
        // White 2 (0111), black 2 (11), white 4 (1011) | next row at the next
        // byte: white 8 (10011).
        {"MH rows byte-aligned", Scheme::MH, 8, {0x7E, 0xC0, 0x98}, {0x30, 0x00}},
        // White 8 ends in the first byte: RLEW skips the second.
        {"RLEW row ends in an odd byte", Scheme::MHWord, 8, {0x98, 0xFF, 0x7E, 0xC0}, {0x00, 0x30}},
        // White 2, black 2, white 4 end in the second byte: nothing skipped.
        {"RLEW row ends in an even byte", Scheme::MHWord, 8, {0x7E, 0xC0, 0x98, 0x00}, {0x30, 0x00}},
        // V0 codes only against the all-white first reference row.
        {"T.6 V0 rows", Scheme::T6, 16, {0xC0}, {0x00, 0x00, 0x00, 0x00}},
        // EOL, tag 1, white 8 (10011) | EOL, tag 0, V0.
        {"T.4 2D rows with tags", Scheme::T4TwoD, 8, {0x00, 0x1C, 0xC0, 0x05}, {0x00, 0x00}},
        // EOL, white 2, black 3, then an EOL inside the row (closed white) |
        // the next row follows that EOL: white 0, black 16.
        {"T.4 EOL inside a row", Scheme::T4OneD, 16, {0x00, 0x17, 0x80, 0x04, 0xD4, 0x17}, {0x38, 0x00, 0xFF, 0xFF}},
        // Horizontal white 2, black 3, then the extension code: the rest of
        // the row is one run of the colour that follows.
        {"T.6 extension ends the row", Scheme::T6, 16, {0x2F, 0x01}, {0x38, 0x00}},
    };
    for (const auto& c : cases) {
        const uint32_t rows = uint32_t(c.rows.size() / ((c.width + 7) / 8));
        FaxStrip s(c.strip, c.scheme, c.width, rows);
        EXPECT_EQ(hex(s.read(rows)), hex(c.rows)) << c.what;
    }
}

TEST(TiffFaxCodec, RoundTripsTheEncoderInEveryScheme)
{
    const uint32_t widths[] = {1, 7, 8, 9, 33, 64, 100, 1728, 5200};
    for (Scheme scheme : kSchemes)
        for (uint32_t width : widths)
            for (bool fillOrder2 : {false, true}) {
                const auto image = testImage(width, 15, width * 7 + unsigned(scheme));
                FaxStrip s(encodeStrip(scheme, image, fillOrder2), scheme, width, 15, fillOrder2);
                const Bytes got = s.read(15);
                const Bytes want = packRows(image);
                ASSERT_EQ(got.size(), want.size()) << name(scheme) << " width " << width << " fill " << fillOrder2;
                if (got == want)
                    continue;
                const size_t i = size_t(std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin());
                ADD_FAILURE() << name(scheme) << " width " << width << " fill " << fillOrder2 << ": row "
                              << i / ((width + 7) / 8) << " byte " << i % ((width + 7) / 8) << " is "
                              << int(got[i]) << ", not " << int(want[i]);
            }
}

TEST(TiffFaxCodec, T4FillBitsBeforeTheEOLAreSkipped)
{
    for (Scheme scheme : {Scheme::T4OneD, Scheme::T4TwoD}) {
        const auto image = testImage(77, 10, 5);
        FaxStrip s(encodeStrip(scheme, image, false, true), scheme, 77, 10);
        EXPECT_EQ(hex(s.read(10)), hex(packRows(image))) << name(scheme);
    }
}

TEST(TiffFaxCodec, WholeStripInOneCall)
{
    for (Scheme scheme : kSchemes) {
        const auto image = testImage(50, 9, 11);
        FaxStrip s(encodeStrip(scheme, image), scheme, 50, 9);
        Bytes out(7 * 9, 0);
        EXPECT_EQ(s.tiff->ReadDecoded(out.data(), unsigned(out.size())), int64_t(out.size())) << name(scheme);
        EXPECT_EQ(hex(out), hex(packRows(image))) << name(scheme);
    }
}

TEST(TiffFaxCodec, DataEndingInsideARowIsAShortRead)
{
    for (Scheme scheme : kSchemes) {
        const auto image = testImage(300, 6, 3);
        // The strip up to three bytes into the fifth row's codes.
        std::vector<size_t> starts;
        const Bytes full = encodeStrip(scheme, image, false, false, &starts);
        const size_t cut = starts[4] / 8 + 3;
        ASSERT_LT(cut * 8, starts[5]) << name(scheme);
        FaxStrip s(Bytes(full.begin(), full.begin() + long(cut)), scheme, 300, 6);
        int64_t last = 0;
        const Bytes got = s.read(6, &last);
        EXPECT_EQ(got.size(), 4u * 38) << name(scheme);
        EXPECT_LT(last, 38) << name(scheme);
        const Bytes want = packRows(image);
        EXPECT_EQ(hex(got), hex(Bytes(want.begin(), want.begin() + 4 * 38))) << name(scheme);
    }
}

TEST(TiffFaxCodec, T6EndOfBlockEndsTheStrip)
{
    const auto image = testImage(40, 3, 9);
    FaxStrip s(encodeStrip(Scheme::T6, image), Scheme::T6, 40, 5);
    int64_t last = 0;
    const Bytes got = s.read(5, &last);
    EXPECT_EQ(hex(got), hex(packRows(image)));
    EXPECT_EQ(last, 0);
    // Every later call in the strip delivers nothing.
    Bytes row(5);
    EXPECT_EQ(s.tiff->ReadDecoded(row.data(), 5), 0);
}

TEST(TiffFaxCodec, RowsShortOrLongAreClosedToTheWidth)
{
    const struct {
        const char* what;
        Scheme scheme;
        uint32_t width;
        Bytes strip;
        Bytes row;
    } cases[] = {
        // White 2, black 2 then an invalid code: the rest is a white run.
        {"short row completed white", Scheme::MH, 8, {0x7C, 0x00, 0x00}, {0x30}},
        // White 4 (1011), black 6 (0010) on a row of 8: the black run is cut.
        {"long row cut at the width", Scheme::MH, 8, {0xB2}, {0x0F}},
        // White 2 then an invalid code: closed with black 0 and white 6.
        {"row ending after a white run", Scheme::MH, 8, {0x70, 0x00}, {0x00}},
    };
    for (const auto& c : cases) {
        FaxStrip s(c.strip, c.scheme, c.width, 1);
        EXPECT_EQ(hex(s.read(1)), hex(c.row)) << c.what;
    }
}

TEST(TiffFaxCodec, CorruptTwoDimensionalRowsStayInsideTheirLists)
{
    // Codes that would write runs without end or move the reference cursor
    // before its start or past its end: each row is ended and closed to the
    // width, whatever it holds, and nothing is read or written out of bounds
    // (the sanitizer build checks).
    const struct {
        const char* what;
        std::string codes;
    } cases[] = {
        {"vertical-left 3 at the start", std::string(40 * 7, '0').replace(0, 280, [] {
             std::string s;
             for (int i = 0; i < 40; ++i)
                 s += "0000010";
             return s;
         }())},
        {"vertical-left 1 repeated", std::string(2000, '0').replace(0, 2000, [] {
             std::string s;
             for (int i = 0; i < 666; ++i)
                 s += "010";
             return s + "01";
         }())},
        {"pass codes repeated", [] {
             std::string s;
             for (int i = 0; i < 300; ++i)
                 s += "0001";
             return s;
         }()},
        {"vertical-right 3 repeated", [] {
             std::string s;
             for (int i = 0; i < 300; ++i)
                 s += "0000011";
             return s;
         }()},
        {"horizontal zero runs repeated", [] {
             std::string s;
             for (int i = 0; i < 300; ++i)
                 s += std::string("001") + kWhiteTerm[0] + kBlackTerm[0];
             return s;
         }()},
    };
    for (const auto& c : cases)
        for (uint32_t width : {1u, 5u, 32u, 40u}) {
            BitWriter w;
            w.put(c.codes);
            FaxStrip s(w.bytes, Scheme::T6, width, 8);
            const Bytes got = s.read(8);
            EXPECT_EQ(got.size() % ((width + 7) / 8), 0u) << c.what;
        }
}

TEST(TiffFaxCodec, RandomDataNeverLeavesTheRow)
{
    std::mt19937 rng(77);
    for (Scheme scheme : kSchemes)
        for (int round = 0; round < 40; ++round) {
            Bytes strip(size_t(1 + rng() % 300));
            for (auto& b : strip)
                b = static_cast<unsigned char>(round % 3 == 0 ? (rng() & rng() & 0xFF) : rng());
            const uint32_t width = 1 + rng() % 200;
            FaxStrip s(strip, scheme, width, 12);
            const size_t rowBytes = (width + 7) / 8;
            // The sentinel byte after each delivered row stays untouched.
            Bytes out(rowBytes * 12 + 1, 0x5A);
            const int64_t got = s.tiff->ReadDecoded(out.data(), unsigned(rowBytes * 12));
            EXPECT_GE(got, 0);
            EXPECT_LE(got, int64_t(rowBytes * 12));
            EXPECT_EQ(got % int64_t(rowBytes), 0);
            EXPECT_EQ(out.back(), 0x5A);
        }
}

} // namespace TiffFaxCodecTestFile
