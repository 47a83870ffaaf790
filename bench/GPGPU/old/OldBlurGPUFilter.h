/*
 * Blurs a rectangle of a GPU image in two passes, columns first and then rows, with a transposed
 * float image between them. Prepare turns sigma into a radius, a weight table and recursive
 * coefficients; Apply then picks the convolution or the recursive filter from that radius and the
 * output size. Prepare must therefore come before Apply, and the kernels must have been queued by
 * PrepareKernels and built. The working images are members, created again for the rectangles of
 * each call, and a failed step goes to oldFail.
 */
#pragma once
// The GPU blur as it was before it took the processor's box passes: a classic
// convolution for small radii and a recursive (Young and van Vliet) filter
// from radius 6 on. Kept for the benchmarks only, so that the old and new
// kernels run in one process; its kernels come from old/Blur.cl (path in
// OMBRI_BENCH_OLD_BLUR_CL), compiled as the program "OldBlur".

#include <algorithm>
#include <cmath>
#include <vector>

#include "GPGPU/CompileTask.h"
#include "GPGPU/GpuKernel.h"
#include "GPGPU/GpuMemory.h"
#include "GPGPU/OCLlayout.h"
#include "datastorage/imaging/GaussBlur.h"

namespace OldBlurBench {

using namespace Ombri;
using namespace Ombri::GPGPU;

constexpr int kRecursiveLanes = 8;
constexpr int kRecursiveGroupLines = 128;

// The callers carry on without a return after this call, so they rely on throwLayerError not
// coming back. Each call passes a different number, which tells the failing step.
inline void oldFail(int line)
{
    throwLayerError("OldBlurGPUFilter", line);
}

// Takes three consecutive argument slots: buffer, position of the point `at`, pitch. The index is
// shared with setValue, so the order of the calls in a pass is the order of the kernel's
// parameters.
inline bool setImage(gpuKernel& k, cl_uint& index, const gpuIOMemory& image, const PointT<int>& at)
{
    const cl_mem buffer = image.buffer();
    const gpuIOMemory::Desc d = image.GetDesc(at);
    return k.SetArgument(index++, sizeof buffer, &buffer) && k.SetArgument(index++, sizeof d.pos, &d.pos)
        && k.SetArgument(index++, sizeof d.pitch, &d.pitch);
}

// The argument size is that of T, so callers pass OpenCL types such as cl_int and cl_mem whose
// size matches the kernel's parameter.
template <class T>
bool setValue(gpuKernel& k, cl_uint& index, const T& value)
{
    return k.SetArgument(index++, sizeof value, &value);
}

inline cl_int4 rectArg(const RectT<int>& r)
{
    cl_int4 v;
    v.s[0] = r.left;
    v.s[1] = r.top;
    v.s[2] = r.right;
    v.s[3] = r.bottom;
    return v;
}

// About six sigma plus one, and at least 3: sigma 1 gives 7, sigma 5 gives 31, sigma 0.3 gives 3.
inline int GaussDiameter(float sigma)
{
    const float t = 6.0f * sigma;
    // The clamp keeps the rounded value plus one within int; a NaN or infinite product counts as 0
    // and ends as diameter 3.
    const long long n = std::isfinite(t) ? std::llround(std::max(-1.0e9f, std::min(1.0e9f, t))) : 0;
    return static_cast<int>(n > 2 ? n + 1 : 3);
}

class OldBlurGPUFilter {
public:
    OldBlurGPUFilter();
    static void PrepareKernels();
    int Prepare(float sigma, int maxSize);
    void Apply(gpuIOMemory& input, gpuIOMemory& output, int sampleType, int channel, bool clamped);
    bool usesRecursive(const RectT<int>& out) const;

private:
    void applyClassic(gpuIOMemory& input, gpuIOMemory& output, int sampleType, int channel, bool clamped);
    void applyRecursive(gpuIOMemory& input, gpuIOMemory& output, int sampleType, int channel, bool clamped);

    OpenCLlayout* m_layer;
    // Result of the column pass with x and y swapped; the row pass reads it.
    gpuIOMemory m_intermediate;
    gpuIOMemory m_scratch;
    gpuConstMemory m_weights;
    // Gain of the new sample, then the weights of the three preceding results; used by the
    // recursive passes only.
    float m_coefficients[4] = {0, 0, 0, 0};
    int m_radius = 0;
};

inline OldBlurGPUFilter::OldBlurGPUFilter() : m_layer(&OpenCLlayout::Inst())
{
    OpenCLlayout::InitQrc();
}

// Only queues the program; the layer's BeginCompile comes afterwards. The names must stay equal to
// those the passes give to gpuKernel.
inline void OldBlurGPUFilter::PrepareKernels()
{
    OpenCLlayout::InitQrc();
    CompileTask task(OMBRI_BENCH_OLD_BLUR_CL, "OldBlur");
    for (const char* name : {"BlurClassicRow", "BlurClassicCol", "BlurFastRow", "BlurFastCol"})
        task.AddKernel(name, 7);
    task.Enqueue();
}

inline int OldBlurGPUFilter::Prepare(float sigma, int maxSize)
{
    // With maxSize 255, sigma 5 gives 31 / 2 = 15, while sigma 50 gives 301, cut to 255, and so
    // radius 127. The caller grows its input by the returned radius.
    m_radius = std::min(GaussDiameter(sigma), maxSize) / 2;
    std::vector<float> weights;
    DataStorage::ns_FastBlur::BuildGaussKernel1D(weights, sigma, 255);
    const uint32_t bytes = static_cast<uint32_t>(weights.size() * sizeof(float));
    if (!m_weights.Create(m_layer->context, m_layer->queue, bytes))
        oldFail(72);
    if (!m_weights.Set(m_layer->queue, weights.data(), bytes, 0))
        oldFail(73);

    // q is the filter's own scale for sigma. The square root is real only up to a sigma of about
    // 3.7, so larger values need the straight line; the small-sigma line meets the middle formula
    // at 0.5, where both give about 0.1148.
    const double s = sigma;
    double q;
    if (s >= 2.5)
        q = 0.98711 * s - 0.96330;
    else if (s >= 0.5)
        q = 3.97156 - 4.14554 * std::sqrt(1.0 - 0.26891 * s);
    else
        q = 0.229541002 * s;
    const double b0 = 1.57825 + 2.44413 * q + 1.4281 * q * q + 0.422205 * q * q * q;
    const double b1 = 2.44413 * q + 2.85619 * q * q + 1.26661 * q * q * q;
    const double b2 = -(1.4281 * q * q + 1.26661 * q * q * q);
    const double b3 = 0.422205 * q * q * q;
    // The four coefficients add up to 1, so a constant area keeps its value.
    m_coefficients[0] = static_cast<float>(1.0 - (b1 + b2 + b3) / b0);
    m_coefficients[1] = static_cast<float>(b1 / b0);
    m_coefficients[2] = static_cast<float>(b2 / b0);
    m_coefficients[3] = static_cast<float>(b3 / b0);

    m_scratch.SetParams(m_layer->context, m_layer->queue, CL_MEM_READ_WRITE, 4, 16, 1);
    m_intermediate.SetParams(m_layer->context, m_layer->queue, CL_MEM_READ_WRITE, 4, 16, 1);
    m_intermediate.setStaging(false);
    return m_radius;
}

// Depends on the output as well as the radius: at radius 15 an output 4 pixels wide still takes
// the classic path, so tiles of one image can differ.
inline bool OldBlurGPUFilter::usesRecursive(const RectT<int>& out) const
{
    return m_radius >= 6 && out.width() >= 5 && out.height() >= 5;
}

inline void OldBlurGPUFilter::Apply(gpuIOMemory& input, gpuIOMemory& output, int sampleType, int channel, bool clamped)
{
    if (usesRecursive(output.rect()))
        applyRecursive(input, output, sampleType, channel, clamped);
    else
        applyClassic(input, output, sampleType, channel, clamped);
}

inline void OldBlurGPUFilter::applyClassic(gpuIOMemory& input, gpuIOMemory& output, int sampleType, int channel, bool clamped)
{
    const RectT<int> in = input.rect(), out = output.rect();
    // Transposed: x here is an image row of the output, y an image column of the input. For output
    // 512..1024 both ways and input 497..1039 it is 512 wide and 542 high.
    const RectT<int> midRect(out.top, in.left, out.bottom, in.right);
    if (!m_intermediate.Create(midRect))
        oldFail(100);
    const cl_mem weights = m_weights.buffer();
    const cl_int r = m_radius;
    const cl_int plane = channel;
    {
        gpuKernel k("BlurClassicCol", sampleType);
        // Every input column is filtered, not just the output's, because the row pass needs the
        // neighbours to the left and right; only the output's rows are computed.
        k.range = RectT<int>(in.left, out.top, in.right, out.bottom);
        cl_uint i = 0;
        cl_int2 origin;
        origin.s[0] = in.left;
        origin.s[1] = out.top;
        // Room for the samples a work-group reads: its own area plus r rows above and below. A 16
        // by 8 group with r 15 and 4-byte samples needs 4 * 16 * 38 = 2432 bytes.
        const size_t local = static_cast<size_t>(input.elementSize()) * k.workGroupSize[0]
            * (k.workGroupSize[1] + 2 * static_cast<size_t>(r));
        if (!k.valid || !setImage(k, i, input, PointT<int>(in.left, out.top))
            || !setImage(k, i, m_intermediate, PointT<int>(out.top, in.left)) || !setValue(k, i, weights)
            || !setValue(k, i, r) || !k.SetLocalMemArgument(i++, local) || !setValue(k, i, plane)
            || !setValue(k, i, origin))
            oldFail(107);
        if (!k.NDRange(m_layer->queue, false, SizeT<int>(1, 1)))
            oldFail(108);
    }
    {
        gpuKernel k("BlurClassicRow", sampleType);
        k.range = out;
        cl_uint i = 0;
        cl_int2 origin;
        origin.s[0] = out.left;
        origin.s[1] = out.top;
        // OpenCL C does not allow bool as a kernel argument, so the flag travels as an int.
        const cl_int clamp = clamped ? 1 : 0;
        // The margin is now along x, and the samples are the intermediate's 4-byte floats whatever
        // the sample type.
        const size_t local = (2 * static_cast<size_t>(r) + k.workGroupSize[0]) * k.workGroupSize[1] * 4;
        // Starts at the intermediate's row out.left, past the left margin: 15 rows down in the
        // example above.
        if (!k.valid || !setImage(k, i, m_intermediate, PointT<int>(out.top, out.left))
            || !setImage(k, i, output, out.topLeft()) || !setValue(k, i, weights) || !setValue(k, i, r)
            || !k.SetLocalMemArgument(i++, local) || !setValue(k, i, plane) || !setValue(k, i, origin)
            || !setValue(k, i, clamp))
            oldFail(115);
        if (!k.NDRange(m_layer->queue, false, SizeT<int>(1, 1)))
            oldFail(116);
    }
}

inline void OldBlurGPUFilter::applyRecursive(gpuIOMemory& input, gpuIOMemory& output, int sampleType, int channel,
                                   bool clamped)
{
    const RectT<int> in = input.rect(), out = output.rect();
    const RectT<int> midRect(out.top, in.left, out.bottom, in.right);
    // A pass keeps the forward value of every sample of its lines in the
    // scratch, work-group by work-group: a group's block holds its 128 lines
    // for each sample of the line length. A row of the scratch rounded up to
    // whole groups (alignment 128) and one row per sample hold every block of
    // the launch, whatever the layout of the image the pass reads.
    m_scratch.SetParams(m_layer->context, m_layer->queue, CL_MEM_READ_WRITE, 4, kRecursiveGroupLines, 1);
    if (!m_scratch.Create(in))
        oldFail(123);
    if (!m_intermediate.Create(midRect))
        oldFail(124);
    const cl_float4 c = {{m_coefficients[0], m_coefficients[1], m_coefficients[2], m_coefficients[3]}};
    const cl_int plane = channel;
    {
        gpuKernel k("BlurFastCol", sampleType);
        // One row high, since the launch counts lines, here the input's columns; the kernel itself
        // walks the length of each, from in.top on, so the recursion runs through the margin
        // first.
        k.range = RectT<int>(in.left, in.top, in.right, in.top + 1);
        cl_uint i = 0;
        const cl_mem inBuf = input.buffer(), midBuf = m_intermediate.buffer(), scratch = m_scratch.buffer();
        const cl_int inPitch = input.pitch(), midPitch = m_intermediate.pitch();
        if (!k.valid || !setValue(k, i, inBuf) || !setValue(k, i, rectArg(in)) || !setValue(k, i, inPitch)
            || !setValue(k, i, midBuf) || !setValue(k, i, rectArg(midRect)) || !setValue(k, i, midPitch)
            || !setValue(k, i, scratch) || !setValue(k, i, c) || !setValue(k, i, plane))
            oldFail(131);
        if (!k.NDRange(m_layer->queue, false, SizeT<int>(kRecursiveLanes, 1)))
            oldFail(132);
    }
    // The row pass has other lines: one for each output row, each as long as the input is wide.
    // The scratch is shaped anew for them, and its handle is fetched again below.
    if (!m_scratch.Create(midRect))
        oldFail(134);
    {
        gpuKernel k("BlurFastRow", sampleType);
        k.range = RectT<int>(out.top, in.left, out.bottom, in.left + 1);
        cl_uint i = 0;
        const cl_mem midBuf = m_intermediate.buffer(), outBuf = output.buffer(), scratch = m_scratch.buffer();
        const cl_int midPitch = m_intermediate.pitch(), outPitch = output.pitch();
        const cl_int clamp = clamped ? 1 : 0;
        // Gets the whole intermediate with its margins but only the output's rectangle, as the
        // recursion must cross the margin although nothing there is written out.
        if (!k.valid || !setValue(k, i, midBuf) || !setValue(k, i, rectArg(midRect)) || !setValue(k, i, midPitch)
            || !setValue(k, i, outBuf) || !setValue(k, i, rectArg(out)) || !setValue(k, i, outPitch)
            || !setValue(k, i, scratch) || !setValue(k, i, c) || !setValue(k, i, plane) || !setValue(k, i, clamp))
            oldFail(141);
        if (!k.NDRange(m_layer->queue, false, SizeT<int>(kRecursiveLanes, 1)))
            oldFail(142);
    }
}

} // namespace OldBlurBench
