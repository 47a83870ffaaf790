#pragma once
// GoogleTest printers for the Qt values the tests compare: a failed
// expectation shows a QString, a QByteArray, a URL, a geometry or a model
// index as text, not as a dump of its bytes (lists of them print through
// these too). Included by every file of an executable that uses them (or
// forced into each of them by the build: see ombri_force_include in
// tests/CMakeLists.txt), so that all its files print these types the same
// way: a file without them could leave the linker a printer that dumps bytes.

#include <QByteArray>
#include <QChar>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QModelIndex>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <ios>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.toStdString() << '"';
}

// A query item (name, value).
inline void PrintTo(const QPair<QString, QString>& item, std::ostream* os)
{
    *os << '(';
    PrintTo(item.first, os);
    *os << ", ";
    PrintTo(item.second, os);
    *os << ')';
}

// The character and its code, 'a' (U+0061).
inline void PrintTo(const QChar& c, std::ostream* os)
{
    const std::ios_base::fmtflags flags = os->flags();
    const char fill = os->fill('0');
    *os << '\'' << QString(c).toStdString() << "' (U+" << std::hex << std::uppercase;
    os->width(4);
    *os << c.unicode() << ')';
    os->flags(flags);
    os->fill(fill);
}

inline void PrintTo(const QUrl& url, std::ostream* os)
{
    *os << '<' << url.toString().toStdString() << '>';
}

inline void PrintTo(const QPoint& p, std::ostream* os)
{
    *os << '(' << p.x() << ", " << p.y() << ')';
}

inline void PrintTo(const QSize& s, std::ostream* os)
{
    *os << s.width() << " x " << s.height();
}

// Its corner and size, (x, y) w x h.
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << '(' << r.x() << ", " << r.y() << ") " << r.width() << " x " << r.height();
}

// Row and column and the text it shows, or that it is invalid.
inline void PrintTo(const QModelIndex& index, std::ostream* os)
{
    if (!index.isValid()) {
        *os << "invalid index";
        return;
    }
    *os << "index (" << index.row() << ", " << index.column() << ") ";
    PrintTo(index.data().toString(), os);
}

// The size and format; a null image says so.
inline void PrintTo(const QImage& image, std::ostream* os)
{
    if (image.isNull()) {
        *os << "null image";
        return;
    }
    *os << image.width() << " x " << image.height() << " image, format " << int(image.format());
}

inline void PrintTo(const QColor& colour, std::ostream* os)
{
    if (!colour.isValid()) {
        *os << "invalid colour";
        return;
    }
    *os << colour.name(QColor::HexArgb).toStdString();
}

inline void PrintTo(const QDateTime& time, std::ostream* os)
{
    if (!time.isValid()) {
        *os << "invalid time";
        return;
    }
    *os << time.toString(Qt::ISODateWithMs).toStdString();
}
