/*
 * Folds tonal settings into lookup tables. makeTable starts each channel's table as a straight
 * 0..1 ramp and passes it through the channel's own levels, the composite levels, and then
 * brightness, contrast and gamma. That order shapes the result, because the steps do not commute.
 * Saturation gets a separate table.
 */
#include "modes/postfilter/ValueTable.h"

#include <algorithm>
#include <cmath>

namespace Ombri {
namespace GUI {
namespace PostFilter {

float applyLevels(float x, const channelOption& o)
{
    const float b = float(o.inBlack) / 255.0f;
    const float w = float(o.inWhite) / 255.0f;
    const float ob = float(o.outBlack) / 255.0f;
    const float ow = float(o.outWhite) / 255.0f;
    // Tested in this order, so that a black point equal to the white point is
    // a step and never divides by zero.
    if (x <= b)
        return ob;
    if (x >= w)
        return ow;
    // Black 51, white 204, gamma 2 and output 0..255 take 0.5 to (0.5 - 0.2) / 0.6 = 0.5, then to
    // 0.5 ^ 0.5 = 0.71. The tests above leave a base between 0 and 1.
    return ob + (ow - ob) * std::pow((x - b) / (w - b), 1.0f / o.gamma);
}

float applyAdjustments(float v, const adjustParamSet& a)
{
    const float u = a.brightness;
    if (u < 0.0f)
        v = v + v * u * 0.5f;
    else if (u > 0.0f)
        v = v + u * (1.0f - v) * 0.5f;
    const float k = a.contrast;
    if (k < 0.0f) {
        v = (k + 1.0f) * (v - 0.5f) + 0.5f;
    } else if (k > 0.0f) {
        // Cuts k / 2 off both ends and stretches the rest: with k = 0.5, 0.25 gives 0, 0.75 gives
        // 1 and 0.6 gives 0.7. At k = 1 the two tests catch every number, so the division by 1 - k
        // is not reached.
        if (v <= k * 0.5f)
            v = 0.0f;
        else if (v >= 1.0f - k * 0.5f)
            v = 1.0f;
        else
            v = (v - 0.5f) / (1.0f - k) + 0.5f;
    }
    if (a.gamma != 1.0f)
        v = std::pow(v, 1.0f / a.gamma);
    return v;
}

void s_valueTable::makeTable(DataStorage::ChannelType type, const std::vector<channelOption>& levels,
                             const adjustParamSet& adjust)
{
    tableSize = 0;
    if (type == DataStorage::ctUInt8)
        tableSize = 256;
    else if (type == DataStorage::ctUInt16 || type == DataStorage::ctFloat)
        tableSize = 2048;
    else
        return;
    tables.clear();
    saturationTable.clear();
    std::fill(std::begin(tableOfChannel), std::end(tableOfChannel), kNoTable);
    saturation = adjust.saturation;
    identity = adjust.isIdentity();

    const channelOption* composite = nullptr;
    for (const channelOption& o : levels)
        if (o.channel == kCompositeChannel) {
            composite = &o;
            break;
        }
    if (composite && composite->isIdentity())
        composite = nullptr;
    if (composite)
        identity = false;

    const float last = float(tableSize - 1);
    for (const channelOption& o : levels) {
        if (o.channel == kCompositeChannel)
            continue;
        if (!o.isIdentity())
            identity = false;
        std::vector<float> t(static_cast<size_t>(tableSize));
        for (int i = 0; i < tableSize; ++i)
            t[size_t(i)] = float(i) / last;
        if (!o.isIdentity())
            for (float& x : t)
                x = applyLevels(x, o);
        if (composite)
            for (float& x : t)
                x = applyLevels(x, *composite);
        // Lab a and b carry colour, not lightness, so only the levels change them.
        const bool ab = o.channel == int(DataStorage::Channel::A) || o.channel == int(DataStorage::Channel::B);
        if (!adjust.isIdentity() && !ab)
            for (float& x : t)
                x = applyAdjustments(x, adjust);
        // Taken before push_back, the size is the new table's index. If a channel is listed twice,
        // the later table wins.
        if (o.channel >= 0 && o.channel < 16)
            tableOfChannel[o.channel] = int(tables.size());
        tables.push_back(std::move(t));
    }
    if (saturation != 0.0f) {
        // With saturation 0.5 and 256 entries, entry 100 holds 1.5 * 100 / 255 = 0.59, and entries
        // from 170 up hold 1.
        saturationTable.resize(size_t(tableSize));
        for (int i = 0; i < tableSize; ++i)
            saturationTable[size_t(i)] = std::min(1.0f, std::max(0.0f, (saturation + 1.0f) * float(i) / last));
    }
    valid = true;
}

} // namespace PostFilter
} // namespace GUI
} // namespace Ombri
