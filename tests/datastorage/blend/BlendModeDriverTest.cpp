// Every mode through the four-operand tile driver, in place as the layer
// combiner runs it (the result is the bottom colour's channel): tiles uniform
// and varying in every operand, the top channels at an offset that cuts tiles
// into parts, a region that leaves some samples out. Every sample of the region
// equals the evaluation of its own operands alone, whatever the driver did with
// its part (keep the bottom, fill one sample, evaluate); where the driver keeps
// the bottom under a uniformly transparent top, a float result may differ from
// that evaluation in the last place. Samples outside the region keep their
// values.

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datastorage/core/DataChannel.h"
#include "datastorage/processing/DataProcessing.h"
#include "tests/datastorage/blend/BlendModeTestSupport.h"

namespace BlendModeDriverTestFile {

namespace {

using namespace OmbriTest::Blend;
using Ombri::PointT;
using Ombri::RectT;
using Ombri::SizeT;
using Ombri::DataStorage::DataChannel;
using Ombri::DataStorage::DataProcessing;
using Ombri::DataStorage::DataProcessingArgument;
using Ombri::DataStorage::DataProcessingResult;

constexpr int kSide = 192;  // 3 x 3 tiles
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Bits fullOf(int code) { return code == -1 ? 255 : code == -2 ? 65535 : bitsOf(1.0f); }

Bits randomSample(int code, std::mt19937& rng)
{
    if (code == -3) {
        const int k = std::uniform_int_distribution<int>(0, 63)(rng);
        if (k == 0)
            return bitsOf(kNaN);
        if (k == 1)
            return bitsOf(-0.0f);
        return bitsOf(std::uniform_real_distribution<float>(-0.1f, 1.1f)(rng));
    }
    return std::uniform_int_distribution<Bits>(0, code == -1 ? 255 : 65535)(rng);
}

// A channel whose tile t is uniform with uniform[t] where that is given (>= 0
// as an index into `values`), else random.
DataChannel makeChannel(int code, int side, const std::vector<int>& uniform, const std::vector<Bits>& values,
                        std::mt19937& rng)
{
    DataChannel c(SizeT<int>(side, side), code);
    const int tiles = (side / 64) * (side / 64);
    for (int t = 0; t < tiles; ++t) {
        const int u = uniform[std::size_t(t) % uniform.size()];
        if (u >= 0) {
            fillTile(c, code, t, values[std::size_t(u)]);
        } else {
            std::vector<Bits> s(64 * 64);
            for (Bits& b : s)
                b = randomSample(code, rng);
            writeTile(c, code, t, s);
        }
    }
    return c;
}

bool finite(int code, Bits v)
{
    return code != -3 || std::isfinite(floatOf(v));
}

// Where the driver keeps the bottom colour under a clear top (opacity 0 or a
// uniformly zero top alpha), evaluation gives (ab cb) / ab instead: equal for
// integer results, within one step for a float bottom colour in [0, 1]
// (inverted, 1 - (1 - x1) keeps what 1 - x1 rounds: within 2^-23). Evaluation
// departs further only for unusual operands: a float bottom colour of -0.0 or
// outside [0, 1] (+0, saturated), a float bottom alpha outside (0, 1], or a
// non-finite top colour or alpha (whose NaN composite takes full scale).
bool keptMayDiffer(int code, Bits kept, Bits evaluated, float bottomAlpha, bool unusualTop, bool inverted)
{
    if (unusualTop || !(bottomAlpha > 0.0f && bottomAlpha <= 1.0f))
        return true;
    if (code != -3)
        return false;
    const float k = floatOf(kept), e = floatOf(evaluated);
    if (!(k >= 0.0f && k <= 1.0f) || kept == bitsOf(-0.0f))
        return true;
    if (inverted)
        return std::fabs(e - k) <= 1.0f / 8388608.0f;
    return e == std::nextafter(k, 2.0f) || e == std::nextafter(k, -2.0f);
}

// One test per mode, so that the shards share the work.
class BlendModeDriver : public ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(Modes, BlendModeDriver, ::testing::Range(0, 14),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(allModes()[std::size_t(info.param)].name);
                         });

TEST_P(BlendModeDriver, InPlaceEqualsOneSampleEvaluation)
{
    const Mode& mode = allModes()[std::size_t(GetParam())];
    struct Types {
        int x1, x2, a2;
    } types[] = {{-1, -1, -1}, {-2, -1, -3}, {-3, -3, -2}};
    // The top channels lie at this offset: result (x, y) pairs with top (x + 13, y + 7).
    const PointT<int> topOffset(-13, -7);
    std::mt19937 rng(11);
    {
        for (const Types& t : types) {
            const Bits zeroX1 = 0, zeroA2 = 0;
            // Bottom colour: tiles uniform at 0, full or random; bottom alpha:
            // uniform 0, full, half or random; top colour and alpha likewise, the
            // top alpha with more uniform zeros.
            const std::vector<Bits> x1Values = {zeroX1, fullOf(t.x1)};
            const std::vector<Bits> a1Values = {0, fullOf(t.x1),
                                                t.x1 == -1 ? 128u : t.x1 == -2 ? 32768u : bitsOf(0.5f)};
            const std::vector<Bits> a2Values = {zeroA2, fullOf(t.a2),
                                                t.a2 == -3 ? bitsOf(-0.0f) : 0u};
            const std::vector<Bits> x2Values = {fullOf(t.x2)};
            const DataChannel a1 = makeChannel(t.x1, kSide, {1, -1, 0, 2, 1, -1, 2, 1, 0}, a1Values, rng);
            const DataChannel x2 = makeChannel(t.x2, kSide + 64, {-1, 0, -1, -1, 0, -1, 0, -1, -1, 0, -1, -1, -1, 0, -1, 0}, x2Values, rng);
            const DataChannel a2 = makeChannel(t.a2, kSide + 64, {0, 1, -1, 2, 1, 1, -1, 0, 1, -1, 1, 0, 1, 1, -1, 0}, a2Values, rng);
            const std::vector<Bits> a1v = readAll(a1, t.x1), x2v = readAll(x2, t.x2), a2v = readAll(a2, t.a2);
            for (float opacity : {1.0f, 0.7f, 0.0f}) {
                for (bool inverted : {false, true}) {
                    SCOPED_TRACE(std::string(mode.name) + " " + typeName(t.x1) + "<-" + typeName(t.x2) + "," +
                                 typeName(t.a2) + " opacity " + std::to_string(opacity) +
                                 (inverted ? " inverted" : ""));
                    std::mt19937 bottomRng(3);
                    DataChannel bottom = makeChannel(t.x1, kSide, {-1, 1, -1, 0, -1, -1, 1, 0, -1}, x1Values, bottomRng);
                    const std::vector<Bits> before = readAll(bottom, t.x1);
                    SmartPtr<BaseDataProcessing> op = makeOp(mode.make, t.x1, t.x1, t.x2, t.a2, opacity, inverted);
                    Ombri::Detail::tRegion<int> region;
                    region.add(RectT<int>(3, 0, kSide - 3, kSide - 20));
                    DataProcessingResult res(bottom, region);
                    DataProcessing(*op, res, DataProcessingArgument(bottom), DataProcessingArgument(a1),
                                   DataProcessingArgument(x2, topOffset), DataProcessingArgument(a2, topOffset));
                    const std::vector<Bits> after = readAll(bottom, t.x1);
                    int wrong = 0;
                    for (int y = 0; y < kSide && wrong < 3; ++y) {
                        for (int x = 0; x < kSide && wrong < 3; ++x) {
                            const std::size_t i = std::size_t(y) * kSide + std::size_t(x);
                            const std::size_t j = std::size_t(y + 7) * (kSide + 64) + std::size_t(x + 13);
                            const bool inside = x >= 3 && y < kSide - 20;
                            Bits want = before[i];
                            if (inside) {
                                Bits in[4] = {0, 0, 0, 0}, out = 0;
                                put(t.x1, &in[0], 0, before[i]);
                                put(t.x1, &in[1], 0, a1v[i]);
                                put(t.x2, &in[2], 0, x2v[j]);
                                put(t.a2, &in[3], 0, a2v[j]);
                                op->eval4(&out, &in[0], &in[1], &in[2], &in[3], SizeT<int>(1, 1), 0);
                                want = load(t.x1, &out, 0);
                            }
                            const bool keptUnderClearTop =
                                inside && after[i] == before[i] && (opacity == 0.0f || normalised(t.a2, a2v[j]) == 0.0f);
                            const bool ok = sameSample(t.x1, after[i], want) ||
                                            (keptUnderClearTop && keptMayDiffer(t.x1, before[i], want, normalised(t.x1, a1v[i]),
                                                                               !finite(t.x2, x2v[j]) || !finite(t.a2, a2v[j]),
                                                                               inverted));
                            if (!ok) {
                                ++wrong;
                                ADD_FAILURE() << "at (" << x << ", " << y << ")" << (inside ? "" : " outside the region")
                                              << ": got " << show(t.x1, after[i]) << ", want " << show(t.x1, want)
                                              << " (x1 " << show(t.x1, before[i]) << ", a1 " << show(t.x1, a1v[i]) << ", x2 " << show(t.x2, x2v[j]) << ", a2 " << show(t.a2, a2v[j]) << ")";
                            }
                        }
                    }
                }
            }
        }
    }
}

} // namespace

} // namespace BlendModeDriverTestFile
