#pragma once
// Folders and files for the file-dialog tests, made in a temporary folder.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Readable values in the messages of failed expectations.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace FileDialogTest {

constexpr int kDeadlineMs = 20000;

// Processes events until pred holds; false at the deadline.
template <class Pred>
bool pumpUntil(Pred pred, int deadlineMs = kDeadlineMs)
{
    QDeadlineTimer deadline(deadlineMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

inline void writeFile(const QString& path, const QByteArray& bytes = QByteArray())
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// A file of `size` bytes that takes no room on the disk.
inline void writeSparse(const QString& path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_TRUE(f.resize(size));
}

// An image of one colour written by Qt's own writer in the format of the suffix.
inline void writeImage(const QString& path, int w, int h, QRgb colour = qRgb(40, 120, 200),
                       QImage::Format format = QImage::Format_RGB32)
{
    QImage image(w, h, format);
    image.fill(colour);
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

inline void makeFiles(const QString& folder, int count, const char* pattern = "f%1.txt")
{
    for (int i = 0; i < count; ++i)
        writeFile(folder + "/" + QString(pattern).arg(i, 3, 10, QLatin1Char('0')));
}

} // namespace FileDialogTest
