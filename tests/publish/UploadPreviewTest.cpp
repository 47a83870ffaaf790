// The preview of an upload: the box side from the UI scale, the level it is
// made from (by the pyramid's real level sizes), and the picture fitted into
// the box with or without alpha.
#include <gtest/gtest.h>

#include "datastorage/planes/DataPyramid.h"
#include "publish/UploadPreview.h"
#include "tests/common/QtTestPrinters.h"

namespace UploadPreviewTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Publish;

namespace {

// The side is 200 times the scale, rounded down: 1.2549 gives 250.98 and so 250. Zero and NaN end
// at 1, so the box is never empty.
TEST(UploadPreview, SideFollowsTheScale)
{
    EXPECT_EQ(PreviewSide(1.0), 200);
    EXPECT_EQ(PreviewSide(1.5), 300);
    EXPECT_EQ(PreviewSide(1.2549), 250);
    EXPECT_EQ(PreviewSide(0.0), 1);
    EXPECT_EQ(PreviewSide(std::nan("")), 1);
}

// With side 200 the bound is 400. From 4000 the halves are 2000, 1000, 500 and 250, and 250 is the
// first to fit, which makes it level 3. For 802 the half is 401, one too many, so level 1 is
// taken.
TEST(UploadPreview, LevelIsTheFirstWhoseHalfLongerSideFitsTwiceTheBox)
{
    struct Case { const char* name; int w, h, side, level; } cases[] = {
        {"4000 x 3000 at scale 1: level 3 (longer side 500)", 4000, 3000, 200, 3},
        {"800 x 600: level 0 (half its longer side is 400)", 800, 600, 200, 0},
        {"802 x 600: level 1", 802, 600, 200, 1},
        {"portrait 3000 x 4000 at scale 1.5", 3000, 4000, 300, 2},
        {"tiny image stays on level 0", 30, 20, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataPyramid pyramid(ChannelSet::standardChannels(ColorSpace::RGB, false), ctUInt8, SizeT<int>(c.w, c.h),
                            SmartPtr<CMM::cProfile>());
        EXPECT_EQ(PreviewLevelIndex(pyramid, c.side), c.level);
    }
    // A pyramid without levels has no index to give, hence -1, and the preview made from it is a
    // null image.
    DataPyramid none;
    EXPECT_EQ(PreviewLevelIndex(none, 200), -1);
    EXPECT_TRUE(UploadPreview(none, 1.0).isNull());
}

TEST(UploadPreview, PictureFitsTheBoxAndKeepsAlpha)
{
    for (bool alpha : {true, false}) {
        SCOPED_TRACE(alpha ? "with alpha" : "without alpha");
        DataPyramid pyramid(ChannelSet::standardChannels(ColorSpace::RGB, alpha), ctUInt8, SizeT<int>(4000, 3000),
                            SmartPtr<CMM::cProfile>());
        const QImage preview = UploadPreview(pyramid, 1.0);
        // The longer side fills the box and the other keeps the 4:3 ratio: 200 x 3000 / 4000 =
        // 150.
        EXPECT_EQ(preview.size(), QSize(200, 150));
        EXPECT_EQ(preview.hasAlphaChannel(), alpha);
    }
}

} // namespace

} // namespace UploadPreviewTestFile
