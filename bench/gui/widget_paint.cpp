// Painting the widget kit offscreen (run with QT_QPA_PLATFORM=offscreen):
// a full colour basket at scales 1 and 2 against seven drawPixmap calls of
// ready cell-sized pixmaps (the aim: at most twice that, since the icons are
// rasterised once per scale), and a 1,000-pixel levels slider.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include "gui/ColorBasket.h"
#include "gui/LineGradient.h"
#include "style/OmbriStyle.h"
#include "style/StyleManager.h"

namespace {

void useScale(double scale)
{
    auto* theme = qobject_cast<Ombri::Style::OmbriStyle*>(QApplication::style());
    if (!theme) {
        QApplication::setStyle(Ombri::Style::StyleManager::createStyle(QStringLiteral("OmbriStyle")));
        theme = qobject_cast<Ombri::Style::OmbriStyle*>(QApplication::style());
    }
    theme->setUiScale(scale);
}

void BM_BasketPaint(benchmark::State& state)
{
    const double scale = state.range(0);
    useScale(scale);
    Ombri::GUI::ColorBasket basket(nullptr);
    basket.resize(int(260 * scale), int(40 * scale));
    basket.fill();
    QImage target(basket.size(), QImage::Format_ARGB32_Premultiplied);
    basket.render(&target);  // icons loaded for this scale
    for (auto _ : state) {
        basket.render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(BM_BasketPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The floor: the seven colour icons, ready at the cell size, drawn into the
// same target.
void BM_SevenPixmaps(benchmark::State& state)
{
    const double scale = state.range(0);
    useScale(scale);
    const int b = qRound(32 * scale);
    const Ombri::GUI::ColorBasket resources(nullptr);  // registers the icons
    QPixmap icons[7];
    for (int i = 0; i < 7; ++i)
        Ombri::Style::StyleManager::LoadPixmap(icons[i], QStringLiteral(":/baskets/basket%1.svg").arg(i),
                                               Ombri::Style::RasterizerDefault);
    QImage target(int(260 * scale), int(40 * scale), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int i = 0; i < 7; ++i)
            painter.drawPixmap(QRectF(5 + i * (b + 3), 4, b, b), icons[i], QRectF(icons[i].rect()));
        painter.end();
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(BM_SevenPixmaps)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// What QWidget::render costs for a widget of the basket's size that paints
// nothing: the part of the basket's time that is not its own.
void BM_EmptyWidgetRender(benchmark::State& state)
{
    const double scale = state.range(0);
    QWidget widget;
    widget.resize(int(260 * scale), int(40 * scale));
    QImage target(widget.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        widget.render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(BM_EmptyWidgetRender)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_LevelsSliderPaint(benchmark::State& state)
{
    useScale(1.0);
    LineGradient slider(nullptr);
    slider.resize(1000, 24);
    slider.setPointList({0.0f, 0.5f, 1.0f});
    QImage target(slider.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        slider.render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(BM_LevelsSliderPaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
