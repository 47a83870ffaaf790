#pragma once
// How the contents of a layer or selection are placed in the document: scaled,
// sheared, given a perspective, rotated about a pivot and moved so that the
// pivot lands on a point of the image. The record keeps its parameters with the
// forward matrix (contents to image) and its inverse, recomputed by its operations.

#include "datastorage/core/AffineTransform.h"
#include "datastorage/core/Geometry.h"

namespace Ombri {
namespace Document {

struct sDocXForm {
    RectT<int> contents{0, 0, -1, -1};
    PointT<double> contentsPivot;
    float angle = 0.0f;  // degrees
    double scaleX = 1.0;
    double scaleY = 1.0;
    double shearA = 0.0;
    double shearB = 0.0;
    PointT<double> imagePivot;
    double perspX = 0.0;
    double perspY = 0.0;
    tAffineTransform<double> matrix;   // contents to image
    tAffineTransform<double> inverse;  // image to contents; identity when the matrix is singular

    // Unset: the contents rectangle is empty with a negative right or bottom edge.
    bool IsEmpty() const;
    // Contents of that size at that offset, pivot at their centre; the other
    // parameters are kept.
    void ContentsResize(const PointT<int>& offset, const SizeT<int>& size);
    // Where the pivot must lie so that the transformed contents begin at the origin.
    PointT<double> PivotInImage() const;
    void UpdateMatrices();
    // The bounding box of a contents rectangle mapped through the forward matrix.
    RectT<double> ContentsToImage(const RectT<double>& r) const;
    // Whether the forward matrix is invertible with a finite inverse.
    bool IsInvertible() const;

private:
    tAffineTransform<double> buildMatrix(bool withImagePivot) const;
};

} // namespace Document
} // namespace Ombri
