#pragma once
// What the tile-kernel benchmarks share: buffers of whole 64x64 tiles, the
// sample type names of the benchmark labels and the per-tile counters.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <random>
#include <type_traits>

namespace OmbriBench {

constexpr int kTile = 64 * 64;

template <class T>
const char* typeName()
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return "u8";
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return "u16";
    else
        return "f32";
}

// `tiles` tiles of T, 64-byte aligned, with spare elements at the end so that
// the unaligned path can start one element late. Float samples lie in 0..1.
template <class T>
class Tiles {
public:
    explicit Tiles(int tiles)
        : m_count(std::size_t(tiles) * kTile + 16)
        , m_data(static_cast<T*>(::operator new(m_count * sizeof(T), std::align_val_t(64))))
    {
        std::mt19937 rng(7u);
        for (std::size_t i = 0; i < m_count; ++i) {
            if constexpr (std::is_same_v<T, float>)
                m_data[i] = float(rng() >> 8) * (1.0f / 16777215.0f);
            else
                m_data[i] = static_cast<T>(rng());
        }
    }
    ~Tiles() { ::operator delete(m_data, std::align_val_t(64)); }
    Tiles(const Tiles&) = delete;
    Tiles& operator=(const Tiles&) = delete;

    T* tile(int i, int shift) { return m_data + std::size_t(i) * kTile + shift; }

private:
    std::size_t m_count;
    T* m_data;
};

// The counter ns_per_tile and the samples processed, for `tiles` tiles an iteration.
inline void perTile(benchmark::State& state, int tiles)
{
    state.counters["ns_per_tile"] = benchmark::Counter(double(state.iterations()) * tiles * 1e-9,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * int64_t(tiles) * kTile);
}

} // namespace OmbriBench
