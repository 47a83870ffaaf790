/*
 * Builds 3x3 colour matrices and names white points. BuildRGB2XYZ_TransferMatrix turns primaries
 * and a white into a matrix, which AdaptMatrixToD50 then moves to D50. That step and
 * AdaptToIlluminant both take their transform from AdaptationMatrix, with the Bradford cone
 * matrix. The functions that return bool assign their output after the last check, so a failure
 * leaves it untouched. ShortIdentifyWhitePoint stands apart: it searches a list of known whites
 * first and estimates a temperature when none is near. The only shared state is constant tables.
 */
#include "cmm/ChromaticAdaptation.h"

#include <cmath>
#include <vector>

namespace Ombri {
namespace CMM {

namespace {

struct NamedWhite {
    QString name;
    float x;
    float y;
};

// Search order: illuminants A and C, D65, then daylight at 4000..14900 K.
const std::vector<NamedWhite>& NamedWhites()
{
    // Built on the first call; the initialization of a local static runs once even when threads
    // race. Order matters because the search takes the first hit: the fixed D65 entry precedes the
    // loop's "D65" (k = 65, 6500 K), so its longer name wins.
    static const std::vector<NamedWhite> whites = [] {
        std::vector<NamedWhite> w;
        w.push_back({QStringLiteral("CIE illuminant A"), 0.4476f, 0.4074f});
        w.push_back({QStringLiteral("CIE illuminant C"), 0.3101f, 0.3162f});
        w.push_back({QStringLiteral("D65 (daylight)"), 0.3127f, 0.3291f});
        for (int k = 40; k < 150; ++k) {
            sCIExyY c;
            c.SetWhitePointFromTemp(100 * k);
            w.push_back({QString::asprintf("D%d", k), c.x, c.y});
        }
        return w;
    }();
    return whites;
}

// Robertson's isotemperature lines: reciprocal megakelvin, (u, v) on the
// Planckian locus in CIE 1960 UCS, and slope t.
struct IsoTempLine {
    double mired;
    double u;
    double v;
    double t;
};

// Must stay sorted by rising mired, since the search interpolates between neighbouring rows. The
// step is 10 up to 100 and 25 after that. The last row, 600 mired, puts the lower end at about
// 1667 K.
const IsoTempLine kIsoTempLines[31] = {
    {0, 0.18006, 0.26352, -0.24341},   {10, 0.18066, 0.26589, -0.25479},  {20, 0.18133, 0.26846, -0.26876},
    {30, 0.18208, 0.27119, -0.28539},  {40, 0.18293, 0.27407, -0.30470},  {50, 0.18388, 0.27709, -0.32675},
    {60, 0.18494, 0.28021, -0.35156},  {70, 0.18611, 0.28342, -0.37915},  {80, 0.18740, 0.28668, -0.40955},
    {90, 0.18880, 0.28997, -0.44278},  {100, 0.19032, 0.29326, -0.47888}, {125, 0.19462, 0.30141, -0.58204},
    {150, 0.19962, 0.30921, -0.70471}, {175, 0.20525, 0.31647, -0.84901}, {200, 0.21142, 0.32312, -1.0182},
    {225, 0.21807, 0.32909, -1.2168},  {250, 0.22511, 0.33439, -1.4512},  {275, 0.23247, 0.33904, -1.7298},
    {300, 0.24010, 0.34308, -2.0637},  {325, 0.24792, 0.34655, -2.4681},  {350, 0.25591, 0.34951, -2.9641},
    {375, 0.26400, 0.35200, -3.5814},  {400, 0.27218, 0.35407, -4.3633},  {425, 0.28039, 0.35577, -5.3762},
    {450, 0.28863, 0.35714, -6.7262},  {475, 0.29685, 0.35823, -8.5955},  {500, 0.30505, 0.35907, -11.324},
    {525, 0.31320, 0.35968, -15.628},  {550, 0.32129, 0.36011, -23.325},  {575, 0.32931, 0.36038, -40.770},
    {600, 0.33724, 0.36051, -116.45},
};

vec3real_t ToVec(const sCIEXYZ& c)
{
    vec3real_t v;
    v.v[0] = c.X;
    v.v[1] = c.Y;
    v.v[2] = c.Z;
    return v;
}

} // namespace

mat33real_t BradfordConeMatrix()
{
    mat33real_t m;
    // Each row sums to about 1, so X = Y = Z = 1 gives three cone responses of about 1.
    const float rows[3][3] = {{0.8951f, 0.2664f, -0.1614f}, {-0.7502f, 1.7135f, 0.0367f}, {0.0389f, -0.0685f, 1.0296f}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = rows[i][j];
    return m;
}

bool BuildRGB2XYZ_TransferMatrix(mat33real_t& out, const sCIExyY& white, const sCIExyYTriple& primaries)
{
    const sCIExyY* p[3] = {&primaries.Red, &primaries.Green, &primaries.Blue};
    mat33real_t prim;
    for (int j = 0; j < 3; ++j) {
        // Each primary fills one column, with z derived as 1 - x - y. The Y members of the
        // primaries and the white are not used.
        prim.m[0][j] = p[j]->x;
        prim.m[1][j] = p[j]->y;
        prim.m[2][j] = 1.0f - p[j]->x - p[j]->y;
    }
    mat33real_t inverse;
    if (!InvertMatrix(prim, inverse))
        return false;
    // A white without luminance direction (y = 0) has no XYZ.
    if (!(std::fabs(white.y) > 0.0f))
        return false;
    // The white as XYZ scaled to Y = 1: x = 0.3127, y = 0.3291 gives about (0.950, 1, 1.088).
    vec3real_t w;
    w.v[0] = white.x / white.y;
    w.v[1] = 1.0f;
    w.v[2] = (1.0f - white.x - white.y) / white.y;
    // Solves for the amount of each primary that adds up to the white. Scaling the columns by
    // these amounts makes RGB (1, 1, 1) land exactly on w.
    const vec3real_t s = inverse * w;
    mat33real_t r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = prim.m[i][j] * s.v[j];
    out = r;
    return true;
}

bool AdaptationMatrix(mat33real_t& out, const sCIEXYZ& sourceWhite, const sCIEXYZ& destinationWhite,
                      const mat33real_t* coneMatrix)
{
    const mat33real_t cone = coneMatrix ? *coneMatrix : BradfordConeMatrix();
    mat33real_t inverse;
    if (!InvertMatrix(cone, inverse))
        return false;
    // Both whites must use the same luminance scale, because the ratios below carry a brightness
    // difference too: a source twice as bright as the destination halves every colour.
    const vec3real_t rs = cone * ToVec(sourceWhite);
    const vec3real_t rd = cone * ToVec(destinationWhite);
    // A source white with a zero cone response cannot be scaled from.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(rs.v[i]) > 0.0f))
            return false;
    const mat33real_t d = mat33real_t::Diagonal(rd.v[0] / rs.v[0], rd.v[1] / rs.v[1], rd.v[2] / rs.v[2]);
    // Read from right to left: into cone space, scale each response, back to XYZ. The source white
    // therefore maps onto the destination white.
    out = inverse * (d * cone);
    return true;
}

bool AdaptMatrixToD50(mat33real_t& matrix, const sCIExyY& sourceWhite)
{
    sCIEXYZ white;
    white.Set(sourceWhite);
    mat33real_t a;
    if (!AdaptationMatrix(a, white, sCIEXYZ::D50(), nullptr))
        return false;
    // The adaptation acts on the XYZ output of the matrix, so it is multiplied on the left.
    matrix = a * matrix;
    return true;
}

bool AdaptToIlluminant(sCIEXYZ& out, const sCIEXYZ& sourceWhite, const sCIEXYZ& illuminant, const sCIEXYZ& value)
{
    mat33real_t a;
    if (!AdaptationMatrix(a, sourceWhite, illuminant, nullptr))
        return false;
    const vec3real_t r = a * ToVec(value);
    out = sCIEXYZ(r.v[0], r.v[1], r.v[2]);
    return true;
}

QString ShortIdentifyWhitePoint(const sCIExyY& white)
{
    for (const NamedWhite& w : NamedWhites()) {
        // The first entry within about 0.0022 in (x, y) is taken, not the nearest, so list order
        // decides where neighbours overlap. The limit is on the squared distance, which saves a
        // square root.
        const float dx = white.x - w.x;
        const float dy = white.y - w.y;
        if (dx * dx + dy * dy <= 5e-6f)
            return w.name;
    }

    // Correlated colour temperature by Robertson's method.
    const double x = white.x;
    const double y = white.y;
    const double denominator = 6.0 * y - x + 1.5;
    // The negated test also catches NaN coordinates, which end here with a null string.
    if (!(std::fabs(denominator) > 0.0))
        return QString();
    const double u = 2.0 * x / denominator;
    const double v = 3.0 * y / denominator;
    double previous = 0.0;
    for (int i = 0; i < 31; ++i) {
        const IsoTempLine& line = kIsoTempLines[i];
        // Signed distance from the point to the isotemperature line. A change of sign between two
        // rows means the point lies between them; if no pair shows one, the result is a null
        // string.
        const double d = ((v - line.v) - line.t * (u - line.u)) / std::sqrt(1.0 + line.t * line.t);
        // d(i−1) / d(i) < 0, written without dividing by a distance that may be 0.
        if (i >= 1 && ((previous < 0.0 && d > 0.0) || (previous > 0.0 && d < 0.0))) {
            const double m0 = kIsoTempLines[i - 1].mired;
            // Linear in mired, not in kelvin. With rows 150 and 175 and distances 0.002 and -0.003
            // the fraction is 0.4, so 160 mired, which prints as "6250K".
            const double mired = m0 + (line.mired - m0) * previous / (previous - d);
            if (!(mired > 0.0))
                return QString(); // infinite temperature
            const double t = 1000000.0 / mired;
            if (!(t > 0.0))
                return QString();
            return QStringLiteral("%1K").arg(static_cast<long long>(std::round(t)));
        }
        previous = d;
    }
    return QString();
}

} // namespace CMM
} // namespace Ombri
