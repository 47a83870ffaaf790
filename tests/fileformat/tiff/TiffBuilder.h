/*
 * Turns directories described as Ifd values into the bytes of a TIFF file. buildTiff writes the
 * header, then calls writeIfd for each directory and patches its position into the link field of
 * the one before. Within a directory the entries come first, then the values that do not fit in
 * them, then the SubIFDs by recursion. tagBytes, tagCount and putValues must agree on every type,
 * because positions are computed from the sizes before the values are written. TiffFile hands the
 * finished bytes to the reader.
 */
#pragma once
// A TIFF file builder for the tests: directories of tags in either byte order,
// chained or as SubIFDs, with their values placed out of line when they do not
// fit in the entry, and small helpers for strip and tile layouts.

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "fileformat/tiff/TiffFileStruct.h"
#include "../tiffmeta/TiffFixture.h"

namespace OmbriTest {

using Ombri::Document::FileFormat::TiffFileStruct;

enum TiffType : unsigned { kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kUndefined = 7 };

// The type decides which member is written: SHORT, LONG and RATIONAL take values, the others raw.
// Filling the wrong one gives an entry with count 0.
struct IfdTag {
    unsigned type = kShort;
    std::vector<uint32_t> values;  // RATIONAL: numerator, denominator pairs
    QByteArray raw;                // BYTE, ASCII, UNDEFINED
};

struct Ifd {
    // The map keeps tags in ascending order, as TIFF requires of directory entries; setting a tag
    // again replaces it.
    std::map<unsigned, IfdTag> tags;
    std::vector<Ifd> subIfds;

    Ifd& set(unsigned tag, std::vector<uint32_t> values, unsigned type = kShort)
    {
        tags[tag] = IfdTag{type, std::move(values), {}};
        return *this;
    }
    Ifd& setLong(unsigned tag, std::vector<uint32_t> values) { return set(tag, std::move(values), kLong); }
    // The bytes are written as given, so an ASCII value must bring its own terminating NUL.
    Ifd& setBytes(unsigned tag, const QByteArray& b, unsigned type = kUndefined)
    {
        tags[tag] = IfdTag{type, {}, b};
        return *this;
    }
    Ifd& erase(unsigned tag)
    {
        tags.erase(tag);
        return *this;
    }

    // A stripped image: `strips` strips at offsets 1000, 2000, ...
    static Ifd strips(uint32_t width, uint32_t height, unsigned samples = 1, unsigned bits = 8,
                      uint32_t rowsPerStrip = 0, unsigned planar = 1)
    {
        Ifd d;
        d.setLong(256, {width}).setLong(257, {height}).set(258, std::vector<uint32_t>(samples, bits));
        d.set(277, {samples}).set(284, {planar});
        // Zero means a single strip over the whole height, which must then be nonzero because rps
        // divides below.
        const uint32_t rps = rowsPerStrip ? rowsPerStrip : height;
        d.setLong(278, {rps});
        // Rounds up for a short last strip: height 10 at 4 rows gives 3 strips, or 9 with three
        // separate sample planes.
        const uint32_t n = (height + rps - 1) / rps * (planar == 2 ? samples : 1);
        std::vector<uint32_t> offsets, counts;
        for (uint32_t i = 0; i < n; ++i) {
            offsets.push_back(1000 * (i + 1));
            counts.push_back(100);
        }
        d.setLong(273, offsets).setLong(279, counts);
        return d;
    }
    static Ifd tiles(uint32_t width, uint32_t height, uint32_t tw, uint32_t tl, unsigned samples = 1,
                     unsigned bits = 8, unsigned planar = 1)
    {
        Ifd d;
        d.setLong(256, {width}).setLong(257, {height}).set(258, std::vector<uint32_t>(samples, bits));
        d.set(277, {samples}).set(284, {planar}).setLong(322, {tw}).setLong(323, {tl});
        // Partial tiles count in both directions: 100x50 in 32x32 tiles gives 4 * 2 = 8, times the
        // samples when planar is 2.
        const uint32_t n = ((width + tw - 1) / tw) * ((height + tl - 1) / tl) * (planar == 2 ? samples : 1);
        std::vector<uint32_t> offsets(n, 1000), counts(n, 10);
        d.setLong(324, offsets).setLong(325, counts);
        return d;
    }
};

inline uint32_t tagBytes(const IfdTag& t)
{
    switch (t.type) {
    case kShort: return uint32_t(2 * t.values.size());
    case kLong: return uint32_t(4 * t.values.size());
    // Each element is half a rational: {1, 2} takes 8 bytes but counts as one value in tagCount.
    case kRational: return uint32_t(4 * t.values.size());
    default: return uint32_t(t.raw.size());
    }
}

inline uint32_t tagCount(const IfdTag& t)
{
    switch (t.type) {
    case kShort:
    case kLong: return uint32_t(t.values.size());
    case kRational: return uint32_t(t.values.size() / 2);
    default: return uint32_t(t.raw.size());
    }
}

inline void putValues(TiffBytes& out, const IfdTag& t)
{
    if (t.type == kShort)
        for (uint32_t v : t.values)
            out.u16(v);
    else if (t.type == kLong || t.type == kRational)
        for (uint32_t v : t.values)
            out.u32(v);
    else
        out.bytes(t.raw);
}

// Writes `d` at the next even position; returns the position of its
// next-directory field.
inline size_t writeIfd(TiffBytes& out, const Ifd& d)
{
    out.pad(out.size() + (out.size() & 1));
    std::map<unsigned, IfdTag> tags = d.tags;
    // Zeros reserve room for the offsets, which are known only once the SubIFDs are written. This
    // replaces a tag 330 set by the caller, in the local copy only.
    if (!d.subIfds.empty())
        tags[330] = IfdTag{kLong, std::vector<uint32_t>(d.subIfds.size(), 0), {}};
    const size_t start = out.size();
    // Entry count, 12 bytes per entry and the next-directory field: at start 8 with 3 tags, values
    // begin at 50.
    size_t data = start + 2 + 12 * tags.size() + 4;
    std::vector<std::pair<const IfdTag*, size_t>> outOfLine;
    size_t subField = 0;  // where the SubIFD offsets lie
    out.u16(unsigned(tags.size()));
    for (const auto& kv : tags) {
        const IfdTag& t = kv.second;
        out.u16(kv.first);
        out.u16(t.type);
        out.u32(tagCount(t));
        const uint32_t bytes = tagBytes(t);
        if (bytes <= 4) {
            // A single SubIFD offset fits in the entry itself; two or more lie out of line, so
            // both branches record the place.
            if (kv.first == 330)
                subField = out.size();
            TiffBytes field(out.bigEndian());
            putValues(field, t);
            field.pad(4);
            out.bytes(field.data());
        } else {
            if (kv.first == 330)
                subField = data;
            out.u32(uint32_t(data));
            outOfLine.push_back({&t, data});
            // Rounded up to keep values at even positions: 5 bytes advance by 6. The pad call in
            // the loop below fills the gap.
            data += bytes + (bytes & 1);
        }
    }
    const size_t next = out.size();
    out.u32(0);
    for (const auto& p : outOfLine) {
        out.pad(p.second);
        putValues(out, *p.first);
    }
    for (size_t i = 0; i < d.subIfds.size(); ++i) {
        out.pad(out.size() + (out.size() & 1));
        out.put32At(subField + 4 * i, uint32_t(out.size()));
        // The returned link position is dropped, so a SubIFD's next-directory field stays 0.
        writeIfd(out, d.subIfds[i]);
    }
    return next;
}

// A whole file: the header and the chain of directories.
inline QByteArray buildTiff(bool bigEndian, const std::vector<Ifd>& chain)
{
    TiffBytes out(bigEndian);
    out.header(chain.empty() ? 0 : 8);
    size_t link = 0;
    for (size_t i = 0; i < chain.size(); ++i) {
        if (i > 0) {
            // Aligning before the link is patched makes the stored offset match where writeIfd
            // starts.
            out.pad(out.size() + (out.size() & 1));
            out.put32At(link, uint32_t(out.size()));
        }
        link = writeIfd(out, chain[i]);
    }
    return out.data();
}

// A TiffFileStruct over bytes in memory, kept alive with its buffer.
struct TiffFile {
    explicit TiffFile(const QByteArray& bytes) : data(bytes), buffer(&data)
    {
        buffer.open(QIODevice::ReadOnly);
        tiff = std::make_unique<TiffFileStruct>(&buffer);
    }
    bool read()
    {
        return tiff->ReadMetaData(root);
    }
    // Declaration order matters: buffer points at data and tiff at buffer, so each must be
    // destroyed before what it uses.
    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<TiffFileStruct> tiff;
    Ombri::Document::FileFormat::PContainerNode root;
};

} // namespace OmbriTest
