/*
 * Answers questions about a colour-space signature with switches and constant tables: engine code,
 * channel count, white and black values. Multi-ink spaces are not listed one by one for 6 to 15
 * channels; MultiColourCount extracts the number from the signature and the callers check its
 * range. The functions differ on unknown input: ColorSpace_ICC2CMM gives CMM_None, ChannelsOf
 * gives 3 and EndPointsBySpace gives 0.
 */
#include "cmm/ColorSpace.h"

namespace Ombri {
namespace CMM {

namespace {

// Taking char[5] admits only four-character literals plus the terminator, and constexpr lets the
// result serve as a case label. "RGB " gives 0x52474220.
constexpr uint32_t Sig(const char (&s)[5])
{
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
           uint32_t(uint8_t(s[3]));
}

// Value of a hexadecimal digit character, or -1.
int HexDigit(uint32_t c)
{
    if (c >= '0' && c <= '9')
        return int(c - '0');
    // Upper case only: 'A' gives 10 and 'F' gives 15, while 'a' is rejected.
    if (c >= 'A' && c <= 'F')
        return int(c - 'A' + 10);
    return -1;
}

// n for 'nCLR' and 'MCHn' (hexadecimal n), else -1.
int MultiColourCount(uint32_t sig)
{
    // The digit is the first byte here and the last byte in the 'MCHn' form, so each test masks it
    // out. 'ACLR' gives 10.
    if ((sig & 0x00FFFFFFu) == (Sig("xCLR") & 0x00FFFFFFu))
        return HexDigit(sig >> 24);
    if ((sig & 0xFFFFFF00u) == (Sig("MCHx") & 0xFFFFFF00u))
        return HexDigit(sig & 0xFFu);
    return -1;
}

const uint16_t kGrayWhite[1] = {0xFFFF};
const uint16_t kGrayBlack[1] = {0x0000};
const uint16_t kRGBWhite[3] = {0xFFFF, 0xFFFF, 0xFFFF};
const uint16_t kRGBBlack[3] = {0, 0, 0};
const uint16_t kCMYWhite[3] = {0, 0, 0};
const uint16_t kCMYBlack[3] = {0xFFFF, 0xFFFF, 0xFFFF};
const uint16_t kCMYKWhite[4] = {0, 0, 0, 0};
const uint16_t kCMYKBlack[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
// L* = 100 is 0xFF00 in the older 16-bit ICC Lab encoding, and 0x8000 is zero for a* and b*.
const uint16_t kLabWhite[3] = {0xFF00, 0x8000, 0x8000};
const uint16_t kLabBlack[3] = {0x0000, 0x8000, 0x8000};

} // namespace

eCMM_ColorSpace ColorSpace_ICC2CMM(icColorSpaceSignature space)
{
    switch (space) {
    case Sig("XYZ "): return CMM_XYZ;
    case Sig("Lab "): return CMM_Lab;
    case Sig("GRAY"): return CMM_Gray;
    case Sig("RGB "): return CMM_RGB;
    case Sig("CMY "): return CMM_CMY;
    case Sig("CMYK"): return CMM_CMYK;
    case Sig("YCbr"): return CMM_YCbCr;
    case Sig("Luv "): return CMM_Luv;
    case Sig("LuvK"): return CMM_LuvK;
    case Sig("HSV "): return CMM_HSV;
    case Sig("HLS "): return CMM_HLS;
    case Sig("Yxy "): return CMM_Yxy;
    default: break;
    }
    const int n = MultiColourCount(space);
    // The engine codes for 6 to 15 colours are consecutive, so 'MCH8' becomes 15 + 2 = 17,
    // CMM_8Colors.
    if (n >= 6 && n <= 15)
        return static_cast<eCMM_ColorSpace>(CMM_6Colors + (n - 6));
    return CMM_None;
}

int ChannelsOf(icColorSpaceSignature space)
{
    switch (space) {
    case Sig("GRAY"): return 1;
    case Sig("2CLR"): return 2;
    case Sig("4CLR"):
    case Sig("CMYK"):
    case Sig("LuvK"): return 4;
    case Sig("5CLR"):
    case Sig("MCH5"): return 5;
    default: break;
    }
    const int n = MultiColourCount(space);
    if (n >= 6 && n <= 15)
        return n;
    // Also the answer for unknown signatures, so a 3 does not show that the space is supported.
    return 3;
}

int EndPointsBySpace(icColorSpaceSignature space, const uint16_t** white, const uint16_t** black)
{
    const uint16_t* w = nullptr;
    const uint16_t* b = nullptr;
    int n = 0;
    switch (space) {
    case Sig("GRAY"): w = kGrayWhite; b = kGrayBlack; n = 1; break;
    case Sig("RGB "): w = kRGBWhite; b = kRGBBlack; n = 3; break;
    case Sig("CMY "): w = kCMYWhite; b = kCMYBlack; n = 3; break;
    case Sig("CMYK"): w = kCMYKWhite; b = kCMYKBlack; n = 4; break;
    case Sig("Lab "): w = kLabWhite; b = kLabBlack; n = 3; break;
    // Leaves the caller's pointers unassigned, so check the count before using them. On success
    // they refer to static arrays of n values that must not be freed.
    default: return 0;
    }
    if (white)
        *white = w;
    if (black)
        *black = b;
    return n;
}

} // namespace CMM
} // namespace Ombri
