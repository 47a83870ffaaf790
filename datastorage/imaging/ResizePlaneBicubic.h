#pragma once
// Resizing a plane to an exact size for an upload: constant channels are filled
// with their one value, whole-factor reductions that land exactly on the target
// use box averages, other reductions area averaging (resamplePlane), and every
// other case a bicubic (Keys, a = -0.75) interpolation, read in bands of 64
// target rows.
//
// T is the sample type (unsigned char, unsigned short or float); channels of
// another type, or missing in `dst`, are left alone.

#include <type_traits>

#include "datastorage/core/Channel.h"

namespace Ombri {
namespace DataStorage {

class DataChannel;
class PixelPlane;

// Fills every channel of `dst` (made by the caller with the target size and
// the source's channels and sample type) from the same channel of `src`. The
// target may be smaller or larger than the source on either side. Returns false,
// writing nothing, when a side of either plane is below 1.
template <class T>
bool ResizePlaneBicubic(const PixelPlane& src, PixelPlane& dst);

// Block averages of fx x fy source samples: target sample (x, y) averages the
// source samples of columns x fx .. x fx + fx - 1 and rows y fy .. y fy + fy - 1
// that lie inside the source. Integer sums are 64-bit and rounded
// ((sum + count / 2) / count); float ones are sum / count. The target must have
// the size ceil(source width / fx) x ceil(source height / fy) and the type of T,
// as must the source; otherwise, or for a factor below 1, it returns false and
// writes nothing.
template <class T>
bool BoxReduceChannel(const DataChannel& src, DataChannel& dst, int fx, int fy);

// A bicubic sum as a sample: integers rounded half away from zero and clamped to
// the type's range (NaN gives 0); floats unchanged.
template <class T>
inline T BicubicSample(float sum)
{
    if constexpr (std::is_floating_point<T>::value) {
        return sum;
    } else {
        constexpr float maximum = sizeof(T) == 1 ? 255.0f : 65535.0f;
        if (!(sum > 0.0f))
            return 0;
        if (sum >= maximum)
            return static_cast<T>(maximum);
        return static_cast<T>(static_cast<double>(sum) + 0.5);
    }
}

extern template bool ResizePlaneBicubic<unsigned char>(const PixelPlane&, PixelPlane&);
extern template bool ResizePlaneBicubic<unsigned short>(const PixelPlane&, PixelPlane&);
extern template bool ResizePlaneBicubic<float>(const PixelPlane&, PixelPlane&);
extern template bool BoxReduceChannel<unsigned char>(const DataChannel&, DataChannel&, int, int);
extern template bool BoxReduceChannel<unsigned short>(const DataChannel&, DataChannel&, int, int);
extern template bool BoxReduceChannel<float>(const DataChannel&, DataChannel&, int, int);

} // namespace DataStorage
} // namespace Ombri
