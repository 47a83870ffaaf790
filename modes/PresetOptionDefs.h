#pragma once
// The options that the main window's preset files carry, per mode: a preset
// field is written to a file and read from one only when its code has a row
// here.

#include <cstddef>
#include <cstdint>

namespace ns_XmlTools {

// The option sets of the preset files, one element per preset.
enum OptionSet : int { osClarifex = 1, osPrepress = 2, osSmartCorrection = 3 };
// 1 int, 2 bool (written "yes"/"no"), 3 text.
enum OptionType : int { otInt = 1, otBool = 2, otText = 3 };

struct s_optionDef {
    const char* name;
    uint32_t code;  // four characters, the first in the most significant byte
    int type;
    int set;
};

// The four characters of a code as its number ("sFSt" is 0x73465374).
constexpr uint32_t optionCode(const char (&c)[5])
{
    return (uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) | (uint32_t(uint8_t(c[2])) << 8) |
           uint32_t(uint8_t(c[3]));
}

// The same for a text of at least four characters.
inline uint32_t optionCodeOf(const char* c)
{
    return (uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) | (uint32_t(uint8_t(c[2])) << 8) |
           uint32_t(uint8_t(c[3]));
}

extern const s_optionDef optionDefs[];
extern const size_t optionDefCount;

// The element name of an option set ("clarifex_fl_option", "fastclx_option",
// "shadow_option"); null for any other set.
const char* optionSetElement(int set);
// The row of a code within a set, or null.
const s_optionDef* findOptionDef(int set, uint32_t code);

} // namespace ns_XmlTools
