// A pyramid level as a 32-bit preview image: ARGB32 with the level's alpha,
// RGB32 without, each pixel the level's own (rebuilt) samples, and colours of
// another profile converted as PixelPlane2QImage converts them.
#include <gtest/gtest.h>

#include <QImage>

#include <random>
#include <vector>

#include "cmm/CIEColor.h"
#include "cmm/cGammaTable.h"
#include "cmm/cProfile.h"
#include "datastorage/colorbridge/PixelPlane2QImage.h"
#include "datastorage/colorbridge/PyramidLevel2QImage.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PlaneTransfers.h"

namespace PyramidLevel2QImageTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;
using Ombri::CMM::sCIExyY;
using Ombri::CMM::sCIExyYTriple;

namespace {

// The generator always starts from the same seed, so two calls with equal arguments give identical
// planes. The profile test relies on this when it builds a second plane to stand for the
// unconverted samples.
PixelPlane noisePlane(bool alpha, int w, int h)
{
    const ChannelSet channels = ChannelSet::standardChannels(ColorSpace::RGB, alpha);
    PixelPlane plane(channels, ctUInt8, SizeT<int>(w, h));
    const PixelFormat format(channels, ctUInt8);
    std::vector<unsigned char> data(size_t(w) * size_t(h) * size_t(format.pixelSize));
    std::mt19937 rng(7);
    for (unsigned char& b : data)
        b = static_cast<unsigned char>(rng());
    // Rows are packed without padding, so the stride is the width times the pixel size in bytes.
    setData(plane, RectT<int>(0, 0, w, h), data.data(), unsigned(w * format.pixelSize), format);
    return plane;
}

TEST(PyramidLevel2QImage, AlphaGivesArgbOtherwiseRgbWithTheLevelsSamples)
{
    for (bool alpha : {true, false}) {
        SCOPED_TRACE(alpha ? "with alpha" : "without alpha");
        DataPyramid pyramid(noisePlane(alpha, 300, 200));
        ASSERT_GE(pyramid.levelCount(), 2);
        const PyramidLevel& level = pyramid.level(1);
        QImage image;
        PyramidLevel2QImage(image, level, true);
        EXPECT_EQ(image.format(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        ASSERT_EQ(image.size(), QSize(level.size.width, level.size.height));
        // The level's samples read straight (no profile: nothing to convert).
        const PixelPlane plane(level);
        // Filling with opaque black first gives every pixel a defined value before the level's
        // channels are read over it.
        std::vector<QRgb> want(size_t(level.size.width) * size_t(level.size.height), 0xFF000000u);
        getData(plane, level.rect(), want.data(), unsigned(level.size.width * 4), PixelFormat::qrgbaFormat());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb w = want[size_t(y) * size_t(image.width()) + size_t(x)];
                // An RGB32 image reports full alpha from pixel(), so without an alpha channel the
                // expected value gets its top byte forced to FF before the comparison.
                ASSERT_EQ(image.pixel(x, y), alpha ? w : (w | 0xFF000000u)) << x << ", " << y;
            }
    }
}

TEST(PyramidLevel2QImage, OtherProfilesAreConvertedLikeAPlane)
{
    sCIExyY d65(0.3127f, 0.3290f, 1.0f);
    sCIExyYTriple wide;
    wide.Red = sCIExyY(0.7347f, 0.2653f, 1.0f);
    wide.Green = sCIExyY(0.1152f, 0.8264f, 1.0f);
    wide.Blue = sCIExyY(0.1566f, 0.0177f, 1.0f);
    const float gamma = 2.2f;
    CMM::cGammaTable curves[3];
    // The three channels share one gamma, so the profile differs between channels in its primaries
    // alone.
    for (auto& c : curves)
        c.Build(256, 1, &gamma);
    PixelPlane plane = noisePlane(false, 64, 48);
    plane.setProfile(CMM::cProfile::CreateRGB(&d65, &wide, curves));
    DataPyramid pyramid(plane);
    QImage image, reference;
    PyramidLevel2QImage(image, pyramid.level(0), true);
    // Here the level is first turned into a plane and then converted, so equality shows that both
    // routes give the same pixels.
    PixelPlane2QImage(reference, PixelPlane(pyramid.level(0)), true);
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image, reference);
    // The conversion did something: some pixel differs from the raw samples.
    QImage raw;
    // The temporary pyramid lives until the end of this full expression, which keeps the level
    // reference valid for the whole call.
    PyramidLevel2QImage(raw, DataPyramid(noisePlane(false, 64, 48)).level(0), true);
    EXPECT_NE(image, raw);
}

TEST(PyramidLevel2QImage, EmptyLevelGivesANullImage)
{
    PyramidLevel level;
    // The image starts out as a real 4 x 4 picture, so a null result proves that the call reset it
    // and did not merely leave it alone.
    QImage image(4, 4, QImage::Format_RGB32);
    PyramidLevel2QImage(image, level, true);
    EXPECT_TRUE(image.isNull());
}

} // namespace

} // namespace PyramidLevel2QImageTestFile
