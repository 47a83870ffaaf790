#include "publish/UploadMetaData.h"

namespace Ombri {
namespace Publish {

using Document::MetaData;
using Document::MetaDataSection;

namespace {

// Sections dropped whole.
const char* const kPrivateSections[] = {"GPS", "XMP", "EXIF/GPS", "TMP/MakerNote"};

// Values dropped from the sections that hold EXIF and IFD0 tags.
const char* const kPrivateValueSections[] = {"EXIF", "TMP/IFD0", "TMP/EXIF"};
const char* const kPrivateValues[] = {"MakerNote",        "BodySerialNumber", "LensSerialNumber",
                                      "CameraSerialNumber", "CameraOwnerName", "ImageUniqueID",
                                      "GPSIFD",           "XMLPacket"};

} // namespace

Document::shared_ptr<MetaData> UploadMetaData(const Document::shared_ptr<MetaData>& tree)
{
    if (tree.isNull())
        return Document::shared_ptr<MetaData>();
    // The copy shares the sections; each write below detaches its own path.
    Document::shared_ptr<MetaData> copy(new MetaData(*tree.get()));
    for (const char* path : kPrivateSections)
        while (copy->IsExistSection(path))
            copy->DeleteSection(path);
    for (const char* path : kPrivateValueSections) {
        if (!copy->IsExistSection(path))
            continue;
        bool found = false;
        const MetaDataSection::ptr_t& section = copy->GetSection(path);
        for (const char* name : kPrivateValues)
            found = found || section->IsExistValue(name);
        if (!found)
            continue;
        MetaDataSection::ptr_t& writable = copy->rwGetSection(path);
        for (const char* name : kPrivateValues)
            while (writable->RemoveValue(name)) {
            }
    }
    return copy;
}

} // namespace Publish
} // namespace Ombri
