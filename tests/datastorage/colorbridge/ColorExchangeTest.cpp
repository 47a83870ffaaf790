// Single colour values: reading pixels, writing pixels, display colours,
// equality, the settings form and drag data. Also the settings interface over a
// QSettings store, which the settings form is written against.
#include "datastorage/colorbridge/ColorExchange.h"

#include <QColor>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

#include "utils/Settings.h"
#include "datastorage/colorbridge/ManagerCMM.h"

namespace ColorExchangeTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;
using Ombri::CMM::cProfile;

// Pixel samples are expected as sample * k8, not sample / 255. The comparisons are exact, and the
// two can differ in the last bit: 51 * k8 rounds to 0.20000002f, while 51 / 255.0f is 0.2f. Full
// scale still gives 1, since 255 * k8 is less than half a float step above 1.
constexpr float k8 = 0.003921568859368563f;    // the float nearest 1/255
constexpr float k16 = 1.5259021893143654e-05f;  // the float nearest 1/65535

// Repeated calls for one name must yield the same registry object, because the tests compare
// profiles by pointer.
cProfile::ptr_t defaultOf(const char* name) { return ManagerCMM_Profile()->Get(QString::fromLatin1(name)); }

// Builds a format entry by entry. The order of the list is the order of the samples in the pixel,
// so {Green, Red} means that green comes first in memory.
PixelFormat formatOf(std::initializer_list<ChannelDescriptor> list)
{
    PixelFormat f;
    f.clear();
    std::vector<ChannelDescriptor> all(list);
    // addChannels gets a bare pointer without a length, so the end marker is what stops it.
    all.push_back({kChannelListEnd, 0});
    f.addChannels(all.data());
    return f;
}

PixelFormat standard(ColorSpace space, bool alpha, ChannelType type)
{
    return PixelFormat(ChannelSet::standardChannels(space, alpha), type);
}

// Components that are not given keep the constructor's values 0, 0, 0, 1, 0, so an RGB value with
// three numbers is opaque. Nothing checks the length of the list: it must not hold more than the
// five components.
ColorExchange valueOf(ColorSpace space, std::initializer_list<float> c)
{
    ColorExchange v(space);
    int i = 0;
    for (float f : c)
        v.components[i++] = f;
    return v;
}

// A settings store in a temporary INI file, wrapped in the interface.
class SettingsStore {
public:
    // Members are initialised in the order of their declaration, not of this list. Each one needs
    // the one before it: the path needs the directory, the store the path, the wrapper the store.
    // Destruction runs backwards, so the wrapper goes first and the directory is removed last.
    SettingsStore()
        : path(dir.filePath(QStringLiteral("settings.ini"))),
          store(new QSettings(path, QSettings::IniFormat)),
          settings(new TSettings<QSettings>(store.get()))
    {
    }
    // Writes the store to disk and opens it afresh, so that values come back
    // the way they come from a file: as strings.
    void reopen()
    {
        // The wrapper works on the plain pointer it was given, so it has to go before the store it
        // points to is replaced.
        settings.reset();
        store->sync();
        store.reset(new QSettings(path, QSettings::IniFormat));
        settings.reset(new TSettings<QSettings>(store.get()));
    }
    // Lists only the keys directly inside the group. The store must be at its top level, since
    // beginGroup would otherwise nest. The sort is case-sensitive, so expected lists put capitals
    // first, as in "L", "a", "b", "colorSpace".
    QStringList keysOf(const QString& group)
    {
        store->beginGroup(group);
        QStringList keys = store->childKeys();
        store->endGroup();
        keys.sort();
        return keys;
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<TSettings<QSettings>> settings;
};

// --- Construction -------------------------------------------------------------

TEST(ColorExchange, SpaceConstructorGivesOpaqueBlack)
{
    for (ColorSpace space : {ColorSpace::None, ColorSpace::Gray, ColorSpace::RGB, ColorSpace::CMYK, ColorSpace::Lab}) {
        ColorExchange v(space);
        EXPECT_EQ(v.colorSpace, space);
        EXPECT_EQ(v.channel, Channel::None);
        EXPECT_FALSE(v.profile);
        const float expected[5] = {0, 0, 0, 1, 0};
        // Compares the bits of all five floats at once, so even a negative zero would fail here,
        // which EXPECT_EQ on floats would let pass.
        EXPECT_EQ(std::memcmp(v.components, expected, sizeof expected), 0) << int(space);
    }
}

TEST(ColorExchange, FromQColorAndBackWithoutConverter)
{
    const QColor color(255, 0, 0, 128);
    ColorExchange v(color);
    EXPECT_EQ(v.colorSpace, ColorSpace::RGB);
    EXPECT_FALSE(v.profile);
    EXPECT_EQ(v.components[0], 1.0f);
    EXPECT_EQ(v.components[1], 0.0f);
    EXPECT_EQ(v.components[2], 0.0f);
    // QColor holds 128 as the 16-bit value 128 * 257 = 32896, and 32896 / 65535 is exactly 128 /
    // 255, so no precision is lost on the way and the comparison can be exact.
    EXPECT_EQ(v.components[3], float(128.0 / 255.0));
    EXPECT_NEAR(v.components[3], 0.50196f, 1e-5f);
    EXPECT_EQ(v.GetQColor(cProfile::ptr_t()), color);
}

TEST(ColorExchange, FromCIELab)
{
    ColorExchange v(CMM::sCIELab(50.0f, 0.0f, 0.0f));
    EXPECT_EQ(v.colorSpace, ColorSpace::Lab);
    EXPECT_FALSE(v.profile);
    EXPECT_EQ(v.components[0], 0.5f);
    // L is divided by 100, while a and b are shifted by 128 and divided by 255.99609375. Neutral a
    // = 0 therefore lands slightly above one half, and the largest a, 127.99609375, lands exactly
    // on 1.
    EXPECT_EQ(v.components[1], 128.0f / 255.99609375f);
    EXPECT_NEAR(v.components[1], 0.5000076f, 1e-7f);
    EXPECT_EQ(v.components[2], v.components[1]);
    EXPECT_EQ(v.components[3], 1.0f);

    ColorExchange extreme(CMM::sCIELab(100.0f, 127.99609375f, -128.0f));
    EXPECT_EQ(extreme.components[0], 1.0f);
    EXPECT_EQ(extreme.components[1], 1.0f);
    EXPECT_EQ(extreme.components[2], 0.0f);
}

TEST(ColorExchange, ReadsPixelsOfEveryKind)
{
    // One pixel layout with its raw bytes and the value that must be read from it. Only the listed
    // components are compared; the rest are left unchecked.
    struct Row {
        const char* name;
        PixelFormat format;
        std::vector<uint8_t> pixel;
        ColorSpace space;
        Channel channel;
        std::vector<float> components;  // the meaningful ones
    };
    // Copies the samples in the machine's own byte order, which is how a pixel lies in memory.
    auto bytes16 = [](std::initializer_list<uint16_t> v) {
        std::vector<uint8_t> out(v.size() * 2);
        std::memcpy(out.data(), std::data(v), out.size());
        return out;
    };
    auto bytesF = [](std::initializer_list<float> v) {
        std::vector<uint8_t> out(v.size() * 4);
        std::memcpy(out.data(), std::data(v), out.size());
        return out;
    };
    // The three samples are packed without padding, at offsets 0, 1 and 3. The 16-bit and float
    // samples are therefore misaligned, which is why they are put in with memcpy and why a reader
    // must not assume aligned samples.
    std::vector<uint8_t> mixed(1 + 2 + 4);
    mixed[0] = 51;
    const uint16_t g16 = 0x8000;
    const float bF = 0.25f;
    std::memcpy(&mixed[1], &g16, 2);
    std::memcpy(&mixed[3], &bF, 4);

    // A format with colour channels gives a colour, where a missing colour channel reads as 0 and
    // a missing alpha as 1. Without colour channels the value stands for an auxiliary channel, and
    // user channels are skipped in the search for one: after UserType0 the Extra sample 0.3 is
    // taken, not 0.9.
    const Row rows[] = {
        {"8-bit gray 255 without alpha is opaque", standard(ColorSpace::Gray, false, ctUInt8), {255},
         ColorSpace::Gray, Channel::None, {1.0f, 1.0f}},
        {"8-bit mask 51", formatOf({{Channel::Mask, ctUInt8}}), {51}, ColorSpace::None, Channel::Mask, {51 * k8}},
        {"16-bit selection", formatOf({{Channel::Selection, ctUInt16}}), bytes16({1000}), ColorSpace::None,
         Channel::Selection, {1000 * k16}},
        {"float extra after a user channel", formatOf({{Channel::UserType0, ctFloat}, {Channel::Extra, ctFloat}}),
         bytesF({0.9f, 0.3f}), ColorSpace::None, Channel::Extra, {0.3f}},
        {"red and green only: blue 0, opaque", formatOf({{Channel::Green, ctUInt8}, {Channel::Red, ctUInt8}}),
         {51, 255}, ColorSpace::RGB, Channel::None, {1.0f, 51 * k8, 0.0f, 1.0f}},
        {"16-bit CMYK with alpha", standard(ColorSpace::CMYK, true, ctUInt16), bytes16({0, 65535, 32768, 1, 0}),
         ColorSpace::CMYK, Channel::None, {0.0f, 1.0f, 32768 * k16, k16, 0.0f}},
        {"float Lab", standard(ColorSpace::Lab, false, ctFloat), bytesF({0.5f, 0.25f, 0.75f}), ColorSpace::Lab,
         Channel::None, {0.5f, 0.25f, 0.75f, 1.0f}},
        {"mixed sample types are read entry by entry",
         formatOf({{Channel::Red, ctUInt8}, {Channel::Green, ctUInt16}, {Channel::Blue, ctFloat}}), mixed,
         ColorSpace::RGB, Channel::None, {51 * k8, 0x8000 * k16, 0.25f, 1.0f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row is given the same sRGB profile, also the gray, CMYK and Lab ones. The check
        // below only asks whether the value has a profile, not which one.
        ColorExchange v(row.format, defaultOf("*sRGB"), row.pixel.data());
        EXPECT_EQ(v.colorSpace, row.space);
        EXPECT_EQ(v.channel, row.channel);
        // A value without colour space has no profile.
        EXPECT_EQ(bool(v.profile), row.space != ColorSpace::None);
        for (size_t i = 0; i < row.components.size(); ++i)
            EXPECT_EQ(v.components[i], row.components[i]) << "component " << i;
    }
}

TEST(ColorExchange, WithoutPixelTakesDefaults)
{
    // With a null pixel the format alone decides colour space and channel, and the components stay
    // at their defaults.
    ColorExchange colour(standard(ColorSpace::RGB, false, ctUInt8), cProfile::ptr_t(), nullptr);
    EXPECT_EQ(colour.colorSpace, ColorSpace::RGB);
    const float expected[5] = {0, 0, 0, 1, 0};
    EXPECT_EQ(std::memcmp(colour.components, expected, sizeof expected), 0);

    // Alpha without any colour channel counts as a channel of its own. It is listed before Mask,
    // so it is the one the value stands for.
    ColorExchange mask(formatOf({{Channel::Alpha, ctUInt8}, {Channel::Mask, ctUInt8}}), defaultOf("*sRGB"), nullptr);
    EXPECT_EQ(mask.colorSpace, ColorSpace::None);
    EXPECT_EQ(mask.channel, Channel::Alpha);
    EXPECT_FALSE(mask.profile);
    EXPECT_EQ(mask.components[0], 0.0f);
    EXPECT_EQ(mask.components[1], 1.0f);

    // Only user channels: nothing to stand for.
    const uint8_t sample = 7;
    // A real sample is passed here, so the empty result comes from the kind of channel and not
    // from a missing pixel.
    ColorExchange user(formatOf({{Channel::UserType3, ctUInt8}}), cProfile::ptr_t(), &sample);
    EXPECT_EQ(user.colorSpace, ColorSpace::None);
    EXPECT_EQ(user.channel, Channel::None);
}

TEST(ColorExchange, SwapExchangesEverything)
{
    // CMYK with alpha fills all five components, so the check of component 4 after the swap shows
    // that the last one moves too.
    ColorExchange a = valueOf(ColorSpace::CMYK, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f});
    a.profile = defaultOf("*CMYK");
    ColorExchange b(formatOf({{Channel::Mask, ctFloat}}), cProfile::ptr_t(), nullptr);
    b.components[0] = 0.75f;
    a.swap(b);
    EXPECT_EQ(a.colorSpace, ColorSpace::None);
    EXPECT_EQ(a.channel, Channel::Mask);
    EXPECT_FALSE(a.profile);
    EXPECT_EQ(a.components[0], 0.75f);
    EXPECT_EQ(b.colorSpace, ColorSpace::CMYK);
    EXPECT_EQ(b.profile, defaultOf("*CMYK"));
    EXPECT_EQ(b.components[4], 0.5f);
}

// --- Writing pixels -------------------------------------------------------------

TEST(ColorExchange, DirectCopyRoundsToEvenSaturatesAndFillsTheRest)
{
    // RGB to RGB without profiles needs no converter: samples are copied.
    const PixelFormat target = formatOf({{Channel::Blue, ctUInt8},
                                         {Channel::Mask, ctUInt8},
                                         {Channel::Red, ctUInt8},
                                         {Channel::None, ctUInt8},
                                         {Channel::Green, ctUInt8},
                                         {Channel::Alpha, ctUInt8}});
    // Components go to the entries by channel, not by position: red 0.5 ends up in entry 2 as 128
    // and green 0.25 in entry 4 as 64. The value has nothing for the other two entries, so Mask is
    // filled with 255 and the None entry with 0.
    ColorExchange v = valueOf(ColorSpace::RGB, {0.5f, 0.25f, 1.0f, 0.5f});
    uint8_t px[6];
    // The pattern makes an entry that was never written show up, above all the None entry, which
    // must be set to 0 and not skipped.
    std::memset(px, 0xAA, sizeof px);
    v.ConvertTo(target, cProfile::ptr_t(), px);
    const uint8_t expected[6] = {255, 255, 128, 0, 64, 128};  // 127.5 and 63.75 rounded
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(px[i], expected[i]) << "entry " << i;

    // Out-of-range and NaN components saturate instead of wrapping.
    ColorExchange wild =
        valueOf(ColorSpace::RGB, {1.5f, -0.25f, std::numeric_limits<float>::quiet_NaN(), 0.5f});
    uint16_t px16[4];
    wild.ConvertTo(standard(ColorSpace::RGB, true, ctUInt16), cProfile::ptr_t(), px16);
    EXPECT_EQ(px16[0], 65535);
    EXPECT_EQ(px16[1], 0);
    EXPECT_EQ(px16[2], 0);
    // This tie and 127.5 above cannot tell rounding to even from rounding up, as 128 and 32768 are
    // even. The tie at 76.5 in the next test does.
    EXPECT_EQ(px16[3], 32768);  // 32767.5 to even

    float pxF[3];
    // Float samples have no fixed range, so nothing is clamped: 1.5 and -0.25 arrive unchanged.
    // Blue is NaN and is not checked, since NaN compares unequal to everything.
    wild.ConvertTo(standard(ColorSpace::RGB, false, ctFloat), cProfile::ptr_t(), pxF);
    EXPECT_EQ(pxF[0], 1.5f);
    EXPECT_EQ(pxF[1], -0.25f);

    // A target of another sample type is left untouched.
    double pxD[3] = {7, 7, 7};
    // The value is copied for 8-bit, 16-bit and float samples above, but ctDouble is not written.
    // A caller with such a target must not expect its buffer to be filled.
    v.ConvertTo(standard(ColorSpace::RGB, false, ctDouble), cProfile::ptr_t(), pxD);
    EXPECT_EQ(pxD[0], 7.0);
}

TEST(ColorExchange, LevelWithoutSpaceIntoGrayAndAuxiliaryTargets)
{
    // A format with only a mask and no pixel gives a value without colour space. Its component 0
    // is the level that the conversions below write.
    ColorExchange level(formatOf({{Channel::Mask, ctFloat}}), cProfile::ptr_t(), nullptr);
    level.components[0] = 0.3f;

    uint8_t grayAlpha[2] = {1, 2};
    level.ConvertTo(standard(ColorSpace::Gray, true, ctUInt8), cProfile::ptr_t(), grayAlpha);
    EXPECT_EQ(grayAlpha[0], 76);  // 0.3f * 255 is exactly 76.5 in float: to even
    // Beside a gray channel, alpha means opacity. The level has none to give, so the entry is
    // filled as opaque.
    EXPECT_EQ(grayAlpha[1], 255);

    const PixelFormat aux =
        formatOf({{Channel::Selection, ctUInt16}, {Channel::UserType1, ctUInt16}, {Channel::Alpha, ctUInt16}});
    uint16_t px[3] = {1, 2, 3};
    // With no colour channel in the target, Alpha is an auxiliary channel like Selection and takes
    // the level itself, instead of being filled as opaque. That the level came from a Mask makes
    // no difference.
    level.ConvertTo(aux, cProfile::ptr_t(), px);
    EXPECT_EQ(px[0], 19660);  // 0.3f * 65535 is exactly 19660.5 in float: to even
    EXPECT_EQ(px[1], 2);  // user channels are left alone
    EXPECT_EQ(px[2], px[0]);
}

TEST(ColorExchange, LevelWithoutSpaceIntoRGBGoesThroughTheEngine)
{
    ColorExchange level(formatOf({{Channel::Mask, ctFloat}}), cProfile::ptr_t(), nullptr);
    const PixelFormat rgb = standard(ColorSpace::RGB, false, ctUInt8);
    // A level is taken as gray with gamma 2.0. For 0.5 the light is 0.5 * 0.5 = 0.25, which the
    // sRGB curve turns into about 0.537, and 0.537 * 255 is 137. A plain copy of the level would
    // give 128.
    const std::pair<float, int> rows[] = {{0.0f, 0}, {1.0f, 255}, {0.5f, 137}};  // gray 2.0 to sRGB
    for (const auto& row : rows) {
        level.components[0] = row.first;
        uint8_t px[3] = {11, 22, 33};
        level.ConvertTo(rgb, cProfile::ptr_t(), px);
        // The tolerance of 2 leaves room for rounding in the engine. The starting samples 11, 22
        // and 33 lie outside it for each row, so an untouched pixel fails.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(px[i], row.second, 2) << "level " << row.first << " sample " << i;
    }
}

TEST(ColorExchange, ConvertToAnotherValue)
{
    // Two values without colour space: component 0 only, whatever the channels.
    ColorExchange mask(formatOf({{Channel::Mask, ctFloat}}), cProfile::ptr_t(), nullptr);
    mask.components[0] = 0.625f;
    ColorExchange alpha(formatOf({{Channel::Alpha, ctFloat}}), cProfile::ptr_t(), nullptr);
    // The target decides what it stands for, and only its component is overwritten: it stays an
    // Alpha value. 0.625 is exact in binary, so the copy can be compared exactly.
    mask.ConvertTo(alpha);
    EXPECT_EQ(alpha.channel, Channel::Alpha);
    EXPECT_EQ(alpha.components[0], 0.625f);

    // sRGB white is gray 1 in every gray profile; the target keeps its space.
    ColorExchange white = valueOf(ColorSpace::RGB, {1, 1, 1, 1});
    ColorExchange gray(ColorSpace::Gray);
    white.ConvertTo(gray);
    EXPECT_EQ(gray.colorSpace, ColorSpace::Gray);
    EXPECT_NEAR(gray.components[0], 1.0f, 0.01f);

    // Lab mid gray is sRGB 0.466 (L 50 is Y 0.184).
    QColor shown = ColorExchange(CMM::sCIELab(50, 0, 0)).GetQColor(cProfile::ptr_t());
    // An invalid colour would make the three comparisons below meaningless, so the test stops
    // here.
    ASSERT_TRUE(shown.isValid());
    EXPECT_NEAR(shown.redF(), 0.4663, 0.02);
    EXPECT_NEAR(shown.greenF(), 0.4663, 0.02);
    EXPECT_NEAR(shown.blueF(), 0.4663, 0.02);
}

TEST(ColorExchange, QColorOfGrayAndOfLevel)
{
    ColorExchange gray = valueOf(ColorSpace::Gray, {0.25f, 0.5f});
    const QColor g = gray.GetQColor(cProfile::ptr_t());
    // QColor keeps 16 bits per component.
    const double step = 1.0 / 65535.0;
    // Gray goes into red, green and blue as it stands, without the gamma step of a pixel
    // conversion to RGB. 0.25 * 65535 is 16383.75, which QColor can only hold as a whole number,
    // hence the tolerance of one step.
    EXPECT_NEAR(g.redF(), 0.25, step);
    EXPECT_NEAR(g.blueF(), 0.25, step);
    EXPECT_NEAR(g.alphaF(), 0.5, step);

    ColorExchange level(formatOf({{Channel::Selection, ctFloat}}), cProfile::ptr_t(), nullptr);
    level.components[0] = 0.75f;
    // A level is shown the same way, as plain gray and opaque, even when a display profile is
    // given.
    const QColor l = level.GetQColor(defaultOf("*sRGB"));
    EXPECT_NEAR(l.greenF(), 0.75, step);
    EXPECT_EQ(l.alphaF(), 1.0);
}

// --- Equality -------------------------------------------------------------------

TEST(ColorExchange, Equality)
{
    const ColorExchange rgb = valueOf(ColorSpace::RGB, {0.2f, 0.4f, 0.6f, 1.0f});
    // A value without profile stands for the default profile of its space, so setting that
    // registry object explicitly must change nothing.
    ColorExchange withDefault = rgb;
    withDefault.profile = defaultOf("*sRGB");
    ColorExchange withOther = rgb;
    // Profiles are compared as objects, not by content: a newly created sRGB profile is a
    // different one and makes the values unequal.
    withOther.profile = cProfile::Create_sRGB();
    ColorExchange otherAlpha = rgb;
    otherAlpha.components[3] = 0.5f;
    ColorExchange nanValue = rgb;
    nanValue.components[1] = std::numeric_limits<float>::quiet_NaN();

    const ColorExchange index = valueOf(ColorSpace::Indexed, {0.25f});
    // For an index only component 0 counts. The other components differ from those of the first
    // index on purpose and must be ignored.
    const ColorExchange sameIndex = valueOf(ColorSpace::Indexed, {0.25f, 0.9f, 0.9f, 0.9f});
    const ColorExchange otherIndex = valueOf(ColorSpace::Indexed, {0.5f});

    // Both values hold the same components, so the channel is the only thing that can make them
    // unequal.
    ColorExchange mask(formatOf({{Channel::Mask, ctFloat}}), cProfile::ptr_t(), nullptr);
    ColorExchange alpha(formatOf({{Channel::Alpha, ctFloat}}), cProfile::ptr_t(), nullptr);

    // The rows hold references to the values above, which must therefore outlive the table.
    struct Row {
        const char* name;
        const ColorExchange& a;
        const ColorExchange& b;
        bool ignoreAlpha;
        bool equal;
    };
    const Row rows[] = {
        {"default profile set explicitly", rgb, withDefault, false, true},
        {"another profile object", rgb, withOther, false, false},
        {"other alpha", rgb, otherAlpha, false, false},
        {"other alpha ignored", rgb, otherAlpha, true, true},
        {"NaN never equals", nanValue, nanValue, false, false},
        {"equal indices", index, sameIndex, false, true},
        {"different indices", index, otherIndex, false, false},
        {"different channels", mask, alpha, false, false},
        {"different spaces", rgb, index, false, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.a.IsEqual(row.b, row.ignoreAlpha), row.equal) << row.name;
        // Equality has to be symmetric, so each pair is also tested the other way round.
        EXPECT_EQ(row.b.IsEqual(row.a, row.ignoreAlpha), row.equal) << row.name << " (reversed)";
    }
}

// --- Settings form ------------------------------------------------------------

TEST(ColorExchangeSettings, RoundTripOfEverySpace)
{
    ColorExchange mask(formatOf({{Channel::Mask, ctFloat}}), cProfile::ptr_t(), nullptr);
    mask.components[0] = 0.375f;
    const ColorExchange values[] = {
        valueOf(ColorSpace::Gray, {0.3f, 0.25f}),
        valueOf(ColorSpace::RGB, {0.1f, 0.2f, 0.30000001f, 1.0f}),
        valueOf(ColorSpace::CMYK, {0.0f, 0.5f, 0.75f, 1.0f, 0.125f}),
        ColorExchange(CMM::sCIELab(62.5f, -20.0f, 33.0f)),
        mask,
        valueOf(ColorSpace::Indexed, {17.0f / 255.0f}),
    };
    // Differs from each of the values above, so a load that silently fell back to the default
    // would be noticed.
    const ColorExchange fallback = valueOf(ColorSpace::RGB, {0.9f, 0.9f, 0.9f, 1.0f});
    SettingsStore s;
    int n = 0;
    // The temporary QByteArray lives until the end of the whole call, so the pointer from
    // constData stays valid while the value is saved.
    for (const ColorExchange& v : values)
        SaveColorExchange(*s.settings, QByteArray("value" + QByteArray::number(n++)).constData(), v);
    s.reopen();
    n = 0;
    for (const ColorExchange& v : values) {
        const QByteArray group = "value" + QByteArray::number(n++);
        const ColorExchange back = LoadColorExchange(*s.settings, group.constData(), fallback);
        EXPECT_TRUE(back.IsEqual(v, false)) << group.constData() << " space " << int(v.colorSpace);
        EXPECT_EQ(back.colorSpace, v.colorSpace);
        EXPECT_EQ(back.channel, v.channel);
        // No profile is stored. The values were saved in the default profile of their space, and a
        // missing profile means just that when they are read back.
        EXPECT_FALSE(back.profile);
    }
    // Loading leaves the store at its top level.
    EXPECT_EQ(s.settings->group(), QString());
}

TEST(ColorExchangeSettings, KeysWritten)
{
    SettingsStore s;
    SaveColorExchange(*s.settings, "opaque", valueOf(ColorSpace::RGB, {1, 0.5f, 0, 1}));
    // "T" holds the opacity and is left out when it is 1, so this group has no such key, while the
    // half transparent gray below has one.
    EXPECT_EQ(s.keysOf(QStringLiteral("opaque")), (QStringList{"B", "G", "R", "colorSpace"}));

    SaveColorExchange(*s.settings, "gray", valueOf(ColorSpace::Gray, {0.5f, 0.5f}));
    EXPECT_EQ(s.keysOf(QStringLiteral("gray")), (QStringList{"L", "T", "colorSpace"}));

    ColorExchange mask(formatOf({{Channel::Mask, ctUInt8}}), cProfile::ptr_t(), nullptr);
    SaveColorExchange(*s.settings, "mask", mask);
    EXPECT_EQ(s.keysOf(QStringLiteral("mask")), (QStringList{"Extra", "L", "colorSpace"}));
    EXPECT_EQ(s.store->value(QStringLiteral("mask/Extra")).toInt(), int(Channel::Mask));

    // Saving again replaces every key of the group.
    SaveColorExchange(*s.settings, "opaque", valueOf(ColorSpace::CMYK, {0, 0, 0, 1, 1}));
    // "G", "R" and "B" of the earlier save must be gone. Opacity is component 4 in CMYK, here 1,
    // so there is again no "T".
    EXPECT_EQ(s.keysOf(QStringLiteral("opaque")), (QStringList{"C", "K", "M", "Y", "colorSpace"}));
    // Colour spaces are stored as plain numbers, here 3 for CMYK. Renumbering the enum would
    // change the meaning of settings already written.
    EXPECT_EQ(s.store->value(QStringLiteral("opaque/colorSpace")).toInt(), 3);
}

TEST(ColorExchangeSettings, ValueInAnotherProfileIsStoredAsLab)
{
    SettingsStore s;
    ColorExchange red = valueOf(ColorSpace::RGB, {1, 0, 0, 1});
    // The settings form has no place for a profile, so a value in any but the default one has to
    // be converted into a space that does not depend on it.
    red.profile = cProfile::Create_sRGB();  // not the registry's object
    SaveColorExchange(*s.settings, "red", red);
    EXPECT_EQ(s.keysOf(QStringLiteral("red")), (QStringList{"L", "a", "b", "colorSpace"}));
    EXPECT_EQ(s.store->value(QStringLiteral("red/colorSpace")).toInt(), 4);
    // sRGB red is about L 54, a 80, b 67 (D50).
    EXPECT_NEAR(s.store->value(QStringLiteral("red/L")).toDouble(), 0.54, 0.02);
    // Stored numbers use the 0 to 1 scale of the components: a = 80 becomes (80 + 128) / 256,
    // about 0.81, and b = 67 about 0.76.
    EXPECT_GT(s.store->value(QStringLiteral("red/a")).toDouble(), 0.75);
    EXPECT_GT(s.store->value(QStringLiteral("red/b")).toDouble(), 0.7);

    // The default profile object is stored as it is.
    red.profile = defaultOf("*sRGB");
    SaveColorExchange(*s.settings, "red", red);
    EXPECT_EQ(s.store->value(QStringLiteral("red/colorSpace")).toInt(), 2);
}

TEST(ColorExchangeSettings, UnreadableGroupsGiveTheDefault)
{
    SettingsStore s;
    // Writes keys straight into the store, bypassing SaveColorExchange, to produce groups that it
    // would not write itself.
    auto write = [&s](const char* group, std::initializer_list<std::pair<const char*, QVariant>> keys) {
        for (const auto& k : keys)
            s.store->setValue(QLatin1String(group) + QLatin1Char('/') + QLatin1String(k.first), k.second);
    };
    // Space 0 is valid only together with a usable channel. The first group names a user channel
    // and the second names none, so the level 0.5 must be dropped in both. The numbers 6 and -1
    // are no accepted colour spaces.
    write("userChannel", {{"colorSpace", 0}, {"Extra", 20}, {"L", 0.5}});
    write("noChannel", {{"colorSpace", 0}, {"L", 0.5}});
    write("unknownSpace", {{"colorSpace", 6}, {"R", 0.5}});
    write("negativeSpace", {{"colorSpace", -1}});
    s.reopen();

    const ColorExchange fallback = valueOf(ColorSpace::CMYK, {0.1f, 0.2f, 0.3f, 0.4f, 1.0f});
    for (const char* group : {"userChannel", "noChannel", "unknownSpace", "negativeSpace", "missing"}) {
        const ColorExchange v = LoadColorExchange(*s.settings, group, fallback);
        EXPECT_TRUE(v.IsEqual(fallback, false)) << group;
        EXPECT_EQ(v.colorSpace, ColorSpace::CMYK) << group;
    }
}

TEST(ColorExchangeSettings, IndexedValueIsReadBack)
{
    SettingsStore s;
    s.store->setValue(QStringLiteral("index/colorSpace"), 5);
    // Outside space 0 the "Extra" key is not needed to make the value valid; 0 simply reads as
    // Channel::None.
    s.store->setValue(QStringLiteral("index/Extra"), 0);
    s.store->setValue(QStringLiteral("index/L"), 0.5);
    s.reopen();
    const ColorExchange v = LoadColorExchange(*s.settings, "index", ColorExchange(ColorSpace::RGB));
    EXPECT_EQ(v.colorSpace, ColorSpace::Indexed);
    EXPECT_EQ(v.channel, Channel::None);
    EXPECT_EQ(v.components[0], 0.5f);
}

TEST(ColorExchangeSettings, StoredNumbersAreUntrusted)
{
    SettingsStore s;
    // A bad component does not reject the group: the space is kept and each number is repaired by
    // itself. Text and "nan" become 0, 7 is cut to 1 and the opacity -3 to 0. "nan" needs its own
    // care, as Qt parses it as a real NaN, which passes ordinary range comparisons unnoticed.
    s.store->setValue(QStringLiteral("rgb/colorSpace"), QStringLiteral("2"));
    s.store->setValue(QStringLiteral("rgb/R"), QStringLiteral("not a number"));
    s.store->setValue(QStringLiteral("rgb/G"), QStringLiteral("7"));
    s.store->setValue(QStringLiteral("rgb/B"), QStringLiteral("nan"));
    s.store->setValue(QStringLiteral("rgb/T"), QStringLiteral("-3"));
    s.store->setValue(QStringLiteral("cs/colorSpace"), QStringLiteral("RGB"));
    s.reopen();
    const ColorExchange v = LoadColorExchange(*s.settings, "rgb", ColorExchange(ColorSpace::Gray));
    EXPECT_EQ(v.colorSpace, ColorSpace::RGB);
    EXPECT_EQ(v.components[0], 0.0f);
    EXPECT_EQ(v.components[1], 1.0f);
    EXPECT_EQ(v.components[2], 0.0f);
    EXPECT_EQ(v.components[3], 0.0f);

    // A colour space that is no number reads as 0, and 0 without channel is the default.
    const ColorExchange fallback = valueOf(ColorSpace::Gray, {0.5f, 1.0f});
    EXPECT_TRUE(LoadColorExchange(*s.settings, "cs", fallback).IsEqual(fallback, false));
}

// --- Drag and drop ------------------------------------------------------------

TEST(ColorExchangeDrag, CarriesItsValue)
{
    const ColorExchange v = valueOf(ColorSpace::CMYK, {0.1f, 0.2f, 0.3f, 0.4f, 1.0f});
    DragAndDropColorExchange drag(v);
    EXPECT_TRUE(drag.hasFormat(QStringLiteral("application/ombri-color-drag&drop")));
    // The cast starts from the base class pointer, which is what drop handlers receive from Qt.
    const QMimeData* asMime = &drag;
    const ColorExchange* carried = cast_to_ColorExchange(asMime);
    ASSERT_NE(carried, nullptr);
    EXPECT_TRUE(carried->IsEqual(v, false));

    QMimeData plain;
    // The same format name with foreign data must give null: the cast goes by the type of the
    // object, not by the format it announces.
    plain.setData(QStringLiteral("application/ombri-color-drag&drop"), QByteArray("x"));
    EXPECT_EQ(cast_to_ColorExchange(&plain), nullptr);
    EXPECT_EQ(cast_to_ColorExchange(nullptr), nullptr);
}

// --- The settings interface ---------------------------------------------------

TEST(TSettings, ForwardsGroupsArraysAndKeys)
{
    SettingsStore s;
    // The calls go through the interface, so each one tests the forwarding to QSettings.
    ISettings& settings = *s.settings;
    EXPECT_EQ(settings.status(), QSettings::NoError);
    EXPECT_TRUE(settings.isWritable());

    EXPECT_EQ(settings.beginReadArray(QStringLiteral("missing")), 0);
    // beginReadArray enters the array even when it is missing and returns 0, so endArray is needed
    // here too. Without it the keys that follow would land under "missing".
    settings.endArray();

    settings.beginGroup(QStringLiteral("outer"));
    settings.beginGroup(QStringLiteral("inner"));
    EXPECT_EQ(settings.group(), QStringLiteral("outer/inner"));
    settings.setValue(QStringLiteral("k"), 5);
    settings.endGroup();
    settings.setValue(QStringLiteral("top"), QStringLiteral("x"));
    // Child groups and keys are relative to the current group, which is "outer" again after one
    // endGroup. The key "k" lies one level deeper and is not listed.
    EXPECT_EQ(settings.childGroups(), QStringList{QStringLiteral("inner")});
    EXPECT_EQ(settings.childKeys(), QStringList{QStringLiteral("top")});
    settings.endGroup();

    settings.beginWriteArray(QStringLiteral("list"), 2);
    for (int i = 0; i < 2; ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("v"), i * 10);
    }
    settings.endArray();
    EXPECT_EQ(settings.beginReadArray(QStringLiteral("list")), 2);
    settings.setArrayIndex(1);
    // Indices count from 0 at the interface, so index 1 is the second entry, written as 1 * 10.
    EXPECT_EQ(settings.value(QStringLiteral("v")).toInt(), 10);
    settings.endArray();

    EXPECT_TRUE(settings.contains(QStringLiteral("outer/inner/k")));
    EXPECT_EQ(settings.value(QStringLiteral("absent"), 42).toInt(), 42);
    // QSettings keeps the length of an array in a key of its own, which therefore shows up among
    // all keys.
    EXPECT_TRUE(settings.allKeys().contains(QStringLiteral("list/size")));

    // The empty key removes the whole current group.
    settings.beginGroup(QStringLiteral("outer"));
    settings.remove(QString());
    settings.endGroup();
    EXPECT_FALSE(settings.contains(QStringLiteral("outer/top")));
    EXPECT_FALSE(settings.contains(QStringLiteral("outer/inner/k")));

    settings.clear();
    EXPECT_TRUE(settings.allKeys().isEmpty());
}

TEST(TSettings, DestroyingTheWrapperLeavesTheStoreAlone)
{
    SettingsStore s;
    s.settings->setValue(QStringLiteral("kept"), 3);
    s.settings.reset();  // no sync, nothing removed
    // The value is read from the original store object, so the wrapper must not have deleted it or
    // discarded its unsaved changes.
    EXPECT_EQ(s.store->value(QStringLiteral("kept")).toInt(), 3);
    s.store->sync();
    // A second QSettings on the same path sees the value only after the store has been synced.
    QSettings fresh(s.path, QSettings::IniFormat);
    EXPECT_EQ(fresh.value(QStringLiteral("kept")).toInt(), 3);
}

} // namespace

} // namespace ColorExchangeTestFile
