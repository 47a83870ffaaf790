#pragma once
// The state tables of the fax decoders, made by tools/make_fax_tables.py from
// the code tables of ITU-T T.4 and T.6 (see TiffFaxTables.cpp, generated).
//
// Each table is indexed by the next bits of the compressed data, the earliest
// bit in the least significant place: entry i describes the code word that the
// low bits of i begin with (state 0, width 0 when none does).

#include <cstdint>

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

struct TIFFFaxTabEnt {
    uint8_t State;
    uint8_t Width;   // bits of the code word
    uint32_t Param;  // run length, or the offset of a vertical mode
};

// States of an entry.
enum TIFFFaxState : uint8_t {
    S_Null = 0,      // no code word begins with these bits
    S_Pass = 1,      // pass mode
    S_Horiz = 2,     // horizontal mode
    S_V0 = 3,        // vertical, offset 0
    S_VR = 4,        // vertical right by Param (1 to 3)
    S_VL = 5,        // vertical left by Param (1 to 3)
    S_Ext = 6,       // extension (uncompressed mode)
    S_TermW = 7,     // white terminating code, run 0 to 63
    S_TermB = 8,     // black terminating code, run 0 to 63
    S_MakeUpW = 9,   // white make-up code, 64 to 1728
    S_MakeUpB = 10,  // black make-up code, 64 to 1728
    S_MakeUp = 11,   // make-up code of both colours, 1792 to 2560
    S_EOL = 12,      // end of line: its zeros (the final 1 bit is left)
};

// 128 entries, the next 7 bits: two-dimensional mode codes.
extern const TIFFFaxTabEnt TIFFFaxMainTable[128];
// 4096 entries, the next 12 bits: white run codes.
extern const TIFFFaxTabEnt TIFFFaxWhiteTable[4096];
// 8192 entries, the next 13 bits: black run codes.
extern const TIFFFaxTabEnt TIFFFaxBlackTable[8192];

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
