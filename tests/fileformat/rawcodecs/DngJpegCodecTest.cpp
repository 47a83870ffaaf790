/*
 * Checks the two lossless JPEG decoders for DNG data against streams made by the test writer.
 * Encode turns a Frame and an image into segments, Whole joins them, and the decoded samples are
 * compared with the rows Encode reports back. TileJpegCodec delivers a whole frame in one
 * DecodeRow call, while StripJpegCodec serves a frame in requests of any length, even across rows.
 * Both need Reset at the start of a stream, since it reads the header and is where a bad one
 * throws; later damage shows as a lower count from DecodeRow. Their constructor flag says whether
 * 16 bits follow category 16.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "fileformat/BaseReadWrite.h"
#include "fileformat/rawcodecs/DngJpegCodec.h"
#include "tests/fileformat/StreamTestSupport.h"
#include "tests/fileformat/rawcodecs/LosslessJpegWriter.h"
#include "tests/fileformat/rawcodecs/RawCodecTestSupport.h"

namespace DngJpegCodecTestFile {

namespace {

namespace C = Ombri::Document::FileFormat::Codecs;
using Ombri::Document::FileFormat::BaseReadWrite;
using OmbriTest::errorOf;
using OmbriTest::MemoryStream;
using OmbriTest::RowRun;
using OmbriTest::RunRows;
using namespace OmbriTest::Ljpeg;

constexpr unsigned short MM = BaseReadWrite::BigEndian;

// A smooth noisy image of `precision`-bit samples with a few full-range jumps.
Rows Image(unsigned width, unsigned height, unsigned n, unsigned precision, unsigned seed = 1)
{
    std::mt19937 rng(seed);
    // At precision 16 the range is 65536, which needs the 32-bit type. Both ways of making a
    // sample end in a modulo by range, so it fits its precision and the cast loses nothing.
    const uint32_t range = 1u << precision;
    Rows rows(height, Row(size_t(width) * n));
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            for (unsigned c = 0; c < n; ++c) {
                uint32_t v = (range / 3 + 7 * x + 5 * y + 11 * c + rng() % 23) % range;
                if (rng() % 29 == 0)
                    v = rng() % range;
                rows[y][size_t(x) * n + c] = uint16_t(v);
            }
    return rows;
}

// Joins the rows top to bottom, the layout in which one DecodeRow call returns several rows.
Row Flatten(const Rows& rows)
{
    Row out;
    for (const Row& r : rows)
        out.insert(out.end(), r.begin(), r.end());
    return out;
}

// Makes a single request, because the tile codec decodes the frame in one call; count must cover
// the whole frame or nothing is decoded.
RowRun DecodeTile(const Bytes& data, bool flag, int count)
{
    return RunRows(data, MM, {count}, [flag](BaseReadWrite* s) { return std::make_shared<C::TileJpegCodec>(s, flag); },
                   true);
}

RowRun DecodeStrip(const Bytes& data, bool flag, const std::vector<int>& lengths)
{
    return RunRows(data, MM, lengths, [flag](BaseReadWrite* s) { return std::make_shared<C::StripJpegCodec>(s, flag); },
                   true);
}

// The first wrong sample, or "" when the two agree.
std::string FirstDifference(const Row& got, const Row& want)
{
    // The sizes are compared first because the loop indexes both rows by the same i.
    if (got.size() != want.size())
        return "size " + std::to_string(got.size()) + " against " + std::to_string(want.size());
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i])
            return "sample " + std::to_string(i) + ": " + std::to_string(got[i]) + " against " + std::to_string(want[i]);
    return "";
}

// The name is more than a label: the round-trip test looks for the prefix "category 16" to choose
// its source samples. The flag must agree with frame.category16Bits, or the codec misreads the
// stream.
struct RoundTrip {
    std::string name;
    Frame frame;
    bool flag;
};

std::vector<RoundTrip> RoundTrips()
{
    std::vector<RoundTrip> out;
    auto frame = [](unsigned p, unsigned pt, unsigned pred, unsigned w, unsigned h, unsigned n) {
        Frame f;
        f.precision = p;
        f.pointTransform = pt;
        f.predictor = pred;
        f.width = w;
        f.height = h;
        f.components = n;
        return f;
    };
    for (unsigned pred = 0; pred <= 7; ++pred)
        for (unsigned n = 1; n <= 4; ++n)
            out.push_back({"predictor " + std::to_string(pred) + " components " + std::to_string(n),
                           frame(14, 0, pred, 9, 6, n), false});
    // The point transforms run from none to p - 1, which leaves a single bit of the sample. At
    // precision 2 the values 1 and p - 1 coincide, so that case runs twice.
    for (unsigned p = 2; p <= 16; ++p)
        for (unsigned pt : {0u, 1u, p - 1})
            if (pt < p)
                out.push_back({"precision " + std::to_string(p) + " point transform " + std::to_string(pt),
                               frame(p, pt, 4, 7, 4, 2), false});
    for (unsigned w = 1; w <= 33; ++w)
        out.push_back({"width " + std::to_string(w), frame(12, 0, 6, w, 3, 2), false});
    out.push_back({"width 257", frame(16, 0, 1, 257, 3, 2), false});
    // For r = 3 the markers stand before rows 3, 6 and so on to 27, nine in all, one more than the
    // eight RST codes. A height below 28 would lose that wrap.
    for (unsigned r = 1; r <= 3; ++r) {
        Frame f = frame(16, 0, 7, 11, 29, 2);
        f.restartRows = r;  // 28 / r markers: RST0 to RST7 wrap at least once
        out.push_back({"restart every " + std::to_string(r) + " rows", f, false});
        f.components = 1;
        f.predictor = 1;
        out.push_back({"restart every " + std::to_string(r) + " rows, one component", f, false});
    }
    Frame beyond = frame(12, 0, 2, 10, 5, 1);
    // The scan has 10 * 5 = 50 samples. 53 is not a multiple of the width, yet the header is
    // accepted; an interval of 6 at width 4, which falls inside its scan, is refused further down.
    beyond.driValue = 53;  // beyond the whole scan: no marker in the data
    out.push_back({"restart interval beyond the scan", beyond, false});
    for (bool bits : {false, true}) {
        Frame f = frame(16, 0, 1, 16, 5, 2);
        f.category16Bits = bits;
        out.push_back({std::string("category 16 ") + (bits ? "with" : "without") + " its 16 bits", f, bits});
    }
    // The decoders take these frame markers as they take the lossless one. In the case names they
    // appear in decimal, 192 and 193.
    for (unsigned sof : {0xC0u, 0xC1u}) {
        Frame f = frame(12, 0, 5, 8, 3, 3);
        f.sof = sof;
        out.push_back({"frame marker " + std::to_string(sof), f, false});
    }
    return out;
}

TEST(DngJpegCodec, RoundTripsThroughTileAndStrip)
{
    for (const RoundTrip& t : RoundTrips()) {
        SCOPED_TRACE(t.name);
        const Frame& f = t.frame;
        Rows source = Image(f.width, f.height, f.components, f.precision);
        // These frames have two components and predictor 1, so r[i - 2] is the same component of
        // the pixel to the left and the difference is exactly 0x8000. The name test brings in the
        // case whose category16Bits is false.
        if (f.category16Bits || t.name.find("category 16") == 0) {
            // Differences of exactly 32768: category 16.
            for (Row& r : source)
                for (size_t i = 2; i < r.size(); i += 4)
                    r[i] = uint16_t(r[i - 2] + 0x8000);
        }
        // Encode fills this with the samples a decoder should return, which differ from the source
        // when the point transform has dropped low bits.
        Rows want;
        const Bytes data = Encode(f, source, &want).Whole();
        const Row all = Flatten(want);
        const RowRun tile = DecodeTile(data, t.flag, int(all.size()));
        EXPECT_EQ(tile.counts[0], int64_t(all.size()));
        EXPECT_EQ(FirstDifference(tile.rows[0], all), "");
        // The strip in pieces that cross rows.
        std::vector<int> pieces;
        // Requests of 5 do not line up with rows: 9 by 6 samples of one component make ten pieces
        // of 5 and a last one of 4.
        for (size_t done = 0; done < all.size(); done += 5)
            pieces.push_back(int(std::min<size_t>(5, all.size() - done)));
        const RowRun strip = DecodeStrip(data, t.flag, pieces);
        Row joined;
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(strip.counts[i], pieces[i]);
            joined.insert(joined.end(), strip.rows[i].begin(), strip.rows[i].end());
        }
        EXPECT_EQ(FirstDifference(joined, all), "");
    }
}

TEST(DngJpegCodec, CategorySixteenFlagDecidesTheBits)
{
    // One sample of 0 after the base 32768: category 16, then a category-0 sample.
    Frame f;
    f.precision = 16;
    f.width = 2;
    f.height = 1;
    const Rows source = {{0, 0}};
    for (bool bits : {false, true}) {
        SCOPED_TRACE(bits);
        // Writer and codec must agree. With the flag off, 16 bits that are present would be read
        // as the next sample's code; with it on, the next code would be swallowed as the missing
        // bits.
        f.category16Bits = bits;
        const Bytes data = Encode(f, source).Whole();
        EXPECT_EQ(DecodeTile(data, bits, 2).rows[0], (Row{0, 0}));
        // Read the other way the stream decodes differently.
        EXPECT_NE(DecodeTile(data, !bits, 2).rows[0], (Row{0, 0}));
    }
}

TEST(DngJpegCodec, FirstSampleStartsFromHalfTheRange)
{
    // All differences 0: every sample is the first-row base 2^(P - Pt - 1).
    struct Case {
        unsigned p, pt;
        uint16_t base;
    } cases[] = {{16, 0, 32768}, {12, 0, 2048}, {12, 2, 512}, {2, 0, 2}, {2, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.p) + "/" + std::to_string(c.pt));
        Frame f;
        f.precision = c.p;
        f.pointTransform = c.pt;
        f.width = 3;
        f.height = 2;
        // The writer drops the low Pt bits, so the source is shifted up to code as the base: for
        // 12/2 the base is 2^9 = 512 and the source 2048, which comes back as 512.
        const Rows source(2, Row(3, uint16_t(c.base << c.pt)));
        const Bytes data = Encode(f, source).Whole();
        EXPECT_EQ(DecodeTile(data, false, 6).rows[0], Row(6, c.base));
    }
}

TEST(DngJpegCodec, ReducedLayouts)
{
    for (Luma luma : {Luma::H2V1, Luma::H2V2}) {
        SCOPED_TRACE(luma == Luma::H2V1 ? "2x1" : "2x2");
        Frame f;
        f.precision = 15;
        f.width = 10;
        f.height = 6;
        f.luma = luma;
        Rows want;
        // The comparison uses want and not the image, because pixels share chroma in these layouts
        // and the source cannot come back unchanged.
        const Bytes data = Encode(f, Image(10, 6, 3, 15), &want).Whole();
        const Row all = Flatten(want);
        EXPECT_EQ(FirstDifference(DecodeTile(data, true, int(all.size())).rows[0], all), "");
        // Row by row through the strip decoder; in 2x2 row 1 comes with row 0
        // and reads no bits.
        const RowRun strip = DecodeStrip(data, false, std::vector<int>(6, 30));
        for (int r = 0; r < 6; ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(strip.counts[size_t(r)], 30);
            EXPECT_EQ(strip.rows[size_t(r)], want[size_t(r)]);
        }
        // A 2x2 unit covers two rows, so reading row 0 has already consumed the bits of row 1 and
        // the stream stays put. In 2x1 each of the two rows has bits of its own.
        if (luma == Luma::H2V2)
            EXPECT_EQ(strip.positions[1], strip.positions[0]);
        else
            EXPECT_GT(strip.positions[1], strip.positions[0]);
    }
}

TEST(DngJpegCodec, PredictorEightFailsWhereItIsFirstUsed)
{
    Frame f;
    f.precision = 12;
    f.width = 4;
    f.height = 3;
    Stream s = Encode(f, Image(4, 3, 1, 12));
    // The last three bytes of an SOS segment are the predictor, an unused selection byte and the
    // point transform, so size - 3 is the predictor.
    s.sos[s.sos.size() - 3] = 8;
    const Bytes data = s.Whole();
    // Row 0 follows the first-row rule; row 1 column 1 needs the predictor.
    EXPECT_EQ(DecodeTile(data, false, 12).counts[0], 4);
    // Row 1 fails at its second column. The sample decoded before that does not count, so the
    // strip reports 0 for the row and the tile stays at the 4 samples of row 0.
    EXPECT_EQ(DecodeStrip(data, false, {4, 4}).counts, (std::vector<int64_t>{4, 0}));
    // One column never uses it.
    f.width = 1;
    s = Encode(f, Image(1, 3, 1, 12));
    s.sos[s.sos.size() - 3] = 8;
    // Column 0 of a later row is predicted from the sample above, so a frame one column wide
    // decodes in full whatever the selected predictor is.
    EXPECT_EQ(DecodeTile(s.Whole(), false, 3).counts[0], 3);
}

TEST(DngJpegCodec, TileEightBitOutputKeepsTheLowByte)
{
    Frame f;
    f.precision = 16;
    f.width = 2;
    f.height = 1;
    const Bytes data = Encode(f, {{0x1234, 0xABCD}}).Whole();
    MemoryStream m(data, MM);
    C::TileJpegCodec codec(&m.stream(), false);
    codec.Reset();
    // The third byte lies past the two samples asked for, and its 0x77 must survive. Samples are
    // cut and not scaled: 0x1234 gives 0x34.
    unsigned char out[3] = {0, 0, 0x77};
    EXPECT_EQ(codec.DecodeRow(out, 2), 2);
    EXPECT_EQ(out[0], 0x34);
    EXPECT_EQ(out[1], 0xCD);
    EXPECT_EQ(out[2], 0x77);
}

TEST(DngJpegCodec, SecondStripStartsWithTheFirstRowRule)
{
    Frame f;
    f.precision = 14;
    f.predictor = 6;
    f.width = 5;
    f.height = 3;
    f.components = 2;
    // Different seeds make the strips differ, and predictor 6 uses the row above, so rows left
    // over from the first strip would spoil the second.
    Rows want1, want2;
    const Bytes s1 = Encode(f, Image(5, 3, 2, 14, 1), &want1).Whole();
    const Bytes s2 = Encode(f, Image(5, 3, 2, 14, 2), &want2).Whole();
    Bytes both = s1;
    both.insert(both.end(), s2.begin(), s2.end());
    MemoryStream m(both, MM);
    C::StripJpegCodec codec(&m.stream(), false);
    Row got(30);
    codec.Reset();
    ASSERT_EQ(codec.DecodeRow(got.data(), 30), 30);
    EXPECT_EQ(got, Flatten(want1));
    // Reset reads a header from the current position, so the stream must first be put at the
    // second strip's SOI.
    ASSERT_TRUE(m->Seek(s1.size()));
    codec.Reset();
    ASSERT_EQ(codec.DecodeRow(got.data(), 30), 30);
    EXPECT_EQ(got, Flatten(want2));
}

TEST(DngJpegCodec, HeadersThatCannotBeDecodedFailInReset)
{
    Frame f;
    f.precision = 12;
    f.width = 4;
    f.height = 4;
    f.components = 2;
    const Stream good = Encode(f, Image(4, 4, 2, 12));
    struct Case {
        const char* name;
        std::function<Bytes()> bytes;
    };
    // The inner lambda captures by copy because change is a parameter and is gone once with
    // returns. A case edits its own copy of the good stream, so changes do not pile up.
    auto with = [&](std::function<void(Stream&)> change) {
        return [=]() {
            Stream s = good;
            change(s);
            return s.Whole();
        };
    };
    // Segment offsets count the two marker bytes and two length bytes, so the body starts at 4:
    // sof[4] is the precision, sof[5] and sof[6] the height, sof[11] the first component's
    // sampling. The dri slot also serves to place an unrelated segment in the header.
    const Case cases[] = {
        {"no SOI", [&] { Bytes b = good.Whole(); b[1] = 0xD9; return b; }},
        {"header ends without SOS",
         [&] { Bytes b = {0xFF, 0xD8}; b.insert(b.end(), good.dht.begin(), good.dht.end());
               b.insert(b.end(), good.sof.begin(), good.sof.end()); return b; }},
        {"marker word below 0xFF00", with([](Stream& s) { s.sos[0] = 0x00; })},
        {"SOS before SOF",
         [&] {
             Bytes b = {0xFF, 0xD8};
             for (const Bytes* p : {&good.dht, &good.sos, &good.sof, &good.data})
                 b.insert(b.end(), p->begin(), p->end());
             return b;
         }},
        {"scan of fewer components than the frame",
         with([](Stream& s) { s.sos = Segment(0xDA, {1, 1, 0x00, 1, 0, 0}); })},
        {"scan component without a tree", with([](Stream& s) { s.sos[7] = 0x20; })},
        {"table selector above 3", with([](Stream& s) { s.sos[7] = 0x40; })},
        {"point transform at the precision", with([](Stream& s) { s.sos[s.sos.size() - 1] = 12; })},
        {"segment shorter than its length field", with([](Stream& s) { s.dri = {0xFF, 0xE1, 0x00, 0x01}; })},
        {"DHT shorter than one table", with([](Stream& s) { s.dht = Segment(0xC4, Bytes(10, 0)); })},
        {"DHT values past the segment", with([](Stream& s) { s.dht[4 + 1 + 2] = 40; })},
        {"DHT AC table", with([](Stream& s) { s.dht[4] = 0x10; })},
        {"DHT of 257 values",
         with([](Stream& s) { Bytes t(17 + 257, 0); t[8] = 255; t[9] = 2; s.dht = Segment(0xC4, t); })},
        {"DRI of length 5", with([](Stream& s) { s.dri = Segment(0xDD, {0, 8, 0}); })},
        {"restart interval inside a row", with([](Stream& s) { s.dri = Segment(0xDD, {0, 6}); })},
        {"restart interval smaller than the width", with([](Stream& s) { s.dri = Segment(0xDD, {0, 3}); })},
        {"SOF length field", with([](Stream& s) { s.sof[3] += 1; s.sof.push_back(0); })},
        {"precision 1", with([](Stream& s) { s.sof[4] = 1; })},
        {"precision 17", with([](Stream& s) { s.sof[4] = 17; })},
        {"height 0", with([](Stream& s) { s.sof[5] = 0; s.sof[6] = 0; })},
        {"sampling 2x1 outside the reduced layouts", with([](Stream& s) { s.sof[11] = 0x21; })},
        {"data that ends in the header", [&] { Bytes b = good.Whole(); b.resize(20); return b; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStream m(c.bytes(), MM);
        // Construction succeeds over a bad stream. The error comes from Reset, and after it
        // DecodeRow returns 0 instead of throwing.
        C::TileJpegCodec codec(&m.stream(), false);
        EXPECT_EQ(errorOf([&] { codec.Reset(); }), "Read error!");
        uint16_t out[64] = {0};
        EXPECT_EQ(codec.DecodeRow(out, 64), 0);
    }
    // Reduced 2x1 needs an even width.
    Frame r;
    r.precision = 15;
    r.width = 4;
    r.height = 2;
    r.luma = Luma::H2V1;
    Stream odd = Encode(r, Image(4, 2, 3, 15));
    // The writer is given an even width, and the low byte of the width is changed to 3 afterwards,
    // so the header alone becomes odd.
    odd.sof[8] = 3;
    MemoryStream m(odd.Whole(), MM);
    C::TileJpegCodec codec(&m.stream(), false);
    EXPECT_EQ(errorOf([&] { codec.Reset(); }), "Read error!");
}

TEST(DngJpegCodec, TileNeverWritesMoreThanCount)
{
    Frame f;
    f.precision = 12;
    f.width = 6;
    f.height = 3;
    const Bytes data = Encode(f, Image(6, 3, 1, 12)).Whole();
    // Fewer than the frame's samples: nothing decoded, nothing written.
    const RowRun small = DecodeTile(data, false, 17);
    EXPECT_EQ(small.counts[0], 0);
    EXPECT_FALSE(small.wrotePast);
    // The frame has 6 * 3 = 18 samples, one more than asked for. The buffer must keep its 0xBEEF
    // filler, which shows that no part of the frame was written before the refusal.
    EXPECT_EQ(small.rows[0], Row(17, 0xBEEF));
    // More: what the frame holds.
    const RowRun large = DecodeTile(data, false, 40);
    EXPECT_EQ(large.counts[0], 18);
    EXPECT_FALSE(large.wrotePast);
}

TEST(DngJpegCodec, StripStopsAtTheFramesHeight)
{
    Frame f;
    f.precision = 12;
    f.width = 4;
    f.height = 2;
    const Bytes one = Encode(f, Image(4, 2, 1, 12)).Whole();
    Bytes two = one;
    two.insert(two.end(), one.begin(), one.end());
    // The first request uses up the 4 * 2 samples of the first frame. A second frame follows
    // directly in the data, but without a Reset the codec must not run on into it.
    const RowRun run = DecodeStrip(two, false, {8, 4});
    EXPECT_EQ(run.counts, (std::vector<int64_t>{8, 0}));
    const RowRun over = DecodeStrip(two, false, {12});
    EXPECT_EQ(over.counts[0], 8);
}

TEST(DngJpegCodec, RestartMarkersMustRunInTurn)
{
    Frame f;
    f.precision = 12;
    f.width = 4;
    f.height = 4;
    f.restartRows = 1;
    Bytes data = Encode(f, Image(4, 4, 1, 12)).Whole();
    // The second marker (RST1) made RST2: rows 0 and 1 decode, row 2 not.
    int seen = 0;
    for (size_t i = 0; i + 1 < data.size(); ++i)
        if (data[i] == 0xFF && data[i + 1] >= 0xD0 && data[i + 1] <= 0xD7 && ++seen == 2)
            data[i + 1] = 0xD2;
    // Four rows with a marker between neighbours give three. The loop goes on counting after its
    // change, so 3 shows that the scan found the markers and nothing else.
    ASSERT_EQ(seen, 3);
    // RST1 stands between rows 1 and 2. Once the wrong marker is met, row 3 is lost too, though
    // its own marker is intact; the tile keeps the 2 * 4 = 8 samples before the fault.
    EXPECT_EQ(DecodeStrip(data, false, {4, 4, 4, 4}).counts, (std::vector<int64_t>{4, 4, 0, 0}));
    EXPECT_EQ(DecodeTile(data, false, 16).counts[0], 8);
}

TEST(DngJpegCodec, StreamCutInsideTheLastRowGivesAShortCount)
{
    for (unsigned restart : {0u, 1u}) {
        for (unsigned n : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::to_string(n) + " components, restart " + std::to_string(restart));
            Frame f;
            f.precision = 16;
            f.width = 40;
            f.height = 3;
            f.components = n;
            f.restartRows = restart;
            Bytes data = Encode(f, Image(40, 3, n, 16)).Whole();
            data.resize(data.size() - 2 - 6);  // no EOI, and the last row's last bytes gone
            const int total = int(40 * 3 * n);
            // How much of the last row survives depends on its code lengths, so the tile count is
            // merely bounded, while the strip's first two rows must be complete.
            EXPECT_LT(DecodeTile(data, false, total).counts[0], total);
            const RowRun strip = DecodeStrip(data, false, {int(40 * n), int(40 * n), int(40 * n)});
            EXPECT_EQ(strip.counts[0], int(40 * n));
            EXPECT_EQ(strip.counts[1], int(40 * n));
            EXPECT_LT(strip.counts[2], int(40 * n));
        }
    }
}

TEST(DngJpegCodec, CategoryAboveSixteenEndsTheRow)
{
    // A table whose only symbol is 17.
    Bytes b = {0xFF, 0xD8};
    // After the table byte, the first count gives one code of length 1, which is the bit 0, and
    // the single value is 17.
    const Bytes dht = Segment(0xC4, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 17});
    const Bytes sof = Segment(0xC3, {16, 0, 1, 0, 2, 1, 1, 0x11, 0});
    const Bytes sos = Segment(0xDA, {1, 1, 0, 1, 0, 0});
    for (const Bytes* p : {&dht, &sof, &sos})
        b.insert(b.end(), p->begin(), p->end());
    // The zero bytes decode to that symbol at the very first sample, so neither decoder has
    // anything to count.
    b.insert(b.end(), {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xD9});
    EXPECT_EQ(DecodeTile(b, true, 2).counts[0], 0);
    EXPECT_EQ(DecodeStrip(b, true, {2}).counts[0], 0);
}

TEST(DngJpegCodec, TablesPersistAcrossReset)
{
    // The second stream has no DHT: the first one's tables decode it.
    Frame f;
    f.precision = 12;
    f.width = 4;
    f.height = 2;
    const Rows image = Image(4, 2, 1, 12);
    const Stream s = Encode(f, image);
    Stream bare = s;
    // The second stream has a complete header apart from its tables. The same codec object must be
    // used for both, as a new one would have no trees to decode with.
    bare.dht.clear();
    const Bytes first = s.Whole(), second = bare.Whole();
    Bytes both = first;
    both.insert(both.end(), second.begin(), second.end());
    MemoryStream m(both, MM);
    C::TileJpegCodec codec(&m.stream(), false);
    Row got(8);
    codec.Reset();
    ASSERT_EQ(codec.DecodeRow(got.data(), 8), 8);
    // The position is set by hand because the end of decoding need not fall on the start of the
    // next stream.
    ASSERT_TRUE(m->Seek(first.size()));
    codec.Reset();
    ASSERT_EQ(codec.DecodeRow(got.data(), 8), 8);
    EXPECT_EQ(got, Flatten(image));
}

} // namespace

} // namespace DngJpegCodecTestFile
