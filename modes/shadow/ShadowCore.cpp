/*
 * Corrects one rectangle in stages: measure the image, apply the amounts per pixel, stretch
 * between the black and white points. ShadowCore looks at cache.valid and cache.radius to decide
 * how much measuring a call repeats, then sends the pixel work to the installed GPU route or to
 * the CPU functions. CMYK images are worked on in the cache's Lab copy and converted back at the
 * end, while other images are corrected directly in the output plane. Cancellation is polled
 * between stages, and the cache is marked so that an interrupted measurement is redone by the next
 * call.
 */
#include "modes/shadow/ShadowCore.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "GPGPU/OCLlayout.h"
#include "datastorage/colorbridge/PlaneTransfersCMM.h"
#include "datastorage/core/ProgressStage.h"
#include "datastorage/planes/ScaleData.h"
#include "modes/shadow/ShadowGPUFilter.h"
#include "modes/shadow/ShadowStat.h"
#include "modes/shadow/ShadowTiles_p.h"

namespace Ombri {
namespace Document {
namespace Filters {

using DataStorage::Channel;
using DataStorage::ChannelSet;
using DataStorage::ColorSpace;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;

namespace coreDetail {
// The OpenCL route: taken while the layer has the GPU on; one filter per call.
class OpenCLRoute : public ShadowGpuPath {
public:
    // Asked again for each rectangle, so switching the GPU on or off takes effect at the next call
    // without installing another route.
    bool useGPU() const override { return GPGPU::OpenCLlayout::Inst().get_useGPU(); }
    bool process(PixelPlane& plane, const DataChannel& avgLum, const RectT<int>& rect, const SL_Param* params,
                 bool isCustom, float bottom, float top, ProgressData* progress) override
    {
        GPGPU::ShadowGPUFilter filter;
        return filter.ShadowSL_process(plane, avgLum, rect, params, isCustom, true, bottom, top, progress);
    }
};
OpenCLRoute openCLRoute;
// The atomic covers the pointer alone, not the object behind it: an installed route has to outlive
// any ShadowCore call that may have loaded it.
std::atomic<ShadowGpuPath*> gpuPath{&openCLRoute};

// A radius that no record carries, set while avgLum is being recomputed.
constexpr float kRadiusInFlux = -1.0f;

int tiles(const RectT<int>& r)
{
    return ShadowTiles::clampedCount(ShadowTiles::tileCount(r));
}

// The steps calc_avg makes over an image: one per 4096 samples, the rest
// carried from block to block. Taken as the step's total so that the step
// reaches its whole share when the average is done.
int averageSteps(const SizeT<int>& size)
{
    // The product is formed in long long because width times height can exceed int. A 1000 x 1000
    // image gives 244 steps; one of 50 x 50 would give 0 and is raised to 1.
    return ShadowTiles::clampedCount(std::max(1LL, static_cast<long long>(size.width) * size.height / 4096));
}

// A null progress counts as not cancelled, so callers without progress run to the end.
bool cancelled(const ProgressData* p)
{
    return p && p->cancel.load();
}
} // namespace coreDetail

ShadowGpuPath::~ShadowGpuPath() = default;

// Ownership does not move: nothing here deletes a route, and the first call returns the built-in
// OpenCL one, which the caller needs in order to restore it.
ShadowGpuPath* setShadowGpuPath(ShadowGpuPath* path)
{
    return coreDetail::gpuPath.exchange(path);
}

s_shadowCache::s_shadowCache() = default;

void s_shadowCache::reset()
{
    valid = false;
    // Swapping with a temporary hands the old pyramid to that temporary, which is destroyed at the
    // end of the statement.
    DataStorage::DataPyramid().swap(labPyramid);
    labPlane = PixelPlane();
    sumLum = DataChannel();
    avgLum = DataChannel();
    bottom = 0.0f;
    top = 0.0f;
    radius = 0.0f;
    blockOptions.clear();
    imageOptions = s_shadowOpt::cleared();
}

bool ShadowCore(const RectT<int>& rect, const DataStorage::DataPyramid& pyramid, const s_shadowOpt& options,
                PixelPlane& plane, s_shadowCache& cache, ProgressData* progress, QString& errorText, bool cpuOnly)
{
    (void)errorText;
    using coreDetail::cancelled;
    using coreDetail::tiles;
    // An image without levels counts as finished; plane and cache stay as they were.
    if (pyramid.levelCount() == 0)
        return true;
    DataStorage::ProgressStage stage(progress);
    const DataStorage::PyramidLevel& base = pyramid.level(0);
    const SizeT<int> size = base.size;
    const DataStorage::ChannelFilter colorAndAlpha = DataStorage::cfColor | DataStorage::cfAuxiliary;

    // 2. The output fits level 0.
    bool replaced = false;
    // After this the plane matches level 0 in format and size, which the rectangle copies below
    // rely on. A replaced plane already holds the source, so the default record can skip its own
    // copy.
    if (plane.pixelFormat(DataStorage::cfAll) != base.pixelFormat(colorAndAlpha) || !(plane.size == size)) {
        plane = base;
        replaced = true;
    }
    const RectT<int> r = rect.intersected(RectT<int>(size));
    const RectT<int> area = r.isEmpty() || r.left < 0 || r.top < 0 ? RectT<int>() : r;

    s_shadowOpt opt = options;
    // Clamping comes before the comparison with the default, so a record that only becomes the
    // default once in range also takes the short way out.
    clampShadowOptions(opt);
    // 3. The default record: the source itself.
    if (opt == s_shadowOpt()) {
        if (!replaced && !area.isEmpty())
            DataStorage::copy(plane, base, plane.channelSet(DataStorage::cfAll), area, area.topLeft());
        return true;
    }
    // True when no colour class has a shadow or light amount. The pixel pass is then skipped,
    // though the average is still brought up to date, because the cache has one state for all its
    // measurements.
    bool levelsOnly = true;
    for (const s_shadowAmount& a : opt.amounts)
        levelsOnly = levelsOnly && a.shadow == 0 && a.light == 0;

    // 5. The working pyramid and plane.
    const ColorSpace cs = base.channelSet(colorAndAlpha).colorSpace();
    const bool cmyk = cs == ColorSpace::CMYK;
    const float radius = static_cast<float>(opt.radius);
    // The share of the progress left for the pixel work: 1.0 when nothing is measured, 0.3 after a
    // full measurement (0.7), 0.7 after a new average alone (0.3).
    double pixelWeight = 1.0;

    // The cache is written here without a lock, so two calls that may measure must not share one
    // at the same time.
    if (!cache.valid) {
        // 6. Measuring.
        if (cmyk) {
            DataStorage::DataPyramid lab(ChannelSet::standardChannels(ColorSpace::Lab, false), DataStorage::ctFloat,
                                         size, SmartPtr<CMM::cProfile>());
            lab.swap(cache.labPyramid);
            DataStorage::copy(cache.labPyramid, pyramid, RectT<int>(size), PointT<int>(0, 0));
            cache.labPlane = cache.labPyramid;
        }
        const DataStorage::DataPyramid& work = cmyk ? cache.labPyramid : pyramid;
        const DataStorage::PyramidLevel& level = work.level(0);
        const ChannelSet channels = level.channelSet(colorAndAlpha);
        cache.sumLum = DataChannel(size, DataStorage::ctFloat);
        cache.avgLum = DataChannel(size, DataStorage::ctFloat);
        // Until the measurement completes, valid stays false and the radius matches no record, so
        // leaving early on a cancel makes the next call start over.
        cache.radius = coreDetail::kRadiusInFlux;
        if (progress) {
            if (cancelled(progress))
                return false;
            stage.nextStep(0.7);
            const RectT<int> all(size);
            const SizeT<int> statSize = shadowStatisticsSize(size);
            const long long total = static_cast<long long>(tiles(all)) + tiles(RectT<int>(statSize)) +
                                    channels.size() + coreDetail::averageSteps(size);
            stage.setTotal(ShadowTiles::clampedCount(total));
        }
        // 6.4 The statistics image.
        PixelPlane statistics;
        const SizeT<int> statSize = shadowStatisticsSize(size);
        // When the statistics size equals the image size the level is used as it is, and the steps
        // counted for its channels are made at once to keep the total right.
        if (statSize == size) {
            statistics = level;
            stage.step(channels.size());
        } else {
            statistics = PixelPlane(level.pixelFormat(colorAndAlpha), statSize, work.profileRef());
            for (Channel c : channels) {
                DataChannel* d = statistics.channelReadWrite(c);
                const DataChannel* s = work.channelReadOnly(c);
                if (d && s)
                    DataStorage::scaleData(DataStorage::Bilinear, *d, *s, RectT<int>(statSize), RectT<int>(size),
                                           nullptr);
                // Stepped even when a channel was missing on one side, since the total counts each
                // channel.
                stage.step();
                if (cancelled(progress))
                    break;
            }
        }
        if (!cancelled(progress))
            calc_stat(statistics, RectT<int>(statSize), cache.bottom, cache.top, progress);
        if (cancelled(progress))
            return false;
        const float zero = 0.0f;
        cache.sumLum.fillRect(RectT<int>(size), &zero);
        calc_rect_sum_lum(cache.sumLum, work, progress);
        if (!cancelled(progress))
            calc_avg(cache.avgLum, cache.sumLum, opt.radius, progress);
        if (cancelled(progress))
            return false;
        // Radius and valid are set last, after the final cancel check, so a half-summed average is
        // not taken for a finished one.
        cache.radius = radius;
        cache.valid = true;
        pixelWeight = 1.0 - 0.7;
    } else if (cache.radius != radius) {
        // 7. Another radius: the average alone.
        stage.nextStep(0.3);
        stage.setTotal(coreDetail::averageSteps(size));
        // Here valid stays true, as points and luminance still hold. If the average is cancelled,
        // the radius remains -1, which differs from anything in 1..60, so the next call recomputes
        // it.
        cache.radius = coreDetail::kRadiusInFlux;
        calc_avg(cache.avgLum, cache.sumLum, opt.radius, progress);
        if (cancelled(progress))
            return false;
        cache.radius = radius;
        pixelWeight = 0.7;
    }

    PixelPlane& working = cmyk ? cache.labPlane : plane;
    const DataStorage::DataPyramid& work = cmyk ? cache.labPyramid : pyramid;
    // An empty rectangle still leaves the cache filled, so such a call can serve to measure in
    // advance.
    if (area.isEmpty())
        return !cancelled(progress);

    if (levelsOnly) {
        // 8. The stretch alone.
        stage.nextStep(pixelWeight);
        stage.setTotal(tiles(area));
        DataStorage::copy(working, work.level(0), working.channelSet(DataStorage::cfAll), area, area.topLeft());
        do_clip(working, area, progress, cache.bottom, cache.top);
    } else {
        // 9. The pixel pass and the stretch.
        SL_Param params[HueCount];
        bool isCustom = false;
        for (int i = 0; i < HueCount; ++i) {
            // Percent to fraction: an amount of 25 becomes 0.25.
            params[i].nShadowAmount = static_cast<float>(opt.amounts[size_t(i)].shadow) / 100.0f;
            params[i].nLightAmount = static_cast<float>(opt.amounts[size_t(i)].light) / 100.0f;
            // Becomes true once any class differs from class 0. With 50/20 in each class it stays
            // false; changing one of them to 51/20 sets it.
            isCustom = isCustom || opt.amounts[size_t(i)].shadow != opt.amounts[0].shadow ||
                       opt.amounts[size_t(i)].light != opt.amounts[0].light;
        }
        stage.nextStep(pixelWeight);
        // Each tile is counted twice, once for the pixel pass and once for the stretch.
        stage.setTotal(ShadowTiles::clampedCount(2LL * tiles(area)));
        // The source is copied in afresh because the working plane may still hold the result of an
        // earlier call, and the amounts would otherwise be applied on top of it.
        DataStorage::copy(working, work.level(0), working.channelSet(DataStorage::cfAll), area, area.topLeft());
        ShadowGpuPath* gpu = cpuOnly ? nullptr : coreDetail::gpuPath.load();
        if (gpu && gpu->useGPU()) {
            // The route does the stretch as well, hence no do_clip on this branch. A failure ends
            // the call without trying the CPU.
            if (!gpu->process(working, cache.avgLum, area, params, isCustom, cache.bottom, cache.top, progress))
                return false;
        } else {
            SL_process_plain(working, cache.avgLum, area, params, isCustom, progress);
            if (!cancelled(progress))
                do_clip(working, area, progress, cache.bottom, cache.top);
        }
    }
    if (cancelled(progress))
        return false;
    // Just the rectangle is converted back to CMYK; the rest of the plane keeps its pixels.
    if (cmyk)
        DataStorage::copy(plane, PixelPlane(cache.labPlane), area, area.topLeft());
    return !cancelled(progress);
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
