/*
 * Builds image pyramids with known pixels and runs viewport frames whose result can be read back.
 * The caller owns each pyramid and has to disconnect it from a viewport before it goes. The
 * fixture lays a viewport over the whole GL widget; paintFrame goes through the widget's own
 * update, while partialFrame calls the viewport directly.
 */
#include "tests/gpu/ViewportTestSupport.h"

#include "datastorage/colorbridge/ManagerCMM.h"
#include "gpu/GLExtensions.h"
#include "gpu/GPUWidget.h"

namespace OmbriTest {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

PixelFormat rgb8()
{
    return PixelFormat(ChannelSet{Channel::Red, Channel::Green, Channel::Blue}, ctUInt8);
}

SmartPtr<CMM::cProfile> sRGB()
{
    return ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"));
}

} // namespace

// Calls rgb once for each pixel, row by row from y = 0, and drops the alpha. Rows have no padding:
// with w = 10, pixel (2, 1) starts at byte (10 + 2) * 3 = 36.
std::unique_ptr<DataPyramid> rgbPyramid(int w, int h, const std::function<QRgb(int, int)>& rgb)
{
    std::unique_ptr<DataPyramid> p(new DataPyramid(rgb8(), SizeT<int>(w, h), sRGB()));
    std::vector<unsigned char> data(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = rgb(x, y);
            unsigned char* px = data.data() + (size_t(y) * size_t(w) + size_t(x)) * 3;
            px[0] = static_cast<unsigned char>(qRed(c));
            px[1] = static_cast<unsigned char>(qGreen(c));
            px[2] = static_cast<unsigned char>(qBlue(c));
        }
    setData(*p, RectT<int>(0, 0, w, h), data.data(), unsigned(w * 3), rgb8());
    return p;
}

std::unique_ptr<DataPyramid> flatPyramid(int w, int h, QRgb colour)
{
    std::unique_ptr<DataPyramid> p(new DataPyramid(rgb8(), SizeT<int>(w, h), sRGB()));
    const unsigned char px[3] = {static_cast<unsigned char>(qRed(colour)), static_cast<unsigned char>(qGreen(colour)),
                                 static_cast<unsigned char>(qBlue(colour))};
    fill(*p, RectT<int>(0, 0, w, h), px, rgb8());
    return p;
}

std::unique_ptr<DataPyramid> maskPyramid(int w, int h, const RectT<int>& inside)
{
    const PixelFormat gray(ChannelSet{Channel::Gray}, ctUInt8);
    std::unique_ptr<DataPyramid> p(new DataPyramid(gray, SizeT<int>(w, h), SmartPtr<CMM::cProfile>()));
    const unsigned char zero = 0, full = 255;
    // Clears the whole area first; in the other order this fill would wipe out the inside.
    fill(*p, RectT<int>(0, 0, w, h), &zero, gray);
    fill(*p, inside, &full, gray);
    return p;
}

std::vector<QRgb> levelPixels(const DataPyramid& p, int level)
{
    const SizeT<int> s = p.level(level).size;
    std::vector<unsigned char> data(size_t(s.width) * size_t(s.height) * 3);
    getData(p.level(level), RectT<int>(0, 0, s.width, s.height), data.data(), unsigned(s.width * 3), rgb8());
    std::vector<QRgb> out(size_t(s.width) * size_t(s.height));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = qRgb(data[3 * i], data[3 * i + 1], data[3 * i + 2]);
    return out;
}

void ViewportGLTest::SetUp()
{
    GLWidgetTest::SetUp();
    // After a skip vp stays null, so a derived fixture has to check it before use.
    if (IsSkipped())
        return;
    vp.reset(new GPU::FastViewport());
    vp->SetGPUWidget(widget.get());
    vp->SetGeometry(GPU::IRect(0, 0, w, h));
    vp->show();
}

void ViewportGLTest::TearDown()
{
    // The viewport was given a plain pointer to the widget, so it goes before the base class
    // cleans up.
    vp.reset();
    GLWidgetTest::TearDown();
}

namespace {

// Needs a current context. Each value comes out as 0xAARRGGBB, the layout of QRgb, and the first
// row is the bottom one, as OpenGL counts them.
void readBack(std::vector<unsigned>& pixels, int w, int h)
{
    glFinish();
    pixels.assign(size_t(w) * size_t(h), 0u);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
}

} // namespace

// Returns false when the update brings no PaintGPU signal; pixels then still holds what it held
// before.
bool ViewportGLTest::paintFrame()
{
    bool painted = false;
    QMetaObject::Connection c = QObject::connect(widget.get(), &GPU::GPUWidget::PaintGPU, [&]() {
        painted = true;
        readBack(pixels, w, h);
    });
    widget->UpdateGPU();
    // The lambda refers to a local of this call, so the connection must not outlive it.
    QObject::disconnect(c);
    return painted;
}

bool ViewportGLTest::partialFrame()
{
    if (!widget->MakeCurrentGPU())
        return false;
    int paints = 0, present = 0;
    vp->OnTestPaintGPU(false, &paints, &present);
    // If the viewport asks for no paint, nothing is drawn and pixels stays as it was, but the
    // context is still released.
    if (paints != 0) {
        vp->OnPaintGPU();
        readBack(pixels, w, h);
    }
    widget->DoneCurrentGPU();
    return paints != 0;
}

} // namespace OmbriTest
