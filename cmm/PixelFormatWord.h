#pragma once
// The engine pixel-format word: one unsigned 32-bit value that describes an
// interleaved pixel for the colour engine. Its mappings to and from the image
// model's PixelFormat are in datastorage/colorbridge/CMMPixelFormat.h.
//
// Layout of the word:
//   bits  0-2  sampleBytes     0 = 32-bit float, 1 = 8-bit, 2 = 16-bit unsigned
//   bits  3-6  colorChannels   1 (Gray), 3 (RGB, Lab), 4 (CMYK)
//   bits  7-9  extraChannels   non-colour channels, 0 to 7
//   bit  10    reversed        the whole stored channel order is reversed
//   bit  11    lastToFront     the last channel of the standard order is stored first
//   bit  12    (unnamed)       never produced here
//   bit  13    flavor          never produced here; refused
//   bits 16-20 colorSpaceCode  eCMM_ColorSpace
// The stored order is the standard order (colour channels by channel id, then
// the extras), with the last channel moved to the front when lastToFront is set,
// then reversed as a whole when reversed is set.

#include "cmm/ColorSpace.h"

namespace Ombri {
namespace CMM {
namespace PixelFormatWord {

constexpr unsigned kSampleBytesMask = 0x7u;
constexpr unsigned kColorChannelsShift = 3;
constexpr unsigned kColorChannelsMask = 0x78u;
constexpr unsigned kExtraChannelsShift = 7;
constexpr unsigned kExtraChannelsMask = 0x380u;
constexpr unsigned kReversed = 0x400u;
constexpr unsigned kLastToFront = 0x800u;
constexpr unsigned kUnnamedBit12 = 0x1000u;
constexpr unsigned kFlavor = 0x2000u;
constexpr unsigned kColorSpaceShift = 16;
constexpr unsigned kColorSpaceMask = 0x1F0000u;

constexpr int kMaxExtraChannels = 7;

constexpr int sampleBytes(unsigned word) { return static_cast<int>(word & kSampleBytesMask); }
constexpr int colorChannels(unsigned word) { return static_cast<int>((word & kColorChannelsMask) >> kColorChannelsShift); }
constexpr int extraChannels(unsigned word) { return static_cast<int>((word & kExtraChannelsMask) >> kExtraChannelsShift); }
constexpr bool reversed(unsigned word) { return (word & kReversed) != 0; }
constexpr bool lastToFront(unsigned word) { return (word & kLastToFront) != 0; }
constexpr bool flavor(unsigned word) { return (word & kFlavor) != 0; }
constexpr int colorSpaceCode(unsigned word) { return static_cast<int>((word & kColorSpaceMask) >> kColorSpaceShift); }

// Samples of one pixel: colour channels plus extra channels.
constexpr int samples(unsigned word) { return colorChannels(word) + extraChannels(word); }

// Bytes of one sample; a sampleBytes of 0 means a 4-byte float.
constexpr int bytesPerSample(unsigned word) { return sampleBytes(word) == 0 ? 4 : sampleBytes(word); }

// Bytes of one pixel.
constexpr int pixelSize(unsigned word) { return samples(word) * bytesPerSample(word); }

// A word from its fields; each field is masked to its bits.
constexpr unsigned make(int colorSpace, int colors, int extras, int bytes, bool isReversed = false,
                        bool isLastToFront = false)
{
    return ((static_cast<unsigned>(colorSpace) << kColorSpaceShift) & kColorSpaceMask)
        | ((static_cast<unsigned>(colors) << kColorChannelsShift) & kColorChannelsMask)
        | ((static_cast<unsigned>(extras) << kExtraChannelsShift) & kExtraChannelsMask)
        | (static_cast<unsigned>(bytes) & kSampleBytesMask) | (isReversed ? kReversed : 0u)
        | (isLastToFront ? kLastToFront : 0u);
}

} // namespace PixelFormatWord
} // namespace CMM
} // namespace Ombri
