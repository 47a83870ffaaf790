// Every mode over all 65536 pairs of 8-bit colours, against the blend function
// written plainly in double precision: with opaque alphas at opacity 1 the
// result is the nearest integer to 255 B(x1/255, x2/255), ties to even (where
// 255 B lies within 0.001 of a half, the single-precision evaluation may fall
// on either side); inverted, the complement of B on the complemented colours.
// A transparent top gives the bottom colour back and a transparent bottom
// under an opaque top the top colour, for every pair.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "tests/datastorage/blend/BlendModeTestSupport.h"

namespace BlendModeClosedFormTestFile {

namespace {

using namespace OmbriTest::Blend;

using Blend = std::function<double(double cb, double cs)>;

const std::map<std::string, Blend>& blendFunctions()
{
    static const std::map<std::string, Blend> f = {
        {"subtract", [](double b, double s) { return std::max(b - s, 0.0); }},
        {"divide", [](double b, double s) { return b >= s ? 1.0 : b / s; }},
        {"difference", [](double b, double s) { return std::fabs(b - s); }},
        {"exclusion", [](double b, double s) { return b + s - 2 * b * s; }},
        {"overlay", [](double b, double s) { return b <= 0.5 ? 2 * b * s : 1 - 2 * (1 - b) * (1 - s); }},
        {"soft_light",
         [](double b, double s) {
             const double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
             return s <= 0.5 ? b - (1 - 2 * s) * b * (1 - b) : b + (2 * s - 1) * (d - b);
         }},
        {"hard_light", [](double b, double s) { return s <= 0.5 ? 2 * b * s : 1 - 2 * (1 - b) * (1 - s); }},
        {"darken", [](double b, double s) { return std::min(b, s); }},
        {"multiply", [](double b, double s) { return b * s; }},
        {"color_burn",
         [](double b, double s) { return s == 0 ? (b == 1 ? 1.0 : 0.0) : 1 - std::min(1.0, (1 - b) / s); }},
        {"lighten", [](double b, double s) { return std::max(b, s); }},
        {"screen", [](double b, double s) { return b + s - b * s; }},
        {"color_dodge",
         [](double b, double s) { return s < 1 ? std::min(1.0, b / (1 - s)) : (b > 0 ? 1.0 : 0.0); }},
        {"plus", [](double b, double s) { return std::min(1.0, b + s); }},
    };
    return f;
}

// True when the 8-bit result `got` is the nearest integer to 255 B, or where
// 255 B lies within 0.001 of a half, either neighbour.
bool matches(double exact, int got)
{
    const double scaled = 255.0 * exact;
    const double nearest = std::nearbyint(scaled);  // ties to even
    if (got == int(nearest))
        return true;
    return std::fabs(scaled - std::floor(scaled) - 0.5) < 1e-3 && std::fabs(got - scaled) < 0.5 + 1e-3;
}

// Runs `op` over the 65536 pairs (x1 = p / 256, x2 = p % 256) with the alphas
// alpha(x1, x2) and calls check(x1, x2, result) for each.
void forEveryPair(const BaseDataProcessing& op, const std::function<std::uint8_t(int, int)>& bottomAlpha,
                  const std::function<std::uint8_t(int, int)>& topAlpha,
                  const std::function<void(int, int, int)>& check)
{
    std::vector<std::uint8_t> x1(4096), a1(4096), x2(4096), a2(4096), out(4096);
    for (int block = 0; block < 16; ++block) {
        for (int i = 0; i < 4096; ++i) {
            const int p = block * 4096 + i;
            x1[i] = std::uint8_t(p / 256);
            x2[i] = std::uint8_t(p % 256);
            a1[i] = bottomAlpha(p / 256, p % 256);
            a2[i] = topAlpha(p / 256, p % 256);
        }
        op.eval4(out.data(), x1.data(), a1.data(), x2.data(), a2.data(), Ombri::SizeT<int>(4096, 1), 0);
        for (int i = 0; i < 4096; ++i)
            check(x1[i], x2[i], out[i]);
    }
}

TEST(BlendModeClosedForm, OpaquePairsGiveTheBlendFunction)
{
    for (const Mode& mode : allModes()) {
        const Blend& blend = blendFunctions().at(mode.name);
        for (bool inverted : {false, true}) {
            SCOPED_TRACE(std::string(mode.name) + (inverted ? " inverted" : ""));
            SmartPtr<BaseDataProcessing> op = makeOp(mode.make, -1, -1, -1, -1, 1.0f, inverted);
            int wrong = 0;
            const auto opaque = [](int, int) { return std::uint8_t(255); };
            forEveryPair(*op, opaque, opaque, [&](int x1, int x2, int got) {
                bool ok;
                if (inverted)
                    ok = matches(blend((255 - x1) / 255.0, (255 - x2) / 255.0), 255 - got);
                else
                    ok = matches(blend(x1 / 255.0, x2 / 255.0), got);
                if (!ok && ++wrong <= 3)
                    ADD_FAILURE() << "x1 " << x1 << ", x2 " << x2 << ": got " << got;
            });
        }
    }
}

TEST(BlendModeClosedForm, TransparentTopOrBottom)
{
    for (const Mode& mode : allModes()) {
        for (bool inverted : {false, true}) {
            SCOPED_TRACE(std::string(mode.name) + (inverted ? " inverted" : ""));
            SmartPtr<BaseDataProcessing> op = makeOp(mode.make, -1, -1, -1, -1, 1.0f, inverted);
            int wrong = 0;
            // Top alpha 0 over bottom alphas from 1 to 255: the bottom colour.
            forEveryPair(
                *op, [](int, int x2) { return std::uint8_t(std::max(1, x2)); }, [](int, int) { return std::uint8_t(0); },
                [&](int x1, int x2, int got) {
                    if (got != x1 && ++wrong <= 3)
                        ADD_FAILURE() << "transparent top, x1 " << x1 << ", a1 " << std::max(1, x2) << ": got " << got;
                });
            // Bottom alpha 0 under an opaque top: the top colour.
            forEveryPair(
                *op, [](int, int) { return std::uint8_t(0); }, [](int, int) { return std::uint8_t(255); },
                [&](int x1, int x2, int got) {
                    if (got != x2 && ++wrong <= 3)
                        ADD_FAILURE() << "transparent bottom, x1 " << x1 << ", x2 " << x2 << ": got " << got;
                });
        }
    }
}

} // namespace

} // namespace BlendModeClosedFormTestFile
