/*
 * Independent helpers for image readers and writers: they check sizes, choose a reduction, look up
 * profiles, settle a resolution and clamp numbers. Nothing is kept here between calls; the profile
 * registry, the settings and the metadata are consulted afresh. Failures take two forms:
 * CheckImageSize throws, while the lookups answer with a null, an empty text or a default.
 */
#include "fileformat/common/RasterCommon.h"

#include <cmath>

#include <QCoreApplication>

#include "datastorage/colorbridge/ManagerCMM.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/common/SaveOptionsRecords.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

const char OmbriSoftware[] = "Clarifex (OMBRI)";

void CheckImageSize(uint64_t width, uint64_t height)
{
    if (width == 0)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Image width is zero!"));
    if (height == 0)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Image height is zero!"));
    // The sides are tested first, so the product is at most 2^36 and cannot wrap. 65536 x 32768 is
    // exactly 2^31 pixels and passes; one more row is refused.
    if (width > kMaxImageSideLength || height > kMaxImageSideLength || width * height > kMaxImagePixels)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));
}

unsigned ReductionStep(uint64_t width, uint64_t height, uint64_t size)
{
    // Largest step first, and one side is enough: 4000 x 3000 for size 600 fails at 8 (500 and
    // 375) and returns 4 (1000).
    for (unsigned step : {8u, 4u, 2u})
        if (width / step >= size || height / step >= size)
            return step;
    return 1;
}

SmartPtr<CMM::cProfile> DefaultProfile(ColorSpace space)
{
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    if (!registry)
        return SmartPtr<CMM::cProfile>();
    const QString name = registry->ProfileName(space);
    if (name.isEmpty())
        return SmartPtr<CMM::cProfile>();
    return registry->Get(name);
}

QString ProfileDescription(const SmartPtr<CMM::cProfile>& profile)
{
    if (profile.isNull())
        return QString();
    const void* tag = profile->Tag(CMM::icSigProfileDescriptionTag);
    return tag ? *static_cast<const QString*>(tag) : QString();
}

WriterResolution ResolutionForWriter(const shared_ptr<MetaData>& metadata)
{
    const double screen = ScreenResolution();
    WriterResolution r{screen, screen, 2};
    if (metadata.isNull())
        return r;
    const MetaDataSection::ptr_t& std = metadata->GetSection("/STD");
    if (std.isNull() || !std->IsExistValue("XResolution") || !std->IsExistValue("YResolution") ||
        !std->IsExistValue("ResolutionUnit"))
        return r;
    bool okX = false, okY = false, okU = false;
    const double x = std->GetValue("XResolution").toDouble(&okX);
    const double y = std->GetValue("YResolution").toDouble(&okY);
    const unsigned unit = std->GetValue("ResolutionUnit").toUInt(&okU);
    // All or nothing: a single bad value keeps the screen resolution for both axes, so x, y and
    // unit come from one source.
    if (!okX || !okY || !okU || (unit != 2 && unit != 3) || !std::isfinite(x) || !std::isfinite(y) || x <= 0 ||
        y <= 0)
        return r;
    return WriterResolution{x, y, unit};
}

int64_t ClampToInteger(double value, double low, double high)
{
    // Both ends are settled before the cast, because converting NaN or an out-of-range double to
    // an integer is undefined.
    if (std::isnan(value) || value <= low)
        return int64_t(low);
    if (value >= high)
        return int64_t(high);
    return int64_t(value);
}

PContainerNode GetOrCreateContainer(PContainerNode& parent, const QByteArray& name)
{
    PContainerNode c = parent.GetSubContainer(name);
    if (c.IsEmpty()) {
        c.SetName(name);
        parent.AddNode(c);
    }
    return c;
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
