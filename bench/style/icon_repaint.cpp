// Repainting 50 theme icons: with theme and scale unchanged the engines keep
// their loaded images and read no file; just after a scale change every engine
// loads and rasterises its state set again.
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "style/OmbriStyle.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"

using namespace Ombri::Style;

namespace {

const char* const kNames[] = {"topbar/open", "topbar/notifications", "tools/run", "splitmodes/split_tabs",
                              "splitmodes/split_hor1"};

// Fifty separate icons over five names, so each name occurs ten times.
std::vector<QIcon> makeIcons()
{
    std::vector<QIcon> icons;
    for (int i = 0; i < 50; ++i)
        icons.push_back(iconByPrefix(QLatin1String(kNames[i % 5]), QSize(24, 24)));
    return icons;
}

// Lays the icons out in 40-pixel cells, 12 to a row of 480. The 13th has x = 480 and starts the
// second row; the 50th ends at y = 196, inside the 200-pixel target.
void paintAll(std::vector<QIcon>& icons, QImage& target)
{
    QPainter p(&target);
    int x = 0;
    for (QIcon& icon : icons) {
        icon.paint(&p, QRect(x % 480, (x / 480) * 40, 36, 36));
        x += 40;
    }
}

void BM_RepaintUnchanged(benchmark::State& state)
{
    auto* style = new OmbriStyle;
    // The application takes ownership of the style and deletes it when another is set, so it is
    // not deleted here.
    QApplication::setStyle(style);
    style->setUiScale(1.0);
    auto icons = makeIcons();
    QImage target(480, 200, QImage::Format_ARGB32_Premultiplied);
    // Loads the images once before timing.
    paintAll(icons, target);
    for (auto _ : state)
        paintAll(icons, target);
}
BENCHMARK(BM_RepaintUnchanged)->Unit(benchmark::kMicrosecond);

void BM_RepaintAfterScaleChange(benchmark::State& state)
{
    auto* style = new OmbriStyle;
    QApplication::setStyle(style);
    auto icons = makeIcons();
    QImage target(480, 200, QImage::Format_ARGB32_Premultiplied);
    bool flip = false;
    for (auto _ : state) {
        // Alternating 1.25 and 1.0 makes each iteration after the first a real change of scale.
        style->setUiScale(flip ? 1.0 : 1.25);
        flip = !flip;
        paintAll(icons, target);
    }
}
BENCHMARK(BM_RepaintAfterScaleChange)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Must exist before the benchmarks set styles and paint icons. It also removes Qt's own
    // arguments before the benchmark library parses the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
