// Opening and closing the print panel over a 6000 x 4000 result, 20 times,
// against 20 connections of the same pyramid to the image window's viewport
// alone. The page preview is made of constant tiles and nothing of the image
// is copied, so an opening should cost little more than a connection: the
// aim is at most 1.5 times. On the offscreen platform only the view work is
// measured. The printer is a PDF printer from a backend of this program's
// own, so that no system print service is asked.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include <memory>

#include "datastorage/colorbridge/ManagerCMM.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "dataview/ImageWindow.h"
#include "dataview/Navigator.h"
#include "gpu/FastViewport.h"
#include "print/PrintFilterCommon.h"

using namespace Ombri;
using namespace Ombri::DataView;
using namespace Ombri::DataStorage;
using Detail::RectT;
using Detail::SizeT;

namespace {

class PdfBackend : public PrintBackend {
public:
    QStringList AvailablePrinterNames() const override { return {QStringLiteral("PDF")}; }
    QString DefaultPrinterName() const override { return QStringLiteral("PDF"); }
    std::unique_ptr<QPrinter> CreatePrinter(const QString&) const override
    {
        std::unique_ptr<QPrinter> p(new QPrinter(QPrinter::HighResolution));
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
        return p;
    }
    bool RunPrintDialog(QPrinter&, QWidget*) override { return false; }
    bool RunPageSetupDialog(QPrinter&, QWidget*) override { return false; }
    void ShowMessage(MessageKind, const QString&, const QString&) override {}

private:
    QTemporaryDir dir;
};

struct Scene {
    ImageWindow window;
    Navigator navigator;
    std::unique_ptr<DataPyramid> result;
    std::unique_ptr<PrintFilterCommon> core;

    Scene()
    {
        window.resize(818, 618);
        window.show();
        navigator.resize(200, 150);
        navigator.show();
        window.SetNavigator(&navigator);
        const PixelFormat f(ChannelSet{Channel::Red, Channel::Green, Channel::Blue}, ctUInt8);
        result.reset(new DataPyramid(f, SizeT<int>(6000, 4000), ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"))));
        const unsigned char px[3] = {200, 120, 40};
        fill(*result, RectT<int>(0, 0, 6000, 4000), px, f);
        window.MasterViewport()->Connect(result.get(), DPoint(0, 0), MainPlane, 1.f, GPU::InsertAbove, nullptr);
        core.reset(new PrintFilterCommon(nullptr, std::make_shared<PdfBackend>()));
        QCoreApplication::processEvents();
    }
    ~Scene()
    {
        core.reset();
        window.SetNavigator(nullptr);
        window.MasterViewport()->Disconnect(result.get());
    }
};

void BM_OpenClosePanel20(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
        for (int k = 0; k < 20; ++k) {
            scene.core->OnConnect(*scene.result, &scene.window, &scene.navigator);
            scene.core->OnDisconnect();
        }
}
BENCHMARK(BM_OpenClosePanel20)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ConnectViewport20(benchmark::State& state)
{
    Scene scene;
    GPU::FastViewport* vp = scene.window.MasterViewport();
    for (auto _ : state)
        for (int k = 0; k < 20; ++k) {
            DataPyramid copy(*scene.result);
            vp->Connect(&copy, DPoint(0, 0), MainPlane, 1.f, GPU::InsertAbove, nullptr);
            vp->SetVisible(&copy, true, true);
            vp->Disconnect(&copy);
        }
}
BENCHMARK(BM_ConnectViewport20)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
