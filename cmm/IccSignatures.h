/*
 * Names the numeric codes found in ICC profiles: file magic, classes, colour spaces, tags and tag
 * types, plus the rendering intents. Apart from the intents, which are small integers, each code
 * is built at compile time by iccSignature and so can be a case label. The signature aliases are
 * all the same uint32_t, so the compiler does not notice when a tag signature is passed where a
 * type is expected.
 */
#pragma once
// ICC signatures: four characters held as one 32-bit number whose bytes, most
// significant first, are the characters ('acsp' is 0x61637370). They are compared
// as unsigned numbers and written big-endian.

#include <cstdint>

namespace Ombri {
namespace CMM {

// Four characters as a 32-bit signature, the first character in the highest byte.
constexpr uint32_t iccSignature(char a, char b, char c, char d)
{
    // Going through unsigned char keeps a character above 0x7F from sign-extending into the higher
    // bytes. 'XYZ ' gives 0x58595A20.
    return (static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(d));
}

using icSignature = uint32_t;
using icTagSignature = uint32_t;
using icTagTypeSignature = uint32_t;
using icColorSpaceSignature = uint32_t;
using icProfileClassSignature = uint32_t;
using icPlatformSignature = uint32_t;

// Rendering intents of the header and of the intent tags.
enum icRenderingIntent : uint32_t {
    // These values are stored in the file as they are, so they must not be renumbered.
    icPerceptual = 0,
    icRelativeColorimetric = 1,
    icSaturation = 2,
    // Unlike the relative intent, this one keeps the colour of the medium's white instead of
    // mapping it to the destination's white.
    icAbsoluteColorimetric = 3,
};

// File magic of the header.
constexpr icSignature icMagicNumber = iccSignature('a', 'c', 's', 'p');

// Profile classes.
constexpr icProfileClassSignature icSigInputClass = iccSignature('s', 'c', 'n', 'r');
constexpr icProfileClassSignature icSigDisplayClass = iccSignature('m', 'n', 't', 'r');
constexpr icProfileClassSignature icSigOutputClass = iccSignature('p', 'r', 't', 'r');
// A link profile goes from device to device, so its header's pcs field names the output colour
// space and need not be XYZ or Lab.
constexpr icProfileClassSignature icSigLinkClass = iccSignature('l', 'i', 'n', 'k');
constexpr icProfileClassSignature icSigAbstractClass = iccSignature('a', 'b', 's', 't');
constexpr icProfileClassSignature icSigColorSpaceClass = iccSignature('s', 'p', 'a', 'c');

// Colour spaces named by the profile code (the full list lives with the colour-space tables).
constexpr icColorSpaceSignature icSigXYZData = iccSignature('X', 'Y', 'Z', ' ');
// The trailing space is part of the signature: three-letter names are padded to four characters.
constexpr icColorSpaceSignature icSigLabData = iccSignature('L', 'a', 'b', ' ');
constexpr icColorSpaceSignature icSigRgbData = iccSignature('R', 'G', 'B', ' ');
constexpr icColorSpaceSignature icSigGrayData = iccSignature('G', 'R', 'A', 'Y');
constexpr icColorSpaceSignature icSigCmykData = iccSignature('C', 'M', 'Y', 'K');

// Tag signatures.
constexpr icTagSignature icSigAToB0Tag = iccSignature('A', '2', 'B', '0');
// A2B tables lead from device values to the connection space. The last digit selects the intent: 0
// perceptual, 1 colorimetric, 2 saturation.
constexpr icTagSignature icSigAToB1Tag = iccSignature('A', '2', 'B', '1');
constexpr icTagSignature icSigAToB2Tag = iccSignature('A', '2', 'B', '2');
// The opposite direction, from the connection space to device values, with the same digits.
constexpr icTagSignature icSigBToA0Tag = iccSignature('B', '2', 'A', '0');
constexpr icTagSignature icSigBToA1Tag = iccSignature('B', '2', 'A', '1');
constexpr icTagSignature icSigBToA2Tag = iccSignature('B', '2', 'A', '2');
// Takes connection-space colours and tells whether the device can reproduce them.
constexpr icTagSignature icSigGamutTag = iccSignature('g', 'a', 'm', 't');
// Previews start and end in the connection space, showing a colour as the device would render it.
constexpr icTagSignature icSigPreview0Tag = iccSignature('p', 'r', 'e', '0');
constexpr icTagSignature icSigPreview1Tag = iccSignature('p', 'r', 'e', '1');
constexpr icTagSignature icSigPreview2Tag = iccSignature('p', 'r', 'e', '2');
// The same number as icSigTextDescriptionType: 'desc' is both a tag and a type, so only the
// position in the file tells them apart. 'chrm' is shared in the same way.
constexpr icTagSignature icSigProfileDescriptionTag = iccSignature('d', 'e', 's', 'c');
constexpr icTagSignature icSigCopyrightTag = iccSignature('c', 'p', 'r', 't');
constexpr icTagSignature icSigDeviceMfgDescTag = iccSignature('d', 'm', 'n', 'd');
constexpr icTagSignature icSigDeviceModelDescTag = iccSignature('d', 'm', 'd', 'd');
constexpr icTagSignature icSigViewingCondDescTag = iccSignature('v', 'u', 'e', 'd');
constexpr icTagSignature icSigCharTargetTag = iccSignature('t', 'a', 'r', 'g');
constexpr icTagSignature icSigMediaWhitePointTag = iccSignature('w', 't', 'p', 't');
constexpr icTagSignature icSigMediaBlackPointTag = iccSignature('b', 'k', 'p', 't');
// The three colorants are the columns of the RGB to XYZ matrix, relative to D50.
constexpr icTagSignature icSigRedColorantTag = iccSignature('r', 'X', 'Y', 'Z');
constexpr icTagSignature icSigGreenColorantTag = iccSignature('g', 'X', 'Y', 'Z');
constexpr icTagSignature icSigBlueColorantTag = iccSignature('b', 'X', 'Y', 'Z');
// The matrix that took the original white to D50; it is needed to get the unadapted colours back.
constexpr icTagSignature icSigChromaticAdaptationTag = iccSignature('c', 'h', 'a', 'd');
constexpr icTagSignature icSigRedTRCTag = iccSignature('r', 'T', 'R', 'C');
constexpr icTagSignature icSigGreenTRCTag = iccSignature('g', 'T', 'R', 'C');
constexpr icTagSignature icSigBlueTRCTag = iccSignature('b', 'T', 'R', 'C');
// Starts with 'k' because 'gTRC' is already the green curve.
constexpr icTagSignature icSigGrayTRCTag = iccSignature('k', 'T', 'R', 'C');
constexpr icTagSignature icSigChromaticityTag = iccSignature('c', 'h', 'r', 'm');
constexpr icTagSignature icSigCalibrationDateTimeTag = iccSignature('c', 'a', 'l', 't');

// Tag types.
constexpr icTagTypeSignature icSigTextType = iccSignature('t', 'e', 'x', 't');
constexpr icTagTypeSignature icSigTextDescriptionType = iccSignature('d', 'e', 's', 'c');
constexpr icTagTypeSignature icSigMultiLocalizedUnicodeType = iccSignature('m', 'l', 'u', 'c');
// Equal to icSigXYZData, although one is a tag type and the other a colour space.
constexpr icTagTypeSignature icSigXYZType = iccSignature('X', 'Y', 'Z', ' ');
constexpr icTagTypeSignature icSigS15Fixed16ArrayType = iccSignature('s', 'f', '3', '2');
constexpr icTagTypeSignature icSigChromaticityType = iccSignature('c', 'h', 'r', 'm');
constexpr icTagTypeSignature icSigDateTimeType = iccSignature('d', 't', 'i', 'm');
constexpr icTagTypeSignature icSigCurveType = iccSignature('c', 'u', 'r', 'v');
// cGammaTable::Save picks this type only for an unmodified parametric curve in a version 4
// profile, and not for a gamma that fits u8Fixed8 exactly, which goes into a one-entry 'curv'.
constexpr icTagTypeSignature icSigParametricCurveType = iccSignature('p', 'a', 'r', 'a');
constexpr icTagTypeSignature icSigLut8Type = iccSignature('m', 'f', 't', '1');
// 'mft2' holds 16-bit table entries where 'mft1' holds 8-bit ones.
constexpr icTagTypeSignature icSigLut16Type = iccSignature('m', 'f', 't', '2');
// The version 4 table types, which can carry their own curves, matrix and grid. 'mAB ' goes from
// device to connection space and 'mBA ' back.
constexpr icTagTypeSignature icSigLutAtoBType = iccSignature('m', 'A', 'B', ' ');
constexpr icTagTypeSignature icSigLutBtoAType = iccSignature('m', 'B', 'A', ' ');

} // namespace CMM
} // namespace Ombri
