#pragma once
// The GUI side of the thumbnail benchmark: counts the reports.

#include <benchmark/benchmark.h>

#include <QObject>

#include "workspace/ThumbnailThread.h"

namespace OmbriBench {

class Receiver : public QObject {
    Q_OBJECT
public:
    int reports = 0;
public slots:
    void SignalFromThumbnailThread(int, const void* userData)
    {
        benchmark::DoNotOptimize(static_cast<const Ombri::Document::Detail::ThumbnailRequest*>(userData)->image.constBits());
        ++reports;
    }
};

} // namespace OmbriBench
