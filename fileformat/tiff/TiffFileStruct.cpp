/*
 * Turns the tags of a TIFF directory into checked fields that describe how its pixels are stored.
 * ReadMetaData has the base class build the tag tree, chooses the directory of the full image and
 * passes it to SetDirectory, which fills the fields. The size helpers, DirectoryColorSpace and
 * AddStdContainer read those fields, so they need a successful SetDirectory first. LoadICCProfile
 * and the text tags of AddStdContainer come from IFD0 in the tree instead, whichever directory was
 * chosen. Failure shows in two ways: a thrown error with a message, or a false result.
 */
#include "fileformat/tiff/TiffFileStruct.h"

#include <QCoreApplication>
#include <QIODevice>

#include "cmm/cProfile.h"
#include "document/TransformGeometry.h"
#include "fileformat/FileFormatError.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {

// Tells an absent tag from one holding 0, so that a default survives only when the tag is missing.
bool has(const PContainerNode& d, const char* name)
{
    const PDataNode n = d.GetDataNode(QByteArray(name));
    return !n.IsEmpty();
}

PDataNode node(const PContainerNode& d, const char* name)
{
    return d.GetDataNode(QByteArray(name));
}

// Takes the first value alone, so a BitsPerSample of 8, 8, 8 gives 8. A value that does not
// convert to a number gives 0.
uint32_t first(const PContainerNode& d, const char* name)
{
    return node(d, name).GetValue(0).toUInt();
}

// NewSubfileType as the signed value that the bit tests read.
bool subfileType(const PContainerNode& d, int32_t& v)
{
    if (!has(d, "NewSubfileType"))
        return false;
    const QVariant value = node(d, "NewSubfileType").GetValue(0);
    // An unsigned value keeps its bit pattern, so the tests in isFullImage see the same bits
    // either way.
    v = value.type() == QVariant::Int ? value.toInt() : int32_t(value.toUInt());
    return true;
}

// Bit 0 marks a reduced-resolution image and bit 2 a transparency mask. Bit 1, a page of a
// multi-page document, does not disqualify: 0 and 2 are full images, 1, 4 and 5 are not.
bool isFullImage(int32_t v)
{
    return (v & (1 | 4)) == 0;
}

// Being noreturn, it lets the checks below go on without a return after it. Callers wrap the text
// in QT_TRANSLATE_NOOP so that translation tools can find it.
[[noreturn]] void fail(const char* text)
{
    FileFormatError::raise(text);
}

// Values of strip or tile offsets and counts.
void allValues(const PDataNode& n, std::vector<uint32_t>& out)
{
    // Clearing first keeps values of an earlier directory out of the list.
    out.clear();
    out.reserve(size_t(n.ValueCount()));
    for (const QVariant& v : n.Values())
        out.push_back(v.toUInt());
}

} // namespace

// Names schemes that SetDirectory refuses, for its error message. An empty result tells the caller
// to show the number instead.
QString TiffCompressionName(uint32_t compression)
{
    switch (compression) {
    case 32766: return QStringLiteral("NeXT");
    case 32895: return QStringLiteral("IT8 CT w/padding");
    case 32896: return QStringLiteral("IT8 Linework RLE");
    case 32897: return QStringLiteral("IT8 Monochrome picture");
    case 32898: return QStringLiteral("IT8 Binary line art");
    case 32908: return QStringLiteral("PixarFilm");
    case 32909: return QStringLiteral("PixarLog");
    case 32947: return QStringLiteral("Kodak DCS");
    case 34661: return QStringLiteral("ISO JBIG");
    case 34712: return QStringLiteral("JP2000");
    case 34925: return QStringLiteral("LZMA");
    default: return QString();
    }
}

TiffFileStruct::TiffFileStruct(QIODevice* device) : TagsFileStruct(device, LittleEndian)
{
    if (!device)
        fail(QT_TRANSLATE_NOOP("FileFormat", "Can not create TiffFileStruct!"));
}

TiffFileStruct::TiffFileStruct(QIODevice* device, unsigned short order) : TagsFileStruct(device, order)
{
    if (!device)
        fail(QT_TRANSLATE_NOOP("FileFormat", "Can not create TiffFileStruct!"));
}

TiffFileStruct::~TiffFileStruct() = default;

// The first match in file order wins: with an IFD0 of type 1 that holds a SubIFD of type 0, the
// SubIFD becomes the main image. Directories without NewSubfileType are passed over in the search,
// along with their SubIFDs, and are reached only through the fallback to IFD0.
bool TiffFileStruct::ReadMetaData(PContainerNode root)
{
    if (!TagsFileStruct::ReadMetaData(root))
        return false;
    const PContainerNode tmp = root.GetSubContainer(QByteArray("TMP"));
    PContainerNode main;
    bool found = false;
    for (int i = 0; i < tmp.SubContainerCount() && !found; ++i) {
        const PContainerNode ifd = tmp.GetSubContainer(i);
        // TMP can hold other containers too, such as the FileHints that AddStdContainer adds.
        if (!ifd.Name().startsWith("IFD"))
            continue;
        int32_t v = 0;
        if (!subfileType(ifd, v))
            continue;
        if (isFullImage(v)) {
            main = ifd;
            found = true;
            break;
        }
        // A reduced or mask directory may carry the full image as a SubIFD.
        for (int j = 0; j < ifd.SubContainerCount(); ++j) {
            const PContainerNode sub = ifd.GetSubContainer(j);
            int32_t s = 0;
            if (sub.Name().startsWith("SubIFD") && subfileType(sub, s) && isFullImage(s)) {
                main = sub;
                // The break leaves only the inner loop; the flag in the outer loop's condition
                // ends the search.
                found = true;
                break;
            }
        }
    }
    if (!found)
        main = tmp.GetSubContainer(QByteArray("IFD0"));
    // Orientation 1 applies when the chosen directory has no usable Orientation tag.
    if (!SetDirectory(main, 1))
        return false;
    StripIndex = 0;
    return true;
}

// The order of the steps matters: ImageLength is needed before RowsPerStrip, and the depth, sample
// count, extra samples and palette before the photometric choice. A false result or an exception
// leaves the fields partly filled, so they must not be used then.
bool TiffFileStruct::SetDirectory(const PContainerNode& d, unsigned defaultOrientation)
{
    if (d.IsEmpty())
        return false;

    // Every field starts again from its default, the tables and byte counts
    // included: a thumbnail or mask directory must never decode with the main
    // image's JPEG tables or strip sizes.
    Tiled = false;
    Orientation = defaultOrientation;
    PlanarConfiguration = 1;
    BitsPerSample = 1;
    TileDepth = 1;
    ImageWidth = 0;
    ImageLength = 0;
    Compression = 1;
    SamplesPerPixel = 1;
    ResolutionUnit = 2;
    InkSet = 1;
    YCbCrSubSampling[0] = YCbCrSubSampling[1] = 1;
    // Provisional: the photometric step near the end either replaces this or fails.
    PhotometricInterpretation = 2;
    SampleFormat = 1;
    Predictor = 1;
    TileWidth = 0;
    TileLength = 0;
    T4Options = 0;
    FillOrder = 1;
    ColorMap.clear();
    ExtraSamples.clear();
    StripOffsets.clear();
    StripByteCounts.clear();
    JPEGTables.clear();
    JPEGQTables.clear();
    JPEGDCTables.clear();
    JPEGACTables.clear();
    JPEGRestartInterval = 0;

    if (has(d, "Orientation")) {
        const uint32_t v = first(d, "Orientation");
        // An out-of-range value such as 0 or 9 leaves the caller's default in place. Several tags
        // below are treated likewise.
        if (v >= 1 && v <= 8)
            Orientation = v;
    }
    if (has(d, "ImageWidth"))
        ImageWidth = first(d, "ImageWidth");
    if (ImageWidth == 0)
        fail(QT_TRANSLATE_NOOP("FileFormat", "Image width is zero!"));
    if (has(d, "ImageLength"))
        ImageLength = first(d, "ImageLength");
    // Without a RowsPerStrip tag the whole image is one strip.
    RowsPerStrip = ImageLength;
    if (ImageLength == 0)
        fail(QT_TRANSLATE_NOOP("FileFormat", "Image height is zero!"));
    if (!WithinImageLimits(ImageWidth, ImageLength))
        fail(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));

    if (has(d, "Compression"))
        Compression = first(d, "Compression");
    // Tested ahead of the layout tags, so that an unsupported scheme is reported by name and not
    // as a bare false from a later check.
    const bool knownCompression = (Compression >= 1 && Compression <= 8) || Compression == 32771 ||
                                  Compression == 32773 || Compression == 32809 || Compression == 32946 ||
                                  Compression == 34676 || Compression == 34677;
    if (!knownCompression) {
        QString name = TiffCompressionName(Compression);
        if (name.isEmpty())
            name = QString::number(Compression);
        // Thrown directly because the message carries an argument, while fail takes fixed text
        // only.
        throw FileFormatError(QCoreApplication::translate("FileFormat", "Unsupported compression: %1").arg(name));
    }

    if (has(d, "Predictor")) {
        const uint32_t v = first(d, "Predictor");
        if (v >= 1 && v <= 3)
            Predictor = v;
    }
    if (has(d, "BitsPerSample"))
        BitsPerSample = first(d, "BitsPerSample");
    // The first value stands for all samples: 16, 16, 16 is read as 16.
    if (BitsPerSample < 1 || BitsPerSample > 64)
        fail(QT_TRANSLATE_NOOP("FileFormat", "Invalid bit depth!"));

    if (has(d, "SamplesPerPixel"))
        SamplesPerPixel = first(d, "SamplesPerPixel");
    if (SamplesPerPixel == 0)
        return false;
    if (has(d, "PlanarConfiguration")) {
        const uint32_t v = first(d, "PlanarConfiguration");
        if (v == 1 || v == 2)
            PlanarConfiguration = v;
    }
    if (has(d, "InkSet")) {
        const uint32_t v = first(d, "InkSet");
        if (v == 1 || v == 2)
            InkSet = v;
    }
    const PDataNode extra = node(d, "ExtraSamples");
    for (const QVariant& v : extra.Values()) {
        const uint32_t e = v.toUInt();
        // Unknown kinds are dropped, so 2, 7 leaves one entry. Whether the list is empty decides
        // the photometric guess for two and four samples.
        if (e <= 2)
            ExtraSamples.push_back(e);
    }
    if (has(d, "SampleFormat")) {
        const uint32_t v = first(d, "SampleFormat");
        if (v >= 1 && v <= 6)
            SampleFormat = v;
    }
    // Complex samples have no reader, and the floating-point predictor means
    // nothing for integers: both would decode into garbage.
    if (SampleFormat == 5 || SampleFormat == 6)
        fail(QT_TRANSLATE_NOOP("FileFormat", "Unsupported sample format!"));
    if (Predictor == 3 && SampleFormat != 3)
        fail(QT_TRANSLATE_NOOP("FileFormat", "Unsupported predictor!"));

    // Strips and tiles share the same two lists, with the strip tags preferred when both exist.
    // Offsets are required; byte counts are not, so StripByteCounts may stay empty and its users
    // must allow for that.
    if (has(d, "StripOffsets"))
        allValues(node(d, "StripOffsets"), StripOffsets);
    else if (has(d, "TileOffsets"))
        allValues(node(d, "TileOffsets"), StripOffsets);
    else
        return false;
    if (has(d, "StripByteCounts"))
        allValues(node(d, "StripByteCounts"), StripByteCounts);
    else if (has(d, "TileByteCounts"))
        allValues(node(d, "TileByteCounts"), StripByteCounts);

    // Both tags are needed; with one alone the image is treated as strips.
    if (has(d, "TileWidth") && has(d, "TileLength")) {
        Tiled = true;
        TileWidth = first(d, "TileWidth");
        TileLength = first(d, "TileLength");
        if (has(d, "TileDepth"))
            TileDepth = first(d, "TileDepth");
        // A tile is sized from these before a byte is read: one beyond the
        // image limits is no tile of any image this program opens.
        if (TileWidth == 0 || TileLength == 0 || TileDepth == 0 || !WithinImageLimits(TileWidth, TileLength) ||
            TileDepth > uint32_t(kMaxImageSide))
            return false;
    }

    if (has(d, "RowsPerStrip"))
        RowsPerStrip = first(d, "RowsPerStrip");
    // Keeps the value between 1 and ImageLength. A writer may store 4294967295 to mean a single
    // strip, and BlockCount divides by this field.
    if (RowsPerStrip == 0 || RowsPerStrip > ImageLength)
        RowsPerStrip = ImageLength;

    const PDataNode colorMap = node(d, "ColorMap");
    const int n = colorMap.ValueCount();
    // The palette is stored as all reds, then all greens, then all blues. With 768 values a third
    // is 256, and entry 1 comes from values 1, 257 and 513. A remainder after the division is
    // ignored, and fewer than 3 values leave the palette empty.
    const int third = n / 3;
    if (n >= 3) {
        ColorMap.resize(size_t(third));
        for (int i = 0; i < third; ++i) {
            ColorMap[size_t(i)].red = static_cast<unsigned short>(colorMap.GetValue(i).toUInt());
            ColorMap[size_t(i)].green = static_cast<unsigned short>(colorMap.GetValue(third + i).toUInt());
            ColorMap[size_t(i)].blue = static_cast<unsigned short>(colorMap.GetValue(2 * third + i).toUInt());
        }
    }

    // Remembered because the YCbCr default further down depends on whether the tag was there, not
    // on its value.
    const bool hasSubSampling = has(d, "YCbCrSubSampling");
    if (hasSubSampling) {
        const PDataNode s = node(d, "YCbCrSubSampling");
        if (s.ValueCount() != 2)
            return false;
        const uint32_t h = s.GetValue(0).toUInt();
        const uint32_t v = s.GetValue(1).toUInt();
        auto valid = [](uint32_t x) { return x == 1 || x == 2 || x == 4; };
        // Chroma may not be reduced more vertically than horizontally: 2, 1 passes and 1, 2 fails.
        // The check runs whatever the photometric value, so a bad tag also refuses an image that
        // is not YCbCr.
        if (!valid(h) || !valid(v) || v > h)
            return false;
        YCbCrSubSampling[0] = uint16_t(h);
        YCbCrSubSampling[1] = uint16_t(v);
    }

    if (has(d, "JPEGTables"))
        JPEGTables = node(d, "JPEGTables").GetValue(0).toByteArray();
    allValues(node(d, "JPEGQTables"), JPEGQTables);
    allValues(node(d, "JPEGDCTables"), JPEGDCTables);
    allValues(node(d, "JPEGACTables"), JPEGACTables);
    // Only the low 16 bits are kept: 65537 becomes 1.
    if (has(d, "JPEGRestartInterval"))
        JPEGRestartInterval = first(d, "JPEGRestartInterval") & 0xFFFF;

    if (has(d, "PhotometricInterpretation")) {
        const uint32_t v = first(d, "PhotometricInterpretation");
        switch (v) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 8: case 9: case 10: case 32803: case 32844: case 32845:
            PhotometricInterpretation = v;
            break;
        case 6:
            // YCbCr is accepted at 8 or 12 bits a sample only.
            if (BitsPerSample != 8 && BitsPerSample != 12)
                return false;
            PhotometricInterpretation = v;
            break;
        default:
            return false;
        }
    } else {
        // Without the tag the meaning is inferred from the number of samples. One sample is a
        // palette index if there is a palette, otherwise gray with 0 as white.
        switch (SamplesPerPixel) {
        case 1:
            PhotometricInterpretation = ColorMap.empty() ? 0 : 3;
            break;
        case 2:
            // Two samples make sense only when the second is declared as extra.
            if (ExtraSamples.empty())
                return false;
            PhotometricInterpretation = ColorMap.empty() ? 0 : 3;
            break;
        case 3:
            PhotometricInterpretation = 2;
            break;
        case 4:
            // Four samples are CMYK, unless an extra sample is declared; then they are RGB plus
            // that one.
            PhotometricInterpretation = ExtraSamples.empty() ? 5 : 2;
            break;
        default:
            return false;
        }
    }
    // A palette image without its palette has no colours to show.
    if (PhotometricInterpretation == 3 && ColorMap.empty())
        return false;
    // TIFF 6.0's default for YCbCr: without the tag the chroma is halved both ways.
    if (PhotometricInterpretation == 6 && !hasSubSampling)
        YCbCrSubSampling[0] = YCbCrSubSampling[1] = 2;

    // Any value other than 2 leaves the normal bit order.
    if (has(d, "FillOrder") && first(d, "FillOrder") == 2)
        FillOrder = 2;
    if (has(d, "T4Options"))
        T4Options = first(d, "T4Options");
    if (has(d, "ResolutionUnit")) {
        const uint32_t v = first(d, "ResolutionUnit");
        if (v >= 1 && v <= 3)
            ResolutionUnit = uint16_t(v);
    }
    if (has(d, "XResolution"))
        XResolution = node(d, "XResolution").GetValue(0).toDouble();
    if (has(d, "YResolution"))
        YResolution = node(d, "YResolution").GetValue(0).toDouble();
    return true;
}

// Uncompressed size of one row, rounded up to whole bytes. For 100 pixels of three 12-bit samples
// it is 450 bytes interleaved and 150 in separate planes. The TiffCodec constructor computes the
// same formula, and the two must stay in step.
uint64_t TiffFileStruct::RowBytes() const
{
    const uint64_t width = Tiled ? TileWidth : ImageWidth;
    const uint64_t bits = uint64_t(BitsPerSample) * (PlanarConfiguration == 1 ? uint64_t(SamplesPerPixel) : 1u);
    return (width * bits + 7) / 8;
}

uint64_t TiffFileStruct::BlockRows() const
{
    return Tiled ? TileLength : RowsPerStrip;
}

// Size of a full block. The last strip of an image can be shorter: 100 rows at 16 a strip leave 4
// rows for the seventh. TileDepth has no part in it.
uint64_t TiffFileStruct::BlockBytes() const
{
    return RowBytes() * BlockRows();
}

uint64_t TiffFileStruct::BlockCount() const
{
    const uint64_t planes = PlanarConfiguration == 2 ? SamplesPerPixel : 1u;
    if (Tiled) {
        // Both divisions round up, as tiles at the right and bottom edges may be only partly
        // covered. A 1000 x 600 image in 256 x 256 tiles has 4 across and 3 down, so 12, or 36
        // with three separate planes. SetDirectory refuses zero tile sides, which would be
        // divisors here.
        const uint64_t across = (uint64_t(ImageWidth) + TileWidth - 1) / TileWidth;
        const uint64_t down = (uint64_t(ImageLength) + TileLength - 1) / TileLength;
        return across * down * planes;
    }
    // RowsPerStrip is above zero after a successful SetDirectory; the test covers a call with no
    // directory set.
    if (RowsPerStrip == 0)
        return 0;
    // Rounds up to whole strips first and multiplies by the planes after; the other order would
    // miscount when the last strip is short.
    return (uint64_t(ImageLength) + RowsPerStrip - 1) / RowsPerStrip * planes;
}

// Some photometric values that SetDirectory accepts, such as 9, 10 and 32803, have no colour space
// here and give None, so callers must handle that result.
DataStorage::ColorSpace TiffFileStruct::DirectoryColorSpace() const
{
    using DataStorage::ColorSpace;
    switch (PhotometricInterpretation) {
    case 0: case 1: case 4:
        return ColorSpace::Gray;
    // A palette image counts as RGB because its entries are red, green and blue values.
    case 2: case 3: case 32845:
        return ColorSpace::RGB;
    case 5:
        return ColorSpace::CMYK;
    case 6:
        // For YCbCr the answer depends on the compression: RGB for the four listed, None for the
        // rest.
        return (Compression == 1 || Compression == 5 || Compression == 6 || Compression == 7) ? ColorSpace::RGB
                                                                                             : ColorSpace::None;
    case 8:
        return ColorSpace::Lab;
    case 32844:
        return SamplesPerPixel == 1 ? ColorSpace::Gray : ColorSpace::RGB;
    default:
        return ColorSpace::None;
    }
}

// Width and height are stored as in the directory, without the swap that GetImageInfo makes for
// rotated images. Empty texts are left out, and Artist is stored under the name Author.
void TiffFileStruct::AddStdContainer(PContainerNode root)
{
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    auto text = [&](const char* name) { return node(ifd0, name).GetValue(0).toString().trimmed(); };
    const QString make = text("Make");
    const QString model = text("Model");
    const QString artist = text("Artist");
    const QString copyright = text("Copyright");

    PContainerNode std = root.GetSubContainer(QByteArray("STD"));
    // An absent container comes back empty and is named and attached here before it is filled; TMP
    // and FileHints follow the same steps.
    if (std.IsEmpty()) {
        std.SetName("STD");
        root.AddNode(std);
    }
    std.AddNode(PDataNode("XResolution", XResolution));
    std.AddNode(PDataNode("YResolution", YResolution));
    std.AddNode(PDataNode("ResolutionUnit", int(ResolutionUnit)));
    std.AddNode(PDataNode("Width", ImageWidth));
    std.AddNode(PDataNode("Height", ImageLength));
    if (!make.isEmpty())
        std.AddNode(PDataNode("Make", make));
    if (!model.isEmpty())
        std.AddNode(PDataNode("Model", model));
    if (!artist.isEmpty())
        std.AddNode(PDataNode("Author", artist));
    if (!copyright.isEmpty())
        std.AddNode(PDataNode("Copyright", copyright));

    PContainerNode tmp = root.GetSubContainer(QByteArray("TMP"));
    if (tmp.IsEmpty()) {
        tmp.SetName("TMP");
        root.AddNode(tmp);
    }
    PContainerNode hints = tmp.GetSubContainer(QByteArray("FileHints"));
    if (hints.IsEmpty()) {
        hints.SetName("FileHints");
        tmp.AddNode(hints);
    }
    hints.AddNode(PDataNode("FileFormat", QStringLiteral("TIFF")));
}

// When the tag has no value the caller's profile is left untouched. When the data does not load,
// the profile is reset to null, so a half-loaded one is not handed out.
bool TiffFileStruct::LoadICCProfile(const PContainerNode& root, SmartPtr<CMM::cProfile>& profile)
{
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    const PDataNode tag = node(ifd0, "InterColorProfile");
    if (tag.ValueCount() == 0)
        return false;
    const QByteArray bytes = tag.GetValue(0).toByteArray();
    profile = SmartPtr<CMM::cProfile>(new CMM::cProfile);
    if (!profile->Load(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()))) {
        profile = SmartPtr<CMM::cProfile>();
        return false;
    }
    return true;
}

// Runs ReadMetaData on a tree of its own and so replaces the fields of this object. A bad file may
// end in an exception as well as in false.
bool TiffFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    PContainerNode root;
    if (!ReadMetaData(root))
        return false;
    int32_t w = int32_t(ImageWidth);
    int32_t h = int32_t(ImageLength);
    // Orientations 5 to 8 turn the image by a quarter, so 4000 x 3000 with orientation 6 is
    // reported as 3000 x 4000.
    if (Orientation > 4)
        std::swap(w, h);
    info.width = w;
    info.height = h;
    info.bitsPerSample = int32_t(BitsPerSample);
    info.samplesPerPixel = int32_t(SamplesPerPixel);
    info.colorSpace = int32_t(DirectoryColorSpace());
    return w != 0 && h != 0;
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
