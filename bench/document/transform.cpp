// Layer transforms on a 24-megapixel (6000 x 4000) 8-bit RGBA layer of noise
// (no constant colour tiles), opaque (argument 1, as a photograph's layer) or
// with varying alpha (argument 0), rotated by 30 degrees and shrunk to 0.125x: the three plane kernels and the bicubic channel kernel; and the
// validation of that layer moved by whole tiles (its tiles are shared, not
// copied). The reference is one memcpy of the plane's bytes (96 MB) on one thread.
// Items are source pixels (24 M per iteration).

#include "document/DocumentData.h"
#include "document/RasterLayer.h"
#include "document/TransformGeometry.h"
#include "document/TransformKernels.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;

// The three benchmarks that transform or copy pixels, and the validation, all use this size, so
// their item counts describe the same image.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
const ChannelSet kRGBA{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};

// Returns a plane that the caller owns; noisePlane() keeps it until the process ends. The
// generator's seed is fixed, so a run meets the same noise as the one before it and timings can be
// compared.
PixelPlane* makeNoisePlane(bool opaque)
{
    {
        auto* p = new PixelPlane(kRGBA, ctUInt8, SizeT<int>(kWidth, kHeight));
        std::mt19937 rng(11u);
        std::vector<unsigned char> rows(size_t(kWidth) * 64);
        // One strip buffer of 6000 x 64 bytes serves all the channels, filled anew for each strip.
        for (Channel c : kRGBA) {
            DataChannel* ch = p->channelReadWrite(c);
            for (int top = 0; top < kHeight; top += 64) {
                // 4000 is not a multiple of 64: 62 strips reach row 3968, and the last one has 32
                // rows.
                const int h = std::min(64, kHeight - top);
                // Alpha is 255 throughout or random from 128 to 255, so even the varying plane has
                // no fully transparent pixel. The other channels keep the low 8 bits of each
                // random number.
                for (size_t i = 0; i < size_t(kWidth) * size_t(h); ++i)
                    rows[i] = static_cast<unsigned char>(c == Channel::Alpha ? (opaque ? 255 : 128 + (rng() & 127)) : rng());
                setData(*ch, RectT<int>(0, top, kWidth, top + h), rows.data(), kWidth);
            }
        }
        return p;
    }
}

// Builds each of the two planes at its first request and returns the same one afterwards. Callers
// fetch it before their timed loop, which keeps the slow generation out of the figures.
const PixelPlane& noisePlane(bool opaque = true)
{
    static const PixelPlane* planes[2] = {nullptr, nullptr};
    const PixelPlane*& p = planes[opaque ? 1 : 0];
    if (!p)
        p = makeNoisePlane(opaque);
    return *p;
}

// Target to source: rotation by 30 degrees and a shrink to 1/8 about the target's centre.
struct Setup {
    tAffineTransform<double> toSource;
    SizeT<int> size;
};

// Builds the source-to-target matrix, maps the whole source rectangle through it to find the
// bounding box, shifts that box to start at (0, 0), and inverts the result, since the kernels are
// given the target-to-source direction.
Setup rotateShrink()
{
    const double r = 30 * M_PI / 180, s = 0.125;
    tAffineTransform<double> fwd;  // source to target
    fwd.m[0] = std::cos(r) * s;
    fwd.m[1] = std::sin(r) * s;
    fwd.m[3] = -std::sin(r) * s;
    fwd.m[4] = std::cos(r) * s;
    RectT<double> box;
    Detail::MapRectByMatrix(fwd, RectT<double>(0, 0, kWidth, kHeight), box);
    // The shift comes from the box, so it can be set only after the mapping, and must be in place
    // before the inversion.
    fwd.m[6] = -box.left;
    fwd.m[7] = -box.top;
    Setup st;
    InvertTransform(fwd, st.toSource);
    // Rounded up so that a partly covered last column or row keeps its pixels: the width 6000 *
    // 0.10825 + 4000 * 0.0625 = 899.5 gives 900, the height 375 + 433.01 gives 809.
    st.size = SizeT<int>(static_cast<int>(std::ceil(box.right - box.left)), static_cast<int>(std::ceil(box.bottom - box.top)));
    return st;
}

void BM_MemcpyPlaneBytes(benchmark::State& state)
{
    // Both vectors are written on construction, so the first touch of their memory is not timed.
    std::vector<unsigned char> a(size_t(kWidth) * kHeight * 4, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_MemcpyPlaneBytes)->Unit(benchmark::kMillisecond);

// Method 0 is nearest, 1 bilinear, and any other value takes the bicubic TransformPlane.
template <int Method>
void BM_PlaneRotateShrink(benchmark::State& state)
{
    const PixelPlane& src = noisePlane(state.range(0) != 0);
    const Setup st = rotateShrink();
    for (auto _ : state) {
        // A new target for each pass: its construction and release are timed too, and no pass
        // writes over the pixels of the one before.
        PixelPlane dst(kRGBA, ctUInt8, st.size);
        const RectT<int> rect(st.size);
        bool ok = Method == 0   ? TransformPlaneNearest<unsigned char>(src, dst, rect, st.toSource, nullptr, nullptr)
                  : Method == 1 ? TransformPlaneBilinear<unsigned char>(src, dst, rect, st.toSource, nullptr, nullptr)
                                : TransformPlane<unsigned char>(src, dst, rect, st.toSource, nullptr, nullptr);
        benchmark::DoNotOptimize(ok);
    }
    // The rate is per source pixel, though the target has only 900 x 809 = 728,100.
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}
BENCHMARK_TEMPLATE(BM_PlaneRotateShrink, 0)->Name("BM_PlaneNearestRotate30Shrink8")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PlaneRotateShrink, 1)->Name("BM_PlaneBilinearRotate30Shrink8")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PlaneRotateShrink, 2)->Name("BM_PlaneBicubicRotate30Shrink8")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Transforms the red channel alone but still counts 24 M items, so its time stands for one channel
// where the plane kernels handle four.
void BM_ChannelBicubicRotate30Shrink8(benchmark::State& state)
{
    const DataChannel& src = *noisePlane().channelReadOnly(Channel::Red);
    const Setup st = rotateShrink();
    for (auto _ : state) {
        DataChannel dst(st.size, ctUInt8);
        bool ok = TransformChannelBicubic<unsigned char>(src, dst, src.rect(), dst.rect(), st.toSource, nullptr, 0, true);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_ChannelBicubicRotate30Shrink8)->Unit(benchmark::kMillisecond);

void BM_ValidationMovedByWholeTiles(benchmark::State& state)
{
    using namespace Ombri::Document;
    DocumentData doc;
    doc.SetSize(SizeT<int>(kWidth, kHeight));
    // The layer shares ownership of its plane, so it gets a heap copy instead of the static plane,
    // made once before the loop.
    SharedPtr<PixelPlane> plane(new PixelPlane(noisePlane()));
    for (auto _ : state) {
        // Only InitValidation is meant to be timed. Each iteration prepares a fresh layer with the
        // clock stopped, so that no pass starts from a layer already validated.
        state.PauseTiming();
        RasterLayer layer;
        layer.SetPlane(plane);
        layer.SetOffset(PointT<int>(128, -64));
        layer.OpacityBounds();
        state.ResumeTiming();
        layer.InitValidation(&doc, false);
        benchmark::DoNotOptimize(layer.plane().constData());
        state.PauseTiming();
        // The layer is destroyed at the end of the loop body, with the clock running again.
        // Dropping its plane here keeps that release out of the time.
        layer.SetPlane(SharedPtr<PixelPlane>());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_ValidationMovedByWholeTiles)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
