/*
 * Runs the nearest, bilinear and bicubic plane kernels on small pixel planes and checks single
 * samples or whole channels. Each kernel walks a target rectangle and maps every target pixel back
 * into the source, so the transforms here are target-to-source. A target with alpha receives the
 * source's coverage as alpha; a target without it is filled with white first and the source is
 * composited over that. The depth given to a plane, -1 for 8-bit and -2 for 16-bit samples, has to
 * match the kernel's template type.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "document/TransformGeometry.h"
#include "document/TransformKernels.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/document/TransformReference.h"

namespace PlaneKernelTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

const ChannelSet kRGB{Channel::Red, Channel::Green, Channel::Blue};
const ChannelSet kRGBA{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};

// A default transform is the identity, and elements 6 and 7 hold the translation. Since the
// mapping goes from target to source, shift(0.5, 0) moves the sampling point right, so the picture
// appears to move left.
tAffineTransform<double> shift(double dx, double dy)
{
    tAffineTransform<double> t;
    t.m[6] = dx;
    t.m[7] = dy;
    return t;
}

// Writes one pixel as a 1 x 1 fill per channel. A negative a leaves alpha alone, which also lets
// planes without an alpha channel be filled.
void setPixel(PixelPlane& p, int x, int y, unsigned char r, unsigned char g, unsigned char b, int a = -1)
{
    const RectT<int> px(x, y, x + 1, y + 1);
    p.channelReadWrite(Channel::Red)->fillRect(px, &r);
    p.channelReadWrite(Channel::Green)->fillRect(px, &g);
    p.channelReadWrite(Channel::Blue)->fillRect(px, &b);
    if (a >= 0) {
        const unsigned char av = static_cast<unsigned char>(a);
        p.channelReadWrite(Channel::Alpha)->fillRect(px, &av);
    }
}

unsigned char at(const PixelPlane& p, Channel c, int x, int y)
{
    return OmbriTest::sampleAt<unsigned char>(*p.channelReadOnly(c), x, y);
}

} // namespace

TEST(PlaneKernels, NearestIdentityCopiesAlphaAndCoveredColour)
{
    PixelPlane src(kRGBA, -1, SizeT<int>(70, 70));
    setPixel(src, 5, 5, 10, 20, 30, 200);
    setPixel(src, 6, 5, 40, 50, 60, 0);
    // The target is ten pixels larger than the source each way, so (75, 75) maps outside it.
    PixelPlane dst(kRGBA, -1, SizeT<int>(80, 80));
    const unsigned char old = 77;
    // Old colour and full alpha are put in beforehand so that the checks can tell a written sample
    // from one left alone.
    dst.channelReadWrite(Channel::Red)->fillRect(dst.channelReadOnly(Channel::Red)->rect(), &old);
    const unsigned char opaque = 255;
    dst.channelReadWrite(Channel::Alpha)->fillRect(RectT<int>(0, 0, 80, 80), &opaque);
    ASSERT_TRUE(TransformPlaneNearest<unsigned char>(src, dst, RectT<int>(0, 0, 80, 80), tAffineTransform<double>(), nullptr, nullptr));
    EXPECT_EQ(at(dst, Channel::Alpha, 5, 5), 200);
    EXPECT_EQ(at(dst, Channel::Red, 5, 5), 10);
    EXPECT_EQ(at(dst, Channel::Alpha, 6, 5), 0);
    EXPECT_EQ(at(dst, Channel::Red, 6, 5), 77);   // alpha 0: the old colour stays
    EXPECT_EQ(at(dst, Channel::Alpha, 75, 75), 0);  // outside the source: transparent

    PixelPlane rgb(kRGB, -1, SizeT<int>(80, 80));
    ASSERT_TRUE(TransformPlaneNearest<unsigned char>(src, rgb, RectT<int>(0, 0, 80, 80), tAffineTransform<double>(), nullptr, nullptr));
    EXPECT_EQ(at(rgb, Channel::Red, 75, 75), 255);  // white fill without alpha
    // The source pixel has colour 40 but alpha 0, so its colour must not show through the white.
    EXPECT_EQ(at(rgb, Channel::Red, 6, 5), 255);
}

TEST(PlaneKernels, NearestCompositesOverFillWithoutTargetAlpha)
{
    PixelPlane src(kRGBA, -1, SizeT<int>(8, 8));
    setPixel(src, 2, 2, 100, 100, 100, 128);
    PixelPlane dst(kRGB, -1, SizeT<int>(8, 8));
    ASSERT_TRUE(TransformPlaneNearest<unsigned char>(src, dst, RectT<int>(0, 0, 8, 8), tAffineTransform<double>(), nullptr, nullptr));
    // The white fill keeps weight 255 - 128 = 127: 32385 + 12800 = 45185, and divided by 255 that
    // is 177.2.
    EXPECT_EQ(at(dst, Channel::Red, 2, 2), 177);  // (255 * 127 + 100 * 128) / 255
}

TEST(PlaneKernels, BilinearWeightsColourByAlpha)
{
    PixelPlane src(kRGBA, -1, SizeT<int>(4, 4));
    // The right half is transparent black. Its colour must carry no weight, or a dark fringe would
    // appear along the edge.
    for (int y = 0; y < 4; ++y) {
        setPixel(src, 0, y, 255, 0, 0, 255);
        setPixel(src, 1, y, 255, 0, 0, 255);
        setPixel(src, 2, y, 0, 0, 0, 0);
        setPixel(src, 3, y, 0, 0, 0, 0);
    }
    PixelPlane dst(kRGBA, -1, SizeT<int>(4, 4));
    // Target pixel 1 samples halfway between source columns 1 and 2.
    ASSERT_TRUE(TransformPlaneBilinear<unsigned char>(src, dst, RectT<int>(1, 1, 2, 2), shift(0.5, 0), nullptr, nullptr));
    // A plain average of 255 and 0 would give about 128. Weighted by alpha it is (255 * 255 + 0 *
    // 0) / 255 = 255, while alpha itself averages to 127.5 and rounds to 128.
    EXPECT_EQ(at(dst, Channel::Red, 1, 1), 255);
    EXPECT_EQ(at(dst, Channel::Alpha, 1, 1), 128);
    // All four neighbours transparent: the pixel is not written.
    const unsigned char mark = 9;
    dst.channelReadWrite(Channel::Red)->fillRect(RectT<int>(2, 1, 3, 2), &mark);
    ASSERT_TRUE(TransformPlaneBilinear<unsigned char>(src, dst, RectT<int>(2, 1, 3, 2), shift(0.5, 0), nullptr, nullptr));
    EXPECT_EQ(at(dst, Channel::Red, 2, 1), 9);
    EXPECT_EQ(at(dst, Channel::Alpha, 2, 1), 0);
}

TEST(PlaneKernels, RotatedEdgeAlphaFollowsCoverage)
{
    // An opaque RGB source rotated by 45 degrees into RGBA and RGB targets.
    const int n = 128;
    PixelPlane src(kRGB, -1, SizeT<int>(n, n));
    const unsigned char grey = 100;
    for (Channel c : kRGB)
        src.channelReadWrite(c)->fillRect(RectT<int>(0, 0, n, n), &grey);
    // Elements 0 and 3 multiply x and y for the source x, elements 1 and 4 for the source y. The
    // translation is chosen so that (90, 90) lands on (64, 64): source x is 90c + 90s + 64 - (90c
    // + 90s) = 64. Half the diagonal of the square is about 90.5, so it fills the 180-pixel target
    // nearly to its corners.
    const double r = M_PI / 4, c = std::cos(r), s = std::sin(r);
    tAffineTransform<double> t;  // target to source: rotation about the target point (90, 90) onto the source centre
    t.m[0] = c;
    t.m[1] = -s;
    t.m[3] = s;
    t.m[4] = c;
    t.m[6] = 64 - (90 * c + 90 * s);
    t.m[7] = 64 - (-90 * s + 90 * c);
    // The reference sampler takes both directions of the mapping; the kernels are given t alone.
    tAffineTransform<double> inv;
    ASSERT_TRUE(InvertTransform(t, inv));
    // Sampling an image of ones yields the share of the filter that falls inside the source, which
    // is the coverage expected of the kernels.
    OmbriTest::RefImage ones;
    ones.w = n;
    ones.h = n;
    ones.v.assign(static_cast<size_t>(n) * n, 1.0);
    for (bool bicubic : {false, true}) {
        PixelPlane rgba(kRGBA, -1, SizeT<int>(180, 180));
        PixelPlane rgb(kRGB, -1, SizeT<int>(180, 180));
        const RectT<int> all(0, 0, 180, 180);
        if (bicubic) {
            ASSERT_TRUE(TransformPlane<unsigned char>(src, rgba, all, t, nullptr, nullptr));
            ASSERT_TRUE(TransformPlane<unsigned char>(src, rgb, all, t, nullptr, nullptr));
        } else {
            ASSERT_TRUE(TransformPlaneBilinear<unsigned char>(src, rgba, all, t, nullptr, nullptr));
            ASSERT_TRUE(TransformPlaneBilinear<unsigned char>(src, rgb, all, t, nullptr, nullptr));
        }
        int edges = 0;
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 180; ++x) {
                const double cover = OmbriTest::refSample(ones, t, inv, bicubic ? 2 : 1, 0.0, false, x, y);
                const int a = at(rgba, Channel::Alpha, x, y);
                // One step of tolerance absorbs rounding differences between kernel and reference.
                ASSERT_NEAR(a, std::lround(cover * 255), 1) << x << "," << y;
                // A fully covered pixel of a uniform source must keep its grey exactly, so no
                // tolerance applies here.
                if (a == 255)
                    ASSERT_EQ(at(rgba, Channel::Red, x, y), 100) << x << "," << y;
                if (a > 0 && a < 255)
                    ++edges;
                // Without alpha the edge blends toward white by the same coverage.
                ASSERT_NEAR(at(rgb, Channel::Green, x, y), 100 * cover + 255 * (1 - cover), 1) << x << "," << y;
            }
        // Guards against an empty success: without enough partly covered pixels the comparisons
        // above would say little about edges.
        EXPECT_GT(edges, 200);
    }
}

TEST(PlaneKernels, OpaqueAlphaBehavesLikeNoAlpha)
{
    PixelPlane withAlpha(kRGBA, -1, SizeT<int>(64, 64));
    PixelPlane without(kRGB, -1, SizeT<int>(64, 64));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The ramp wraps at 256, for example from 253 at (50, 1) to 2 at (51, 1), so
            // interpolation meets hard jumps as well as smooth slopes.
            const unsigned char v = static_cast<unsigned char>((x * 5 + y * 3) & 255);
            setPixel(withAlpha, x, y, v, v, v, 255);
            setPixel(without, x, y, v, v, v);
        }
    for (int method = 0; method < 3; ++method) {
        PixelPlane a(kRGBA, -1, SizeT<int>(64, 64)), b(kRGBA, -1, SizeT<int>(64, 64));
        const RectT<int> rect(0, 0, 64, 64);
        // Fractional in both axes, so the interpolating kernels have to mix neighbouring pixels
        // instead of copying them.
        const tAffineTransform<double> t = shift(0.3, 0.6);
        bool ok1, ok2;
        if (method == 0) {
            ok1 = TransformPlaneNearest<unsigned char>(withAlpha, a, rect, t, nullptr, nullptr);
            ok2 = TransformPlaneNearest<unsigned char>(without, b, rect, t, nullptr, nullptr);
        } else if (method == 1) {
            ok1 = TransformPlaneBilinear<unsigned char>(withAlpha, a, rect, t, nullptr, nullptr);
            ok2 = TransformPlaneBilinear<unsigned char>(without, b, rect, t, nullptr, nullptr);
        } else {
            ok1 = TransformPlane<unsigned char>(withAlpha, a, rect, t, nullptr, nullptr);
            ok2 = TransformPlane<unsigned char>(without, b, rect, t, nullptr, nullptr);
        }
        ASSERT_TRUE(ok1 && ok2);
        // Whole channels are compared, borders included, with no tolerance: alpha of 255
        // everywhere must give the same result as having no alpha channel.
        EXPECT_EQ(OmbriTest::readChannel<unsigned char>(*a.channelReadOnly(Channel::Alpha)),
                  OmbriTest::readChannel<unsigned char>(*b.channelReadOnly(Channel::Alpha)))
            << method;
        EXPECT_EQ(OmbriTest::readChannel<unsigned char>(*a.channelReadOnly(Channel::Red)),
                  OmbriTest::readChannel<unsigned char>(*b.channelReadOnly(Channel::Red)))
            << method;
        // An inner pixel has to be opaque; two targets left empty would compare equal as well.
        EXPECT_EQ(at(a, Channel::Alpha, 10, 10), 255);
    }
}

TEST(PlaneKernels, MismatchedPlanesAreRefusedUntouched)
{
    // The source holds 16-bit samples and the target 8-bit ones. The kernel has to notice this
    // before its first write, so the 5 in the target survives.
    PixelPlane src(kRGBA, -2, SizeT<int>(16, 16));
    PixelPlane dst(kRGBA, -1, SizeT<int>(16, 16));
    const unsigned char v = 5;
    dst.channelReadWrite(Channel::Red)->fillRect(RectT<int>(0, 0, 16, 16), &v);
    EXPECT_FALSE(TransformPlane<unsigned char>(src, dst, RectT<int>(0, 0, 16, 16), tAffineTransform<double>(), nullptr, nullptr));
    EXPECT_EQ(at(dst, Channel::Red, 3, 3), 5);
}

TEST(PlaneKernels, SixteenBitCompositeDoesNotOverflow)
{
    // (65535 * (65535 - a) + 65535 * a) / 65535 exceeds a signed 32-bit product.
    PixelPlane src(kRGBA, -2, SizeT<int>(4, 4));
    // Each product fits in a signed 32-bit integer, 65535 * 32767 = 2147385345 and 65535 * 32768 =
    // 2147450880, but their sum, 4294836225, does not. White over white must stay 65535 whatever
    // the alpha.
    const unsigned short full = 65535, half = 32768;
    for (Channel c : kRGB)
        src.channelReadWrite(c)->fillRect(RectT<int>(0, 0, 4, 4), &full);
    src.channelReadWrite(Channel::Alpha)->fillRect(RectT<int>(0, 0, 4, 4), &half);
    PixelPlane dst(kRGB, -2, SizeT<int>(4, 4));
    ASSERT_TRUE(TransformPlaneNearest<unsigned short>(src, dst, RectT<int>(0, 0, 4, 4), tAffineTransform<double>(), nullptr, nullptr));
    EXPECT_EQ(OmbriTest::sampleAt<unsigned short>(*dst.channelReadOnly(Channel::Red), 1, 1), 65535);
}

TEST(PlaneKernels, ProjectiveAcrossTheHorizonStaysInBounds)
{
    // Opaque, non-uniform source: tiles that would be "opaque" under an affine
    // transform must not read outside their buffers where the horizon cuts them.
    PixelPlane src(kRGB, -1, SizeT<int>(256, 256));
    // The temporary pointer owns the generated channel until the end of the full statement, so the
    // copy is finished before the channel is released.
    for (Channel c : kRGB)
        src.channelReadWrite(c)->copy(*SharedPtr<DataChannel>(OmbriTest::makeChannel<unsigned char>(256, 256, [](int x, int y) {
            // Values run from 1 to 250, so the picture is neither flat nor equal to a black or
            // white fill.
            return static_cast<unsigned char>(1 + (x * 7 + y) % 250);
        })).constData(), RectT<int>(0, 0, 256, 256), PointT<int>(0, 0));
    // Elements 2 and 5 make the divisor w = 1 - 0.008x + 0.001y. It is zero at x = 125 in row 0
    // and drifts right further down, about x = 149 in the last row, so the horizon crosses the
    // target at a slant.
    tAffineTransform<double> t;
    t.m[2] = -0.008;  // the horizon at target x = 125
    t.m[5] = 0.001;
    for (int method = 0; method < 3; ++method) {
        PixelPlane dst(kRGBA, -1, SizeT<int>(256, 192));
        const RectT<int> all(0, 0, 256, 192);
        const bool ok = method == 0   ? TransformPlaneNearest<unsigned char>(src, dst, all, t, nullptr, nullptr)
                        : method == 1 ? TransformPlaneBilinear<unsigned char>(src, dst, all, t, nullptr, nullptr)
                                      : TransformPlane<unsigned char>(src, dst, all, t, nullptr, nullptr);
        ASSERT_TRUE(ok);
        // Here w = 1 - 1.6 + 0.02 = -0.58, behind the horizon. At (20, 20) it is 0.86, and the
        // point maps to about (23, 23), well inside the source.
        EXPECT_EQ(at(dst, Channel::Alpha, 200, 20), 0) << method;  // past the horizon: nothing
        EXPECT_EQ(at(dst, Channel::Alpha, 20, 20), 255) << method;
    }
}

} // namespace PlaneKernelTestFile
