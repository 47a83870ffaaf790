#pragma once
// White points and chromatic adaptation shared by the profile object, the
// profile builders and the connection-space conversions: the RGB to XYZ matrix
// of a set of primaries, the Bradford (von Kries) adaptation and the short name
// of a white point. Single precision; reentrant.

#include <QString>

#include "cmm/CIEColor.h"
#include "cmm/Matrix33.h"

namespace Ombri {
namespace CMM {

// The Bradford cone matrix.
mat33real_t BradfordConeMatrix();

// RGB to XYZ matrix of three primaries for a white point (the white maps to
// Y = 1). False, `out` unchanged, when the primaries are collinear or the white
// has y = 0.
bool BuildRGB2XYZ_TransferMatrix(mat33real_t& out, const sCIExyY& whitePoint, const sCIExyYTriple& primaries);

// Adaptation from one white to another in the space of `coneMatrix` (null:
// Bradford). False, `out` unchanged, when the cone matrix is singular or the
// source white has a zero cone response.
bool AdaptationMatrix(mat33real_t& out, const sCIEXYZ& sourceWhite, const sCIEXYZ& destinationWhite,
                      const mat33real_t* coneMatrix = nullptr);

// Adapts an RGB to XYZ matrix built for `sourceWhite` to D50 in place.
bool AdaptMatrixToD50(mat33real_t& matrix, const sCIExyY& sourceWhite);

// Adapts one colour from `sourceWhite` to `illuminant`.
bool AdaptToIlluminant(sCIEXYZ& out, const sCIEXYZ& sourceWhite, const sCIEXYZ& illuminant, const sCIEXYZ& value);

// "CIE illuminant A", "CIE illuminant C", "D65 (daylight)", "D40".."D149", else
// the correlated colour temperature as "<T>K", else a null string.
QString ShortIdentifyWhitePoint(const sCIExyY& whitePoint);

} // namespace CMM
} // namespace Ombri
