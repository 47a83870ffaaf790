/*
 * Builds a single colour value from a space, a Lab triple, a QColor or one pixel, converts it to
 * other layouts and profiles, compares it and keeps it in settings. The component array is laid
 * out as PF() describes, so conversion code can treat it as a one-pixel float buffer. A value with
 * a colour space goes through a CMM converter, or is copied sample by sample when there is none; a
 * value without one takes its own path as a plain level. Saving and loading share key names and
 * numeric enum values, so the two must change together.
 */
#include "datastorage/colorbridge/ColorExchange.h"

#include <QColor>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "utils/Settings.h"
#include "cmm/eXForm_Flags.h"
#include "datastorage/colorbridge/CMMProcessing.h"
#include "datastorage/core/ConvertMemory.h"
#include "datastorage/colorbridge/ManagerCMM.h"

namespace Ombri {
namespace DataStorage {

namespace {

// The 1 stands at index 3, which is alpha for RGB and Lab but K for CMYK. Gray keeps its alpha at
// index 1, so a fresh Gray value starts with alpha 0.
constexpr float kDefaultComponents[5] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f};

// ctDouble is left out on purpose of the callers: readEntry adds it back for reading, while
// writeEntry skips double entries.
bool isSampleType(ChannelType t) { return t == ctUInt8 || t == ctUInt16 || t == ctFloat; }

// Relies on the auxiliary channels being numbered without a gap from Alpha to Extra.
bool isAuxiliary(Channel c) { return c >= Channel::Alpha && c <= Channel::Extra; }

// The sample of entry `entry` of `pixel` as a float in 0..1 (8-bit / 255,
// 16-bit / 65535); false for an entry type that holds no sample value.
bool readEntry(const PixelFormat& format, const void* pixel, int entry, float& out)
{
    const ChannelType type = format.entries[entry].type;
    if (!isSampleType(type) && type != ctDouble)
        return false;
    // The entry's byte offset locates the sample, so entries may lie in any order within the
    // pixel.
    return convertMemory(&out, static_cast<const uint8_t*>(pixel) + format.offsets[entry], ctFloat, type, 1);
}

// Writes v into entry `entry` of `pixel`: float as it is, integers scaled,
// rounded to nearest (ties to even) and saturated.
void writeEntry(const PixelFormat& format, void* pixel, int entry, float v)
{
    // An entry of another type keeps the bytes it had.
    const ChannelType type = format.entries[entry].type;
    if (isSampleType(type))
        convertMemory(static_cast<uint8_t*>(pixel) + format.offsets[entry], &v, type, ctFloat, 1);
}

// The converter options of a single value: evaluated per pixel, never worth a table.
constexpr CMM::XFormFlags kSingleValueFlags = CMM::NoPrecalculation;

SmartPtr<CMM::cProcessing> singleValueConverter(const PixelFormat& input, const CMM::cProfile::ptr_t& inputProfile,
                                                const PixelFormat& output, const CMM::cProfile::ptr_t& outputProfile)
{
    // The result may be null, and callers must test it before use.
    return GetProcessingCMM(input, inputProfile, output, outputProfile, CMM::icRenderingIntent(-1),
                            CMM::icRenderingIntent(-1), kSingleValueFlags);
}

CMM::cProfile::ptr_t defaultProfile(ColorSpace space)
{
    // Without a registry the result is null. IsEqual then finds a set profile different from a
    // missing one, and SaveColorExchange converts a value that has a profile to Lab.
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    if (!registry)
        return {};
    return registry->Get(registry->ProfileName(space));
}

// Index of the alpha component of a colour space (none for Indexed and none).
int alphaComponent(ColorSpace space)
{
    // Alpha follows the colour components, so its index equals their number. SaveColorExchange
    // skips the alpha key when this gives -1.
    switch (space) {
    case ColorSpace::Gray:
        return 1;
    case ColorSpace::RGB:
    case ColorSpace::Lab:
        return 3;
    case ColorSpace::CMYK:
        return 4;
    default:
        return -1;
    }
}

// A setting is untrusted: non-numbers read as 0 and the components keep to 0..1.
float readComponent(const ISettings& settings, const char* key, double defaultValue)
{
    bool ok = false;
    const double v = settings.value(QLatin1String(key), defaultValue).toDouble(&ok);
    // Written as a negated comparison so that NaN fails it too. Thus -0.2 and NaN give 0, 0.25
    // stays, and 1.7 gives 1.
    if (!ok || !(v > 0.0))
        return 0.0f;
    return v < 1.0 ? float(v) : 1.0f;
}

int readInt(const ISettings& settings, const char* key)
{
    // A missing key and text that is no integer both read as 0, so a caller cannot tell them from
    // a stored 0.
    bool ok = false;
    const int v = settings.value(QLatin1String(key), 0).toInt(&ok);
    return ok ? v : 0;
}

} // namespace

ColorExchange::ColorExchange(ColorSpace space) : colorSpace(space), channel(Channel::None)
{
    std::copy(std::begin(kDefaultComponents), std::end(kDefaultComponents), components);
}

ColorExchange::ColorExchange(const CMM::sCIELab& lab) : colorSpace(ColorSpace::Lab), channel(Channel::None)
{
    // Scales L from 0..100 and a, b from -128 upwards; the divisor is 65535/256. L = 50 gives 0.5
    // and a = 0 gives 32768/65535, about 0.500008. Nothing is clamped, so a Lab value outside
    // these ranges gives components outside 0..1.
    components[0] = lab.L / 100.0f;
    components[1] = (lab.a + 128.0f) / 255.99609375f;
    components[2] = (lab.b + 128.0f) / 255.99609375f;
    components[3] = 1.0f;
    components[4] = 0.0f;
}

ColorExchange::ColorExchange(const QColor& color) : colorSpace(ColorSpace::RGB), channel(Channel::None)
{
    components[0] = float(color.redF());
    components[1] = float(color.greenF());
    components[2] = float(color.blueF());
    components[3] = float(color.alphaF());
    components[4] = 0.0f;
}

ColorExchange::ColorExchange(const PixelFormat& format, const CMM::cProfile::ptr_t& profile, const void* pixel)
    : colorSpace(format.channels().incompleteColorSpace()), channel(Channel::None), profile(profile)
{
    // Set before the early return below, so a null pixel leaves defined components.
    std::copy(std::begin(kDefaultComponents), std::end(kDefaultComponents), components);

    if (colorSpace != ColorSpace::None) {
        if (!pixel)
            return;
        // PF() reads colorSpace, which the initialiser list has already set.
        const PixelFormat own = PF();
        // Channels the pixel lacks: colour 0, Alpha and later channels opaque.
        for (int i = 0; i < own.count; ++i)
            components[i] = int(own.entries[i].channel) < int(Channel::Alpha) ? 0.0f : 1.0f;
        // Entries are read one by one, so a format whose samples differ in type
        // reads as well as a uniform one.
        for (int e = 0; e < format.count; ++e) {
            // Matching goes by channel, not by position, so a BGR pixel lands in r, g, b order.
            // Entries the own format lacks are dropped, and an unreadable entry keeps the value
            // preset above.
            const int i = own.indexOf(format.entries[e].channel);
            float v;
            if (i >= 0 && format.entries[e].channel != Channel::None && readEntry(format, pixel, e, v))
                components[i] = v;
        }
        return;
    }

    // No colour space: the value stands for one auxiliary channel and has no profile.
    this->profile.reset();
    // Turns the defaults into 0, 1, 0, 0, 0. For a value without colour space only component 0
    // carries information.
    components[0] = 0.0f;
    components[1] = 1.0f;
    components[3] = 0.0f;
    const ChannelSet auxiliary = format.channels().filter(cfAuxiliary);
    if (auxiliary.isEmpty())
        return;  // only user channels: no channel to stand for
    channel = *auxiliary.begin();
    if (!pixel)
        return;
    const int e = format.indexOf(channel);
    const uint8_t* sample = static_cast<const uint8_t*>(pixel) + format.offsets[e];
    // Floating-point samples are taken unscaled and unclamped; integers are multiplied by 1/65535
    // or 1/255, so 255 gives 1. The wider types are copied with memcpy because a sample's byte
    // offset need not suit the alignment of its type.
    switch (format.entries[e].type) {
    case ctFloat: {
        float v;
        std::memcpy(&v, sample, sizeof v);
        components[0] = v;
        break;
    }
    case ctDouble: {
        double v;
        std::memcpy(&v, sample, sizeof v);
        components[0] = float(v);
        break;
    }
    case ctUInt16: {
        uint16_t v;
        std::memcpy(&v, sample, sizeof v);
        components[0] = float(v) * 1.5259021893143654e-05f;
        break;
    }
    case ctUInt8:
        components[0] = float(*sample) * 0.003921568859368563f;
        break;
    // Another entry type leaves the level at the 0 set above.
    default:
        break;
    }
}

// ConvertTo passes components as a pixel of this format, both as source and as target. The channel
// order and the float type here must therefore stay in step with the array.
PixelFormat ColorExchange::PF() const
{
    if (colorSpace == ColorSpace::None) {
        const Channel list[2] = {channel, kChannelListEnd};
        return PixelFormat(list, ctFloat);
    }
    return PixelFormat(ChannelSet::standardChannels(colorSpace, true), ctFloat);
}

void ColorExchange::swap(ColorExchange& other) noexcept
{
    std::swap(colorSpace, other.colorSpace);
    std::swap(channel, other.channel);
    profile.swap(other.profile);
    std::swap(components, other.components);
}

QColor ColorExchange::GetQColor(const CMM::cProfile::ptr_t& displayProfile) const
{
    QColor result;
    // With no profile on either side a gray goes into R, G and B unchanged, without a transform;
    // its alpha is component 1.
    if (colorSpace == ColorSpace::Gray && !profile && !displayProfile) {
        result.setRgbF(components[0], components[0], components[0], components[1]);
    } else if (colorSpace == ColorSpace::None) {
        // A level has no alpha of its own and shows as an opaque gray.
        result.setRgbF(components[0], components[0], components[0], 1.0);
    } else {
        float rgba[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        ConvertTo(PixelFormat(ChannelSet::standardChannels(ColorSpace::RGB, true), ctFloat), displayProfile, rgba);
        result.setRgbF(rgba[0], rgba[1], rgba[2], rgba[3]);
    }
    return result;
}

void ColorExchange::ConvertTo(const PixelFormat& format, const CMM::cProfile::ptr_t& targetProfile,
                              void* pixel) const
{
    if (colorSpace != ColorSpace::None) {
        const PixelFormat own = PF();
        if (SmartPtr<CMM::cProcessing> converter = singleValueConverter(own, profile, format, targetProfile)) {
            converter->DoTransform(components, pixel, 1);
            return;
        }
        // Same space and profile (or no transform possible): copy the samples.
        if (!isSampleType(format.commonType))
            return;
        // First pass: components whose channel exists in the target. Channels are matched by
        // identifier, so the entry order of the target does not matter.
        for (int i = 0; i < own.count; ++i) {
            const int e = format.indexOf(own.entries[i].channel);
            if (e >= 0)
                writeEntry(format, pixel, e, components[i]);
        }
        // Second pass: entries the value has no component for. Colour entries get 0 and those
        // numbered after Indexed get 1, which is 255 in an 8-bit entry.
        for (int e = 0; e < format.count; ++e) {
            const Channel c = format.entries[e].channel;
            if (c != Channel::None && own.indexOf(c) >= 0)
                continue;
            writeEntry(format, pixel, e, int(c) <= int(Channel::Indexed) ? 0.0f : 1.0f);
        }
        return;
    }

    // A value without colour space: a level for auxiliary channels, a gray for colour.
    const ChannelSet targetChannels = format.channels();
    const ChannelSet colour = targetChannels.filter(cfColor);
    if (!colour.isEmpty()) {
        // A Gray target takes the level as it is and does not look at targetProfile; its auxiliary
        // entries become opaque.
        if (colour.colorSpace() == ColorSpace::Gray && isSampleType(format.commonType)) {
            for (int e = 0; e < format.count; ++e) {
                const Channel c = format.entries[e].channel;
                if (c == Channel::Gray)
                    writeEntry(format, pixel, e, components[0]);
                else if (isAuxiliary(c))
                    writeEntry(format, pixel, e, 1.0f);
            }
            return;
        }
        // Other colour targets see the level as a one-channel Gray pixel with a null profile. If
        // no converter comes back, the pixel is left unwritten.
        const Channel grayList[2] = {Channel::Gray, kChannelListEnd};
        if (SmartPtr<CMM::cProcessing> converter =
                singleValueConverter(PixelFormat(grayList, ctFloat), CMM::cProfile::ptr_t(), format, targetProfile))
            converter->DoTransform(components, pixel, 1);
        return;
    }
    // With no colour channel in the target, its auxiliary entries share the one level: 0.25 stored
    // as a Mask fills both Alpha and Extra of a target that has these two.
    for (int e = 0; e < format.count; ++e)
        if (isAuxiliary(format.entries[e].channel))
            writeEntry(format, pixel, e, components[0]);
}

void ColorExchange::ConvertTo(ColorExchange& target) const
{
    // Copying directly makes the channels irrelevant, so this also works for a target whose
    // channel is None.
    if (colorSpace == ColorSpace::None && target.colorSpace == ColorSpace::None) {
        target.components[0] = components[0];
        return;
    }
    // Writes straight into the target's array, which fits because the format is the target's own
    // PF().
    ConvertTo(target.PF(), target.profile, target.components);
}

bool ColorExchange::IsEqual(const ColorExchange& other, bool ignoreAlpha) const
{
    if (colorSpace != other.colorSpace || channel != other.channel)
        return false;

    int compared;
    // Alpha comes last among the components, so ignoring it just shortens the comparison by one.
    // Components beyond the count are unused by the space and may differ.
    switch (colorSpace) {
    case ColorSpace::None:
    case ColorSpace::Indexed:
        compared = 1;
        break;
    case ColorSpace::Gray:
        compared = ignoreAlpha ? 1 : 2;
        break;
    case ColorSpace::RGB:
    case ColorSpace::Lab:
        compared = ignoreAlpha ? 3 : 4;
        break;
    case ColorSpace::CMYK:
        compared = ignoreAlpha ? 4 : 5;
        break;
    default:
        return false;
    }
    // The negated equality makes a NaN component unequal, even to itself.
    for (int i = 0; i < compared; ++i)
        if (!(components[i] == other.components[i]))
            return false;

    // Compares profile objects, not their contents; two null profiles also match here. Two
    // different non-null objects count as unequal below.
    if (profile == other.profile)
        return true;
    if (profile && other.profile)
        return false;
    // Exactly one profile is set at this point, and the null one stands for the default of the
    // space.
    const CMM::cProfile::ptr_t& given = profile ? profile : other.profile;
    return given == defaultProfile(colorSpace);
}

void SaveColorExchange(ISettings& settings, const char* group, const ColorExchange& value)
{
    settings.beginGroup(QString::fromLatin1(group));
    // Clears the group first, because the keys vary with the space and "T" is written only when
    // needed. A leftover "T" would otherwise change the alpha on loading.
    settings.remove(QString());

    // A stored value never needs a profile: a value in another profile than its
    // space's default is kept as Lab (D50). An index has no colour of its own
    // (it needs the palette), so it is kept as it is.
    const ColorExchange* stored = &value;
    ColorExchange lab(ColorSpace::Lab);
    if (value.colorSpace != ColorSpace::None && value.colorSpace != ColorSpace::Indexed && value.profile
        && value.profile != defaultProfile(value.colorSpace)) {
        value.ConvertTo(lab);
        stored = &lab;
    }

    const float* c = stored->components;
    auto put = [&settings](const char* key, float v) { settings.setValue(QLatin1String(key), double(v)); };
    // The enum's number is stored, so renumbering ColorSpace, or Channel for "Extra", would change
    // the meaning of saved settings.
    settings.setValue(QStringLiteral("colorSpace"), int(stored->colorSpace));
    switch (stored->colorSpace) {
    case ColorSpace::Gray:
        put("L", c[0]);
        break;
    case ColorSpace::RGB:
        put("R", c[0]);
        put("G", c[1]);
        put("B", c[2]);
        break;
    case ColorSpace::CMYK:
        put("C", c[0]);
        put("M", c[1]);
        put("Y", c[2]);
        put("K", c[3]);
        break;
    // These are the normalised components, not L, a and b in Lab units: a neutral a is stored as
    // about 0.5.
    case ColorSpace::Lab:
        put("L", c[0]);
        put("a", c[1]);
        put("b", c[2]);
        break;
    default:
        settings.setValue(QStringLiteral("Extra"), int(stored->channel));
        put("L", c[0]);
        break;
    }
    const int alpha = alphaComponent(stored->colorSpace);
    // Alpha 1 is left out, since LoadColorExchange takes 1 for a missing "T".
    if (alpha >= 0 && c[alpha] != 1.0f)
        put("T", c[alpha]);

    settings.endGroup();
}

ColorExchange LoadColorExchange(const ISettings& constSettings, const char* group, const ColorExchange& defaultValue)
{
    // Reading enters and leaves the group; the store is left as it was found.
    ISettings& settings = const_cast<ISettings&>(constSettings);
    // Each path out of the function must call endGroup once, the early returns included.
    settings.beginGroup(QString::fromLatin1(group));
    float c[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

    const int space = readInt(settings, "colorSpace");
    switch (space) {
    case int(ColorSpace::None): {
        const int id = readInt(settings, "Extra");
        // An id outside the auxiliary range leaves the switch, and the caller gets defaultValue.
        if (id < int(Channel::Alpha) || id > int(Channel::Extra))
            break;
        c[0] = readComponent(settings, "L", 0.0);
        settings.endGroup();
        const Channel list[2] = {Channel(id), kChannelListEnd};
        return ColorExchange(PixelFormat(list, ctFloat), CMM::cProfile::ptr_t(), c);
    }
    case int(ColorSpace::Gray):
    case int(ColorSpace::RGB):
    case int(ColorSpace::CMYK):
    case int(ColorSpace::Lab): {
        // Rows are picked by the number of the colour space, so their order must follow the enum.
        // Unused places in a row are null and end the loop below.
        static const char* const keys[5][4] = {
            {}, {"L"}, {"R", "G", "B"}, {"C", "M", "Y", "K"}, {"L", "a", "b"},
        };
        int n = 0;
        for (; n < 4 && keys[space][n]; ++n)
            c[n] = readComponent(settings, keys[space][n], 0.0);
        // After the loop n is the number of colour components, which is also the index of alpha: 3
        // for RGB, 4 for CMYK.
        c[n] = readComponent(settings, "T", 1.0);
        settings.endGroup();
        return ColorExchange(PixelFormat(ChannelSet::standardChannels(ColorSpace(space), true), ctFloat),
                             CMM::cProfile::ptr_t(), c);
    }
    case int(ColorSpace::Indexed): {
        // What SaveColorExchange writes for an index: "Extra" (None) and "L".
        c[0] = readComponent(settings, "L", 0.0);
        settings.endGroup();
        const Channel list[2] = {Channel::Indexed, kChannelListEnd};
        return ColorExchange(PixelFormat(list, ctFloat), CMM::cProfile::ptr_t(), c);
    }
    default:
        break;
    }
    // Reached for an unknown space or an unusable "Extra" id.
    settings.endGroup();
    return defaultValue;
}

DragAndDropColorExchange::DragAndDropColorExchange(const ColorExchange& v) : value(v)
{
    // The payload is the member; the format entry lets a receiver recognise it.
    setData(QLatin1String(kColorDragMimeType), QByteArray());
}

DragAndDropColorExchange::~DragAndDropColorExchange() = default;

const ColorExchange* cast_to_ColorExchange(const QMimeData* data)
{
    // Tests the object's class, not the MIME entry. Data that merely names the format gives null,
    // because the value travels in the C++ object and not in the bytes.
    const auto* drag = qobject_cast<const DragAndDropColorExchange*>(data);
    return drag ? &drag->value : nullptr;
}

} // namespace DataStorage
} // namespace Ombri
