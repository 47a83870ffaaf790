#include "modes/shadow/ShadowRun.h"

namespace Ombri {
namespace Document {
namespace Filters {

template class BlockRun<ShadowRunTraits>;

} // namespace Filters
} // namespace Document
} // namespace Ombri
