#pragma once
// Channel identifiers, colour spaces, sample-type codes and channel filters.

#include <cstdint>

namespace Ombri {
namespace DataStorage {

enum class Channel : int {
    None = 0,
    Gray = 1,
    Red = 2,
    Green = 3,
    Blue = 4,
    Cyan = 5,
    Magenta = 6,
    Yellow = 7,
    Black = 8,
    L = 9,
    A = 10,
    B = 11,
    Indexed = 12,
    Alpha = 13,
    Mask = 14,
    Selection = 15,
    Extra = 16,
    UserType0 = 17,
    UserType1 = 18,
    UserType2 = 19,
    UserType3 = 20,
    UserType4 = 21,
    UserType5 = 22,
    UserType6 = 23,
    UserType7 = 24,
};

constexpr int kChannelCount = 25;

enum class ColorSpace : int {
    None = 0,
    Gray = 1,
    RGB = 2,
    CMYK = 3,
    Lab = 4,
    Indexed = 5,
};

// Sample-type code: -1 8-bit unsigned, -2 16-bit unsigned, -3 32-bit float,
// -4 64-bit float; a positive value is the size in bytes of an opaque element
// that is only copied and compared; 0 is invalid.
using ChannelType = int;
constexpr ChannelType ctUInt8 = -1;
constexpr ChannelType ctUInt16 = -2;
constexpr ChannelType ctFloat = -3;
constexpr ChannelType ctDouble = -4;

// Bytes per sample of a type code (0 for the invalid code 0 and for codes below -4).
constexpr int elementSize(ChannelType t)
{
    return t < 0 ? (t >= -4 ? 1 << (-t - 1) : 0) : t;
}

// Bit set choosing groups of channels.
using ChannelFilter = unsigned int;
constexpr ChannelFilter cfColor = 1;      // identifiers 1 to 12
constexpr ChannelFilter cfAuxiliary = 2;  // Alpha, Mask, Selection, Extra
constexpr ChannelFilter cfUser = 4;       // UserType0 to UserType7
constexpr ChannelFilter cfAll = 7;

// True for the colour channels 1 to 12 (Indexed included).
constexpr bool isColorChannel(Channel c)
{
    return static_cast<unsigned>(static_cast<int>(c)) - 1u < 12u;
}

} // namespace DataStorage
} // namespace Ombri
