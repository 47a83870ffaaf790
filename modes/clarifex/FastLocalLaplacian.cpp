#include "modes/clarifex/FastLocalLaplacian.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "datastorage/core/ProgressStage.h"
#include "modes/clarifex/FlfRows_p.h"
#include "modes/clarifex/StripRun_p.h"
#include "modes/clarifex/simd/FlfKernels.h"
#include "modes/clarifex/simd/FlfKernels_p.h"

namespace Ombri {
namespace Document {
namespace Filters {

using DataStorage::ctFloat;
using DataStorage::DataChannel;
using DataStorage::ProgressData;
using DataStorage::ProgressStage;
using FlfDetail::RowReader;
using FlfDetail::RowWriter;
using FlfDetail::runStrips;
using Kernels = Modes::Simd::FlfKernels;

// ---------------------------------------------------------------------------
// Arithmetic
//
// Per sample, the filter is exactly this (the row kernels of simd/FlfKernels.h
// hold the per-row arithmetic of the blurs, the subtraction and addition of
// levels and the hat-weighted accumulation):
//  - shrink: the renormalised weighted sum of the taps that fall inside the
//    image, rows first, then columns;
//  - expand: the same with the two phase kernels of the doubled signal;
//  - Laplacian level j: W[j] - expand(W[j+1]), from the Gaussian levels;
//  - remap: W[0] = T[index], T[k] = d exp(-d^2 / (2 sigma^2)), d = k/1000 - g;
//  - accumulate: Lout[j] += (1 - v / step) c W[j] where v = |G[j] - g| < step;
//  - collapse: W[k] = Lout[k] + expand(W[k+1]).

int FastLaplacianLevels(int width, int height)
{
    const int m = std::min(width, height);
    if (m < 1)
        return 2;
    const int levels = static_cast<int>(std::ceil(std::log(static_cast<float>(m) * 0.5f)) + 2.0f);
    return std::max(2, levels);
}

namespace {

} // namespace

int FastLaplacianIndex(float x)
{
    // Below zero (possible in float images) and NaN take the first entry.
    return Modes::Simd::remapIndex(x);
}

namespace {

const float kBlurTaps[5] = {0.05f, 0.25f, 0.4f, 0.25f, 0.05f};

// Discretisation levels computed together (see the schedule below). On the
// 6000 x 4000 benchmark image, 8 threads on a 15-core virtual machine shared
// with other work (load 5 to 9), the filter's process CPU time against its
// one-thread run: 1.26 to 1.43 times with one level at a time, 1.25 to 1.27
// with two, 1.14 to 1.22 with four (the one-thread time itself fell by about
// 5 %): the threads share the memory bandwidth, and a batch reads G[0] once
// for all its levels. Each level of a batch adds its remapped pyramid above
// level 0, 1.3 bytes per pixel (peak 12.5 bytes per pixel with one, 16.7 with
// four). Each batch also reads and writes Lout[0] and reads G[0] in its
// accumulation: the whole core on 8 threads (same machine, load about 10)
// took 435 ms in batches of four, 395 ms in batches of seven (13 levels: 7 + 6)
// and 396 ms in one batch of 13, at peaks of 16.8, 21.1 and 29.6 bytes per
// pixel beyond source and destination.
constexpr int kBatch = 7;

// The two phase kernels of the doubling blur: the weights that the blur of a
// signal with every sample repeated twice gives to the input samples
// l - a .. l + a at the output positions 2l and 2l + 1.
struct Phases {
    std::vector<float> even;
    std::vector<float> odd;
    int a = 0;
};

Phases makePhases(const std::vector<float>& kernel)
{
    Phases p;
    const int r = static_cast<int>(kernel.size()) / 2;
    p.a = (r + 1) / 2;
    p.even.assign(static_cast<size_t>(2 * p.a + 1), 0.0f);
    p.odd.assign(static_cast<size_t>(2 * p.a + 1), 0.0f);
    for (int t = 0; t < static_cast<int>(kernel.size()); ++t) {
        p.even[static_cast<size_t>((t + (r & 1)) / 2)] += kernel[static_cast<size_t>(t)];
        p.odd[static_cast<size_t>((t + (r & 1) + 1) / 2)] += kernel[static_cast<size_t>(t)];
    }
    return p;
}

// The remapping table of one discretisation level.
void buildTable(float* table, float g, float sigma)
{
    const float factor = 1.0f / ((sigma + sigma) * sigma);
    for (int k = 0; k <= 1000; ++k) {
        const float d = static_cast<float>(k) / 1000.0f - g;
        table[k] = d * std::exp(-(d * d) * factor);
    }
}

// Shares of the pyramid levels 1..levels-1 in a pass over all of them: each a
// quarter of the one before, as its area.
std::vector<double> levelShares(int levels)
{
    std::vector<double> q(static_cast<size_t>(std::max(levels, 1)), 0.0);
    double s = 0.0, t = 1.0;
    for (int i = 1; i < levels; ++i, t *= 0.25)
        s += t;
    t = 1.0;
    for (int i = 1; i < levels; ++i, t *= 0.25)
        q[static_cast<size_t>(i)] = t / s;
    return q;
}

SizeT<int> halfSize(const SizeT<int>& s)
{
    return SizeT<int>((s.width + 1) / 2, (s.height + 1) / 2);
}

// ---------------------------------------------------------------------------
// Schedule
//
// Every pass runs in strips of 64 output rows (one row of tiles), on the
// modes' pool; a strip recomputes the few source rows it shares with its
// neighbours, so each output sample is computed the same way whichever thread
// computes it and however the image is split. Both blurs keep their
// horizontally filtered rows in a ring of 2r+1 (2a+1) rows, so a source row is
// filtered once per strip and the vertical pass reads from cache. Passes that
// only read one level and write another are fused: a Laplacian level is never
// stored (its difference feeds the accumulation directly), W[0] is never stored
// (the remap feeds the first shrink and the level-0 accumulation). The
// discretisation levels go in batches (kBatch): one pass over G[0] remaps it
// for the whole batch (one table index per sample), and an accumulation strip
// goes row by row, adding the batch's levels to each row in ascending order
// while the row is in cache. Levels 2 and up of a batch image's pyramid are
// built by one item each (one pyramid per item), in the same job as the
// level-0 accumulation, which needs level 1 only: a join per coarse level left
// the threads idle on levels too small to share out. The input's own coarse
// levels and its Laplacian levels above 0 go into the jobs of the first batch,
// which do not need them. The last collapse pass does the last batch's
// level-0 accumulation strip by strip before it, and takes the output's
// extremes on its way.

// A row of the source of a shrink: fills lines[0] with the samples of row y
// in tile columns tx0..tx1-1.
struct ChannelSource {
    RowReader reader;
    explicit ChannelSource(const DataChannel& c) : reader(c) {}
    void operator()(int y, float* const* lines, int tx0, int tx1)
    {
        for (int tx = tx0; tx < tx1; ++tx)
            std::memcpy(lines[0] + (tx - tx0) * 64, reader.segment<float>(y, tx),
                        sizeof(float) * static_cast<size_t>(reader.count(tx)));
    }
};

// Row y of the remapped images T_b[index(G[0])] of a batch of discretisation
// levels (at most kBatch), never stored: lines[b] from tables[b], from one read
// of G[0] and one index per sample.
struct RemapSource {
    const Kernels& k;
    RowReader reader;
    const float* const* tables;
    int count;
    RemapSource(const Kernels& kernels, const DataChannel& input, const float* const* t, int n)
        : k(kernels), reader(input), tables(t), count(n)
    {
    }
    void operator()(int y, float* const* lines, int tx0, int tx1)
    {
        float* out[kBatch];
        for (int tx = tx0; tx < tx1; ++tx) {
            for (int b = 0; b < count; ++b)
                out[b] = lines[b] + (tx - tx0) * 64;
            k.remapRows(out, reader.segment<float>(y, tx), tables, count, reader.count(tx));
        }
    }
};

// Writes tile columns c0..c1-1 of strip ty of dst[0..count-1] (each of size
// ((w+1)/2, (h+1)/2)) from the `count` images of size (w, h) that the source
// gives row by row. The rows are filtered horizontally over the input columns
// x0..x1-1 that those outputs reach: an output whose taps all lie inside that
// span is computed exactly as over the whole row, and the span ends where the
// row does only at the image's own edges.
template <class Source>
void shrinkStrip(const Kernels& k, Source& source, int w, int h, DataChannel* const* dst, int count, int ty,
                 const std::vector<float>& kernel, int c0, int c1)
{
    const int r = static_cast<int>(kernel.size()) / 2;
    const int taps = 2 * r + 1;
    const int k0 = ty * 64;
    const int k1 = std::min(dst[0]->size().height, k0 + 64);
    // Input span (x0 even, so output o' of the span is output x0 / 2 + o').
    const int x0 = std::max(0, 128 * c0 - 2 * r);
    const int x1 = std::min(w, 128 * c1 + 2 * r);
    const int tx0 = x0 / 64;
    const int tx1 = (x1 + 63) / 64;
    const int spanOut = (x1 - x0 + 1) / 2;
    const size_t lineSize = static_cast<size_t>(tx1 - tx0) * 64;
    const size_t ringSize = static_cast<size_t>(taps) * static_cast<size_t>(spanOut);
    std::vector<float> line(lineSize * static_cast<size_t>(count));
    std::vector<float> ring(ringSize * static_cast<size_t>(count));
    std::vector<float*> lines(static_cast<size_t>(count));
    for (int b = 0; b < count; ++b)
        lines[static_cast<size_t>(b)] = line.data() + lineSize * static_cast<size_t>(b);
    std::vector<int> ringRow(static_cast<size_t>(taps), -1);
    std::vector<int> rows(static_cast<size_t>(taps));
    std::vector<const float*> parts(static_cast<size_t>(taps));
    std::vector<float> weights(static_cast<size_t>(taps));
    std::vector<std::unique_ptr<RowWriter>> out;
    out.reserve(static_cast<size_t>(count));
    for (int b = 0; b < count; ++b)
        out.push_back(std::make_unique<RowWriter>(*dst[b], ty, true));
    for (int o = k0; o < k1; ++o) {
        const int c = 2 * o;
        const int y0 = std::max(0, c - r);
        const int y1 = std::min(c + r, h - 1);
        int used = 0;
        float ws = 0.0f;
        for (int y = y0; y <= y1; ++y, ++used) {
            const int slot = y % taps;
            if (ringRow[static_cast<size_t>(slot)] != y) {
                source(y, lines.data(), tx0, tx1);
                for (int b = 0; b < count; ++b)
                    k.shrinkRow(lines[static_cast<size_t>(b)] + (x0 - tx0 * 64), x1 - x0,
                                ring.data() + ringSize * static_cast<size_t>(b) +
                                    static_cast<size_t>(slot) * static_cast<size_t>(spanOut),
                                kernel.data(), r);
                ringRow[static_cast<size_t>(slot)] = y;
            }
            rows[static_cast<size_t>(used)] = slot;
            weights[static_cast<size_t>(used)] = kernel[static_cast<size_t>(y - c + r)];
            ws = used == 0 ? weights[0] : ws + weights[static_cast<size_t>(used)];
        }
        for (int b = 0; b < count; ++b) {
            RowWriter& o2 = *out[static_cast<size_t>(b)];
            const float* base = ring.data() + ringSize * static_cast<size_t>(b);
            for (int tx = c0; tx < c1; ++tx) {
                for (int i = 0; i < used; ++i)
                    parts[static_cast<size_t>(i)] = base +
                                                    static_cast<size_t>(rows[static_cast<size_t>(i)]) *
                                                        static_cast<size_t>(spanOut) +
                                                    (tx * 64 - x0 / 2);
                k.combineRows(o2.segment(o, tx), parts.data(), weights.data(), used, ws, o2.count(tx));
            }
        }
    }
}

// A strip of the first shrink of a batch (a tile row of W[1] for four levels)
// takes about 4.6 ms on one thread of the 6000 x 4000 benchmark: 32 of them
// on 8 threads leave up to one strip's time idle at the join, more when a
// thread is preempted. The strips are cut into this many groups of tile
// columns (each recomputes 2r input columns at its inner sides), so that the
// threads finish the job nearly together. With batches of seven levels, the
// two first-shrink jobs of the benchmark on 8 threads (load about 9) left 32
// to 64 thread-milliseconds idle with four groups, 20 to 39 with eight.
constexpr int kColumnGroups = 8;

// Every part of every row is wanted.
struct EveryPart {
    bool operator()(int, int) const { return true; }
};

// Rows of `in` expanded to width ow, computed one at a time in ascending
// order within a strip: the horizontally expanded source rows stay in a ring
// of 2a+1 rows, so each is expanded once per strip. Only the tile columns tx
// with wanted[tx] non-zero of a row are computed, and only their part of each
// source row is read and expanded horizontally (the accumulation wants a few
// parts of a row per discretisation level): a run of wanted columns is
// expanded from the source samples its outputs reach, so each of its outputs
// has the taps and the border rule it has in the whole row.
class RowExpander {
public:
    RowExpander(const Kernels& k, const DataChannel& in, int ow, const Phases& ph)
        : m_k(k), m_reader(in), m_iw(in.size().width), m_ih(in.size().height), m_ow(ow), m_across((ow + 63) / 64),
          m_ph(ph), m_taps(2 * ph.a + 1), m_line(static_cast<size_t>(m_reader.across()) * 64),
          m_part(static_cast<size_t>(2 * m_iw + 2)),
          m_ring(static_cast<size_t>(m_taps) * static_cast<size_t>(ow)), m_ringRow(static_cast<size_t>(m_taps), -1),
          m_valid(static_cast<size_t>(m_taps) * static_cast<size_t>(m_across), 0), m_row(static_cast<size_t>(ow)),
          m_rows(static_cast<size_t>(m_taps)), m_parts(static_cast<size_t>(m_taps)),
          m_weights(static_cast<size_t>(m_taps))
    {
    }

    // Row y (ow samples; `all`: every wanted[tx] is set).
    const float* row(int y, const char* wanted, bool all)
    {
        const int a = m_ph.a;
        const int l = y >> 1;
        const std::vector<float>& phase = (y & 1) ? m_ph.odd : m_ph.even;
        const int m0 = std::max(0, l - a);
        const int m1 = std::min(m_ih - 1, l + a);
        int used = 0;
        float ws = 0.0f;
        for (int m = m0; m <= m1; ++m, ++used) {
            const int slot = m % m_taps;
            float* hrow = m_ring.data() + static_cast<size_t>(slot) * static_cast<size_t>(m_ow);
            char* valid = m_valid.data() + static_cast<size_t>(slot) * static_cast<size_t>(m_across);
            if (m_ringRow[static_cast<size_t>(slot)] != m) {
                std::fill(valid, valid + m_across, 0);
                m_ringRow[static_cast<size_t>(slot)] = m;
            }
            for (int t0 = 0; t0 < m_across;) {
                if (valid[t0] || !(all || wanted[t0])) {
                    ++t0;
                    continue;
                }
                int t1 = t0 + 1;
                while (t1 < m_across && !valid[t1] && (all || wanted[t1]))
                    ++t1;
                expandRun(m, hrow, t0, t1);
                std::fill(valid + t0, valid + t1, 1);
                t0 = t1;
            }
            m_rows[static_cast<size_t>(used)] = hrow;
            m_weights[static_cast<size_t>(used)] = phase[static_cast<size_t>(m - l + a)];
            ws = used == 0 ? m_weights[0] : ws + m_weights[static_cast<size_t>(used)];
        }
        if (all) {
            m_k.combineRows(m_row.data(), m_rows.data(), m_weights.data(), used, ws, m_ow);
        } else {
            for (int tx = 0; tx < m_across; ++tx) {
                if (!wanted[tx])
                    continue;
                for (int i = 0; i < used; ++i)
                    m_parts[static_cast<size_t>(i)] = m_rows[static_cast<size_t>(i)] + tx * 64;
                m_k.combineRows(m_row.data() + tx * 64, m_parts.data(), m_weights.data(), used, ws,
                                std::min(64, m_ow - tx * 64));
            }
        }
        return m_row.data();
    }

private:
    // Output tile columns t0..t1-1 of source row m, horizontally expanded into
    // hrow. Their outputs 2l and 2l + 1 take the source samples l - a .. l + a:
    // the source span [s0, s1) holds them all, and is cut short of the row only
    // where the row itself ends, so the border rule falls where it does in the
    // whole row; the outputs near a cut inside the row are not kept.
    void expandRun(int m, float* hrow, int t0, int t1)
    {
        const int a = m_ph.a;
        const int s0 = std::max(0, 32 * t0 - a);
        const int s1 = std::min(m_iw, std::min(32 * t1, m_iw) + a);
        const int x0 = 64 * t0;
        const int x1 = std::min(64 * t1, m_ow);
        const int g0 = s0 / 64;
        const int g1 = (s1 + 63) / 64;
        for (int tx = g0; tx < g1; ++tx)
            std::memcpy(m_line.data() + (tx - g0) * 64, m_reader.segment<float>(m, tx),
                        sizeof(float) * static_cast<size_t>(m_reader.count(tx)));
        const float* src = m_line.data() + (s0 - 64 * g0);
        const int spanW = s1 - s0;
        const int outW = s1 == m_iw ? m_ow - 2 * s0 : 2 * spanW;
        if (s0 == 0 && x1 == m_ow && s1 == m_iw) {
            // The whole row.
            m_k.expandRow(src, spanW, hrow, m_ow, m_ph.even.data(), m_ph.odd.data(), a);
            return;
        }
        m_k.expandRow(src, spanW, m_part.data(), outW, m_ph.even.data(), m_ph.odd.data(), a);
        std::memcpy(hrow + x0, m_part.data() + (x0 - 2 * s0), sizeof(float) * static_cast<size_t>(x1 - x0));
    }

    const Kernels& m_k;
    RowReader m_reader;
    int m_iw, m_ih, m_ow, m_across;
    const Phases& m_ph;
    int m_taps;
    std::vector<float> m_line, m_part, m_ring;
    std::vector<int> m_ringRow;
    std::vector<char> m_valid;  // per ring slot and output tile column: expanded
    std::vector<float> m_row;
    std::vector<const float*> m_rows, m_parts;
    std::vector<float> m_weights;
};

// Fills wanted[0..across-1] from need(y, tx); returns whether any (and sets
// `all` when every one) is wanted.
template <class Need>
bool wantedParts(Need&& need, int y, int across, char* wanted, bool& all)
{
    bool any = false;
    all = true;
    for (int tx = 0; tx < across; ++tx) {
        const bool w = need(y, tx);
        wanted[tx] = w;
        any = any || w;
        all = all && w;
    }
    return any;
}

// Computes the rows of strip ty of `in` expanded to (ow, oh) and hands each to
// consume(y, row, wanted): the row holds ow samples, of which only the tile
// columns tx with need(y, tx) are computed (wanted[tx] non-zero); a row with
// none is skipped, and so are the source rows only it would use.
template <class Need, class Consume>
void expandStrip(const Kernels& k, const DataChannel& in, int ow, int oh, int ty, const Phases& ph, Need&& need,
                 Consume&& consume)
{
    const int y0 = ty * 64;
    const int y1 = std::min(oh, y0 + 64);
    const int across = (ow + 63) / 64;
    RowExpander ex(k, in, ow, ph);
    std::vector<char> wanted(static_cast<size_t>(across));
    for (int y = y0; y < y1; ++y) {
        bool all = true;
        if (!wantedParts(need, y, across, wanted.data(), all))
            continue;
        consume(y, ex.row(y, wanted.data(), all), wanted.data());
    }
}

template <class Consume>
void expandStrip(const Kernels& k, const DataChannel& in, int ow, int oh, int ty, const Phases& ph,
                 Consume&& consume)
{
    expandStrip(k, in, ow, oh, ty, ph, EveryPart(), [&](int y, const float* e, const char*) { consume(y, e); });
}

// The least and the greatest sample of every row part of a level that lies in
// one tile column (NaN left out; lo > hi when there is none), so that the
// accumulation can skip the parts that no sample of the hat reaches.
struct RowPartRanges {
    int across = 0;
    std::vector<float> lo, hi;

    void init(const DataChannel& c)
    {
        across = c.tileGrid().width;
        const size_t n = static_cast<size_t>(across) * static_cast<size_t>(c.size().height);
        lo.assign(n, std::numeric_limits<float>::infinity());
        hi.assign(n, -std::numeric_limits<float>::infinity());
    }

    // Whether any sample g of the part may have |g - level| < step. A part on
    // one side of the level is reached only through its sample nearest to the
    // level: float subtraction is monotone.
    bool reaches(int y, int tx, float level, float step) const
    {
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(across) + static_cast<size_t>(tx);
        const float l = lo[i], h = hi[i];
        if (l > h)
            return false;
        if (h < level)
            return std::fabs(h - level) < step;
        if (l > level)
            return std::fabs(l - level) < step;
        return true;
    }
};

// The strips of several levels of a pyramid as one job: (level, tile row).
std::vector<std::pair<int, int>> stripsOf(const std::vector<DataChannel>& levels, int first, int last)
{
    std::vector<std::pair<int, int>> strips;
    for (int j = first; j <= last; ++j)
        for (int ty = 0; ty < levels[static_cast<size_t>(j)].tileGrid().height; ++ty)
            strips.emplace_back(j, ty);
    return strips;
}

// The threads for a pass that writes `level`: the calling thread alone below
// 512 x 512 samples. Waking the pool for each of the coarse levels cost more
// than their work: the 1280 x 1024 preview on 6 threads of a busy machine (load
// about 8; three runs, each the median of 5) took 105, 98 and 58 ms with every
// pass on the pool, 85, 80 and 60 ms with this rule.
int threadsFor(const DataChannel& level, int threads)
{
    const long long area = static_cast<long long>(level.size().width) * level.size().height;
    return area < 512LL * 512LL ? 1 : threads;
}

// Level `dst` = shrink(level `src`) for a float channel.
bool shrinkPass(const Kernels& k, const DataChannel& src, DataChannel& dst, const std::vector<float>& kernel,
                ProgressData* progress, double width, int threads)
{
    return runStrips(progress, width, dst.tileGrid().height, threadsFor(dst, threads), [&](int ty) {
        ChannelSource source(src);
        DataChannel* const d[1] = {&dst};
        shrinkStrip(k, source, src.size().width, src.size().height, d, 1, ty, kernel, 0, dst.tileGrid().width);
    });
}

// Level `dst` = shrink(level `src`) for a float channel, each strip cut into
// kColumnGroups items, for the shrinks of the full-size image.
bool groupedShrinkPass(const Kernels& k, const DataChannel& src, DataChannel& dst, const std::vector<float>& kernel,
                       ProgressData* progress, double width, int threads)
{
    const int across = dst.tileGrid().width;
    const int groups = std::min(kColumnGroups, across);
    return runStrips(progress, width, dst.tileGrid().height * groups, threads, [&](int s) {
        const int part = s % groups;
        ChannelSource source(src);
        DataChannel* const d[1] = {&dst};
        shrinkStrip(k, source, src.size().width, src.size().height, d, 1, s / groups, kernel, across * part / groups,
                    across * (part + 1) / groups);
    });
}

// Levels from..size-1 of a Gaussian pyramid, each the shrink of the one
// below, on the calling thread; stops between levels when cancelled.
void shrinkChain(const Kernels& k, std::vector<DataChannel>& pyr, size_t from, const std::vector<float>& kernel,
                 const ProgressData* progress)
{
    for (size_t j = from; j < pyr.size(); ++j) {
        if (FlfDetail::cancelled(progress))
            return;
        ChannelSource source(pyr[j - 1]);
        DataChannel* const d[1] = {&pyr[j]};
        for (int ty = 0; ty < pyr[j].tileGrid().height; ++ty)
            shrinkStrip(k, source, pyr[j - 1].size().width, pyr[j - 1].size().height, d, 1, ty, kernel, 0,
                        pyr[j].tileGrid().width);
    }
}

// pyramid[j] -= expand(pyramid[j+1]) in place.
bool laplacianPass(const Kernels& k, std::vector<DataChannel>& pyr, int j, const Phases& ph, ProgressData* progress,
                   double width, int threads)
{
    DataChannel& level = pyr[static_cast<size_t>(j)];
    return runStrips(progress, width, level.tileGrid().height, threadsFor(level, threads), [&](int ty) {
        RowWriter out(level, ty, false);
        expandStrip(k, pyr[static_cast<size_t>(j + 1)], level.size().width, level.size().height, ty, ph,
                    [&](int y, const float* e) {
                        for (int tx = 0; tx < out.across(); ++tx) {
                            float* s = out.segment(y, tx);
                            k.subtractRow(s, s, e + tx * 64, out.count(tx));
                        }
                    });
    });
}

DataChannel asFloat(const DataChannel& c)
{
    return c.type() == ctFloat ? c : DataChannel(c, ctFloat);
}

} // namespace

void BlurAndShrink(const DataChannel& in, DataChannel& out, std::vector<float>& kernel, ProgressData* progress,
                   int threads)
{
    ProgressStage stage(progress);
    const SizeT<int> size = halfSize(in.size());
    if (!(out.size() == size) || out.type() != ctFloat)
        out = DataChannel(size, ctFloat);
    if (size.width <= 0 || size.height <= 0 || kernel.empty())
        return;
    const DataChannel src = asFloat(in);
    shrinkPass(Modes::Simd::currentFlfKernels(), src, out, kernel, progress, 1.0, threads);
}

void BlurAndExpand(DataChannel& out, const DataChannel& in, std::vector<float>& kernel, ProgressData* progress,
                   int threads)
{
    ProgressStage stage(progress);
    const int ow = out.size().width;
    const int oh = out.size().height;
    if (ow <= 0 || oh <= 0 || in.size().width <= 0 || in.size().height <= 0 || kernel.empty())
        return;
    if (out.type() != ctFloat)
        out = DataChannel(out.size(), ctFloat);
    const DataChannel src = asFloat(in);
    const Kernels& k = Modes::Simd::currentFlfKernels();
    const Phases ph = makePhases(kernel);
    runStrips(progress, 1.0, out.tileGrid().height, threads, [&](int ty) {
        RowWriter writer(out, ty, true);
        expandStrip(k, src, ow, oh, ty, ph, [&](int y, const float* e) {
            for (int tx = 0; tx < writer.across(); ++tx)
                std::memcpy(writer.segment(y, tx), e + tx * 64, sizeof(float) * static_cast<size_t>(writer.count(tx)));
        });
    });
}

void BuildLaplacianPyramid(int levels, std::vector<DataChannel>& pyramid, std::vector<float>& kernel,
                           ProgressData* progress, int threads)
{
    ProgressStage stage(progress);
    if (levels < 2 || pyramid.empty() || kernel.empty())
        return;
    if (static_cast<int>(pyramid.size()) < levels)
        pyramid.resize(static_cast<size_t>(levels));
    pyramid[0] = asFloat(pyramid[0]);
    const Kernels& k = Modes::Simd::currentFlfKernels();
    const Phases ph = makePhases(kernel);
    const std::vector<double> q = levelShares(levels);
    for (int i = 1; i < levels; ++i) {
        const SizeT<int> size = halfSize(pyramid[static_cast<size_t>(i - 1)].size());
        DataChannel& dst = pyramid[static_cast<size_t>(i)];
        if (!(dst.size() == size) || dst.type() != ctFloat)
            dst = DataChannel(size, ctFloat);
        if (!shrinkPass(k, pyramid[static_cast<size_t>(i - 1)], dst, kernel, progress, 0.3 * q[static_cast<size_t>(i)],
                        threads))
            return;
    }
    // Ascending: level j is expanded while it is still a Gaussian level.
    for (int j = 1; j < levels; ++j)
        if (!laplacianPass(k, pyramid, j - 1, ph, progress, 0.7 * q[static_cast<size_t>(j)], threads))
            return;
}

void Fast_Local_Laplacian_Filter(const DataChannel& in, DataChannel& out, float sigma, float detailFine,
                                 float detailCoarse, int n, ProgressData* progress, int threads,
                                 FilterExtremes* extremes)
{
    ProgressStage stage(progress);
    const SizeT<int> size = in.size();
    if (size.width <= 0 || size.height <= 0) {
        out = DataChannel(size, ctFloat);
        return;
    }
    n = std::max(2, n);
    const Kernels& k = Modes::Simd::currentFlfKernels();
    std::vector<float> kernel(std::begin(kBlurTaps), std::end(kBlurTaps));
    const Phases ph = makePhases(kernel);
    const int levels = FastLaplacianLevels(size.width, size.height);
    const std::vector<double> q = levelShares(levels);
    const double u = 1.0 / (n + 3);
    const size_t last = static_cast<size_t>(levels - 1);

    std::vector<DataChannel> g(static_cast<size_t>(levels));
    std::vector<DataChannel> lout(static_cast<size_t>(levels));
    std::vector<RowPartRanges> ranges(last);

    // Strip ty of the input's Laplacian level j into Lout[j], with the least
    // and greatest sample of each row part of G[j].
    auto laplacian = [&](size_t j, int ty) {
        RowWriter out(lout[j], ty, true);
        RowReader gr(g[j]);
        RowPartRanges& r = ranges[j];
        expandStrip(k, g[j + 1], g[j].size().width, g[j].size().height, ty, ph, [&](int y, const float* e) {
            for (int tx = 0; tx < out.across(); ++tx) {
                const float* gs = gr.segment<float>(y, tx);
                const int cnt = out.count(tx);
                k.subtractRow(out.segment(y, tx), gs, e + tx * 64, cnt);
                const size_t i = static_cast<size_t>(y) * static_cast<size_t>(r.across) + static_cast<size_t>(tx);
                k.rangeRow(gs, cnt, &r.lo[i], &r.hi[i]);
            }
        });
    };

    // Input pyramids: Gaussian G and Laplacian Lout. G[1] first, then G[2]
    // beside the Laplacian level 0, which needs G[1] only; the rest of G (one
    // item: the coarse levels are too small to share out) and the Laplacian
    // level 1 go with the first batch's first shrinks, the Laplacian levels 2
    // and up with its pyramids (below): none of those jobs needs them, and
    // the chain of coarse levels is no longer the last item of a job.
    stage.nextStep(u);
    if (stage.cancelled())
        return;
    {
        ProgressStage inputs(progress);
        g[0] = asFloat(in);
        for (size_t i = 1; i <= last; ++i)
            g[i] = DataChannel(halfSize(g[i - 1].size()), ctFloat);
        for (size_t j = 0; j < last; ++j) {
            lout[j] = DataChannel(g[j].size(), ctFloat);
            ranges[j].init(g[j]);
        }
        if (!groupedShrinkPass(k, g[0], g[1], kernel, progress, 0.25, threads))
            return;
        const int g2Strips = levels > 2 ? g[2].tileGrid().height : 0;
        if (!runStrips(progress, 0.75, g2Strips + lout[0].tileGrid().height, threads, [&](int s) {
                if (s >= g2Strips) {
                    laplacian(0, s - g2Strips);
                    return;
                }
                ChannelSource source(g[1]);
                DataChannel* const d[1] = {&g[2]};
                shrinkStrip(k, source, g[1].size().width, g[1].size().height, d, 1, s, kernel, 0,
                            g[2].tileGrid().width);
            }))
            return;
    }
    const auto laplacian1Strips = stripsOf(g, 1, std::min(1, levels - 2));
    const auto laplacianUpStrips = stripsOf(g, 2, levels - 2);

    // The discretisation levels go in batches of kBatch: one pass over G[0]
    // remaps it through every table of the batch, and each accumulation strip adds the levels of
    // the batch in ascending order, so every Lout sample still receives its
    // terms in the order of the levels.
    // Batches of nearly equal size (13 levels in 2 batches: 7, 6): a
    // batch of one would pass over G[0] for a single level.
    const int batches = (n + kBatch - 1) / kBatch;
    const int batch = (n + batches - 1) / batches;
    std::vector<std::vector<DataChannel>> w(static_cast<size_t>(batch), std::vector<DataChannel>(levels));
    for (auto& wb : w)
        for (size_t j = 1; j <= last; ++j)
            wb[j] = DataChannel(g[j].size(), ctFloat);
    const float step = 1.0f / static_cast<float>(n - 1);
    std::vector<std::vector<float>> tables(static_cast<size_t>(batch), std::vector<float>(1001));
    std::vector<const float*> tablePtrs(static_cast<size_t>(batch));
    for (int b = 0; b < batch; ++b)
        tablePtrs[static_cast<size_t>(b)] = tables[static_cast<size_t>(b)].data();
    const auto coarseStrips = stripsOf(g, 1, levels - 2);

    // Strip ty of level j of the collapse, in place. The extremes of each strip
    // of level 0 are taken while its rows are in cache, then merged in strip
    // order: the same as one scan from the top.
    std::vector<FilterExtremes> stripExtremes(static_cast<size_t>(lout[0].tileGrid().height));
    auto collapseStrip = [&](size_t j, int ty) {
        DataChannel& dst = lout[j];
        const DataChannel& coarser = lout[j + 1];
        const bool scan = j == 0 && extremes;
        RowWriter o(dst, ty, false);
        FilterExtremes ex;
        expandStrip(k, coarser, dst.size().width, dst.size().height, ty, ph, [&](int y, const float* e) {
            for (int tx = 0; tx < o.across(); ++tx) {
                float* s = o.segment(y, tx);
                const int cnt = o.count(tx);
                k.addRow(s, s, e + tx * 64, cnt);
                if (scan)
                    for (int x = 0; x < cnt; ++x) {
                        if (s[x] < ex.min)
                            ex.min = s[x];
                        if (s[x] > ex.max)
                            ex.max = s[x];
                    }
            }
        });
        if (scan)
            stripExtremes[static_cast<size_t>(ty)] = ex;
    };

    int i0 = 0;
    for (int q0 = 0; q0 < batches; ++q0) {
        const int nb = n / batches + (q0 < n % batches ? 1 : 0);
        stage.nextStep(0.1 * u * nb);
        if (stage.cancelled())
            return;
        for (int b = 0; b < nb; ++b)
            buildTable(tables[static_cast<size_t>(b)].data(), static_cast<float>(i0 + b) * step, sigma);

        // The first level of the remapped images' Gaussian pyramids, from one
        // pass over G[0] for the whole batch.
        stage.nextStep(0.6 * u * nb);
        if (stage.cancelled())
            return;
        {
            std::vector<DataChannel*> w1(static_cast<size_t>(nb));
            for (int b = 0; b < nb; ++b)
                w1[static_cast<size_t>(b)] = &w[static_cast<size_t>(b)][1];
            const int across = w1[0]->tileGrid().width;
            const int groups = std::min(kColumnGroups, across);
            // In the first batch: first the input's coarse Gaussian levels
            // (one item), last the input's Laplacian level 1.
            const int chainItems = q0 == 0 && levels > 3 ? 1 : 0;
            const int shrinkItems = w1[0]->tileGrid().height * groups;
            const int extra = q0 == 0 ? static_cast<int>(laplacian1Strips.size()) : 0;
            if (!runStrips(progress, 1.0, chainItems + shrinkItems + extra, threads, [&](int item) {
                    if (item < chainItems) {
                        shrinkChain(k, g, 3, kernel, progress);
                        return;
                    }
                    const int s = item - chainItems;
                    if (s >= shrinkItems) {
                        const auto& st = laplacian1Strips[static_cast<size_t>(s - shrinkItems)];
                        laplacian(static_cast<size_t>(st.first), st.second);
                        return;
                    }
                    const int part = s % groups;
                    RemapSource source(k, g[0], tablePtrs.data(), nb);
                    shrinkStrip(k, source, size.width, size.height, w1.data(), nb, s / groups, kernel,
                                across * part / groups, across * (part + 1) / groups);
                }))
                return;
        }
        // Every level of G is made by now; the top of Lout is the top of G.
        if (q0 == 0)
            lout[last] = g[last];

        // Every Laplacian level of the remapped images, weighted by the hat of
        // the input's Gaussian level around each level g, into Lout: one strip
        // of level j of Lout, the levels b0..b1-1 of the batch in ascending order.
        auto accumulate = [&](size_t j, int ty, int b0, int b1) {
            const float c = j < 2 ? detailFine : detailCoarse;
            RowWriter out(lout[j], ty, false);
            RowReader gr(g[j]);
            float remapped[64];
            const RowPartRanges& r = ranges[j];
            const int ow = g[j].size().width;
            const int across = out.across();
            // Row by row, every level of the batch in ascending order:
            // the row of Lout and of G stays in cache across the batch.
            std::vector<RowExpander> ex;
            std::vector<RowReader> wr;
            ex.reserve(static_cast<size_t>(b1 - b0));
            wr.reserve(static_cast<size_t>(b1 - b0));
            for (int b = b0; b < b1; ++b) {
                ex.emplace_back(k, w[static_cast<size_t>(b)][j + 1], ow, ph);
                wr.emplace_back(w[static_cast<size_t>(b)][j]);
            }
            std::vector<char> wanted(static_cast<size_t>(across));
            const int y1 = std::min(g[j].size().height, ty * 64 + 64);
            for (int y = ty * 64; y < y1; ++y) {
                for (int b = b0; b < b1; ++b) {
                    const float level = static_cast<float>(i0 + b) * step;
                    auto reached = [&](int yy, int tx) { return r.reaches(yy, tx, level, step); };
                    bool all = true;
                    if (!wantedParts(reached, y, across, wanted.data(), all))
                        continue;
                    const float* e = ex[static_cast<size_t>(b - b0)].row(y, wanted.data(), all);
                    const float* table = tablePtrs[static_cast<size_t>(b)];
                    for (int tx = 0; tx < across; ++tx) {
                        if (!wanted[static_cast<size_t>(tx)])
                            continue;
                        const int cnt = out.count(tx);
                        const float* gs = gr.segment<float>(y, tx);
                        const float* ws;
                        if (j == 0) {
                            k.remapRow(remapped, gs, table, cnt);
                            ws = remapped;
                        } else {
                            ws = wr[static_cast<size_t>(b - b0)].segment<float>(y, tx);
                        }
                        k.accumulateRow(out.segment(y, tx), ws, e + tx * 64, gs, cnt, level, step, c);
                    }
                }
            }
        };

        // The rest of the remapped pyramids (levels 2 and up, one item per
        // image, coarse levels being too small to share out) in one job with
        // the accumulation into Lout[0], which needs W[1] only: the threads
        // that finish a pyramid take accumulation strips, and no join waits
        // on the small levels. The chains go first, so they start at once.
        // In the last batch the accumulation into Lout[0] of only the first
        // half of its levels goes here, the rest with the collapse of level 0
        // (below); each sample still gets the levels in ascending order.
        const bool lastBatch = q0 + 1 == batches;
        const int split = lastBatch ? nb / 2 : nb;
        stage.nextStep(0.3 * u * nb);
        if (stage.cancelled())
            return;
        {
            // In the first batch also the input's Laplacian levels 2 and up.
            const int strips0 = split > 0 ? lout[0].tileGrid().height : 0;
            const int extra = q0 == 0 ? static_cast<int>(laplacianUpStrips.size()) : 0;
            if (!runStrips(progress, 1.0, nb + strips0 + extra, threads, [&](int s) {
                    if (s >= nb + strips0) {
                        const auto& st = laplacianUpStrips[static_cast<size_t>(s - nb - strips0)];
                        laplacian(static_cast<size_t>(st.first), st.second);
                        return;
                    }
                    if (s >= nb) {
                        accumulate(0, s - nb, 0, split);
                        return;
                    }
                    shrinkChain(k, w[static_cast<size_t>(s)], 2, kernel, progress);
                }))
                return;
        }

        // The accumulation into the coarser levels of Lout, as one job.
        stage.nextStep(0.1 * u * nb);
        if (stage.cancelled())
            return;
        if (levels > 2) {
            if (!runStrips(progress, 1.0, static_cast<int>(coarseStrips.size()), threads, [&](int s) {
                    const auto& st = coarseStrips[static_cast<size_t>(s)];
                    accumulate(static_cast<size_t>(st.first), st.second, 0, nb);
                }))
                return;
        }

        if (lastBatch) {
            // Collapse Lout in place (W[k] = Lout[k] + expand(W[k+1])), from
            // the top; a strip of level 0 first takes the rest of this batch's terms, then
            // its collapse, while it is still in cache, and saves a pass over
            // Lout[0]. Each sample still gets every level's term in order
            // before the expansion is added. The table index is taken per
            // sample in the remap and the accumulation (no index channel), so
            // the collapse takes its share of the progress too.
            stage.nextStep(2 * u);
            if (stage.cancelled())
                return;
            ProgressStage collapse(progress);
            for (int j = levels - 2; j >= 1; --j) {
                const DataChannel& dst = lout[static_cast<size_t>(j)];
                if (!runStrips(progress, 1.0 / (levels - 1), dst.tileGrid().height, threadsFor(dst, threads),
                               [&](int ty) { collapseStrip(static_cast<size_t>(j), ty); }))
                    return;
            }
            if (!runStrips(progress, 1.0 / (levels - 1), lout[0].tileGrid().height, threads, [&](int ty) {
                    accumulate(0, ty, split, nb);
                    collapseStrip(0, ty);
                }))
                return;
        }
        i0 += nb;
    }
    if (extremes) {
        FilterExtremes all;
        for (const FilterExtremes& ex : stripExtremes) {
            all.min = std::min(all.min, ex.min);
            all.max = std::max(all.max, ex.max);
        }
        *extremes = all;
    }
    out = lout[0];
    // The pyramids' tiles go back to the allocator on the pool's threads
    // (releaseChannels): freed on the calling thread alone, they kept the other
    // threads idle for several milliseconds of every run, and a pyramid per
    // thread still left most of them waiting for the one that also dropped
    // G[0]'s references to the input's tiles.
    lout[0] = DataChannel();
    std::vector<DataChannel*> channels;
    for (std::vector<DataChannel>* pyramid : {&g, &lout})
        for (DataChannel& c : *pyramid)
            channels.push_back(&c);
    for (auto& wb : w)
        for (DataChannel& c : wb)
            channels.push_back(&c);
    FlfDetail::releaseChannels(channels, threads);
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
