#pragma once
// An ICC colour profile. Every pixel plane, pyramid and colour value can carry
// one through SmartPtr; the image store compares profiles by identity only and
// reads the data colour-space signature.

#include <cstdint>

#include "datastorage/RefCounted.h"

namespace Ombri {
namespace CMM {

// Four characters as a 32-bit signature, the first character in the highest byte.
constexpr uint32_t iccSignature(char a, char b, char c, char d)
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(d));
}

class cProfile : public RefCounted<MultiThreadedLocks> {
public:
    cProfile();
    ~cProfile() override;

    // Data colour space of the header ('GRAY', 'RGB ', 'CMYK', 'Lab ', ...).
    uint32_t colorSpace = iccSignature('R', 'G', 'B', ' ');
};

} // namespace CMM
} // namespace Ombri
