#pragma once
// Row plumbing shared by the three Fujifilm demosaics (the diagonal layout,
// X-Trans and EXR): rings of working rows addressed by image row number, the
// colour of every column of a row, the rows beyond the image and the reading
// of sensor rows into working rows with their pad columns.
//
// A working row holds width + 4 entries of three floats (red, green, blue);
// entry e stands for column e - 2, so columns -2, -1, w and w + 1 are pads.
// The accessors return a pointer to column 0: pixel x is at p + 3 * x for x in
// -2 .. w + 1. The rings own their rows; nothing is shared with the plane.

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace fujirows {

inline int positiveMod(int v, int n) { return ((v % n) + n) % n; }

inline float positive(float v) { return v > 0.0f ? v : 0.0f; }  // NaN gives 0

// The real row that row r of the pipeline stands for. Rows beyond the image
// copy the nearest real row of the same pattern phase (the pattern repeats
// every `period` rows), so that their samples carry the colours the stages
// look up; where the plane holds no row of that phase, the mirror row. The
// stages take every row's colours from the row it copies, so samples and
// colours always agree.
inline int sourceRow(int r, int height, int period)
{
    if (r >= 0 && r < height)
        return r;
    int s;
    if (r < 0) {
        s = r + period * ((-r + period - 1) / period);
        if (s >= height)
            s = -r;
    } else {
        s = r - period * ((r - height + period) / period);
        if (s < 0)
            s = 2 * (height - 1) - r;
    }
    return std::min(std::max(s, 0), height - 1);
}

// Rows of width + 4 entries of `perEntry` floats (3 for working rows, 1 for
// gradient rows); row r lives in slot r mod n, so a ring holds any n
// consecutive rows. Zero-filled at first.
class RowRing {
public:
    RowRing(int rows, int width, int perEntry)
        : m_rows(rows), m_stride(size_t(width + 4) * size_t(perEntry)), m_zero(2 * size_t(perEntry)),
          m_data(size_t(rows) * m_stride)
    {
    }
    // Column 0 of row r (two pad entries before it).
    float* operator()(int r) { return &m_data[size_t(positiveMod(r, m_rows)) * m_stride + m_zero]; }
    // Every entry of row r, pads included, set to 0.
    void clear(int r) { std::fill_n(&m_data[size_t(positiveMod(r, m_rows)) * m_stride], m_stride, 0.0f); }

private:
    int m_rows;
    size_t m_stride, m_zero;
    std::vector<float> m_data;
};

// The colour index of every column of each pattern row, pads included: row t
// of the table at column x (x from -2 to w + 1) is colour(x mod columnPeriod, t).
class ColourRows {
public:
    template <typename Lookup>
    ColourRows(int width, int height, int tableRows, int columnPeriod, int rowPeriod, Lookup colour)
        : m_width(width), m_height(height), m_tableRows(tableRows), m_rowPeriod(rowPeriod),
          m_rows(size_t(tableRows) * size_t(width + 4))
    {
        for (int t = 0; t < tableRows; ++t)
            for (int e = 0; e < width + 4; ++e)
                m_rows[size_t(t) * size_t(width + 4) + size_t(e)] = colour(positiveMod(e - 2, columnPeriod), t);
    }

    // The colours of pipeline row r (those of the real row it stands for);
    // column x at [x] for x in -2 .. w + 1.
    const uint8_t* operator()(int r) const
    {
        const int t = positiveMod(sourceRow(r, m_height, m_rowPeriod), m_tableRows);
        return &m_rows[size_t(t) * size_t(m_width + 4) + 2];
    }

private:
    int m_width, m_height, m_tableRows, m_rowPeriod;
    std::vector<uint8_t> m_rows;
};

// Copies the pad columns -2, -1, w and w + 1 of a working row from the columns
// named in `from` (in that order), all three slots.
inline void padColumns(float* row, int w, const int (&from)[4])
{
    const int pads[4] = {-2, -1, w, w + 1};
    for (int i = 0; i < 4; ++i)
        std::memcpy(row + 3 * pads[i], row + 3 * from[i], 3 * sizeof(float));
}

// Reads sensor rows into working rows. The real rows that rows beyond the
// image copy (and any other rows the caller names) are read once at the
// start, before anything is written into the plane, so a copy always holds
// the samples as they came in.
class SensorRows {
public:
    SensorRows(const DataStorage::PixelPlane& plane, int period, std::vector<int> keep)
        : m_plane(plane), m_width(plane.size.width), m_height(plane.size.height), m_period(period),
          m_format(kRGBList, DataStorage::ctFloat)
    {
        std::sort(keep.begin(), keep.end());
        keep.erase(std::unique(keep.begin(), keep.end()), keep.end());
        for (int r : keep) {
            m_kept.push_back({r, std::vector<float>(size_t(m_width) * 3)});
            fetch(r, m_kept.back().second.data());
        }
    }

    // The real rows that the rows from `first` to `last` stand for.
    static std::vector<int> sourcesOf(int first, int last, int height, int period)
    {
        std::vector<int> rows;
        for (int r = first; r <= last; ++r)
            if (r < 0 || r >= height)
                rows.push_back(sourceRow(r, height, period));
        return rows;
    }

    // Row r (any pipeline row) into the working row `row` (column 0), keeping
    // only each pixel's own sample (colour `colours[x]`); the pads are left to
    // the caller.
    void read(int r, float* row, const uint8_t* colours) const
    {
        const int s = sourceRow(r, m_height, m_period);
        const auto kept = std::find_if(m_kept.begin(), m_kept.end(), [s](const auto& k) { return k.first == s; });
        if (kept != m_kept.end())
            std::memcpy(row, kept->second.data(), size_t(m_width) * 3 * sizeof(float));
        else
            fetch(s, row);
        for (int x = 0; x < m_width; ++x) {
            float* q = row + 3 * x;
            const int c = colours[x];
            const float own = q[c];
            q[0] = q[1] = q[2] = 0.0f;
            q[c] = own;
        }
    }

    // Writes row r of the plane from w RGB float triples.
    void write(DataStorage::PixelPlane& plane, int r, const float* rgb) const
    {
        DataStorage::setData(plane, RectT<int>(0, r, m_width, r + 1), rgb,
                             unsigned(m_width) * 3 * sizeof(float), m_format);
    }

private:
    static constexpr DataStorage::Channel kRGBList[] = {DataStorage::Channel::Red, DataStorage::Channel::Green,
                                                        DataStorage::Channel::Blue, DataStorage::kChannelListEnd};

    void fetch(int r, float* row) const
    {
        DataStorage::getData(m_plane, RectT<int>(0, r, m_width, r + 1), row,
                             unsigned(m_width) * 3 * sizeof(float), m_format);
    }

    const DataStorage::PixelPlane& m_plane;
    int m_width, m_height, m_period;
    DataStorage::PixelFormat m_format;
    std::vector<std::pair<int, std::vector<float>>> m_kept;
};

// A pattern of `size` bytes whose every entry is a colour index 0 to 2, copied
// out; false for a shorter pattern or a larger entry.
inline bool checkedPattern(const QByteArray& pattern, int size, uint8_t* table)
{
    if (pattern.size() < size)
        return false;
    std::memcpy(table, pattern.constData(), size_t(size));
    return std::all_of(table, table + size, [](uint8_t c) { return c <= 2; });
}

inline bool hasRGB(const DataStorage::PixelPlane& plane)
{
    using DataStorage::Channel;
    return plane.hasChannel(Channel::Red) && plane.hasChannel(Channel::Green) && plane.hasChannel(Channel::Blue);
}

} // namespace fujirows
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
