// Smart Correction option strings from settings, presets and preset files:
// any bytes, decoded as UTF-8. Parsing never fails; the clamped record lies in
// the panel's ranges, clamps to itself, and its text parses back equal, as
// does the text of the unclamped record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "modes/shadow/ShadowOpt.h"

using namespace Ombri::Document::Filters;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    s_shadowOpt o;
    ShadowOptFromString(o, text);

    s_shadowOpt back;
    ShadowOptFromString(back, ShadowOptToString(o));
    if (!(back == o))
        abort();

    s_shadowOpt c = o;
    clampShadowOptions(c);
    if (c.radius < kShadowMinRadius || c.radius > kShadowMaxRadius)
        abort();
    int held[kShadowBaskets] = {0, 0, 0};
    for (int i = 0; i < kShadowClasses; ++i) {
        const s_shadowAmount& a = c.amounts[size_t(i)];
        if (a.shadow < 0 || a.shadow > kShadowMaxAmount || a.light < 0 || a.light > kShadowMaxAmount)
            abort();
        if (c.basket[size_t(i)] < 0 || c.basket[size_t(i)] >= kShadowBaskets)
            abort();
        ++held[c.basket[size_t(i)]];
    }
    if (held[1] > kShadowBasketCapacity || held[2] > kShadowBasketCapacity)
        abort();
    s_shadowOpt again = c;
    if (clampShadowOptions(again) || !(again == c))
        abort();
    ShadowOptFromString(back, ShadowOptToString(c));
    if (!(back == c))
        abort();
    return 0;
}
