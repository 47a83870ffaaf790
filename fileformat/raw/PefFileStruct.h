#pragma once
// The Pentax raw structure (PEF): a TIFF file whose IFD0 holds the sensor
// image in strips and names a Pentax model, and whose EXIF directory holds the
// Pentax maker note ("AOC" form with offsets from the file's start, or
// "PENTAX" form with offsets from the note). Samples come as 16-bit words,
// 12-bit byte groups or Pentax's Huffman code, whose table is the note's
// "HuffmanTable" entry; the note's "ModelID" replaces the model text as camera
// key. Previews are the JPEGs of IFD1 and IFD2.

#include "fileformat/raw/RawFileStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class PefFileStruct : public RawFileStruct {
public:
    explicit PefFileStruct(QIODevice* device);
    ~PefFileStruct() override;

    // The signature test: a TIFF header, an IFD0 whose Model begins "PENTAX"
    // and an EXIF directory with a MakerNote entry.
    static bool IsPef(QIODevice* device);

    bool ReadMetaData(PContainerNode root) override;
    void ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int length,
                       std::set<unsigned int>* visited) override;
    virtual void SetMakerNoteDescription(PDataNode node);

    // Decodes the "HuffmanTable" value (its 16-bit numbers big-endian for
    // `order` "MM", little-endian otherwise) into the two tables below. Throws
    // "Read error!" for a value shorter than its codes and lengths or a length
    // outside 1 to 16; the tables change only when the whole value is good.
    void ReadHuffmanTable(const QByteArray& value, unsigned short order);

    // Throws "Damaged file!" for compression 65535 without a Huffman table, and
    // the decoder's "Read error!" for a table that makes no code tree.
    void SetCodec() override;
    void ReadMosaic(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) override;
    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void SetMatrix() override;
    bool LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned int size,
                       DataStorage::ProgressData* progress) override;
    std::list<SizeT<int>> GetSizesOfImages(PContainerNode root) override;

    // The focal range and widest apertures of a lens key (series << 8 | lens
    // number); empty for a key whose numbers are not known.
    static QList<float> GetLensType(unsigned int key);
    static QByteArray MakerNoteTagName(unsigned int tag);

    // ---- the Huffman tables of the maker note
    std::vector<unsigned char> huffmanCounts;  // element L-1: codes of L bits
    std::vector<unsigned char> huffmanValues;  // symbols in ascending code order
    // Whether EXIF gave a colour pattern; without one no mosaic is read.
    bool cfaKnown = false;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
