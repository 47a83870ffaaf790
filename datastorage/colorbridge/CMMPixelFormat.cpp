#include "datastorage/colorbridge/CMMPixelFormat.h"

#include <QtGlobal>

#include <utility>

namespace Ombri {
namespace DataStorage {

namespace {

namespace W = CMM::PixelFormatWord;

// Engine code of an image-model colour space; 0 for the spaces the word cannot carry.
int engineCode(ColorSpace space)
{
    switch (space) {
    case ColorSpace::Gray: return CMM::CMM_Gray;
    case ColorSpace::RGB: return CMM::CMM_RGB;
    case ColorSpace::CMYK: return CMM::CMM_CMYK;
    case ColorSpace::Lab: return CMM::CMM_Lab;
    default: return 0;
    }
}

// The colour channels of a space in standard order; returns their number.
int colorOrder(ColorSpace space, Channel* out)
{
    switch (space) {
    case ColorSpace::Gray:
        out[0] = Channel::Gray;
        return 1;
    case ColorSpace::RGB:
        out[0] = Channel::Red, out[1] = Channel::Green, out[2] = Channel::Blue;
        return 3;
    case ColorSpace::CMYK:
        out[0] = Channel::Cyan, out[1] = Channel::Magenta, out[2] = Channel::Yellow, out[3] = Channel::Black;
        return 4;
    case ColorSpace::Lab:
        out[0] = Channel::L, out[1] = Channel::A, out[2] = Channel::B;
        return 3;
    default: return 0;
    }
}

} // namespace

unsigned PixelFormat2CMM_PF(const PixelFormat& format)
{
    // An empty format also has common type 0, but mixes nothing: no word, no message.
    if (format.count == 0)
        return 0;
    if (format.commonType == 0) {
        qCritical("Not identical pixel type in Ombri pixel format not supported\n");
        return 0;
    }

    const ColorSpace space = format.channels().colorSpace();
    const int code = engineCode(space);
    if (code == 0)
        return 0;

    Channel order[4];
    const int colors = colorOrder(space, order);

    // The colour channels stand at consecutive entries, ascending or descending.
    bool isReversed = false;
    if (colors > 1) {
        bool ascending = true, descending = true;
        const int first = format.indexOf(order[0]);
        for (int i = 1; i < colors; ++i) {
            const int at = format.indexOf(order[i]);
            ascending = ascending && at == first + i;
            descending = descending && at == first - i;
        }
        if (!ascending && !descending)
            return 0;
        isReversed = descending;
    }

    int bytes;
    switch (format.commonType) {
    case ctFloat: bytes = 0; break;
    case ctUInt8: bytes = 1; break;
    case ctUInt16: bytes = 2; break;
    default: return 0;
    }

    // Every entry that is not one of the colour channels counts as an extra
    // sample, duplicates and skipped entries included: the word must describe
    // every sample the pixel holds, or a converter would run past it.
    const int extras = format.count - colors;
    if (extras < 0)
        return 0;
    if (extras == 0)
        return W::make(code, colors, 0, bytes, isReversed, false);
    if (extras > W::kMaxExtraChannels)
        return 0;

    bool isLastToFront;
    if (isColorChannel(format.entries[format.count - 1].channel)) {
        for (int i = 0; i < extras; ++i)
            if (isColorChannel(format.entries[i].channel))
                return 0;
        isLastToFront = !isReversed;
    } else {
        for (int i = format.count - extras; i < format.count; ++i)
            if (isColorChannel(format.entries[i].channel))
                return 0;
        isLastToFront = isReversed;
    }
    return W::make(code, colors, extras, bytes, isReversed, isLastToFront);
}

PixelFormat CMM_PF2PixelFormat(unsigned word)
{
    if (W::flavor(word)) {
        qCritical("CMM Flavor in color format not supported\n");
        return PixelFormat();
    }
    ChannelType type;
    switch (W::sampleBytes(word)) {
    case 0: type = ctFloat; break;
    case 1: type = ctUInt8; break;
    case 2: type = ctUInt16; break;
    default: return PixelFormat();
    }

    ColorSpace space;
    switch (W::colorSpaceCode(word)) {
    case CMM::CMM_Lab: space = ColorSpace::Lab; break;
    case CMM::CMM_Gray: space = ColorSpace::Gray; break;
    case CMM::CMM_RGB: space = ColorSpace::RGB; break;
    case CMM::CMM_CMYK: space = ColorSpace::CMYK; break;
    default: space = ColorSpace::None; break;
    }

    const bool withAlpha = W::extraChannels(word) == 1;
    PixelFormat format(ChannelSet::standardChannels(space, withAlpha), type);
    if (format.count == 0 || (!W::lastToFront(word) && !W::reversed(word)))
        return format;

    const int n = format.count;
    ChannelDescriptor list[PixelFormat::kMaxEntries + 1];
    for (int i = 0; i < n; ++i)
        list[i] = format.entries[i];
    if (W::lastToFront(word)) {
        const ChannelDescriptor last = list[n - 1];
        for (int i = n - 1; i > 0; --i)
            list[i] = list[i - 1];
        list[0] = last;
    }
    if (W::reversed(word))
        for (int i = 0, j = n - 1; i < j; ++i, --j)
            std::swap(list[i], list[j]);
    list[n] = ChannelDescriptor{kChannelListEnd, 0};

    PixelFormat result;
    result.addChannels(list);
    return result;
}

} // namespace DataStorage
} // namespace Ombri
