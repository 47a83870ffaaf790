// The uncompressed, PackBits, Deflate and LZW codecs of TIFF strips: vectors
// worked out by hand, corrupt strips, fill and byte order, and round trips of
// random and flat data through the codecs' own encoders.

#include <gtest/gtest.h>

#include <QBuffer>

#include <zlib.h>

#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>

#include "fileformat/FileFormatError.h"
#include "fileformat/tiff/TiffFileStruct.h"
#include "fileformat/tiff/TiffLZWCodec.h"
#include "fileformat/tiff/TiffPackBitsCodec.h"
#include "fileformat/tiff/TiffZipCodec.h"
#include "../StreamTestSupport.h"

namespace TiffCodecTestFile {

using namespace Ombri::Document::FileFormat;
using namespace Ombri::Document::FileFormat::Codecs;
using OmbriTest::Bytes;
using OmbriTest::errorOf;
using OmbriTest::hex;

namespace {

enum class Kind { None, PackBits, Zip, Lzw };

// A TIFF container over bytes in memory (read) or an empty buffer (write),
// with the directory fields a codec reads.
struct Strip {
    explicit Strip(const Bytes& bytes = {}, unsigned short order = BaseReadWrite::LittleEndian, bool write = false)
        : data(OmbriTest::toQByteArray(bytes)), buffer(&data)
    {
        buffer.open(write ? QIODevice::ReadWrite : QIODevice::ReadOnly);
        tiff = std::make_unique<TiffFileStruct>(&buffer, order);
        tiff->ImageWidth = 16;
        tiff->ImageLength = 4;
        tiff->RowsPerStrip = 4;
    }
    std::shared_ptr<TiffCodec> codec(Kind kind)
    {
        std::shared_ptr<TiffCodec> c;
        switch (kind) {
        case Kind::None: c = std::make_shared<TiffCodec>(tiff.get()); break;
        case Kind::PackBits: c = std::make_shared<TiffPackBitsCodec>(tiff.get()); break;
        case Kind::Zip: c = std::make_shared<TiffZipCodec>(tiff.get()); break;
        case Kind::Lzw: c = std::make_shared<TiffLZWCodec>(tiff.get()); break;
        }
        tiff->SetCodec(c);
        return c;
    }
    Bytes bytes() const { return OmbriTest::toBytes(data); }
    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<TiffFileStruct> tiff;
};

// Encodes rows of `rowBytes` as one strip.
Bytes encode(Kind kind, const Bytes& data, int rowBytes)
{
    Strip s({}, BaseReadWrite::LittleEndian, true);
    auto c = s.codec(kind);
    c->PreEncodeStrip(4);
    for (size_t at = 0; at < data.size(); at += size_t(rowBytes)) {
        const int n = int(std::min<size_t>(size_t(rowBytes), data.size() - at));
        s.tiff->WriteEncoded(data.data() + at, unsigned(n));
    }
    c->FlushData();
    return s.bytes();
}

// Decodes `total` bytes in rows of `rowBytes`; stops at the first short row.
Bytes decode(Kind kind, const Bytes& strip, size_t total, int rowBytes, int64_t* lastCount = nullptr)
{
    Strip s(strip);
    auto c = s.codec(kind);
    c->Reset();
    Bytes out(total);
    for (size_t at = 0; at < total; at += size_t(rowBytes)) {
        const int n = int(std::min<size_t>(size_t(rowBytes), total - at));
        const int64_t r = s.tiff->ReadDecoded(out.data() + at, unsigned(n));
        if (lastCount)
            *lastCount = r;
        if (r != n) {
            out.resize(at + size_t(std::max<int64_t>(r, 0)));
            break;
        }
    }
    return out;
}

Bytes randomBytes(size_t n, unsigned seed, int alphabet = 256)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b)
        x = static_cast<unsigned char>(rng() % unsigned(alphabet));
    return b;
}

// LZW codes written most significant bit first at the given widths.
Bytes msbCodes(const std::vector<std::pair<unsigned, int>>& codes)
{
    Bytes out;
    uint64_t acc = 0;
    int bits = 0;
    for (const auto& c : codes) {
        acc = (acc << c.second) | c.first;
        bits += c.second;
        while (bits >= 8) {
            out.push_back(static_cast<unsigned char>(acc >> (bits - 8)));
            bits -= 8;
        }
    }
    if (bits)
        out.push_back(static_cast<unsigned char>(acc << (8 - bits)));
    return out;
}

// The same least significant bit first (the old code order).
Bytes lsbCodes(const std::vector<std::pair<unsigned, int>>& codes)
{
    Bytes out;
    uint64_t acc = 0;
    int bits = 0;
    for (const auto& c : codes) {
        acc |= uint64_t(c.first) << bits;
        bits += c.second;
        while (bits >= 8) {
            out.push_back(static_cast<unsigned char>(acc));
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits)
        out.push_back(static_cast<unsigned char>(acc));
    return out;
}

const char* name(Kind k)
{
    switch (k) {
    case Kind::None: return "none";
    case Kind::PackBits: return "PackBits";
    case Kind::Zip: return "Deflate";
    case Kind::Lzw: return "LZW";
    }
    return "";
}

} // namespace

TEST(TiffCodecBase, GeometryFromTheDirectory)
{
    const struct {
        uint32_t width, tileWidth, rps, tileLength, spp, bps, planar;
        bool tiled;
        int64_t rowBytes;
        uint32_t rows, rowWidth;
    } cases[] = {
        {10, 0, 3, 0, 3, 8, 1, false, 30, 3, 10},  {10, 0, 3, 0, 3, 8, 2, false, 10, 3, 10},
        {10, 0, 3, 0, 1, 1, 1, false, 2, 3, 10},    {10, 16, 3, 8, 3, 16, 1, true, 96, 8, 16},
        {9, 0, 1, 0, 5, 12, 1, false, 68, 1, 9},    {262144, 0, 1, 0, 300, 64, 1, false, 262144LL * 300 * 8, 1, 262144},
    };
    for (const auto& c : cases) {
        Strip s;
        s.tiff->ImageWidth = c.width;
        s.tiff->TileWidth = c.tileWidth;
        s.tiff->TileLength = c.tileLength;
        s.tiff->RowsPerStrip = c.rps;
        s.tiff->Tiled = c.tiled;
        s.tiff->SamplesPerPixel = c.spp;
        s.tiff->BitsPerSample = c.bps;
        s.tiff->PlanarConfiguration = c.planar;
        TiffCodec codec(s.tiff.get());
        EXPECT_EQ(codec.RowBytes(), c.rowBytes);
        EXPECT_EQ(codec.RowsPerBlock(), c.rows);
        EXPECT_EQ(codec.RowWidth(), c.rowWidth);
    }
}

TEST(TiffCodecBase, ReverseTableFromItsDefinition)
{
    const unsigned char* r = TiffCodec::ReverseTable();
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 128);
    EXPECT_EQ(r[2], 64);
    EXPECT_EQ(r[3], 192);
    EXPECT_EQ(r[0x0F], 0xF0);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(r[r[i]], i);
        EXPECT_EQ(TiffCodec::IdentityTable()[i], i);
    }
}

TEST(TiffCodecBase, FillOrderReversesOnlyUncompressedBytes)
{
    const Bytes raw = {0x01, 0x80, 0x0F, 0x3C};
    Strip s(raw);
    s.tiff->FillOrder = 2;
    s.codec(Kind::None);
    Bytes out(4);
    EXPECT_EQ(s.tiff->ReadDecoded(out.data(), 4), 4);
    EXPECT_EQ(hex(out), "80 01 f0 3c");

    // The compressed codecs ignore it: their bytes come out as encoded.
    const Bytes data = randomBytes(64, 5);
    for (Kind k : {Kind::PackBits, Kind::Zip, Kind::Lzw}) {
        const Bytes strip = encode(k, data, 16);
        Strip r(strip);
        r.tiff->FillOrder = 2;
        auto c = r.codec(k);
        c->Reset();
        Bytes back(64);
        EXPECT_EQ(r.tiff->ReadDecoded(back.data(), 64), 64) << name(k);
        EXPECT_EQ(back, data) << name(k);
    }
}

TEST(TiffCodecBase, ByteOrderOfWideSamples)
{
    {
        Strip s({0x12, 0x34, 0x56, 0x78, 0x9A}, BaseReadWrite::BigEndian);
        s.codec(Kind::None);
        uint16_t v[3] = {};
        // Five bytes: the partial third sample is not counted.
        EXPECT_EQ(s.tiff->ReadDecoded(v, 3), 2);
        EXPECT_EQ(v[0], 0x1234);
        EXPECT_EQ(v[1], 0x5678);
    }
    {
        Strip s({0x12, 0x34, 0x56, 0x78}, BaseReadWrite::LittleEndian);
        s.codec(Kind::None);
        uint32_t v = 0;
        EXPECT_EQ(s.tiff->ReadDecoded(&v, 1), 1);
        EXPECT_EQ(v, 0x78563412u);
    }
    {
        Strip s({0x01, 0x02, 0x03}, BaseReadWrite::BigEndian);
        auto c = s.codec(Kind::None);
        uint24 v{};
        EXPECT_EQ(c->DecodeRow(&v, 1), 1);
        EXPECT_EQ(v.bytes[0], 3);
        EXPECT_EQ(v.bytes[2], 1);
    }
    {
        Strip s({0x3F, 0x80, 0x00, 0x00}, BaseReadWrite::BigEndian);
        s.codec(Kind::None);
        float f = 0;
        EXPECT_EQ(s.tiff->ReadDecoded(&f, 1), 1);
        EXPECT_EQ(f, 1.0f);
    }
    // Encoding into an MM file swaps through the scratch copy and leaves the
    // caller's samples alone.
    for (Kind k : {Kind::None, Kind::PackBits, Kind::Zip, Kind::Lzw}) {
        Strip w({}, BaseReadWrite::BigEndian, true);
        auto c = w.codec(k);
        const uint16_t samples[4] = {0x0102, 0x0304, 0xA0B0, 0xFFFE};
        w.tiff->WriteEncoded(samples, 4);
        const double d = 2.5;
        c->EncodeRow(&d, 1);
        c->FlushData();
        EXPECT_EQ(samples[0], 0x0102);
        Strip r(w.bytes(), BaseReadWrite::BigEndian);
        auto rc = r.codec(k);
        rc->Reset();
        uint16_t back[4] = {};
        EXPECT_EQ(r.tiff->ReadDecoded(back, 4), 4) << name(k);
        EXPECT_EQ(back[2], 0xA0B0) << name(k);
        double e = 0;
        EXPECT_EQ(rc->DecodeRow(&e, 1), 1);
        EXPECT_EQ(e, 2.5);
        if (k == Kind::None) {
            const Bytes written = w.bytes();
            EXPECT_EQ(hex(Bytes(written.begin(), written.begin() + 4)), "01 02 03 04");
        }
    }
}

TEST(TiffPackBits, DecodingVectors)
{
    Bytes literal128 = {0x7F};
    for (int i = 0; i < 128; ++i)
        literal128.push_back(static_cast<unsigned char>(i));
    Bytes expected128(128);
    for (int i = 0; i < 128; ++i)
        expected128[size_t(i)] = static_cast<unsigned char>(i);
    const struct {
        Bytes in;
        int count;
        Bytes out;
    } cases[] = {
        {{0x80, 0xFF, 0x41}, 2, {0x41, 0x41}},
        {{0x02, 1, 2, 3}, 3, {1, 2, 3}},
        {{0x81, 0x07}, 128, Bytes(128, 7)},
        {{0xF0, 0x09}, 5, Bytes(5, 9)},  // a run longer than the row fills it
        {literal128, 128, expected128},
        {{0x00, 0x05, 0xFE, 0x06}, 4, {5, 6, 6, 6}},
    };
    for (const auto& c : cases) {
        Strip s(c.in);
        s.codec(Kind::PackBits);
        Bytes out(size_t(c.count));
        EXPECT_EQ(s.tiff->ReadDecoded(out.data(), unsigned(c.count)), c.count);
        EXPECT_EQ(hex(out), hex(c.out));
    }
    // Literal bytes beyond the row stay unread: the next row starts there, the
    // first of them read as a control byte.
    Strip s({0x03, 1, 2, 3, 4, 0x00, 5});
    s.codec(Kind::PackBits);
    Bytes a(2), b(3);
    EXPECT_EQ(s.tiff->ReadDecoded(a.data(), 2), 2);
    EXPECT_EQ(s.tiff->ReadDecoded(b.data(), 3), 3);
    EXPECT_EQ(hex(b), "04 00 05");
    // Data that runs out is a read error.
    Strip cut({0x05, 1, 2});
    cut.codec(Kind::PackBits);
    Bytes c(6);
    EXPECT_EQ(errorOf([&] { cut.tiff->ReadDecoded(c.data(), 6); }), "Read error!");
}

TEST(TiffPackBits, EncodingVectors)
{
    Bytes lit130;
    for (int i = 0; i < 130; ++i)
        lit130.push_back(static_cast<unsigned char>(i));
    const struct {
        Bytes in;
        std::string out;
    } cases[] = {
        {{0x41, 0x41, 0x42}, "ff 41 00 42"},
        {{0x33}, "00 33"},
        {Bytes(130, 0x55), "81 55 ff 55"},
        {{1, 2, 3, 3, 3}, "01 01 02 fe 03"},
        {{1, 2, 2}, "00 01 ff 02"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        Strip s({}, BaseReadWrite::LittleEndian, true);
        auto codec = s.codec(Kind::PackBits);
        const int64_t w = codec->EncodeRow(c.in.data(), int(c.in.size()));
        EXPECT_EQ(hex(s.bytes()), c.out);
        EXPECT_EQ(w, int64_t(s.bytes().size()));
    }
    // A literal run stops at 128 bytes.
    Strip s({}, BaseReadWrite::LittleEndian, true);
    s.codec(Kind::PackBits)->EncodeRow(lit130.data(), 130);
    const Bytes out = s.bytes();
    ASSERT_EQ(out.size(), 132u);
    EXPECT_EQ(out[0], 0x7F);
    EXPECT_EQ(out[129], 0x01);
}

TEST(TiffLZW, EmptyStripIsTheEndCodeAlone)
{
    EXPECT_EQ(hex(encode(Kind::Lzw, {}, 16)), "80 80");
    Bytes out = decode(Kind::Lzw, {0x80, 0x80}, 4, 4);
    EXPECT_TRUE(out.empty());
}

TEST(TiffLZW, HandBuiltStripsInBothCodeOrders)
{
    // "ABABABA": A B 258(AB) 260(ABA), the last code being the entry in definition.
    const std::vector<std::pair<unsigned, int>> codes = {{256, 9}, {'A', 9}, {'B', 9}, {258, 9}, {260, 9}, {257, 9}};
    const Bytes msb = msbCodes(codes);
    EXPECT_EQ(msb[0], 0x80);
    EXPECT_EQ(decode(Kind::Lzw, msb, 7, 7), Bytes({'A', 'B', 'A', 'B', 'A', 'B', 'A'}));
    const Bytes lsb = lsbCodes(codes);
    EXPECT_EQ(lsb[0], 0x00);
    EXPECT_EQ(lsb[1] & 1, 1);
    EXPECT_EQ(decode(Kind::Lzw, lsb, 7, 7), Bytes({'A', 'B', 'A', 'B', 'A', 'B', 'A'}));
    // A string longer than the row continues at the start of the next call.
    EXPECT_EQ(decode(Kind::Lzw, msb, 7, 3), Bytes({'A', 'B', 'A', 'B', 'A', 'B', 'A'}));
    EXPECT_EQ(decode(Kind::Lzw, msb, 7, 1), Bytes({'A', 'B', 'A', 'B', 'A', 'B', 'A'}));
}

TEST(TiffLZW, WidthChangesByCodeOrder)
{
    // 253 byte codes after a clear fill the table to 511 entries (TIFF order:
    // the next code has 10 bits) or 511 (old order: still 9 until 512).
    auto strip = [](bool old, int widthAfter) {
        std::vector<std::pair<unsigned, int>> codes = {{256, 9}};
        for (int i = 0; i < 254; ++i)
            codes.push_back({unsigned(i), 9});
        codes.push_back({7, widthAfter});
        codes.push_back({257, widthAfter});
        return old ? lsbCodes(codes) : msbCodes(codes);
    };
    Bytes expected(255);
    for (int i = 0; i < 254; ++i)
        expected[size_t(i)] = static_cast<unsigned char>(i);
    expected[254] = 7;
    EXPECT_EQ(decode(Kind::Lzw, strip(false, 10), 255, 255), expected);
    EXPECT_EQ(decode(Kind::Lzw, strip(true, 9), 255, 255), expected);
    Bytes wrong = decode(Kind::Lzw, strip(false, 9), 255, 255);
    EXPECT_NE(wrong, expected);
}

TEST(TiffLZW, NothingAfterTheEndCode)
{
    // Three bytes then the end code: a row of four is short, later rows empty.
    const Bytes strip = msbCodes({{256, 9}, {1, 9}, {2, 9}, {3, 9}, {257, 9}});
    Strip s(strip);
    s.codec(Kind::Lzw)->Reset();
    Bytes row(4, 0xEE);
    EXPECT_EQ(s.tiff->ReadDecoded(row.data(), 4), 3);
    EXPECT_EQ(s.tiff->ReadDecoded(row.data(), 4), 0);
    EXPECT_EQ(row[3], 0xEE);
}

TEST(TiffLZW, CorruptStripsAreReadErrors)
{
    std::vector<std::pair<unsigned, int>> full = {{256, 9}, {1, 9}};
    // A clear code, then 3,901 byte codes: each after the first adds an entry,
    // passing 4,096 entries.
    unsigned next = 258;
    int width = 9;
    for (int i = 0; i < 3900; ++i) {
        full.push_back({1, width});
        ++next;
        if (next + 1 >= (1u << width) && width < 12)
            ++width;
    }
    full.push_back({257, width});  // a proper end: only the table size is wrong
    const struct {
        const char* what;
        Bytes strip;
    } cases[] = {
        {"data code before a clear code", msbCodes({{65, 9}, {257, 9}})},
        {"code above the next free entry", msbCodes({{256, 9}, {65, 9}, {259, 9}, {257, 9}})},
        {"clear code twice", msbCodes({{256, 9}, {256, 9}, {65, 9}, {257, 9}})},
        {"entry code after a clear code", msbCodes({{256, 9}, {258, 9}, {257, 9}})},
        {"table past 4096 entries", msbCodes(full)},
        {"strip cut short", Bytes({0x80, 0x10})},
    };
    for (const auto& c : cases) {
        Strip s(c.strip);
        s.codec(Kind::Lzw)->Reset();
        Bytes row(8000);
        EXPECT_EQ(errorOf([&] { s.tiff->ReadDecoded(row.data(), 8000); }), "Read error!") << c.what;
    }
    // The longest legal table still decodes: a clear code resets it.
    Strip ok(encode(Kind::Lzw, randomBytes(9000, 3), 9000));
    ok.codec(Kind::Lzw)->Reset();
    Bytes row(9000);
    EXPECT_EQ(ok.tiff->ReadDecoded(row.data(), 9000), 9000);
    EXPECT_EQ(row, randomBytes(9000, 3));
}

TEST(TiffLZW, StripsEndingAtEachWidthBoundary)
{
    // Model of the encoder's dictionary: the number of codes it has assigned
    // after n bytes. The strip that ends when the next free code is 511, 1023
    // or 2047 makes the decoder widen before the end code; the end code must
    // follow at that width.
    const Bytes data = randomBytes(6000, 11, 64);
    std::set<std::string> dict;
    std::string cur(1, char(data[0]));
    std::map<unsigned, size_t> lengthFor;
    unsigned freeCode = 258;
    for (size_t i = 1; i < data.size(); ++i) {
        const std::string ext = cur + char(data[i]);
        if (dict.count(ext) || ext.size() == 1) {
            cur = ext;
        } else {
            dict.insert(ext);
            ++freeCode;
            cur = std::string(1, char(data[i]));
        }
        // i + 1 bytes taken; the current string is still pending.
        if ((freeCode == 511 || freeCode == 1023 || freeCode == 2047) && !lengthFor.count(freeCode))
            lengthFor[freeCode] = i + 1;
    }
    ASSERT_EQ(lengthFor.size(), 3u);
    for (const auto& kv : lengthFor) {
        const Bytes part(data.begin(), data.begin() + std::ptrdiff_t(kv.second));
        const Bytes strip = encode(Kind::Lzw, part, int(part.size()));
        int64_t last = 0;
        EXPECT_EQ(decode(Kind::Lzw, strip, part.size(), int(part.size())), part) << kv.first;
        // Asking for one more byte reaches the end code, which must read as the end.
        EXPECT_EQ(decode(Kind::Lzw, strip, part.size() + 1, int(part.size()) + 1, &last).size(), part.size())
            << kv.first;
        EXPECT_EQ(last, int64_t(part.size())) << kv.first;
    }
}

TEST(TiffDeflate, StreamEndsEarlyAndStandsBehindItsData)
{
    const Bytes data = randomBytes(100, 2, 4);
    Bytes strip = encode(Kind::Zip, data, 100);
    const size_t compressed = strip.size();
    strip.push_back(0xAB);  // the next strip's first byte
    Strip s(strip);
    s.codec(Kind::Zip)->Reset();
    Bytes row(60);
    EXPECT_EQ(s.tiff->ReadDecoded(row.data(), 60), 60);
    EXPECT_EQ(s.tiff->ReadDecoded(row.data(), 60), 40);
    EXPECT_EQ(s.tiff->Position(), int64_t(compressed));
    EXPECT_EQ(s.tiff->ReadDecoded(row.data(), 60), 0);
}

TEST(TiffDeflate, ErrorsCarryZlibsMessage)
{
    Strip bad({0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF});
    bad.codec(Kind::Zip)->Reset();
    Bytes row(16);
    EXPECT_EQ(errorOf([&] { bad.tiff->ReadDecoded(row.data(), 16); }), "invalid block type");
    Strip header({0x12, 0x34, 0x00});
    header.codec(Kind::Zip)->Reset();
    EXPECT_EQ(errorOf([&] { header.tiff->ReadDecoded(row.data(), 16); }), "incorrect header check");
    // A stream cut short gives a short count, not filler.
    Bytes whole = encode(Kind::Zip, randomBytes(4000, 8), 4000);
    whole.resize(whole.size() / 2);
    Strip cut(whole);
    cut.codec(Kind::Zip)->Reset();
    Bytes big(4000);
    EXPECT_LT(cut.tiff->ReadDecoded(big.data(), 4000), 4000);
    // Zlib's own stream decodes the codec's output.
    const Bytes data = randomBytes(3000, 9, 16);
    const Bytes z = encode(Kind::Zip, data, 100);
    Bytes inflated(3000);
    uLongf size = 3000;
    ASSERT_EQ(uncompress(inflated.data(), &size, z.data(), uLong(z.size())), Z_OK);
    EXPECT_EQ(inflated, data);
}

TEST(TiffCodecRoundTrip, RandomAndFlatDataInRows)
{
    const struct {
        const char* what;
        Bytes data;
        int rowBytes;
    } inputs[] = {
        {"random", randomBytes(20000, 1), 300},
        {"random few symbols", randomBytes(40000, 4, 3), 1000},
        {"flat", Bytes(30000, 0x42), 3000},
        {"one byte rows", randomBytes(50, 6), 1},
        {"long random", randomBytes(70000, 7), 70000},
    };
    for (Kind k : {Kind::None, Kind::PackBits, Kind::Zip, Kind::Lzw}) {
        for (const auto& in : inputs) {
            const Bytes strip = encode(k, in.data, in.rowBytes);
            EXPECT_EQ(decode(k, strip, in.data.size(), in.rowBytes), in.data) << name(k) << " " << in.what;
            if (k == Kind::Lzw && in.data.size() > 1000 && std::string(in.what) == "flat")
                EXPECT_LT(strip.size(), in.data.size() / 20);
        }
    }
}

TEST(TiffCodecRoundTrip, StripsOneAfterAnother)
{
    // Each strip starts its own stream at its offset; the codec is reused.
    for (Kind k : {Kind::PackBits, Kind::Zip, Kind::Lzw}) {
        Strip w({}, BaseReadWrite::LittleEndian, true);
        auto c = w.codec(k);
        std::vector<int64_t> offsets;
        std::vector<Bytes> strips = {randomBytes(500, 1), Bytes(700, 3), randomBytes(10, 2, 2)};
        for (const Bytes& s : strips) {
            offsets.push_back(w.tiff->Position());
            c->PreEncodeStrip(4);
            w.tiff->WriteEncoded(s.data(), unsigned(s.size()));
            c->FlushData();
        }
        Strip r(w.bytes());
        auto rc = r.codec(k);
        for (size_t i = 0; i < strips.size(); ++i) {
            r.tiff->Seek(uint64_t(offsets[i]));
            rc->Reset();
            Bytes back(strips[i].size());
            EXPECT_EQ(r.tiff->ReadDecoded(back.data(), unsigned(back.size())), int64_t(back.size())) << name(k);
            EXPECT_EQ(back, strips[i]) << name(k) << " strip " << i;
        }
    }
}

} // namespace TiffCodecTestFile
