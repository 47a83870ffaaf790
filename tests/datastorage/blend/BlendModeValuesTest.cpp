// Worked values of the fourteen modes, one row per case: the mode, the
// operands with their types (the bottom alpha has the bottom colour's type),
// the opacity, the colour inversion and the stored result in its type. Float
// results are compared to the bit. Where float operands lie outside [0, 1] an
// integer result saturates (it never wraps around).

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datastorage/core/simd/InstructionTraits.h"
#include "tests/datastorage/blend/BlendModeTestSupport.h"

namespace BlendModeValuesTestFile {

namespace {

using namespace OmbriTest::Blend;
using OmbriTest::Samples::u16;
using OmbriTest::Samples::u8;

// Serves both as an operand (a divide row's top colour, a multiply row's bottom colour) and,
// negated, as the expected quotient of -0.5 over +0.
constexpr float kInf = std::numeric_limits<float>::infinity();

// One row is one evaluation of one sample. The types are part of the case: the sample codes choose
// which factory instance runs, so the same colours with another operand or result type exercise
// different code. Screen of two halves into 8 bits shows it: 128 and 128 store 192, while the
// 16-bit 32768 and 32768 store 191, because 32768 / 65535 lies closer to one half than 128 / 255
// does.
struct Row {
    // Must be spelled exactly as in allModes(), since both row tests look the mode up by comparing
    // strings.
    const char* mode;
    // Appears only in the failure trace, so it need not be unique.
    const char* name;
    // Bottom colour, bottom alpha, top colour, top alpha, in the order eval4 takes them. A plain
    // float literal makes a float sample, so an integer operand has to be wrapped in u8 or u16.
    // The top colour and top alpha may each have a type of their own, but a1 must have the type of
    // x1.
    Sample x1, a1, x2, a2;
    // Scales the top alpha. With full alphas and opacity 0.5, subtract of 100 from 200 mixes half
    // of the bottom 200 with half of the difference 100, which gives 150.
    float opacity;
    // Inversion complements both colours, blends them and complements the result. Subtract of 204
    // and 77 becomes 51 - 178, which is floored at 0 and stored as 255. For integer results the
    // complement comes after rounding: darken of 0 and 65535 at opacity 0.5 reaches 32767.5 on the
    // complemented colours, rounds to 32768 and stores 32767.
    bool inverted;
    // Integer values are rounded to nearest with ties to even: darken at opacity 0.5 stores 30000
    // for 30000.5 (40001 over 20000) but 32768 for 32767.5 (65535 over 0).
    Sample want;  // its code is the result type
};

// Full scale of each integer type, used as the opaque alpha. The two are not interchangeable: as a
// bottom alpha, each fits only rows whose bottom colour has the same type.
const u8 F8 = 255;
const u16 F16 = 65535;

// Partial alphas weigh three terms: bottom alone, top alone, and the mode's value where both
// cover. Difference of 200 and 50 with both alphas 128 (0.502) gives (0.498 x 200 + 0.498 x 50 +
// 0.502 x 150) / 1.498 = 133.4, stored as 133. If the result alpha is 0, the bottom colour passes
// through, as with alphas 2 and 2, where 2 + 2 - 4 = 0. Float results are capped at 1 but may be
// negative, and the cap comes before the inversion, so an inverted result can exceed 1.
const Row kRows[] = {
    // subtract
    {"subtract", "8-bit", u8(204), F8, u8(77), F8, 1.0f, false, u8(127)},
    {"subtract", "8-bit inverted", u8(204), F8, u8(77), F8, 1.0f, true, u8(255)},
    {"subtract", "8-bit, top larger", u8(77), F8, u8(204), F8, 1.0f, false, u8(0)},
    {"subtract", "8-bit, top larger, inverted", u8(77), F8, u8(204), F8, 1.0f, true, u8(128)},
    {"subtract", "8-bit opacity 0.5", u8(200), F8, u8(100), F8, 0.5f, false, u8(150)},
    {"subtract", "8-bit opacity 0.5, top larger", u8(100), F8, u8(200), F8, 0.5f, false, u8(50)},
    {"subtract", "16-bit", u16(52428), F16, u16(19661), F16, 1.0f, false, u16(32767)},
    {"subtract", "16-bit inverted", u16(52428), F16, u16(19661), F16, 1.0f, true, u16(65535)},
    {"subtract", "8-bit into float, full", u8(255), F8, u8(0), F8, 1.0f, false, 1.0f},
    {"subtract", "float", 0.8f, 1.0f, 0.3f, 1.0f, 1.0f, false, 0.5f},
    {"subtract", "float equal colours", 0.6f, 1.0f, 0.6f, 1.0f, 1.0f, false, 0.0f},
    {"subtract", "float, B above 1 saturates", 1.5f, 1.0f, 0.2f, 1.0f, 1.0f, false, 1.0f},
    {"subtract", "float alphas 2 and 2 pass the bottom", 0.7f, 2.0f, 0.2f, 2.0f, 1.0f, false, 0.7f},
    {"subtract", "float negative bottom, top alpha 0.5", -0.5f, 1.0f, 0.0f, 0.5f, 1.0f, false, -0.25f},
    // divide
    {"divide", "8-bit half, tie to even", u8(64), F8, u8(128), F8, 1.0f, false, u8(128)},
    {"divide", "8-bit 100 over 200", u8(100), F8, u8(200), F8, 1.0f, false, u8(128)},
    {"divide", "8-bit 1 over 3", u8(1), F8, u8(3), F8, 1.0f, false, u8(85)},
    {"divide", "8-bit bottom larger", u8(128), F8, u8(64), F8, 1.0f, false, u8(255)},
    {"divide", "8-bit black over black", u8(0), F8, u8(0), F8, 1.0f, false, u8(255)},
    {"divide", "8-bit black bottom", u8(0), F8, u8(200), F8, 1.0f, false, u8(0)},
    {"divide", "8-bit opacity 0.5", u8(64), F8, u8(128), F8, 0.5f, false, u8(96)},
    {"divide", "8-bit inverted, 0", u8(64), F8, u8(128), F8, 1.0f, true, u8(0)},
    {"divide", "8-bit inverted 191, 127", u8(191), F8, u8(127), F8, 1.0f, true, u8(127)},
    {"divide", "8-bit inverted 128, 64", u8(128), F8, u8(64), F8, 1.0f, true, u8(85)},
    {"divide", "8-bit inverted 100, 50", u8(100), F8, u8(50), F8, 1.0f, true, u8(62)},
    {"divide", "16-bit half", u16(16384), F16, u16(32768), F16, 1.0f, false, u16(32768)},
    {"divide", "16-bit 1 over 3", u16(1), F16, u16(3), F16, 1.0f, false, u16(21845)},
    {"divide", "8-bit into float", u8(64), F8, u8(128), F8, 1.0f, false, 0.5f},
    {"divide", "float 1.5 over 2", 1.5f, 1.0f, 2.0f, 1.0f, 1.0f, false, 0.75f},
    {"divide", "float negative quotient", -0.5f, 1.0f, 0.25f, 1.0f, 1.0f, false, -2.0f},
    {"divide", "float -0.5 over +0", -0.5f, 1.0f, 0.0f, 1.0f, 1.0f, false, -kInf},
    {"divide", "float -0.5 over -0 saturates", -0.5f, 1.0f, -0.0f, 1.0f, 1.0f, false, 1.0f},
    {"divide", "float inverted 1.5 over 0.5", 1.5f, 1.0f, 0.5f, 1.0f, 1.0f, true, 2.0f},
    {"divide", "float over +inf: NaN composite, full scale", 0.5f, 1.0f, kInf, 1.0f, 1.0f, false, 1.0f},
    {"divide", "float into 8 bits", 1.5f, 1.0f, 2.0f, 1.0f, 1.0f, false, u8(191)},
    // Saturated where a wrapped store gives 200 (B = -200) and 2 (B = -2).
    {"divide", "float -100 under 0.5 into 8 bits", -100.0f, 1.0f, 0.5f, 1.0f, 1.0f, false, u8(0)},
    {"divide", "float -0.5 under 0.25 into 16 bits", -0.5f, 1.0f, 0.25f, 1.0f, 1.0f, false, u16(0)},
    // difference
    {"difference", "8-bit", u8(200), F8, u8(50), F8, 1.0f, false, u8(150)},
    {"difference", "8-bit reversed", u8(50), F8, u8(200), F8, 1.0f, false, u8(150)},
    {"difference", "8-bit white under black", u8(255), F8, u8(0), F8, 1.0f, false, u8(255)},
    {"difference", "8-bit under white", u8(200), F8, u8(255), F8, 1.0f, false, u8(55)},
    {"difference", "8-bit opacity 0.5", u8(200), F8, u8(50), F8, 0.5f, false, u8(175)},
    {"difference", "8-bit opacity 0.6", u8(200), F8, u8(50), F8, 0.6f, false, u8(170)},
    {"difference", "8-bit alphas 128", u8(200), u8(128), u8(50), u8(128), 1.0f, false, u8(133)},
    {"difference", "8-bit inverted", u8(200), F8, u8(50), F8, 1.0f, true, u8(105)},
    {"difference", "8-bit inverted equal", u8(200), F8, u8(200), F8, 1.0f, true, u8(255)},
    {"difference", "8-bit inverted opacity 0.6", u8(200), F8, u8(50), F8, 0.6f, true, u8(143)},
    {"difference", "16-bit", u16(52428), F16, u16(19661), F16, 1.0f, false, u16(32767)},
    {"difference", "16-bit inverted", u16(52428), F16, u16(19661), F16, 1.0f, true, u16(32768)},
    {"difference", "float into 16 bits, tie to even", 0.25f, 1.0f, 0.75f, 1.0f, 1.0f, false, u16(32768)},
    {"difference", "float into 16 bits, inverted", 0.25f, 1.0f, 0.75f, 1.0f, 1.0f, true, u16(32767)},
    {"difference", "float equal", 0.6f, 1.0f, 0.6f, 1.0f, 1.0f, false, 0.0f},
    {"difference", "float 0.7 under 0.2: one step below 0.5", 0.7f, 1.0f, 0.2f, 1.0f, 1.0f, false,
     std::nextafter(0.5f, 0.0f)},
    {"difference", "float transparent bottom under -0.5", 0.3f, 0.0f, -0.5f, 1.0f, 1.0f, false, -0.5f},
    {"difference", "float alphas of opposite signs, 0.4 in exact arithmetic", 0.2f, 0.5f, 0.6f, -0.5f, 1.0f, false,
     std::nextafter(0.4f, 0.0f)},
    {"difference", "8-bit under float 0.2", u8(200), F8, 0.2f, 1.0f, 1.0f, false, u8(149)},
    // Saturated where a wrapped store gives 128.
    {"difference", "8-bit transparent under float -0.5", u8(100), u8(0), -0.5f, 1.0f, 1.0f, false, u8(0)},
    // exclusion
    {"exclusion", "8-bit", u8(200), F8, u8(100), F8, 1.0f, false, u8(143)},
    {"exclusion", "8-bit 64, 192", u8(64), F8, u8(192), F8, 1.0f, false, u8(160)},
    {"exclusion", "8-bit 128, 128", u8(128), F8, u8(128), F8, 1.0f, false, u8(127)},
    {"exclusion", "8-bit inverted", u8(200), F8, u8(100), F8, 1.0f, true, u8(112)},
    {"exclusion", "8-bit opacity 0.5", u8(200), F8, u8(100), F8, 0.5f, false, u8(172)},
    {"exclusion", "8-bit opacity 0.5 inverted", u8(200), F8, u8(100), F8, 0.5f, true, u8(156)},
    {"exclusion", "8-bit alphas 128", u8(200), u8(128), u8(100), u8(128), 1.0f, false, u8(148)},
    {"exclusion", "8-bit top alpha 128", u8(200), F8, u8(100), u8(128), 1.0f, false, u8(171)},
    {"exclusion", "8-bit under 16-bit top", u8(200), F8, u16(25700), F16, 1.0f, false, u8(143)},
    {"exclusion", "8-bit into 16 bits", u8(200), F8, u8(100), F8, 1.0f, false, u16(36786)},
    {"exclusion", "8-bit into 16 bits inverted", u8(200), F8, u8(100), F8, 1.0f, true, u16(28749)},
    {"exclusion", "8-bit into float", u8(128), F8, u8(64), F8, 1.0f, false, 0.5009765625f},
    {"exclusion", "8-bit into float inverted", u8(128), F8, u8(64), F8, 1.0f, true, 0.4990234971046448f},
    {"exclusion", "16-bit 32768 over 16384", u16(32768), F16, u16(16384), F16, 1.0f, false, u16(32768)},
    {"exclusion", "16-bit inverted", u16(32768), F16, u16(16384), F16, 1.0f, true, u16(32767)},
    {"exclusion", "float", 0.25f, 1.0f, 0.5f, 1.0f, 1.0f, false, 0.5f},
    {"exclusion", "float opacity 0.5", 0.25f, 1.0f, 0.5f, 1.0f, 0.5f, false, 0.375f},
    {"exclusion", "float alphas 0.5", 0.25f, 0.5f, 0.5f, 0.5f, 1.0f, false, 0.4166666567325592f},
    {"exclusion", "float 2, 2", 2.0f, 1.0f, 2.0f, 1.0f, 1.0f, false, -4.0f},
    {"exclusion", "float 2, 2 inverted", 2.0f, 1.0f, 2.0f, 1.0f, 1.0f, true, 5.0f},
    // overlay
    {"overlay", "8-bit 64, 192", u8(64), F8, u8(192), F8, 1.0f, false, u8(96)},
    {"overlay", "8-bit 192, 64", u8(192), F8, u8(64), F8, 1.0f, false, u8(161)},
    {"overlay", "8-bit 192, 64 inverted", u8(192), F8, u8(64), F8, 1.0f, true, u8(161)},
    {"overlay", "8-bit 127 under white", u8(127), F8, u8(255), F8, 1.0f, false, u8(254)},
    {"overlay", "8-bit 128 under black", u8(128), F8, u8(0), F8, 1.0f, false, u8(1)},
    {"overlay", "8-bit 200 under black", u8(200), F8, u8(0), F8, 1.0f, false, u8(145)},
    {"overlay", "8-bit opacity 0.5", u8(64), F8, u8(192), F8, 0.5f, false, u8(80)},
    {"overlay", "8-bit alphas 128", u8(200), u8(128), u8(100), u8(128), 1.0f, false, u8(163)},
    {"overlay", "8-bit alphas 128, opacity 0.5", u8(200), u8(128), u8(100), u8(128), 0.5f, false, u8(178)},
    {"overlay", "16-bit", u16(49152), F16, u16(16384), F16, 1.0f, false, u16(40961)},
    {"overlay", "16-bit inverted", u16(32768), F16, u16(32768), F16, 1.0f, true, u16(32769)},
    {"overlay", "16-bit opacity 0.5", u16(20000), F16, u16(50000), F16, 0.5f, false, u16(25259)},
    {"overlay", "float 0.5 at the tie into 8 bits", 0.5f, 1.0f, 0.75f, 1.0f, 1.0f, false, u8(191)},
    {"overlay", "float", 0.75f, 1.0f, 0.25f, 1.0f, 1.0f, false, 0.625f},
    // A bottom of exactly 0.5 takes the first form, whose last bit differs here.
    {"overlay", "float bottom 0.5, first form", 0.5f, 1.0f, 0.10825174301862717f, 1.0f, 1.0f, false,
     0.10825174301862717f},
    // Saturated where a wrapped store gives 192.
    {"overlay", "float -0.25, top transparent, into 8 bits", -0.25f, 1.0f, 0.5f, 0.0f, 1.0f, false, u8(0)},
    {"overlay", "float -0.25, top transparent, into 16 bits", -0.25f, 1.0f, 0.5f, 0.0f, 1.0f, false, u16(0)},
    {"overlay", "float 1.5, top transparent, inverted", 1.5f, 1.0f, 0.5f, 0.0f, 1.0f, true, 1.5f},
    // soft light
    {"soft_light", "8-bit first branch", u8(128), F8, u8(0), F8, 1.0f, false, u8(64)},
    {"soft_light", "8-bit polynomial", u8(32), F8, u8(255), F8, 1.0f, false, u8(88)},
    {"soft_light", "8-bit square root", u8(128), F8, u8(255), F8, 1.0f, false, u8(181)},
    {"soft_light", "8-bit 63 under 200", u8(63), F8, u8(200), F8, 1.0f, false, u8(99)},
    {"soft_light", "8-bit 64 under 200", u8(64), F8, u8(200), F8, 1.0f, false, u8(100)},
    {"soft_light", "8-bit alphas 128", u8(200), u8(128), u8(100), u8(128), 1.0f, false, u8(164)},
    {"soft_light", "8-bit alphas 128, opacity 0.5", u8(200), u8(128), u8(100), u8(128), 0.5f, false, u8(178)},
    {"soft_light", "8-bit alphas 128 inverted", u8(200), u8(128), u8(100), u8(128), 1.0f, true, u8(162)},
    {"soft_light", "8-bit alphas 128, opacity 0.5, inverted", u8(200), u8(128), u8(100), u8(128), 0.5f, true,
     u8(177)},
    {"soft_light", "8-bit opacity 0.5", u8(128), F8, u8(255), F8, 0.5f, false, u8(154)},
    {"soft_light", "16-bit first branch inverted", u16(32768), F16, u16(0), F16, 1.0f, true, u16(19195)},
    {"soft_light", "16-bit polynomial", u16(8192), F16, u16(65535), F16, 1.0f, false, u16(22528)},
    {"soft_light", "16-bit square root inverted", u16(32768), F16, u16(65535), F16, 1.0f, true, u16(49152)},
    {"soft_light", "16-bit 16383 under 52428", u16(16383), F16, u16(52428), F16, 1.0f, false, u16(26213)},
    {"soft_light", "16-bit 16384 under 52428", u16(16384), F16, u16(52428), F16, 1.0f, false, u16(26214)},
    {"soft_light", "16-bit alphas 32768, opacity 0.5", u16(40000), u16(32768), u16(20000), u16(32768), 0.5f, false,
     u16(34785)},
    {"soft_light", "8-bit into 16 bits", u8(128), F8, u8(255), F8, 1.0f, false, u16(46431)},
    {"soft_light", "float top 0.5 into 8 bits", 0.3f, 1.0f, 0.5f, 1.0f, 1.0f, false, u8(76)},
    {"soft_light", "float bottom 0.25 into 8 bits", 0.25f, 1.0f, 1.0f, 1.0f, 1.0f, false, u8(128)},
    // Saturated where a wrapped store gives 192.
    {"soft_light", "float top -1 into 8 bits", 0.5f, 1.0f, -1.0f, 1.0f, 1.0f, false, u8(0)},
    // hard light
    {"hard_light", "8-bit black under white", u8(0), F8, u8(255), F8, 1.0f, false, u8(255)},
    {"hard_light", "8-bit 100 under 127", u8(100), F8, u8(127), F8, 1.0f, false, u8(100)},
    {"hard_light", "8-bit 100 under 128", u8(100), F8, u8(128), F8, 1.0f, false, u8(101)},
    {"hard_light", "8-bit 200 under 64", u8(200), F8, u8(64), F8, 1.0f, false, u8(100)},
    {"hard_light", "8-bit 200 under 192 inverted", u8(200), F8, u8(192), F8, 1.0f, true, u8(228)},
    {"hard_light", "8-bit opacity 0.5, tie to even", u8(0), F8, u8(255), F8, 0.5f, false, u8(128)},
    {"hard_light", "8-bit opacity 0.5 inverted", u8(0), F8, u8(255), F8, 0.5f, true, u8(127)},
    {"hard_light", "8-bit alphas 128", u8(200), u8(128), u8(64), u8(128), 1.0f, false, u8(121)},
    {"hard_light", "16-bit black under 32768", u16(0), F16, u16(32768), F16, 1.0f, false, u16(1)},
    {"hard_light", "float", 0.5f, 1.0f, 0.75f, 1.0f, 0.5f, false, 0.625f},
    // A top of exactly 0.5 takes the first form, whose last bit differs here.
    {"hard_light", "float top 0.5, first form", 0.44949105381965637f, 1.0f, 0.5f, 1.0f, 1.0f, false,
     0.44949105381965637f},
    {"hard_light", "float 2.0 under 0.2 into 8 bits", 2.0f, 1.0f, 0.2f, 1.0f, 1.0f, false, u8(204)},
    // Saturated where a wrapped store gives 154.
    {"hard_light", "float -1.0 under 0.2 into 8 bits", -1.0f, 1.0f, 0.2f, 1.0f, 1.0f, false, u8(0)},
    // darken
    {"darken", "8-bit opacity 0.5", u8(200), F8, u8(100), F8, 0.5f, false, u8(150)},
    {"darken", "8-bit opacity 0.5, 201", u8(201), F8, u8(100), F8, 0.5f, false, u8(151)},
    {"darken", "8-bit alphas 128", u8(200), u8(128), u8(100), u8(128), 1.0f, false, u8(133)},
    {"darken", "8-bit alphas 128 swapped", u8(100), u8(128), u8(200), u8(128), 1.0f, false, u8(133)},
    {"darken", "8-bit alphas 128 inverted", u8(200), u8(128), u8(100), u8(128), 1.0f, true, u8(167)},
    {"darken", "16-bit opacity 0.5", u16(40000), F16, u16(20000), F16, 0.5f, false, u16(30000)},
    {"darken", "16-bit opacity 0.5, tie to even", u16(40001), F16, u16(20000), F16, 0.5f, false, u16(30000)},
    {"darken", "16-bit opacity 0.5, white under black", u16(65535), F16, u16(0), F16, 0.5f, false, u16(32768)},
    {"darken", "16-bit opacity 0.5 inverted", u16(0), F16, u16(65535), F16, 0.5f, true, u16(32767)},
    {"darken", "float", 0.25f, 1.0f, 0.75f, 1.0f, 1.0f, false, 0.25f},
    {"darken", "float 2 under transparent top", 2.0f, 1.0f, 0.5f, 0.0f, 1.0f, false, 1.0f},
    {"darken", "float 1.5 under transparent top inverted", 1.5f, 1.0f, 0.5f, 0.0f, 1.0f, true, 1.5f},
    // multiply
    {"multiply", "8-bit", u8(200), F8, u8(100), F8, 1.0f, false, u8(78)},
    {"multiply", "8-bit opacity 0.5", u8(200), F8, u8(100), F8, 0.5f, false, u8(139)},
    {"multiply", "8-bit bottom alpha 128", u8(200), u8(128), u8(100), F8, 1.0f, false, u8(89)},
    {"multiply", "8-bit inverted", u8(200), F8, u8(100), F8, 1.0f, true, u8(222)},
    {"multiply", "16-bit", u16(32768), F16, u16(32768), F16, 1.0f, false, u16(16384)},
    {"multiply", "16-bit inverted", u16(32768), F16, u16(32768), F16, 1.0f, true, u16(49152)},
    {"multiply", "float", 0.5f, 1.0f, 0.5f, 1.0f, 1.0f, false, 0.25f},
    {"multiply", "float opacity 0.5", 0.5f, 1.0f, 0.5f, 1.0f, 0.5f, false, 0.375f},
    {"multiply", "float inverted", 0.5f, 1.0f, 0.25f, 1.0f, 1.0f, true, 0.625f},
    {"multiply", "float negative bottom", -0.5f, 1.0f, 0.5f, 1.0f, 1.0f, false, -0.25f},
    {"multiply", "float 1.5 inverted", 1.5f, 1.0f, 0.5f, 1.0f, 1.0f, true, 1.25f},
    // color burn
    {"color_burn", "16-bit halves", u16(32768), F16, u16(32768), F16, 1.0f, false, u16(2)},
    {"color_burn", "16-bit 65534 under 1", u16(65534), F16, u16(1), F16, 1.0f, false, u16(1)},
    {"color_burn", "16-bit white under black, alphas half", u16(65535), u16(32768), u16(0), u16(32768), 1.0f, false,
     u16(43690)},
    {"color_burn", "16-bit 65534 under black, alphas half", u16(65534), u16(32768), u16(0), u16(32768), 1.0f, false,
     u16(21844)},
    {"color_burn", "16-bit inverted, black bottom", u16(0), F16, u16(65535), F16, 1.0f, true, u16(0)},
    {"color_burn", "16-bit inverted", u16(1000), F16, u16(65535), F16, 1.0f, true, u16(65535)},
    {"color_burn", "8-bit white under black", u8(255), F8, u8(0), F8, 1.0f, false, u8(255)},
    {"color_burn", "float halves", 0.5f, 1.0f, 0.5f, 1.0f, 1.0f, false, 0.0f},
    {"color_burn", "float capped quotient", 0.2f, 1.0f, 0.5f, 1.0f, 1.0f, false, 0.0f},
    {"color_burn", "float white under black", 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, false, 1.0f},
    {"color_burn", "float transparent bottom", 0.3f, 0.0f, 0.7f, 1.0f, 1.0f, false, 0.7f},
    // lighten
    {"lighten", "8-bit association of products", u8(95), u8(130), u8(150), u8(78), 1.0f, false, u8(120)},
    {"lighten", "8-bit 91, 14", u8(91), u8(140), u8(14), u8(252), 1.0f, false, u8(56)},
    {"lighten", "8-bit 88, 84", u8(88), u8(210), u8(84), u8(170), 1.0f, false, u8(87)},
    {"lighten", "8-bit association inverted", u8(95), u8(130), u8(150), u8(78), 1.0f, true, u8(107)},
    {"lighten", "8-bit 91, 14 inverted", u8(91), u8(140), u8(14), u8(252), 1.0f, true, u8(15)},
    {"lighten", "8-bit 88, 84 inverted", u8(88), u8(210), u8(84), u8(170), 1.0f, true, u8(85)},
    {"lighten", "8-bit opacity 0.5, tie to even", u8(0), F8, u8(255), F8, 0.5f, false, u8(128)},
    {"lighten", "16-bit opacity 0.5, 5", u16(0), F16, u16(5), F16, 0.5f, false, u16(2)},
    {"lighten", "16-bit opacity 0.5, 7", u16(0), F16, u16(7), F16, 0.5f, false, u16(4)},
    {"lighten", "float into 16 bits", 0.25f, 1.0f, 0.75f, 0.5f, 1.0f, false, u16(32768)},
    {"lighten", "float into 16 bits inverted", 0.25f, 1.0f, 0.75f, 0.5f, 1.0f, true, u16(16384)},
    {"lighten", "float", 0.25f, 1.0f, 0.75f, 1.0f, 1.0f, false, 0.75f},
    // screen
    {"screen", "8-bit", u8(128), F8, u8(128), F8, 1.0f, false, u8(192)},
    {"screen", "8-bit alphas 128", u8(128), u8(128), u8(128), u8(128), 1.0f, false, u8(149)},
    {"screen", "8-bit 100, 50 top alpha 128", u8(100), F8, u8(50), u8(128), 1.0f, false, u8(115)},
    {"screen", "8-bit 255, 10", u8(255), u8(100), u8(10), u8(200), 1.0f, false, u8(121)},
    {"screen", "8-bit opacity 0.5", u8(128), F8, u8(128), F8, 0.5f, false, u8(160)},
    {"screen", "8-bit opacity 0.5 inverted", u8(128), F8, u8(128), F8, 0.5f, true, u8(96)},
    {"screen", "8-bit tie to even, 87.5", u8(0), u8(51), u8(105), F8, 0.5f, false, u8(88)},
    {"screen", "8-bit tie to even, 12.5", u8(0), u8(51), u8(15), F8, 0.5f, false, u8(12)},
    {"screen", "8-bit inverted", u8(128), F8, u8(128), F8, 1.0f, true, u8(64)},
    {"screen", "8-bit alphas 128 inverted", u8(128), u8(128), u8(128), u8(128), 1.0f, true, u8(107)},
    {"screen", "8-bit 100, 50 inverted", u8(100), F8, u8(50), u8(128), 1.0f, true, u8(60)},
    {"screen", "16-bit", u16(32768), F16, u16(32768), F16, 1.0f, false, u16(49152)},
    {"screen", "16-bit into 8 bits", u16(32768), F16, u16(32768), F16, 1.0f, false, u8(191)},
    {"screen", "16-bit into 8 bits inverted", u16(32768), F16, u16(32768), F16, 1.0f, true, u8(64)},
    {"screen", "float into 8 bits", 0.25f, 1.0f, 0.5f, 1.0f, 1.0f, false, u8(159)},
    {"screen", "float into 8 bits inverted", 0.25f, 1.0f, 0.5f, 1.0f, 1.0f, true, u8(32)},
    {"screen", "float", 0.25f, 1.0f, 0.5f, 1.0f, 1.0f, false, 0.625f},
    {"screen", "float inverted", 0.25f, 1.0f, 0.5f, 1.0f, 1.0f, true, 0.125f},
    {"screen", "float negative zeros give +0", -0.0f, 0.5f, -0.0f, 0.5f, 1.0f, false, 0.0f},
    // color dodge
    {"color_dodge", "16-bit tie to even", u16(16384), F16, u16(32768), F16, 1.0f, false, u16(32768)},
    {"color_dodge", "16-bit opacity 0.5", u16(16384), F16, u16(32768), F16, 0.5f, false, u16(24576)},
    {"color_dodge", "16-bit white top inverted", u16(1000), F16, u16(65535), F16, 1.0f, true, u16(1000)},
    {"color_dodge", "8-bit white top over black", u8(0), F8, u8(255), F8, 1.0f, false, u8(0)},
    {"color_dodge", "8-bit white top", u8(1), F8, u8(255), F8, 1.0f, false, u8(255)},
    {"color_dodge", "float", 0.25f, 1.0f, 0.5f, 1.0f, 1.0f, false, 0.5f},
    {"color_dodge", "float equal halves", 0.5f, 1.0f, 0.5f, 1.0f, 1.0f, false, 1.0f},
    {"color_dodge", "float top 1.5", 0.5f, 0.5f, 1.5f, 1.0f, 1.0f, false, 1.0f},
    {"color_dodge", "float transparent bottom, top 1.5 inverted", 0.2f, 0.0f, 1.5f, 1.0f, 1.0f, true, 1.5f},
    // plus
    {"plus", "16-bit", u16(1000), F16, u16(2000), F16, 1.0f, false, u16(3000)},
    {"plus", "16-bit clamped", u16(40000), F16, u16(40000), F16, 1.0f, false, u16(65535)},
    {"plus", "16-bit inverted", u16(40000), F16, u16(40000), F16, 1.0f, true, u16(14465)},
    {"plus", "16-bit inverted, 0", u16(1000), F16, u16(2000), F16, 1.0f, true, u16(0)},
    {"plus", "8-bit opacity 0.5, tie to even", u8(0), F8, u8(255), F8, 0.5f, false, u8(128)},
    {"plus", "8-bit opacity 0.5, 3", u8(0), F8, u8(3), F8, 0.5f, false, u8(2)},
    {"plus", "8-bit opacity 0.5, 100, 100", u8(100), F8, u8(100), F8, 0.5f, false, u8(150)},
    {"plus", "8-bit opacity 0.5, inverted", u8(100), F8, u8(100), F8, 0.5f, true, u8(50)},
    {"plus", "8-bit opacity 0.5, 200, 100", u8(200), F8, u8(100), F8, 0.5f, false, u8(228)},
    {"plus", "8-bit under float 0.25", u8(64), F8, 0.25f, 1.0f, 1.0f, false, u8(128)},
    {"plus", "8-bit into float, full", u8(200), F8, u8(100), F8, 1.0f, false, 1.0f},
    {"plus", "16-bit 129 into 8 bits, top transparent", u16(129), F16, u16(0), u16(0), 1.0f, false, u8(1)},
    // The sum is clamped at 0 as well as at 1.
    {"plus", "8-bit under float -0.5", u8(64), F8, -0.5f, 1.0f, 1.0f, false, u8(0)},
    // The order of the three terms shows in stored samples: 110.5 exactly, a tie.
    {"plus", "8-bit 115/215 under 3/135, opacity 0.5", u8(115), u8(215), u8(3), u8(135), 0.5f, false, u8(110)},
    {"plus", "8-bit 78/233 under 159/59 into 16 bits", u8(78), u8(233), u8(159), u8(59), 1.0f, false, u16(29743)},
    // More of the modes, 8-bit and 16-bit.
    {"soft_light", "8-bit square root inverted", u8(128), F8, u8(255), F8, 1.0f, true, u8(192)},
    {"difference", "8-bit opacity 0.5, top larger", u8(50), F8, u8(200), F8, 0.5f, false, u8(100)},
    {"exclusion", "8-bit 128, 128 inverted", u8(128), F8, u8(128), F8, 1.0f, true, u8(128)},
    {"divide", "8-bit inverted 204, 51", u8(204), F8, u8(51), F8, 1.0f, true, u8(191)},
    {"multiply", "16-bit 60119, 10981", u16(60119), F16, u16(10981), F16, 1.0f, false, u16(10074)},
    // Out-of-range float operands: integer results saturate.
    {"exclusion", "white under float 2.0 into 8 bits", u8(255), F8, 2.0f, 1.0f, 1.0f, false, u8(0)},
    {"divide", "float alphas 3 and 2, quotient 4, into 16 bits", 0.0f, 3.0f, 1.0f, 2.0f, 1.0f, false, u16(65535)},
    {"screen", "transparent float 2.0 into 8 bits", 2.0f, 0.0f, 0.5f, 0.0f, 1.0f, false, u8(255)},
    {"screen", "transparent float -0.5 into 8 bits", -0.5f, 0.0f, 0.5f, 0.0f, 1.0f, false, u8(0)},
    {"multiply", "transparent float 1.002 into 8 bits", 1.002f, 0.0f, 0.5f, 0.0f, 1.0f, false, u8(255)},
    {"multiply", "transparent float 1.002 into 16 bits", 1.002f, 0.0f, 0.5f, 0.0f, 1.0f, false, u16(65535)},
    {"multiply", "transparent float -0.002 into 8 bits", -0.002f, 0.0f, 0.5f, 0.0f, 1.0f, false, u8(0)},
    {"multiply", "transparent float -0.002 into 16 bits", -0.002f, 0.0f, 0.5f, 0.0f, 1.0f, false, u16(0)},
    {"multiply", "transparent float 1.5 into 8 bits", 1.5f, 0.0f, 0.5f, 0.0f, 1.0f, false, u8(255)},
    {"multiply", "transparent float -0.25 into 8 bits", -0.25f, 0.0f, 0.5f, 0.0f, 1.0f, false, u8(0)},
    {"multiply", "transparent float 1.5 into 16 bits", 1.5f, 0.0f, 0.5f, 0.0f, 1.0f, false, u16(65535)},
    {"multiply", "transparent float -0.25 into 16 bits", -0.25f, 0.0f, 0.5f, 0.0f, 1.0f, false, u16(0)},
    {"multiply", "transparent float one step above 1 into 16 bits", 1.0000076f, 0.0f, 0.5f, 0.0f, 1.0f, false,
     u16(65535)},
    {"multiply", "transparent float 1e5 into 16 bits", 1e5f, 0.0f, 0.5f, 0.0f, 1.0f, false, u16(65535)},
    {"multiply", "transparent float +inf into 16 bits", kInf, 0.0f, 0.5f, 0.0f, 1.0f, false, u16(65535)},
    // The sum is raised to 0 before it is weighted: unraised, the negative term
    // would cancel the uncovered bottom and store 0.
    {"plus", "8-bit 64 under float -0.5, top alpha 0.5", u8(64), F8, -0.5f, 0.5f, 1.0f, false, u8(32)},
    // A computed zero is stored as +0.0: here the composite is -0.0 (a negative
    // top alpha), and so would be its quotient.
    {"subtract", "float -0 under a negative top alpha gives +0", -0.0f, 1.0f, 0.5f, -0.5f, 1.0f, false, 0.0f},
    {"color_dodge", "float 0 under a negative top gives +0", 0.0f, 1.0f, -0.5f, 1.0f, 1.0f, false, 0.0f},
    // The overlay tie takes the first form on both tiers.
    {"overlay", "float 0.5 under 0.25, opacity 0.7", 0.5f, 1.0f, 0.25f, 1.0f, 0.7f, false, 0.32499998807907104f},
};

// Each row is evaluated alone as a 1 x 1 part; the group test below repeats the table in parts 16
// samples wide. A mismatch in the stored value is reported and the loop goes on, whereas a
// malformed row ends the test at once, leaving the rows after it unchecked.
TEST(BlendModeValues, WorkedValues)
{
    // Every row gets a new operation, so the opacity and inversion set for one row cannot leak
    // into the next.
    for (const Row& row : kRows) {
        // The rows share one assertion below, so its source position says nothing about which row
        // failed; the trace adds the mode and the row name.
        SCOPED_TRACE(std::string(row.mode) + ": " + row.name);
        // Stays null when no name matches, which is how a misspelt mode in the table is detected.
        const Mode* mode = nullptr;
        // The address taken here outlives the loop because allModes() returns a reference to a
        // static vector and the loop variable is a reference too; iterating by value would leave
        // the pointer dangling.
        for (const Mode& m : allModes())
            if (std::string(m.name) == row.mode)
                mode = &m;
        // Has to be fatal, because the pointer is dereferenced just below.
        ASSERT_TRUE(mode);
        // makeOp passes the code of x1 for both bottom operands, so the factory's own check of the
        // two types cannot notice a wrong row. evalOne would then write a1 in one type while the
        // operation reads it in another, and the row would fail with a misleading value.
        ASSERT_EQ(row.a1.code, row.x1.code) << "bad row";
        // The result code comes from the expected sample, so writing want as u8, u16 or a float is
        // what selects the stored type.
        SmartPtr<BaseDataProcessing> op =
            makeOp(mode->make, row.want.code, row.x1.code, row.x2.code, row.a2.code, row.opacity, row.inverted);
        // The samples carry their own codes, which evalOne uses to write each operand; only the
        // result code has to be given separately, to read the output back.
        const Bits got = evalOne(*op, row.want.code, row.x1, row.a1, row.x2, row.a2);
        // Compares bit patterns, not float values. A float comparison would accept -0.0 where a
        // row wants +0.0, such as screen of two negative zeros, and the rows that want the
        // neighbour of 0.5 or 0.4 need exactly that last bit.
        EXPECT_EQ(got, row.want.bits) << "got " << show(row.want.code, got) << ", want "
                                      << show(row.want.code, row.want.bits);
    }
}

// Looks a mode up for tests that need a reference rather than a pointer. An unknown name is
// recorded as a failure and the first mode is returned in its place, so the caller keeps running
// and may report wrong values as well; the "no mode" message is then the one to follow. The
// reference stays valid because the table is static.
const Mode& modeNamed(const std::string& name)
{
    // Compares by content: name is a std::string, so the C string in the table is not compared by
    // address.
    for (const Mode& m : allModes())
        if (name == m.name)
            return m;
    // The fatal ASSERT macros return without a value and so do not compile in a function that
    // returns a reference; ADD_FAILURE records the failure and lets control reach the fallback.
    ADD_FAILURE() << "no mode " << name;
    return allModes().front();
}

namespace Simd = Ombri::DataStorage::Simd;

// One group of 16 samples evaluated as one part (the vector tier takes it where
// it is allowed to), operand by operand; lanes as given.
struct Group {
    // Each operand has its own buffer of 16 samples in its own type. The lanes have to be filled
    // before eval, and both tests that use the group set all 16.
    Buffer x1, a1, x2, a2;
    // Takes three codes for four operands: the bottom alpha is given the bottom colour's type,
    // which is the only combination the factories accept.
    Group(int x1Code, int x2Code, int a2Code)
        : x1(x1Code, 16), a1(x1Code, 16), x2(x2Code, 16), a2(a2Code, 16)
    {
    }
    // Stores only the bits; the codes of the samples are ignored and the buffers keep the types
    // given to the constructor. The caller therefore has to pass samples of those types, or the
    // bits are read as something else.
    void setLane(int i, Sample vx1, Sample va1, Sample vx2, Sample va2)
    {
        x1.set(i, vx1.bits);
        a1.set(i, va1.bits);
        x2.set(i, vx2.bits);
        a2.set(i, va2.bits);
    }
    // Runs the operation once over all 16 lanes under the given tier's cap and returns every
    // lane's bits. Unlike evalGroup, which requires all lanes to agree and returns lane 0, this
    // lets the lanes hold different operands and expected values. The operands are only read, so
    // the same group can be evaluated again under another tier.
    std::vector<Bits> eval(const BaseDataProcessing& op, int r, Simd::eInstructionSet tier)
    {
        // Needs a name: an unnamed temporary would be destroyed at the end of this statement,
        // before eval4 runs, and the cap would not apply to it.
        Simd::ScopedTierLimit limit(tier);
        // A new output buffer per call, so a second tier cannot appear to pass on samples that the
        // first one stored.
        Buffer out(r, 16);
        // Width 16 and height 1 make the group a single part, the shape that the vector tier
        // takes.
        op.eval4(out.at(0), x1.at(0), a1.at(0), x2.at(0), a2.at(0), Ombri::SizeT<int>(16, 1), 0);
        // Sized in advance because the lanes are assigned by index below.
        std::vector<Bits> v(16);
        for (int i = 0; i < 16; ++i)
            v[std::size_t(i)] = out.get(i);
        return v;
    }
};

// The same rows with each row in one lane of a group of 16 whose other lanes
// are transparent (their result alpha is 0), on both tiers: the lanes do not
// disturb each other, and both tiers store the row's value.
TEST(BlendModeValues, WorkedValuesInAGroupOnBothTiers)
{
    // Carried across the rows, so the row under test moves through the group instead of always
    // sitting in the same position.
    int lane = 0;
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(row.mode) + ": " + row.name + " in lane " + std::to_string(lane));
        // One operation serves both tiers, so a difference between them cannot come from different
        // settings.
        SmartPtr<BaseDataProcessing> op = makeOp(modeNamed(row.mode).make, row.want.code, row.x1.code, row.x2.code,
                                                 row.a2.code, row.opacity, row.inverted);
        // Only three codes are passed, so a row whose a1 differs in type from its x1 is not caught
        // here; WorkedValues makes that check.
        Group g(row.x1.code, row.x2.code, row.a2.code);
        // All bits zero means alpha 0 in each of the three sample types, +0.0 for float, so no
        // conversion by type is needed.
        const Bits zero1 = 0, zero2 = 0;
        for (int i = 0; i < 16; ++i) {
            // Every lane first receives the complete row, and the others then lose only their
            // alphas. Their colours stay, so a colour that makes the mode divide by zero or leave
            // [0, 1] is present in the transparent lanes too, where it must not affect the tested
            // lane.
            g.setLane(i, row.x1, row.a1, row.x2, row.a2);
            if (i != lane) {
                g.a1.set(i, zero1);
                g.a2.set(i, zero2);
            }
        }
        // Holds the lanes of the first granted tier, which is the scalar one, as the reference for
        // the next.
        std::vector<Bits> first;
        // With only the scalar tier granted, this runs once and the comparison between tiers does
        // not take place.
        for (Simd::eInstructionSet t : grantedTiers()) {
            const std::vector<Bits> got = g.eval(*op, row.want.code, t);
            // Only the row's own lane has a worked value. The other 15 are held to agreement
            // between the tiers, not to a value.
            EXPECT_EQ(got[std::size_t(lane)], row.want.bits)
                << tierName(t) << ": got " << show(row.want.code, got[std::size_t(lane)]) << ", want "
                << show(row.want.code, row.want.bits);
            // An empty vector marks the first pass, which is reliable because eval returns 16
            // entries. The later comparison covers all 16 lanes, so it can also fail because of
            // the row's own lane, despite its message.
            if (first.empty())
                first = got;
            else
                EXPECT_EQ(got, first) << "the tiers differ in the transparent lanes";
        }
        // 5 and 16 have no common factor, so 16 consecutive rows visit every lane once: 0, 5, 10,
        // 15, 4, 9 and so on. A step such as 4 would visit only four of them.
        lane = (lane + 5) % 16;
    }
    // Comes last because GTEST_SKIP returns from the test: the scalar results have been checked by
    // now, and a failure recorded above still fails the test. The skip only keeps a run without
    // the vector tier from counting as a full pass.
    if (grantedTiers().size() == 1)
        GTEST_SKIP() << "the vector tier is not granted (no SSSE3, or OMBRI_SIMD=0): only the scalar tier ran";
}

// Groups whose lanes take different paths: transparent lanes among blended
// ones, and dodge lanes that divide by zero beside lanes that do not. 8-bit
// operands and result; lane i takes the pattern's entry i % its length.
TEST(BlendModeValues, GroupsOfMixedLanes)
{
    // Plain integers keep the patterns short; they are turned into 8-bit samples when the lanes
    // are filled, so the values have to lie in 0..255.
    struct Lane {
        int x1, a1, x2, a2;
    };
    // A case is a pattern of operands, the lanes to be made transparent, and the expected lanes.
    // The operand and expected patterns repeat independently of each other, so their lengths may
    // differ, but neither may be empty because both are used as a divisor.
    struct Case {
        const char* mode;
        const char* name;
        float opacity;
        bool inverted;
        // The dodge pattern puts white tops, whose divisor 255 - 255 is 0, beside ordinary ones. A
        // white top gives 255 over a bottom of 100 but 0 over a bottom of 0, while 64 under 128
        // gives 255 x 64 / 127, just over 128.5, stored as 129.
        std::vector<Lane> lanes;      // by default every lane takes lanes[i % size]
        // With both alphas 0 there is no result alpha to divide by, and the lane keeps its bottom
        // colour: 77 in both burn cases, whether inverted or not.
        std::vector<int> transparent; // lanes whose alphas are both 0
        // The 48 of the first burn case: the alphas are 200 / 255 = 0.784 and 0.8 x 150 / 255 =
        // 0.471, and the burn of 77 under 100 is 0. That leaves (0.529 x 0.784 x 77 + 0.216 x
        // 0.471 x 100) / 0.886, about 47.6.
        std::vector<int> want;        // by lane, i % size
    } cases[] = {
        {"color_burn", "lanes 3 and 9 transparent", 0.8f, false, {{77, 200, 100, 150}}, {3, 9},
         {48, 48, 48, 77, 48, 48, 48, 48, 48, 77, 48, 48, 48, 48, 48, 48}},
        {"color_burn", "lanes 3 and 9 transparent, inverted", 0.8f, true, {{77, 200, 100, 150}}, {3, 9},
         {100, 100, 100, 77, 100, 100, 100, 100, 100, 77, 100, 100, 100, 100, 100, 100}},
        {"color_dodge", "white tops beside others", 1.0f, false,
         {{100, 255, 255, 255}, {64, 255, 128, 255}, {0, 255, 255, 255}, {100, 255, 0, 255}}, {},
         {255, 129, 0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + ": " + c.name);
        // All five codes are 8-bit, so the expected values can be plain integers and each mode
        // runs as a single instance.
        SmartPtr<BaseDataProcessing> op = makeOp(modeNamed(c.mode).make, -1, -1, -1, -1, c.opacity, c.inverted);
        Group g(-1, -1, -1);
        for (int i = 0; i < 16; ++i) {
            // The pattern wraps around: a single entry fills all 16 lanes, and the four dodge
            // entries repeat every fourth lane.
            const Lane& l = c.lanes[std::size_t(i) % c.lanes.size()];
            g.setLane(i, u8(l.x1), u8(l.a1), u8(l.x2), u8(l.a2));
        }
        // Has to follow the filling loop, because setLane writes the alphas too and would make
        // these lanes visible again. The colours are left as they were.
        for (int i : c.transparent) {
            g.a1.set(i, 0);
            g.a2.set(i, 0);
        }
        // Each tier is checked against the worked values directly, so the tiers need no comparison
        // with each other here.
        for (Simd::eInstructionSet t : grantedTiers()) {
            const std::vector<Bits> got = g.eval(*op, -1, t);
            // Lanes are compared one at a time so that a failure names its lane; a value that
            // spills over from a neighbour is easier to recognise that way than in two whole
            // vectors.
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(got[std::size_t(i)], Bits(c.want[std::size_t(i) % c.want.size()]))
                    << tierName(t) << ", lane " << i;
        }
    }
    // Kept at the end so that the scalar tier's lanes are checked before the test is marked as
    // skipped.
    if (grantedTiers().size() == 1)
        GTEST_SKIP() << "the vector tier is not granted (no SSSE3, or OMBRI_SIMD=0): only the scalar tier ran";
}

} // namespace

} // namespace BlendModeValuesTestFile
