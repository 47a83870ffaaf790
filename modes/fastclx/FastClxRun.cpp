#include "modes/fastclx/FastClxRun.h"

namespace Ombri {
namespace Document {
namespace Filters {

template class BlockRun<FastClxRunTraits>;

} // namespace Filters
} // namespace Document
} // namespace Ombri
