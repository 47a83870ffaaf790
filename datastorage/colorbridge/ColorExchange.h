#pragma once
// A single colour value as the system passes it around (swatches, pickers,
// fill colours, settings): a colour space, the channel it stands for when it has
// no colour space, an optional profile (null: the default profile of the space)
// and up to five normalised float components in the order of the value's own
// pixel format PF(): the standard channels of the space by identifier, then
// Alpha (Gray: gray, alpha; RGB: r, g, b, alpha; CMYK: c, m, y, k, alpha; Lab:
// L/100, (a+128)/255.99609375, (b+128)/255.99609375, alpha; Indexed: the index
// sample; no space: the sample of `channel`).
//
// A plain value: copies share only the reference-counted profile. Conversions go
// through the profile registry and the transform cache, which serialise
// themselves, so values may be used from any thread.

#include <QMimeData>

#include "cmm/CIEColor.h"
#include "cmm/cProfile.h"
#include "datastorage/core/Channel.h"
#include "datastorage/planes/PixelFormat.h"

class QColor;

namespace Ombri {

class ISettings;

namespace DataStorage {

class ColorExchange {
public:
    // Components 0, 0, 0, 1, 0 whatever the space; channel None, no profile.
    explicit ColorExchange(ColorSpace space);
    ColorExchange(const ColorExchange& other) = default;
    ColorExchange& operator=(const ColorExchange& other) = default;
    // Lab (D50, the "*Lab" default), opaque.
    explicit ColorExchange(const CMM::sCIELab& lab);
    // RGB ("*sRGB" default) with the colour's alpha.
    explicit ColorExchange(const QColor& color);
    // Reads one pixel of `format` (null `pixel`: no sample, default components).
    // pixel: one pixel laid out as `format` (byte offsets of its entries); the
    // caller keeps it. A format without colour channels gives a value without
    // colour space (and without profile) for its lowest Alpha, Mask, Selection
    // or Extra channel.
    ColorExchange(const PixelFormat& format, const CMM::cProfile::ptr_t& profile, const void* pixel);

    // The value's own format: 32-bit float samples of PF's channels.
    PixelFormat PF() const;
    void swap(ColorExchange& other) noexcept;

    // For display: an invalid QColor when nothing can be made of the value.
    QColor GetQColor(const CMM::cProfile::ptr_t& displayProfile) const;
    // Writes the value as one pixel of `format` with `profile` into `pixel`
    // (one pixel laid out as `format`, owned by the caller).
    void ConvertTo(const PixelFormat& format, const CMM::cProfile::ptr_t& profile, void* pixel) const;
    // Into the other value's space, channel and profile; only its components change.
    void ConvertTo(ColorExchange& target) const;
    // Exact component comparison; a null profile equals the registry's default
    // profile object of the space.
    bool IsEqual(const ColorExchange& other, bool ignoreAlpha) const;

    ColorSpace colorSpace;
    Channel channel;
    CMM::cProfile::ptr_t profile;
    float components[5];
};

// Writes the value under `group` (Latin-1), replacing the group's keys. A value
// with a profile other than its space's default is written as Lab (D50).
void SaveColorExchange(ISettings& settings, const char* group, const ColorExchange& value);
// The value stored under `group`, or a copy of `defaultValue` when the group
// holds none that can be read. Components are clamped to 0..1 (NaN: 0).
ColorExchange LoadColorExchange(const ISettings& settings, const char* group, const ColorExchange& defaultValue);

// The MIME type of a colour value dragged between widgets.
constexpr char kColorDragMimeType[] = "application/ombri-color-drag&drop";

// Drag data that carries one colour value.
class DragAndDropColorExchange : public QMimeData {
    Q_OBJECT
public:
    explicit DragAndDropColorExchange(const ColorExchange& value);
    ~DragAndDropColorExchange() override;

    ColorExchange value;
};

// The value the data carries when it is colour drag data, else null. The
// pointer lives as long as `data`.
const ColorExchange* cast_to_ColorExchange(const QMimeData* data);

} // namespace DataStorage
} // namespace Ombri
