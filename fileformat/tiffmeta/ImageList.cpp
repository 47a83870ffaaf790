// The list of images that a TIFF-style file holds, built from the metadata tree
// of ReadMetaData.

#include "fileformat/tiffmeta/TagsFileStruct.h"

#include <algorithm>

#include "fileformat/tiffmeta/JpegSizeReader.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {

bool has(const PContainerNode& c, const char* name)
{
    return !c.GetDataNode(QByteArray(name)).IsEmpty();
}

uint32_t first(const PContainerNode& c, const char* name)
{
    return c.GetDataNode(QByteArray(name)).GetValue(0).toUInt();
}

// For sorting only, a kind with no bit other than 4 ranks as a full image: 0 becomes 2 and 4
// becomes 6, while 1 and 8 stay. The item's own kind is not changed.
uint32_t normalised(uint32_t kind)
{
    return (kind & ~4u) == 0 ? kind | 2u : kind;
}

// Full images by page first, then reduced ones, then those of unknown size;
// within one kind the larger area first.
bool before(const ImageListItem& x, const ImageListItem& y)
{
    const uint32_t a = normalised(x.kind);
    const uint32_t b = normalised(y.kind);
    if ((a & 2) && (b & 2) && x.page != y.page)
        return x.page < y.page;
    if (a != b)
        return ((a & 2) && (b & (1 | 8))) || ((a & 1) && (b & 8));
    return x.width * x.height > y.width * y.height;  // 32-bit products, as the containers expect
}

} // namespace

// Collects the directories in tree order, adds the maker note preview, sorts, and only then
// settles the kinds still at 0, because that needs the leading image's size.
QList<ImageListItem> TagsFileStruct::GetImageDataList(PContainerNode root)
{
    QList<ImageListItem> list;
    auto jpegSize = [this](uint64_t offset, ImageListItem& item) {
        if (m_jpegSizeReader)
            m_jpegSizeReader->ReadJpegSize(*this, offset, item.width, item.height);
    };
    auto makeItem = [&](const PContainerNode& d, const QByteArray& path, bool sub) {
        ImageListItem item;
        item.path = path;
        item.offset = d.GetAttribute("IFD").toUInt();
        item.page = first(d, "PageNumber");
        item.compression = first(d, "Compression");
        if (has(d, "NewSubfileType")) {
            const QVariant value = d.GetDataNode(QByteArray("NewSubfileType")).GetValue(0);
            const int32_t v = value.type() == QVariant::UInt ? int32_t(value.toUInt()) : int32_t(value.toInt());
            // A negative value is replaced by its magnitude, so -1 gives 1; the unsigned
            // subtraction also holds for the smallest int32_t. A stored 0 leaves the kind
            // undecided for now.
            item.kind = v < 0 ? 0u - uint32_t(v) : uint32_t(v);
        } else if (has(d, "SubfileType")) {
            item.kind = first(d, "SubfileType") == 2 ? 1 : 2;
        }
        if (has(d, "ImageWidth") && has(d, "ImageLength")) {
            item.width = first(d, "ImageWidth");
            item.height = first(d, "ImageLength");
            // For compression 6 the offset leads to the image data instead of the directory.
            if (item.compression == 6 && has(d, "StripOffsets"))
                item.offset = first(d, "StripOffsets");
        } else if (has(d, "JPEGInterchangeFormat") && has(d, "JPEGInterchangeFormatLength")) {
            item.offset = first(d, "JPEGInterchangeFormat");
            item.compression = 6;
            // Without a JPEG size reader, width and height keep their initial values.
            jpegSize(item.offset, item);
        } else if (item.compression != 0 && item.offset != 0) {
            // Replaces any kind read from the tags above.
            item.kind = ImageListItem::SizeUnknown;
        } else {
            // With neither a size, a JPEG stream nor a usable offset and compression, the
            // directory is not listed.
            return;
        }
        // An undecided SubIFD becomes a page here and so escapes the size comparison at the end.
        if (sub && item.kind == 0)
            item.kind = ImageListItem::Page;
        list.append(item);
    };

    const PContainerNode tmp = root.GetSubContainer(QByteArray("TMP"));
    for (int i = 0; i < tmp.SubContainerCount(); ++i) {
        const PContainerNode ifd = tmp.GetSubContainer(i);
        if (!ifd.Name().startsWith("IFD"))
            continue;
        // SubIFDs are appended ahead of their parent, and the stable sort keeps that order between
        // equals.
        for (int j = 0; j < ifd.SubContainerCount(); ++j) {
            const PContainerNode sub = ifd.GetSubContainer(j);
            if (sub.Name().startsWith("SubIFD"))
                makeItem(sub, "/TMP/" + ifd.Name() + "/" + sub.Name(), true);
        }
        makeItem(ifd, "/TMP/" + ifd.Name(), false);
    }

    const QByteArray previewPath("/TMP/MakerNote/PreviewImage");
    const PContainerNode preview = root.FindContainer(previewPath);
    if (has(preview, "JPEGInterchangeFormat") && has(preview, "JPEGInterchangeFormatLength")) {
        ImageListItem item;
        item.path = previewPath;
        // Here the position comes from the node's Offset attribute, not from the tag's value as
        // for the directories above.
        item.offset = preview.GetDataNode(QByteArray("JPEGInterchangeFormat")).GetAttribute("Offset").toUInt();
        item.compression = 6;
        item.kind = ImageListItem::Reduced;
        jpegSize(item.offset, item);
        list.append(item);
    }

    std::stable_sort(list.begin(), list.end(), before);
    if (!list.isEmpty()) {
        // The first item after sorting is the yardstick. Two undecided images of the same page,
        // 6000 x 4000 and 160 x 120, sort by area; the first then becomes Page and the second
        // Reduced.
        const uint32_t w = list.first().width;
        const uint32_t h = list.first().height;
        for (ImageListItem& item : list) {
            if (item.kind == 0)
                item.kind = item.width == w && item.height == h ? ImageListItem::Page : ImageListItem::Reduced;
        }
    }
    return list;
}

// An item is taken if it shares at least one bit with mask. The list is built anew on each call,
// JPEG size reads included.
QList<QByteArray> TagsFileStruct::GetListOfImages(PContainerNode root, unsigned int mask)
{
    QList<QByteArray> paths;
    for (const ImageListItem& item : GetImageDataList(root)) {
        if (item.kind & mask)
            paths.append(item.path);
    }
    return paths;
}

// Uses the same list order and test as GetListOfImages, so for the same root and mask entry i here
// belongs to path i there.
QList<QPair<uint32_t, uint32_t>> TagsFileStruct::GetSizesOfImages(PContainerNode root, unsigned int mask)
{
    QList<QPair<uint32_t, uint32_t>> sizes;
    for (const ImageListItem& item : GetImageDataList(root)) {
        if (item.kind & mask)
            sizes.append(qMakePair(item.width, item.height));
    }
    return sizes;
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
