// Crop application: the option's check, and the crop by sharing, by a
// rectangle copy or by resampling.

#include "crop/CropTool.h"

#include <QPolygon>
#include <QRect>
#include <QRegion>

#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>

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
    // The fixed size is made of integers and needs no test. Rejecting infinities and NaN here
    // keeps them out of the rounding and the matrix further on.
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
        // All three encodings name the same fraction, 128 / 255 of full scale: 128 in 8 bits, 128
        // * 257 = 32896 in 16 bits, and about 0.502 in float.
        if (id == Channel::A || id == Channel::B)
            return isFloat ? 128.0 / 255.0 : (maximum == 255 ? 128.0 : 32896.0);
        break;
    default:
        break;
    }
    // Whatever the switch does not single out, such as RGB, Lab's lightness or an auxiliary
    // channel, has its white at full scale.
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

// A plain cast is enough because the values come from prefillOf: for the integer types they are
// whole numbers within range (0, 128, 255, 32896 or 65535), so nothing is rounded.
template <class T>
T sampleOf(double v)
{
    return static_cast<T>(v);
}

// fillRect takes the sample by address, so the value must first be stored in the channel's own
// type. A channel that is absent or of another type is left as it is.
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
    // One sample per colour channel, in the iteration order of the channel set. With an Alpha
    // channel the vector stays empty and the resampler gets a null pointer instead of a
    // background.
    std::vector<T> fill;
    if (!source.hasChannel(Channel::Alpha))
        for (Channel id : source.channelSet(DataStorage::cfColor))
            fill.push_back(sampleOf<T>(prefillOf(source, id)));
    return DataStorage::TransformPlane<T>(source, result, rect, xf, progress, fill.empty() ? nullptr : fill.data());
}

// Resamples a single channel with the matrix used for the colour, so that it stays aligned with
// it. The source's type selects the kernel; `dst` has the same type because applyCrop builds the
// result from the source's pixel format.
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

} // namespace

// checkCrop and applyCrop both measure the frame through this, so they agree on its size in
// pixels: 100.5 becomes 101, and 0.4 becomes 0, which the later size tests refuse.
double RoundCropLength(double v)
{
    return std::trunc(v < 0 ? v - 0.5 : v + 0.5);
}

// Maps output pixels to source pixels, the direction a resampler needs to find what lies under
// each output pixel. The columns are the frame's x and y axes in the source, scaled by gx and gy.
tAffineTransform<double> CropTransformMatrix(double cx, double cy, double angle, double cropW, double cropH,
                                             int fixedW, int fixedH)
{
    const double c = std::cos(angle * kCropDegToRad), s = std::sin(angle * kCropDegToRad);
    tAffineTransform<double> t;
    double gx = 1, gy = 1;
    if (fixedW >= 1 && fixedH >= 1) {
        // Source pixels per output pixel: a frame 400 wide delivered at a fixed width of 200 steps
        // by 2. Without a fixed size both factors stay 1.
        gx = cropW / fixedW;
        gy = cropH / fixedH;
    }
    t.m[0] = gx * c;
    t.m[1] = gx * s;
    t.m[2] = 0;
    t.m[3] = -gy * s;
    t.m[4] = gy * c;
    t.m[5] = 0;
    // The output's origin is the frame's top left corner, reached from the centre by going back
    // half the width along the x axis and half the height along the y axis. At angle 0 this is (cx
    // - cropW / 2, cy - cropH / 2).
    t.m[6] = cx - (cropW / 2) * c + (cropH / 2) * s;
    t.m[7] = cy - (cropW / 2) * s - (cropH / 2) * c;
    t.m[8] = 1;
    return t;
}

CropTool::CropTool() = default;
CropTool::~CropTool() = default;

bool CropTool::checkCrop(const s_CropOption& option) const
{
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
        // Written as a negated conjunction so that a NaN fails as well as a length of zero or
        // less.
        if (!(cropW > 0 && cropH > 0))
            return false;
        // The same truncation as in cropRectangle, so the overlap is judged on the pixels that
        // would be copied. It goes towards zero: cx = 10 with cropW = 25 gives -2, not -3.
        const double left = std::trunc(cx - cropW * 0.5), top = std::trunc(cy - cropH * 0.5);
        const double right = left + cropW, bottom = top + cropH;
        // Strict comparisons ask for at least one shared pixel; a frame that merely touches the
        // image's edge is refused.
        return std::max(left, 0.0) < std::min(right, W) && std::max(top, 0.0) < std::min(bottom, H);
    }
    // The zeros switch the fixed size off, as the corners are given in source pixels and the
    // output size does not change which area is covered.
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
    // Comparing regions rather than bounding boxes refuses a turned frame whose box overlaps the
    // image while the frame itself passes by a corner.
    return QRegion(polygon, Qt::OddEvenFill).intersects(QRect(0, 0, source.size.width, source.size.height));
}

// The targets and lastCrop are written in deliver alone, which is reached for the identity or once
// the result is complete; a refusal before that leaves them as they were.
bool CropTool::applyCrop(const s_CropOption& option, DataStorage::ProgressData* progress)
{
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
    // The negated test also catches an overflow to infinity, and it has to come before the
    // conversions to integers below.
    if (!(std::fabs(cropW) < kIntBound && std::fabs(cropH) < kIntBound))
        return false;
    const bool fixed = option.fixedSizeInForce();
    // A fixed size replaces the frame's own size as the output size; cropW and cropH then only set
    // the scale.
    const int64_t outW = fixed ? option.fixedSize.width : int64_t(cropW);
    const int64_t outH = fixed ? option.fixedSize.height : int64_t(cropH);
    // Checked before anything is allocated: a side of 0 would reach the plane
    // constructor, and a huge one would exhaust memory inside an event handler.
    if (outW < 1 || outH < 1 || !Document::WithinImageLimits(outW, outH))
        return false;
    // A fixed size resamples even at angle 0, since the output grid need not match the source's
    // pixels.
    const bool resample = option.angle != 0 || fixed;
    // Interpolated palette indices name unrelated colours.
    if (resample && source.channelSet(DataStorage::cfColor).contains(Channel::Indexed))
        return false;
    const Detail::SizeT<int> out{int(outW), int(outH)};
    try {
        // The result takes over the source's complete channel layout, which lets the later steps
        // look up the same channel ids in both planes. The palette is assigned separately.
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
    // Colour comes first, and any failure abandons the whole result, so a plane with only some
    // channels resampled is not delivered.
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
    // Alpha has already been resampled together with the colour and must not be processed a second
    // time.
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

// Fills first and copies second, so that the part of the frame lying outside the source keeps the
// background while the overlap is overwritten.
bool CropTool::cropRectangle(const s_CropOption& option, double cropW, double cropH, PixelPlane& result) const
{
    for (Channel id : result.channelSet(DataStorage::cfAll)) {
        if (!supportedType(result.channelType(id)))
            return false;
        // The type test above still covers each channel, but with Alpha present only Alpha is
        // filled; the others keep what the plane's constructor gave them.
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
    // Both operands are below 2^30 in size, so the sums fit in int. For a source 100 wide, centre
    // 0.5 and width 0.25, cropW is 25 and the columns run from 37 up to, but not including, 62.
    const RectT<int> crop(int(left), int(top), int(left + cropW), int(top + cropH));
    if (crop.intersected(RectT<int>(0, 0, source.size.width, source.size.height)).isEmpty())
        return false;
    DataStorage::copy(result, source, source.channelSet(DataStorage::cfAll), crop, PointT<int>(0, 0));
    return true;
}

// Null entries in either list are skipped. lastCrop is set after the assignments, for the identity
// too, so it names the crop the targets now hold.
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
