// A 6000 x 4000 shapes layer (an ellipse and a rectangle united, a linear
// gradient fill aligned with the layer, a 12-pixel round-joined stroke),
// rendered whole into its raster plane, against one QPainter fill of a
// 6000 x 4000 image (the painting alone, no pixel conversion, one thread). Aim:
// at most three times the fill. The render runs on its automatic number of
// workers and, beside it, on one.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "document/DrawGradient.h"
#include "document/ShapesLayer.h"
#include "tests/document/ShapeOutlines.h"

using namespace Ombri;
using namespace Ombri::Document;
using E = Shape_Elements::Element;
using OmbriTest::ShapeOutlines::ellipse;

namespace {

constexpr int W = 6000, H = 4000;

SharedPtr<Shape_Elements> changedList(const std::vector<E>& e)
{
    SharedPtr<Shape_Elements> l(new Shape_Elements);
    l.data()->SetElements(e);
    l.data()->SetWindingFill(true);
    l.data()->SetDirtyBoundsBox(true);
    return l;
}

ShapesLayer::DataHolderPtr holder()
{
    ShapesLayer::DataHolderPtr h(new ShapesLayer::sDataHolder);
    h.data()->plane = DataStorage::PixelPlane(
        DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpace::RGB, true), DataStorage::ctUInt8,
        SizeT<int>(0, 0));
    const int m = 6;  // round join, width 12
    auto& lists = h.data()->shapes.data()->rwShapes();
    lists.push_back(changedList(ellipse(m, m, W - m, H - m)));
    lists.push_back(changedList({{W * 0.2, H * 0.2, 0}, {W * 0.8, H * 0.2, 1}, {W * 0.8, H * 0.8, 1},
                                 {W * 0.2, H * 0.8, 1}, {W * 0.2, H * 0.2, 1}}));
    auto& p = h.data()->properties;
    p.fillMode = ShapesLayer::fmGradient;
    p.gradientParams.angle = 30;
    p.strokeMode = 1;
    p.strokeWidth = 12;
    p.joinStyle = Qt::RoundJoin;
    p.strokeColor = DataStorage::ColorExchange(QColor(20, 40, 200));
    return h;
}

// Every render as after an edit of the gradient (range 0 = 1: its angle
// changes, so the gradient plane is drawn again) or of anything else (range 0
// = 0: the pool's gradient plane is current); range 1: the workers (0: as
// many as the processor has, at most 8).
void ShapesLayerGradientAndStroke(benchmark::State& state)
{
    Scriptable::BufferMgr pool;
    ShapesLayer::DataHolderPtr h = holder();
    const bool redraw = state.range(0) != 0;
    const int threads = int(state.range(1));
    // The first render fills the pool's gradient and stroke planes.
    h.data()->UpdateRasterPlane(Ombri::Detail::tRegion<int>(), SizeT<int>(W, H), PointT<int>(), pool, nullptr,
                                threads);
    int k = 0;
    for (auto _ : state) {
        if (redraw)
            h.data()->properties.gradientParams.angle = 30 + (k++ % 2);
        h.data()->UpdateRasterPlane(Ombri::Detail::tRegion<int>(), SizeT<int>(W, H), PointT<int>(), pool, nullptr,
                                    threads);
        benchmark::DoNotOptimize(h.constData()->plane.size);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * W * H);
}

void QPainterFillOfTheArea(benchmark::State& state)
{
    QImage image(W, H, QImage::Format_ARGB32);
    int k = 0;
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(QRect(0, 0, W, H), QColor(10 + (k++ % 2), 200, 30, 255));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * W * H);
}

// The gradient plane of the redrawn case alone: the layer's default gradient,
// linear at 30 degrees over the area, on an 8-bit RGBA plane (range 0:
// dither; range 1: workers, 0 as many as the processor has).
void DrawGradientOfTheArea(benchmark::State& state)
{
    DataStorage::PixelPlane plane(DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpace::RGB, true),
                                  DataStorage::ctUInt8, SizeT<int>(W, H));
    DataStorage::GradientData gradient;
    DataStorage::GradientOverlayPolar polar;
    polar.angle = 30;
    polar.dither = state.range(0) != 0;
    const int threads = int(state.range(1));
    DataStorage::GradientOverlayPoints points;
    DataStorage::ConvertGradientOverlay(points, polar, RectT<int>(0, 0, W, H));
    Ombri::Detail::tRegion<int> all;
    all = RectT<int>(0, 0, W, H);
    for (auto _ : state) {
        DataStorage::DrawGradient(&plane, gradient, points, all, nullptr, 0, nullptr, threads);
        benchmark::DoNotOptimize(plane.size);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * W * H);
}

BENCHMARK(DrawGradientOfTheArea)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(QPainterFillOfTheArea)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(ShapesLayerGradientAndStroke)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
