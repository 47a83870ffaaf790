// applyScale over windows of generated widgets in nested layouts. The walk is
// one pass over the widgets with the unscaled values kept on the objects, so
// 4,000 widgets should cost about four times what 1,000 cost.
//
// The test screen may allow no scale above 1 (offscreen: 800 x 600), and
// applyScale caps at the screen's maximum but has no lower bound, so the
// benchmark alternates 1 and 0.75: the same walk, every value recomputed.
#include <memory>
#include <vector>

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <benchmark/benchmark.h>

#include "style/StyleManager.h"

using Ombri::Style::StyleManager;

namespace {

// Panels of 10 widgets (a grid of labels and buttons inside a box) nested
// under group boxes of 10 panels, until `count` widgets exist.
std::unique_ptr<QWidget> makeWindow(int count)
{
    auto window = std::make_unique<QWidget>();
    auto* top = new QVBoxLayout(window.get());
    int made = 1;
    while (made < count) {
        auto* group = new QWidget;
        auto* groupLayout = new QHBoxLayout(group);
        top->addWidget(group);
        ++made;
        for (int p = 0; p < 10 && made < count; ++p) {
            auto* panel = new QWidget;
            panel->setMinimumSize(40, 20);
            auto* grid = new QGridLayout(panel);
            groupLayout->addWidget(panel);
            ++made;
            for (int i = 0; i < 8 && made < count; ++i, ++made) {
                QWidget* w = (i % 2) ? static_cast<QWidget*>(new QPushButton(QStringLiteral("b")))
                                     : new QLabel(QStringLiteral("l"));
                w->setMinimumWidth(30);
                grid->addWidget(w, i / 2, i % 2);
            }
        }
    }
    return window;
}

void BM_ApplyScale(benchmark::State& state)
{
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("MidStyle")), 1.0);
    auto window = makeWindow(static_cast<int>(state.range(0)));
    window->show();
    QApplication::processEvents();
    bool flip = false;
    for (auto _ : state) {
        StyleManager::applyScale(flip ? 1.0 : 0.75);
        flip = !flip;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ApplyScale)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
