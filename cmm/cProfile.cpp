#include "cmm/cProfile.h"

namespace Ombri {
namespace CMM {

cProfile::cProfile() = default;

cProfile::~cProfile() = default;

} // namespace CMM
} // namespace Ombri
