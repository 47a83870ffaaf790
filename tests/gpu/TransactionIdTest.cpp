/*
 * Checks that NextTransactionId steps through the ints in order, wraps from the largest to the
 * smallest and passes over 0 on the way back up.
 */
#include <gtest/gtest.h>

#include <climits>

#include "gpu/TransactionId.h"

namespace TransactionIdTestFile {

namespace {

using Ombri::GPU::NextTransactionId;

TEST(TransactionId, RunsThroughEveryIntButZero)
{
    struct Row {
        const char* name;
        int previous;
        int next;
    };
    const Row rows[] = {
        {"first stamp", 0, 1},
        {"counting up", 41, 42},
        {"after the largest int", INT_MAX, INT_MIN},
        {"after the smallest int", INT_MIN, INT_MIN + 1},
        {"negative", -1000, -999},
        {"before -1", -2, -1},
        {"after -1, skipping 0", -1, 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(NextTransactionId(row.previous), row.next) << row.name;

    // A walk across both turning points never meets 0.
    int id = INT_MAX - 3;
    // From INT_MAX - 3, three steps reach INT_MAX, the fourth wraps to INT_MIN and four more end
    // at INT_MIN + 4.
    for (int i = 0; i < 8; ++i) {
        id = NextTransactionId(id);
        ASSERT_NE(id, 0);
    }
    EXPECT_EQ(id, INT_MIN + 4);
    id = -4;
    // -4 goes to -3, -2, -1 and then straight to 1.
    for (int i = 0; i < 4; ++i)
        id = NextTransactionId(id);
    EXPECT_EQ(id, 1);
    static_assert(NextTransactionId(INT_MAX) == INT_MIN, "usable in constant expressions");
}

} // namespace

} // namespace TransactionIdTestFile
