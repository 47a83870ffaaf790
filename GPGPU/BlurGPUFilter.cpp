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
    // Float images only: the one program its callers launch.
    for (const char* name : {"BlurBoxCol", "BlurBoxRow"})
        task.AddKernel(name, 4);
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
    // The kernels run 0 passes (a copy) or at least 2.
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
        // The columns the vertical passes compute for a megatile (readSpan):
        // for the first of a row from the area's start, else its width and
        // the box's reach on either side.
        const long long reach = static_cast<long long>(axis.passes) * m_r;
        const long long columns = std::max<long long>(static_cast<long long>(m_call.left - m_area.left) + tileW + reach,
                                                      static_cast<long long>(tileW) + 2LL * m_r + 2);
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
    // The kernels take a table even when no tile is settled.
    const float none = std::nanf("");
    if (!m_flatCol.Create(m_layer->context, m_layer->queue, sizeof none)
        || !m_flatCol.Set(m_layer->queue, &none, sizeof none, 0)
        || !m_flatRow.Create(m_layer->context, m_layer->queue, sizeof none)
        || !m_flatRow.Set(m_layer->queue, &none, sizeof none, 0))
        fail(73);
    m_anyFlatCol = m_anyFlatRow = false;
    restart();
    return axis.passes * m_r;
}

// The positions [from, to) of a line (0 .. L - 1) that a megatile's passes
// read from their source for its outputs [t0, t1): from the line's start for
// the first megatile of the line, else from where its first pass goes on less
// the box's reach (the samples before it are in the carried sums), to the
// box's reach past what its first pass computes.
void BlurGPUFilter::readSpan(int t0, int t1, bool first, int L, int& from, int& to) const
{
    if (m_passes == 0) {
        from = t0;
        to = t1;
        return;
    }
    const long long start = first ? 0 : static_cast<long long>(t0) + static_cast<long long>(m_passes - 2) * m_r - 1;
    from = static_cast<int>(std::min<long long>(std::max<long long>(0, start), L));
    to = static_cast<int>(std::min<long long>(static_cast<long long>(t1) + static_cast<long long>(m_passes) * m_r, L));
}

RectT<int> BlurGPUFilter::readArea(const RectT<int>& out) const
{
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    readSpan(out.left - m_area.left, out.right - m_area.left, out.left == m_call.left, m_area.width(), x0, x1);
    readSpan(out.top - m_area.top, out.bottom - m_area.top, out.top == m_call.top, m_area.height(), y0, y1);
    return RectT<int>(m_area.left + x0, m_area.top + y0, m_area.left + x1, m_area.top + y1);
}

RectT<int> BlurGPUFilter::inputArea(const RectT<int>& out) const
{
    return readArea(out).united(out);
}

void BlurGPUFilter::restart()
{
    m_column = RectT<int>();
    m_columnDone = INT_MIN;
    m_rowDone.assign(static_cast<size_t>(std::max(0, m_call.height())), INT_MIN);
}

void BlurGPUFilter::setSource(const DataStorage::DataChannel& source)
{
    restart();
    m_anyFlatCol = m_anyFlatRow = false;
    if (m_passes == 0 || m_call.isEmpty())
        return;
    const float sigmas[2] = {m_sigma, m_sigma};
    const DataStorage::ns_cltBlur::FlatTiles flat =
        DataStorage::ns_cltBlur::flatTiles(source, sigmas, m_call, m_bounds);
    if (!flat.anyY && !flat.anyX)
        return;
    // The tables count the tiles of the read area the kernels walk.
    if (flat.columns != (m_area.width() + 63) / 64 || flat.rows != (m_area.height() + 63) / 64)
        fail(130);
    m_flatColumns = flat.columns;
    m_flatRows = flat.rows;
    const uint32_t bytes = floatBytes(static_cast<long long>(flat.y.size()), 131);
    if (!m_flatCol.Create(m_layer->context, m_layer->queue, bytes)
        || !m_flatCol.Set(m_layer->queue, flat.y.data(), bytes, 0)
        || !m_flatRow.Create(m_layer->context, m_layer->queue, bytes)
        || !m_flatRow.Set(m_layer->queue, flat.x.data(), bytes, 0))
        fail(132);
    m_anyFlatCol = flat.anyY;
    m_anyFlatRow = flat.anyX;
}

// The carried state must stand where this megatile begins: its column's
// megatile above it, and the megatiles left of its rows, done before it.
void BlurGPUFilter::checkOrder(const RectT<int>& out)
{
    const RectT<int> in = readArea(out);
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
    // U: the source samples the passes read, the columns the vertical ones
    // compute. The carried state is sized for megatiles of at most m_tile.
    const RectT<int> U = readArea(out);
    if (!(out.intersected(m_call) == out) || (!U.isEmpty() && !(U.intersected(input.rect()) == U))
        || out.width() > m_tile.width
        || out.height() > m_tile.height || (out.top - m_call.top) % m_tile.height != 0)
        fail(88);
    checkOrder(out);

    // With a box wider than what is left of the lines, a later megatile's
    // first pass may have nothing left to compute, and read nothing: the
    // intermediate then keeps one column that no pass reads.
    const RectT<int> midRect(out.top, U.left, out.bottom, std::max(U.right, U.left + 1));
    if (!m_intermediate.Create(midRect))
        fail(100);
    const cl_int4 box = int4Of(m_r, m_passes, m_colCap, 0);
    const cl_float4 weights = {{m_outer, m_inner, m_centre, 0.0f}};
    const cl_int plane = channel;
    const cl_mem midBuf = m_intermediate.buffer();
    // The kernels hold the intermediate in vectors of kLanes rows (Blur.cl):
    // whole vectors of rows must fit in a row of the buffer's pitch.
    if (m_intermediate.pitch() < roundUpLanes(out.height()))
        fail(101);
    const cl_int midBlock = kLanes * midRect.height();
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
        const cl_mem flat = m_flatCol.buffer();
        const cl_int4 flatGeo = int4Of(U.left - m_area.left, m_flatRows, m_anyFlatCol ? 1 : 0, 0);
        if (!k.valid || !setValue(k, i, inBuf) || !setValue(k, i, inPitch) || !setValue(k, i, inHeight)
            || !setValue(k, i, inGeo) || !setValue(k, i, plane) || !setValue(k, i, midBuf)
            || !setValue(k, i, midBlock) || !setValue(k, i, scratch) || !setValue(k, i, sums)
            || !setValue(k, i, lines) || !setValue(k, i, stateLines) || !setValue(k, i, geo)
            || !setValue(k, i, box) || !setValue(k, i, weights) || !setValue(k, i, flat)
            || !setValue(k, i, flatGeo))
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
        const cl_mem flat = m_flatRow.buffer();
        const cl_int4 flatGeo = int4Of(out.top - m_area.top, m_flatColumns, m_anyFlatRow ? 1 : 0, 0);
        if (!k.valid || !setValue(k, i, midBuf) || !setValue(k, i, midBlock) || !setValue(k, i, midFirst)
            || !setValue(k, i, rows) || !setValue(k, i, outBuf) || !setValue(k, i, outPitch)
            || !setValue(k, i, outHeight) || !setValue(k, i, plane) || !setValue(k, i, clamp)
            || !setValue(k, i, scratch) || !setValue(k, i, sums) || !setValue(k, i, stateLine)
            || !setValue(k, i, stateLines) || !setValue(k, i, geo) || !setValue(k, i, rowBox)
            || !setValue(k, i, weights) || !setValue(k, i, flat) || !setValue(k, i, flatGeo))
            fail(115);
        if (!k.NDRange(m_layer->queue, false, SizeT<int>(kLanes, 1)))
            fail(116);
    }
}

} // namespace GPGPU
} // namespace Ombri
