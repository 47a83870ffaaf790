#pragma once
// The parameters of the Smart Correction mode: per colour class a shadow and a
// light amount, the panel basket that holds the class, and the radius of the
// neighbourhood whose mean luminance steers the correction. Its one-line text
// form (the option string) is the only form in which it leaves memory.

#include <QString>

#include <array>
#include <cstdint>

namespace Ombri {
namespace Document {
namespace Filters {

// The colour classes in the order of the record's arrays: red, yellow, green,
// cyan, blue, magenta (the six hues, 60 degrees apart) and grey.
constexpr int kShadowClasses = 7;
// The panel's baskets; baskets 1 and 2 hold at most three classes.
constexpr int kShadowBaskets = 3;
constexpr int kShadowBasketCapacity = 3;
constexpr int kShadowMinRadius = 1;
constexpr int kShadowMaxRadius = 60;
constexpr int kShadowMaxAmount = 100;

struct s_shadowAmount {
    int32_t shadow = 0;  // percent by which the shadows of the class are lifted
    int32_t light = 0;   // percent by which its highlights are pulled down
};

struct s_shadowOpt {
    std::array<s_shadowAmount, kShadowClasses> amounts{};
    std::array<int8_t, kShadowClasses> basket{};
    int32_t radius = 30;

    // Every field 0, the radius too: the mark of a block or image result that
    // was never computed. No record that reaches the core equals it.
    static s_shadowOpt cleared();

    bool operator==(const s_shadowOpt& o) const;
    bool operator!=(const s_shadowOpt& o) const { return !(*this == o); }
};

// Parses the option string into `opt`, overwriting every field. Never fails:
// a text of other than eight fields gives the default record, an unreadable
// radius gives radius 0 with every class 0, and a bad colour field keeps what
// was read before its first bad part. No value is limited to a range here.
void ShadowOptFromString(s_shadowOpt& opt, const QString& text);
// "radius;shadow/light/basket" for the seven classes.
QString ShadowOptToString(const s_shadowOpt& opt);

// Brings a record read from outside (settings, presets, preset files, another
// thread) into the ranges the panel and the core work with: amounts 0..100, the
// radius 1..60, a basket outside 0..2 to basket 0, and a fourth or later class
// of basket 1 or 2 to basket 0, the highest class first. True when anything
// changed.
bool clampShadowOptions(s_shadowOpt& opt);
// The same, with one warning naming `where` and the original text when the
// record changed.
s_shadowOpt sanitisedShadowOptions(const s_shadowOpt& opt, const char* where);

} // namespace Filters
} // namespace Document
} // namespace Ombri
