// Display forms of paths on Linux: plain file names, paths as they are, and the
// name of an item directly below a base folder.

#include <QFileInfo>

#include <gtest/gtest.h>

#include "filedialog/DisplayPath.h"

namespace DisplayPathTestFile {

using namespace Ombri::Document::FileFormat;

namespace {

TEST(DisplayPath, NamesAndPaths)
{
    struct Case {
        const char* name;
        QString path;
        QString displayName;
    };
    // None of these paths needs to exist, since the names come from the text alone. The root has
    // no last part and stands for itself.
    const Case cases[] = {
        {"a file", "/tmp/x/Photo 1.jpg", "Photo 1.jpg"},
        {"a folder", "/tmp/x/sub", "sub"},
        {"a trailing slash", "/tmp/x/sub/", "sub"},
        {"the root", "/", "/"},
        {"a path that does not exist", "/no/such/thing.tif", "thing.tif"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetDisplayName(c.path), c.displayName) << c.name;
        // The path comes back unchanged, even with its trailing slash, which only the name drops.
        EXPECT_EQ(GetDisplayPath(c.path), c.path) << c.name;
    }
    EXPECT_EQ(GetDisplayName(QFileInfo("/tmp/x/a.png")), QString("a.png"));
    // A relative path is not made absolute.
    EXPECT_EQ(GetDisplayPath("relative/a.png"), QString("relative/a.png"));
}

TEST(DisplayPath, RelativePaths)
{
    struct Case {
        const char* name;
        QString base, path, expected;
    };
    // An empty result means "not directly inside the base". It covers deeper items, the base
    // itself with or without a slash, and foreign paths. Letter case counts, so /home/U is no base
    // for /home/u/a.jpg.
    const Case cases[] = {
        {"directly inside", "/home/u", "/home/u/a.jpg", "a.jpg"},
        {"deeper down", "/home/u", "/home/u/sub/a.jpg", ""},
        {"the base itself", "/home/u", "/home/u", ""},
        {"the base with a slash", "/home/u", "/home/u/", ""},
        {"another letter case", "/home/U", "/home/u/a.jpg", ""},
        {"outside", "/home/u", "/tmp/a.jpg", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetRelativePath(c.base, c.path), c.expected) << c.name;
}

} // namespace

} // namespace DisplayPathTestFile
