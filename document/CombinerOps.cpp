/*
 * Turns a numeric blend mode into a configured blend operation, and prepares channels to feed such
 * operations. makeBlend asks blendFactory for the constructor of the mode, builds the operation
 * and then sets its flag and opacity. opaqueChannel relies on opaqueValue for its fill sample,
 * while asType converts a channel only when its type differs.
 */
#include "document/CombinerOps_p.h"

#include <cstring>

#include "datastorage/blend/BlendModesFactory.h"
#include "datastorage/blend/DataProcessingBlendFactory.h"

namespace Ombri {
namespace Document {
namespace CombinerOps {

using namespace DataStorage;

Factory blendFactory(int mode, bool cmyk, bool* invertible)
{
    bool invert = false;
    Factory f = &GetDataProcessing_blend;
    switch (mode) {
    // Ink values grow as a colour gets darker, the reverse of RGB, so modes 10 to 12 and 20 to 22
    // trade places with their partners for CMYK.
    case 10: f = cmyk ? &GetDataProcessing_lighten : &GetDataProcessing_darken; break;
    case 11: f = cmyk ? &GetDataProcessing_screen : &GetDataProcessing_multiply; break;
    case 12: f = cmyk ? &GetDataProcessing_color_dodge : &GetDataProcessing_color_burn; break;
    case 20: f = cmyk ? &GetDataProcessing_darken : &GetDataProcessing_lighten; break;
    case 21: f = cmyk ? &GetDataProcessing_multiply : &GetDataProcessing_screen; break;
    case 22: f = cmyk ? &GetDataProcessing_color_burn : &GetDataProcessing_color_dodge; break;
    case 23: f = &GetDataProcessing_plus; invert = true; break;
    // Overlay, soft light and hard light are used unchanged in CMYK documents.
    case 30: f = &GetDataProcessing_overlay; break;
    case 31: f = &GetDataProcessing_soft_light; break;
    case 32: f = &GetDataProcessing_hard_light; break;
    case 40: f = &GetDataProcessing_difference; invert = true; break;
    case 41: f = &GetDataProcessing_exclusion; invert = true; break;
    case 42: f = &GetDataProcessing_subtract; invert = true; break;
    case 43: f = &GetDataProcessing_divide; invert = true; break;
    default: break;
    }
    // Callers that need only the factory may pass null.
    if (invertible)
        *invertible = invert;
    return f;
}

SmartPtr<BaseDataProcessing> makeBlend(int mode, bool cmyk, int r, int x1, int a1, int x2, int a2, float opacity)
{
    bool invertible = false;
    const Factory factory = blendFactory(mode, cmyk, &invertible);
    SmartPtr<BaseDataProcessing> op = factory(r, x1, a1, x2, a2);
    if (!op)
        return op;
    op->inverted = invertible && cmyk;
    op->setParameter(opacity);
    return op;
}

bool opaqueValue(int type, unsigned char (&value)[8])
{
    // Clears all eight bytes, since each type below fills only the leading ones.
    std::memset(value, 0, sizeof value);
    switch (type) {
    case ctUInt8:
        value[0] = 255;
        return true;
    case ctUInt16: {
        const std::uint16_t v = 65535;
        std::memcpy(value, &v, sizeof v);
        return true;
    }
    case ctFloat: {
        const float v = 1.0f;
        std::memcpy(value, &v, sizeof v);
        return true;
    }
    default:
        return false;
    }
}

SmartPtr<DataChannel> opaqueChannel(const SizeT<int>& size, int type, const RectT<int>& fill)
{
    unsigned char value[8];
    if (!opaqueValue(type, value))
        return SmartPtr<DataChannel>();
    SmartPtr<DataChannel> ch(new DataChannel(size, type));
    // The fill is clipped to the channel, so a rectangle reaching past its edges is accepted.
    ch->fillRect(fill.intersected(ch->rect()), value);
    return ch;
}

// The result is borrowed: it lives as long as the channel or, after a conversion, as long as
// holder keeps the copy. Reusing one holder for a second conversion drops its hold on the first
// copy. Null is passed through.
const DataChannel* asType(const DataChannel* channel, int type, SmartPtr<DataChannel>& holder)
{
    if (!channel || channel->type() == type)
        return channel;
    holder = new DataChannel(*channel, type);
    return holder.get();
}

} // namespace CombinerOps
} // namespace Document
} // namespace Ombri
