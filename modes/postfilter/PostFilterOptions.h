#pragma once
// The settings of the post-processing: the levels of one channel and the four
// adjustments. Plain records, compared exactly.

#include <vector>

namespace Ombri {
namespace GUI {
namespace PostFilter {

// The composite levels entry that acts on every colour channel ("Colors").
constexpr int kCompositeChannel = 17;

struct channelOption {
    int channel = 0;     // channel identifier; 17 the composite entry
    int inBlack = 0;     // 0..255 for every sample type
    int inWhite = 255;
    int outBlack = 0;
    int outWhite = 255;
    float gamma = 1.0f;  // 0.01..10

    bool isIdentity() const
    {
        return inBlack == 0 && inWhite == 255 && outBlack == 0 && outWhite == 255 && gamma == 1.0f;
    }
    // Back to the identity; the channel stays.
    void reset()
    {
        inBlack = 0;
        inWhite = 255;
        outBlack = 0;
        outWhite = 255;
        gamma = 1.0f;
    }
    bool operator==(const channelOption& o) const
    {
        return channel == o.channel && inBlack == o.inBlack && inWhite == o.inWhite && outBlack == o.outBlack &&
               outWhite == o.outWhite && gamma == o.gamma;
    }
    bool operator!=(const channelOption& o) const { return !(*this == o); }
};

struct adjustParamSet {
    float brightness = 0.0f;  // -1..1
    float contrast = 0.0f;    // -1..1
    float gamma = 1.0f;       // 0.5..2.5
    float saturation = 0.0f;  // -1..1

    bool isIdentity() const { return brightness == 0.0f && contrast == 0.0f && gamma == 1.0f && saturation == 0.0f; }
    bool operator==(const adjustParamSet& o) const
    {
        return brightness == o.brightness && contrast == o.contrast && gamma == o.gamma && saturation == o.saturation;
    }
    bool operator!=(const adjustParamSet& o) const { return !(*this == o); }
};

// Every option and the adjustments are the identity.
inline bool settingsAreIdentity(const std::vector<channelOption>& levels, const adjustParamSet& adjust)
{
    if (!adjust.isIdentity())
        return false;
    for (const channelOption& o : levels)
        if (!o.isIdentity())
            return false;
    return true;
}

} // namespace PostFilter
} // namespace GUI
} // namespace Ombri
