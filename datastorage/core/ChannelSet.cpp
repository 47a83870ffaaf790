/*
 * Keeps a set of channel identifiers as a table of 0/1 flags, with a cached count and the lowest
 * and highest member. Single additions and removals update these caches at once, while the
 * intersecting and subtracting operators clear flags in bulk and rescan afterwards. Colour-space
 * queries work from tallies of the flags per colour family; standard sets and filtered copies are
 * built through the same adding routine.
 */
#include "datastorage/core/ChannelSet.h"

#include <cstdarg>
#include <cstring>

namespace Ombri {
namespace DataStorage {

// The arguments are read back as `int`, so `n` must not exceed the number of identifiers passed.
ChannelSet::ChannelSet(unsigned int n, ...)
{
    clear();
    va_list args;
    va_start(args, n);
    for (unsigned int i = 0; i < n; ++i)
        addChannel(static_cast<Channel>(va_arg(args, int)));
    va_end(args);
}

ChannelSet::ChannelSet(std::initializer_list<Channel> const& list)
{
    clear();
    for (Channel c : list)
        addChannel(c);
}

void ChannelSet::clear()
{
    std::memset(present, 0, sizeof(present));
    count = 0;
    front = 0;
    back = 0;
}

void ChannelSet::addChannel(Channel c)
{
    int i = static_cast<int>(c);
    // Repeated identifiers are ignored too, so `count` rises once per distinct channel.
    if (i < 0 || i >= kChannelCount || present[i])
        return;
    present[i] = 1;
    ++count;
    // A cached 0 means no bound yet: Green (3) added to an empty set makes both ends 3, then Red
    // (2) moves only `front`.
    if (front == 0 || i < front)
        front = static_cast<int8_t>(i);
    if (back == 0 || i > back)
        back = static_cast<int8_t>(i);
}

void ChannelSet::removeChannel(Channel c)
{
    int i = static_cast<int>(c);
    if (i < 0 || i >= kChannelCount || !present[i])
        return;
    present[i] = 0;
    --count;
    // Removing an inner channel cannot move either end, so a scan is needed only when an end goes.
    // After the last channel both scans find nothing and leave 0.
    if (i == front)
        set_front();
    if (i == back)
        set_back();
}

void ChannelSet::set_front()
{
    front = 0;
    for (int i = 0; i < kChannelCount; ++i) {
        if (present[i]) {
            front = static_cast<int8_t>(i);
            return;
        }
    }
}

void ChannelSet::set_back()
{
    back = 0;
    for (int i = kChannelCount - 1; i >= 0; --i) {
        if (present[i]) {
            back = static_cast<int8_t>(i);
            return;
        }
    }
}

ChannelSet ChannelSet::standardChannels(ColorSpace space, bool withAlpha)
{
    ChannelSet s;
    switch (space) {
    // Returns before the alpha step, so the set stays empty even with `withAlpha`.
    case ColorSpace::None:
        return s;
    case ColorSpace::Gray:
        s.addChannel(Channel::Gray);
        break;
    case ColorSpace::RGB:
        s.addChannel(Channel::Red);
        s.addChannel(Channel::Green);
        s.addChannel(Channel::Blue);
        break;
    case ColorSpace::CMYK:
        s.addChannel(Channel::Cyan);
        s.addChannel(Channel::Magenta);
        s.addChannel(Channel::Yellow);
        s.addChannel(Channel::Black);
        break;
    case ColorSpace::Lab:
        s.addChannel(Channel::L);
        s.addChannel(Channel::A);
        s.addChannel(Channel::B);
        break;
    case ColorSpace::Indexed:
        // A palette image never carries alpha in its standard set.
        s.addChannel(Channel::Indexed);
        return s;
    }
    if (withAlpha)
        s.addChannel(Channel::Alpha);
    return s;
}

namespace {

struct SpaceCounts {
    int gray, rgb, cmyk, lab, indexed;
};

SpaceCounts countSpaces(const ChannelSet& s)
{
    SpaceCounts c{};
    // Flags are 0 or 1, so sums are counts. The loops rely on each family's identifiers being
    // consecutive.
    c.gray = s.present[static_cast<int>(Channel::Gray)];
    for (int i = static_cast<int>(Channel::Red); i <= static_cast<int>(Channel::Blue); ++i)
        c.rgb += s.present[i];
    for (int i = static_cast<int>(Channel::Cyan); i <= static_cast<int>(Channel::Black); ++i)
        c.cmyk += s.present[i];
    for (int i = static_cast<int>(Channel::L); i <= static_cast<int>(Channel::B); ++i)
        c.lab += s.present[i];
    c.indexed = s.present[static_cast<int>(Channel::Indexed)];
    return c;
}

// The five tests shared by colorSpace() and incompleteColorSpace(); `complete`
// asks for every channel of RGB, CMYK and Lab instead of at least one.
ColorSpace classify(const ChannelSet& s, bool complete)
{
    // Alpha and other non-colour channels are not tallied and cannot affect the result. Red and
    // Green alone give None when `complete` is set and RGB otherwise; adding Gray gives None both
    // ways.
    const SpaceCounts c = countSpaces(s);
    auto has = [complete](int n, int all) { return complete ? n == all : n > 0; };
    if (has(c.rgb, 3) && !c.gray && !c.indexed && !c.lab && !c.cmyk)
        return ColorSpace::RGB;
    if (has(c.cmyk, 4) && !c.gray && !c.indexed && !c.lab && !c.rgb)
        return ColorSpace::CMYK;
    if (has(c.lab, 3) && !c.gray && !c.indexed && !c.rgb && !c.cmyk)
        return ColorSpace::Lab;
    if (c.gray && !c.indexed && !c.rgb && !c.cmyk && !c.lab)
        return ColorSpace::Gray;
    if (c.indexed && !c.gray && !c.rgb && !c.cmyk && !c.lab)
        return ColorSpace::Indexed;
    return ColorSpace::None;
}

} // namespace

ColorSpace ChannelSet::colorSpace() const { return classify(*this, true); }

ColorSpace ChannelSet::incompleteColorSpace() const { return classify(*this, false); }

ChannelSet ChannelSet::filter(ChannelFilter f) const
{
    ChannelSet out;
    // Starting at 1 keeps None out of the result whatever the filter.
    for (int j = 1; j < kChannelCount; ++j) {
        if (!present[j])
            continue;
        bool pass = (j <= 12) ? (f & cfColor) : (j <= 16) ? (f & cfAuxiliary) : (f & cfUser);
        if (pass)
            out.addChannel(static_cast<Channel>(j));
    }
    return out;
}

ChannelSet& ChannelSet::operator|=(const ChannelSet& o)
{
    for (int i = 0; i < kChannelCount; ++i)
        if (o.present[i] && !present[i])
            addChannel(static_cast<Channel>(i));
    return *this;
}

ChannelSet& ChannelSet::operator&=(const ChannelSet& o)
{
    // The ends keep their old values during the loop, and the rescans wait until every flag is
    // settled. {Red, Green, Blue} &= {Green, Alpha} drops `count` from 3 to 1, loses both ends,
    // and the rescans set both to 3.
    bool frontGone = false, backGone = false;
    for (int i = 0; i < kChannelCount; ++i) {
        if (present[i] && !o.present[i]) {
            present[i] = 0;
            --count;
            frontGone |= (i == front);
            backGone |= (i == back);
        }
    }
    if (frontGone)
        set_front();
    if (backGone)
        set_back();
    return *this;
}

ChannelSet& ChannelSet::operator-=(const ChannelSet& o)
{
    bool frontGone = false, backGone = false;
    for (int i = 0; i < kChannelCount; ++i) {
        // Channels of `o` that this set lacks are passed over, so `count` falls only for flags
        // really cleared.
        if (present[i] && o.present[i]) {
            present[i] = 0;
            --count;
            frontGone |= (i == front);
            backGone |= (i == back);
        }
    }
    if (frontGone)
        set_front();
    if (backGone)
        set_back();
    return *this;
}

bool ChannelSet::operator==(const ChannelSet& o) const
{
    // Comparing bytes works because a present channel is stored as exactly 1.
    return count == o.count && std::memcmp(present, o.present, sizeof(present)) == 0;
}

} // namespace DataStorage
} // namespace Ombri
