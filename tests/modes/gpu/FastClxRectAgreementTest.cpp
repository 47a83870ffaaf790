// Prepress over rectangles of pictures with flat areas: the OpenCL route gives
// the processor's result bit for bit whatever the rectangle (inside, touching
// each edge, off the tile grid, its working area ending just short of a tile
// line or cut by the picture's edge) and in bands of rows. How far each
// rectangle lies from the whole picture's result is printed: nothing promises
// that it is equal (a rectangle's blurs read its working area only).
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "modes/fastclx/FastClxCore.h"
#include "tests/modes/ShadowTestSupport.h"
#include "tests/modes/gpu/RectModeGpuSupport.h"

namespace FastClxRectAgreementTestFile {

namespace {

using Ombri::RectT;
using Ombri::Document::Filters::FastClxCore;
using Ombri::Document::Filters::fastClxMargin;
using Ombri::Document::Filters::s_FastClxCache;
using Ombri::Document::Filters::s_FastClxOpt;
using Ombri::DataStorage::Channel;
using Ombri::DataStorage::ChannelType;
using Ombri::DataStorage::ctFloat;
using Ombri::DataStorage::ctUInt16;
using Ombri::DataStorage::ctUInt8;
using Ombri::DataStorage::DataChannel;
using Ombri::DataStorage::DataPyramid;
using Ombri::DataStorage::PixelPlane;

// Flat: one value per channel. Half flat: the left half one value, the right
// half noise. Flat after detail: noise along the top and left edges (128 rows,
// 192 columns), one value below and right of it, so that the lines meet the
// flat area after varying samples on both axes.
enum class Picture { Flat, HalfFlat, FlatAfterDetail };

const char* pictureName(Picture p)
{
    return p == Picture::Flat ? "flat" : (p == Picture::HalfFlat ? "half_flat" : "flat_after_detail");
}

const char* typeName(ChannelType t)
{
    return t == ctUInt8 ? "u8" : (t == ctUInt16 ? "u16" : "f32");
}

PixelPlane picture(Picture kind, ChannelType type, int w, int h)
{
    const double scale = type == ctUInt8 ? 255.0 : (type == ctUInt16 ? 65535.0 : 1.0);
    // Noise in [0, 1) from a 32-bit linear congruential generator: cheap to
    // make in the unoptimised test build.
    uint32_t state = 5;
    const auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 16777216.0;
    };
    std::vector<std::vector<double>> v;
    for (int k = 0; k < 3; ++k) {
        const double level = 0.302 + 0.1 * k;
        std::vector<double> c(static_cast<size_t>(w) * static_cast<size_t>(h));
        double* out = c.data();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double s = level;
                if ((kind == Picture::HalfFlat && x >= w / 2) ||
                    (kind == Picture::FlatAfterDetail && (x < 192 || y < 128)))
                    s = noise();
                *out++ = type == ctFloat ? s : std::round(s * scale);
            }
        v.push_back(std::move(c));
    }
    return ShadowTest::makePlane({Channel::Red, Channel::Green, Channel::Blue}, type, w, h, v);
}

// One rectangle of the table, with what its working area (the rectangle grown
// by the margin and cut to the picture) shows at radius 30 (margin 91) on
// 768 x 600.
struct RectCase {
    const char* name;
    RectT<int> rect;
};

const RectCase kRects[] = {
    // The working area (0, 0, 731, 539): cut at the top and left, it ends 37
    // rows short of row 576.
    {"cut_at_top_ends_37_short", RectT<int>(64, 64, 640, 448)},
    // Cut at the top; it ends 1, 20 and 38 rows short of row 512 (420 - 448)
    // and 5 rows short of 448.
    {"cut_at_top_ends_1_short", RectT<int>(155, 40, 500, 420)},
    {"cut_at_top_ends_20_short", RectT<int>(155, 40, 500, 401)},
    {"cut_at_top_ends_38_short", RectT<int>(155, 40, 500, 383)},
    {"cut_at_top_ends_5_short_of_a_partial_tile", RectT<int>(155, 0, 500, 352)},
    // Inside, on the tile grid: (64, 64, 591, 511) ends a row short of 512.
    {"inside_ends_1_short", RectT<int>(155, 155, 500, 420)},
    {"inside_ends_37_short", RectT<int>(155, 155, 500, 384)},
    // Inside, off the grid.
    {"inside_off_the_grid", RectT<int>(100, 130, 420, 333)},
    {"small", RectT<int>(300, 250, 340, 290)},
    // Touching each edge.
    {"touching_left", RectT<int>(0, 200, 400, 470)},
    {"touching_right", RectT<int>(450, 150, 768, 450)},
    {"touching_bottom", RectT<int>(150, 420, 500, 600)},
    {"touching_top", RectT<int>(200, 0, 600, 300)},
    {"bottom_right_corner", RectT<int>(500, 400, 768, 600)},
    {"whole", RectT<int>(0, 0, 768, 600)},
};

constexpr int kW = 768, kH = 600;

// The colour channels' samples inside `within`: which differ (bit for bit),
// in which rows, by how much.
struct Difference {
    long long samples = 0;
    int firstRow = -1, lastRow = -1;
    double worst = 0;
};

double sampleAt(const unsigned char* row, int x, int es)
{
    if (es == 1)
        return row[x];
    if (es == 2) {
        uint16_t v;
        std::memcpy(&v, row + 2 * x, 2);
        return v;
    }
    float f;
    std::memcpy(&f, row + 4 * x, 4);
    return f;
}

Difference differenceOf(const PixelPlane& a, const PixelPlane& b, const RectT<int>& within)
{
    Difference d;
    for (Channel c : {Channel::Red, Channel::Green, Channel::Blue}) {
        const DataChannel* ca = a.channelReadOnly(c);
        const DataChannel* cb = b.channelReadOnly(c);
        const int es = ca->elementSize();
        std::vector<unsigned char> x(64 * 64 * static_cast<size_t>(es)), y(x.size());
        const int tilesX = ca->tileGrid().width;
        // Tile by tile: a tile both planes share (the source's, outside what
        // a run wrote) holds the same samples.
        for (int ty = within.top / 64; ty * 64 < within.bottom; ++ty)
            for (int tx = within.left / 64; tx * 64 < within.right; ++tx) {
                const int index = ty * tilesX + tx;
                if (ca->tileAt(index).get() == cb->tileAt(index).get())
                    continue;
                const RectT<int> r = ca->tileRect(index).intersected(within);
                if (r.isEmpty())
                    continue;
                const unsigned pitch = static_cast<unsigned>(r.width() * es);
                Ombri::DataStorage::getData(*ca, r, x.data(), pitch);
                Ombri::DataStorage::getData(*cb, r, y.data(), pitch);
                for (int row = 0; row < r.height(); ++row) {
                    const unsigned char* xr = x.data() + static_cast<size_t>(row) * pitch;
                    const unsigned char* yr = y.data() + static_cast<size_t>(row) * pitch;
                    if (std::memcmp(xr, yr, pitch) == 0)
                        continue;
                    for (int i = 0; i < r.width(); ++i) {
                        if (std::memcmp(xr + i * es, yr + i * es, static_cast<size_t>(es)) == 0)
                            continue;
                        ++d.samples;
                        d.worst = std::max(d.worst, std::fabs(sampleAt(xr, i, es) - sampleAt(yr, i, es)));
                        const int yy = r.top + row;
                        d.firstRow = d.firstRow < 0 ? yy : std::min(d.firstRow, yy);
                        d.lastRow = std::max(d.lastRow, yy);
                    }
                }
            }
    }
    return d;
}

std::string describe(const Difference& d)
{
    if (d.samples == 0)
        return "identical";
    char text[160];
    std::snprintf(text, sizeof text, "%lld samples differ, up to %.3g, rows %d-%d", d.samples, d.worst, d.firstRow,
                  d.lastRow);
    return text;
}

struct TableCase {
    Picture picture;
    ChannelType type;
};

void PrintTo(const TableCase& c, std::ostream* os)
{
    *os << pictureName(c.picture) << " " << typeName(c.type) << " (" << kW << " x " << kH << ")";
}

class FastClxRectAgreement : public ::testing::TestWithParam<TableCase> {};

// Every rectangle of the table at the widest radius with the curves at their
// ends (radius 30, amount 3, shadows 0.14, highlights -0.07), where a settled
// tile reaches two tiles: the two routes' results identical in every sample of
// the plane. The table is printed, with each route's distance from
// the whole picture's result inside the rectangle.
TEST_P(FastClxRectAgreement, OpenCLEqualsTheProcessorOnEveryRectangle)
{
    MODES_GPU_REQUIRE(layer);
    const TableCase& tc = GetParam();
    const DataPyramid pyramid(picture(tc.picture, tc.type, kW, kH));
    const s_FastClxOpt o{30.0f, 3.0f, 0.14f, -0.07f};
    QString msg;
    PixelPlane whole;
    {
        s_FastClxCache cache;
        ASSERT_TRUE(FastClxCore(RectT<int>(0, 0, kW, kH), pyramid, o, whole, cache, nullptr, msg, true));
    }
    const int grow = fastClxMargin(o.radius) + 1;
    for (const RectCase& rc : kRects) {
        SCOPED_TRACE(rc.name);
        PixelPlane cpu, gpu;
        s_FastClxCache c1, c2;
        ASSERT_TRUE(FastClxCore(rc.rect, pyramid, o, cpu, c1, nullptr, msg, true));
        ASSERT_TRUE(FastClxCore(rc.rect, pyramid, o, gpu, c2, nullptr, msg, false));
        ASSERT_TRUE(layer->get_useGPU());
        const Difference routes = differenceOf(cpu, gpu, RectT<int>(0, 0, kW, kH));
        const RectT<int> e(std::max(0, rc.rect.left - grow), std::max(0, rc.rect.top - grow),
                           std::min(kW, rc.rect.right + grow), std::min(kH, rc.rect.bottom + grow));
        std::printf("%s %s %-42s area (%d, %d, %d, %d): OpenCL against the processor %s; against the whole "
                    "result: processor %s, OpenCL %s\n",
                    pictureName(tc.picture), typeName(tc.type), rc.name, e.left, e.top, e.right, e.bottom,
                    describe(routes).c_str(), describe(differenceOf(cpu, whole, rc.rect)).c_str(),
                    describe(differenceOf(gpu, whole, rc.rect)).c_str());
        EXPECT_EQ(routes.samples, 0) << describe(routes);
    }
}

std::vector<TableCase> tableCases()
{
    std::vector<TableCase> out;
    for (Picture p : {Picture::Flat, Picture::HalfFlat, Picture::FlatAfterDetail})
        for (ChannelType t : {ctUInt8, ctUInt16, ctFloat})
            out.push_back(TableCase{p, t});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Table, FastClxRectAgreement, ::testing::ValuesIn(tableCases()),
                         [](const ::testing::TestParamInfo<TableCase>& i) {
                             return std::string(pictureName(i.param.picture)) + "_" + typeName(i.param.type);
                         });

// A picture taller than one band of rows (1024): the passes work band by band,
// each band's working area ending inside the picture, on the whole picture as
// on a rectangle. Flat after detail in 16 bits and float.
TEST(FastClxRectAgreementBands, OpenCLEqualsTheProcessorBandByBand)
{
    MODES_GPU_REQUIRE(layer);
    const int w = 640, h = 1300;
    const s_FastClxOpt o{30.0f, 3.0f, 0.14f, -0.07f};
    for (ChannelType type : {ctUInt16, ctFloat}) {
        const DataPyramid pyramid(picture(Picture::FlatAfterDetail, type, w, h));
        for (const RectT<int>& rect : {RectT<int>(0, 0, w, h), RectT<int>(10, 30, 600, 1290)}) {
            SCOPED_TRACE(testing::Message() << typeName(type) << " rectangle " << rect.left << "," << rect.top
                                            << " to " << rect.right << "," << rect.bottom);
            PixelPlane cpu, gpu;
            s_FastClxCache c1, c2;
            QString msg;
            ASSERT_TRUE(FastClxCore(rect, pyramid, o, cpu, c1, nullptr, msg, true));
            ASSERT_TRUE(FastClxCore(rect, pyramid, o, gpu, c2, nullptr, msg, false));
            const Difference routes = differenceOf(cpu, gpu, RectT<int>(0, 0, w, h));
            EXPECT_EQ(routes.samples, 0) << describe(routes);
        }
    }
}

} // namespace

} // namespace FastClxRectAgreementTestFile
