// Crop application: the option's check, and the crop by sharing, by a
// rectangle copy or by resampling.

#include "crop/CropTool.h"

#include <QCoreApplication>
#include <QPolygon>
#include <QRect>
#include <QRegion>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "datastorage/planes/PlaneTransfers.h"
#include "document/TransformGeometry.h"
#include "document/TransformKernels.h"

namespace Ombri {

using DataStorage::Channel;
using DataStorage::ChannelSet;
using DataStorage::ColorSpace;
using DataStorage::PixelPlane;

namespace {

constexpr double kCropDegToRad = 0.017453292519943295;
// Lengths and positions are turned into int only below this bound; beyond it
// nothing the crop could make fits the image limits anyway.
constexpr double kIntBound = 1073741824.0;

bool finiteOption(const s_CropOption& o)
{
    return std::isfinite(o.center.x) && std::isfinite(o.center.y) && std::isfinite(o.angle) &&
           std::isfinite(o.size.width) && std::isfinite(o.size.height);
}

// The white of a channel as the image model encodes it, as a double of the
// sample range (255, 65535 or 1.0 at full scale). CMYK samples are ink
// amounts, so its white is 0; Lab's a and b are neutral at the middle code.
double whiteOf(Channel id, ColorSpace space, double maximum, bool isFloat)
{
    switch (space) {
    case ColorSpace::CMYK:
        if (id == Channel::Cyan || id == Channel::Magenta || id == Channel::Yellow || id == Channel::Black)
            return 0;
        break;
    case ColorSpace::Lab:
        if (id == Channel::A || id == Channel::B)
            return isFloat ? 128.0 / 255.0 : (maximum == 255 ? 128.0 : 32896.0);
        break;
    default:
        break;
    }
    return maximum;
}

double maximumOf(DataStorage::ChannelType t)
{
    return t == DataStorage::ctUInt8 ? 255.0 : t == DataStorage::ctUInt16 ? 65535.0 : 1.0;
}

bool supportedType(DataStorage::ChannelType t)
{
    return t == DataStorage::ctUInt8 || t == DataStorage::ctUInt16 || t == DataStorage::ctFloat;
}

// The pre-fill of one channel of the result: with an Alpha channel everything
// starts at 0 (transparent); without, every channel is the image's white.
double prefillOf(const PixelPlane& plane, Channel id)
{
    if (plane.hasChannel(Channel::Alpha))
        return 0;
    const DataStorage::ChannelType t = plane.channelType(id);
    const ColorSpace space = plane.channelSet(DataStorage::cfColor).colorSpace();
    return whiteOf(id, space, maximumOf(t), t == DataStorage::ctFloat);
}

template <class T>
T sampleOf(double v)
{
    return static_cast<T>(v);
}

void fillChannel(PixelPlane& plane, Channel id, double value)
{
    DataStorage::DataChannel* ch = plane.channelReadWrite(id);
    if (!ch)
        return;
    const RectT<int> all = ch->rect();
    switch (ch->type()) {
    case DataStorage::ctUInt8: {
        const unsigned char v = sampleOf<unsigned char>(value);
        ch->fillRect(all, &v);
        break;
    }
    case DataStorage::ctUInt16: {
        const unsigned short v = sampleOf<unsigned short>(value);
        ch->fillRect(all, &v);
        break;
    }
    case DataStorage::ctFloat: {
        const float v = static_cast<float>(value);
        ch->fillRect(all, &v);
        break;
    }
    default:
        break;
    }
}

template <class T>
bool transformColour(const PixelPlane& source, PixelPlane& result, const RectT<int>& rect,
                     const tAffineTransform<double>& xf, DataStorage::ProgressData* progress)
{
    std::vector<T> fill;
    if (!source.hasChannel(Channel::Alpha))
        for (Channel id : source.channelSet(DataStorage::cfColor))
            fill.push_back(sampleOf<T>(prefillOf(source, id)));
    return DataStorage::TransformPlane<T>(source, result, rect, xf, progress, fill.empty() ? nullptr : fill.data());
}

bool transformAuxiliary(const DataStorage::DataChannel& src, DataStorage::DataChannel& dst, const RectT<int>& rect,
                        const tAffineTransform<double>& xf, DataStorage::ProgressData* progress, double fill)
{
    const RectT<int> sourceRect(0, 0, src.size().width, src.size().height);
    switch (src.type()) {
    case DataStorage::ctUInt8:
        return DataStorage::TransformChannelBicubic<unsigned char>(src, dst, sourceRect, rect, xf, progress,
                                                                   sampleOf<unsigned char>(fill), true);
    case DataStorage::ctUInt16:
        return DataStorage::TransformChannelBicubic<unsigned short>(src, dst, sourceRect, rect, xf, progress,
                                                                    sampleOf<unsigned short>(fill), true);
    case DataStorage::ctFloat:
        return DataStorage::TransformChannelBicubic<float>(src, dst, sourceRect, rect, xf, progress,
                                                           static_cast<float>(fill), true);
    default:
        return false;
    }
}

// A tile row holds at most 64 samples of 4 bytes.
constexpr size_t kMaxRowWords = 64 * 4 / 8;

// Word masks of a row of `bytes` bytes (a multiple of 8) whose first `split`
// bytes come from the left read: every byte of those set.
void rowMask(uint64_t* masks, size_t split, size_t bytes)
{
    unsigned char b[kMaxRowWords * 8];
    for (size_t i = 0; i < bytes; ++i)
        b[i] = i < split ? 0xff : 0;
    std::memcpy(masks, b, bytes);
}

// out[i] = left[i] where the mask is set, else right[i], word by word over
// `bytes` bytes; the pointers need no alignment. Plain words, which the
// compiler turns into vector loads: the result is a copy, whatever the tier.
void blendRow(unsigned char* out, const unsigned char* left, const unsigned char* right, const uint64_t* masks,
              size_t bytes)
{
    for (size_t i = 0; i < bytes / 8; ++i) {
        uint64_t a, b;
        std::memcpy(&a, left + i * 8, 8);
        std::memcpy(&b, right + i * 8, 8);
        const uint64_t w = (a & masks[i]) | (b & ~masks[i]);
        std::memcpy(out + i * 8, &w, 8);
    }
}

// The crop rectangle of one channel: source sample (left + i, top + j) to
// result sample (i, j), same sample type on both sides. Each result tile that
// the source covers wholly is opened once for a whole-tile write (a fresh tile,
// no copy of the pre-fill it replaces) and assembled row by row from the up to
// four source tiles under it. Measured on the 6000 x 4000 RGBA benchmark with
// the crop 300 pixels off the tile grid: the channel copy, which opened each
// result tile once per source piece (four times) and copied the pre-fill tile
// into it first, took 3.4 to 3.8 times one memcpy of the cropped bytes; this
// copy takes about 2.5. Tiles the source covers only in part (a crop beyond
// the source) keep the channel copy, which leaves the pre-fill outside; a
// shift by whole tiles keeps it too, since it shares the source's tiles.
void copyCropChannel(DataStorage::DataChannel& dst, const DataStorage::DataChannel& src, int left, int top)
{
    constexpr int kT = DataStorage::TileDescriptor::kTileSize;
    const RectT<int> sourceRect = src.rect();
    const int64_t landL = std::max<int64_t>(0, -int64_t(left));
    const int64_t landT = std::max<int64_t>(0, -int64_t(top));
    const int64_t landR = std::min<int64_t>(dst.size().width, int64_t(sourceRect.right) - left);
    const int64_t landB = std::min<int64_t>(dst.size().height, int64_t(sourceRect.bottom) - top);
    if (landL >= landR || landT >= landB)
        return;
    const RectT<int> landing{static_cast<int>(landL), static_cast<int>(landT), static_cast<int>(landR),
                             static_cast<int>(landB)};
    const bool aligned = (left & (kT - 1)) == 0 && (top & (kT - 1)) == 0;
    if (aligned || dst.type() != src.type()) {
        dst.copy(src, RectT<int>(landing.left + left, landing.top + top, landing.right + left, landing.bottom + top),
                 PointT<int>(landing.left, landing.top));
        return;
    }
    const size_t es = size_t(dst.elementSize());
    const size_t pitch = size_t(kT) * es;
    using Reader = DataStorage::DataChannel::TileReadOnly;
    using Writer = DataStorage::DataChannel::TileReadWrite;
    const int gridW = dst.tileGrid().width;
    uint64_t masks[kMaxRowWords];
    std::vector<int> whole;
    std::vector<Writer> writers;
    std::vector<Reader> readers;
    whole.reserve(size_t(gridW));
    writers.reserve(size_t(gridW));
    for (int ty = 0; ty < dst.tileGrid().height; ++ty) {
        whole.clear();
        for (int tx = 0; tx < gridW; ++tx) {
            const int index = dst.tileIndex(tx, ty);
            const RectT<int> inside = dst.tileRect(index);
            const RectT<int> part = inside.intersected(landing);
            if (part.isEmpty())
                continue;
            if (part == inside) {
                whole.push_back(index);
                continue;
            }
            dst.copy(src, RectT<int>(part.left + left, part.top + top, part.right + left, part.bottom + top),
                     PointT<int>(part.left, part.top));
        }
        if (whole.empty())
            continue;
        // One band of result tiles, open together, is written in two passes,
        // one per source tile row under it, so that every source tile is
        // opened once a pass: opening a tile touches its descriptor, which
        // lies pages away from its neighbours'.
        writers.clear();
        for (int index : whole)
            writers.emplace_back(&dst, index, Writer::QuickProbe, Writer::WholeTile);
        const RectT<int> first = dst.tileRect(whole.front());
        const RectT<int> last = dst.tileRect(whole.back());
        const int y0 = first.top, y1 = first.bottom;
        const int stxFirst = (first.left + left) / kT;
        const int stxLast = (last.right - 1 + left) / kT;
        for (int sty = (y0 + top) / kT; sty <= (y1 - 1 + top) / kT; ++sty) {
            const int rowFrom = std::max(y0, sty * kT - top), rowTo = std::min(y1, (sty + 1) * kT - top);
            readers.clear();
            for (int stx = stxFirst; stx <= stxLast; ++stx)
                readers.emplace_back(&src, src.tileIndex(stx, sty));
            for (size_t k = 0; k < whole.size(); ++k) {
                const RectT<int> inside = dst.tileRect(whole[k]);
                // The tile's source columns [sx0, sx1), split where a source tile ends.
                const int sx0 = inside.left + left, sx1 = inside.right + left;
                const int stx0 = sx0 / kT;
                const int split = std::min(sx1, (stx0 + 1) * kT);
                const size_t bytes0 = size_t(split - sx0) * es, bytes1 = size_t(sx1 - split) * es;
                const unsigned char* in0 = readers[size_t(stx0 - stxFirst)].data + size_t(sx0 & (kT - 1)) * es;
                const unsigned char* in1 = bytes1 ? readers[size_t(stx0 + 1 - stxFirst)].data : nullptr;
                unsigned char* out = writers[k].data;
                // The source tile the next result tile starts reading and the
                // next result tile itself, fetched while this one is copied:
                // the loads here wait on memory, not on arithmetic.
                const size_t ahead = size_t(stx0 + 2 - stxFirst);
                const unsigned char* nextIn = ahead < readers.size() ? readers[ahead].data : nullptr;
                unsigned char* nextOut = k + 1 < whole.size() ? writers[k + 1].data : nullptr;
                const bool fullRow = bytes0 + bytes1 == pitch;
                if (fullRow && bytes1)
                    rowMask(masks, bytes0, pitch);
                for (int y = rowFrom; y < rowTo; ++y) {
                    unsigned char* o = out + size_t(y & (kT - 1)) * pitch;
                    const int r = (y + top) & (kT - 1);
                    const size_t row = size_t(r) * pitch;
                    for (size_t line = 0; line < pitch; line += 64) {
                        if (nextIn)
                            __builtin_prefetch(nextIn + row + line, 0);
                        if (nextOut)
                            __builtin_prefetch(nextOut + size_t(y & (kT - 1)) * pitch + line, 1);
                    }
                    if (fullRow && (!bytes1 || (r > 0 && r < kT - 1))) {
                        // A whole row from two fixed-length reads: one from the
                        // left source tile running into its next row, one from
                        // the right source tile starting in its row before.
                        if (bytes1)
                            blendRow(o, in0 + row, in1 + row - bytes0, masks, pitch);
                        else
                            std::memcpy(o, in0 + row, pitch);
                        continue;
                    }
                    std::memcpy(o, in0 + row, bytes0);
                    if (bytes1)
                        std::memcpy(o + bytes0, in1 + row, bytes1);
                }
            }
        }
        writers.clear();
    }
}

// The source and the last crop belong to the GUI thread (a load thread once
// wrote them member by member while the panel read them). Without an
// application object (benchmarks) there is no GUI thread to compare with.
void assertGuiThread()
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
}

} // namespace

double RoundCropLength(double v)
{
    return std::trunc(v < 0 ? v - 0.5 : v + 0.5);
}

tAffineTransform<double> CropTransformMatrix(double cx, double cy, double angle, double cropW, double cropH,
                                             int fixedW, int fixedH)
{
    const double c = std::cos(angle * kCropDegToRad), s = std::sin(angle * kCropDegToRad);
    tAffineTransform<double> t;
    double gx = 1, gy = 1;
    if (fixedW >= 1 && fixedH >= 1) {
        gx = cropW / fixedW;
        gy = cropH / fixedH;
    }
    t.m[0] = gx * c;
    t.m[1] = gx * s;
    t.m[2] = 0;
    t.m[3] = -gy * s;
    t.m[4] = gy * c;
    t.m[5] = 0;
    t.m[6] = cx - (cropW / 2) * c + (cropH / 2) * s;
    t.m[7] = cy - (cropW / 2) * s - (cropH / 2) * c;
    t.m[8] = 1;
    return t;
}

CropTool::CropTool() = default;
CropTool::~CropTool() = default;

void CropTool::setSource(const PixelPlane& plane)
{
    assertGuiThread();
    source = plane;
    lastCrop = s_CropOption();
}

bool CropTool::checkCrop(const s_CropOption& option) const
{
    assertGuiThread();
    if (option.isIdentity())
        return true;
    if (!finiteOption(option))
        return false;
    if (option.size.width == 0 && option.size.height == 0)
        return false;
    const double W = source.size.width, H = source.size.height;
    const double cropW = RoundCropLength(option.size.width * W);
    const double cropH = RoundCropLength(option.size.height * H);
    const double cx = option.center.x * W, cy = option.center.y * H;
    if (option.angle == 0) {
        if (!(cropW > 0 && cropH > 0))
            return false;
        const double left = std::trunc(cx - cropW * 0.5), top = std::trunc(cy - cropH * 0.5);
        const double right = left + cropW, bottom = top + cropH;
        return std::max(left, 0.0) < std::min(right, W) && std::max(top, 0.0) < std::min(bottom, H);
    }
    const tAffineTransform<double> t = CropTransformMatrix(cx, cy, option.angle, cropW, cropH, 0, 0);
    const double corners[4][2] = {{0, 0}, {cropW, 0}, {cropW, cropH}, {0, cropH}};
    QPolygon polygon;
    for (const auto& c : corners) {
        const PointT<double> p = MapPoint(t, c[0], c[1]);
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
        // Truncated as the frame's corners always were; the bound keeps the
        // conversion defined for frames far beyond the image.
        const double x = std::trunc(std::max(-kIntBound, std::min(kIntBound, p.x)));
        const double y = std::trunc(std::max(-kIntBound, std::min(kIntBound, p.y)));
        polygon << QPoint(int(x), int(y));
    }
    return QRegion(polygon, Qt::OddEvenFill).intersects(QRect(0, 0, source.size.width, source.size.height));
}

bool CropTool::applyCrop(const s_CropOption& option, DataStorage::ProgressData* progress)
{
    assertGuiThread();
    if (option.isIdentity()) {
        deliver(option, source);
        return true;
    }
    if (!finiteOption(option))
        return false;
    const DataStorage::ChannelType type = source.colorChannelType();
    if (!supportedType(type))
        return false;
    const double W = source.size.width, H = source.size.height;
    const double cropW = RoundCropLength(option.size.width * W);
    const double cropH = RoundCropLength(option.size.height * H);
    if (!(std::fabs(cropW) < kIntBound && std::fabs(cropH) < kIntBound))
        return false;
    const bool fixed = option.fixedSizeInForce();
    const int64_t outW = fixed ? option.fixedSize.width : int64_t(cropW);
    const int64_t outH = fixed ? option.fixedSize.height : int64_t(cropH);
    // Checked before anything is allocated: a side of 0 would reach the plane
    // constructor, and a huge one would exhaust memory inside an event handler.
    if (outW < 1 || outH < 1 || !Document::WithinImageLimits(outW, outH))
        return false;
    const bool resample = option.angle != 0 || fixed;
    // Interpolated palette indices name unrelated colours.
    if (resample && source.channelSet(DataStorage::cfColor).contains(Channel::Indexed))
        return false;
    const Detail::SizeT<int> out{int(outW), int(outH)};
    try {
        PixelPlane result(source.pixelFormat(DataStorage::cfAll), out, source.profile);
        result.palette = source.palette;
        const bool done = resample ? cropRotated(option, out, cropW, cropH, result, progress)
                                   : cropRectangle(option, cropW, cropH, result);
        if (!done)
            return false;
        deliver(option, result);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

bool CropTool::cropRotated(const s_CropOption& option, const Detail::SizeT<int>& out, double cropW, double cropH,
                           PixelPlane& result, DataStorage::ProgressData* progress) const
{
    const double cx = option.center.x * source.size.width, cy = option.center.y * source.size.height;
    const tAffineTransform<double> xf = CropTransformMatrix(
        cx, cy, option.angle, cropW, cropH, option.fixedSizeInForce() ? option.fixedSize.width : 0,
        option.fixedSizeInForce() ? option.fixedSize.height : 0);
    const RectT<int> rect(0, 0, out.width, out.height);
    bool ok = false;
    switch (result.colorChannelType()) {
    case DataStorage::ctUInt8:
        ok = transformColour<unsigned char>(source, result, rect, xf, progress);
        break;
    case DataStorage::ctUInt16:
        ok = transformColour<unsigned short>(source, result, rect, xf, progress);
        break;
    case DataStorage::ctFloat:
        ok = transformColour<float>(source, result, rect, xf, progress);
        break;
    default:
        return false;
    }
    if (!ok)
        return false;
    // The plane resampler carries colour and alpha only; the other channels
    // would come out 0 and be lost on saving.
    ChannelSet rest = source.channelSet(DataStorage::cfAuxiliary | DataStorage::cfUser);
    rest.removeChannel(Channel::Alpha);
    for (Channel id : rest) {
        const DataStorage::DataChannel* src = source.channelReadOnly(id);
        DataStorage::DataChannel* dst = result.channelReadWrite(id);
        if (!src || !dst)
            return false;
        if (!transformAuxiliary(*src, *dst, rect, xf, progress, prefillOf(source, id)))
            return false;
    }
    return true;
}

bool CropTool::cropRectangle(const s_CropOption& option, double cropW, double cropH, PixelPlane& result) const
{
    for (Channel id : result.channelSet(DataStorage::cfAll)) {
        if (!supportedType(result.channelType(id)))
            return false;
        if (result.hasChannel(Channel::Alpha) && id != Channel::Alpha)
            continue;
        fillChannel(result, id, prefillOf(source, id));
    }
    const double W = source.size.width, H = source.size.height;
    const double cx = option.center.x * W, cy = option.center.y * H;
    const double left = std::trunc(cx - cropW * 0.5), top = std::trunc(cy - cropH * 0.5);
    // A crop that misses the source by far cannot be placed in int; it would
    // be refused below anyway.
    if (!(std::fabs(left) < kIntBound && std::fabs(top) < kIntBound))
        return false;
    const RectT<int> crop(int(left), int(top), int(left + cropW), int(top + cropH));
    if (crop.intersected(RectT<int>(0, 0, source.size.width, source.size.height)).isEmpty())
        return false;
    for (Channel id : source.channelSet(DataStorage::cfAll)) {
        const DataStorage::DataChannel* from = source.channelReadOnly(id);
        DataStorage::DataChannel* to = result.channelReadWrite(id);
        if (from && to)
            copyCropChannel(*to, *from, crop.left, crop.top);
    }
    return true;
}

void CropTool::deliver(const s_CropOption& option, const PixelPlane& result)
{
    for (DataStorage::DataPyramid* p : targetPyramids)
        if (p)
            *p = result;
    for (PixelPlane* p : targetPlanes)
        if (p)
            *p = result;
    lastCrop = option;
}

} // namespace Ombri
