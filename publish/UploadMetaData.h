#pragma once
// What of a document's metadata may leave the machine with an upload.

#include "document/MetaData.h"

namespace Ombri {
namespace Publish {

// A copy of the tree without what locates or identifies the photographer or
// the camera: the GPS directory, the XMP packet (it repeats the location and
// the serial numbers and holds the edit history), the maker note, the body,
// lens and camera serial numbers, the camera owner's name and the image's
// unique ID. Make, model, lens, exposure, dates, artist, copyright,
// description and IPTC stay; the writers then follow the user's save options.
// The tree handed in is not changed (the copy detaches what it removes).
// A null tree gives null.
Document::shared_ptr<Document::MetaData> UploadMetaData(const Document::shared_ptr<Document::MetaData>& tree);

} // namespace Publish
} // namespace Ombri
