#pragma once
// Helpers of the modes' tests: float channels to and from plain vectors, a
// progress object that cancels at a chosen step, and plain double images.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/core/ProgressData.h"

namespace ModesTest {

using Ombri::RectT;
using Ombri::SizeT;
using Ombri::DataStorage::DataChannel;

// A float channel holding `v` (row-major, w x h).
inline DataChannel floatChannel(int w, int h, const std::vector<float>& v)
{
    DataChannel c(SizeT<int>(w, h), Ombri::DataStorage::ctFloat);
    Ombri::DataStorage::setData(c, RectT<int>(0, 0, w, h), v.data(), static_cast<unsigned>(w * sizeof(float)));
    return c;
}

inline std::vector<float> floats(const DataChannel& c)
{
    const int w = c.size().width, h = c.size().height;
    std::vector<float> v(static_cast<size_t>(w) * static_cast<size_t>(h));
    Ombri::DataStorage::getData(c, RectT<int>(0, 0, w, h), v.data(), static_cast<unsigned>(w * sizeof(float)));
    return v;
}

// A smooth image with detail and noise in 0..1: a picture rather than noise.
inline std::vector<float> photoLike(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-0.08f, 0.08f);
    std::vector<float> v(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float s = 0.5f + 0.3f * std::sin(x * 0.13f) * std::cos(y * 0.09f) + ((x / 9 + y / 7) % 2 ? 0.1f : -0.1f);
            s += noise(rng);
            v[static_cast<size_t>(y) * w + x] = std::min(1.0f, std::max(0.0f, s));
        }
    return v;
}

// Sets the cancel flag when the step count reaches `at` (0: never); counts the
// steps either way. Safe from several threads.
class CancelAtStep : public Ombri::DataStorage::ProgressData {
public:
    explicit CancelAtStep(long at) : m_at(at) {}
    void step() override
    {
        Ombri::DataStorage::ProgressData::step();
        if (++m_steps == m_at)
            cancel.store(true);
    }
    void step(int n) override
    {
        for (int i = 0; i < n; ++i)
            step();
    }
    long steps() const { return m_steps.load(); }

private:
    long m_at;
    std::atomic<long> m_steps{0};
};

// Bitwise equality of two float vectors; the first difference in `where`.
inline bool sameBits(const std::vector<float>& a, const std::vector<float>& b, size_t* where = nullptr)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) {
            if (where)
                *where = i;
            return false;
        }
    return true;
}

} // namespace ModesTest
