// The fourteen blend-mode factories as one table: every supported tuple gives
// a new operation of exactly its types and mode, unsupported codes are reported
// and give nothing, and differing bottom colour and alpha types end the program.

#include <set>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "tests/common/LogCapture.h"
#include "tests/datastorage/blend/BlendModeTestSupport.h"

namespace BlendModeFactoryTestFile {

namespace {

using namespace OmbriTest::Blend;

TEST(BlendModeFactory, EveryTupleGivesItsOwnInstance)
{
    std::set<std::string> classes;
    for (const Mode& mode : allModes()) {
        for (int r : {-1, -2, -3})
            for (int x1 : {-1, -2, -3})
                for (int x2 : {-1, -2, -3})
                    for (int a2 : {-1, -2, -3}) {
                        SCOPED_TRACE(std::string(mode.name) + " (" + std::to_string(r) + ", " + std::to_string(x1) +
                                     ", " + std::to_string(x2) + ", " + std::to_string(a2) + ")");
                        SmartPtr<BaseDataProcessing> op = mode.make(r, x1, x1, x2, a2);
                        ASSERT_TRUE(op);
                        EXPECT_EQ(op->refCount(), 1);
                        const int want[] = {r, x1, x1, x2, a2};
                        for (int i = 0; i < 5; ++i)
                            EXPECT_EQ(op->argumentType(i), want[i]) << i;
                        EXPECT_EQ(op->parameter, 1.0f);
                        EXPECT_EQ(combinerOf(op).opacity, 1.0f);
                        EXPECT_FALSE(combinerOf(op).inverted);
                        const BaseDataProcessing& object = *op;
                        const std::string name = typeid(object).name();
                        EXPECT_NE(name.find(std::string("DataProcessing_") + mode.name), std::string::npos) << name;
                        classes.insert(name);
                    }
    }
    EXPECT_EQ(classes.size(), 14u * 81u) << "one class per mode and tuple";
}

TEST(BlendModeFactory, TwoCallsGiveTwoObjects)
{
    for (const Mode& mode : allModes()) {
        SmartPtr<BaseDataProcessing> a = mode.make(-1, -2, -2, -3, -1);
        SmartPtr<BaseDataProcessing> b = mode.make(-1, -2, -2, -3, -1);
        EXPECT_NE(a.get(), b.get()) << mode.name;
        a->setParameter(0.25f);
        EXPECT_EQ(combinerOf(b).opacity, 1.0f) << mode.name;
    }
}

TEST(BlendModeFactory, UnsupportedCodesAreReported)
{
    struct Case {
        int r, x1, a1, x2, a2;
        const char* message;
    } cases[] = {
        {-2, -3, -3, -1, 1, "( -2, -3, -1 ) unsupported parameters type\n"},
        {-1, -1, -1, -1, -4, "( -1, -1, -1 ) unsupported parameters type\n"},
        {-1, -4, -4, -1, -1, "( -1, -4, -1 ) unsupported parameters type\n"},
        {0, -2, -2, -3, -1, "( 0, -2, -3 ) unsupported parameters type\n"},
        {-4, -1, -1, -1, -1, "( -4, -1, -1 ) unsupported parameters type\n"},
        {-2, 0, 0, -2, -2, "( -2, 0, -2 ) unsupported parameters type\n"},
    };
    for (const Mode& mode : allModes()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mode.name) + " " + c.message);
            OmbriTest::LogCapture log;
            SmartPtr<BaseDataProcessing> op = mode.make(c.r, c.x1, c.a1, c.x2, c.a2);
            EXPECT_FALSE(op);
            EXPECT_EQ(log.criticals(), QStringList{QString::fromLatin1(c.message)});
        }
    }
}

// Each check's child is a fork of this process (as the Normal blend factory's
// checks run) while this is its only thread, as the storage tests leave it: a
// fork then holds no lock another thread took. Re-executing the test program
// for each of the 28 checks took nearly all the test's time. Any other
// thread, and each child is the program run afresh.
class BlendModeFactoryDeathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_style = GTEST_FLAG_GET(death_test_style);
        GTEST_FLAG_SET(death_test_style, ::testing::internal::GetThreadCount() == 1 ? "fast" : "threadsafe");
    }
    void TearDown() override { GTEST_FLAG_SET(death_test_style, m_style); }

private:
    std::string m_style;
};

// The bottom types are compared first, so a call with other unsupported codes
// as well is fatal too.
TEST_F(BlendModeFactoryDeathTest, DifferentBottomTypesAreFatal)
{
    for (const Mode& mode : allModes()) {
        SCOPED_TRACE(mode.name);
        EXPECT_DEATH(mode.make(-1, -1, -2, -1, -1), "Assert x1 channelType same as a1 channelType");
        EXPECT_DEATH(mode.make(7, 2, 4, 0, 0), "Assert x1 channelType same as a1 channelType");
    }
}

} // namespace

} // namespace BlendModeFactoryTestFile
