#pragma once
// One JPEG stream read or written through libjpeg (release 6b interface): the
// data source over a Qt device or over a byte stream at the offset of embedded
// JPEG data, the marker processors that collect ICC, EXIF, XMP, comment and
// IPTC data while the header is read, decoding at 1/1 to 1/8 scale, and the
// compressor with its destination and marker writers.
//
// Fatal library errors leave through libjpeg's setjmp/longjmp recovery: the
// error exit jumps back to the call that entered the library, and the
// FileFormatError is thrown there, so no exception crosses the library's frames.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <jpeglib.h>

#include "cmm/cProfile.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/PixelPlane.h"
#include "document/MetaData.h"
#include "fileformat/BaseReadWrite.h"
#include "fileformat/ImageInfoStruct.h"
#include "fileformat/PContainerNode.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

// libjpeg's source manager with the stores of the marker processors.
class MyJpegSourceMgr : public jpeg_source_mgr {
public:
    MyJpegSourceMgr();
    virtual ~MyJpegSourceMgr();
    virtual bool seek(qint64 pos) = 0;
    virtual qint64 position() = 0;
    virtual qint64 read(char* data, qint64 len) = 0;
    virtual bool getChar(unsigned char& c) = 0;

    unsigned char buffer[4096];
    std::vector<std::vector<unsigned char>> iccChunks;
    QByteArray exif;
    std::vector<QString> comments;
    QByteArray iptc;
    QByteArray xmp;
};

class JpegFileStruct : public BaseReadWrite {
public:
    // Reading over a device (the flag only tells this constructor from the
    // writing one).
    JpegFileStruct(QIODevice* device, bool);
    // Reading embedded JPEG data at `offset` of `stream`.
    JpegFileStruct(BaseReadWrite* stream, unsigned int offset);
    // Writing.
    explicit JpegFileStruct(QIODevice* device);
    ~JpegFileStruct() override;

    int64_t Position() override;
    bool Seek(uint64_t position) override;
    unsigned char GetChar() override;
    using BaseReadWrite::GetChar;

    // Reading
    int ReadHeader(bool image, bool metadata);
    unsigned Width() const;
    unsigned Height() const;
    int Components() const;
    // The colour space of the library's default output (none for others).
    DataStorage::ColorSpace OutputColorSpace() const;
    void GetResolution();
    bool ReadMetaData(PContainerNode root);
    void AddStdContainer(PContainerNode root);
    bool LoadICCProfile(SmartPtr<CMM::cProfile>& profile);
    bool LoadExifICCProfile(PContainerNode root, SmartPtr<CMM::cProfile>& profile) const;
    void ReadScaledImage(DataStorage::PixelPlane& plane, unsigned int scale, bool alpha, unsigned int orientation,
                         DataStorage::ProgressData* progress);
    bool LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned int size,
                       DataStorage::ProgressData* progress);
    std::list<SizeT<int>> GetSizesOfImages(PContainerNode root);
    bool GetImageInfo(ImageInfoStruct& info);
    bool StartDecompress();
    unsigned ReadScanlines(unsigned char** rows, unsigned int count);
    bool FinishDecompress();

    // Writing
    void SetDefaults();
    void SetQuality(int quality);
    void StartCompress(bool writeAllTables);
    unsigned WriteScanlines(unsigned char** rows, unsigned int count);
    void FinishCompress();
    static QByteArray MakeThumbnail(const DataStorage::PixelPlane& plane);
    // Each answers whether the block was written; a block too large for a
    // segment is left out.
    bool WriteExif(const PContainerNode& ifd0, const PContainerNode& ifd1);
    bool WriteXMP(const shared_ptr<MetaData>& metadata);
    bool WriteIPTC(const shared_ptr<MetaData>& metadata);
    unsigned WriteProfile(const unsigned char* data, unsigned int size);
    void WriteMarker(int marker, const QByteArray& payload);

    // Largest payloads of the segments (the library's limit is 65,533 bytes).
    static constexpr int kMaxExifBlock = 65530;   // "Exif\0\0" and the TIFF data
    static constexpr int kMaxXmpPacket = 65503;   // after the 29-byte namespace
    static constexpr int kMaxIptcData = 65507;    // after the 26-byte resource head
    static constexpr int kIccChunk = 65519;
    static constexpr int kMaxScans = 500;

    double xResolution = 72.0;
    double yResolution = 72.0;
    int32_t resolutionUnit = 2;
    uint16_t orientation = 1;
    QString model;
    QString make;
    QString artist;
    QString copyright;

    jpeg_decompress_struct* decompressor() const { return m_dec.get(); }
    // The stores of the marker processors (reading objects).
    const MyJpegSourceMgr& Source() const { return *m_source; }
    jpeg_compress_struct* compressor() const { return m_enc.get(); }

    struct ErrorManager : jpeg_error_mgr {
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX + 8];
        QString ownMessage;  // set for the program's own reasons to stop
        bool hitMarker = false;  // entropy data needed bits past a marker
    };

    // Runs a library call under the error recovery; a fatal error comes back
    // here and leaves as FileFormatError.
    template <class Call>
    auto Run(Call&& call) -> decltype(call())
    {
        if (setjmp(m_err.jump))
            throwPending();
        return call();
    }

private:
    void initReading();
    [[noreturn]] void throwPending();
    void installProcessors(bool image, bool metadata);
    void checkDataEnded() const;

    std::unique_ptr<jpeg_decompress_struct> m_dec;
    std::unique_ptr<jpeg_compress_struct> m_enc;
    ErrorManager m_err;
    jpeg_progress_mgr m_progress;
    std::unique_ptr<MyJpegSourceMgr> m_source;
    struct Destination;
    std::unique_ptr<Destination> m_destination;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
