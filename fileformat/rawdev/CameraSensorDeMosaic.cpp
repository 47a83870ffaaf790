// The Bayer demosaic: a linearised, white-balanced mosaic of a sensor with a
// 2x2 colour filter array (green on a checkerboard, red and blue on the other
// cells) into full RGB, in place.
//
// An edge-directed method: colour differences are estimated along rows and
// along columns, each pixel takes the direction in which they vary least over
// its 3x3 neighbourhood, and the missing colours are interpolated with weights
// that fall off with the local gradients. The image streams through a ring of
// row buffers, so the memory is proportional to the width.
//
// The file has two sections: the per-row stages (the arithmetic, each reading
// and writing rows by image row number), and the schedule (the ring that maps
// image rows to buffers, the order in which the stages run, the plane's row
// access and the progress).

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/ProgressHelper.h"
#include "fileformat/rawdev/CameraSensor.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

namespace {
namespace bayer {

// ===================================================================== rows

// The rows the stages work on, addressed by image row number. Rows above the
// image and below it are mirrored rows of the same pattern parity.
//
// Layouts (32-bit float, RGB triples, owned by the ring):
// - V(r): the pixel row, width + 4 triples; pixel x at V(r) + 3 * (x + 2), so
//   columns -2, -1, w and w + 1 are the mirrored borders.
// - DH(r), DV(r): the row-wise and column-wise colour differences, width + 2
//   triples; pixel x at D(r) + 3 * (x + 1), one mirrored column on each side.
// - SH(r), SV(r): the 3-column gradient sums, width floats.
// - Dir(r): the direction of each pixel, width bytes; 1 along the row, 0 along
//   the column.
class BayerRows {
public:
    BayerRows(int width, int height, const uint8_t* pattern);

    float* V(int r);
    float* DH(int r) { return &m_dh[slot(r, kDiffRows) * m_diffStride]; }
    float* DV(int r) { return &m_dv[slot(r, kDiffRows) * m_diffStride]; }
    float* SH(int r) { return &m_sh[slot(r, kSumRows) * size_t(width)]; }
    float* SV(int r) { return &m_sv[slot(r, kSumRows) * size_t(width)]; }
    uint8_t* Dir(int r) { return &m_dir[slot(r, kDirRows) * size_t(width)]; }
    float* gradientH() { return m_gh.data(); }  // width + 2 floats, column x at [x + 1]
    float* gradientV() { return m_gv.data(); }

    // The two colours (even and odd columns) of a buffer row: a mirrored row has
    // the colours of the row it repeats.
    const uint8_t* Colours(int r) const;

    const int width;
    const int height;

    // Live rows around the output row y: pixel rows y - 2 to y + 7, difference
    // rows y + 2 to y + 6, gradient sums y + 1 to y + 3, directions y to y + 2.
    // Each ring holds exactly its live rows: about 70 floats per column
    // (1.6 MB at 6000 columns, whatever the height). One stage sweeps a whole
    // row before the next starts; measured by bench_demosaic on one core, a
    // 6000 x 4000 mosaic takes 0.82 s, 1.75 times a bilinear demosaic through
    // the same float row access (0.47 s), so the sweeps were not fused.
    static constexpr int kPixelRows = 10;
    static constexpr int kDiffRows = 5;
    static constexpr int kSumRows = 3;
    static constexpr int kDirRows = 3;

private:
    static size_t slot(int r, int n) { return size_t(((r % n) + n) % n); }

    const uint8_t* m_pattern;
    size_t m_pixelStride;
    size_t m_diffStride;
    std::vector<float> m_v, m_dh, m_dv, m_sh, m_sv, m_gh, m_gv;
    std::vector<uint8_t> m_dir;
};

BayerRows::BayerRows(int w, int h, const uint8_t* pattern)
    : width(w), height(h), m_pattern(pattern), m_pixelStride(size_t(w + 4) * 3), m_diffStride(size_t(w + 2) * 3),
      m_v(kPixelRows * m_pixelStride), m_dh(kDiffRows * m_diffStride), m_dv(kDiffRows * m_diffStride),
      m_sh(size_t(kSumRows) * size_t(w)), m_sv(size_t(kSumRows) * size_t(w)), m_gh(size_t(w) + 2),
      m_gv(size_t(w) + 2), m_dir(size_t(kDirRows) * size_t(w))
{
}

float* BayerRows::V(int r)
{
    // Rows above -2 are only read while every row is still raw: they repeat
    // rows -1 and -2, themselves copies of rows 1 and 0.
    if (r < -2)
        r = (r & 1) ? -1 : -2;
    return &m_v[slot(r, kPixelRows) * m_pixelStride];
}

const uint8_t* BayerRows::Colours(int r) const
{
    if (r < 0)
        r = (r & 1) ? 1 : 0;
    else if (r >= height)
        r = height - 2 + ((r - height) & 1);
    return m_pattern + (r & 7) * 2;
}

// ===================================================================== stages

inline float positive(float v) { return v > 0.0f ? v : 0.0f; }  // NaN gives 0

// The weight of a neighbour: falls off with the difference between the far
// sample a and the own sample b and with the neighbours' difference d.
inline float weight(float a, float b, float d) { return 1.0f / ((std::fabs(a - b) + d) * 255.0f * 0.5f + 1.0f); }

// Copies the four border pixels of a pixel row from the interior (same parity).
void mirrorPixels(float* row, int w)
{
    float* p = row + 6;  // column 0
    std::memcpy(p - 6, p, 3 * sizeof(float));                    // -2 <- 0
    std::memcpy(p - 3, p + 3, 3 * sizeof(float));                // -1 <- 1
    std::memcpy(p + 3 * w, p + 3 * (w - 2), 3 * sizeof(float));  // w <- w - 2
    std::memcpy(p + 3 * (w + 1), p + 3 * (w - 1), 3 * sizeof(float));
}

// The border columns of a difference row: -1 <- 1, w <- w - 2.
void mirrorDifferences(float* row, int w)
{
    float* p = row + 3;
    std::memcpy(p - 3, p + 3, 3 * sizeof(float));
    std::memcpy(p + 3 * w, p + 3 * (w - 2), 3 * sizeof(float));
}

// Step A: the green difference of non-green pixels, along the row and along the
// column; green pixels get zero differences.
void differenceA(BayerRows& b, int r)
{
    const int w = b.width;
    const uint8_t* col = b.Colours(r);
    const float* up = b.V(r - 1) + 6;
    const float* mid = b.V(r) + 6;
    const float* down = b.V(r + 1) + 6;
    float* dh = b.DH(r) + 3;
    float* dv = b.DV(r) + 3;
    for (int parity = 0; parity < 2; ++parity) {
        const int c = col[parity];
        for (int x = parity; x < w; x += 2) {
            float* h = dh + 3 * x;
            float* v = dv + 3 * x;
            h[0] = h[1] = h[2] = 0.0f;
            v[0] = v[1] = v[2] = 0.0f;
            if (c == 1)
                continue;
            const float own = mid[3 * x + c];
            h[1] = own - (mid[3 * (x - 1) + 1] + mid[3 * (x + 1) + 1]) * 0.5f;
            v[1] = own - (up[3 * x + 1] + down[3 * x + 1]) * 0.5f;
        }
    }
    mirrorDifferences(b.DH(r), w);
    mirrorDifferences(b.DV(r), w);
}

// Step B: at green pixels, the differences of the two other colours from the
// green differences of the neighbours that carry them (k along the row, t
// along the column), in both families.
void differenceB(BayerRows& b, int r)
{
    const int w = b.width;
    const uint8_t* col = b.Colours(r);
    const uint8_t* below = b.Colours(r + 1);
    for (float* (BayerRows::*family)(int) : {&BayerRows::DH, &BayerRows::DV}) {
        const float* up = (b.*family)(r - 1) + 3;
        float* mid = (b.*family)(r) + 3;
        const float* down = (b.*family)(r + 1) + 3;
        for (int parity = 0; parity < 2; ++parity) {
            if (col[parity] != 1)
                continue;
            const int k = col[parity ^ 1];
            const int t = below[parity];
            for (int x = parity; x < w; x += 2) {
                float* d = mid + 3 * x;
                d[k] = (mid[3 * (x - 1) + 1] + mid[3 * (x + 1) + 1]) * -0.5f;
                d[t] = (up[3 * x + 1] + down[3 * x + 1]) * -0.5f;
                d[1] = 0.0f;
            }
        }
        mirrorDifferences((b.*family)(r), w);
    }
}

// Step C: at non-green pixels (own colour c, other colour o), the difference of
// the other colour from the neighbours along the family's direction.
void differenceC(BayerRows& b, int r)
{
    const int w = b.width;
    const uint8_t* col = b.Colours(r);
    float* dh = b.DH(r) + 3;
    const float* vUp = b.DV(r - 1) + 3;
    float* dv = b.DV(r) + 3;
    const float* vDown = b.DV(r + 1) + 3;
    for (int parity = 0; parity < 2; ++parity) {
        const int c = col[parity];
        if (c == 1)
            continue;
        const int o = 2 - c;
        for (int x = parity; x < w; x += 2) {
            const float* left = dh + 3 * (x - 1);
            const float* right = dh + 3 * (x + 1);
            float* h = dh + 3 * x;
            h[c] = 0.0f;
            h[o] = ((right[o] - right[c]) + (left[o] - left[c])) * 0.5f;
            const float* above = vUp + 3 * x;
            const float* under = vDown + 3 * x;
            float* v = dv + 3 * x;
            v[c] = 0.0f;
            v[o] = ((under[o] - under[c]) + (above[o] - above[c])) * 0.5f;
        }
    }
    mirrorDifferences(b.DH(r), w);
    mirrorDifferences(b.DV(r), w);
}

// The gradient step: how much the differences change across each pixel, along
// the row and along the column, summed over three columns.
void gradients(BayerRows& b, int r)
{
    const int w = b.width;
    const float* dh = b.DH(r) + 3;
    const float* up = b.DV(r - 1) + 3;
    const float* down = b.DV(r + 1) + 3;
    float* gh = b.gradientH() + 1;
    float* gv = b.gradientV() + 1;
    for (int x = 0; x < w; ++x) {
        const float* l = dh + 3 * (x - 1);
        const float* rr = dh + 3 * (x + 1);
        gh[x] = std::fabs(rr[0] - l[0]) + std::fabs(rr[1] - l[1]) + std::fabs(rr[2] - l[2]);
        const float* u = up + 3 * x;
        const float* d = down + 3 * x;
        gv[x] = std::fabs(d[0] - u[0]) + std::fabs(d[1] - u[1]) + std::fabs(d[2] - u[2]);
    }
    gh[-1] = gh[1];
    gh[w] = gh[w - 2];
    gv[-1] = gv[1];
    gv[w] = gv[w - 2];
    float* sh = b.SH(r);
    float* sv = b.SV(r);
    for (int x = 0; x < w; ++x) {
        sh[x] = gh[x - 1] + gh[x] + gh[x + 1];
        sv[x] = gv[x - 1] + gv[x] + gv[x + 1];
    }
}

// The direction of each pixel: along the row when the column-wise gradients of
// the 3x3 neighbourhood are the larger (a tie goes to the column).
void direction(BayerRows& b, int r)
{
    const float* h0 = b.SH(r - 1);
    const float* h1 = b.SH(r);
    const float* h2 = b.SH(r + 1);
    const float* v0 = b.SV(r - 1);
    const float* v1 = b.SV(r);
    const float* v2 = b.SV(r + 1);
    uint8_t* dir = b.Dir(r);
    for (int x = 0; x < b.width; ++x)
        dir[x] = uint8_t(v0[x] + v1[x] + v2[x] > h0[x] + h1[x] + h2[x]);
}

// Step 7: the green of non-green pixels, from the two green neighbours along
// the pixel's direction, corrected by the own colour's curvature.
void greenAtColour(BayerRows& b, int r)
{
    const int w = b.width;
    const uint8_t* col = b.Colours(r);
    const uint8_t* dir = b.Dir(r);
    float* mid = b.V(r) + 6;
    const float* up1 = b.V(r - 1) + 6;
    const float* up2 = b.V(r - 2) + 6;
    const float* down1 = b.V(r + 1) + 6;
    const float* down2 = b.V(r + 2) + 6;
    for (int parity = 0; parity < 2; ++parity) {
        const int c = col[parity];
        if (c == 1)
            continue;
        for (int x = parity; x < w; x += 2) {
            float* p = mid + 3 * x;
            const float v = p[c];
            float gL, gR, vL, vR;
            if (dir[x]) {
                gL = p[-3 + 1];
                gR = p[3 + 1];
                vL = p[-6 + c];
                vR = p[6 + c];
            } else {
                gL = up1[3 * x + 1];
                gR = down1[3 * x + 1];
                vL = up2[3 * x + c];
                vR = down2[3 * x + c];
            }
            const float d = std::fabs(gL - gR);
            const float wL = weight(vL, v, d);
            const float wR = weight(vR, v, d);
            const float eL = gL - (v + vL) * 0.5f;
            const float eR = gR - (v + vR) * 0.5f;
            p[1] = positive(v + (eL * wL + eR * wR) / (wL + wR));
        }
    }
    mirrorPixels(b.V(r), w);
}

// Step 8: the other colour of non-green pixels, from the four diagonal
// neighbours (which carry it), as colour minus green plus the own green.
void colourAtColour(BayerRows& b, int r)
{
    const int w = b.width;
    const uint8_t* col = b.Colours(r);
    float* mid = b.V(r) + 6;
    const float* up1 = b.V(r - 1) + 6;
    const float* up2 = b.V(r - 2) + 6;
    const float* down1 = b.V(r + 1) + 6;
    const float* down2 = b.V(r + 2) + 6;
    for (int parity = 0; parity < 2; ++parity) {
        const int c = col[parity];
        if (c == 1)
            continue;
        const int o = 2 - c;
        for (int x = parity; x < w; x += 2) {
            float* p = mid + 3 * x;
            const float v = p[c];
            const float* ul = up1 + 3 * (x - 1);
            const float* ur = up1 + 3 * (x + 1);
            const float* dl = down1 + 3 * (x - 1);
            const float* dr = down1 + 3 * (x + 1);
            const float d1 = std::fabs(ul[o] - dr[o]);
            const float d2 = std::fabs(dl[o] - ur[o]);
            const float wUL = weight(up2[3 * (x - 2) + c], v, d1);
            const float wDR = weight(down2[3 * (x + 2) + c], v, d1);
            const float wUR = weight(up2[3 * (x + 2) + c], v, d2);
            const float wDL = weight(down2[3 * (x - 2) + c], v, d2);
            const float sum = (ul[o] - ul[1]) * wUL + (dr[o] - dr[1]) * wDR + (ur[o] - ur[1]) * wUR +
                              (dl[o] - dl[1]) * wDL;
            p[o] = positive(sum / (wUL + wDR + wUR + wDL) + p[1]);
        }
    }
    mirrorPixels(b.V(r), w);
}

// Step 9: both colours of green pixels, from the two neighbours along the
// pixel's direction, as colour minus green plus the own green.
void colourAtGreen(BayerRows& b, int r)
{
    const int w = b.width;
    const uint8_t* col = b.Colours(r);
    const uint8_t* below = b.Colours(r + 1);
    const uint8_t* dir = b.Dir(r);
    float* mid = b.V(r) + 6;
    const float* up1 = b.V(r - 1) + 6;
    const float* up2 = b.V(r - 2) + 6;
    const float* down1 = b.V(r + 1) + 6;
    const float* down2 = b.V(r + 2) + 6;
    for (int parity = 0; parity < 2; ++parity) {
        if (col[parity] != 1)
            continue;
        const int k = col[parity ^ 1];
        const int t = below[parity];
        for (int x = parity; x < w; x += 2) {
            float* p = mid + 3 * x;
            const float g = p[1];
            const float *L, *R;
            float fL, fR, d;
            if (dir[x]) {
                L = p - 3;
                R = p + 3;
                fL = p[-6 + 1];
                fR = p[6 + 1];
                d = std::fabs(L[k] - R[k]);
            } else {
                L = up1 + 3 * x;
                R = down1 + 3 * x;
                fL = up2[3 * x + 1];
                fR = down2[3 * x + 1];
                d = std::fabs(L[t] - R[t]);
            }
            const float wL = weight(fL, g, d);
            const float wR = weight(fR, g, d);
            const float sum = wL + wR;
            p[0] = positive((wL * (L[0] - L[1]) + wR * (R[0] - R[1])) / sum + g);
            p[2] = positive((wL * (L[2] - L[1]) + wR * (R[2] - R[1])) / sum + g);
        }
    }
    mirrorPixels(b.V(r), w);
}

// ===================================================================== schedule

const Channel kRGBList[] = {Channel::Red, Channel::Green, Channel::Blue, kChannelListEnd};

// Reads image row r into its buffer as float RGB, keeps only each pixel's own
// sample (the other channels of a mosaic are ignored) and mirrors the borders.
void readRow(BayerRows& b, PixelPlane& plane, const PixelFormat& format, int r)
{
    const int w = b.width;
    float* row = b.V(r);
    float* p = row + 6;
    getData(plane, RectT<int>(0, r, w, r + 1), p, unsigned(w) * 3 * sizeof(float), format);
    const uint8_t* col = b.Colours(r);
    for (int x = 0; x < w; ++x) {
        const int c = col[x & 1];
        float* q = p + 3 * x;
        const float own = q[c];
        q[0] = q[1] = q[2] = 0.0f;
        q[c] = own;
    }
    mirrorPixels(row, w);
}

// Row `to` becomes a copy of row `from` as it stands (borders included).
void copyRow(BayerRows& b, int from, int to)
{
    std::memcpy(b.V(to), b.V(from), size_t(b.width + 4) * 3 * sizeof(float));
}

// The difference and direction stages that run ahead of the output row: at
// output row y, step A for row y + 6, B for y + 5, C for y + 4, the gradients
// of y + 3 and the direction and green of y + 2. Stages for rows above -4
// (before the image's own rows exist) are left out.
void runAhead(BayerRows& b, int y)
{
    if (y + 6 >= -4)
        differenceA(b, y + 6);
    if (y + 5 >= -3)
        differenceB(b, y + 5);
    if (y + 4 >= -2)
        differenceC(b, y + 4);
    if (y + 3 >= -1)
        gradients(b, y + 3);
    if (y + 2 >= 0) {
        direction(b, y + 2);
        greenAtColour(b, y + 2);
    }
}

} // namespace bayer
} // namespace

void CameraSensor::DeMosaic(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    // The pattern indexes the RGB triples of the row buffers: checked before
    // anything else, so that a damaged file cannot reach outside them.
    if (pattern.size() < 16)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    uint8_t table[16];
    std::memcpy(table, pattern.constData(), 16);
    for (uint8_t c : table)
        if (c > 2)
            FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));

    const int w = plane.size.width, h = plane.size.height;
    if (h < 8 || w < 2)
        return;
    if (!plane.hasChannel(Channel::Red) || !plane.hasChannel(Channel::Green) || !plane.hasChannel(Channel::Blue))
        return;

    const PixelFormat format(bayer::kRGBList, ctFloat);
    bayer::BayerRows b(w, h, table);
    ProgressHelper steps(progress);
    steps.SetTotal(h);

    // Rows 0 to 6, and the two rows above the image.
    for (int r = 0; r < 7; ++r)
        bayer::readRow(b, plane, format, r);
    bayer::copyRow(b, 1, -1);
    bayer::copyRow(b, 0, -2);
    // The stages ahead of row 0: the same order as in the row loop, for the
    // rows that exist before it starts.
    for (int y = -10; y < 0; ++y)
        bayer::runAhead(b, y);
    // The diagonal neighbours of row 0 read row -1's greens.
    bayer::copyRow(b, 1, -1);
    bayer::colourAtColour(b, 0);

    for (int y = 0; y < h; ++y) {
        // Rows below the image repeat the row two above, as it was read.
        if (y + 7 < h)
            bayer::readRow(b, plane, format, y + 7);
        else
            bayer::copyRow(b, y + 5, y + 7);
        bayer::runAhead(b, y);
        bayer::colourAtColour(b, y + 1);
        if (y == 0)
            bayer::copyRow(b, 1, -1);  // row 0's green pixels read row -1's colours
        bayer::colourAtGreen(b, y);
        setData(plane, RectT<int>(0, y, w, y + 1), b.V(y) + 6, unsigned(w) * 3 * sizeof(float), format);
        steps.NextStep();
    }
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
