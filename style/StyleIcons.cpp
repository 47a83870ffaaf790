/*
 * Builds icons with hover, clicked, checked and disabled images from sets of files that share a
 * name prefix. iconByPrefix hands plain names to a StyleIconEngine, which comes back to
 * loadStateIcon whenever it must reload; paths go to loadStateIcon directly. That function reads
 * the files through the raster or SVG loader and keeps the results for resource paths in a shared
 * table. The remaining functions put icons, shapes and frame settings on widgets and pick a pixmap
 * from the application icon.
 */
#include "style/StyleIcons.h"

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "app/OmbriApplication.h"
#include "style/OmbriStyle.h"
#include "style/StyleConstants.h"
#include "style/StyleIconEngine.h"
#include "style/StyleManager.h"

namespace Ombri {
namespace Style {

namespace {

QPixmap loadRaster(const QString& path, const QSize& size, double scale)
{
    return loadScaledPixmap(path, size, scale);
}

// One SVG state image, or a null pixmap when the file is missing or does not
// parse. The renderer is reused from state to state.
QPixmap loadSvgState(QSvgRenderer& renderer, const QString& path, const QSize& size, double scale)
{
    // Loading replaces the renderer's previous document, so the earlier state must already have
    // been drawn to a pixmap, as loadStateIcon's readers do.
    if (!QFile::exists(path) || !renderer.load(path))
        return QPixmap();
    return renderSvgPixmap(renderer, size, scale);
}

void addIfValid(QIcon& icon, const QPixmap& pm, QIcon::Mode mode, QIcon::State state)
{
    // Without a disabled image the mode stays unset, and QIcon then derives a disabled look from
    // another image.
    if (!pm.isNull())
        icon.addPixmap(pm, mode, state);
}

// The normal and checked states of an SVG or PNG set, from a loader of one
// suffix ("-normal", "-normal-hovered", ...).
template <class Load>
QIcon loadStateSet(const QPixmap& normal, Load load)
{
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal, QIcon::Off);
    // Each missing image borrows from the step before it: hovered from normal, clicked from
    // hovered. With only "-normal" and "-normal-hovered" present, a click shows the hovered image.
    QPixmap hovered = load("-normal-hovered");
    if (hovered.isNull())
        hovered = normal;
    QPixmap clicked = load("-normal-clicked");
    if (clicked.isNull())
        clicked = hovered;
    icon.addPixmap(hovered, QIcon::Active, QIcon::Off);
    icon.addPixmap(clicked, QIcon::Selected, QIcon::Off);
    addIfValid(icon, load("-normal-disabled"), QIcon::Disabled, QIcon::Off);

    const QPixmap checked = load("-checked");
    // Without a checked image only the hovered look of the checked state is set, to the clicked
    // image; QIcon picks substitutes for the other checked modes.
    if (checked.isNull()) {
        icon.addPixmap(clicked, QIcon::Active, QIcon::On);
        return icon;
    }
    QPixmap cHovered = load("-checked-hovered");
    if (cHovered.isNull())
        cHovered = checked;
    QPixmap cClicked = load("-checked-clicked");
    if (cClicked.isNull())
        cClicked = cHovered;
    icon.addPixmap(checked, QIcon::Normal, QIcon::On);
    icon.addPixmap(cHovered, QIcon::Active, QIcon::On);
    icon.addPixmap(cClicked, QIcon::Selected, QIcon::On);
    addIfValid(icon, load("-checked-disabled"), QIcon::Disabled, QIcon::On);
    return icon;
}

} // namespace

bool isPlainIconName(const QString& name)
{
    if (name.isEmpty())
        return false;
    const QChar c = name.at(0);
    if (c == QLatin1Char('$') || c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('\\'))
        return false;
    // A colon in second place marks a drive path such as "C:/icons/open".
    return !(name.size() > 1 && name.at(1) == QLatin1Char(':'));
}

double currentIconScale()
{
    const auto* style = qobject_cast<const OmbriStyle*>(QApplication::style());
    return style ? style->uiScale() : 1.0;
}

QPixmap loadScaledPixmap(const QString& path, const QSize& size, double scale)
{
    QPixmap pm(path);
    if (scale == 1.0 || pm.isNull())
        return pm;
    // With no usable size the height leads and the width follows the image's proportions: 32x16 at
    // 1.5 becomes 48x24.
    if (size.width() <= 0 || size.height() <= 0)
        return pm.scaledToHeight(static_cast<int>(pm.height() * scale), Qt::SmoothTransformation);
    // The requested size wins over the proportions: a 20x10 image asked for at 16x16 and scale 1.5
    // becomes 24x24.
    return pm.scaled(static_cast<int>(size.width() * scale), static_cast<int>(size.height() * scale),
                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QPixmap renderSvgPixmap(QSvgRenderer& renderer, const QSize& size, double scale)
{
    // An invalid or empty size, such as a default QSize, selects the document's own size.
    const QSize base = size.width() > 0 && size.height() > 0 ? size : renderer.defaultSize();
    const int w = static_cast<int>(base.width() * scale);
    const int h = static_cast<int>(base.height() * scale);
    // Fractions are cut off, so 15 at 1.25 gives 18, and a very small size can reach 0; a null
    // pixmap is returned before a painter is opened on an empty image.
    if (w <= 0 || h <= 0)
        return QPixmap();
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be cleared before the SVG is drawn over it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return QPixmap::fromImage(image);
}

namespace {

// Tries three file sets in order and uses the first one found, never mixing them: prefix + ".png",
// then "-normal.svg", then "-normal.png". For the prefix "a/open" the first file tried is
// "a/open.png".
QIcon readStateIcon(const QString& prefix, const QSize& size, double scale)
{
    const QPixmap plain = loadRaster(prefix + QLatin1String(".png"), size, scale);
    if (!plain.isNull()) {
        QIcon icon;
        QPixmap hover = loadRaster(prefix + QLatin1String("-hover.png"), size, scale);
        if (hover.isNull())
            hover = plain;
        QPixmap clicked = loadRaster(prefix + QLatin1String("-clicked.png"), size, scale);
        if (clicked.isNull())
            clicked = hover;
        icon.addPixmap(plain, QIcon::Normal, QIcon::Off);
        icon.addPixmap(hover, QIcon::Active, QIcon::Off);
        // This set keeps its clicked image under Active and On, whereas loadStateSet also fills
        // the Selected mode.
        icon.addPixmap(clicked, QIcon::Active, QIcon::On);
        addIfValid(icon, loadRaster(prefix + QLatin1String("-disabled.png"), size, scale), QIcon::Disabled,
                   QIcon::Off);
        return icon;
    }

    const QString normalSvg = prefix + QLatin1String("-normal.svg");
    if (QFile::exists(normalSvg)) {
        QSvgRenderer renderer;
        // An SVG that exists but does not parse ends the search with an empty icon; the PNG set is
        // not tried.
        if (!renderer.load(normalSvg))
            return QIcon();
        const QPixmap normal = renderSvgPixmap(renderer, size, scale);
        if (normal.isNull())
            return QIcon();
        return loadStateSet(normal, [&](const char* suffix) {
            return loadSvgState(renderer, prefix + QLatin1String(suffix) + QLatin1String(".svg"), size, scale);
        });
    }

    const QPixmap normal = loadRaster(prefix + QLatin1String("-normal.png"), size, scale);
    if (normal.isNull())
        return QIcon();
    return loadStateSet(normal, [&](const char* suffix) {
        return loadRaster(prefix + QLatin1String(suffix) + QLatin1String(".png"), size, scale);
    });
}

// The icons read from the program's resources, by prefix, size and scale. The
// pixmaps go with the application object.
QHash<QString, QIcon>& resourceIcons()
{
    // The table is allocated once and never deleted, so it stays valid while static objects are
    // destroyed. Only its contents are dropped, by the post routine, because pixmaps must not
    // outlive the application object.
    static QHash<QString, QIcon>* icons = [] {
        auto* made = new QHash<QString, QIcon>;
        qAddPostRoutine([] { resourceIcons().clear(); });
        return made;
    }();
    return *icons;
}

} // namespace

QIcon loadStateIcon(const QString& prefix, const QSize& size, double scale)
{
    if (prefix.isEmpty())
        return QIcon();
    // The resources do not change while the program runs: each of their sets
    // is read and drawn once for a size and scale, not again for every window
    // and dialog that shows it.
    if (!prefix.startsWith(QLatin1String(":/")))
        return readStateIcon(prefix, size, scale);
    // A 16x16 icon at 1.25 gets the key prefix + "|16x16|1.25". Seventeen digits keep any two
    // different scales apart, and the prefix is added outside arg(), so a percent sign in it is
    // not taken for a placeholder.
    const QString key = prefix + QStringLiteral("|%1x%2|%3").arg(size.width()).arg(size.height()).arg(scale, 0, 'g', 17);
    QHash<QString, QIcon>& icons = resourceIcons();
    const auto known = icons.constFind(key);
    if (known != icons.constEnd())
        return *known;
    const QIcon icon = readStateIcon(prefix, size, scale);
    // Empty icons are stored too, so a missing resource is looked for once per size and scale.
    icons.insert(key, icon);
    return icon;
}

QIcon iconByPrefix(const QString& name, const QSize& size)
{
    // The returned QIcon owns the engine.
    if (isPlainIconName(name))
        return QIcon(new StyleIconEngine(name, size));
    return loadStateIcon(name, size, currentIconScale());
}

void setOmbriShape(QWidget* widget, const char* shape)
{
    if (!widget)
        return;
    widget->setProperty(ombriShapeProperty, QString::fromLatin1(shape));
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // 512x512 is only an upper bound: an icon whose largest image is 24x24 reports 24x24,
        // which becomes the button's icon size.
        if (!button->icon().isNull())
            button->setIconSize(button->icon().actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off));
    }
}

void setStyleIcon(QAbstractButton* button, const char* iconName, const char* shape, const QSize& size)
{
    if (!button)
        return;
    button->setProperty(ombriShapeProperty, QString::fromLatin1(shape));
    button->setProperty(ombriIconProperty, QString::fromLatin1(iconName));
    button->setProperty(ombriIconSizeProperty, size);
    button->setIcon(iconByPrefix(QString::fromLatin1(iconName), size));
}

void setOnePixelStyle(QFrame* frame)
{
    if (!frame)
        return;
    // Only the shape bits are kept, so the old shadow setting is replaced by Plain while a line
    // stays a line.
    const int shape = frame->frameStyle() & QFrame::Shape_Mask;
    frame->setFrameStyle(shape | QFrame::Plain);
    if (shape == QFrame::HLine)
        frame->setFixedHeight(1);
    else if (shape == QFrame::VLine)
        frame->setFixedWidth(1);
    // Exempts the frame from scaling, since a fixed thickness of 1 would otherwise become 2 at
    // scale 2. Its children are left as they are.
    StyleManager::SetIgnoreScaling(frame, true, false);
}

QPixmap getAppIconPixmap(int width, bool scaled)
{
    if (scaled)
        width = static_cast<int>(std::round(width * StyleManager::StyleScale()));
    const auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance());
    if (!app || app->appIcon().isNull())
        return QPixmap();
    const QIcon& icon = app->appIcon();
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    // The first size in list order that is at least as wide is used. With sizes 16, 32 and 48, a
    // width of 24 scales the 32 image down, and a width of 64 passes through the loop without a
    // match.
    for (const QSize& s : sizes) {
        if (s.width() == width)
            return icon.pixmap(s);
        if (s.width() > width)
            return icon.pixmap(s).scaledToWidth(width, Qt::SmoothTransformation);
    }
    // Wider than every size: scale the largest, which loses the least.
    if (sizes.isEmpty())
        return QPixmap();
    const QSize largest = *std::max_element(sizes.begin(), sizes.end(), [](const QSize& a, const QSize& b) {
        return a.width() < b.width();
    });
    return icon.pixmap(largest).scaledToWidth(width, Qt::SmoothTransformation);
}

void setEditable(QComboBox* box, bool editable, bool)
{
    if (box)
        box->setEditable(editable);
}

} // namespace Style
} // namespace Ombri

Qt::WindowFlags DefaultDialogFlags()
{
    // CustomizeWindowHint switches off the default window decorations, so just the title bar is
    // asked for, without a close button or system menu.
    return Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
}
