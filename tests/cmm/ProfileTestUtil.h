/*
 * Turns profiles into byte blocks and back, and reports how two profiles differ as text, where an
 * empty string means equal and anything else is a message for a failed test. CompareTags walks
 * both tag containers and hands each pair of objects to CompareTag, which picks the concrete type
 * from the signature. Curves and lookup tables go on to CompareCurves and CompareLuts, which stop
 * at their first mismatch. Throughout, counts and sizes are compared before the elements, because
 * the later loops index both sides with the bounds of the first. The functions keep no state
 * between calls.
 */
#pragma once
// Loading and saving profiles from byte blocks in tests, and comparing tag
// objects kind by kind (the first difference is described in words).

#include <cstring>
#include <sstream>
#include <string>

#include <QBuffer>
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "cmm/CIEColor.h"
#include "cmm/Matrix33.h"
#include "cmm/Tag2ClassAction.h"
#include "cmm/cGammaTable.h"
#include "cmm/cLUT.h"
#include "cmm/cProfile.h"

namespace ProfileTest {

using namespace Ombri::CMM;

inline bool LoadBytes(cProfile& p, const QByteArray& bytes)
{
    // The pointer belongs to the byte array and is valid only while that array lives unmodified.
    return p.Load(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
}

// The saved bytes, or an empty block when the save failed.
inline QByteArray SaveBytes(const cProfile& p)
{
    // Handed over unopened, so opening it for writing is left to Save.
    QBuffer buffer;
    if (!p.Save(buffer))
        return QByteArray();
    // The returned array shares or copies the buffer's data, so it outlives the local buffer.
    return buffer.data();
}

// Lower case without prefix or padding: 26 gives "1a". Callers add the 0x themselves.
inline std::string Hex(uint32_t v)
{
    std::ostringstream s;
    s << std::hex << v;
    return s.str();
}

// Spells a signature as its four characters, highest byte first: 0x58595A20 becomes 'XYZ ' with
// its trailing blank. Bytes are not filtered, so unprintable ones reach the message as they are.
inline std::string SigName(uint32_t sig)
{
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i)
        s[size_t(i)] = char((sig >> (24 - 8 * i)) & 0xFF);
    return "'" + s + "'";
}

// Both pointers must lead to at least count curves; a count of 0 yields equality without touching
// them.
inline std::string CompareCurves(const char* what, const cGammaTable* a, const cGammaTable* b, int count)
{
    for (int i = 0; i < count; ++i) {
        if (a[i].type != b[i].type)
            return std::string(what) + " curve " + std::to_string(i) + ": type " + std::to_string(a[i].type) + " vs "
                   + std::to_string(b[i].type);
        // Compares the stored bits, not the values, so 0.0 and -0.0 would count as different.
        if (std::memcmp(a[i].params, b[i].params, sizeof a[i].params) != 0)
            return std::string(what) + " curve " + std::to_string(i) + ": parameters differ";
        // Must come before the entry loop, which indexes b with the size of a.
        if (a[i].table.size() != b[i].table.size())
            return std::string(what) + " curve " + std::to_string(i) + ": " + std::to_string(a[i].table.size())
                   + " vs " + std::to_string(b[i].table.size()) + " entries";
        for (size_t k = 0; k < a[i].table.size(); ++k)
            if (a[i].table[k] != b[i].table[k])
                return std::string(what) + " curve " + std::to_string(i) + " entry " + std::to_string(k) + ": "
                       + std::to_string(a[i].table[k]) + " vs " + std::to_string(b[i].table[k]);
    }
    return std::string();
}

// Exact comparison of the stored elements, row by row, without tolerance; what becomes the prefix
// of the message, as in "matrix3[0][2]: ...".
inline std::string CompareFixed(const char* what, const mat33fixed_t& a, const mat33fixed_t& b)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (a.m[r][c] != b.m[r][c])
                return std::string(what) + "[" + std::to_string(r) + "][" + std::to_string(c)
                       + "]: " + std::to_string(a.m[r][c]) + " vs " + std::to_string(b.m[r][c]);
    return std::string();
}

inline std::string CompareLuts(const cLUT& a, const cLUT& b)
{
    // Once the flags are known to be equal, testing a.flags alone decides for both tables which
    // optional stages are compared.
    if (a.flags != b.flags)
        return "flags 0x" + Hex(a.flags) + " vs 0x" + Hex(b.flags);
    // The curve comparisons below take their counts from a, so the channel counts have to agree
    // first.
    if (a.inputCount != b.inputCount || a.outputCount != b.outputCount)
        return "channels " + std::to_string(a.inputCount) + "/" + std::to_string(a.outputCount) + " vs "
               + std::to_string(b.inputCount) + "/" + std::to_string(b.outputCount);
    if (a.lutType != b.lutType)
        return "type " + SigName(a.lutType) + " vs " + SigName(b.lutType);
    if (a.shiftLabAxes != b.shiftLabAxes)
        return "shiftLabAxes differs";
    std::string d;
    // The flag is tested first, so a matrix that is not in use is never compared and leftover
    // values in it cannot cause a difference. The assignment inside the condition keeps the
    // message for the return.
    if ((a.flags & LutMatrix) && !(d = CompareFixed("matrix", a.matrix, b.matrix)).empty())
        return d;
    if ((a.flags & LutMatrix3) && !(d = CompareFixed("matrix3", a.matrix3, b.matrix3)).empty())
        return d;
    if ((a.flags & LutMatrix4) && !(d = CompareFixed("matrix4", a.matrix4, b.matrix4)).empty())
        return d;
    // The offsets count only together with the matrix of the same number.
    for (int i = 0; i < 3; ++i) {
        if ((a.flags & LutMatrix3) && a.offset3.v[i] != b.offset3.v[i])
            return "offset3 differs";
        if ((a.flags & LutMatrix4) && a.offset4.v[i] != b.offset4.v[i])
            return "offset4 differs";
    }
    if ((a.flags & LutInputCurves) && !(d = CompareCurves("input", a.inCurves, b.inCurves, a.inputCount)).empty())
        return d;
    if ((a.flags & LutOutputCurves)
        && !(d = CompareCurves("output", a.outCurves, b.outCurves, a.outputCount)).empty())
        return d;
    // The curves3 stage has one curve per input channel, while curves4 below has one per output
    // channel.
    if ((a.flags & LutCurves3) && !(d = CompareCurves("M (3)", a.curves3, b.curves3, a.inputCount)).empty())
        return d;
    if ((a.flags & LutCurves4) && !(d = CompareCurves("M (4)", a.curves4, b.curves4, a.outputCount)).empty())
        return d;
    // Grid points and grid entries are compared whatever the flags say.
    if (a.grid.gridPoints != b.grid.gridPoints)
        return "grid points " + std::to_string(a.grid.gridPoints) + " vs " + std::to_string(b.grid.gridPoints);
    if (a.gridTable.size() != b.gridTable.size())
        return "grid sizes differ";
    for (size_t i = 0; i < a.gridTable.size(); ++i)
        if (a.gridTable[i] != b.gridTable[i])
            return "grid entry " + std::to_string(i) + ": " + std::to_string(a.gridTable[i]) + " vs "
                   + std::to_string(b.gridTable[i]);
    return std::string();
}

// Empty when the two objects of signature `sig` are equal.
inline std::string CompareTag(uint32_t sig, const void* a, const void* b)
{
    // The signature alone decides the casts below, so both pointers must be non-null and point to
    // objects of the type belonging to that kind.
    switch (TagKindOf(sig)) {
    case TagKindText: {
        const auto& x = *static_cast<const QString*>(a);
        const auto& y = *static_cast<const QString*>(b);
        return x == y ? std::string() : "text \"" + x.toStdString() + "\" vs \"" + y.toStdString() + "\"";
    }
    case TagKindXYZ: {
        const auto& x = *static_cast<const sCIEXYZ*>(a);
        const auto& y = *static_cast<const sCIEXYZ*>(b);
        // Exact equality, while the message prints six decimals: 0.5 against 0.5000001 is reported
        // as two numbers that look the same.
        if (x.X == y.X && x.Y == y.Y && x.Z == y.Z)
            return std::string();
        return "XYZ (" + std::to_string(x.X) + ", " + std::to_string(x.Y) + ", " + std::to_string(x.Z) + ") vs ("
               + std::to_string(y.X) + ", " + std::to_string(y.Y) + ", " + std::to_string(y.Z) + ")";
    }
    case TagKindMatrix: {
        const auto& x = *static_cast<const mat33real_t*>(a);
        const auto& y = *static_cast<const mat33real_t*>(b);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (x.m[r][c] != y.m[r][c])
                    return "matrix [" + std::to_string(r) + "][" + std::to_string(c) + "] "
                           + std::to_string(x.m[r][c]) + " vs " + std::to_string(y.m[r][c]);
        return std::string();
    }
    case TagKindCurve:
        // A tone curve is a single object, passed as an array of one.
        return CompareCurves("tone", static_cast<const cGammaTable*>(a), static_cast<const cGammaTable*>(b), 1);
    case TagKindLUT:
        return CompareLuts(*static_cast<const cLUT*>(a), *static_cast<const cLUT*>(b));
    case TagKindChromaticity: {
        const auto& x = *static_cast<const sCIExyYTriple*>(a);
        const auto& y = *static_cast<const sCIExyYTriple*>(b);
        // Pointer arrays let one loop cover the three primaries; in the message 0 is red, 1 green
        // and 2 blue.
        const sCIExyY* px[3] = {&x.Red, &x.Green, &x.Blue};
        const sCIExyY* py[3] = {&y.Red, &y.Green, &y.Blue};
        for (int i = 0; i < 3; ++i)
            if (px[i]->x != py[i]->x || px[i]->y != py[i]->y || px[i]->Y != py[i]->Y)
                return "primary " + std::to_string(i) + " differs";
        return std::string();
    }
    case TagKindDate: {
        const auto& x = *static_cast<const QDateTime*>(a);
        const auto& y = *static_cast<const QDateTime*>(b);
        // Equality is that of the moments in time. The ISO text leaves out milliseconds, so dates
        // less than a second apart can print alike.
        return x == y ? std::string()
                      : "date " + x.toString(Qt::ISODate).toStdString() + " vs " + y.toString(Qt::ISODate).toStdString();
    }
    case TagKindRaw: {
        const auto& x = *static_cast<const QByteArray*>(a);
        const auto& y = *static_cast<const QByteArray*>(b);
        return x == y ? std::string() : "raw blocks differ";
    }
    }
    // Reached by a kind that has no case above. The text is not empty, so such a tag counts as
    // different even if its objects are equal; a new kind needs its own case.
    return "unknown kind";
}

// Empty when both profiles hold the same tag signatures with equal objects.
inline std::string CompareTags(const cProfile& a, const cProfile& b)
{
    // Equal sizes let the loop below test only ia against its end, since ib then runs out at the
    // same step.
    if (a.tags.size() != b.tags.size())
        return std::to_string(a.tags.size()) + " vs " + std::to_string(b.tags.size()) + " tags";
    auto ia = a.tags.begin();
    auto ib = b.tags.begin();
    for (; ia != a.tags.end(); ++ia, ++ib) {
        // Walking in step relies on both containers yielding equal signatures in the same order.
        // The check also comes before CompareTag because both objects are cast by the signature
        // from a.
        if (ia->first != ib->first)
            return "tag " + SigName(ia->first) + " vs " + SigName(ib->first);
        const std::string d = CompareTag(ia->first, ia->second, ib->second);
        if (!d.empty())
            return "tag " + SigName(ia->first) + ": " + d;
    }
    return std::string();
}

} // namespace ProfileTest
