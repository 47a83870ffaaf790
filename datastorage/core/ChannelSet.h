/*
 * Stores membership as one byte per channel identifier next to a count, so a set copies as a plain
 * value and a lookup is one array read. Iteration scans those bytes in ascending identifier order,
 * whatever the order of insertion. The iterator keeps a pointer to the set it walks, so that set
 * must outlive it. The binary operators copy their left operand and apply the compound operator to
 * the copy.
 */
#pragma once
// A small fixed-size set of channel identifiers with the standard sets of each
// colour space.

#include <cstdint>
#include <initializer_list>

#include "datastorage/core/Channel.h"

namespace Ombri {
namespace DataStorage {

class ChannelSet {
public:
    class const_iterator {
    public:
        const_iterator(const ChannelSet& set, int first) : m_set(&set), m_pos(first)
        {
            if (m_pos < kChannelCount)
                skip();
        }
        Channel operator*() const { return static_cast<Channel>(m_pos); }
        const_iterator& operator++()
        {
            ++m_pos;
            skip();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old(*this);
            ++*this;
            return old;
        }
        // Only positions are compared, so iterators of two different sets can be equal.
        bool operator==(const const_iterator& o) const { return m_pos == o.m_pos; }
        bool operator!=(const const_iterator& o) const { return m_pos != o.m_pos; }
        int position() const { return m_pos; }
        // Moves forward to the next present channel or stops at kChannelCount. The second check
        // pulls back a position that ++ pushed past the end: kChannelCount + 1 becomes
        // kChannelCount, so incrementing end() gives end() again.
        void skip()
        {
            while (m_pos < kChannelCount && !m_set->present[m_pos])
                ++m_pos;
            if (m_pos > kChannelCount)
                m_pos = kChannelCount;
        }

    private:
        const ChannelSet* m_set;
        int m_pos;
    };

    ChannelSet() { clear(); }
    // An empty set, then the n following Channel arguments added in order.
    explicit ChannelSet(unsigned int n, ...);
    ChannelSet(std::initializer_list<Channel> const& list);
    ChannelSet(const ChannelSet&) = default;
    ChannelSet& operator=(const ChannelSet&) = default;

    void clear();
    void addChannel(Channel c);
    void removeChannel(Channel c);
    void set_front();
    void set_back();

    bool contains(Channel c) const
    {
        // The range test comes before the array read, so an out-of-range identifier counts as
        // absent.
        int i = static_cast<int>(c);
        return i >= 0 && i < kChannelCount && present[i] != 0;
    }
    bool isEmpty() const { return count == 0; }
    int size() const { return count; }

    static ChannelSet standardChannels(ColorSpace space, bool withAlpha);

    ColorSpace colorSpace() const;
    ColorSpace incompleteColorSpace() const;
    ChannelSet filter(ChannelFilter f) const;

    ChannelSet& operator|=(const ChannelSet& o);
    ChannelSet& operator&=(const ChannelSet& o);
    ChannelSet& operator-=(const ChannelSet& o);
    bool operator==(const ChannelSet& o) const;
    bool operator!=(const ChannelSet& o) const { return !(*this == o); }

    const_iterator begin() const { return const_iterator(*this, 0); }
    const_iterator end() const { return const_iterator(*this, kChannelCount); }

    // Fields, public as in every plain value of the engine.
    uint8_t present[kChannelCount];
    // isEmpty() and size() read this field alone, so code that writes present directly must keep
    // it in step.
    uint8_t count;
    int8_t front;
    int8_t back;
};

inline ChannelSet operator|(ChannelSet a, const ChannelSet& b) { return a |= b; }
inline ChannelSet operator&(ChannelSet a, const ChannelSet& b) { return a &= b; }
inline ChannelSet operator-(ChannelSet a, const ChannelSet& b) { return a -= b; }

} // namespace DataStorage
} // namespace Ombri
