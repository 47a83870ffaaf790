/*
 * Sets up and takes down what the print tests share: window, navigator, result image, fake backend
 * and core. open() creates only what is still missing, so a test may prepare its own parts first,
 * and then binds the core; close() unbinds it and keeps the objects for another open().
 */
#include "tests/print/PrintCoreSupport.h"

#include <QMetaObject>

#include "dataview/Assistant.h"

namespace OmbriTest {

using namespace Ombri;

void PrintCoreTest::SetUp()
{
    WindowTest::SetUp();
    PrintFilterCore::RememberedPrinterName().clear();
    backend = std::make_shared<FakePrintBackend>(QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")},
                                                 QStringLiteral("Beta"));
}

void PrintCoreTest::TearDown()
{
    // The core lets go while window, navigator and result still exist; after that each object is
    // detached from the window before it is destroyed.
    if (core && core->GetImageWindow())
        core->OnDisconnect();
    panel.reset();
    core.reset();
    if (window)
        window->SetNavigator(nullptr);
    navigator.reset();
    if (window && result && master())
        master()->Disconnect(result.get());
    result.reset();
    WindowTest::TearDown();
    PrintFilterCore::RememberedPrinterName().clear();
}

TestPrintCore& PrintCoreTest::makeCore()
{
    core = std::make_unique<TestPrintCore>(nullptr, backend);
    return *core;
}

void PrintCoreTest::open(int w, int h, DPoint dpi)
{
    open(*flatPyramid(w, h, 0xFF3060A0u), dpi);
}

void PrintCoreTest::open(const DataStorage::DataPyramid& image, DPoint dpi)
{
    if (!window) {
        makeWindow(400, 300);
        navigator = std::make_unique<DataView::Navigator>();
        navigator->resize(200, 150);
        navigator->show();
        window->SetNavigator(navigator.get());
        settle();
    }
    if (!core)
        makeCore();
    // An existing result is kept and `image` is ignored. A test that wants another image must
    // disconnect and reset the result first.
    if (!result) {
        result = std::make_unique<DataStorage::DataPyramid>(image);
        master()->Connect(result.get(), DPoint(0, 0), DataView::MainPlane, 1.f, GPU::InsertAbove, nullptr);
        settle();
    }
    // Set before OnConnect, because no argument hands the core the resolution.
    window->GetAssistantRW()->SetRulersDPI(dpi);
    core->OnConnect(*result, window.get(), navigator.get());
    core->ParamsToUI();
    settle();
}

void PrintCoreTest::close()
{
    core->OnDisconnect();
    master()->SetVisible(result.get(), true, true);
    settle();
}

QWidget* PrintCoreTest::makePanel(bool closeButton, bool header)
{
    if (!core)
        makeCore();
    QWidget* w = core->MakePropertyUI(closeButton, header);
    // The core may return the widget already held; reset() with the same pointer would delete it
    // and keep a dangling one.
    if (panel.get() != w)
        panel.reset(w);
    return w;
}

std::vector<int> PrintCoreTest::visibleShapes(const GPU::Decoration& d)
{
    std::vector<int> ids;
    for (const auto& s : d.Shapes())
        if (s->visible)
            ids.push_back(s->id);
    return ids;
}

void PrintCoreTest::tick()
{
    // As the timer's own timeout: the core tells its ticks by the sender.
    QMetaObject::invokeMethod(&core->AnimationTimer(), "timeout", Qt::DirectConnection);
}

} // namespace OmbriTest
