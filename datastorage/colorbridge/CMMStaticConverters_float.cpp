// Static converters between the float words of the family (64 members).
#include "datastorage/colorbridge/CMMProcessing_p.h"

namespace Ombri {
namespace DataStorage {
namespace Detail {

CMM::cProcessing* NewFloatMember(unsigned in, unsigned out, const CMM::cXForm::ptr_t& xform)
{
    return NewMember(in, out, xform, FloatWords(), FloatWords());
}

} // namespace Detail
} // namespace DataStorage
} // namespace Ombri
