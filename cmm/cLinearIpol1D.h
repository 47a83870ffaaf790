#pragma once
// Linear interpolation in a 16-bit table over the input range 0..0xFFFF: the
// lookup behind every tone curve and curve set of the engine.

#include <cstdint>

namespace Ombri {
namespace CMM {

class cLinearIpol1D {
public:
    cLinearIpol1D() = default;
    explicit cLinearIpol1D(int entries) { Set(entries); }

    // Takes the entry count of the table about to be read.
    void Set(int entries)
    {
        gridPoints = entries > 0 ? entries : 0;
        maxIndex = gridPoints > 0 ? gridPoints - 1 : 0;
    }

    // The table must hold `gridPoints` entries. An empty table (gridPoints 0) is
    // read as the identity; a one-entry table as a constant.
    uint16_t Eval016(uint16_t v, const uint16_t* table) const;
    // The same value as a signed 32-bit number.
    int32_t Eval016To1516(uint16_t v, const uint16_t* table) const;
    // Input at which a non-decreasing table reaches `v`.
    uint16_t EvalReverse016(uint16_t v, const uint16_t* table) const;

    int32_t gridPoints = 0;
    int32_t maxIndex = 0;
};

} // namespace CMM
} // namespace Ombri
