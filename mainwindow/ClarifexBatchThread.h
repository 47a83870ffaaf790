#pragma once
// The batch thread of the enhancement modes: each image runs through the core
// of `mode` at full size with that mode's option record, on the GPU while it
// is on. When the GPU route of this very call fails (the core raised the GPU
// flag of the progress object it was given), the image is redone once on the
// processor; a cancel stops that rerun too.

#include "mainwindow/BatchThread.h"
#include "modes/clarifex/ClarifexFastLaplaceOpt.h"
#include "modes/fastclx/FastClxOpt.h"
#include "modes/shadow/ShadowOpt.h"

namespace Ombri {

class ClarifexBatchThread : public BatchThread {
    Q_OBJECT
public:
    explicit ClarifexBatchThread(QObject* parent = nullptr);
    ~ClarifexBatchThread() override;

    int mode = 0;  // 1 Prepress, 2 Smart Correction, 3 Clarifex
    Document::Filters::s_clarifexFastLaplaceOpt clarifexOpt;
    Document::Filters::s_shadowOpt shadowOpt;
    Document::Filters::s_FastClxOpt fastClxOpt;

    bool makeImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData& progressData,
                   QString& message) override;
    // One run of the mode's core over the whole image, in place.
    bool processImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData& progressData, QString& message);

private:
    bool runCore(DataStorage::PixelPlane& plane, DataStorage::ProgressData& progressData, QString& message) const;
};

} // namespace Ombri
