#pragma once
// The image being cropped, the objects that receive the result and the last
// crop applied. checkCrop tells whether an option selects any part of the
// source; applyCrop makes the cropped image: the source itself for the
// identity option, a rectangle copy for an unrotated crop, and a resampling
// through the rotation (and scale) for a rotated or fixed-size one.
//
// Where the crop reaches beyond the source the result is the image's own
// white (Gray and RGB at full scale, CMYK without ink, Lab at full lightness
// with neutral a and b) or, for an image with alpha, transparent. Every
// channel of the source (Mask, Selection, Extra and user channels included)
// follows the crop.
//
// On every false return lastCrop and the targets are unchanged. GUI thread.

#include <vector>

#include "crop/CropOption.h"
#include "datastorage/core/AffineTransform.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"

namespace Ombri {

class CropTool {
public:
    CropTool();
    ~CropTool();
    CropTool(const CropTool&) = delete;
    CropTool& operator=(const CropTool&) = delete;

    bool checkCrop(const s_CropOption& option) const;
    // `progress` may be null; it is handed to the resampling.
    bool applyCrop(const s_CropOption& option, DataStorage::ProgressData* progress);

    DataStorage::PixelPlane source;
    // Not owned: their owners outlive the tool.
    std::vector<DataStorage::DataPyramid*> targetPyramids;
    std::vector<DataStorage::PixelPlane*> targetPlanes;
    s_CropOption lastCrop;

private:
    bool cropRotated(const s_CropOption& option, const Detail::SizeT<int>& out, double cropW, double cropH,
                     DataStorage::PixelPlane& result, DataStorage::ProgressData* progress) const;
    bool cropRectangle(const s_CropOption& option, double cropW, double cropH,
                       DataStorage::PixelPlane& result) const;
    void deliver(const s_CropOption& option, const DataStorage::PixelPlane& result);
};

// Half away from zero, as the crop sizes are rounded.
double RoundCropLength(double v);

// The target-to-source transform of a crop of cropW x cropH pixels centred at
// (cx, cy) and rotated by `angle` degrees; with fixed (fw, fh) >= 1 the output
// is fw x fh pixels and the axes are scaled by cropW / fw and cropH / fh.
tAffineTransform<double> CropTransformMatrix(double cx, double cy, double angle, double cropW, double cropH,
                                             int fixedW, int fixedH);

} // namespace Ombri
