// IPTC blocks: the input is one IIM block. It is split into datasets
// (ParseIPTC), taken into document metadata, written back (WriteIPTC) and
// parsed again; a block written by WriteIPTC must parse completely.
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "document/MetaData.h"
#include "fileformat/MetaDataNodes.h"
#include "fileformat/tiffmeta/TagsFileStruct.h"

using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const QByteArray block(reinterpret_cast<const char*>(data), static_cast<int>(size));
    PContainerNode root;
    TagsFileStruct::ParseIPTC(root, block);
    shared_ptr<MetaData> md(new MetaData);
    NodeContainerToMetaData(md, root);
    const QByteArray written = TagsFileStruct::WriteIPTC(md);
    PContainerNode again;
    if (!TagsFileStruct::ParseIPTC(again, written))
        std::abort();
    return 0;
}
