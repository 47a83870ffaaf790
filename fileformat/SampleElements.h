#pragma once
// Sample element types that the byte stream moves and byte-swaps but never
// interprets: each is a plain array of bytes of the element's size, so an array
// of them has no padding and may sit at any address.

namespace Ombri {
namespace Document {
namespace FileFormat {

// An unsigned 24-bit integer in 3 bytes.
struct uint24 {
    unsigned char bytes[3];
};

// A 16-bit (half-precision) floating-point value in 2 bytes.
struct float16 {
    unsigned char bytes[2];
};

// A 24-bit floating-point value in 3 bytes.
struct float24 {
    unsigned char bytes[3];
};

static_assert(sizeof(uint24) == 3 && sizeof(float16) == 2 && sizeof(float24) == 3,
              "sample elements are packed byte arrays");

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
