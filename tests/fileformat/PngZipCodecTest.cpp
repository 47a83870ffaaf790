/*
 * Checks a codec that inflates and deflates rows of bytes through a stream, with zlib itself as
 * the reference. Input for decoding is made by zlib's own functions and encoded output is read
 * back by zlib, so a mistake made alike in both directions of the codec can't cancel out. The
 * tests also follow the state the codec reports, which returns to idle after a finished stream, a
 * flush or an error. Encoded output is complete once the deflate stream has been finished, be it
 * by a flush, by the destructor or by a switch to decoding.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fileformat/PngZipCodec.h"
#include "tests/common/LogCapture.h"
#include "tests/fileformat/StreamTestSupport.h"

namespace PngZipCodecTestFile {

namespace {

using namespace OmbriTest;
using Ombri::Document::FileFormat::BaseReadWrite;
using Zip = Ombri::Document::FileFormat::Codecs::PngZipCodec;

constexpr unsigned short kBE = BaseReadWrite::BigEndian;

Bytes zlibCompress(const Bytes& data, int level)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level), Z_OK);
    out.resize(size);
    return out;
}

// zlib's uncompress of a stream expected to hold `expectedSize` bytes.
Bytes zlibUncompress(const Bytes& data, size_t expectedSize)
{
    // The spare byte leaves room for a stream that holds one byte too many: the result is then
    // longer than the expected data and the comparison fails.
    uLongf size = static_cast<uLongf>(expectedSize + 1);
    Bytes out(size);
    // Z_OK also shows that the stream has its proper end, since uncompress reports an error for
    // one that is cut short.
    EXPECT_EQ(uncompress(out.data(), &size, data.data(), static_cast<uLong>(data.size())), Z_OK);
    out.resize(size);
    return out;
}

Bytes rawDeflate(const Bytes& data)
{
    z_stream z;
    // Zeroed allocator fields make deflateInit2 take zlib's default allocation functions.
    std::memset(&z, 0, sizeof z);
    // Negative window bits give bare deflate data without zlib's header and checksum.
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // Called after the init, as deflateBound reads the stream's settings. The bound lets a single
    // call with Z_FINISH complete the stream.
    Bytes out(deflateBound(&z, static_cast<uLong>(data.size())));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Rows of pseudo-photographic bytes: smooth ramps with noise, so that some
// compress and some do not.
Bytes makeData(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    // The ramp goes up by one every seven bytes and wraps after 1792 (7 times 256). About one byte
    // in five gets a random amount added.
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<unsigned char>((i / 7) + (rng() % 5 == 0 ? rng() : 0));
    return b;
}

TEST(PngZipCodec, ByteExample)
{
    const Bytes stream = zlibCompress({0, 1, 2, 3}, 6);
    {
        MemoryStream s(stream, kBE);
        Zip codec(&s.stream(), false, -1);
        unsigned char row[2];
        EXPECT_EQ(codec.DecodeRow(row, 2), 2);
        EXPECT_EQ(hex(row, 2), "00 01");
        EXPECT_EQ(codec.DecodeRow(row, 2), 2);
        EXPECT_EQ(hex(row, 2), "02 03");
    }
    {
        MemoryStream s(stream, kBE);
        Zip codec(&s.stream(), false, -1);
        unsigned char row[8];
        // Asked for 8 bytes, the codec gives the 4 there are, and having met the end of the stream
        // it goes idle.
        EXPECT_EQ(codec.DecodeRow(row, 8), 4);
        EXPECT_EQ(hex(row, 4), "00 01 02 03");
        EXPECT_EQ(codec.state(), Zip::Idle);
    }
}

// Rows of 1 to 5000 bytes: decoded from zlib's compress2 output and encoded
// into what zlib's uncompress takes back, at several levels, through the stream's
// row functions with the codec installed.
TEST(PngZipCodec, RowsAgainstZlib)
{
    for (int rowLength : {1, 2, 7, 100, 1000, 4095, 4096, 4097, 5000}) {
        const int rows = rowLength < 100 ? 300 : 40;
        const Bytes data = makeData(static_cast<size_t>(rowLength) * rows, static_cast<unsigned>(rowLength));
        for (int level : {-1, 0, 1, 9}) {
            SCOPED_TRACE(std::to_string(rowLength) + " bytes, level " + std::to_string(level));
            // Decoding.
            {
                MemoryStream s(zlibCompress(data, level), kBE);
                s->SetCodec(std::make_shared<Zip>(&s.stream(), false, -1));
                Bytes row(rowLength);
                for (int r = 0; r < rows; ++r) {
                    ASSERT_EQ(s->ReadDecoded(row.data(), static_cast<unsigned>(rowLength)), rowLength) << "row " << r;
                    ASSERT_EQ(0, std::memcmp(row.data(), data.data() + static_cast<size_t>(r) * rowLength, rowLength))
                        << "row " << r;
                }
                EXPECT_EQ(s->ReadDecoded(row.data(), static_cast<unsigned>(rowLength)), 0);
            }
            // Encoding.
            {
                MemoryStream s(kBE);
                auto codec = std::make_shared<Zip>(&s.stream(), false, level);
                s->SetCodec(codec);
                // A row may yield no output while zlib holds data back, so it is the sum, with the
                // flush included, that has to equal the size of the output.
                int64_t written = 0;
                for (int r = 0; r < rows; ++r)
                    written += s->WriteEncoded(data.data() + static_cast<size_t>(r) * rowLength,
                                               static_cast<unsigned>(rowLength));
                written += codec->FlushData();
                const Bytes out = s.written();
                EXPECT_EQ(written, static_cast<int64_t>(out.size()));
                EXPECT_TRUE(zlibUncompress(out, data.size()) == data);
            }
        }
    }
}

TEST(PngZipCodec, CutStreamReturnsZeroForTheRowWhereItEnds)
{
    const Bytes data = makeData(20000, 3);
    const Bytes full = zlibCompress(data, 6);
    const Bytes cut(full.begin(), full.begin() + full.size() / 2);
    MemoryStream s(cut, kBE);
    Zip codec(&s.stream(), false, -1);
    Bytes row(1000);
    int r = 0;
    int64_t got = 0;
    // Of the 20 rows the first ones decode in full. The row where the input runs out gives 0, not
    // the number of bytes got so far, unlike a stream that ends properly, where ByteExample gets
    // its 4 bytes.
    while ((got = codec.DecodeRow(row.data(), 1000)) == 1000) {
        ASSERT_EQ(0, std::memcmp(row.data(), data.data() + 1000 * r, 1000));
        ++r;
    }
    EXPECT_EQ(got, 0);
    EXPECT_LT(r, 20);
    EXPECT_EQ(codec.state(), Zip::Idle);
}

TEST(PngZipCodec, EmptyDeviceGivesZeroWithoutError)
{
    MemoryStream s(Bytes{}, kBE);
    Zip codec(&s.stream(), false, -1);
    unsigned char row[4];
    EXPECT_EQ(codec.DecodeRow(row, 4), 0);
    // Without input the inflater stays open, and here it is the flush that closes it.
    EXPECT_EQ(codec.state(), Zip::InflaterOpen);
    EXPECT_EQ(codec.FlushData(), 0);
    EXPECT_EQ(codec.state(), Zip::Idle);
}

TEST(PngZipCodec, DamagedDataThrowsZlibsMessage)
{
    // A zlib header read as a 16-bit number has to be divisible by 31: 0x789D leaves 1, while
    // 0x7918 is 31 times 1000, but the low four bits of its first byte are 9 and not the 8 of
    // deflate. 0xBB has the preset dictionary bit 0x20 set. In raw mode the low bits of 0x07 mean
    // last block, type 3, which deflate doesn't allow.
    struct Case {
        const char* name;
        Bytes data;
        bool raw;
        const char* message;
    } cases[] = {
        {"wrong header", {0x78, 0x9D, 0x63, 0x60}, false, "incorrect header check"},
        {"not deflate", {0x79, 0x18, 0x63, 0x60}, false, "unknown compression method"},
        {"preset dictionary", {0x78, 0xBB, 0x00, 0x00, 0x00, 0x01, 0x63, 0x60}, false, "need dictionary"},
        {"raw bad block type", {0x07, 0x00}, true, "invalid block type"},
    };
    for (const Case& c : cases) {
        MemoryStream s(c.data, kBE);
        Zip codec(&s.stream(), c.raw, -1);
        unsigned char row[16];
        EXPECT_EQ(errorOf([&] { codec.DecodeRow(row, 16); }), c.message) << c.name;
        EXPECT_EQ(codec.state(), Zip::Idle) << c.name;
    }
}

TEST(PngZipCodec, RawModeReadsDeflateWithoutHeader)
{
    const Bytes data = makeData(3000, 9);
    MemoryStream s(rawDeflate(data), kBE);
    Zip codec(&s.stream(), true, -1);
    Bytes row(3000);
    EXPECT_EQ(codec.DecodeRow(row.data(), 3000), 3000);
    EXPECT_TRUE(row == data);

    // The zlib format is no raw deflate data.
    MemoryStream z(zlibCompress(data, 6), kBE);
    Zip wrong(&z.stream(), true, -1);
    EXPECT_NE(errorOf([&] { wrong.DecodeRow(row.data(), 3000); }), "");
}

TEST(PngZipCodec, FlushTwiceAndFlushOnDestruction)
{
    const Bytes rows[3] = {makeData(500, 1), makeData(500, 2), makeData(500, 3)};
    Bytes all;
    for (const Bytes& r : rows)
        all.insert(all.end(), r.begin(), r.end());
    {
        MemoryStream s(kBE);
        Zip codec(&s.stream(), false, 6);
        for (const Bytes& r : rows)
            codec.EncodeRow(r.data(), 500);
        EXPECT_EQ(codec.state(), Zip::Deflating);
        const int64_t first = codec.FlushData();
        EXPECT_GT(first, 0);
        const size_t size = s.written().size();
        // Nothing is open any more, so the second flush must not start an empty stream behind the
        // first.
        EXPECT_EQ(codec.FlushData(), 0);
        EXPECT_EQ(s.written().size(), size);
        EXPECT_TRUE(zlibUncompress(s.written(), all.size()) == all);
    }
    {
        MemoryStream s(kBE);
        {
            Zip codec(&s.stream(), false, 6);
            for (const Bytes& r : rows)
                codec.EncodeRow(r.data(), 500);
        }
        EXPECT_TRUE(zlibUncompress(s.written(), all.size()) == all);
    }
    {
        // A codec that never encoded writes nothing, not even an empty stream.
        MemoryStream s(kBE);
        { Zip codec(&s.stream(), false, 6); }
        EXPECT_TRUE(s.written().empty());
    }
}

// A failing write reaches the writer through FlushData; the destructor of a
// codec whose zlib stream could not be finished logs and never throws.
TEST(PngZipCodec, WriteFailures)
{
    const Bytes data = makeData(100000, 5);
    {
        // Level 0 stores the bytes, so 5 bytes become 16: 2 of header, 5 for the block, the 5
        // themselves and 4 of checksum. That is more than the 10 given to the device. EncodeRow
        // holds so little data back, and the failure comes with the flush.
        RecordingDevice device({}, false, 10);
        BaseReadWrite stream(&device, kBE);
        Zip codec(&stream, false, 0);
        EXPECT_EQ(errorOf([&] {
                      codec.EncodeRow(data.data(), 5);
                      codec.FlushData();
                  }),
                  "Write error!");
        EXPECT_EQ(codec.state(), Zip::Idle);
    }
    {
        RecordingDevice device({}, false, 10);
        BaseReadWrite stream(&device, kBE);
        LogCapture log;
        {
            // Destroyed inside the scope, where log still listens; the failed write must end in
            // one message.
            Zip codec(&stream, false, 0);
            codec.EncodeRow(data.data(), 5);
        }
        ASSERT_EQ(log.criticals().size(), 1);
        EXPECT_TRUE(log.criticals()[0].contains("FlushData")) << log.criticals()[0].toStdString();
        EXPECT_TRUE(log.criticals()[0].contains("Write error!"));
    }
    {
        // A write failing inside EncodeRow frees the deflater.
        RecordingDevice device({}, false, 100);
        BaseReadWrite stream(&device, kBE);
        Zip codec(&stream, false, 0);
        EXPECT_EQ(errorOf([&] { codec.EncodeRow(data.data(), 100000); }), "Write error!");
        EXPECT_EQ(codec.state(), Zip::Idle);
    }
}

TEST(PngZipCodec, BadLevelFailsToOpenTheDeflater)
{
    MemoryStream s(kBE);
    // zlib takes levels from -1 to 9. The constructor accepts 12, and the error comes with the
    // first row, when the deflater is opened.
    Zip codec(&s.stream(), false, 12);
    const unsigned char row[1] = {0};
    EXPECT_EQ(errorOf([&] { codec.EncodeRow(row, 1); }), "stream error");
    EXPECT_EQ(codec.state(), Zip::Idle);
}

TEST(PngZipCodec, SwitchingFromEncodingToDecodingFinishesTheStream)
{
    MemoryStream w(kBE);
    Zip codec(&w.stream(), false, 6);
    const Bytes data = makeData(300, 8);
    codec.EncodeRow(data.data(), 300);
    unsigned char row[4];
    EXPECT_EQ(codec.DecodeRow(row, 4), 0);  // the writable buffer stands at its end
    // No flush was called: DecodeRow had to finish the open deflate stream first, or uncompress
    // would fail.
    EXPECT_TRUE(zlibUncompress(w.written(), data.size()) == data);
}

} // namespace

} // namespace PngZipCodecTestFile
