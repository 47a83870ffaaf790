// The operation interface, its operand records and the factories by sample type.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "datastorage/processing/BaseDataProcessing.h"
#include "datastorage/core/Channel.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/processing/DataProcessingArgument.h"
#include "datastorage/processing/DataProcessingFactory.h"
#include "datastorage/processing/DataProcessingResult.h"
#include "datastorage/processing/DataProcessing_alpha_dissolve.h"
#include "tests/common/LogCapture.h"
#include "tests/datastorage/TileDriverTestSupport.h"

namespace DataProcessingTestFile {

using namespace Ombri::DataStorage;
using Ombri::PointT;
using Ombri::RectT;
using Ombri::SizeT;
using Ombri::SmartPtr;
using Ombri::Detail::tRegion;

namespace {

// The three sample-type codes the factories accept. Nested loops over this table give 27 triples
// for the three-code factories and 81 quadruples for ipol5, so a code added here multiplies the
// cases of both tests.
const int kCodes[] = {-1, -2, -3};

// An operation that keeps every default of the base.
class PlainOp : public BaseDataProcessing {
public:
    // Operand 0 is the result. Every other index answers 0, which is none of the sample-type codes
    // and is also what the factories' operations answer for an index outside their operands.
    int argumentType(int index) const override { return index == 0 ? ctUInt8 : 0; }
};

TEST(DataProcessingBase, Defaults)
{
    PlainOp op;
    // The values compared here can be held exactly in a float, so plain equality is enough. 1.75
    // and -3 both lie outside 0..1, which makes a clamp or a wrap in the base visible.
    EXPECT_EQ(op.parameter, 0.0f);
    EXPECT_FALSE(op.inverted);
    EXPECT_FALSE(op.isTrivial());
    op.setParameter(1.75f);
    EXPECT_EQ(op.parameter, 1.75f);
    op.setParameter(-3.0f);
    EXPECT_EQ(op.parameter, -3.0f) << "the base stores the parameter unchanged";
}

// The base decision: FillOneSample when every pointer is set, Evaluate otherwise.
TEST(DataProcessingBase, MonotoneActionsOfEveryArity)
{
    PlainOp op;
    // The sample behind the pointer is 0 on purpose: the base decides by whether a pointer is set,
    // not by the value it points to. A null pointer stands for an operand that is not uniform.
    const int v = 0;
    const void* p = &v;
    struct Case {
        const char* name;
        // The second pointer is repeated for every operand after the first, so (p, nullptr) at
        // arity 3 becomes (p, nullptr, nullptr).
        std::function<int(const void*, const void*)> call;  // (pointer for the first, pointer for the others)
        int arity;
    };
    // The lambdas hold op by reference, so op has to stay declared before this table and outlive
    // it.
    const std::vector<Case> cases = {
        {"1", [&](const void* a, const void*) { return op.monotoneAction1(a); }, 1},
        {"2", [&](const void* a, const void* b) { return op.monotoneAction2(a, b); }, 2},
        {"3", [&](const void* a, const void* b) { return op.monotoneAction3(a, b, b); }, 3},
        {"4", [&](const void* a, const void* b) { return op.monotoneAction4(a, b, b, b); }, 4},
        {"5", [&](const void* a, const void* b) { return op.monotoneAction5(a, b, b, b, b); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("arity ") + c.name);
        EXPECT_EQ(c.call(p, p), BaseDataProcessing::FillOneSample);
        EXPECT_EQ(c.call(nullptr, p), BaseDataProcessing::Evaluate);
        EXPECT_EQ(c.call(nullptr, nullptr), BaseDataProcessing::Evaluate);
        // With one operand the second pointer is ignored and (p, nullptr) would still give
        // FillOneSample, so this check starts at arity 2.
        if (c.arity > 1) {
            EXPECT_EQ(c.call(p, nullptr), BaseDataProcessing::Evaluate);
        }
    }
    // The table sets or clears all later pointers together. These two calls clear just one, the
    // last of five and the middle of three, to show that a single null is enough for Evaluate.
    EXPECT_EQ(op.monotoneAction5(p, p, p, p, nullptr), BaseDataProcessing::Evaluate);
    EXPECT_EQ(op.monotoneAction3(p, nullptr, p), BaseDataProcessing::Evaluate);
}

TEST(DataProcessingBase, EvaluationsDoNothing)
{
    PlainOp op;
    // The result and all operands share this one buffer, and the comparison at the end covers all
    // 4096 bytes, so a changed byte anywhere in the tile fails the test.
    std::vector<uint8_t> buf(64 * 64, 0x5a);
    const uint8_t* a = buf.data();
    // A whole tile is passed as one run of 4096 samples in a single row rather than as 64 rows of
    // 64.
    const SizeT<int> size(64 * 64, 1);
    op.eval1(buf.data(), a, size, 0);
    op.eval2(buf.data(), a, a, size, 0);
    op.eval3(buf.data(), a, a, a, size, 0);
    op.eval4(buf.data(), a, a, a, a, size, 0);
    op.eval5(buf.data(), a, a, a, a, a, size, 0);
    EXPECT_EQ(buf, std::vector<uint8_t>(64 * 64, 0x5a));
}

TEST(DataProcessingOperands, ResultRecordCopiesTheRegion)
{
    DataChannel c(SizeT<int>(10, 10), ctUInt8);
    tRegion<int> region;
    region.add(RectT<int>(1, 2, 3, 4));
    DataProcessingResult r(c, region);
    // The region grows after the record was made. The record still counting one rectangle proves
    // that it holds its own copy, whereas the channel is held by address and so must outlive the
    // record.
    region.add(RectT<int>(5, 5, 9, 9));
    EXPECT_EQ(r.channel, &c);
    EXPECT_FALSE(r.fill);
    EXPECT_EQ(r.fillValue, 0);
    // This has to stop the test on failure, because the next line reads element 0.
    ASSERT_EQ(r.region.count(), 1);
    EXPECT_TRUE(r.region[0] == RectT<int>(1, 2, 3, 4));
}

TEST(DataProcessingOperands, ArgumentRecord)
{
    DataChannel c(SizeT<int>(10, 10), ctUInt8);
    const DataProcessingArgument a(c, PointT<int>(10, 20));
    EXPECT_EQ(a.channel, &c);
    EXPECT_TRUE(a.offset == PointT<int>(10, 20));
    const DataProcessingArgument b(c);
    EXPECT_TRUE(b.offset == PointT<int>(0, 0));
}

// ---- Factories -----------------------------------------------------------------------------

using Factory3 = SmartPtr<BaseDataProcessing> (*)(int, int, int);

// One three-code factory with the parameter its operations are expected to hold straight after
// construction.
struct Family3 {
    const char* name;
    Factory3 make;
    float parameter;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. ipol5 is left to a test of its own, as it takes four codes and starts with
// parameter 1.
const std::vector<Family3>& builtFamilies()
{
    static const std::vector<Family3> families = {
        {"mul", &GetDataProcessing_mul, 0.0f},
        {"add", &GetDataProcessing_add, 0.0f},
        {"sub", &GetDataProcessing_sub, 0.0f},
        {"copy_not_zero", &GetDataProcessing_copy_not_zero, 0.0f},
    };
    return families;
}

TEST(DataProcessingFactory, EveryCombinationOfThreeCodes)
{
    // Four families times 27 triples make 108 operations, each traced by family name and codes.
    for (const Family3& f : builtFamilies()) {
        for (int r : kCodes)
            for (int a : kCodes)
                for (int b : kCodes) {
                    SCOPED_TRACE(std::string(f.name) + " (" + std::to_string(r) + ", " + std::to_string(a) + ", " +
                                 std::to_string(b) + ")");
                    SmartPtr<BaseDataProcessing> op = f.make(r, a, b);
                    ASSERT_TRUE(op);
                    // A count of 1 means the returned pointer is the sole owner. A factory that
                    // kept a reference of its own would show 2 here, and the operation would
                    // outlive its user.
                    EXPECT_EQ(op->refCount(), 1);
                    EXPECT_EQ(op->argumentType(0), r);
                    EXPECT_EQ(op->argumentType(1), a);
                    EXPECT_EQ(op->argumentType(2), b);
                    // The valid indices are 0 to 2. One past the end and one before the start must
                    // both be answered with 0 instead of being used to look something up.
                    EXPECT_EQ(op->argumentType(3), 0);
                    EXPECT_EQ(op->argumentType(-1), 0);
                    EXPECT_EQ(op->parameter, f.parameter);
                    EXPECT_FALSE(op->inverted);
                }
    }
}

// The message is the complete critical log text, with its trailing newline, since it is compared
// as a whole.
struct UnsupportedCase {
    const char* name;
    std::function<SmartPtr<BaseDataProcessing>()> make;
    const char* message;
};

TEST(DataProcessingFactory, UnsupportedCodesLogAndGiveNull)
{
    // Each row has exactly one bad code, placed at a different position where the factory has
    // several. The messages show at most three codes: ipol5 and ipol3 leave out their fourth even
    // when it is the bad one, and alpha_dissolve shows its two codes but not the seed, so the 7 is
    // absent.
    const std::vector<UnsupportedCase> cases = {
        {"mul, 64-bit float second argument", [] { return GetDataProcessing_mul(-1, -1, -4); },
         "( -1, -1, -4 ) unsupported parameters type\n"},
        {"add, raw element size as result", [] { return GetDataProcessing_add(4, -1, -1); },
         "( 4, -1, -1 ) unsupported parameters type\n"},
        {"sub, code 0 in the middle", [] { return GetDataProcessing_sub(-2, 0, -3); },
         "( -2, 0, -3 ) unsupported parameters type\n"},
        {"copy_not_zero, bad mask", [] { return GetDataProcessing_copy_not_zero(-3, -3, -5); },
         "( -3, -3, -5 ) unsupported parameters type\n"},
        {"alpha_dissolve, bad alpha", [] { return GetDataProcessing_alpha_dissolve(-1, -4, 7); },
         "( -1, -4 ) unsupported parameters type\n"},
        {"alpha_dissolve, bad result", [] { return GetDataProcessing_alpha_dissolve(2, -1, 0); },
         "( 2, -1 ) unsupported parameters type\n"},
        {"ipol5, bad weight shows the first three codes", [] { return GetDataProcessing_ipol5(-1, -2, -3, -4); },
         "( -1, -2, -3 ) unsupported parameters type\n"},
        {"ipol5, bad result", [] { return GetDataProcessing_ipol5(-4, -1, -1, -1); },
         "( -4, -1, -1 ) unsupported parameters type\n"},
        {"ipol5, bad first pair", [] { return GetDataProcessing_ipol5(-1, 1, -1, -1); },
         "( -1, 1, -1 ) unsupported parameters type\n"},
        {"ipol5, bad second pair", [] { return GetDataProcessing_ipol5(-3, -3, 0, -2); },
         "( -3, -3, 0 ) unsupported parameters type\n"},
        {"alpha_blend, 64-bit float result", [] { return GetDataProcessing_alpha_blend(-4, -1, -1); },
         "( -4, -1, -1 ) unsupported parameters type\n"},
        {"ipol3, bad factor shows the first three codes", [] { return GetDataProcessing_ipol3(-2, -1, -3, 0); },
         "( -2, -1, -3 ) unsupported parameters type\n"},
    };
    for (const UnsupportedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture is made anew for each row and before the factory runs. The list compared
        // below therefore holds this row's messages alone, and a second message would fail as
        // surely as a missing one.
        OmbriTest::LogCapture log;
        SmartPtr<BaseDataProcessing> op = c.make();
        EXPECT_FALSE(op);
        EXPECT_EQ(log.criticals(), QStringList{QString::fromLatin1(c.message)});
    }
}

TEST(DataProcessingFactory, DissolveSeedAndDefaults)
{
    struct Case {
        const char* name;
        int seed;
        int want;
    };
    // Seed 0 is replaced by 1 because the threshold formula multiplies the seed by a term made
    // from the tile index. With 0 that product vanishes and every tile would get the same pattern.
    // Negative seeds are kept as they are.
    for (const Case& c : {Case{"seed 0 keeps 1", 0, 1}, Case{"seed 7", 7, 7}, Case{"negative seed", -5, -5}}) {
        for (int r : kCodes)
            for (int a : kCodes) {
                SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(r) + ", " + std::to_string(a) + ")");
                SmartPtr<BaseDataProcessing> op = GetDataProcessing_alpha_dissolve(r, a, c.seed);
                ASSERT_TRUE(op);
                EXPECT_EQ(op->refCount(), 1);
                EXPECT_EQ(op->argumentType(0), r);
                EXPECT_EQ(op->argumentType(1), a);
                EXPECT_EQ(op->argumentType(2), 0);
                EXPECT_EQ(op->parameter, 0.0f);
                // The seed is visible through the class made for the codes.
                int seed = 0;
                // static_cast checks nothing at run time, so the template arguments must repeat
                // the codes in the condition. The seed is compared for these two classes; the
                // other seven pairs leave the iteration at the continue.
                if (r == -1 && a == -1)
                    seed = static_cast<DataProcessing_alpha_dissolve<-1, -1>*>(op.get())->seed;
                else if (r == -3 && a == -2)
                    seed = static_cast<DataProcessing_alpha_dissolve<-3, -2>*>(op.get())->seed;
                else
                    continue;
                EXPECT_EQ(seed, c.want);
            }
    }
    using Dissolve23 = DataProcessing_alpha_dissolve<-2, -3>;
    // Here dynamic_cast does check the class at run time, which shows that the factory takes the
    // result code first and the alpha code second.
    const SmartPtr<BaseDataProcessing> other = GetDataProcessing_alpha_dissolve(-2, -3, 0);
    EXPECT_NE(dynamic_cast<Dissolve23*>(other.get()), nullptr);
}

TEST(DataProcessingFactory, Ipol5EveryCombinationOfFourCodes)
{
    for (int r : kCodes)
        for (int a : kCodes)
            for (int b : kCodes)
                for (int w : kCodes) {
                    SCOPED_TRACE("(" + std::to_string(r) + ", " + std::to_string(a) + ", " + std::to_string(b) +
                                 ", " + std::to_string(w) + ")");
                    SmartPtr<BaseDataProcessing> op = GetDataProcessing_ipol5(r, a, b, w);
                    ASSERT_TRUE(op);
                    EXPECT_EQ(op->refCount(), 1);
                    // Four codes describe six operands: the result, two operands of type a, two of
                    // type b and the weight. Codes (-1, -2, -3, -1) give -1, -2, -2, -3, -3, -1
                    // for indices 0 to 5.
                    const int want[] = {r, a, a, b, b, w};
                    for (int i = 0; i < 6; ++i)
                        EXPECT_EQ(op->argumentType(i), want[i]) << "operand " << i;
                    EXPECT_EQ(op->argumentType(6), 0);
                    EXPECT_EQ(op->argumentType(-1), 0);
                    // Unlike the three-code families above, which start at 0, ipol5 starts at 1.
                    EXPECT_EQ(op->parameter, 1.0f);
                    EXPECT_FALSE(op->inverted);
                    op->setParameter(1.5f);
                    EXPECT_EQ(op->parameter, 1.5f) << "stored unchanged";
                }
}

} // namespace

} // namespace DataProcessingTestFile
