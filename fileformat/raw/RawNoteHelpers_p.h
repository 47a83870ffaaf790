#pragma once
// Small pieces shared by the Pentax and Olympus structures: the maker-note
// container, the EXIF colour pattern and the refusal of a mosaic without one.

#include <QByteArray>
#include <QCoreApplication>

#include "fileformat/FileFormatError.h"
#include "fileformat/PContainerNode.h"
#include "fileformat/rawdev/CameraSensor.h"
#include "fileformat/tiffmeta/TagsFileStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace RawNotes {

// The sub-container `name` of `parent`, created and attached when absent.
inline PContainerNode subContainer(PContainerNode parent, const char* name)
{
    PContainerNode c = parent.GetSubContainer(QByteArray(name));
    if (c.IsEmpty()) {
        c.SetName(name);
        parent.AddNode(c);
    }
    return c;
}

// "/TMP/MakerNote", created when absent.
inline PContainerNode makerNote(PContainerNode root)
{
    return subContainer(subContainer(root, "TMP"), "MakerNote");
}

// The 2 x 2 cell of EXIF "CFAPattern" (bytes 4 to 7, after the two 16-bit
// repeat counts) written four times into a 16-byte pattern; false, leaving the
// pattern as it was, when the value holds fewer than 8 bytes.
inline bool readExifCfa(const PContainerNode& root, QByteArray& pattern)
{
    const PContainerNode exif = root.GetSubContainer(QByteArray("EXIF"));
    if (exif.IsEmpty())
        return false;
    const PDataNode node = exif.GetDataNode(QByteArray("CFAPattern"));
    if (node.IsEmpty())
        return false;
    const QByteArray bytes = node.GetValue(0).toByteArray();
    if (bytes.size() < 8)
        return false;
    pattern = QByteArray(16, '\0');
    for (int i = 0; i < 16; ++i)
        pattern[i] = char(CameraSensor::CfaRgb(static_cast<unsigned char>(bytes[4 + (i & 3)])));
    return true;
}

// A mosaic cannot be developed without knowing the colour of each cell.
[[noreturn]] inline void noColourPattern()
{
    FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Unsupported file: no colour filter pattern"));
}

} // namespace RawNotes
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
