#pragma once
// The frame-buffer format a GPU widget asks for, or the one its context has.

#include "datastorage/core/Geometry.h"

namespace Ombri {
namespace GPU {

struct sDisplayMode {
    // Back-buffer size in pixels; (-1, -1) while none was chosen.
    Detail::SizeT<int> size{-1, -1};
    // Bits per pixel of the colour buffer; -1 while none was chosen.
    int colorBits = -1;
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
    int alphaBits = 0;
    // The back buffer follows the widget's size, and the swap interval is 0.
    bool windowed = true;
    bool doubleBuffer = true;
    // Swap interval 1 when the mode is not windowed.
    bool verticalSync = true;
    // -1 asks for a default (CheckDepthStencil).
    int depthBits = 24;
    int stencilBits = 0;
};

// Fills in and clamps the depth and stencil request: depth -1 becomes 16 for
// 23 colour bits or fewer, else 24; stencil -1 becomes 0; more than 16 depth
// bits with 23 colour bits or fewer become 16, and more than 8 stencil bits
// become 8, each with a critical message.
void CheckDepthStencil(sDisplayMode& mode);

} // namespace GPU
} // namespace Ombri
