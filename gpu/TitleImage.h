#pragma once
// The image of a viewport title: the text rendered once over a soft black halo
// of its own blurred shape, and where it goes in the viewport. The viewport owns
// one and shows its plane in an overlay decoration; the object keeps the title
// and its style so that it rebuilds the image only when the text, font, colour
// or margins change (a new alignment only moves it).

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>

#include "datastorage/planes/PixelPlane.h"

namespace Ombri {
namespace GPU {

// The title text in `colour` (its alpha ignored) over a black halo: ARGB32 (not
// premultiplied), the text's size plus 2 pixels on every side. Null when the
// text is empty or measures nothing in the font.
QImage RenderTitleImage(const QString& title, const QFont& font, const QColor& colour);

class cTitleImage {
public:
    // What the owner has to do after a change.
    enum eChange {
        TitleUnchanged,  // nothing
        TitleMoved,      // move the decoration to Position()
        TitleRebuilt,    // show Plane() with Opacity(), connected and visible, at Position()
        TitleHidden,     // hide the decoration
    };

    // The style of a new viewport, but for the colour, which comes from the
    // skin: top centre, margins 10 and 2, white at alpha 160, DefaultFont().
    cTitleImage();

    static QFont DefaultFont();

    // Nothing when equal; otherwise the image is rebuilt (or hidden for an empty
    // title).
    eChange SetTitle(const QString& title);
    // Nothing when all five are equal. With a title shown, the image is rebuilt
    // unless only the alignment changed, which moves it. Without a title the
    // style is only stored.
    eChange SetStyle(int alignment, int marginX, int marginY, const QColor& colour, const QFont& font);

    const QString& Title() const { return m_title; }
    int Alignment() const { return m_alignment; }
    int MarginX() const { return m_marginX; }
    int MarginY() const { return m_marginY; }
    const QColor& Colour() const { return m_colour; }
    const QFont& Font() const { return m_font; }

    bool IsVisible() const { return m_visible; }
    // The title image as an 8-bit BGRA plane (Qt's byte order, Alpha included),
    // empty while hidden. The object keeps it; a rebuild replaces it.
    const DataStorage::PixelPlane& Plane() const { return m_plane; }
    // The decoration's opacity: the alpha of the style colour, 0 to 1.
    double Opacity() const { return m_colour.alphaF(); }
    // Top-left corner of the image in a viewport of that size: margin x from the
    // left (Qt::AlignLeft) or right (Qt::AlignRight) edge, else centred (integer
    // halves); likewise margin y and Qt::AlignTop / Qt::AlignBottom.
    QPoint Position(int viewportWidth, int viewportHeight) const;

private:
    eChange Rebuild();

    QString m_title;
    int m_alignment;
    int m_marginX;
    int m_marginY;
    QColor m_colour;
    QFont m_font;
    bool m_visible = false;
    DataStorage::PixelPlane m_plane;
};

} // namespace GPU
} // namespace Ombri
