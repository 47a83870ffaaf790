// The file dialog's thumbnail view on a folder of 10,000 entries against one
// of 100: painting the visible cells (which also reports their paths to the
// thumbnail provider) and hit-testing points of the viewport, scrolled to the
// middle of the folder. The aim: the large folder at most 2 times the small
// one, since only visible cells should cost.
// Run with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "filedialog/FileDialogThumbView.h"
#include "filedialog/OmbriFileSystemModel.h"

using namespace Ombri::Document::FileFormat;

namespace {

struct Fixture {
    QTemporaryDir dir;
    OmbriFileSystemModel model;
    FileDialogThumbView view;
    int reported = 0;

    explicit Fixture(int files)
    {
        for (int i = 0; i < files; ++i) {
            QFile f(dir.filePath(QStringLiteral("photo_%1.txt").arg(i, 5, 10, QLatin1Char('0'))));
            f.open(QIODevice::WriteOnly);
        }
        view.init(nullptr);
        view.setModel(&model);
        const QModelIndex root = model.setRootPath(dir.path());
        view.setRootIndex(root);
        QDeadlineTimer deadline(120000);
        while (model.rowCount(model.index(dir.path())) < files && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        view.resize(800, 600);
        view.show();
        QCoreApplication::processEvents();
        view.updateGeometries();
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
        QObject::connect(&view, &FileDialogThumbView::SendFileList,
                         [this](const QStringList& paths) { reported = paths.size(); });
    }
};

Fixture& fixture(int files)
{
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& f = fixtures[files];
    if (!f)
        f = std::make_unique<Fixture>(files);
    return *f;
}

void BM_Paint(benchmark::State& state)
{
    Fixture& f = fixture(int(state.range(0)));
    for (auto _ : state)
        f.view.viewport()->repaint();
    state.counters["cells"] = f.reported;
}
BENCHMARK(BM_Paint)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_HitTest(benchmark::State& state)
{
    Fixture& f = fixture(int(state.range(0)));
    const QSize size = f.view.viewport()->size();
    for (auto _ : state) {
        int hits = 0;
        for (int y = 5; y < size.height(); y += 40)
            for (int x = 5; x < size.width(); x += 40)
                hits += f.view.indexAt(QPoint(x, y)).isValid() ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_HitTest)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
