/*
 * Corrects a rectangle of a plane on the device by cutting it into megatiles and taking each
 * through upload, argument binding, launch and download before the next begins. Each step that
 * answers false is turned into a runtime_error by fail, and the one catch at the end of
 * ShadowSL_process turns that into a recorded text, a marked progress object and a false answer.
 * The colour space is checked ahead of that try block, so its logic_error reaches the caller
 * instead. Megatiles downloaded before a failure or cancel stay corrected in the plane, as nothing
 * is rolled back.
 */
#include "modes/shadow/ShadowGPUFilter.h"

#include <algorithm>
#include <stdexcept>

#include "GPGPU/GpuKernel.h"
#include "GPGPU/OCLlayout.h"
#include "datastorage/core/ProgressStage.h"

namespace Ombri {
namespace GPGPU {

using DataStorage::Channel;
using DataStorage::ChannelSet;
using DataStorage::ColorSpace;

namespace shadowGpuDetail {

// The catch in ShadowSL_process takes runtime_error and its subclasses, so a step that threw
// another type would bypass the progress marking and the retry.
[[noreturn]] void fail(const char* text)
{
    throw std::runtime_error(text);
}

// Moves i on even when the call fails. The size comes from T, so callers pass the type the kernel
// declares: flags go as cl_int, not as bool.
template <class T>
bool setValue(gpuKernel& k, cl_uint& i, const T& v)
{
    return k.SetArgument(i++, sizeof(T), &v);
}

// An image as the kernels take it: buffer, descriptor at the launch origin, pitch.
bool setImage(gpuKernel& k, cl_uint& i, const gpuIOMemory& image, const PointT<int>& origin)
{
    // Fills three argument slots. The first failure skips the rest, and the caller then gives up
    // the launch.
    const gpuIOMemory::Desc d = image.GetDesc(origin);
    const cl_mem buffer = image.buffer();
    return setValue(k, i, buffer) && setValue(k, i, d.pos) && setValue(k, i, d.pitch);
}

} // namespace shadowGpuDetail

// The layer is the shared instance, borrowed and not owned, so the destructor leaves it alone.
ShadowGPUFilter::ShadowGPUFilter() : m_megatile(512, 512), m_layer(&OpenCLlayout::Inst()) {}

ShadowGPUFilter::~ShadowGPUFilter() = default;

bool ShadowGPUFilter::ShadowSL_process(DataStorage::PixelPlane& plane, const DataStorage::DataChannel& average,
                                       const RectT<int>& rect, const Document::Filters::SL_Param* params,
                                       bool isCustom, bool clip, float bottom, float top,
                                       DataStorage::ProgressData* progress)
{
    using shadowGpuDetail::fail;
    using shadowGpuDetail::setImage;
    using shadowGpuDetail::setValue;
    // Cleared on entry so that the text belongs to this call: false with an empty text means a
    // cancel, not a failed step.
    m_lastFailure.clear();
    DataStorage::ProgressStage stage(progress);

    const ColorSpace cs = plane.channelSet(DataStorage::cfColor).colorSpace();
    ChannelSet channels;
    cl_int colorSpace = 0;
    switch (cs) {
    case ColorSpace::Gray:
        channels.addChannel(Channel::Gray);
        colorSpace = 1;
        break;
    case ColorSpace::RGB:
        channels.addChannel(Channel::Red);
        channels.addChannel(Channel::Green);
        channels.addChannel(Channel::Blue);
        colorSpace = 2;
        break;
    case ColorSpace::Lab:
        channels.addChannel(Channel::L);
        channels.addChannel(Channel::A);
        channels.addChannel(Channel::B);
        colorSpace = 4;
        break;
    default:
        throw std::logic_error("Unexpected color space");
    }
    // The first channel's type stands for the whole set, since one element size and one kernel
    // type serve the launch.
    const int sampleType = plane.channelType(*channels.begin());
    const int elementSize = sampleType == DataStorage::ctUInt8 ? 1 : (sampleType == DataStorage::ctUInt16 ? 2 : 4);
    const int typeID = GetTypeID(sampleType);
    // Only the pixels inside the rectangle are the caller's to change.
    const RectT<int> area = rect.intersected(RectT<int>(plane.size));
    // A rectangle wholly outside the plane counts as done without touching the device, unless a
    // cancel is already set.
    if (area.isEmpty())
        return !(progress && progress->cancel.load());

    try {
        // The kernel and the buffers live inside the try block, so unwinding destroys them before
        // the catch body calls setRetry.
        gpuKernel kernel("ProcessPlain", typeID);
        gpuIOMemory image;
        gpuIOMemory avg;
        gpuGlobalMemory pairs;
        // Read-write, because the kernel's result is downloaded from the same image. The average
        // is one 4-byte channel that the kernel just reads.
        image.SetParams(m_layer->context, m_layer->queue, CL_MEM_READ_WRITE, elementSize, 16, channels.size());
        avg.SetParams(m_layer->context, m_layer->queue, CL_MEM_READ_ONLY, 4, 16, 1);
        // Seven pairs of 8 bytes, 56 in total, so params must point to seven pairs even when
        // isCustom is false.
        const uint32_t pairBytes = sizeof(Document::Filters::SL_Param) * Document::Filters::HueCount;
        // The pairs serve the argument step; without them it cannot be made.
        if (!pairs.Create(m_layer->context, m_layer->queue, pairBytes) ||
            !pairs.Set(m_layer->queue, params, pairBytes, 0))
            fail("Shadow/ShadowGPUFilter, 123");

        int count = 0;
        SizeT<int> tile;
        PrepareMegatiles(count, tile, m_megatile, area);
        stage.setTotal(count);
        const cl_int custom = isCustom ? 1 : 0, clipOn = clip ? 1 : 0;
        // The counters are 64-bit so that adding a tile to a coordinate near the int limit cannot
        // overflow. With a tile 512 wide and an area from 0 to 1200, x takes 0, 512 and 1024, and
        // the last megatile is 176 wide.
        for (long long y = area.top; y < area.bottom; y += tile.height)
            for (long long x = area.left; x < area.right; x += tile.width) {
                const RectT<int> mt(static_cast<int>(x), static_cast<int>(y),
                                    static_cast<int>(std::min<long long>(x + tile.width, area.right)),
                                    static_cast<int>(std::min<long long>(y + tile.height, area.bottom)));
                if (!image.Create(mt))
                    fail("Shadow/ShadowGPUFilter, 113");
                if (!avg.Create(mt))
                    fail("Shadow/ShadowGPUFilter, 114");
                if (!image.Set(m_layer->queue, plane, mt, PointT<int>(0, 0), channels))
                    fail("Shadow/ShadowGPUFilter, 117");
                if (!avg.Set(m_layer->queue, average, mt, PointT<int>(0, 0), 0))
                    fail("Shadow/ShadowGPUFilter, 118");
                kernel.range = mt;
                // The order below is the kernel's parameter order: image 0 to 2, average 3 to 5,
                // pairs 6, colour space 7, custom 8, clip 9, bottom 10, top 11. Inserting one
                // shifts those after it.
                cl_uint i = 0;
                const cl_mem pairBuffer = pairs.buffer();
                if (!kernel.valid || !setImage(kernel, i, image, mt.topLeft()) ||
                    !setImage(kernel, i, avg, mt.topLeft()) || !setValue(kernel, i, pairBuffer) ||
                    !setValue(kernel, i, colorSpace) || !setValue(kernel, i, custom) || !setValue(kernel, i, clipOn) ||
                    !setValue(kernel, i, bottom) || !setValue(kernel, i, top))
                    fail("Shadow/ShadowGPUFilter, 123");
                if (!kernel.NDRange(m_layer->queue, false, SizeT<int>(1, 1)))
                    fail("Shadow/ShadowGPUFilter, 124");
                stage.step();
                // Unlike a failure, a cancel leaves gpuFailed and the layer's state as they are.
                if (stage.cancelled())
                    return false;
                if (!image.Get(m_layer->queue, plane, mt, PointT<int>(0, 0), channels))
                    fail("Shadow/ShadowGPUFilter, 130");
            }
    } catch (const std::runtime_error& e) {
        m_lastFailure = e.what();
        if (progress) {
            // Set before cancel, so that code which sees the cancel flag can already tell a device
            // failure from a user's stop.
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
