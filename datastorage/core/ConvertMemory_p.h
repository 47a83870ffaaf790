#pragma once
// Inside datastorage only: the scalar tier of convertMemory, for benchmarks that
// set the scalar loops beside the vector kernels.

namespace Ombri {
namespace DataStorage {

// Same contract and results as convertMemory (ConvertMemory.h), converting every
// sample with the scalar loop whatever the processor tier.
bool convertMemoryScalar(void* dst, const void* src, int dstType, int srcType, int count);

} // namespace DataStorage
} // namespace Ombri
