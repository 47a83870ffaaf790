// TIFF directories: the input is a whole TIFF structure. It is read into a
// metadata tree (ReadMetaData), its images are listed (GetImageDataList), the
// tree goes into document metadata and back, IFD0 with its EXIF and GPS
// directories is written with SaveTiffIfd after a header, and the result is
// read again. Nothing may crash, hang, read or write out of bounds; a written
// directory must read back.
#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "document/MetaData.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/MetaDataNodes.h"
#include "fileformat/tiffmeta/TagsFileStruct.h"

using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// A node container named `name` holding the section at `path`, or an empty one.
PContainerNode fromSection(const shared_ptr<MetaData>& md, const char* path, const char* name)
{
    PContainerNode c;
    c.SetName(name);
    if (md->IsExistSection(path))
        MetaDataSectionToNodeContainer(c, md->GetSection(path));
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct in(&buffer, BaseReadWrite::BigEndian);
    PContainerNode root;
    if (!in.ReadMetaData(root))
        return 0;
    try {
        for (const ImageListItem& item : in.GetImageDataList(root))
            check(!item.path.isEmpty());
    } catch (const FileFormatError&) {
    }

    shared_ptr<MetaData> md(new MetaData);
    NodeContainerToMetaData(md, root);
    PContainerNode ifd0 = fromSection(md, "/TMP/IFD0", "IFD0");
    PContainerNode exif = fromSection(md, "/EXIF", "EXIF");
    PContainerNode gps = fromSection(md, "/GPS", "GPS");
    if (!exif.IsEmpty())
        ifd0.AddNode(exif);
    if (!gps.IsEmpty())
        ifd0.AddNode(gps);

    QByteArray written;
    QBuffer outBuffer(&written);
    outBuffer.open(QIODevice::ReadWrite);
    TagsFileStruct out(&outBuffer, in.ByteOrder());
    out.WriteWord(in.ByteOrder());
    out.WriteWord(42);
    out.WriteLong(8);
    std::vector<unsigned int> offsets;
    unsigned int next = 0;
    const int entries = TagsFileStruct::SaveTiffIfd(ifd0, out, offsets, next);
    for (unsigned int p : offsets)
        check(p + 4 <= static_cast<unsigned int>(written.size()) && p % 2 == 0);
    if (entries == 0)
        return 0;
    outBuffer.close();

    QBuffer again(&written);
    again.open(QIODevice::ReadOnly);
    TagsFileStruct reread(&again, BaseReadWrite::BigEndian);
    PContainerNode root2;
    check(reread.ReadMetaData(root2));
    check(!root2.FindContainer("/TMP/IFD0").IsEmpty());
    return 0;
}
