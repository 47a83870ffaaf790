#pragma once
// The Prepress pass on the OpenCL device as it was before its blurs took the
// processor's box passes: the old classic and recursive blurs, the image's
// edges handed to them as a replicated border. Kept for the benchmarks only,
// so that the old and new routes run in one process.

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "GPGPU/GpuKernel.h"
#include "GPGPU/GpuMemory.h"
#include "GPGPU/OCLlayout.h"
#include "bench/GPGPU/old/OldBlurGPUFilter.h"
#include "datastorage/colorbridge/PlaneTransfersCMM.h"
#include "modes/fastclx/FastClxCore.h"
#include "modes/fastclx/FastClxGPUFilter.h"

namespace OldFastClxBench {

using namespace Ombri;
using namespace Ombri::GPGPU;
using DataStorage::Channel;
using DataStorage::ChannelSet;
using DataStorage::ColorSpace;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;

[[noreturn]] inline void fail(const char* text)
{
    throw std::runtime_error(text);
}

template <class T>
bool setValue(gpuKernel& k, cl_uint& i, const T& v)
{
    return k.SetArgument(i++, sizeof(T), &v);
}

inline bool setImage(gpuKernel& k, cl_uint& i, const gpuIOMemory& image, const PointT<int>& origin)
{
    const gpuIOMemory::Desc d = image.GetDesc(origin);
    const cl_mem buffer = image.buffer();
    return setValue(k, i, buffer) && setValue(k, i, d.pos) && setValue(k, i, d.pitch);
}

inline void oldMakeFinite(DataChannel& channel)
{
    const SizeT<int> size = channel.size();
    const int tilesX = (size.width + 63) / 64, tilesY = (size.height + 63) / 64;
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            DataChannel::TileReadWrite t(&channel, ty * tilesX + tx);
            if (!t.data)
                continue;
            float* s = reinterpret_cast<float*>(t.data);
            for (int i = 0; i < 64 * 64; ++i) {
                const float v = s[i];
                if (!std::isfinite(v))
                    s[i] = std::isnan(v) ? 0.0f : (v > 0.0f ? 1.0f : 0.0f);
            }
        }
}

// A rectangle grown by `by` on every side and cut to (0, 0, size), in 64 bits.
inline RectT<int> grownInside(const RectT<int>& r, long long by, const SizeT<int>& size)
{
    const long long l = std::max<long long>(0, static_cast<long long>(r.left) - by);
    const long long t = std::max<long long>(0, static_cast<long long>(r.top) - by);
    const long long rr = std::min<long long>(size.width, static_cast<long long>(r.right) + by);
    const long long b = std::min<long long>(size.height, static_cast<long long>(r.bottom) + by);
    return RectT<int>(static_cast<int>(l), static_cast<int>(t), static_cast<int>(rr), static_cast<int>(b));
}

// Fills the `pad` border of `channel` (left, top, right, bottom) with copies
// of the nearest sample inside it. The processor's blur takes samples beyond
// the image as the nearest edge sample; the OpenCL blurs have edge rules of
// their own (the recursive one starts each line from its first sample), so at
// the image's edges they are handed that extension explicitly, as wide as
// their reach.
inline void replicateBorder(DataChannel& channel, const SizeT<int>& size, int padL, int padT, int padR, int padB)
{
    const int w = size.width, h = size.height;
    const int innerR = w - padR, innerB = h - padB;
    if (innerR <= padL || innerB <= padT)
        return;
    std::vector<float> column(static_cast<size_t>(innerB - padT)), block;
    const auto sides = [&](int from, int x0, int x1) {
        if (x1 <= x0)
            return;
        DataStorage::getData(channel, RectT<int>(from, padT, from + 1, innerB), column.data(), sizeof(float));
        const int n = x1 - x0;
        block.resize(static_cast<size_t>(n) * column.size());
        for (size_t y = 0; y < column.size(); ++y)
            std::fill_n(block.begin() + static_cast<std::ptrdiff_t>(y * n), n, column[y]);
        DataStorage::setData(channel, RectT<int>(x0, padT, x1, innerB), block.data(),
                             static_cast<unsigned int>(n * sizeof(float)));
    };
    sides(padL, 0, padL);
    sides(innerR - 1, innerR, w);
    std::vector<float> row(static_cast<size_t>(w));
    const auto ends = [&](int from, int y0, int y1) {
        if (y1 <= y0)
            return;
        DataStorage::getData(channel, RectT<int>(0, from, w, from + 1), row.data(),
                             static_cast<unsigned int>(w * sizeof(float)));
        block.resize(static_cast<size_t>(y1 - y0) * row.size());
        for (int y = 0; y < y1 - y0; ++y)
            std::copy(row.begin(), row.end(), block.begin() + static_cast<std::ptrdiff_t>(y) * w);
        DataStorage::setData(channel, RectT<int>(0, y0, w, y1), block.data(),
                             static_cast<unsigned int>(w * sizeof(float)));
    };
    ends(padT, 0, padT);
    ends(innerB - 1, innerB, h);
}

// The old pass of `rect` of level 0 of `source` into `working`, in bands of
// `bandRows` rows; false on a failing step.
inline bool oldFastClxProcess(const DataStorage::DataPyramid& source, PixelPlane& working, const RectT<int>& rect,
                              const Document::Filters::s_FastClxOpt& opt, int bandRows = 1024)
{
    OpenCLlayout* layer = &OpenCLlayout::Inst();
    const SizeT<int> megatile(512, 512);
    if (source.levelCount() == 0)
        return true;
    const DataStorage::PyramidLevel& level = source.level(0);
    const RectT<int> area = rect.intersected(RectT<int>(working.size)).intersected(RectT<int>(level.size));
    if (area.isEmpty() || area.left < 0 || area.top < 0)
        return true;
    try {
        ChannelSet channels;
        const ChannelSet colours = level.channelSet(DataStorage::cfColor);
        switch (colours.colorSpace()) {
        case ColorSpace::Gray: channels.addChannel(Channel::Gray); break;
        case ColorSpace::RGB: channels = colours; break;
        case ColorSpace::Lab: channels.addChannel(Channel::L); break;
        default: fail("Unexpected Color Space");
        }
        bool floatSource = false;
        for (Channel c : channels)
            floatSource = floatSource || level.channelType(c) == DataStorage::ctFloat;

        gpuKernel kernel("FastClx", 2);
        gpuIOMemory in, fineOut, wideOut, out;
        in.SetParams(layer->context, layer->queue, CL_MEM_READ_ONLY, 4, 16, 1);
        fineOut.SetParams(layer->context, layer->queue, CL_MEM_READ_WRITE, 4, 16, 1);
        wideOut.SetParams(layer->context, layer->queue, CL_MEM_READ_WRITE, 4, 16, 1);
        out.SetParams(layer->context, layer->queue, CL_MEM_WRITE_ONLY, 4, 16, 1);

        const int margin = Document::Filters::fastClxMargin(opt.radius);
        OldBlurBench::OldBlurGPUFilter fine, wide;
        const int rf = fine.Prepare(0.5f, 255);
        const int rw = wide.Prepare(opt.radius, 255);
        // The recursive blur (reach 6 and more) starts each line from its first
        // sample; twice its reach, where E allows, lets that start fade before
        // T, so that megatiles meet without seams. The direct blur needs its
        // reach alone.
        const int reach = std::max(rf, rw >= 6 ? 2 * rw : rw);

        float curve[kFastClxCurveFloats];
        FastClxCurveBuffer(opt.amount, opt.shadows, opt.highlights, curve);
        gpuConstMemory curveBuffer;
        if (!curveBuffer.Create(layer->context, layer->queue, sizeof(curve)))
            fail("FastClx/FastClxGPUFilter, 222");
        if (!curveBuffer.Set(layer->queue, curve, sizeof(curve), 0))
            fail("FastClx/FastClxGPUFilter, 223");
        const cl_int identity = opt.shadows == 0.0f && opt.highlights == 0.0f ? 1 : 0;
        const cl_float amount = opt.amount;

        // Written band by band, installed only after the last megatile.
        PixelPlane staged(working);
        const int rows = std::max(1, bandRows);
        for (long long y0 = area.top; y0 < area.bottom; y0 += rows) {
            const long long y1 = std::min<long long>(area.bottom, y0 + rows);
            const RectT<int> band(area.left, static_cast<int>(y0), area.right, static_cast<int>(y1));
            // E: the band plus the wide blur's reach; I: the band inside E.
            const RectT<int> E = grownInside(band, static_cast<long long>(margin) + 1, level.size);
            // Where E meets the image's edge, the source gets a border of the
            // edge samples as wide as a megatile's reach.
            const int padL = E.left == 0 ? reach : 0, padT = E.top == 0 ? reach : 0;
            const int padR = E.right == level.size.width ? reach : 0;
            const int padB = E.bottom == level.size.height ? reach : 0;
            const SizeT<int> es(E.width() + padL + padR, E.height() + padT + padB);
            const RectT<int> I(band.left - E.left + padL, band.top - E.top + padT, band.right - E.left + padL,
                               band.bottom - E.top + padT);
            PixelPlane src(channels, DataStorage::ctFloat, es);
            DataStorage::copy(src, level, channels, E, PointT<int>(padL, padT));
            for (Channel c : channels)
                if (DataChannel* ch = src.channelReadWrite(c)) {
                    if (floatSource)
                        oldMakeFinite(*ch);
                    replicateBorder(*ch, es, padL, padT, padR, padB);
                }
            PixelPlane res(channels, DataStorage::ctFloat, es);

            int count = 0;
            SizeT<int> tile;
            PrepareMegatiles(count, tile, megatile, I);
            for (long long ty = I.top; ty < I.bottom; ty += tile.height)
                for (long long tx = I.left; tx < I.right; tx += tile.width) {
                    const RectT<int> T = RectT<int>(static_cast<int>(tx), static_cast<int>(ty),
                                                    static_cast<int>(std::min<long long>(tx + tile.width, es.width)),
                                                    static_cast<int>(std::min<long long>(ty + tile.height, es.height)));
                    const RectT<int> U = grownInside(T, reach, es);
                    if (!in.Create(U))
                        fail("FastClx/FastClxGPUFilter, 241");
                    for (Channel c : channels) {
                        const DataChannel* sc = src.channelReadOnly(c);
                        if (!sc || !in.Set(layer->queue, *sc, U, PointT<int>(0, 0), 0))
                            fail("FastClx/FastClxGPUFilter, 246");
                        if (!fineOut.Create(T))
                            fail("FastClx/FastClxGPUFilter, 252");
                        fine.Apply(in, fineOut, 2, 0, true);
                        if (!wideOut.Create(T))
                            fail("FastClx/FastClxGPUFilter, 258");
                        wide.Apply(in, wideOut, 2, 0, true);
                        if (!out.Create(T))
                            fail("FastClx/FastClxGPUFilter, 264");
                        kernel.range = T;
                        cl_uint i = 0;
                        const cl_mem cb = curveBuffer.buffer();
                        if (!kernel.valid || !setImage(kernel, i, in, T.topLeft()) ||
                            !setImage(kernel, i, fineOut, T.topLeft()) || !setImage(kernel, i, wideOut, T.topLeft()) ||
                            !setImage(kernel, i, out, T.topLeft()) || !setValue(kernel, i, amount) ||
                            !setValue(kernel, i, cb) || !setValue(kernel, i, identity))
                            fail("FastClx/FastClxGPUFilter, 269");
                        if (!kernel.NDRange(layer->queue, false, SizeT<int>(1, 1)))
                            fail("FastClx/FastClxGPUFilter, 270");
                        DataChannel* rc = res.channelReadWrite(T, c);
                        if (!rc || !out.Get(layer->queue, *rc, T, PointT<int>(0, 0), 0))
                            fail("FastClx/FastClxGPUFilter, 276");
                    }
                }
            // Converted to the plane's sample type by the storage's copy (nearest,
            // ties to even, saturating), as the processor pass does.
            DataStorage::copy(staged, res, channels, I, band.topLeft());
        }
        working = staged;
    } catch (const std::runtime_error&) {
        return false;
    }
    return true;
}

} // namespace OldFastClxBench
