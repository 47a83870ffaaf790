#include "GPGPU/BlurGPUFilter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "GPGPU/CompileTask.h"
#include "GPGPU/GpuKernel.h"
#include "GPGPU/OCLlayout.h"
#include "datastorage/imaging/GaussBlur.h"

namespace Ombri {
namespace GPGPU {

namespace {

void fail(int line)
{
    throwLayerError("BlurGPUFilter", line);
}

template <class T>
bool setValue(gpuKernel& k, cl_uint& index, const T& value)
{
    return k.SetArgument(index++, sizeof value, &value);
}

cl_int4 int4Of(int a, int b, int c, int d)
{
    cl_int4 v;
    v.s[0] = a;
    v.s[1] = b;
    v.s[2] = c;
    v.s[3] = d;
    return v;
}

// Positions of one pass buffer: what a megatile's pass writes and the next
// pass still reads, at most one megatile plus the box's reach on either side,
// or for the first megatile everything from the line's start to its end plus
// the reach of the passes after it (the kernel's boxKeep and boxEnd).
int passCapacity(int lineLength, int callStart, int megatile, int r, int passes)
{
    const long long tile = std::min<long long>(megatile, lineLength);
    const long long later = tile + 2LL * r + 1;
    const long long firstOne = static_cast<long long>(callStart) + tile + static_cast<long long>(passes) * r;
    return static_cast<int>(std::min<long long>(lineLength, std::max(later, firstOne)) + 1);
}

// Lines a work item of the kernels computes (LANES in Blur.cl).
constexpr int kLanes = 8;

int roundUpLanes(int n)
{
    return (n + kLanes - 1) / kLanes * kLanes;
}

// Bytes of `count` floats as a buffer size; more than a buffer takes fails.
uint32_t floatBytes(long long count, int line)
{
    const long long bytes = std::max<long long>(1, count) * static_cast<long long>(sizeof(float));
    if (bytes > static_cast<long long>(UINT32_MAX))
        fail(line);
    return static_cast<uint32_t>(bytes);
}

} // namespace

BlurGPUFilter::BlurGPUFilter() : m_layer(&OpenCLlayout::Inst())
{
    OpenCLlayout::InitQrc();
}

void BlurGPUFilter::PrepareKernels()
{
    OpenCLlayout::InitQrc();
    CompileTask task(":/Resources/Blur.cl", "Blur");
    for (const char* name : {"BlurBoxCol", "BlurBoxRow"})
        task.AddKernel(name, 7);
    task.Enqueue();
}

int BlurGPUFilter::Prepare(float sigma, const RectT<int>& call, const RectT<int>& bounds, const SizeT<int>& megatile)
{
    // The lines' ends stand on the tile grid of the bounds, as on the
    // processor, which refuses other bounds.
    if (bounds.left % 64 != 0 || bounds.top % 64 != 0)
        fail(68);
    m_bounds = bounds;
    m_call = call.intersected(bounds);
    m_sigma = std::isnan(sigma) ? 0.0f : sigma;
    const float sigmas[2] = {m_sigma, m_sigma};
    m_area = DataStorage::ns_cltBlur::blurReadArea(m_call, sigmas, bounds);
    const DataStorage::ns_cltBlur::BoxAxis axis = DataStorage::ns_cltBlur::boxAxis(m_sigma);
    m_r = axis.r;
    m_passes = m_sigma > 0.0f ? axis.passes : 0;
    m_outer = axis.outer;
    m_inner = axis.inner;
    m_centre = axis.centre;

    m_intermediate.SetParams(m_layer->context, m_layer->queue, CL_MEM_READ_WRITE, 4, 16, 1);
    m_intermediate.setStaging(false);
    if (!m_call.isEmpty()) {
        const int tileW = std::max(1, std::min(megatile.width, m_call.width()));
        const int tileH = std::max(1, std::min(megatile.height, m_call.height()));
        m_tile = SizeT<int>(tileW, tileH);
        m_colCap = passCapacity(m_area.height(), m_call.top - m_area.top, tileH, m_r, axis.passes);
        m_rowCap = passCapacity(m_area.width(), m_call.left - m_area.left, tileW, m_r, axis.passes);
        // The columns of a megatile's input: its own plus the reach and the
        // widening to tiles on either side.
        const long long columns = static_cast<long long>(tileW) + 2LL * axis.passes * m_r + 128;
        m_colLines = static_cast<int>(std::min<long long>(columns, m_area.width()));
        // The kernels take kLanes lines at a time, the last vector of a
        // megatile's lines filled up with lanes of no line: the state of a
        // megatile's lines starts on a whole vector, each megatile row of
        // the call with its own lines padded.
        m_colStateLines = roundUpLanes(m_colLines);
        const long long megatileRows = (static_cast<long long>(m_call.height()) + tileH - 1) / tileH;
        m_rowStateLines = static_cast<int>(megatileRows * roundUpLanes(tileH));
        const long long pass = std::max(1, axis.passes - 1);
        if (!m_colScratch.Create(m_layer->context, m_layer->queue,
                                 floatBytes(pass * m_colCap * static_cast<long long>(m_colStateLines), 70))
            || !m_colSums.Create(m_layer->context, m_layer->queue,
                                 floatBytes(static_cast<long long>(axis.passes) * m_colStateLines, 70))
            || !m_rowScratch.Create(m_layer->context, m_layer->queue,
                                    floatBytes(pass * m_rowCap * static_cast<long long>(m_rowStateLines), 70))
            || !m_rowSums.Create(m_layer->context, m_layer->queue,
                                 floatBytes(static_cast<long long>(axis.passes) * m_rowStateLines, 70)))
            fail(72);
    }
    restart();
    return axis.passes * m_r;
}

RectT<int> BlurGPUFilter::inputArea(const RectT<int>& out) const
{
    const float sigmas[2] = {m_sigma, m_sigma};
    return DataStorage::ns_cltBlur::blurReadArea(out, sigmas, m_bounds);
}

void BlurGPUFilter::restart()
{
    m_column = RectT<int>();
    m_columnDone = INT_MIN;
    m_rowDone.assign(static_cast<size_t>(std::max(0, m_call.height())), INT_MIN);
}

// The carried state must stand where this megatile begins: its column's
// megatile above it, and the megatiles left of its rows, done before it.
void BlurGPUFilter::checkOrder(const RectT<int>& out)
{
    const RectT<int> in = inputArea(out);
    const RectT<int> columns(in.left, 0, in.right, 1);
    if (out.top != m_call.top && !(m_column == columns && m_columnDone == out.top))
        fail(90);
    if (out.left != m_call.left)
        for (int y = out.top; y < out.bottom; ++y)
            if (m_rowDone[static_cast<size_t>(y - m_call.top)] != out.left)
                fail(91);
    m_column = columns;
    m_columnDone = out.bottom;
    for (int y = out.top; y < out.bottom; ++y)
        m_rowDone[static_cast<size_t>(y - m_call.top)] = out.right;
}

void BlurGPUFilter::Apply(gpuIOMemory& input, gpuIOMemory& output, int sampleType, int channel, bool clamped)
{
    const RectT<int> out = output.rect();
    if (out.isEmpty())
        return;
    const RectT<int> U = inputArea(out);
    // The carried state is sized for megatiles of at most m_tile.
    if (!(out.intersected(m_call) == out) || !(U.intersected(input.rect()) == U) || out.width() > m_tile.width
        || out.height() > m_tile.height || (out.top - m_call.top) % m_tile.height != 0)
        fail(88);
    checkOrder(out);

    const RectT<int> midRect(out.top, U.left, out.bottom, U.right);
    if (!m_intermediate.Create(midRect))
        fail(100);
    const cl_int4 box = int4Of(m_r, m_passes, m_colCap, 0);
    const cl_float4 weights = {{m_outer, m_inner, m_centre, 0.0f}};
    const cl_int plane = channel;
    const cl_mem midBuf = m_intermediate.buffer();
    const cl_int midPitch = m_intermediate.pitch();
    {
        gpuKernel k("BlurBoxCol", sampleType);
        const cl_int lines = U.width();
        if (lines > m_colLines)
            fail(105);
        k.range = RectT<int>(0, 0, lines, 1);
        cl_uint i = 0;
        const cl_mem inBuf = input.buffer();
        const cl_int inPitch = input.pitch(), inHeight = input.height();
        cl_int2 inGeo;
        inGeo.s[0] = U.left - input.rect().left;
        inGeo.s[1] = input.rect().top - m_area.top;
        const cl_int4 geo = int4Of(m_area.height(), out.top - m_area.top, out.bottom - m_area.top,
                                   out.top == m_call.top ? 1 : 0);
        const cl_mem scratch = m_colScratch.buffer(), sums = m_colSums.buffer();
        const cl_int stateLines = m_colStateLines;
        if (!k.valid || !setValue(k, i, inBuf) || !setValue(k, i, inPitch) || !setValue(k, i, inHeight)
            || !setValue(k, i, inGeo) || !setValue(k, i, plane) || !setValue(k, i, midBuf)
            || !setValue(k, i, midPitch) || !setValue(k, i, scratch) || !setValue(k, i, sums)
            || !setValue(k, i, lines) || !setValue(k, i, stateLines) || !setValue(k, i, geo)
            || !setValue(k, i, box) || !setValue(k, i, weights))
            fail(107);
        if (!k.NDRange(m_layer->queue, false, SizeT<int>(kLanes, 1)))
            fail(108);
    }
    {
        gpuKernel k("BlurBoxRow", sampleType);
        const cl_int rows = out.height();
        k.range = RectT<int>(0, 0, rows, 1);
        cl_uint i = 0;
        const cl_int midFirst = U.left - m_area.left;
        const cl_mem outBuf = output.buffer();
        const cl_int outPitch = output.pitch(), outHeight = output.height();
        const cl_int clamp = clamped ? 1 : 0;
        const cl_mem scratch = m_rowScratch.buffer(), sums = m_rowSums.buffer();
        const cl_int stateLine = (out.top - m_call.top) / m_tile.height * roundUpLanes(m_tile.height);
        const cl_int stateLines = m_rowStateLines;
        const cl_int4 geo = int4Of(m_area.width(), out.left - m_area.left, out.right - m_area.left,
                                   out.left == m_call.left ? 1 : 0);
        const cl_int4 rowBox = int4Of(m_r, m_passes, m_rowCap, 0);
        if (!k.valid || !setValue(k, i, midBuf) || !setValue(k, i, midPitch) || !setValue(k, i, midFirst)
            || !setValue(k, i, rows) || !setValue(k, i, outBuf) || !setValue(k, i, outPitch)
            || !setValue(k, i, outHeight) || !setValue(k, i, plane) || !setValue(k, i, clamp)
            || !setValue(k, i, scratch) || !setValue(k, i, sums) || !setValue(k, i, stateLine)
            || !setValue(k, i, stateLines) || !setValue(k, i, geo) || !setValue(k, i, rowBox)
            || !setValue(k, i, weights))
            fail(115);
        if (!k.NDRange(m_layer->queue, false, SizeT<int>(kLanes, 1)))
            fail(116);
    }
}

} // namespace GPGPU
} // namespace Ombri
