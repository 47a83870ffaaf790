/*
 * Converts the Prepress parameters between their float record, slider positions and option string,
 * and keeps them in range. Text is parsed without range checks, so records from outside go through
 * clampFastClxOptions or sanitisedFastClxOptions afterwards. Positions are clamped against the
 * slider table before conversion, which also supplies the scale factors.
 */
#include "modes/fastclx/FastClxOpt.h"

#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace Ombri {
namespace Document {
namespace Filters {

namespace {
// Indexed by FastClxField, so the rows must keep that order. The default positions reproduce the
// record's defaults: 12 * 30 / 100 = 3.6, 25 * 3 / 100 = 0.75, 25 * 0.14 / 100 = 0.035 and 20 *
// 0.14 / 100 = 0.028; change both together.
const FastClxSlider kSliders[kFastClxFields] = {
    {1, 100, 30.0f, 0.3f, 30.0f, 12, 0x73466552ul},      // "sFeR"
    {0, 100, 3.0f, 0.0f, 3.0f, 25, 0x73466543ul},        // "sFeC"
    {-50, 100, 0.14f, -0.07f, 0.14f, 25, 0x73466544ul},  // "sFeD"
    {-50, 100, 0.14f, -0.07f, 0.14f, 20, 0x7346654Cul},  // "sFeL"
};

float clampField(float v, float lo, float hi, float fallback)
{
    // Tested first because NaN fails both comparisons and would pass through min and max
    // unchanged. Infinity also takes the fallback rather than the limit: a radius of 45 becomes
    // 30, an infinite one 3.6.
    if (!std::isfinite(v))
        return fallback;
    return std::min(std::max(v, lo), hi);
}
} // namespace

bool sameFastClxOptions(const s_FastClxOpt& a, const s_FastClxOpt& b)
{
    // A NaN field makes the comparison false, so such a record does not even equal itself.
    const float tolerance = 0.00001f;
    return std::fabs(a.radius - b.radius) <= tolerance && std::fabs(a.amount - b.amount) <= tolerance &&
           std::fabs(a.shadows - b.shadows) <= tolerance && std::fabs(a.highlights - b.highlights) <= tolerance;
}

QString FastClxOptToString(const s_FastClxOpt& opt)
{
    return QStringLiteral("%1;%2;%3;%4")
        .arg(double(opt.radius), 0, 'g', 6)
        .arg(double(opt.amount), 0, 'g', 6)
        .arg(double(opt.shadows), 0, 'g', 6)
        .arg(double(opt.highlights), 0, 'g', 6);
}

void FastClxOptFromString(s_FastClxOpt& opt, const QString& text)
{
    opt = s_FastClxOpt();
    // Empty parts count: "1;;0;0" has four parts and an amount of 0, while a trailing ';' makes
    // five and leaves the defaults.
    const QStringList parts = text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    if (parts.size() != kFastClxFields)
        return;
    opt.radius = parts[0].toFloat();
    opt.amount = parts[1].toFloat();
    opt.shadows = parts[2].toFloat();
    opt.highlights = parts[3].toFloat();
}

bool clampFastClxOptions(s_FastClxOpt& opt)
{
    const s_FastClxOpt def;
    const s_FastClxOpt before = opt;
    opt.radius = clampField(opt.radius, kFastClxMinRadius, kFastClxMaxRadius, def.radius);
    opt.amount = clampField(opt.amount, 0.0f, kFastClxMaxAmount, def.amount);
    opt.shadows = clampField(opt.shadows, kFastClxMinCurve, kFastClxMaxCurve, def.shadows);
    opt.highlights = clampField(opt.highlights, kFastClxMinCurve, kFastClxMaxCurve, def.highlights);
    // Bitwise: a NaN field that became its default counts as a change.
    return !(opt.radius == before.radius && opt.amount == before.amount && opt.shadows == before.shadows &&
             opt.highlights == before.highlights);
}

s_FastClxOpt sanitisedFastClxOptions(const s_FastClxOpt& opt, const char* where)
{
    s_FastClxOpt o = opt;
    if (clampFastClxOptions(o))
        qWarning("%s: Prepress options \"%s\" out of range, used as \"%s\"", where,
                 qUtf8Printable(FastClxOptToString(opt)), qUtf8Printable(FastClxOptToString(o)));
    return o;
}

const FastClxSlider& fastClxSlider(int field)
{
    // An index outside the table is pulled to its nearest end: -1 gives the radius row, 9 the
    // highlights row.
    return kSliders[std::min(std::max(field, 0), kFastClxFields - 1)];
}

float fastClxValueFromPosition(int field, int position)
{
    const FastClxSlider& s = fastClxSlider(field);
    // For the radius, position 150 is first cut to 100 and gives 100 * 30 / 100 = 30.
    const int p = std::min(std::max(position, s.minPosition), s.maxPosition);
    const float scaled = static_cast<float>(p) * s.factor;
    return scaled / 100.0f;
}

s_FastClxOpt fastClxOptFromPositions(const int positions[kFastClxFields])
{
    s_FastClxOpt o;
    o.radius = fastClxValueFromPosition(fcRadius, positions[fcRadius]);
    o.amount = fastClxValueFromPosition(fcAmount, positions[fcAmount]);
    o.shadows = fastClxValueFromPosition(fcShadows, positions[fcShadows]);
    o.highlights = fastClxValueFromPosition(fcHighlights, positions[fcHighlights]);
    return o;
}

int fastClxPreviewSize(int requested)
{
    return std::max(requested, kFastClxMinPreviewSize);
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
