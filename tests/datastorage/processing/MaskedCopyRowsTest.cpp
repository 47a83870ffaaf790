// Masked copy (DataProcessing_copy_not_zero): named single samples (the mask
// test of every mask type, the conversions of the copied sample) and the
// uniform-mask decision codes. The operation comes from the factory and runs
// through the interface of BaseDataProcessing.

#include "datastorage/processing/BaseDataProcessing.h"

#include "tests/datastorage/processing/MaskedCopyTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace MaskedCopyRowsTestFile {

namespace {

using Ombri::SizeT;
using Ombri::SmartPtr;
using Ombri::DataStorage::BaseDataProcessing;
using OmbriTest::Coded::Bits;
using OmbriTest::Coded::bitsOf;
using OmbriTest::MaskedCopy::makeCopy;
using OmbriTest::MaskedCopy::show;
using u8 = std::uint8_t;
using u16 = std::uint16_t;

// ---- Named cases ----------------------------------------------------------------------

struct CopyRow {
    const char* name;
    // Type codes of the result, the source and the mask, in the order makeCopy takes them: -1 is
    // 8-bit, -2 is 16-bit, -3 is float.
    int r, a, m;
    // Each number is in the scale of its own operand's type: the source in that of a, the mask in
    // that of m, before and expected in that of r. A double holds every value of the three types
    // exactly, so one row layout serves them all.
    double source;
    double mask;
    // What the result holds before the call. Every row uses 5, and expects 5 just where the mask
    // keeps, so a copy cannot be mistaken for a skipped write.
    double before;
    double expected;
};

// Test names and failure messages show the row by its name.
void PrintTo(const CopyRow& row, std::ostream* os)
{
    *os << row.name;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The 16-bit rows 129 and 130 pin where the step from 0 to 1 lies: 129 / 257 is about 0.502, yet 0
// is expected, so a plain division rounded to nearest would not pass. A float source is scaled to
// the full range of an integer result: 0.5 becomes 127.5 in 8 bits, a tie that goes to the even
// 128.
const CopyRow kCopyRows[] = {
    {"8-bit mask 1 copies", -1, -1, -1, 77, 1, 5, 77},
    {"8-bit mask 0 keeps", -1, -1, -1, 77, 0, 5, 5},
    {"16-bit mask 256 copies (whole value, not its low byte)", -1, -1, -2, 77, 256, 5, 77},
    {"float mask -0.0 keeps", -1, -1, -3, 77, -0.0, 5, 5},
    {"float mask 1e-30 copies", -1, -1, -3, 77, 1e-30, 5, 77},
    {"float mask NaN copies", -1, -1, -3, 77, kNaN, 5, 77},
    {"float mask -1 copies", -1, -1, -3, 77, -1.0, 5, 77},
    {"16-bit 129 into 8 bits", -1, -2, -1, 129, 1, 5, 0},
    {"16-bit 130 into 8 bits", -1, -2, -1, 130, 1, 5, 1},
    {"16-bit 65535 into 8 bits", -1, -2, -1, 65535, 1, 5, 255},
    {"float 1.5 into 8 bits saturates", -1, -3, -1, 1.5, 1, 5, 255},
    {"float 1.5 into 16 bits saturates", -2, -3, -1, 1.5, 1, 5, 65535},
    {"float 1.5 into float stays", -3, -3, -1, 1.5, 1, 5, 1.5},
    {"float -0.1 into 8 bits saturates", -1, -3, -1, -0.1, 1, 5, 0},
    {"float NaN into 16 bits gives 0", -2, -3, -1, kNaN, 1, 5, 0},
    {"float 0.5 into 8 bits ties to even", -1, -3, -1, 0.5, 1, 5, 128},
    {"8-bit 255 into float is exactly 1", -3, -1, -1, 255, 1, 5, 1.0},
    {"float -0.0 into float stays -0.0", -3, -3, -1, -0.0, 1, 5, -0.0},
};

// A value of a row in the type of `code`, converted as a cast converts it.
Bits fromDouble(int code, double v)
{
    // The cast drops a fraction and is undefined for NaN or a double outside the range of the
    // type, so a row may give an integer operand only numbers that fit it. Saturation is therefore
    // reached through float sources.
    if (code == -1)
        return static_cast<u8>(v);
    if (code == -2)
        return static_cast<u16>(v);
    // Floats are compared through their bits, which tells -0.0 from 0.0; comparing them as floats
    // would not.
    return bitsOf(static_cast<float>(v));
}

class MaskedCopyEdge : public ::testing::TestWithParam<CopyRow> {};

TEST_P(MaskedCopyEdge, Sample)
{
    const CopyRow& row = GetParam();
    const SmartPtr<BaseDataProcessing> op = makeCopy(row.r, row.a, row.m);
    ASSERT_TRUE(op.get() != nullptr);
    unsigned char a[8], m[8], r[8];
    // Both slots get the same source and mask although the part is one sample wide. In a row that
    // copies, a write running one sample too far would change the 5 in slot 1 and fail the last
    // check.
    for (int i = 0; i < 2; ++i) {
        OmbriTest::Coded::put(row.a, a, i, fromDouble(row.a, row.source));
        OmbriTest::Coded::put(row.m, m, i, fromDouble(row.m, row.mask));
        OmbriTest::Coded::put(row.r, r, i, fromDouble(row.r, row.before));
    }
    op->eval2(r, a, m, SizeT<int>(1, 1), 0);
    const Bits want = fromDouble(row.r, row.expected);
    const Bits got0 = OmbriTest::Coded::load(row.r, r, 0), got1 = OmbriTest::Coded::load(row.r, r, 1);
    EXPECT_TRUE(got0 == want) << "got " << show(row.r, got0) << ", expected " << show(row.r, want);
    EXPECT_TRUE(got1 == fromDouble(row.r, row.before)) << "the sample after the part was written";
}

INSTANTIATE_TEST_SUITE_P(MaskedCopyRows, MaskedCopyEdge, ::testing::ValuesIn(kCopyRows),
                         [](const ::testing::TestParamInfo<CopyRow>& info) {
                             std::string n;
                             // GoogleTest names may hold only letters, digits and underscores, so
                             // "float 1.5 into float stays" becomes float_1_5_into_float_stays.
                             // Row names must still differ after this replacement. The cast
                             // matters because isalnum is undefined for negative char values.
                             for (const char* c = info.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

struct DecisionRow {
    const char* name;
    int m;
    bool maskUniform;
    // Reaches the operation only when maskUniform is set; otherwise a null pointer is passed in
    // its place.
    double mask;
    bool sourceUniform;
    // The decision wanted: 0 when the part has to be evaluated, -2 when the result stays as it is,
    // 1 when the source is copied.
    int expected;
};

// Test names and failure messages show the row by its name.
void PrintTo(const DecisionRow& row, std::ostream* os)
{
    *os << row.name;
}

// A uniform source alone decides nothing: without a uniform mask the code stays 0, and with one
// the mask value picks between -2 and 1.
const DecisionRow kDecisionRows[] = {
    {"no uniform mask evaluates", -1, false, 0, true, 0},
    {"no uniform mask and no uniform source evaluates", -3, false, 0, false, 0},
    {"uniform 8-bit 0 keeps", -1, true, 0, false, -2},
    {"uniform 8-bit 0 keeps a uniform source's part too", -1, true, 0, true, -2},
    {"uniform 8-bit 3 copies", -1, true, 3, false, 1},
    {"uniform 16-bit 256 copies", -2, true, 256, true, 1},
    {"uniform float -0.0 keeps", -3, true, -0.0, false, -2},
    {"uniform float 1e-30 copies", -3, true, 1e-30, false, 1},
    {"uniform float NaN copies", -3, true, kNaN, false, 1},
};

class MaskedCopyDecision : public ::testing::TestWithParam<DecisionRow> {};

TEST_P(MaskedCopyDecision, Code)
{
    const DecisionRow& row = GetParam();
    const SmartPtr<BaseDataProcessing> op = makeCopy(-1, -2, row.m);
    ASSERT_TRUE(op.get() != nullptr);
    unsigned char mask[4];
    OmbriTest::Coded::put(row.m, mask, 0, fromDouble(row.m, row.mask));
    // The type has to match the source code -2 given to makeCopy above, since the operation
    // receives just an address.
    const u16 source = 1234;
    EXPECT_EQ(op->monotoneAction2(row.sourceUniform ? &source : nullptr, row.maskUniform ? mask : nullptr),
              row.expected);
}

INSTANTIATE_TEST_SUITE_P(MaskedCopyRows, MaskedCopyDecision, ::testing::ValuesIn(kDecisionRows),
                         [](const ::testing::TestParamInfo<DecisionRow>& info) {
                             std::string n;
                             for (const char* c = info.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

} // namespace

} // namespace MaskedCopyRowsTestFile
