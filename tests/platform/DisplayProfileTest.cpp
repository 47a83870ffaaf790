/*
 * Checks how a screen's colour profile is found: the X property name made from a screen number,
 * the process-wide source that can be swapped, and the empty result where no profile can be had.
 * The installed source is shared state, so the test that replaces it puts back what it found.
 */
#include <gtest/gtest.h>

#include "platform/DisplayProfile.h"

namespace DisplayProfileTestFile {

namespace {

using namespace Ombri::Platform;

class Fixed final : public DisplayProfileSource
{
public:
    QByteArray screenProfile(int) override { return QByteArrayLiteral("bytes"); }
};

TEST(DisplayProfileSource, PropertyNamesPerScreen)
{
    // Screen 0 takes the bare name; from 1 on the number is appended, so 12 gives _ICC_PROFILE_12.
    const std::pair<int, const char*> rows[] = {
        {0, "_ICC_PROFILE"}, {1, "_ICC_PROFILE_1"}, {2, "_ICC_PROFILE_2"}, {12, "_ICC_PROFILE_12"}};
    for (const auto& row : rows)
        EXPECT_EQ(XDisplayProfileSource::propertyName(row.first), QByteArray(row.second)) << row.first;
}

TEST(DisplayProfileSource, InstalledSourceReplacesTheDisplayUntilRemoved)
{
    // Clearing first puts the built-in source in force, whatever was installed before; the nullptr
    // expected below depends on it.
    DisplayProfileSource* before = setDisplayProfileSource(nullptr);
    DisplayProfileSource& display = displayProfileSource();
    Fixed fixed;
    EXPECT_EQ(setDisplayProfileSource(&fixed), nullptr);
    EXPECT_EQ(&displayProfileSource(), &fixed);
    EXPECT_EQ(displayProfileSource().screenProfile(3), QByteArrayLiteral("bytes"));
    EXPECT_EQ(setDisplayProfileSource(nullptr), &fixed);
    EXPECT_EQ(&displayProfileSource(), &display);
    setDisplayProfileSource(before);
}

// No X server under that name: nothing, quietly.
TEST(DisplayProfileSource, MissingDisplayGivesNothing)
{
    XDisplayProfileSource nowhere(QByteArrayLiteral(":4093"));
    EXPECT_TRUE(nowhere.screenProfile(0).isEmpty());
    EXPECT_TRUE(nowhere.screenProfile(1).isEmpty());
    XDisplayProfileSource any;
    EXPECT_TRUE(any.screenProfile(-1).isEmpty());
}

} // namespace

} // namespace DisplayProfileTestFile
