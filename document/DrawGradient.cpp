#include "document/DrawGradient.h"

#include "document/GradientRenderer_p.h"

namespace Ombri {
namespace DataStorage {

namespace {

template <class M, class P>
void run(PixelPlane* plane, const GradientData& gradient, const GradientOverlayPoints& placement,
         const std::vector<RectT<int>>& rects, const DataChannel* mask, int level, ProgressData* progress)
{
    GradientRenderer<M, P> renderer(plane, gradient, placement, mask, level);
    renderer.Draw(rects, progress);
}

template <class M>
void byPlane(PixelPlane* plane, const GradientData& gradient, const GradientOverlayPoints& placement,
             const std::vector<RectT<int>>& rects, const DataChannel* mask, int level, ProgressData* progress)
{
    switch (plane->channelType(Channel::None)) {
    case ctUInt8:
        return run<M, unsigned char>(plane, gradient, placement, rects, mask, level, progress);
    case ctUInt16:
        return run<M, unsigned short>(plane, gradient, placement, rects, mask, level, progress);
    case ctFloat:
        return run<M, float>(plane, gradient, placement, rects, mask, level, progress);
    case ctDouble:
        return run<M, double>(plane, gradient, placement, rects, mask, level, progress);
    default:
        return;
    }
}

} // namespace

void DrawGradient(PixelPlane* plane, const GradientData& gradient, const GradientOverlayPoints& placement,
                  const Detail::tRegion<int>& region, const DataChannel* mask, int level, ProgressData* progress)
{
    if (!plane || gradient.points.size() < 2)
        return;
    const ChannelType P = plane->channelType(Channel::None);
    if (P > ctUInt8 || P < ctDouble)
        return;
    if (mask && (mask->type() > ctUInt8 || mask->type() < ctDouble || mask->size() != plane->size))
        return;
    // The region clipped to the plane: the tile arithmetic needs coordinates inside it.
    const RectT<int> area(plane->size);
    std::vector<RectT<int>> rects;
    for (const RectT<int>& r : region) {
        const RectT<int> c = r.intersected(area);
        if (!c.isEmpty())
            rects.push_back(c);
    }
    if (rects.empty())
        return;
    switch (mask ? mask->type() : ctUInt8) {
    case ctUInt8:
        return byPlane<unsigned char>(plane, gradient, placement, rects, mask, level, progress);
    case ctUInt16:
        return byPlane<unsigned short>(plane, gradient, placement, rects, mask, level, progress);
    case ctFloat:
        return byPlane<float>(plane, gradient, placement, rects, mask, level, progress);
    default:
        return byPlane<double>(plane, gradient, placement, rects, mask, level, progress);
    }
}

} // namespace DataStorage
} // namespace Ombri
