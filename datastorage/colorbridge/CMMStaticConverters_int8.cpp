// Static converters from the 8-bit words of the family to every 8-bit and
// 16-bit word (128 members).
#include "datastorage/colorbridge/CMMProcessing_p.h"

namespace Ombri {
namespace DataStorage {
namespace Detail {

CMM::cProcessing* NewInt8Member(unsigned in, unsigned out, const CMM::cXForm::ptr_t& xform)
{
    return NewMember(in, out, xform, Int8Words(), IntWords());
}

} // namespace Detail
} // namespace DataStorage
} // namespace Ombri
