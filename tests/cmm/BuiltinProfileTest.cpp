// The profiles the engine builds in memory and the CMYK profile of the
// resources: header fields and tags of each creator, colorants and curves against
// plain double-precision colorimetry, identity LUTs, storing tags by value, and
// save/load round trips through the engine's own writer and reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "cmm/BuiltinProfiles.h"
#include "cmm/CIEColor.h"
#include "cmm/IccSignatures.h"
#include "cmm/SetTagValue.h"
#include "cmm/Tag2ClassAction.h"
#include "cmm/cGammaTable.h"
#include "cmm/cLUT.h"
#include "cmm/cProfile.h"
#include "tests/cmm/IccFixture.h"
#include "tests/cmm/ProfileTestUtil.h"
#include "tests/common/LogCapture.h"

namespace BuiltinProfileTestFile {

using namespace Ombri;
using namespace Ombri::CMM;

namespace {

// ---- Plain double colorimetry ------------------------------------------------

struct M3 {
    // Indexed as m[row][column] and applied to column vectors. In the RGB to XYZ matrices column j
    // is the colorant of channel j, and row i is X, Y or Z.
    double m[3][3];
};

// Returns a times b, so the product applied to a vector acts with b first and a second. The
// callers rely on this order when they chain conversions.
M3 Mul(const M3& a, const M3& b)
{
    // The braces zero the matrix. The loop below only adds to its entries, so an uninitialised
    // result would carry garbage into every sum.
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// out must not be the same array as v: out[0] is written before v[0] is read for the second and
// third rows.
void MulVec(const M3& a, const double* v, double* out)
{
    for (int i = 0; i < 3; ++i)
        out[i] = a.m[i][0] * v[0] + a.m[i][1] * v[1] + a.m[i][2] * v[2];
}

// Inverts by cofactors divided by the determinant. The matrix must not be singular, as nothing
// here tests det for zero; the callers pass the Bradford matrix and primaries that span a real
// triangle.
M3 Inverse(const M3& a)
{
    const auto& m = a.m;
    // Expansion along the first row. The three 2x2 minors here turn up again, with their signs, as
    // the first column of the inverse.
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
                       - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
                       + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    M3 r;
    // Entry (i, j) of the inverse is cofactor (j, i) over det. The indices are therefore
    // transposed, and the signs are folded in by swapping the two products where a minus is due.
    r.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    r.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    r.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return r;
}

// RGB to XYZ of primaries (x, y) for a white (x, y): white maps to Y = 1.
M3 RgbToXyz(const double primaries[3][2], const double white[2])
{
    // Each column starts as the chromaticity (x, y, z) of one primary with z = 1 - x - y; sRGB red
    // gives (0.64, 0.33, 0.03). This fixes the direction of each colorant but not yet its
    // strength.
    M3 p;
    for (int j = 0; j < 3; ++j) {
        p.m[0][j] = primaries[j][0];
        p.m[1][j] = primaries[j][1];
        p.m[2][j] = 1.0 - primaries[j][0] - primaries[j][1];
    }
    // The white as XYZ at Y = 1. For (0.3127, 0.3290) this is 0.3127 / 0.3290 = 0.9505 for X and
    // 0.3583 / 0.3290 = 1.0891 for Z.
    const double w[3] = {white[0] / white[1], 1.0, (1.0 - white[0] - white[1]) / white[1]};
    double s[3];
    // Solves p * s = w. The three results are the amounts of the primaries that add up to the
    // white, so scaling the columns by them makes RGB (1, 1, 1) map exactly to w.
    MulVec(Inverse(p), w, s);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            p.m[i][j] *= s[j];
    return p;
}

// Bradford adaptation from a white (XYZ) to D50.
M3 BradfordToD50(const double* white)
{
    // The Bradford matrix turns XYZ into three cone-like responses, one per row. Adaptation is a
    // plain scaling in that space, which it would not be in XYZ.
    const M3 cone = {{{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}};
    // D50 to the four decimals ICC profiles use for the connection space white. The colorant sums
    // in the tests are compared with these same numbers.
    const double d50[3] = {0.9642, 1.0, 0.8249};
    double rs[3], rd[3];
    MulVec(cone, white, rs);
    MulVec(cone, d50, rd);
    M3 d{};
    // Only the diagonal is filled; the other entries stay zero from the initialiser. Each factor
    // is the destination response over the source response, so a D50 source gives factors of 1 and
    // the whole adaptation becomes the identity.
    for (int i = 0; i < 3; ++i)
        d.m[i][i] = rd[i] / rs[i];
    // Read from right to left: XYZ to cone responses, scaling, then back to XYZ. The source white
    // comes out as D50, since its responses rs are scaled to exactly rd.
    return Mul(Inverse(cone), Mul(d, cone));
}

// CIE daylight chromaticity for 4000..7000 K.
void Daylight(double kelvin, double* xy)
{
    // x is a cubic in 1 / T and y follows from x on the daylight locus. For 6504 K the terms are
    // -0.01674 + 0.07016 + 0.01524 + 0.24406, giving x = 0.3127 and then y = 0.3291. Above 7000 K
    // the standard uses other coefficients, so this must not be called there.
    const double t = kelvin;
    xy[0] = -4.6070e9 / (t * t * t) + 2.9678e6 / (t * t) + 0.09911e3 / t + 0.244063;
    xy[1] = -3.0 * xy[0] * xy[0] + 2.870 * xy[0] - 0.275;
}

// The sRGB decoding from a coded value in 0..1 to linear light: a straight line near black and a
// power curve above it. For example 0.5 decodes to (0.555 / 1.055) ^ 2.4 = 0.214, while 0.02 takes
// the linear branch and gives 0.00155.
double SrgbDecode(double v)
{
    return v >= 0.04045 ? std::pow((v + 0.055) / 1.055, 2.4) : v / 12.92;
}

std::string SigName(uint32_t sig)
{
    return ProfileTest::SigName(sig);
}

// Lists the tag signatures for failure messages. A space follows each name, the last one included,
// which is why CompareSaved appends "vs " without a space of its own.
std::string TagList(const cProfile& p)
{
    std::string s;
    for (const auto& e : p.tags)
        s += SigName(e.first) + " ";
    return s;
}

// The cast is unchecked: sig must name a tag that is held as a QString. The same holds for XYZTag
// and LutTag with their own types. The callers treat a null result as an absent tag.
const QString* Text(const cProfile& p, icTagSignature sig)
{
    return static_cast<const QString*>(p.Tag(sig));
}

// Replaces a missing tag with a visible marker, so that a comparison fails with a readable message
// instead of dereferencing null. An empty text is still returned as empty and stays distinct from
// an absent one.
QString TextOr(const cProfile& p, icTagSignature sig, const char* absent = "<absent>")
{
    const QString* t = Text(p, sig);
    return t ? *t : QString::fromLatin1(absent);
}

const sCIEXYZ* XYZTag(const cProfile& p, icTagSignature sig)
{
    return static_cast<const sCIEXYZ*>(p.Tag(sig));
}

const cLUT* LutTag(const cProfile& p, icTagSignature sig)
{
    return static_cast<const cLUT*>(p.Tag(sig));
}

// Luminance is fixed at 1, and the coordinates are narrowed to float here. A reference that should
// match closely has to start from the narrowed values, not from the double literals.
sCIExyY Xy(double x, double y)
{
    return sCIExyY(float(x), float(y), 1.0f);
}

// The rows of p must be in the order red, green, blue, each holding x and then y.
sCIExyYTriple Triple(const double p[3][2])
{
    sCIExyYTriple t;
    t.Red = Xy(p[0][0], p[0][1]);
    t.Green = Xy(p[1][0], p[1][1]);
    t.Blue = Xy(p[2][0], p[2][1]);
    return t;
}

// Builds a curve of type 1 with g as its single parameter. It is a pure power: for g = 2.2 and 256
// entries, entry i is close to (i / 255) ^ 2.2 * 65535, as GrayKeepsItsCurveAndWhite checks.
cGammaTable Gamma(double g, unsigned long entries)
{
    const float p = float(g);
    cGammaTable c;
    c.Build(entries, 1, &p);
    return c;
}

// Starts from the engine's own D50 rather than from typed chromaticities, so the rows that expect
// "D50" in a description use the same white as the engine.
sCIExyY D50xyY()
{
    sCIExyY w;
    w.Set(sCIEXYZ::D50());
    return w;
}

// A second route to D65, through a colour temperature instead of chromaticities. The creator rows
// expect both routes to be described as "D65 (daylight)".
sCIExyY D65Temp()
{
    sCIExyY w;
    w.SetWhitePointFromTemp(6504);
    return w;
}

const double kSrgbPrimaries[3][2] = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};

// ---- Creators: header fields and tags ------------------------------------------

constexpr icTagSignature kDesc = icSigProfileDescriptionTag;
constexpr icTagSignature kDmdd = icSigDeviceModelDescTag;
constexpr icTagSignature kCprt = icSigCopyrightTag;
constexpr icTagSignature kWtpt = icSigMediaWhitePointTag;
constexpr icTagSignature kChrm = icSigChromaticityTag;

// One creator call with what it must produce. The call is stored as a function, so each test that
// walks the rows builds a profile of its own and cannot disturb another test.
struct CreatorRow {
    const char* name;
    std::function<SmartPtr<cProfile>()> create;
    uint32_t deviceClass;
    uint32_t colorSpace;
    uint32_t pcs;
    const char* desc;
    const char* dmdd;
    // The complete set of expected tags. It is compared for equality, so an unexpected extra tag
    // fails just as a missing one does.
    std::set<icTagSignature> tags;
};

// The inputs are static because the lambdas in the rows use them by address after this function
// has returned. Static locals also need no capture; making one of them automatic would stop the
// lambdas from compiling without a capture.
std::vector<CreatorRow> CreatorRows()
{
    static const sCIExyYTriple srgb = Triple(kSrgbPrimaries);
    static const cGammaTable curves[3] = {Gamma(1.8, 256), Gamma(2.2, 256), Gamma(2.4, 256)};
    static const sCIExyY d65 = Xy(0.3127, 0.3291);
    // A white that is neither D50 nor D65, so the description has to fall back on a temperature:
    // the row using it expects "RGB 4807K virtual profile".
    static const sCIExyY odd = Xy(0.35, 0.35);
    static const sCIExyY d50 = D50xyY();
    static const sCIExyY d65Temp = D65Temp();
    static const cGammaTable gamma22 = Gamma(2.2, 256);
    // The tags present when white point, primaries and curves are all given. The other RGB rows
    // show what each input contributes: the white brings 'wtpt', the primaries bring the
    // chromaticity tag, the curves bring the TRC tags, and the colorants need white and primaries
    // together.
    const std::set<icTagSignature> rgbAll = {kDesc, kDmdd, kCprt, kWtpt, icSigRedColorantTag, icSigGreenColorantTag,
                                             icSigBlueColorantTag, icSigRedTRCTag, icSigGreenTRCTag, icSigBlueTRCTag,
                                             kChrm};
    const uint32_t mntr = icSigDisplayClass;
    const uint32_t abst = icSigAbstractClass;
    return {
        {"RGB without inputs", [] { return cProfile::CreateRGB(nullptr, nullptr, nullptr); }, mntr, icSigRgbData, icSigXYZData,
         "RGB virtual profile", "RGB built-in", {kDesc, kDmdd, kCprt}},
        {"RGB with a white point only", [] { return cProfile::CreateRGB(&d65, nullptr, nullptr); }, mntr, icSigRgbData,
         icSigXYZData, "RGB D65 (daylight) virtual profile", "RGB built-in", {kDesc, kDmdd, kCprt, kWtpt}},
        {"RGB with primaries but no white point", [] { return cProfile::CreateRGB(nullptr, &srgb, nullptr); }, mntr,
         icSigRgbData, icSigXYZData, "RGB virtual profile", "RGB built-in", {kDesc, kDmdd, kCprt, kChrm}},
        {"RGB with curves only", [] { return cProfile::CreateRGB(nullptr, nullptr, curves); }, mntr, icSigRgbData, icSigXYZData,
         "RGB virtual profile", "RGB built-in",
         {kDesc, kDmdd, kCprt, icSigRedTRCTag, icSigGreenTRCTag, icSigBlueTRCTag}},
        {"RGB with every input, white named by temperature", [] { return cProfile::CreateRGB(&odd, &srgb, curves); }, mntr,
         icSigRgbData, icSigXYZData, "RGB 4807K virtual profile", "RGB built-in", rgbAll},
        {"sRGB", [] { return cProfile::Create_sRGB(); }, mntr, icSigRgbData, icSigXYZData, "sRGB IEC61966-2.1",
         "sRGB built-in", rgbAll},
        {"XYZ identity", [] { return cProfile::CreateXYZ(); }, abst, icSigXYZData, icSigXYZData, "XYZ identity", "XYZ built-in",
         {kDesc, kDmdd, kCprt, kWtpt, icSigAToB0Tag, icSigBToA0Tag, icSigPreview0Tag}},
        {"Lab without white point", [] { return cProfile::CreateLab(nullptr); }, abst, icSigLabData, icSigLabData,
         "Lab identity", "Lab built-in", {kDesc, kDmdd, kCprt, icSigAToB0Tag, icSigBToA0Tag}},
        {"Lab D50", [] { return cProfile::CreateLab(&d50); }, abst, icSigLabData, icSigLabData, "Lab D50 identity",
         "Lab built-in", {kDesc, kDmdd, kCprt, kWtpt, icSigAToB0Tag, icSigBToA0Tag}},
        {"Lab D65 (6504 K)", [] { return cProfile::CreateLab(&d65Temp); }, abst, icSigLabData, icSigLabData,
         "Lab D65 (daylight) identity", "Lab built-in", {kDesc, kDmdd, kCprt, kWtpt, icSigAToB0Tag, icSigBToA0Tag}},
        {"Gray D50 gamma 2.2", [] { return cProfile::CreateGray(&d50, &gamma22); }, mntr, icSigGrayData, icSigXYZData,
         "Gray D50 virtual profile", "Gray built-in", {kDesc, kDmdd, kWtpt, icSigGrayTRCTag}},
        {"Gray without inputs", [] { return cProfile::CreateGray(nullptr, nullptr); }, mntr, icSigGrayData, icSigXYZData,
         "Gray virtual profile", "Gray built-in", {kDesc, kDmdd}},
    };
}

TEST(BuiltinProfiles, CreatorHeadersAndTags)
{
    const SmartPtr<cProfile> reference = cProfile::Create_sRGB();
    ASSERT_TRUE(reference);
    const QString notice = TextOr(*reference, kCprt);
    EXPECT_FALSE(notice.isEmpty());

    for (const CreatorRow& row : CreatorRows()) {
        SCOPED_TRACE(row.name);
        const SmartPtr<cProfile> p = row.create();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->deviceClass, row.deviceClass) << SigName(p->deviceClass);
        EXPECT_EQ(p->colorSpace, row.colorSpace) << SigName(p->colorSpace);
        EXPECT_EQ(p->pcs, row.pcs) << SigName(p->pcs);
        // Version 2.3 in the header encoding: the major number is in the top byte and the minor
        // number in the next four bits.
        EXPECT_EQ(p->version, 0x02300000u);
        EXPECT_EQ(p->renderingIntent, uint32_t(icPerceptual));
        EXPECT_EQ(TextOr(*p, kDesc).toStdString(), row.desc);
        EXPECT_EQ(TextOr(*p, kDmdd).toStdString(), row.dmdd);
        std::set<icTagSignature> present;
        for (const auto& e : p->tags)
            present.insert(e.first);
        EXPECT_EQ(present, row.tags) << "tags: " << TagList(*p);
        if (row.tags.count(kCprt)) {
            EXPECT_EQ(TextOr(*p, kCprt), notice);
        }
        // The media white point follows 'wtpt', D50 without one.
        const sCIEXYZ* w = XYZTag(*p, kWtpt);
        // The comparison is exact. The media white point is expected to hold the very floats of
        // the tag, not a recomputed value.
        const sCIEXYZ expected = w ? *w : sCIEXYZ::D50();
        EXPECT_EQ(p->mediaWhitePoint.X, expected.X);
        EXPECT_EQ(p->mediaWhitePoint.Y, expected.Y);
        EXPECT_EQ(p->mediaWhitePoint.Z, expected.Z);
    }
}

// ---- RGB colorants ----------------------------------------------------------

struct ColorantRow {
    const char* name;
    double primaries[3][2];
    double white[2];
};

// The rows vary one thing at a time where they can. A D50 white leaves almost nothing to adapt,
// while illuminant A and 9300 K pull the adaptation in opposite directions, towards yellowish and
// bluish whites.
const ColorantRow kColorantRows[] = {
    {"sRGB primaries, D65", {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}}, {0.3127, 0.3290}},
    {"Adobe RGB primaries, D65", {{0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}}, {0.3127, 0.3290}},
    {"wide-gamut primaries, D50", {{0.7347, 0.2653}, {0.1152, 0.8264}, {0.1566, 0.0177}}, {0.3457, 0.3585}},
    {"sRGB primaries, illuminant A", {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}}, {0.4476, 0.4074}},
    {"sRGB primaries, 9300 K", {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}}, {0.2848, 0.2932}},
};

// rXYZ, gXYZ, bXYZ against the double-precision matrix of the primaries
// adapted to D50 with Bradford; the colorants of any white sum to D50.
TEST(BuiltinProfiles, RGBColorantsAreThePrimariesAdaptedToD50)
{
    for (const ColorantRow& row : kColorantRows) {
        SCOPED_TRACE(row.name);
        const sCIExyY white = Xy(row.white[0], row.white[1]);
        const sCIExyYTriple primaries = Triple(row.primaries);
        const SmartPtr<cProfile> p = cProfile::CreateRGB(&white, &primaries, nullptr);
        ASSERT_TRUE(p);

        // The float inputs the creator received, in double.
        const double w[2] = {white.x, white.y};
        // Reading the primaries back from the floats keeps the narrowing error out of the
        // comparison. What the tolerance then measures is the creator's arithmetic alone.
        const double pr[3][2] = {{primaries.Red.x, primaries.Red.y},
                                 {primaries.Green.x, primaries.Green.y},
                                 {primaries.Blue.x, primaries.Blue.y}};
        const double whiteXYZ[3] = {w[0] / w[1], 1.0, (1.0 - w[0] - w[1]) / w[1]};
        // RGB goes to XYZ under the row's own white first, and the result is adapted to D50
        // afterwards. Swapping the factors would adapt the RGB values instead.
        const M3 expected = Mul(BradfordToD50(whiteXYZ), RgbToXyz(pr, w));

        const icTagSignature colorants[3] = {icSigRedColorantTag, icSigGreenColorantTag, icSigBlueColorantTag};
        // Adding up the three colorants is the same as converting RGB (1, 1, 1), so the sum has to
        // be the adapted white.
        double sum[3] = {0, 0, 0};
        for (int j = 0; j < 3; ++j) {
            const sCIEXYZ* c = XYZTag(*p, colorants[j]);
            ASSERT_NE(c, nullptr) << SigName(colorants[j]);
            const double got[3] = {c->X, c->Y, c->Z};
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(got[i], expected.m[i][j], 2e-5) << SigName(colorants[j]) << " component " << i;
                sum[i] += got[i];
            }
        }
        // Wider than the tolerance of a single colorant, because three errors of up to 2e-5 can
        // add up to 6e-5.
        EXPECT_NEAR(sum[0], 0.9642, 1e-4);
        EXPECT_NEAR(sum[1], 1.0, 1e-4);
        EXPECT_NEAR(sum[2], 0.8249, 1e-4);

        const sCIEXYZ* wt = XYZTag(*p, kWtpt);
        ASSERT_NE(wt, nullptr);
        // The white point tag keeps the white before adaptation, unlike the colorants. Illuminant
        // A must show X = 0.4476 / 0.4074 = 1.0987 here, not 0.9642.
        EXPECT_NEAR(wt->X, whiteXYZ[0], 1e-6);
        EXPECT_EQ(wt->Y, 1.0f);
        EXPECT_NEAR(wt->Z, whiteXYZ[2], 1e-6);

        const auto* chrm = static_cast<const sCIExyYTriple*>(p->Tag(kChrm));
        ASSERT_NE(chrm, nullptr);
        // A byte comparison: the primaries, their Y values included, have to be stored exactly as
        // passed in, with no rounding.
        EXPECT_EQ(std::memcmp(chrm, &primaries, sizeof primaries), 0);
    }
}

// The matrix maps RGB white to Y = 1; a white point given with another
// luminance is stored as given in 'wtpt' but does not scale the colorants.
TEST(BuiltinProfiles, RGBWhiteLuminanceDoesNotScaleTheColorants)
{
    const sCIExyY white(0.3127f, 0.3290f, 0.5f);
    const sCIExyYTriple primaries = Triple(kSrgbPrimaries);
    const SmartPtr<cProfile> p = cProfile::CreateRGB(&white, &primaries, nullptr);
    ASSERT_TRUE(p);
    double sumY = 0.0;
    for (icTagSignature s : {icSigRedColorantTag, icSigGreenColorantTag, icSigBlueColorantTag})
        sumY += XYZTag(*p, s)->Y;
    // With the luminance of 0.5 wrongly applied to the matrix this sum would be 0.5.
    EXPECT_NEAR(sumY, 1.0, 1e-4);
    EXPECT_FLOAT_EQ(XYZTag(*p, kWtpt)->Y, 0.5f);
}

TEST(BuiltinProfiles, RGBWithCollinearPrimariesIsNull)
{
    // The three points lie on the line x = y, so the first two rows of the primaries' matrix are
    // equal and its determinant is zero. No amounts of such primaries can be solved for, and the
    // creator has to return null.
    const double onALine[3][2] = {{0.2, 0.2}, {0.3, 0.3}, {0.5, 0.5}};
    const sCIExyYTriple primaries = Triple(onALine);
    const sCIExyY white = Xy(0.3127, 0.3290);
    EXPECT_FALSE(cProfile::CreateRGB(&white, &primaries, nullptr));
    // Without a white point no matrix is built, so the same primaries are kept.
    const SmartPtr<cProfile> chrmOnly = cProfile::CreateRGB(nullptr, &primaries, nullptr);
    ASSERT_TRUE(chrmOnly);
    EXPECT_TRUE(chrmOnly->HasTag(kChrm));
    EXPECT_FALSE(chrmOnly->HasTag(icSigRedColorantTag));
}

// ---- sRGB -------------------------------------------------------------------

TEST(BuiltinProfiles, sRGBColorantsMatchTheStandard)
{
    const SmartPtr<cProfile> p = cProfile::Create_sRGB();
    ASSERT_TRUE(p);
    // The reference white comes from the daylight formula in double precision, independently of
    // the engine's own temperature conversion. That makes the colorant check below cover the
    // choice of white as well as the matrix.
    double w[2];
    Daylight(6504.0, w);
    const double whiteXYZ[3] = {w[0] / w[1], 1.0, (1.0 - w[0] - w[1]) / w[1]};
    const M3 expected = Mul(BradfordToD50(whiteXYZ), RgbToXyz(kSrgbPrimaries, w));
    const icTagSignature colorants[3] = {icSigRedColorantTag, icSigGreenColorantTag, icSigBlueColorantTag};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const sCIEXYZ* c = XYZTag(*p, colorants[j]);
            ASSERT_NE(c, nullptr);
            const double got[3] = {c->X, c->Y, c->Z};
            EXPECT_NEAR(got[i], expected.m[i][j], 5e-5) << SigName(colorants[j]) << " component " << i;
        }
    const sCIEXYZ* wt = XYZTag(*p, kWtpt);
    ASSERT_NE(wt, nullptr);
    EXPECT_NEAR(wt->X, whiteXYZ[0], 1e-5);
    EXPECT_NEAR(wt->Z, whiteXYZ[2], 1e-5);
    // The familiar values of the D50-adapted sRGB colorants.
    EXPECT_NEAR(XYZTag(*p, icSigRedColorantTag)->X, 0.4361, 5e-4);
    EXPECT_NEAR(XYZTag(*p, icSigGreenColorantTag)->Y, 0.7169, 5e-4);
    EXPECT_NEAR(XYZTag(*p, icSigBlueColorantTag)->Z, 0.7142, 5e-4);
}

// Copies the bytes instead of casting the pointer, which would break the aliasing rules. Relies on
// float being 32 bits wide.
uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

TEST(BuiltinProfiles, sRGBToneCurvesMatchTheStandard)
{
    const SmartPtr<cProfile> p = cProfile::Create_sRGB();
    ASSERT_TRUE(p);
    // The parameters are compared as bit patterns, so a change in the last place of a float is
    // noticed where a tolerance would hide it.
    const uint32_t expectedBits[5] = {0x4019999A, 0x3F72A76F, 0x3D55891A, 0x3D9E8391, 0x3D25AEE6};
    const cGammaTable* red = static_cast<const cGammaTable*>(p->Tag(icSigRedTRCTag));
    ASSERT_NE(red, nullptr);
    // Collects the addresses of the curves. Three different addresses show that no two tags share
    // one object, so changing one curve in place cannot alter another.
    std::set<const void*> objects;
    for (icTagSignature s : {icSigRedTRCTag, icSigGreenTRCTag, icSigBlueTRCTag}) {
        SCOPED_TRACE(SigName(s));
        const auto* c = static_cast<const cGammaTable*>(p->Tag(s));
        ASSERT_NE(c, nullptr);
        objects.insert(c);
        EXPECT_EQ(c->type, 4);
        EXPECT_EQ(c->Entries(), 1024);
        EXPECT_TRUE(c->IsPristine());
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(Bits(c->params[k]), expectedBits[k]) << "parameter " << k;
        EXPECT_EQ(c->table, red->table);
        // Entry i is the IEC 61966-2-1 decoding of i / 1023, within one unit
        // (single-precision evaluation, parameters one ulp off the exact values).
        for (int i = 0; i < 1024; ++i) {
            // Entry 0 decodes to 0 and entry 1023 to 65535. The assertion inside the loop ends the
            // test at the first bad entry, so a wrong curve does not print a thousand failures.
            const double expected = SrgbDecode(i / 1023.0) * 65535.0;
            ASSERT_NEAR(c->table[size_t(i)], expected, 1.0) << "entry " << i;
        }
    }
    EXPECT_EQ(objects.size(), 3u) << "each tag holds its own curve";
    EXPECT_EQ(red->table.front(), 0);
    EXPECT_EQ(red->table.back(), 0xFFFF);
}

// ---- Gray -------------------------------------------------------------------

TEST(BuiltinProfiles, GrayKeepsItsCurveAndWhite)
{
    const sCIExyY d50 = D50xyY();
    const cGammaTable curve = Gamma(2.2, 256);
    const SmartPtr<cProfile> p = cProfile::CreateGray(&d50, &curve);
    ASSERT_TRUE(p);
    const auto* k = static_cast<const cGammaTable*>(p->Tag(icSigGrayTRCTag));
    ASSERT_NE(k, nullptr);
    // The profile must hold a copy. The caller's curve is a local object, and a stored pointer to
    // it would dangle once the caller returned.
    EXPECT_NE(k, &curve);
    ASSERT_EQ(k->Entries(), 256);
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR(k->table[size_t(i)], std::pow(i / 255.0, 2.2) * 65535.0, 1.0) << "entry " << i;
    const sCIEXYZ* w = XYZTag(*p, kWtpt);
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->X, 0.9642, 1e-5);
    EXPECT_NEAR(w->Y, 1.0, 1e-6);
    EXPECT_NEAR(w->Z, 0.8249, 1e-5);
}

// ---- Identity LUTs ----------------------------------------------------------

TEST(BuiltinProfiles, IdentityLUTsPassTheirInputsThrough)
{
    struct Row {
        const char* name;
        SmartPtr<cProfile> profile;
        std::vector<icTagSignature> luts;
    };
    const sCIExyY d50 = D50xyY();
    const Row rows[] = {
        {"XYZ identity", cProfile::CreateXYZ(), {icSigAToB0Tag, icSigBToA0Tag, icSigPreview0Tag}},
        {"Lab identity", cProfile::CreateLab(&d50), {icSigAToB0Tag, icSigBToA0Tag}},
    };
    // The fixed seed makes every run draw the same inputs, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> word(0, 0xFFFF);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.profile);
        std::set<const void*> objects;
        for (icTagSignature s : row.luts) {
            const cLUT* lut = LutTag(*row.profile, s);
            ASSERT_NE(lut, nullptr) << SigName(s);
            objects.insert(lut);
            ASSERT_TRUE(lut->IsComplete()) << SigName(s);
            EXPECT_EQ(lut->inputCount, 3);
            EXPECT_EQ(lut->outputCount, 3);
            // Without a grid there is no interpolation between nodes that could round, which is
            // why the outputs below are required to equal the inputs exactly.
            EXPECT_EQ(lut->flags & LutGrid, 0u);
            for (int n = 0; n < 2000; ++n) {
                uint16_t in[3];
                // The first two passes pin the ends of the range, 0 and 0xFFFF, which random draws
                // would hardly hit. The remaining 1998 use three independent random words.
                if (n < 2) {
                    in[0] = in[1] = in[2] = n == 0 ? 0 : 0xFFFF;
                } else {
                    for (uint16_t& v : in)
                        v = uint16_t(word(random));
                }
                // Filled with values that differ from the first input of all zeros, so an
                // evaluation that wrote nothing would fail at once.
                uint16_t out[3] = {1, 2, 3};
                lut->Eval(in, out);
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(out[c], in[c]) << SigName(s) << " channel " << c << " input " << in[c];
            }
        }
        EXPECT_EQ(objects.size(), row.luts.size()) << "each tag holds its own copy";
    }
}

// ---- Storing tags by value ----------------------------------------------------

TEST(SetTagValue, AssignsIntoTheExistingObject)
{
    // Each kind of tag goes through the same steps: store a value, remember the address, store a
    // different value, then expect the old address with the new content. Code that holds a pointer
    // from Tag depends on this when a value is replaced.
    cProfile p;
    // text
    SetTagValue(p, kDesc, QStringLiteral("first"));
    const void* text = p.Tag(kDesc);
    SetTagValue(p, kDesc, QStringLiteral("second"));
    EXPECT_EQ(p.Tag(kDesc), text);
    EXPECT_EQ(*Text(p, kDesc), QStringLiteral("second"));
    // XYZ
    SetTagValue(p, icSigRedColorantTag, sCIEXYZ(0.1f, 0.2f, 0.3f));
    const void* xyz = p.Tag(icSigRedColorantTag);
    SetTagValue(p, icSigRedColorantTag, sCIEXYZ(0.4f, 0.5f, 0.6f));
    EXPECT_EQ(p.Tag(icSigRedColorantTag), xyz);
    EXPECT_EQ(XYZTag(p, icSigRedColorantTag)->Z, 0.6f);
    // curve
    SetTagValue(p, icSigGrayTRCTag, Gamma(1.8, 16));
    const void* curve = p.Tag(icSigGrayTRCTag);
    // The second curve has 64 entries against 16, so the assignment has to resize the table and
    // not just overwrite it.
    const cGammaTable second = Gamma(2.6, 64);
    SetTagValue(p, icSigGrayTRCTag, second);
    EXPECT_EQ(p.Tag(icSigGrayTRCTag), curve);
    EXPECT_EQ(static_cast<const cGammaTable*>(curve)->table, second.table);
    // primaries
    SetTagValue(p, kChrm, Triple(kSrgbPrimaries));
    const void* chrm = p.Tag(kChrm);
    const double other[3][2] = {{0.7, 0.3}, {0.2, 0.7}, {0.1, 0.1}};
    SetTagValue(p, kChrm, Triple(other));
    EXPECT_EQ(p.Tag(kChrm), chrm);
    EXPECT_EQ(static_cast<const sCIExyYTriple*>(chrm)->Green.y, 0.7f);
    // LUT
    SetTagValue(p, icSigAToB0Tag, cLUT(0, 3, 3, false));
    const void* lut = p.Tag(icSigAToB0Tag);
    // Differs from the stored LUT in grid points (5 against 0) and in output channels (4 against
    // 3). The assignment must carry over the dimensions together with the tables.
    const cLUT grid(5, 3, 4, false);
    SetTagValue(p, icSigAToB0Tag, grid);
    EXPECT_EQ(p.Tag(icSigAToB0Tag), lut);
    EXPECT_EQ(ProfileTest::CompareLuts(*static_cast<const cLUT*>(lut), grid), "");
}

TEST(SetTagValue, WhitePointUpdatesTheMediaWhite)
{
    // The first store creates the tag and the second assigns into it; the cached media white has
    // to follow in both cases. The black point has a field of its own, so storing it must leave
    // the white at the last value.
    cProfile p;
    SetTagValue(p, kWtpt, sCIEXYZ(0.95f, 1.0f, 1.09f));
    EXPECT_EQ(p.mediaWhitePoint.Z, 1.09f);
    SetTagValue(p, kWtpt, sCIEXYZ(0.9f, 1.0f, 0.7f));
    EXPECT_EQ(p.mediaWhitePoint.X, 0.9f);
    EXPECT_EQ(p.mediaWhitePoint.Z, 0.7f);
    SetTagValue(p, icSigMediaBlackPointTag, sCIEXYZ(0.01f, 0.02f, 0.03f));
    EXPECT_EQ(p.mediaBlackPoint.Y, 0.02f);
    EXPECT_EQ(p.mediaWhitePoint.X, 0.9f);
}

TEST(SetTagValueDeathTest, AValueOfTheWrongKindIsFatal)
{
    // In this style the child process runs the test binary afresh instead of continuing from a
    // bare fork, which is more reliable when other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            cProfile p;
            SetTagValue(p, icSigRedTRCTag, QStringLiteral("not a curve"));
        },
        "cannot hold");
}

// ---- Save and load ----------------------------------------------------------

// Compares what survives a version 2 save: texts exactly, XYZ numbers and
// chromaticities to the s15Fixed16 step, curve tables entry by entry, LUTs fully.
std::string CompareSaved(const cProfile& a, const cProfile& b)
{
    // Equal counts together with the lookup of every tag of a in b mean that both profiles hold
    // the same set. Without the count, extra tags in b would go unnoticed.
    if (a.tags.size() != b.tags.size())
        return "tags " + TagList(a) + "vs " + TagList(b);
    for (const auto& e : a.tags) {
        const void* other = b.Tag(e.first);
        if (!other)
            return SigName(e.first) + " missing after loading";
        const std::string tag = SigName(e.first) + ": ";
        // The kind decides which type the untyped pointers are cast to. Only kinds that change on
        // the way through a version 2 file have a case here; the others fall through to the exact
        // comparison.
        switch (TagKindOf(e.first)) {
        case TagKindXYZ: {
            const auto* x = static_cast<const sCIEXYZ*>(e.second);
            const auto* y = static_cast<const sCIEXYZ*>(other);
            const double d = std::max({std::fabs(x->X - y->X), std::fabs(x->Y - y->Y), std::fabs(x->Z - y->Z)});
            // One step of s15Fixed16 is 1 / 65536, about 0.000015. Converting a float to it moves
            // the value by less than that, whether it is rounded or cut off.
            if (d > 1.0 / 65536.0)
                return tag + "XYZ differs by " + std::to_string(d);
            break;
        }
        case TagKindChromaticity: {
            // Only x and y are compared. The saved tag has room for two numbers per primary, so
            // the luminance does not survive.
            const auto* x = static_cast<const sCIExyYTriple*>(e.second);
            const auto* y = static_cast<const sCIExyYTriple*>(other);
            const sCIExyY* px[3] = {&x->Red, &x->Green, &x->Blue};
            const sCIExyY* py[3] = {&y->Red, &y->Green, &y->Blue};
            for (int i = 0; i < 3; ++i)
                if (std::fabs(px[i]->x - py[i]->x) > 1.0 / 65536.0 || std::fabs(px[i]->y - py[i]->y) > 1.0 / 65536.0)
                    return tag + "primary " + std::to_string(i) + " differs";
            break;
        }
        case TagKindCurve: {
            const auto* x = static_cast<const cGammaTable*>(e.second);
            const auto* y = static_cast<const cGammaTable*>(other);
            // Type and parameters are left out on purpose: a parametric curve is saved as samples
            // and comes back as a plain table. The entries themselves must match exactly.
            if (x->table != y->table)
                return tag + "curve tables differ (" + std::to_string(x->Entries()) + " vs "
                       + std::to_string(y->Entries()) + " entries)";
            break;
        }
        default: {
            const std::string d = ProfileTest::CompareTag(e.first, e.second, other);
            if (!d.empty())
                return tag + d;
        }
        }
    }
    return std::string();
}

TEST(BuiltinProfiles, SaveAndLoadRoundTrip)
{
    for (const CreatorRow& row : CreatorRows()) {
        SCOPED_TRACE(row.name);
        const SmartPtr<cProfile> p = row.create();
        ASSERT_TRUE(p);
        const QByteArray bytes = ProfileTest::SaveBytes(*p);
        ASSERT_FALSE(bytes.isEmpty());
        // The first four header bytes hold the total file size, and bytes 36 to 39 hold the fixed
        // signature 'acsp' that marks an ICC profile.
        EXPECT_EQ(IccFixture::Get32(bytes, 0), uint32_t(bytes.size()));
        EXPECT_EQ(IccFixture::Get32(bytes, 36), IccFixture::Sig("acsp"));

        cProfile loaded;
        ASSERT_TRUE(ProfileTest::LoadBytes(loaded, bytes));
        EXPECT_EQ(loaded.deviceClass, p->deviceClass);
        EXPECT_EQ(loaded.colorSpace, p->colorSpace);
        EXPECT_EQ(loaded.pcs, p->pcs);
        EXPECT_EQ(loaded.version, p->version);
        EXPECT_EQ(loaded.renderingIntent, p->renderingIntent);
        EXPECT_EQ(CompareSaved(*p, loaded), "");
        EXPECT_NEAR(loaded.mediaWhitePoint.X, p->mediaWhitePoint.X, 1.0 / 65536.0);
        EXPECT_NEAR(loaded.mediaWhitePoint.Z, p->mediaWhitePoint.Z, 1.0 / 65536.0);
        if (row.colorSpace == icSigGrayData) {
            EXPECT_FALSE(loaded.HasTag(kCprt));
        }

        // Version 2 text types: 'desc' for descriptions, 'text' for the notice.
        EXPECT_EQ(IccFixture::Get32(IccFixture::TagBytes(bytes, kDesc), 0), IccFixture::Sig("desc"));
        if (p->HasTag(kCprt)) {
            EXPECT_EQ(IccFixture::Get32(IccFixture::TagBytes(bytes, kCprt), 0), IccFixture::Sig("text"));
        }

        // A second save of the loaded profile gives the same bytes.
        loaded.created = p->created;
        EXPECT_EQ(ProfileTest::SaveBytes(loaded), bytes);
    }
}

// The pristine parametric sRGB curves are written as sampled 1024-entry
// 'curv' tags in a version 2 profile.
TEST(BuiltinProfiles, sRGBCurvesAreSavedAsSampledCurves)
{
    const SmartPtr<cProfile> p = cProfile::Create_sRGB();
    ASSERT_TRUE(p);
    const QByteArray bytes = ProfileTest::SaveBytes(*p);
    for (icTagSignature s : {icSigRedTRCTag, icSigGreenTRCTag, icSigBlueTRCTag}) {
        const QByteArray tag = IccFixture::TagBytes(bytes, s);
        // Four bytes of type signature, four reserved, four for the entry count, then two per
        // entry: 12 + 2048 = 2060 bytes.
        ASSERT_EQ(tag.size(), 12 + 2 * 1024) << SigName(s);
        EXPECT_EQ(IccFixture::Get32(tag, 0), IccFixture::Sig("curv"));
        EXPECT_EQ(IccFixture::Get32(tag, 8), 1024u);
    }
    // The saved primaries are those given to the creator.
    const QByteArray chrm = IccFixture::TagBytes(bytes, kChrm);
    // Twelve bytes come before the coordinates, followed by three pairs of four-byte numbers.
    ASSERT_EQ(chrm.size(), 12 + 24);
    for (int i = 0; i < 3; ++i) {
        // x and y alternate with eight bytes per primary, so green (i = 1) has x at offset 20 and
        // y at offset 24.
        EXPECT_EQ(int32_t(IccFixture::Get32(chrm, 12 + 8 * i)), IccFixture::S15(kSrgbPrimaries[i][0])) << i;
        EXPECT_EQ(int32_t(IccFixture::Get32(chrm, 16 + 8 * i)), IccFixture::S15(kSrgbPrimaries[i][1])) << i;
    }
}

// ---- The CMYK output profile ----------------------------------------------------

struct LabD {
    // Ordinary CIE Lab units: L from 0 to 100, a and b around 0 for neutral colours.
    double L, a, b;
};

// The inverse of WordsOf. The word 0xFF00 is L = 100, so larger words give slightly more, up to
// 100.39 for 0xFFFF.
LabD LabOf(const uint16_t* words)
{
    // Version 2 encoding: L on 0..0xFF00, a and b with 0 at 0x8000.
    return LabD{words[0] * 100.0 / 65280.0, words[1] / 256.0 - 128.0, words[2] / 256.0 - 128.0};
}

// 652.8 is 65280 / 100. Lab (50, 0, 0) becomes the words 32640, 32768, 32768, and LabOf turns them
// back into the same colour.
void WordsOf(const LabD& lab, uint16_t* words)
{
    // Clamping has to come before the conversion to 16 bits. With a = 128 the product is 65536,
    // which would wrap round to 0 and turn a strong red into a strong green.
    auto clampWord = [](double v) { return uint16_t(std::lround(std::min(65535.0, std::max(0.0, v)))); };
    words[0] = clampWord(lab.L * 652.8);
    words[1] = clampWord((lab.a + 128.0) * 256.0);
    words[2] = clampWord((lab.b + 128.0) * 256.0);
}

// The CIE 1976 colour difference, the straight distance in Lab. A value around 1 is near the
// smallest difference the eye can see.
double DeltaE(const LabD& p, const LabD& q)
{
    return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

std::string Describe(const LabD& l)
{
    return "Lab(" + std::to_string(l.L) + ", " + std::to_string(l.a) + ", " + std::to_string(l.b) + ")";
}

TEST(BuiltinCMYK, ResourceIsAVersion2OutputProfile)
{
    cProfile p;
    // Loads the resource directly rather than through Create_CMYK, so the test sees the file's own
    // tags before the creator adds any text.
    ASSERT_TRUE(p.Load(QString::fromLatin1(kCMYKProfileResource)));
    EXPECT_EQ(p.deviceClass, icSigOutputClass) << SigName(p.deviceClass);
    EXPECT_EQ(p.colorSpace, icSigCmykData) << SigName(p.colorSpace);
    EXPECT_EQ(p.pcs, icSigLabData) << SigName(p.pcs);
    EXPECT_EQ(p.version >> 24, 2u);
    EXPECT_NEAR(p.illuminant.X, 0.9642, 1e-4);
    EXPECT_NEAR(p.illuminant.Z, 0.8249, 1e-4);
    EXPECT_EQ(TextOr(p, kDesc), QStringLiteral("CMYK virtual profile"));
    // The model text is left to Create_CMYK.
    EXPECT_FALSE(p.HasTag(kDmdd));

    struct LutRow {
        icTagSignature sig;
        int inputs;
        int outputs;
    };
    // The A2B tables go from four inks to three Lab channels and the B2A tables the other way; the
    // gamut table gives a single value per Lab colour. The digit in a tag name is the rendering
    // intent, 0 for perceptual and 2 for saturation.
    const LutRow luts[] = {
        {icSigAToB0Tag, 4, 3}, {icSigAToB1Tag, 4, 3}, {icSigAToB2Tag, 4, 3}, {icSigBToA0Tag, 3, 4},
        {icSigBToA1Tag, 3, 4}, {icSigBToA2Tag, 3, 4}, {icSigGamutTag, 3, 1},
    };
    for (const LutRow& row : luts) {
        const cLUT* lut = LutTag(p, row.sig);
        ASSERT_NE(lut, nullptr) << SigName(row.sig);
        EXPECT_TRUE(lut->IsComplete()) << SigName(row.sig);
        EXPECT_EQ(lut->lutType, kLutType_mft2) << SigName(row.sig);
        EXPECT_EQ(lut->inputCount, row.inputs) << SigName(row.sig);
        EXPECT_EQ(lut->outputCount, row.outputs) << SigName(row.sig);
        EXPECT_NE(lut->flags & LutGrid, 0u) << SigName(row.sig);
    }
    EXPECT_TRUE(p.IsIntentSupported(icPerceptual, DirectionOutput));
    EXPECT_TRUE(p.IsIntentSupported(icSaturation, DirectionInput));
}

TEST(BuiltinCMYK, CreatorAddsTheModelText)
{
    const SmartPtr<cProfile> p = cProfile::Create_CMYK();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->deviceClass, icSigOutputClass);
    EXPECT_EQ(p->colorSpace, icSigCmykData);
    EXPECT_EQ(p->pcs, icSigLabData);
    EXPECT_EQ(TextOr(*p, kDesc), QStringLiteral("CMYK virtual profile"));
    EXPECT_EQ(TextOr(*p, kDmdd), QStringLiteral("CMYK built-in"));
    EXPECT_TRUE(p->HasTag(kCprt));
}

TEST(BuiltinCMYK, PaperWhiteAndBlack)
{
    const SmartPtr<cProfile> p = cProfile::Create_CMYK();
    ASSERT_TRUE(p);
    const cLUT* a2b = LutTag(*p, icSigAToB0Tag);
    ASSERT_TRUE(a2b && a2b->IsComplete());
    // Takes ink amounts from 0 to 1 and returns the printed colour. An amount of 0.5 becomes the
    // word 32768, as 32767.5 is rounded away from zero.
    auto lab = [&](double c, double m, double y, double k) {
        const uint16_t in[4] = {uint16_t(std::lround(c * 65535)), uint16_t(std::lround(m * 65535)),
                                uint16_t(std::lround(y * 65535)), uint16_t(std::lround(k * 65535))};
        uint16_t out[3];
        a2b->Eval(in, out);
        return LabOf(out);
    };
    const LabD paper = lab(0, 0, 0, 0);
    EXPECT_LT(DeltaE(paper, LabD{100, 0, 0}), 0.5) << Describe(paper);
    const LabD full = lab(1, 1, 1, 1);
    EXPECT_LT(full.L, 15.0) << Describe(full);
    EXPECT_LT(std::hypot(full.a, full.b), 5.0) << Describe(full);
    // Black alone: each step of K darkens, and no step is darker than all four inks.
    double previous = paper.L;
    // The first step is compared with bare paper and each later one with the step before it, so
    // the lightness must fall strictly along the whole scale.
    for (int i = 1; i <= 10; ++i) {
        const LabD step = lab(0, 0, 0, i / 10.0);
        EXPECT_LT(step.L, previous) << "K " << i * 10 << "%: " << Describe(step);
        EXPECT_GT(step.L, full.L) << "K " << i * 10 << "%";
        previous = step.L;
    }
    // The solids have the hues of their inks.
    const LabD cyan = lab(1, 0, 0, 0), magenta = lab(0, 1, 0, 0), yellow = lab(0, 0, 1, 0);
    // The limits are loose on purpose: they tell swapped or inverted ink channels from correct
    // ones without fixing the exact solids. Yellow is also required to stay light.
    EXPECT_TRUE(cyan.a < -10 && cyan.b < -30) << Describe(cyan);
    EXPECT_TRUE(magenta.a > 50) << Describe(magenta);
    EXPECT_TRUE(yellow.b > 60 && yellow.L > 80) << Describe(yellow);
}

// Colours the printer can make (A2B0 of CMYK values inside the ink limit) come
// back within a few ΔE after the separation (B2A0) and printing (A2B0) again.
TEST(BuiltinCMYK, SeparationRoundTripsPrintableColours)
{
    const SmartPtr<cProfile> p = cProfile::Create_CMYK();
    ASSERT_TRUE(p);
    const cLUT* a2b = LutTag(*p, icSigAToB0Tag);
    const cLUT* b2a = LutTag(*p, icSigBToA0Tag);
    ASSERT_TRUE(a2b && a2b->IsComplete() && b2a && b2a->IsComplete());
    // The seven amounts for each of the three colours and the four blacks make 7 * 7 * 7 * 4 =
    // 1372 candidates before the ink limit is applied.
    const double steps[] = {0.0, 0.1, 0.25, 0.4, 0.55, 0.7, 0.85};
    const double blacks[] = {0.0, 0.2, 0.4, 0.6};
    int tested = 0;
    double sum = 0.0;
    for (double c : steps)
        for (double m : steps)
            for (double y : steps)
                for (double k : blacks) {
                    // The limit is a total of 240 % ink. 0.7 + 0.7 + 0.7 with black 0.2 makes 2.3
                    // and is tested; three times 0.85 makes 2.55 and is skipped, since the
                    // separation need not reproduce mixtures that heavy.
                    if (c + m + y + k > 2.4)
                        continue;
                    const uint16_t in[4] = {uint16_t(std::lround(c * 65535)), uint16_t(std::lround(m * 65535)),
                                            uint16_t(std::lround(y * 65535)), uint16_t(std::lround(k * 65535))};
                    // The colours are compared, not the inks. Black can stand in for a mix of the
                    // other three, so the separation may return quite different ink amounts for
                    // the same colour.
                    uint16_t target[3], separated[4], back[3];
                    a2b->Eval(in, target);
                    b2a->Eval(target, separated);
                    a2b->Eval(separated, back);
                    const double d = DeltaE(LabOf(target), LabOf(back));
                    ASSERT_LT(d, 3.0) << "CMYK (" << c << ", " << m << ", " << y << ", " << k << "): "
                                      << Describe(LabOf(target)) << " came back as " << Describe(LabOf(back));
                    sum += d;
                    ++tested;
                }
    // Guards the mean below against a division by zero, and against a limit so tight that hardly
    // any colours were left to test.
    ASSERT_GT(tested, 500);
    EXPECT_LT(sum / tested, 1.0) << "mean ΔE over " << tested << " colours";
}

TEST(BuiltinCMYK, GamutTagMarksUnprintableColours)
{
    const SmartPtr<cProfile> p = cProfile::Create_CMYK();
    ASSERT_TRUE(p);
    const cLUT* gamt = LutTag(*p, icSigGamutTag);
    ASSERT_TRUE(gamt && gamt->IsComplete());
    struct Row {
        const char* name;
        LabD lab;
        bool inside;
    };
    // The inside rows are moderate colours well within a printer's range; the outside rows are far
    // too saturated for ink. Colours near the gamut boundary are avoided, as interpolation makes
    // the answer there uncertain.
    const Row rows[] = {
        {"light grey", {90, 0, 0}, true},
        {"mid grey", {50, 0, 0}, true},
        {"light skin tone", {70, 15, 20}, true},
        {"saturated violet", {40, 90, -110}, false},
        {"laser green", {80, -120, 90}, false},
    };
    for (const Row& row : rows) {
        uint16_t in[3], out[1];
        WordsOf(row.lab, in);
        gamt->Eval(in, out);
        if (row.inside) {
            // A printable colour must give exactly 0, the value that means in gamut. Unprintable
            // ones must be clearly above it: 0x1000 is about 6 % of full scale.
            EXPECT_EQ(out[0], 0) << row.name;
        } else {
            EXPECT_GT(out[0], 0x1000) << row.name;
        }
    }
}

// Create_CMYK keeps a file's own texts and fills in only what is missing.
TEST(BuiltinCMYK, CreatorFillsInMissingTexts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Row {
        const char* name;
        const char* desc;  // null: no tag
        const char* model; // null: no tag
        const char* expectedDesc;
        const char* expectedModel;
    };
    // The rows separate the three states of a text: absent, present but empty, and filled in. An
    // empty description counts as missing and is replaced, while a text with content is kept.
    const Row rows[] = {
        {"own description", "Press on coated stock", nullptr, "Press on coated stock", "CMYK built-in"},
        {"no description", nullptr, nullptr, "CMYK virtual profile", "CMYK built-in"},
        {"empty description", "", nullptr, "CMYK virtual profile", "CMYK built-in"},
        {"own model text", "Press", "Press 4000", "Press", "Press 4000"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cProfile source;
        // Loaded anew for every row, so that texts set for one row do not leak into the next.
        ASSERT_TRUE(source.Load(QString::fromLatin1(kCMYKProfileResource)));
        // Passing null removes the description that the resource brings along, which gives the
        // rows without one a clean start. The model text needs no such step because the resource
        // has none.
        source.SetTag(kDesc, nullptr);
        if (row.desc)
            SetTagValue(source, kDesc, QString::fromUtf8(row.desc));
        if (row.model)
            SetTagValue(source, kDmdd, QString::fromUtf8(row.model));
        // The counter gives every row a file of its own in the temporary directory, from cmyk0.icc
        // to cmyk3.icc.
        const QString path = dir.filePath(QStringLiteral("cmyk%1.icc").arg(n++));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_GT(file.write(ProfileTest::SaveBytes(source)), 0);
        // Closing flushes the buffered bytes. Create_CMYK opens the file again by its path and
        // could otherwise read a shortened profile.
        file.close();

        const SmartPtr<cProfile> p = cProfile::Create_CMYK(path);
        ASSERT_TRUE(p);
        EXPECT_EQ(TextOr(*p, kDesc).toStdString(), row.expectedDesc);
        EXPECT_EQ(TextOr(*p, kDmdd).toStdString(), row.expectedModel);
        // Shows that the separation table of the given file is still there after the texts were
        // filled in.
        EXPECT_TRUE(p->HasTag(icSigBToA0Tag));
    }
}

TEST(BuiltinCMYK, MissingFileGivesNull)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString absent = dir.filePath(QStringLiteral("absent.icc"));
    // Has to exist before the call below, or the message it should record would already have gone
    // by.
    OmbriTest::LogCapture log;
    EXPECT_FALSE(cProfile::Create_CMYK(absent));
    ASSERT_FALSE(log.criticals().isEmpty());
    // Only the start of the message is compared. What follows the colon is the reason for the
    // failure, whose wording may depend on the system.
    EXPECT_TRUE(log.criticals()[0].startsWith(QStringLiteral("Failed to open file %1: ").arg(absent)))
        << log.criticals()[0].toStdString();
}

} // namespace

} // namespace BuiltinProfileTestFile
