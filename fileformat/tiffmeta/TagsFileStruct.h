#pragma once
// The TIFF directory engine: a byte stream that reads the header and the
// directories of a TIFF structure into a file metadata tree (one container per
// directory, one data node per entry, named by the tag dictionaries, with the
// EXIF, GPS, interoperability and sub-directories, the JPEG thumbnail, IPTC and
// XMP), lists the images a file holds, and writes directories back.
//
// Reading is hostile-input safe: every count times value size is checked, in 64
// bits, against what lies behind its offset before anything is allocated (too
// much is "Bad TIFF tag!"); each directory is read at most once (the visited
// set) and sub-directories are followed at most kMaxDepth deep. The directory
// readers catch every error themselves, keep what was read before it, restore
// the stream position and report through their result; a main or
// sub-directory whose entry could not be read carries the attribute
// "EndedEarly" (true), as the entries behind it are missing.
//
// Writing follows TIFF 6.0: entries in ascending tag order, the directory and
// every value of its data area at even offsets, ASCII values with one counted
// terminating zero, all sub-directories of one kind behind one pointer entry.

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QPair>

#include "document/MetaData.h"
#include "fileformat/BaseReadWrite.h"
#include "fileformat/PContainerNode.h"
#include "fileformat/tiffmeta/ImageListItem.h"
#include "fileformat/tiffmeta/TagTables.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class JpegSizeReader;

class TagsFileStruct : public BaseReadWrite {
public:
    // Sub-directories below a main directory chain that are still read.
    static constexpr int kMaxDepth = 16;

    // `device` is opened and kept alive by the caller; `order` as for BaseReadWrite.
    TagsFileStruct(QIODevice* device, unsigned short order);
    ~TagsFileStruct() override;

    // ---- reading -------------------------------------------------------------

    // Seeks to 0, reads the byte order word and makes the stream follow it ("II"
    // little-endian, anything else big-endian); returns the word as read.
    unsigned short ReadFormat();

    // Reads the header and the main directory chain into `root` ("TMP" with
    // "IFD0", "IFD1", ...; "EXIF", "GPS", "IPTC", "XMP" beside it). False only when
    // the header itself cannot be read; a damaged directory keeps what was read.
    // The stream stands just behind the 8-byte header afterwards.
    virtual bool ReadMetaData(PContainerNode root);
    // Hooks for the camera containers; the base does nothing.
    virtual void ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int length,
                               std::set<unsigned int>* visited);
    virtual void ReadDNGPrivateData(PContainerNode container, unsigned int offset);
    // Names an entry of a main, EXIF or interoperability directory and converts
    // text, date-time and user-comment values. Containers with private tags
    // override it and pass the other numbers on.
    virtual void SetDescription(PDataNode node);

    // Reads the chain of directories at base + offset into containers of `parent`
    // named `name` ("IFD" numbers them IFD0, IFD1, ...); `root` receives EXIF,
    // GPS, IPTC and XMP. Offsets in the directories count from `base`.
    bool ReadIFD(PContainerNode root, PContainerNode parent, unsigned int offset, const QByteArray& name,
                 std::set<unsigned int>& visited, unsigned int base);
    // Reads the 12-byte entry at the current position into `node` (attributes
    // "Id", "Type", "Length", sometimes "Offset", and the values). Throws
    // FileFormatError; leaves the stream just behind the entry.
    void GetTiffTag(PDataNode node, int base);
    bool ReadEXIF(PContainerNode root, unsigned int offset, std::set<unsigned int>& visited);
    bool ReadGPS(PContainerNode root, unsigned int offset, std::set<unsigned int>& visited);
    bool ReadOmbriIFD(PContainerNode container, unsigned int offset, std::set<unsigned int>& visited);

    static void SetGPSDescription(PDataNode node);
    void SetOmbriDescription(PDataNode node);

    // ---- images of a file ----------------------------------------------------

    // The reader of embedded JPEG sizes; the object does not own it. Without
    // one, embedded JPEG images are listed with width and height 0.
    void SetJpegSizeReader(const JpegSizeReader* reader) { m_jpegSizeReader = reader; }

    // The images of a file read by ReadMetaData: full images by page first, then
    // reduced ones, larger before smaller. Errors of the JPEG size reader reach
    // the caller.
    QList<ImageListItem> GetImageDataList(PContainerNode root);
    // The paths and the sizes of the listed images whose kind shares a bit with
    // `mask` (3: images and previews, 4: transparency masks), in list order.
    QList<QByteArray> GetListOfImages(PContainerNode root, unsigned int mask);
    QList<QPair<uint32_t, uint32_t>> GetSizesOfImages(PContainerNode root, unsigned int mask);

    // ---- IPTC and XMP (need no object) ---------------------------------------

    // Splits an IPTC IIM block into the datasets of root's "IPTC" container;
    // false when reading stopped part way (what was read stays).
    static bool ParseIPTC(PContainerNode root, QByteArray block);
    // Keeps the packet whole as the node "XMLPacket" of root's "XMP" container.
    static bool ParseXMP(PContainerNode root, QByteArray packet);
    static void SetIPTCDescription(PDataNode node);
    // The IPTC block of the document's "IPTC" section; empty when there is
    // nothing to write. Texts are UTF-8, announced by dataset 1:90 whenever one
    // holds a character beyond ASCII; values over 32,767 bytes are extended
    // datasets.
    static QByteArray WriteIPTC(const shared_ptr<MetaData>& metadata);

    // ---- writing ---------------------------------------------------------------

    // Fills `target` with the tag number, written type, count and values of
    // `source` by the first row of `table` with its name; false when no row
    // matches or the value cannot be written. `order` is the byte order of the
    // output (it decides the UTF-16 of a user comment).
    static bool ValueToTag(const PDataNode& source, PDataNode target, const TAG* table, unsigned int rows,
                           unsigned short order = BaseReadWrite::BigEndian);
    // Appends the entry of `node` to `entries` and its values to `data` when they
    // do not fit in 4 bytes (at an even position of `data`). Returns the position
    // in `entries` of the offset field that then points into `data`, else 0.
    static uint32_t WriteTag(PDataNode node, BaseReadWrite& entries, BaseReadWrite& data);
    // Appends the pointer entry for the sub-directory in `sub` (its offset fields
    // at `subOffsets`) and the sub-directory itself to `data`; the positions of
    // the moved offset fields are appended to `dataOffsets`. Returns the position
    // of the entry's offset field, or 0 when `name` names no sub-directory.
    static uint32_t WriteIfdTag(const QByteArray& name, BaseReadWrite& sub, const std::vector<unsigned int>& subOffsets,
                                BaseReadWrite& entries, BaseReadWrite& data, std::vector<unsigned int>& dataOffsets);
    // Writes the directory of `container` with its data area and sub-directories
    // ("EXIF", "GPS", "Interoperability", "SubIFD...") at the end of `out` (after
    // a pad byte when out's size is odd). Returns the number of entries (0:
    // nothing written). `offsets` receives the absolute position of every
    // offset field written, `nextPosition` that of the next-directory field.
    static int SaveTiffIfd(const PContainerNode& container, BaseReadWrite& out, std::vector<unsigned int>& offsets,
                           unsigned int& nextPosition);
    // The same, reporting where the values of StripOffsets/TileOffsets and
    // StripByteCounts/TileByteCounts lie in `out` (0 when absent).
    static int SaveTiffIfd(const PContainerNode& container, BaseReadWrite& out, std::vector<unsigned int>& offsets,
                           unsigned int& nextPosition, unsigned int& stripOffsetsPosition,
                           unsigned int& stripCountsPosition);

    // The fraction written for `value` as RATIONAL (`isSigned` false: values not
    // above 0 give 0/1, terms up to 2^32 - 1) or SRATIONAL (terms within 32-bit
    // signed). NaN gives 0/1, infinities +-1/0, magnitudes of 2^31 and more the
    // largest n/1 that fits; otherwise the closest fraction within a millionth
    // of the value whose terms fit.
    static void ToFraction(double value, bool isSigned, int64_t& numerator, int64_t& denominator);

private:
    struct DepthGuard;
    void readEntries(PContainerNode container, unsigned count, std::set<unsigned int>& visited, unsigned int base,
                     int& subCounter, PContainerNode root, bool exif);

    const JpegSizeReader* m_jpegSizeReader = nullptr;
    int m_depth = 0;
    // Bytes that out-of-line values may still take in this ReadMetaData call, so
    // that many entries sharing one large block cannot multiply it in memory
    // (-1: no limit, outside ReadMetaData).
    int64_t m_valueBudget = -1;
};

// The IPTC identifier ((record << 16) | dataset) of a metadata entry (name and
// value) whose name is in the dictionary; false otherwise.
bool GetIPTCId(const std::pair<QByteArray, QVariant>& entry, unsigned& id);

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
