// Writes the seed corpora of the fuzz targets raw_srw and raw_rw2
// (fuzz/corpus/raw_srw, fuzz/corpus/raw_rw2): the files of the container tests
// in the targets' input layout (fuzz/RawContainerFuzz.h), their strips made by
// the test encoders of the raw decoders.
//
// Build: cmake --build <build> --target make_raw_container_corpus
// Run from the repository root: <build>/tools/make_raw_container_corpus [fuzz/corpus]
#include <QByteArray>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "fileformat/rawcodecs/SamsungHuffmanCodec.h"
#include "fuzz/RawContainerFuzz.h"

using namespace OmbriTest::RawBuild;
using namespace RawContainerFuzz;
namespace Enc = OmbriTest::RawEnc;
namespace C = Ombri::Document::FileFormat::Codecs;

namespace {

// The standard fixes the output of mt19937 for a given seed, so the image is the same on every
// platform; taking a remainder avoids the library distributions, whose results may differ. At top
// 4096 and 32 x 8 the samples run from 1365 to at most 1501, so the outer remainder never wraps.
Rows noisy(uint32_t w, uint32_t h, unsigned top, unsigned seed)
{
    std::mt19937 rng(seed);
    Rows rows(h, std::vector<uint16_t>(w));
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            rows[y][x] = uint16_t((top / 3 + 5 * y + 3 * x + rng() % 9) % top);
    return rows;
}

bool write(const std::string& dir, const char* name, const QByteArray& seed)
{
    // The directory must exist already: the stream does not create it, and a failed open shows up
    // in the check after the write.
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.write(seed.constData(), std::streamsize(seed.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), name);
        return false;
    }
    return true;
}

// The compression is an index into the list given in samsungSeeds, not the tag's value: 4 stands
// for 32772 and 6 for 1. Fields beyond these three are set by the caller on the result.
SrwInput srw(uint8_t compression, uint16_t w, uint16_t h)
{
    SrwInput in;
    in.compression = compression;
    in.width = w;
    in.height = h;
    return in;
}

// As with srw(), the compression is a small index. The default of 12 bits fits the 12-bit rows;
// the seeds with plain 16-bit samples pass 16.
Rw2Input rw2(uint8_t compression, uint16_t w, uint16_t h, uint8_t bits = 12)
{
    Rw2Input in;
    in.compression = compression;
    in.width = w;
    in.height = h;
    in.bits = bits;
    return in;
}

bool samsungSeeds(const std::string& dir)
{
    const uint16_t w = 32, h = 8;
    // One 12-bit image feeds most of the seeds below, so they differ in coding rather than in
    // content.
    const Rows r12 = noisy(w, h, 4096, 1);
    bool ok = true;
    // Compressions by index: 32768 to 32773, 1, 0.
    ok &= write(dir, "main_codec", encodeSrw(srw(0, w, h), toBytes(Enc::EncodeSamsung(r12, false))));
    ok &= write(dir, "plain_ramp", encodeSrw(srw(1, w, h), plainSamples(ramp(w, h, kGRBG, 4000))));
    ok &= write(dir, "raw12bit", encodeSrw(srw(2, w, h), toBytes(Enc::EncodeByteGroups(r12, false, false))));
    ok &= write(dir, "raw12bitr", encodeSrw(srw(3, w, h), toBytes(Enc::EncodeByteGroups(r12, true, false))));
    ok &= write(dir, "huffman",
                encodeSrw(srw(4, w, h), toBytes(Enc::EncodePredictedHuffman(
                                            r12, Enc::ExplicitCode(C::SamsungHuffmanCodec::Codes())))));
    ok &= write(dir, "version5", encodeSrw(srw(5, w, h), toBytes(Enc::EncodeSamsung5(r12, false, 0, 2048))));
    ok &= write(dir, "compression_1", encodeSrw(srw(6, w, h), plainSamples(r12)));
    {
        // Big-endian, white levels over a black, a 3-byte pattern, turned,
        // both previews, a camera of the margin table.
        SrwInput in = srw(1, 64, 48);
        // Together with the flags of row_table and row_tag_zero_strips, this covers all eight bits
        // of the field.
        in.flags = 0x02 | 0x01 | 0x08 | 0x10 | 0x20 | 0x40;
        in.levels = 3;
        in.levelBase = 60;
        in.high = 10;
        in.cfaBytes = 3;
        ok &= write(dir, "notes_previews_be", encodeSrw(in, plainSamples(flatGrey(64, 48, 900))));
    }
    {
        // Rows behind a row-offset table, 32 bytes apart.
        SrwInput in = srw(1, 16, 6);
        in.flags = 0x02 | 0x80;
        in.high = 8;
        ok &= write(dir, "row_table", encodeSrw(in, toBytes(Enc::EncodeSamsung(noisy(16, 6, 4096, 3), false))));
    }
    {
        SrwInput in = srw(1, w, h);
        in.flags = 0x02 | 0x04;
        // Two rows a strip split the eight rows into four strips. At 64 bytes a row, the 300 bytes
        // kept end inside the fifth row, in the third strip.
        in.rowsPerStrip = 2;
        ok &= write(dir, "row_tag_zero_strips", encodeSrw(in, plainSamples(r12).left(300)));
    }
    {
        SrwInput in = srw(1, 40, 48);
        in.key = 2;  // margins over a small sensor
        // The 64 zero bytes are far too few for 40 x 48 samples; the seed is about its header
        // fields.
        ok &= write(dir, "margins_over_sensor", encodeSrw(in, QByteArray(64, '\0')));
        SrwInput bits = srw(1, w, h);
        bits.bits = 32;
        ok &= write(dir, "bits_32", encodeSrw(bits, QByteArray(64, '\0')));
    }
    return ok;
}

bool panasonicSeeds(const std::string& dir)
{
    // Rows are 64 samples wide here, twice the Samsung width, and the image has its own noise
    // seed.
    const uint16_t w = 64, h = 8;
    const Rows r12 = noisy(w, h, 4096, 2);
    bool ok = true;
    ok &= write(dir, "unpacked_default", encodeRw2(rw2(0, w, h), toBytes(Enc::EncodePanasonicUnpacked(r12, 12, false, nullptr))));
    ok &= write(dir, "packed_343162", encodeRw2(rw2(1, w, h), toBytes(Enc::EncodeByteGroups(r12, true, true))));
    ok &= write(dir, "split0_343163", encodeRw2(rw2(2, w, h), toBytes(Enc::EncodePanasonic(r12, 0, nullptr))));
    ok &= write(dir, "split8200_343164", encodeRw2(rw2(3, w, h), toBytes(Enc::EncodePanasonic(r12, 8200, nullptr))));
    ok &= write(dir, "v5_343165", encodeRw2(rw2(4, w, h), toBytes(Enc::EncodePanasonic5(r12, 12))));
    ok &= write(dir, "refused_343166", encodeRw2(rw2(5, w, h), QByteArray(64, '\0')));
    // The same data as packed_343162 under another compression index, so only the code differs.
    ok &= write(dir, "other_code_343162", encodeRw2(rw2(7, w, h), toBytes(Enc::EncodeByteGroups(r12, true, true))));
    {
        // Plain 16-bit samples behind "RawDataOffset", turned: the half-size preview.
        Rw2Input in = rw2(6, 64, 48, 16);
        in.flags = 0x02 | 0x08 | 0x20;
        // These borders do not fit the 64 x 48 image: the top of 100 lies below its last row, and
        // the width of 100 exceeds its 64 columns.
        in.top = 100;
        in.left = 50;
        in.shortWidth = 100;
        ok &= write(dir, "raw_data_offset_turned", encodeRw2(in, plainSamples(ramp(64, 48, kGRBG, 4000))));
    }
    {
        // Borders, "Filters" 3, a "JpgFromRaw", big-endian.
        Rw2Input in = rw2(6, 64, 48, 16);
        in.flags = 0x01 | 0x04 | 0x10;
        // Here the borders lie inside the 64 x 48 image, unlike in the seed before.
        in.top = 2;
        in.left = 4;
        in.shortWidth = 14;
        in.shortHeight = 8;
        in.filters = 3;
        ok &= write(dir, "borders_jpeg_be", encodeRw2(in, plainSamples(flatGrey(64, 48, 20000), true)));
    }
    {
        Rw2Input in = rw2(6, 64, 48, 12);
        in.flags = 0x40;  // no bits tag
        ok &= write(dir, "no_bits", encodeRw2(in, QByteArray(64, '\0')));
        Rw2Input cut = rw2(6, 64, 48, 16);
        // Four rows a strip make twelve strips. At 128 bytes a row, the 2000 bytes kept hold 15
        // full rows and 80 bytes of the next, so the data ends in the fourth strip.
        cut.rowsPerStrip = 4;
        cut.key = 4;
        ok &= write(dir, "truncated_table_key", encodeRw2(cut, plainSamples(ramp(64, 48, kRGGB, 900)).left(2000)));
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string root = argc > 1 ? argv[1] : "fuzz/corpus";
    bool ok = samsungSeeds(root + "/raw_srw");
    // Runs even if the Samsung seeds failed, because &= evaluates its right side regardless. Both
    // subdirectories must exist under the root.
    ok &= panasonicSeeds(root + "/raw_rw2");
    return ok ? 0 : 1;
}
