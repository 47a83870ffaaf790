#pragma once
// Dense matrix arithmetic in double precision for the raw colour code: products,
// sums, diagonal matrices, transposes and inverses (left pseudo-inverses for
// matrices that are not square). Every operation returns a new object and
// reports a misfit by throwing MatrixError.

#include <stdexcept>
#include <vector>

#include "utils/MatrixDynamic.h"

namespace Ombri {

// Carries one of the texts "Matrix operator* error", "Matrix operator+ error",
// "Matrix Invert error", "Matrix Invert3by3 error", "Matrix InvertNbyN error".
class MatrixError : public std::runtime_error {
public:
    explicit MatrixError(const char* what) : std::runtime_error(what) {}
};

using MatrixD = MatrixDynamic<double>;

// a's columns must equal b's rows; element (i, j) sums a(i, k) b(k, j) over k ascending.
MatrixD operator*(const MatrixD& a, const MatrixD& b);
// v's length must equal a's columns; one element per row of a.
std::vector<double> operator*(const MatrixD& a, const std::vector<double>& v);
MatrixD operator*(double k, const MatrixD& a);
// Equal sizes only.
MatrixD operator+(const MatrixD& a, const MatrixD& b);
// n x n with v on the diagonal; an empty v gives the empty matrix.
MatrixD Diagonal(const std::vector<double>& v);
MatrixD Transpose(const MatrixD& a);
// At least 2 x 2. 3 x 3 by the adjugate, other squares by Gauss-Jordan
// elimination with row exchanges, others as the left pseudo-inverse
// inverse(aT a) aT.
MatrixD Inverse(const MatrixD& a);
// Fails when the determinant's magnitude is below 1e-16.
MatrixD Invert3by3(const MatrixD& a);
// Fails when no pivot of magnitude at least 1e-16 is left in a column.
MatrixD InvertNbyN(const MatrixD& a);

} // namespace Ombri
