// Prepress option strings from settings and callers of the core: any bytes,
// decoded as UTF-8. Parsing never fails; the clamped record lies in the
// panel's ranges and clamps to itself; its text parses back to a record whose
// text is the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "modes/fastclx/FastClxOpt.h"

using namespace Ombri::Document::Filters;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    s_FastClxOpt o;
    FastClxOptFromString(o, text);

    s_FastClxOpt c = o;
    clampFastClxOptions(c);
    if (!(c.radius >= kFastClxMinRadius && c.radius <= kFastClxMaxRadius))
        abort();
    if (!(c.amount >= 0.0f && c.amount <= kFastClxMaxAmount))
        abort();
    if (!(c.shadows >= kFastClxMinCurve && c.shadows <= kFastClxMaxCurve))
        abort();
    if (!(c.highlights >= kFastClxMinCurve && c.highlights <= kFastClxMaxCurve))
        abort();
    s_FastClxOpt again = c;
    if (clampFastClxOptions(again))
        abort();

    const QString formatted = FastClxOptToString(c);
    s_FastClxOpt back;
    FastClxOptFromString(back, formatted);
    if (FastClxOptToString(back) != formatted || !sameFastClxOptions(back, c))
        abort();
    // The unclamped record's text reads back to the same text too.
    const QString raw = FastClxOptToString(o);
    s_FastClxOpt rawBack;
    FastClxOptFromString(rawBack, raw);
    if (FastClxOptToString(rawBack) != raw)
        abort();
    return 0;
}
