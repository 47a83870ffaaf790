// The Clarifex core's histogram stretch: the bin of a sample, the clip search
// (with counts beyond 2^31) and the stretch between the clip points.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "modes/clarifex/ClarifexStretch.h"

namespace ClarifexStretchTestFile {

namespace S = Ombri::Document::Filters::ClarifexStretch;

namespace {

TEST(ClarifexStretch, HistogramBins)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Over 0.2 .. 0.8 (range 0.6).
    const struct {
        const char* name;
        float x;
        int bin;
    } rows[] = {{"the minimum", 0.2f, 0},
                {"the maximum", 0.8f, 2999},
                {"the middle", 0.5f, 1500},
                {"just below the maximum", std::nextafter(0.8f, 0.0f), 2999},
                {"below the minimum", -5.0f, 0},
                {"far above the maximum", 1e30f, 2999},
                {"NaN", nan, 0},
                {"+inf", inf, 2999},
                {"-inf", -inf, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(S::histogramBin(r.x, 0.2f, 0.6f), r.bin);
    }
}

struct ClipRow {
    const char* name;
    std::function<void(std::vector<int64_t>&)> fill;
    int64_t pixels;
    float pr1, pr2;
    int low, high;
};

TEST(ClarifexStretch, ClipSearch)
{
    const int64_t big = 3000000000LL;  // beyond 2^31
    const ClipRow rows[] = {
        {"no clipping", [](auto& h) { h[1500] = 1000; }, 1000, 0.0f, 0.0f, 0, 3000},
        {"everything in bin 0", [](auto& h) { h[0] = 1000; }, 1000, 0.01f, 0.01f, 1, 0},
        {"everything in bin 2999", [](auto& h) { h[2999] = 1000; }, 1000, 0.01f, 0.01f, 2999, 2999},
        {"spread evenly",
         [](auto& h) {
             for (auto& b : h)
                 b = 10;
         },
         30000, 0.5f, 0.5f, 150, 2850},
        // Only bins 0..2997 are searched upward, and bin 0 is never added downward.
        {"targets unreached", [](auto& h) { h[2998] = 10; }, 10, 0.5f, 0.5f, 2999, 2998},
        {"bin 0 alone is never added downward", [](auto& h) { h[0] = 10; }, 10, 0.5f, 0.0f, 0, 0},
        {"counts beyond 2^31",
         [big](auto& h) {
             h[0] = big;
             h[1] = big;
             h[2] = big;
             h[2997] = big;
             h[2998] = big;
             h[2999] = big;
         },
         // Targets of 0.1 x 0.5 x 1.5e11 = 7.5e9: the third bin from either end.
         50 * big, 0.5f, 0.5f, 3, 2997},
    };
    for (const ClipRow& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<int64_t> hist(S::kBins, 0);
        r.fill(hist);
        const S::ClipBins c = S::clipBins(hist.data(), r.pixels, r.pr1, r.pr2);
        EXPECT_EQ(c.low, r.low);
        EXPECT_EQ(c.high, r.high);
    }
}

TEST(ClarifexStretch, StretchBetweenTheClipPoints)
{
    // Clip boundaries 300 and 2700 over 0 .. 1: 0.1 .. 0.9 onto 0.05 .. 1.
    S::ClipBins clips;
    clips.low = 300;
    clips.high = 2700;
    const S::Stretch s = S::Stretch::between(0.0f, 1.0f, clips, 0.05f);
    EXPECT_NEAR(s(0.1f), 0.05f, 1e-6);
    EXPECT_NEAR(s(0.5f), 0.525f, 1e-6);
    EXPECT_NEAR(s(0.9f), 1.0f, 1e-6);
    EXPECT_EQ(s(0.0f), 0.05f);
    EXPECT_EQ(s(1.0f), 1.0f);
    EXPECT_EQ(s(std::numeric_limits<float>::quiet_NaN()), 0.05f);
}

TEST(ClarifexStretch, CrossedOrEqualClipPointsRunBetweenTheExtremes)
{
    // Nearly every pixel in one or two bins: the lower boundary at or above the
    // upper one would give an infinite or negative slope and invert the image.
    for (const auto& b : {std::pair<int, int>(1501, 1500), std::pair<int, int>(1500, 1500),
                          std::pair<int, int>(2999, 0)}) {
        SCOPED_TRACE(std::to_string(b.first) + " " + std::to_string(b.second));
        S::ClipBins clips;
        clips.low = b.first;
        clips.high = b.second;
        const S::Stretch s = S::Stretch::between(0.2f, 0.6f, clips, 0.0f);
        EXPECT_TRUE(std::isfinite(s.slope));
        EXPECT_GT(s.slope, 0.0f);
        EXPECT_NEAR(s(0.2f), 0.0f, 1e-6);
        EXPECT_NEAR(s(0.4f), 0.5f, 1e-6);
        EXPECT_NEAR(s(0.6f), 1.0f, 1e-6);
    }
}

} // namespace

} // namespace ClarifexStretchTestFile
