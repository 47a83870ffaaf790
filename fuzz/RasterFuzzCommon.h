#pragma once
// The path that every raster format entry runs on a file: plane loading with a
// preview, the image information and a thumbnail, all over a QBuffer. Nothing
// may crash, hang or touch memory out of bounds; failures are answers.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

#include "fileformat/FileFormatBase.h"

namespace RasterFuzz {

inline void quietHandler(QtMsgType, const QMessageLogContext&, const QString&) {}

inline void run(const Ombri::Document::FileFormat::FileFormatBase& format, const uint8_t* data, size_t size)
{
    using namespace Ombri;
    using namespace Ombri::Document;
    using namespace Ombri::Document::FileFormat;
    static const bool quiet = [] {
        qInstallMessageHandler(quietHandler);
        return true;
    }();
    (void)quiet;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    {
        QBuffer buffer(&bytes);
        DataStorage::PixelPlane plane;
        FileFormatBase::ProfilePtr profile;
        shared_ptr<MetaData> metadata(new MetaData);
        QImage preview;
        format.LoadPlane(&buffer, plane, profile, metadata, &preview, nullptr);
    }
    {
        QBuffer buffer(&bytes);
        ImageInfoStruct info;
        format.GetImageInfo(&buffer, info);
    }
    {
        QBuffer buffer(&bytes);
        QImage thumbnail;
        format.LoadThumbnail(&buffer, thumbnail, 64, nullptr);
    }
}

} // namespace RasterFuzz
