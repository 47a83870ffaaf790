/*
 * Checks the 8-bit Gaussian blur of ns_FastBlur against slower models computed in the tests.
 * Seeded noise goes through blur(), a thin wrapper for tightly packed one-channel images, and the
 * result is compared with referenceBlur() for the recursive filter or with an explicit weighted
 * sum for small images and sigmas. The two models treat borders differently: the recursive one
 * repeats the end samples, the direct one drops the taps outside and renormalises. Further tests
 * cover constant images, sigmas that mean a plain copy, interleaved and in-place buffers, and
 * progress with cancellation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "datastorage/core/ProgressData.h"
#include "datastorage/imaging/GaussBlur.h"

namespace FastBlurTestFile {

namespace {

using namespace Ombri::DataStorage;

using Bytes = std::vector<unsigned char>;

// The fixed seed makes the image repeatable, since the standard defines the output of mt19937
// exactly; taking the low byte avoids a distribution, whose results may differ between libraries.
Bytes randomImage(int w, int h, int channels, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes b(size_t(w) * h * channels);
    for (auto& v : b)
        v = static_cast<unsigned char>(rng() & 0xFF);
    return b;
}

// Young and van Vliet's third-order recursive Gaussian written the plain way, in
// double precision throughout (the rows are not stored as float in between).
void referenceLine(std::vector<double>& x, double sigma)
{
    // The root form serves only sigmas below 2.5: its argument would turn negative from about 3.72
    // up.
    const double q = sigma >= 2.5 ? 0.98711 * sigma - 0.96330 : 3.97156 - 4.14554 * std::sqrt(1.0 - 0.26891 * sigma);
    const double b0 = 1.57825 + 2.44413 * q + 1.4281 * q * q + 0.422205 * q * q * q;
    const double b1 = 2.44413 * q + 2.85619 * q * q + 1.26661 * q * q * q;
    const double b2 = -(1.4281 * q * q + 1.26661 * q * q * q);
    const double b3 = 0.422205 * q * q * q;
    // B makes the weights of each recursion add up to 1, so a constant line passes through both
    // directions unchanged apart from rounding.
    const double B = 1.0 - (b1 + b2 + b3) / b0;
    const size_t n = x.size();
    // The line is lengthened by 3 sigma copies of its last sample, so that the backward pass
    // starts beyond the real end: 5 more for sigma 1.5 (4.5 rounds up), 18 for sigma 6. The line
    // must not be empty, as x.back() is read.
    std::vector<double> ext(x);
    ext.resize(n + size_t(std::llround(3.0 * sigma)), x.back());
    std::vector<double> w(ext.size());
    for (size_t i = 0; i < ext.size(); ++i) {
        // Before the start the filter acts as if it had settled on the first sample; without this
        // the left edge would darken towards 0.
        auto prev = [&](size_t k) { return i >= k ? w[i - k] : ext[0]; };
        w[i] = B * ext[i] + (b1 * prev(1) + b2 * prev(2) + b3 * prev(3)) / b0;
    }
    std::vector<double> y(ext.size());
    // Runs from the end down because y[i] needs the three outputs after it. The test comes before
    // the decrement, so the unsigned index stops after 0.
    for (size_t i = ext.size(); i-- > 0;) {
        auto next = [&](size_t k) { return i + k < ext.size() ? y[i + k] : w.back(); };
        y[i] = B * w[i] + (b1 * next(1) + b2 * next(2) + b3 * next(3)) / b0;
    }
    for (size_t i = 0; i < n; ++i)
        x[i] = y[i];
}

// Rows first, then columns of that result, all in double; rounding and clamping to 0..255 happen
// once, on the final column values.
Bytes referenceBlur(const Bytes& src, int w, int h, double sigma)
{
    std::vector<double> img(src.begin(), src.end());
    for (int y = 0; y < h; ++y) {
        std::vector<double> line(img.begin() + y * w, img.begin() + (y + 1) * w);
        referenceLine(line, sigma);
        std::copy(line.begin(), line.end(), img.begin() + y * w);
    }
    Bytes out(src.size());
    for (int x = 0; x < w; ++x) {
        std::vector<double> line(static_cast<size_t>(h), 0.0);
        for (int y = 0; y < h; ++y)
            line[size_t(y)] = img[size_t(y) * w + x];
        referenceLine(line, sigma);
        for (int y = 0; y < h; ++y)
            out[size_t(y) * w + x] = static_cast<unsigned char>(std::min(255.0, std::max(0.0, std::round(line[size_t(y)]))));
    }
    return out;
}

// One channel with its flag on, stride equal to the width, no scratch buffer and no progress.
Bytes blur(const Bytes& src, int w, int h, float sigma)
{
    Bytes out(src.size(), 0);
    const bool on = true;
    ns_FastBlur::GaussBlur(w, h, src.data(), w, out.data(), w, sigma, &on, 1, -1, nullptr, nullptr);
    return out;
}

TEST(FastGaussBlur, RecursiveFilterMatchesDoublePrecisionReference)
{
    struct Case {
        const char* name;
        int w, h;
        float sigma;
    };
    const Case cases[] = {
        {"title halo sigma", 41, 23, 1.5f},
        {"lowest recursive sigma", 9, 17, 0.5f},
        {"just below the q switch", 64, 7, 2.49f},
        {"large sigma", 70, 50, 6.0f},
        {"smallest recursive image", 4, 4, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes src = randomImage(c.w, c.h, 1, unsigned(c.w * 131 + c.h));
        const Bytes want = referenceBlur(src, c.w, c.h, c.sigma);
        const Bytes got = blur(src, c.w, c.h, c.sigma);
        // The rows pass through float: a sample may land one step off a rounding edge.
        int off = 0;
        for (size_t i = 0; i < src.size(); ++i) {
            ASSERT_LE(std::abs(int(got[i]) - int(want[i])), 1)
                << "at (" << i % c.w << ", " << i / c.w << "): " << int(got[i]) << " vs " << int(want[i]);
            off += got[i] != want[i];
        }
        // At most one sample in 50 may be off: 18 of the 943 in the 41 x 23 image, and none of the
        // 16 in the 4 x 4 one.
        EXPECT_LE(off * 50, int(src.size())) << off << " samples one off";
        // A blur that merely copied its input would fail here.
        EXPECT_NE(got, src);
    }
}

TEST(FastGaussBlur, ConstantImageStaysConstant)
{
    struct Case {
        int w, h;
        float sigma;
    };
    // In the 8 x 8 case the box of influence is far wider than the image, so nearly all weight
    // falls on samples beyond the borders.
    const Case cases[] = {{30, 20, 1.5f}, {30, 20, 0.3f}, {3, 40, 2.0f}, {50, 12, 4.0f}, {8, 8, 25.0f}};
    for (const Case& c : cases) {
        // Clamping could hide a drift past 0 or 255; the neighbours 1 and 254 reveal it in both
        // directions.
        for (int value : {0, 1, 128, 254, 255}) {
            SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " sigma " << c.sigma << " value " << value);
            const Bytes src(size_t(c.w) * c.h, static_cast<unsigned char>(value));
            EXPECT_EQ(blur(src, c.w, c.h, c.sigma), src);
        }
    }
}

// The direct convolution against a renormalised weighted sum in the test.
TEST(FastGaussBlur, TinyImagesAndSigmasConvolveDirectly)
{
    struct Case {
        const char* name;
        int w, h;
        float sigma;
    };
    const Case cases[] = {{"narrow image", 3, 9, 1.5f}, {"flat image", 12, 2, 1.0f}, {"small sigma", 10, 10, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes src = randomImage(c.w, c.h, 1, 7u + unsigned(c.w));
        std::vector<float> k;
        ns_FastBlur::BuildGaussKernel1D(k, c.sigma, 255);
        const int r = int(k.size() / 2);
        std::vector<double> rows(src.size());
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                double s = 0, wsum = 0;
                // Only taps inside the row count, and the sum is divided by their weight alone.
                // The columns below do the same: in the 12 x 2 image sigma 1 gives 7 taps, of
                // which row 0 uses just t = 0 and 1.
                for (int t = -r; t <= r; ++t)
                    if (x + t >= 0 && x + t < c.w) {
                        s += k[size_t(t + r)] * double(src[size_t(y * c.w + x + t)]);
                        wsum += k[size_t(t + r)];
                    }
                // Narrowed to float between the two passes, so the columns start from
                // single-precision rows.
                rows[size_t(y * c.w + x)] = float(s / wsum);
            }
        Bytes want(src.size());
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                double s = 0, wsum = 0;
                for (int t = -r; t <= r; ++t)
                    if (y + t >= 0 && y + t < c.h) {
                        s += k[size_t(t + r)] * rows[size_t((y + t) * c.w + x)];
                        wsum += k[size_t(t + r)];
                    }
                // No clamp is needed, as a mean with positive weights stays within the range of
                // its samples.
                want[size_t(y * c.w + x)] = static_cast<unsigned char>(std::round(s / wsum));
            }
        const Bytes got = blur(src, c.w, c.h, c.sigma);
        for (size_t i = 0; i < src.size(); ++i)
            ASSERT_LE(std::abs(int(got[i]) - int(want[i])), 1) << "at " << i;
        EXPECT_NE(got, src);

        Bytes direct(src.size());
        ns_FastBlur::ConvolveSeparable(c.w, c.h, src.data(), c.w, direct.data(), c.w, k, nullptr, 1, -1, nullptr,
                                       nullptr);
        // Exact equality, unlike the tolerance above: GaussBlur must give what the direct
        // convolution gives with this same kernel.
        EXPECT_EQ(direct, got);
    }
}

TEST(FastGaussBlur, ZeroOrInvalidSigmaCopies)
{
    const Bytes src = randomImage(9, 5, 1, 3);
    // NaN needs its own case because it compares false with everything, so a check for sigma <= 0
    // alone lets it through.
    for (float sigma : {0.0f, -2.0f, std::nanf("")}) {
        SCOPED_TRACE(sigma);
        EXPECT_EQ(blur(src, 9, 5, sigma), src);
    }
}

// Interleaved samples: only the flagged one is blurred, the other is copied;
// in place gives what a separate destination gets; a scratch buffer that is
// too short is not used.
TEST(FastGaussBlur, FlagsStridesInPlaceAndScratch)
{
    // Each row holds 42 sample bytes and 5 of padding, 47 in all; pixel 3 of row 1 has its samples
    // at 53 and 54.
    const int w = 21, h = 13, stride = w * 2 + 5;
    Bytes src(size_t(stride) * h, 0xEE);
    const Bytes a = randomImage(w, h, 1, 11), b = randomImage(w, h, 1, 12);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            src[size_t(y * stride + 2 * x)] = a[size_t(y * w + x)];
            src[size_t(y * stride + 2 * x + 1)] = b[size_t(y * w + x)];
        }
    const bool flags[2] = {true, false};
    Bytes out(src.size(), 0);
    ns_FastBlur::GaussBlur(w, h, src.data(), stride, out.data(), stride, 1.5f, flags, 2, -1, nullptr, nullptr);
    const Bytes blurredA = blur(a, w, h, 1.5f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            ASSERT_EQ(out[size_t(y * stride + 2 * x)], blurredA[size_t(y * w + x)]) << x << "," << y;
            ASSERT_EQ(out[size_t(y * stride + 2 * x + 1)], b[size_t(y * w + x)]) << x << "," << y;
        }

    Bytes inPlace = src;
    // Four floats cannot hold even one row of 21 samples.
    float tooShort[4] = {};
    ns_FastBlur::GaussBlur(w, h, inPlace.data(), stride, inPlace.data(), stride, 1.5f, flags, 2, 4, tooShort,
                           nullptr);
    for (int y = 0; y < h; ++y) {
        // Compares the 42 sample bytes only, since the padding differs: out began as zeros,
        // inPlace as 0xEE.
        EXPECT_TRUE(std::equal(out.begin() + y * stride, out.begin() + y * stride + 2 * w, inPlace.begin() + y * stride))
            << "row " << y;
        EXPECT_EQ(inPlace[size_t(y * stride + 2 * w)], 0xEE) << "padding of row " << y;
    }
}

TEST(FastGaussBlur, ProgressCountsLinesAndCancelStops)
{
    const int w = 30, h = 20;
    const Bytes src = randomImage(w, h, 1, 5);
    const bool on = true;
    // One sigma from the recursive range and one small enough for direct convolution, so both ways
    // must count progress alike.
    for (float sigma : {1.5f, 0.3f}) {
        SCOPED_TRACE(sigma);
        ProgressData progress;
        Bytes out(src.size());
        ns_FastBlur::GaussBlur(w, h, src.data(), w, out.data(), w, sigma, &on, 1, -1, nullptr, &progress);
        // One count per row and one per column: 30 + 20 = 50.
        EXPECT_EQ(progress.done.load(), w + h);
        EXPECT_EQ(out, blur(src, w, h, sigma));

        ProgressData cancelled;
        // Set before the call, so no line may be counted and the destination must keep its fill of
        // 7.
        cancelled.cancel = true;
        Bytes untouched(src.size(), 7);
        ns_FastBlur::GaussBlur(w, h, src.data(), w, untouched.data(), w, sigma, &on, 1, -1, nullptr, &cancelled);
        EXPECT_EQ(untouched, Bytes(src.size(), 7));
        EXPECT_EQ(cancelled.done.load(), 0);
    }
}

} // namespace

} // namespace FastBlurTestFile
