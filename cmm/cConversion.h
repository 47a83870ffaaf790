#pragma once
// The middle step of a colour transform: changes the encoding of a PCS value
// (XYZ 1.15 or version 2 Lab), carries it from relative to absolute colorimetry
// or scales it for black-point compensation, with a 15.16 matrix and offset.
// Without an evaluator the PCS value passes through unchanged. Read-only once
// computed.

#include <cstdint>

#include "cmm/CIEColor.h"
#include "cmm/Matrix33.h"

namespace Ombri {
namespace CMM {

class cConversion {
public:
    // Fixed underlying type: a mode read from elsewhere may hold any value.
    enum eMode : int { XYZ = 0, Lab = 1 };

    // in: three PCS words; out: three PCS words.
    using Evaluator = void (cConversion::*)(const uint16_t* in, uint16_t* out) const;

    cConversion() = default;
    void swap(cConversion& other) noexcept;

    bool HasEvaluator() const { return evaluator != nullptr; }
    void Eval(const uint16_t* in, uint16_t* out) const { (this->*evaluator)(in, out); }

    void CalcEvaluator(bool absolute,
                       eMode inMode, const sCIEXYZ& inBlack, const sCIEXYZ& inWhite, const sCIEXYZ& inIlluminant,
                       const mat33real_t& inAdaptation,
                       eMode outMode, const sCIEXYZ& outBlack, const sCIEXYZ& outWhite,
                       const sCIEXYZ& outIlluminant, const mat33real_t& outAdaptation,
                       bool blackPointCompensation, float adaptationState);

    void FromXYZRelLUT(bool absolute, const sCIEXYZ& inBlack, const sCIEXYZ& inWhite,
                       const sCIEXYZ& inIlluminant, const mat33real_t& inAdaptation,
                       eMode outMode, const sCIEXYZ& outBlack, const sCIEXYZ& outWhite,
                       const sCIEXYZ& outIlluminant, const mat33real_t& outAdaptation,
                       bool blackPointCompensation, float adaptationState,
                       mat33real_t& m, vec3real_t& o);
    void FromLabRelLUT(bool absolute, const sCIEXYZ& inBlack, const sCIEXYZ& inWhite,
                       const sCIEXYZ& inIlluminant, const mat33real_t& inAdaptation,
                       eMode outMode, const sCIEXYZ& outBlack, const sCIEXYZ& outWhite,
                       const sCIEXYZ& outIlluminant, const mat33real_t& outAdaptation,
                       bool blackPointCompensation, float adaptationState,
                       mat33real_t& m, vec3real_t& o);

    void XYZ2XYZ(const uint16_t* in, uint16_t* out) const;
    void XYZ2Lab(const uint16_t* in, uint16_t* out) const;
    void Lab2XYZ(const uint16_t* in, uint16_t* out) const;
    void Lab2XYZ2Lab(const uint16_t* in, uint16_t* out) const;

    Evaluator evaluator = nullptr;
    mat33fixed_t matrix;
    vec3fixed_t offset;
};

} // namespace CMM
} // namespace Ombri
