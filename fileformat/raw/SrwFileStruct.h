#pragma once
// The Samsung raw structure (SRW): a TIFF file whose IFD0 names the make
// "SAMSUNG", whose second sub-directory of IFD0 holds the sensor image, and
// whose EXIF directory holds a Samsung maker note (a bare directory whose
// offsets count from the note's first byte). Samples come plain, 12-bit packed
// or through one of Samsung's three codecs; a row-offset table (tags 40976 and
// 40977 of the raw directory) gives every row its own position and the rows
// then hold each 2 x 2 cell column by column (ReadImage2).

#include "fileformat/raw/RawFileStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class SrwFileStruct : public RawFileStruct {
public:
    explicit SrwFileStruct(QIODevice* device);
    ~SrwFileStruct() override;

    // The signature test: make "SAMSUNG" (first 7 bytes) and an EXIF maker note.
    static bool IsSrw(QIODevice* device);

    bool ReadMetaData(PContainerNode root) override;
    void ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int length,
                       std::set<unsigned int>* visited) override;
    virtual void SetMakerNoteDescription(PDataNode node);

    void SetCodec() override;
    void ReadMosaic(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) override;
    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void ReadImage2(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void SetMatrix() override;
    bool LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned int size,
                       DataStorage::ProgressData* progress) override;
    std::list<SizeT<int>> GetSizesOfImages(PContainerNode root) override;

    // The focal range and widest apertures of a Samsung lens number (empty for
    // an unknown one).
    static QList<float> GetLensType(unsigned int lens);
    // The name of a maker-note tag.
    static QByteArray MakerNoteTagName(unsigned int tag);
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
