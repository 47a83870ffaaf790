#pragma once
// The print core over a real image window (offscreen: the view maths need
// no GL context) and navigator, with the fake print backend, bound as the
// main window binds it: the result connected in the master viewport (the
// page, shown over it, hides it), the rulers at the image's resolution.

#include <QTranslator>

#include <memory>
#include <vector>

#include "dataview/Navigator.h"
#include "print/PrintFilterCommon.h"
#include "tests/common/FakePrintBackend.h"
#include "tests/dataview/DataViewTestSupport.h"

namespace OmbriTest {

// The core with its record open to the tests, as the panel's handlers change it.
class TestPrintCore : public Ombri::PrintFilterCommon {
public:
    using PrintFilterCommon::PrintFilterCommon;
    Ombri::tPrintParams& record() { return params; }
    void setUnits(unitType u) { units = u; }
};

// Translates every text into "<context>|<source>".
class ContextTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        return QString::fromLatin1(context) + QLatin1Char('|') + QString::fromUtf8(source);
    }
    bool isEmpty() const override { return false; }
};

class PrintCoreTest : public WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Printers "Alpha", "Beta" (default) unless the test set others.
    TestPrintCore& makeCore();
    // The window (400 x 300) with the navigator, the result of w x h pixels
    // (8-bit RGB) at `dpi`, and the core bound to them.
    void open(int w, int h, DPoint dpi = DPoint(100, 100));
    void open(const Ombri::DataStorage::DataPyramid& image, DPoint dpi = DPoint(100, 100));
    void close();
    QWidget* makePanel(bool closeButton = true, bool header = true);

    // The ids of the visible shapes of a decoration.
    static std::vector<int> visibleShapes(const Ombri::GPU::Decoration& d);
    void tick();

    std::shared_ptr<FakePrintBackend> backend;
    std::unique_ptr<TestPrintCore> core;
    std::unique_ptr<Ombri::DataView::Navigator> navigator;
    std::unique_ptr<Ombri::DataStorage::DataPyramid> result;
    std::unique_ptr<QWidget> panel;
};

} // namespace OmbriTest
