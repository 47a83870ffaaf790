/*
 * Finds black and white points from a 1024-bin luminance histogram, builds a plane of luminance,
 * averages that plane over a square window and stretches a rectangle between two points. The
 * public functions choose channels by colour space, check the sample type and hand over to a
 * template in statDetail for that type. calc_stat yields the two points that do_clip takes, and
 * calc_rect_sum_lum fills the plane that calc_avg reads. The tile passes ignore the result of
 * ShadowTiles::walk, so after a cancel they return normally with partial results, and the caller
 * has to look at the cancel flag itself.
 */
#include "modes/shadow/ShadowStat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "modes/clarifex/ClarifexSamples.h"
#include "modes/shadow/ShadowTiles_p.h"

namespace Ombri {
namespace Document {
namespace Filters {

using ClarifexSamples::readSample;
using ClarifexSamples::Scale;
using ClarifexSamples::storeSample;
using DataStorage::Channel;
using DataStorage::ColorSpace;
using DataStorage::DataChannel;
using DataStorage::ProgressData;

namespace statDetail {

constexpr int kBins = 1024;

// A float bin position truncated into the table (NaN to bin 0).
inline int binOf(float x)
{
    // The negated test catches NaN together with zero and negative values. Written as x <= 0 it
    // would let NaN through to the cast, which is undefined for it.
    if (!(x > 0.0f))
        return 0;
    // Tested before the cast, so that infinity or a value too large for int is never converted.
    // 1023 is the last index of the table.
    if (x >= 1023.0f)
        return 1023;
    return static_cast<int>(x);
}

// Integer samples are binned in integer arithmetic, truncating: with a full scale of 255, sample
// 128 gives 1023 * 128 / 255 = bin 513, and 255 gives bin 1023. The product also fits 32 bits for
// 16-bit samples, at most 1023 * 65535 = 67042305.
template <class T>
inline int monoBin(T v)
{
    if constexpr (std::is_floating_point<T>::value)
        return binOf(1023.0f * readSample(v));
    else
        return static_cast<int>((1023u * static_cast<unsigned>(v)) / static_cast<unsigned>(Scale<T>::e));
}

// Scans the histogram from the dark end for `bottom` and from the bright end for `top`, taking
// each bin's count off `rest` until a bin holds at least what is left. For n = 262144 the
// threshold is 48; if bins 0, 1 and 2 hold 20, 20 and 30, rest goes 48, 28, 8 and bin 2 is taken,
// so bottom = 2 / 1023 * m.
void points(const std::vector<int32_t>& hist, long long n, float m, float& bottom, float& top)
{
    const float tf = static_cast<float>(n) * 0.00018310546875f;
    // Truncation makes the threshold 0 for fewer than 5462 pixels. Even an empty end bin then
    // satisfies the test, so the points are 0 and m, the full range; the same happens when nothing
    // was counted.
    const long long t = static_cast<long long>(tf);
    // The counts are expected to add up to n, which is never below the threshold, so the scans
    // leave by their break and this starting value is only a fallback. The same goes for top = 0
    // below.
    bottom = m;
    long long rest = t;
    for (int i = 0; i < kBins; ++i) {
        if (hist[size_t(i)] >= rest) {
            bottom = static_cast<float>(i) / 1023.0f * m;
            break;
        }
        rest -= hist[size_t(i)];
    }
    top = 0.0f;
    // The first scan has used up `rest`, so the bright end starts again from the full threshold.
    rest = t;
    for (int i = kBins - 1; i >= 0; --i) {
        if (hist[size_t(i)] >= rest) {
            top = static_cast<float>(i) / 1023.0f * m;
            break;
        }
        rest -= hist[size_t(i)];
    }
}

// Histogram of a single channel over the part of `rect` inside it; walk does the clipping. The
// points come out in sample units because points() scales them by the full scale of T.
template <class T>
void monoStat(const DataChannel& c, const RectT<int>& rect, float& bottom, float& top, ProgressData* progress)
{
    std::vector<int32_t> hist(kBins, 0);
    long long n = 0;
    ShadowTiles::walk(c.size(), rect, progress, [&](int index, const RectT<int>& part) {
        DataChannel::TileReadOnly t(&c, index);
        // A tile without data is left out of both the histogram and n, so the threshold stays in
        // proportion to the pixels really counted.
        if (!t.data)
            return;
        const T* s = reinterpret_cast<const T*>(t.data);
        // `part` is in image coordinates, and the low six bits give the position within the 64 x
        // 64 tile: pixel (70, 130) is column 6 of row 2, index 2 * 64 + 6 = 134.
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x)
                ++hist[size_t(monoBin<T>(s[(y & 63) * 64 + (x & 63)]))];
        n += static_cast<long long>(part.width()) * part.height();
    });
    points(hist, n, Scale<T>::e, bottom, top);
}

// The weights add up to 1, so a grey pixel keeps its value and the result stays in the sample
// units of T.
template <class T>
inline float lumaOf(T r, T g, T b)
{
    return 0.299f * readSample(r) + 0.587f * readSample(g) + 0.114f * readSample(b);
}

// Works as monoStat does, but bins the weighted luminance of three channels. One tile index serves
// all three, so they must have the same size.
template <class T>
void rgbStat(const DataChannel& cr, const DataChannel& cg, const DataChannel& cb, const RectT<int>& rect,
             float& bottom, float& top, ProgressData* progress)
{
    std::vector<int32_t> hist(kBins, 0);
    long long n = 0;
    ShadowTiles::walk(cr.size(), rect, progress, [&](int index, const RectT<int>& part) {
        DataChannel::TileReadOnly tr(&cr, index), tg(&cg, index), tb(&cb, index);
        // A pixel needs all three samples, so one missing tile drops the whole tile from the
        // count.
        if (!tr.data || !tg.data || !tb.data)
            return;
        const T* r = reinterpret_cast<const T*>(tr.data);
        const T* g = reinterpret_cast<const T*>(tg.data);
        const T* b = reinterpret_cast<const T*>(tb.data);
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x) {
                const int i = (y & 63) * 64 + (x & 63);
                // Dividing by full scale brings the luminance to 0..1 for every T before it is
                // spread over the bins; binOf then catches whatever falls outside the table.
                ++hist[size_t(binOf(1023.0f * lumaOf(r[i], g[i], b[i]) / Scale<T>::e))];
            }
        n += static_cast<long long>(part.width()) * part.height();
    });
    points(hist, n, Scale<T>::e, bottom, top);
}

// The luminance of level 0 into `out`, one tile at a time.
template <class T, bool RGB>
void lumPass(DataChannel& out, const DataChannel* c0, const DataChannel* c1, const DataChannel* c2,
             ProgressData* progress)
{
    // Walks the grid of `out` and uses its tile index on the sources too, which holds only while
    // they have the same size. calc_rect_sum_lum checks this before the call.
    ShadowTiles::walk(out.size(), out.rect(), progress, [&](int index, const RectT<int>& part) {
        // Without RGB, c1 and c2 are null, so the first channel is opened in their place. The null
        // checks and pointers below then work for both cases, and s1 and s2 go unused.
        DataChannel::TileReadOnly t0(c0, index), t1(RGB ? c1 : c0, index), t2(RGB ? c2 : c0, index);
        DataChannel::TileReadWrite o(&out, index, DataChannel::TileReadWrite::QuickProbe,
                                     DataChannel::TileReadWrite::WholeTile);
        if (!t0.data || !t1.data || !t2.data || !o.data)
            return;
        const T* s0 = reinterpret_cast<const T*>(t0.data);
        const T* s1 = reinterpret_cast<const T*>(t1.data);
        const T* s2 = reinterpret_cast<const T*>(t2.data);
        float* d = reinterpret_cast<float*>(o.data);
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x) {
                const int i = (y & 63) * 64 + (x & 63);
                d[i] = RGB ? lumaOf(s0[i], s1[i], s2[i]) : readSample(s0[i]);
            }
    });
}

// Stretches one channel in place. Float samples use the points as given and end in 0..1; integer
// samples use truncated points and integer division. With a full scale of 255, bottom 20.5 and top
// 220 give lo = 20, hi = 220 and range = 199, so sample 120 becomes 100 * 255 / 199 = 128.
template <class T>
void monoClip(DataChannel& c, const RectT<int>& rect, ProgressData* progress, float bottom, float top)
{
    constexpr float m = Scale<T>::e;
    // Negated so that a NaN in either point also counts as open, which turns the stretch into a
    // plain threshold without a division.
    const bool open = !(top > bottom);
    // The points clamped to 0..m (NaN to 0), so that the truncations are in range.
    const float b = bottom > 0.0f ? std::min(bottom, m) : 0.0f, tp = top > 0.0f ? std::min(top, m) : 0.0f;
    const unsigned lo = static_cast<unsigned>(static_cast<int>(b));
    const unsigned hi = static_cast<unsigned>(static_cast<int>(tp));
    // Truncates the difference, not the points: 10.9 and 20.1 give lo = 10, hi = 20 but range = 9.
    // It is never less than hi - lo - 1, the largest u - lo that reaches the division, so the
    // quotient cannot exceed full scale.
    const unsigned range = open || !(tp > b) ? 0u : static_cast<unsigned>(static_cast<int>(tp - b));
    (void)lo;
    (void)hi;
    (void)range;
    ShadowTiles::walk(c.size(), rect, progress, [&](int index, const RectT<int>& part) {
        DataChannel::TileReadWrite t(&c, index);
        if (!t.data)
            return;
        T* s = reinterpret_cast<T*>(t.data);
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x) {
                T& v = s[(y & 63) * 64 + (x & 63)];
                if constexpr (std::is_floating_point<T>::value) {
                    const float f = readSample(v);
                    if (f <= bottom)
                        v = 0.0f;
                    else if (open || f >= top)
                        v = 1.0f;
                    else
                        v = (f - bottom) / (top - bottom);
                } else {
                    // The order of the tests matters: u > lo keeps the unsigned subtraction from
                    // wrapping, and range == 0 is caught before the division. With a full scale of
                    // 65535 the product is at most 65534 * 65535 = 4294770690, which still fits 32
                    // bits.
                    const unsigned u = v;
                    if (u <= lo)
                        v = 0;
                    else if (u >= hi || range == 0u)
                        v = static_cast<T>(m);
                    else
                        v = static_cast<T>((u - lo) * static_cast<unsigned>(m) / range);
                }
            }
    });
}

// Splits each pixel into luminance and two colour differences, stretches the luminance alone and
// adds the differences back unchanged. Each channel therefore moves by about the same amount: with
// bottom 50, top 200 and full scale 255 the scale is 1.7, luminance 110 becomes 102, and red,
// green and blue each drop by about 8.
template <class T>
void rgbClip(DataChannel& cr, DataChannel& cg, DataChannel& cb, const RectT<int>& rect, ProgressData* progress,
             float bottom, float top)
{
    constexpr float m = Scale<T>::e;
    const bool open = !(top > bottom);
    // Left at 0 when the points do not span a range, so nothing is divided by zero; the loop takes
    // the threshold branch then and does not use it.
    const float scale = open ? 0.0f : m / (top - bottom);
    ShadowTiles::walk(cr.size(), rect, progress, [&](int index, const RectT<int>& part) {
        DataChannel::TileReadWrite tr(&cr, index), tg(&cg, index), tb(&cb, index);
        if (!tr.data || !tg.data || !tb.data)
            return;
        T* r = reinterpret_cast<T*>(tr.data);
        T* g = reinterpret_cast<T*>(tg.data);
        T* b = reinterpret_cast<T*>(tb.data);
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x) {
                const int i = (y & 63) * 64 + (x & 63);
                // All three samples are read before the first is stored, since each output depends
                // on all of them.
                const float fr = readSample(r[i]), fg = readSample(g[i]), fb = readSample(b[i]);
                const float lum = 0.299f * fr + 0.587f * fg + 0.114f * fb;
                const float u = -0.16874f * fr - 0.33126f * fg + 0.5f * fb;
                const float v = 0.5f * fr - 0.41869f * fg - 0.08131f * fb;
                float ly;
                if (open)
                    ly = lum <= bottom ? 0.0f : m;
                else
                    ly = (std::min(std::max(lum, bottom), top) - bottom) * scale;
                // A strongly coloured pixel can leave 0..m here although ly cannot, so the
                // conversion to T is left to storeSample.
                r[i] = storeSample<T>(ly + 1.402f * v);
                g[i] = storeSample<T>(ly - 0.34414f * u - 0.71414f * v);
                b[i] = storeSample<T>(ly + 1.772f * u);
            }
    });
}

} // namespace statDetail

// Both sides shrink by the same factor and are truncated: 4000 x 3000 gives f = 0.1478 and 591 x
// 443 = 261813 pixels. A side that would truncate to 0 in a very thin image is raised to 1.
SizeT<int> shadowStatisticsSize(const SizeT<int>& size)
{
    const long long pixels = static_cast<long long>(size.width) * size.height;
    if (pixels <= kShadowStatPixels)
        return size;
    const double f = std::sqrt(static_cast<double>(kShadowStatPixels) / static_cast<double>(pixels));
    return SizeT<int>(std::max(1, static_cast<int>(size.width * f)), std::max(1, static_cast<int>(size.height * f)));
}

// The clamp to 992 leaves at least 2048 - 1984 = 64, so the block is never 0 and can be divided
// by. Radius 100 gives 1848, rounded down to 1792; with the margin on both sides that is 1992
// samples, within 2048.
int shadowAverageBlock(int radius)
{
    radius = std::min(std::max(radius, 0), 992);
    return (2048 - 2 * radius) / 64 * 64;
}

// Rounds up, so a partial block at the right or bottom edge counts, in step with the loops of
// calc_avg. Width 5000 at radius 100 gives (1792 + 4999) / 1792 = 3 columns.
SizeT<int> shadowAverageBlocks(const SizeT<int>& size, int radius)
{
    const long long b = shadowAverageBlock(radius);
    return SizeT<int>(static_cast<int>((b + size.width - 1) / b), static_cast<int>((b + size.height - 1) / b));
}

void calc_mono_stat(const DataChannel& channel, const RectT<int>& rect, float& bottom, float& top,
                    ProgressData* progress)
{
    switch (channel.type()) {
    case DataStorage::ctUInt8: statDetail::monoStat<uint8_t>(channel, rect, bottom, top, progress); break;
    case DataStorage::ctUInt16: statDetail::monoStat<uint16_t>(channel, rect, bottom, top, progress); break;
    case DataStorage::ctFloat: statDetail::monoStat<float>(channel, rect, bottom, top, progress); break;
    default: throw std::logic_error("Unexpected channel type in calc_mono_stat");
    }
}

void calc_rgb_stat(const DataStorage::PixelPlane& plane, const RectT<int>& rect, float& bottom, float& top,
                   ProgressData* progress)
{
    const DataChannel* r = plane.channelReadOnly(Channel::Red);
    const DataChannel* g = plane.channelReadOnly(Channel::Green);
    const DataChannel* b = plane.channelReadOnly(Channel::Blue);
    const int type = plane.colorChannelType();
    // The tiles of all three channels are reinterpreted as one sample type, so a channel of
    // another type has to be refused before the dispatch.
    if (!r || !g || !b || r->type() != type || g->type() != type || b->type() != type)
        throw std::logic_error("Unexpected channel type in calc_rgb_stat");
    switch (type) {
    case DataStorage::ctUInt8: statDetail::rgbStat<uint8_t>(*r, *g, *b, rect, bottom, top, progress); break;
    case DataStorage::ctUInt16: statDetail::rgbStat<uint16_t>(*r, *g, *b, rect, bottom, top, progress); break;
    case DataStorage::ctFloat: statDetail::rgbStat<float>(*r, *g, *b, rect, bottom, top, progress); break;
    default: throw std::logic_error("Unexpected channel type in calc_rgb_stat");
    }
}

void calc_stat(const DataStorage::PixelPlane& plane, const RectT<int>& rect, float& bottom, float& top,
               ProgressData* progress)
{
    switch (plane.channelSet(DataStorage::cfAll).colorSpace()) {
    case ColorSpace::Gray: calc_mono_stat(*plane.channelReadOnly(Channel::Gray), rect, bottom, top, progress); break;
    case ColorSpace::Lab: calc_mono_stat(*plane.channelReadOnly(Channel::L), rect, bottom, top, progress); break;
    case ColorSpace::RGB: calc_rgb_stat(plane, rect, bottom, top, progress); break;
    default: throw std::logic_error("Unexpected color space in calc_stat");
    }
}

void calc_rect_sum_lum(DataChannel& sumLum, const DataStorage::DataPyramid& pyramid, ProgressData* progress)
{
    if (pyramid.levelCount() == 0)
        throw std::logic_error("Unexpected color space in calc_rect_sum_lum()");
    const DataStorage::PyramidLevel& base = pyramid.level(0);
    const ColorSpace cs = base.channelSet(DataStorage::cfColor | DataStorage::cfAuxiliary).colorSpace();
    const DataChannel *c0 = nullptr, *c1 = nullptr, *c2 = nullptr;
    switch (cs) {
    case ColorSpace::Gray: c0 = pyramid.channelReadOnly(Channel::Gray); break;
    case ColorSpace::Lab: c0 = pyramid.channelReadOnly(Channel::L); break;
    case ColorSpace::RGB:
        c0 = pyramid.channelReadOnly(Channel::Red);
        c1 = pyramid.channelReadOnly(Channel::Green);
        c2 = pyramid.channelReadOnly(Channel::Blue);
        break;
    default: throw std::logic_error("Unexpected color space in calc_rect_sum_lum()");
    }
    const int type = base.channelType(Channel::None);
    // Null entries are passed over here, as Gray and Lab fill only c0; the check below decides
    // which channels are required. Equal sizes are needed because lumPass applies one tile index
    // to source and target alike.
    for (const DataChannel* c : {c0, c1, c2})
        if (c && (c->type() != type || !(c->size() == sumLum.size())))
            throw std::logic_error("Unexpected channel type in calc_rect_sum_lum()");
    if (!c0 || (cs == ColorSpace::RGB && (!c1 || !c2)) || sumLum.type() != DataStorage::ctFloat)
        throw std::logic_error("Unexpected channel type in calc_rect_sum_lum()");
    const bool rgb = cs == ColorSpace::RGB;
    switch (type) {
    case DataStorage::ctUInt8:
        rgb ? statDetail::lumPass<uint8_t, true>(sumLum, c0, c1, c2, progress)
            : statDetail::lumPass<uint8_t, false>(sumLum, c0, c1, c2, progress);
        break;
    case DataStorage::ctUInt16:
        rgb ? statDetail::lumPass<uint16_t, true>(sumLum, c0, c1, c2, progress)
            : statDetail::lumPass<uint16_t, false>(sumLum, c0, c1, c2, progress);
        break;
    case DataStorage::ctFloat:
        rgb ? statDetail::lumPass<float, true>(sumLum, c0, c1, c2, progress)
            : statDetail::lumPass<float, false>(sumLum, c0, c1, c2, progress);
        break;
    default: throw std::logic_error("Unexpected channel type in calc_rect_sum_lum()");
    }
}

// Works block by block: reads the block with a margin of r, sums each row's window through a
// prefix sum, accumulates these sums down the columns and takes each window as a difference of two
// rows. The cost per pixel thus hardly depends on the radius.
void calc_avg(DataChannel& avgLum, const DataChannel& sumLum, int radius, ProgressData* progress)
{
    const int w = sumLum.size().width, h = sumLum.size().height;
    // Unsuitable planes are not an error here: the function returns and leaves avgLum as it was.
    if (w <= 0 || h <= 0 || !(avgLum.size() == sumLum.size()) || avgLum.type() != DataStorage::ctFloat ||
        sumLum.type() != DataStorage::ctFloat)
        return;
    const int r = std::min(std::max(radius, 0), 992);
    const int block = shadowAverageBlock(r);
    const int span = block + 2 * r;  // at most 2048
    // The buffers are sized for a full block and reused. Their row strides stay `span` and `block`
    // even for the smaller blocks at the right and bottom edges.
    std::vector<float> in(static_cast<size_t>(span) * static_cast<size_t>(span));
    // Column sums of the rows read so far, one row of them per read row plus
    // a zero row: the window sum of a column is the difference of two rows.
    std::vector<double> cols(static_cast<size_t>(span + 1) * static_cast<size_t>(block));
    std::vector<double> rowPrefix(static_cast<size_t>(span) + 1);
    std::vector<float> out(static_cast<size_t>(block) * static_cast<size_t>(block));
    long long pending = 0;
    for (long long by = 0; by < h; by += block)
        for (long long bx = 0; bx < w; bx += block) {
            const RectT<int> br(int(bx), int(by), int(std::min<long long>(bx + block, w)),
                                int(std::min<long long>(by + block, h)));
            // The block grown by r and cut at the image border, which is every sample that its
            // windows can touch.
            const RectT<int> rr(std::max(br.left - r, 0), std::max(br.top - r, 0), std::min(br.right + r, w),
                                std::min(br.bottom + r, h));
            DataStorage::getData(sumLum, rr, in.data(), static_cast<unsigned>(span * sizeof(float)));
            const int bw = br.width();
            // Only the zero row needs clearing; the later rows are written before they are read.
            std::fill(cols.begin(), cols.begin() + bw, 0.0);
            for (int yy = 0; yy < rr.height(); ++yy) {
                const float* row = &in[static_cast<size_t>(yy) * span];
                rowPrefix[0] = 0.0;
                for (int k = 0; k < rr.width(); ++k)
                    rowPrefix[size_t(k) + 1] = rowPrefix[size_t(k)] + row[k];
                const double* above = &cols[static_cast<size_t>(yy) * block];
                double* here = &cols[static_cast<size_t>(yy + 1) * block];
                for (int x = 0; x < bw; ++x) {
                    const int gx = br.left + x;
                    // x1 is inclusive, hence the + 1 in the prefix lookup. For a row 1, 2, 3, 4
                    // with r = 1 the prefix is 0, 1, 3, 6, 10, so pixel 1 gets 6 - 0 = 6 and pixel
                    // 0, cut at the edge, gets 3.
                    const int x0 = std::max(gx - r, 0) - rr.left, x1 = std::min(gx + r, w - 1) - rr.left;
                    here[x] = above[x] + (rowPrefix[size_t(x1) + 1] - rowPrefix[size_t(x0)]);
                }
            }
            bool stopped = false;
            for (int y = 0; y < br.height() && !stopped; ++y) {
                const int gy = br.top + y;
                const int y0 = std::max(gy - r, 0), y1 = std::min(gy + r, h - 1);
                // Row k of `cols` holds the sums of the first k rows read, so the inclusive last
                // row y1 needs the + 1 and the first row y0 does not.
                const double* lo = &cols[static_cast<size_t>(y0 - rr.top) * block];
                const double* hi = &cols[static_cast<size_t>(y1 - rr.top + 1) * block];
                const long long rows = y1 - y0 + 1;
                float* o = &out[static_cast<size_t>(y) * block];
                for (int x = 0; x < bw; ++x) {
                    const int gx = br.left + x;
                    // Counts the samples inside the image, so a window cut by the border is still
                    // a true mean: in the row above pixel 0 divides by 2, not 3.
                    const long long n = (std::min(gx + r, w - 1) - std::max(gx - r, 0) + 1) * rows;
                    o[x] = static_cast<float>((hi[x] - lo[x]) / static_cast<double>(n));
                }
                if (progress) {
                    if (progress->cancel.load())
                        stopped = true;
                    // Samples left over after the steps carry on into later rows and blocks, so
                    // narrow blocks are counted as well.
                    pending += bw;
                    while (pending >= 4096) {
                        progress->step();
                        pending -= 4096;
                    }
                }
            }
            // Leaves before setData, so blocks stored earlier stay in avgLum and the rest keeps
            // its previous content.
            if (stopped)
                return;
            DataStorage::setData(avgLum, br, out.data(), static_cast<unsigned>(block * sizeof(float)));
        }
}

// For Gray and Lab only one channel is changed, so the colour channels of Lab stay as they are;
// RGB needs all three, because its luminance is spread over them.
void do_clip(DataStorage::PixelPlane& plane, const RectT<int>& rect, ProgressData* progress, float bottom, float top)
{
    const ColorSpace cs = plane.channelSet(DataStorage::cfAll).colorSpace();
    if (cs == ColorSpace::Gray || cs == ColorSpace::Lab) {
        DataChannel* c = plane.channelReadWrite(cs == ColorSpace::Gray ? Channel::Gray : Channel::L);
        switch (c ? c->type() : 0) {
        case DataStorage::ctUInt8: statDetail::monoClip<uint8_t>(*c, rect, progress, bottom, top); break;
        case DataStorage::ctUInt16: statDetail::monoClip<uint16_t>(*c, rect, progress, bottom, top); break;
        case DataStorage::ctFloat: statDetail::monoClip<float>(*c, rect, progress, bottom, top); break;
        default: throw std::logic_error("Unexpected channel type in calc_rgb_stat");
        }
        return;
    }
    if (cs != ColorSpace::RGB)
        throw std::logic_error("Unexpected color space in do_clip");
    // Refuses an unsupported type before a channel is requested for writing, which also lets the
    // default case below stand for float.
    const int type = plane.colorChannelType();
    if (type != DataStorage::ctUInt8 && type != DataStorage::ctUInt16 && type != DataStorage::ctFloat)
        throw std::logic_error("Unexpected channel type in calc_rgb_stat");
    DataChannel* r = plane.channelReadWrite(Channel::Red);
    DataChannel* g = plane.channelReadWrite(Channel::Green);
    DataChannel* b = plane.channelReadWrite(Channel::Blue);
    if (!r || !g || !b)
        throw std::logic_error("Unexpected channel type in calc_rgb_stat");
    switch (type) {
    case DataStorage::ctUInt8: statDetail::rgbClip<uint8_t>(*r, *g, *b, rect, progress, bottom, top); break;
    case DataStorage::ctUInt16: statDetail::rgbClip<uint16_t>(*r, *g, *b, rect, progress, bottom, top); break;
    default: statDetail::rgbClip<float>(*r, *g, *b, rect, progress, bottom, top); break;
    }
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
