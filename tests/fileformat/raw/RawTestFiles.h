#pragma once
// Samsung, Panasonic, Pentax and Olympus raw files for the container tests, made with the raw
// builder: each recipe names what a test changes, the rest is a small valid file.

#include <QBuffer>

#include "../rawcodecs/RawEncoders.h"
#include "RawBuilder.h"

namespace OmbriTest {
namespace RawBuild {

struct SrwRecipe {
    bool bigEndian = false;
    QByteArray make = "SAMSUNG";
    QByteArray model = "TestCam";
    bool exif = true;
    bool makerNote = true;
    uint32_t width = 64, height = 48;  // sensor
    unsigned bits = 12;
    uint32_t compression = 32769;
    QByteArray data;                   // one strip; empty: none
    uint32_t rowsPerStrip = 0;         // 0: tag left out
    QByteArray cfa;                    // CFAPattern bytes; empty: tag left out
    uint16_t orientation = 1;
    QByteArray preview0, preview2;     // JPEGs of SubIFD0 and IFD1's SubIFD
    std::vector<uint32_t> rowTable;    // tag 40976 table (offsets from the first strip)
    bool rowTableTag = false;          // tag 40976 with the value 0
    std::vector<uint32_t> wbLevels, wbBlack;  // maker-note white levels
    std::vector<std::pair<unsigned, std::vector<uint32_t>>> noteTags;  // further LONG entries
    uint32_t lens = 0;
};

inline Dir previewDir(const QByteArray& jpeg)
{
    Dir d;
    d.setLong(254, {1});
    if (!jpeg.isEmpty()) {
        d.offsetOf[513] = jpeg;
        d.setLong(514, {uint32_t(jpeg.size())});
    }
    return d;
}

inline QByteArray makeSrw(const SrwRecipe& s)
{
    Dir ifd0;
    ifd0.setText(271, s.make).setText(272, s.model).set(274, {s.orientation});
    Dir raw;
    raw.setLong(256, {s.width}).setLong(257, {s.height}).set(258, {s.bits}).set(259, {s.compression & 0xFFFF});
    if (s.compression > 0xFFFF)
        raw.setLong(259, {s.compression});
    if (!s.data.isEmpty())
        raw.strips = {s.data};
    if (s.rowsPerStrip)
        raw.setLong(278, {s.rowsPerStrip});
    if (!s.cfa.isEmpty())
        raw.setBytes(33422, s.cfa, kByte);
    if (!s.rowTable.empty()) {
        TiffBytes table(false);
        for (uint32_t v : s.rowTable)
            table.u32(v);
        raw.offsetOf[40976] = table.data();
        raw.setLong(40977, {uint32_t(4 * s.rowTable.size())});
    } else if (s.rowTableTag) {
        raw.setLong(40976, {0});
    }
    ifd0.subIfds = {previewDir(s.preview0), raw};
    if (s.exif) {
        Dir exif;
        exif.set(33434, {1, 100}, kRational).set(34855, {200});
        if (s.makerNote) {
            auto note = std::make_shared<Dir>();
            note->setLong(1, {0x30313030});
            if (!s.wbLevels.empty())
                note->setLong(0xA021, s.wbLevels);
            if (!s.wbBlack.empty())
                note->setLong(0xA028, s.wbBlack);
            if (s.lens)
                note->setLong(0xA003, {s.lens});
            for (const auto& t : s.noteTags)
                note->setLong(t.first, t.second);
            exif.notes[37500] = MakerNoteBlock{QByteArray(), note, 0, false};
        }
        ifd0.pointers[34665] = {kLong, exif};
    }
    std::vector<Dir> chain{ifd0};
    if (!s.preview2.isEmpty()) {
        Dir ifd1;
        ifd1.setLong(254, {1});
        ifd1.subIfds = {previewDir(s.preview2)};
        chain.push_back(ifd1);
    }
    return buildRaw(s.bigEndian, chain);
}

struct Rw2Recipe {
    bool bigEndian = false;
    QByteArray model = "PanaCam";
    uint32_t width = 64, height = 48;  // sensor
    int top = -1, left = -1, imageWidth = -1, imageHeight = -1;  // -1: tag left out
    int bits = 12;                     // -1: tag left out
    int compression = -1, compressionParam = -1;
    int filters = -1;
    std::vector<uint32_t> black{0, 0, 0};  // empty: tags left out
    std::vector<uint32_t> wb;          // red, green, blue levels
    QByteArray data;
    bool rawDataOffset = false;        // strips behind tag 280, StripOffsets -1
    uint32_t rowsPerStrip = 0;
    uint16_t orientation = 1;
    QByteArray jpeg;                   // "JpgFromRaw"
};

inline QByteArray makeRw2(const Rw2Recipe& s)
{
    Dir ifd0;
    ifd0.setText(272, s.model).set(274, {s.orientation});
    ifd0.set(2, {s.width}).set(3, {s.height});
    if (s.top >= 0)
        ifd0.set(4, {uint32_t(s.top)});
    if (s.left >= 0)
        ifd0.set(5, {uint32_t(s.left)});
    if (s.imageHeight >= 0)
        ifd0.set(6, {uint32_t(s.imageHeight)});
    if (s.imageWidth >= 0)
        ifd0.set(7, {uint32_t(s.imageWidth)});
    if (s.filters >= 0)
        ifd0.set(9, {uint32_t(s.filters)});
    if (s.bits >= 0)
        ifd0.set(10, {uint32_t(s.bits)});
    if (s.compression >= 0)
        ifd0.set(11, {uint32_t(s.compression)});
    if (s.compressionParam >= 0)
        ifd0.set(45, {uint32_t(s.compressionParam)});
    if (s.black.size() == 3)
        ifd0.set(28, {s.black[0]}).set(29, {s.black[1]}).set(30, {s.black[2]});
    if (s.wb.size() == 3)
        ifd0.set(36, {s.wb[0]}).set(37, {s.wb[1]}).set(38, {s.wb[2]});
    if (s.rowsPerStrip)
        ifd0.setLong(278, {s.rowsPerStrip});
    if (!s.data.isEmpty()) {
        ifd0.strips = {s.data};
        if (s.rawDataOffset) {
            ifd0.stripTag = 280;
            ifd0.setLong(273, {0xFFFFFFFFu});
        }
    }
    if (!s.jpeg.isEmpty())
        ifd0.blocks[46] = s.jpeg;
    return buildRaw(s.bigEndian, {ifd0}, 85);
}

// A maker note built on its own, in its own byte order: `prefix`, then the
// directory with offsets counted from the note's first byte (placed in the
// file as an UNDEFINED block, it needs no file position).
inline QByteArray noteBytes(bool bigEndian, const QByteArray& prefix, const Dir& dir)
{
    Writer w(bigEndian);
    w.out.bytes(prefix);
    w.write(dir, 0);
    w.finish();
    return w.out.data();
}

// An EXIF "CFAPattern" value: two 16-bit repeat counts, then the 2 x 2 cell.
inline QByteArray exifCfa(const Cfa& cfa)
{
    QByteArray b("\x00\x02\x00\x02", 4);
    for (int c : cfa.c)
        b.append(char(c));
    return b;
}

// A Pentax "HuffmanTable" value: the word h (n = (h + 12) % 16), 12 unread
// bytes, the n codes and the n lengths.
inline QByteArray pentaxHuffmanValue(bool bigEndian, unsigned h, const std::vector<unsigned>& codes,
                                     const std::vector<unsigned>& lengths)
{
    TiffBytes out(bigEndian);
    out.u16(h);
    out.bytes(QByteArray(12, '\0'));
    for (unsigned c : codes)
        out.u16(c);
    for (unsigned l : lengths)
        out.bytes(QByteArray(1, char(l)));
    return out.data();
}

struct PefRecipe {
    bool bigEndian = false;
    QByteArray make = "PENTAX Corporation";
    QByteArray model = "PENTAX TestCam";
    bool exif = true;
    bool makerNote = true;
    bool aocForm = true;               // else the "PENTAX" form
    bool noteBigEndian = false;        // the "PENTAX" form's own order
    bool emptyIfd0 = false;
    uint32_t width = 64, height = 48;  // sensor
    int bits = 12;                     // -1: tag left out
    uint32_t compression = 1;
    std::vector<QByteArray> strips;    // empty: none
    uint32_t rowsPerStrip = 0;         // 0: tag left out
    QByteArray cfa = exifCfa(kGRBG);   // empty: tag left out
    uint16_t orientation = 1;
    QByteArray preview1, preview2;     // JPEGs of IFD1 and IFD2
    QByteArray huffman;                // "HuffmanTable"; empty: left out
    std::vector<uint32_t> whitePoint, blackLevel;
    uint32_t modelId = 0;              // 0: left out
    QByteArray lens;                   // "LensType" bytes
    std::vector<std::pair<unsigned, std::vector<uint32_t>>> noteTags;  // further SHORT entries
};

inline QByteArray makePef(const PefRecipe& s)
{
    Dir ifd0;
    if (!s.emptyIfd0) {
        ifd0.setText(271, s.make).setText(272, s.model).set(274, {s.orientation});
        ifd0.setLong(256, {s.width}).setLong(257, {s.height}).set(259, {s.compression});
        if (s.bits >= 0)
            ifd0.set(258, {uint32_t(s.bits)});
        if (s.rowsPerStrip)
            ifd0.setLong(278, {s.rowsPerStrip});
        ifd0.strips = s.strips;
    }
    if (s.exif && !s.emptyIfd0) {
        Dir exif;
        exif.set(33434, {1, 100}, kRational).set(34855, {200});
        if (!s.cfa.isEmpty())
            exif.setBytes(41730, s.cfa);
        if (s.makerNote) {
            Dir note;
            note.set(0x0000, {3, 0, 0, 0}, kByte);
            if (!s.huffman.isEmpty())
                note.setBytes(0x0220, s.huffman);
            if (!s.whitePoint.empty())
                note.set(0x0201, s.whitePoint);
            if (!s.blackLevel.empty())
                note.set(0x0200, s.blackLevel);
            if (s.modelId)
                note.setLong(0x0005, {s.modelId});
            if (!s.lens.isEmpty())
                note.setBytes(0x003F, s.lens, kByte);
            for (const auto& t : s.noteTags)
                note.set(t.first, t.second);
            if (s.aocForm) {
                QByteArray prefix("AOC\0", 4);
                prefix += s.bigEndian ? "MM" : "II";
                exif.notes[37500] = MakerNoteBlock{prefix, std::make_shared<Dir>(note), 0, true};
            } else {
                QByteArray prefix("PENTAX \0", 8);
                prefix += s.noteBigEndian ? "MM" : "II";
                exif.blocks[37500] = noteBytes(s.noteBigEndian, prefix, note);
            }
        }
        ifd0.pointers[34665] = {kLong, exif};
    }
    std::vector<Dir> chain{ifd0};
    if (!s.preview1.isEmpty() || !s.preview2.isEmpty()) {
        for (const QByteArray* jpeg : {&s.preview1, &s.preview2}) {
            Dir d;
            d.setLong(254, {1});
            if (!jpeg->isEmpty()) {
                d.offsetOf[513] = *jpeg;
                d.setLong(514, {uint32_t(jpeg->size())});
            }
            chain.push_back(d);
        }
    }
    return buildRaw(s.bigEndian, chain);
}

struct OrfRecipe {
    QByteArray signature = "IIRO";
    QByteArray model = "TestCam";
    uint32_t width = 64, length = 48;  // "ImageWidth", "ImageLength"
    int bits = 12;                     // -1: tag left out
    int photometric = -1;              // -1: tag left out
    std::vector<QByteArray> strips;
    uint32_t rowsPerStrip = 0;         // 0: tag left out
    bool rowsPerStripZero = false;     // the tag with 0
    QByteArray cfa = exifCfa(kRGGB);   // empty: tag left out
    uint16_t orientation = 1;
    enum Note { None, Long, Short } note = Long;
    bool noteBigEndian = false;        // the long header's order
    QByteArray noteMark;               // the long header's mark in place of "II" or "MM"
    Dir main;                          // main directory entries
    Dir processing;                    // 0x2040 by pointer; empty: left out
    bool processingEmbedded = false;   // 0x2040 as an UNDEFINED block instead
    Dir rawInfo, equipment;            // 0x3000, 0x2010 by pointer
    QByteArray thumbnail;              // 0x0100 "ThumbnailImage"
    bool bigEndian() const { return signature.startsWith("MM"); }
};

// A directory of inline values only, as bytes: it reads alike wherever placed.
inline QByteArray inlineDirBytes(bool bigEndian, const Dir& d)
{
    Writer w(bigEndian);
    w.write(d, 0);
    return w.out.data();
}

inline QByteArray makeOrf(const OrfRecipe& s)
{
    Dir ifd0;
    ifd0.setText(271, "OLYMPUS CORPORATION").setText(272, s.model).set(274, {s.orientation});
    ifd0.setLong(256, {s.width}).setLong(257, {s.length});
    if (s.bits >= 0)
        ifd0.set(258, {uint32_t(s.bits)});
    if (s.photometric >= 0)
        ifd0.set(262, {uint32_t(s.photometric)});
    if (s.rowsPerStrip || s.rowsPerStripZero)
        ifd0.setLong(278, {s.rowsPerStrip});
    ifd0.strips = s.strips;
    Dir exif;
    exif.set(33434, {1, 100}, kRational).set(34855, {200});
    if (!s.cfa.isEmpty())
        exif.setBytes(41730, s.cfa);
    if (s.note != OrfRecipe::None) {
        const bool big = s.note == OrfRecipe::Long ? s.noteBigEndian : s.bigEndian();
        Dir main = s.main;
        if (!s.thumbnail.isEmpty())
            main.setBytes(0x0100, s.thumbnail);
        if (!s.processing.tags.empty()) {
            if (s.processingEmbedded)
                main.setBytes(0x2040, inlineDirBytes(big, s.processing));
            else
                main.pointers[0x2040] = {kIfdType, s.processing};
        }
        if (!s.rawInfo.tags.empty())
            main.pointers[0x3000] = {kIfdType, s.rawInfo};
        if (!s.equipment.tags.empty())
            main.pointers[0x2010] = {kIfdType, s.equipment};
        if (s.note == OrfRecipe::Long) {
            QByteArray prefix("OLYMPUS\0", 8);
            prefix += s.noteMark.size() == 2 ? s.noteMark : big ? QByteArray("MM") : QByteArray("II");
            prefix += QByteArray("\x00\x03", 2);
            exif.blocks[37500] = noteBytes(big, prefix, main);
        } else {
            exif.notes[37500] = MakerNoteBlock{QByteArray("OLYMP\0\x01\x00", 8), std::make_shared<Dir>(main), 0, true};
        }
    }
    ifd0.pointers[34665] = {kLong, exif};
    return buildRaw(s.bigEndian(), {ifd0}, 42, s.signature);
}

// A read-only buffer over its own copy of the bytes.
struct MemoryFile {
    explicit MemoryFile(const QByteArray& bytes) : data(bytes), buffer(&data) { buffer.open(QIODevice::ReadOnly); }
    QByteArray data;
    QBuffer buffer;
};

} // namespace RawBuild
} // namespace OmbriTest
