// The Bayer and four-colour demosaics against mosaics made here by sampling a
// known image through the pattern, and against a plain bilinear demosaic.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "fileformat/FileFormatError.h"
#include "fileformat/rawdev/CameraSensor.h"
#include "fileformat/rawdev/SensorColor.h"
#include "tests/fileformat/rawdev/MosaicImages.h"
#include "tests/fileformat/rawdev/RawPlanes.h"

namespace DeMosaicTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document::FileFormat;
using namespace RawTest;

// The 8-row table of a 2-row pattern.
QByteArray table(int a, int b, int c, int d)
{
    QByteArray t;
    for (int i = 0; i < 4; ++i)
        t.append(char(a)).append(char(b)).append(char(c)).append(char(d));
    return t;
}

const QByteArray kRGGB = table(0, 1, 1, 2);
const QByteArray kBGGR = table(2, 1, 1, 0);
const QByteArray kGRBG = table(1, 0, 2, 1);
const QByteArray kGBRG = table(1, 2, 0, 1);
// Cyan and yellow on even rows, green and magenta on odd ones.
const QByteArray kCYGM = table(1, 3, 0, 2);

struct Phase {
    const char* name;
    QByteArray pattern;
};
const std::vector<Phase> kPhases = {{"RGGB", kRGGB}, {"BGGR", kBGGR}, {"GRBG", kGRBG}, {"GBRG", kGBRG}};

// The pattern as seen from (dx, dy): cell (x, y) of the result is cell
// (x + dx, y + dy) of the pattern.
QByteArray shifted(const QByteArray& p, int dx, int dy)
{
    QByteArray out(16, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 2; ++x)
            out[y * 2 + x] = p[((y + dy) & 7) * 2 + ((x + dx) & 1)];
    return out;
}

// A mosaic of the source: each pixel its own colour's sample, 0 elsewhere.
PixelPlane mosaic(const QByteArray& pattern, int w, int h, const Source& source, bool four = false)
{
    const SensorColor colour(pattern);
    return mosaicOf([&](int x, int y) { return int(colour(uint32_t(x), uint32_t(y), 0)); }, four ? kGCMY : kRGB, w, h,
                    source);
}

std::vector<float> bayer(const QByteArray& pattern, int w, int h, const Source& source)
{
    PixelPlane p = mosaic(pattern, w, h, source);
    CameraSensor::DeMosaic(p, pattern, nullptr);
    return pixels(p, kRGB);
}

std::vector<float> gcmy(const QByteArray& pattern, int w, int h, const Source& source)
{
    PixelPlane p = mosaic(pattern, w, h, source, true);
    CameraSensor::GCMYDeMosaic(p, pattern, nullptr);
    return pixels(p, kGCMY);
}

// The plainest answer: each missing colour the mean of the 3x3 neighbours that
// carry it, borders mirrored with the pattern's parity.
std::vector<float> bilinear(const QByteArray& pattern, int w, int h, const Source& source)
{
    const SensorColor colour(pattern);
    auto mirror = [](int v, int n) { return v < 0 ? -v : v >= n ? 2 * (n - 1) - v : v; };
    std::vector<float> out(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                int count = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int xx = mirror(x + dx, w), yy = mirror(y + dy, h);
                        if (colour(uint32_t(xx), uint32_t(yy), 0) != c)
                            continue;
                        if ((dx || dy) && colour(uint32_t(x), uint32_t(y), 0) == c)
                            continue;
                        sum += float(source(xx, yy, c));
                        ++count;
                    }
                out[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)] = float(sum / count);
            }
    return out;
}

// Green, cyan, magenta and yellow from three smooth functions, with
// green + magenta = cyan + yellow: the colours the four-colour transform keeps.
Source fourColour(const std::function<double(int, int, int)>& three)
{
    return [three](int x, int y, int c) {
        const double g = three(x, y, 0), cy = three(x, y, 1), m = three(x, y, 2);
        const double v[4] = {g, cy, m, g + m - cy};
        return v[c];
    };
}

void expectUnchanged(const PixelPlane& before, const PixelPlane& after, const std::vector<Channel>& ids,
                     const std::string& name)
{
    EXPECT_EQ(pixels(before, ids), pixels(after, ids)) << name;
}

// ---------------------------------------------------------------- Bayer

TEST(DeMosaic, UniformMosaicGivesTheUniformColourEverywhere)
{
    struct Colour {
        const char* name;
        double rgb[3];
    };
    const Colour colours[] = {{"grey", {0.5, 0.5, 0.5}}, {"colour", {0.25, 0.5, 0.375}}, {"dark", {0.75, 0.125, 0.0625}}};
    const int sizes[][2] = {{8, 2}, {9, 11}, {16, 20}};  // rows x columns
    for (const Phase& phase : kPhases)
        for (const Colour& colour : colours)
            for (const auto& size : sizes) {
                const int h = size[0], w = size[1];
                const std::vector<float> out =
                    bayer(phase.pattern, w, h, [&](int, int, int c) { return colour.rgb[c]; });
                for (size_t i = 0; i < out.size(); ++i)
                    ASSERT_EQ(out[i], float(colour.rgb[i % 3]))
                        << phase.name << " " << colour.name << " " << h << "x" << w << " at (" << (i / 3) % size_t(w)
                        << ", " << i / 3 / size_t(w) << ") channel " << i % 3;
            }
}

TEST(DeMosaic, KeepsEverySampleAndWritesNothingNegative)
{
    const int w = 53, h = 37;
    // Half the samples black or white, half anywhere between: many dark pixels
    // beside bright ones.
    auto harsh = [](int x, int y, int c) {
        const double n = noise(x, y, c);
        return n < 0.25 ? 0.0 : n > 0.75 ? 1.0 : n;
    };
    for (const Phase& phase : kPhases) {
        const SensorColor colour(phase.pattern);
        const std::vector<float> out = bayer(phase.pattern, w, h, harsh);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float* p = &out[(size_t(y) * w + size_t(x)) * 3];
                const int c = colour(uint32_t(x), uint32_t(y), 0);
                ASSERT_EQ(p[c], float(harsh(x, y, c))) << phase.name << " own sample at " << x << "," << y;
                for (int k = 0; k < 3; ++k)
                    ASSERT_GE(p[k], 0.0f) << phase.name << " at " << x << "," << y << " channel " << k;
            }
    }
}

// Dark pixels beside a bright one in the top rows: their estimates overshoot
// below 0, and must be stored as 0 there as everywhere else. Below the dark
// top rows a bright band, so that the top rows' pixels interpolate along the
// row, across the bright pixel.
TEST(DeMosaic, ClampsTheTopRowsToo)
{
    const int w = 16, h = 12;
    for (int band : {2, 3, 4})
        for (const Phase& phase : kPhases) {
            auto spots = [band](int x, int y, int) { return y >= band || (x == 6 && y == 0) || (x == 9 && y == 1) ? 1.0 : 0.0; };
            const std::vector<float> out = bayer(phase.pattern, w, h, spots);
            for (size_t i = 0; i < out.size(); ++i)
                EXPECT_GE(out[i], 0.0f) << phase.name << " band " << band << " at (" << (i / 3) % w << ", " << i / 3 / w << ") channel " << i % 3;
        }
}

// The four phases are shifts of each other: a mosaic shifted by one column or
// row demosaics into the shifted result, except near the mirrored borders.
TEST(DeMosaic, PhasesAgreeAwayFromTheBorders)
{
    const int sizes[][2] = {{8, 2}, {8, 8}, {9, 11}, {13, 64}, {65, 130}};  // rows x columns
    const int shifts[][2] = {{1, 0}, {0, 1}};
    for (const auto& size : sizes)
        for (const Phase& phase : kPhases)
            for (const auto& s : shifts) {
                const int h = size[0], w = size[1], dx = s[0], dy = s[1];
                const std::vector<float> out = bayer(phase.pattern, w, h, noise);
                const std::vector<float> moved = bayer(shifted(phase.pattern, dx, dy), w, h,
                                                       [&](int x, int y, int c) { return noise(x + dx, y + dy, c); });
                ASSERT_EQ(moved.size(), out.size());
                int compared = 0;
                for (int y = 8; y + dy < h - 8; ++y)
                    for (int x = 8; x + dx < w - 8; ++x, ++compared)
                        for (int c = 0; c < 3; ++c)
                            ASSERT_EQ(moved[(size_t(y) * w + size_t(x)) * 3 + size_t(c)],
                                      out[(size_t(y + dy) * w + size_t(x + dx)) * 3 + size_t(c)])
                                << phase.name << " " << h << "x" << w << " shifted by " << dx << "," << dy << " at "
                                << x << "," << y << " channel " << c;
                // The small planes have no interior: they run for the
                // sanitizers; the large one must compare its whole interior.
                if (h > 16 && w > 16)
                    EXPECT_EQ(compared, (h - 16 - dy) * (w - 16 - dx)) << phase.name << " " << h << "x" << w;
            }
}

TEST(DeMosaic, NarrowPlanesStayAsTheyAre)
{
    const int sizes[][2] = {{7, 200}, {8, 1}, {40, 1}};  // rows x columns
    for (const auto& size : sizes) {
        const int h = size[0], w = size[1];
        PixelPlane p = mosaic(kRGGB, w, h, noise);
        const PixelPlane before = mosaic(kRGGB, w, h, noise);
        CameraSensor::DeMosaic(p, kRGGB, nullptr);
        expectUnchanged(before, p, kRGB, std::to_string(h) + "x" + std::to_string(w));
    }
}

// Smooth images reach at least 35 dB against the source.
TEST(DeMosaic, SmoothImagesComeBackClosely)
{
    const int w = 96, h = 80;
    const double pi = std::acos(-1.0);
    struct Image {
        const char* name;
        Source source;
    };
    const std::vector<Image> images = {
        {"ramps", [&](int x, int y, int c) {
             const double u = double(x) / (w - 1), v = double(y) / (h - 1);
             return c == 0 ? 0.1 + 0.8 * u : c == 1 ? 0.1 + 0.8 * v : 0.1 + 0.4 * (u + v);
         }},
        {"sine", [&](int x, int y, int c) {
             return 0.5 + 0.3 * std::sin(2 * pi * x / 41.0 + c) * std::cos(2 * pi * y / 53.0 - 0.7 * c);
         }},
    };
    for (const Image& image : images)
        for (const Phase& phase : kPhases) {
            const double db = psnr(bayer(phase.pattern, w, h, image.source), sourcePixels(w, h, 3, image.source));
            std::cout << "[ figures  ] DeMosaic " << image.name << " " << phase.name << ": " << db << " dB (bilinear "
                      << psnr(bilinear(phase.pattern, w, h, image.source), sourcePixels(w, h, 3, image.source))
                      << " dB)\n";
            EXPECT_GE(db, 35.0) << image.name << " " << phase.name;
        }
}

// The largest error of any channel over the pixels at least 8 from the borders.
float largestError(const std::vector<float>& a, const std::vector<float>& b, int w, int h)
{
    float worst = 0;
    for (int y = 8; y < h - 8; ++y)
        for (int x = 8; x < w - 8; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t i = (size_t(y) * w + size_t(x)) * 3 + size_t(c);
                worst = std::max(worst, std::fabs(a[i] - b[i]));
            }
    return worst;
}

TEST(DeMosaic, SlantedEdgeBeatsBilinear)
{
    const int w = 80, h = 72;
    auto edge = [](int x, int y, int c) {
        const double dark[3] = {0.1, 0.12, 0.08}, bright[3] = {0.8, 0.75, 0.7};
        return x * 4 > y + 120 ? bright[c] : dark[c];
    };
    for (const Phase& phase : kPhases) {
        const std::vector<float> truth = sourcePixels(w, h, 3, edge);
        const float ours = largestError(bayer(phase.pattern, w, h, edge), truth, w, h);
        const float plain = largestError(bilinear(phase.pattern, w, h, edge), truth, w, h);
        std::cout << "[ figures  ] slanted edge " << phase.name << ": largest error " << ours << " (bilinear " << plain
                  << ")\n";
        EXPECT_LT(ours, plain) << phase.name;
    }
}

// Beside a vertical edge, the green of red and blue pixels comes from the
// column (the row would mix the two sides): exactly the source's green.
TEST(DeMosaic, GreenBesideAVerticalEdgeComesFromTheColumn)
{
    const int w = 40, h = 24;
    auto edge = [](int x, int, int c) {
        const double dark[3] = {0.125, 0.125, 0.125}, bright[3] = {0.75, 0.625, 0.5};
        return x >= 20 ? bright[c] : dark[c];
    };
    for (const Phase& phase : kPhases) {
        const SensorColor colour(phase.pattern);
        const std::vector<float> out = bayer(phase.pattern, w, h, edge);
        const std::vector<float> plain = bilinear(phase.pattern, w, h, edge);
        int checked = 0, mixedByBilinear = 0;
        for (int y = 8; y < h - 8; ++y)
            for (int x = 19; x <= 20; ++x) {
                if (colour(uint32_t(x), uint32_t(y), 0) == 1)
                    continue;
                const size_t i = (size_t(y) * w + size_t(x)) * 3 + 1;
                EXPECT_EQ(out[i], float(edge(x, y, 1))) << phase.name << " at " << x << "," << y;
                mixedByBilinear += plain[i] != float(edge(x, y, 1));
                ++checked;
            }
        EXPECT_EQ(checked, 8) << phase.name;
        EXPECT_EQ(mixedByBilinear, checked) << phase.name;  // the row would have mixed them
    }
}

// Patterns without a green checkerboard demosaic poorly, but every read and
// write stays inside the row buffers (the sanitizers watch) and the results
// are finite and not negative.
TEST(DeMosaic, OddPatternsStayInBounds)
{
    const std::vector<QByteArray> patterns = {
        QByteArray(16, 0), QByteArray(16, 1), QByteArray(16, 2), table(0, 2, 2, 0), table(1, 1, 0, 2),
        QByteArray::fromHex("00010102020101000101000002020100"),
    };
    for (const QByteArray& pattern : patterns)
        for (int h : {8, 13}) {
            const std::vector<float> out = bayer(pattern, 21, h, noise);
            for (float v : out) {
                ASSERT_TRUE(std::isfinite(v)) << pattern.toHex().constData();
                ASSERT_GE(v, 0.0f) << pattern.toHex().constData();
            }
        }
}

// ---------------------------------------------------------------- four colours

TEST(GCMYDeMosaic, UniformMosaicGivesTheUniformColourEverywhere)
{
    struct Colour {
        const char* name;
        double v[4];
    };
    const Colour colours[] = {{"equal", {0.375, 0.375, 0.375, 0.375}}, {"colour", {0.25, 0.5, 0.625, 0.375}}};
    const int sizes[][2] = {{2, 2}, {3, 5}, {9, 12}};
    for (const Colour& colour : colours)
        for (const auto& size : sizes) {
            const int h = size[0], w = size[1];
            const std::vector<float> out = gcmy(kCYGM, w, h, [&](int, int, int c) { return colour.v[c]; });
            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_EQ(out[i], float(colour.v[i % 4])) << colour.name << " " << h << "x" << w << " at ("
                                                          << (i / 4) % size_t(w) << ", " << i / 4 / size_t(w)
                                                          << ") channel " << i % 4;
        }
}

// Also for patterns that are not two colours per row of a 2x2 block, which
// demosaic poorly but stay inside the row buffers (the sanitizers watch).
TEST(GCMYDeMosaic, WritesNothingNegative)
{
    for (const QByteArray& pattern : {kCYGM, table(0, 2, 1, 3), table(3, 1, 2, 0), QByteArray(16, 0), QByteArray(16, 3),
                                      table(1, 1, 2, 2), QByteArray::fromHex("00010203030201000102030001020300")}) {
        const std::vector<float> out = gcmy(pattern, 31, 17, [](int x, int y, int c) {
            const double n = noise(x, y, c);
            return n < 0.3 ? 0.0 : n;
        });
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_GE(out[i], 0.0f) << pattern.toHex().constData() << " sample " << i;
    }
}

TEST(GCMYDeMosaic, SmoothImagesComeBackClosely)
{
    const int w = 96, h = 80;
    const double pi = std::acos(-1.0);
    struct Image {
        const char* name;
        Source source;
    };
    const std::vector<Image> images = {
        {"ramps", fourColour([&](int x, int y, int c) {
             const double u = double(x) / (w - 1), v = double(y) / (h - 1);
             return c == 0 ? 0.2 + 0.5 * u : c == 1 ? 0.3 + 0.4 * v : 0.4 + 0.2 * (u + v);
         })},
        {"sine", fourColour([&](int x, int y, int c) {
             return 0.5 + 0.15 * std::sin(2 * pi * x / 41.0 + c) * std::cos(2 * pi * y / 53.0 - 0.7 * c);
         })},
    };
    for (const Image& image : images) {
        const double db = psnr(gcmy(kCYGM, w, h, image.source), sourcePixels(w, h, 4, image.source));
        std::cout << "[ figures  ] GCMYDeMosaic " << image.name << ": " << db << " dB\n";
        EXPECT_GE(db, 35.0) << image.name;
    }
}

// A vertical ramp: the last row keeps its own brightness (within half a row's
// step, as every row near the bottom), not that of a row above it.
TEST(GCMYDeMosaic, LastRowKeepsItsBrightness)
{
    const int w = 12;
    for (int h : {2, 3, 9, 10}) {
        const double step = 0.05;
        const Source ramp = fourColour([&](int, int y, int c) { return 0.2 + 0.1 * c + step * y; });
        const std::vector<float> out = gcmy(kCYGM, w, h, ramp);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double got = 0, want = 0;
                for (int c = 0; c < 4; ++c) {
                    got += out[(size_t(y) * w + size_t(x)) * 4 + size_t(c)] * 0.25;
                    want += ramp(x, y, c) * 0.25;
                }
                EXPECT_NEAR(got, want, 0.51 * step) << h << " rows, at " << x << "," << y;
            }
    }
}

// The top rows: the sets of rows -1 and 0 are one unsmoothed set, so on an
// image that changes only along the row, row 0 takes two thirds of its colour
// differences unsmoothed, row 1 one third, and the rows below none. Read back
// through L = (cyan - green) / 2 and R = (magenta - cyan) / 2, row 0 is twice as
// far from the rows below as row 1 is.
TEST(GCMYDeMosaic, TopRowsAverageTheUnsmoothedFirstSet)
{
    const int w = 40, h = 12;
    const double pi = std::acos(-1.0);
    const Source across =
        fourColour([&](int x, int, int c) { return 0.5 + 0.15 * std::sin(2 * pi * x / 7.0 + 1.3 * c); });
    const std::vector<float> out = gcmy(kCYGM, w, h, across);
    auto at = [&](int x, int y, int c) { return double(out[(size_t(y) * w + size_t(x)) * 4 + size_t(c)]); };
    double largest = 0;
    for (int x = 0; x < w; ++x) {
        const double L[3] = {(at(x, 0, 1) - at(x, 0, 0)) / 2, (at(x, 1, 1) - at(x, 1, 0)) / 2,
                             (at(x, 5, 1) - at(x, 5, 0)) / 2};
        const double R[3] = {(at(x, 0, 2) - at(x, 0, 1)) / 2, (at(x, 1, 2) - at(x, 1, 1)) / 2,
                             (at(x, 5, 2) - at(x, 5, 1)) / 2};
        EXPECT_NEAR(L[0] - L[2], 2 * (L[1] - L[2]), 1e-5) << "L at column " << x;
        EXPECT_NEAR(R[0] - R[2], 2 * (R[1] - R[2]), 1e-5) << "R at column " << x;
        largest = std::max({largest, std::fabs(L[0] - L[2]), std::fabs(R[0] - R[2])});
        for (int y = 2; y < h; ++y)
            for (int c = 0; c < 4; ++c)
                ASSERT_NEAR(at(x, y, c), at(x, 5, c), 1e-6) << "row " << y << " column " << x << " channel " << c;
    }
    EXPECT_GT(largest, 0.005);  // the unsmoothed set does show in row 0
}

TEST(GCMYDeMosaic, NarrowPlanesStayAsTheyAre)
{
    const int sizes[][2] = {{1, 10}, {10, 1}, {1, 1}};  // rows x columns
    for (const auto& size : sizes) {
        const int h = size[0], w = size[1];
        PixelPlane p = mosaic(kCYGM, w, h, noise, true);
        const PixelPlane before = mosaic(kCYGM, w, h, noise, true);
        CameraSensor::GCMYDeMosaic(p, kCYGM, nullptr);
        expectUnchanged(before, p, kGCMY, std::to_string(h) + "x" + std::to_string(w));
    }
}

// ---------------------------------------------------------------- both

struct Demosaic {
    const char* name;
    std::vector<Channel> channels;
    QByteArray pattern;
    int largest;  // the largest colour index
    std::function<void(PixelPlane&, const QByteArray&, ProgressData*)> run;
};

const std::vector<Demosaic>& demosaics()
{
    static const std::vector<Demosaic> list = {
        {"DeMosaic", kRGB, kRGGB, 2, CameraSensor::DeMosaic},
        {"GCMYDeMosaic", kGCMY, kCYGM, 3, CameraSensor::GCMYDeMosaic},
    };
    return list;
}

// A pattern entry beyond the colours, or a pattern shorter than its table, is
// a damaged file, found before the plane is touched.
TEST(DeMosaicBoth, DamagedPatternsAreRefused)
{
    for (const Demosaic& d : demosaics()) {
        std::vector<std::pair<std::string, QByteArray>> bad;
        for (int i : {0, 5, 15}) {
            QByteArray p = d.pattern;
            p[i] = char(d.largest + 1);
            bad.push_back({"entry " + std::to_string(i) + " one too large", p});
            p[i] = char(0xFF);
            bad.push_back({"entry " + std::to_string(i) + " 255", p});
        }
        bad.push_back({"15 bytes", d.pattern.left(15)});
        bad.push_back({"4 bytes", d.pattern.left(4)});
        bad.push_back({"empty", QByteArray()});
        for (const auto& b : bad) {
            for (int h : {16, 1}) {
                PixelPlane p = mosaic(d.pattern, 10, h, noise, d.channels.size() == 4);
                const PixelPlane before = mosaic(d.pattern, 10, h, noise, d.channels.size() == 4);
                EXPECT_EQ(messageOf([&] { d.run(p, b.second, nullptr); }), QString("Damaged file!"))
                    << d.name << " " << b.first;
                expectUnchanged(before, p, d.channels, std::string(d.name) + " " + b.first);
            }
        }
        // A longer pattern is read for its first 16 bytes.
        PixelPlane p = mosaic(d.pattern, 10, 16, noise, d.channels.size() == 4);
        EXPECT_EQ(messageOf([&] { d.run(p, d.pattern + QByteArray(20, char(9)), nullptr); }), QString()) << d.name;
    }
}

TEST(DeMosaicBoth, OneStepPerRowAndTheStageClosed)
{
    for (const Demosaic& d : demosaics()) {
        const int w = 24, h = 19;
        PixelPlane p = mosaic(d.pattern, w, h, noise, d.channels.size() == 4);
        CountingProgress progress;
        progress.beginStage();
        d.run(p, d.pattern, &progress);
        EXPECT_EQ(progress.steps, h) << d.name;
        EXPECT_EQ(progress.stages.size(), 1u) << d.name;
        progress.endStage();
    }
}

// The exits before the row loop (a damaged pattern, a plane too small) take
// no step and leave no stage open.
TEST(DeMosaicBoth, EarlyExitsLeaveTheProgressAsItWas)
{
    struct Exit {
        const char* name;
        int w, h;
        bool damaged;
    };
    for (const Demosaic& d : demosaics()) {
        const bool four = d.channels.size() == 4;
        const std::vector<Exit> exits = {
            {"damaged pattern", 24, 19, true},
            {"one column", 1, 19, false},
            {four ? "one row" : "seven rows", 24, four ? 1 : 7, false},
        };
        for (const Exit& e : exits) {
            QByteArray pattern = d.pattern;
            if (e.damaged)
                pattern[3] = char(d.largest + 1);
            PixelPlane p = mosaic(d.pattern, e.w, e.h, noise, four);
            CountingProgress progress;
            progress.beginStage();
            const QString expected = e.damaged ? QString("Damaged file!") : QString();
            EXPECT_EQ(messageOf([&] { d.run(p, pattern, &progress); }), expected) << d.name << " " << e.name;
            EXPECT_EQ(progress.steps, 0) << d.name << " " << e.name;
            EXPECT_EQ(progress.stages.size(), 1u) << d.name << " " << e.name;
            progress.endStage();
        }
    }
}

TEST(DeMosaicBoth, CancelStopsAfterTheCurrentRow)
{
    for (const Demosaic& d : demosaics()) {
        const int w = 24, h = 19;
        const bool four = d.channels.size() == 4;
        PixelPlane full = mosaic(d.pattern, w, h, noise, four);
        d.run(full, d.pattern, nullptr);
        const std::vector<float> done = pixels(full, d.channels);
        const std::vector<float> raw = pixels(mosaic(d.pattern, w, h, noise, four), d.channels);
        const size_t n = d.channels.size() * size_t(w);
        for (int k : {1, 5, h - 1}) {
            // Set while row k is made: the step after it throws.
            CountingProgress progress;
            progress.stopAt = k;
            progress.beginStage();
            PixelPlane p = mosaic(d.pattern, w, h, noise, four);
            EXPECT_EQ(messageOf([&] { d.run(p, d.pattern, &progress); }), QString("Canceled by user"))
                << d.name << " " << k;
            EXPECT_EQ(progress.stages.size(), 1u) << d.name << " " << k;
            progress.endStage();
            const std::vector<float> got = pixels(p, d.channels);
            for (int y = 0; y < h; ++y) {
                const std::vector<float>& want = y <= k ? done : raw;
                EXPECT_TRUE(std::equal(got.begin() + long(y * n), got.begin() + long((y + 1) * n),
                                       want.begin() + long(y * n)))
                    << d.name << " cancelled at row " << k << ": row " << y;
            }
        }
        // Cancelled before the call: only row 0 is written.
        CountingProgress progress;
        progress.cancel = true;
        PixelPlane p = mosaic(d.pattern, w, h, noise, four);
        EXPECT_EQ(messageOf([&] { d.run(p, d.pattern, &progress); }), QString("Canceled by user")) << d.name;
        const std::vector<float> got = pixels(p, d.channels);
        EXPECT_TRUE(std::equal(got.begin() + long(n), got.end(), raw.begin() + long(n))) << d.name;
    }
}

} // namespace

} // namespace DeMosaicTestFile
