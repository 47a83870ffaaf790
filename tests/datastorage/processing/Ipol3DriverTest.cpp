// Three-operand interpolation through the three-operand tile driver: every one
// of the 81 type combinations, made by the factory, against the per-sample
// interpolation of Ipol3Reference.h, with uniform tiles of every kind (zero,
// full, -0.0, NaN, values above 1) meeting varying tiles, at aligned and
// unaligned offsets of B.

#include "datastorage/core/DataChannel.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessingFactory.h"

#include <gtest/gtest.h>

#include "tests/datastorage/processing/Ipol3Reference.h"

#include <cstddef>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace Ipol3DriverTestFile {

namespace {

using Ombri::PointT;
using Ombri::SizeT;
using Ombri::SmartPtr;
using Ombri::DataStorage::BaseDataProcessing;
using Ombri::DataStorage::DataChannel;
using Ombri::DataStorage::DataProcessing;
using Ombri::DataStorage::DataProcessingArgument;
using Ombri::DataStorage::DataProcessingResult;
using Ombri::DataStorage::GetDataProcessing_ipol3;
using OmbriTest::Samples::show;
using namespace OmbriTest::Ipol;

constexpr int kSide = 256;  // 4 x 4 tiles

// ---- Channels -----------------------------------------------------------------------

// Values of the uniform tiles, by tile index: zeros (also -0.0), the full value,
// mid-scale, and for float values above 1, below 0, NaN and infinity.
std::vector<float> uniformValues(int code, int set)
{
    if (code == -3) {
        if (set == 0)
            return {0.0f, 1.0f, -0.0f, 0.5f, 0.0f, 1.0f, 0.3f, kNaN, 1.5f, -0.25f, kInf, 0.75f, 0, 0, 0, 0};
        if (set == 1)
            return {0.784f, 0.0f, 1.0f, 1.0f, 0.2f, 0.0f, 1.0f, 0.5f, -0.0f, 1.0f, kNaN, 300.0f, 0, 0, 0, 0};
        return {0.0f, 1.0f, 0.5f, 0, -0.0f, 0.0f, 1.0f, 0, kNaN, 0.25f, 1.5f, 0, 1.0f, 0.0f, 0.501f, 0};
    } else if (code == -1) {
        if (set == 0)
            return {0, 255, 0, 128, 0, 255, 43, 1, 100, 254, 77, 200, 0, 0, 0, 0};
        if (set == 1)
            return {200, 0, 255, 255, 2, 0, 255, 128, 0, 255, 1, 100, 0, 0, 0, 0};
        return {0, 255, 128, 0, 0, 1, 255, 0, 64, 0, 255, 0, 255, 0, 128, 0};
    } else {
        if (set == 0)
            return {0, 65535, 0, 32768, 0, 65535, 11051, 129, 25700, 65534, 19789, 51400, 0, 0, 0, 0};
        if (set == 1)
            return {40000, 0, 65535, 65535, 514, 0, 65535, 32896, 0, 65535, 257, 25700, 0, 0, 0, 0};
        return {0, 65535, 32896, 0, 0, 65535, 65535, 0, 129, 0, 65534, 0, 65535, 0, 32768, 0};
    }
}

// The samples of a varying tile: every integer value (the 16-bit ones spread
// over the 16 tiles), or for float random values in [-0.25, 1.25] with the
// special values mixed in.
template <class T>
void varyingTileAs(T* s, int tile, std::mt19937& rng)
{
    for (std::size_t i = 0; i < 64 * 64; ++i) {
        if constexpr (std::is_same_v<T, float>) {
            static const float specials[] = {0.0f, -0.0f, 1.0f, kNaN, kInf, -kInf, 1.5f, -0.5f, 1e-40f, 0.5f};
            s[i] = (i % 7 == 0) ? specials[(i / 7) % 10]
                                : std::uniform_real_distribution<float>(-0.25f, 1.25f)(rng);
        } else {
            s[i] = T(std::size_t(tile) * 4096u + i);
        }
    }
}

DataChannel makeChannel(int code, unsigned uniformMask, int set, unsigned seed)
{
    DataChannel c(SizeT<int>(kSide, kSide), code);
    const std::vector<float> values = uniformValues(code, set);
    std::mt19937 rng(seed);
    std::vector<unsigned char> tile(64 * 64 * sampleSize(code));
    for (int t = 0; t < 16; ++t) {
        if (uniformMask & (1u << t)) {
            c.tileFill(t, Sample(code, values[std::size_t(t)]).data());
            continue;
        }
        switch (code) {
        case -1: varyingTileAs(reinterpret_cast<u8*>(tile.data()), t, rng); break;
        case -2: varyingTileAs(reinterpret_cast<u16*>(tile.data()), t, rng); break;
        default: varyingTileAs(reinterpret_cast<float*>(tile.data()), t, rng); break;
        }
        Ombri::DataStorage::setData(c, c.tileRect(t), tile.data(), unsigned(64 * sampleSize(code)));
    }
    return c;
}

// ---- Through the driver -------------------------------------------------------------

class Ipol3Driver : public ::testing::TestWithParam<Codes4> {};

// Whatever the driver does with a part (copy A or B, fill one sample,
// evaluate), every result sample equals the interpolation of its three samples:
// uniform tiles of zero, full, -0.0, NaN and out-of-range values meet uniform and
// varying tiles (every integer value) at aligned and unaligned offsets.
TEST_P(Ipol3Driver, EveryPartEqualsTheInterpolation)
{
    const auto [r, ca, cb, ct] = GetParam();
    const DataChannel a = makeChannel(ca, 0x00ffu, 0, 3u);
    const DataChannel b = makeChannel(cb, 0x0f0fu, 1, 5u);
    const DataChannel t = makeChannel(ct, 0x7777u, 2, 7u);
    const Plane av = readPlane(a);
    const Plane bv = readPlane(b);
    const Plane tv = readPlane(t);
    const Interpolations interpolations = interpolationsFor(ca, cb, ct);
    const PointT<int> offsets[] = {{0, 0}, {5, 3}, {-64, 64}};
    SmartPtr<BaseDataProcessing> op = GetDataProcessing_ipol3(r, ca, cb, ct);
    ASSERT_TRUE(op.get() != nullptr);
    for (float parameter : {0.0f, 0.3f, 0.5f, 1.0f}) {
        op->setParameter(parameter);
        for (const PointT<int>& off : offsets) {
            SCOPED_TRACE("opacity " + show(parameter) + ", B at (" + std::to_string(off.x) + ", " +
                         std::to_string(off.y) + ")");
            BIndex bIndex(std::size_t(kSide) * kSide, -1);
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    const int bx = x - off.x, by = y - off.y;
                    if (bx >= 0 && bx < kSide && by >= 0 && by < kSide)
                        bIndex[std::size_t(y) * kSide + std::size_t(x)] = std::ptrdiff_t(by) * kSide + bx;
                }
            }
            DataChannel result = makeChannel(r, 0x0001u, 0, 9u);
            Plane want = readPlane(result);  // the samples left outside B
            Ombri::Detail::tRegion<int> region;
            region = result.rect();
            DataProcessingResult res(result, region);
            DataProcessing(*op, res, DataProcessingArgument(a), DataProcessingArgument(b, off),
                           DataProcessingArgument(t));
            const Plane got = readPlane(result);
            interpolations(av, bv, tv, bIndex, parameter, want);
            for (std::size_t i = 0; i < want.count(); ++i) {
                if (sameSampleAt(r, got.at(i), want.at(i)))
                    continue;
                const std::string bText = bIndex[i] < 0 ? "outside" : showAt(cb, bv.at(std::size_t(bIndex[i])));
                FAIL() << "first difference at (" << i % kSide << ", " << i / kSide << "): a " << showAt(ca, av.at(i))
                       << ", b " << bText << ", t " << showAt(ct, tv.at(i)) << ": got " << showAt(r, got.at(i))
                       << ", want " << showAt(r, want.at(i));
            }
        }
    }
}

std::string comboName(const ::testing::TestParamInfo<Codes4>& info)
{
    return nameOf(info.param);
}

INSTANTIATE_TEST_SUITE_P(, Ipol3Driver, ::testing::ValuesIn(everyCombination()), comboName);

} // namespace

} // namespace Ipol3DriverTestFile
