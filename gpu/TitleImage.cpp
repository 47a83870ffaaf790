/*
 * Draws a title with a soft black halo into an image and keeps it as a pixel plane to be placed
 * over a viewport. SetTitle and SetStyle compare with the stored state and call Rebuild only when
 * the image may differ; Rebuild renders the title and converts it into m_plane. The returned
 * eChange tells the caller what happened to the title. Position works from the size of m_plane, so
 * it fits the last rebuilt title.
 */
#include "gpu/TitleImage.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "datastorage/colorbridge/ImageBridges.h"
#include "datastorage/imaging/GaussBlur.h"

namespace Ombri {
namespace GPU {

namespace {

constexpr int kBorder = 2;         // pixels of halo room on every side of the text
constexpr float kHaloSigma = 1.5f;

unsigned char roundToByte(double v) { return static_cast<unsigned char>(std::lround(v)); }

} // namespace

// Returns a null image for an empty title, a text without extent or a failed allocation; Rebuild
// takes that as hiding the title.
QImage RenderTitleImage(const QString& title, const QFont& font, const QColor& colour)
{
    if (title.isEmpty())
        return QImage();
    const QFontMetrics metrics(font);
    const QSize textSize = metrics.size(0, title);
    if (textSize.width() <= 0 || textSize.height() <= 0)
        return QImage();
    QImage image(textSize.width() + 2 * kBorder, textSize.height() + 2 * kBorder, QImage::Format_ARGB32);
    if (image.isNull())
        return QImage();
    image.fill(0);

    // Drawn fully opaque, so that the image's alpha is the text's coverage alone, as the mask and
    // the blending below need. The alpha of the given colour is dropped.
    QColor text = colour;
    text.setAlphaF(1.0);
    {
        // The painter's scope ends before the pixels are read, so drawing is finished by then.
        QPainter painter(&image);
        // Qt 5.15 ignores the old high-quality hint: text antialiasing is all there is.
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(text);
        painter.setFont(font);
        // drawText places the baseline, hence the ascent is added to the border.
        painter.drawText(QPointF(kBorder, metrics.ascent() + kBorder), title);
    }

    // The halo is the text's coverage blurred; the text goes over it.
    const int w = image.width();
    const int h = image.height();
    std::vector<unsigned char> mask(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            mask[static_cast<size_t>(y) * w + x] = static_cast<unsigned char>(qAlpha(row[x]));
    }
    const bool blurChannel = true;
    // Blurs in place: the mask is both source and target, while the sharp coverage stays in the
    // image's alpha.
    DataStorage::ns_FastBlur::GaussBlur(w, h, mask.data(), w, mask.data(), w, kHaloSigma, &blurChannel, 1, -1, nullptr,
                                        nullptr);

    const double textRGB[3] = {text.red() / 255.0, text.green() / 255.0, text.blue() / 255.0};
    const double halo = 0.0;  // black
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const unsigned char t = mask[static_cast<size_t>(y) * w + x];
            // Beyond the halo's reach the pixel stays as drawn.
            if (t == 0)
                continue;
            const double u = t / 255.0;               // halo coverage
            const double v = qAlpha(row[x]) / 255.0;  // text coverage
            // Text over halo. White text with u = v = 0.5 gives a = 0.75, stored as 191, and a
            // colour of 0.5 / 0.75, stored as 170. The division by a is needed because
            // Format_ARGB32 holds colours not multiplied by alpha.
            const double a = u + v - u * v;
            if (a == 0.0)
                continue;
            unsigned char c[3];
            for (int i = 0; i < 3; ++i)
                c[i] = roundToByte((halo * u * (1.0 - v) + textRGB[i] * v) / a * 255.0);
            row[x] = qRgba(c[0], c[1], c[2], roundToByte(a * 255.0));
        }
    }
    return image;
}

cTitleImage::cTitleImage()
    : m_alignment(Qt::AlignHCenter | Qt::AlignTop),
      m_marginX(10),
      m_marginY(2),
      m_colour(255, 255, 255, 160),
      m_font(DefaultFont())
{
}

QFont cTitleImage::DefaultFont()
{
    QFont font(QStringLiteral("Verdana"));
    font.setWeight(QFont::Bold);
    font.setPixelSize(30);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferQuality | QFont::PreferAntialias));
    return font;
}

cTitleImage::eChange cTitleImage::SetTitle(const QString& title)
{
    // A null and an empty title both hide; the comparison still tells them apart.
    if (title == m_title && title.isNull() == m_title.isNull())
        return TitleUnchanged;
    m_title = title;
    return Rebuild();
}

cTitleImage::eChange cTitleImage::SetStyle(int alignment, int marginX, int marginY, const QColor& colour,
                                           const QFont& font)
{
    // Margins count as part of the look, so changing one reports TitleRebuilt rather than
    // TitleMoved.
    const bool lookChanged = marginX != m_marginX || marginY != m_marginY || colour != m_colour || font != m_font;
    if (!lookChanged && alignment == m_alignment)
        return TitleUnchanged;
    m_alignment = alignment;
    m_marginX = marginX;
    m_marginY = marginY;
    m_colour = colour;
    m_font = font;
    // With a null title the style is only stored, to be used by the next SetTitle.
    if (m_title.isNull())
        return TitleUnchanged;
    if (lookChanged)
        return Rebuild();
    // Alignment alone leaves the plane valid; only Position gives a new result.
    return m_visible ? TitleMoved : TitleUnchanged;
}

cTitleImage::eChange cTitleImage::Rebuild()
{
    const QImage image = RenderTitleImage(m_title, m_font, m_colour);
    if (image.isNull()) {
        // TitleHidden is reported only on the step from visible to hidden, so hiding twice yields
        // TitleUnchanged the second time.
        const bool wasVisible = m_visible;
        m_visible = false;
        m_plane = DataStorage::PixelPlane();
        return wasVisible ? TitleHidden : TitleUnchanged;
    }
    DataStorage::QImage2PixelPlane(m_plane, image, false, true);
    m_visible = true;
    return TitleRebuilt;
}

QPoint cTitleImage::Position(int viewportWidth, int viewportHeight) const
{
    // In 64 bits: margins and sizes come from callers and may be anything.
    auto place = [](int alignment, int nearFlag, int farFlag, long long extent, long long margin, long long size) {
        // If both flags are set the near edge wins, and centring ignores the margin. For an extent
        // of 800 and a size of 204, centring gives 298, and the far edge with margin 10 gives 586.
        long long v;
        if (alignment & nearFlag)
            v = margin;
        else if (alignment & farFlag)
            v = extent - margin - size;
        else
            v = extent / 2 - size / 2;
        // Clamped before narrowing, so an extreme margin ends at the int limits instead of
        // wrapping round.
        return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v)));
    };
    return QPoint(place(m_alignment, Qt::AlignLeft, Qt::AlignRight, viewportWidth, m_marginX, m_plane.size.width),
                  place(m_alignment, Qt::AlignTop, Qt::AlignBottom, viewportHeight, m_marginY, m_plane.size.height));
}

} // namespace GPU
} // namespace Ombri
