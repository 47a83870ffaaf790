// The texture grid on the real driver: node layout, dirty marks, the
// per-paint budget, the fill queue, scrolling and entry sharing.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "datastorage/colorbridge/ManagerCMM.h"
#include "datastorage/planes/DataPyramid.h"
#include "gpu/GLExtensions.h"
#include "gpu/TextureCacheEntry.h"
#include "gpu/TextureGrid.h"
#include "tests/gpu/GLTestSupport.h"

namespace TextureGridTestFile {

using namespace Ombri;
using namespace Ombri::GPU;
using namespace Ombri::DataStorage;
using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace {

SmartPtr<CMM::cProfile> sRGB()
{
    return ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"));
}

const ChannelSet kRGB{Channel::Red, Channel::Green, Channel::Blue};

// An RGBA pyramid of one colour (constant tiles: cheap at any size), with a
// gradient in the rectangle `detail`.
std::unique_ptr<DataPyramid> pyramid(int w, int h, const RectT<int>& detail = RectT<int>())
{
    // The flat colour goes over the whole image first and the gradient then overwrites part of it,
    // so the two steps cannot be swapped. An empty detail rectangle leaves the pyramid in one
    // colour.
    const PixelFormat f(ChannelSet{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}, ctUInt8);
    std::unique_ptr<DataPyramid> p(new DataPyramid(f, SizeT<int>(w, h), sRGB()));
    const unsigned char colour[4] = {10, 200, 30, 255};
    fill(*p, RectT<int>(0, 0, w, h), colour, f);
    if (!detail.isEmpty()) {
        std::vector<unsigned char> data(size_t(detail.width()) * size_t(detail.height()) * 4);
        for (int y = 0; y < detail.height(); ++y)
            for (int x = 0; x < detail.width(); ++x) {
                unsigned char* px = data.data() + (size_t(y) * size_t(detail.width()) + size_t(x)) * 4;
                // The casts keep only the low eight bits, so values wrap instead of saturating: x
                // = 40, y = 0 gives 280, stored as 24. Neighbouring texels differ, which lets a
                // comparison notice data that is shifted by one.
                px[0] = static_cast<unsigned char>(x * 7 + y);
                px[1] = static_cast<unsigned char>(y * 3);
                px[2] = static_cast<unsigned char>(x ^ y);
                px[3] = static_cast<unsigned char>(255 - x);
            }
        setData(*p, detail, data.data(), unsigned(detail.width() * 4), f);
    }
    return p;
}

// Window in node units that covers a whole level, with 128 texels to a node. The division rounds
// up so that a partly used last node is included: 1000 x 700 gives 8 columns and 6 rows.
RectT<int> nodeWindow(const SizeT<int>& level)
{
    return RectT<int>(0, 0, (level.width + 127) / 128, (level.height + 127) / 128);
}

// Pure translation: elements 6 and 7 hold the x and y offsets, and the rest stays as the default
// constructor leaves it.
tAffineTransform<double> shift(double dx, double dy)
{
    tAffineTransform<double> t;
    t.m[6] = dx;
    t.m[7] = dy;
    return t;
}

class TextureGridTest : public OmbriTest::GLWidgetTest {
protected:
    // One paint at scale 1. The window counts nodes, not texels, and the result is the number of
    // nodes still waiting to be filled, so 0 means the grid is complete.
    int update(cTextureGrid& grid, const RectT<int>& window, int level, const tAffineTransform<double>& t = {})
    {
        return grid.UpdateTextures(window, level, PointT<double>(1.0, 1.0), t, Nearest, Nearest, false);
    }
};

TEST_F(TextureGridTest, NodesOfAWholeLevel)
{
    std::unique_ptr<DataPyramid> p = pyramid(1000, 700);
    withContext([&] {
        cTextureGrid grid;
        ASSERT_TRUE(grid.InitCache(p.get(), kRGB, sRGB()));
        EXPECT_EQ(grid.TextureFmt(), BGRA8);
        EXPECT_FALSE(grid.DirectCopy());
        EXPECT_EQ(update(grid, nodeWindow(SizeT<int>(1000, 700)), 0), 0);
        ASSERT_EQ(grid.Nodes().columns(), 8);
        ASSERT_EQ(grid.Nodes().rows(), 6);
        // The last column and row hold only what is left of the image: 1000 - 7 * 128 = 104 texels
        // across and 700 - 5 * 128 = 60 down.
        EXPECT_EQ(grid.Nodes().at(7, 0).texelSize, (SizeT<int>(104, 128)));
        EXPECT_EQ(grid.Nodes().at(0, 5).texelSize, (SizeT<int>(128, 60)));
        EXPECT_EQ(grid.Nodes().at(7, 5).screen, (RectT<int>(896, 640, 1000, 700)));
        EXPECT_EQ(grid.Nodes().at(7, 5).corners[2].x, 1000.f);
        for (cTextureGrid::sNodeInfo& n : grid.Nodes())
            EXPECT_EQ(n.flags, 1);
        EXPECT_TRUE(grid.IsResourcesGPU());
        grid.CleanupGPU();
        EXPECT_FALSE(grid.IsResourcesGPU());
        // Dropping the GPU resources makes all 8 * 6 nodes count as unfilled again, while the grid
        // itself keeps its layout.
        EXPECT_EQ(grid.NodesToFill(), 48);
    });
}

TEST_F(TextureGridTest, ChangedRegionAtLevelOne)
{
    std::unique_ptr<DataPyramid> p = pyramid(1000, 700);
    withContext([&] {
        cTextureGrid grid;
        ASSERT_TRUE(grid.InitCache(p.get(), kRGB, sRGB()));
        update(grid, nodeWindow(p->level(1).size), 1);
        ASSERT_EQ(grid.Nodes().columns(), 4);
        ASSERT_EQ(grid.NodesToFill(), 0);
        // Emptied first so that nothing recorded while the pyramid was being built can add to the
        // marks checked here.
        p->changedRegion.clear();
        // The region is given in level 0 pixels while the grid shows level 1. At half size,
        // 200..300 becomes 100..150, which crosses the node border at 128, so columns 0 and 1 of
        // the first row lose their filled flag and column 2 keeps it.
        p->changedRegion.add(RectT<int>(200, 0, 300, 10));
        grid.MarkPartialDirty(3);
        EXPECT_EQ(grid.NodesToFill(), 2);
        EXPECT_EQ(grid.Nodes().at(0, 0).flags, 0);
        EXPECT_EQ(grid.Nodes().at(1, 0).flags, 0);
        EXPECT_EQ(grid.Nodes().at(2, 0).flags, 1);
        EXPECT_EQ(grid.Nodes().at(0, 1).flags, 1);
        // The same marks again: only filled nodes count.
        grid.MarkPartialDirty(4);
        EXPECT_EQ(grid.NodesToFill(), 2);
    });
}

// One clock movement and the budget expected after it. The rate in each name is roughly 40 * 33333
// / ticks, the number of fills that fit into 33333 clock units: 44444 ticks give 30.
struct BudgetCase {
    const char* name;
    long long ticks; // clock movement over the 40 fills
    int budget;
};

class GridBudgetTest : public TextureGridTest, public ::testing::WithParamInterface<BudgetCase> {};

// The expected budgets show how a measurement is taken up from a start of 40. A rate of 60 is
// adopted as it is, 30 moves the budget halfway to 35, 15 and 2 leave it at 40, and 900 or a clock
// that did not move ends at the upper limit of 500.
TEST_P(GridBudgetTest, AdaptsToTheMeasuredRate)
{
    const BudgetCase& c = GetParam();
    std::unique_ptr<DataPyramid> p = pyramid(2048, 1024);
    withContext([&] {
        cTextureGrid grid;
        long long now = 1000;
        bool second = false;
        // Readings alternate between a start and an end value, so a pair of them is exactly
        // c.ticks apart whatever the machine's speed. The flag is captured by reference, so an odd
        // number of readings would turn the next pair round.
        grid.SetClock([&] {
            const long long v = second ? now + c.ticks : now;
            second = !second;
            return v;
        });
        grid.SetBudget(40);
        ASSERT_TRUE(grid.InitCache(p.get(), kRGB, sRGB()));
        // 2048 x 1024 makes 16 * 8 = 128 nodes. The paint stops after its budget of 40 and reports
        // the other 88.
        EXPECT_EQ(update(grid, nodeWindow(SizeT<int>(2048, 1024)), 0), 128 - 40);
        EXPECT_EQ(grid.Budget(), c.budget);
    });
}

INSTANTIATE_TEST_SUITE_P(Budget, GridBudgetTest,
                         ::testing::Values(BudgetCase{"Rate15", 88888, 40}, BudgetCase{"Rate30", 44444, 35},
                                           BudgetCase{"Rate60", 22222, 60}, BudgetCase{"Rate900", 1481, 500},
                                           BudgetCase{"Rate2", 666665, 40}, BudgetCase{"ClockStood", 0, 500}),
                         [](const ::testing::TestParamInfo<BudgetCase>& i) { return std::string(i.param.name); });

// No budget is set here, so the first paint fills all 100 nodes at once and the budget comes from
// that measurement.
TEST_F(TextureGridTest, FirstFullFillMeasuresTheBudget)
{
    std::unique_ptr<DataPyramid> p = pyramid(1280, 1280);
    withContext([&] {
        cTextureGrid grid;
        long long now = 0;
        grid.SetClock([&] { return now += 50000; }); // each reading 50 ms later
        ASSERT_TRUE(grid.InitCache(p.get(), kRGB, sRGB()));
        EXPECT_EQ(update(grid, nodeWindow(SizeT<int>(1280, 1280)), 0), 0);
        // 100 * 33333 / 50000 is 66 in integer division, so the lower bound of 5 in this
        // expression does not take effect.
        EXPECT_EQ(grid.Budget(), 100 * 33333 / 50000 < 5 ? 5 : 100 * 33333 / 50000);
    });
}

TEST_F(TextureGridTest, QueueFromTheCentreAndFromTheScrolledInColumn)
{
    std::unique_ptr<DataPyramid> p = pyramid(1408, 1280);
    withContext([&] {
        cTextureGrid grid;
        grid.SetBudget(20);
        grid.SetClock([] { return 0ll; });
        ASSERT_TRUE(grid.InitCache(p.get(), kRGB, sRGB()));
        // The image is 11 columns wide and the window shows 10, which leaves one column to scroll
        // in later.
        const RectT<int> window(0, 0, 10, 10);
        grid.InitGrid(window, RectT<int>(0, 0, 1408, 1280), 0, PointT<double>(1, 1), tAffineTransform<double>(), Nearest,
                      Nearest);
        ASSERT_EQ(grid.Queue().size(), 100u);
        // The middle of a 10 x 10 window is a corner shared by four nodes. The one at column 4,
        // row 4 is expected first, and the keys must not fall from there on.
        EXPECT_EQ(grid.Queue().front().area, (RectT<int>(4 * 128, 4 * 128, 5 * 128, 5 * 128)));
        for (size_t i = 1; i < grid.Queue().size(); ++i)
            EXPECT_LE(grid.Queue()[i - 1].key, grid.Queue()[i].key);
        // One paint fills 20 (the clock stood still: the budget rises to 500 after).
        grid.SetClock([] { static long long t = 0; return t += 100000; });
        EXPECT_EQ(update(grid, window, 0), 80);
        // Fill everything, then scroll one column to the right.
        grid.SetBudget(1000);
        // Repeated until nothing waits, since scrolling is only checked properly from a full grid:
        // an unfilled node would add to the ten counted below.
        while (update(grid, window, 0) > 0) {
        }
        // Remembers the texture objects of the column about to leave the window, to find out
        // afterwards where they went.
        std::vector<const cTexture2D*> leftColumn;
        for (int r = 0; r < 10; ++r)
            leftColumn.push_back(grid.Nodes().at(0, r).texture.get());
        const cTexture2D* kept = grid.Nodes().at(5, 5).texture.get();
        const unsigned keptName = kept->GLName();
        grid.SetBudget(3);
        const RectT<int> scrolled(1, 0, 11, 10);
        // The window moves one node to the right and the transform moves the picture 128 pixels
        // left to match. Nodes().at() counts from the window's corner, so what was column 5 is now
        // column 4.
        grid.InitGrid(scrolled, RectT<int>(0, 0, 1408, 1280), 0, PointT<double>(1, 1), shift(-128, 0), Nearest, Nearest);
        EXPECT_EQ(grid.NodesToFill(), 10);
        // A node that stays visible takes its texture along, both the object and the GL name, and
        // remains filled. Only the ten nodes of the new column need data.
        EXPECT_EQ(grid.Nodes().at(4, 5).texture.get(), kept);
        EXPECT_EQ(kept->GLName(), keptName);
        EXPECT_EQ(grid.Nodes().at(4, 5).flags, 1);
        // The new right column must reuse the textures of the old left one instead of creating
        // more. Which row gets which texture is left open, hence the search.
        for (int r = 0; r < 10; ++r)
            EXPECT_NE(std::find(leftColumn.begin(), leftColumn.end(), grid.Nodes().at(9, r).texture.get()),
                      leftColumn.end())
                << r;
        ASSERT_EQ(grid.Queue().size(), 10u);
        // Areas are in level texels, not relative to the window, so the new column is column 10.
        // Filling begins at its middle, row 4.
        EXPECT_EQ(grid.Queue().front().area, (RectT<int>(10 * 128, 4 * 128, 11 * 128, 5 * 128)));
    });
}

TEST_F(TextureGridTest, ViewMoveTouchesNoTexture)
{
    std::unique_ptr<DataPyramid> p = pyramid(300, 200);
    withContext([&] {
        cTextureGrid grid;
        ASSERT_TRUE(grid.InitCache(p.get(), kRGB, sRGB()));
        update(grid, nodeWindow(SizeT<int>(300, 200)), 0);
        const unsigned name = grid.Nodes().at(1, 1).texture->GLName();
        // Sets the second flag bit by hand so that the next update has something to clear.
        grid.Nodes().at(1, 1).flags |= 2;
        EXPECT_EQ(update(grid, nodeWindow(SizeT<int>(300, 200)), 0, shift(17, -5)), 0);
        EXPECT_EQ(grid.Nodes().at(1, 1).texture->GLName(), name);
        EXPECT_EQ(grid.Nodes().at(1, 1).flags, 1); // filled, drawn bit cleared
        EXPECT_EQ(grid.Nodes().at(1, 1).corners[0].x, 128.f + 17.f);
        EXPECT_EQ(grid.Nodes().at(1, 1).corners[0].y, 128.f - 5.f);
        Detail::tRegion<int> region;
        grid.AddDirtyBackground(region, RectT<int>(0, 0, 1000, 1000));
        // The grid covers 17..317 by -5..195 after the shift, and the given rectangle cuts the top
        // off at 0.
        EXPECT_EQ(region.bounds(), (RectT<int>(17, 0, 317, 195)));
    });
}

TEST_F(TextureGridTest, ChannelOrProfileChangeReinitialisesTheEntry)
{
    std::unique_ptr<DataPyramid> p = pyramid(300, 200);
    withContext([&] {
        cTextureGrid grid;
        ASSERT_TRUE(grid.InitCache(p.get(), kRGB, sRGB()));
        EXPECT_EQ(grid.Entry()->mode, 0u);
        // The entry is marked before the channels change, and the same grid then shows green
        // through it with a two-component texture format.
        grid.MarkFullDirty(0);
        ASSERT_TRUE(grid.InitCache(p.get(), ChannelSet{Channel::Green}, sRGB()));
        EXPECT_EQ(grid.Entry()->displayed, ChannelSet{Channel::Green});
        EXPECT_EQ(grid.TextureFmt(), LA8);
        grid.MarkFullDirty(0);
        ASSERT_TRUE(grid.InitCache(p.get(), kRGB, sRGB()));
        // Another display profile object, with no mark at all: the entry
        // follows it and converts.
        SmartPtr<CMM::cProfile> other = CMM::cProfile::Create_sRGB();
        ASSERT_TRUE(grid.InitCache(p.get(), kRGB, other));
        EXPECT_EQ(grid.Entry()->displayProfile.get(), other.get());
        EXPECT_EQ(grid.Entry()->mode, 1u);
    });
}

// Entries are shared between grids that show the same channels of the same pyramid and kept apart
// otherwise, so changing one grid's channels must not alter what another displays.
TEST_F(TextureGridTest, GridsShowingOtherChannelsKeepTheirOwnEntries)
{
    std::unique_ptr<DataPyramid> p = pyramid(300, 200);
    withContext([&] {
        cTextureGrid red, green, same;
        ASSERT_TRUE(red.InitCache(p.get(), ChannelSet{Channel::Red}, sRGB()));
        ASSERT_TRUE(green.InitCache(p.get(), ChannelSet{Channel::Green}, sRGB()));
        EXPECT_NE(red.Entry(), green.Entry());
        EXPECT_EQ(red.Entry()->displayed, ChannelSet{Channel::Red});
        EXPECT_EQ(green.Entry()->displayed, ChannelSet{Channel::Green});
        ASSERT_TRUE(same.InitCache(p.get(), ChannelSet{Channel::Red}, sRGB()));
        EXPECT_EQ(same.Entry(), red.Entry());
        // A lone grid takes its one-channel entry over for another channel.
        green.MarkFullDirty(0);
        ASSERT_TRUE(green.InitCache(p.get(), ChannelSet{Channel::Blue}, sRGB()));
        EXPECT_EQ(green.Entry()->displayed, ChannelSet{Channel::Blue});
        EXPECT_EQ(red.Entry()->displayed, ChannelSet{Channel::Red});
    });
    // Taken once the grids above are destroyed. Comparing with this count instead of a fixed
    // number keeps the check valid when the list is not empty.
    const size_t before = cTextureGrid::EntryList().size();
    {
        cTextureGrid g;
        g.InitCache(p.get(), kRGB, sRGB());
        EXPECT_EQ(cTextureGrid::EntryList().size(), before + 1);
    }
    // The entry leaves the list together with the last grid that used it.
    EXPECT_EQ(cTextureGrid::EntryList().size(), before);
}

TEST_F(TextureGridTest, NodeTexturesHoldTheirAreasAndRepeatTheLastTexels)
{
    // The gradient covers the whole of the checked node, 256..300 by 128..200, so a misplaced
    // texel shows up as a different value; a flat colour would hide it.
    std::unique_ptr<DataPyramid> p = pyramid(300, 200, RectT<int>(200, 100, 300, 200));
    withContext([&] {
        cTextureGrid grid;
        ASSERT_TRUE(grid.InitCache(p.get(), kRGB, sRGB()));
        update(grid, nodeWindow(SizeT<int>(300, 200)), 0);
        const cTextureGrid::sNodeInfo& node = grid.Nodes().at(2, 1);
        ASSERT_EQ(node.texelSize, (SizeT<int>(44, 72)));
        std::vector<unsigned> tex(128 * 128);
        node.texture->Bind();
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // Reads each texel as one 32-bit word, the same layout GetData is expected to deliver, so
        // the two buffers can be compared word by word.
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, tex.data());
        std::vector<unsigned> want(44 * 72);
        // The reference has only the 44 x 72 used texels, with rows packed tightly at 44 * 4
        // bytes. Clamping the coordinates yields the expected padding: texel (100, 90) must equal
        // the one at (43, 71).
        ASSERT_TRUE(grid.Entry()->GetData(0, RectT<int>(256, 128, 300, 200), want.data(), 44 * 4));
        int wrong = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                wrong += tex[size_t(y) * 128 + size_t(x)] != want[size_t(std::min(y, 71)) * 44 + size_t(std::min(x, 43))];
        EXPECT_EQ(wrong, 0);
    });
}

// The other thread burns 150 ms while this one waits in join and then sleeps for 50 ms. A wall
// clock would advance by about 200000 and a clock for the whole process by about 150000, both
// above the limit of 60000.
TEST(GridClock, CountsTheCallingThreadOnly)
{
    const long long start = cTextureGrid::ThreadCpuClock();
    std::thread busy([] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
        volatile unsigned x = 0;
        while (std::chrono::steady_clock::now() < end)
            x = x + 1;
    });
    busy.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_LT(cTextureGrid::ThreadCpuClock() - start, 60000);
}

} // namespace

} // namespace TextureGridTestFile
