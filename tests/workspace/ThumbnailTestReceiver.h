#pragma once
// The GUI side of the thumbnail worker in its tests: records every report and
// can act inside one while the worker waits.

#include <QImage>
#include <QObject>

#include <functional>
#include <vector>

#include "datastorage/core/Geometry.h"
#include "workspace/ThumbnailThread.h"

namespace OmbriTest {

struct Report {
    int type;
    const QObject* object;
    Ombri::SizeT<int> planeSize;
    Ombri::PointT<int> offset;
    QImage image;
};

class Receiver : public QObject {
    Q_OBJECT
public:
    std::vector<Report> reports;
    std::function<void(const Ombri::Document::Detail::ThumbnailRequest&)> inside;

public slots:
    void SignalFromThumbnailThread(int tag, const void* userData)
    {
        (void)tag;
        const auto* r = static_cast<const Ombri::Document::Detail::ThumbnailRequest*>(userData);
        reports.push_back({r->type, r->object.data(), r->plane.size, r->offset, r->image});
        if (inside)
            inside(*r);
    }
};

} // namespace OmbriTest
