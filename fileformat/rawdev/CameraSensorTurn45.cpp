// The 45-degree turn: a demosaiced plane of staggered rows (stored pixel
// (r, x) at lattice height 2r for even x, 2r + 1 for odd x) resampled onto an
// ordinary square grid of W' = W / sqrt 2 columns and H' = H * sqrt 2 rows.
//
// Every pair of consecutive stored rows gives two intermediate rows at every
// lattice height, each entry the mean of two neighbours half a column apart;
// those rows are resampled along the row and then across rows with four-tap
// Lagrange cubics. The stored plane is read one row at a time and the new
// plane written one row at a time; it replaces the caller's plane only once
// it is complete.
//
// Two sections: the arithmetic (intermediate rows, the cubic weights, the
// two resampling steps) and the schedule (the ring of resampled rows, the
// plane's row access and the progress).

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/ProgressHelper.h"
#include "fileformat/rawdev/CameraSensor.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

namespace {
namespace turn45 {

// ===================================================================== arithmetic

// The four Lagrange weights of the taps at -1, 0, 1 and 2 for a position t in [0, 1).
struct Weights {
    float w[4];
};

inline Weights cubic(float t)
{
    return {{-t * (1.0f - t) * (2.0f - t) / 6.0f, (1.0f - t) * (2.0f - t) * (1.0f + t) / 2.0f,
             t * (2.0f - t) * (1.0f + t) / 2.0f, -(1.0f + t) * t * (1.0f - t) / 6.0f}};
}

// One output column: the four intermediate entries it reads and their weights.
struct ColumnTap {
    int entry[4];
    Weights weights;
};

// Output column j < W' - 1 sits at intermediate entry m = j (W - 2) / (W' - 1)
// and reads entries floor(m) - 1 (0 for the first column) to floor(m) + 2;
// the last column takes entry W - 2 exactly.
std::vector<ColumnTap> columnTaps(int w, int w2)
{
    std::vector<ColumnTap> taps(static_cast<size_t>(w2));
    const float step = float(w2 - 1) / float(w - 2);
    for (int j = 0; j < w2 - 1; ++j) {
        const float m = float(j) / step;
        const int i = std::min(int(std::floor(m)), w - 3);
        taps[size_t(j)] = {{std::max(i - 1, 0), i, i + 1, i + 2}, cubic(m - float(i))};
    }
    taps[size_t(w2 - 1)] = {{w - 4, w - 3, w - 2, w - 1}, {{0.0f, 0.0f, 1.0f, 0.0f}}};
    return taps;
}

// The intermediate rows of stored rows A (upper) and B (lower), W entries of
// RGB: the crosswise row pairs each entry's two diagonal neighbours, one from
// each row; the within row pairs neighbours of B. Entry i sits half a column
// right of stored column i; the last entry repeats entry W - 2.
void crosswise(const float* a, const float* b, int w, float* out)
{
    for (int i = 0; i < w - 1; ++i)
        for (int c = 0; c < 3; ++c)
            out[3 * i + c] = (i & 1) ? (a[3 * i + c] + b[3 * (i + 1) + c]) * 0.5f
                                     : (a[3 * (i + 1) + c] + b[3 * i + c]) * 0.5f;
    std::memcpy(out + 3 * (w - 1), out + 3 * (w - 2), 3 * sizeof(float));
}

void within(const float* b, int w, float* out)
{
    for (int i = 0; i < w - 1; ++i)
        for (int c = 0; c < 3; ++c)
            out[3 * i + c] = (b[3 * i + c] + b[3 * (i + 1) + c]) * 0.5f;
    std::memcpy(out + 3 * (w - 1), out + 3 * (w - 2), 3 * sizeof(float));
}

// Along the row: W entries into W' columns.
void resampleRow(const float* in, const std::vector<ColumnTap>& taps, float* out)
{
    for (size_t j = 0; j < taps.size(); ++j) {
        const ColumnTap& t = taps[j];
        const float* a = in + 3 * t.entry[0];
        const float* b = in + 3 * t.entry[1];
        const float* c = in + 3 * t.entry[2];
        const float* d = in + 3 * t.entry[3];
        const float* w = t.weights.w;
        for (int k = 0; k < 3; ++k)
            out[3 * j + size_t(k)] = ((w[0] * a[k] + w[1] * b[k]) + w[2] * c[k]) + w[3] * d[k];
    }
}

// Across the rows: four resampled rows into one output row, not below 0.
void resampleColumn(const float* const rows[4], const Weights& wt, int n, float* out)
{
    const float* w = wt.w;
    for (int i = 0; i < n; ++i) {
        const float v = w[0] * rows[0][i] + w[1] * rows[1][i] + w[2] * rows[2][i] + w[3] * rows[3][i];
        out[i] = v > 0.0f ? v : 0.0f;
    }
}

// ===================================================================== schedule

const Channel kRGBList[] = {Channel::Red, Channel::Green, Channel::Blue, kChannelListEnd};

// The horizontally resampled intermediate rows by number (row -1 the crosswise
// row of stored rows 0 and 1, row 2m the within row of stored row m + 1, row
// 2m + 1 the crosswise row of stored rows m + 1 and m + 2). Output row v needs
// rows n - 1 to n + 2; made two at a time, at most n + 3 exist: five slots.
class ResampledRing {
public:
    ResampledRing(const PixelPlane& plane, int w2)
        : m_plane(plane), m_w(plane.size.width), m_h(plane.size.height), m_w2(w2), m_format(kRGBList, ctFloat),
          m_taps(columnTaps(m_w, w2)), m_upper(size_t(m_w) * 3), m_lower(size_t(m_w) * 3),
          m_intermediate(size_t(m_w) * 3), m_rows(kSlots * size_t(w2) * 3)
    {
        read(0, m_upper.data());
    }

    // Intermediate row n, resampled (W' RGB triples); makes rows as needed.
    const float* row(int n)
    {
        while (m_made < n) {
            // Stored rows below the last one repeat the last one.
            read(std::min(m_next, m_h - 1), m_lower.data());
            crosswise(m_upper.data(), m_lower.data(), m_w, m_intermediate.data());
            resampleRow(m_intermediate.data(), m_taps, slot(2 * m_next - 3));
            within(m_lower.data(), m_w, m_intermediate.data());
            resampleRow(m_intermediate.data(), m_taps, slot(2 * m_next - 2));
            m_made = 2 * m_next - 2;
            m_upper.swap(m_lower);
            ++m_next;
        }
        return slot(n);
    }

private:
    static constexpr size_t kSlots = 5;

    float* slot(int n) { return &m_rows[size_t((n + 1) % int(kSlots)) * size_t(m_w2) * 3]; }

    void read(int r, float* out)
    {
        getData(m_plane, RectT<int>(0, r, m_w, r + 1), out, unsigned(m_w) * 3 * sizeof(float), m_format);
    }

    const PixelPlane& m_plane;
    const int m_w, m_h, m_w2;
    const PixelFormat m_format;
    const std::vector<ColumnTap> m_taps;
    std::vector<float> m_upper, m_lower, m_intermediate, m_rows;
    int m_next = 1;   // the next stored row to read
    int m_made = -2;  // the last intermediate row made
};

} // namespace turn45
} // namespace

void CameraSensor::Turn45(PixelPlane& plane, ProgressData* progress)
{
    const int w = plane.size.width, h = plane.size.height;
    // Two columns leave no interval to resample along the row.
    if (h < 6 || w < 4)
        return;
    if (!plane.hasChannel(Channel::Red) || !plane.hasChannel(Channel::Green) || !plane.hasChannel(Channel::Blue))
        return;

    const int w2 = int(std::floor(float(w) * 0.70710677f + 0.5f));
    const int h2 = int(std::floor(float(h) * 1.4142135f + 0.5f));
    ChannelSet channels;
    for (Channel c : {Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha})
        channels.addChannel(c);
    PixelPlane turned(channels, ctFloat, SizeT<int>(w2, h2));

    ProgressHelper steps(progress);
    steps.SetTotal(h2);
    turn45::ResampledRing ring(plane, w2);
    const PixelFormat format(turn45::kRGBList, ctFloat);
    const float rowStep = (float(h2 - 1) / float(h - 1)) * 0.5f;
    std::vector<float> out(size_t(w2) * 3);
    for (int v = 0; v < h2; ++v) {
        const float y = float(v) / rowStep;
        const int n = int(std::floor(y));
        const float* rows[4] = {ring.row(n - 1), ring.row(n), ring.row(n + 1), ring.row(n + 2)};
        turn45::resampleColumn(rows, turn45::cubic(y - float(n)), w2 * 3, out.data());
        setData(turned, RectT<int>(0, v, w2, v + 1), out.data(), unsigned(w2) * 3 * sizeof(float), format);
        steps.NextStep();
    }
    plane.swap(turned);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
