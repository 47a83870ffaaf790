// The X-Trans demosaic: the mosaic of a sensor whose colour filter repeats
// every six rows and six columns into full RGB, in place.
//
// Every pixel is interpolated twice, along its row (the horizontal path) and
// along its column (the vertical path); each path builds a full RGB row from
// colour differences, and per pixel the path whose colours change least over
// the 3x3 window wins. Seven stages run on seven consecutive rows as the rows
// stream through rings of O(width) memory. A first pass runs upward from row
// 16 to write rows 0 to 5 from complete data, the second runs downward over
// the whole image and writes rows 6 onward.
//
// Three sections: the rings (rows by image row number), the per-row stages
// (the arithmetic, written in image coordinates: "above" is row r - 1 in
// both passes), and the schedule (the two passes, the plane's row access and
// the progress).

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
namespace xtrans {

constexpr int kPeriod = 6;
constexpr int kGreen = 1;

// ===================================================================== rings

// Live rows while output row y is made (downward; mirrored upward): raw rows
// y + 2 to y + 7, difference rows y + 1 to y + 6, colour rows y to y + 2,
// gradient rows y - 1 to y + 1. The difference ring holds twelve rows so that
// the rows 1 to 5 of the upward pass are still there when the downward pass
// starts (the upward pass ends at row -6); the colour ring holds five so that
// its rows 0 and 1 are. About 140 floats per column: 3.4 MB at 6000 columns,
// whatever the height.
struct XTransRows {
    XTransRows(int w, int h, ColourRows c)
        : width(w), height(h), colours(std::move(c)), raw(8, w, 3), dh(12, w, 3), dv(12, w, 3), ch(5, w, 3),
          cv(5, w, 3), gh(3, w, 1), gv(3, w, 1), out(size_t(w) * 3), from{4, 5, w - 6, w - 5}
    {
    }
    const int width;
    const int height;
    const ColourRows colours;
    RowRing raw;     // each pixel's own sample in its own channel
    RowRing dh, dv;  // the paths' colour differences: own sample minus the estimate
    RowRing ch, cv;  // the paths' full colours; the pads stay 0
    RowRing gh, gv;  // the paths' gradients, one float per column
    std::vector<float> out;
    // The pad columns copy the pattern period: -2 from 4, -1 from 5, w from
    // w - 6, w + 1 from w - 5.
    const int from[4];
};

// ===================================================================== stages

inline float delta(const float* d, int k, int c) { return d[k] - d[c]; }

// Stage 1: every entry 0; at a non-green pixel with greens on both sides of a
// direction, the own sample minus their mean in that path's green slot.
void greensOnBothSides(XTransRows& b, int r)
{
    const int w = b.width;
    b.dh.clear(r);
    b.dv.clear(r);
    const uint8_t* col = b.colours(r);
    const uint8_t* cu = b.colours(r - 1);
    const uint8_t* cd = b.colours(r + 1);
    const float* up = b.raw(r - 1);
    const float* mid = b.raw(r);
    const float* lo = b.raw(r + 1);
    float* dh = b.dh(r);
    float* dv = b.dv(r);
    for (int x = 0; x < w; ++x) {
        const int c = col[x];
        if (c == kGreen)
            continue;
        const float v = mid[3 * x + c];
        if (col[x - 1] == kGreen && col[x + 1] == kGreen)
            dh[3 * x + 1] = (mid[3 * (x - 1) + 1] + mid[3 * (x + 1) + 1]) * -0.5f + v;
        if (cu[x] == kGreen && cd[x] == kGreen)
            dv[3 * x + 1] = (up[3 * x + 1] + lo[3 * x + 1]) * -0.5f + v;
    }
    padColumns(dh, w, b.from);
    padColumns(dv, w, b.from);
}

// Stage 2: at a non-green pixel with a green on one side of a direction only,
// the nearer green weighs two thirds, the green two places away one third.
void greenOnOneSide(XTransRows& b, int r)
{
    const int w = b.width;
    const uint8_t* col = b.colours(r);
    const uint8_t* cu = b.colours(r - 1);
    const uint8_t* cd = b.colours(r + 1);
    const float* up2 = b.raw(r - 2);
    const float* up = b.raw(r - 1);
    const float* mid = b.raw(r);
    const float* lo = b.raw(r + 1);
    const float* lo2 = b.raw(r + 2);
    float* dh = b.dh(r);
    float* dv = b.dv(r);
    for (int x = 0; x < w; ++x) {
        const int c = col[x];
        if (c == kGreen)
            continue;
        const float v = mid[3 * x + c];
        const bool left = col[x - 1] == kGreen, right = col[x + 1] == kGreen;
        if (left && !right)
            dh[3 * x + 1] = v - (mid[3 * (x + 2) + 1] + 2.0f * mid[3 * (x - 1) + 1]) / 3.0f;
        else if (right && !left)
            dh[3 * x + 1] = v - (mid[3 * (x - 2) + 1] + 2.0f * mid[3 * (x + 1) + 1]) / 3.0f;
        const bool above = cu[x] == kGreen, below = cd[x] == kGreen;
        if (above && !below)
            dv[3 * x + 1] = v - (lo2[3 * x + 1] + 2.0f * up[3 * x + 1]) / 3.0f;
        else if (below && !above)
            dv[3 * x + 1] = v - (up2[3 * x + 1] + 2.0f * lo[3 * x + 1]) / 3.0f;
    }
    padColumns(dh, w, b.from);
    padColumns(dv, w, b.from);
}

// Stage 3: a green pixel between two like neighbours (colour a left and
// right, b above): each path's own direction from the samples, the other
// direction from the other path's green differences of the neighbours.
void greenBetweenLikeNeighbours(XTransRows& b, int r)
{
    const int w = b.width;
    const uint8_t* col = b.colours(r);
    const uint8_t* cu = b.colours(r - 1);
    const uint8_t* cd = b.colours(r + 1);
    const float* up = b.raw(r - 1);
    const float* mid = b.raw(r);
    const float* lo = b.raw(r + 1);
    const float* hUp = b.dh(r - 1);
    float* dh = b.dh(r);
    const float* hLo = b.dh(r + 1);
    float* dv = b.dv(r);
    for (int x = 0; x < w; ++x) {
        if (col[x] != kGreen || col[x - 1] != col[x + 1])
            continue;
        const int a = col[x - 1], bb = cu[x];
        const float g = mid[3 * x + 1];
        float* h = dh + 3 * x;
        float* v = dv + 3 * x;
        h[a] = g - (mid[3 * (x - 1) + col[x - 1]] + mid[3 * (x + 1) + col[x + 1]]) * 0.5f;
        v[a] = -(dv[3 * (x + 1) + 1] + dv[3 * (x - 1) + 1]) * 0.5f;
        h[bb] = -(hUp[3 * x + 1] + hLo[3 * x + 1]) * 0.5f;
        v[bb] = g - (up[3 * x + cu[x]] + lo[3 * x + cd[x]]) * 0.5f;
    }
    padColumns(dh, w, b.from);
    padColumns(dv, w, b.from);
}

// Stage 4: a green pixel of a two-by-two green block. Each missing colour from
// the green differences of four pixels of that colour, weights 1, 1/2, 1/4 and
// 1/8 by distance. Offsets are (row, column) from the pixel.
struct Tap {
    int dr, dc;
};
struct BlockCase {
    bool horizontalFromRight;  // the horizontal colour is the right neighbour's (else the left's)
    bool verticalFromAbove;    // the vertical colour is the upper neighbour's (else the lower's)
    Tap horizontal[4];
    Tap vertical[4];
};
// Green left and below, left and above, right and above, right and below.
constexpr BlockCase kLeftBelow = {true, true, {{0, 1}, {-1, -1}, {1, -2}, {2, 0}}, {{-1, 0}, {1, 1}, {2, -1}, {0, -2}}};
constexpr BlockCase kLeftAbove = {true, false, {{0, 1}, {1, -1}, {-1, -2}, {-2, 0}}, {{1, 0}, {-1, 1}, {-2, -1}, {0, -2}}};
constexpr BlockCase kRightAbove = {false, false, {{0, -1}, {1, 1}, {-1, 2}, {-2, 0}}, {{1, 0}, {-1, -1}, {-2, 1}, {0, 2}}};
constexpr BlockCase kRightBelow = {false, true, {{0, -1}, {-1, 1}, {1, 2}, {2, 0}}, {{-1, 0}, {1, -1}, {2, 1}, {0, 2}}};

void greenInBlock(XTransRows& b, int r)
{
    const int w = b.width;
    const uint8_t* col = b.colours(r);
    const uint8_t* cu = b.colours(r - 1);
    const uint8_t* cd = b.colours(r + 1);
    for (RowRing* ring : {&b.dh, &b.dv}) {
        const float* rows[5] = {(*ring)(r - 2), (*ring)(r - 1), (*ring)(r), (*ring)(r + 1), (*ring)(r + 2)};
        float* mid = (*ring)(r);
        auto fill = [&](float* d, int colour, const Tap* taps, int x) {
            auto g = [&](const Tap& t) { return rows[2 + t.dr][3 * (x + t.dc) + 1]; };
            d[colour] = (((g(taps[3]) * 0.5f + g(taps[2])) * 0.5f + g(taps[1])) * 0.5f + g(taps[0])) / -1.875f;
        };
        for (int x = 0; x < w; ++x) {
            if (col[x] != kGreen || col[x - 1] == col[x + 1])
                continue;
            const int L = col[x - 1], R = col[x + 1], U = cu[x], D = cd[x];
            const BlockCase* bc;
            if (L != kGreen && U != kGreen)
                bc = &kRightBelow;
            else if (R != kGreen && U != kGreen)
                bc = &kLeftBelow;
            else if (L == kGreen || D == kGreen)
                bc = &kLeftAbove;
            else
                bc = &kRightAbove;
            float* d = mid + 3 * x;
            fill(d, bc->horizontalFromRight ? R : L, bc->horizontal, x);
            fill(d, bc->verticalFromAbove ? U : D, bc->vertical, x);
        }
        padColumns(mid, w, b.from);
    }
}

// Stage 5: the full colour of each path. A green pixel's red and blue are its
// green minus the differences, not below 0; a non-green pixel (own colour c)
// gets the other colour k from the neighbours' colour differences.
void fullColour(XTransRows& b, int r)
{
    const int w = b.width;
    const uint8_t* col = b.colours(r);
    const uint8_t* cu = b.colours(r - 1);
    const uint8_t* cd = b.colours(r + 1);
    const float* mid = b.raw(r);
    const float* hUp = b.dh(r - 1);
    float* dh = b.dh(r);
    const float* hLo = b.dh(r + 1);
    const float* vUp = b.dv(r - 1);
    float* dv = b.dv(r);
    const float* vLo = b.dv(r + 1);
    float* ch = b.ch(r);
    float* cv = b.cv(r);
    for (int x = 0; x < w; ++x) {
        const int c = col[x];
        float* h = dh + 3 * x;
        float* v = dv + 3 * x;
        float* oh = ch + 3 * x;
        float* ov = cv + 3 * x;
        if (c == kGreen) {
            const float g = mid[3 * x + 1];
            oh[0] = positive(g - h[0]);
            oh[1] = g;
            oh[2] = positive(g - h[2]);
            ov[0] = positive(g - v[0]);
            ov[1] = g;
            ov[2] = positive(g - v[2]);
            continue;
        }
        const int k = 2 - c;
        const float own = mid[3 * x + c];
        h[c] = 0.0f;
        v[c] = 0.0f;
        float sh, sv;
        if (col[x - 1] == col[x + 1])
            sh = (delta(dh + 3 * (x + 1), k, c) + delta(dh + 3 * (x - 1), k, c)) * 0.5f;
        else if (col[x - 1] == kGreen)
            sh = (delta(dh + 3 * (x - 1), k, c) +
                  (delta(hUp + 3 * (x + 1), k, c) + delta(hLo + 3 * (x + 1), k, c)) * 0.5f) * 0.5f;
        else
            sh = ((delta(hUp + 3 * (x - 1), k, c) + delta(hLo + 3 * (x - 1), k, c)) * 0.5f +
                  delta(dh + 3 * (x + 1), k, c)) * 0.5f;
        if (cu[x] == cd[x])
            sv = (delta(vUp + 3 * x, k, c) + delta(vLo + 3 * x, k, c)) * 0.5f;
        else if (cu[x] == kGreen)
            sv = (delta(vUp + 3 * x, k, c) +
                  (delta(vLo + 3 * (x - 1), k, c) + delta(vLo + 3 * (x + 1), k, c)) * 0.5f) * 0.5f;
        else
            sv = ((delta(vUp + 3 * (x - 1), k, c) + delta(vUp + 3 * (x + 1), k, c)) * 0.5f +
                  delta(vLo + 3 * x, k, c)) * 0.5f;
        h[k] = sh;
        v[k] = sv;
        oh[k] = own - sh;
        oh[c] = own;
        oh[1] = own - h[1];
        ov[k] = own - sv;
        ov[c] = own;
        ov[1] = own - v[1];
    }
}

inline float absSum(const float* a, const float* b)
{
    return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
}

// Stage 6: how much each path's colours change across each pixel along its
// direction. The colour rows' pads are 0, so the first and the last column
// compare against 0.
void gradients(XTransRows& b, int r)
{
    const int w = b.width;
    const float* ch = b.ch(r);
    const float* up = b.cv(r - 1);
    const float* lo = b.cv(r + 1);
    float* gh = b.gh(r);
    float* gv = b.gv(r);
    for (int x = 0; x < w; ++x) {
        gh[x] = absSum(ch + 3 * (x + 1), ch + 3 * (x - 1));
        gv[x] = absSum(lo + 3 * x, up + 3 * x);
    }
    for (float* g : {gh, gv}) {
        g[-2] = g[4];
        g[-1] = g[5];
        g[w] = g[w - 6];
        g[w + 1] = g[w - 5];
    }
}

// Stage 7: each pixel takes the colour of the path whose gradients sum the
// lower over the 3x3 window (a tie keeps the horizontal path).
void choose(XTransRows& b, int r)
{
    const int w = b.width;
    const float* h[3] = {b.gh(r - 1), b.gh(r), b.gh(r + 1)};
    const float* v[3] = {b.gv(r - 1), b.gv(r), b.gv(r + 1)};
    const float* ch = b.ch(r);
    const float* cv = b.cv(r);
    for (int x = 0; x < w; ++x) {
        float sh = 0.0f, sv = 0.0f;
        for (int i = 0; i < 3; ++i)
            for (int dx = -1; dx <= 1; ++dx) {
                sh += h[i][x + dx];
                sv += v[i][x + dx];
            }
        const float* c = (sh > sv ? cv : ch) + 3 * x;
        float* o = &b.out[size_t(x) * 3];
        o[0] = positive(c[0]);
        o[1] = positive(c[1]);
        o[2] = positive(c[2]);
    }
}

// ===================================================================== schedule

void readRow(XTransRows& b, const SensorRows& rows, int n)
{
    float* row = b.raw(n);
    rows.read(n, row, b.colours(n));
    padColumns(row, b.width, b.from);
}

// One iteration for output row y, in the direction d (+1 downward, -1
// upward): the row stage 1 needs next comes in, and stage k runs on row
// y + d * (7 - k).
void iterate(XTransRows& b, const SensorRows& rows, int y, int d)
{
    readRow(b, rows, y + 7 * d);
    greensOnBothSides(b, y + 6 * d);
    greenOnOneSide(b, y + 5 * d);
    greenBetweenLikeNeighbours(b, y + 4 * d);
    greenInBlock(b, y + 3 * d);
    fullColour(b, y + 2 * d);
    gradients(b, y + d);
}

} // namespace xtrans
} // namespace

void CameraSensor::FujiDeMosaic6x6(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    // The pattern indexes the RGB triples of the rows: checked first, so that
    // a damaged file cannot reach outside them.
    uint8_t table[36];
    if (!fujirows::checkedPattern(pattern, 36, table))
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    const int w = plane.size.width, h = plane.size.height;
    // The pads read columns up to six places inward.
    if (h < 8 || w < 6 || !fujirows::hasRGB(plane))
        return;

    const SensorColor6x6 colour(pattern);
    xtrans::XTransRows b(w, h, ColourRows(w, h, 6, 6, xtrans::kPeriod, [&](int x, int t) {
                             return colour(uint32_t(x), uint32_t(t), 0);
                         }));
    // The upward pass reaches seven rows above the image and, on planes of
    // fewer than 17 rows, rows below it; the downward pass seven rows below.
    // Rows 0 to 6 are read again by the downward pass after the upward pass
    // has written rows 0 to 5: kept as they came in.
    std::vector<int> keep = SensorRows::sourcesOf(-7, -1, h, xtrans::kPeriod);
    const std::vector<int> below = SensorRows::sourcesOf(h, h + 16, h, xtrans::kPeriod);
    keep.insert(keep.end(), below.begin(), below.end());
    for (int r = 0; r < 7; ++r)
        keep.push_back(r);
    const SensorRows rows(plane, xtrans::kPeriod, keep);

    // Upward: writes rows 0 to 5. Row 5 takes the gradients of row 6, made
    // from the colours of row 7, which need the green blocks of row 8 and so
    // the green differences of row 10: stage 1 reaches row 10 when the pass
    // starts at row 16. (From row 12, row 5 came out of differences never
    // made: a uniform colour lost a tenth of its blue there.)
    constexpr int kUpwardStart = 16;
    for (int r = kUpwardStart; r > kUpwardStart - 7; --r)
        xtrans::readRow(b, rows, r);
    for (int y = kUpwardStart; y >= 0; --y) {
        xtrans::iterate(b, rows, y, -1);
        if (y <= 5) {
            xtrans::choose(b, y);
            rows.write(plane, y, b.out.data());
        }
    }

    // Downward over the whole image, starting from the difference rows 1 to 5
    // of the upward pass: writes rows 6 onward.
    for (int r = 0; r < 7; ++r)
        xtrans::readRow(b, rows, r);
    ProgressHelper steps(progress);
    steps.SetTotal(h);
    for (int y = 0; y < h; ++y) {
        xtrans::iterate(b, rows, y, +1);
        if (y >= 6) {
            xtrans::choose(b, y);
            rows.write(plane, y, b.out.data());
        }
        steps.NextStep();
    }
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
