// The full-size readers over every path: strips and tiles, palette and direct
// colour, contiguous and separate planes, packed, 16-bit and float samples,
// with and without an extra sample, in both byte orders. Each file is built
// here from known samples and the planes are checked against a reference
// computed here, the preview against the image at every step. Then chunk
// order and progress totals, Lab, WhiteIsZero, palettes and extra samples,
// short chunks, cancelling and directories that do not cover the read.

#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/tiff/TiffCodec.h"
#include "fileformat/tiff/TiffFileStruct.h"
#include "fileformat/tiff/TiffPackBitsCodec.h"
#include "TiffBuilder.h"
#include "../StreamTestSupport.h"

namespace TiffFullSizeReaderTestFile {

using namespace Ombri::DataStorage;
using namespace Ombri::Document::FileFormat;
using namespace Ombri::Document::FileFormat::Codecs;
using OmbriTest::Bytes;
using OmbriTest::errorOf;
using OmbriTest::Ifd;
using OmbriTest::TiffFile;
using Ombri::RectT;

namespace {

using Member = void (TiffFileStruct::*)(ColorSpace, PixelPlane&, PixelPlane&, unsigned, ProgressData*);

// The reader for a depth; 32 and 64 with `isFloat` pick the float members.
Member memberFor(unsigned bits, bool isFloat)
{
    // Indexed directly by bit depth, so slot 0 is a null placeholder that keeps `packed[1]` on the
    // 1-bit reader. A depth of 0 would return a null member pointer, which must not be called.
    static const Member packed[] = {nullptr,
                                    &TiffFileStruct::ReadImage1Bit,
                                    &TiffFileStruct::ReadImage2Bit,
                                    &TiffFileStruct::ReadImage3Bit,
                                    &TiffFileStruct::ReadImage4Bit,
                                    &TiffFileStruct::ReadImage5Bit,
                                    &TiffFileStruct::ReadImage6Bit,
                                    &TiffFileStruct::ReadImage7Bit,
                                    &TiffFileStruct::ReadImage8Bit,
                                    &TiffFileStruct::ReadImage9Bit,
                                    &TiffFileStruct::ReadImage10Bit,
                                    &TiffFileStruct::ReadImage11Bit,
                                    &TiffFileStruct::ReadImage12Bit,
                                    &TiffFileStruct::ReadImage13Bit,
                                    &TiffFileStruct::ReadImage14Bit,
                                    &TiffFileStruct::ReadImage15Bit};
    // `isFloat` is ignored here: depths below 16 have integer readers only.
    if (bits <= 15)
        return packed[bits];
    switch (bits) {
    case 16: return isFloat ? &TiffFileStruct::ReadImage16BitFloat : &TiffFileStruct::ReadImage16BitInt;
    case 24: return isFloat ? &TiffFileStruct::ReadImage24BitFloat : &TiffFileStruct::ReadImage24BitInt;
    case 32: return isFloat ? &TiffFileStruct::ReadImage32BitFloat : &TiffFileStruct::ReadImage32BitInt;
    // Depth 64 lands here, and so would any unlisted depth such as 20, so callers must pass one of
    // the depths handled above.
    default: return isFloat ? &TiffFileStruct::ReadImage64BitFloat : &TiffFileStruct::ReadImage64BitInt;
    }
}

// Copies the bit pattern rather than converting the number, so 0x3F800000 becomes 1.0f. `memcpy`
// avoids the undefined behaviour of reading one type through a pointer to another.
float floatOf(uint32_t w)
{
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}
// Inverse of `floatOf`: `wordOf(1.0f)` is 0x3F800000. Float samples are kept as such words, so
// integer and float images can share `words`.
uint32_t wordOf(float f)
{
    uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

// PackBits with literal runs only.
Bytes packBits(const Bytes& in)
{
    Bytes out;
    // A literal run is a header byte n - 1 followed by n bytes, and n stops at 128 because a
    // header above 127 does not mean a literal run. 300 input bytes become runs of 128, 128 and 44
    // with headers 127, 127 and 43, 303 bytes in total. Empty input gives empty output.
    for (size_t i = 0; i < in.size(); i += 128) {
        const size_t n = std::min<size_t>(128, in.size() - i);
        out.push_back(static_cast<unsigned char>(n - 1));
        out.insert(out.end(), in.begin() + long(i), in.begin() + long(i + n));
    }
    return out;
}

// An image described by its stored words (before any predictor), built into a
// file of strips or tiles.
struct Image {
    // The size divides by neither the default strip height nor the tile size. 18 rows in strips of
    // 4 give five strips, the last with 2 rows; 16 x 16 tiles give a 2 x 2 grid whose right and
    // bottom tiles reach past the image.
    uint32_t width = 21, height = 18;
    unsigned bits = 8;
    bool isFloat = false;
    // These are raw TIFF tag values: planar 1 is contiguous and 2 separate, predictor 1 means
    // none, and photometric 3 means palette. `sampleFormat` is only written for integer images,
    // since `isFloat` decides the tag otherwise.
    unsigned samples = 1, planar = 1, photometric = 1, predictor = 1, sampleFormat = 1;
    ColorSpace layout = ColorSpace::Gray;
    // `extra` says that the sample right after the colours (sample 1 for a palette) is Alpha.
    // `samples` must then be large enough to hold it, because `expected` reads that word without a
    // check.
    bool extra = false, tiled = false, bigEndian = false, packBits = false;
    uint32_t rowsPerStrip = 4, tileWidth = 16, tileLength = 16, tileDepth = 1;
    // This order holds for separate planes too. `rowValues` picks out one component when the file
    // is encoded, so the reference never has to care about `planar`.
    std::vector<uint64_t> words;      // (y * width + x) * samples + c
    std::vector<uint32_t> colorMap;   // the tag's values: reds, greens, blues

    bool palette() const { return photometric == 3; }
    // Derived from the layout and not from `samples`, which may also count Alpha and samples to be
    // skipped. A palette image needs `layout` set to RGB for `channels()` to match the plane it
    // expands into.
    unsigned colours() const
    {
        return layout == ColorSpace::Gray ? 1 : layout == ColorSpace::CMYK ? 4 : 3;
    }
    unsigned channels() const { return colours() + 1; }  // with Alpha
    // The largest sample value, for example 4095 for 12 bits. Depth 64 is split off because
    // shifting a 64-bit value by 64 is undefined.
    uint64_t mask() const { return bits == 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1; }
    uint64_t word(uint32_t x, uint32_t y, unsigned c) const
    {
        return words[(size_t(y) * width + x) * samples + c];
    }
    // The channel type the plane is expected to have: 8 bits up to depth 8, 16 bits for integers
    // of 9 to 16 bits, float for the rest. A 16-bit float image and a 24-bit integer image
    // therefore both expect float planes.
    int planeType() const { return bits <= 8 ? ctUInt8 : (bits <= 16 && !isFloat) ? ctUInt16 : ctFloat; }
    // The value of an opaque or fully lit sample in the plane type chosen by `planeType`. The two
    // conditions have to stay in step.
    double full() const { return bits <= 8 ? 255.0 : (bits <= 16 && !isFloat) ? 65535.0 : 1.0; }
    size_t paletteEntries() const { return colorMap.size() / 3; }

    // Random samples: integers over their whole range; floats from a set
    // that includes values outside 0..1; palette indices partly past the map.
    void randomWords(unsigned seed)
    {
        // The fixed seed makes each image reproducible, so a failure shows the same pixels on
        // every run.
        std::mt19937_64 rng(seed);
        words.resize(size_t(width) * height * samples);
        // -0.5 and 2.0 are there to exercise clamping: the reference expects 0 and 1 for them in a
        // colour channel.
        const float floats[] = {0.0f, 0.25f, 0.5f, 1.0f, 0.3f, 0.7f, -0.5f, 2.0f, 0.125f, 1e-3f};
        for (size_t i = 0; i < words.size(); ++i) {
            // Only the first sample of a palette pixel is an index; the samples after it get
            // ordinary random values.
            const bool index = palette() && i % samples == 0;
            if (index) {
                // Up to three indices past the map are allowed, limited by what the depth can
                // store. With 8 bits and 255 entries, min(258, 256) leaves indices 0 to 255, of
                // which 255 has no entry.
                const uint64_t n = paletteEntries() + 3;
                const uint64_t v = rng() % std::min<uint64_t>(n, mask() + 1);
                words[i] = isFloat ? wordOf(float(v)) : v;
            } else if (isFloat) {
                // Writes a 32-bit float pattern whatever `bits` says. Float images of another
                // depth have to replace the words afterwards, as the wide-member test does.
                words[i] = wordOf(floats[rng() % 10]);
            } else {
                words[i] = rng() & mask();
            }
        }
    }
    void randomColorMap(unsigned seed, size_t entries)
    {
        std::mt19937 rng(seed);
        colorMap.resize(entries * 3);
        // Values run from 256 to 65535, so none fits in 8 bits. A map that held only small values
        // would count as an 8-bit map, as one of the hand-worked cases shows, and the high-byte
        // rule in `expected` would not apply.
        for (uint32_t& v : colorMap)
            v = 256 + rng() % 65280;
    }

    // The stored bytes of one chunk row of `values` (differenced with `stride`).
    Bytes encodeRow(std::vector<uint64_t> values, unsigned stride) const
    {
        // Runs from the last value to the first, so each subtraction still sees its left neighbour
        // undifferenced; this is why `values` is taken by copy. The first `stride` values stay as
        // they are. With 8 bits and stride 1, the row 10, 12, 9 is stored as 10, 2, 253, since -3
        // wraps to 253 under the mask.
        if (predictor == 2)
            for (size_t i = values.size(); i-- > stride;)
                values[i] = (values[i] - values[i - stride]) & mask();
        Bytes out;
        // The floating-point predictor first splits the row into byte planes, most significant
        // byte first in either file byte order, and then differences the bytes. For 0x3F800000 and
        // 0x3F000000 the planes are 3F 3F, 80 00, 00 00, 00 00, and with stride 1 the stored bytes
        // are 3F 00 41 80 00 00 00 00.
        if (predictor == 3) {
            const unsigned width = bits / 8;
            const size_t n = values.size();
            out.resize(n * width);
            for (size_t i = 0; i < n; ++i)
                for (unsigned b = 0; b < width; ++b)
                    out[b * n + i] = static_cast<unsigned char>(values[i] >> (8 * (width - 1 - b)));
            // The differencing runs over the whole row of bytes and across the borders between
            // byte planes, again backwards so that each left neighbour is still the original.
            for (size_t i = out.size(); i-- > stride;)
                out[i] = static_cast<unsigned char>(out[i] - out[i - stride]);
            return out;
        }
        // Depth 8 takes this path as well. Samples are packed from the top bit down regardless of
        // `bigEndian`, and each row is padded to a whole byte: 21 samples of 10 bits are 210 bits,
        // stored in 27 bytes.
        if (bits < 16) {
            out.assign((values.size() * bits + 7) / 8, 0);
            size_t bit = 0;
            for (uint64_t v : values)
                for (unsigned b = 0; b < bits; ++b, ++bit)
                    if ((v >> (bits - 1 - b)) & 1u)
                        out[bit / 8] |= static_cast<unsigned char>(0x80u >> (bit % 8));
            return out;
        }
        const unsigned width = bits / 8;
        // Only whole-byte samples of 16 bits and more depend on the file's byte order.
        // Differencing has already been done on the values, so the swap must come last.
        for (uint64_t v : values)
            for (unsigned b = 0; b < width; ++b)
                out.push_back(static_cast<unsigned char>(v >> (8 * (bigEndian ? width - 1 - b : b))));
        return out;
    }
    // The samples of row y, columns [x0, x0 + n) (outside the image: junk), of
    // every sample or of plane p.
    std::vector<uint64_t> rowValues(uint32_t x0, uint32_t n, uint32_t y, int p) const
    {
        std::vector<uint64_t> out;
        for (uint32_t x = x0; x < x0 + n; ++x)
            for (unsigned c = 0; c < samples; ++c) {
                // A negative `p` keeps every component interleaved; otherwise just component `p`
                // passes, giving a row of a separate plane.
                if (p >= 0 && int(c) != p)
                    continue;
                // The padding is a recognisable non-zero pattern, so a reader that copied tile
                // columns or rows from beyond the image edge into the planes would fail the
                // comparison.
                out.push_back(x < width && y < height ? word(x, y, c) : (0x5A5A5A5A5A5A5A5Aull & mask()));
            }
        return out;
    }
    // The chunks in file order.
    std::vector<Bytes> chunks() const
    {
        std::vector<Bytes> out;
        // Separate planes are stored one after another: all chunks of component 0, then all of
        // component 1. Chunk p * chunksPerPlane + i is therefore chunk i of plane p.
        const unsigned planes = planar == 2 ? samples : 1;
        // The predictor subtracts the previous sample of the same component. In contiguous data
        // that lies `samples` values back, in a separate plane just one.
        const unsigned stride = planar == 2 ? 1 : samples;
        for (unsigned p = 0; p < planes; ++p) {
            const int plane = planar == 2 ? int(p) : -1;
            if (tiled) {
                // Tiles run left to right, then top to bottom. Edge tiles keep their full size,
                // unlike the last strip, which is cut to the rows that remain.
                for (uint32_t ty = 0; ty < height; ty += tileLength)
                    for (uint32_t tx = 0; tx < width; tx += tileWidth) {
                        Bytes tile;
                        // Slices follow each other inside one chunk, so a tile holds tileDepth *
                        // tileLength rows. Deeper slices carry the inverted samples, which makes
                        // any mix-up with the first slice show in the planes.
                        for (uint32_t d = 0; d < tileDepth; ++d)
                            for (uint32_t r = 0; r < tileLength; ++r) {
                                std::vector<uint64_t> v = rowValues(tx, tileWidth, ty + r, plane);
                                if (d > 0)  // a deeper slice: never used
                                    for (uint64_t& w : v)
                                        w = ~w & mask();
                                // Each tile row is encoded on its own, so the predictor starts
                                // afresh at every row and every tile, and packed samples are
                                // padded per tile row.
                                const Bytes row = encodeRow(v, stride);
                                tile.insert(tile.end(), row.begin(), row.end());
                            }
                        // The function name is qualified because inside `Image` the bool member
                        // `packBits` hides it. The whole tile is compressed in one go, so a
                        // literal run may cross row borders.
                        out.push_back(packBits ? OmbriTest::Bytes(TiffFullSizeReaderTestFile::packBits(tile)) : tile);
                    }
            } else {
                for (uint32_t y0 = 0; y0 < height; y0 += rowsPerStrip) {
                    Bytes strip;
                    // The last strip holds only the rows left over: with 18 rows and 4 per strip,
                    // the strip at row 16 has two.
                    for (uint32_t y = y0; y < std::min(height, y0 + rowsPerStrip); ++y) {
                        const Bytes row = encodeRow(rowValues(0, width, y, plane), stride);
                        strip.insert(strip.end(), row.begin(), row.end());
                    }
                    out.push_back(packBits ? OmbriTest::Bytes(TiffFullSizeReaderTestFile::packBits(strip)) : strip);
                }
            }
        }
        return out;
    }
    Ifd directory() const
    {
        Ifd d = tiled ? Ifd::tiles(width, height, tileWidth, tileLength, samples, bits, planar)
                      : Ifd::strips(width, height, samples, bits, rowsPerStrip, planar);
        // Tag 262 is the photometric interpretation and 259 the compression, where 32773 stands
        // for PackBits and 1 for none. The `Read` helper must be told about PackBits separately so
        // that it installs the matching codec.
        d.set(262, {photometric}).set(259, {packBits ? 32773u : 1u});
        // Tag 338 describes the extra samples; the value 2 marks unassociated alpha.
        if (extra)
            d.set(338, {2});
        // The predictor tag is left out when it is 1, so those files also cover a directory that
        // relies on the tag's default.
        if (predictor != 1)
            d.set(317, {predictor});
        // Tag 339 takes one value per sample, and 3 means floating point. Unsigned integers are
        // the default and write no tag.
        if (isFloat)
            d.set(339, std::vector<uint32_t>(samples, 3));
        else if (sampleFormat != 1)
            d.set(339, std::vector<uint32_t>(samples, sampleFormat));
        // An empty map writes no tag even for a palette image. The last refusal case builds
        // exactly such a file.
        if (!colorMap.empty())
            d.set(320, colorMap);
        if (tileDepth != 1)
            d.setLong(32998, {tileDepth});
        return d;
    }
    // The file; `order` lists the chunks in the order their data is laid out
    // (by default file order), `offsets` receives each chunk's offset.
    QByteArray build(std::vector<size_t> order = {}, std::vector<Bytes>* data = nullptr) const
    {
        const std::vector<Bytes> encoded = chunks();
        if (order.empty())
            for (size_t i = 0; i < encoded.size(); ++i)
                order.push_back(i);
        // The directory is built twice. Chunk offsets depend on the directory's size, so a first
        // version with zeros in both arrays is measured, and the second carries the real numbers.
        // Both have the same entry counts and so take the same room.
        Ifd d = directory();
        // TIFF uses different tags for the two kinds of chunk: 324 and 325 for tile offsets and
        // byte counts, 273 and 279 for strips.
        const unsigned offsetsTag = tiled ? 324 : 273, countsTag = tiled ? 325 : 279;
        std::vector<uint32_t> offsets(encoded.size(), 0), counts(encoded.size(), 0);
        d.setLong(offsetsTag, offsets).setLong(countsTag, counts);
        // Rounds to a multiple of 16 strictly beyond the directory: a size of 200 gives 208, and
        // 208 gives 224. The chunk data starts there.
        const uint32_t base = uint32_t(OmbriTest::buildTiff(bigEndian, {d}).size() + 16) & ~15u;
        uint32_t at = base;
        // `order` changes only where the data lies. Offsets and counts stay indexed by chunk
        // number, so the directory still lists the chunks in file order.
        for (size_t i : order) {
            offsets[i] = at;
            counts[i] = uint32_t(encoded[i].size());
            at += uint32_t(encoded[i].size());
        }
        d.setLong(offsetsTag, offsets).setLong(countsTag, counts);
        QByteArray file = OmbriTest::buildTiff(bigEndian, {d});
        // Guards the two-pass layout: if the final directory outgrew the measured one, the resize
        // below would cut it off.
        EXPECT_LE(uint32_t(file.size()), base);
        file.resize(int(base));
        for (size_t i : order)
            file.append(reinterpret_cast<const char*>(encoded[i].data()), int(encoded[i].size()));
        // `data` receives the chunks in layout order, so `back()` is whatever lies at the very end
        // of the file.
        if (data) {
            data->clear();
            for (size_t i : order)
                data->push_back(encoded[i]);
        }
        return file;
    }

    // The reference: the plane sample of channel c (Alpha = colours()).
    double convert(unsigned c, uint64_t w) const
    {
        // Only the second and third Lab components are shifted; lightness and Alpha (component 3)
        // go through the normal conversion.
        const bool lab = layout == ColorSpace::Lab && (c == 1 || c == 2);
        double v;
        if (isFloat) {
            // Float Lab moves the signed components by one half before clamping, so -0.5 becomes 0
            // and 0.25 becomes 0.75.
            float f = floatOf(uint32_t(w));
            if (lab)
                f += 0.5f;
            v = f < 0 ? 0.0 : f > 1 ? 1.0 : double(f);
        } else {
            const uint64_t m = mask();
            // Scaling rounds down in integer arithmetic: a 12-bit 100 gives 100 * 65535 / 4095 =
            // 1600. 16-bit samples are taken unchanged. Integers above 16 bits have a `full()` of
            // 1 and would collapse to 0 or 1 here, which is why the wide-member test computes its
            // own reference.
            v = bits == 16 ? double(w) : double(w * uint64_t(full()) / m);
            // Flipping the top bit turns a two's complement value into an offset one: 0 becomes
            // 128, 0x80 becomes 0, and the 16-bit 0xFFFF becomes 32767.
            if (lab)
                v = double(unsigned(v) ^ (bits <= 8 ? 0x80u : 0x8000u));
        }
        // WhiteIsZero inverts the grey channel alone; an Alpha of 77 stays 77. The float case
        // subtracts in single precision so that the result rounds like a float plane sample and
        // can be compared exactly.
        if (photometric == 0 && c == 0)
            v = isFloat ? double(1.0f - float(v)) : full() - v;
        return v;
    }
    std::vector<double> expected(uint32_t x, uint32_t y) const
    {
        std::vector<double> px;
        if (palette()) {
            const uint64_t w = word(x, y, 0);
            uint64_t i = w;
            // A float index is cut toward zero and kept to 16 bits, so 2.9 selects entry 2.
            if (isFloat)
                i = uint64_t(int64_t(std::trunc(floatOf(uint32_t(w))))) & 0xFFFF;
            for (unsigned c = 0; c < 3; ++c) {
                // An index past the map gives black instead of a neighbouring colour. Map values
                // are 16-bit: an 8-bit plane takes the high byte, a float plane the value over
                // 65535, and a 16-bit plane the value itself.
                const uint32_t v = i < paletteEntries() ? colorMap[c * paletteEntries() + i] : 0;
                px.push_back(bits <= 8 ? double(v >> 8) : isFloat ? double(float(v) / 65535.0f) : double(v));
            }
            // Float Alpha beside a palette index is passed through without clamping, so 1.5 and
            // -0.25 survive, while integer Alpha is scaled by `convert` like any other sample.
            if (extra)
                px.push_back(isFloat ? double(floatOf(uint32_t(word(x, y, 1)))) : convert(3, word(x, y, 1)));
            else
                px.push_back(full());
            return px;
        }
        for (unsigned c = 0; c < colours(); ++c)
            px.push_back(convert(c, word(x, y, c)));
        // Alpha is the first sample after the colours. Samples beyond it, or any surplus sample
        // when `extra` is false, are not part of the expected pixel.
        px.push_back(extra ? convert(colours(), word(x, y, colours())) : full());
        return px;
    }
};

// Every sample of a plane, channel by channel in channel order, as doubles.
std::vector<double> valuesOf(const PixelPlane& plane)
{
    const PixelFormat f = plane.pixelFormat(cfAll);
    const size_t n = size_t(plane.size.width) * plane.size.height * size_t(f.count);
    std::vector<double> out(n);
    // The type of the Alpha channel picks the buffer for the whole plane. That suffices here
    // because the tests expect one type for all channels.
    const ChannelType type = plane.channelType(Channel::Alpha);
    const RectT<int> all(plane.size);
    if (type == ctUInt8) {
        std::vector<uint8_t> v(n);
        getData(plane, all, v.data(), unsigned(plane.size.width * f.count), f);
        std::copy(v.begin(), v.end(), out.begin());
    } else if (type == ctUInt16) {
        std::vector<uint16_t> v(n);
        // The row length is given in bytes, hence the factor 2 for 16-bit samples here and 4 for
        // floats below.
        getData(plane, all, v.data(), unsigned(plane.size.width * f.count * 2), f);
        std::copy(v.begin(), v.end(), out.begin());
    } else {
        std::vector<float> v(n);
        getData(plane, all, v.data(), unsigned(plane.size.width * f.count * 4), f);
        std::copy(v.begin(), v.end(), out.begin());
    }
    return out;
}

// Holds one parsed file with its two output planes. Check `ok` before calling `run`: if the
// directory was refused, no codec has been set.
struct Read {
    explicit Read(const QByteArray& bytes, bool packBits = false) : file(bytes)
    {
        ok = file.read();
        if (ok) {
            // The codec must match the compression the image was built with; the flag has to equal
            // `Image::packBits`.
            if (packBits)
                file.tiff->SetCodec(std::make_shared<TiffPackBitsCodec>(file.tiff.get()));
            else
                file.tiff->SetCodec(std::make_shared<TiffCodec>(file.tiff.get()));
        }
    }
    // Returns the error text, and the tests take an empty string as success. Palette images are
    // always read as RGB, whatever `layout` says, since their indices expand to three colours.
    std::string run(const Image& s, unsigned previewSize, ProgressData* progress = nullptr)
    {
        const ColorSpace layout = s.palette() ? ColorSpace::RGB : s.layout;
        return errorOf([&] {
            (file.tiff.get()->*memberFor(s.bits, s.isFloat))(layout, image, preview, previewSize, progress);
        });
    }
    TiffFile file;
    bool ok = false;
    PixelPlane image, preview;
};

// Rows [0, rows) against the reference (a pixel counts when `written` says so),
// the rest against `rest`.
void expectImage(const Image& s, const PixelPlane& image,
                 const std::function<bool(uint32_t, uint32_t)>& written = nullptr, double rest = 0)
{
    // The sizes are asserted first because the loop below indexes `got` by the image's own
    // dimensions.
    ASSERT_EQ(image.size.width, int(s.width));
    ASSERT_EQ(image.size.height, int(s.height));
    EXPECT_EQ(int(image.channelType(Channel::Alpha)), s.planeType());
    const std::vector<double> got = valuesOf(image);
    const unsigned n = s.channels();
    int bad = 0;
    for (uint32_t y = 0; y < s.height; ++y)
        for (uint32_t x = 0; x < s.width; ++x) {
            const bool in = !written || written(x, y);
            const std::vector<double> want = in ? s.expected(x, y) : std::vector<double>(n, rest);
            for (unsigned c = 0; c < n; ++c) {
                // `got` is interleaved: pixel (x, y) starts at (y * width + x) * n, with Alpha
                // last.
                const double g = got[(size_t(y) * s.width + x) * n + c];
                // The comparison is exact, since the reference follows the same rounding. Only the
                // first four mismatches are printed, but all are counted, so a thoroughly wrong
                // image doesn't flood the log.
                if (g != want[c] && ++bad < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": " << g << " != " << want[c];
            }
        }
    EXPECT_EQ(bad, 0);
}

// The preview holds image pixel (i * step, j * step) at (i, j).
void expectPreview(const PixelPlane& image, const PixelPlane& preview, unsigned step)
{
    const int w = image.size.width, h = image.size.height;
    // Sizes round up, so a partial last step still yields a pixel: 21 x 18 at step 4 gives 6 x 5.
    ASSERT_EQ(preview.size.width, int((w + step - 1) / step));
    ASSERT_EQ(preview.size.height, int((h + step - 1) / step));
    const std::vector<double> big = valuesOf(image), small = valuesOf(preview);
    // The channel count is derived from the image, so the helper serves Gray with Alpha (2) as
    // well as CMYK with Alpha (5).
    const size_t n = big.size() / (size_t(w) * h);
    int bad = 0;
    for (int j = 0; j < preview.size.height; ++j)
        for (int i = 0; i < preview.size.width; ++i)
            for (size_t c = 0; c < n; ++c)
                bad += small[(size_t(j) * preview.size.width + i) * n + c] !=
                       big[(size_t(j) * step * w + size_t(i) * step) * n + c];
    EXPECT_EQ(bad, 0);
}

// Cancels once `at` steps are done.
class CancelAt : public ProgressData {
public:
    explicit CancelAt(int at) : m_at(at) {}
    void step() override
    {
        // The base class counts first, so the comparison below includes the step just made.
        // `cancel` is merely a request; the reader stops when it next looks at it.
        ProgressData::step();
        if (done.load() >= m_at)
            cancel = true;
    }

private:
    int m_at;
};

// The parameter goes into `Image::bigEndian`, so every test body runs once per byte order.
class TiffFullSizeReader : public ::testing::TestWithParam<bool> {};

} // namespace

// Strips and tiles x palette and direct x planar 1 and 2 x depths x extra
// sample, in both byte orders, each at one of the preview steps.
TEST_P(TiffFullSizeReader, PathMatrixMatchesTheReference)
{
    struct Depth {
        unsigned bits;
        bool isFloat;
    };
    const Depth depths[] = {{1, false}, {4, false}, {8, false}, {10, false}, {12, false},
                            {15, false}, {16, false}, {32, true}};
    struct Direct {
        ColorSpace layout;
        unsigned photometric;
    };
    // The photometric values pair with the layouts: 2 is RGB, 0 WhiteIsZero, 5 separated inks, 8
    // CIE Lab and 1 BlackIsZero. Both grey polarities are listed.
    const Direct directs[] = {{ColorSpace::RGB, 2}, {ColorSpace::Gray, 0}, {ColorSpace::CMYK, 5},
                              {ColorSpace::Lab, 8}, {ColorSpace::Gray, 1}};
    // The previews come out as 21 x 18, 11 x 9, 6 x 5 and 3 x 3. This array and `steps` are
    // parallel and share the index `k`.
    const unsigned previewSizes[] = {1000, 10, 5, 2};  // steps 1, 2, 4 and 8 for 21 x 18
    const unsigned steps[] = {1, 2, 4, 8};
    // One counter seeds the samples and also picks strip height, tile size, predictor, layout and
    // preview step through its remainders. Adding or reordering a loop therefore changes the
    // combinations that all later cases test.
    unsigned seed = 1;
    for (const Depth& depth : depths)
        for (bool tiled : {false, true})
            for (bool palette : {false, true})
                for (unsigned planar : {1u, 2u})
                    for (bool extra : {false, true}) {
                        Image s;
                        s.bits = depth.bits;
                        s.isFloat = depth.isFloat;
                        s.tiled = tiled;
                        s.planar = planar;
                        s.extra = extra;
                        s.bigEndian = GetParam();
                        s.rowsPerStrip = 1 + seed % 7;
                        // Tile sizes of TIFF's kind, and others the step does not divide.
                        s.tileWidth = seed % 3 == 0 ? 12 : 16;
                        // With step 8 and tiles 12 wide, the second tile begins at x = 12 but the
                        // next preview column is 16, at offset 4 inside the tile. A reader that
                        // restarted its preview stepping at each tile would pick the wrong pixel.
                        s.tileLength = seed % 3 == 0 ? 20 : 16;
                        s.predictor = seed % 2 == 0 ? 2 : 1;
                        if (palette) {
                            s.photometric = 3;
                            s.layout = ColorSpace::RGB;
                            s.samples = extra ? 2 : 1 + seed % 2;  // sometimes a sample to skip
                            // Up to 8 bits the map is one entry short of the full range, for
                            // example 15 entries for 4 bits, so the highest index can fall past
                            // its end. Deeper images get a short map of 40.
                            const size_t mapSize = depth.bits <= 8 ? (size_t(1) << depth.bits) - 1 : 40;
                            s.randomColorMap(seed, std::max<size_t>(mapSize, 1));
                        } else {
                            const Direct& d = directs[seed % 5];
                            s.layout = d.layout;
                            s.photometric = d.photometric;
                            // Some direct images carry one more sample than the layout and Alpha
                            // need; the reader has to step over it.
                            s.samples = s.colours() + (extra ? 1 : 0) + (seed % 4 == 1 ? 1 : 0);
                        }
                        s.randomWords(seed);
                        // Taken before the increment, so that the step belongs to the same seed as
                        // the rest of the case.
                        const unsigned k = seed % 4;
                        ++seed;
                        SCOPED_TRACE(testing::Message()
                                     << "bits " << s.bits << (s.isFloat ? " float" : "") << (tiled ? " tiles " : " strips ")
                                     << (palette ? "palette" : "direct") << " planar " << planar << " extra " << extra
                                     << " samples " << s.samples << " layout " << int(s.layout) << " predictor "
                                     << s.predictor << " step " << steps[k]);
                        Read r(s.build());
                        ASSERT_TRUE(r.ok);
                        ASSERT_EQ(r.run(s, previewSizes[k]), "");
                        expectImage(s, r.image);
                        expectPreview(r.image, r.preview, steps[k]);
                    }
}

// Every packed depth, strips and tiles, both planar layouts, with and without
// the predictor, RGB with an extra sample.
TEST_P(TiffFullSizeReader, EveryPackedDepth)
{
    unsigned seed = 50;
    for (unsigned bits = 1; bits <= 15; ++bits)
        for (bool tiled : {false, true})
            for (unsigned planar : {1u, 2u}) {
                Image s;
                s.bits = bits;
                s.tiled = tiled;
                s.planar = planar;
                s.layout = ColorSpace::RGB;
                s.photometric = 2;
                s.samples = 4;
                s.extra = true;
                s.predictor = seed % 2 ? 2 : 1;
                // Strips of three rows and a preview step of 4 do not line up: preview rows 0, 4,
                // 8, 12 and 16 leave the strip with rows 9 to 11 without any.
                s.rowsPerStrip = 3;
                s.bigEndian = GetParam();
                s.randomWords(seed++);
                SCOPED_TRACE(testing::Message() << "bits " << bits << (tiled ? " tiles" : " strips") << " planar "
                                                << planar << " predictor " << s.predictor);
                Read r(s.build());
                ASSERT_TRUE(r.ok);
                ASSERT_EQ(r.run(s, 5), "");
                expectImage(s, r.image);
                expectPreview(r.image, r.preview, 4);
            }
}

// The wide members and the floating-point predictor over strips and tiles,
// contiguous and separate.
TEST_P(TiffFullSizeReader, WideMembersAndFloatPredictor)
{
    // Predictor 3 is paired with float samples only; the refusal test covers the integer
    // combination, which must fail.
    const struct {
        unsigned bits;
        bool isFloat;
        unsigned predictor;
    } cases[] = {{16, false, 2}, {16, true, 1}, {16, true, 2}, {16, true, 3}, {24, false, 2}, {24, true, 3},
                 {32, false, 2}, {32, true, 2},  {32, true, 3},  {64, false, 2}, {64, true, 1},  {64, true, 3}};
    unsigned seed = 100;
    for (const auto& c : cases)
        for (bool tiled : {false, true})
            for (unsigned planar : {1u, 2u}) {
                Image s;
                s.bits = c.bits;
                s.isFloat = c.isFloat;
                s.predictor = c.predictor;
                s.tiled = tiled;
                s.planar = planar;
                s.layout = ColorSpace::RGB;
                s.photometric = 2;
                s.samples = 4;
                s.extra = true;
                s.bigEndian = GetParam();
                s.rowsPerStrip = 5;
                s.randomWords(seed++);
                // Stored words are what the reference decodes: halves, 24-bit
                // and double floats from exact values.
                if (c.isFloat && c.bits != 32) {
                    std::mt19937 rng(seed);
                    // As half floats these are 0, 1, 0.5, -1, 2, the smallest subnormal 2^-24, and
                    // 0.25. The subnormal checks that tiny values are not flushed to zero.
                    const uint64_t halves[] = {0x0000, 0x3C00, 0x3800, 0xBC00, 0x4000, 0x0001, 0x3400};
                    // The 24-bit format has a sign, 7 exponent bits with bias 63 and 16 mantissa
                    // bits. 0x3F0000 has exponent 63 and is 1.0, and 0x3E8000 is 0.5 * 1.5 = 0.75.
                    const uint64_t f24[] = {0x000000, 0x3E0000, 0x3E8000, 0x3F0000, 0x3F8000, 0xBE0000, 0x3D0000};
                    const double doubles[] = {0.0, 0.5, 1.0, -0.5, 2.0, 0.25, 0.125};
                    for (uint64_t& w : s.words) {
                        const unsigned i = rng() % 7;
                        if (c.bits == 16)
                            w = halves[i];
                        else if (c.bits == 24)
                            w = f24[i];
                        else
                            std::memcpy(&w, &doubles[i], 8);
                    }
                }
                SCOPED_TRACE(testing::Message() << "bits " << c.bits << (c.isFloat ? " float" : "") << " predictor "
                                                << c.predictor << (tiled ? " tiles" : " strips") << " planar "
                                                << planar);
                Read r(s.build());
                ASSERT_TRUE(r.ok);
                ASSERT_EQ(r.run(s, 1000), "");
                // Reference for these members: the values the stored words stand for.
                const std::vector<double> got = valuesOf(r.image);
                int bad = 0;
                for (uint32_t y = 0; y < s.height; ++y)
                    for (uint32_t x = 0; x < s.width; ++x)
                        for (unsigned ch = 0; ch < 4; ++ch) {
                            const uint64_t w = s.word(x, y, ch);
                            double want;
                            if (!c.isFloat) {
                                // Each depth has its own rounding, and the comparison is exact: 24
                                // bits divide in single precision, 32 bits divide in double and
                                // then round to float, and 64 bits scale by 2^-64. The largest
                                // 64-bit value rounds to 1.
                                want = c.bits == 16 ? double(w)
                                       : c.bits == 24 ? double(float(w) / 16777215.0f)
                                       : c.bits == 32 ? double(float(double(w) / 4294967295.0))
                                                      : double(float(double(w) * std::ldexp(1.0, -64)));
                            } else {
                                double v;
                                // A lookup that mirrors the `halves` table; the final 0.25 stands
                                // for 0x3400. A new entry in either pattern table needs its value
                                // added here.
                                if (c.bits == 16)
                                    v = w == 0x0000 ? 0 : w == 0x3C00 ? 1 : w == 0x3800 ? 0.5 : w == 0xBC00 ? -1
                                        : w == 0x4000 ? 2 : w == 0x0001 ? std::ldexp(1.0, -24) : 0.25;
                                else if (c.bits == 24)
                                    v = w == 0 ? 0 : w == 0x3E0000 ? 0.5 : w == 0x3E8000 ? 0.75 : w == 0x3F0000 ? 1
                                        : w == 0x3F8000 ? 1.5 : w == 0xBE0000 ? -0.5 : 0.25;
                                else if (c.bits == 32)
                                    v = floatOf(uint32_t(w));
                                else
                                    std::memcpy(&v, &w, 8);
                                // Clamping comes before the rounding to float, so -1 gives 0 and 2
                                // gives 1.
                                want = v < 0 ? 0.0 : v > 1 ? 1.0 : double(float(v));
                            }
                            const double g = got[(size_t(y) * s.width + x) * 4 + ch];
                            if (g != want && ++bad < 5)
                                ADD_FAILURE() << x << "," << y << " channel " << ch << ": " << g << " != " << want;
                        }
                EXPECT_EQ(bad, 0);
                expectPreview(r.image, r.preview, 1);
            }
}

// Chunk order and progress totals: the running index ends at the chunks
// opened, and the total counts the steps reported.
TEST_P(TiffFullSizeReader, ChunkOrderAndProgressTotals)
{
    const struct {
        const char* name;
        bool tiled, palette, extra;
        unsigned planar, samples;
        uint32_t width, height;
        // Ten rows in strips of 4 make 3 strips per plane, so three separate planes open 9. With a
        // fourth plane the file holds 12 strips, and still only 9 may be opened.
        uint32_t chunks;  // opened
        // Strips report one step per row and plane, tiles one per tile. Three separate planes of
        // 10 rows give 30 steps, while a 2 x 2 tile grid in three planes gives 12.
        int total;
    } cases[] = {
        {"strips, separate RGB, 10 rows of 4", false, false, false, 2, 3, 6, 10, 9, 30},
        {"strips, contiguous RGB", false, false, false, 1, 3, 6, 10, 3, 10},
        {"strips, separate RGB with a fourth plane never read", false, false, false, 2, 4, 6, 10, 9, 30},
        {"tiles 2 x 2, separate RGB", true, false, false, 2, 3, 20, 20, 12, 12},
        {"tiles 2 x 2, contiguous", true, false, false, 1, 3, 20, 20, 4, 4},
        {"strips, separate palette with alpha", false, true, true, 2, 2, 6, 10, 6, 20},
        {"strips, separate palette without alpha", false, true, false, 2, 2, 6, 10, 3, 10},
        {"tiles, separate palette with alpha", true, true, true, 2, 2, 20, 20, 8, 8},
    };
    unsigned seed = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image s;
        s.width = c.width;
        s.height = c.height;
        s.tiled = c.tiled;
        s.planar = c.planar;
        s.samples = c.samples;
        s.extra = c.extra;
        s.rowsPerStrip = 4;
        s.bigEndian = GetParam();
        if (c.palette) {
            s.photometric = 3;
            s.layout = ColorSpace::RGB;
            s.randomColorMap(seed, 200);
        } else {
            s.photometric = 2;
            s.layout = ColorSpace::RGB;
        }
        s.randomWords(seed++);
        Read r(s.build());
        ASSERT_TRUE(r.ok);
        ProgressData progress(true);
        ASSERT_EQ(r.run(s, 1000, &progress), "");
        expectImage(s, r.image);
        // `StripIndex` counts the chunks opened, so a plane that is read needlessly shows up here
        // even when the pixels are right.
        EXPECT_EQ(r.file.tiff->StripIndex, c.chunks);
        EXPECT_EQ(progress.total, c.total);
        // Done and total are both held against the expected count, which catches steps that are
        // announced but not made, and the reverse.
        EXPECT_EQ(progress.done.load(), c.total);
    }
}

// Lab, WhiteIsZero, palettes and extra samples, value by value.
TEST_P(TiffFullSizeReader, ColourCasesWorkedOutByHand)
{
    struct Case {
        const char* name;
        unsigned bits;
        bool isFloat;
        ColorSpace layout;
        // Sample format 2 means signed integers. The lowest signed value maps to 0 and zero to the
        // middle, so an 8-bit 0 is expected as 128.
        unsigned photometric, samples, sampleFormat;
        bool extra;
        // Laid out like the tag, reds first: {0, 255, 1, 128, 2, 64} has two entries, and entry 1
        // is (255, 128, 64). Every value there is below 256, so the map counts as 8-bit and is
        // used without dropping the low byte.
        std::vector<uint32_t> colorMap;
        std::vector<uint64_t> words;  // one pixel
        std::vector<double> want;     // colours, then Alpha
    };
    // In the first float palette case the index 2.9 is cut to 2, past a map of two entries, so the
    // colour is black while Alpha keeps 1.5. In the second, 1.5 is cut to entry 1, whose red is
    // 65535, giving 1. With a 32-bit Lab image, 0x80000000 becomes 0 and 0 becomes 0.5, the same
    // shift as at the smaller depths.
    const Case cases[] = {
        {"8-bit Lab", 8, false, ColorSpace::Lab, 8, 3, 1, false, {}, {200, 0, 0x80}, {200, 128, 0, 255}},
        {"16-bit Lab", 16, false, ColorSpace::Lab, 8, 3, 1, false, {}, {1000, 0xFFFF, 0}, {1000, 32767, 32768, 65535}},
        {"32-bit Lab", 32, false, ColorSpace::Lab, 8, 3, 1, false, {}, {0, 0x80000000u, 0}, {0, 0, 0.5, 1}},
        {"float Lab", 32, true, ColorSpace::Lab, 8, 3, 1, false, {},
         {wordOf(0.5f), wordOf(-0.5f), wordOf(0.25f)}, {0.5, 0, 0.75, 1}},
        {"8-bit WhiteIsZero with alpha", 8, false, ColorSpace::Gray, 0, 2, 1, true, {}, {0, 77}, {255, 77}},
        {"12-bit WhiteIsZero", 12, false, ColorSpace::Gray, 0, 1, 1, false, {}, {4095}, {0, 65535}},
        {"float WhiteIsZero", 32, true, ColorSpace::Gray, 0, 1, 1, false, {}, {wordOf(0.25f)}, {0.75, 1}},
        {"16-bit signed", 16, false, ColorSpace::Gray, 1, 1, 2, false, {}, {0x8000}, {0, 65535}},
        {"8-bit signed zero", 8, false, ColorSpace::Gray, 1, 1, 2, false, {}, {0}, {128, 255}},
        {"8-bit palette, 8-bit map", 8, false, ColorSpace::RGB, 3, 1, 1, false, {0, 255, 1, 128, 2, 64},
         {1}, {255, 128, 64, 255}},
        {"8-bit palette past the map", 8, false, ColorSpace::RGB, 3, 1, 1, false, {0x1200, 0x3400, 0x5600}, {1},
         {0, 0, 0, 255}},
        {"12-bit palette with alpha", 12, false, ColorSpace::RGB, 3, 2, 1, true,
         {0, 1000, 0, 2000, 0, 3000}, {1, 4095}, {1000, 2000, 3000, 65535}},
        {"float palette, float alpha", 32, true, ColorSpace::RGB, 3, 2, 1, true,
         {0, 0, 65535, 0, 0, 32768}, {wordOf(2.9f), wordOf(1.5f)}, {0, 0, 0, 1.5}},
        {"float palette 1.5, alpha kept", 32, true, ColorSpace::RGB, 3, 2, 1, true,
         {0, 65535, 0, 0, 0, 0}, {wordOf(1.5f), wordOf(-0.25f)}, {1, 0, 0, -0.25}},
        {"RGB with a skipped fourth sample", 8, false, ColorSpace::RGB, 2, 4, 1, false, {}, {1, 2, 3, 4},
         {1, 2, 3, 255}},
        {"RGB, second extra sample skipped", 8, false, ColorSpace::RGB, 2, 5, 1, true, {}, {1, 2, 3, 4, 5},
         {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image s;
        s.width = 1;
        s.height = 1;
        s.bits = c.bits;
        s.isFloat = c.isFloat;
        s.layout = c.layout;
        s.photometric = c.photometric;
        s.samples = c.samples;
        s.sampleFormat = c.sampleFormat;
        s.extra = c.extra;
        s.colorMap = c.colorMap;
        s.words = c.words;
        s.bigEndian = GetParam();
        Read r(s.build());
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.run(s, 1000), "");
        const std::vector<double> got = valuesOf(r.image);
        // An assertion rather than an expectation, because the loop below indexes `want` by the
        // size of `got`.
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], c.want[i]) << "channel " << i;
    }
}

// Predictor 2 restarts at every row and every tile row: two tiles side by
// side, whose rows are differenced each from zero.
TEST_P(TiffFullSizeReader, PredictorRestartsAtEveryTileRow)
{
    // 4 and 9 bits go through bit unpacking, 9 with samples that straddle bytes, and 16 through
    // the whole-word path.
    for (unsigned bits : {4u, 9u, 16u}) {
        Image s;
        // 32 x 32 fills a 2 x 2 grid of 16 x 16 tiles exactly. The sample at x = 16 is stored
        // undifferenced, so a sum carried over from the left tile or the previous tile row would
        // spoil every value after it.
        s.width = 32;
        s.height = 32;
        s.bits = bits;
        s.tiled = true;
        s.predictor = 2;
        s.bigEndian = GetParam();
        s.randomWords(bits);
        Read r(s.build());
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.run(s, 1000), "");
        expectImage(s, r.image);
    }
}

// TileDepth 2: the second slice of every tile is decoded and dropped.
TEST_P(TiffFullSizeReader, DeepTilesUseTheirFirstSlice)
{
    Image s;
    s.tiled = true;
    s.tileDepth = 2;
    s.samples = 3;
    s.layout = ColorSpace::RGB;
    s.photometric = 2;
    s.bigEndian = GetParam();
    s.randomWords(3);
    // Both ways of storing the chunk must account for the depth: one slice is 16 * 16 * 3 = 768
    // bytes, and a whole tile is 1536 bytes once unpacked.
    for (bool packBits : {false, true}) {
        s.packBits = packBits;
        Read r(s.build(), packBits);
        ASSERT_TRUE(r.ok);
        // Confirms that the tag was parsed; with a depth of 1 the test would say nothing about the
        // deeper slice.
        ASSERT_EQ(r.file.tiff->TileDepth, 2u);
        ASSERT_EQ(r.run(s, 4), "");
        expectImage(s, r.image);
        expectPreview(r.image, r.preview, 4);
    }
}

// The third chunk is cut short: the first two stay in both planes, Alpha is
// not filled, the stage is closed.
TEST_P(TiffFullSizeReader, ShortThirdChunk)
{
    for (bool tiled : {false, true}) {
        SCOPED_TRACE(tiled ? "tiles" : "strips");
        Image s;
        s.width = 40;
        s.height = 40;
        s.tiled = tiled;
        s.rowsPerStrip = 1;
        s.samples = 3;
        s.layout = ColorSpace::RGB;
        s.photometric = 2;
        s.packBits = true;
        s.bigEndian = GetParam();
        s.randomWords(9);
        // Chunk 2's data goes last in the file, then loses its tail.
        std::vector<size_t> order;
        // 40 x 40 gives 3 x 3 tiles of 16, or 40 strips of a single row.
        const size_t chunks = tiled ? 9 : 40;
        for (size_t i = 0; i < chunks; ++i)
            if (i != 2)
                order.push_back(i);
        order.push_back(2);
        std::vector<Bytes> data;
        QByteArray file = s.build(order, &data);
        // Half of the last chunk goes. A tile packs to 768 + 6 = 774 bytes and loses 387; a strip
        // packs to 120 + 1 = 121 and loses 60. The directory still records the full length, and
        // all other chunks stay whole.
        file.chop(int(data.back().size() / 2));
        Read r(file, true);
        ASSERT_TRUE(r.ok);
        ProgressData progress;
        EXPECT_EQ(r.run(s, 8, &progress), "Read error!");
        EXPECT_EQ(progress.total, 0);  // the stage was closed
        // Tiles 0 and 1 cover the columns below 32 in the top 16 rows; strips 0 and 1 are rows 0
        // and 1.
        auto written = [&](uint32_t x, uint32_t y) { return tiled ? (y < 16 && x < 32) : y < 2; };
        // Colours of the first two chunks as stored, Alpha 0 everywhere.
        const std::vector<double> got = valuesOf(r.image);
        int bad = 0;
        for (uint32_t y = 0; y < s.height; ++y)
            for (uint32_t x = 0; x < s.width; ++x) {
                const std::vector<double> want = written(x, y) ? s.expected(x, y) : std::vector<double>(4, 0);
                // Alpha is expected to be 0 even in the written area, because it is only filled
                // once all chunks have been read.
                for (unsigned c = 0; c < 4; ++c)
                    bad += got[(size_t(y) * s.width + x) * 4 + c] != (c == 3 ? 0 : want[c]);
            }
        EXPECT_EQ(bad, 0);
        // The preview (step 4) holds the first two chunks' pixels.
        const std::vector<double> small = valuesOf(r.preview);
        const int pw = r.preview.size.width;
        for (int j = 0; j < r.preview.size.height; ++j)
            for (int i = 0; i < pw; ++i) {
                // The test is made at the image position of the preview pixel. With strips only
                // preview row 0 is filled, since preview row 1 would come from image row 4.
                const bool in = written(uint32_t(i * 4), uint32_t(j * 4));
                const double want = in ? s.expected(uint32_t(i * 4), uint32_t(j * 4))[0] : 0.0;
                EXPECT_EQ(small[(size_t(j) * pw + i) * 4], want) << i << "," << j;
            }
    }
}

// Cancelling while the last chunk is decoded: every chunk is written, then
// "Canceled by user"; Alpha is not filled and the stage is closed.
TEST_P(TiffFullSizeReader, CancelAfterTheLastChunk)
{
    for (bool tiled : {false, true}) {
        Image s;
        s.width = 40;
        s.height = 24;
        s.tiled = tiled;
        s.bigEndian = GetParam();
        s.randomWords(4);
        Read r(s.build());
        ASSERT_TRUE(r.ok);
        // Six tiles (3 x 2) or 24 rows. Cancelling one step early raises the flag after 5 tiles or
        // 23 rows, and the last chunk must still be opened and written before the error comes.
        const int steps = tiled ? 6 : 24;
        CancelAt progress(steps - 1);
        EXPECT_EQ(r.run(s, 1000, &progress), "Canceled by user");
        EXPECT_EQ(progress.total, 0);
        EXPECT_EQ(r.file.tiff->StripIndex, 6u);  // every chunk opened: 6 tiles, or 6 strips of 4 rows
        // Every Gray sample written, Alpha never filled.
        const std::vector<double> got = valuesOf(r.image);
        int bad = 0;
        for (uint32_t y = 0; y < s.height; ++y)
            for (uint32_t x = 0; x < s.width; ++x) {
                // A Gray plane has two channels per pixel, grey and then Alpha, hence the factor
                // 2.
                bad += got[(size_t(y) * s.width + x) * 2] != s.expected(x, y)[0];
                bad += got[(size_t(y) * s.width + x) * 2 + 1] != 0;
            }
        EXPECT_EQ(bad, 0);
    }
}

// Directories that do not cover the read are refused before anything is read.
TEST_P(TiffFullSizeReader, DirectoriesThatDoNotCoverTheReadAreRefused)
{
    struct Case {
        const char* name;
        // `image` alters what gets built, whereas `change` edits the directory after parsing. The
        // second way reaches states that a file from the builder would not have.
        std::function<void(Image&)> image;
        std::function<void(TiffFileStruct&)> change;
    };
    auto none = [](TiffFileStruct&) {};
    // Several cases aim at size arithmetic. A tile here is 16 * 16 = 256 bytes, and 0xFFFFFF00 +
    // 256 is exactly 2^32, which wraps to 0 in 32 bits. 0xFFFFFFFF samples times 256 pixels also
    // exceeds 32 bits. The huge tile covers the image with a single offset but would need 2^30
    // bytes.
    const Case cases[] = {
        {"palette alpha plane missing", [](Image& s) { s.photometric = 3; s.extra = true; s.samples = 1; }, none},
        {"separate planes lack an offset",
         [](Image& s) { s.planar = 2; s.samples = 3; s.layout = ColorSpace::RGB; s.photometric = 2; },
         [](TiffFileStruct& t) { t.StripOffsets.pop_back(); }},
        {"tiles lack an offset", [](Image& s) { s.tiled = true; }, [](TiffFileStruct& t) { t.StripOffsets.pop_back(); }},
        {"one huge tile on a small image", [](Image& s) { s.tiled = true; },
         [](TiffFileStruct& t) { t.TileWidth = t.TileLength = 32768; t.StripOffsets.resize(1); }},
        {"uncompressed tile past the end of the file", [](Image& s) { s.tiled = true; },
         [](TiffFileStruct& t) { t.StripOffsets.back() += 100000; }},
        {"offset far past the end of the file", [](Image& s) { s.tiled = true; },
         [](TiffFileStruct& t) { t.StripOffsets.back() = 0xFFFFFF00u; }},
        {"zero tile width", [](Image& s) { s.tiled = true; }, [](TiffFileStruct& t) { t.TileWidth = 0; }},
        {"huge samples per pixel in tiles", [](Image& s) { s.tiled = true; },
         [](TiffFileStruct& t) { t.SamplesPerPixel = 0xFFFFFFFFu; }},
        {"integer samples with the float predictor", [](Image&) {}, [](TiffFileStruct& t) { t.Predictor = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image s;
        s.bigEndian = GetParam();
        // Has to run before the map and the samples are generated, as both depend on the
        // photometric value and the sample count.
        c.image(s);
        if (s.photometric == 3)
            s.randomColorMap(1, 4);
        s.randomWords(2);
        Read r(s.build());
        ASSERT_TRUE(r.ok);
        // The edit comes after a successful parse, so the refusal has to come from the reader
        // itself and not from `read()`.
        c.change(*r.file.tiff);
        ProgressData progress;
        EXPECT_EQ(r.run(s, 1000, &progress), "Read error!");
        // An index still at 0 shows that the check ran up front, not after part of the image had
        // been decoded.
        EXPECT_EQ(r.file.tiff->StripIndex, 0u);  // nothing opened
    }
    // A palette image without its ColorMap is refused by the directory.
    Image s;
    // `colorMap` stays empty, so tag 320 is missing. Here the parse itself has to fail, and no
    // reader is called.
    s.photometric = 3;
    s.randomWords(1);
    TiffFile f(s.build());
    EXPECT_FALSE(f.read());
}

// The suffix follows the byte-order mark of a TIFF header, MM for big-endian and II for
// little-endian, so a failing test's name tells which order broke.
INSTANTIATE_TEST_SUITE_P(ByteOrders, TiffFullSizeReader, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "MM" : "II"; });

} // namespace TiffFullSizeReaderTestFile
