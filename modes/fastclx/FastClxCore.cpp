#include "modes/fastclx/FastClxCore.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

#include "GPGPU/OCLlayout.h"
#include "datastorage/colorbridge/PlaneTransfersCMM.h"
#include "datastorage/core/ProgressStage.h"
#include "datastorage/imaging/GaussBlur.h"
#include "datastorage/processing/DataProcessing.h"
#include "modes/fastclx/FastClxGPUFilter.h"
#include "modes/fastclx/FastClx_FloatDataProcessing.h"

namespace Ombri {
namespace Document {
namespace Filters {

using DataStorage::Channel;
using DataStorage::ChannelSet;
using DataStorage::ColorSpace;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;

namespace fastClxCoreDetail {
// The OpenCL route: taken while the layer has the GPU on; one filter per call.
class OpenCLRoute : public FastClxGpuPath {
public:
    bool useGPU() const override { return GPGPU::OpenCLlayout::Inst().get_useGPU(); }
    bool process(const DataStorage::DataPyramid& source, PixelPlane& working, const RectT<int>& rect,
                 const s_FastClxOpt& opt, ProgressData* progress) override
    {
        GPGPU::FastClxGPUFilter filter;
        return filter.FastClx_process(source, working, rect, opt, progress);
    }
};
OpenCLRoute g_openCLRoute;
std::atomic<FastClxGpuPath*> g_gpuPath{&g_openCLRoute};

bool cancelled(const ProgressData* p)
{
    return p && p->cancel.load();
}

// Float samples copied into the pass: NaN gives 0, +inf 1, -inf 0. The blur
// keeps running sums, so one NaN would spread along its rows and columns.
class FiniteSamples : public DataStorage::BaseDataProcessing {
public:
    int argumentType(int index) const override { return index == 0 || index == 1 ? DataStorage::ctFloat : 0; }
    void eval1(void* result, const void* a1, const SizeT<int>& size, int) const override
    {
        float* out = static_cast<float*>(result);
        const float* in = static_cast<const float*>(a1);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const float v = in[y * 64 + x];
                out[y * 64 + x] = std::isnan(v) ? 0.0f : (std::isinf(v) ? (v > 0.0f ? 1.0f : 0.0f) : v);
            }
    }
};

Ombri::Detail::tRegion<int> regionOf(const RectT<int>& r)
{
    Ombri::Detail::tRegion<int> region;
    region = r;
    return region;
}

// A rectangle grown by `by` on every side and cut to (0, 0, size), in 64 bits.
RectT<int> grownInside(const RectT<int>& r, long long by, const SizeT<int>& size)
{
    const long long l = std::max<long long>(0, static_cast<long long>(r.left) - by);
    const long long t = std::max<long long>(0, static_cast<long long>(r.top) - by);
    const long long rr = std::min<long long>(size.width, static_cast<long long>(r.right) + by);
    const long long b = std::min<long long>(size.height, static_cast<long long>(r.bottom) + by);
    return RectT<int>(static_cast<int>(l), static_cast<int>(t), static_cast<int>(rr), static_cast<int>(b));
}

// The float planes of the bands: made once at the largest E of the pass and
// used by every band over (0, 0, E's size), so that the bands do not allocate
// (and fault in) four planes each. Every band writes all of E in `src` and
// then reads only what it wrote: the blurs take E as their bounds, the
// operation and the store read I.
struct BandPlanes {
    BandPlanes(const ChannelSet& channels, const SizeT<int>& largest)
        : src(channels, DataStorage::ctFloat, largest),
          fine(channels, DataStorage::ctFloat, largest),
          wide(channels, DataStorage::ctFloat, largest)
    {
    }
    PixelPlane src;
    PixelPlane fine;  // the fine blur, then the band's result in place
    PixelPlane wide;
};

// E: the band plus the wide blur's reach (m + 1) as far as the image goes.
RectT<int> bandOuter(const RectT<int>& inner, int margin, const SizeT<int>& imageSize)
{
    return grownInside(inner, static_cast<long long>(margin) + 1, imageSize);
}

// One band: `inner` (inside the image) computed into `staged`, whose (0, 0)
// is the image's `stagedOrigin`.
bool passBand(const DataStorage::PyramidLevel& level, bool floatSource, PixelPlane& staged,
              const PointT<int>& stagedOrigin, const ChannelSet& channels, const RectT<int>& inner, const s_FastClxOpt& opt, int margin, BandPlanes& planes,
              ProgressData* progress)
{
    DataStorage::ProgressStage stage(progress);
    // I: the band in E's coordinates, inside E.
    const RectT<int> outer = bandOuter(inner, margin, level.size);
    const SizeT<int> es(outer.width(), outer.height());
    const RectT<int> I(inner.left - outer.left, inner.top - outer.top, inner.right - outer.left,
                       inner.bottom - outer.top);
    const RectT<int> bounds(es);

    PixelPlane& src = planes.src;
    DataStorage::copy(src, level, channels, outer, PointT<int>(0, 0));
    if (floatSource) {
        const FiniteSamples finite;
        for (Channel c : channels) {
            DataStorage::DataChannel* ch = src.channelReadWrite(bounds, c);
            if (!ch)
                continue;
            DataStorage::DataProcessingResult res(*ch, regionOf(bounds));
            DataStorage::DataProcessing(finite, res, DataStorage::DataProcessingArgument(*ch));
        }
    }

    PixelPlane& fine = planes.fine;
    stage.nextStep(0.4);
    const float fineSigma[2] = {0.5f, 0.5f};
    DataStorage::ns_cltBlur::blurPlane(src, fine, fineSigma, I, channels, bounds, progress, true, true);
    if (cancelled(progress))
        return false;

    PixelPlane& wide = planes.wide;
    stage.nextStep(0.4);
    const float wideSigma[2] = {opt.radius, opt.radius};
    DataStorage::ns_cltBlur::blurPlane(src, wide, wideSigma, I, channels, bounds, progress, true, true);
    if (cancelled(progress))
        return false;

    // The result replaces the fine blur sample by sample: each sample is read
    // before it is written, and nothing reads the fine blur afterwards.
    const FastClx_FloatDataProcessing op(opt.amount, opt.shadows, opt.highlights);
    const double channelShare = 0.2 / std::max(1, channels.size());
    for (Channel c : channels) {
        stage.nextStep(channelShare);
        DataStorage::DataChannel* o = fine.channelReadWrite(I, c);
        const DataStorage::DataChannel* w = wide.channelReadOnly(c);
        const DataStorage::DataChannel* s = src.channelReadOnly(c);
        if (o && w && s) {
            DataStorage::DataProcessingResult res(*o, regionOf(I));
            DataStorage::DataProcessing(op, res, DataStorage::DataProcessingArgument(*o),
                                        DataStorage::DataProcessingArgument(*w),
                                        DataStorage::DataProcessingArgument(*s), progress);
        }
        if (cancelled(progress))
            return false;
    }
    // Converted to the plane's sample type by the storage's copy (nearest,
    // ties to even, saturating).
    DataStorage::copy(staged, fine, channels, I,
                      PointT<int>(inner.left - stagedOrigin.x, inner.top - stagedOrigin.y));
    return true;
}
// A rectangle over a small part of the plane is staged in a plane of its own
// over the rectangle's tiles and copied in when every band is done. A shallow
// copy of the whole plane would copy its tile tables on the first write and
// release them again, work in proportion to the plane rather than to the
// rectangle. A large rectangle shares the plane's tiles instead, so that no
// second plane of its size is held.
bool stageApart(const PixelPlane& working, const RectT<int>& area)
{
    const long long tilesX = (static_cast<long long>(area.right) + 63) / 64 - area.left / 64;
    const long long tilesY = (static_cast<long long>(area.bottom) + 63) / 64 - area.top / 64;
    const long long planeTiles = static_cast<long long>(working.tileGrid.width) * working.tileGrid.height;
    return 4 * tilesX * tilesY <= planeTiles;
}

// The staging plane of `area`: the working plane's sample types for `channels`,
// from `origin` (the area's top-left corner down to whole tiles) on.
PixelPlane apartStaging(const PixelPlane& working, const ChannelSet& channels, const RectT<int>& area,
                        const PointT<int>& origin)
{
    PixelPlane staged;
    const SizeT<int> size(area.right - origin.x, area.bottom - origin.y);
    for (Channel c : channels) {
        const DataStorage::ChannelType type = working.channelType(c);
        if (type == 0)
            continue;
        if (staged.channelCount == 0)
            staged = PixelPlane(ChannelSet{c}, type, size);
        else
            staged.addChannel(c, type);
    }
    return staged;
}
} // namespace fastClxCoreDetail

using fastClxCoreDetail::cancelled;
using fastClxCoreDetail::g_gpuPath;
using fastClxCoreDetail::BandPlanes;
using fastClxCoreDetail::bandOuter;
using fastClxCoreDetail::passBand;
using fastClxCoreDetail::stageApart;
using fastClxCoreDetail::apartStaging;

FastClxGpuPath::~FastClxGpuPath() = default;

FastClxGpuPath* setFastClxGpuPath(FastClxGpuPath* path)
{
    return g_gpuPath.exchange(path);
}

s_FastClxCache::s_FastClxCache() = default;

void s_FastClxCache::reset()
{
    valid = false;
    DataStorage::DataPyramid().swap(labPyramid);
    labPlane = PixelPlane();
    blockOptions.clear();
    imageOptions = s_FastClxOpt::cleared();
}

int fastClxMargin(float radius)
{
    const float r = std::isfinite(radius) ? std::min(std::max(radius, 0.0f), kFastClxMaxRadius) : 0.0f;
    return std::max(2, static_cast<int>(std::ceil(3.0f * r)));
}

bool FastClxCpuPass(const DataStorage::DataPyramid& source, PixelPlane& working, const ChannelSet& channels,
                    const RectT<int>& rect, const s_FastClxOpt& options, ProgressData* progress, int bandRows)
{
    DataStorage::ProgressStage stage(progress);
    if (source.levelCount() == 0)
        return !cancelled(progress);
    const DataStorage::PyramidLevel& level = source.level(0);
    const RectT<int> area = rect.intersected(RectT<int>(working.size)).intersected(RectT<int>(level.size));
    if (area.isEmpty() || area.left < 0 || area.top < 0)
        return !cancelled(progress);
    const s_FastClxOpt opt = sanitisedFastClxOptions(options, "Prepress pass");
    const int margin = fastClxMargin(opt.radius);
    const int rows = std::max(1, bandRows);

    bool floatSource = false;
    for (Channel c : channels)
        floatSource = floatSource || level.channelType(c) == DataStorage::ctFloat;

    // Written band by band, installed only when every band is done.
    const bool apart = stageApart(working, area);
    const PointT<int> origin = apart ? PointT<int>(area.left & ~63, area.top & ~63) : PointT<int>(0, 0);
    PixelPlane staged = apart ? apartStaging(working, channels, area, origin) : PixelPlane(working);
    const long long height = area.height();
    // The largest E: a band of `rows` rows (or the whole area) grown on every
    // side, cut to the image.
    const long long tallest = std::min<long long>(height, rows) + 2 * (static_cast<long long>(margin) + 1);
    const SizeT<int> largest(bandOuter(area, margin, level.size).width(),
                             static_cast<int>(std::min<long long>(tallest, level.size.height)));
    BandPlanes planes(channels, largest);
    for (long long y0 = area.top; y0 < area.bottom; y0 += rows) {
        const long long y1 = std::min<long long>(area.bottom, y0 + rows);
        stage.nextStep(static_cast<double>(y1 - y0) / static_cast<double>(height));
        const RectT<int> band(area.left, static_cast<int>(y0), area.right, static_cast<int>(y1));
        if (!passBand(level, floatSource, staged, origin, channels, band, opt, margin, planes, progress))
            return false;
        if (cancelled(progress))
            return false;
    }
    if (apart)
        DataStorage::copy(working, staged, staged.channelSet(DataStorage::cfAll),
                          RectT<int>(area.left - origin.x, area.top - origin.y, area.right - origin.x,
                                     area.bottom - origin.y),
                          area.topLeft());
    else
        working = staged;
    return true;
}

bool FastClxCore(const RectT<int>& rect, const DataStorage::DataPyramid& source, const s_FastClxOpt& options,
                 PixelPlane& result, s_FastClxCache& cache, ProgressData* progress, QString& message, bool cpuOnly)
{
    (void)message;
    if (source.levelCount() == 0)
        return true;
    const DataStorage::PyramidLevel& base = source.level(0);
    const SizeT<int> size = base.size;
    const RectT<int> area = rect.intersected(RectT<int>(size));
    if (area.isEmpty() || area.left < 0 || area.top < 0)
        return true;
    const DataStorage::ChannelFilter colorAndAlpha = DataStorage::cfColor | DataStorage::cfAuxiliary;

    // 1. A result of the source's format and size.
    bool fresh = false;
    if (result.pixelFormat(DataStorage::cfAll) != base.pixelFormat(colorAndAlpha) || !(result.size == size)) {
        result = base;
        fresh = true;
    }

    const s_FastClxOpt opt = sanitisedFastClxOptions(options, "Prepress core");
    // 2. Nothing to do: the source itself.
    if (opt.amount == 0.0f && opt.shadows == 0.0f && opt.highlights == 0.0f) {
        if (!fresh)
            DataStorage::copy(result, base, result.channelSet(DataStorage::cfAll), area, area.topLeft());
        return true;
    }

    // 3. The working images.
    const bool cmyk = base.channelSet(colorAndAlpha).colorSpace() == ColorSpace::CMYK;
    // A cache left from another image (an owner that did not reset it) is
    // rebuilt rather than read.
    const bool labFits = cache.labPyramid.levelCount() > 0 && cache.labPyramid.level(0).size == size &&
                         cache.labPlane.size == size;
    if (cmyk && (!cache.valid || !labFits)) {
        DataStorage::DataPyramid lab(ChannelSet::standardChannels(ColorSpace::Lab, false), DataStorage::ctFloat, size,
                                     SmartPtr<CMM::cProfile>());
        lab.swap(cache.labPyramid);
        DataStorage::copy(cache.labPyramid, source, RectT<int>(size), PointT<int>(0, 0));
        // A plane of its own over the level's tiles: the passes write it, the
        // pyramid stays the source of every later run.
        cache.labPlane = PixelPlane(cache.labPyramid);
    }
    cache.valid = true;
    const DataStorage::DataPyramid& workSource = cmyk ? cache.labPyramid : source;
    PixelPlane& working = cmyk ? cache.labPlane : result;

    // 4. The route.
    bool ok = false;
    FastClxGpuPath* gpu = cpuOnly ? nullptr : g_gpuPath.load();
    if (gpu && gpu->useGPU()) {
        ok = gpu->process(workSource, working, area, opt, progress);
    } else {
        const ChannelSet colours = working.channelSet(DataStorage::cfColor);
        ChannelSet channels;
        switch (colours.colorSpace()) {
        case ColorSpace::Gray:
            channels.addChannel(Channel::Gray);
            break;
        case ColorSpace::RGB:
            channels.addChannel(Channel::Red);
            channels.addChannel(Channel::Green);
            channels.addChannel(Channel::Blue);
            break;
        case ColorSpace::Lab:
            channels.addChannel(Channel::L);
            break;
        default:
            throw std::runtime_error("Unexpected Color Space");
        }
        ok = FastClxCpuPass(workSource, working, channels, area, opt, progress);
    }

    // 5. Back to CMYK, only for a finished pass.
    if (ok && cmyk)
        DataStorage::copy(result, PixelPlane(cache.labPlane), area, area.topLeft());
    return ok;
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
