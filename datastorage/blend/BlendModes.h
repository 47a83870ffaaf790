#pragma once
// The fourteen separable blend modes as composite functions.
//
// Each mode is a functor Simd::<Mode>Fn<IS> whose static member
//     T co(T ab, T cb, T as, T cs)
// gives the composite colour co of one sample from the bottom alpha ab, the
// bottom colour cb, the top alpha as (already weakened by the opacity) and the
// top colour cs, all fractions of full scale (colours already complemented when
// the operation inverts colours). In exact arithmetic
//     co = (1 - as)*ab*cb + (1 - ab)*as*cs + ab*as*B(cb, cs)
// with the mode's blend function B; each functor evaluates it in its own fixed
// order of single-precision operations, and results are reproduced to the bit
// only in that order (no fused multiply-add: the build uses -ffp-contract=off).
// The combiner (Combiner.h) does everything else: normalising, the result alpha
// ao, the pass-through where ao is 0, co / ao and the store.
//
// The functors are written over the arithmetic type T with pick() for every
// choice, so that the vector tier can run the same text on lanes. `+ T(0)`
// turns a negative zero into +0 and changes no other value; it is part of the
// order where a mode has it. The scalar functor of a mode is its instance for
// isScalar, named internalFunc<Mode>.

#include <cmath>

#include "datastorage/core/simd/InstructionTraits.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {

// a where c holds, else b (both already evaluated).
inline float pick(bool c, float a, float b) { return c ? a : b; }
inline float squareRoot(float v) { return std::sqrt(v); }

// B = cb - cs where cs < cb, else 0 (a NaN colour gives 0).
template <eInstructionSet IS>
struct SubtractFn {
    template <class T>
    static T co(T ab, T cb, T as, T cs)
    {
        const T b = pick(cs < cb, cb - cs, T(0));
        return ((T(1) - as) * (ab * cb) + (T(1) - ab) * (as * cs)) + (ab * b) * as;
    }
};

// B = 1 where cb >= cs, else cb / cs.
template <eInstructionSet IS>
struct DivideFn {
    template <class T>
    static T co(T ab, T cb, T as, T cs)
    {
        const T b = pick(cb >= cs, T(1), cb / cs);
        return ((T(1) - as) * (ab * cb) + (T(1) - ab) * (as * cs)) + (ab * b) * as;
    }
};

// B = |cb - cs|, on the premultiplied colours: (P + Q) - 2 min(as P, ab Q), the
// second product taken where the two are equal or either is NaN.
template <eInstructionSet IS>
struct DifferenceFn {
    template <class T>
    static T co(T ab, T cb, T as, T cs)
    {
        const T p = ab * cb;
        const T q = as * cs;
        const T abQ = ab * q;
        const T asP = as * p;
        const T m = pick(abQ < asP, abQ, asP);
        return (p + q) - (m + m);
    }
};

// B = cb + cs - 2 cb cs, on the premultiplied colours.
template <eInstructionSet IS>
struct ExclusionFn {
    template <class T>
    static T co(T ab, T cb, T as, T cs)
    {
        const T p = ab * cb;
        const T q = as * cs;
        const T pq = p * q;
        const T blend = (as * p + ab * q) - (pq + pq);
        return ((T(1) - ab) * q + (T(1) - as) * p) + blend;
    }
};

// B = 2 cb cs where cb <= 1/2, else 1 - 2 (1 - cb)(1 - cs); the test on the
// premultiplied bottom colour, ab >= 2 pb (so ab = 0 takes the first form).
template <eInstructionSet IS>
struct OverlayFn {
    template <class T>
    static T co(T ab, T cb, T as, T cs)
    {
        const T pb = ab * cb;
        const T ps = cs * as;
        const T u = ps * pb;
        const T w = (as - ps) * (ab - pb);
        const T t = pick(ab >= pb + pb, u + u, ab * as - (w + w));
        return (ps * (T(1) - ab) + pb * (T(1) - as)) + t;
    }
};

// The soft light of the W3C compositing model, tested on the premultiplied
// colours: as >= 2 ps (cs <= 1/2), then ab >= 4 pb (cb <= 1/4, polynomial),
// else the square root.
template <eInstructionSet IS>
struct SoftLightFn {
    template <class T>
    static T co(T ab, T cb, T as, T cs)
    {
        const T pb = ab * cb;
        const T ps = cs * as;
        const T g = ((ps + ps) - as) * ab;
        const T gcb = g * cb;
        const T darker = (T(1) - cb) * gcb;
        const T poly = (((cb - T(1)) * ((cb * T(16)) + T(4))) + T(7)) * gcb;
        const T root = (squareRoot(cb) - cb) * g;
        const T q = pick(as >= ps + ps, darker, pick(ab >= pb * T(4), poly, root));
        const T t = pb * as + q;
        return ((T(1) - ab) * ps + (T(1) - as) * pb) + t;
    }
};

// Overlay with the colours' roles exchanged: the top colour chooses the form
// (as >= 2 Sp, so as = 0 takes the first form).
template <eInstructionSet IS>
struct HardLightFn {
    template <class T>
    static T co(T ab, T cb, T as, T cs)
    {
        const T bp = ab * cb;
        const T sp = as * cs;
        const T u = bp * sp;
        const T w = (as - sp) * (ab - bp);
        const T t = pick(as >= sp + sp, u + u, ab * as - (w + w));
        return (sp * (T(1) - ab) + bp * (T(1) - as)) + t;
    }
};

// B = min(cb, cs) as the smaller of ab*(as cs) and as*(ab cb); the second where
// they are equal or either is NaN.
template <eInstructionSet IS>
struct DarkenFn {
    template <class T>
    static T co(T ab, T cb, T as, T cs)
    {
        const T sp = as * cs;
        const T bp = ab * cb;
        const T p1 = ab * sp;
        const T p2 = as * bp;
        const T t = pick(p1 < p2, p1, p2);
        return ((T(1) - ab) * sp + (T(1) - as) * bp) + t;
    }
};

// B = cb cs, as the product of the premultiplied colours.
template <eInstructionSet IS>
struct MultiplyFn {
    template <class T>
    static T co(T ab, T cb, T as, T cs)
    {
        const T bp = ab * cb;
        const T sp = as * cs;
        return (sp * (T(1) - ab) + bp * (T(1) - as)) + sp * bp;
    }
};

// B = 1 - min(1, (1 - cb) / cs) where as cs is not 0; where it is 0, B = 1 if
// ab cb equals ab (a bottom colour of 1, or a bottom alpha of 0), else 0.
template <eInstructionSet IS>
struct ColorBurnFn {
    template <class T>
    static T co(T ab, T cb, T as, T cs)
    {
        const T p = cb * ab;
        const T q = as * cs;
        const T both = ab * as;
        const T uncovered = (T(1) - as) * p;
        const T flat = pick(p == ab, uncovered + both, uncovered);
        const T t = ((T(1) - ab) * q + p * (T(1) - as)) + both;
        const T ratio = (T(1) - cb) / cs;
        const T m = pick(ratio > T(1), T(1), ratio);  // a NaN ratio stays NaN
        const T burnt = t - m * both;
        return pick(q == T(0), flat, burnt);
    }
};

// B = max(cb, cs) as the larger of (cs as)*ab and as*(ab cb); the second (the
// bottom's) where they are equal or either is NaN.
template <eInstructionSet IS>
struct LightenFn {
    template <class T>
    static T co(T ab, T cb, T as, T cs)
    {
        const T cbp = ab * cb;
        const T csp = cs * as;
        const T p = as * cbp + T(0);
        const T q = csp * ab + T(0);
        const T m = pick(q > p, q, p);
        return (((T(1) - ab) * csp + (T(1) - as) * cbp) + T(0)) + m;
    }
};

// B = cb + cs - cb cs: the screen of the premultiplied colours.
template <eInstructionSet IS>
struct ScreenFn {
    template <class T>
    static T co(T ab, T cb, T as, T cs)
    {
        const T pb = ab * cb + T(0);
        const T ps = as * cs + T(0);
        const T s = pb + ps;
        const T m = pb * ps + T(0);
        return s - m;
    }
};

// B = min(1, cb / (1 - cs)) where as > as cs (as > 0 and cs < 1); otherwise 0
// where ab cb is 0, else 1.
template <eInstructionSet IS>
struct ColorDodgeFn {
    template <class T>
    static T co(T ab, T cb, T as, T cs)
    {
        const T p = cb * ab + T(0);
        const T q = as * cs + T(0);
        const T both = ab * as;
        const T spread = ((T(1) - ab) * q + p * (T(1) - as)) + T(0);
        const T d = cb / (T(1) - cs);
        const T b = pick(T(1) < d, T(1), d);  // a NaN d stays NaN
        const T dodged = spread + (both * b + T(0));
        const T black = (T(1) - ab) * q + T(0);
        const T white = (both + T(0)) + spread;
        return pick(as > q, dodged, pick(p == T(0), black, white));
    }
};

// B = min(1, max(0, cb + cs)); the maximum first, so a NaN sum gives 0.
template <eInstructionSet IS>
struct PlusFn {
    template <class T>
    static T co(T ab, T cb, T as, T cs)
    {
        const T s = cb + cs;
        const T low = pick(T(0) < s, s, T(0));
        const T b = pick(low < T(1), low, T(1));
        const T t1 = (T(1) - as) * (ab * cb);
        const T t2 = (T(1) - ab) * (as * cs);
        const T t3 = (ab * b) * as;
        return ((t1 + t2) + T(0)) + (t3 + T(0));
    }
};

} // namespace Simd

using internalFuncSubtract = Simd::SubtractFn<Simd::isScalar>;
using internalFuncDivide = Simd::DivideFn<Simd::isScalar>;
using internalFuncDifference = Simd::DifferenceFn<Simd::isScalar>;
using internalFuncExclusion = Simd::ExclusionFn<Simd::isScalar>;
using internalFuncOverlay = Simd::OverlayFn<Simd::isScalar>;
using internalFuncSoftLight = Simd::SoftLightFn<Simd::isScalar>;
using internalFuncHardLight = Simd::HardLightFn<Simd::isScalar>;
using internalFuncDarken = Simd::DarkenFn<Simd::isScalar>;
using internalFuncMultiply = Simd::MultiplyFn<Simd::isScalar>;
using internalFuncColorBurn = Simd::ColorBurnFn<Simd::isScalar>;
using internalFuncLighten = Simd::LightenFn<Simd::isScalar>;
using internalFuncScreen = Simd::ScreenFn<Simd::isScalar>;
using internalFuncColorDodge = Simd::ColorDodgeFn<Simd::isScalar>;
using internalFuncPlus = Simd::PlusFn<Simd::isScalar>;

} // namespace DataStorage
} // namespace Ombri
