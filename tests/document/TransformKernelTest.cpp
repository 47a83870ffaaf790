/*
 * Runs the nearest, bilinear and bicubic channel kernels on small synthetic channels and checks
 * their samples, return values and tile sharing. The broad check feeds pseudo-random samples
 * through a kernel and through the double-precision model, then compares pixel by pixel for three
 * sample types. The other tests pin single rules with sources whose right answer is known by hand.
 * Throughout, the matrix maps target pixels to source pixels, so a factor of 2 shrinks the content
 * to half.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "datastorage/core/ProgressData.h"
#include "document/TransformGeometry.h"
#include "document/TransformKernels.h"
#include "tests/common/LogCapture.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/document/TransformReference.h"

namespace TransformKernelTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;
using OmbriTest::RefImage;

namespace {

// The first index is the input axis and the second the output axis: x' = a00 x + a10 y + dx and y'
// = a01 x + a11 y + dy. The projective entries keep their default values.
tAffineTransform<double> affine(double a00, double a01, double a10, double a11, double dx, double dy)
{
    tAffineTransform<double> t;
    t.m[0] = a00;
    t.m[1] = a01;
    t.m[3] = a10;
    t.m[4] = a11;
    t.m[6] = dx;
    t.m[7] = dy;
    return t;
}

// Target to source for a rotation by `deg` and a scale `s` of the content.
tAffineTransform<double> rotateScale(double deg, double s, double dx, double dy)
{
    // Division by s follows from the direction of the mapping: for content drawn at 0.8x, one
    // target pixel spans 1 / 0.8 = 1.25 source pixels.
    const double r = deg * M_PI / 180, c = std::cos(r) / s, n = std::sin(r) / s;
    return affine(c, -n, n, c, dx, dy);
}

// The state wraps modulo 2^32 by unsigned arithmetic. The low 8 bits are dropped because in such a
// generator they repeat after short periods.
uint32_t lcg(uint32_t& s)
{
    s = s * 1664525u + 1013904223u;
    return s >> 8;
}

// Expects v from 0 to 1 and does not clamp. Integers are scaled to full range and rounded half
// away from zero, so 0.5 becomes 128 in 8 bits.
template <class T>
T fromUnit(double v)
{
    if (std::is_floating_point<T>::value)
        return static_cast<T>(v);
    const double m = sizeof(T) == 1 ? 255 : 65535;
    return static_cast<T>(std::lround(v * m));
}

template <class T>
double maxOf()
{
    return std::is_floating_point<T>::value ? 1.0 : (sizeof(T) == 1 ? 255.0 : 65535.0);
}

// The source area is the full channel and the fill value is 0, so in the tests a 0 in the target
// marks a pixel that got no source. A method other than 0 or 1 runs bicubic.
template <class T>
bool runChannel(int method, const DataChannel& src, DataChannel& dst, const RectT<int>& rect,
                const tAffineTransform<double>& t, ProgressData* progress = nullptr)
{
    switch (method) {
    case 0:
        return TransformChannelNearest<T>(src, dst, src.rect(), rect, t, progress, T(0));
    case 1:
        return TransformChannelBilinear<T>(src, dst, src.rect(), rect, t, progress, T(0));
    default:
        return TransformChannelBicubic<T>(src, dst, src.rect(), rect, t, progress, T(0), true);
    }
}

// Compares one kernel with the double-precision model over a target of w x h.
template <class T>
void compareWithReference(const char* name, int method, const tAffineTransform<double>& t, double tolerance)
{
    const int sw = 192, sh = 160;
    uint32_t seed = 7;
    RefImage ref;
    ref.w = sw;
    ref.h = sh;
    std::vector<T> samples(static_cast<size_t>(sw) * sh);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Noise rather than a smooth ramp, so a kernel that reads a neighbouring sample by mistake
        // gives a clearly different value.
        samples[i] = fromUnit<T>((lcg(seed) % 1000) / 999.0);
        ref.v.push_back(static_cast<double>(samples[i]));
    }
    SharedPtr<DataChannel> src(OmbriTest::makeChannel<T>(sw, sh, [&](int x, int y) { return samples[static_cast<size_t>(y) * sw + x]; }));
    const int tw = 150, th = 140;
    constexpr int code = sizeof(T) == 1 ? -1 : (sizeof(T) == 2 ? -2 : -3);
    DataChannel dst(SizeT<int>(tw, th), code);
    // The kernel works out what it needs from t alone, while the model wants both directions: t to
    // find the source point, the inverse to size the footprint.
    tAffineTransform<double> inv;
    ASSERT_TRUE(InvertTransform(t, inv));
    ASSERT_TRUE(runChannel<T>(method, *src.constData(), dst, dst.rect(), t));
    const std::vector<T> out = OmbriTest::readChannel<T>(dst);
    const bool integer = !std::is_floating_point<T>::value;
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            double e = OmbriTest::refSample(ref, t, inv, method, 0.0, integer, x, y);
            // Bicubic weights can be negative, so the model's sum may leave the sample range and
            // has to be clamped as stored samples are. Float is clamped to 0..1 just for bicubic.
            if (integer)
                e = std::min(maxOf<T>(), std::max(0.0, e));
            else if (method == 2)
                e = std::min(1.0, std::max(0.0, e));
            const double got = static_cast<double>(out[static_cast<size_t>(y) * tw + x]);
            // The model's value is not rounded, so a correctly rounded integer may already differ
            // by 0.5. For float one unit of tolerance is 1/255, and a tolerance of 0 demands
            // equality.
            ASSERT_LE(std::fabs(got - e), tolerance * (integer ? 1.0 : 1.0 / 255))
                << name << " method " << method << " type " << code << " at (" << x << ", " << y << "): got " << got
                << " expected " << e;
        }
}

template <class T>
void referenceTable()
{
    struct Row {
        const char* name;
        tAffineTransform<double> t;
        double tolerance;  // in 8-bit steps (16-bit: the same count of 16-bit steps)
    } rows[] = {
        {"identity", tAffineTransform<double>(), 0},
        {"whole-pixel shift", affine(1, 0, 0, 1, 3, -2), 0},
        {"sub-pixel shift", affine(1, 0, 0, 1, 0.5, 0.25), 1},
        {"rotation 30 and 0.8x", rotateScale(30, 0.8, 40, -20), 1},
        {"shrink 1/1.99 (no pre-reduction)", affine(1.99, 0, 0, 1.99, 0, 0), 1},
        {"shrink 1/2 (pre-reduction 2)", affine(2, 0, 0, 2, 0, 0), 1},
        {"shrink 1/4 x, 1/2 y", affine(4, 0, 0, 2, 0, 0), 1},
    };
    // The 1.99 and 2 rows lie on either side of a step: the model's box factor is the whole part
    // of the footprint, 1 for the former and 2 for the latter. A failed ASSERT leaves just the
    // helper, so the remaining rows still run.
    for (const Row& r : rows)
        for (int method = 0; method < 3; ++method)
            compareWithReference<T>(r.name, method, r.t, r.tolerance);
}

} // namespace

TEST(TransformKernels, ChannelKernelsMatchReference8) { referenceTable<unsigned char>(); }
TEST(TransformKernels, ChannelKernelsMatchReference16) { referenceTable<unsigned short>(); }
TEST(TransformKernels, ChannelKernelsMatchReferenceFloat) { referenceTable<float>(); }

TEST(TransformKernels, ShrunkBumpStaysCentred)
{
    // A bump centred at x = 64 of the source must land at 64 / f in the target,
    // with pre-reduction (f = 2, 4, 8) as without (f = 1.99).
    const int sw = 256, sh = 64;
    // The peak lies on the border between pixels 63 and 64, since pixel x has its centre at x +
    // 0.5, and the slopes are symmetric.
    SharedPtr<DataChannel> src(OmbriTest::makeChannel<float>(sw, sh, [](int x, int) {
        const double d = std::fabs(x + 0.5 - 64.0);
        return static_cast<float>(std::max(0.0, 1.0 - d / 12.0));
    }));
    for (double f : {1.99, 2.0, 4.0, 8.0}) {
        for (int method : {1, 2}) {
            DataChannel dst(SizeT<int>(128, 16), -3);
            ASSERT_TRUE(runChannel<float>(method, *src.constData(), dst, dst.rect(), affine(f, 0, 0, f, 0, 0)));
            const std::vector<float> out = OmbriTest::readChannel<float>(dst);
            // The centroid of row 4 gives the bump's position to a fraction of a pixel. That row
            // has content for each factor: at f = 8 the 64 source rows still fill target rows 0 to
            // 7.
            double s = 0, sx = 0;
            for (int x = 0; x < 128; ++x) {
                s += out[static_cast<size_t>(4 * 128 + x)];
                sx += (x + 0.5) * out[static_cast<size_t>(4 * 128 + x)];
            }
            EXPECT_NEAR(sx / s, 64.0 / f, 0.05) << "factor " << f << " method " << method;
        }
    }
}

TEST(TransformKernels, HalfOutsideCoverage)
{
    // Target pixel 0's centre maps onto the source's left edge: half its footprint is outside.
    SharedPtr<DataChannel> src(OmbriTest::makeChannel<unsigned char>(100, 100, [](int, int) { return 200; }));
    for (int method : {1, 2}) {
        DataChannel dst(SizeT<int>(100, 100), -1);
        // The centre 0.5 maps to 0, so a footprint one pixel wide runs from -0.5 to 0.5. Half the
        // result is fill: 200 * 0.5 + 0 * 0.5 = 100.
        ASSERT_TRUE(runChannel<unsigned char>(method, *src.constData(), dst, dst.rect(), affine(1, 0, 0, 1, -0.5, 0)));
        EXPECT_EQ(OmbriTest::sampleAt<unsigned char>(dst, 0, 50), 100) << method;
        EXPECT_EQ(OmbriTest::sampleAt<unsigned char>(dst, 50, 50), 200) << method;
    }
    // Nearest: a centre mapping onto [-0.5, 0) takes index 0.
    DataChannel dst(SizeT<int>(100, 100), -1);
    ASSERT_TRUE(runChannel<unsigned char>(0, *src.constData(), dst, dst.rect(), affine(1, 0, 0, 1, -0.5, 0)));
    EXPECT_EQ(OmbriTest::sampleAt<unsigned char>(dst, 0, 50), 200);
    // The centre now maps to -0.1, whose floor is -1, outside the source. The pixel held 200 from
    // the run before, so reading 0 shows that the fill is written over old content.
    ASSERT_TRUE(runChannel<unsigned char>(0, *src.constData(), dst, dst.rect(), affine(1, 0, 0, 1, -0.6, 0)));
    EXPECT_EQ(OmbriTest::sampleAt<unsigned char>(dst, 0, 50), 0);
}

TEST(TransformKernels, UniformSourceGivesSharedConstantTiles)
{
    SharedPtr<DataChannel> src(OmbriTest::makeChannel<unsigned short>(512, 512, [](int x, int y) {
        return static_cast<unsigned short>((x < 500 && y < 500) ? 1234 : (x + y));
    }));
    for (int method = 0; method < 3; ++method) {
        DataChannel dst(SizeT<int>(256, 256), -2);
        ASSERT_TRUE(runChannel<unsigned short>(method, *src.constData(), dst, dst.rect(), affine(1, 0, 0, 1, 0.25, 0.25)));
        const SmartPtr<TileDescriptor> a = dst.tileAt(dst.tileIndex(1, 1));
        const SmartPtr<TileDescriptor> b = dst.tileAt(dst.tileIndex(2, 2));
        // Pointers are compared, so two separate tiles with equal samples would not pass. The
        // target reads source pixels only up to about 258, well inside the uniform 500 x 500 part.
        EXPECT_EQ(a.get(), b.get()) << method;
        EXPECT_EQ(OmbriTest::sampleAt<unsigned short>(dst, 100, 100), 1234);
    }
}

TEST(TransformKernels, CancelStopsAfterATile)
{
    // Samples lie between 100 and 106, so a computed pixel cannot be mistaken for the fill value
    // 0.
    SharedPtr<DataChannel> src(OmbriTest::makeChannel<unsigned char>(300, 300, [](int x, int y) { return static_cast<unsigned char>(100 + (x ^ y) % 7); }));
    for (int method = 0; method < 3; ++method) {
        DataChannel dst(SizeT<int>(256, 256), -1);
        ProgressData progress;
        progress.cancel = true;
        EXPECT_FALSE(runChannel<unsigned char>(method, *src.constData(), dst, dst.rect(), affine(1, 0, 0, 1, 0.3, 0.3), &progress));
        // The first tile was computed, the last one holds the fill value.
        EXPECT_NE(OmbriTest::sampleAt<unsigned char>(dst, 10, 10), 0) << method;
        EXPECT_EQ(OmbriTest::sampleAt<unsigned char>(dst, 250, 250), 0) << method;
    }
}

TEST(TransformKernels, SingularTransformWritesNothing)
{
    SharedPtr<DataChannel> src(OmbriTest::makeChannel<unsigned char>(64, 64, [](int, int) { return 9; }));
    for (int method = 0; method < 3; ++method) {
        DataChannel dst(SizeT<int>(64, 64), -1);
        // The target starts at 7, which is neither the source value 9 nor the fill 0, so a write
        // of either kind would show.
        const unsigned char seven = 7;
        dst.fillRect(dst.rect(), &seven);
        EXPECT_FALSE(runChannel<unsigned char>(method, *src.constData(), dst, dst.rect(), affine(0, 0, 0, 0, 1, 1)));
        EXPECT_EQ(OmbriTest::sampleAt<unsigned char>(dst, 3, 3), 7);
    }
}

TEST(TransformKernels, ProjectiveAcrossTheHorizon)
{
    // A uniform source too: the source rectangle of a target that crosses the
    // horizon lies inside the source, yet the pixels past the horizon keep the fill.
    SharedPtr<DataChannel> varied(OmbriTest::makeChannel<unsigned char>(200, 200, [](int x, int y) { return static_cast<unsigned char>(1 + (x + 3 * y) % 250); }));
    SharedPtr<DataChannel> uniform(OmbriTest::makeChannel<unsigned char>(200, 200, [](int, int) { return 9; }));
    tAffineTransform<double> t;
    t.m[2] = -0.01;  // w = 1 - 0.01 x: target pixels beyond x = 100 lie past the horizon
    // Neither source contains a 0: one runs from 1 to 250, the other is 9 throughout. Target (20,
    // 20) has w of about 0.8 and maps near source x = 26, so it must receive a sample.
    for (const SharedPtr<DataChannel>* src : {&varied, &uniform}) {
        for (int method = 0; method < 3; ++method) {
            DataChannel dst(SizeT<int>(192, 128), -1);
            ASSERT_TRUE(runChannel<unsigned char>(method, *src->constData(), dst, dst.rect(), t));
            EXPECT_EQ(OmbriTest::sampleAt<unsigned char>(dst, 150, 20), 0) << method;
            EXPECT_NE(OmbriTest::sampleAt<unsigned char>(dst, 20, 20), 0) << method;
        }
    }
}

TEST(TransformKernels, SixteenBitHalfRoundsAwayFromZero)
{
    SharedPtr<DataChannel> src(OmbriTest::makeChannel<unsigned short>(4, 4, [](int x, int) { return x < 2 ? 65535 : 0; }));
    DataChannel dst(SizeT<int>(4, 4), -2);
    // Target pixel 1 samples between source columns 1 and 2 with weights 0.5 each.
    ASSERT_TRUE(runChannel<unsigned short>(1, *src.constData(), dst, RectT<int>(1, 1, 2, 2), affine(1, 0, 0, 1, 0.5, 0)));
    // The sum is 65535 * 0.5 = 32767.5; truncation would give 32767.
    EXPECT_EQ(OmbriTest::sampleAt<unsigned short>(dst, 1, 1), 32768);
}

TEST(TransformKernels, ChannelDispatchRefusesUnsupportedTypes)
{
    DataChannel src(SizeT<int>(8, 8), -4), dst(SizeT<int>(8, 8), -4);
    // The capture has to exist before the call, so that the critical message of the refusal lands
    // in it.
    OmbriTest::LogCapture log;
    EXPECT_FALSE(Document::TransformChannel(src, dst, src.rect(), dst.rect(), tAffineTransform<double>(), 1, nullptr));
    EXPECT_FALSE(log.criticals().isEmpty());
    DataChannel u8(SizeT<int>(8, 8), -1), out(SizeT<int>(8, 8), -1);
    // An unknown method number, unlike an unsupported sample type, is accepted.
    EXPECT_TRUE(Document::TransformChannel(u8, out, u8.rect(), out.rect(), tAffineTransform<double>(), 7, nullptr));
}

} // namespace TransformKernelTestFile
