#include "datastorage/planes/DataPalette.h"

#include <algorithm>
#include <cstring>

namespace Ombri {
namespace DataStorage {

namespace {

// The number of entries that can be compared: count is a public field that a
// reader may have set outside 0..256.
inline int usedEntries(int64_t count)
{
    return static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(count, DataPalette::kMaxEntries)));
}

} // namespace

DataPalette::DataPalette() : count(0), flags(0)
{
    std::memset(entries, 0, sizeof(entries));
}

DataPalette::DataPalette(const DataPalette& o)
    : RefCounted<MultiThreadedLocks>(o), count(o.count), flags(o.flags)
{
    std::memcpy(entries, o.entries, sizeof(entries));
}

DataPalette& DataPalette::operator=(const DataPalette& o)
{
    if (this != &o) {
        count = o.count;
        flags = o.flags;
        std::memcpy(entries, o.entries, sizeof(entries));
    }
    return *this;
}

DataPalette::~DataPalette() = default;

bool DataPalette::operator==(const DataPalette& o) const
{
    if (count != o.count || flags != o.flags)
        return false;
    const int n = usedEntries(count);
    return std::memcmp(entries, o.entries, static_cast<size_t>(n) * sizeof(entries[0])) == 0;
}

} // namespace DataStorage
} // namespace Ombri
