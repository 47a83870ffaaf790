#pragma once
// A builder of TIFF-like camera raw files for the tests, on top of the TIFF
// builder: directories with sub-directories behind tag 330, pointer entries of
// type LONG or IFD (13) to further directories (EXIF), maker notes as
// UNDEFINED blocks whose offsets count from a chosen base, other header magic
// numbers (85 for Panasonic) or a whole 4-byte signature, raw strips and other
// blocks placed at the end of the file with their offsets patched in; mosaic
// generators (flat grey, colour patches, ramps through a colour pattern), JPEG
// previews made with libjpeg, and a CRC-32 forger that reaches any camera key
// from a model text prefix, so that no camera name is needed.

#include <random>
#include <QByteArray>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <functional>
#include <map>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

#include "../tiff/TiffBuilder.h"

namespace OmbriTest {
namespace RawBuild {

enum : unsigned { kSShort = 8, kSLong = 9, kSRational = 10, kFloatType = 11, kIfdType = 13 };

using Rows = std::vector<std::vector<uint16_t>>;

struct Dir;

// A maker note: `prefix` bytes, then a bare directory. Value offsets inside
// count from the note's first byte plus `baseShift`, or from the file's
// start when `fileBase`.
struct MakerNoteBlock {
    QByteArray prefix;
    std::shared_ptr<Dir> dir;
    int64_t baseShift = 0;
    bool fileBase = false;
};

struct Dir {
    std::map<unsigned, IfdTag> tags;
    std::vector<Dir> subIfds;                            // behind tag 330
    std::map<unsigned, std::pair<unsigned, Dir>> pointers;  // tag: (type, directory)
    std::map<unsigned, MakerNoteBlock> notes;            // tag: note (UNDEFINED)
    std::map<unsigned, QByteArray> blocks;               // tag: UNDEFINED data placed at the end
    std::map<unsigned, QByteArray> offsetOf;             // tag: LONG offset of data placed at the end
    std::vector<QByteArray> strips;                      // raw data placed at the end
    unsigned stripTag = 273;                             // where their offsets go
    bool stripCounts = true;                             // tag 279 with their lengths

    Dir& set(unsigned tag, std::vector<uint32_t> values, unsigned type = kShort)
    {
        tags[tag] = IfdTag{type, std::move(values), {}};
        return *this;
    }
    Dir& setLong(unsigned tag, std::vector<uint32_t> values) { return set(tag, std::move(values), kLong); }
    Dir& setText(unsigned tag, const QByteArray& text)
    {
        tags[tag] = IfdTag{kAscii, {}, text + QByteArray(1, '\0')};
        return *this;
    }
    Dir& setBytes(unsigned tag, const QByteArray& b, unsigned type = kUndefined)
    {
        tags[tag] = IfdTag{type, {}, b};
        return *this;
    }
    Dir& erase(unsigned tag)
    {
        tags.erase(tag);
        return *this;
    }
};

inline uint32_t valueSize(unsigned type)
{
    switch (type) {
    case kShort:
    case kSShort: return 2;
    case kLong:
    case kSLong:
    case kFloatType:
    case kIfdType: return 4;
    case kRational:
    case kSRational: return 4;  // numerator and denominator are separate values
    default: return 1;
    }
}

inline bool numeric(unsigned type)
{
    return type == kShort || type == kSShort || type == kLong || type == kSLong || type == kIfdType || type == kRational ||
           type == kSRational || type == kFloatType;
}

inline uint32_t entryCount(const IfdTag& t)
{
    if (!numeric(t.type))
        return uint32_t(t.raw.size());
    return t.type == kRational || t.type == kSRational ? uint32_t(t.values.size() / 2) : uint32_t(t.values.size());
}

inline void putEntryValues(TiffBytes& out, const IfdTag& t)
{
    if (!numeric(t.type)) {
        out.bytes(t.raw);
        return;
    }
    for (uint32_t v : t.values) {
        if (valueSize(t.type) == 2)
            out.u16(v);
        else
            out.u32(v);
    }
}

class Writer {
public:
    explicit Writer(bool bigEndian) : out(bigEndian) {}

    // Writes `d` at the next even position with offsets counted from `base`;
    // returns the position of its next-directory field.
    size_t write(const Dir& d, int64_t base)
    {
        evenUp();
        struct Slot {
            IfdTag tag;
            enum Kind { Plain, Sub, Pointer, Note, Block, OffsetOf, Strips, Counts } kind = Plain;
        };
        std::map<unsigned, Slot> entryList;
        for (const auto& kv : d.tags)
            entryList[kv.first] = Slot{kv.second, Slot::Plain};
        if (!d.subIfds.empty())
            entryList[330] = Slot{IfdTag{kLong, std::vector<uint32_t>(d.subIfds.size(), 0), {}}, Slot::Sub};
        for (const auto& kv : d.pointers)
            entryList[kv.first] = Slot{IfdTag{kv.second.first, {0}, {}}, Slot::Pointer};
        for (const auto& kv : d.notes)
            entryList[kv.first] = Slot{IfdTag{kUndefined, {}, QByteArray(5, '\0')}, Slot::Note};
        for (const auto& kv : d.blocks)
            entryList[kv.first] = Slot{IfdTag{kUndefined, {}, kv.second}, Slot::Block};
        for (const auto& kv : d.offsetOf)
            entryList[kv.first] = Slot{IfdTag{kLong, {0}, {}}, Slot::OffsetOf};
        if (!d.strips.empty()) {
            entryList[d.stripTag] = Slot{IfdTag{kLong, std::vector<uint32_t>(d.strips.size(), 0), {}}, Slot::Strips};
            if (d.stripCounts) {
                std::vector<uint32_t> counts;
                for (const QByteArray& s : d.strips)
                    counts.push_back(uint32_t(s.size()));
                entryList[279] = Slot{IfdTag{kLong, counts, {}}, Slot::Counts};
            }
        }

        const size_t start = out.size();
        size_t data = start + 2 + 12 * entryList.size() + 4;
        std::map<unsigned, size_t> valueAt;  // where each entry's first value lies
        std::map<unsigned, size_t> entryAt;
        std::vector<std::pair<const IfdTag*, size_t>> outOfLine;
        out.u16(unsigned(entryList.size()));
        for (const auto& kv : entryList) {
            const IfdTag& t = kv.second.tag;
            entryAt[kv.first] = out.size();
            out.u16(kv.first);
            out.u16(t.type);
            out.u32(entryCount(t));
            const uint32_t bytes =
                entryCount(t) * valueSize(t.type) * (t.type == kRational || t.type == kSRational ? 2 : 1);
            if (bytes <= 4 && kv.second.kind != Slot::Note && kv.second.kind != Slot::Block) {
                valueAt[kv.first] = out.size();
                TiffBytes field(out.bigEndian());
                putEntryValues(field, t);
                field.pad(4);
                out.bytes(field.data());
            } else {
                valueAt[kv.first] = data;
                out.u32(uint32_t(int64_t(data) - base));
                if (kv.second.kind != Slot::Note && kv.second.kind != Slot::Block) {
                    outOfLine.push_back({&kv.second.tag, data});
                    data += bytes + (bytes & 1);
                }
            }
        }
        const size_t next = out.size();
        out.u32(0);
        for (const auto& p : outOfLine) {
            out.pad(p.second);
            putEntryValues(out, *p.first);
        }
        for (size_t i = 0; i < d.subIfds.size(); ++i) {
            evenUp();
            out.put32At(valueAt[330] + 4 * i, uint32_t(int64_t(out.size()) - base));
            write(d.subIfds[i], base);
        }
        for (const auto& kv : d.pointers) {
            evenUp();
            out.put32At(valueAt[kv.first], uint32_t(int64_t(out.size()) - base));
            write(kv.second.second, base);
        }
        for (const auto& kv : d.notes) {
            evenUp();
            const size_t at = out.size();
            out.bytes(kv.second.prefix);
            write(*kv.second.dir, kv.second.fileBase ? 0 : int64_t(at) + kv.second.baseShift);
            out.put32At(entryAt[kv.first] + 4, uint32_t(out.size() - at));
            out.put32At(entryAt[kv.first] + 8, uint32_t(int64_t(at) - base));
        }
        if (!d.strips.empty()) {
            Deferred strips{{}, base, d.strips};
            for (size_t i = 0; i < d.strips.size(); ++i)
                strips.patch.push_back(valueAt[d.stripTag] + 4 * i);
            deferred.push_back(strips);
        }
        for (const auto& kv : d.blocks)
            deferred.push_back({{entryAt[kv.first] + 8}, base, {kv.second}});
        for (const auto& kv : d.offsetOf)
            deferred.push_back({{valueAt[kv.first]}, base, {kv.second}});
        return next;
    }

    // Places the deferred strips and blocks (each directory's strips before
    // its blocks, so that the raw data does not end the file), and patches
    // their offsets.
    void finish()
    {
        for (const Deferred& d : deferred)
            for (size_t i = 0; i < d.data.size(); ++i) {
                evenUp();
                out.put32At(d.patch[i], uint32_t(int64_t(out.size()) - d.base));
                out.bytes(d.data[i]);
            }
        deferred.clear();
    }

    void evenUp() { out.pad(out.size() + (out.size() & 1)); }

    TiffBytes out;

private:
    struct Deferred {
        std::vector<size_t> patch;
        int64_t base;
        std::vector<QByteArray> data;
    };
    std::vector<Deferred> deferred;
};

// A whole file: the header (byte order, `magic`, first offset) or, when
// `signature` has 4 bytes, those bytes in place of order and magic; then the
// chain of directories, then the blocks and strips.
inline QByteArray buildRaw(bool bigEndian, const std::vector<Dir>& chain, unsigned magic = 42,
                           const QByteArray& signature = QByteArray())
{
    Writer w(bigEndian);
    if (signature.size() == 4)
        w.out.bytes(signature);
    else {
        w.out.bytes(bigEndian ? QByteArray("MM") : QByteArray("II"));
        w.out.u16(magic);
    }
    w.out.u32(chain.empty() ? 0 : 8);
    size_t link = 0;
    for (size_t i = 0; i < chain.size(); ++i) {
        if (i > 0) {
            w.evenUp();
            w.out.put32At(link, uint32_t(w.out.size()));
        }
        link = w.write(chain[i], 0);
    }
    w.finish();
    return w.out.data();
}

// ---- mosaics ------------------------------------------------------------------

// A 2 x 2 colour pattern (0 red, 1 green, 2 blue), row by row.
struct Cfa {
    int c[4];
    int at(uint32_t x, uint32_t y) const { return c[(y & 1) * 2 + (x & 1)]; }
};
constexpr Cfa kGRBG{{1, 0, 2, 1}};
constexpr Cfa kRGGB{{0, 1, 1, 2}};

// Sensor rows whose sample at (x, y) is `colour(x, y)`'s component of the
// pattern's colour there.
inline Rows mosaic(uint32_t width, uint32_t height, const Cfa& cfa,
                   const std::function<std::array<uint16_t, 3>(uint32_t, uint32_t)>& colour)
{
    Rows rows(height, std::vector<uint16_t>(width, 0));
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            rows[y][x] = colour(x, y)[size_t(cfa.at(x, y))];
    return rows;
}

// Every sample drawn from a generator seeded with `seed`: the full 16-bit range.
inline Rows random16(uint32_t width, uint32_t height, unsigned seed)
{
    std::mt19937 rng(seed);
    Rows rows(height, std::vector<uint16_t>(width));
    for (auto& r : rows)
        for (auto& v : r)
            v = uint16_t(rng());
    return rows;
}

inline Rows flatGrey(uint32_t width, uint32_t height, uint16_t value)
{
    return mosaic(width, height, kGRBG, [value](uint32_t, uint32_t) { return std::array<uint16_t, 3>{value, value, value}; });
}

// Four colour quadrants.
inline Rows colourPatches(uint32_t width, uint32_t height, const Cfa& cfa,
                          const std::array<std::array<uint16_t, 3>, 4>& colours)
{
    return mosaic(width, height, cfa, [&](uint32_t x, uint32_t y) {
        return colours[(y * 2 / height) * 2 + (x * 2 / width)];
    });
}

// Every component rising with x and y, up to `top`.
inline Rows ramp(uint32_t width, uint32_t height, const Cfa& cfa, uint16_t top)
{
    return mosaic(width, height, cfa, [&](uint32_t x, uint32_t y) {
        const uint16_t v = uint16_t(uint64_t(top) * (x + y) / (width + height - 2));
        return std::array<uint16_t, 3>{v, uint16_t(v / 2), uint16_t(top - v)};
    });
}

// 16-bit samples, row after row, in the byte order given.
inline QByteArray plainSamples(const Rows& rows, bool bigEndian = false)
{
    TiffBytes out(bigEndian);
    for (const auto& row : rows)
        for (uint16_t v : row)
            out.u16(v);
    return out.data();
}

inline QByteArray toBytes(const std::vector<unsigned char>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), int(v.size()));
}

// ---- previews -------------------------------------------------------------------

// A baseline JPEG of one colour, made with libjpeg.
inline QByteArray jpegPreview(int width, int height, unsigned char r = 200, unsigned char g = 100,
                              unsigned char b = 50)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(size_t(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[size_t(x) * 3] = r;
        row[size_t(x) * 3 + 1] = g;
        row[size_t(x) * 3 + 2] = b;
    }
    while (c.next_scanline < c.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    QByteArray out(reinterpret_cast<const char*>(mem), int(size));
    jpeg_destroy_compress(&c);
    free(mem);
    return out;
}

// ---- camera keys ------------------------------------------------------------------

inline uint32_t crcOf(const QByteArray& b)
{
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(b.constData()), uInt(b.size())));
}

// A model text beginning with `prefix` whose CRC-32 is `key`: four bytes
// appended (printable, so that the text survives the directory's decoding and
// trimming), after a counter when the first tries are not printable.
inline QByteArray forgeModel(const QByteArray& prefix, uint32_t key)
{
    uint32_t table[256];
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    uint8_t byTop[256];
    for (uint32_t i = 0; i < 256; ++i)
        byTop[table[i] >> 24] = uint8_t(i);
    for (int attempt = 0; attempt < 100000; ++attempt) {
        const QByteArray head = attempt == 0 ? prefix : prefix + QByteArray::number(attempt);
        uint32_t reg = ~crcOf(head);
        // Backwards from the wanted register: the table index of each step is
        // given by the top byte, the low bytes shift out unknown.
        uint8_t index[4];
        uint32_t x = ~key;
        for (int i = 3; i >= 0; --i) {
            index[i] = byTop[x >> 24];
            x = (x ^ table[index[i]]) << 8;
        }
        QByteArray tail(4, '\0');
        bool printable = true;
        for (int i = 0; i < 4; ++i) {
            const uint8_t b = uint8_t((reg ^ index[i]) & 0xFF);
            reg = (reg >> 8) ^ table[index[i]];
            tail[i] = char(b);
            printable = printable && b > 0x20 && b < 0x7F;
        }
        if (printable && crcOf(head + tail) == key)
            return head + tail;
    }
    return QByteArray();
}

// ---- Fujifilm RAF -------------------------------------------------------------------

// One RAF directory entry: big-endian tag and length, then the data.
inline QByteArray rafEntry(uint16_t tag, const QByteArray& data, int length = -1)
{
    TiffBytes out(true);
    out.u16(tag);
    out.u16(uint32_t(length < 0 ? data.size() : length));
    out.bytes(data);
    return out.data();
}

// Big-endian 16-bit values, as the directory's number entries hold them.
inline QByteArray rafWords(const std::vector<uint32_t>& values)
{
    TiffBytes out(true);
    for (uint32_t v : values)
        out.u16(v);
    return out.data();
}

// The sensor-area structure of one frame: an "II*" header, IFD0 with the
// 0xF000 pointer (type IFD) to the Fujifilm directory, the samples behind it.
struct RafSensorTiff {
    uint32_t width = 0, height = 0;  // 0: tag left out
    int bits = -1;                   // -1: tag left out
    int packed = -1;                 // "Packed": -1 left out
    std::vector<uint32_t> black, whiteBalance;
    bool bigEndian = false;
    int64_t imageLength = -1;        // "ImageLength"; -1: the samples' size
};

inline QByteArray rafSensorArea(const RafSensorTiff& t, const QByteArray& samples)
{
    Dir fuji;
    if (t.width)
        fuji.setLong(0xF001, {t.width});
    if (t.height)
        fuji.setLong(0xF002, {t.height});
    if (t.bits >= 0)
        fuji.setLong(0xF003, {uint32_t(t.bits)});
    if (t.packed >= 0)
        fuji.setLong(0xF006, {uint32_t(t.packed)});
    fuji.offsetOf[0xF007] = samples;
    fuji.setLong(0xF008, {uint32_t(t.imageLength < 0 ? samples.size() : t.imageLength)});
    if (!t.black.empty())
        fuji.setLong(0xF00A, t.black);
    if (!t.whiteBalance.empty())
        fuji.setLong(0xF00E, t.whiteBalance);
    Dir ifd0;
    ifd0.pointers[0xF000] = {kIfdType, fuji};
    return buildRaw(t.bigEndian, {ifd0});
}

// A JPEG with an APP1 EXIF block (after its SOI) holding `tiff`.
inline QByteArray withExif(const QByteArray& jpeg, const QByteArray& tiff)
{
    TiffBytes app1(true);
    app1.u16(0xFFE1);
    app1.u16(uint32_t(2 + 6 + tiff.size()));
    app1.bytes(QByteArray("Exif\0\0", 6));
    app1.bytes(tiff);
    return jpeg.left(2) + app1.data() + jpeg.mid(2);
}

struct RafRecipe {
    QByteArray model = "FujiTestCam";
    QByteArray make = "FUJIFILM";
    uint16_t orientation = 1;
    bool exifBigEndian = false;      // "MM" lands in the preview's first 32 bytes
    int jpegWidth = 96, jpegHeight = 64;
    QByteArray thumbnail;            // IFD1's JPEG; empty: no IFD1
    bool exif = true;                // no EXIF block at all when false
    QByteArray preview;              // replaces the preview JPEG (EXIF and all) when set
    std::vector<QByteArray> directory;  // RAF directory entries (rafEntry)
    int64_t directoryCount = -1;     // -1: the number of entries
    bool directory0 = true;          // false: directory offset 0
    QByteArray frame1, frame2;       // sensor areas (samples or rafSensorArea)
    int64_t length1 = -1;            // header length of frame 1; -1: its size
    uint32_t headerValue120 = 0;
    int64_t jpegOffset = -1;         // -1: where it lies (160)
    int64_t frame1Offset = -1, frame2Offset = -1;  // -1: where they lie
};

// The 160-byte big-endian header, the preview, the RAF directory, the frames.
inline QByteArray makeRaf(const RafRecipe& s)
{
    QByteArray jpeg = s.preview;
    if (jpeg.isEmpty()) {
        jpeg = jpegPreview(s.jpegWidth, s.jpegHeight);
        if (s.exif) {
            Dir ifd0;
            ifd0.setText(271, s.make).setText(272, s.model).set(274, {s.orientation});
            Dir exif;
            exif.set(33434, {1, 100}, kRational).set(33437, {28, 10}, kRational).set(34855, {400});
            ifd0.pointers[34665] = {kLong, exif};
            std::vector<Dir> chain{ifd0};
            if (!s.thumbnail.isEmpty()) {
                Dir ifd1;
                ifd1.offsetOf[513] = s.thumbnail;
                ifd1.setLong(514, {uint32_t(s.thumbnail.size())});
                chain.push_back(ifd1);
            }
            jpeg = withExif(jpeg, buildRaw(s.exifBigEndian, chain));
        }
    }
    TiffBytes dir(true);
    dir.u32(uint32_t(s.directoryCount < 0 ? int64_t(s.directory.size()) : s.directoryCount));
    for (const QByteArray& e : s.directory)
        dir.bytes(e);

    QByteArray out("FUJIFILM");
    out.append(QByteArray(160 - out.size(), '\0'));
    const uint32_t jpegAt = 160;
    const uint32_t dirAt = jpegAt + uint32_t(jpeg.size());
    const uint32_t frame1At = dirAt + uint32_t(dir.data().size());
    const uint32_t frame2At = frame1At + uint32_t(s.frame1.size());
    auto put = [&out](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
    };
    put(84, s.jpegOffset < 0 ? jpegAt : uint32_t(s.jpegOffset));
    put(88, uint32_t(jpeg.size()));
    put(92, s.directory0 ? dirAt : 0u);
    put(96, uint32_t(dir.data().size()));
    put(100, s.frame1Offset < 0 ? frame1At : uint32_t(s.frame1Offset));
    put(104, uint32_t(s.length1 < 0 ? s.frame1.size() : s.length1));
    put(120, s.headerValue120);
    if (!s.frame2.isEmpty() || s.frame2Offset >= 0) {
        put(128, s.frame2Offset < 0 ? frame2At : uint32_t(s.frame2Offset));
        put(132, uint32_t(s.frame2.size()));
    }
    return out + jpeg + dir.data() + s.frame1 + s.frame2;
}

} // namespace RawBuild
} // namespace OmbriTest
