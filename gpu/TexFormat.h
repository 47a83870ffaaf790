#pragma once
// Texture pixel formats, addressing and filters.

namespace Ombri {
namespace GPU {

enum eTexFormat : int {
    A8 = 0,
    L8 = 1,
    LA8 = 2,
    RGB565 = 3,
    BGRA5551 = 4,
    BGRA4444 = 5,
    BGRX8 = 6,  // blue, green, red, an ignored byte
    BGRA8 = 7,  // blue, green, red, alpha: a little-endian QRgb word
    NoFormat = 8,
};

enum eTexAddr : int { Repeat = 0, ClampToEdge = 1 };

// 3 is reserved: it maps like Nearest, and the texture grid leaves the filters
// of a texture that carries it alone.
enum eTexFilter : int { Nearest = 0, Linear = 1, Trilinear = 2 };

// Bytes per texel; 0 above BGRA8.
int TexPixelSize(eTexFormat format);
bool HasTextureAlpha(eTexFormat format);

} // namespace GPU
} // namespace Ombri
