// The 81 instances of the hard light mode and its factory.
#include "datastorage/blend/BlendModesFactory.h"
#include "datastorage/blend/DataProcessing_combiner_fn_p.h"

namespace Ombri {
namespace DataStorage {

OMBRI_COMBINER_MODE(hard_light)

} // namespace DataStorage
} // namespace Ombri
