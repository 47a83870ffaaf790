#pragma once
// A distinct type for each integer constant, so that one member template can be
// specialised per combination of flags and chosen through a member pointer once,
// outside the pixel loop.

namespace Ombri {
namespace CMM {

template <int N>
struct Int2Type {
    enum { value = N };
};

} // namespace CMM
} // namespace Ombri
