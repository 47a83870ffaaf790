/*
 * Blurs a rectangle of the pyramid's level 0 twice on the OpenCL device and combines samples and
 * blurs with the "FastClx" kernel. FastClx_process nests its loops as bands of rows, channels,
 * then megatiles; a megatile's samples go from a float plane to the device, through both blurs and
 * the kernel, and back into a result plane in the band's own coordinates. Failures travel as
 * std::runtime_error from fail() to one catch, which marks the progress object and the layer.
 * Kernel arguments are set by position, so their order here must match the kernel's parameter
 * list.
 */
#include "modes/fastclx/FastClxGPUFilter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "GPGPU/BlurGPUFilter.h"
#include "GPGPU/CompileTask.h"
#include "GPGPU/GpuKernel.h"
#include "GPGPU/OCLlayout.h"
#include "datastorage/colorbridge/PlaneTransfersCMM.h"
#include "datastorage/core/ProgressStage.h"
#include "modes/fastclx/FastClxCore.h"
#include "modes/fastclx/HalfCurve.h"

// Declared at global scope because Qt's resource compiler defines the function there; the same
// declaration inside Ombri would name a different function and fail to link.
int qInitResources_modes();

namespace Ombri {
namespace GPGPU {

using DataStorage::Channel;
using DataStorage::ChannelSet;
using DataStorage::ColorSpace;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;

namespace fastClxGpuDetail {

// The text ends up in lastFailure() through the catch in FastClx_process, so distinct texts tell
// the failing steps apart.
[[noreturn]] void fail(const char* text)
{
    throw std::runtime_error(text);
}

// Advances the index even when setting fails. sizeof(T) is what the kernel is told, so callers
// pass cl_ types of the width the kernel declares.
template <class T>
bool setValue(gpuKernel& k, cl_uint& i, const T& v)
{
    return k.SetArgument(i++, sizeof(T), &v);
}

// Uses up three argument slots: buffer, position and pitch. The description is taken relative to
// `origin`, so images covering different rectangles can be addressed from one common pixel.
bool setImage(gpuKernel& k, cl_uint& i, const gpuIOMemory& image, const PointT<int>& origin)
{
    const gpuIOMemory::Desc d = image.GetDesc(origin);
    const cl_mem buffer = image.buffer();
    return setValue(k, i, buffer) && setValue(k, i, d.pos) && setValue(k, i, d.pitch);
}

// A rectangle grown by `by` on every side and cut to (0, 0, size), in 64 bits.
RectT<int> grownInside(const RectT<int>& r, long long by, const SizeT<int>& size)
{
    // 64-bit sums keep a large `by` from overflowing int; the cut to the image brings the result
    // back into int range. With by = 10, a left edge of 4 becomes max(0, -6) = 0 and a right edge
    // of 95 in a width of 100 becomes 100.
    const long long l = std::max<long long>(0, static_cast<long long>(r.left) - by);
    const long long t = std::max<long long>(0, static_cast<long long>(r.top) - by);
    const long long rr = std::min<long long>(size.width, static_cast<long long>(r.right) + by);
    const long long b = std::min<long long>(size.height, static_cast<long long>(r.bottom) + by);
    return RectT<int>(static_cast<int>(l), static_cast<int>(t), static_cast<int>(rr), static_cast<int>(b));
}

// Float samples as the processor pass reads them: NaN 0, +inf 1, -inf 0; the
// blurs would spread one NaN along its rows and columns.
void makeFinite(DataChannel& channel)
{
    const SizeT<int> size = channel.size();
    // Rounded up so that a partly filled tile at the right or bottom edge counts: a width of 65
    // gives (65 + 63) / 64 = 2 tiles.
    const int tilesX = (size.width + 63) / 64, tilesY = (size.height + 63) / 64;
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            DataChannel::TileReadWrite t(&channel, ty * tilesX + tx);
            if (!t.data)
                continue;
            float* s = reinterpret_cast<float*>(t.data);
            // Goes over the full 64 x 64 samples, including those of an edge tile that lie beyond
            // the channel's size.
            for (int i = 0; i < 64 * 64; ++i) {
                const float v = s[i];
                if (!std::isfinite(v))
                    s[i] = std::isnan(v) ? 0.0f : (v > 0.0f ? 1.0f : 0.0f);
            }
        }
}

// A null progress object means the call cannot be cancelled.
bool cancelled(const DataStorage::ProgressData* p)
{
    return p && p->cancel.load();
}

} // namespace fastClxGpuDetail

void InitModesQrc()
{
    // A function-local static is initialised once, even when several threads arrive together, so
    // repeated calls do not register again.
    static const bool registered = [] {
        qInitResources_modes();
        return true;
    }();
    (void)registered;
}

void addRectModeKernels(CompileTask& task)
{
    InitModesQrc();
    task.AddKernel("ProcessPlain", 7);
    task.AddKernel("FastClx", 4);
}

void FastClxCurveBuffer(float amount, float shadows, float highlights, float out[kFastClxCurveFloats])
{
    const Document::Filters::FastClxCurves curves(amount, shadows, highlights);
    const Document::Filters::HalfCurveF* halves[2] = {&curves.lowerF, &curves.upperF};
    for (int h = 0; h < 2; ++h) {
        // Thirteen floats per half: split at 0, lower centre at 1, its coefficients at 2 to 6,
        // upper centre at 7, its coefficients at 8 to 12. The second half starts at 13, so its
        // last coefficient lands at 13 + 8 + 4 = 25, the end of the 26 floats.
        float* o = out + 13 * h;
        o[0] = halves[h]->split;
        o[1] = halves[h]->below.centre;
        for (int k = 0; k < 5; ++k)
            o[2 + k] = halves[h]->below.k[k];
        o[7] = halves[h]->above.centre;
        for (int k = 0; k < 5; ++k)
            o[8 + k] = halves[h]->above.k[k];
    }
}

// The layer is a borrowed pointer to the shared instance; the filter does not own it.
FastClxGPUFilter::FastClxGPUFilter() : megatile(512, 512), m_layer(&OpenCLlayout::Inst()) {}

FastClxGPUFilter::~FastClxGPUFilter() = default;

bool FastClxGPUFilter::FastClx_process(const DataStorage::DataPyramid& source, PixelPlane& working,
                                       const RectT<int>& rect, const Document::Filters::s_FastClxOpt& opt,
                                       DataStorage::ProgressData* progress, int bandRows)
{
    using fastClxGpuDetail::cancelled;
    using fastClxGpuDetail::fail;
    using fastClxGpuDetail::setImage;
    using fastClxGpuDetail::setValue;
    // Cleared first so that after a false result an empty text means cancelled and a filled one
    // means a failed step.
    m_lastFailure.clear();
    DataStorage::ProgressStage stage(progress);
    if (source.levelCount() == 0)
        return !cancelled(progress);
    const DataStorage::PyramidLevel& level = source.level(0);
    // Cut to both the target and the source, since the same coordinates are used in each. An empty
    // result counts as finished work, not as a failure.
    const RectT<int> area = rect.intersected(RectT<int>(working.size)).intersected(RectT<int>(level.size));
    if (area.isEmpty() || area.left < 0 || area.top < 0)
        return !cancelled(progress);

    try {
        ChannelSet channels;
        const ChannelSet colours = level.channelSet(DataStorage::cfColor);
        // Lab passes on L alone, so the plane's other two channels keep their values through the
        // staged copy.
        switch (colours.colorSpace()) {
        case ColorSpace::Gray: channels.addChannel(Channel::Gray); break;
        case ColorSpace::RGB: channels = colours; break;
        case ColorSpace::Lab: channels.addChannel(Channel::L); break;
        default: fail("Unexpected Color Space");
        }
        // Integer samples cannot hold NaN or infinity, so the clean-up pass is run just for float
        // channels.
        bool floatSource = false;
        for (Channel c : channels)
            floatSource = floatSource || level.channelType(c) == DataStorage::ctFloat;

        gpuKernel kernel("FastClx", 2);
        gpuIOMemory in, fineOut, wideOut, out;
        // Context, queue and access mode are set once here; the memory itself is created again for
        // each megatile at that tile's rectangle.
        in.SetParams(m_layer->context, m_layer->queue, CL_MEM_READ_ONLY, 4, 16, 1);
        fineOut.SetParams(m_layer->context, m_layer->queue, CL_MEM_READ_WRITE, 4, 16, 1);
        wideOut.SetParams(m_layer->context, m_layer->queue, CL_MEM_READ_WRITE, 4, 16, 1);
        out.SetParams(m_layer->context, m_layer->queue, CL_MEM_WRITE_ONLY, 4, 16, 1);

        const int margin = Document::Filters::fastClxMargin(opt.radius);
        // Each blur computes the processor's blur of the band, sample for
        // sample.
        BlurGPUFilter fine, wide;

        float curve[kFastClxCurveFloats];
        FastClxCurveBuffer(opt.amount, opt.shadows, opt.highlights, curve);
        gpuConstMemory curveBuffer;
        if (!curveBuffer.Create(m_layer->context, m_layer->queue, sizeof(curve)))
            fail("FastClx/FastClxGPUFilter, 222");
        if (!curveBuffer.Set(m_layer->queue, curve, sizeof(curve), 0))
            fail("FastClx/FastClxGPUFilter, 223");
        // Compared with exact zero, so a tiny strength such as 0.00001 still leaves the flag at 0.
        const cl_int identity = opt.shadows == 0.0f && opt.highlights == 0.0f ? 1 : 0;
        const cl_float amount = opt.amount;

        // Written band by band, installed only after the last megatile.
        PixelPlane staged(working);
        // At least one row, since a band height of 0 would keep the loop below from advancing.
        const int rows = std::max(1, bandRows);
        const long long height = area.height();
        for (long long y0 = area.top; y0 < area.bottom; y0 += rows) {
            const long long y1 = std::min<long long>(area.bottom, y0 + rows);
            // The step's share of the whole: 2500 rows in bands of 1024 give 0.4096, 0.4096 and
            // 0.1808, which add up to 1.
            stage.nextStep(static_cast<double>(y1 - y0) / static_cast<double>(height));
            const RectT<int> band(area.left, static_cast<int>(y0), area.right, static_cast<int>(y1));
            // E: the band plus the wide blur's reach, as the processor pass
            // takes it; I: the band inside E. The blurs read E alone, its
            // edges standing for the samples beyond as on the processor.
            const RectT<int> E = fastClxGpuDetail::grownInside(band, static_cast<long long>(margin) + 1, level.size);
            const SizeT<int> es(E.width(), E.height());
            const RectT<int> bounds(es);
            const RectT<int> I(band.left - E.left, band.top - E.top, band.right - E.left, band.bottom - E.top);
            PixelPlane src(channels, DataStorage::ctFloat, es);
            DataStorage::copy(src, level, channels, E, PointT<int>(0, 0));
            if (floatSource)
                for (Channel c : channels)
                    if (DataChannel* ch = src.channelReadWrite(c))
                        fastClxGpuDetail::makeFinite(*ch);
            PixelPlane res(channels, DataStorage::ctFloat, es);

            int count = 0;
            SizeT<int> tile;
            // Fills in the number of megatiles and their size, which both blurs and the progress
            // total below depend on.
            PrepareMegatiles(count, tile, megatile, I);
            fine.Prepare(0.5f, I, bounds, tile);
            wide.Prepare(opt.radius, I, bounds, tile);
            // Five steps per megatile and channel: upload, fine blur, wide blur, kernel,
            // read-back. Two megatiles of an RGB image make 2 * 3 * 5 = 30; a step() added or
            // removed below must change the 5 as well.
            if (progress)
                progress->setTotal(count * channels.size() * 5);
            // False asks the caller to return at once; the staged plane is then dropped and
            // `working` stays untouched.
            const auto step = [&] {
                stage.step();
                return !cancelled(progress);
            };
            // Channel by channel, and megatile columns from the left, each
            // from the top: the blurs carry their running sums along.
            for (Channel c : channels) {
                const DataChannel* sc = src.channelReadOnly(c);
                if (!sc)
                    fail("FastClx/FastClxGPUFilter, 238");
                fine.setSource(*sc);
                wide.setSource(*sc);
                for (long long tx = I.left; tx < I.right; tx += tile.width)
                    for (long long ty = I.top; ty < I.bottom; ty += tile.height) {
                        // The last column and row are cut to I: with tiles 512 wide, a width of
                        // 1200 is done as 512, 512 and 176.
                        const RectT<int> T(static_cast<int>(tx), static_cast<int>(ty),
                                           static_cast<int>(std::min<long long>(tx + tile.width, I.right)),
                                           static_cast<int>(std::min<long long>(ty + tile.height, I.bottom)));
                        // The union of what both blurs read for T, so one upload serves them both
                        // and the kernel.
                        const RectT<int> U = fine.inputArea(T).united(wide.inputArea(T));
                        if (!in.Create(U))
                            fail("FastClx/FastClxGPUFilter, 241");
                        if (!sc || !in.Set(m_layer->queue, *sc, U, PointT<int>(0, 0), 0))
                            fail("FastClx/FastClxGPUFilter, 246");
                        if (!step())
                            return false;
                        if (!fineOut.Create(T))
                            fail("FastClx/FastClxGPUFilter, 252");
                        fine.Apply(in, fineOut, 2, 0, true);
                        if (!step())
                            return false;
                        if (!wideOut.Create(T))
                            fail("FastClx/FastClxGPUFilter, 258");
                        wide.Apply(in, wideOut, 2, 0, true);
                        if (!step())
                            return false;
                        if (!out.Create(T))
                            fail("FastClx/FastClxGPUFilter, 264");
                        kernel.range = T;
                        cl_uint i = 0;
                        const cl_mem cb = curveBuffer.buffer();
                        // Four images take slots 0 to 11, then come the amount at 12, the curve
                        // buffer at 13 and the identity flag at 14. All images are described from
                        // T's corner, although `in` covers the larger U. The chain stops at the
                        // first argument that fails.
                        if (!kernel.valid || !setImage(kernel, i, in, T.topLeft()) ||
                            !setImage(kernel, i, fineOut, T.topLeft()) || !setImage(kernel, i, wideOut, T.topLeft()) ||
                            !setImage(kernel, i, out, T.topLeft()) || !setValue(kernel, i, amount) ||
                            !setValue(kernel, i, cb) || !setValue(kernel, i, identity))
                            fail("FastClx/FastClxGPUFilter, 269");
                        if (!kernel.NDRange(m_layer->queue, false, SizeT<int>(1, 1)))
                            fail("FastClx/FastClxGPUFilter, 270");
                        if (!step())
                            return false;
                        // T is in E's coordinates, as `res` is; the shift to the image's
                        // coordinates waits for the copy after the channel loop.
                        DataChannel* rc = res.channelReadWrite(T, c);
                        if (!rc || !out.Get(m_layer->queue, *rc, T, PointT<int>(0, 0), 0))
                            fail("FastClx/FastClxGPUFilter, 276");
                        if (!step())
                            return false;
                    }
            }
            // Converted to the plane's sample type by the storage's copy (nearest,
            // ties to even, saturating), as the processor pass does.
            DataStorage::copy(staged, res, channels, I, band.topLeft());
        }
        // The one place where the caller's plane is written; the cancelled returns and the catch
        // both bypass it.
        working = staged;
    } catch (const std::runtime_error& e) {
        m_lastFailure = e.what();
        // gpuFailed is stored before cancel, so whoever sees the cancellation can already tell
        // that the GPU caused it.
        if (progress) {
            progress->gpuFailed.store(true);
            progress->cancel.store(true);
        }
        m_layer->setRetry();
        return false;
    }
    return true;
}

} // namespace GPGPU
} // namespace Ombri
