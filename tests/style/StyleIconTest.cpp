/*
 * Checks which image a state icon shows for each mode and state, how icons follow the installed
 * theme and scale, and how images are read, scaled and cached. Test images are solid colours, so
 * reading back one pixel tells which file was used. Images come either from a temporary folder
 * filled by the test or from the test icons under the theme folders in the resources. The theme
 * and scale belong to the application's style, which useTheme replaces. They therefore outlast a
 * test, and tests that switch themes mostly end by going back to OmbriStyle at 1.0.
 */
#include <functional>
#include <map>
#include <vector>

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "style/OmbriStyle.h"
#include "style/StyleConstants.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"

namespace StyleIconTestFile {

using namespace Ombri::Style;

namespace {

// A solid image whose colour tells which file an icon state came from.
void writePng(const QString& path, QColor color, int size = 8)
{
    // The format has an alpha channel and the fill is opaque, so the pixel read back equals
    // QColor::rgba() with alpha 255. ASSERT_TRUE needs a void function and leaves only this
    // helper; the calling test goes on after a failure.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path, "PNG"));
}

// Takes the colour as text such as "#ff0000" and draws one rectangle over the full 8 x 8 image, so
// the centre pixel has that colour at whatever size it is rasterised.
void writeSvg(const QString& path, const char* color)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><rect width=\"8\" "
                       "height=\"8\" fill=\"") +
            color + "\"/></svg>");
}

// Samples the centre, pixel (4, 4) of an 8 x 8 pixmap, because edges may be blended when an SVG is
// drawn. A missing image gives 0, which is fully transparent and so differs from the opaque
// colours the tests expect.
QRgb colorOf(const QIcon& icon, QIcon::Mode mode, QIcon::State state)
{
    const QPixmap pm = icon.pixmap(QSize(8, 8), mode, state);
    if (pm.isNull())
        return 0;
    return pm.toImage().pixel(pm.width() / 2, pm.height() / 2);
}

// The state images the icon was given itself (no generated look).
bool hasOwnImage(const QIcon& icon, QIcon::Mode mode, QIcon::State state)
{
    // QIcon::pixmap can derive a picture for one mode from another mode's image, so a colour alone
    // cannot prove that a state has its own. The list of sizes is empty when the state was given
    // none.
    return !icon.availableSizes(mode, state).isEmpty();
}

// QApplication takes ownership of the new style and destroys the one it had before, so a style
// pointer kept from an earlier call must not be used after this one. The scale is set on the style
// just installed and lasts until the next call.
void useTheme(const char* name, double scale)
{
    auto* style = qobject_cast<OmbriStyle*>(StyleManager::createStyle(QLatin1String(name)));
    QApplication::setStyle(style);
    style->setUiScale(scale);
}

} // namespace

// Each row writes a file set for the prefix "i" and states what each mode and
// state shows: a colour letter, or '-' for no image of its own.
TEST(StyleIconTest, FileSetsAndTheirFallbacks)
{
    // The same letter picks the colour written to a file and the colour expected in a state, so a
    // match names the file that was read. at() throws on a letter that is not in the map.
    const std::map<char, QColor> colours = {{'n', Qt::red},  {'h', Qt::green},  {'c', Qt::blue},
                                            {'d', Qt::gray}, {'k', Qt::yellow}, {'K', Qt::cyan}};
    struct Row {
        const char* name;
        // Pairs of file name suffix and colour letter; '!' writes a malformed SVG instead of a
        // coloured image.
        std::vector<std::pair<const char*, char>> files;
        // Normal/Off, Active/Off, Selected/Off, Disabled/Off, Normal/On, Active/On, Selected/On, Disabled/On
        const char* expected;
        // True when the whole icon must be null. The expected string is then not read and may stay
        // empty; otherwise it needs eight characters.
        bool empty;
    } rows[] = {
        {"plain with hover only", {{".png", 'n'}, {"-hover.png", 'h'}}, "nh---h--", false},
        {"plain full", {{".png", 'n'}, {"-hover.png", 'h'}, {"-clicked.png", 'c'}, {"-disabled.png", 'd'}},
         "nh-d-c--", false},
        {"png normal only", {{"-normal.png", 'n'}}, "nnn--n--", false},
        {"png with checked", {{"-normal.png", 'n'}, {"-normal-clicked.png", 'c'}, {"-checked.png", 'k'},
                              {"-checked-clicked.png", 'K'}},
         "nnc-kkK-", false},
        {"svg set without checked", {{"-normal.svg", 'n'}, {"-normal-hovered.svg", 'h'}, {"-normal-disabled.svg", 'd'}},
         "nhhd-h--", false},
        {"svg checked and disabled", {{"-normal.svg", 'n'}, {"-checked.svg", 'k'}, {"-checked-disabled.svg", 'd'}},
         "nnn-kkkd", false},
        {"plain set wins over svg", {{".png", 'n'}, {"-normal.svg", 'k'}}, "nn---n--", false},
        {"broken svg gives nothing even with png", {{"-normal.svg", '!'}, {"-normal.png", 'n'}}, "", true},
        {"no files", {}, "", true},
    };
    // The order is that of the columns in the expected strings. It differs from the numbering of
    // QIcon::Mode, where Disabled comes second, so the index cannot simply be cast.
    const QIcon::Mode modes[] = {QIcon::Normal, QIcon::Active, QIcon::Selected, QIcon::Disabled};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new folder for each row keeps the files of one row out of the fallbacks of the next.
        QTemporaryDir dir;
        const QString prefix = dir.path() + QLatin1String("/i");
        for (const auto& f : r.files) {
            const QString path = prefix + QLatin1String(f.first);
            if (f.second == '!') {
                QFile bad(path);
                ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
                bad.write("<svg <<");
            } else if (path.endsWith(QLatin1String(".svg"))) {
                // name() gives "#rrggbb". The temporary byte array lives until the end of this
                // statement, so its pointer stays valid during the call.
                writeSvg(path, colours.at(f.second).name().toLatin1().constData());
            } else {
                writePng(path, colours.at(f.second));
            }
        }
        const QIcon icon = loadStateIcon(prefix, QSize(8, 8), 1.0);
        // A failure here ends the whole test, so later rows are not run.
        ASSERT_EQ(icon.isNull(), r.empty);
        if (r.empty)
            continue;
        // The index splits into mode and state: 5 gives modes[1], Active, and On. For "plain with
        // hover only" that column is 'h', as the hover image also serves the On state; in "plain
        // full" the clicked image takes that place and the column is 'c'.
        for (int i = 0; i < 8; ++i) {
            const QIcon::Mode mode = modes[i % 4];
            const QIcon::State state = i < 4 ? QIcon::Off : QIcon::On;
            const char want = r.expected[i];
            SCOPED_TRACE(i);
            if (want == '-') {
                EXPECT_FALSE(hasOwnImage(icon, mode, state));
            } else {
                ASSERT_TRUE(hasOwnImage(icon, mode, state));
                EXPECT_EQ(colorOf(icon, mode, state), colours.at(want).rgba());
            }
        }
    }
}

TEST(StyleIconTest, ThemeFallbacksAndFollowingTheTheme)
{
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255);
    // The colour names the theme folder an image came from: red for MidStyle, blue for DarkStyle
    // and green for OmbriStyle.
    useTheme("MidStyle", 1.0);
    QIcon themed = iconByPrefix(QStringLiteral("testicons/themed"), QSize(16, 16));
    EXPECT_EQ(colorOf(themed, QIcon::Normal, QIcon::Off), red);
    // Gray falls back to dark, then light; dark to light; light to nothing.
    EXPECT_EQ(colorOf(iconByPrefix(QStringLiteral("testicons/darkonly"), {}), QIcon::Normal, QIcon::Off), blue);
    // This set has neither a MidStyle nor a DarkStyle image, so the lookup goes through both
    // before it ends at the light one.
    EXPECT_EQ(colorOf(iconByPrefix(QStringLiteral("testicons/lightonly"), {}), QIcon::Normal, QIcon::Off), green);

    // The same icon object paints the dark images once the theme changed.
    useTheme("DarkStyle", 1.0);
    // The icon was made under MidStyle and showed red then. It has to look up its images anew when
    // painted, since nothing hands it the new theme.
    EXPECT_EQ(colorOf(themed, QIcon::Normal, QIcon::Off), blue);
    EXPECT_EQ(colorOf(iconByPrefix(QStringLiteral("testicons/lightonly"), {}), QIcon::Normal, QIcon::Off), green);

    useTheme("OmbriStyle", 1.0);
    EXPECT_EQ(colorOf(themed, QIcon::Normal, QIcon::Off), green);
    // The light theme is the end of the chain, so a set that exists only for DarkStyle yields a
    // null pixmap here, although MidStyle found it above.
    EXPECT_TRUE(iconByPrefix(QStringLiteral("testicons/darkonly"), {}).pixmap(8, 8).isNull());

    // A path loads once and does not follow.
    useTheme("MidStyle", 1.0);
    // The leading ":/" makes this a path and not a plain name, so the red image stays even after
    // the switch to DarkStyle.
    const QIcon byPath = iconByPrefix(QStringLiteral(":/Styles/MidStyle/testicons/themed"), {});
    useTheme("DarkStyle", 1.0);
    EXPECT_EQ(colorOf(byPath, QIcon::Normal, QIcon::Off), red);
    EXPECT_TRUE(iconByPrefix(QString(), {}).isNull());
    useTheme("OmbriStyle", 1.0);
}

TEST(StyleIconTest, NamesAndPaths)
{
    // The position of the colon decides: "c:x" has it after one letter, like a drive, and counts
    // as a path, while "ab:c" below is still a name.
    for (const char* path : {"", "$x", "/a/b", ":/x", "\\x", "c:x"})
        EXPECT_FALSE(isPlainIconName(QLatin1String(path))) << path;
    for (const char* name : {"topbar/open", "a", "ab:c"})
        EXPECT_TRUE(isPlainIconName(QLatin1String(name))) << name;
    useTheme("DarkStyle", 1.0);
    // A relative name is put under the folder of the current theme; a resource path comes back
    // unchanged.
    EXPECT_EQ(StyleManager::realName(QStringLiteral("skin/x.png")), QLatin1String(":/Styles/DarkStyle/skin/x.png"));
    EXPECT_EQ(StyleManager::realName(QStringLiteral(":/y")), QLatin1String(":/y"));
    useTheme("OmbriStyle", 1.0);
}

TEST(StyleIconTest, ScaledImages)
{
    QTemporaryDir dir;
    const QString png = dir.path() + QLatin1String("/p.png");
    writePng(png, Qt::red, 16);
    // The scale multiplies the requested size: 16 x 1.5 = 24. The next line asks for 40 at scale
    // 1.0 and gets 16, so a request larger than the image does not enlarge it. An invalid size
    // stands for the image's own, again 16 x 1.5.
    EXPECT_EQ(loadScaledPixmap(png, QSize(16, 16), 1.5).size(), QSize(24, 24));
    EXPECT_EQ(loadScaledPixmap(png, QSize(40, 40), 1.0).size(), QSize(16, 16));
    EXPECT_EQ(loadScaledPixmap(png, QSize(), 1.5).size(), QSize(24, 24));

    useTheme("MidStyle", 1.5);
    QPixmap pm;
    // The path names a file of another theme than the installed one, so only the scale comes from
    // the current style: the 16 x 16 image becomes 24 x 24.
    EXPECT_TRUE(StyleManager::LoadPixmap(pm, QStringLiteral(":/Styles/OmbriStyle/testicons/themed-normal.svg"),
                                         RasterizerDefault));
    EXPECT_EQ(pm.size(), QSize(24, 24));
    // An engine icon at 1.5: a 16 x 16 request gives 24 x 24 images.
    const QIcon icon = iconByPrefix(QStringLiteral("testicons/themed"), QSize(16, 16));
    // Asking for far more than exists returns the largest size the icon has.
    EXPECT_EQ(icon.actualSize(QSize(512, 512)), QSize(24, 24));

    // A broken SVG leaves the pixmap as it was; the same bytes as ".SVG" go
    // the raster way, which replaces the pixmap with its null result.
    const QPixmap before = pm;
    EXPECT_FALSE(StyleManager::LoadPixmap(pm, QStringLiteral(":/Styles/OmbriStyle/testicons/broken.svg"),
                                          RasterizerDefault));
    // The copy shares its data and cache key with the pixmap, so an equal key shows that the
    // failed load did not replace it.
    EXPECT_EQ(pm.cacheKey(), before.cacheKey());
    EXPECT_FALSE(StyleManager::LoadPixmap(pm, QStringLiteral(":/Styles/OmbriStyle/testicons/broken.SVG"),
                                          RasterizerDefault));
    EXPECT_TRUE(pm.isNull());
    useTheme("OmbriStyle", 1.0);
}

TEST(StyleIconTest, ShapeIconAndOnePixelLine)
{
    useTheme("OmbriStyle", 1.0);
    QPushButton button;
    // One call sets the icon and records its name, shape and size as properties on the button.
    setStyleIcon(&button, "testicons/themed", ombriShapeToolBtn, QSize(16, 16));
    EXPECT_EQ(button.property("ombriShape").toString(), QLatin1String("ToolButton"));
    EXPECT_EQ(button.property("ombriIcon").toString(), QLatin1String("testicons/themed"));
    EXPECT_EQ(button.property("ombriIconSize").toSize(), QSize(16, 16));
    EXPECT_FALSE(button.icon().isNull());
    setOmbriShape(&button, ombriShapeNone);
    EXPECT_EQ(button.iconSize(), QSize(16, 16));

    // Polishing rebuilds a missing icon from the properties.
    QPushButton polished;
    polished.setProperty("ombriIcon", QStringLiteral("testicons/themed"));
    polished.setProperty("ombriIconSize", QSize(20, 20));
    polished.setProperty("ombriShape", QStringLiteral("ToolType"));
    // Qt would polish the button before it is first shown; as it stays hidden, the test does so
    // itself. The properties must be set before this call, because it reads them. The size of 20
    // can only come from the property.
    QApplication::style()->polish(&polished);
    EXPECT_FALSE(polished.icon().isNull());
    EXPECT_EQ(polished.iconSize(), QSize(20, 20));

    QFrame line;
    line.setFrameStyle(QFrame::HLine | QFrame::Sunken);
    setOnePixelStyle(&line);
    EXPECT_EQ(line.frameShadow(), QFrame::Plain);
    EXPECT_EQ(line.frameShape(), QFrame::HLine);
    EXPECT_EQ(line.minimumHeight(), 1);
    // Doubling would turn the line's height of 1 into 2. Both limits have to stay at 1 for it to
    // remain one pixel thick.
    StyleManager::RescaleWidget(&line, 2.0, true);
    EXPECT_EQ(line.maximumHeight(), 1);
    EXPECT_EQ(line.minimumHeight(), 1);
}

TEST(StyleIconTest, EditableAndDialogFlags)
{
    QComboBox box;
    setEditable(&box, true, false);
    EXPECT_TRUE(box.isEditable());
    setEditable(&box, false, true);
    EXPECT_FALSE(box.isEditable());
    // CustomizeWindowHint switches off the default title bar hints, so the dialog asks only for
    // the title and not for system menu, help or close buttons.
    EXPECT_EQ(DefaultDialogFlags(), Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
}

TEST(StyleIconTest, ShippedIconsResolveInEveryTheme)
{
    for (const char* theme : {"OmbriStyle", "MidStyle", "DarkStyle"}) {
        useTheme(theme, 1.0);
        const QIcon icon = iconByPrefix(QStringLiteral("topbar/open"), QSize(24, 24));
        EXPECT_FALSE(icon.pixmap(24, 24).isNull()) << theme;
        const QIcon toggle = iconByPrefix(QStringLiteral("topbar/notifications"), QSize(24, 24));
        // Only the difference between the two states is checked, not a colour. Two missing images
        // would both give 0 and fail here.
        EXPECT_NE(colorOf(toggle, QIcon::Normal, QIcon::On), colorOf(toggle, QIcon::Normal, QIcon::Off)) << theme;
    }
    useTheme("OmbriStyle", 1.0);
}

// The resources' icons are read once for a size and scale: every window and
// dialog that shows one gets the same pixmaps; another size or scale is read
// anew at its own size.
TEST(StyleIconTest, ResourceIconsAreReadOncePerSizeAndScale)
{
    const QString prefix = QStringLiteral(":/Styles/OmbriStyle/testicons/themed");
    const QIcon first = loadStateIcon(prefix, QSize(16, 16), 1.0);
    ASSERT_FALSE(first.isNull());
    // Equal cache keys mean that both icons share the same data, so the second call did not build
    // a new one.
    EXPECT_EQ(loadStateIcon(prefix, QSize(16, 16), 1.0).cacheKey(), first.cacheKey());
    EXPECT_EQ(first.actualSize(QSize(64, 64)), QSize(16, 16));
    // The scale is part of what tells icons apart: 16 x 2.0 gives a separate icon of 32 x 32.
    const QIcon doubled = loadStateIcon(prefix, QSize(16, 16), 2.0);
    EXPECT_NE(doubled.cacheKey(), first.cacheKey());
    EXPECT_EQ(doubled.actualSize(QSize(64, 64)), QSize(32, 32));
    EXPECT_EQ(loadStateIcon(prefix, QSize(8, 8), 1.0).actualSize(QSize(64, 64)), QSize(8, 8));
    // A missing set stays missing.
    EXPECT_TRUE(loadStateIcon(QStringLiteral(":/Styles/OmbriStyle/testicons/none"), QSize(16, 16), 1.0).isNull());
}

TEST(StyleIconTest, SkinImagesAreCachedUnderTheirFullPath)
{
    useTheme("OmbriStyle", 1.0);
    auto* style = qobject_cast<OmbriStyle*>(QApplication::style());
    // Without this, an entry left by an earlier test could answer the lookup below.
    QPixmapCache::clear();
    QPixmap pm;
    ASSERT_TRUE(style->getPixmap("testicons/themed-normal.svg", pm));
    EXPECT_EQ(pm.size(), QSize(16, 16));
    QPixmap cached;
    EXPECT_TRUE(QPixmapCache::find(QStringLiteral(":/Styles/OmbriStyle/testicons/themed-normal.svg"), &cached));
    // Equal keys show that the cache holds the very pixmap handed out, under the full resource
    // path and not the relative name.
    EXPECT_EQ(cached.cacheKey(), pm.cacheKey());

    // A missing image is not remembered: the next call tries again.
    QPixmap missing(4, 4);
    // The pixmap starts as a valid 4 x 4 one, so finding it null afterwards shows that the failed
    // call cleared it.
    EXPECT_FALSE(style->getPixmap("skin/none.png", missing));
    EXPECT_TRUE(missing.isNull());
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral(":/Styles/OmbriStyle/skin/none.png"), &cached));
}

TEST(StyleIconTest, ForcedLayoutUpdateReachesNestedLayouts)
{
    QWidget w;
    auto* outer = new QVBoxLayout(&w);
    auto* inner = new QHBoxLayout;
    outer->addLayout(inner);
    auto* child = new QWidget;
    // The height of 10 must travel from the child through the inner layout to the outer one, which
    // adds its top and bottom margins. The spacing of 3 adds nothing, as the inner layout runs
    // horizontally and holds one item.
    child->setMinimumSize(30, 10);
    inner->addWidget(child);
    inner->setSpacing(3);
    ForceUpdateWidget(&w);
    EXPECT_EQ(outer->totalMinimumSize().height(), 10 + outer->contentsMargins().top() + outer->contentsMargins().bottom());
    // No result is checked for null; getting past both calls is the test.
    ForceUpdateWidget(nullptr);
    ForceInvalidateLayout(nullptr);
}

} // namespace StyleIconTestFile
