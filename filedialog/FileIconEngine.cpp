/*
 * Paints a file's icon, either as the placeholder or as a thumbnail centred on a checkerboard.
 * paint() decides by the longer side of the target: below 96 pixels it draws the placeholder
 * alone, from 96 up it looks for a fitting thumbnail and adds a grey frame.
 */
#include "filedialog/FileIconEngine.h"

#include <QBrush>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {

// 2 x 2 squares of #C0C0C0 and white, shown through transparent thumbnails.
const QBrush& checkerBrush()
{
    // Built on first use and then kept, as the pattern is the same for every icon.
    static const QBrush brush = [] {
        QImage pattern(4, 4, QImage::Format_RGB32);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                pattern.setPixel(x, y, ((x < 2) == (y < 2)) ? qRgb(0xC0, 0xC0, 0xC0) : qRgb(0xFF, 0xFF, 0xFF));
        return QBrush(pattern);
    }();
    return brush;
}

// A 60 x 40 pixmap in a 100 x 100 rectangle is moved by 20 and 30.
QRect centred(const QRect& rect, const QSize& size)
{
    return QRect(rect.left() + (rect.width() - size.width()) / 2, rect.top() + (rect.height() - size.height()) / 2,
                 size.width(), size.height());
}

int largerSide(const QPixmap& p)
{
    return std::max(p.width(), p.height());
}

} // namespace

FileIconEngine::~FileIconEngine() = default;

QIconEngine* FileIconEngine::clone() const
{
    return new FileIconEngine(m_properties);
}

// Returns the placeholder even when thumbnails exist; those appear through paint().
QPixmap FileIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return m_properties->icon.pixmap(size, mode, state);
}

void FileIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    const int w = rect.width(), h = rect.height();
    const int s = std::max(w, h);
    const QIcon& placeholder = m_properties->icon;
    if (s < 96) {
        painter->drawPixmap(rect, placeholder.pixmap(QSize(w, h), mode, state));
        return;
    }
    if (m_properties->pixmaps.empty()) {
        const QPixmap p = placeholder.pixmap(QSize(w, h), mode, state);
        // A placeholder smaller than the target is centred at its own size, not enlarged.
        if (largerSide(p) < s)
            painter->drawPixmap(centred(rect, p.size()), p);
        else
            painter->drawPixmap(rect, p);
    } else {
        QPixmap candidate;
        // Relies on the entries coming smallest first. With 128 and 256 stored, a target of 200
        // gets the 256 one scaled down, and a target of 300 gets it unscaled. Null pixmaps are
        // skipped; if all are null, the placeholder is drawn.
        for (const auto& entry : m_properties->pixmaps) {
            const QPixmap& p = entry.second;
            if (p.isNull())
                continue;
            candidate = p;
            if (largerSide(p) > s) {
                candidate = p.scaled(s, s, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                break;
            }
            if (largerSide(p) == s)
                break;
        }
        if (!candidate.isNull()) {
            const QRect target = centred(rect, candidate.size());
            painter->fillRect(target, checkerBrush());
            painter->drawPixmap(target.topLeft(), candidate);
        } else {
            const QPixmap p = placeholder.pixmap(QSize(w, h), mode, state);
            painter->drawPixmap(centred(rect, p.size()), p);
        }
    }
    painter->save();
    painter->setPen(Qt::lightGray);
    painter->setBrush(Qt::NoBrush);
    // drawRect() with a one-pixel pen covers one pixel more than the given width and height, so
    // the rectangle is reduced to keep the frame inside.
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
