/*
 * Turns the option record into its one-line text and back, and forces a record into the ranges the
 * mode works with. The parser takes numbers as they come, so a record read from text still has to
 * go through sanitisedShadowOptions, which clamps a copy and warns if clampShadowOptions changed
 * it.
 */
#include "modes/shadow/ShadowOpt.h"

#include <QStringList>
#include <QtGlobal>

#include <algorithm>

namespace Ombri {
namespace Document {
namespace Filters {

// Only the radius has a default other than 0. A radius of 0 lies below kShadowMinRadius, so no
// clamped record can equal this one.
s_shadowOpt s_shadowOpt::cleared()
{
    s_shadowOpt o;
    o.radius = 0;
    return o;
}

bool s_shadowOpt::operator==(const s_shadowOpt& o) const
{
    if (radius != o.radius)
        return false;
    for (int i = 0; i < kShadowClasses; ++i)
        if (amounts[size_t(i)].shadow != o.amounts[size_t(i)].shadow ||
            amounts[size_t(i)].light != o.amounts[size_t(i)].light || basket[size_t(i)] != o.basket[size_t(i)])
            return false;
    return true;
}

void ShadowOptFromString(s_shadowOpt& opt, const QString& text)
{
    opt = s_shadowOpt();
    const QStringList parts = text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    // One radius and seven classes. Empty parts are kept and counted, so "30;;;;;;;" passes here
    // and gives zero amounts.
    if (parts.size() != 8)
        return;
    bool ok = false;
    // toInt gives 0 on failure, so an unreadable radius ends as 0 and not as the default 30.
    opt.radius = parts[0].toInt(&ok, 10);
    if (!ok)
        return;
    for (int i = 0; i < kShadowClasses; ++i) {
        const QStringList sub = parts[i + 1].split(QLatin1Char('/'), Qt::KeepEmptyParts);
        s_shadowAmount& a = opt.amounts[size_t(i)];
        if (sub.size() >= 1) {
            // A bad part leaves its own amount at 0 and ends the class: "40/x/2" gives shadow 40,
            // light 0, basket 0.
            a.shadow = sub[0].toInt(&ok, 10);
            if (!ok)
                continue;
        }
        if (sub.size() >= 2) {
            a.light = sub[1].toInt(&ok, 10);
            if (!ok)
                continue;
        }
        if (sub.size() >= 3) {
            const int b = sub[2].toInt(&ok, 10);
            // Only the low byte is kept, as a signed value: 255 becomes -1, which the clamp sends
            // to basket 0, while 258 becomes 2 and passes.
            if (ok)
                opt.basket[size_t(i)] = static_cast<int8_t>(static_cast<uint8_t>(b & 0xff));
        }
    }
}

QString ShadowOptToString(const s_shadowOpt& opt)
{
    QString s = QString::number(opt.radius);
    for (int i = 0; i < kShadowClasses; ++i)
        s += QStringLiteral(";%1/%2/%3")
                 .arg(opt.amounts[size_t(i)].shadow)
                 .arg(opt.amounts[size_t(i)].light)
                 .arg(int(opt.basket[size_t(i)]));
    return s;
}

bool clampShadowOptions(s_shadowOpt& opt)
{
    const s_shadowOpt before = opt;
    for (s_shadowAmount& a : opt.amounts) {
        a.shadow = std::min(std::max(a.shadow, 0), kShadowMaxAmount);
        a.light = std::min(std::max(a.light, 0), kShadowMaxAmount);
    }
    opt.radius = std::min(std::max(opt.radius, kShadowMinRadius), kShadowMaxRadius);
    // Runs before the capacity count, which looks only at baskets 1 and 2.
    for (int8_t& b : opt.basket)
        if (b < 0 || b >= kShadowBaskets)
            b = 0;
    // The panel's baskets 1 and 2 have three places: the classes beyond them go
    // back to basket 0, the highest class first, so the lowest three stay.
    for (int8_t k = 1; k < kShadowBaskets; ++k) {
        int held = 0;
        for (int8_t b : opt.basket)
            held += b == k ? 1 : 0;
        // With classes 0, 2, 3, 5 and 6 in basket 1, held starts at 5; classes 6 and 5 move to
        // basket 0 and the loop stops at 3.
        for (int i = kShadowClasses - 1; i >= 0 && held > kShadowBasketCapacity; --i)
            if (opt.basket[size_t(i)] == k) {
                opt.basket[size_t(i)] = 0;
                --held;
            }
    }
    return !(opt == before);
}

s_shadowOpt sanitisedShadowOptions(const s_shadowOpt& opt, const char* where)
{
    s_shadowOpt o = opt;
    if (clampShadowOptions(o))
        qWarning("%s: Smart Correction options \"%s\" out of range, used as \"%s\"", where,
                 qUtf8Printable(ShadowOptToString(opt)), qUtf8Printable(ShadowOptToString(o)));
    return o;
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
