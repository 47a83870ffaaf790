#pragma once
// The pen state handed to a tool's mouse calls (null without a pen).

#include <cstdint>

namespace Ombri {

struct TabletInfo {
    int32_t z = 0;
    float pressure = 0.f;
    float tangentialPressure = 0.f;
    int32_t xTilt = 0;
    int32_t yTilt = 0;
    float rotation = 0.f;
    int32_t device = 0;      // the tablet device kind reported by the toolkit
    int32_t pointerType = 0; // pen, eraser or cursor as reported by the toolkit
};
static_assert(sizeof(TabletInfo) == 32, "the pen record is 32 bytes");

} // namespace Ombri
