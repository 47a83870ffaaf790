#pragma once
// GoogleTest printers for the Qt values the tests compare: a failed
// expectation shows a QString, a QByteArray or a query item as text, not as a
// dump of its bytes. Included by every file of an executable that uses them
// (or forced into each of them by the build: test_formats), so that all its
// files print these types the same way.

#include <QByteArray>
#include <QPair>
#include <QString>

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
