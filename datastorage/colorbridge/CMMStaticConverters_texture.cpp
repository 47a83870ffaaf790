// Static converters to the 8-bit BGR and BGRA words of texture tiles (25
// members): every standard word without alpha to BGR, every standard word with
// alpha to BGRA, and BGRA to BGRA.
#include "datastorage/colorbridge/CMMProcessing_p.h"

namespace Ombri {
namespace DataStorage {
namespace Detail {

namespace {

constexpr unsigned kBGR8 = 0x60419;
constexpr unsigned kBGRA8 = 0x60C99;

using OpaqueWords = tWordList<0x40018, 0x40019, 0x4001A, 0x50008, 0x50009, 0x5000A, 0x60018, 0x60019, 0x6001A,
                              0x80020, 0x80021, 0x80022>;
using AlphaWords = tWordList<0x40098, 0x40099, 0x4009A, 0x50088, 0x50089, 0x5008A, 0x60098, 0x60099, 0x6009A,
                             0x800A0, 0x800A1, 0x800A2, kBGRA8>;

} // namespace

CMM::cProcessing* NewTextureMember(unsigned in, unsigned out, const CMM::cXForm::ptr_t& xform)
{
    if (out == kBGR8)
        return NewMember(in, out, xform, OpaqueWords(), tWordList<kBGR8>());
    if (out == kBGRA8)
        return NewMember(in, out, xform, AlphaWords(), tWordList<kBGRA8>());
    return nullptr;
}

} // namespace Detail
} // namespace DataStorage
} // namespace Ombri
