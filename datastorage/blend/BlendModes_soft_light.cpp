// The 81 instances of the soft light mode and its factory.
#include "datastorage/blend/BlendModesFactory.h"
#include "datastorage/blend/DataProcessing_combiner_fn_p.h"

namespace Ombri {
namespace DataStorage {

OMBRI_COMBINER_MODE(soft_light)

} // namespace DataStorage
} // namespace Ombri
