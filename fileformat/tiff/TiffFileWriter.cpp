// The file half of the TIFF writer: the header, IFD0 with the image's
// description, metadata and profile, and IFD1 with a small RGB thumbnail.
// Directories are composed as node trees whose names the directory engine
// turns into tags; the pixel half (TiffImageWriter.cpp) writes each directory
// with its strips or tiles.

#include "fileformat/tiff/TiffFileStruct.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QImage>

#include <algorithm>
#include <memory>

#include "cmm/cProfile.h"
#include "datastorage/colorbridge/ImageBridges.h"
#include "datastorage/planes/PixelPlane.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/MetaDataNodes.h"
#include "fileformat/PDataNode.h"
#include "fileformat/common/JpegExif.h"
#include "fileformat/common/RasterCommon.h"
#include "fileformat/common/SaveOptionsRecords.h"
#include "fileformat/tiff/TiffCodec.h"
#include "fileformat/tiff/TiffJpegCodec.h"
#include "fileformat/tiff/TiffLZWCodec.h"
#include "fileformat/tiff/TiffPackBitsCodec.h"
#include "fileformat/tiff/TiffZipCodec.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

namespace {

PDataNode repeated(const char* name, unsigned value, unsigned count)
{
    PDataNode n;
    n.SetName(name);
    for (unsigned i = 0; i < count; ++i)
        n.AddValue(value);
    return n;
}

unsigned photometricFor(ColorSpace space, unsigned compression)
{
    switch (space) {
    case ColorSpace::Gray: return 1;
    case ColorSpace::CMYK: return 5;
    case ColorSpace::Lab: return 8;
    default: return compression == 7 ? 6 : 2;
    }
}

// ColorSpace of the EXIF directory: sRGB only for an RGB plane whose profile
// says it is sRGB (or is not an RGB profile at all).
unsigned exifColorSpace(const PixelPlane& plane, ColorSpace space)
{
    if (space != ColorSpace::RGB || plane.profile.isNull())
        return 65535;
    if (plane.profile->colorSpace != CMM::iccSignature('R', 'G', 'B', ' '))
        return 1;
    return ProfileDescription(plane.profile).startsWith(QLatin1String("sRGB")) ? 1 : 65535;
}

QByteArray serialise(const SmartPtr<CMM::cProfile>& profile)
{
    QBuffer buffer;
    if (!profile->Save(buffer))
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Can not write the color profile!"));
    return buffer.data();
}

} // namespace

void TiffFileStruct::WriteData(const FileSaveOptionsTiff& options, ProgressData* progress)
{
    const PixelPlane& plane = options.plane;
    const shared_ptr<MetaData>& metadata = options.metadata;
    const ColorSpace space = plane.channelSet(cfColor).colorSpace();
    if (space != ColorSpace::Gray && space != ColorSpace::RGB && space != ColorSpace::CMYK &&
        space != ColorSpace::Lab)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
    const ChannelType type = plane.colorChannelType();
    const unsigned bytesPerSample = type == ctUInt8 ? 1 : (type == ctUInt16 ? 2 : 4);
    const bool alpha = (options.caps & eCapAlpha) && (options.used & eCapAlpha) && plane.hasChannel(Channel::Alpha);
    const bool useProfile = (options.caps & eCapProfile) && (options.used & eCapProfile);
    const bool useExif = (options.caps & eCapExif) && (options.used & eCapExif);
    const unsigned colourSamples = unsigned(plane.channelSet(cfColor).size());

    // Compression: JPEG takes 8-bit samples without alpha only, and never Lab
    // (its signed a and b jump at neutral; the loss would blur that jump into
    // strong colour), which goes out as Deflate instead.
    unsigned compression = options.compression;
    if (compression == 32946)
        compression = 8;
    if (compression != 5 && compression != 7 && compression != 8 && compression != 32773)
        compression = 1;
    if (compression == 7 && space == ColorSpace::Lab)
        compression = 8;
    if (compression == 7 && (bytesPerSample != 1 || alpha))
        compression = 1;
    const bool jpeg = compression == 7;
    TIFFPlanarConfiguration planar = options.planar == 2 && !jpeg ? TiffPlanarSeparate : TiffPlanarContiguous;
    const int division = options.division;
    unsigned rowsPerStrip = std::max(1u, options.rowsPerStrip);
    // A JPEG strip holds whole 16-row blocks of the subsampled chroma.
    if (jpeg)
        rowsPerStrip = (rowsPerStrip + 15) / 16 * 16;
    const unsigned tileWidth = std::max(1u, options.tileWidth);
    const unsigned tileHeight = std::max(1u, options.tileHeight);

    // Fields the codecs read when they are made.
    ImageWidth = uint32_t(plane.size.width);
    ImageLength = uint32_t(plane.size.height);
    Compression = compression;
    SamplesPerPixel = colourSamples + (alpha ? 1 : 0);
    BitsPerSample = 8 * bytesPerSample;
    PlanarConfiguration = planar;
    TileWidth = tileWidth;
    TileLength = tileHeight;
    Tiled = division == 2;
    RowsPerStrip = division == 1 ? rowsPerStrip : ImageLength;
    // RGB JPEG goes through YCbCr with halved chroma; CMYK JPEG keeps every ink
    // at full resolution (other readers refuse subsampled CMYK).
    const bool subsampled = jpeg && space == ColorSpace::RGB;
    YCbCrSubSampling[0] = YCbCrSubSampling[1] = subsampled ? 2 : 1;
    WriteColorSpace = space;
    PhotometricInterpretation = photometricFor(space, compression);
    ExtraSamples.clear();
    if (alpha)
        ExtraSamples.push_back(2);

    const WriterResolution resolution = ResolutionForWriter(metadata);
    XResolution = resolution.x;
    YResolution = resolution.y;
    ResolutionUnit = uint16_t(resolution.unit);

    QByteArray description, make, model, author, copyright;
    QDateTime created;
    if (!metadata.isNull()) {
        const MetaDataSection::ptr_t& loaded = metadata->GetSection("/TMP/IFD0");
        if (!loaded.isNull() && loaded->IsExistValue("ImageDescription"))
            description = loaded->GetValue("ImageDescription").toString().toLocal8Bit();
        const MetaDataSection::ptr_t& std = metadata->GetSection("/STD");
        if (!std.isNull() && useExif) {
            make = std->GetValue("Make").toByteArray();
            model = std->GetValue("Model").toByteArray();
            created = std->GetValue("CreationDate").toDateTime();
            author = std->GetValue("Author").toString().toLocal8Bit();
            copyright = std->GetValue("Copyright").toString().toLocal8Bit();
        }
    }

    // The profile is serialised before anything is written: one that cannot be
    // fails the save instead of leaving a file without it.
    SmartPtr<CMM::cProfile> profile = useProfile && !plane.profile.isNull() ? plane.profile : DefaultProfile(space);
    QByteArray profileBytes;
    if (!profile.isNull())
        profileBytes = serialise(profile);

    WriteWord(ByteOrder());
    WriteWord(42);
    WriteLong(8);

    PContainerNode ifd0;
    ifd0.SetName("IFD0");
    ifd0.AddNode(PDataNode("NewSubfileType", 0u));
    ifd0.AddNode(PDataNode("ImageWidth", ImageWidth));
    ifd0.AddNode(PDataNode("ImageLength", ImageLength));
    ifd0.AddNode(repeated("BitsPerSample", BitsPerSample, SamplesPerPixel));

    std::shared_ptr<Codecs::BaseCodec> codec;
    switch (compression) {
    case 5: codec = std::make_shared<Codecs::TiffLZWCodec>(this); break;
    case 8: codec = std::make_shared<Codecs::TiffZipCodec>(this); break;
    case 32773: codec = std::make_shared<Codecs::TiffPackBitsCodec>(this); break;
    case 7: {
        auto jpegCodec = std::make_shared<Codecs::TiffJpegCodec>(this, options.quality);
        JPEGTables = jpegCodec->Tables();
        codec = jpegCodec;
        break;
    }
    default: codec = std::make_shared<Codecs::TiffCodec>(this); break;
    }
    SetCodec(codec);

    ifd0.AddNode(PDataNode("Compression", compression));
    ifd0.AddNode(PDataNode("PhotometricInterpretation", PhotometricInterpretation));
    if (useExif && !description.isEmpty())
        ifd0.AddNode(PDataNode("ImageDescription", description));
    if (useExif && !make.isEmpty())
        ifd0.AddNode(PDataNode("Make", make));
    if (useExif && !model.isEmpty())
        ifd0.AddNode(PDataNode("Model", model));
    ifd0.AddNode(PDataNode("Orientation", 1u));
    ifd0.AddNode(PDataNode("SamplesPerPixel", SamplesPerPixel));
    if (division == 1)
        ifd0.AddNode(PDataNode("RowsPerStrip", rowsPerStrip));
    ifd0.AddNode(PDataNode("XResolution", XResolution));
    ifd0.AddNode(PDataNode("YResolution", YResolution));
    ifd0.AddNode(PDataNode("PlanarConfiguration", unsigned(planar)));
    ifd0.AddNode(PDataNode("ResolutionUnit", unsigned(ResolutionUnit)));
    // Software and DateTime describe this save, not the image: they follow the
    // user's switch even when the image has no metadata to keep.
    if (options.used & eCapExif) {
        ifd0.AddNode(PDataNode("Software", QByteArray(OmbriSoftware)));
        ifd0.AddNode(PDataNode("DateTime", QDateTime::currentDateTime()));
        if (!author.isEmpty())
            ifd0.AddNode(PDataNode("Artist", author));
    }
    if (division == 2) {
        ifd0.AddNode(PDataNode("TileWidth", tileWidth));
        ifd0.AddNode(PDataNode("TileLength", tileHeight));
    }
    // The plane's alpha is straight: other readers must not take it as
    // premultiplied.
    if (alpha)
        ifd0.AddNode(PDataNode("ExtraSamples", 2u));
    if (bytesPerSample == 4)
        ifd0.AddNode(repeated("SampleFormat", 3, SamplesPerPixel));
    if (jpeg)
        ifd0.AddNode(PDataNode("JPEGTables", JPEGTables));
    {
        PDataNode sampling;
        sampling.SetName("YCbCrSubSampling");
        sampling.AddValue(unsigned(YCbCrSubSampling[0]));
        sampling.AddValue(unsigned(YCbCrSubSampling[1]));
        ifd0.AddNode(sampling);
    }
    if (useExif && !copyright.isEmpty())
        ifd0.AddNode(PDataNode("Copyright", copyright));
    if (!profileBytes.isEmpty())
        ifd0.AddNode(PDataNode("InterColorProfile", profileBytes));

    if (!metadata.isNull() && useExif) {
        const QByteArray iptc = TagsFileStruct::WriteIPTC(metadata);
        if (!iptc.isEmpty())
            ifd0.AddNode(PDataNode("IPTCNAA", iptc));
        PContainerNode exif;
        MetaDataSectionToNodeContainer(exif, metadata->GetSection("/EXIF"));
        exif.SetName("EXIF");
        exif.AddNode(PDataNode("ExifVersion", QByteArray("0230")));
        exif.AddNode(PDataNode("PixelXDimension", ImageWidth));
        exif.AddNode(PDataNode("PixelYDimension", ImageLength));
        exif.AddNode(PDataNode("ColorSpace", exifColorSpace(plane, space)));
        const MetaDataSection::ptr_t& xmp = metadata->GetSection("XMP");
        if (!xmp.isNull() && xmp->IsExistValue("XMLPacket")) {
            // The image was turned upright on loading, as the directory's
            // Orientation 1 says; the packet must not turn it again.
            const QByteArray packet = UprightXmp(xmp->GetValue("XMLPacket").toByteArray());
            if (!packet.isEmpty())
                ifd0.AddNode(PDataNode("XMLPacket", packet));
        }
        if (created.isValid())
            exif.AddNode(PDataNode("DateTimeOriginal", created));
        ifd0.AddNode(exif);
        const MetaDataSection::ptr_t& gpsSection = metadata->GetSection("GPS");
        if (!gpsSection.isNull()) {
            PContainerNode gps;
            MetaDataSectionToNodeContainer(gps, gpsSection);
            gps.SetName("GPS");
            ifd0.AddNode(gps);
        }
    }

    unsigned link = 0;
    if (division == 2)
        WriteImage(ifd0, plane, alpha, planar, SizeT<int>(int(tileWidth), int(tileHeight)), link, progress);
    else
        WriteImage(ifd0, plane, alpha, planar, division == 1 ? rowsPerStrip : std::max(1u, ImageLength), link,
                   progress);

    // IFD1: the thumbnail, Deflate-compressed RGB.
    // The directory writer starts a directory at an even offset; the link
    // points where it will start.
    Seek(uint64_t(Size()));
    if (Size() & 1)
        PutChar(0);
    checkOffset();
    Seek(link);
    WriteLong(uint32_t(Size()));
    Seek(uint64_t(Size()));

    QImage rendered;
    PixelPlane thumbnail;
    if (!ThumbnailToQImage(rendered, plane, 256) || rendered.isNull() ||
        !QImage2PixelPlane(thumbnail, rendered, false, true))
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    const unsigned thumbSamples = unsigned(thumbnail.channelSet(cfColor).size()) + (alpha ? 1 : 0);
    PContainerNode ifd1;
    ifd1.SetName("IFD1");
    ifd1.AddNode(PDataNode("NewSubfileType", 1u));
    ifd1.AddNode(PDataNode("ImageWidth", unsigned(thumbnail.size.width)));
    ifd1.AddNode(PDataNode("ImageLength", unsigned(thumbnail.size.height)));
    ifd1.AddNode(repeated("BitsPerSample", 8, thumbSamples));
    ifd1.AddNode(PDataNode("Compression", 8u));
    ifd1.AddNode(PDataNode("PhotometricInterpretation", 2u));
    ifd1.AddNode(PDataNode("Orientation", 1u));
    ifd1.AddNode(PDataNode("SamplesPerPixel", thumbSamples));
    ifd1.AddNode(PDataNode("XResolution", 72.0));
    ifd1.AddNode(PDataNode("YResolution", 72.0));
    ifd1.AddNode(PDataNode("PlanarConfiguration", 1u));
    ifd1.AddNode(PDataNode("ResolutionUnit", 2u));
    if (alpha)
        ifd1.AddNode(PDataNode("ExtraSamples", 2u));
    SetCodec(std::make_shared<Codecs::TiffZipCodec>(this));
    unsigned link1 = 0;
    WriteImage(ifd1, thumbnail, alpha, TiffPlanarContiguous, unsigned(std::max(1, thumbnail.size.height)), link1,
               nullptr);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
