// RGB to XYZ matrices, Bradford adaptation and white point names, against plain
// double-precision matrix arithmetic.
#include <gtest/gtest.h>

#include <cmath>

#include "cmm/ChromaticAdaptation.h"

namespace ChromaticAdaptationTestFile {

using namespace Ombri::CMM;

namespace {

using M3 = double[3][3];

// Row-by-column product. out[i][j] is zeroed before a and b are read for it, so out must not be
// the same array as either input. With column vectors, the product applies b first and a second.
void Mul(const M3 a, const M3 b, M3 out)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            out[i][j] = 0;
            for (int k = 0; k < 3; ++k)
                out[i][j] += a[i][k] * b[k][j];
        }
}

// Inverse by cofactors.
void Inverse(const M3 m, M3 out)
{
    // Expansion along the first row. Nothing guards against a zero determinant. The one caller
    // passes kBradford, whose determinant is about 1.79.
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Rows are picked from j and columns from i, which transposes the cofactors as an
            // inverse needs. Taking indices cyclically also supplies the sign: for i = 0, j = 1
            // the rows are 2, 0 and the columns 1, 2, giving m21*m02 - m22*m01, the negated minor,
            // with no explicit factor of -1.
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            out[i][j] = (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / det;
        }
}

// Written out here rather than taken from BradfordConeMatrix(), so that the expected values do not
// depend on the code under test.
const M3 kBradford = {{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}};

// Computes inverse(B) * D * B: XYZ goes to cone responses, each response is scaled, and the result
// returns to XYZ. No cone response of src may be zero, because each one is a divisor.
void PlainAdaptation(const double* src, const double* dst, M3 out)
{
    double rs[3], rd[3];
    for (int i = 0; i < 3; ++i) {
        rs[i] = rd[i] = 0;
        for (int k = 0; k < 3; ++k) {
            rs[i] += kBradford[i][k] * src[k];
            rd[i] += kBradford[i][k] * dst[k];
        }
    }
    // The gains are destination over source, so the source white's responses turn into exactly
    // those of the destination white.
    M3 d = {{rd[0] / rs[0], 0, 0}, {0, rd[1] / rs[1], 0}, {0, 0, rd[2] / rs[2]}};
    M3 inv, t;
    Inverse(kBradford, inv);
    Mul(d, kBradford, t);
    Mul(inv, t, out);
}

sCIExyYTriple SRGBPrimaries()
{
    sCIExyYTriple p;
    p.Red = sCIExyY(0.64f, 0.33f, 1.0f);
    p.Green = sCIExyY(0.30f, 0.60f, 1.0f);
    p.Blue = sCIExyY(0.15f, 0.06f, 1.0f);
    return p;
}

} // namespace

TEST(CmmChromaticAdaptation, BradfordD65ToD50MatchesPlainProduct)
{
    const double d65[3] = {0.95047, 1.0, 1.08883};
    const double d50[3] = {0.9642, 1.0, 0.8249};
    M3 plain;
    PlainAdaptation(d65, d50, plain);
    mat33real_t got;
    // The engine gets the white in float while the reference works in double; the 2e-6 tolerance
    // below leaves room for that rounding.
    ASSERT_TRUE(AdaptationMatrix(got, sCIEXYZ(0.95047f, 1.0f, 1.08883f), sCIEXYZ::D50()));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(got.m[i][j], plain[i][j], 2e-6) << "element " << i << "," << j;
    // The well-known published value of the first element.
    EXPECT_NEAR(got.m[0][0], 1.0478, 1e-4);

    // An explicit cone matrix gives the same; the identity cone matrix is von Kries in XYZ.
    const mat33real_t bradford = BradfordConeMatrix();
    mat33real_t same;
    ASSERT_TRUE(AdaptationMatrix(same, sCIEXYZ(0.95047f, 1.0f, 1.08883f), sCIEXYZ::D50(), &bradford));
    // Exact equality is intended: omitting the cone matrix and passing Bradford explicitly must
    // lead to the same arithmetic.
    EXPECT_EQ(same.m[1][2], got.m[1][2]);
    const mat33real_t identity;
    mat33real_t vonKries;
    ASSERT_TRUE(AdaptationMatrix(vonKries, sCIEXYZ(0.95047f, 1.0f, 1.08883f), sCIEXYZ::D50(), &identity));
    // With an identity cone matrix only the diagonal gains remain, so the first element is the
    // ratio of the X values, about 1.01445, and off-diagonal elements vanish.
    EXPECT_NEAR(vonKries.m[0][0], 0.9642 / 0.95047, 1e-6);
    EXPECT_NEAR(vonKries.m[0][1], 0.0, 1e-7);

    // Adapting a white to itself is the identity.
    mat33real_t self;
    ASSERT_TRUE(AdaptationMatrix(self, sCIEXYZ::D50(), sCIEXYZ::D50()));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(self.m[i][j], i == j ? 1.0 : 0.0, 1e-6);
}

TEST(CmmChromaticAdaptation, RefusalsLeaveOutputsUnchanged)
{
    // The outputs start with values that no successful call here would leave, so a partial write
    // before a refusal shows up.
    mat33real_t out = mat33real_t::Diagonal(3, 3, 3);
    // The zero on the diagonal makes the determinant zero, so this cone matrix has no inverse.
    mat33real_t singular = mat33real_t::Diagonal(1, 1, 0);
    EXPECT_FALSE(AdaptationMatrix(out, sCIEXYZ::D50(), sCIEXYZ::D50(), &singular));
    EXPECT_FALSE(AdaptationMatrix(out, sCIEXYZ(0, 0, 0), sCIEXYZ::D50())); // zero white
    EXPECT_EQ(out.m[0][0], 3.0f);

    sCIEXYZ c(0.1f, 0.2f, 0.3f);
    EXPECT_FALSE(AdaptToIlluminant(c, sCIEXYZ(0, 0, 0), sCIEXYZ::D50(), sCIEXYZ(0.5f, 0.5f, 0.5f)));
    EXPECT_EQ(c.X, 0.1f);

    mat33real_t m = mat33real_t::Diagonal(2, 2, 2);
    // With y = 0 the white has no finite XYZ, since X = x*Y/y.
    EXPECT_FALSE(AdaptMatrixToD50(m, sCIExyY(0.3f, 0.0f, 1.0f)));
    EXPECT_EQ(m.m[0][0], 2.0f);

    // The three points lie on the line x = y and enclose no triangle, so the matrix of primaries
    // cannot be inverted to solve for the white.
    sCIExyYTriple collinear;
    collinear.Red = sCIExyY(0.1f, 0.1f, 1);
    collinear.Green = sCIExyY(0.2f, 0.2f, 1);
    collinear.Blue = sCIExyY(0.3f, 0.3f, 1);
    mat33real_t rgb = mat33real_t::Diagonal(5, 5, 5);
    EXPECT_FALSE(BuildRGB2XYZ_TransferMatrix(rgb, sCIExyY(0.3127f, 0.329f, 1), collinear));
    EXPECT_FALSE(BuildRGB2XYZ_TransferMatrix(rgb, sCIExyY(0.3127f, 0.0f, 1), SRGBPrimaries()));
    EXPECT_EQ(rgb.m[0][0], 5.0f);
}

TEST(CmmChromaticAdaptation, SRGBMatrix)
{
    mat33real_t m;
    ASSERT_TRUE(BuildRGB2XYZ_TransferMatrix(m, sCIExyY(0.3127f, 0.3290f, 1.0f), SRGBPrimaries()));
    const double familiar[3][3] = {{0.4124, 0.3576, 0.1805}, {0.2126, 0.7152, 0.0722}, {0.0193, 0.1192, 0.9505}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(m.m[i][j], familiar[i][j], 2e-4) << "element " << i << "," << j;
    // The middle row yields Y, and its sum is the luminance of RGB (1, 1, 1), which must be 1
    // whatever the primaries.
    EXPECT_NEAR(m.m[1][0] + m.m[1][1] + m.m[1][2], 1.0, 1e-6);

    // Adapted to D50, RGB white lands on D50 and the result equals the Bradford product.
    mat33real_t adapted = m;
    ASSERT_TRUE(AdaptMatrixToD50(adapted, sCIExyY(0.3127f, 0.3290f, 1.0f)));
    for (int i = 0; i < 3; ++i) {
        // A row sum is the matrix applied to RGB (1, 1, 1), that is, one component of the adapted
        // white.
        const float white = adapted.m[i][0] + adapted.m[i][1] + adapted.m[i][2];
        EXPECT_NEAR(white, i == 0 ? 0.9642 : i == 1 ? 1.0 : 0.8249, 2e-5) << "row " << i;
    }

    sCIEXYZ out;
    sCIEXYZ d65;
    // Converts to XYZ as x/y, 1, (1-x-y)/y, here about 0.9505, 1, 1.0891. Passing this white as
    // the colour too must return the destination white.
    d65.Set(sCIExyY(0.3127f, 0.3290f, 1.0f));
    ASSERT_TRUE(AdaptToIlluminant(out, d65, sCIEXYZ::D50(), d65));
    EXPECT_NEAR(out.X, 0.9642, 2e-5);
    EXPECT_NEAR(out.Y, 1.0, 2e-5);
    EXPECT_NEAR(out.Z, 0.8249, 2e-5);
}

TEST(CmmChromaticAdaptation, ShortWhitePointNames)
{
    sCIExyY d50;
    ASSERT_TRUE(d50.SetWhitePointFromTemp(5000));
    sCIExyY d45;
    ASSERT_TRUE(d45.SetWhitePointFromTemp(4500));
    struct Row {
        const char* name;
        sCIExyY white;
        QString expected;
    };
    // The rows go from named illuminants, exact and slightly off, through D names for daylight
    // temperatures and a plain temperature in kelvin, to a null string where no temperature can be
    // given.
    const Row rows[] = {
        {"D65", {0.3127f, 0.3291f, 1}, QStringLiteral("D65 (daylight)")},
        {"near D65", {0.3130f, 0.3295f, 1}, QStringLiteral("D65 (daylight)")},
        {"illuminant A", {0.4476f, 0.4074f, 1}, QStringLiteral("CIE illuminant A")},
        {"illuminant C", {0.3101f, 0.3162f, 1}, QStringLiteral("CIE illuminant C")},
        {"5000 K", d50, QStringLiteral("D50")},
        {"4500 K", d45, QStringLiteral("D45")},
        {"no named entry", {0.35f, 0.35f, 1}, QStringLiteral("4807K")},
        {"red, no bracketing lines", {0.6f, 0.3f, 1}, QString()},
        {"degenerate chromaticity", {1.5f, -0.25f, 1}, QString()},
    };
    for (const Row& r : rows) {
        const QString got = ShortIdentifyWhitePoint(r.white);
        EXPECT_EQ(got, r.expected) << r.name << ": " << got.toStdString();
        // QString compares null and empty as equal, so the check above cannot tell them apart;
        // this one requires a null result for the unidentified whites.
        EXPECT_EQ(got.isNull(), r.expected.isNull()) << r.name;
    }
}

} // namespace ChromaticAdaptationTestFile
