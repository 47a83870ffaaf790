// The Prepress core: restoring, the tone and overlay alone, the formula
// against blurs the test makes itself, rectangles at and beyond the border,
// blocks and bands against the whole-image pass, RGB with Alpha, CMYK through
// Lab, non-finite samples and records, cancels, and the GPU route's seam.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "datastorage/imaging/GaussBlur.h"
#include "datastorage/planes/DataPalette.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "modes/fastclx/FastClxCore.h"
#include "modes/fastclx/HalfCurve.h"
#include "tests/modes/ModesTestSupport.h"
#include "tests/modes/ShadowTestSupport.h"

namespace FastClxCoreTestFile {

using namespace Ombri;
using namespace Ombri::Document::Filters;
using namespace ShadowTest;
using Ombri::DataStorage::ctFloat;
using Ombri::DataStorage::ctUInt16;
using Ombri::DataStorage::ctUInt8;
using Ombri::DataStorage::DataPyramid;
using Ombri::DataStorage::ProgressData;

namespace {

// The values go in by position, so this relies on the record declaring radius, amount, shadows and
// highlights in that order; a reordered struct would still compile and quietly change every case
// below.
s_FastClxOpt rec(float r, float a, float s, float h)
{
    return s_FastClxOpt{r, a, s, h};
}

// A photo-like channel scaled to the sample type (`scale` 255, 65535 or 1).
std::vector<double> photo(int w, int h, unsigned seed, double scale)
{
    const std::vector<float> v = ModesTest::photoLike(w, h, seed);
    std::vector<double> out(v.size());
    // Scaled samples are rounded to whole numbers, as an integer plane holds them: 0.25 at scale
    // 255 is 63.75 and becomes 64. At scale 1 the value is passed on unrounded, since rounding
    // would leave only whole numbers such as 0 and 1.
    for (size_t i = 0; i < v.size(); ++i)
        out[i] = scale == 1.0 ? v[i] : std::nearbyint(v[i] * scale);
    return out;
}

PixelPlane grayImage(int w, int h, ChannelType type, unsigned seed = 1)
{
    const double scale = type == ctUInt8 ? 255 : (type == ctUInt16 ? 65535 : 1);
    return makePlane({Channel::Gray}, type, w, h, {photo(w, h, seed, scale)});
}

PixelPlane rgbaImage(int w, int h, ChannelType type)
{
    const double scale = type == ctUInt8 ? 255 : (type == ctUInt16 ? 65535 : 1);
    // Each channel has its own seed, so a result written to the wrong channel or computed from
    // another one shows up as a difference.
    return makePlane({Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}, type, w, h,
                     {photo(w, h, 11, scale), photo(w, h, 12, scale), photo(w, h, 13, scale), photo(w, h, 14, scale)});
}

// Right and bottom are exclusive: a rectangle from 20 to 90 holds x = 89 but not x = 90. The
// comparisons below depend on this to put the edge pixels on the correct side.
bool inside(const RectT<int>& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The formula in double on blurs made here with blurPlane over the whole
// image (one band: E is the image).
std::vector<double> referenceGray(const PixelPlane& floatSource, const s_FastClxOpt& o)
{
    const int w = floatSource.size.width, h = floatSource.size.height;
    ChannelSet set;
    set.addChannel(Channel::Gray);
    PixelPlane fine(set, ctFloat, floatSource.size), wide(set, ctFloat, floatSource.size);
    // The narrow blur is fixed at 0.5 and only the wide one follows the record, so the radius
    // decides how coarse the detail in their difference may be.
    const float s1[2] = {0.5f, 0.5f}, s2[2] = {o.radius, o.radius};
    const RectT<int> all(floatSource.size);
    DataStorage::ns_cltBlur::blurPlane(floatSource, fine, s1, all, set, all, nullptr, true, true);
    DataStorage::ns_cltBlur::blurPlane(floatSource, wide, s2, all, set, all, nullptr, true, true);
    const std::vector<double> f = samples(fine, Channel::Gray), wd = samples(wide, Channel::Gray),
                              s = samples(floatSource, Channel::Gray);
    // The upper half uses the same kind of curve with the two settings exchanged, because it is
    // read from the white end downwards.
    const HalfCurve lower(o.shadows, o.highlights), upper(o.highlights, o.shadows);
    std::vector<double> out(size_t(w) * h);
    for (size_t i = 0; i < out.size(); ++i) {
        // Detail is the narrow blur minus the wide one, centred on 0.5. In a flat area, or with
        // amount 0, hp is exactly 0.5 and the next line gives the source sample back.
        const double hp = (f[i] - wd[i]) * o.amount + 0.5;
        // Below 0.5 the sample is darkened by multiplying, otherwise it is lightened towards 1.
        // With s = 0.4, a difference of 0.1 and amount 2, hp is 0.7 and v = 0.6 * (0.3 * -2) + 1 =
        // 0.64; a difference of -0.1 gives hp = 0.3 and v = 0.4 * 0.6 = 0.24.
        const double v = hp < 0.5 ? s[i] * (2 * hp) : (1 - s[i]) * ((1 - hp) * -2) + 1;
        double y;
        // The ends are pinned before the curves are used, so eval gets arguments above 0 and up to
        // 1 only.
        if (v <= 0)
            y = 0;
        else if (v >= 1)
            y = 1;
        else {
            // Each half of the range is stretched to 0..1 for its curve and then halved again. v =
            // 0.24 reads the lower curve at 0.48; v = 0.64 reads the upper one at 0.72 and is
            // taken down from 1. Exactly 0.5 belongs to the lower half.
            y = v <= 0.5 ? 0.5 * lower.eval(2 * v) : 1 - 0.5 * upper.eval(2 * (1 - v));
            // A curve may leave 0..1 for strong settings, so its result is clamped once more.
            y = y <= 0 ? 0 : std::min(1.0, y);
        }
        out[i] = y;
    }
    return out;
}

// Holds what one call of the core writes to. The default-constructed plane stands for a fresh
// result; a test that needs an existing one assigns `out` first. Result and cache stay together so
// that a second call can carry on from the first.
struct CoreRun {
    PixelPlane out;
    s_FastClxCache cache;
    QString err;
    bool ok = false;
};

CoreRun runCore(const DataPyramid& src, const RectT<int>& r, const s_FastClxOpt& o, ProgressData* p = nullptr)
{
    CoreRun run;
    // The last argument keeps the run on the CPU, so these results do not depend on a GPU route
    // being installed.
    run.ok = FastClxCore(r, src, o, run.out, run.cache, p, run.err, true);
    return run;
}

} // namespace

// Only amount, shadows and highlights are zero here; the radius stays at 3.6, which must not count
// as something to compute.
TEST(FastClxCore, AllZeroRestoresTheRectangle)
{
    const PixelPlane img = grayImage(150, 100, ctUInt8);
    const DataPyramid src(img);
    const RectT<int> r(20, 10, 90, 70);
    // Fresh: the result is the source, nothing computed.
    CoreRun fresh = runCore(src, r, rec(3.6f, 0, 0, 0));
    EXPECT_TRUE(fresh.ok);
    EXPECT_EQ(samples(fresh.out, Channel::Gray), samples(img, Channel::Gray));
    // An invalid cache shows that the restore was taken as a shortcut, without the core preparing
    // its working data.
    EXPECT_FALSE(fresh.cache.valid);
    // Not fresh: an earlier run inside the rectangle is undone there only.
    CoreRun run = runCore(src, RectT<int>(0, 0, 150, 100), rec(3.6f, 3, 0.1f, 0.1f));
    const std::vector<double> before = samples(run.out, Channel::Gray);
    // Without a visible change from the first run, the restore below would have nothing to undo
    // and would pass for nothing.
    ASSERT_NE(before, samples(img, Channel::Gray));
    // The same plane and cache go in again, so this call finds a result that already fits and has
    // to copy the source back into the rectangle alone.
    EXPECT_TRUE(FastClxCore(r, src, rec(3.6f, 0, 0, 0), run.out, run.cache, nullptr, run.err, true));
    const std::vector<double> after = samples(run.out, Channel::Gray), orig = samples(img, Channel::Gray);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 150; ++x) {
            const size_t i = size_t(y) * 150 + x;
            // Equality is exact on both sides: source samples inside, and outside the samples the
            // first run left, not the source.
            ASSERT_EQ(after[i], inside(r, x, y) ? orig[i] : before[i]) << x << "," << y;
        }
}

TEST(FastClxCore, ToneAloneAndOverlayAlone)
{
    const PixelPlane img = grayImage(120, 90, ctFloat, 3);
    const DataPyramid src(img);
    const RectT<int> all(0, 0, 120, 90);
    const std::vector<double> s = samples(img, Channel::Gray);
    // Amount 0: the overlay gives the source back, only the curve acts.
    {
        CoreRun run = runCore(src, all, rec(3.6f, 0, 0.1f, -0.05f));
        ASSERT_TRUE(run.ok);
        // The expected values use the core's own curve class, so this part checks how the tone is
        // applied to the samples rather than the shape of the curve itself, which referenceGray
        // covers through HalfCurve.
        const FastClxCurves curves(0, 0.1f, -0.05f);
        const std::vector<double> got = samples(run.out, Channel::Gray);
        for (size_t i = 0; i < got.size(); ++i) {
            const float v = static_cast<float>(s[i]);
            // Samples at or beyond 0 and 1 bypass the curve, as in referenceGray, and its output
            // is clamped.
            const double want = v <= 0 ? 0 : (v >= 1 ? 1 : std::min(1.0f, std::max(0.0f, curves.tone(v))));
            ASSERT_NEAR(got[i], want, 1e-6) << i;
        }
    }
    // Curves 0: the overlay alone, clamped; the tone is the identity.
    {
        const s_FastClxOpt o = rec(2.0f, 2.0f, 0, 0);
        CoreRun run = runCore(src, all, o);
        ASSERT_TRUE(run.ok);
        const std::vector<double> want = referenceGray(img, o), got = samples(run.out, Channel::Gray);
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(got[i], want[i], 1e-6) << i;
    }
}

TEST(FastClxCore, OneBandMatchesTheFormulaOnTheTestsOwnBlurs)
{
    const PixelPlane img = grayImage(300, 260, ctFloat, 5);
    const DataPyramid src(img);
    // The default record, a mild one with a negative highlight value, and one with amount and both
    // curve settings at the upper limits that the clamping test below expects.
    for (const s_FastClxOpt& o : {s_FastClxOpt(), rec(1.2f, 0.57f, 0.0588f, -0.0042f), rec(12, 3, 0.14f, 0.14f)}) {
        // The rectangle is the whole image, so the core's blurs see the same area as those in
        // referenceGray and the tolerance can be as small as 1e-6.
        CoreRun run = runCore(src, RectT<int>(0, 0, 300, 260), o);
        ASSERT_TRUE(run.ok);
        const std::vector<double> want = referenceGray(img, o), got = samples(run.out, Channel::Gray);
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(got[i], want[i], 1e-6) << "pixel " << i % 300 << "," << i / 300 << " radius " << o.radius;
    }
}

TEST(FastClxCore, RectangleAtTheBorderSeesOnlyTheImage)
{
    const PixelPlane img = grayImage(200, 160, ctFloat, 7);
    const DataPyramid src(img);
    const s_FastClxOpt o = rec(6, 2, 0.05f, 0.02f);
    // The whole-image pass serves as the reference: a partial run must give the same picture as if
    // everything had been computed.
    const std::vector<double> whole = samples(runCore(src, RectT<int>(0, 0, 200, 160), o).out, Channel::Gray);
    // Touching the right and bottom edges: E is cut there, as the whole pass's.
    const RectT<int> corner(150, 120, 200, 160);
    CoreRun run = runCore(src, corner, o);
    ASSERT_TRUE(run.ok);
    const std::vector<double> got = samples(run.out, Channel::Gray), orig = samples(img, Channel::Gray);
    // Inside the corner a small tolerance against the whole pass is allowed. Outside it the fresh
    // result must be the source exactly, so that a partial run leaves no trace beyond its
    // rectangle.
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 200; ++x) {
            const size_t i = size_t(y) * 200 + x;
            if (inside(corner, x, y))
                ASSERT_NEAR(got[i], whole[i], 1e-5) << x << "," << y;
            else
                ASSERT_EQ(got[i], orig[i]) << x << "," << y;
        }
}

TEST(FastClxCore, RectanglesBeyondTheImageAndAtIntLimits)
{
    const PixelPlane img = grayImage(130, 70, ctUInt8, 9);
    const DataPyramid src(img);
    const s_FastClxOpt o = rec(30, 3, 0.1f, 0.1f);
    const std::vector<double> whole = samples(runCore(src, RectT<int>(0, 0, 130, 70), o).out, Channel::Gray);
    const std::vector<double> orig = samples(img, Channel::Gray);
    struct Case {
        const char* name;
        RectT<int> rect;
        RectT<int> inImage;  // empty: nothing written
    };
    // Clipping has to come before any other arithmetic. Adding a margin to INT_MAX, or taking the
    // width from INT_MIN to INT_MAX, overflows an int. A rectangle from 100 to 400 must act as 100
    // to 130 on this image, and an inverted one as empty.
    const Case cases[] = {
        {"past every edge", RectT<int>(-500, -300, 1500, 900), RectT<int>(0, 0, 130, 70)},
        {"past the right", RectT<int>(100, 20, 400, 50), RectT<int>(100, 20, 130, 50)},
        {"int limits", RectT<int>(INT_MIN, INT_MIN, INT_MAX, INT_MAX), RectT<int>(0, 0, 130, 70)},
        {"near INT_MAX", RectT<int>(INT_MAX - 10, 0, INT_MAX, 70), RectT<int>()},
        {"near INT_MIN", RectT<int>(INT_MIN, INT_MIN, INT_MIN + 5, INT_MIN + 5), RectT<int>()},
        {"left of the image", RectT<int>(-100, 0, -1, 70), RectT<int>()},
        {"inverted", RectT<int>(90, 50, 10, 10), RectT<int>()},
    };
    for (const Case& c : cases) {
        CoreRun run;
        run.out = img;  // not fresh, so an empty clip must leave it untouched
        const DataStorage::DataChannel* ch = run.out.channelReadOnly(Channel::Gray);
        run.ok = FastClxCore(c.rect, src, o, run.out, run.cache, nullptr, run.err, true);
        EXPECT_TRUE(run.ok) << c.name;
        if (c.inImage.isEmpty()) {
            // Comparing the channel's address is stricter than comparing samples: it also catches
            // a channel that was replaced by an equal copy. An empty clip still counts as success.
            EXPECT_EQ(run.out.channelReadOnly(Channel::Gray), ch) << c.name;
            continue;
        }
        const std::vector<double> got = samples(run.out, Channel::Gray);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 130; ++x) {
                const size_t i = size_t(y) * 130 + x;
                const double want = inside(c.inImage, x, y) ? whole[i] : orig[i];
                // The tolerance is one 8-bit level, since these samples run from 0 to 255.
                ASSERT_NEAR(got[i], want, 1.0) << c.name << " " << x << "," << y;
            }
    }
}

TEST(FastClxCore, BlocksAndBandsMatchTheWholePass)
{
    struct Case {
        ChannelType type;
        float radius;
        // The tolerance is in units of the sample type: 1e-4 on a 0..1 range for float, one whole
        // level for 8 bits.
        double tolerance;
    };
    const Case cases[] = {
        {ctFloat, 0.3f, 1e-4}, {ctFloat, 3.6f, 1e-4}, {ctFloat, 30, 1e-4},
        {ctUInt8, 0.3f, 1.0},  {ctUInt8, 3.6f, 1.0},  {ctUInt8, 30, 1.0},
    };
    const int w = 520, h = 430;
    for (const Case& c : cases) {
        const PixelPlane img = grayImage(w, h, c.type, 21);
        const DataPyramid src(img);
        // Amount 3 multiplies any difference between two blurs by three before it reaches the
        // overlay, which makes this a demanding setting for the comparison.
        const s_FastClxOpt o = rec(c.radius, 3, 0.035f, 0.028f);
        const std::vector<double> whole = samples(runCore(src, RectT<int>(0, 0, w, h), o).out, Channel::Gray);
        // A block computed alone, as the visible-area run does.
        const RectT<int> block(196, 196, 392, 392);
        const std::vector<double> alone = samples(runCore(src, block, o).out, Channel::Gray);
        // The largest difference is collected first, so a failure reports how far off the block is
        // instead of stopping at its first bad pixel. Pixels outside the block are left out
        // because they still hold the source.
        double worst = 0;
        for (int y = block.top; y < block.bottom; ++y)
            for (int x = block.left; x < block.right; ++x)
                worst = std::max(worst, std::fabs(alone[size_t(y) * w + x] - whole[size_t(y) * w + x]));
        EXPECT_LE(worst, c.tolerance) << "block, radius " << c.radius << " type " << c.type;
        // The banded whole pass against one band.
        for (int bandRows : {64, 100, 1024}) {
            // Each band height starts from its own copy of the source, so no run sees what an
            // earlier one wrote.
            PixelPlane working = img;
            ChannelSet set;
            set.addChannel(Channel::Gray);
            ASSERT_TRUE(FastClxCpuPass(src, working, set, RectT<int>(0, 0, w, h), o, nullptr, bandRows));
            const std::vector<double> banded = samples(working, Channel::Gray);
            double bw = 0;
            for (size_t i = 0; i < banded.size(); ++i)
                bw = std::max(bw, std::fabs(banded[i] - whole[i]));
            EXPECT_LE(bw, c.tolerance) << "bands of " << bandRows << ", radius " << c.radius << " type " << c.type;
        }
    }
}

// A small rectangle of a large image is computed apart from the image's
// tiles and copied in: its samples are those of the same rectangle on an
// image that is exactly its E (same E, same sums, bit for bit), and every tile
// of the result that the rectangle does not meet is the tile it held before.
TEST(FastClxCore, SmallRectangleOfALargeImageAsOnItsOwnE)
{
    const int w = 640, h = 448;
    const s_FastClxOpt o = rec(3.6f, 3, 0.05f, 0.03f);
    // The test rebuilds E by itself from this reach. It has to match the area the core really
    // blurs, or the exact comparison below fails; a change to the core's margin must be followed
    // here.
    const int reach = fastClxMargin(o.radius) + 1;
    for (ChannelType type : {ctUInt8, ctFloat}) {
        const PixelPlane img = rgbaImage(w, h, type);
        const DataPyramid src(img);
        // Inside, not on tile lines; at the right and bottom edge; at the
        // top-left corner.
        for (const RectT<int>& r : {RectT<int>(301, 203, 421, 313), RectT<int>(w - 120, h - 101, w, h),
                                    RectT<int>(0, 0, 97, 70)}) {
            CoreRun big;
            big.out = img;
            // Holding these pointers keeps the old tiles alive, so a newly made tile cannot turn
            // up at an old address and pass for the one it replaced.
            std::vector<SmartPtr<DataStorage::TileDescriptor>> before;
            const DataStorage::DataChannel* red0 = big.out.channelReadOnly(Channel::Red);
            for (int i = 0; i < red0->tileCount(); ++i)
                before.push_back(red0->tileAt(i));
            ASSERT_TRUE(FastClxCore(r, src, o, big.out, big.cache, nullptr, big.err, true));

            // E is the rectangle widened by the reach and cut at the image. For the top-left case
            // left and top stay 0 and only the right and bottom sides grow, to 97 + reach and 70 +
            // reach.
            const RectT<int> e(std::max(0, r.left - reach), std::max(0, r.top - reach), std::min(w, r.right + reach),
                               std::min(h, r.bottom + reach));
            PixelPlane crop(img.channelSet(DataStorage::cfAll), type, e.size());
            // The area E moves to the origin of the crop, so the crop's borders lie exactly where
            // E ends in the large image.
            DataStorage::copy(crop, img, img.channelSet(DataStorage::cfAll), e, PointT<int>(0, 0));
            const DataPyramid cropSrc(crop);
            // The same rectangle in the crop's coordinates: E's corner is taken off each side. In
            // the top-left case it does not move.
            const RectT<int> rc(r.left - e.left, r.top - e.top, r.right - e.left, r.bottom - e.top);
            CoreRun own = runCore(cropSrc, rc, o);
            ASSERT_TRUE(own.ok);

            for (Channel c : {Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}) {
                const std::vector<double> a = samples(big.out, c), b = samples(own.out, c), s0 = samples(img, c);
                size_t changed = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const double v = a[size_t(y) * w + x];
                        if (inside(r, x, y)) {
                            // The crop has its own origin and row length, so both the offsets and
                            // the width of E go into the index.
                            const double ref = b[size_t(y - e.top) * e.width() + (x - e.left)];
                            // Exact equality is required even for float samples, so the order in
                            // which the blurs add up their values must not depend on where E lies
                            // in the image.
                            ASSERT_EQ(v, ref) << type << " " << int(c) << " at " << x << "," << y;
                            changed += v != s0[size_t(y) * w + x];
                        } else {
                            ASSERT_EQ(v, s0[size_t(y) * w + x]) << type << " " << int(c) << " at " << x << "," << y;
                        }
                    }
                // More than a quarter of the rectangle must differ from the source, over 3300 of
                // 13200 pixels in the first case, or two untouched results would match each other
                // and pass. Alpha is excluded because the core leaves it alone.
                if (c != Channel::Alpha)
                    EXPECT_GT(changed, size_t(r.width()) * r.height() / 4) << type << " " << int(c);
            }
            const DataStorage::DataChannel* red = big.out.channelReadOnly(Channel::Red);
            for (int i = 0; i < red->tileCount(); ++i)
                if (red->tileRect(i).intersected(r).isEmpty())
                    EXPECT_EQ(red->tileAt(i), before[size_t(i)]) << "tile " << i;
        }
    }
}

// A cancel in a small rectangle of a large image leaves the result's channel
// objects and tiles as they were.
TEST(FastClxCore, CancelInASmallRectangleLeavesTheResultAsItWas)
{
    const int w = 512, h = 384;
    const PixelPlane img = rgbaImage(w, h, ctUInt8);
    const DataPyramid src(img);
    const s_FastClxOpt o = rec(3, 2, 0.05f, 0.02f);
    ChannelSet rgb;
    for (Channel c : {Channel::Red, Channel::Green, Channel::Blue})
        rgb.addChannel(c);
    const RectT<int> r(130, 150, 230, 230);
    // Built with 0, the object lets the pass run to its end, as the assertion below requires, and
    // only counts the steps.
    ModesTest::CancelAtStep counter(0);
    {
        PixelPlane working = img;
        ASSERT_TRUE(FastClxCpuPass(src, working, rgb, r, o, &counter, 48));
    }
    const long total = counter.steps();
    // This keeps the loop below from passing with hardly any cancel points tried.
    ASSERT_GT(total, 10);
    // The cancel is tried at each counted step, the last included. The 80 rows make two bands of
    // 48 and 32, so some cancels come when one band is already computed; finished bands must
    // therefore not reach the result before the whole pass has succeeded.
    for (long at = 1; at <= total; ++at) {
        PixelPlane working = img;
        // The addresses are taken after the copy and before the pass, so any channel detached or
        // replaced on the way to a cancel is noticed.
        const DataStorage::DataChannel* before[3] = {working.channelReadOnly(Channel::Red),
                                                     working.channelReadOnly(Channel::Green),
                                                     working.channelReadOnly(Channel::Blue)};
        ModesTest::CancelAtStep p(at);
        EXPECT_FALSE(FastClxCpuPass(src, working, rgb, r, o, &p, 48)) << at;
        EXPECT_EQ(working.channelReadOnly(Channel::Red), before[0]) << at;
        EXPECT_EQ(working.channelReadOnly(Channel::Green), before[1]) << at;
        EXPECT_EQ(working.channelReadOnly(Channel::Blue), before[2]) << at;
    }
}

TEST(FastClxCore, RgbChannelsOnTheirOwnAlphaKept)
{
    const int w = 140, h = 90;
    const PixelPlane img = rgbaImage(w, h, ctFloat);
    const DataPyramid src(img);
    const s_FastClxOpt o = rec(4, 1.5f, 0.05f, 0.03f);
    CoreRun run = runCore(src, RectT<int>(0, 0, w, h), o);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(samples(run.out, Channel::Alpha), samples(img, Channel::Alpha));
    for (Channel c : {Channel::Red, Channel::Green, Channel::Blue}) {
        // Each channel as a Gray image of its own gives the same samples.
        const PixelPlane gray = makePlane({Channel::Gray}, ctFloat, w, h, {samples(img, c)});
        // Exact equality is possible because the Gray image has the same samples and the same
        // area, so it goes through the same sums. It shows that no colour channel influences
        // another.
        const DataPyramid gsrc(gray);
        const std::vector<double> want = samples(runCore(gsrc, RectT<int>(0, 0, w, h), o).out, Channel::Gray);
        EXPECT_EQ(samples(run.out, c), want) << int(c);
    }
}

TEST(FastClxCore, CmykThroughLabChangesOnlyLInsideTheRectangle)
{
    const int w = 110, h = 80;
    const PixelPlane img = makePlane({Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black}, ctUInt8, w, h,
                                     {photo(w, h, 31, 255), photo(w, h, 32, 255), photo(w, h, 33, 120),
                                      photo(w, h, 34, 60)});
    const DataPyramid src(img);
    const RectT<int> r(30, 20, 90, 70);
    CoreRun run = runCore(src, r, rec(3.6f, 2, 0.08f, 0.05f));
    ASSERT_TRUE(run.ok);
    ASSERT_TRUE(run.cache.valid);
    ASSERT_GT(run.cache.labPyramid.levelCount(), 0);
    // The cache keeps two Lab versions: the pyramid holds the converted source, and labPlane holds
    // the copy whose L was worked on. This reads the first as a plane for comparison with the
    // second.
    const PixelPlane level(run.cache.labPyramid);
    EXPECT_EQ(samples(run.cache.labPlane, Channel::A), samples(level, Channel::A));
    EXPECT_EQ(samples(run.cache.labPlane, Channel::B), samples(level, Channel::B));
    const std::vector<double> L0 = samples(level, Channel::L), L1 = samples(run.cache.labPlane, Channel::L);
    // One changed L sample inside is enough. Single pixels may rightly stay the same, so they are
    // not checked one by one.
    bool changed = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            if (inside(r, x, y))
                changed = changed || L0[i] != L1[i];
            else
                ASSERT_EQ(L0[i], L1[i]) << x << "," << y;
        }
    EXPECT_TRUE(changed);
    // Outside the rectangle the inks must be the source's exactly. A trip through Lab and back may
    // change them by rounding, so only the rectangle may be converted back.
    for (Channel c : {Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black}) {
        const std::vector<double> got = samples(run.out, c), orig = samples(img, c);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!inside(r, x, y))
                    ASSERT_EQ(got[size_t(y) * w + x], orig[size_t(y) * w + x]) << int(c) << " " << x << "," << y;
    }
    // A second run with other options over the same rectangle blurs the
    // untouched Lab copy, not the first run's output.
    const s_FastClxOpt second = rec(8, 1, -0.05f, 0.1f);
    ASSERT_TRUE(FastClxCore(r, src, second, run.out, run.cache, nullptr, run.err, true));
    // A run with nothing cached is the reference. Using the first run's L as input would apply the
    // effect twice and break this equality.
    CoreRun fresh = runCore(src, r, second);
    ASSERT_TRUE(fresh.ok);
    for (Channel c : {Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black})
        EXPECT_EQ(samples(run.out, c), samples(fresh.out, c)) << int(c);
}

TEST(FastClxCore, NonFiniteSamplesCountAsZeroAndOne)
{
    const int w = 100, h = 80;
    std::vector<double> v = photo(w, h, 41, 1);
    // Both images start as equal copies and differ in just three samples, so any other difference
    // in the results comes from how those three are treated.
    std::vector<double> nonFinite = v, finite = v;
    const size_t nanAt = size_t(30) * w + 40, infAt = size_t(50) * w + 70, minusInfAt = size_t(10) * w + 10;
    nonFinite[nanAt] = std::numeric_limits<double>::quiet_NaN();
    nonFinite[infAt] = std::numeric_limits<double>::infinity();
    nonFinite[minusInfAt] = -std::numeric_limits<double>::infinity();
    // The finite twin spells out the expected replacements: NaN and minus infinity count as 0,
    // plus infinity as 1.
    finite[nanAt] = 0;
    finite[infAt] = 1;
    finite[minusInfAt] = 0;
    const DataPyramid a(makePlane({Channel::Gray}, ctFloat, w, h, {nonFinite}));
    const DataPyramid b(makePlane({Channel::Gray}, ctFloat, w, h, {finite}));
    const s_FastClxOpt o = rec(5, 2, 0.05f, 0.05f);
    const std::vector<double> got = samples(runCore(a, RectT<int>(0, 0, w, h), o).out, Channel::Gray);
    const std::vector<double> want = samples(runCore(b, RectT<int>(0, 0, w, h), o).out, Channel::Gray);
    for (size_t i = 0; i < got.size(); ++i) {
        if (i == nanAt || i == infAt || i == minusInfAt)
            continue;  // the source's own sample is kept there by no rule; its neighbours matter
        // A NaN that got into a blur's sums would spread to every pixel computed from them, so the
        // neighbours have to match the finite twin exactly.
        ASSERT_EQ(got[i], want[i]) << i % w << "," << i / w;
    }
    // The three skipped positions are included here: their values are left open, but they must be
    // finite.
    for (double x : got)
        ASSERT_TRUE(std::isfinite(x));
}

TEST(FastClxCore, UntrustedRecordsAreClamped)
{
    const PixelPlane img = grayImage(90, 70, ctUInt8, 43);
    const DataPyramid src(img);
    const float nan = std::nanf("");
    struct Case {
        s_FastClxOpt given;
        s_FastClxOpt clamped;
    };
    // NaN gives way to a fixed value (radius 3.6, amount 0.75, highlights 0.028), while numbers
    // out of range go to the nearest limit: radius 1e30 becomes 30 and -4 becomes 0.3, shadows 0.3
    // become 0.14. Clamping NaN by comparisons alone would not work, as each comparison with it is
    // false.
    const Case cases[] = {
        {rec(nan, 1, 0.05f, 0.05f), rec(3.6f, 1, 0.05f, 0.05f)},
        {rec(1e30f, 1e30f, 1e30f, -1e30f), rec(30, 3, 0.14f, -0.07f)},
        {rec(-4, nan, 0.3f, nan), rec(0.3f, 0.75f, 0.14f, 0.028f)},
    };
    for (const Case& c : cases) {
        const std::vector<double> got = samples(runCore(src, RectT<int>(0, 0, 90, 70), c.given).out, Channel::Gray);
        const std::vector<double> want =
            samples(runCore(src, RectT<int>(0, 0, 90, 70), c.clamped).out, Channel::Gray);
        // The clamping is seen only through the picture: both records must give identical samples.
        EXPECT_EQ(got, want) << c.given.radius;
    }
}

TEST(FastClxCore, CancelAnywhereLeavesTheResultAsItWas)
{
    const int w = 150, h = 140;
    const PixelPlane img = rgbaImage(w, h, ctUInt8);
    const DataPyramid src(img);
    const s_FastClxOpt o = rec(3, 2, 0.05f, 0.02f);
    ChannelSet rgb;
    for (Channel c : {Channel::Red, Channel::Green, Channel::Blue})
        rgb.addChannel(c);
    // Count the steps of a whole banded pass (three bands of 48 rows).
    ModesTest::CancelAtStep counter(0);
    {
        PixelPlane working = img;
        ASSERT_TRUE(FastClxCpuPass(src, working, rgb, RectT<int>(0, 0, w, h), o, &counter, 48));
    }
    const long total = counter.steps();
    ASSERT_GT(total, 10);
    // The 140 rows make bands of 48, 48 and 44, so the cancels also fall between bands and within
    // the short last one.
    for (long at = 1; at <= total; ++at) {
        PixelPlane working = img;
        const DataStorage::DataChannel* before[3] = {working.channelReadOnly(Channel::Red),
                                                     working.channelReadOnly(Channel::Green),
                                                     working.channelReadOnly(Channel::Blue)};
        ModesTest::CancelAtStep p(at);
        EXPECT_FALSE(FastClxCpuPass(src, working, rgb, RectT<int>(0, 0, w, h), o, &p, 48)) << at;
        EXPECT_EQ(working.channelReadOnly(Channel::Red), before[0]) << at;
        EXPECT_EQ(working.channelReadOnly(Channel::Green), before[1]) << at;
        EXPECT_EQ(working.channelReadOnly(Channel::Blue), before[2]) << at;
    }
    // Through the core (one band), on a result that already fits: its channel
    // objects stay.
    ModesTest::CancelAtStep coreCounter(0);
    {
        CoreRun run;
        ASSERT_TRUE(FastClxCore(RectT<int>(0, 0, w, h), src, o, run.out, run.cache, &coreCounter, run.err, true));
    }
    const long coreTotal = coreCounter.steps();
    // The first, middle and last step are tried. The total was counted on a fresh result while
    // these runs start from an existing one, so both must take enough steps for the last cancel to
    // be reached.
    for (long at : {1L, coreTotal / 2, coreTotal}) {
        CoreRun run;
        run.out = img;
        const DataStorage::DataChannel* red = run.out.channelReadOnly(Channel::Red);
        ModesTest::CancelAtStep p(at);
        EXPECT_FALSE(FastClxCore(RectT<int>(0, 0, w, h), src, o, run.out, run.cache, &p, run.err, true)) << at;
        EXPECT_EQ(run.out.channelReadOnly(Channel::Red), red) << at;
    }
}

TEST(FastClxCore, CmykCancelledConvertsNothingBack)
{
    const int w = 70, h = 60;
    const PixelPlane img = makePlane({Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black}, ctUInt8, w, h,
                                     {photo(w, h, 51, 255), photo(w, h, 52, 255), photo(w, h, 53, 255),
                                      photo(w, h, 54, 90)});
    const DataPyramid src(img);
    CoreRun run;
    run.out = img;
    const DataStorage::DataChannel* cyan = run.out.channelReadOnly(Channel::Cyan);
    // The cancel comes at the third step, and the cyan channel must still be the same object, so
    // the inks may be written only after all the work on Lab has succeeded.
    ModesTest::CancelAtStep p(3);
    EXPECT_FALSE(FastClxCore(RectT<int>(0, 0, w, h), src, s_FastClxOpt(), run.out, run.cache, &p, run.err, true));
    EXPECT_EQ(run.out.channelReadOnly(Channel::Cyan), cyan);
}

TEST(FastClxCore, UnexpectedColourSpaceIsThrown)
{
    SharedPtr<DataStorage::DataPalette> palette(new DataStorage::DataPalette());
    palette->count = 2;
    palette->entries[0] = 0xFF112233u;
    palette->entries[1] = 0x80445566u;
    const DataPyramid src(palette, SizeT<int>(16, 16), SmartPtr<CMM::cProfile>());
    // The pyramid must have a level, so that the exception is due to the palette image and not to
    // an empty source.
    ASSERT_GT(src.levelCount(), 0);
    CoreRun run;
    try {
        FastClxCore(RectT<int>(0, 0, 16, 16), src, s_FastClxOpt(), run.out, run.cache, nullptr, run.err, true);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unexpected Color Space");
    }
    // This failure is reported by the exception alone; the error string stays empty.
    EXPECT_TRUE(run.err.isEmpty());
}

namespace {
// A substitute route that offers itself, counts its calls and always fails. The failure makes it
// visible whether the core passes it on or turns to the CPU instead.
class CountingGpu : public FastClxGpuPath {
public:
    bool useGPU() const override
    {
        ++asked;
        return true;
    }
    bool process(const DataPyramid&, PixelPlane&, const RectT<int>&, const s_FastClxOpt&, ProgressData*) override
    {
        ++runs;
        return false;
    }
    // Mutable because useGPU is const and still has to count.
    mutable int asked = 0;
    int runs = 0;
};
} // namespace

TEST(FastClxCore, CpuOnlyNeverAsksTheGpuRoute)
{
    const PixelPlane img = grayImage(80, 80, ctUInt8, 61);
    const DataPyramid src(img);
    CountingGpu gpu;
    // The previous route is kept and put back at the end, because `gpu` is a local object and the
    // installed pointer would outlive it. The checks in between are EXPECT ones for the same
    // reason: a failed ASSERT would return before the restore.
    FastClxGpuPath* before = setFastClxGpuPath(&gpu);
    CoreRun run;
    const std::vector<double> cpu = samples(runCore(src, RectT<int>(0, 0, 80, 80), s_FastClxOpt()).out, Channel::Gray);
    EXPECT_TRUE(FastClxCore(RectT<int>(0, 0, 80, 80), src, s_FastClxOpt(), run.out, run.cache, nullptr, run.err, true));
    // Not even the question whether the GPU should be used may be asked in a CPU-only run.
    EXPECT_EQ(gpu.asked, 0);
    EXPECT_EQ(samples(run.out, Channel::Gray), cpu);
    // Allowed: the route is taken, and its failure is the core's.
    CoreRun other;
    // With the last argument false the installed route runs once, and its false comes back as the
    // core's result, with no second attempt on the CPU.
    EXPECT_FALSE(
        FastClxCore(RectT<int>(0, 0, 80, 80), src, s_FastClxOpt(), other.out, other.cache, nullptr, other.err, false));
    EXPECT_EQ(gpu.runs, 1);
    setFastClxGpuPath(before);
}

} // namespace FastClxCoreTestFile
