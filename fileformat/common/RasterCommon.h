#pragma once
// What the PNG, BMP and JPEG entries share: the size limits of untrusted
// images, the reduction step of previews and thumbnails, the default profile of
// a colour space, the resolution a writer stores and the product's software text.
#include <cstdint>

#include <QByteArray>

#include "cmm/cProfile.h"
#include "datastorage/core/Channel.h"
#include "datastorage/core/SmartPtr.h"
#include "document/MetaData.h"
#include "fileformat/PContainerNode.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

// The product's software text, stored as "Software" by the writers.
extern const char OmbriSoftware[];

constexpr uint64_t kMaxImageSideLength = 262144;
constexpr uint64_t kMaxImagePixels = uint64_t(1) << 31;

// Throws FileFormatError "Image width is zero!" / "Image height is zero!" /
// "Image is too large!" unless the size is within the limits of untrusted input.
void CheckImageSize(uint64_t width, uint64_t height);

// The largest of 8, 4 and 2 for which width / step or height / step (integer
// division) still reaches `size`, else 1.
unsigned ReductionStep(uint64_t width, uint64_t height, uint64_t size);

// The registry's profile of a colour space ("*Gray22", "*sRGB", "*CMYK", "*Lab");
// null for none.
SmartPtr<CMM::cProfile> DefaultProfile(DataStorage::ColorSpace space);

// The description text of a profile ('desc'), empty when it has none.
QString ProfileDescription(const SmartPtr<CMM::cProfile>& profile);

// The resolution a writer stores. From "/STD" "XResolution", "YResolution" and
// "ResolutionUnit" when all three are there, the unit is 2 (inch) or 3
// (centimetre) and both values are finite and above 0; otherwise the setting
// "Units/ScreenResolution" in pixels per inch (a file's 1/0 reads as infinity,
// and an unknown unit cannot be converted).
struct WriterResolution {
    double x;
    double y;
    unsigned unit;  // 2 inch, 3 centimetre
};
WriterResolution ResolutionForWriter(const shared_ptr<MetaData>& metadata);

// A value clamped into [low, high] and truncated; NaN gives `low`.
int64_t ClampToInteger(double value, double low, double high);

// The sub-container of that name under `parent`, created and attached when
// missing (an empty container counts as missing).
PContainerNode GetOrCreateContainer(PContainerNode& parent, const QByteArray& name);

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
