// The 81 type combinations of the blend-mode operations, shared by all modes.
#include "datastorage/blend/DataProcessing_combiner_fn_p.h"

namespace Ombri {
namespace DataStorage {

OMBRI_COMBINER_TYPES()

} // namespace DataStorage
} // namespace Ombri
