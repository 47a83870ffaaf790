#pragma once
// Tone curve: a table of 16-bit samples over the input range 0..65535, plus the
// ICC parametric type and parameters it was built from. The CRC tells whether the
// table is still exactly what those parameters produce ("pristine"); then the
// profile writer writes the parametric form and reversal uses the analytic inverse.

#include <cstdint>
#include <vector>

#include "cmm/cLinearIpol1D.h"

namespace Ombri {
namespace CMM {

class cSampledCurve;
struct sTagIO;

// Bit-serial CRC-32 (polynomial 0x04C11DB7), each byte fed from its most
// significant bit into the low end of the register. Not zlib's CRC-32.
uint32_t Crc32Update(uint32_t crc, const uint8_t* data, unsigned long count);

class cGammaTable {
public:
    // Largest entry count Build makes.
    static constexpr unsigned long kMaxBuildEntries = 65530;

    cGammaTable() = default;
    // One entry per sample: 0 at or below 0, 65535 at or above `maximum`,
    // otherwise sample × 65535 / maximum rounded.
    cGammaTable(const cSampledCurve& samples, float maximum);

    void swap(cGammaTable& other) noexcept;

    // Fills the curve from a parametric type: 1..5 are the ICC function types
    // 0..4, -1..-5 their inverses. `params` holds the parameter count of the type
    // (1, 3, 4, 5 or 7; null reads as zeros). At most 65530 entries; a single
    // entry holds the value at input 0.
    cGammaTable& Build(unsigned long entries, int type, const float* params);

    uint32_t CalcCrc32() const;
    bool IsPristine() const { return crc == CalcCrc32(); }
    bool IsMonotonic() const;
    bool HasProperEndpoints() const;
    // Straightens the first 1/50 of the curve (tables of 50 entries or more).
    void SlopeLimiting();

    // Writes the inverse curve into `out` (entries 0 = this curve's count).
    cGammaTable& Reverse(cGammaTable& out, int entries = 0) const;
    // Resamples in place; the result is a sampled curve.
    void Resample(unsigned long entries);
    // This curve becomes the 256-entry composition B⁻¹(A(x)).
    cGammaTable& Join(const cGammaTable& a, const cGammaTable& b);
    // Treats this curve as L* and writes the X, Y and Z curves it implies (three).
    void FromLstarToXYZ(cGammaTable* xyz) const;
    // The standard input curves for version 2 Lab (three).
    static void CreateLabPrelinearization(cGammaTable* curves);

    // Lookup on this curve's own table (empty: identity).
    uint16_t Eval(uint16_t v) const;
    uint16_t EvalReverse(uint16_t v) const;
    int Entries() const { return static_cast<int>(table.size()); }

    // Tag reading and writing ('curv', 'para'); implemented with the tag types.
    bool Load(sTagIO& io);
    bool Save(sTagIO& io) const;

    uint32_t crc = 0;
    int32_t type = 0;
    float params[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint16_t> table;
};

// Parameter count of a parametric type (sign ignored); 0 for an unknown type.
int ParametricParamCount(int type);

// Brings every curve of a set to the largest entry count of the set (curves of
// one set share their lookup parameters). Returns that count.
unsigned long ResampleCurveSet(cGammaTable* curves, int count);

} // namespace CMM
} // namespace Ombri
