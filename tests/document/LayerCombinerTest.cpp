// The layer combiner: its mode and opacity, and its compositing against the
// blend operations of the mode table run directly on the same operands.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "datastorage/blend/BlendModesFactory.h"
#include "datastorage/blend/DataProcessingBlendFactory.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessingFactory.h"
#include "document/ApplyCombinerFunction.h"
#include "document/LayerCombiner.h"
#include "tests/common/LogCapture.h"
#include "tests/document/DocumentTestSupport.h"

namespace LayerCombinerTestFile {

using namespace Ombri;
using namespace Ombri::Document;
// Not the document's own Detail, which another file's headers may bring in.
namespace Detail = Ombri::Detail;
using namespace Ombri::DataStorage;

namespace {

using Factory = SmartPtr<BaseDataProcessing> (*)(int, int, int, int, int);

// Turns the same list that builds the planes into the set handed to the combiner, so the planes
// and the requested channels cannot drift apart.
ChannelSet setOf(const std::vector<Channel>& ids)
{
    ChannelSet set;
    for (Channel id : ids)
        set.addChannel(id);
    return set;
}

// A region of one half-open rectangle: the right column and the bottom row are not part of it.
Detail::tRegion<int> regionOf(const RectT<int>& r)
{
    Ombri::Detail::tRegion<int> g;
    g.add(r);
    return g;
}

// A plane with one 8-bit channel per id, sample f(channel index, x, y).
PixelPlane plane8(const std::vector<Channel>& ids, int w, int h, const std::function<int(int, int, int)>& f,
                  int type = ctUInt8)
{
    PixelPlane p;
    for (size_t i = 0; i < ids.size(); ++i) {
        // f receives the position in ids, not the channel's value. With {Red, Blue, Alpha} index 2
        // is Alpha, while with {Red, Green, Blue, Alpha} it is Blue.
        const int k = static_cast<int>(i);
        SharedPtr<DataChannel> ch(OmbriTest::makeChannel<std::uint8_t>(
            w, h, [&](int x, int y) { return static_cast<std::uint8_t>(f(k, x, y)); }));
        // Samples are always made as 8-bit values first; for another type the finished channel is
        // converted, so f keeps to the range 0 to 255 whatever the type.
        if (type == ctUInt8)
            p.addChannel(ids[i], *ch);
        else
            p.addChannel(ids[i], DataChannel(*ch, type));
    }
    return p;
}

// The samples come row by row, which expectSamePlanes relies on to turn an index back into a
// position. The plane must have the channel, as the pointer is dereferenced unchecked.
std::vector<std::uint8_t> samples(const PixelPlane& p, Channel id)
{
    return OmbriTest::readChannel<std::uint8_t>(*p.channelReadOnly(id));
}

// Random 8-bit samples, with whole uniform tiles and transparent stretches in
// the alpha channels.
PixelPlane randomPlane(const std::vector<Channel>& ids, int w, int h, unsigned seed)
{
    // The generator is seeded by the caller, so a failure repeats with the same samples. Tests
    // give the destination and the source different seeds to keep them from being equal.
    std::mt19937 rng(seed);
    std::vector<std::vector<std::uint8_t>> data(ids.size(), std::vector<std::uint8_t>(size_t(w) * h));
    for (size_t k = 0; k < ids.size(); ++k)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // A number is drawn for every sample, even where it is replaced below, so the
                // special cases do not shift the random values that follow.
                std::uint8_t v = static_cast<std::uint8_t>(rng());
                // Tiles are 64 by 64, and those whose column plus row leaves 2 when divided by 3
                // are uniform: (2, 0) and (1, 1), for instance. The third channel (k = 2) holds 80
                // there.
                if (((x >> 6) + (y >> 6)) % 3 == 2)
                    v = static_cast<std::uint8_t>(40 + 20 * k);
                // Runs after the tile rule, so Alpha gets its extremes even inside uniform tiles:
                // (1, 6) becomes 0 and (2, 5) becomes 255. Channel::Mask is not Alpha and keeps
                // its plain values.
                if (ids[k] == Channel::Alpha && (x + y) % 7 == 0)
                    v = (x % 2) ? 0 : 255;
                data[k][size_t(y) * w + x] = v;
            }
    return plane8(ids, w, h, [&](int k, int x, int y) { return data[size_t(k)][size_t(y) * w + x]; });
}

// The operations of the mode table: the factory in RGB and in CMYK documents and
// whether CMYK inverts the colours.
struct ModeRow {
    LayerCombiner::eMode mode;
    Factory rgb;
    Factory cmyk;
    // Reaches the operation only in CMYK runs; tableOperation clears the flag for RGB whatever the
    // row says.
    bool invertInCmyk;
};

// CMYK samples measure ink, so a larger value is darker. Modes with a mirror image therefore swap
// factories (darken with lighten, multiply with screen, burn with dodge), while others keep their
// factory and invert; no row does both. Dissolve and Pass Through are absent because they do not
// fit this scheme and are tested separately.
const ModeRow kModeTable[] = {
    {LayerCombiner::Normal, &GetDataProcessing_blend, &GetDataProcessing_blend, false},
    {LayerCombiner::Darken, &GetDataProcessing_darken, &GetDataProcessing_lighten, false},
    {LayerCombiner::Multiply, &GetDataProcessing_multiply, &GetDataProcessing_screen, false},
    {LayerCombiner::ColorBurn, &GetDataProcessing_color_burn, &GetDataProcessing_color_dodge, false},
    {LayerCombiner::Lighten, &GetDataProcessing_lighten, &GetDataProcessing_darken, false},
    {LayerCombiner::Screen, &GetDataProcessing_screen, &GetDataProcessing_multiply, false},
    {LayerCombiner::ColorDodge, &GetDataProcessing_color_dodge, &GetDataProcessing_color_burn, false},
    {LayerCombiner::LinearDodge, &GetDataProcessing_plus, &GetDataProcessing_plus, true},
    {LayerCombiner::Overlay, &GetDataProcessing_overlay, &GetDataProcessing_overlay, false},
    {LayerCombiner::SoftLight, &GetDataProcessing_soft_light, &GetDataProcessing_soft_light, false},
    {LayerCombiner::HardLight, &GetDataProcessing_hard_light, &GetDataProcessing_hard_light, false},
    {LayerCombiner::Difference, &GetDataProcessing_difference, &GetDataProcessing_difference, true},
    {LayerCombiner::Exclusion, &GetDataProcessing_exclusion, &GetDataProcessing_exclusion, true},
    {LayerCombiner::Subtract, &GetDataProcessing_subtract, &GetDataProcessing_subtract, true},
    {LayerCombiner::Divide, &GetDataProcessing_divide, &GetDataProcessing_divide, true},
};

SmartPtr<BaseDataProcessing> tableOperation(const ModeRow& row, bool cmyk, float opacity)
{
    SmartPtr<BaseDataProcessing> op = (cmyk ? row.cmyk : row.rgb)(-1, -1, -1, -1, -1);
    // Not every factory's result has to be a DataProcessing_combiner. Where the cast gives null
    // there is no inverted flag to set, and the operation is used as created.
    if (auto* c = dynamic_cast<DataProcessing_combiner*>(op.get()))
        c->inverted = cmyk && row.invertInCmyk;
    op->setParameter(opacity);
    return op;
}

// The expected result of compositing: `op` (or, for Dissolve, the masked copy)
// run channel by channel on a copy of the destination, then the alpha union.
PixelPlane expectedComposite(const PixelPlane& d, const Ombri::Detail::tRegion<int>& region, const PixelPlane& s,
                             const PointT<int>& o, const std::vector<Channel>& colours, const DataChannel& coverage,
                             const PointT<int>& coverageAt, const SmartPtr<BaseDataProcessing>& op, float alphaOpacity,
                             bool dissolve)
{
    // Starting from a copy of the destination means that samples outside the region are expected
    // to keep their old values.
    PixelPlane e(d);
    // Taken from d rather than e, so the colours are blended with the alpha from before the union.
    // The destination must have an Alpha channel here, since the pointer is dereferenced.
    const DataChannel alphaBefore(*d.channelReadOnly(Channel::Alpha));
    for (Channel id : colours) {
        DataChannel* dst = e.channelReadWrite(id);
        DataProcessingResult result(*dst, region);
        // The two kinds of operation take different operands: the masked copy needs the source and
        // its coverage, while a blend takes bottom, bottom alpha, top and top alpha, in that
        // order.
        if (dissolve)
            DataProcessing(*op, result, DataProcessingArgument(*s.channelReadOnly(id), o),
                           DataProcessingArgument(coverage, coverageAt));
        else
            DataProcessing(*op, result, DataProcessingArgument(*dst), DataProcessingArgument(alphaBefore),
                           DataProcessingArgument(*s.channelReadOnly(id), o),
                           DataProcessingArgument(coverage, coverageAt));
    }
    // The union has its own opacity because Dissolve passes 1.0 here whatever the combiner's
    // opacity, while the other modes pass the same value as for the colours.
    SmartPtr<BaseDataProcessing> u = GetDataProcessing_alpha_blend(-1, -1, -1);
    u->setParameter(alphaOpacity);
    DataChannel* alpha = e.channelReadWrite(Channel::Alpha);
    DataProcessingResult result(*alpha, region);
    // The alpha channel is both the first operand and the result, so the union is made in place.
    DataProcessing(*u, result, DataProcessingArgument(*alpha), DataProcessingArgument(coverage, coverageAt));
    return e;
}

void expectSamePlanes(const PixelPlane& got, const PixelPlane& want, const std::vector<Channel>& ids,
                      const std::string& what)
{
    for (Channel id : ids) {
        const std::vector<std::uint8_t> g = samples(got, id), w = samples(want, id);
        // A failed ASSERT leaves only this helper, not the calling test. It also keeps the loop
        // below from reading past the shorter of the two lists.
        ASSERT_EQ(g.size(), w.size());
        for (size_t i = 0; i < g.size(); ++i)
            if (g[i] != w[i]) {
                // The index is split by the plane's width: with a width of 90, index 185 is (5,
                // 2).
                ADD_FAILURE() << what << ", channel " << int(id) << ": first wrong at (" << i % got.size.width
                              << ", " << i / got.size.width << "): " << int(g[i]) << " instead of " << int(w[i]);
                // One report per channel is enough; the remaining channels are still compared.
                break;
            }
    }
}

LayerCombiner combinerOf(LayerCombiner::eMode mode, float opacity)
{
    LayerCombiner c;
    c.SetMode(mode);
    c.SetOpacityCoeff(opacity);
    return c;
}

} // namespace

TEST(LayerCombiner, NewCombinerIsNormalAtFullOpacity)
{
    LayerCombiner c;
    EXPECT_EQ(c.mode(), LayerCombiner::Normal);
    EXPECT_EQ(c.opacity(), 1.0f);
    EXPECT_EQ(c.MakePropertyUI(nullptr), nullptr);
    // Clone returns a raw pointer that the shared_ptr takes over. The combiner it was cloned from
    // is a temporary gone by the end of this line, so the checks below read a copy that stands on
    // its own.
    shared_ptr<LayerCombiner> clone(static_cast<LayerCombiner*>(combinerOf(LayerCombiner::Screen, 0.25f).Clone()));
    EXPECT_EQ(clone->mode(), LayerCombiner::Screen);
    EXPECT_EQ(clone->opacity(), 0.25f);
}

TEST(LayerCombiner, SetOpacityCoeffClamps)
{
    // NaN compares false with every number, so a clamp made of plain comparisons could let it
    // through; the expected result is 0. Infinity is clamped like 1.5, to 1.
    const struct {
        float in;
        float stored;
    } rows[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}, {0.0f, 0.0f},
                {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const auto& r : rows) {
        LayerCombiner c;
        c.SetOpacityCoeff(r.in);
        // Compared exactly, so a value already in range, such as 0.3, must come back unchanged.
        EXPECT_EQ(c.opacity(), r.stored) << r.in;
    }
}

TEST(LayerCombiner, IsEqualParameters)
{
    // Each unequal row differs from the first one in a single parameter, so both the mode and the
    // opacity have to take part in the comparison.
    const struct {
        LayerCombiner::eMode m1;
        float o1;
        LayerCombiner::eMode m2;
        float o2;
        bool equal;
    } rows[] = {
        {LayerCombiner::Multiply, 0.5f, LayerCombiner::Multiply, 0.5f, true},
        {LayerCombiner::Multiply, 0.5f, LayerCombiner::Multiply, 0.6f, false},
        {LayerCombiner::Multiply, 0.5f, LayerCombiner::Screen, 0.5f, false},
    };
    for (const auto& r : rows) {
        const LayerCombiner a = combinerOf(r.m1, r.o1), b = combinerOf(r.m2, r.o2);
        EXPECT_EQ(a.IsEqualParameters(&b), r.equal);
    }
    LayerCombiner c;
    // A null argument must yield false rather than be dereferenced.
    EXPECT_FALSE(c.IsEqualParameters(nullptr));
}

// SetMode: Pass Through composites nothing, an unlisted value composites as
// Normal and keeps its value, the current mode changes nothing; copies keep the
// compositing function.
TEST(LayerCombiner, SetModeTable)
{
    const std::vector<Channel> rgba{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};
    const PixelPlane d = randomPlane(rgba, 90, 70, 1);
    const PixelPlane s = randomPlane(rgba, 90, 70, 2);
    const Ombri::Detail::tRegion<int> region = regionOf(RectT<int>(0, 0, 90, 70));
    const ChannelSet channels = ChannelSet::standardChannels(ColorSpace::RGB, true);
    // Every call composites onto a new copy of d, so results do not build on each other. The
    // source sits at (0, 0), so it makes no difference here whether the coverage follows the
    // offset.
    auto run = [&](const LayerCombiner& c) {
        PixelPlane out(d);
        c.Apply(out, region, s, PointT<int>(), channels, s.channelReadOnly(Channel::Alpha), false);
        return out;
    };
    // The references use the same 0.6 as the rows below; with different opacities the planes could
    // not be compared.
    const PixelPlane normal = run(combinerOf(LayerCombiner::Normal, 0.6f));
    const PixelPlane multiply = run(combinerOf(LayerCombiner::Multiply, 0.6f));

    const struct {
        const char* name;
        // Modes are set in this order, and only the last one counts. The row for zero starts from
        // Multiply, so a SetMode that kept the old compositing function would give the Multiply
        // picture instead of the Normal one.
        std::vector<LayerCombiner::eMode> modes;
        LayerCombiner::eMode stored;
        const PixelPlane* result;
    } rows[] = {
        {"pass through changes nothing", {LayerCombiner::PassThrough}, LayerCombiner::PassThrough, &d},
        {"unlisted value composites as Normal", {static_cast<LayerCombiner::eMode>(99)},
         static_cast<LayerCombiner::eMode>(99), &normal},
        {"zero composites as Normal", {LayerCombiner::Multiply, static_cast<LayerCombiner::eMode>(0)},
         static_cast<LayerCombiner::eMode>(0), &normal},
        {"same mode again", {LayerCombiner::Multiply, LayerCombiner::Multiply}, LayerCombiner::Multiply, &multiply},
        {"back to Normal", {LayerCombiner::PassThrough, LayerCombiner::Normal}, LayerCombiner::Normal, &normal},
    };
    for (const auto& r : rows) {
        LayerCombiner c;
        // Set before the modes, the reverse of combinerOf, so a SetMode that touched the opacity
        // would show up as a difference from the references.
        c.SetOpacityCoeff(0.6f);
        for (LayerCombiner::eMode m : r.modes)
            c.SetMode(m);
        // The stored value is compared as given, so 99 must come back as 99 even though it
        // composites as Normal.
        EXPECT_EQ(c.mode(), r.stored) << r.name;
        expectSamePlanes(run(c), *r.result, rgba, r.name);
        const LayerCombiner copy(c);
        expectSamePlanes(run(copy), *r.result, rgba, std::string(r.name) + " (copy)");
    }
}

// Every mode in an RGB and a CMYK document, the source at (0, 0) and at
// (10, 5): Apply equals the table's operation (swapped or inverted in CMYK)
// run directly on the same operands, followed by the alpha union.
TEST(LayerCombiner, EveryModeMatchesItsTableOperation)
{
    const float opacity = 0.7f;
    // The region reaches to (140, 97) but the source is only 120 by 90. At offset (0, 0) part of
    // the region therefore has no source samples, and both ways of compositing must treat it
    // alike.
    const Ombri::Detail::tRegion<int> region = regionOf(RectT<int>(5, 3, 140, 97));
    for (bool cmyk : {false, true}) {
        const std::vector<Channel> colours =
            cmyk ? std::vector<Channel>{Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black}
                 : std::vector<Channel>{Channel::Red, Channel::Green, Channel::Blue};
        // colours drives the per-channel blend and all adds Alpha, which the expected result
        // handles separately in the union step.
        std::vector<Channel> all = colours;
        all.push_back(Channel::Alpha);
        const PixelPlane d = randomPlane(all, 150, 100, cmyk ? 11 : 12);
        const PixelPlane s = randomPlane(all, 120, 90, cmyk ? 13 : 14);
        const ChannelSet channels = setOf(all);
        // The coverage is the source's own alpha. It moves with the source: Apply gets true as its
        // last argument, and expectedComposite gets o as the coverage position.
        const DataChannel& coverage = *s.channelReadOnly(Channel::Alpha);
        for (const PointT<int>& o : {PointT<int>(0, 0), PointT<int>(10, 5)}) {
            for (const ModeRow& row : kModeTable) {
                const std::string what = std::string(cmyk ? "CMYK" : "RGB") + " mode " +
                                         std::to_string(int(row.mode)) + " at " + std::to_string(o.x);
                // A fresh copy for each mode, since Apply writes into its destination.
                PixelPlane got(d);
                combinerOf(row.mode, opacity).Apply(got, region, s, o, channels, &coverage, true);
                const PixelPlane want = expectedComposite(d, region, s, o, colours, coverage, o,
                                                          tableOperation(row, cmyk, opacity), opacity, false);
                expectSamePlanes(got, want, all, what);
            }
            // Dissolve: the masked copy, and the alpha union at full opacity.
            PixelPlane got(d);
            // The combiner gets 0.7, yet the expected result uses no opacity at all for the
            // colours and 1.0 for the union, so any influence of the opacity would fail the
            // comparison.
            combinerOf(LayerCombiner::Dissolve, opacity).Apply(got, region, s, o, channels, &coverage, true);
            const PixelPlane want = expectedComposite(d, region, s, o, colours, coverage, o,
                                                      GetDataProcessing_copy_not_zero(-1, -1, -1), 1.0f, true);
            expectSamePlanes(got, want, all, std::string(cmyk ? "CMYK" : "RGB") + " Dissolve");
        }
    }
}

TEST(LayerCombiner, CoverageAtTheOriginWhenNotAtOffset)
{
    const std::vector<Channel> rgba{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};
    const PixelPlane d = randomPlane(rgba, 100, 80, 21);
    const PixelPlane s = randomPlane(rgba, 100, 80, 22);
    // The pattern changes by 3 per column and 5 per row. Reading it at the source's offset (10, 5)
    // instead of at the origin would shift the values by 55 (mod 256), so a misplaced coverage is
    // noticed.
    const SharedPtr<DataChannel> coverage(OmbriTest::makeChannel<std::uint8_t>(
        100, 80, [](int x, int y) { return static_cast<std::uint8_t>((x * 3 + y * 5) % 256); }));
    const Ombri::Detail::tRegion<int> region = regionOf(RectT<int>(0, 0, 100, 80));
    const PointT<int> o(10, 5);
    PixelPlane got(d);
    // The final false separates the two positions: the source is read at (10, 5) and the coverage
    // at (0, 0), matching the PointT<int>() passed to expectedComposite below.
    combinerOf(LayerCombiner::Screen, 0.8f)
        .Apply(got, region, s, o, ChannelSet::standardChannels(ColorSpace::RGB, true), coverage.constData(), false);
    const ModeRow screen{LayerCombiner::Screen, &GetDataProcessing_screen, &GetDataProcessing_multiply, false};
    const PixelPlane want = expectedComposite(d, region, s, o, {Channel::Red, Channel::Green, Channel::Blue},
                                              *coverage, PointT<int>(), tableOperation(screen, false, 0.8f), 0.8f,
                                              false);
    expectSamePlanes(got, want, rgba, "coverage at (0, 0)");
}

// Normal at 0.5 with full coverage over an opaque bottom is the average; the
// colours use the bottom alpha from before the call.
TEST(LayerCombiner, NormalAtHalfOverOpaqueBottomIsTheAverage)
{
    const std::vector<Channel> rgba{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};
    // Every pair has an even sum, so the averages are whole numbers (150, 127 and 61) and no
    // rounding rule enters the test.
    const int bottom[] = {100, 0, 31};
    const int top[] = {200, 254, 91};
    const PixelPlane d =
        plane8(rgba, 70, 66, [&](int k, int, int) { return k == 3 ? 255 : bottom[k]; });
    const PixelPlane s = plane8(rgba, 70, 66, [&](int k, int, int) { return k == 3 ? 255 : top[k]; });
    PixelPlane out(d);
    combinerOf(LayerCombiner::Normal, 0.5f)
        .Apply(out, regionOf(RectT<int>(0, 0, 70, 66)), s, PointT<int>(), ChannelSet::standardChannels(ColorSpace::RGB, true),
               s.channelReadOnly(Channel::Alpha), false);
    // The sample at (65, 65) lies past the first 64 columns and rows, so the result is not checked
    // in the first tile alone.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(OmbriTest::sampleAt<std::uint8_t>(*out.channelReadOnly(rgba[size_t(k)]), 65, 65),
                  (bottom[k] + top[k]) / 2);
    // Uniting an opaque bottom with a half-strength top leaves it opaque: 1 - (1 - 1) * (1 - 0.5)
    // = 1.
    EXPECT_EQ(OmbriTest::sampleAt<std::uint8_t>(*out.channelReadOnly(Channel::Alpha), 3, 3), 255);
    // The input planes stay as they were.
    EXPECT_EQ(OmbriTest::sampleAt<std::uint8_t>(*d.channelReadOnly(Channel::Red), 3, 3), 100);
}

// Null cases: a destination without Alpha is an opaque bottom and gets no alpha;
// no coverage is full coverage; a channel the source lacks stays; a sample type
// no operation takes leaves the destination as it was.
TEST(LayerCombiner, NullOperandsAreHandled)
{
    const std::vector<Channel> rgb{Channel::Red, Channel::Green, Channel::Blue};
    const std::vector<Channel> rgba{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};
    const ChannelSet channels = ChannelSet::standardChannels(ColorSpace::RGB, true);
    const Ombri::Detail::tRegion<int> region = regionOf(RectT<int>(0, 0, 80, 70));

    {
        SCOPED_TRACE("destination without Alpha");
        // With the missing Alpha taken as opaque, 100 under 200 at 0.5 must give 150.
        const PixelPlane d = plane8(rgb, 80, 70, [](int, int, int) { return 100; });
        const PixelPlane s = plane8(rgba, 80, 70, [](int k, int, int) { return k == 3 ? 255 : 200; });
        PixelPlane out(d);
        combinerOf(LayerCombiner::Normal, 0.5f).Apply(out, region, s, PointT<int>(), channels,
                                                      s.channelReadOnly(Channel::Alpha), false);
        EXPECT_FALSE(out.hasChannel(Channel::Alpha));
        EXPECT_EQ(OmbriTest::sampleAt<std::uint8_t>(*out.channelReadOnly(Channel::Green), 40, 40), 150);
    }
    {
        SCOPED_TRACE("no coverage is full coverage");
        const PixelPlane d = randomPlane(rgba, 80, 70, 31);
        const PixelPlane s = randomPlane(rgba, 80, 70, 32);
        // As large as the source and placed at the same offset below, so the coverage ends exactly
        // where the source does, and a null coverage has to give the same picture.
        const SharedPtr<DataChannel> full(OmbriTest::makeChannel<std::uint8_t>(80, 70, [](int, int) { return 255; }));
        // Normal and Overlay go through the blending operands and Dissolve through the masked
        // copy, so both paths meet a null coverage.
        for (LayerCombiner::eMode m : {LayerCombiner::Normal, LayerCombiner::Overlay, LayerCombiner::Dissolve}) {
            PixelPlane withNull(d), withFull(d);
            combinerOf(m, 0.4f).Apply(withNull, region, s, PointT<int>(3, 2), channels, nullptr, true);
            combinerOf(m, 0.4f).Apply(withFull, region, s, PointT<int>(3, 2), channels, full.constData(), true);
            expectSamePlanes(withNull, withFull, rgba, "mode " + std::to_string(int(m)));
        }
    }
    {
        SCOPED_TRACE("source without Green");
        const PixelPlane d = randomPlane(rgba, 80, 70, 41);
        // Without Green the index 2 is Alpha, so the source is opaque with 9 in Red and Blue.
        const PixelPlane s = plane8({Channel::Red, Channel::Blue, Channel::Alpha}, 80, 70,
                                    [](int k, int, int) { return k == 2 ? 255 : 9; });
        PixelPlane out(d);
        combinerOf(LayerCombiner::Multiply, 1.0f)
            .Apply(out, region, s, PointT<int>(), channels, s.channelReadOnly(Channel::Alpha), false);
        EXPECT_EQ(samples(out, Channel::Green), samples(d, Channel::Green));
        // Shows that Apply did composite; without this check, a call that did nothing would pass
        // the Green comparison too.
        EXPECT_NE(samples(out, Channel::Red), samples(d, Channel::Red));
    }
    {
        SCOPED_TRACE("64-bit samples");
        const PixelPlane d = plane8(rgba, 80, 70, [](int, int, int) { return 0; }, ctDouble);
        const PixelPlane s = plane8(rgba, 80, 70, [](int, int, int) { return 1; }, ctDouble);
        PixelPlane out(d);
        // Must exist before Apply runs, or the message would not be captured.
        OmbriTest::LogCapture log;
        combinerOf(LayerCombiner::Normal, 1.0f)
            .Apply(out, region, s, PointT<int>(), channels, s.channelReadOnly(Channel::Alpha), false);
        EXPECT_TRUE(log.containsCritical("( -4, -4, -4 ) unsupported parameters type\n")) << log.criticals().join("|").toStdString();
        // Compares the channel pointers, not the samples: out must still share its channels with
        // d, so not even an unchanged rewrite is accepted.
        for (Channel id : rgba)
            EXPECT_EQ(out.channelReadOnly(id), d.channelReadOnly(id)) << "channel " << int(id) << " untouched";
    }
}

// Dissolve copies the source wherever the coverage is not 0, whatever the
// opacity, and unites the alpha at full opacity.
TEST(LayerCombiner, DissolveCopiesWhereCoverageIsSet)
{
    const std::vector<Channel> rgba{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};
    // The bottom alpha is 0, so any alpha in the result comes from the source.
    const PixelPlane d = plane8(rgba, 64, 64, [](int k, int, int) { return k == 3 ? 0 : 10; });
    // The coverage is 0 in every third column and 255 in the others: column 0 keeps 10 with alpha
    // 0, while column 1 takes 200 with alpha 255, even though the opacity is 0.3.
    const PixelPlane s = plane8(rgba, 64, 64, [](int k, int x, int) { return k == 3 ? (x % 3 ? 255 : 0) : 200; });
    PixelPlane out(d);
    combinerOf(LayerCombiner::Dissolve, 0.3f)
        .Apply(out, regionOf(RectT<int>(0, 0, 64, 64)), s, PointT<int>(), ChannelSet::standardChannels(ColorSpace::RGB, true),
               s.channelReadOnly(Channel::Alpha), false);
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(OmbriTest::sampleAt<std::uint8_t>(*out.channelReadOnly(Channel::Blue), x, 9), x % 3 ? 200 : 10);
        EXPECT_EQ(OmbriTest::sampleAt<std::uint8_t>(*out.channelReadOnly(Channel::Alpha), x, 9), x % 3 ? 255 : 0);
    }
}

// ---------------------------------------------------------------------------
// ApplyCombinerFunction

TEST(ApplyCombinerFunction, FullFormMatchesTheTableOperations)
{
    const Ombri::Detail::tRegion<int> region = regionOf(RectT<int>(4, 6, 120, 90));
    // The source and the top alpha get different offsets, one of them with a negative coordinate,
    // so mixing them up or dropping the sign changes the result.
    const PointT<int> o(10, 5), q(3, -2);
    for (bool cmyk : {false, true}) {
        const std::vector<Channel> colours =
            cmyk ? std::vector<Channel>{Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black}
                 : std::vector<Channel>{Channel::Red, Channel::Green, Channel::Blue};
        std::vector<Channel> all = colours;
        all.push_back(Channel::Alpha);
        const PixelPlane d = randomPlane(all, 130, 100, 51);
        // The full form reads its bottom from b and writes to got. Since b differs from d, reading
        // the old destination by mistake would show; d only supplies what lies outside the region.
        const PixelPlane b = randomPlane(all, 130, 100, 52);
        // The source has no Alpha of its own; transparency comes only from a1 (bottom) and a2
        // (top), which are separate from both planes.
        const PixelPlane s = randomPlane(colours, 110, 90, 53);
        const PixelPlane alphas = randomPlane({Channel::Alpha, Channel::Mask}, 130, 100, 54);
        const DataChannel& a1 = *alphas.channelReadOnly(Channel::Alpha);
        const DataChannel& a2 = *alphas.channelReadOnly(Channel::Mask);
        const ChannelSet channels = setOf(all);
        // Pass Through and unlisted values composite as Normal on this path.
        std::vector<ModeRow> rows(std::begin(kModeTable), std::end(kModeTable));
        rows.push_back({LayerCombiner::PassThrough, &GetDataProcessing_blend, &GetDataProcessing_blend, false});
        rows.push_back({static_cast<LayerCombiner::eMode>(99), &GetDataProcessing_blend, &GetDataProcessing_blend, false});
        for (const ModeRow& row : rows) {
            PixelPlane got(d);
            // Same size and type as the top alpha. The Dissolve test below shows what it is for:
            // the dithered alpha is written there.
            DataChannel scratch(a2.size(), a2.type());
            Helpers::ApplyCombinerFunction(got, region, b, s, channels, &a1, &a2, &scratch, o, q, 0.6f, row.mode,
                                           true, 0);
            PixelPlane want(d);
            SmartPtr<BaseDataProcessing> op = tableOperation(row, cmyk, 0.6f);
            for (Channel id : colours) {
                DataProcessingResult result(*want.channelReadWrite(id), region);
                // The bottom operand is b and not the result channel, unlike in expectedComposite,
                // where the destination is its own bottom.
                DataProcessing(*op, result, DataProcessingArgument(*b.channelReadOnly(id)),
                               DataProcessingArgument(a1), DataProcessingArgument(*s.channelReadOnly(id), o),
                               DataProcessingArgument(a2, q));
            }
            SmartPtr<BaseDataProcessing> u = GetDataProcessing_alpha_blend(-1, -1, -1);
            u->setParameter(0.6f);
            DataProcessingResult result(*want.channelReadWrite(Channel::Alpha), region);
            // The new alpha is made from a1 and a2 alone, so the alpha that got had before does
            // not matter inside the region.
            DataProcessing(*u, result, DataProcessingArgument(a1), DataProcessingArgument(a2, q));
            expectSamePlanes(got, want, all,
                             std::string(cmyk ? "CMYK" : "RGB") + " mode " + std::to_string(int(row.mode)));
        }
    }
}

TEST(ApplyCombinerFunction, DissolveDithersTheTopAlphaIntoTheScratch)
{
    const std::vector<Channel> rgba{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};
    const PixelPlane d = randomPlane(rgba, 100, 90, 61);
    const PixelPlane s = randomPlane(rgba, 100, 90, 62);
    const PixelPlane alphas = randomPlane({Channel::Alpha, Channel::Mask}, 100, 90, 63);
    const DataChannel& a1 = *alphas.channelReadOnly(Channel::Alpha);
    const DataChannel& a2 = *alphas.channelReadOnly(Channel::Mask);
    const Ombri::Detail::tRegion<int> region = regionOf(RectT<int>(2, 3, 95, 80));
    const PointT<int> o(4, 1);
    PixelPlane got(d);
    DataChannel scratch(a2.size(), a2.type());
    // The last argument, 77, must equal the one given to GetDataProcessing_alpha_dissolve below,
    // as must the 0.5, or the two dithers would not match sample for sample.
    Helpers::ApplyCombinerFunction(got, region, d, s, ChannelSet::standardChannels(ColorSpace::RGB, true), &a1, &a2,
                                   &scratch, o, PointT<int>(), 0.5f, LayerCombiner::Dissolve, true, 77);

    DataChannel dithered(a2.size(), a2.type());
    SmartPtr<BaseDataProcessing> dissolve = GetDataProcessing_alpha_dissolve(-1, -1, 77);
    dissolve->setParameter(0.5f);
    DataProcessingResult dr(dithered, region);
    dr.fill = true;
    DataProcessing(*dissolve, dr, DataProcessingArgument(a2));
    // Compares the whole channel, not just the region, so the scratch has to agree with the direct
    // run outside the region as well.
    EXPECT_EQ(OmbriTest::readChannel<std::uint8_t>(scratch), OmbriTest::readChannel<std::uint8_t>(dithered));

    PixelPlane want(d);
    SmartPtr<BaseDataProcessing> copy = GetDataProcessing_copy_not_zero(-1, -1, -1);
    for (Channel id : {Channel::Red, Channel::Green, Channel::Blue}) {
        DataProcessingResult result(*want.channelReadWrite(id), region);
        // The source is read at o but the dithered alpha at the origin, because the call above
        // passed a zero offset for the top alpha.
        DataProcessing(*copy, result, DataProcessingArgument(*s.channelReadOnly(id), o),
                       DataProcessingArgument(dithered));
    }
    // The opacity already went into the dither, so no parameter is set here; applying 0.5 again
    // would weaken the alpha twice.
    SmartPtr<BaseDataProcessing> u = GetDataProcessing_alpha_blend(-1, -1, -1);
    DataProcessingResult result(*want.channelReadWrite(Channel::Alpha), region);
    DataProcessing(*u, result, DataProcessingArgument(a1), DataProcessingArgument(dithered));
    expectSamePlanes(got, want, rgba, "Dissolve");
}

// The short form on a plane without Alpha composes over an opaque bottom inside
// the region and leaves everything else, including the missing Alpha.
TEST(ApplyCombinerFunction, ShortFormOnAPlaneWithoutAlpha)
{
    for (int type : {ctUInt8, ctUInt16, ctFloat}) {
        PixelPlane p = plane8({Channel::Gray}, 200, 150, [](int, int, int) { return 100; }, type);
        const PixelPlane s = plane8({Channel::Gray}, 200, 150, [](int, int, int) { return 200; }, type);
        const SharedPtr<DataChannel> top(OmbriTest::makeChannel<std::uint8_t>(200, 150, [](int, int) { return 255; }));
        // Converted along with the planes, so that 255 stays full coverage in each sample type.
        const DataChannel topOfType(*top, type);
        const RectT<int> r(10, 70, 75, 100);  // inside the work rectangle (0, 64)-(128, 128)
        Helpers::ApplyCombinerFunction(p, regionOf(r), s, ChannelSet{Channel::Gray}, &topOfType, PointT<int>(),
                                       PointT<int>(), 0.5f, LayerCombiner::Normal, true, 0);
        EXPECT_FALSE(p.hasChannel(Channel::Alpha));
        // Converted back to 8 bits, so one pair of expected numbers serves all three types.
        const std::vector<std::uint8_t> got =
            OmbriTest::readChannel<std::uint8_t>(DataChannel(*p.channelReadOnly(Channel::Gray), ctUInt8));
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x) {
                // Half-open again: column 74 and row 99 are composited, column 75 and row 100 are
                // not.
                const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                // Inside, 100 under 200 at 0.5 gives 150. ASSERT stops at the first wrong sample,
                // as there are 30000 of them per type.
                ASSERT_EQ(got[size_t(y) * 200 + x], in ? 150 : 100) << "type " << type << " at " << x << ", " << y;
            }
    }
}

TEST(ApplyCombinerFunction, ShortFormNullCases)
{
    const std::vector<Channel> rgba{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};
    const PixelPlane original = randomPlane(rgba, 70, 70, 71);
    const PixelPlane s = randomPlane({Channel::Red, Channel::Blue, Channel::Alpha}, 70, 70, 72);
    const Ombri::Detail::tRegion<int> region = regionOf(RectT<int>(0, 0, 70, 70));
    const ChannelSet channels = ChannelSet::standardChannels(ColorSpace::RGB, true);
    {
        SCOPED_TRACE("no top alpha");
        PixelPlane p(original);
        // Here a null top alpha means that nothing is drawn, in contrast to LayerCombiner::Apply,
        // where null coverage counts as full coverage. The pointer comparison below demands that
        // the channels are not even replaced.
        Helpers::ApplyCombinerFunction(p, region, s, channels, nullptr, PointT<int>(), PointT<int>(), 1.0f,
                                       LayerCombiner::Normal, true, 0);
        for (Channel id : rgba)
            EXPECT_EQ(p.channelReadOnly(id), original.channelReadOnly(id));
    }
    {
        SCOPED_TRACE("source without Green");
        PixelPlane p(original);
        Helpers::ApplyCombinerFunction(p, region, s, channels, s.channelReadOnly(Channel::Alpha), PointT<int>(),
                                       PointT<int>(), 1.0f, LayerCombiner::Normal, true, 0);
        EXPECT_EQ(samples(p, Channel::Green), samples(original, Channel::Green));
        // Guards against a call that returns early, which would leave Green alone as well.
        EXPECT_NE(samples(p, Channel::Red), samples(original, Channel::Red));
    }
    {
        SCOPED_TRACE("64-bit planes in the full form");
        const std::vector<Channel> gray{Channel::Gray, Channel::Alpha};
        PixelPlane d = plane8(gray, 70, 70, [](int, int, int) { return 5; }, ctDouble);
        // The copy keeps hold of the original channels, so the pointers can be compared after the
        // call.
        const PixelPlane before(d);
        const PixelPlane src = plane8(gray, 70, 70, [](int, int, int) { return 50; }, ctDouble);
        // The alphas are 8-bit, so only the colour planes have the sample type that the operations
        // do not take.
        const SharedPtr<DataChannel> a(OmbriTest::makeChannel<std::uint8_t>(70, 70, [](int, int) { return 200; }));
        DataChannel scratch(a->size(), a->type());
        OmbriTest::LogCapture log;
        // d is both destination and bottom here, so a partly finished write would damage its own
        // input.
        Helpers::ApplyCombinerFunction(d, region, d, src, ChannelSet{Channel::Gray, Channel::Alpha}, a.constData(),
                                       a.constData(), &scratch, PointT<int>(), PointT<int>(), 1.0f,
                                       LayerCombiner::Multiply, true, 0);
        EXPECT_FALSE(log.criticals().isEmpty());
        for (Channel id : gray)
            EXPECT_EQ(d.channelReadOnly(id), before.channelReadOnly(id));
    }
    {
        SCOPED_TRACE("64-bit plane");
        PixelPlane p = plane8({Channel::Gray}, 70, 70, [](int, int, int) { return 5; }, ctDouble);
        const PixelPlane before(p);
        const PixelPlane src = plane8({Channel::Gray}, 70, 70, [](int, int, int) { return 50; }, ctDouble);
        // The Gray channel doubles as the top alpha, so here the alpha operand is 64-bit too,
        // unlike in the full form above.
        const DataChannel* top = src.channelReadOnly(Channel::Gray);
        Helpers::ApplyCombinerFunction(p, region, src, ChannelSet{Channel::Gray}, top, PointT<int>(), PointT<int>(),
                                       1.0f, LayerCombiner::Normal, true, 0);
        EXPECT_EQ(p.channelReadOnly(Channel::Gray), before.channelReadOnly(Channel::Gray));
    }
}

} // namespace LayerCombinerTestFile
