// The 81 instances of the darken mode and its factory.
#include "datastorage/blend/BlendModesFactory.h"
#include "datastorage/blend/DataProcessing_combiner_fn_p.h"

namespace Ombri {
namespace DataStorage {

OMBRI_COMBINER_MODE(darken)

} // namespace DataStorage
} // namespace Ombri
