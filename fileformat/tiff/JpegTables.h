#pragma once
// The tables of ITU-T T.81 Annex K and the zigzag order of its Figure A.6,
// generated into JpegTables.cpp by tools/make_jpeg_tables.py.

#include <cstdint>

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace JpegTables {

// Entry k: the natural index (8 row + column) of zigzag coefficient k.
extern const uint8_t kZigzag[64];
// Quantisation tables K.1 and K.2, natural order.
extern const uint8_t kLumaQuant[64];
extern const uint8_t kChromaQuant[64];
// Huffman tables K.3 to K.6: 16 code-length counts and the symbols in code order.
extern const uint8_t kDcLumaCounts[16];
extern const uint8_t kDcLumaValues[12];
extern const uint8_t kDcChromaCounts[16];
extern const uint8_t kDcChromaValues[12];
extern const uint8_t kAcLumaCounts[16];
extern const uint8_t kAcLumaValues[162];
extern const uint8_t kAcChromaCounts[16];
extern const uint8_t kAcChromaValues[162];

} // namespace JpegTables
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
