#pragma once
// A plane transform: nine values m[0..8] in row order, applied to the row vector
// (x, y, 1): x' = m0 x + m3 y + m6, y' = m1 x + m4 y + m7, w = m2 x + m5 y + m8.
// When |m2|, |m5| and |m8 - 1| are within 1e-6 (as a float) the transform is
// affine and w is not divided out. Two further words travel with the matrix and
// are copied with it unread. A new transform is the identity.

#include <cmath>

#include "datastorage/core/Geometry.h"

namespace Ombri {

template <class T>
struct tAffineTransform {
    T m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    T aux[2] = {0, 0};

    static constexpr T affineEpsilon() { return static_cast<T>(1e-6f); }

    bool isAffine() const
    {
        const T e = affineEpsilon();
        return std::fabs(m[2]) <= e && std::fabs(m[5]) <= e && std::fabs(m[8] - 1) <= e;
    }

    PointT<T> map(const PointT<T>& p) const
    {
        T x = m[0] * p.x + m[3] * p.y + m[6];
        T y = m[1] * p.x + m[4] * p.y + m[7];
        if (isAffine())
            return PointT<T>(x, y);
        T w = m[2] * p.x + m[5] * p.y + m[8];
        return PointT<T>(x / w, y / w);
    }
};

} // namespace Ombri
