#include "utils/MatrixOps.h"

#include <cmath>
#include <utility>

namespace Ombri {

namespace {

constexpr double kTinyPivot = 1e-16;

} // namespace

MatrixD operator*(const MatrixD& a, const MatrixD& b)
{
    if (a.columns() != b.rows())
        throw MatrixError("Matrix operator* error");
    MatrixD r(b.columns(), a.rows());
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < b.columns(); ++j) {
            double sum = 0.0;
            for (int k = 0; k < a.columns(); ++k)
                sum += a(i, k) * b(k, j);
            r(i, j) = sum;
        }
    return r;
}

std::vector<double> operator*(const MatrixD& a, const std::vector<double>& v)
{
    if (size_t(a.columns()) != v.size())
        throw MatrixError("Matrix operator* error");
    std::vector<double> r(size_t(a.rows()), 0.0);
    for (int i = 0; i < a.rows(); ++i) {
        double sum = 0.0;
        for (int k = 0; k < a.columns(); ++k)
            sum += a(i, k) * v[size_t(k)];
        r[size_t(i)] = sum;
    }
    return r;
}

MatrixD operator*(double k, const MatrixD& a)
{
    MatrixD r(a);
    for (double& x : r)
        x *= k;
    return r;
}

MatrixD operator+(const MatrixD& a, const MatrixD& b)
{
    if (a.rows() != b.rows() || a.columns() != b.columns())
        throw MatrixError("Matrix operator+ error");
    MatrixD r(a);
    for (int i = 0; i < r.size(); ++i)
        r[i] += b[i];
    return r;
}

MatrixD Diagonal(const std::vector<double>& v)
{
    const int n = int(v.size());
    MatrixD r(n, n);
    for (int i = 0; i < n; ++i)
        r(i, i) = v[size_t(i)];
    return r;
}

MatrixD Transpose(const MatrixD& a)
{
    MatrixD r(a.rows(), a.columns());
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.columns(); ++j)
            r(j, i) = a(i, j);
    return r;
}

MatrixD Invert3by3(const MatrixD& a)
{
    if (a.rows() != 3 || a.columns() != 3)
        throw MatrixError("Matrix Invert3by3 error");
    const double c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
    const double c01 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
    const double c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
    const double det = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
    // A NaN determinant is not "below": it passes and the result is NaN, which
    // the callers check where it matters.
    if (std::fabs(det) < kTinyPivot)
        throw MatrixError("Matrix Invert3by3 error");
    MatrixD r(3, 3);
    // Element (i, j) is the cofactor of a(j, i) over the determinant.
    r(0, 0) = c00 / det;
    r(1, 0) = c01 / det;
    r(2, 0) = c02 / det;
    r(0, 1) = (a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2)) / det;
    r(1, 1) = (a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0)) / det;
    r(2, 1) = (a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)) / det;
    r(0, 2) = (a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1)) / det;
    r(1, 2) = (a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2)) / det;
    r(2, 2) = (a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)) / det;
    return r;
}

MatrixD InvertNbyN(const MatrixD& a)
{
    const int n = a.rows();
    if (n != a.columns() || n == 0)
        throw MatrixError("Matrix InvertNbyN error");
    const int w = 2 * n;
    MatrixD m(w, n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            m(i, j) = a(i, j);
        m(i, n + i) = 1.0;
    }
    for (int i = 0; i < n; ++i) {
        // The largest remaining entry of the column becomes the pivot, so a zero
        // on the diagonal of an invertible matrix is exchanged away.
        int best = i;
        for (int k = i + 1; k < n; ++k)
            if (std::fabs(m(k, i)) > std::fabs(m(best, i)))
                best = k;
        if (std::fabs(m(best, i)) < kTinyPivot)
            throw MatrixError("Matrix InvertNbyN error");
        if (best != i)
            for (int c = 0; c < w; ++c)
                std::swap(m(i, c), m(best, c));
        const double pivot = m(i, i);
        for (int c = 0; c < w; ++c)
            m(i, c) /= pivot;
        for (int j = 0; j < n; ++j) {
            if (j == i)
                continue;
            const double f = m(j, i);
            if (f == 0.0)
                continue;
            for (int c = 0; c < w; ++c)
                m(j, c) -= f * m(i, c);
        }
    }
    MatrixD r(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            r(i, j) = m(i, n + j);
    return r;
}

MatrixD Inverse(const MatrixD& a)
{
    if (a.rows() < 2 || a.columns() < 2)
        throw MatrixError("Matrix Invert error");
    if (a.rows() == a.columns())
        return a.rows() == 3 ? Invert3by3(a) : InvertNbyN(a);
    const MatrixD t = Transpose(a);
    return Inverse(t * a) * t;
}

} // namespace Ombri
