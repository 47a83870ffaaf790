#pragma once
// Folders and files for the file-dialog tests, made in a temporary folder.

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelPlane.h"
#include "fileformat/registry/FileFormatManager.h"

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

// An image of one colour as the program's own writer saves it in the format of
// `extension`: gray for Format_Grayscale8 (the colour's red value), with an
// alpha channel for Format_ARGB32, RGB otherwise; into `device`.
inline bool saveImage(QIODevice* device, const QString& extension, int w, int h, QRgb colour,
                      QImage::Format format)
{
    using namespace Ombri::DataStorage;
    const bool gray = format == QImage::Format_Grayscale8;
    const bool alpha = format == QImage::Format_ARGB32;
    PixelPlane plane(ChannelSet::standardChannels(gray ? ColorSpace::Gray : ColorSpace::RGB, alpha), ctUInt8,
                     Ombri::SizeT<int>(w, h));
    const Ombri::RectT<int> all(plane.size);
    auto fill = [&](Channel c, int v) {
        const unsigned char byte = static_cast<unsigned char>(v);
        plane.channelWriteOnly(c)->fillRect(all, &byte);
    };
    if (gray) {
        fill(Channel::Gray, qRed(colour));
    } else {
        fill(Channel::Red, qRed(colour));
        fill(Channel::Green, qGreen(colour));
        fill(Channel::Blue, qBlue(colour));
    }
    if (alpha)
        fill(Channel::Alpha, qAlpha(colour));
    Ombri::Document::FileFormat::FileFormatManager registry;
    registry.SetSilentMode(true);
    const auto options = registry.GetNativeSaveOptions(device, extension, plane, {});
    return !options.isNull() && registry.Save(options, nullptr);
}

// The same image saved into a file; the format follows the suffix.
inline void writeImage(const QString& path, int w, int h, QRgb colour = qRgb(40, 120, 200),
                       QImage::Format format = QImage::Format_RGB32)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_TRUE(saveImage(&file, QFileInfo(path).suffix(), w, h, colour, format)) << path.toStdString();
}

// The same image as the bytes of a file.
inline QByteArray imageBytes(const QString& extension, int w, int h, QRgb colour,
                             QImage::Format format = QImage::Format_RGB32)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(saveImage(&buffer, extension, w, h, colour, format)) << extension.toStdString();
    return bytes;
}

inline void makeFiles(const QString& folder, int count, const char* pattern = "f%1.txt")
{
    for (int i = 0; i < count; ++i)
        writeFile(folder + "/" + QString(pattern).arg(i, 3, 10, QLatin1Char('0')));
}

} // namespace FileDialogTest
