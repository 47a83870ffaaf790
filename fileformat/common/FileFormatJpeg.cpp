/*
 * Reads and writes JPEG files on top of JpegFileStruct, which each operation builds anew on its
 * stack. A read first passes CanLoadFile, which opens the device and tries the header; a second
 * JpegFileStruct then reads the header again, the metadata into a node tree and, where wanted, the
 * pixels. That tree serves three ends: finding the profile, finding the embedded thumbnail and
 * filling the MetaData. Save runs in a fixed order: compressor fields, StartCompress, metadata
 * blocks, profile, rows, FinishCompress. The bodies are lambdas run by Guard or GuardOpening, and
 * the latter turns exceptions into a false result.
 */
#include "fileformat/common/FileFormatJpeg.h"

#include <algorithm>

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>

#include "datastorage/colorbridge/ImageBridges.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/MetaDataNodes.h"
#include "fileformat/PDataNode.h"
#include "fileformat/ProgressHelper.h"
#include "fileformat/common/JpegExif.h"
#include "fileformat/common/JpegFileStruct.h"
#include "fileformat/common/RasterCommon.h"
#include "fileformat/common/SaveOptionsRecords.h"
#include "utils/WarningSink.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

namespace {

// Works on the node tree, so it has to run before NodeContainerToMetaData hands the tree over. The
// PNG reader sets the same value in the section /TMP/FileHints.
void addFileHints(PContainerNode& root)
{
    PContainerNode tmp = GetOrCreateContainer(root, "TMP");
    PContainerNode hints = GetOrCreateContainer(tmp, "FileHints");
    hints.AddNode(PDataNode("FileFormat", QStringLiteral("JPEG")));
}

// The EXIF profile wins: the second read is tried just when the first finds nothing. Call this
// after ReadMetaData, which fills root, and after the pixels are read, since both callers take
// space from the decoded plane. A profile from the file is checked against that space; a missing
// one is replaced by the default.
void loadProfile(JpegFileStruct& jpeg, PContainerNode& root, SmartPtr<CMM::cProfile>& profile, ColorSpace space)
{
    if (jpeg.LoadExifICCProfile(root, profile) || jpeg.LoadICCProfile(profile))
        FileFormatBase::VerificationProfile(profile, space);
    else
        profile = DefaultProfile(space);
}

// The block name goes into %1 untranslated, so a translation has to keep that placeholder. Save
// carries on after this warning: a block that is left out does not make the save fail.
void warnLeftOut(const char* block)
{
    WarningSink::show(QCoreApplication::translate("FileFormat", "Warning"),
                      QCoreApplication::translate("FileFormat",
                                                  "The %1 metadata is too large for a JPEG file and was not saved.")
                          .arg(QLatin1String(block)));
}

} // namespace

// Returns what work returns, or false once it throws. Three outcomes are told apart: the library's
// complaint about a foreign file goes through BadFileFormat, another FileFormatError keeps its own
// message, and anything else gets a fixed text.
bool FileFormatJpeg::GuardOpening(const std::function<bool()>& work) const
{
    try {
        return work();
    } catch (const FileFormatError& e) {
        // The case is chosen by the message text, so a change in that wording would send foreign
        // files to the SetLastError call below instead.
        if (e.message().contains(QLatin1String("Not a JPEG file")))
            return BadFileFormat();
        SetLastError(e.message());
    } catch (...) {
        SetLastError(QCoreApplication::translate("FileFormat", "Unknown exception"));
    }
    return false;
}

bool FileFormatJpeg::CanLoadFile(QIODevice* device) const
{
    if (!device)
        return false;
    // A device already open for reading is used as it is; otherwise it is opened here and left
    // open, which the other readers rely on when they build their own JpegFileStruct after this
    // check.
    if (!(device->isOpen() && device->isReadable()) && !device->open(QIODevice::ReadOnly))
        return false;
    return GuardOpening([&] {
        JpegFileStruct jpeg(device, true);
        if (jpeg.ReadHeader(false, false) == JPEG_HEADER_OK)
            return true;
        return BadFileFormat();
    });
}

ColorSpace FileFormatJpeg::TrueColorSpace(ColorSpace space) const
{
    // RGB is the fallback: whatever is neither gray nor CMYK is to be converted to it.
    return (space == ColorSpace::Gray || space == ColorSpace::CMYK) ? space : ColorSpace::RGB;
}

// The argument is ignored: samples are 8 bits wide here whatever is asked for, so a request for
// ctUInt16 also gets ctUInt8.
ChannelType FileFormatJpeg::TrueChannelType(ChannelType) const { return ctUInt8; }

ChannelSet FileFormatJpeg::TrueChannelSet(const ChannelSet& set) const
{
    const ColorSpace space = set.colorSpace();
    return ChannelSet::standardChannels(
        space == ColorSpace::CMYK ? ColorSpace::CMYK : (space == ColorSpace::Gray ? ColorSpace::Gray : ColorSpace::RGB),
        false);
}

// The order of the steps matters: the metadata tree comes first because the profile may sit in it,
// and the pixels come before the profile because their colour space is what the profile is checked
// against.
bool FileFormatJpeg::LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile,
                               shared_ptr<MetaData>& metadata, QImage* thumbnail, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    return Guard("LoadPlane", [&] {
        JpegFileStruct jpeg(device, true);
        if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK)
            return false;
        PContainerNode root;
        jpeg.GetResolution();
        jpeg.ReadMetaData(root);
        jpeg.ReadScaledImage(plane, 1, true, jpeg.orientation, progress);
        const ColorSpace space = plane.channelSet(cfColor).colorSpace();
        loadProfile(jpeg, root, profile, space);
        // A null metadata pointer means the caller does not want it, and the load goes on;
        // LoadMetaInfo treats the same case as a failure.
        if (!metadata.isNull()) {
            addFileHints(root);
            jpeg.AddStdContainer(root);
            NodeContainerToMetaData(metadata, root);
        }
        if (thumbnail) {
            PixelPlane preview;
            // The embedded thumbnail is tried first, as it spares a second decoding of the main
            // image.
            if (jpeg.LoadThumbnail(root, preview, 256, nullptr)) {
                ThumbnailToQImage(*thumbnail, preview, 256);
            } else {
                // The first decoding has used up this decoder's pass through the image, so the
                // header is read again before the reduced decoding can start.
                if (jpeg.ReadHeader(true, false) != JPEG_HEADER_OK)
                    return false;
                // The reduced decoding aims at 512 although the thumbnail is made for 256, which
                // leaves spare pixels for the final scaling.
                const unsigned n = ReductionStep(unsigned(plane.size.width), unsigned(plane.size.height), 512);
                jpeg.ReadScaledImage(preview, n, false, jpeg.orientation, nullptr);
                // These pixels come from the main image, so they carry its profile into the
                // conversion to QImage.
                preview.setProfile(profile);
                ThumbnailToQImage(*thumbnail, preview, 256);
            }
        }
        CheckMonotone(plane);
        return true;
    });
}

// Decodes no pixels. A file in which ReadMetaData finds nothing gives false and leaves metadata
// untouched, whereas LoadPlane ignores that result.
bool FileFormatJpeg::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    if (!CanLoadFile(device) || metadata.isNull())
        return false;
    return Guard(nullptr, [&] {
        JpegFileStruct jpeg(device, true);
        if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK)
            return false;
        PContainerNode root;
        if (!jpeg.ReadMetaData(root))
            return false;
        addFileHints(root);
        jpeg.AddStdContainer(root);
        NodeContainerToMetaData(metadata, root);
        return true;
    });
}

bool FileFormatJpeg::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device))
        return false;
    return Guard(nullptr, [&] {
        JpegFileStruct jpeg(device, true);
        // The first flag is false here and in CanLoadFile, the two places that do not go on to
        // ReadMetaData; the operations that do pass true.
        if (jpeg.ReadHeader(false, true) != JPEG_HEADER_OK)
            return BadFileFormat();
        return jpeg.GetImageInfo(info);
    });
}

std::list<SizeT<int>> FileFormatJpeg::GetThumbnailSizes(QIODevice* device) const
{
    std::list<SizeT<int>> sizes;
    if (!CanLoadFile(device))
        return sizes;
    // The result is dropped on purpose of the return type: the caller sees a failure just as a
    // list without entries, unless sizes had been added before it. A file without metadata yields
    // one entry, the size of the image itself.
    GuardOpening([&] {
        JpegFileStruct jpeg(device, true);
        if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK)
            return BadFileFormat();
        PContainerNode root;
        if (jpeg.ReadMetaData(root))
            sizes = jpeg.GetSizesOfImages(root);
        else
            sizes.push_back(SizeT<int>(int(jpeg.Width()), int(jpeg.Height())));
        return true;
    });
    return sizes;
}

bool FileFormatJpeg::LoadThumbnail(QIODevice* device, QImage& image, unsigned size, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    return Guard(nullptr, [&] {
        JpegFileStruct jpeg(device, true);
        if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK)
            return false;
        PContainerNode root;
        PixelPlane plane;
        // An embedded thumbnail ends the work here without touching the main image. If there is no
        // metadata or no usable thumbnail, the image is decoded at a reduced size picked from its
        // dimensions and the requested size.
        if (jpeg.ReadMetaData(root) && jpeg.LoadThumbnail(root, plane, size, progress))
            return ThumbnailToQImage(image, plane, int(size));
        jpeg.ReadScaledImage(plane, ReductionStep(jpeg.Width(), jpeg.Height(), size), false, jpeg.orientation,
                             progress);
        ProfilePtr profile;
        loadProfile(jpeg, root, profile, plane.channelSet(cfColor).colorSpace());
        plane.setProfile(profile);
        return ThumbnailToQImage(image, plane, int(size));
    });
}

FileFormatBase::OptionsPtr FileFormatJpeg::CreateNativeSaveOptions(ColorSpace space, ChannelType type,
                                                                   const SizeT<int>&, eBaseCaps caps,
                                                                   eLostFeatures lost) const
{
    // The last argument is the sole difference between the two factories: false here, true in
    // CreateSaveOptions. The image size plays no part in either.
    return OptionsPtr(new FileSaveOptionsJpeg(this, space, type, caps, lost, false));
}

FileFormatBase::OptionsPtr FileFormatJpeg::CreateSaveOptions(ColorSpace space, ChannelType type,
                                                             const SizeT<int>&, eBaseCaps caps,
                                                             eLostFeatures lost) const
{
    return OptionsPtr(new FileSaveOptionsJpeg(this, space, type, caps, lost, true));
}

bool FileFormatJpeg::Save(const OptionsPtr& options, ProgressData* progress) const
{
    return Guard("Save", [&] {
        FileSaveOptionsBase& record = *options.get();
        // A record of another type is accepted too: jpegRecord is then null, the colour model
        // follows from the plane and the quality is 90.
        const auto* jpegRecord = dynamic_cast<const FileSaveOptionsJpeg*>(&record);
        const PixelPlane& plane = record.plane;
        const int width = plane.size.width, height = plane.size.height;
        const ColorSpace space = plane.channelSet(cfAll).colorSpace();
        // The codes are those of the switch below: 1 gray, 2 RGB, 4 CMYK. Without a JPEG record a
        // space other than gray or CMYK counts as 2; a record with another code, such as 3, ends
        // in the default branch and the save fails before anything is compressed.
        const int model = jpegRecord ? jpegRecord->colorModel
                                     : (space == ColorSpace::Gray ? 1 : (space == ColorSpace::CMYK ? 4 : 2));
        const unsigned quality = jpegRecord ? jpegRecord->quality : 90;
        // A feature is written when it is both possible (caps) and chosen (used); one bit alone is
        // not enough.
        const bool useProfile = (record.caps & eCapProfile) && (record.used & eCapProfile);
        const bool useExif = (record.caps & eCapExif) && (record.used & eCapExif);

        JpegFileStruct jpeg(record.device);
        jpeg_compress_struct* c = jpeg.compressor();
        c->image_width = JDIMENSION(width);
        c->image_height = JDIMENSION(height);
        switch (model) {
        case 1: c->in_color_space = JCS_GRAYSCALE; c->input_components = 1; break;
        case 2: c->in_color_space = JCS_RGB; c->input_components = 3; break;
        case 4: c->in_color_space = JCS_CMYK; c->input_components = 4; break;
        default:
            qCritical("FileFormatJpeg::Save() : Unsupported color space\n");
            SetLastError(QCoreApplication::translate("FileFormat", "Unsupported color space!"));
            return false;
        }
        // libjpeg derives its defaults from the input colour space, so the fields above must be
        // set first. The settings below must follow, or the defaults would overwrite them, and all
        // of them must stand before StartCompress.
        jpeg.SetDefaults();
        c->optimize_coding = TRUE;
        jpeg.SetQuality(int(quality));
        c->write_Adobe_marker = TRUE;
        const WriterResolution res = ResolutionForWriter(record.metadata);
        // The two unit codes differ: in the metadata 2 means inch, while in the JPEG header 1 is
        // dots per inch and 2 dots per centimetre. The density fields have 16 bits, hence the
        // clamp: 70000 would be stored as 65535.
        c->density_unit = res.unit == 2 ? 1 : 2;
        c->X_density = UINT16(ClampToInteger(res.x, 0, 65535.0));
        c->Y_density = UINT16(ClampToInteger(res.y, 0, 65535.0));
        // libjpeg accepts extra markers just between the start of compression and the first row,
        // so EXIF, XMP, IPTC and the profile all have to be written in the stretch from here to
        // the row loop.
        jpeg.StartCompress(true);

        if (!record.metadata.isNull()) {
            const MetaDataSection::ptr_t& std = record.metadata->GetSection("/STD");
            PContainerNode ifd0;
            ifd0.SetName("IFD0");
            // Orientation 1 means upright: the rows are written in the order the plane holds them,
            // so a reader must not turn them. These four nodes and the thumbnail go to WriteExif
            // even when useExif is false; that flag governs just the descriptive parts.
            ifd0.AddNode(PDataNode("Orientation", 1u));
            ifd0.AddNode(PDataNode("XResolution", res.x));
            ifd0.AddNode(PDataNode("YResolution", res.y));
            ifd0.AddNode(PDataNode("ResolutionUnit", res.unit));
            if (useExif) {
                ifd0.AddNode(PDataNode("Software", QByteArray(OmbriSoftware)));
                ifd0.AddNode(PDataNode("DateTime", QDateTime::currentDateTime()));
                QDateTime created;
                if (!std.isNull()) {
                    created = std->GetValue("CreationDate").toDateTime();
                    const struct {
                        const char* from;
                        const char* to;
                    } texts[] = {{"Make", "Make"}, {"Model", "Model"}, {"Author", "Artist"}, {"Copyright", "Copyright"}};
                    // Author is stored under the EXIF name Artist, the other three keep their
                    // names. An empty text adds no node, so the file gets no blank tags.
                    for (const auto& t : texts) {
                        const QString text = std->GetValue(t.from).toString();
                        if (!text.isEmpty())
                            ifd0.AddNode(PDataNode(t.to, text.toLocal8Bit()));
                    }
                }
                // The loaded description stays with the image, as the TIFF writer keeps it.
                const MetaDataSection::ptr_t& loaded = record.metadata->GetSection("/TMP/IFD0");
                if (!loaded.isNull() && loaded->IsExistValue("ImageDescription"))
                    ifd0.AddNode(PDataNode("ImageDescription", loaded->GetValue("ImageDescription")));
                PContainerNode exif;
                exif.SetName("EXIF");
                MetaDataSectionToNodeContainer(exif, record.metadata->GetSection("/EXIF"));
                exif.SetName("EXIF");
                // Version and pixel size come from this save, not from the loaded section, because
                // the plane may have another size than the file it came from.
                exif.AddNode(PDataNode("ExifVersion", QByteArray("0230")));
                exif.AddNode(PDataNode("PixelXDimension", width));
                exif.AddNode(PDataNode("PixelYDimension", height));
                unsigned colorSpaceTag;
                // In EXIF 1 stands for sRGB and 65535 for uncalibrated. A profile decides by the
                // start of its description; without one, RGB is taken as sRGB and gives 1, while
                // gray and CMYK give 65535.
                if (!plane.profile.isNull())
                    colorSpaceTag = ProfileDescription(plane.profile).startsWith(QLatin1String("sRGB")) ? 1 : 65535;
                else
                    colorSpaceTag = model == 2 ? 1 : 65535;
                exif.AddNode(PDataNode("ColorSpace", colorSpaceTag));
                // The date stays invalid when the /STD section is missing or has no CreationDate,
                // and then no tag is written rather than an empty one.
                if (created.isValid())
                    exif.AddNode(PDataNode("DateTimeOriginal", created));
                ifd0.AddNode(exif);
                PContainerNode gps;
                MetaDataSectionToNodeContainer(gps, record.metadata->GetSection("GPS"));
                gps.SetName("GPS");
                ifd0.AddNode(gps);
            }
            PContainerNode ifd1;
            ifd1.SetName("IFD1");
            ifd1.AddNode(PDataNode("Orientation", 1u));
            ifd1.AddNode(PDataNode("XResolution", 72.0));
            ifd1.AddNode(PDataNode("YResolution", 72.0));
            ifd1.AddNode(PDataNode("ResolutionUnit", 2u));
            // IFD1 describes the thumbnail, and 6 is the TIFF compression code for JPEG data,
            // matching the bytes added below.
            ifd1.AddNode(PDataNode("Compression", 6u));
            ifd1.AddNode(PDataNode("JPEGInterchangeFormatArray", JpegFileStruct::MakeThumbnail(plane)));
            // Too large with its thumbnail: without it; still too large: left out,
            // and the user hears of it.
            if (!jpeg.WriteExif(ifd0, ifd1)) {
                PContainerNode bare;
                bare.SetName("IFD1");
                if (!ExifEngineAvailable()) {
                    // nothing was built: there is no EXIF to lose
                } else if (!jpeg.WriteExif(ifd0, bare)) {
                    warnLeftOut("EXIF");
                }
            }
            // XMP and IPTC have no switch of their own: they follow the EXIF choice, and each is
            // warned about separately.
            if (useExif) {
                if (!jpeg.WriteXMP(record.metadata))
                    warnLeftOut("XMP");
                if (!jpeg.WriteIPTC(record.metadata))
                    warnLeftOut("IPTC");
            }
        }

        // An unwanted or missing profile is replaced by the default for the colour space, so
        // switching the option off does not by itself leave the file without one.
        ProfilePtr profile = useProfile && !plane.profile.isNull() ? plane.profile : DefaultProfile(space);
        if (!profile.isNull()) {
            QBuffer buffer;
            // A profile that cannot be serialised is skipped, and the image is still saved.
            if (profile->Save(buffer)) {
                const QByteArray bytes = buffer.data();
                jpeg.WriteProfile(reinterpret_cast<const unsigned char*>(bytes.constData()), unsigned(bytes.size()));
            }
        }

        ProgressHelper steps(progress);
        steps.SetTotal(height);
        const PixelFormat layout = plane.pixelFormat(cfColor);
        // Rows come out of the plane a tile row (64 rows) at a time: far fewer
        // tile look-ups than one transfer per row.
        constexpr int kBand = 64;
        // Counts one byte per sample, with the number of samples taken from the colour model,
        // while layout comes from the plane; both must describe the same pixels. An RGB image 1000
        // wide has rows of 3000 bytes and a band of 192000.
        const size_t rowBytes = size_t(width) * size_t(c->input_components);
        std::vector<unsigned char> band(rowBytes * kBand, 0);
        const int rowsTotal = int(c->image_height);
        int bandTop = 0, inBand = 0;
        while (c->next_scanline < c->image_height) {
            const int y = int(c->next_scanline);
            // Refills the band when the next row lies outside it. As inBand starts at 0, row 0
            // triggers the first fill. With 150 rows the fills happen at 0, 64 and 128, the last
            // one holding 22 rows.
            if (y < bandTop || y >= bandTop + inBand) {
                bandTop = y;
                inBand = std::min(kBand, rowsTotal - y);
                getData(plane, RectT<int>(0, y, width, y + inBand), band.data(), unsigned(rowBytes), layout);
                // CMYK goes into the file inverted, after the Adobe convention: 0 becomes 255 and
                // 200 becomes 55. Just the rows filled in this pass are inverted, once per fill.
                if (model == 4)
                    for (size_t i = 0, n = rowBytes * size_t(inBand); i < n; ++i)
                        band[i] = uint8_t(255 - band[i]);
            }
            // The offset is relative to the band: row 70 is row 6 of the band that starts at 64.
            unsigned char* rows[1] = {band.data() + rowBytes * size_t(y - bandTop)};
            // Writing a row advances next_scanline, which is what moves the loop on; there is no
            // counter of its own.
            jpeg.WriteScanlines(rows, 1);
            steps.NextStep();
        }
        // Must come after the last row: libjpeg refuses to finish an image that lacks rows, and
        // the end of the file is written here.
        jpeg.FinishCompress();
        return true;
    });
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
