#pragma once
// The two mappings between the colour engine's pixel-format word
// (cmm/PixelFormatWord.h) and the image model's PixelFormat.

#include "cmm/PixelFormatWord.h"
#include "datastorage/planes/PixelFormat.h"

namespace Ombri {
namespace DataStorage {

// The engine word of a pixel format; 0 when the format cannot be expressed
// (mixed sample types, with a critical message; a colour space other than Gray,
// RGB, CMYK or Lab; colour channels not together in standard or reversed order;
// extra channels not together at one end; more extras than the word holds;
// 64-bit or opaque samples).
unsigned PixelFormat2CMM_PF(const PixelFormat& format);

// The pixel format a word describes: the standard channels of its colour space,
// with Alpha when the word has exactly one extra channel, in the word's order.
// A word with flavor (critical message) or a sampleBytes of 3 or more gives an
// empty format; a colour space other than Gray, RGB, CMYK or Lab a format
// without entries.
PixelFormat CMM_PF2PixelFormat(unsigned word);

} // namespace DataStorage
} // namespace Ombri
