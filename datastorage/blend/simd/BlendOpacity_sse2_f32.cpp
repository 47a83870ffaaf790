// Vector tier of the Normal blend kernel with opacity (blend_ma), a float result;
// the kernels are defined in BlendVector_p.h.

#include "datastorage/blend/simd/BlendKernels.h"
#include "datastorage/blend/simd/BlendVector_p.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {

#define OMBRI_INSTANTIATE(R, X1, X2, A2) template struct blend_ma<isSSE2, void, float, R, X1, X1, X2, A2>;
OMBRI_BLEND_OPERANDS_WITH(OMBRI_INSTANTIATE, float)
#undef OMBRI_INSTANTIATE

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
