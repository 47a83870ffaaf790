#pragma once
// GoogleTest printers for the engine's values the tests compare: points,
// sizes and rectangles, channel ids, colour spaces, pixel formats and shared
// pointers print as text, not as a dump of their bytes, in failed expectations
// and in the parameters of table tests. Forced into every file of an
// executable that uses them (ombri_force_include in tests/CMakeLists.txt), as
// QtTestPrinters.h is.

#include <ostream>

#include "datastorage/core/Channel.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/SmartPtr.h"
#include "datastorage/planes/PixelFormat.h"

namespace Ombri {

template <class T>
void PrintTo(const SmartPtr<T>& p, std::ostream* os)
{
    if (!p.get())
        *os << "null";
    else
        *os << "shared " << static_cast<const void*>(p.get());
}

namespace Detail {

template <class T>
void PrintTo(const PointT<T>& p, std::ostream* os)
{
    *os << '(' << p.x << ", " << p.y << ')';
}

template <class T>
void PrintTo(const SizeT<T>& s, std::ostream* os)
{
    *os << s.width << " x " << s.height;
}

// Left, top, right, bottom: the right and bottom edges are outside.
template <class T>
void PrintTo(const RectT<T>& r, std::ostream* os)
{
    *os << '{' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << '}';
}

} // namespace Detail

namespace DataStorage {

inline void PrintTo(Channel c, std::ostream* os)
{
    static const char* const names[kChannelCount] = {
        "None",      "Gray",      "Red",       "Green",     "Blue",      "Cyan",      "Magenta",
        "Yellow",    "Black",     "L",         "A",         "B",         "Indexed",   "Alpha",
        "Mask",      "Selection", "Extra",     "UserType0", "UserType1", "UserType2", "UserType3",
        "UserType4", "UserType5", "UserType6", "UserType7"};
    const int id = static_cast<int>(c);
    if (id >= 0 && id < kChannelCount)
        *os << names[id];
    else
        *os << "channel " << id;
}

inline void PrintTo(ColorSpace space, std::ostream* os)
{
    static const char* const names[] = {"None", "Gray", "RGB", "CMYK", "Lab", "Indexed"};
    const int id = static_cast<int>(space);
    if (id >= 0 && id < int(sizeof(names) / sizeof(names[0])))
        *os << names[id];
    else
        *os << "colour space " << id;
}

// A channel and its sample type, "Red 8-bit".
inline void PrintTo(const ChannelDescriptor& d, std::ostream* os)
{
    PrintTo(d.channel, os);
    switch (d.type) {
    case ctUInt8:
        *os << " 8-bit";
        break;
    case ctUInt16:
        *os << " 16-bit";
        break;
    case ctFloat:
        *os << " float";
        break;
    case ctDouble:
        *os << " double";
        break;
    default:
        *os << " type " << d.type;
    }
}

// The entries in order and the pixel size, {Red 8-bit, Alpha 8-bit; 2 bytes}.
inline void PrintTo(const PixelFormat& f, std::ostream* os)
{
    *os << '{';
    for (int i = 0; i < f.count && i < PixelFormat::kMaxEntries; ++i) {
        if (i > 0)
            *os << ", ";
        PrintTo(f.entries[i], os);
    }
    *os << "; " << f.pixelSize << " bytes}";
}

} // namespace DataStorage
} // namespace Ombri
