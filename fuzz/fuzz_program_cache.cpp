// An OpenCL program cache file read from disk: any bytes. The tests before a
// binary reaches OpenCL (size, keys, checksum) must never crash or read out of
// bounds, and a file that passes must be exactly what the writer makes of its
// binary and keys.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "GPGPU/ProgramCache.h"

namespace PC = Ombri::GPGPU::ProgramCache;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<int>(size));
    // The keys the file claims (so that its checksum decides), and fixed ones.
    uint32_t device = 0, source = 0;
    if (size >= 12) {
        for (int i = 3; i >= 0; --i) {
            device = (device << 8) | data[4 + i];
            source = (source << 8) | data[8 + i];
        }
    }
    for (const auto& keys : {std::make_pair(device, source), std::make_pair(0x12345678u, 0x9ABCDEF0u)}) {
        QByteArray binary;
        if (PC::parseCacheFile(file, keys.first, keys.second, &binary)) {
            if (binary.isEmpty() || PC::makeCacheFile(keys.first, keys.second, binary) != file)
                std::abort();
        } else if (!binary.isEmpty()) {
            std::abort();
        }
    }
    return 0;
}
