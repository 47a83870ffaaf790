// The Fujifilm demosaics (the diagonal layout, X-Trans, EXR) and the 45-degree
// turn, against mosaics made here by sampling a known image through each
// layout's pattern. The diagonal and EXR layouts are staggered: stored pixel
// (r, x) samples the image at column x and lattice height 2r + (x & 1).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "fileformat/rawdev/CameraSensor.h"
#include "fileformat/rawdev/SensorColor.h"
#include "tests/fileformat/rawdev/MosaicImages.h"
#include "tests/fileformat/rawdev/RawPlanes.h"

namespace FujiDeMosaicTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document::FileFormat;
using namespace RawTest;

// ---------------------------------------------------------------- layouts

// The diagonal layout: green in the even columns, red and blue alternating
// so that the two diagonals through a green pixel carry one colour each.
QByteArray diagonalPattern(int dx, int dy)
{
    QByteArray p(16, 0);
    for (int r = 0; r < 4; ++r)
        for (int x = 0; x < 4; ++x) {
            const int xx = x + dx, rr = r + dy;
            p[r * 4 + x] = char((xx & 1) == 0 ? 1 : (((rr + (xx >> 1)) & 1) ? 2 : 0));
        }
    return p;
}

// EXR: one green pair and one red or blue pair per row, the green pair
// alternating row by row, red above and below the blue ones' greens.
QByteArray exrPattern(bool greenFirst, bool redFirst)
{
    QByteArray p(16, 0);
    const char a = redFirst ? 0 : 2, b = char(2 - a);
    for (int r = 0; r < 8; ++r) {
        const bool green0 = ((r & 1) == 0) == greenFirst;
        const char other = (r & 1) == 0 ? a : b;
        p[r * 2] = green0 ? char(1) : other;
        p[r * 2 + 1] = green0 ? other : char(1);
    }
    return p;
}

// X-Trans, and the pattern seen from (dx, dy).
const int kXTrans[6][6] = {{1, 1, 0, 1, 1, 2}, {1, 1, 2, 1, 1, 0}, {2, 0, 1, 0, 2, 1},
                           {1, 1, 2, 1, 1, 0}, {1, 1, 0, 1, 1, 2}, {0, 2, 1, 2, 0, 1}};
QByteArray xtransPattern(int dx, int dy)
{
    QByteArray p(36, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            p[y * 6 + x] = char(kXTrans[(y + dy) % 6][(x + dx) % 6]);
    return p;
}

enum class Kind { Diagonal, XTrans, EXR };

struct Method {
    const char* name;
    Kind kind;
    QByteArray pattern;
    int minRows, minColumns;
    void (*run)(PixelPlane&, const QByteArray&, ProgressData*);
};

const std::vector<Method>& methods()
{
    static const std::vector<Method> list = {
        {"FujiDeMosaic", Kind::Diagonal, diagonalPattern(0, 0), 6, 4, CameraSensor::FujiDeMosaic},
        {"FujiDeMosaic6x6", Kind::XTrans, xtransPattern(0, 0), 8, 6, CameraSensor::FujiDeMosaic6x6},
        {"FujiDeMosaicEXR", Kind::EXR, exrPattern(true, true), 6, 4, CameraSensor::FujiDeMosaicEXR},
    };
    return list;
}

// Every phase of a method's layout worth running.
std::vector<std::pair<std::string, QByteArray>> phasesOf(const Method& m)
{
    std::vector<std::pair<std::string, QByteArray>> out;
    if (m.kind == Kind::Diagonal) {
        for (int dx = 0; dx < 4; ++dx)
            out.push_back({"columns +" + std::to_string(dx), diagonalPattern(dx, 0)});
    } else if (m.kind == Kind::EXR) {
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < 2; ++r)
                out.push_back({std::string(g ? "green first" : "green second") + (r ? " red" : " blue"),
                               exrPattern(g != 0, r != 0)});
    } else {
        for (int dy = 0; dy < 6; ++dy)
            for (int dx = 0; dx < 6; ++dx)
                out.push_back({"shift " + std::to_string(dx) + "," + std::to_string(dy), xtransPattern(dx, dy)});
    }
    return out;
}

ColourAt colourOf(Kind kind, const QByteArray& pattern)
{
    if (kind == Kind::Diagonal) {
        const SensorColor2 c(pattern);
        return [c](int x, int y) { return int(c(uint32_t(x), uint32_t(y), 0)); };
    }
    if (kind == Kind::EXR) {
        const SensorColorEXR c(pattern);
        return [c](int x, int y) { return int(c(uint32_t(x), uint32_t(y), 0)); };
    }
    const SensorColor6x6 c(pattern);
    return [c](int x, int y) { return int(c(uint32_t(x), uint32_t(y), 0)); };
}

bool staggered(Kind kind) { return kind != Kind::XTrans; }

// The mosaic of an image given on the plane's own grid (X-Trans) or on the
// lattice (column, lattice height) for the staggered layouts.
PixelPlane mosaicFor(Kind kind, const QByteArray& pattern, int w, int h, const Source& image)
{
    const Source sampled = staggered(kind) ? Source([image](int x, int r, int c) { return image(x, 2 * r + (x & 1), c); })
                                           : image;
    return mosaicOf(colourOf(kind, pattern), kRGB, w, h, sampled);
}

std::vector<float> demosaic(const Method& m, const QByteArray& pattern, int w, int h, const Source& image)
{
    PixelPlane p = mosaicFor(m.kind, pattern, w, h, image);
    m.run(p, pattern, nullptr);
    return pixels(p, kRGB);
}

std::string at(int x, int y, int c) { return " at (" + std::to_string(x) + ", " + std::to_string(y) + ") channel " + std::to_string(c); }

const double kUniform[3] = {0.25, 0.5, 0.75};

// ---------------------------------------------------------------- demosaics

// Distinct red, green and blue: a pad column or a row beyond the image of the
// wrong pattern phase shows as a wrong colour at the borders. Odd and even
// widths and heights, from the smallest plane up.
TEST(FujiDeMosaic, UniformColourComesBackExactlyEverywhere)
{
    for (const Method& m : methods())
        for (const auto& phase : phasesOf(m)) {
            const int n = m.kind == Kind::XTrans ? 2 : 4;  // X-Trans has 36 phases: fewer sizes each
            const int sizes[4][2] = {{m.minRows, m.minColumns}, {m.minRows + 1, m.minColumns + 1}, {13, 9}, {12, 10}};
            for (int s = 0; s < n; ++s) {
                const int h = sizes[s][0], w = sizes[s][1];
                const std::vector<float> out = demosaic(m, phase.second, w, h, [](int, int, int c) { return kUniform[c]; });
                for (size_t i = 0; i < out.size(); ++i)
                    ASSERT_EQ(out[i], float(kUniform[i % 3]))
                        << m.name << " " << phase.first << " " << h << "x" << w
                        << at(int(i / 3 % size_t(w)), int(i / 3 / size_t(w)), int(i % 3));
            }
        }
}

TEST(FujiDeMosaic, KeepsEverySampleAndWritesNothingNegative)
{
    const int w = 41, h = 37;
    // Half the samples black or white, half anywhere between: many dark
    // pixels beside bright ones, where the estimates overshoot.
    auto harsh = [](int x, int y, int c) {
        const double n = noise(x, y, c);
        return n < 0.25 ? 0.0 : n > 0.75 ? 1.0 : n;
    };
    for (const Method& m : methods())
        for (const auto& phase : phasesOf(m)) {
            const ColourAt colour = colourOf(m.kind, phase.second);
            const PixelPlane in = mosaicOf(colour, kRGB, w, h, harsh);
            PixelPlane p = in;
            m.run(p, phase.second, nullptr);
            const std::vector<float> out = pixels(p, kRGB);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int c = colour(x, y);
                    const float* q = &out[(size_t(y) * w + size_t(x)) * 3];
                    ASSERT_EQ(q[c], float(harsh(x, y, c))) << m.name << " " << phase.first << " own sample" << at(x, y, c);
                    for (int k = 0; k < 3; ++k)
                        ASSERT_GE(q[k], 0.0f) << m.name << " " << phase.first << at(x, y, k);
                }
        }
}

// From the guards through odd sizes to a large plane (rows x columns): the
// planes below a guard are returned unchanged, the others demosaic a uniform
// colour exactly. Every read stays inside the rows (the sanitizers watch).
TEST(FujiDeMosaic, SizesFromTheGuardsUp)
{
    struct Size {
        int rows, columns;
    };
    const Size sizes[] = {{5, 20}, {6, 20}, {7, 20}, {8, 20}, {20, 3}, {20, 4}, {20, 5}, {20, 6},
                          {13, 9}, {37, 41}, {8, 6}, {6, 4}, {130, 70}};
    for (const Method& m : methods())
        for (const Size& s : sizes) {
            const bool guarded = s.rows < m.minRows || s.columns < m.minColumns;
            const std::string name = std::string(m.name) + " " + std::to_string(s.rows) + "x" + std::to_string(s.columns);
            if (guarded) {
                const PixelPlane before = mosaicFor(m.kind, m.pattern, s.columns, s.rows, noise);
                PixelPlane p = before;
                m.run(p, m.pattern, nullptr);
                EXPECT_EQ(pixels(p, kRGB), pixels(before, kRGB)) << name;
                continue;
            }
            const std::vector<float> out =
                demosaic(m, m.pattern, s.columns, s.rows, [](int, int, int c) { return kUniform[c]; });
            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_EQ(out[i], float(kUniform[i % 3]))
                    << name << at(int(i / 3 % size_t(s.columns)), int(i / 3 / size_t(s.columns)), int(i % 3));
        }
}

// A layout shifted by a period of its lattice demosaics into the shifted
// result away from the borders: every X-Trans phase against its neighbour
// phases; the staggered layouts by two columns and by one row.
TEST(FujiDeMosaic, ShiftedPhasesAgreeAwayFromTheBorders)
{
    const int w = 44, h = 40, border = 12;
    for (const Method& m : methods()) {
        struct Shift {
            QByteArray pattern, moved;
            int dx, dy;
            std::string name;
        };
        std::vector<Shift> shifts;
        if (m.kind == Kind::XTrans) {
            for (int dy = 0; dy < 6; ++dy)
                for (int dx = 0; dx < 6; ++dx) {
                    shifts.push_back({xtransPattern(dx, dy), xtransPattern((dx + 1) % 6, dy), 1, 0,
                                      "phase " + std::to_string(dx) + "," + std::to_string(dy) + " by a column"});
                    shifts.push_back({xtransPattern(dx, dy), xtransPattern(dx, (dy + 1) % 6), 0, 1,
                                      "phase " + std::to_string(dx) + "," + std::to_string(dy) + " by a row"});
                }
        } else if (m.kind == Kind::Diagonal) {
            for (int dx = 0; dx < 2; ++dx) {
                shifts.push_back({diagonalPattern(dx, 0), diagonalPattern(dx + 2, 0), 2, 0, "two columns"});
                shifts.push_back({diagonalPattern(dx, 0), diagonalPattern(dx, 1), 0, 1, "one row"});
            }
        } else {
            shifts.push_back({exrPattern(true, true), exrPattern(false, true), 2, 0, "two columns"});
            shifts.push_back({exrPattern(true, true), exrPattern(false, false), 0, 1, "one row"});
        }
        for (const Shift& s : shifts) {
            // The same stored samples seen from (dx, dy).
            const PixelPlane a = mosaicOf(colourOf(m.kind, s.pattern), kRGB, w, h, noise);
            const PixelPlane b = mosaicOf(colourOf(m.kind, s.moved), kRGB, w, h,
                                          [&](int x, int y, int c) { return noise(x + s.dx, y + s.dy, c); });
            PixelPlane pa = a, pb = b;
            m.run(pa, s.pattern, nullptr);
            m.run(pb, s.moved, nullptr);
            const std::vector<float> oa = pixels(pa, kRGB), ob = pixels(pb, kRGB);
            int compared = 0;
            for (int y = border; y + s.dy < h - border; ++y)
                for (int x = border; x + s.dx < w - border; ++x, ++compared)
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(ob[(size_t(y) * w + size_t(x)) * 3 + size_t(c)],
                                  oa[(size_t(y + s.dy) * w + size_t(x + s.dx)) * 3 + size_t(c)])
                            << m.name << " " << s.name << at(x, y, c);
            EXPECT_EQ(compared, (h - 2 * border - s.dy) * (w - 2 * border - s.dx)) << m.name << " " << s.name;
        }
    }
}

// A slow vertical ramp with distinct colours: every row, the top and bottom
// ones included, stays within a few steps of the ramp. A row beyond the image
// of the wrong pattern phase would put one colour's samples in another's
// place there, an error of a quarter of the range.
TEST(FujiDeMosaic, RampKeepsItsColoursAtTheTopAndBottom)
{
    const double step = 0.002;  // per lattice height (per row for X-Trans)
    for (const Method& m : methods())
        for (const auto& phase : phasesOf(m))
            for (int h : {m.minRows, m.minRows + 1, 23, 24}) {
                const int w = 13;
                const Source ramp = [&](int, int y, int c) { return kUniform[c] - 0.1 + step * y; };
                const std::vector<float> out = demosaic(m, phase.second, w, h, ramp);
                for (int r = 0; r < h; ++r)
                    for (int x = 0; x < w; ++x)
                        for (int c = 0; c < 3; ++c) {
                            const double want = staggered(m.kind) ? ramp(x, 2 * r + (x & 1), c) : ramp(x, r, c);
                            ASSERT_NEAR(out[(size_t(r) * w + size_t(x)) * 3 + size_t(c)], want, 12 * step)
                                << m.name << " " << phase.first << " " << h << " rows" << at(x, r, c);
                        }
            }
}

// Layouts the stages are not written for demosaic poorly but stay inside the
// rows, and an entry no stage fills is 0 in every row: the rows far below a
// change in the image do not see it through what a buffer held before.
TEST(FujiDeMosaic, OtherLayoutsStayInBoundsAndForgetEarlierRows)
{
    const int w = 23, h = 60, change = 30;
    for (const Method& m : methods()) {
        const int size = m.kind == Kind::XTrans ? 36 : 16;
        std::vector<QByteArray> patterns = {QByteArray(size, 0), QByteArray(size, 1), QByteArray(size, 2)};
        QByteArray mixed(size, 0);
        for (int i = 0; i < size; ++i)
            mixed[i] = char((i * 7 + i / 5) % 3);
        patterns.push_back(mixed);
        for (const QByteArray& pattern : patterns) {
            const ColourAt colour = colourOf(m.kind, pattern);
            const Source one = noise;
            const Source other = [](int x, int y, int c) { return y < change ? 1.0 - noise(x, y, c) : noise(x, y, c); };
            PixelPlane a = mosaicOf(colour, kRGB, w, h, one);
            PixelPlane b = mosaicOf(colour, kRGB, w, h, other);
            m.run(a, pattern, nullptr);
            m.run(b, pattern, nullptr);
            const std::vector<float> oa = pixels(a, kRGB), ob = pixels(b, kRGB);
            for (float v : oa) {
                ASSERT_TRUE(std::isfinite(v)) << m.name << " " << pattern.toHex().constData();
                ASSERT_GE(v, 0.0f) << m.name << " " << pattern.toHex().constData();
            }
            // Rows 12 or more below the change are out of every stage's reach.
            for (size_t i = size_t(change + 12) * w * 3; i < oa.size(); ++i)
                ASSERT_EQ(oa[i], ob[i]) << m.name << " " << pattern.toHex().constData()
                                        << at(int(i / 3 % size_t(w)), int(i / 3 / size_t(w)), int(i % 3));
        }
    }
}

// A pattern entry above 2 or a pattern shorter than its table is a damaged
// file, found before the plane is touched, whatever the plane's size.
TEST(FujiDeMosaic, DamagedPatternsAreRefused)
{
    for (const Method& m : methods()) {
        const int size = m.pattern.size();
        std::vector<std::pair<std::string, QByteArray>> bad;
        for (int i : {0, 5, size - 1}) {
            QByteArray p = m.pattern;
            p[i] = char(3);
            bad.push_back({"entry " + std::to_string(i) + " 3", p});
            p[i] = char(0xFF);
            bad.push_back({"entry " + std::to_string(i) + " 255", p});
        }
        bad.push_back({"one byte short", m.pattern.left(size - 1)});
        bad.push_back({"empty", QByteArray()});
        for (const auto& b : bad)
            for (int h : {20, 1}) {
                const PixelPlane before = mosaicFor(m.kind, m.pattern, 12, h, noise);
                PixelPlane p = before;
                CountingProgress progress;
                progress.beginStage();
                EXPECT_EQ(messageOf([&] { m.run(p, b.second, &progress); }), QString("Damaged file!"))
                    << m.name << " " << b.first;
                EXPECT_EQ(pixels(p, kRGB), pixels(before, kRGB)) << m.name << " " << b.first;
                EXPECT_EQ(progress.steps, 0) << m.name << " " << b.first;
                EXPECT_EQ(progress.stages.size(), 1u) << m.name << " " << b.first;
                progress.endStage();
            }
        // A longer pattern is read for its table.
        PixelPlane p = mosaicFor(m.kind, m.pattern, 12, 20, noise);
        EXPECT_EQ(messageOf([&] { m.run(p, m.pattern + QByteArray(20, char(9)), nullptr); }), QString()) << m.name;
    }
}

TEST(FujiDeMosaic, OneStepPerRowAndTheStageClosed)
{
    for (const Method& m : methods()) {
        const int w = 24, h = 19;
        PixelPlane p = mosaicFor(m.kind, m.pattern, w, h, noise);
        CountingProgress progress;
        progress.beginStage();
        m.run(p, m.pattern, &progress);
        EXPECT_EQ(progress.steps, h) << m.name;
        EXPECT_EQ(progress.stages.size(), 1u) << m.name;
        progress.endStage();
    }
}

// Cancelled while row k is made, the step after it throws: rows up to k are
// developed, the others (beyond the rows X-Trans writes before its downward
// pass) still the mosaic.
TEST(FujiDeMosaic, CancelStopsAfterTheCurrentRow)
{
    for (const Method& m : methods()) {
        const int w = 24, h = 19;
        const std::vector<float> done = demosaic(m, m.pattern, w, h, noise);
        const std::vector<float> raw = pixels(mosaicFor(m.kind, m.pattern, w, h, noise), kRGB);
        const size_t n = 3 * size_t(w);
        const int firstPassRows = m.kind == Kind::XTrans ? 6 : 0;
        for (int k : {1, 5, 8, h - 1}) {
            CountingProgress progress;
            progress.stopAt = k;
            progress.beginStage();
            PixelPlane p = mosaicFor(m.kind, m.pattern, w, h, noise);
            EXPECT_EQ(messageOf([&] { m.run(p, m.pattern, &progress); }), QString("Canceled by user")) << m.name << " " << k;
            EXPECT_EQ(progress.stages.size(), 1u) << m.name << " " << k;
            progress.endStage();
            const std::vector<float> got = pixels(p, kRGB);
            for (int y = 0; y < h; ++y) {
                const std::vector<float>& want = (y <= k || y < firstPassRows) ? done : raw;
                EXPECT_TRUE(std::equal(got.begin() + long(y * n), got.begin() + long((y + 1) * n), want.begin() + long(y * n)))
                    << m.name << " cancelled at row " << k << ": row " << y;
            }
        }
    }
}

// ---------------------------------------------------------------- ties

// A path's colour at a green pixel (x, y), from the stages' formulas; v is the
// sample of a stored pixel, path 1 the one a tie keeps.
using Sample = std::function<double(int x, int y)>;
using Rgb = std::array<double, 3>;
using PathAtGreen = Rgb (*)(const Sample& v, const ColourAt& colour, int x, int y, int path);

// Diagonal layout: each chroma colour from the green differences of the
// pixel's two neighbours of that colour on one diagonal, a difference being
// the neighbour's sample minus the mean of its own two neighbours along the
// path (path 1 upper left and lower right, path 2 upper right and lower left).
Rgb diagonalAtGreen(const Sample& v, const ColourAt& colour, int x, int y, int path)
{
    struct Cell {
        int x, y;
    };
    // The upper neighbours of an even column lie one stored row up.
    const auto ul = [](Cell c) { return Cell{c.x - 1, (c.x & 1) ? c.y : c.y - 1}; };
    const auto ur = [](Cell c) { return Cell{c.x + 1, (c.x & 1) ? c.y : c.y - 1}; };
    const auto ll = [](Cell c) { return Cell{c.x - 1, (c.x & 1) ? c.y + 1 : c.y}; };
    const auto lr = [](Cell c) { return Cell{c.x + 1, (c.x & 1) ? c.y + 1 : c.y}; };
    const auto s = [&](Cell c) { return v(c.x, c.y); };
    const auto difference = [&](Cell q) {
        return s(q) - (path == 1 ? s(ul(q)) + s(lr(q)) : s(ur(q)) + s(ll(q))) * 0.5;
    };
    const Cell p{x, y};
    Rgb out{s(p), s(p), s(p)};
    out[size_t(colour(lr(p).x, lr(p).y))] = s(p) + (difference(ul(p)) + difference(lr(p))) * 0.5;
    out[size_t(colour(ll(p).x, ll(p).y))] = s(p) + (difference(ur(p)) + difference(ll(p))) * 0.5;
    return out;
}

// EXR: the colour two columns away from the neighbours two columns away, the
// other from the neighbours one row away, with green differences along the
// row (path 1) or along the column (path 2).
Rgb exrAtGreen(const Sample& v, const ColourAt& colour, int x, int y, int path)
{
    const auto difference = [&](int qx, int qy) {
        return v(qx, qy) - (path == 1 ? v(qx - 2, qy) + v(qx + 2, qy) : v(qx, qy - 1) + v(qx, qy + 1)) * 0.5;
    };
    const double g = v(x, y);
    Rgb out{g, g, g};
    out[size_t(colour(x + 2, y))] = g + (difference(x + 2, y) + difference(x - 2, y)) * 0.5;
    out[size_t(colour(x, y + 1))] = g + (difference(x, y + 1) + difference(x, y - 1)) * 0.5;
    return out;
}

// X-Trans, a green pixel between two like neighbours (colour a left and
// right, b above and below, each with greens on both sides): a path takes the
// colour along its own direction as the mean of the two samples, the other
// from the neighbours' green differences along its direction (path 1
// horizontal, path 2 vertical).
Rgb xtransAtGreen(const Sample& v, const ColourAt& colour, int x, int y, int path)
{
    const auto alongRow = [&](int qx, int qy) { return v(qx, qy) - (v(qx - 1, qy) + v(qx + 1, qy)) * 0.5; };
    const auto alongColumn = [&](int qx, int qy) { return v(qx, qy) - (v(qx, qy - 1) + v(qx, qy + 1)) * 0.5; };
    const double g = v(x, y);
    Rgb out{g, g, g};
    const size_t a = size_t(colour(x - 1, y)), b = size_t(colour(x, y - 1));
    if (path == 1) {
        out[a] = (v(x - 1, y) + v(x + 1, y)) * 0.5;
        out[b] = g + (alongRow(x, y - 1) + alongRow(x, y + 1)) * 0.5;
    } else {
        out[b] = (v(x, y - 1) + v(x, y + 1)) * 0.5;
        out[a] = g + (alongColumn(x - 1, y) + alongColumn(x + 1, y)) * 0.5;
    }
    return out;
}

// Equal window sums keep path 1 (diagonal), the horizontal path (X-Trans),
// the row path (EXR). One bright green pixel on a darker ground of distinct
// colours: at that pixel (and on the diagonal and EXR layouts at four green
// pixels around it) the two sums are exactly equal while the paths disagree
// about red and blue. Every value is a multiple of 1/128 and the bright one
// lies 45/64 above the ground, so that the X-Trans thirds and its division by
// 1.875 come out exact too and no rounding breaks the tie.
TEST(FujiDeMosaic, TiesTakeTheStatedPath)
{
    struct Case {
        const Method& m;
        PathAtGreen path;
        int brightX, brightY;
        std::vector<std::pair<int, int>> ties;
    };
    const std::vector<Case> cases = {
        {methods()[0], diagonalAtGreen, 12, 12, {{12, 12}, {12, 11}, {10, 12}, {14, 12}, {12, 13}}},
        {methods()[1], xtransAtGreen, 14, 14, {{14, 14}}},
        {methods()[2], exrAtGreen, 12, 12, {{12, 12}, {10, 11}, {14, 11}, {10, 13}, {14, 13}}},
    };
    const int w = 30, h = 30;
    const double ground[3] = {0.125, 0.25, 0.375};
    for (const Case& t : cases) {
        const ColourAt colour = colourOf(t.m.kind, t.m.pattern);
        ASSERT_EQ(colour(t.brightX, t.brightY), 1) << t.m.name;
        const Source image = [&](int x, int y, int c) {
            return x == t.brightX && y == t.brightY ? ground[c] + 0.703125 : ground[c];
        };
        const Sample v = [&](int x, int y) { return image(x, y, colour(x, y)); };
        PixelPlane p = mosaicOf(colour, kRGB, w, h, image);
        t.m.run(p, t.m.pattern, nullptr);
        const std::vector<float> out = pixels(p, kRGB);
        for (const auto& xy : t.ties) {
            const int x = xy.first, y = xy.second;
            ASSERT_EQ(colour(x, y), 1) << t.m.name << at(x, y, 1);
            const Rgb kept = t.path(v, colour, x, y, 1), other = t.path(v, colour, x, y, 2);
            double apart = 0;
            for (int c = 0; c < 3; ++c) {
                // The output is not below 0.
                const double want = std::max(0.0, kept[size_t(c)]), instead = std::max(0.0, other[size_t(c)]);
                EXPECT_NEAR(out[(size_t(y) * w + size_t(x)) * 3 + size_t(c)], want, 1e-6) << t.m.name << at(x, y, c);
                apart = std::max(apart, std::fabs(want - instead));
            }
            EXPECT_GT(apart, 0.05) << t.m.name << at(x, y, 0) << ": the other path gives the same colour";
        }
    }
}

// X-Trans: rows 0 to 5 come from the upward pass, the others from the
// downward one, and both clamp the red and blue of green pixels at 0 before
// the gradients compare them. Nothing else in the stages tells up from down,
// so the upside-down mosaic, with its upside-down pattern, demosaics into the
// upside-down result. A bright green pixel near the top of a dark plane
// drives the red or blue of green pixels beside it below 0 on one path: left
// negative in the upward pass, they change the gradients and so the path
// that pixels of the first rows take. Bright pixels of every pattern phase in
// rows 0 to 5; every value a multiple of 1/128, exact in any order of sums.
TEST(FujiDeMosaic, XTransTopRowsMirrorTheBottomRows)
{
    const Method& m = methods()[1];
    const int w = 24, h = 24;
    const double dark = 0.03125, bright = dark + 0.703125;
    QByteArray upsideDown(36, 0);
    for (int t = 0; t < 6; ++t)
        for (int x = 0; x < 6; ++x)
            upsideDown[t * 6 + x] = m.pattern[((h - 1 - t) % 6) * 6 + x];
    const ColourAt colour = colourOf(m.kind, m.pattern), upsideDownColour = colourOf(m.kind, upsideDown);
    for (int by = 0; by < 6; ++by)
        for (int bx = 6; bx < 12; ++bx) {
            const Source image = [&](int x, int y, int) { return x == bx && y == by ? bright : dark; };
            PixelPlane p = mosaicOf(colour, kRGB, w, h, image);
            PixelPlane f = mosaicOf(upsideDownColour, kRGB, w, h,
                                    [&](int x, int y, int c) { return image(x, h - 1 - y, c); });
            m.run(p, m.pattern, nullptr);
            m.run(f, upsideDown, nullptr);
            const std::vector<float> op = pixels(p, kRGB), of = pixels(f, kRGB);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 3; ++c)
                        ASSERT_NEAR(op[(size_t(y) * w + size_t(x)) * 3 + size_t(c)],
                                    of[(size_t(h - 1 - y) * w + size_t(x)) * 3 + size_t(c)], 1e-6)
                            << "bright pixel at (" << bx << ", " << by << ")" << at(x, y, c);
        }
}

// ---------------------------------------------------------------- Turn45

// The plainest resampling of an image given on the lattice: output column j,
// row v of the turned plane lies at stored column 0.5 + j (W - 2) / (W' - 1)
// and lattice height 2.5 + 2 v (H - 1) / (H' - 1).
struct TurnedGrid {
    int w, h, w2, h2;
    double column(int j) const { return 0.5 + j * double(w - 2) / double(w2 - 1); }
    double height(int v) const { return 2.5 + 2.0 * v * double(h - 1) / double(h2 - 1); }
};

TurnedGrid turnedGrid(int w, int h)
{
    return {w, h, int(std::floor(float(w) * 0.70710677f + 0.5f)), int(std::floor(float(h) * 1.4142135f + 0.5f))};
}

// A full-colour plane of staggered rows from an image on the lattice.
PixelPlane latticePlane(int w, int h, const Source& image)
{
    return makePlane(kRGB, ctFloat, w, h, [&](int x, int r, int c) { return image(x, 2 * r + (x & 1), c); });
}

TEST(Turn45, TurnedSizes)
{
    struct Case {
        int w, h, w2, h2;
    };
    for (const Case& c : {Case{100, 100, 71, 141}, Case{6, 6, 4, 8}, Case{4, 6, 3, 8}, Case{41, 37, 29, 52}}) {
        PixelPlane p = latticePlane(c.w, c.h, noise);
        CameraSensor::Turn45(p, nullptr);
        EXPECT_EQ(p.size.width, c.w2) << c.w << "x" << c.h;
        EXPECT_EQ(p.size.height, c.h2) << c.w << "x" << c.h;
        for (Channel id : {Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}) {
            EXPECT_TRUE(p.hasChannel(id)) << int(id);
            EXPECT_EQ(p.channelType(id), ctFloat) << int(id);
        }
    }
}

TEST(Turn45, SmallPlanesStayAsTheyAre)
{
    for (const auto& s : {std::pair<int, int>{20, 5}, {3, 20}, {2, 20}, {1, 1}}) {
        const PixelPlane before = latticePlane(s.first, s.second, noise);
        PixelPlane p = before;
        CameraSensor::Turn45(p, nullptr);
        EXPECT_EQ(p.size.width, s.first);
        EXPECT_EQ(p.size.height, s.second);
        EXPECT_EQ(pixels(p, kRGB), pixels(before, kRGB)) << s.first << "x" << s.second;
    }
}

TEST(Turn45, ConstantStaysConstant)
{
    PixelPlane p = latticePlane(37, 29, [](int, int, int c) { return kUniform[c]; });
    CameraSensor::Turn45(p, nullptr);
    const std::vector<float> out = pixels(p, kRGB);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], kUniform[i % 3], 1e-6) << "sample " << i;
}

// A linear ramp along the lattice comes out as the same ramp at the turned
// positions, the last column (the last intermediate column) included; rows
// whose taps reach below the last stored row are left out.
TEST(Turn45, LinearRampStaysALinearRamp)
{
    for (const auto& s : {std::pair<int, int>{40, 30}, {33, 27}, {6, 6}}) {
        const int w = s.first, h = s.second;
        const Source ramp = [](int x, int y, int c) { return 0.1 + 0.01 * x * (c + 1) + 0.005 * y * (2 - c); };
        PixelPlane p = latticePlane(w, h, ramp);
        CameraSensor::Turn45(p, nullptr);
        const TurnedGrid g = turnedGrid(w, h);
        const std::vector<float> out = pixels(p, kRGB);
        int checked = 0;
        for (int v = 0; v < g.h2; ++v) {
            // Intermediate row 2m is made from stored row m + 1: rows up to 2H - 4
            // come from the image alone.
            const float rowStep = (float(g.h2 - 1) / float(h - 1)) * 0.5f;
            if (int(std::floor(float(v) / rowStep)) + 2 > 2 * h - 4)
                continue;  // its last tap, intermediate row n + 2, lies below stored row H - 1
            for (int j = 0; j < g.w2; ++j)
                for (int c = 0; c < 3; ++c) {
                    const double want = 0.1 + 0.01 * g.column(j) * (c + 1) + 0.005 * g.height(v) * (2 - c);
                    ASSERT_NEAR(out[(size_t(v) * g.w2 + size_t(j)) * 3 + size_t(c)], want, 1e-4)
                        << w << "x" << h << at(j, v, c);
                    ++checked;
                }
        }
        EXPECT_GT(checked, 0) << w << "x" << h;
    }
}

// Smooth colour images, demosaiced and turned, against the image at the
// turned positions; X-Trans against the image on its own grid.
TEST(FujiDeMosaic, SmoothImagesComeBackClosely)
{
    const double pi = std::acos(-1.0);
    struct Image {
        const char* name;
        Source source;
    };
    const int w = 96, h = 80;
    const std::vector<Image> images = {
        {"ramps", [&](int x, int y, int c) {
             const double u = double(x) / w, v = double(y) / (2 * h);
             return c == 0 ? 0.1 + 0.8 * u : c == 1 ? 0.1 + 0.8 * v : 0.1 + 0.4 * (u + v);
         }},
        {"sine", [&](int x, int y, int c) {
             return 0.5 + 0.3 * std::sin(2 * pi * x / 41.0 + c) * std::cos(2 * pi * y / 53.0 - 0.7 * c);
         }},
    };
    for (const Method& m : methods())
        for (const Image& image : images) {
            PixelPlane p = mosaicFor(m.kind, m.pattern, w, h, image.source);
            m.run(p, m.pattern, nullptr);
            std::vector<float> got, want;
            if (!staggered(m.kind)) {
                got = pixels(p, kRGB);
                want = sourcePixels(w, h, 3, image.source);
            } else {
                CameraSensor::Turn45(p, nullptr);
                const TurnedGrid g = turnedGrid(w, h);
                const std::vector<float> out = pixels(p, kRGB);
                // The image between its integer samples: its own formula.
                auto exact = [&](double x, double y, int c) {
                    if (std::string(image.name) == "ramps") {
                        const double u = x / w, v = y / (2 * h);
                        return c == 0 ? 0.1 + 0.8 * u : c == 1 ? 0.1 + 0.8 * v : 0.1 + 0.4 * (u + v);
                    }
                    return 0.5 + 0.3 * std::sin(2 * pi * x / 41.0 + c) * std::cos(2 * pi * y / 53.0 - 0.7 * c);
                };
                for (int v = 0; v < g.h2 - 2; ++v)
                    for (int j = 0; j < g.w2; ++j)
                        for (int c = 0; c < 3; ++c) {
                            got.push_back(out[(size_t(v) * g.w2 + size_t(j)) * 3 + size_t(c)]);
                            want.push_back(float(exact(g.column(j), g.height(v), c)));
                        }
            }
            const double db = psnr(got, want);
            std::cout << "[ figures  ] " << m.name << " " << image.name << ": " << db << " dB\n";
            EXPECT_GE(db, 30.0) << m.name << " " << image.name;
        }
}

// A sharp step: the cubic weights overshoot on both sides; above the bright
// side they show, below the dark side they are cut at 0.
TEST(Turn45, NothingNegativeWhereTheCubicsOvershoot)
{
    const int w = 30, h = 24;
    PixelPlane p = latticePlane(w, h, [](int x, int y, int) { return (x > 14) != (y > 20) ? 1.0 : 0.0; });
    CameraSensor::Turn45(p, nullptr);
    const std::vector<float> out = pixels(p, kRGB);
    float lowest = 1, highest = 0;
    for (float v : out) {
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_GT(highest, 1.0f);  // the overshoot is there
}

// The rows below the last stored one repeat it: a plane that brightens
// downward keeps brightening to the bottom, but for the cubics' small
// overshoot where the ramp meets the repeated row, and never passes its last
// row by more than that. (An earlier row in their place would darken the
// bottom rows by a stored row's step, 0.02.)
TEST(Turn45, RowsBelowTheImageRepeatTheLastRow)
{
    for (int h : {6, 7, 20, 21}) {
        const int w = 12;
        PixelPlane p = latticePlane(w, h, [](int, int y, int c) { return 0.1 * (c + 1) + 0.01 * y; });
        CameraSensor::Turn45(p, nullptr);
        const TurnedGrid g = turnedGrid(w, h);
        const std::vector<float> out = pixels(p, kRGB);
        const double last = 0.01 * (2 * (h - 1) + 1);
        for (int v = 1; v < g.h2; ++v)
            for (int j = 0; j < g.w2; ++j)
                for (int c = 0; c < 3; ++c) {
                    const float here = out[(size_t(v) * g.w2 + size_t(j)) * 3 + size_t(c)];
                    const float above = out[(size_t(v - 1) * g.w2 + size_t(j)) * 3 + size_t(c)];
                    ASSERT_GE(here, above - 0.002f) << h << " rows" << at(j, v, c);
                    ASSERT_LE(here, 0.1 * (c + 1) + last + 0.002) << h << " rows" << at(j, v, c);
                }
    }
}

TEST(Turn45, StepsAndCancel)
{
    const int w = 20, h = 15;
    const PixelPlane before = latticePlane(w, h, noise);
    const int h2 = turnedGrid(w, h).h2;
    {
        PixelPlane p = before;
        CountingProgress progress;
        progress.beginStage();
        CameraSensor::Turn45(p, &progress);
        EXPECT_EQ(progress.steps, h2);
        EXPECT_EQ(progress.stages.size(), 1u);
        progress.endStage();
    }
    for (int k : {1, 7, h2 - 1}) {
        PixelPlane p = before;
        CountingProgress progress;
        progress.stopAt = k;
        progress.beginStage();
        EXPECT_EQ(messageOf([&] { CameraSensor::Turn45(p, &progress); }), QString("Canceled by user")) << k;
        EXPECT_EQ(progress.stages.size(), 1u) << k;
        progress.endStage();
        EXPECT_EQ(p.size.width, w) << k;
        EXPECT_EQ(p.size.height, h) << k;
        EXPECT_EQ(pixels(p, kRGB), pixels(before, kRGB)) << k;
    }
}

} // namespace

} // namespace FujiDeMosaicTestFile
