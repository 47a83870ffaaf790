#pragma once
// Which colour channel a sensor cell carries: small value classes built from
// the sensor's colour pattern (one channel index per cell of the repeat, row
// after row), called once per decoded sample by the raw containers and the DNG
// readers, so every lookup is inline, branch-free and allocation-free: a mask
// or a remainder and one byte load.
//
// Each pattern class keeps its own copy of the table it reads (16 or 36
// bytes). A shorter pattern is padded with 0 and a longer one cut, so no
// lookup reads outside the copy whatever the file gave. The call operator
// takes the column x, the row y (frame of the decoded raw data, after
// CameraSensor::MovingMosaic) and the sample index k within the pixel; only
// SensorColor3 and SensorColor4 use k.

#include <QByteArray>
#include <cstdint>
#include <cstring>

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace SensorColorDetail {

// The first N bytes of the pattern, zero where the pattern is shorter.
template <int N>
inline void copyPattern(uint8_t (&table)[N], const QByteArray& pattern)
{
    std::memset(table, 0, sizeof(table));
    const int n = pattern.size() < N ? pattern.size() : N;
    if (n > 0)
        std::memcpy(table, pattern.constData(), size_t(n));
}

} // namespace SensorColorDetail

// The common 2x2 colour filter array, stored as 8 rows of 2 columns (a 2-row
// pattern repeated, or one whose rows repeat every 4 or 8 rows).
class SensorColor {
public:
    explicit SensorColor(const QByteArray& pattern) { SensorColorDetail::copyPattern(m_table, pattern); }
    uint8_t operator()(uint32_t x, uint32_t y, uint8_t) const { return m_table[(y & 7u) * 2u + (x & 1u)]; }

private:
    uint8_t m_table[16];
};

// A 4x4 repeat: 4 rows of 4 columns.
class SensorColor2 {
public:
    explicit SensorColor2(const QByteArray& pattern) { SensorColorDetail::copyPattern(m_table, pattern); }
    uint8_t operator()(uint32_t x, uint32_t y, uint8_t) const { return m_table[(y & 3u) * 4u + (x & 3u)]; }

private:
    uint8_t m_table[16];
};

// Full-colour samples: the sample index is the channel index.
class SensorColor3 {
public:
    explicit SensorColor3(const QByteArray&) {}
    uint8_t operator()(uint32_t, uint32_t, uint8_t k) const { return k; }
};

// Four samples per pixel, stored in the order 0, 2, 1, 3; the sample index is
// taken modulo 4.
class SensorColor4 {
public:
    explicit SensorColor4(const QByteArray&) {}
    uint8_t operator()(uint32_t, uint32_t, uint8_t k) const
    {
        static constexpr uint8_t kOrder[4] = {0, 2, 1, 3};
        return kOrder[k & 3u];
    }
};

// The dual-pixel layout: 8 rows of 2 column pairs (columns 2i and 2i + 1 share
// a colour).
class SensorColorEXR {
public:
    explicit SensorColorEXR(const QByteArray& pattern) { SensorColorDetail::copyPattern(m_table, pattern); }
    uint8_t operator()(uint32_t x, uint32_t y, uint8_t) const { return m_table[(y & 7u) * 2u + ((x >> 1) & 1u)]; }

private:
    uint8_t m_table[16];
};

// A 6x6 repeat: 6 rows of 6 columns.
class SensorColor6x6 {
public:
    explicit SensorColor6x6(const QByteArray& pattern) { SensorColorDetail::copyPattern(m_table, pattern); }
    uint8_t operator()(uint32_t x, uint32_t y, uint8_t) const { return m_table[(y % 6u) * 6u + (x % 6u)]; }

private:
    uint8_t m_table[36];
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
