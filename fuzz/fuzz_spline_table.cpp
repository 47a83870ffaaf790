// Curve points as a camera file could hold them, through the spline table.
// Layout: nx - 1 (2 bytes, little endian: nx 1..65536), ny (4 bytes, signed,
// little endian), a flag byte (bit 0: the table is one entry short), then
// points as pairs of raw 32-bit floats. A refused curve leaves the table as it
// was; an accepted one holds levels below ny only, and nothing is written at
// or beyond nx.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "datastorage/imaging/SplineFunc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 7)
        return 0;
    const int nx = int(data[0] | (data[1] << 8)) + 1;
    int32_t ny;
    std::memcpy(&ny, data + 2, 4);
    const bool shortTable = data[6] & 1;
    std::vector<Ombri::Detail::PointT<float>> points;
    for (size_t at = 7; at + 8 <= size && points.size() < 4096; at += 8) {
        float x, y;
        std::memcpy(&x, data + at, 4);
        std::memcpy(&y, data + at + 4, 4);
        points.emplace_back(x, y);
    }
    const uint16_t fill = 0xA5A5;
    const std::size_t length = std::size_t(nx) + 8 - (shortTable ? 9 : 0);
    std::vector<uint16_t> table(length, fill);
    const bool ok = Ombri::GUI::SplineFunc(points, table, nx, ny);
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!ok || i >= std::size_t(nx)) {
            if (table[i] != fill)
                std::abort();
        } else if (table[i] >= uint32_t(ny)) {
            std::abort();
        }
    }
    return 0;
}
