// The Normal blend operations with a 8-bit result and the scalar tier of
// their kernels (DataProcessing_blend_p.h); one file per result type so that the
// instances compile in parallel.

#include "datastorage/blend/DataProcessing_blend_p.h"

namespace Ombri {
namespace DataStorage {

namespace Simd {
#define OMBRI_INSTANTIATE(R, X1, X2, A2)                                                                               \
    template struct blend_0<isScalar, void, R, X1, X1, X2, A2>;                                                        \
    template struct blend_ma<isScalar, void, float, R, X1, X1, X2, A2>;                                                \
    template struct blend_0_ma<isScalar, void, float, R, X1, X1, X2, A2>;
OMBRI_BLEND_OPERANDS_WITH(OMBRI_INSTANTIATE, std::uint8_t)
#undef OMBRI_INSTANTIATE
} // namespace Simd

#define OMBRI_BLEND_INSTANCE_A2(X1, X2)                                                                                \
    template class DataProcessing_blend<-1, X1, X1, X2, -1>;                                                          \
    template class DataProcessing_blend<-1, X1, X1, X2, -2>;                                                          \
    template class DataProcessing_blend<-1, X1, X1, X2, -3>;
#define OMBRI_BLEND_INSTANCE_X2(X1) OMBRI_BLEND_INSTANCE_A2(X1, -1) OMBRI_BLEND_INSTANCE_A2(X1, -2) OMBRI_BLEND_INSTANCE_A2(X1, -3)
OMBRI_BLEND_INSTANCE_X2(-1)
OMBRI_BLEND_INSTANCE_X2(-2)
OMBRI_BLEND_INSTANCE_X2(-3)
#undef OMBRI_BLEND_INSTANCE_X2
#undef OMBRI_BLEND_INSTANCE_A2

} // namespace DataStorage
} // namespace Ombri
