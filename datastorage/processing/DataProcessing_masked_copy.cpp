/*
 * Compiles the masked-copy classes once, as explicit instantiation definitions matching the
 * header's extern template declarations, so that units including the header can link to this code.
 */
#include "datastorage/processing/DataProcessing_masked_copy.h"

namespace Ombri {
namespace DataStorage {

// A triple missing here can leave its users with unresolved symbols, since extern suppresses
// implicit instantiation. The base needs its own line: instantiating the derived class does not
// define the base's members.
#define OMBRI_COPY_INSTANCE(R, A, M)                                                                                   \
    template class DataProcessing_copy_if<internalFuncNotZero, R, A, M>;                                               \
    template class DataProcessing_copy_not_zero<R, A, M>;
// Each source and mask pair appears once, because defining the same instantiation twice is an
// error.
#define OMBRI_COPY_INSTANCE_R(R)                                                                                       \
    OMBRI_COPY_INSTANCE(R, -1, -1)                                                                                     \
    OMBRI_COPY_INSTANCE(R, -1, -2)                                                                                     \
    OMBRI_COPY_INSTANCE(R, -1, -3)                                                                                     \
    OMBRI_COPY_INSTANCE(R, -2, -1)                                                                                     \
    OMBRI_COPY_INSTANCE(R, -2, -2)                                                                                     \
    OMBRI_COPY_INSTANCE(R, -2, -3)                                                                                     \
    OMBRI_COPY_INSTANCE(R, -3, -1)                                                                                     \
    OMBRI_COPY_INSTANCE(R, -3, -2)                                                                                     \
    OMBRI_COPY_INSTANCE(R, -3, -3)
// Three result codes times nine pairs give 27 triples; keep this set equal to the header's extern
// list.
OMBRI_COPY_INSTANCE_R(-1)
OMBRI_COPY_INSTANCE_R(-2)
OMBRI_COPY_INSTANCE_R(-3)
#undef OMBRI_COPY_INSTANCE_R
#undef OMBRI_COPY_INSTANCE

} // namespace DataStorage
} // namespace Ombri
