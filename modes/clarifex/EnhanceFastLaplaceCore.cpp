#include "modes/clarifex/EnhanceFastLaplaceCore.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <type_traits>
#include <vector>

#include "GPGPU/OCLlayout.h"
#include "datastorage/core/ProgressStage.h"
#include "modes/clarifex/ClarifexGPUFilter.h"
#include "modes/clarifex/FastLocalLaplacian.h"
#include "modes/clarifex/StripRun_p.h"
#include "modes/clarifex/ClarifexSamples.h"
#include "modes/clarifex/ClarifexStretch.h"
#include "modes/clarifex/simd/FlfKernels.h"

namespace Ombri {
namespace Document {
namespace Filters {

using DataStorage::Channel;
using DataStorage::ColorSpace;
using DataStorage::ctFloat;
using DataStorage::ctUInt16;
using DataStorage::ctUInt8;
using DataStorage::DataChannel;
using DataStorage::ProgressData;
using DataStorage::ProgressStage;
using FlfDetail::runStrips;
using ClarifexSamples::readSample;
using ClarifexSamples::recombine;
using ClarifexSamples::Scale;
using ClarifexStretch::ClipBins;
using ClarifexStretch::kBins;
using ClarifexStretch::Stretch;

const char* const kMonotoneMessage = "Monotone color image";

namespace {

// ---------------------------------------------------------------------------
// Colour spaces (the per-pixel arithmetic is in ClarifexSamples.h, its rows in
// the row kernels)

// The colour spaces the core knows, with the channels it reads and writes.
struct Space {
    ColorSpace space = ColorSpace::None;
    std::vector<Channel> channels;
};

Space spaceOf(ColorSpace cs)
{
    switch (cs) {
    case ColorSpace::Gray: return {cs, {Channel::Gray}};
    case ColorSpace::RGB: return {cs, {Channel::Red, Channel::Green, Channel::Blue}};
    case ColorSpace::CMYK: return {cs, {Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black}};
    case ColorSpace::Lab: return {cs, {Channel::L}};
    default: return {ColorSpace::None, {}};
    }
}

// ---------------------------------------------------------------------------
// Passes over the image, in strips of one tile row

// One tile row of a channel, written through a channel of the strip's own and
// installed when complete. The first write of a shared tile allocates its copy
// under the channel's lock: with eight threads writing one channel, the
// recombination spent more time spinning on that lock than recombining (perf
// on the 6000 x 4000 core: the lock's spin loop 6.6 % of all samples, the
// pass only 2 times faster on 8 threads than on one; through strip channels it
// went from 95-100 to 43-46 ms on 8 threads at load 6 to 8). The strip's channel starts
// from the target's tiles (shared), so a write leaves the samples beyond the
// image's edge as the target's tile had them.
class StripTiles {
public:
    // Tile columns tx0..tx1-1 of tile row ty.
    StripTiles(DataChannel& target, int ty, int tx0, int tx1)
        : m_target(target), m_first(ty * target.tileGrid().width), m_tx0(tx0), m_tx1(tx1),
          m_local(Ombri::SizeT<int>(target.size().width, std::min(64, target.size().height - ty * 64)), target.type())
    {
        for (int tx = m_tx0; tx < m_tx1; ++tx)
            m_local.tileCopy(tx, target, m_first + tx);
    }
    // The strip's channel; its tile tx is the target's tile (tx, ty).
    DataChannel& local() { return m_local; }
    void install()
    {
        for (int tx = m_tx0; tx < m_tx1; ++tx)
            m_target.tileCopy(m_first + tx, m_local, tx);
    }

private:
    DataChannel& m_target;
    int m_first;
    int m_tx0, m_tx1;
    DataChannel m_local;
};

// A pass's work item: tile columns tx0..tx1-1 of tile row ty. The passes cut
// each tile row into a few groups of columns, so that the threads finish a
// pass nearly together (a whole tile row of the recombination takes about
// 3 ms on one thread of the 6000 x 4000 benchmark).
struct StripPart {
    int ty, tx0, tx1;
};

constexpr int kPassColumnGroups = 4;

int columnGroups(const DataChannel& c)
{
    return std::max(1, std::min(kPassColumnGroups, c.tileGrid().width));
}

int partCount(const DataChannel& c)
{
    return c.tileGrid().height * columnGroups(c);
}

StripPart partOf(const DataChannel& c, int item)
{
    const int groups = columnGroups(c);
    const int across = c.tileGrid().width;
    const int part = item % groups;
    return {item / groups, across * part / groups, across * (part + 1) / groups};
}

// A tile's samples as runs for the row kernels: a tile 64 samples wide is one
// run (its rows follow each other), a narrower one a run per row; run i starts
// at sample 64 i.
struct TileRuns {
    int runs, run;
};

TileRuns tileRuns(int w, int h)
{
    return w == 64 ? TileRuns{1, 64 * h} : TileRuns{h, w};
}

// The luminance kernel of a sample type.
inline void luminanceRow(const Modes::Simd::FlfKernels& k, float* out, const uint8_t* const* ch, int count, int n)
{
    k.luminanceRow8(out, ch, count, n);
}
inline void luminanceRow(const Modes::Simd::FlfKernels& k, float* out, const uint16_t* const* ch, int count, int n)
{
    k.luminanceRow16(out, ch, count, n);
}
inline void luminanceRow(const Modes::Simd::FlfKernels& k, float* out, const float* const* ch, int count, int n)
{
    k.luminanceRowFloat(out, ch, count, n);
}

// The luminance of the tiles of one strip part, through the row kernels in
// the tiles' runs.
template <class T>
void luminanceStrip(const Space& sp, const std::vector<const DataChannel*>& src, DataChannel& lum,
                    const StripPart& p)
{
    const Modes::Simd::FlfKernels& k = Modes::Simd::currentFlfKernels();
    const int ty = p.ty;
    const int count = static_cast<int>(std::min<size_t>(src.size(), 4));
    StripTiles strip(lum, ty, p.tx0, p.tx1);
    for (int tx = p.tx0; tx < p.tx1; ++tx) {
        const int index = lum.tileIndex(tx, ty);
        const Ombri::RectT<int> r = lum.tileRect(index);
        const int w = r.right - r.left, h = r.bottom - r.top;
        std::vector<DataChannel::TileReadOnly> in;
        in.reserve(src.size());
        for (const DataChannel* c : src)
            in.emplace_back(c, index);
        DataChannel::TileReadWrite out(&strip.local(), tx, DataChannel::TileReadWrite::QuickProbe,
                                       DataChannel::TileReadWrite::WholeTile);
        float* l = reinterpret_cast<float*>(out.data);
        if (sp.space == ColorSpace::None) {
            for (int y = 0; y < h; ++y)
                std::fill(l + y * 64, l + y * 64 + w, 0.0f);
            continue;
        }
        const auto [runs, run] = tileRuns(w, h);
        for (int i = 0; i < runs; ++i) {
            const T* rows[4] = {nullptr, nullptr, nullptr, nullptr};
            for (int c = 0; c < count; ++c)
                rows[c] = reinterpret_cast<const T*>(in[static_cast<size_t>(c)].data) + i * 64;
            luminanceRow(k, l + i * 64, rows, count, run);
        }
    }
    strip.install();
}

template <class T>
bool luminancePass(const Space& sp, const std::vector<const DataChannel*>& src, DataChannel& lum,
                   ProgressData* progress, double width, int threads)
{
    return runStrips(progress, width, partCount(lum), threads,
                     [&](int item) { luminanceStrip<T>(sp, src, lum, partOf(lum, item)); });
}

// The 3000-bin histogram of the filtered luminance over min..min+range; the
// bin is clamped to 0..2999, NaN to 0. Counts are 64-bit.
bool histogramPass(const DataChannel& flt, float mn, float range, std::vector<int64_t>& hist, ProgressData* progress,
                   double width, int threads)
{
    std::mutex m;
    const Modes::Simd::FlfKernels& k = Modes::Simd::currentFlfKernels();
    return runStrips(progress, width, partCount(flt), threads, [&](int item) {
        const StripPart p = partOf(flt, item);
        // Four counts per bin, one for each of four neighbouring pixels: a run
        // of pixels in one bin then adds to four counters in turn, rather than
        // to one counter whose every addition waits for the last. The counts
        // are 32-bit, to keep the four sets small, and go into the 64-bit sums
        // long before they could overflow.
        std::vector<uint32_t> lanes(4 * size_t(kBins), 0);
        std::vector<int64_t> local(kBins, 0);
        auto flush = [&] {
            for (size_t i = 0; i < size_t(kBins); ++i) {
                local[i] += int64_t(lanes[i]) + lanes[kBins + i] + lanes[2 * kBins + i] + lanes[3 * kBins + i];
                lanes[i] = lanes[kBins + i] = lanes[2 * kBins + i] = lanes[3 * kBins + i] = 0;
            }
        };
        int64_t pending = 0;
        alignas(16) int bins[64];
        for (int tx = p.tx0; tx < p.tx1; ++tx) {
            const int index = flt.tileIndex(tx, p.ty);
            const Ombri::RectT<int> r = flt.tileRect(index);
            DataChannel::TileReadOnly t(&flt, index);
            const float* f = reinterpret_cast<const float*>(t.data);
            const int w = r.right - r.left;
            for (int y = 0; y < r.bottom - r.top; ++y) {
                k.binRow(bins, f + y * 64, w, mn, range);
                int x = 0;
                for (; x + 4 <= w; x += 4) {
                    ++lanes[size_t(bins[x])];
                    ++lanes[size_t(kBins + bins[x + 1])];
                    ++lanes[size_t(2 * kBins + bins[x + 2])];
                    ++lanes[size_t(3 * kBins + bins[x + 3])];
                }
                for (; x < w; ++x)
                    ++lanes[size_t(bins[x])];
            }
            pending += int64_t(w) * (r.bottom - r.top);
            if (pending >= (int64_t(1) << 31)) {
                flush();
                pending = 0;
            }
        }
        flush();
        std::lock_guard<std::mutex> lock(m);
        for (int i = 0; i < kBins; ++i)
            hist[static_cast<size_t>(i)] += local[static_cast<size_t>(i)];
    });
}

// The recombination kernel of a sample type (power 1).
inline void recombineRow(const Modes::Simd::FlfKernels& k, uint8_t* d, const uint8_t* v, const float* y,
                         const float* f, int n, bool complement)
{
    k.recombineRow8(d, v, y, f, n, complement);
}
inline void recombineRow(const Modes::Simd::FlfKernels& k, uint16_t* d, const uint16_t* v, const float* y,
                         const float* f, int n, bool complement)
{
    k.recombineRow16(d, v, y, f, n, complement);
}
inline void recombineRow(const Modes::Simd::FlfKernels& k, float* d, const float* v, const float* y, const float* f,
                         int n, bool complement)
{
    k.recombineRowFloat(d, v, y, f, n, complement);
}

// Writes every colour channel of the tiles of one strip into `out`. Per pixel
// the divisor y = lum + 0.01 and the stretched luminance f are computed once
// for all channels; the CMYK complement and the unit power are template
// arguments, so that the per-sample loop has no branch on them. Counted with
// callgrind on the 1280 x 1024 8-bit RGB preview: 181 million instructions in
// the pass with the branches and the stretch per channel, 85 million so. With
// the power 1 (the default) the rows go through the row kernels, four samples
// at a time on the vector tier: on the 6000 x 4000 benchmark the pass took
// 490 to 580 ms on one thread and about 83 ms on eight with the scalar loop,
// 190 to 230 and 35 to 40 ms so.
template <class T, bool Complement, bool UnitPower>
void recombinationStrip(const std::vector<const DataChannel*>& src, std::vector<DataChannel>& out,
                        const DataChannel& lum, const DataChannel& flt, const Stretch& stretch, float s,
                        const StripPart& p)
{
    const Modes::Simd::FlfKernels& k = Modes::Simd::currentFlfKernels();
    const int ty = p.ty;
    alignas(16) float ys[64 * 64];
    alignas(16) float fs[64 * 64];
    std::vector<StripTiles> strips;
    strips.reserve(out.size());
    for (DataChannel& c : out)
        strips.emplace_back(c, ty, p.tx0, p.tx1);
    for (int tx = p.tx0; tx < p.tx1; ++tx) {
        const int index = lum.tileIndex(tx, ty);
        const Ombri::RectT<int> r = lum.tileRect(index);
        const int w = r.right - r.left, h = r.bottom - r.top;
        const auto [runs, run] = tileRuns(w, h);
        {
            DataChannel::TileReadOnly tl(&lum, index), tf(&flt, index);
            const float* l = reinterpret_cast<const float*>(tl.data);
            const float* f = reinterpret_cast<const float*>(tf.data);
            for (int i = 0; i < runs; ++i)
                k.recombineTermsRow(ys + i * 64, fs + i * 64, l + i * 64, f + i * 64, run, stretch);
        }
        for (size_t c = 0; c < src.size(); ++c) {
            DataChannel::TileReadOnly in(src[c], index);
            DataChannel::TileReadWrite o(&strips[c].local(), tx, DataChannel::TileReadWrite::QuickProbe,
                                         DataChannel::TileReadWrite::WholeTile);
            const T* v = reinterpret_cast<const T*>(in.data);
            T* d = reinterpret_cast<T*>(o.data);
            if (UnitPower) {
                for (int i = 0; i < runs; ++i)
                    recombineRow(k, d + i * 64, v + i * 64, ys + i * 64, fs + i * 64, run, Complement);
                continue;
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int i = y * 64 + x;
                    d[i] = recombine<T, Complement, UnitPower>(readSample(v[i]), ys[i], fs[i], s);
                }
        }
    }
    for (StripTiles& t : strips)
        t.install();
}

template <class T>
bool recombinationPass(const Space& sp, const std::vector<const DataChannel*>& src, std::vector<DataChannel>& out,
                       const DataChannel& lum, const DataChannel& flt, const Stretch& stretch, float s,
                       ProgressData* progress, double width, int threads)
{
    const bool complement = sp.space == ColorSpace::CMYK;
    const bool unit = s == 1.0f;
    return runStrips(progress, width, partCount(lum), threads, [&](int item) {
        const StripPart p = partOf(lum, item);
        if (complement && unit)
            recombinationStrip<T, true, true>(src, out, lum, flt, stretch, s, p);
        else if (complement)
            recombinationStrip<T, true, false>(src, out, lum, flt, stretch, s, p);
        else if (unit)
            recombinationStrip<T, false, true>(src, out, lum, flt, stretch, s, p);
        else
            recombinationStrip<T, false, false>(src, out, lum, flt, stretch, s, p);
    });
}

// The least and greatest sample of the filtered luminance (NaN left out),
// starting from 1 and 0 as the processor filter gives them; for the GPU route.
bool extremesPass(const DataChannel& flt, FilterExtremes& ex, ProgressData* progress, double width, int threads)
{
    std::mutex m;
    const int across = flt.tileGrid().width;
    return runStrips(progress, width, flt.tileGrid().height, threads, [&](int ty) {
        FilterExtremes local;
        for (int tx = 0; tx < across; ++tx) {
            const int index = flt.tileIndex(tx, ty);
            const Ombri::RectT<int> r = flt.tileRect(index);
            DataChannel::TileReadOnly t(&flt, index);
            const float* f = reinterpret_cast<const float*>(t.data);
            for (int y = 0; y < r.bottom - r.top; ++y)
                for (int x = 0; x < r.right - r.left; ++x) {
                    const float v = f[y * 64 + x];
                    if (v < local.min)
                        local.min = v;
                    if (v > local.max)
                        local.max = v;
                }
        }
        std::lock_guard<std::mutex> lock(m);
        ex.min = std::min(ex.min, local.min);
        ex.max = std::max(ex.max, local.max);
    });
}

// The stretched filtered luminance as a channel of its own, which the GPU
// recombination uploads.
bool stretchPass(const DataChannel& flt, DataChannel& out, const Stretch& stretch, ProgressData* progress,
                 double width, int threads)
{
    const int across = flt.tileGrid().width;
    return runStrips(progress, width, flt.tileGrid().height, threads, [&](int ty) {
        for (int tx = 0; tx < across; ++tx) {
            const int index = flt.tileIndex(tx, ty);
            const Ombri::RectT<int> r = flt.tileRect(index);
            DataChannel::TileReadOnly t(&flt, index);
            DataChannel::TileReadWrite o(&out, index, DataChannel::TileReadWrite::QuickProbe,
                                         DataChannel::TileReadWrite::WholeTile);
            const float* f = reinterpret_cast<const float*>(t.data);
            float* d = reinterpret_cast<float*>(o.data);
            for (int y = 0; y < r.bottom - r.top; ++y)
                for (int x = 0; x < r.right - r.left; ++x)
                    d[y * 64 + x] = stretch(f[y * 64 + x]);
        }
    });
}

template <class T>
bool runCore(const DataStorage::DataPyramid& source, const s_clarifexFastLaplaceOpt& opt, const Space& sp,
             DataStorage::PixelPlane& destination, ProgressData* progress, QString& message, bool cpuOnly,
             int threads)
{
    ProgressStage stage(progress);
    const Ombri::SizeT<int> size = source.level(0).size;
    const int type = source.level(0).channelType(Channel::None);

    std::vector<const DataChannel*> src;
    for (Channel c : sp.channels) {
        const DataChannel* ch = source.channelReadOnly(c);
        const DataChannel* dst = destination.channelReadOnly(c);
        if (!ch || !(ch->size() == size) || ch->type() != type || !dst || !(dst->size() == size) ||
            dst->type() != type)
            return false;
        src.push_back(ch);
    }

    // Luminance.
    DataChannel lum(size, ctFloat);
    if (!luminancePass<T>(sp, src, lum, progress, 1.0 / 63, threads))
        return false;
    // The switched-off luminance variant's step.
    stage.nextStep(1.0 / 63);
    if (stage.cancelled())
        return false;

    // Filter.
    stage.nextStep(50.0 / 63);
    if (stage.cancelled())
        return false;
    GPGPU::OpenCLlayout& layer = GPGPU::OpenCLlayout::Inst();
    DataChannel flt;
    FilterExtremes ex;
    const bool gpuFilter =
        !cpuOnly && layer.get_useGPU() && GPGPU::ClarifexFitsDevice(size.width, size.height, layer.globalMemSize);
    if (gpuFilter) {
        flt = DataChannel(size, ctFloat);
        GPGPU::ClarifexGPUFilter gpu;
        if (!gpu.Fast_Local_Laplacian_Filter(lum, flt, opt.sigma_blur, opt.detail_fine, opt.detail_coarse,
                                             opt.num_discr, progress))
            return false;
    } else {
        Fast_Local_Laplacian_Filter(lum, flt, opt.sigma_blur, opt.detail_fine, opt.detail_coarse, opt.num_discr,
                                    progress, threads, &ex);
    }
    if (stage.cancelled() || !(flt.size() == size))
        return false;

    // Stretch: extremes, histogram, clip points; the stretch itself is applied
    // per sample in the recombination.
    stage.nextStep(1.0 / 63);
    if (stage.cancelled())
        return false;
    Stretch stretch;
    {
        ProgressStage sub(progress);
        // The processor filter's last pass gives the extremes on its way.
        sub.nextStep(0.1);
        if (stage.cancelled())
            return false;
        if (gpuFilter && !extremesPass(flt, ex, progress, 0.1, threads))
            return false;
        // Equal extremes; or none at all (every sample NaN, as when every
        // luminance overflowed), which leaves them at their starting values.
        if (!(ex.min < ex.max)) {
            if (progress && !progress->cancel.load())
                message = QString::fromLatin1(kMonotoneMessage);
            return false;
        }
        const float range = ex.max - ex.min;
        std::vector<int64_t> hist(kBins, 0);
        if (!histogramPass(flt, ex.min, range, hist, progress, 0.3, threads))
            return false;
        const int64_t pixels = static_cast<int64_t>(size.width) * size.height;
        const ClipBins clips = ClarifexStretch::clipBins(hist.data(), pixels, opt.pr1, opt.pr2);
        stretch = Stretch::between(ex.min, ex.max, clips, opt.pr_down);
        sub.nextStep(0.6);
    }

    // The recombination on the GPU takes the stretched luminance as a channel
    // and installs its results itself, only when it finished.
    if (!cpuOnly && layer.get_useGPU()) {
        DataChannel stretched(size, ctFloat);
        if (!stretchPass(flt, stretched, stretch, progress, 0.0, threads))
            return false;
        stage.nextStep(10.0 / 63);
        if (stage.cancelled())
            return false;
        GPGPU::ClarifexGPUFilter gpu;
        return gpu.ImageFLSyntheses(source, destination, &lum, &stretched, opt.s, opt.pr_down, progress);
    }

    // Recombination into copies that share the destination's tiles; they
    // replace the destination's channels only when the pass is complete.
    std::vector<DataChannel> out;
    out.reserve(sp.channels.size());
    for (Channel c : sp.channels)
        out.emplace_back(*destination.channelReadOnly(c));
    if (!recombinationPass<T>(sp, src, out, lum, flt, stretch, opt.s, progress, 10.0 / 63, threads))
        return false;
    // Swapped in: the copies hold every tile of the result, and a private copy
    // of a shared destination channel followed by a copy of the result took
    // about 9 ms of the 6000 x 4000 core on 8 threads, on the calling thread.
    for (size_t i = 0; i < sp.channels.size(); ++i)
        destination.channelWriteOnly(sp.channels[i])->swap(out[i]);
    // The luminance, the filtered luminance and what the destination held
    // before go back to the allocator on the pool's threads: about 14 ms on one
    // thread or eight for the first two when they were freed a channel per
    // thread.
    std::vector<DataChannel*> done = {&lum, &flt};
    for (DataChannel& c : out)
        done.push_back(&c);
    FlfDetail::releaseChannels(done, threads);
    return true;
}

} // namespace

bool EnhanceFastLaplaceCore(const DataStorage::DataPyramid& source, const s_clarifexFastLaplaceOpt& options,
                            DataStorage::PixelPlane& destination, ProgressData* progress, QString& message,
                            bool cpuOnly, bool altLuminance, int threads)
{
    (void)altLuminance;
    if (source.levelCount() == 0)
        return false;
    const DataStorage::PyramidLevel& base = source.level(0);
    if (base.size.width <= 0 || base.size.height <= 0)
        return false;
    const s_clarifexFastLaplaceOpt opt = options.sanitised();
    const Space sp = spaceOf(base.channelSet(DataStorage::cfColor | DataStorage::cfAuxiliary).colorSpace());
    switch (base.channelType(Channel::None)) {
    case ctUInt8: return runCore<uint8_t>(source, opt, sp, destination, progress, message, cpuOnly, threads);
    case ctUInt16: return runCore<uint16_t>(source, opt, sp, destination, progress, message, cpuOnly, threads);
    case ctFloat: return runCore<float>(source, opt, sp, destination, progress, message, cpuOnly, threads);
    default: return false;
    }
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
