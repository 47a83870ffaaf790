/*
 * Checks which entry of a colour filter pattern each lookup functor reads for a pixel position and
 * sample index. Patterns are built as byte arrays, wrapped by lookUp into one common function type
 * and run through a single table of cases. The cases cover repetition, huge coordinates and
 * patterns shorter or longer than the functor's table. A second test makes sure that a functor
 * does not depend on the array it was built from.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fileformat/rawdev/SensorColor.h"

namespace SensorColorTestFile {

namespace {

using namespace Ombri::Document::FileFormat;

QByteArray bytes(const std::vector<int>& v)
{
    QByteArray a;
    for (int b : v)
        a.append(char(b));
    return a;
}

// 0, 1, 1, 2 repeated four times: the 8-row table of an RGGB sensor.
const QByteArray kRGGB = bytes({0, 1, 1, 2, 0, 1, 1, 2, 0, 1, 1, 2, 0, 1, 1, 2});
// Every cell its own value, so that a lookup shows which cell it read.
QByteArray counting(int n)
{
    // Values start at 1, so a cell read from the pattern can be told from the 0 used as padding,
    // and the expected value is the cell index plus one.
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
        v.push_back(i + 1);
    return bytes(v);
}

// Brings the different functor classes under one signature so that they fit in one case table. The
// lambda captures the functor by value, because the local f is gone by the time the function is
// called.
template <class Functor>
std::function<int(uint32_t, uint32_t, uint8_t)> lookUp(const QByteArray& pattern)
{
    const Functor f(pattern);
    return [f](uint32_t x, uint32_t y, uint8_t k) { return int(f(x, y, k)); };
}

struct Case {
    const char* name;
    std::function<int(uint32_t, uint32_t, uint8_t)> colour;
    uint32_t x, y;
    uint8_t k;
    int expected;
};

TEST(SensorColor, LookUps)
{
    const QByteArray four = bytes({5, 6, 7, 8});
    // Traced on the counting patterns: the 2x2 form reads (y mod 8) * 2 + x mod 2, so (1, 7) is
    // index 15, value 16. The 4x4 form takes both modulo 4, so (7, 6) is 2 * 4 + 3 = 11, value 12.
    // EXR halves the column first, so (4, 5) is 5 * 2 + 0 = 10, value 11. The 6x6 form turns (7,
    // 13) into (1, 1), index 7, value 8. The last two functors ignore position and answer from the
    // sample index alone.
    const std::vector<Case> cases = {
        {"2x2 origin", lookUp<SensorColor>(kRGGB), 0, 0, 0, 0},
        {"2x2 odd column", lookUp<SensorColor>(kRGGB), 1, 0, 0, 1},
        {"2x2 odd row", lookUp<SensorColor>(kRGGB), 0, 1, 0, 1},
        {"2x2 odd both", lookUp<SensorColor>(kRGGB), 1, 1, 0, 2},
        {"2x2 repeats after 8 rows", lookUp<SensorColor>(kRGGB), 2, 8, 0, 0},
        {"2x2 row 7 of the table", lookUp<SensorColor>(counting(16)), 1, 7, 0, 16},
        {"2x2 largest coordinates", lookUp<SensorColor>(counting(16)), 0xFFFFFFFFu, 0xFFFFFFFFu, 9, 16},
        {"4x4 cell (3, 2)", lookUp<SensorColor2>(counting(16)), 3, 2, 0, 12},
        {"4x4 repeats after 4", lookUp<SensorColor2>(counting(16)), 7, 6, 0, 12},
        {"EXR columns 0 and 1 alike (0)", lookUp<SensorColorEXR>(counting(16)), 0, 0, 0, 1},
        {"EXR columns 0 and 1 alike (1)", lookUp<SensorColorEXR>(counting(16)), 1, 0, 0, 1},
        {"EXR columns 2 and 3 the next entry (2)", lookUp<SensorColorEXR>(counting(16)), 2, 0, 0, 2},
        {"EXR columns 2 and 3 the next entry (3)", lookUp<SensorColorEXR>(counting(16)), 3, 0, 0, 2},
        {"EXR row 5", lookUp<SensorColorEXR>(counting(16)), 4, 5, 0, 11},
        {"6x6 (6, 6) is (0, 0)", lookUp<SensorColor6x6>(counting(36)), 6, 6, 0, 1},
        {"6x6 (7, 13) is (1, 1)", lookUp<SensorColor6x6>(counting(36)), 7, 13, 0, 8},
        {"6x6 last cell", lookUp<SensorColor6x6>(counting(36)), 5, 5, 0, 36},
        {"full colour: the sample index", lookUp<SensorColor3>(QByteArray()), 3, 4, 2, 2},
        {"full colour: index 7", lookUp<SensorColor3>(kRGGB), 0, 0, 7, 7},
        {"four samples: 0", lookUp<SensorColor4>(QByteArray()), 9, 9, 0, 0},
        {"four samples: 1", lookUp<SensorColor4>(QByteArray()), 9, 9, 1, 2},
        {"four samples: 2", lookUp<SensorColor4>(QByteArray()), 9, 9, 2, 1},
        {"four samples: 3", lookUp<SensorColor4>(QByteArray()), 9, 9, 3, 3},
        {"four samples: 4 taken modulo 4", lookUp<SensorColor4>(QByteArray()), 0, 0, 4, 0},
        {"four samples: 6 taken modulo 4", lookUp<SensorColor4>(QByteArray()), 0, 0, 6, 1},
        {"four samples: 255 taken modulo 4", lookUp<SensorColor4>(QByteArray()), 0, 0, 255, 3},
        // Short patterns: the table is padded with 0, never read past.
        {"2x2 short: inside", lookUp<SensorColor>(four), 1, 1, 0, 8},
        {"2x2 short: padded row", lookUp<SensorColor>(four), 1, 7, 0, 0},
        {"2x2 empty", lookUp<SensorColor>(QByteArray()), 1, 7, 0, 0},
        {"4x4 short: padded", lookUp<SensorColor2>(four), 3, 3, 0, 0},
        {"4x4 short: inside", lookUp<SensorColor2>(four), 2, 4, 0, 7},
        {"EXR short: padded", lookUp<SensorColorEXR>(four), 3, 7, 0, 0},
        {"6x6 short: padded", lookUp<SensorColor6x6>(four), 5, 5, 0, 0},
        {"6x6 16 bytes: padded", lookUp<SensorColor6x6>(counting(16)), 5, 5, 0, 0},
        {"6x6 16 bytes: inside", lookUp<SensorColor6x6>(counting(16)), 3, 2, 0, 16},
        // A longer pattern: only the table is read.
        {"2x2 long", lookUp<SensorColor>(counting(40)), 1, 7, 0, 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.colour(c.x, c.y, c.k), c.expected) << c.name;
}

TEST(SensorColor, KeepsItsOwnCopyOfThePattern)
{
    // Shares its data with kRGGB until the write below, which detaches it, so the constant used by
    // the other test stays unchanged.
    QByteArray pattern = kRGGB;
    const SensorColor colour(pattern);
    // Built from a temporary that is destroyed at the end of this statement, so later lookups work
    // only if the functor holds the bytes itself.
    const SensorColor6x6 six(counting(36));
    // Changes the first cell and then drops the whole array; a functor still reading it could not
    // return the 0 expected for (0, 0).
    pattern[0] = 2;
    pattern.clear();
    EXPECT_EQ(colour(0, 0, 0), 0);
    EXPECT_EQ(colour(1, 1, 0), 2);
    // A copied functor must carry the table along: (4, 3) is index 3 * 6 + 4 = 22, value 23.
    const SensorColor6x6 copy = six;
    EXPECT_EQ(copy(4, 3, 0), 23);
}

} // namespace

} // namespace SensorColorTestFile
