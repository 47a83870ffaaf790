// The workspace end to end on a real OpenGL context (xvfb-run, xcb): a plane
// made here goes through CreateDocument into a workspace bound to a real image
// window and navigator, and the window shows the plane's pixels exactly.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <QElapsedTimer>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>

#include <set>

#include <dlfcn.h>

#include "datastorage/planes/PlaneTransfers.h"
#include "document/RasterLayer.h"
#include "gpu/GPUCaps.h"
#include "tests/workspace/view/WorkSpaceViewTestSupport.h"

namespace OmbriTest {
namespace WorkSpaceGLTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::Document;
using Ombri::DataView::DPoint;

// The plane of makeWorkSpace: sample (k, x, y) = (3x + 5y + 70k) mod 256.
QRgb planePixel(int x, int y)
{
    const int v = 3 * x + 5 * y;
    return qRgb(v % 256, (v + 70) % 256, (v + 140) % 256);
}

class DataViewGLWorkSpace : public WorkSpaceViewTest {
protected:
    void SetUp() override
    {
        WorkSpaceViewTest::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server with OpenGL (xvfb-run, QT_QPA_PLATFORM=xcb)";
        for (const char* lib : {"libGLX_mesa.so.0", "libgallium_dri.so", "swrast_dri.so"})
            dlopen(lib, RTLD_LAZY | RTLD_NODELETE | RTLD_NOLOAD);
    }
    void TearDown() override
    {
        if (ws)
            ws->SetNavigator(nullptr);
        WorkSpaceViewTest::TearDown();
    }

    void waitExposed(QWidget* w)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 3000 && !(w->windowHandle() && w->windowHandle()->isExposed()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // A 640 x 480 document in a window of that view size, with a navigator.
    bool bindAll()
    {
        makeWorkSpace(640, 480);
        bindWindow(640, 480);
        waitExposed(gpu());
        if (!gpu()->IsValidGPU())
            return false;
        navigator = std::make_unique<DataView::Navigator>();
        navigator->resize(200, 160);
        // Beside the window: the screenshot below reads the screen.
        navigator->move(gpu()->mapToGlobal(QPoint(gpu()->width() + 40, 0)));
        navigator->show();
        waitExposed(navigator.get());
        ws->SetNavigator(navigator.get());
        window->SetImagePivotZoom(DPoint(320, 240), 1.0, false);
        validated();
        return true;
    }

    // Runs the event loop until the compositor reports a validation (or 5 s).
    void validated()
    {
        settle(60);
        ws->sceneGraph()->WaitEndProcessing(false);
        settle(30);
    }

    void frames()
    {
        const int w = gpu()->width(), h = gpu()->height();
        QMetaObject::Connection c = QObject::connect(gpu(), &Ombri::GPU::GPUWidget::PaintGPU, [&, w, h]() {
            glFinish();
            pixels.assign(size_t(w) * size_t(h), 0u);
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glReadBuffer(GL_BACK);
            glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        });
        for (int i = 0; i < 10; ++i) {
            views().Repaint(0);
            gpu()->UpdateGPU();
            QCoreApplication::processEvents();
        }
        QObject::disconnect(c);
    }
    QRgb pixel(int x, int y)
    {
        const int w = gpu()->width(), h = gpu()->height();
        return pixels[size_t(h - 1 - y) * size_t(w) + size_t(x)] | 0xFF000000u;
    }
    // Where image pixel (x, y) of the master's image lies in the widget.
    QPoint screenOf(int x, int y)
    {
        const DPoint p = master()->Image2Viewport(DPoint(x + 0.5, y + 0.5));
        return QPoint(int(std::floor(p.x)), int(std::floor(p.y)));
    }
    // Image pixels of a grid over the visible part that differ from `expected`.
    int mismatches(const std::function<QRgb(int, int)>& expected, int step = 7)
    {
        int bad = 0;
        for (int y = 2; y < 478; y += step)
            for (int x = 2; x < 638; x += step) {
                const QPoint s = screenOf(x, y);
                if (s.x() < 0 || s.y() < 0 || s.x() >= gpu()->width() || s.y() >= gpu()->height())
                    continue;
                if (pixel(s.x(), s.y()) != expected(x, y)) {
                    if (bad < 3)
                        ADD_FAILURE() << "image " << x << "," << y << ": " << std::hex << pixel(s.x(), s.y())
                                      << " expected " << expected(x, y);
                    ++bad;
                }
            }
        return bad;
    }
    // Paints the tile (128, 64)-(192, 128) in one transaction.
    void paintTile()
    {
        ws->BeginTransaction(QStringLiteral("Paint"), QString(), 0);
        auto raster = ws->rwGet<RasterLayer>(ws->rwDocument(), layerId, 0);
        ASSERT_TRUE(raster);
        DataStorage::PixelPlane* plane = raster->rwPlane().data();
        const unsigned char value[4] = {250, 10, 200, 255};
        const RectT<int> tile(128, 64, 192, 128);
        DataStorage::fill(*plane, tile, value,
                          DataStorage::PixelFormat(plane->channelSet(DataStorage::cfAll), DataStorage::ctUInt8));
        Ombri::Detail::tRegion<int> region;
        region = tile;
        ws->InvalidateLayer(layerId, plane->channelSet(DataStorage::cfAll), region, true);
        ws->Commit();
    }
    static QRgb paintedPixel(int x, int y)
    {
        return (x >= 128 && x < 192 && y >= 64 && y < 128) ? qRgb(250, 10, 200) : planePixel(x, y);
    }
    std::vector<QRgb> pixels;
};

TEST_F(DataViewGLWorkSpace, TheWindowShowsTheDocumentsPixelsAndAPaintedTile)
{
    if (!bindAll())
        GTEST_SKIP() << "no usable OpenGL context";
    EXPECT_EQ(adapter->State(), 4);
    EXPECT_EQ(ws->Navigator(), navigator.get());
    EXPECT_DOUBLE_EQ(master()->ImageZoom(), 1.0);
    frames();
    ASSERT_EQ(pixels.size(), size_t(gpu()->width()) * size_t(gpu()->height()));
    EXPECT_EQ(mismatches(planePixel), 0);

    // The same in a screenshot of the real window.
    QScreen* screen = gpu()->screen();
    ASSERT_NE(screen, nullptr);
    const QImage shot = screen->grabWindow(gpu()->winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    const qreal dpr = shot.devicePixelRatio();
    for (QPoint p : {QPoint(100, 100), QPoint(333, 251), QPoint(600, 400)}) {
        const QPoint s = screenOf(p.x(), p.y());
        EXPECT_EQ(shot.pixel(int(s.x() * dpr), int(s.y() * dpr)) | 0xFF000000u, planePixel(p.x(), p.y()))
            << p.x() << "," << p.y();
    }

    // One tile painted in a transaction.
    paintTile();
    validated();
    frames();
    EXPECT_EQ(mismatches(paintedPixel, 3), 0);
}

// The compositor composes for the master: zooms taken in the Before tab (its
// image twice the size) must not leave After on a coarser level.
TEST_F(DataViewGLWorkSpace, AfterShowsLevelZeroAfterAZoomOfTheDoubleSizeBeforeTab)
{
    if (!bindAll())
        GTEST_SKIP() << "no usable OpenGL context";
    window->SetSplitMode(DataView::SplitTabbed, DataView::SplitHorizontal);
    setBefore(1280, 960, 0xFF1040D0u);
    settle(30);
    // After at 50 %: a change is composed on level 1 only.
    window->SetImagePivotZoom(DPoint(320, 240), 0.5, false);
    validated();
    paintTile();
    validated();
    // Before (twice the size) zoomed to 50 %: After's view at 100 % once its
    // tab comes back, which re-applies the view without a zoom signal.
    window->SetSplitTabbedIndex(DataView::SlaveIndex, true);
    settle(30);
    window->SetImagePivotZoom(DPoint(640, 480), 0.5, false);
    validated();
    window->SetSplitTabbedIndex(DataView::MasterIndex, true);
    validated();
    ASSERT_NEAR(master()->ImageZoom(), 1.0, 1e-9) << "the master shows its image at 100 %";
    frames();
    EXPECT_EQ(mismatches(paintedPixel, 3), 0);
}

// The window's first frame of a document set into it comes before the
// document's thumbnails: they wait for that frame (or, when it never comes, a
// short while), and for nothing once the window is unbound.
TEST_F(DataViewGLWorkSpace, ThumbnailsOfANewDocumentWaitForTheWindowsFirstFrame)
{
    enum End { Painted, Unbound, NoFrame };
    for (End end : {Painted, Unbound, NoFrame}) {
        SCOPED_TRACE(int(end));
        makeWorkSpace(0, 0);
        bindWindow(640, 480);
        waitExposed(gpu());
        if (!gpu()->IsValidGPU())
            GTEST_SKIP() << "no usable OpenGL context";
        int ready = 0, painted = 0;
        QObject receiver;
        QObject::connect(ws.get(), &WorkSpace::ThumbnailReady, &receiver, [&](int, int) { ++ready; });
        QObject::connect(gpu(), &Ombri::GPU::GPUWidget::PaintGPU, &receiver, [&] { ++painted; });
        SharedPtr<DataStorage::PixelPlane> image(makePlane(rgb(), DataStorage::ctUInt8, 640, 480,
                                                           [](int k, int x, int y) { return (x + y + k) % 256; }));
        snapshots_t out;
        UserCommands::CreateDocument(out, ltRaster, image, QImage(), 72, *settings);
        ws->SetDocuments(out, "image", true);
        EXPECT_TRUE(side->AwaitsFirstFrame());
        adapter->Validate(1);
        ASSERT_EQ(adapter->State(), 4);
        EXPECT_TRUE(ws->thumbnailsHeld()) << "held for the frame";
        EXPECT_NE(ws->deferredViewWork() & WorkSpace::dvThumbnailsPending, 0);
        const int requested = int(adapter->ThumbnailRequests()->size());
        EXPECT_EQ(requested, 2) << "the layer's and the document's";
        if (end == Painted) {
            views().Repaint(0);
            gpu()->UpdateGPU();
            ASSERT_EQ(painted, 1);
            EXPECT_TRUE(ws->thumbnailsHeld()) << "made after the paint, not inside it";
            QCoreApplication::processEvents();
        } else if (end == Unbound) {
            ws->SetImageWindow(nullptr);
        } else {
            gpu()->setUpdatesEnabled(false);
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 3000 && ws->thumbnailsHeld())
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
            EXPECT_EQ(painted, 0);
        }
        EXPECT_FALSE(ws->thumbnailsHeld());
        EXPECT_FALSE(side->AwaitsFirstFrame());
        EXPECT_EQ(ws->deferredViewWork() & WorkSpace::dvThumbnailsPending, 0);
        EXPECT_FALSE(adapter->HasThumbnailRequests());
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000 && ready < requested)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        EXPECT_EQ(ready, requested);
        gpu()->setUpdatesEnabled(true);
        ws.reset();
        window.reset();
    }
}

// Sets the primary screen's verdict for a test and puts the probed one back.
class RefusedCaps {
public:
    RefusedCaps() : caps(*GPU::GPUCaps::Get(-1)), state(caps.initState), text(caps.initErrorText)
    {
        caps.initState = -1;
        caps.initErrorText = QStringLiteral("this card is refused by the test");
    }
    ~RefusedCaps()
    {
        caps.initState = state;
        caps.initErrorText = text;
    }
    GPU::GPUCaps& caps;
    int state;
    QString text;
};

TEST_F(DataViewGLWorkSpace, ARefusedCardStillBindsAndValidates)
{
    RefusedCaps refused;
    makeWorkSpace(640, 480);
    bindWindow(640, 480);
    waitExposed(gpu());
    EXPECT_FALSE(gpu()->IsValidGPU());
    EXPECT_EQ(gpu()->getGPUCaps()->InitsErrorText(), refused.caps.initErrorText);
    EXPECT_TRUE(master()->IsConnected(ws->sceneGraph()->DisplayPyramid()));
    validated();
    EXPECT_EQ(adapter->State(), 4);
    // Qt paints the reason in place of the image: not one plain colour.
    const QImage shot = gpu()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    std::set<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 1u);
}

} // namespace

} // namespace WorkSpaceGLTestFile
} // namespace OmbriTest
