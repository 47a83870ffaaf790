#pragma once
// The colour table of an indexed image: up to 256 QRgb entries (0xAARRGGBB),
// the number in use and a flag byte that the reader building the table sets.
// Held through SharedPtr, which clones it before a change when it is shared.

#include <cstdint>

#include "datastorage/core/RefCounted.h"

namespace Ombri {
namespace DataStorage {

class DataPalette : public RefCounted<MultiThreadedLocks> {
public:
    static constexpr int kMaxEntries = 256;

    // No entries in use, flags 0, every entry 0.
    DataPalette();
    DataPalette(const DataPalette& o);
    DataPalette& operator=(const DataPalette& o);
    ~DataPalette() override;

    // Equal count and flags, and equal entries among the first `count`.
    bool operator==(const DataPalette& o) const;
    bool operator!=(const DataPalette& o) const { return !(*this == o); }

    int64_t count;    // entries in use, 0..256
    uint8_t flags;    // carried and compared, never interpreted here
    uint32_t entries[kMaxEntries];
};

} // namespace DataStorage
} // namespace Ombri
