// The 81 instances of the divide mode and its factory.
#include "datastorage/blend/BlendModesFactory.h"
#include "datastorage/blend/DataProcessing_combiner_fn_p.h"

namespace Ombri {
namespace DataStorage {

OMBRI_COMBINER_MODE(divide)

} // namespace DataStorage
} // namespace Ombri
