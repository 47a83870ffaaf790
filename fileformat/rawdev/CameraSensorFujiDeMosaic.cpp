// The two demosaics of Fujifilm sensors whose photosites lie on a lattice
// turned by 45 degrees, stored in staggered rows: the samples of the odd
// columns of a stored row lie half a row lower than those of the even
// columns, so stored pixel (r, x) sits at lattice height 2r for even x and
// 2r + 1 for odd x.
//
// - The diagonal layout (FujiDeMosaic): green in every other column; the two
//   diagonals through a green pixel carry the two other colours. Each pixel is
//   interpolated along both diagonals (path 1 upper left to lower right,
//   path 2 upper right to lower left).
// - The dual-pixel layout (FujiDeMosaicEXR): colours come in pairs of
//   columns. Each pixel is interpolated along its stored row (neighbours two
//   columns away) and along its column (the stored rows above and below).
//
// Both estimate colour differences along each path, measure how much they
// change around every pixel and take the path whose differences change least
// over the pixel's square neighbourhood on the lattice (the same window of
// nine gradients in both). Rows stream through rings of O(width) memory and
// are written back in place.
//
// Three sections: the rings (rows by image row number), the per-row stages
// of each layout (the arithmetic), and the schedule of each (which stage runs
// on which row as the rows come in, the plane's row access and the progress).

#include <QCoreApplication>
#include <cmath>
#include <cstdint>
#include <vector>

#include "fileformat/FileFormatError.h"
#include "fileformat/ProgressHelper.h"
#include "fileformat/rawdev/CameraSensor.h"
#include "fileformat/rawdev/FujiRows_p.h"
#include "fileformat/rawdev/SensorColor.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;
using fujirows::ColourRows;
using fujirows::padColumns;
using fujirows::positive;
using fujirows::RowRing;
using fujirows::SensorRows;

namespace {
namespace lattice {

// ===================================================================== rings

// The rows of one run, for either layout, addressed by image row number.
// Rows beyond the image stand for real rows of the same pattern phase
// (fujirows::sourceRow).
//
// Live rows while output row y is made: raw rows y to y + 5 (the diagonal
// layout needs y to y + 3), difference rows y to y + 4, gradient rows y - 1 to
// y + 1. About 36 floats per column: 0.9 MB at 6000 columns, whatever the
// height.
struct LatticeRows {
    LatticeRows(int w, int h, ColourRows c)
        : width(w), height(h), colours(std::move(c)), raw(kRawRows, w, 3), d1(kDiffRows, w, 3), d2(kDiffRows, w, 3),
          g1(kGradientRows, w, 1), g2(kGradientRows, w, 1), out(size_t(w) * 3)
    {
    }
    static constexpr int kRawRows = 6;
    static constexpr int kDiffRows = 5;
    static constexpr int kGradientRows = 3;

    const int width;
    const int height;
    const ColourRows colours;
    RowRing raw;     // each pixel's own sample in its own channel
    RowRing d1, d2;  // the two paths' colour differences: own sample minus the estimate
    RowRing g1, g2;  // the two paths' gradients, one float per column
    std::vector<float> out;
};

inline float absSum(const float* a, const float* b)
{
    return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
}

// The nine gradients of a pixel's square neighbourhood on the lattice, from
// the gradient rows above (p), of (c) and below (n) the pixel's row: columns
// x - 2 to x + 2 of its row, column x of the rows above and below, and the
// columns x - 1 and x + 1 of the row above for even x (they lie half a row
// higher), of the row below for odd x.
inline float window(const float* p, const float* c, const float* n, int x)
{
    const float* side = (x & 1) ? n : p;
    return c[x - 2] + c[x - 1] + c[x] + c[x + 1] + c[x + 2] + p[x] + n[x] + side[x - 1] + side[x + 1];
}

// Output row r: the chosen path's colours, each the own sample minus the
// difference, not below 0. `secondWins(s1, s2)` tells when path 2 is taken.
template <typename SecondWins>
void choose(LatticeRows& b, int r, SecondWins secondWins)
{
    const uint8_t* col = b.colours(r);
    const float* v = b.raw(r);
    const float* p1 = b.d1(r);
    const float* p2 = b.d2(r);
    const float* g1[3] = {b.g1(r - 1), b.g1(r), b.g1(r + 1)};
    const float* g2[3] = {b.g2(r - 1), b.g2(r), b.g2(r + 1)};
    for (int x = 0; x < b.width; ++x) {
        const float s1 = window(g1[0], g1[1], g1[2], x);
        const float s2 = window(g2[0], g2[1], g2[2], x);
        const float* d = (secondWins(s1, s2) ? p2 : p1) + 3 * x;
        const float own = v[3 * x + col[x]];
        float* o = &b.out[size_t(x) * 3];
        o[0] = positive(own - d[0]);
        o[1] = positive(own - d[1]);
        o[2] = positive(own - d[2]);
    }
}

// ===================================================================== stages: diagonal layout

// Pixel (r, x) has its upper diagonal neighbours (columns x - 1 and x + 1) in
// row r - 1 when x is even and in row r when x is odd, its lower ones in row r
// when x is even and in row r + 1 when x is odd. Path 1 pairs upper left with
// lower right, path 2 upper right with lower left. In row 0, the even columns
// have no upper neighbours: they use their two lower ones on both paths.
//
// Green columns are those of one parity (`greenParity`), the same in every
// row; the other columns carry red and blue.
struct Diagonal {
    LatticeRows& b;
    const int greenParity;

    // The pad columns copy the nearest column of their own kind inside the
    // row (green two places inward, red and blue four: the column period of
    // the pattern), by the pad column's own parity.
    int from[4];

    Diagonal(LatticeRows& rows, int parity) : b(rows), greenParity(parity)
    {
        const int w = b.width;
        auto inward = [parity](int pad, int dir) { return pad + dir * (((pad & 1) == parity) ? 2 : 4); };
        from[0] = inward(-2, 1);
        from[1] = inward(-1, 1);
        from[2] = inward(w, -1);
        from[3] = inward(w + 1, -1);
    }

    // Stage A: at red and blue pixels, the own sample minus the mean green of
    // the two diagonal neighbours of each path. Every other entry is 0.
    void greenDifferences(int r)
    {
        const int w = b.width;
        b.d1.clear(r);
        b.d2.clear(r);
        const uint8_t* col = b.colours(r);
        const float* mid = b.raw(r);
        float* d1 = b.d1(r);
        float* d2 = b.d2(r);
        const int first = greenParity ^ 1;
        const float* up = first ? mid : b.raw(r - 1);
        const float* lo = first ? b.raw(r + 1) : mid;
        const bool topEdge = r == 0 && first == 0;
        for (int x = first; x < w; x += 2) {
            const float v = mid[3 * x + col[x]];
            const float ll = lo[3 * (x - 1) + 1], lr = lo[3 * (x + 1) + 1];
            if (topEdge) {
                d1[3 * x + 1] = d2[3 * x + 1] = v - (ll + lr) * 0.5f;
            } else {
                d1[3 * x + 1] = v - (up[3 * (x - 1) + 1] + lr) * 0.5f;
                d2[3 * x + 1] = v - (up[3 * (x + 1) + 1] + ll) * 0.5f;
            }
        }
        padColumns(d1, w, from);
        padColumns(d2, w, from);
    }

    // Stage B: at green pixels, the colour X of the path-1 diagonal and the
    // colour Y of the path-2 diagonal, each from the green differences of the
    // two neighbours on its diagonal, each path from its own differences.
    void chromaAtGreen(int r)
    {
        const int w = b.width;
        const int first = greenParity;
        const int upRow = first ? r : r - 1;
        const int loRow = first ? r + 1 : r;
        const uint8_t* below = b.colours(loRow);
        const bool topEdge = r == 0 && first == 0;
        for (RowRing* ring : {&b.d1, &b.d2}) {
            float* mid = (*ring)(r);
            const float* up = (*ring)(upRow);
            const float* lo = (*ring)(loRow);
            for (int x = first; x < w; x += 2) {
                const int X = below[x + 1], Y = below[x - 1];
                float* d = mid + 3 * x;
                d[0] = d[1] = d[2] = 0.0f;
                if (topEdge) {
                    d[X] = -lo[3 * (x + 1) + 1];
                    d[Y] = -lo[3 * (x - 1) + 1];
                } else {
                    d[X] = (up[3 * (x - 1) + 1] + lo[3 * (x + 1) + 1]) * -0.5f;
                    d[Y] = (up[3 * (x + 1) + 1] + lo[3 * (x - 1) + 1]) * -0.5f;
                }
                d[1] = 0.0f;
            }
            padColumns(mid, w, from);
        }
    }

    // Stage C: at red and blue pixels (own colour c), the other colour
    // k = 2 - c from the colour differences of the path's two neighbours.
    void otherChroma(int r)
    {
        const int w = b.width;
        const uint8_t* col = b.colours(r);
        const int first = greenParity ^ 1;
        const int upRow = first ? r : r - 1;
        const int loRow = first ? r + 1 : r;
        const bool topEdge = r == 0 && first == 0;
        float* m1 = b.d1(r);
        float* m2 = b.d2(r);
        const float* u1 = b.d1(upRow);
        const float* l1 = b.d1(loRow);
        const float* u2 = b.d2(upRow);
        const float* l2 = b.d2(loRow);
        for (int x = first; x < w; x += 2) {
            const int c = col[x], k = 2 - c;
            auto delta = [c, k](const float* d) { return d[k] - d[c]; };
            float* p1 = m1 + 3 * x;
            float* p2 = m2 + 3 * x;
            p1[c] = 0.0f;
            p2[c] = 0.0f;
            if (topEdge) {
                p1[k] = (delta(l1 + 3 * (x + 1)) + delta(l1 + 3 * (x - 1))) * 0.5f;
                p2[k] = (delta(l2 + 3 * (x + 1)) + delta(l2 + 3 * (x - 1))) * 0.5f;
            } else {
                p1[k] = (delta(l1 + 3 * (x + 1)) + delta(u1 + 3 * (x - 1))) * 0.5f;
                p2[k] = (delta(l2 + 3 * (x - 1)) + delta(u2 + 3 * (x + 1))) * 0.5f;
            }
        }
        padColumns(m1, w, from);
        padColumns(m2, w, from);
    }

    // The gradients of row r: how much each path's differences change along
    // its diagonal across each pixel, columns -1 to w (the outer pads stay 0).
    void gradients(int r)
    {
        const int w = b.width;
        const float* d1[3] = {b.d1(r - 1), b.d1(r), b.d1(r + 1)};
        const float* d2[3] = {b.d2(r - 1), b.d2(r), b.d2(r + 1)};
        float* g1 = b.g1(r);
        float* g2 = b.g2(r);
        for (int x = -1; x <= w; ++x) {
            const int up = (x & 1) ? 1 : 0, lo = up + 1;
            g1[x] = absSum(d1[lo] + 3 * (x + 1), d1[up] + 3 * (x - 1));
            g2[x] = absSum(d2[lo] + 3 * (x - 1), d2[up] + 3 * (x + 1));
        }
        g1[-2] = g1[w + 1] = 0.0f;
        g2[-2] = g2[w + 1] = 0.0f;
    }
};

// ===================================================================== stages: dual-pixel layout

// The row path takes its neighbours two columns away in the same stored row,
// the column path in the stored rows above and below. Green is per pixel.
struct DualPixel {
    LatticeRows& b;
    // The pad columns copy the column four places inward (the column period).
    int from[4];

    explicit DualPixel(LatticeRows& rows) : b(rows), from{2, 3, rows.width - 4, rows.width - 3} {}

    // Stage A: every entry 0; at non-green pixels, the own sample minus the
    // mean green of the path's two neighbours.
    void greenDifferences(int r)
    {
        const int w = b.width;
        b.d1.clear(r);
        b.d2.clear(r);
        const uint8_t* col = b.colours(r);
        const float* up = b.raw(r - 1);
        const float* mid = b.raw(r);
        const float* lo = b.raw(r + 1);
        float* dr = b.d1(r);
        float* dc = b.d2(r);
        for (int x = 0; x < w; ++x) {
            const int c = col[x];
            if (c == 1)
                continue;
            const float v = mid[3 * x + c];
            dr[3 * x + 1] = v - (mid[3 * (x - 2) + 1] + mid[3 * (x + 2) + 1]) * 0.5f;
            dc[3 * x + 1] = v - (up[3 * x + 1] + lo[3 * x + 1]) * 0.5f;
        }
        padColumns(dr, w, from);
        padColumns(dc, w, from);
    }

    // Stage B: at green pixels, the colour a two columns away from the row
    // neighbours' green differences and the other colour from the column
    // neighbours', each path from its own differences.
    void chromaAtGreen(int r)
    {
        const int w = b.width;
        const uint8_t* col = b.colours(r);
        for (RowRing* ring : {&b.d1, &b.d2}) {
            const float* up = (*ring)(r - 1);
            float* mid = (*ring)(r);
            const float* lo = (*ring)(r + 1);
            for (int x = 0; x < w; ++x) {
                if (col[x] != 1)
                    continue;
                const int a = col[x + 2];
                float* d = mid + 3 * x;
                d[a] = (mid[3 * (x + 2) + 1] + mid[3 * (x - 2) + 1]) * -0.5f;
                d[2 - a] = (lo[3 * x + 1] + up[3 * x + 1]) * -0.5f;
            }
            padColumns(mid, w, from);
        }
    }

    // Stage C: at non-green pixels (own colour c), the other colour k = 2 - c
    // from the colour differences of the path's two neighbours.
    void otherChroma(int r)
    {
        const int w = b.width;
        const uint8_t* col = b.colours(r);
        float* dr = b.d1(r);
        const float* up = b.d2(r - 1);
        float* dc = b.d2(r);
        const float* lo = b.d2(r + 1);
        for (int x = 0; x < w; ++x) {
            const int c = col[x];
            if (c == 1)
                continue;
            const int k = 2 - c;
            auto delta = [c, k](const float* d) { return d[k] - d[c]; };
            float* pr = dr + 3 * x;
            float* pc = dc + 3 * x;
            pr[c] = 0.0f;
            pc[c] = 0.0f;
            pr[k] = (delta(dr + 3 * (x + 2)) + delta(dr + 3 * (x - 2))) * 0.5f;
            pc[k] = (delta(lo + 3 * x) + delta(up + 3 * x)) * 0.5f;
        }
        padColumns(dr, w, from);
        padColumns(dc, w, from);
    }

    // The gradients of row r along each path; the pad entries are 0.
    void gradients(int r)
    {
        const int w = b.width;
        const float* dr = b.d1(r);
        const float* up = b.d2(r - 1);
        const float* lo = b.d2(r + 1);
        float* gr = b.g1(r);
        float* gc = b.g2(r);
        for (int x = 0; x < w; ++x) {
            gr[x] = absSum(dr + 3 * (x + 2), dr + 3 * (x - 2));
            gc[x] = absSum(lo + 3 * x, up + 3 * x);
        }
        gr[-2] = gr[-1] = gr[w] = gr[w + 1] = 0.0f;
        gc[-2] = gc[-1] = gc[w] = gc[w + 1] = 0.0f;
    }
};

// ===================================================================== schedule

// Row n of the pipeline into the raw ring, with its pad columns.
template <typename Layout>
void readRow(Layout& layout, const SensorRows& rows, int n)
{
    float* row = layout.b.raw(n);
    rows.read(n, row, layout.b.colours(n));
    padColumns(row, layout.b.width, layout.from);
}

// The smallest number of rows after which the 8-row table repeats.
int verticalPeriod(const uint8_t* table)
{
    for (int p : {1, 2, 4}) {
        bool repeats = true;
        for (int r = 0; r < 8; ++r)
            repeats = repeats && table[r * 2] == table[((r + p) & 7) * 2] &&
                      table[r * 2 + 1] == table[((r + p) & 7) * 2 + 1];
        if (repeats)
            return p;
    }
    return 8;
}

} // namespace lattice
} // namespace

void CameraSensor::FujiDeMosaic(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    // The pattern indexes the RGB triples of the rows: checked first, so that
    // a damaged file cannot reach outside them.
    uint8_t table[16];
    if (!fujirows::checkedPattern(pattern, 16, table))
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    const int w = plane.size.width, h = plane.size.height;
    // The pads read columns up to four places inward.
    if (h < 6 || w < 4 || !fujirows::hasRGB(plane))
        return;

    const SensorColor2 colour(pattern);
    constexpr int kPeriod = 4;  // the rows of the 4 x 4 table
    lattice::LatticeRows b(w, h, ColourRows(w, h, 4, 4, kPeriod, [&](int x, int t) {
                               return colour(uint32_t(x), uint32_t(t), 0);
                           }));
    // Green columns: the even ones when the first entry is green.
    lattice::Diagonal layout(b, table[0] == 1 ? 0 : 1);
    // The output row lags three rows behind the newest.
    const SensorRows rows(plane, kPeriod, SensorRows::sourcesOf(h, h + 2, h, kPeriod));

    // Row n has just come in: the stages on the rows whose neighbours are all
    // present. Stage A needs the rows on both sides of a red or blue pixel's
    // diagonals: with even green columns those pixels are odd and reach one
    // row down, so their stage A lags one row.
    const bool evenGreens = layout.greenParity == 0;
    auto advance = [&](int n) {
        lattice::readRow(layout, rows, n);
        const int a = evenGreens ? n - 1 : n;
        const int c = evenGreens ? n - 2 : n - 1;
        if (a >= 0)
            layout.greenDifferences(a);
        if (n - 1 >= 0)
            layout.chromaAtGreen(n - 1);
        if (c >= 0)
            layout.otherChroma(c);
        if (n - 2 >= 0)
            layout.gradients(n - 2);
    };

    for (int n = 0; n < 3; ++n)
        advance(n);
    ProgressHelper steps(progress);
    steps.SetTotal(h);
    for (int y = 0; y < h; ++y) {
        advance(y + 3);
        lattice::choose(b, y, [](float s1, float s2) { return s1 > s2; });  // a tie keeps path 1
        rows.write(plane, y, b.out.data());
        steps.NextStep();
    }
}

void CameraSensor::FujiDeMosaicEXR(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    uint8_t table[16];
    if (!fujirows::checkedPattern(pattern, 16, table))
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    const int w = plane.size.width, h = plane.size.height;
    if (h < 6 || w < 4 || !fujirows::hasRGB(plane))
        return;

    const SensorColorEXR colour(pattern);
    const int period = lattice::verticalPeriod(table);
    lattice::LatticeRows b(w, h, ColourRows(w, h, 8, 4, period, [&](int x, int t) {
                               return colour(uint32_t(x), uint32_t(t), 0);
                           }));
    lattice::DualPixel layout(b);
    // Five rows above the image (stage A of row -4 reads row -5), five below.
    std::vector<int> keep = SensorRows::sourcesOf(-5, -1, h, period);
    const std::vector<int> below = SensorRows::sourcesOf(h, h + 4, h, period);
    keep.insert(keep.end(), below.begin(), below.end());
    const SensorRows rows(plane, period, keep);

    // Row n has just come in: stage A on row n - 1, B on n - 2, C on n - 3,
    // the gradients of n - 4; the output row is n - 5. Stages start at rows
    // -4, -3, -2 and -1.
    auto advance = [&](int n) {
        lattice::readRow(layout, rows, n);
        if (n - 1 >= -4)
            layout.greenDifferences(n - 1);
        if (n - 2 >= -3)
            layout.chromaAtGreen(n - 2);
        if (n - 3 >= -2)
            layout.otherChroma(n - 3);
        if (n - 4 >= -1)
            layout.gradients(n - 4);
    };

    for (int n = -5; n < 5; ++n)
        advance(n);
    ProgressHelper steps(progress);
    steps.SetTotal(h);
    for (int y = 0; y < h; ++y) {
        advance(y + 5);
        // The column path only when its gradients are the smaller: a tie keeps the row path.
        lattice::choose(b, y, [](float row, float column) { return column < row; });
        rows.write(plane, y, b.out.data());
        steps.NextStep();
    }
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
