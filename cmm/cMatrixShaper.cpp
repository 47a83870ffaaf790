#include "cmm/cMatrixShaper.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "cmm/CIEColor.h"
#include "cmm/FixedPoint.h"
#include "cmm/IccSignatures.h"
#include "cmm/cGammaTable.h"
#include "cmm/cProfile.h"

namespace Ombri {
namespace CMM {

namespace {

// Within 1e-5 of the identity: the matrix step would only add rounding.
bool IsIdentity(const mat33real_t& m)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const float expected = i == j ? 1.0f : 0.0f;
            if (!(std::fabs(m.m[i][j] - expected) <= 1e-5f))
                return false;
        }
    return true;
}

// Each element × 65536, rounded half away from zero. The product is exact in
// single precision (a power of two); rounding it in double keeps values of 128
// and more exact, where adding 0.5 in float would round to even. Hostile values
// saturate, NaN becomes 0.
mat33fixed_t ToFixedHalfAway(const mat33real_t& m)
{
    mat33fixed_t r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const float product = m.m[i][j] * 65536.0f;
            r.m[i][j] = static_cast<int32_t>(RoundClamp(static_cast<double>(product), INT32_MIN, INT32_MAX));
        }
    return r;
}

// Whether every entry lies within 3 of the straight ramp 0..0xFFFF. A table of
// no entries reads as the identity; a table of one entry is a constant, never a
// ramp (and has no spacing to compute one with).
bool IsLinear(const std::vector<uint16_t>& table)
{
    const size_t n = table.size();
    if (n == 0)
        return true;
    if (n == 1)
        return false;
    const float last = static_cast<float>(n - 1);
    for (size_t i = 0; i < n; ++i) {
        const float ideal = static_cast<float>(i) * 65535.0f / last;
        const int32_t rounded = static_cast<int32_t>(std::round(ideal));
        if (std::abs(static_cast<int32_t>(table[i]) - rounded) > 3)
            return false;
    }
    return true;
}

// Copies three curves into `tables` and sets `params`; false (tables cleared)
// when all three are linear and the set can be skipped. Curves of different
// lengths are first brought to the longest length: the set shares one lookup
// parameter block, so a shorter table would be read past its end.
bool TakeCurveSet(const cGammaTable* source, std::vector<uint16_t>* tables, cLinearIpol1D& params)
{
    cGammaTable set[3] = {source[0], source[1], source[2]};
    if (set[0].table.size() != set[1].table.size() || set[0].table.size() != set[2].table.size())
        ResampleCurveSet(set, 3);

    bool allLinear = true;
    for (int k = 0; k < 3 && allLinear; ++k)
        allLinear = IsLinear(set[k].table);
    if (allLinear) {
        for (int k = 0; k < 3; ++k)
            std::vector<uint16_t>().swap(tables[k]);
        params = cLinearIpol1D();
        return false;
    }
    for (int k = 0; k < 3; ++k)
        tables[k].swap(set[k].table);
    params.Set(static_cast<int>(tables[0].size()));
    return true;
}

// 15.16 to the 1.15 XYZ encoding, clamped to 0..0xFFFF.
inline uint16_t ToXYZ(int32_t d)
{
    if (d < 0)
        return 0;
    if (d > 0x1FFFD)
        return 0xFFFF;
    return static_cast<uint16_t>(d >> 1);
}

// The 1.15 XYZ encoding to 15.16.
inline int32_t FromXYZ(uint16_t v)
{
    return 2 * static_cast<int32_t>(v);
}

inline int32_t Widen(uint16_t v)
{
    return static_cast<int32_t>(WidenTo1516(v));
}

// Columns rXYZ, gXYZ, bXYZ; false when one of the tags is missing.
bool ColorantMatrix(const cProfile& profile, mat33real_t& out)
{
    const auto* r = static_cast<const sCIEXYZ*>(profile.Tag(icSigRedColorantTag));
    const auto* g = static_cast<const sCIEXYZ*>(profile.Tag(icSigGreenColorantTag));
    const auto* b = static_cast<const sCIEXYZ*>(profile.Tag(icSigBlueColorantTag));
    if (!r || !g || !b)
        return false;
    const sCIEXYZ* columns[3] = {r, g, b};
    for (int j = 0; j < 3; ++j) {
        out.m[0][j] = columns[j]->X;
        out.m[1][j] = columns[j]->Y;
        out.m[2][j] = columns[j]->Z;
    }
    return true;
}

// Copies of rTRC, gTRC and bTRC; false when one of them is missing.
bool RgbCurves(const cProfile& profile, cGammaTable* out)
{
    const icTagSignature signatures[3] = {icSigRedTRCTag, icSigGreenTRCTag, icSigBlueTRCTag};
    const cGammaTable* found[3];
    for (int k = 0; k < 3; ++k) {
        found[k] = static_cast<const cGammaTable*>(profile.Tag(signatures[k]));
        if (!found[k])
            return false;
    }
    for (int k = 0; k < 3; ++k)
        out[k] = *found[k];
    return true;
}

// The inverse of each curve at its own entry count.
void ReverseCurves(cGammaTable* curves)
{
    for (int k = 0; k < 3; ++k) {
        cGammaTable reversed;
        curves[k].Reverse(reversed, curves[k].Entries());
        curves[k].swap(reversed);
    }
}

// Colorants printed to four decimals, stored as s15Fixed16 and rounded again
// element by element leave a row's sum, the image of device white, a few units
// off the illuminant it stands for. Within this many units (of 0x10000, about
// 1.8e-4) the difference is rounding, not the profile's intent, and is taken out.
constexpr int64_t kWhiteSlack = 12;
// The inverse matrix carries that rounding with its gain (about 3 for common
// primaries, more for wide gamuts) into the white it gives back.
constexpr int64_t kInverseWhiteSlack = 6 * kWhiteSlack;

// The illuminant in 15.16, each component rounded once.
void IlluminantFixed(const cProfile& profile, int64_t* out)
{
    const double illuminant[3] = {profile.illuminant.X, profile.illuminant.Y, profile.illuminant.Z};
    for (int i = 0; i < 3; ++i)
        out[i] = RoundClamp(illuminant[i] * 65536.0, INT32_MIN, INT32_MAX);
}

// Makes each row of a device-to-PCS (or device-to-device) matrix sum to
// target[i] when it is within `slack` of it, so that device white
// (1.0 on every channel) lands exactly on the target. The difference is spread
// over the row as evenly as whole units allow, the larger elements taking the
// odd units, so no single channel moves by more than a third of it (plus one).
void AlignRowSums(mat33fixed_t& m, const int64_t* target, int64_t slack = kWhiteSlack)
{
    for (int i = 0; i < 3; ++i) {
        const int64_t sum = int64_t(m.m[i][0]) + m.m[i][1] + m.m[i][2];
        const int64_t diff = target[i] - sum;
        if (diff == 0 || diff > slack || diff < -slack)
            continue;
        int order[3] = {0, 1, 2};
        std::sort(order, order + 3,
                  [&](int a, int b) { return std::llabs(m.m[i][a]) > std::llabs(m.m[i][b]); });
        const int64_t sign = diff > 0 ? 1 : -1;
        const int64_t magnitude = diff * sign;
        for (int k = 0; k < 3; ++k) {
            const int j = order[k];
            const int64_t share = sign * (magnitude / 3 + (k < magnitude % 3 ? 1 : 0));
            m.m[i][j] = static_cast<int32_t>(qBound<int64_t>(INT32_MIN, m.m[i][j] + share, INT32_MAX));
        }
    }
}

// Whether every row of the colorant matrix, rounded as the device-to-PCS
// shaper rounds it, sums to the illuminant within kWhiteSlack: the colorants
// then describe the illuminant as white, up to rounding.
bool WhiteIsRounding(const mat33real_t& colorants, const int64_t* illuminant)
{
    const mat33fixed_t m = ToFixedHalfAway(colorants);
    for (int i = 0; i < 3; ++i) {
        const int64_t diff = illuminant[i] - (int64_t(m.m[i][0]) + m.m[i][1] + m.m[i][2]);
        if (diff > kWhiteSlack || diff < -kWhiteSlack)
            return false;
    }
    return true;
}

// Makes a PCS-to-device matrix take the PCS white (the illuminant as the 1.15
// encoding carries it) to exactly 1.0 on each row whose result is within
// kInverseWhiteSlack of it, so that white comes out as 0xFFFF rather than a few steps
// short. The white's largest component takes the correction; its weight is
// close to 0x10000, so two passes settle it.
void AlignWhiteImage(mat33fixed_t& m, const int64_t* illuminant)
{
    vec3fixed_t white;
    int big = 0;
    for (int j = 0; j < 3; ++j) {
        white[j] = FromXYZ(ToXYZ(static_cast<int32_t>(qBound<int64_t>(0, illuminant[j], 0x1FFFF))));
        if (white[j] > white[big])
            big = j;
    }
    if (white[big] <= 0)
        return;
    for (int pass = 0; pass < 2; ++pass) {
        const vec3fixed_t image = m * white;
        for (int i = 0; i < 3; ++i) {
            const int64_t diff = int64_t(0x10000) - image[i];
            if (diff == 0 || diff > kInverseWhiteSlack || diff < -kInverseWhiteSlack)
                continue;
            const int64_t step = (diff * 0x10000 + (diff > 0 ? white[big] / 2 : -white[big] / 2)) / white[big];
            m.m[i][big] = static_cast<int32_t>(qBound<int64_t>(INT32_MIN, m.m[i][big] + step, INT32_MAX));
        }
    }
}

cMatrixShaper& Replace(cMatrixShaper& shaper, cMatrixShaper&& built)
{
    shaper.swap(built);
    return shaper;
}

} // namespace

cMatrixShaper::cMatrixShaper(const mat33real_t& m, const cGammaTable* curveSet, QFlags<eMtxShaper_Flags> direction)
    : cMatrixShaper(m, nullptr, curveSet, direction)
{
}

cMatrixShaper::cMatrixShaper(const mat33real_t& m, const cGammaTable* inputCurveSet, const cGammaTable* outputCurveSet,
                             QFlags<eMtxShaper_Flags> direction)
{
    flags = direction & (ToPCS | FromPCS);
    if (!IsIdentity(m)) {
        matrix = ToFixedHalfAway(m);
        flags |= HasMatrix;
    }
    if (outputCurveSet && TakeCurveSet(outputCurveSet, curves, curveParams))
        flags |= HasCurves;
    if (inputCurveSet && TakeCurveSet(inputCurveSet, inputCurves, inputCurveParams))
        flags |= HasInputCurves;
    CalcEvaluator();
}

void cMatrixShaper::swap(cMatrixShaper& other) noexcept
{
    std::swap(flags, other.flags);
    std::swap(matrix, other.matrix);
    std::swap(curveParams, other.curveParams);
    std::swap(inputCurveParams, other.inputCurveParams);
    for (int k = 0; k < 3; ++k) {
        curves[k].swap(other.curves[k]);
        inputCurves[k].swap(other.inputCurves[k]);
    }
    std::swap(evaluator, other.evaluator);
}

void cMatrixShaper::CalcEvaluator()
{
    const uint32_t word = static_cast<uint32_t>(flags);
    const uint32_t bothDirections = uint32_t(ToPCS) | uint32_t(FromPCS);
    if ((word & bothDirections) == bothDirections) {
        switch (word & ~bothDirections) {
        case 0: evaluator = &cMatrixShaper::Eval_NonePCS<Int2Type<0>>; return;
        case 1: evaluator = &cMatrixShaper::Eval_NonePCS<Int2Type<1>>; return;
        case 2: evaluator = &cMatrixShaper::Eval_NonePCS<Int2Type<2>>; return;
        case 3: evaluator = &cMatrixShaper::Eval_NonePCS<Int2Type<3>>; return;
        case 4: evaluator = &cMatrixShaper::Eval_NonePCS<Int2Type<4>>; return;
        case 5: evaluator = &cMatrixShaper::Eval_NonePCS<Int2Type<5>>; return;
        case 6: evaluator = &cMatrixShaper::Eval_NonePCS<Int2Type<6>>; return;
        case 7: evaluator = &cMatrixShaper::Eval_NonePCS<Int2Type<7>>; return;
        default: break;
        }
    } else if ((word & ToPCS) == 0) {
        switch (word & ~uint32_t(FromPCS)) {
        case 0: evaluator = &cMatrixShaper::Eval_FromPCS<Int2Type<0>>; return;
        case 1: evaluator = &cMatrixShaper::Eval_FromPCS<Int2Type<1>>; return;
        case 2: evaluator = &cMatrixShaper::Eval_FromPCS<Int2Type<2>>; return;
        case 3: evaluator = &cMatrixShaper::Eval_FromPCS<Int2Type<3>>; return;
        default: break;
        }
    } else {
        switch (word & ~uint32_t(ToPCS)) {
        case 0: evaluator = &cMatrixShaper::Eval_ToPCS<Int2Type<0>>; return;
        case 1: evaluator = &cMatrixShaper::Eval_ToPCS<Int2Type<1>>; return;
        case 2: evaluator = &cMatrixShaper::Eval_ToPCS<Int2Type<2>>; return;
        case 3: evaluator = &cMatrixShaper::Eval_ToPCS<Int2Type<3>>; return;
        default: break;
        }
    }
    qFatal("Unexpected flag combination: %x\n", word);
}

// Device to PCS: curves, widened to 15.16, matrix, then the 1.15 encoding. The
// widening makes a curve's end 0xFFFF the 1.0 that the matrix maps to white;
// read as 15.16 directly it would stand for 1 - 2^-16 and white would land a
// step short.
template <class T>
void cMatrixShaper::Eval_ToPCS(const uint16_t* in, uint16_t* out) const
{
    constexpr int N = T::value;
    static_assert(N >= 0 && N <= 3, "device to PCS uses the matrix and the first curve set only");
    vec3fixed_t v;
    for (int i = 0; i < 3; ++i) {
        if constexpr ((N & HasCurves) != 0)
            v[i] = Widen(curveParams.Eval016(in[i], curves[i].data()));
        else
            v[i] = Widen(in[i]);
    }
    if constexpr ((N & HasMatrix) != 0)
        v = matrix * v;
    for (int i = 0; i < 3; ++i)
        out[i] = ToXYZ(v[i]);
}

// PCS to device: the 1.15 encoding to 15.16, matrix, back to 16 bits, curves.
template <class T>
void cMatrixShaper::Eval_FromPCS(const uint16_t* in, uint16_t* out) const
{
    constexpr int N = T::value;
    static_assert(N >= 0 && N <= 3, "PCS to device uses the matrix and the first curve set only");
    vec3fixed_t v;
    for (int i = 0; i < 3; ++i)
        v[i] = FromXYZ(in[i]);
    if constexpr ((N & HasMatrix) != 0)
        v = matrix * v;
    for (int i = 0; i < 3; ++i) {
        const uint16_t narrow = NarrowFrom1516(v[i]);
        if constexpr ((N & HasCurves) != 0)
            out[i] = curveParams.Eval016(narrow, curves[i].data());
        else
            out[i] = narrow;
    }
}

// Device to device: input curves (widened to 15.16, as device to PCS), matrix,
// back to 16 bits, output curves.
template <class T>
void cMatrixShaper::Eval_NonePCS(const uint16_t* in, uint16_t* out) const
{
    constexpr int N = T::value;
    static_assert(N >= 0 && N <= 7, "three parts at most");
    vec3fixed_t v;
    for (int i = 0; i < 3; ++i) {
        if constexpr ((N & HasInputCurves) != 0)
            v[i] = Widen(inputCurveParams.Eval016(in[i], inputCurves[i].data()));
        else
            v[i] = Widen(in[i]);
    }
    if constexpr ((N & HasMatrix) != 0)
        v = matrix * v;
    for (int i = 0; i < 3; ++i) {
        const uint16_t narrow = NarrowFrom1516(v[i]);
        if constexpr ((N & HasCurves) != 0)
            out[i] = curveParams.Eval016(narrow, curves[i].data());
        else
            out[i] = narrow;
    }
}

template void cMatrixShaper::Eval_ToPCS<Int2Type<0>>(const uint16_t*, uint16_t*) const;
template void cMatrixShaper::Eval_ToPCS<Int2Type<1>>(const uint16_t*, uint16_t*) const;
template void cMatrixShaper::Eval_ToPCS<Int2Type<2>>(const uint16_t*, uint16_t*) const;
template void cMatrixShaper::Eval_ToPCS<Int2Type<3>>(const uint16_t*, uint16_t*) const;
template void cMatrixShaper::Eval_FromPCS<Int2Type<0>>(const uint16_t*, uint16_t*) const;
template void cMatrixShaper::Eval_FromPCS<Int2Type<1>>(const uint16_t*, uint16_t*) const;
template void cMatrixShaper::Eval_FromPCS<Int2Type<2>>(const uint16_t*, uint16_t*) const;
template void cMatrixShaper::Eval_FromPCS<Int2Type<3>>(const uint16_t*, uint16_t*) const;
template void cMatrixShaper::Eval_NonePCS<Int2Type<0>>(const uint16_t*, uint16_t*) const;
template void cMatrixShaper::Eval_NonePCS<Int2Type<1>>(const uint16_t*, uint16_t*) const;
template void cMatrixShaper::Eval_NonePCS<Int2Type<2>>(const uint16_t*, uint16_t*) const;
template void cMatrixShaper::Eval_NonePCS<Int2Type<3>>(const uint16_t*, uint16_t*) const;
template void cMatrixShaper::Eval_NonePCS<Int2Type<4>>(const uint16_t*, uint16_t*) const;
template void cMatrixShaper::Eval_NonePCS<Int2Type<5>>(const uint16_t*, uint16_t*) const;
template void cMatrixShaper::Eval_NonePCS<Int2Type<6>>(const uint16_t*, uint16_t*) const;
template void cMatrixShaper::Eval_NonePCS<Int2Type<7>>(const uint16_t*, uint16_t*) const;

cMatrixShaper& cMatrixShaper::BuildToPCS(const cProfile& profile, cMatrixShaper& shaper)
{
    if (profile.colorSpace == icSigGrayData)
        return BuildGrayToPCS(profile, shaper);
    cGammaTable shapes[3];
    mat33real_t colorants;
    if (!RgbCurves(profile, shapes) || !ColorantMatrix(profile, colorants))
        return Replace(shaper, cMatrixShaper());
    cMatrixShaper built(colorants, shapes, ToPCS);
    if (built.flags & HasMatrix) {
        int64_t illuminant[3];
        IlluminantFixed(profile, illuminant);
        AlignRowSums(built.matrix, illuminant);
    }
    return Replace(shaper, std::move(built));
}

cMatrixShaper& cMatrixShaper::BuildFromPCS(const cProfile& profile, cMatrixShaper& shaper)
{
    if (profile.colorSpace == icSigGrayData)
        return BuildGrayFromPCS(profile, shaper);
    cGammaTable shapes[3];
    if (!RgbCurves(profile, shapes))
        return Replace(shaper, cMatrixShaper());
    ReverseCurves(shapes);
    mat33real_t colorants;
    mat33real_t inverse;
    if (!ColorantMatrix(profile, colorants) || !InvertMatrix(colorants, inverse))
        return Replace(shaper, cMatrixShaper());
    cMatrixShaper built(inverse, shapes, FromPCS);
    // Only where the way in aligns its white too: the two directions stay
    // each other's inverse.
    int64_t illuminant[3];
    IlluminantFixed(profile, illuminant);
    if ((built.flags & HasMatrix) && WhiteIsRounding(colorants, illuminant))
        AlignWhiteImage(built.matrix, illuminant);
    return Replace(shaper, std::move(built));
}

cMatrixShaper& cMatrixShaper::BuildGrayToPCS(const cProfile& profile, cMatrixShaper& shaper)
{
    const auto* gray = static_cast<const cGammaTable*>(profile.Tag(icSigGrayTRCTag));
    if (!gray)
        return Replace(shaper, cMatrixShaper());
    cGammaTable shapes[3];
    if (profile.pcs == icSigLabData) {
        gray->FromLstarToXYZ(shapes);
    } else {
        for (int k = 0; k < 3; ++k)
            shapes[k] = *gray;
    }
    // Each row sums the three curves, so a gray value g lands on g × illuminant.
    const float illuminant[3] = {profile.illuminant.X, profile.illuminant.Y, profile.illuminant.Z};
    mat33real_t m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = illuminant[i] / 3.0f;
    cMatrixShaper built(m, shapes, ToPCS);
    // Three rounded thirds need not sum to the whole (Y = 1.0 gives 3 × 21845,
    // one short of 0x10000), and gray white would then miss the illuminant. The
    // last column takes the remainder, so each row sums to the illuminant rounded
    // once.
    if (built.flags & HasMatrix) {
        int64_t total[3];
        IlluminantFixed(profile, total);
        for (int i = 0; i < 3; ++i) {
            const int64_t rest = total[i] - built.matrix.m[i][0] - built.matrix.m[i][1];
            built.matrix.m[i][2] = static_cast<int32_t>(qBound<int64_t>(INT32_MIN, rest, INT32_MAX));
        }
    }
    return Replace(shaper, std::move(built));
}

cMatrixShaper& cMatrixShaper::BuildGrayFromPCS(const cProfile& profile, cMatrixShaper& shaper)
{
    const auto* gray = static_cast<const cGammaTable*>(profile.Tag(icSigGrayTRCTag));
    // PCS Y is taken relative to the illuminant's Y; a header whose illuminant
    // has no positive Y gives no usable scale.
    const float iy = profile.illuminant.Y;
    if (!gray || !(iy > 0.0f))
        return Replace(shaper, cMatrixShaper());
    cGammaTable shapes[3];
    if (profile.pcs == icSigLabData) {
        gray->FromLstarToXYZ(shapes);
        ReverseCurves(shapes);
    } else {
        cGammaTable reversed;
        gray->Reverse(reversed, gray->Entries());
        for (int k = 0; k < 3; ++k)
            shapes[k] = reversed;
    }
    mat33real_t m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = j == 1 ? 1.0f / iy : 0.0f;
    return Replace(shaper, cMatrixShaper(m, shapes, FromPCS));
}

cMatrixShaper& cMatrixShaper::BuildNonePCS(const cProfile& input, const cProfile& output, cMatrixShaper& shaper)
{
    mat33real_t inputColorants;
    mat33real_t outputColorants;
    if (!ColorantMatrix(input, inputColorants) || !ColorantMatrix(output, outputColorants))
        return Replace(shaper, cMatrixShaper());
    mat33real_t outputInverse;
    if (!InvertMatrix(outputColorants, outputInverse))
        return Replace(shaper, cMatrixShaper());
    const mat33real_t combined = outputInverse * inputColorants;

    cGammaTable inputShapes[3];
    cGammaTable outputShapes[3];
    if (!RgbCurves(input, inputShapes) || !RgbCurves(output, outputShapes))
        return Replace(shaper, cMatrixShaper());
    ReverseCurves(outputShapes);
    cMatrixShaper built(combined, inputShapes, outputShapes, ToPCS | FromPCS);
    // Both whites the illuminant up to rounding: device white goes to device
    // white, each row of the combined matrix summing to 1.0.
    int64_t inputWhite[3];
    int64_t outputWhite[3];
    IlluminantFixed(input, inputWhite);
    IlluminantFixed(output, outputWhite);
    if ((built.flags & HasMatrix) && WhiteIsRounding(inputColorants, inputWhite)
        && WhiteIsRounding(outputColorants, outputWhite)) {
        const int64_t one[3] = {0x10000, 0x10000, 0x10000};
        AlignRowSums(built.matrix, one, kInverseWhiteSlack);
    }
    return Replace(shaper, std::move(built));
}

} // namespace CMM
} // namespace Ombri
