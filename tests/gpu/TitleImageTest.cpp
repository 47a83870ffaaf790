/*
 * Checks how a title is turned into an image with a dark halo, when that image is rebuilt, and
 * where it is placed in a view. Most tests feed a title object through SetTitle and SetStyle and
 * compare the reported kind of change with what really happened to the plane. The address of the
 * alpha channel serves as the identity of the built image: the same address means nothing was
 * rebuilt. Placement is computed separately, on request, from the view size and the stored style.
 * The last test looks at single pixels of the rendered image and then confirms that the plane
 * holds the same ones.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <functional>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "gpu/TitleImage.h"

namespace TitleImageTestFile {

namespace {

using namespace Ombri;
using Ombri::GPU::cTitleImage;

// Fonts come from the system: without any, text measures nothing.
bool canRenderText()
{
    return !GPU::RenderTitleImage(QStringLiteral("Before"), cTitleImage::DefaultFont(), Qt::white).isNull();
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in; inside a
// helper it would leave the helper and the test would go on.
#define SKIP_WITHOUT_FONTS()                                                   \
    if (!canRenderText())                                                      \
        GTEST_SKIP() << "no font renders text here"

const DataStorage::DataChannel* alphaOf(const cTitleImage& t)
{
    return t.Plane().channelReadOnly(DataStorage::Channel::Alpha);
}

TEST(TitleImage, SameTitleOrStyleTwiceRebuildsNothing)
{
    SKIP_WITHOUT_FONTS();
    cTitleImage title;
    ASSERT_EQ(title.SetTitle(QStringLiteral("After")), cTitleImage::TitleRebuilt);
    ASSERT_TRUE(title.IsVisible());
    const DataStorage::DataChannel* image = alphaOf(title);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(title.SetTitle(QStringLiteral("After")), cTitleImage::TitleUnchanged);
    // Passing the title's own current values back in must be recognised as no change.
    EXPECT_EQ(title.SetStyle(title.Alignment(), title.MarginX(), title.MarginY(), title.Colour(), title.Font()),
              cTitleImage::TitleUnchanged);
    EXPECT_EQ(alphaOf(title), image);
    EXPECT_EQ(title.SetTitle(QStringLiteral("Before")), cTitleImage::TitleRebuilt);
    EXPECT_NE(alphaOf(title), image);
}

// Each row changes one style field of a shown title.
TEST(TitleImage, OnlyAlignmentMovesWithoutRebuilding)
{
    SKIP_WITHOUT_FONTS();
    struct Row {
        const char* name;
        std::function<void(int&, int&, int&, QColor&, QFont&)> change;
        cTitleImage::eChange expected;
    };
    // Each function edits one of the current values in place and leaves the others alone. The new
    // value has to differ from the default, otherwise SetStyle would report no change.
    const Row rows[] = {
        {"alignment", [](int& a, int&, int&, QColor&, QFont&) { a = Qt::AlignRight | Qt::AlignBottom; },
         cTitleImage::TitleMoved},
        {"margin x", [](int&, int& mx, int&, QColor&, QFont&) { mx = 11; }, cTitleImage::TitleRebuilt},
        {"margin y", [](int&, int&, int& my, QColor&, QFont&) { my = 0; }, cTitleImage::TitleRebuilt},
        {"colour", [](int&, int&, int&, QColor& c, QFont&) { c = QColor(255, 0, 0, 160); }, cTitleImage::TitleRebuilt},
        {"opacity", [](int&, int&, int&, QColor& c, QFont&) { c.setAlpha(200); }, cTitleImage::TitleRebuilt},
        {"font", [](int&, int&, int&, QColor&, QFont& f) { f.setPixelSize(12); }, cTitleImage::TitleRebuilt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh title for each row, so that no change carries over into the next one.
        cTitleImage title;
        ASSERT_EQ(title.SetTitle(QStringLiteral("Before")), cTitleImage::TitleRebuilt);
        const DataStorage::DataChannel* image = alphaOf(title);
        const QPoint before = title.Position(800, 600);
        int a = title.Alignment(), mx = title.MarginX(), my = title.MarginY();
        QColor c = title.Colour();
        QFont f = title.Font();
        row.change(a, mx, my, c, f);
        EXPECT_EQ(title.SetStyle(a, mx, my, c, f), row.expected);
        EXPECT_EQ(title.Alignment(), a);
        EXPECT_EQ(title.Colour(), c);
        // Opacity follows the alpha of the colour, so it changes with the colour rows and the
        // opacity row.
        EXPECT_DOUBLE_EQ(title.Opacity(), c.alphaF());
        EXPECT_TRUE(title.IsVisible());
        // A move keeps the image and changes only the position, while a rebuild has to produce a
        // new alpha channel.
        if (row.expected == cTitleImage::TitleMoved) {
            EXPECT_EQ(alphaOf(title), image);
            EXPECT_NE(title.Position(800, 600), before);
        } else {
            EXPECT_NE(alphaOf(title), image);
        }
    }
}

// Walks one title through its states in order, each step depending on the one before. Hiding is
// reported only when something was visible; clearing a title that is already hidden counts as no
// change.
TEST(TitleImage, NullOrEmptyTitleHidesAndANewOneShows)
{
    SKIP_WITHOUT_FONTS();
    cTitleImage title;
    EXPECT_FALSE(title.IsVisible());
    // No title yet: a style change is only stored.
    EXPECT_EQ(title.SetStyle(0, 4, 4, Qt::yellow, title.Font()), cTitleImage::TitleUnchanged);
    EXPECT_EQ(title.SetTitle(QString()), cTitleImage::TitleUnchanged);

    ASSERT_EQ(title.SetTitle(QStringLiteral("Before")), cTitleImage::TitleRebuilt);
    EXPECT_GT(title.Plane().size.width * title.Plane().size.height, 0);
    EXPECT_EQ(title.SetTitle(QString()), cTitleImage::TitleHidden);
    EXPECT_FALSE(title.IsVisible());
    EXPECT_EQ(title.Plane().size.width * title.Plane().size.height, 0);
    // Hidden: moving it means nothing.
    EXPECT_EQ(title.SetStyle(Qt::AlignLeft, 4, 4, Qt::yellow, title.Font()), cTitleImage::TitleUnchanged);

    // The text is the same as before hiding, yet it must be rebuilt, because hiding gave up the
    // plane.
    EXPECT_EQ(title.SetTitle(QStringLiteral("Before")), cTitleImage::TitleRebuilt);
    EXPECT_TRUE(title.IsVisible());
    EXPECT_EQ(title.SetTitle(QStringLiteral("")), cTitleImage::TitleHidden);
    // Null and empty strings are equal here: after hiding with an empty one, a null one changes
    // nothing.
    EXPECT_EQ(title.SetTitle(QString()), cTitleImage::TitleUnchanged);
}

TEST(TitleImage, PositionFollowsAlignmentAndMargins)
{
    SKIP_WITHOUT_FONTS();
    cTitleImage title;
    title.SetStyle(title.Alignment(), 10, 2, title.Colour(), title.Font());
    ASSERT_EQ(title.SetTitle(QStringLiteral("Before")), cTitleImage::TitleRebuilt);
    const int w = title.Plane().size.width, h = title.Plane().size.height;
    const QSize text = QFontMetrics(title.Font()).size(0, QStringLiteral("Before"));
    // The image is the measured text plus a border of 2 pixels on each side, which leaves room for
    // the halo.
    EXPECT_EQ(w, text.width() + 4);
    EXPECT_EQ(h, text.height() + 4);
    struct Row {
        int alignment;
        QPoint at;
    };
    // Odd sizes make the halving round down: 801 / 2 is 400, so a title 51 pixels wide would be
    // centred at 400 - 25 = 375.
    const int W = 801, H = 601;
    // Alignment 0 centres on both axes. Margins count only on an axis that is aligned to an edge,
    // measured from that edge.
    const Row rows[] = {
        {0, {W / 2 - w / 2, H / 2 - h / 2}},
        {Qt::AlignHCenter | Qt::AlignTop, {W / 2 - w / 2, 2}},
        {Qt::AlignLeft | Qt::AlignTop, {10, 2}},
        {Qt::AlignRight | Qt::AlignBottom, {W - 10 - w, H - 2 - h}},
        {Qt::AlignLeft | Qt::AlignVCenter, {10, H / 2 - h / 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.alignment);
        title.SetStyle(row.alignment, 10, 2, title.Colour(), title.Font());
        EXPECT_EQ(title.Position(W, H), row.at);
    }
    // Margins far out of any sensible range still give a position, not an overflow.
    title.SetStyle(Qt::AlignRight | Qt::AlignBottom, INT_MIN, INT_MIN, title.Colour(), title.Font());
    // Subtracting INT_MIN adds 2147483648 to the view size, which no int can hold, so both
    // coordinates are expected to stop at INT_MAX.
    EXPECT_EQ(title.Position(W, H), QPoint(INT_MAX, INT_MAX));
}

// Over a mid-grey background, the pixels around the letters are darker than the
// background, the letters themselves keep the text colour, and the plane holds
// what the image holds.
TEST(TitleImage, HaloIsDarkerThanTheBackgroundAroundTheText)
{
    SKIP_WITHOUT_FONTS();
    const QString text = QStringLiteral("Before");
    const QFont font = cTitleImage::DefaultFont();
    const QImage image = GPU::RenderTitleImage(text, font, QColor(255, 255, 255, 160));
    ASSERT_FALSE(image.isNull());

    // The text alone, painted the same way, tells letters from surroundings.
    QImage letters(image.size(), QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it is cleared to transparent before anything is
    // painted.
    letters.fill(0);
    {
        QPainter p(&letters);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(Qt::white);
        p.setFont(font);
        // The baseline lies 2 pixels in and 2 below the font's ascent, matching the border of the
        // rendered image so that the two line up pixel by pixel.
        p.drawText(QPointF(2, QFontMetrics(font).ascent() + 2), text);
    }
    const int grey = 128;
    int halo = 0, solid = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            const int coverage = qAlpha(letters.pixel(x, y));
            const double a = qAlpha(px) / 255.0;
            // Ordinary blending over the background. Black with alpha 51 gives 128 * 0.8 = 102.4,
            // darker than the grey.
            const double shown = qRed(px) * a + grey * (1 - a);
            // Pixels without any text but with some alpha belong to the halo, and fully covered
            // ones to the letters. The antialiased edges in between mix both and are not checked.
            if (coverage == 0 && qAlpha(px) > 0) {
                ++halo;
                ASSERT_LT(shown, grey) << "at " << x << "," << y;
                ASSERT_EQ(qRed(px), 0) << "at " << x << "," << y;
            } else if (coverage == 255) {
                ++solid;
                // The letters are opaque although the colour passed in has alpha 160. That alpha
                // is not part of the image; the title reports it through Opacity.
                ASSERT_EQ(px, qRgba(255, 255, 255, 255)) << "at " << x << "," << y;
            }
        }
    // Guards against an empty result: without enough pixels of both kinds the checks in the loop
    // would hardly have run.
    EXPECT_GT(halo, 50);
    EXPECT_GT(solid, 50);
    // The border rows are halo only, never text.
    for (int x = 0; x < image.width(); ++x)
        EXPECT_EQ(qAlpha(letters.pixel(x, 0)), 0);

    cTitleImage title;
    title.SetStyle(title.Alignment(), 10, 2, QColor(255, 255, 255, 160), font);
    ASSERT_EQ(title.SetTitle(text), cTitleImage::TitleRebuilt);
    EXPECT_NEAR(title.Opacity(), 160 / 255.0, 1e-9);
    const DataStorage::PixelFormat bgra = DataStorage::PixelFormat::qrgbaFormat();
    ASSERT_EQ(title.Plane().size, SizeT<int>(image.width(), image.height()));
    QImage back(image.size(), QImage::Format_ARGB32);
    DataStorage::getData(title.Plane(), RectT<int>(title.Plane().size), back.bits(),
                         unsigned(back.bytesPerLine()), bgra);
    // Read back with the image's size and the row stride of the target, the plane must reproduce
    // the rendered image exactly.
    EXPECT_EQ(back, image);
}

} // namespace

} // namespace TitleImageTestFile
