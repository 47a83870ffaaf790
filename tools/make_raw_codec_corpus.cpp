// Writes the seed corpus of the fuzz target raw_codec (fuzz/corpus/raw_codec)
// from the test encoders of the raw decoders. Each seed is the header the
// target reads (the codec, its two argument bytes, the row length less one,
// big-endian) and a stream of a few rows of a smooth noisy image.
//
// Build: cmake --build <build> --target make_raw_codec_corpus
// Run from the repository root: <build>/tools/make_raw_codec_corpus [directory]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fileformat/rawcodecs/NikonHuffmanCodec.h"
#include "fileformat/rawcodecs/SamsungHuffmanCodec.h"
#include "fileformat/rawcodecs/SonyHuffmanCodec.h"
#include "fileformat/rawcodecs/CRWHuffmanCodec.h"
#include "tests/fileformat/rawcodecs/LosslessJpegWriter.h"
#include "tests/fileformat/rawcodecs/DngEncoders.h"
#include "tests/fileformat/rawcodecs/FujiEncoder.h"
#include "tests/fileformat/rawcodecs/RawEncoders.h"

#include <jpeglib.h>

using namespace OmbriTest::RawEnc;
namespace C = Ombri::Document::FileFormat::Codecs;

namespace {

// Samples in each row of image(), and the length that write() puts in every header, even for a
// stream with other rows such as ljpeg_tile with its 20 samples.
constexpr int kLength = 40;
// Top bit of the codec byte, set for raw12bit and the seeds named _be. Codec numbers must stay
// below 0x80 to leave it free; the highest here is 0x46.
constexpr unsigned char kBig = 0x80;

// Makes rows of kLength samples that rise by 5 a row and 3 a column from limit / 3, plus noise of
// 0 to 8. The noise starts from a constant, so each run gives the same seeds, and image(3, n)
// equals the first three rows of image(4, n).
Rows image(int rows, int limit)
{
    Rows out;
    uint32_t noise = 12345;
    for (int r = 0; r < rows; ++r) {
        Row row;
        for (int c = 0; c < kLength; ++c) {
            // Unsigned overflow wraps by definition, which this generator relies on. The sample
            // takes the upper 16 bits, as the low bits of such a generator repeat after short
            // periods.
            noise = noise * 1103515245u + 12345u;
            // The remainder keeps a sample under the limit. With the limits used here it never
            // wraps: for 256 and four rows the peak is 85 + 15 + 117 + 8 = 225.
            row.push_back(uint16_t((limit / 3 + 5 * r + 3 * c + (noise >> 16) % 9) % limit));
        }
        out.push_back(row);
    }
    return out;
}

bool write(const std::string& dir, const char* name, unsigned char codec, unsigned char a, unsigned char b,
           const Bytes& stream)
{
    // The row length goes in as 39, high byte first, so raw12bit begins with the bytes 80 00 00 00
    // 27 in hexadecimal, and the coded stream follows.
    Bytes seed = {codec, a, b, static_cast<unsigned char>((kLength - 1) >> 8), static_cast<unsigned char>(kLength - 1)};
    seed.insert(seed.end(), stream.begin(), stream.end());
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
    // Also catches a directory that does not exist, since the failed open above leaves the stream
    // in a failed state.
    if (!out) {
        std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), name);
        return false;
    }
    return true;
}

// The lossless JPEG decoders (codec bytes 0x40 and up).
Rows samples(size_t rows, size_t length, int limit)
{
    // Works like image(), but the caller picks the row length, because a row here holds width x
    // components samples, and the noise starts from another constant.
    Rows out;
    uint32_t noise = 777;
    for (size_t r = 0; r < rows; ++r) {
        Row row;
        for (size_t c = 0; c < length; ++c) {
            noise = noise * 1103515245u + 12345u;
            row.push_back(uint16_t((limit / 3 + 5 * r + 3 * c + (noise >> 16) % 9) % limit));
        }
        out.push_back(row);
    }
    return out;
}

bool writeLosslessJpeg(const std::string& dir)
{
    namespace L = OmbriTest::Ljpeg;
    bool ok = true;
    // Gives a 14-bit frame, hence the sample limit 16384 in the calls below. A caller that changes
    // the precision must change the limit with it.
    auto frame = [](unsigned w, unsigned h, unsigned n) {
        L::Frame f;
        f.precision = 14;
        f.width = w;
        f.height = h;
        f.components = n;
        return f;
    };
    // Ten pixels of two components make the 20 samples of each row.
    ok &= write(dir, "ljpeg_tile", 0x40, 0, 0, L::Encode(frame(10, 2, 2), samples(2, 20, 16384)).Whole());
    {
        // The same 20 samples a row, now as 20 pixels of one component, with a restart after each
        // row and another predictor.
        L::Frame f = frame(20, 2, 1);
        f.restartRows = 1;
        f.predictor = 4;
        ok &= write(dir, "ljpeg_tile_restart", 0x40, 1, 0, L::Encode(f, samples(2, 20, 16384)).Whole());
    }
    ok &= write(dir, "ljpeg_strip", 0x41, 0, 0, L::Encode(frame(20, 3, 2), samples(3, 40, 16384)).Whole());
    {
        // Eight pixels of three components give 24 samples a row, and the limit 32768 is 2 to the
        // power of 15, matching the raised precision.
        L::Frame f = frame(8, 4, 3);
        f.precision = 15;
        f.luma = L::Luma::H2V2;
        ok &= write(dir, "ljpeg_strip_2x2", 0x41, 0, 0, L::Encode(f, samples(4, 24, 32768)).Whole());
    }
    for (unsigned sub : {0u, 1u}) {
        const unsigned n = sub ? 4 : 2;
        // The Huffman table goes in front of the coded data, and the first argument byte carries
        // its size, so the table must stay under 256 bytes. The second byte holds the component
        // count in its low half and the subsampling flag above it: 0x02 for the first seed, 0x14
        // for the second.
        const L::Cr2Stream s = L::EncodeCr2(samples(3, 40, 16384), n, sub, 2048);
        Bytes stream = s.dht;
        stream.insert(stream.end(), s.data.begin(), s.data.end());
        ok &= write(dir, sub ? "cr2_subsampled" : "cr2", 0x42, static_cast<unsigned char>(s.dht.size()),
                    static_cast<unsigned char>(n | sub << 4), stream);
    }
    // Without low bits the samples stay within 10 bits; with them the limit is 4096, two bits
    // more.
    for (bool low : {false, true}) {
        Row all;
        for (const Row& r : samples(8, 40, low ? 4096 : 1024))
            all.insert(all.end(), r.begin(), r.end());
        // The last argument is 40 x 8 / 4 = 80 bytes, room for two bits of each of the 320
        // samples. The tables come from the codec's own class, so encoder and decoder use the same
        // codes. The argument bytes 1 and 8 match the table number and the row count.
        const Bytes crw = L::EncodeCrw(all, kLength, C::CRWHuffmanCodec::FirstCounts(1), C::CRWHuffmanCodec::FirstValues(1),
                                       C::CRWHuffmanCodec::SecondCounts(1), C::CRWHuffmanCodec::SecondValues(1), low,
                                       size_t(kLength) * 8 / 4);
        ok &= write(dir, low ? "crw_low_bits" : "crw", low ? 0x44 : 0x43, 1, 8, crw);
    }
    {
        // The encoder takes one flat run of samples, so the three rows are joined first; the limit
        // 1024 keeps each within 10 bits.
        Row all;
        for (const Row& r : samples(3, 40, 1024))
            all.insert(all.end(), r.begin(), r.end());
        ok &= write(dir, "canon10bit_be", 0x45 | kBig, 0, 0, L::EncodeCanon10(all, true));
    }
    {
        L::LeafFrame f;
        f.width = 40;
        f.height = 3;
        ok &= write(dir, "leaf", 0x46, 0, 0, L::EncodeLeaf(f, samples(3, 40, 65536)));
        // Changes the frame already used for the seed above, so that one has to be written first.
        f.dri = 80;
        f.predictor = 6;
        ok &= write(dir, "leaf_dri", 0x46, 0, 0, L::EncodeLeaf(f, samples(3, 40, 65536)));
    }
    return ok;
}

// A small grayscale baseline JPEG of kLength x `height` pixels.
Bytes grayJpeg(int height)
{
    // libjpeg needs the error manager in place before the compressor is created. The standard
    // manager ends the program on a fatal error, so no failure comes back to the caller.
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // With a null pointer and size 0 the library allocates the buffer and enlarges it as needed.
    // It stores the final address and size when compression finishes, so both are read only after
    // that.
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = kLength;
    c.image_height = JDIMENSION(height);
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    // Picks the defaults from the input colour space, which therefore has to be set before this
    // call.
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> line(kLength);
    for (int y = 0; y < height; ++y) {
        // At most 39 x 5 + 3 x 3 = 204 for the four rows used here, so the cast to a byte loses
        // nothing.
        for (int x = 0; x < kLength; ++x)
            line[size_t(x)] = static_cast<unsigned char>(x * 5 + y * 3);
        // The library expects an array of row pointers; the address of this one pointer serves as
        // an array of one row.
        unsigned char* row = line.data();
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(mem, mem + size);
    // The library allocated the buffer with malloc and leaves it to the caller, even after the
    // compressor is destroyed.
    std::free(mem);
    return out;
}

// The DNG sample and Fujifilm decoders (codes 40 to 48).
bool writeDngFuji(const std::string& dir)
{
    namespace D = OmbriTest::DngEnc;
    namespace F = OmbriTest::FujiEnc;
    // One image per sample depth: each limit is 2 to the power of the bits, so the encoders below
    // get only values that fit.
    const Rows rows8 = image(4, 256), rows10 = image(4, 1024), rows14 = image(4, 16384), rows16 = image(4, 65536);
    bool ok = true;
    {
        Bytes plain;
        // Narrows each sample to one byte, which is lossless because rows8 stays below 256.
        for (const Row& r : rows8)
            plain.insert(plain.end(), r.begin(), r.end());
        ok &= write(dir, "dng8bit", 40, 0, 0, plain);
    }
    ok &= write(dir, "dng10bit", 41, 0, 0, D::EncodeMsbPacked({rows10}, 10));
    ok &= write(dir, "dng14bit", 42, 0, 0, D::EncodeMsbPacked({rows14}, 14));
    // The 16-bit rows as one flat run of 160 values, shared by the next three seeds.
    std::vector<uint32_t> values;
    for (const Row& r : rows16)
        values.insert(values.end(), r.begin(), r.end());
    {
        Bytes be;
        // High byte first, to match kBig in the codec byte: 21850, or 0x555A, becomes 55 5A.
        // PackBits works on bytes, so the order has to be settled before it runs.
        for (uint32_t v : values)
            be.insert(be.end(), {static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)});
        ok &= write(dir, "dng_packbits_be", 43 | kBig, 0, 0, D::EncodePackBits(be));
    }
    ok &= write(dir, "dng_zip_predictor2_be", 44 | kBig, 1, 0, D::Deflate(D::PredictIntegers(values, 2, kLength, 1, true)));
    {
        std::vector<uint32_t> floats;
        for (uint32_t v : values) {
            // Scales to the range 0 to 1, then copies out the bit pattern, since the predictor
            // works on the raw 32 bits. The value 21845 gives 1/3, stored as 0x3EAAAAAB.
            float f = float(v) / 65535.0f;
            uint32_t bitsOf;
            std::memcpy(&bitsOf, &f, 4);
            floats.push_back(bitsOf);
        }
        ok &= write(dir, "dng_zip_float_predictor3", 44, 2, 0x10, D::Deflate(D::PredictFloats(floats, 4, kLength, 1)));
    }
    ok &= write(dir, "dng_lossy_tile", 45, 0, 0, grayJpeg(2));
    ok &= write(dir, "dng_lossy_strip", 46, 0, 0, grayJpeg(4));
    {
        // Writes each row twice, the second time with the low byte one higher, so the two copies
        // can be told apart. The samples reach at most 225, so adding 1 cannot overflow that byte.
        // Four rows become eight, 640 bytes in all.
        Bytes two;
        for (const Row& r : rows8)
            for (int pass = 0; pass < 2; ++pass)
                for (uint16_t v : r)
                    two.insert(two.end(), {static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v + pass)});
        ok &= write(dir, "fuji_uncompressed_be", 47 | kBig, 0, 0, two);
    }
    const F::Target smooth = [](int line, int blockLine, int pos) { return 300 + line * 40 + pos * 7 + blockLine; };
    ok &= write(dir, "fuji_compressed_bayer12", 48, 1, 0,
                F::EncodeImage(false, 12, 50, 20, 3, 2, {0, 1, 1, 2}, smooth).data);
    // The 36 colours form a 6 x 6 pattern of 20 ones, 8 zeros and 8 twos, where the Bayer seed
    // above needs four entries. The first argument byte is 0 here and 1 there.
    ok &= write(dir, "fuji_compressed_xtrans14", 48, 0, 0,
                F::EncodeImage(true, 14, 61, 24, 3, 2,
                               {1, 1, 0, 1, 1, 2, 1, 1, 2, 1, 1, 0, 2, 0, 1, 0, 2, 1,
                                1, 1, 2, 1, 1, 0, 1, 1, 0, 1, 1, 2, 0, 2, 1, 2, 0, 1},
                               smooth)
                    .data);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // The argument names the corpus directory itself, with no subdirectory added.
    const std::string dir = argc > 1 ? argv[1] : "fuzz/corpus/raw_codec";
    const Rows rows12 = image(3, 4096), rows14 = image(3, 16384), rows16 = image(3, 65536);
    bool ok = true;
    // Each result is joined with &=, which still runs the call after a failure, so one bad file
    // does not stop the rest and the exit code reports it.
    ok &= write(dir, "raw12bit", 0 | kBig, 0, 0, EncodeByteGroups(rows12, false, false));
    ok &= write(dir, "raw12bitr", 1, 0, 0, EncodeByteGroups(rows12, true, false));
    ok &= write(dir, "packedraw", 2, 0, 0, EncodeByteGroups(rows12, true, true));
    ok &= write(dir, "packed12bit_le", 3, 0, 0, EncodePackedWords(rows12, 12, true, false));
    ok &= write(dir, "packed12bitr_be", 4 | kBig, 0, 0, EncodePackedWords(rows12, 12, false, true));
    ok &= write(dir, "packed14bitr_be", 5 | kBig, 0, 0, EncodePackedWords(rows14, 14, false, true));
    ok &= write(dir, "nikon12bit", 6, 0, 0, EncodeByteGroups(rows12, false, true));
    ok &= write(dir, "nikon14bit", 7, 0, 0, EncodeNikon14(rows14));
    {
        // Tree 0, no split, the codec's own curve: predictors 500, samples below 1000.
        NikonTables t;
        // The encoder takes the full set of six tables, although this seed codes with tree 0 only.
        // They are read from the codec, so both sides agree.
        for (unsigned k = 0; k < 6; ++k) {
            t.counts[k] = C::NikonHuffmanCodec::TableCounts(k);
            t.values[k] = C::NikonHuffmanCodec::TableValues(k);
        }
        const unsigned short pred[4] = {500, 500, 500, 500};
        ok &= write(dir, "nikon_tree0", 8, 0, 0, EncodeNikon(image(3, 1000), t, 0, 0, pred, nullptr, nullptr));
    }
    ok &= write(dir, "olympus_width40", 9, 1, 0, EncodeOlympus(rows12));
    {
        // The file table before the stream: 16 counts, then `a` values.
        const std::vector<unsigned char> counts = {0, 2, 3, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0};
        // The counts add up to 13, the number of values, and must keep doing so: the first
        // argument byte passes on that number, which puts the coded data 16 + 13 = 29 bytes into
        // the stream. The encoder builds its code from the same two arrays.
        const std::vector<unsigned char> values = {3, 4, 2, 5, 1, 6, 0, 7, 8, 9, 10, 11, 12};
        Bytes stream(counts.begin(), counts.end());
        stream.insert(stream.end(), values.begin(), values.end());
        const Bytes coded = EncodePredictedHuffman(rows12, CanonicalCode(counts.data(), values.data()));
        stream.insert(stream.end(), coded.begin(), coded.end());
        ok &= write(dir, "pentax_table", 10, static_cast<unsigned char>(values.size()), 0, stream);
    }
    // Split b x 128 = 8192; the stream cut after the rows' bytes.
    {
        Bytes p = EncodePanasonic(rows12, 8192, nullptr);
        ok &= write(dir, "panasonic_split_8192", 11, 0, 64, p);
    }
    // The first argument byte repeats the bit depth given to the encoder, here 14 and in the next
    // seed 12; change them together.
    ok &= write(dir, "panasonic5_14", 12, 14, 0, EncodePanasonic5(rows14, 14));
    ok &= write(dir, "panasonic_unpacked_12", 13, 12, 0, EncodePanasonicUnpacked(rows12, 12, false, nullptr));
    // The code is built from the codec's own table, so a change to that table changes this seed on
    // the next run.
    ok &= write(dir, "samsung_huffman", 14, 0, 0, EncodePredictedHuffman(rows12, ExplicitCode(C::SamsungHuffmanCodec::Codes())));
    ok &= write(dir, "samsung_le", 15, 0, 0, EncodeSamsung(rows12, false, nullptr, 2));
    ok &= write(dir, "samsung5_options0", 16, 0, 0, EncodeSamsung5(rows12, false, 0, 1000));
    ok &= write(dir, "samsung5_options7_be", 16 | kBig, 0, 0, EncodeSamsung5(rows12, true, 7, 1000));
    ok &= write(dir, "sony_huffman", 17, 0, 0, EncodeSonyHuffman(rows16, ExplicitCode(C::SonyHuffmanCodec::Codes())));
    // The limit 2048 keeps these samples within 11 bits.
    ok &= write(dir, "sony8bit", 18, 0, 0, EncodeSony8(image(3, 2048), nullptr));
    ok &= writeLosslessJpeg(dir);
    ok &= writeDngFuji(dir);
    return ok ? 0 : 1;
}
