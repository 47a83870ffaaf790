#pragma once
// A crop as the crop panel describes it: the frame's centre and size as
// fractions of the source's width and height, its rotation in degrees (the
// frame's x axis along (cos a, sin a) in source pixels, y pointing down) and
// an optional fixed output size in pixels (in force when both values are at
// least 1).

#include "datastorage/core/Geometry.h"

namespace Ombri {

struct s_CropOption {
    Detail::PointT<double> center{0.5, 0.5};
    double angle = 0;
    Detail::SizeT<double> size{1, 1};
    Detail::SizeT<int> fixedSize{0, 0};

    // Exact comparison: a value that is not a number equals nothing.
    bool operator==(const s_CropOption& o) const
    {
        return center == o.center && angle == o.angle && size == o.size && fixedSize == o.fixedSize;
    }
    bool operator!=(const s_CropOption& o) const { return !(*this == o); }

    // Every field at its default, exactly.
    bool isIdentity() const { return *this == s_CropOption(); }
    bool fixedSizeInForce() const { return fixedSize.width >= 1 && fixedSize.height >= 1; }
};

} // namespace Ombri
