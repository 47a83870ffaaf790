// Importing a preset file of 10,000 presets of one name, against reading the
// file alone, in one run:
// - the reader alone (XPresetReader::readFile on the file);
// - the import: the dialog reads the file and lists every preset, then the
//   chosen presets are merged into a mode's list whose built-in preset has
//   their name, so that each one is renamed ("OMBRI Default (1)" to
//   "OMBRI Default (10000)").
// Runs on Qt's offscreen platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include "mainwindow/PresetsUI.h"
#include "mainwindow/WindowServices.h"
#include "mainwindow/XPresetReader.h"
#include "mainwindow/XPresetWriter.h"
#include "modes/PresetOptionDefs.h"

using Ombri::BasePreset;

namespace {

constexpr int kPresets = 10000;

class QuietServices : public MainWindowServices {
public:
    void information(QWidget*, const QString&, const QString&) override {}
    void critical(QWidget*, const QString&, const QString&) override {}
};

const QString& presetFile()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/bench-presets-XXXXXX"));
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("many.clarifex"));
        QList<BasePreset> list;
        for (int i = 0; i < kPresets; ++i) {
            BasePreset b(QStringLiteral("OMBRI Default"), QStringLiteral("1.1"), i + 1);
            for (const char* c : {"sFDs", "sFSt", "sFDc", "sFDf", "sFBl", "sFll", "sFhl", "sFpu", "sFpd", "sFDn"})
                b.set(static_cast<unsigned long>(ns_XmlTools::optionCodeOf(c)), i % 10);
            list.append(b);
        }
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        XPresetWriter().writeFile(&f, list, 0, 3);
        return p;
    }();
    return path;
}

// The Clarifex mode's list as it starts: built-in presets, the separator.
QList<BasePreset> modeList(int& counter)
{
    QList<BasePreset> list;
    counter = 0;
    list.append(BasePreset(QStringLiteral("OMBRI Default"), QStringLiteral("1.1"), ++counter));
    for (int i = 0; i < 10; ++i)
        list.append(BasePreset(QStringLiteral("Built-in %1").arg(i), QStringLiteral("1.1"), ++counter));
    list.append(BasePreset(QString(), QStringLiteral("1.1"), 0));
    return list;
}

void BM_ReadFileAlone(benchmark::State& state)
{
    const QString path = presetFile();
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly | QIODevice::Text);
        XPresetReader reader;
        QList<BasePreset> presets;
        int mode = 0;
        if (!reader.readFile(&f, presets, mode) || presets.size() != kPresets)
            state.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(presets);
    }
}
BENCHMARK(BM_ReadFileAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportFile(benchmark::State& state)
{
    const QString path = presetFile();
    QuietServices services;
    for (auto _ : state) {
        PresetsUI dialog(true, nullptr, &services);
        if (!dialog.loadPresets(path))
            state.SkipWithError("the file did not read");
        QList<BasePreset> chosen;
        for (int i = 0; i < dialog.presetList->count(); ++i)
            if (dialog.presetList->item(i)->checkState() == Qt::Checked)
                chosen.append(dialog.presets[i]);
        int counter = 0;
        QList<BasePreset> list = modeList(counter);
        const int first = list.size();
        mergeImportedPresets(list, first, counter, chosen, false, false);
        if (list.size() != first + kPresets || list.last().name != QStringLiteral("OMBRI Default (10000)"))
            state.SkipWithError("the merge went wrong");
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_ImportFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
