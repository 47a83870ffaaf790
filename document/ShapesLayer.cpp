#include "document/ShapesLayer.h"

#include <QPainter>
#include <QPen>
#include <QThreadStorage>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "datastorage/colorbridge/CMMProcessing.h"
#include "datastorage/colorbridge/PlaneTransfersCMM.h"
#include "datastorage/imaging/OpacityBounds.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessingFactory.h"
#include "document/ApplyCombinerFunction.h"
#include "document/DocumentData.h"
#include "document/DrawGradient.h"
#include "document/LayerVisitor.h"
#include "document/PropertyUIFactory.h"
#include "document/TransformGeometry.h"

namespace Ombri {
namespace Document {

using DataStorage::Channel;
using DataStorage::ChannelSet;
using DataStorage::ColorExchange;
using DataStorage::DataChannel;
using DataStorage::GradientData;
using DataStorage::GradientOverlayPolar;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;
using Region = Ombri::Detail::tRegion<int>;

namespace {

// The image limits of the whole program: sides and pixel count.
constexpr long long kMaxSide = 262144;
constexpr long long kMaxPixels = 1LL << 31;

bool withinImageLimits(long long w, long long h)
{
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

int roundAway(double v) { return static_cast<int>(std::round(v)); }

bool sameStops(const GradientData& a, const GradientData& b)
{
    if (a.points.size() != b.points.size() || a.smoothness != b.smoothness)
        return false;
    for (size_t i = 0; i < a.points.size(); ++i) {
        const auto& p = a.points[i];
        const auto& q = b.points[i];
        if (std::fabs(double(p.location) - double(q.location)) > 1e-6 || p.colorEnabled != q.colorEnabled ||
            p.opacityEnabled != q.opacityEnabled || p.opacity != q.opacity || !p.color.IsEqual(q.color, false))
            return false;
    }
    return true;
}

bool sameParams(const GradientOverlayPolar& a, const GradientOverlayPolar& b)
{
    return std::fabs(a.offsetX - b.offsetX) <= 1e-6 && std::fabs(a.offsetY - b.offsetY) <= 1e-6 &&
           a.angle == b.angle && a.scale == b.scale && a.type == b.type && a.opacity == b.opacity &&
           a.mode == b.mode && a.reverse == b.reverse && a.dither == b.dither;
}

bool isPlain(const sDocXForm& f)
{
    const double e = 1e-6;
    return std::fabs(double(f.angle)) <= e && std::fabs(f.shearA) <= e && std::fabs(f.shearB) <= e &&
           std::fabs(f.perspX) <= e && std::fabs(f.perspY) <= e && std::fabs(f.scaleX - 1) <= e &&
           std::fabs(f.scaleY - 1) <= e;
}

QTransform toQTransform(const tAffineTransform<double>& t)
{
    return QTransform(t.m[0], t.m[1], t.m[2], t.m[3], t.m[4], t.m[5], t.m[6], t.m[7], t.m[8]);
}

// Row vectors: p * (a * b) = (p * a) * b.
tAffineTransform<double> multiply(const tAffineTransform<double>& a, const tAffineTransform<double>& b)
{
    tAffineTransform<double> r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k)
                s += a.m[i * 3 + k] * b.m[k * 3 + j];
            r.m[i * 3 + j] = s;
        }
    return r;
}

tAffineTransform<double> translation(double dx, double dy)
{
    tAffineTransform<double> t;
    t.m[6] = dx;
    t.m[7] = dy;
    return t;
}

RectT<int> mappedBox(const tAffineTransform<double>& t, const RectT<int>& r)
{
    RectT<double> out;
    Ombri::Detail::MapRectByMatrix(t, r, out);
    return RectT<int>(roundAway(out.left), roundAway(out.top), roundAway(out.right), roundAway(out.bottom));
}

void fillAlphaZero(PixelPlane& plane, const Region& region)
{
    if (region.isEmpty() || !plane.hasChannel(Channel::Alpha))
        return;
    const Channel list[] = {Channel::Alpha, DataStorage::kChannelListEnd};
    DataStorage::fill(plane, region, nullptr, PixelFormat(list, DataStorage::ctUInt8));
}

// An integer alpha channel that holds the full value everywhere (the gradient
// of opaque stops): multiplying by it changes nothing.
bool fullyOpaque(const DataChannel& alpha)
{
    unsigned char value[8] = {};  // room for any sample type
    if (!alpha.isMonotone(value))
        return false;
    if (alpha.type() == DataStorage::ctUInt8)
        return value[0] == 255;
    if (alpha.type() == DataStorage::ctUInt16) {
        unsigned short v = 0;
        std::memcpy(&v, value, sizeof v);
        return v == 65535;
    }
    return false;
}

PixelFormat alphaOfQrgba()
{
    return PixelFormat::qrgbaFormat().skipped(ChannelSet{Channel::Blue, Channel::Green, Channel::Red});
}

struct cTextPaintStorageHolder {
    QThreadStorage<PrivateText::cTextPaintStorage*> plain;
    QThreadStorage<PrivateText::cTextPaintStorage*> premultiplied;
};

cTextPaintStorageHolder& paintStorage()
{
    static cTextPaintStorageHolder holder;
    return holder;
}

} // namespace

// ---- scratch image

void PrivateText::clear4(unsigned char* pixels, int x, int y, int width, int height, int bytesPerLine)
{
    if (width <= 0 || height <= 0)
        return;
    unsigned char* start = pixels + static_cast<size_t>(y) * bytesPerLine + static_cast<size_t>(x) * 4;
    const size_t row = static_cast<size_t>(width) * 4;
    if (row == static_cast<size_t>(bytesPerLine)) {
        std::memset(start, 0, row * static_cast<size_t>(height));
        return;
    }
    for (int i = 0; i < height; ++i)
        std::memset(start + static_cast<size_t>(i) * bytesPerLine, 0, row);
}

QImage* GetTextPaintStorage(const SizeT<int>& size, bool premultiplied)
{
    QThreadStorage<PrivateText::cTextPaintStorage*>& slot =
        premultiplied ? paintStorage().premultiplied : paintStorage().plain;
    if (!slot.hasLocalData())
        slot.setLocalData(new PrivateText::cTextPaintStorage);
    PrivateText::cTextPaintStorage* image = slot.localData();
    const int w = std::min(2048, std::max(256, image->isNull() ? size.width : std::max(size.width, image->width())));
    const int h =
        std::min(2048, std::max(256, image->isNull() ? size.height : std::max(size.height, image->height())));
    if (image->isNull() || image->width() != w || image->height() != h)
        *static_cast<QImage*>(image) =
            QImage(w, h, premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
    return image;
}

namespace Private {

sShapesLayerCache* _GetShapesLayerCache_(Scriptable::BufferMgr& pool)
{
    auto& entry = pool.cache(QStringLiteral("ShapesLayerCache"));
    if (!entry)
        entry = new sShapesLayerCache;
    return static_cast<sShapesLayerCache*>(entry.get());
}

} // namespace Private

// ---- properties

ShapesLayer::sShapeProperties::sShapeProperties()
    : fillColor(QColor(Qt::black)), strokeColor(QColor(Qt::black))
{
}

bool ShapesLayer::sShapeProperties::IsEqual(const sShapeProperties& o) const
{
    if (fillMode != o.fillMode)
        return false;
    if (fillMode == fmGradient) {
        if (!sameStops(gradient, o.gradient) || !sameParams(gradientParams, o.gradientParams) ||
            alignWithLayer != o.alignWithLayer)
            return false;
    } else if (fillMode == fmSolid) {
        if (!fillColor.IsEqual(o.fillColor, false) || gradientParams.opacity != o.gradientParams.opacity)
            return false;
    }
    if (strokeMode != o.strokeMode || strokeStyle != o.strokeStyle || capStyle != o.capStyle ||
        joinStyle != o.joinStyle || strokeWidth != o.strokeWidth)
        return false;
    if (strokeMode == 1 && (!strokeColor.IsEqual(o.strokeColor, false) || strokeOpacity != o.strokeOpacity))
        return false;
    if (strokeMode != 0 && strokeStyle == Qt::CustomDashLine && dashPattern != o.dashPattern)
        return false;
    return true;
}

// ---- holder

ShapesLayer::sDataHolder::sDataHolder() : shapes(new Shapes("ShapesLayer")) {}

ShapesLayer::sDataHolder::sDataHolder(const sDataHolder& o)
    : RefCounted<MultiThreadedLocks>(), shapes(o.shapes), properties(o.properties), plane(o.plane)
{
}

int ShapesLayer::sDataHolder::ExtraBounds() const
{
    const sShapeProperties& p = properties;
    if (p.strokeMode == 0 || p.strokeWidth < 2)
        return 0;
    if (p.joinStyle != Qt::MiterJoin)
        return p.strokeWidth / 2;
    return static_cast<int>(2.0 * p.strokeWidth);
}

RectT<int> ShapesLayer::sDataHolder::BoundsBox(BufferMgr& pool) const
{
    const RectT<int> b = shapes ? shapes.constData()->BoundsBox(pool) : RectT<int>();
    const int m = ExtraBounds();
    return RectT<int>(b.left - m, b.top - m, b.right + m, b.bottom + m);
}

sDocXForm ShapesLayer::sDataHolder::GetXForm(BufferMgr& pool, const PointT<int>& origin) const
{
    if (!shapes)
        return sDocXForm();
    return shapes.constData()->GetXForm(pool, origin, ExtraBounds());
}

void ShapesLayer::sDataHolder::UpdateRasterPlane(const Region& region, const SizeT<int>& documentSize,
                                                 const PointT<int>& offset, BufferMgr& pool, Region* out)
{
    const sShapeProperties& p = properties;
    const int m = ExtraBounds();
    const RectT<int> B = BoundsBox(pool);
    const int W = B.width(), H = B.height();
    const RectT<int> oldRect(plane.size);

    // 2. Nothing visible to draw.
    if (W <= 0 || H <= 0 || (p.strokeMode == 0 && (p.fillMode == fmNone || p.gradientParams.opacity == 0))) {
        if (!oldRect.isEmpty()) {
            fillAlphaZero(plane, Region() = oldRect);
            if (out)
                *out = oldRect;
        }
        return;
    }
    const bool gradientMode = p.fillMode == fmGradient;

    // 3. Pens and brush.
    QPen pen1(Qt::NoPen), pen2(Qt::NoPen);
    QBrush brush(Qt::NoBrush);
    if (p.fillMode != fmNone) {
        QColor c = gradientMode ? QColor(Qt::white) : p.fillColor.GetQColor(CMM::cProfile::ptr_t());
        c.setAlphaF(p.gradientParams.opacity / 100.0);
        brush = QBrush(c);
    }
    if (p.strokeMode != 0) {
        QPen pen;
        pen.setStyle(Qt::PenStyle(p.strokeStyle));
        pen.setCapStyle(Qt::PenCapStyle(p.capStyle));
        pen.setJoinStyle(Qt::PenJoinStyle(p.joinStyle));
        pen.setWidth(std::max(1, p.strokeWidth));
        pen.setMiterLimit(2.0);
        if (p.strokeStyle == Qt::CustomDashLine) {
            QVector<qreal> dashes;
            for (float d : p.dashPattern)
                dashes.push_back(double(d));
            pen.setDashPattern(dashes);
        }
        pen.setColor(gradientMode ? QColor(Qt::white) : p.strokeColor.GetQColor(CMM::cProfile::ptr_t()));
        (gradientMode ? pen2 : pen1) = pen;
    }

    // 4, 5. Placement and the image rectangle.
    const sDocXForm F = GetXForm(pool, PointT<int>(0, 0));
    const bool plain = isPlain(F);
    const RectT<int> shapeRect(0, 0, W, H);
    const RectT<int> I = plain ? shapeRect : mappedBox(F.matrix, shapeRect);
    // A huge stroke margin or shape would need a plane beyond every image limit.
    if (!withinImageLimits(I.width(), I.height())) {
        qCritical("ShapesLayer: a render target of %d x %d pixels exceeds the image limits; the raster is kept",
                  I.width(), I.height());
        return;
    }

    // 6, 7. The clear region and the target.
    Region C;
    if (!oldRect.isEmpty())
        C = oldRect;
    RectT<int> T = I;
    if (!region.isEmpty()) {
        T = region.bounds();
        if (!plain)
            T = mappedBox(F.matrix, T);
        if (!T.isEmpty())
            T = T.intersected(I);
    }
    if (T.isEmpty())
        return;
    // 8.
    C.subtract(I);

    // 9. The plane's size: kept for a small shrink, else the needed size on the tile grid.
    SizeT<int> sz(I.width(), I.height());
    const long long oldArea = (long long)plane.size.width * plane.size.height;
    const long long needArea = (long long)sz.width * sz.height;
    if (!(plane.size.width > sz.width && plane.size.height > sz.height && double(oldArea) / double(needArea) < 1.6)) {
        sz.width = (sz.width + 63) / 64 * 64;
        sz.height = (sz.height + 63) / 64 * 64;
    } else {
        sz = plane.size;
    }
    if (sz.width != plane.size.width || sz.height != plane.size.height) {
        ChannelSet channels = plane.channelSet(DataStorage::cfAll);
        DataStorage::ChannelType type = plane.channelType(Channel::None);
        // A plane that never held pixels has no channels yet: the painted layout.
        if (channels.isEmpty()) {
            channels = ChannelSet::standardChannels(DataStorage::ColorSpace::RGB, true);
            type = DataStorage::ctUInt8;
        }
        PixelPlane fresh(channels, type, sz, plane.profile);
        if (!oldRect.isEmpty()) {
            Region keep;
            keep = oldRect;
            keep.subtract(T);
            for (const RectT<int>& r : C)
                keep.subtract(r);
            if (!keep.isEmpty())
                DataStorage::copy(fresh, plane, plane.channelSet(DataStorage::cfAll), keep, PointT<int>(0, 0));
        }
        plane = fresh;
    }

    // 10. Gradient mode: the painted alpha goes to A, the stroke to the pool's stroke plane.
    Private::sShapesLayerCache* cache = Private::_GetShapesLayerCache_(pool);
    PixelPlane* S = nullptr;
    if (gradientMode && p.strokeMode != 0) {
        S = &cache->strokePlane;
        if (S->size.width != plane.size.width || S->size.height != plane.size.height ||
            S->channelSet(DataStorage::cfAll) != plane.channelSet(DataStorage::cfAll)) {
            *S = PixelPlane(plane.channelSet(DataStorage::cfAll), DataStorage::ctUInt8, plane.size, plane.profile);
            cache->strokeColor.components[0] = -1.0f;
        }
        if (!p.strokeColor.IsEqual(cache->strokeColor, false)) {
            cache->strokeColor = p.strokeColor;
            const PixelFormat colour = S->pixelFormat(DataStorage::cfColor);
            std::vector<unsigned char> pixel(static_cast<size_t>(std::max(colour.pixelSize, 1)));
            p.strokeColor.ConvertTo(colour, S->profile, pixel.data());
            DataStorage::fill(*S, RectT<int>(S->size), pixel.data(), colour);
        }
    }

    // 11. The converter of painted pixels into the plane.
    const PixelFormat painted = PixelFormat::qrgbaFormat();
    SmartPtr<CMM::cProcessing> converter;
    if (!gradientMode)
        converter = DataStorage::GetProcessingCMM(painted, CMM::cProfile::ptr_t(),
                                                  plane.pixelFormat(DataStorage::cfColor | DataStorage::cfAuxiliary),
                                                  plane.profile);

    // 12. Chunks of the scratch image's size.
    QImage* X = GetTextPaintStorage(SizeT<int>(T.width(), T.height()), false);
    const int cw = std::min(T.width(), X->width());
    const int ch = std::min(T.height(), X->height());
    const int nr = (T.height() + ch - 1) / ch;
    const int nc = (T.width() + cw - 1) / cw;
    const bool general = nr > 1 || nc > 1 || !plain;

    // 13.
    const QPainterPath& P = shapes.constData()->GetQPath(pool);
    QPainter painter(X);
    painter.setPen(pen1);
    painter.setBrush(brush);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, true);

    const PixelFormat alphaOnly = alphaOfQrgba();
    const QTransform shapeToImage = toQTransform(F.matrix);
    Region D;
    for (int row = 0; row < nr; ++row) {
        for (int col = 0; col < nc; ++col) {
            RectT<int> K(T.left + col * cw, T.top + row * ch, T.left + col * cw + cw, T.top + row * ch + ch);
            K = K.intersected(T);
            if (K.isEmpty())
                continue;
            if (general) {
                RectT<double> Kc(K.left, K.top, K.right, K.bottom);
                if (!plain)
                    Ombri::Detail::MapRectByMatrix(F.inverse, K, Kc);
                RectT<double> Ke(Kc.left - m, Kc.top - m, Kc.right + m, Kc.bottom + m);
                auto clipToShape = [&](RectT<double>& r) {
                    if (r.isEmpty())
                        return;
                    r.left = std::max(r.left, 0.0);
                    r.top = std::max(r.top, 0.0);
                    r.right = std::min(r.right, double(W));
                    r.bottom = std::min(r.bottom, double(H));
                };
                clipToShape(Kc);
                clipToShape(Ke);
                if (Kc.isEmpty() || P.isEmpty() ||
                    !P.intersects(QRectF(Ke.left, Ke.top, Ke.width(), Ke.height()))) {
                    C.add(K);
                    continue;
                }
                painter.setTransform(shapeToImage * QTransform::fromTranslate(-K.left, -K.top));
                const double l = std::floor(Kc.left), t = std::floor(Kc.top);
                painter.setClipRect(QRectF(l, t, std::ceil(Kc.right) - l, std::ceil(Kc.bottom) - t),
                                    Qt::ReplaceClip);
            } else {
                if (P.isEmpty() || !P.intersects(QRectF(K.left - m, K.top - m, K.width() + 2 * m, K.height() + 2 * m))) {
                    C.add(K);
                    continue;
                }
                if (K.left != 0 || K.top != 0)
                    painter.setTransform(QTransform::fromTranslate(-K.left, -K.top));
            }
            PrivateText::clear4(X->bits(), 0, 0, K.width(), K.height(), X->bytesPerLine());
            painter.drawPath(P);
            if (gradientMode) {
                DataStorage::setData(plane, K, X->constBits(), unsigned(X->bytesPerLine()), alphaOnly);
                if (S) {
                    painter.setBrush(Qt::NoBrush);
                    painter.setPen(pen2);
                    PrivateText::clear4(X->bits(), 0, 0, K.width(), K.height(), X->bytesPerLine());
                    painter.drawPath(P);
                    DataStorage::setData(*S, K, X->constBits(), unsigned(X->bytesPerLine()), alphaOnly);
                    painter.setBrush(brush);
                    painter.setPen(pen1);
                }
            } else if (converter) {
                DataStorage::setData(plane, K, X->constBits(), unsigned(X->bytesPerLine()), converter.get());
            } else {
                DataStorage::setData(plane, K, X->constBits(), unsigned(X->bytesPerLine()), painted);
            }
            D.add(K);
        }
    }
    painter.end();

    // What step 17 clears: never painted, and no longer the shape's.
    Region cleared = C;
    for (const RectT<int>& d : D)
        cleared.subtract(d);

    // 15. The gradient through the painted alpha.
    if (gradientMode && plane.hasChannel(Channel::Alpha)) {
        // Old alpha that is about to be cleared must not widen the gradient's area
        // (a layer-aligned gradient would span the old extent).
        Region valid;
        valid = RectT<int>(plane.size);
        for (const RectT<int>& r : cleared)
            valid.subtract(r);
        RectT<int> OB;
        const DataChannel* A = plane.channelReadOnly(Channel::Alpha);
        for (const RectT<int>& r : valid)
            OB = OB.isEmpty() ? DataStorage::opacityBounds(*A, r) : OB.united(DataStorage::opacityBounds(*A, r));
        if (!OB.isEmpty()) {
            const int s = p.alignWithLayer ? 0 : 1;
            const SizeT<int> G = p.alignWithLayer ? OB.size() : documentSize;
            PixelPlane& gp = cache->gradientPlane[s];
            const DataStorage::ChannelType type = plane.channelType(Channel::None);
            const bool formatOk = gp.channelType(Channel::None) == type ||
                                  gp.channelSet(DataStorage::cfAll) == plane.channelSet(DataStorage::cfAll);
            const bool sizeOk = gp.size.width == G.width && gp.size.height == G.height;
            const bool profileOk = gp.profile == plane.profile;
            const bool current = sizeOk && formatOk && profileOk && sameStops(cache->gradient[s], p.gradient) &&
                                 sameParams(cache->params[s], p.gradientParams);
            if (!current && G.width > 0 && G.height > 0) {
                if (!sizeOk || !formatOk || !profileOk)
                    gp = PixelPlane(plane.channelSet(DataStorage::cfAll), type, G, plane.profile);
                cache->gradient[s] = p.gradient;
                cache->params[s] = p.gradientParams;
                DataStorage::GradientOverlayPoints points;
                const RectT<int> gr(G);
                DataStorage::ConvertGradientOverlay(points, p.gradientParams, gr);
                Region all;
                all = gr;
                DataStorage::DrawGradient(&gp, p.gradient, points, all, nullptr, 0, nullptr);
            }
            const PointT<int> at = p.alignWithLayer ? OB.topLeft() : PointT<int>(-offset.x, -offset.y);
            Region ob;
            ob = OB;
            const DataChannel* gA = gp.channelReadOnly(Channel::Alpha);
            for (Channel c : plane.channelSet(DataStorage::cfColor)) {
                const DataChannel* gc = gp.channelReadOnly(c);
                if (!gc)
                    continue;
                DataChannel* dst = plane.channelReadWrite(c);
                const DataChannel* alpha = plane.channelReadOnly(Channel::Alpha);
                SmartPtr<DataStorage::BaseDataProcessing> op =
                    DataStorage::GetDataProcessing_copy_not_zero(dst->type(), gc->type(), alpha->type());
                if (!op)
                    continue;
                DataStorage::DataProcessingResult result(*dst, ob);
                DataStorage::DataProcessing(*op, result, DataStorage::DataProcessingArgument(*gc, at),
                                            DataStorage::DataProcessingArgument(*alpha));
            }
            if (gA && !fullyOpaque(*gA)) {
                DataChannel* a = plane.channelReadWrite(Channel::Alpha);
                SmartPtr<DataStorage::BaseDataProcessing> op =
                    DataStorage::GetDataProcessing_mul(a->type(), a->type(), gA->type());
                if (op) {
                    DataStorage::DataProcessingResult result(*a, ob);
                    DataStorage::DataProcessing(*op, result, DataStorage::DataProcessingArgument(*a),
                                                DataStorage::DataProcessingArgument(*gA, at));
                }
            }
        }
        // The pool's stroke plane is shared: outside what was painted now it holds
        // another layer's stroke.
        if (S && !D.isEmpty())
            Helpers::ApplyCombinerFunction(plane, D, *S, plane.channelSet(DataStorage::cfAll),
                                           S->channelReadOnly(Channel::Alpha), PointT<int>(0, 0), PointT<int>(0, 0),
                                           1.0f, LayerCombiner::Normal, true, 0);
    }

    // 16.
    if (out) {
        *out = D;
        for (const RectT<int>& r : C)
            out->add(r);
    }
    // 17.
    if (!cleared.isEmpty() && !RectT<int>(plane.size).isEmpty())
        fillAlphaZero(plane, cleared);
}

// ---- layer

ShapesLayer::ShapesLayer() { setObjectName(QStringLiteral("ShapesLayer")); }

ShapesLayer::ShapesLayer(const ShapesLayer& o) : Layer(o), m_holder(o.m_holder) {}

void* ShapesLayer::MakePropertyUI(const void*) const
{
    const PropertyUIFactory& f = propertyUIFactory();
    return f.shapesLayerUI ? f.shapesLayerUI(this) : nullptr;
}

void ShapesLayer::SetDataHolder(const DataHolderPtr& holder)
{
    m_holder = holder;
    SetDirtyOpacityBounds();
}

ShapesLayer::DataHolderPtr& ShapesLayer::rwDataHolder()
{
    SetDirtyOpacityBounds();
    return m_holder;
}

const PixelPlane& ShapesLayer::RasterPlane() const
{
    return m_holder ? m_holder.constData()->plane : Layer::RasterPlane();
}

void ShapesLayer::DoOpacityBounds(const RectT<int>* changed) const
{
    std::lock_guard<std::recursive_mutex> lock(cacheLock());
    const PixelPlane* plane = m_holder ? &m_holder.constData()->plane : nullptr;
    if (!plane || plane->size.width <= 0 || plane->size.height <= 0) {
        Layer::DoOpacityBounds(nullptr, nullptr);
        return;
    }
    Layer::DoOpacityBounds(plane->channelReadOnly(Channel::Alpha), changed);
}

sDocXForm ShapesLayer::GetXForm(BufferMgr& buffers, bool withOffset) const
{
    if (!m_holder)
        return sDocXForm();
    return m_holder.constData()->GetXForm(buffers, withOffset ? offset() : PointT<int>(0, 0));
}

void ShapesLayer::Translate(const PointT<int>& delta, const SizeT<int>& size, BufferMgr& buffers, XFormStrategy flags)
{
    Layer::Translate(delta, size, buffers, flags);
    if (!m_holder)
        return;
    const sShapeProperties& p = m_holder.constData()->properties;
    if (p.fillMode == fmGradient && !p.alignWithLayer) {
        SetDirtyOpacityBounds();
        m_holder.data()->UpdateRasterPlane(Region(), size, offset(), buffers, nullptr);
    }
}

void ShapesLayer::Transform(const Layer* source, const sDocXForm& form, const SizeT<int>& size, BufferMgr& buffers,
                            XFormStrategy, DataStorage::ProgressData*)
{
    if (form.IsEmpty() || !m_holder)
        return;
    const ShapesLayer* src = dynamic_cast<const ShapesLayer*>(source);
    if (!src || !src->m_holder || !src->m_holder.constData()->shapes)
        return;
    SetDirtyOpacityBounds();
    sDataHolder* holder = m_holder.data();
    if (!holder->shapes)
        return;
    Shapes* shapes = holder->shapes.data();
    const sDocXForm Sf = src->GetXForm(buffers, true);
    tAffineTransform<double> M = multiply(Sf.matrix, translation(-form.contents.left, -form.contents.top));
    M = multiply(M, form.matrix);
    M = multiply(M, Sf.inverse);
    const bool projective =
        std::fabs(M.m[2]) > 1e-6 || std::fabs(M.m[5]) > 1e-6 || std::fabs(M.m[8] - 1) > 1e-6;
    const auto& srcLists = src->m_holder.constData()->shapes.constData()->shapes();
    auto& lists = shapes->rwShapes();
    for (size_t i = lists.size(); i-- > 0;) {
        if (i >= srcLists.size())
            continue;
        Shape_Elements* list = lists[i].data();
        const auto& from = srcLists[i].constData()->elements();
        const int n = int(std::min(from.size(), list->elements().size()));
        for (int j = 0; j < n; ++j) {
            const auto& e = from[size_t(j)];
            double x = e.x * M.m[0] + e.y * M.m[3] + M.m[6];
            double y = e.x * M.m[1] + e.y * M.m[4] + M.m[7];
            if (projective) {
                const double w = e.x * M.m[2] + e.y * M.m[5] + M.m[8];
                x /= w;
                y /= w;
            }
            list->rwElement(j).x = x;
            list->rwElement(j).y = y;
        }
        list->SetDirtyBoundsBox(true);
    }
    UpdateShapeLayerOffset(holder, this, Sf, buffers);
    holder->UpdateRasterPlane(Region(), size, offset(), buffers, nullptr);
}

void ShapesLayer::InitValidation(const DocumentData* document, bool onlyIfNeeded) const
{
    Layer::InitValidation(document, onlyIfNeeded);
    if (onlyIfNeeded || !document || !m_holder)
        return;
    const PixelPlane& plane = m_holder.constData()->plane;
    const bool differs = plane.channelType(Channel::None) != document->channelType() ||
                         plane.channelSet(DataStorage::cfColor | DataStorage::cfAuxiliary) != document->channelSet() ||
                         plane.profile != document->profile();
    if (!differs)
        return;
    PixelPlane fresh(document->channelSet(), document->channelType(), plane.size, document->profile());
    if (plane.size.width > 0 && plane.size.height > 0)
        DataStorage::copy(fresh, plane, plane.channelSet(DataStorage::cfAll), RectT<int>(plane.size),
                          PointT<int>(0, 0));
    SetDirtyOpacityBounds();
    // The holder is the layer's cache-like part: a const layer adapts it.
    m_holder.data()->plane = fresh;
}

void ShapesLayer::Accept(LayerVisitor* visitor) const { visitor->VisitShapesLayer(this); }

void UpdateShapeLayerOffset(ShapesLayer::sDataHolder* holder, Layer* layer, const sDocXForm& form,
                            Scriptable::BufferMgr& pool)
{
    if (!holder || !holder->shapes)
        return;
    const int m = holder->ExtraBounds();
    const RectT<int> B = holder->shapes.constData()->BoundsBox(pool);
    const int dx = B.left - m, dy = B.top - m;
    if (dx != 0 || dy != 0)
        holder->shapes.data()->ApplyTransform(translation(-dx, -dy));
    RectT<double> mapped;
    Ombri::Detail::MapRectByMatrix(form.matrix, RectT<int>(dx, dy, B.right + m, B.bottom + m), mapped);
    const PointT<int> at(roundAway(mapped.left), roundAway(mapped.top));
    if (at.x != layer->offset().x || at.y != layer->offset().y)
        layer->SetOffset(at);
}

} // namespace Document
} // namespace Ombri
