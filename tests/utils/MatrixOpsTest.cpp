/*
 * Checks matrix products, sums, transposes and inverses against precomputed numbers, and the
 * shapes and error texts around them. Small constant matrices are shared by the tests and must
 * stay unchanged, which the copy test relies on as well. Inversion is checked in three ways:
 * against reference values, against a simple elimination written here, and by multiplying the
 * result with its matrix. Misfitting or singular input must throw a MatrixError with a fixed text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "utils/MatrixOps.h"

namespace MatrixOpsTestFile {

namespace {

using namespace Ombri;

// Values are listed row by row. The constructor takes the number of columns first, then rows,
// which matters only for matrices that are not square, such as kE.
MatrixD m3(std::initializer_list<double> v) { return MatrixD(3, 3, v); }
MatrixD m4(std::initializer_list<double> v) { return MatrixD(4, 4, v); }

const MatrixD kA = m3({0.6722, 0.1310, -0.0524, -0.4340, 1.2011, 0.2650, -0.0780, 0.1862, 0.6601});
const MatrixD kB = m3({1.5, -0.25, 0.125, 0.5, 2.0, -1.0, 0.0, 0.75, 1.25});
// Invertible, with 0 at (0, 0): elimination without row exchanges fails on it.
const MatrixD kC = m4({0, 2, 1, 0.5, 1, 0, 3, -1, 2, 1, 0, 1, 0.5, -1, 1, 2});
// Invertible with non-zero pivots in their natural order.
const MatrixD kD = m4({2, 1, 0, 0, 1, 3, 1, 0, 0, 1, 4, 1, 0, 0, 1, 5});
// 4 x 3, as a four-colour camera's colour matrix.
const MatrixD kE(3, 4, {0.7, 0.1, 0.05, 0.2, 0.9, -0.1, 0.05, 0.1, 0.8, 0.3, 0.4, 0.2});

void expectNear(const MatrixD& got, int rows, int columns, const std::vector<double>& want, double tol,
                const std::string& what)
{
    // The shape is checked first, because the loop below indexes got by the length of want. A
    // failed ASSERT leaves only this helper, so the caller goes on to its next case.
    ASSERT_EQ(got.rows(), rows) << what;
    ASSERT_EQ(got.columns(), columns) << what;
    ASSERT_EQ(size_t(got.size()), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[int(i)], want[i], tol) << what << " element " << i;
}

// Reference values computed once with numpy (matmul, inv, pinv) in double.
TEST(MatrixOps, ResultsAgainstAReference)
{
    struct Case {
        const char* name;
        std::function<MatrixD()> op;
        int rows, columns;
        std::vector<double> want;
    };
    // The first element of A x B is 0.6722 * 1.5 + 0.1310 * 0.5 - 0.0524 * 0 = 1.0738. For the 4 x
    // 3 matrix the expected inverse is 3 x 4 and works from the left: multiplied by E it gives the
    // 3 x 3 identity.
    const std::vector<Case> cases = {
        {"A x B", [] { return kA * kB; }, 3, 3,
         {1.0737999999999999, 0.054650000000000004, -0.112475, -0.050449999999999995, 2.70945, -0.9240999999999999,
          -0.02389999999999999, 0.8869750000000001, 0.629175}},
        {"E x B (4 x 3 times 3 x 3)", [] { return kE * kB; }, 4, 3,
         {1.0999999999999999, 0.06250000000000003, 0.04999999999999999, 0.75, 1.675, -1.0, 0.125, 0.7875000000000001,
          0.90625, 0.6499999999999999, 0.8750000000000001, -0.11250000000000004}},
        {"A + B", [] { return kA + kB; }, 3, 3,
         {2.1722, -0.119, 0.0726, 0.066, 3.2011000000000003, -0.735, -0.078, 0.9362, 1.9101}},
        {"2.5 A", [] { return 2.5 * kA; }, 3, 3,
         {1.6805, 0.3275, -0.131, -1.085, 3.0027500000000003, 0.6625000000000001, -0.195, 0.4655, 1.65025}},
        {"Transpose E", [] { return Transpose(kE); }, 3, 4,
         {0.7, 0.2, 0.05, 0.3, 0.1, 0.9, 0.1, 0.4, 0.05, -0.1, 0.8, 0.2}},
        {"Diagonal", [] { return Diagonal({2.0, -1.0, 0.5}); }, 3, 3, {2, 0, 0, 0, -1, 0, 0, 0, 0.5}},
        {"Inverse 3 x 3", [] { return Inverse(kA); }, 3, 3,
         {1.3925112531683679, -0.18022968329233613, 0.18289419139295796, 0.4978434464691675, 0.8233893400972336,
          -0.2910334472516021, 0.02411366158850733, -0.2535570526024952, 1.6186277455035585}},
        {"Inverse 4 x 4 with a zero pivot", [] { return Inverse(kC); }, 4, 4,
         {-0.2797202797202797, 0.1258741258741259, 0.46153846153846156, -0.0979020979020979, 0.3776223776223776,
          -0.06993006993006994, 0.07692307692307693, -0.16783216783216784, 0.15384615384615385, 0.23076923076923078,
          -0.15384615384615385, 0.15384615384615385, 0.18181818181818182, -0.18181818181818182, 0.0,
          0.36363636363636365}},
        {"Inverse 4 x 4", [] { return Inverse(kD); }, 4, 4,
         {0.611764705882353, -0.2235294117647059, 0.058823529411764705, -0.011764705882352941, -0.2235294117647059,
          0.4470588235294118, -0.11764705882352941, 0.023529411764705882, 0.05882352941176471, -0.11764705882352942,
          0.29411764705882354, -0.058823529411764705, -0.011764705882352941, 0.023529411764705882,
          -0.058823529411764705, 0.21176470588235294}},
        {"pseudo-inverse of 4 x 3", [] { return Inverse(kE); }, 3, 4,
         {1.398764690370939, -0.2549433821314115, -0.18695848022970166, 0.2706710572603656, -0.42014465780756494,
          1.0217761936559555, 0.08263587534770098, 0.28538075988906436, -0.11458063546150271, -0.21272884560156652,
          1.1773321798921852, 0.21295201649585266}},
    };
    for (const Case& c : cases)
        expectNear(c.op(), c.rows, c.columns, c.want, 1e-12, c.name);
}

TEST(MatrixOps, MatrixTimesVectorAndEmptyShapes)
{
    // The first element is 0.6722 * 0.25 - 0.1310 * 1.5 - 0.0524 * 2 = -0.13325.
    const std::vector<double> v = kA * std::vector<double>{0.25, -1.5, 2.0};
    ASSERT_EQ(v.size(), 3u);
    const double want[] = {-0.13325, -1.38015, 1.0214};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(v[size_t(i)], want[i], 1e-14);
    // Three columns fit the three values, so this is a valid product; with no rows the result has
    // no elements.
    EXPECT_TRUE((MatrixD(3, 0) * std::vector<double>{1, 2, 3}).empty());
    const MatrixD d = Diagonal({});
    EXPECT_TRUE(d.isEmpty());
    EXPECT_EQ(d.rows(), 0);
    EXPECT_EQ(d.columns(), 0);
    const MatrixD fresh;
    EXPECT_EQ(fresh.rows(), 0);
    EXPECT_EQ(fresh.columns(), 0);
}

// Elimination without row exchanges, as simple as it gets: where it succeeds, the
// pivoting inverse must agree with it.
MatrixD invertWithoutExchanges(const MatrixD& a)
{
    // The matrix must be square, and each pivot must be non-zero when its turn comes, since the
    // division below does not check it. For kD the pivots are 2, 2.5, 3.6 and about 4.72.
    const int n = a.rows();
    // Each row holds the matrix on the left and the identity on the right. The steps that turn the
    // left half into the identity turn the right half into the inverse.
    std::vector<std::vector<double>> m(size_t(n), std::vector<double>(size_t(2 * n), 0.0));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            m[size_t(i)][size_t(j)] = a(i, j);
        m[size_t(i)][size_t(n + i)] = 1.0;
    }
    for (int i = 0; i < n; ++i) {
        // The pivot is copied because the loop also divides the pivot element itself; reading it
        // in place would leave the later columns undivided.
        const double p = m[size_t(i)][size_t(i)];
        for (double& x : m[size_t(i)])
            x /= p;
        // Rows above the pivot are cleared as well as those below, so no back substitution is
        // needed afterwards.
        for (int j = 0; j < n; ++j)
            if (j != i) {
                // The factor is copied first, because the subtraction sets this element to zero
                // when c reaches column i.
                const double f = m[size_t(j)][size_t(i)];
                for (int c = 0; c < 2 * n; ++c)
                    m[size_t(j)][size_t(c)] -= f * m[size_t(i)][size_t(c)];
            }
    }
    MatrixD r(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            r(i, j) = m[size_t(i)][size_t(n + j)];
    return r;
}

TEST(MatrixOps, PivotingAgreesWhereNoExchangeIsNeeded)
{
    for (const MatrixD* m : {&kD}) {
        const MatrixD a = Inverse(*m), b = invertWithoutExchanges(*m);
        for (int i = 0; i < a.size(); ++i)
            EXPECT_NEAR(a[i], b[i], 1e-12);
    }
    // Times the matrix itself gives the identity, for the exchanged case too.
    const MatrixD p = kC * Inverse(kC);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(p(i, j), i == j ? 1.0 : 0.0, 1e-12);
}

TEST(MatrixOps, MisfitsThrowTheirTexts)
{
    struct Case {
        const char* text;
        std::function<void()> op;
    };
    // The second row is twice the first in both singular matrices, so no row order gives a full
    // set of pivots.
    const MatrixD singular3 = m3({1, 2, 3, 2, 4, 6, 0, 1, 1});
    const MatrixD singular4 = m4({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 1, 0, 0, 1});
    // The expected text depends on the size: a singular 3 x 3 matrix has a message of its own and
    // the 4 x 4 one reports NbyN. A matrix with one row and three columns, a 1 x 1 matrix and an
    // empty one are refused with the general text, even though the value 2 has a reciprocal.
    const std::vector<Case> cases = {
        {"Matrix operator* error", [] { (void)(kA * kD); }},
        {"Matrix operator* error", [] { (void)(kA * std::vector<double>{1, 2}); }},
        {"Matrix operator+ error", [] { (void)(kA + kD); }},
        {"Matrix Invert error", [] { (void)Inverse(MatrixD(3, 1)); }},
        {"Matrix Invert error", [] { (void)Inverse(MatrixD(1, 1, {2.0})); }},
        {"Matrix Invert error", [] { (void)Inverse(MatrixD()); }},
        {"Matrix Invert3by3 error", [singular3] { (void)Inverse(singular3); }},
        {"Matrix InvertNbyN error", [singular4] { (void)Inverse(singular4); }},
    };
    for (const Case& c : cases) {
        try {
            c.op();
            // ADD_FAILURE records the miss without throwing, so the remaining cases still run.
            ADD_FAILURE() << "no throw, expected " << c.text;
        } catch (const MatrixError& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
}

TEST(MatrixOps, CopiesAreIndependentAndMovesEmptyTheSource)
{
    MatrixD a = kA;
    // Writing to the copy must not reach kA; shared storage would also spoil the constant for the
    // other tests.
    a(0, 0) = 99.0;
    EXPECT_EQ(kA(0, 0), 0.6722);
    // The changed value 99 has to arrive in b, which shows that the contents were moved and not
    // rebuilt from kA.
    MatrixD b = std::move(a);
    EXPECT_EQ(b(0, 0), 99.0);
    EXPECT_EQ(a.rows(), 0);  // NOLINT(bugprone-use-after-move): the moved-from state is defined
    EXPECT_TRUE(a.isEmpty());
    // Going to the base class and back must lead to the same object, with no copy in between.
    const MatrixBase& base = b;
    EXPECT_EQ(&static_cast<const MatrixD&>(base), &b);
}

} // namespace

} // namespace MatrixOpsTestFile
