#pragma once
// Test encoders of the DNG sample formats, written from the decoders' rules:
// MSB-first packing of N-bit samples, PackBits runs, and the Deflate
// predictors (integer differences and the shuffled floating-point rows) before
// zlib's compress2.

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "tests/fileformat/rawcodecs/RawEncoders.h"

namespace OmbriTest {
namespace DngEnc {

using RawEnc::Bytes;
using RawEnc::Rows;

// Each tile's samples of `bits` bits, most significant bit first; every tile
// starts on a byte.
inline Bytes EncodeMsbPacked(const std::vector<Rows>& tiles, int bits)
{
    Bytes out;
    for (const Rows& tile : tiles) {
        RawEnc::MsbBitWriter w;
        for (const auto& row : tile)
            for (uint16_t v : row)
                w.Put(v, bits);
        out.insert(out.end(), w.Data().begin(), w.Data().end());
    }
    return out;
}

// PackBits: runs of three or more equal bytes (up to 128) become repeats, the
// rest literals of up to 128 bytes. `skips` inserts a no-op control byte 0x80
// before every run when set.
inline Bytes EncodePackBits(const Bytes& in, bool skips = false)
{
    Bytes out;
    size_t i = 0;
    while (i < in.size()) {
        size_t run = 1;
        while (i + run < in.size() && run < 128 && in[i + run] == in[i])
            ++run;
        if (skips)
            out.push_back(0x80);
        if (run >= 3) {
            out.push_back(static_cast<unsigned char>(1 - int(run)));
            out.push_back(in[i]);
            i += run;
            continue;
        }
        size_t lit = 0;
        while (i + lit < in.size() && lit < 128) {
            size_t r = 1;
            while (i + lit + r < in.size() && r < 3 && in[i + lit + r] == in[i + lit])
                ++r;
            if (r >= 3)
                break;
            ++lit;
        }
        out.push_back(static_cast<unsigned char>(lit - 1));
        out.insert(out.end(), in.begin() + long(i), in.begin() + long(i + lit));
        i += lit;
    }
    return out;
}

inline Bytes Deflate(const Bytes& in, int level = 6)
{
    uLongf size = compressBound(uLong(in.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, in.data(), uLong(in.size()), level) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}

// Rows of `perRow` unsigned integer samples of `size` bytes (the low bits of
// each value), each row's differences `stride` samples apart taken modulo the
// sample's width, written in the stream's byte order.
inline Bytes PredictIntegers(const std::vector<uint32_t>& values, int size, size_t perRow, size_t stride,
                             bool bigEndian)
{
    // Eight-byte samples keep every bit: a shift by the type's width is undefined.
    const uint64_t mask = size >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * size)) - 1;
    Bytes out;
    for (size_t start = 0; start < values.size(); start += perRow) {
        const size_t end = std::min(values.size(), start + perRow);
        for (size_t i = start; i < end; ++i) {
            uint64_t v = values[i];
            if (stride && i >= start + stride)
                v = v - values[i - stride];
            v &= mask;
            for (int b = 0; b < size; ++b) {
                const int shift = bigEndian ? 8 * (size - 1 - b) : 8 * b;
                out.push_back(static_cast<unsigned char>(v >> shift));
            }
        }
    }
    return out;
}

// Rows of `perRow` floating-point values of `size` bytes (the bit patterns in
// the low bits): each row shuffled into byte planes, the most significant
// plane first, then each byte less the byte `stride` before it in the row.
inline Bytes PredictFloats(const std::vector<uint32_t>& values, int size, size_t perRow, size_t stride)
{
    Bytes out;
    for (size_t start = 0; start < values.size(); start += perRow) {
        const size_t n = std::min(values.size() - start, perRow);
        Bytes row(n * size_t(size));
        for (size_t j = 0; j < n; ++j)
            for (int p = 0; p < size; ++p)
                row[size_t(p) * n + j] = static_cast<unsigned char>(values[start + j] >> (8 * (size - 1 - p)));
        for (size_t i = row.size(); i-- > stride;)
            row[i] = static_cast<unsigned char>(row[i] - row[i - stride]);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

} // namespace DngEnc
} // namespace OmbriTest
