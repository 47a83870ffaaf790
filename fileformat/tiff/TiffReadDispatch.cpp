// From a directory to pixels: the codec that fits the directory's
// Compression, the pixel reader for its sample width and format, the turn by
// Orientation, and the choice of the embedded image that best serves a
// thumbnail.
//
// Compressions whose codec is not part of this build and sample widths whose
// reader is not either are refused before a byte is read, with the same
// messages the directory reading gives ("Unsupported compression: %1",
// "Unsupported bit depth!").

#include "fileformat/tiff/TiffFileStruct.h"

#include <QBuffer>
#include <QCoreApplication>

#include <algorithm>
#include <functional>
#include <memory>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/planes/PixelPlane.h"
#include "fileformat/rawdev/CameraSensor.h"
#include "fileformat/FileFormatBase.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/common/JpegFileStruct.h"
#include "fileformat/common/RasterCommon.h"
#include "fileformat/tiff/TiffCCITTCodec.h"
#include "fileformat/tiff/TiffCodec.h"
#include "fileformat/tiff/TiffJpegCodec.h"
#include "fileformat/tiff/TiffLZWCodec.h"
#include "fileformat/tiff/TiffLZWYCbCrCodec.h"
#include "fileformat/tiff/TiffPackBitsCodec.h"
#include "fileformat/tiff/TiffSGILogCodec.h"
#include "fileformat/tiff/TiffThunderScanCodec.h"
#include "fileformat/tiff/TiffYCbCrCodec.h"
#include "fileformat/tiff/TiffZipCodec.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

namespace {

// Names the compression in the message: TiffCompressionName's answer first, then the fallbacks
// here, and for a code in neither the number itself, so 50000 is reported as "50000". It always
// throws, which lets SetCodec end a case with it.
[[noreturn]] void unsupportedCompression(uint32_t compression)
{
    QString name = TiffCompressionName(compression);
    if (name.isEmpty()) {
        switch (compression) {
        case 2: name = QStringLiteral("CCITT RLE"); break;
        case 3: name = QStringLiteral("CCITT Group 3"); break;
        case 4: name = QStringLiteral("CCITT Group 4"); break;
        case 6: case 7: name = QStringLiteral("JPEG"); break;
        case 32771: name = QStringLiteral("CCITT RLEW"); break;
        case 32809: name = QStringLiteral("ThunderScan"); break;
        case 34676: name = QStringLiteral("SGILog"); break;
        case 34677: name = QStringLiteral("SGILog24"); break;
        default: name = QString::number(compression); break;
        }
    }
    throw FileFormatError(QCoreApplication::translate("FileFormat", "Unsupported compression: %1").arg(name));
}

[[noreturn]] void unsupportedBitDepth()
{
    FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Unsupported bit depth!"));
}

using FullReader = void (TiffFileStruct::*)(ColorSpace, PixelPlane&, PixelPlane&, unsigned, ProgressData*);

// The full-size reader of the directory's samples; null for a depth no reader
// serves.
FullReader fullReader(const TiffFileStruct& tiff)
{
    // LogL and LogLuv decode into 16-bit unsigned samples whatever the
    // directory says of its bits and format.
    if (tiff.Compression == 34676 || tiff.Compression == 34677)
        return &TiffFileStruct::ReadImage16BitInt;
    // Counts only at 16, 24, 32 and 64 bits, where an integer and a float reader both exist.
    // Signed integers (SampleFormat 2) share the integer readers.
    const bool floating = tiff.SampleFormat == 3;
    switch (tiff.BitsPerSample) {
    case 1: return &TiffFileStruct::ReadImage1Bit;
    case 2: return &TiffFileStruct::ReadImage2Bit;
    case 3: return &TiffFileStruct::ReadImage3Bit;
    case 4: return &TiffFileStruct::ReadImage4Bit;
    case 5: return &TiffFileStruct::ReadImage5Bit;
    case 6: return &TiffFileStruct::ReadImage6Bit;
    case 7: return &TiffFileStruct::ReadImage7Bit;
    case 8: return &TiffFileStruct::ReadImage8Bit;
    case 9: return &TiffFileStruct::ReadImage9Bit;
    case 10: return &TiffFileStruct::ReadImage10Bit;
    case 11: return &TiffFileStruct::ReadImage11Bit;
    case 12: return &TiffFileStruct::ReadImage12Bit;
    case 13: return &TiffFileStruct::ReadImage13Bit;
    case 14: return &TiffFileStruct::ReadImage14Bit;
    case 15: return &TiffFileStruct::ReadImage15Bit;
    case 16: return floating ? &TiffFileStruct::ReadImage16BitFloat : &TiffFileStruct::ReadImage16BitInt;
    case 24: return floating ? &TiffFileStruct::ReadImage24BitFloat : &TiffFileStruct::ReadImage24BitInt;
    case 32: return floating ? &TiffFileStruct::ReadImage32BitFloat : &TiffFileStruct::ReadImage32BitInt;
    case 64: return floating ? &TiffFileStruct::ReadImage64BitFloat : &TiffFileStruct::ReadImage64BitInt;
    default: return nullptr;
    }
}

using ScaledReader = void (TiffFileStruct::*)(ColorSpace, PixelPlane&, unsigned, ProgressData*);

// The reduced-size reader of the directory's samples; null for a depth no
// reader serves.
ScaledReader scaledReader(const TiffFileStruct& tiff)
{
    // Keeps step with fullReader: a compression or depth added to one table has to be added to the
    // other, or the same file opens at full size but is refused at reduced size.
    if (tiff.Compression == 34676 || tiff.Compression == 34677)
        return &TiffFileStruct::ReadScaledImage16BitInt;
    const bool floating = tiff.SampleFormat == 3;
    switch (tiff.BitsPerSample) {
    case 1: return &TiffFileStruct::ReadScaledImage1Bit;
    case 2: return &TiffFileStruct::ReadScaledImage2Bit;
    case 3: return &TiffFileStruct::ReadScaledImage3Bit;
    case 4: return &TiffFileStruct::ReadScaledImage4Bit;
    case 5: return &TiffFileStruct::ReadScaledImage5Bit;
    case 6: return &TiffFileStruct::ReadScaledImage6Bit;
    case 7: return &TiffFileStruct::ReadScaledImage7Bit;
    case 8: return &TiffFileStruct::ReadScaledImage8Bit;
    case 9: return &TiffFileStruct::ReadScaledImage9Bit;
    case 10: return &TiffFileStruct::ReadScaledImage10Bit;
    case 11: return &TiffFileStruct::ReadScaledImage11Bit;
    case 12: return &TiffFileStruct::ReadScaledImage12Bit;
    case 13: return &TiffFileStruct::ReadScaledImage13Bit;
    case 14: return &TiffFileStruct::ReadScaledImage14Bit;
    case 15: return &TiffFileStruct::ReadScaledImage15Bit;
    case 16: return floating ? &TiffFileStruct::ReadScaledImage16BitFloat : &TiffFileStruct::ReadScaledImage16BitInt;
    case 24: return floating ? &TiffFileStruct::ReadScaledImage24BitFloat : &TiffFileStruct::ReadScaledImage24BitInt;
    case 32: return floating ? &TiffFileStruct::ReadScaledImage32BitFloat : &TiffFileStruct::ReadScaledImage32BitInt;
    case 64: return floating ? &TiffFileStruct::ReadScaledImage64BitFloat : &TiffFileStruct::ReadScaledImage64BitInt;
    default: return nullptr;
    }
}

// The first gate on the depth, ahead of the reader tables. A depth of 0 passes here and is caught
// by the null that the tables return for it.
bool supportedDepth(uint32_t bits)
{
    return bits <= 16 || bits == 24 || bits == 32 || bits == 64;
}

} // namespace

// Bytes to load for a block of `rows` rows. Uncompressed YCbCr is stored in units of h x v luma
// samples followed by one Cb and one Cr, so its size doesn't follow from the plain row size. With
// 2 x 2 subsampling, 5 pixels by 3 rows take 3 units across and 2 down, at 6 bytes each: 36 bytes.
uint64_t TiffFileStruct::UncompressedLoadBytes(uint64_t width, uint64_t rows, uint64_t plainBytes) const
{
    // The same choice as SetCodec's: only then is the YCbCr codec reading.
    if (Compression != 1 || PhotometricInterpretation != 6)
        return plainBytes;
    // A factor of 0 is read as 1, since both factors are divisors below.
    const uint64_t h = YCbCrSubSampling[0] ? YCbCrSubSampling[0] : 1;
    const uint64_t v = YCbCrSubSampling[1] ? YCbCrSubSampling[1] : 1;
    // Rounded up, because a unit that the right edge cuts is still stored whole; the last line
    // does the same for the bottom edge.
    const uint64_t mcuRow = (width + h - 1) / h * (h * v + 2);
    return mcuRow * ((rows + v - 1) / v);
}

// Chooses the codec from Compression, and in some cases from PhotometricInterpretation or the JPEG
// tables too, and hands it to the SetCodec overload that takes a pointer. Each codec is built on
// this object, so the directory's fields have to be set before the call.
void TiffFileStruct::SetCodec()
{
    std::shared_ptr<Codecs::BaseCodec> codec;
    switch (Compression) {
    case 1:
        // UncompressedLoadBytes repeats this condition to size its blocks; the two have to change
        // together.
        if (PhotometricInterpretation == 6)
            codec = std::make_shared<Codecs::TiffYCbCrCodec>(this);
        else
            codec = std::make_shared<Codecs::TiffCodec>(this);
        break;
    case 2:
        codec = std::make_shared<Codecs::TiffCCITTRLECodec>(this);
        break;
    case 3:
        codec = std::make_shared<Codecs::TiffCCITT_T4Codec>(this);
        break;
    case 4:
        codec = std::make_shared<Codecs::TiffCCITT_T6Codec>(this);
        break;
    case 5:
        if (PhotometricInterpretation == 6)
            codec = std::make_shared<Codecs::TiffLZWYCbCrCodec>(this);
        else
            codec = std::make_shared<Codecs::TiffLZWCodec>(this);
        break;
    case 8:
    case 32946:
        codec = std::make_shared<Codecs::TiffZipCodec>(this);
        break;
    case 32771:
        codec = std::make_shared<Codecs::TiffCCITTRLEWCodec>(this);
        break;
    case 32773:
        codec = std::make_shared<Codecs::TiffPackBitsCodec>(this);
        break;
    case 32809:
        codec = std::make_shared<Codecs::TiffThunderScanCodec>(this);
        break;
    case 34676:
        // 32844 is LogL, one gray sample a pixel; any other value is decoded as 32-bit LogLuv,
        // three samples a pixel.
        if (PhotometricInterpretation == 32844)
            codec = std::make_shared<Codecs::TiffSGILogCodec>(this);
        else
            codec = std::make_shared<Codecs::TiffSGILog32Codec>(this);
        break;
    case 6:
    case 7:
        // The order matters: a JPEGTables stream wins over the separate tables, and those count
        // only when all three kinds are there. A partial set is ignored and the codec is built
        // without tables.
        if (!JPEGTables.isEmpty())
            codec = std::make_shared<Codecs::TiffJpegCodec>(this, JPEGTables);
        else if (!JPEGQTables.empty() && !JPEGDCTables.empty() && !JPEGACTables.empty())
            codec = std::make_shared<Codecs::TiffJpegCodec>(this, JPEGQTables, JPEGDCTables, JPEGACTables);
        else
            codec = std::make_shared<Codecs::TiffJpegCodec>(this);
        break;
    case 34677:
        // Not part of this build yet.
        unsupportedCompression(Compression);
    // Leaving here skips the call below, which would otherwise put a null pointer in the slot.
    default:
        return;  // the slot keeps its codec
    }
    SetCodec(codec);
}

// Reads the current directory at full size into `image`, with `preview` filled by the same reader.
// The checks run in a fixed order, compression, colour space, then depth, so a file with several
// unsupported traits is reported by the first of them.
void TiffFileStruct::ReadImage(PixelPlane& image, PixelPlane& preview, unsigned previewSize, ProgressData* progress)
{
    SetCodec();
    const ColorSpace space = DirectoryColorSpace();
    if (space == ColorSpace::None)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
    // Not covered by the null test below: fullReader answers for SGILog before it looks at the
    // depth, so only this line refuses such a directory with, say, 17 bits.
    if (!supportedDepth(BitsPerSample))
        unsupportedBitDepth();
    const FullReader reader = fullReader(*this);
    if (!reader)
        unsupportedBitDepth();
    (this->*reader)(space, image, preview, previewSize, progress);
    // The readers deliver rows in stored order, so the turn comes last. Both planes get the same
    // one, or the preview would stand differently from the image.
    CameraSensor::Rotate(image, uint16_t(Orientation));
    CameraSensor::Rotate(preview, uint16_t(Orientation));
}

// The reduced counterpart of ReadImage, with the same checks in the same order but one plane and
// no preview. A `step` of 0 is taken as 1.
void TiffFileStruct::ReadScaledImage(PixelPlane& plane, unsigned step, ProgressData* progress)
{
    SetCodec();
    const ColorSpace space = DirectoryColorSpace();
    if (space == ColorSpace::None)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
    // Folds ReadImage's two depth tests into one: an unsupported depth gives null without asking
    // the table.
    const ScaledReader reader = supportedDepth(BitsPerSample) ? scaledReader(*this) : nullptr;
    if (!reader)
        unsupportedBitDepth();
    (this->*reader)(space, plane, std::max(1u, step), progress);
    CameraSensor::Rotate(plane, uint16_t(Orientation));
}

// Walks the candidate images from the last in the list to the first and loads the first one that
// is usable and large enough. False means that no candidate was usable; a damaged JPEG header or
// an unsupported directory throws instead, and the remaining candidates aren't tried.
bool TiffFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned kindMask, unsigned minSize,
                                   ProgressData* progress)
{
    const QList<QByteArray> images = GetListOfImages(root, kindMask);
    // The turn for the chosen image: 1 (upright) unless IFD0 gives one, then the camera's own
    // value if it is known, and last the Orientation of a JPEG candidate's directory.
    unsigned orientation = 1;
    {
        const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
        const PDataNode o = ifd0.GetDataNode(QByteArray("Orientation"));
        if (o.ValueCount() > 0)
            orientation = o.GetValue(0).toUInt();
        const PContainerNode info = root.FindContainer("/TMP/MakerNote/CameraInfo");
        const PDataNode c = info.GetDataNode(QByteArray("CameraOrientation"));
        if (c.ValueCount() > 0) {
            const unsigned v = c.GetValue(0).toUInt();
            // Maps the camera's 0, 1 and 2 to the TIFF orientations 1, 6 and 8: upright, and the
            // two quarter turns. Any other value leaves what IFD0 gave.
            if (v < 3)
                orientation = v == 0 ? 1 : (v == 1 ? 6 : 8);
        }
    }

    for (int i = images.size() - 1; i >= 0; --i) {
        const PContainerNode d = root.FindContainer(images[i]);
        if (d.IsEmpty())
            continue;
        auto has = [&](const char* name) { return d.GetDataNode(QByteArray(name)).ValueCount() > 0; };
        auto value = [&](const char* name) { return d.GetDataNode(QByteArray(name)).GetValue(0); };
        // Both entries have to be present, but the length's value isn't used: the JPEG is opened
        // by its offset alone.
        const bool jpegPreview = has("JPEGInterchangeFormat") && has("JPEGInterchangeFormatLength");
        const QByteArray embedded =
            has("JPEGInterchangeFormatArray") ? value("JPEGInterchangeFormatArray").toByteArray() : QByteArray();
        // Opens the candidate's JPEG and passes it to `work`. Bytes held in the node win over the
        // offset into this file. Every call builds a new JpegFileStruct, so measuring the image
        // first doesn't disturb the later decoding. The struct and the buffer under it end with
        // the call, so `work` must not keep a reference.
        auto withJpeg = [&](const std::function<void(JpegFileStruct&)>& work) {
            if (!embedded.isEmpty()) {
                // QBuffer takes a pointer to a non-const array, hence the copy; it is declared
                // first so that it outlives the buffer and the reader.
                QByteArray bytes = embedded;
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadOnly);
                JpegFileStruct jpeg(&buffer, true);
                work(jpeg);
            } else {
                JpegFileStruct jpeg(this, value("JPEGInterchangeFormat").toUInt());
                work(jpeg);
            }
        };
        uint32_t width = 0, height = 0;
        if (has("ImageWidth") && has("ImageLength")) {
            width = value("ImageWidth").toUInt();
            height = value("ImageLength").toUInt();
        } else {
            // Without stored dimensions only a JPEG can be measured, from its own header. If that
            // header can't be read, the size stays 0 x 0.
            if (!jpegPreview)
                continue;
            withJpeg([&](JpegFileStruct& jpeg) {
                if (jpeg.ReadHeader(false, false) == JPEG_HEADER_OK) {
                    width = jpeg.Width();
                    height = jpeg.Height();
                }
            });
        }
        // The longer side decides: with minSize 160, a 120 x 160 image passes and a 120 x 90 one
        // doesn't. The first image in the list is exempt, as it is the last resort and a small
        // thumbnail beats none.
        if (std::max(width, height) < minSize && i != 0)
            continue;
        if (jpegPreview) {
            if (has("Orientation"))
                orientation = value("Orientation").toUInt();
            bool done = false;
            withJpeg([&](JpegFileStruct& jpeg) {
                if (jpeg.ReadHeader(true, false) != JPEG_HEADER_OK)
                    FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
                // The orientation goes in with the call here, while the directory path below gets
                // its turn inside ReadScaledImage.
                jpeg.ReadScaledImage(plane, 1, false, orientation, progress);
                done = true;
            });
            return done;
        }
        // A directory that can't be made current is passed over and the search goes on.
        if (!SetDirectory(d, orientation))
            continue;
        ReadScaledImage(plane, 1, progress);
        // Taken from the plane, so it has to follow the reading. It selects the default profile
        // when the file has none, and is what an embedded profile is checked with.
        const ColorSpace space = plane.channelSet(cfColor).colorSpace();
        SmartPtr<CMM::cProfile> profile;
        if (LoadICCProfile(root, profile))
            FileFormatBase::VerificationProfile(profile, space);
        else
            profile = DefaultProfile(space);
        plane.setProfile(profile);
        return true;
    }
    return false;
}

namespace {

// Sample n of N bits: the three bytes from the sample's first one, as one
// big-endian number, shifted down to the sample. The row may end within those
// bytes; what lies beyond it reads as 0.
template <unsigned N> unsigned unpack(const std::vector<unsigned char>& row, unsigned n)
{
    // Widened before multiplying: at 15 bits a sample the product passes 32 bits from sample
    // 286331154 on.
    const uint64_t bit = uint64_t(n) * N;
    const size_t at = size_t(bit >> 3);
    const unsigned shift = unsigned(bit & 7u);
    uint32_t v = 0;
    for (size_t i = 0; i < 3; ++i)
        v = (v << 8) | (at + i < row.size() ? row[at + i] : 0u);
    // Three bytes always suffice, as the largest offset of 7 plus 15 bits is 22. Sample 1 of 11
    // bits starts at bit 11: byte 1, offset 3, so the number is shifted down by 24 - 3 - 11 = 10
    // and masked with 0x7FF.
    return (v >> (24u - shift - N)) & ((1u << N) - 1u);
}

} // namespace

// These four give the template, which is local to this file, names that other files can link to.
// `n` counts samples from the start of `row`, from 0.
unsigned UnpackSample15(const std::vector<unsigned char>& row, unsigned n) { return unpack<15>(row, n); }
unsigned UnpackSample13(const std::vector<unsigned char>& row, unsigned n) { return unpack<13>(row, n); }
unsigned UnpackSample11(const std::vector<unsigned char>& row, unsigned n) { return unpack<11>(row, n); }
unsigned UnpackSample9(const std::vector<unsigned char>& row, unsigned n) { return unpack<9>(row, n); }

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
