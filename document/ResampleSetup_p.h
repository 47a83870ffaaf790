/*
 * Checks that source and target samples have the kernel's type T, gathers channel pointers, fill
 * values and rectangles into a Job, and returns the result of Run. A mismatch is logged and ends
 * the call before Run. The job holds plain pointers, so the channels must stay alive until Run
 * returns.
 */
#pragma once
// Building the jobs of the channel and plane kernels (see ResampleEngine_p.h).

#include "document/ResampleEngine_p.h"

namespace Ombri {
namespace DataStorage {
namespace ResampleDetail {

// Has no general body, so a sample type other than the three below fails the build instead of
// getting a wrong code.
template <class T>
constexpr ChannelType typeCode();
template <>
constexpr ChannelType typeCode<unsigned char>() { return ctUInt8; }
template <>
constexpr ChannelType typeCode<unsigned short>() { return ctUInt16; }
template <>
constexpr ChannelType typeCode<float>() { return ctFloat; }

template <class T, int M>
bool RunChannel(const DataChannel& source, DataChannel& target, const RectT<int>& sourceRect,
                const RectT<int>& targetRect, const tAffineTransform<double>& toSource, ProgressData* progress,
                T fill, bool clampFloat)
{
    if (source.type() != typeCode<T>() || target.type() != typeCode<T>()) {
        qCritical("Channel transform: sample types %d -> %d do not match the kernel's %d\n", source.type(),
                  target.type(), typeCode<T>());
        return false;
    }
    Job<T> job;
    job.srcColour.push_back(&source);
    job.dstColour.push_back(&target);
    job.fill.push_back(fill);
    job.srcSize = source.size();
    job.targetRect = targetRect;
    // The clip may be smaller than the channel, whose full size goes in srcSize; RunPlane instead
    // clips to its whole source.
    job.sourceClip = sourceRect;
    job.channelMode = true;
    job.clampFloat = clampFloat;
    return Run<T, M>(job, toSource, progress);
}

// A non-null fill must hold one value per source colour channel, in channelSet order: three values
// for three channels. Null leaves job.fill empty.
template <class T, int M>
bool RunPlane(const PixelPlane& source, PixelPlane& target, const RectT<int>& targetRect,
              const tAffineTransform<double>& toSource, ProgressData* progress, const T* fill, bool clampFloat)
{
    Job<T> job;
    const ChannelSet colours = source.channelSet(cfColor);
    for (Channel c : colours) {
        const DataChannel* s = source.channelReadOnly(c);
        // The source decides the list, so a colour channel that only the target has is not checked
        // and does not enter the job.
        if (!target.hasChannel(c) || !s || s->type() != typeCode<T>() || target.channelType(c) != typeCode<T>()) {
            qCritical("Plane transform: channel %d missing or not of sample type %d\n", static_cast<int>(c),
                      typeCode<T>());
            return false;
        }
        job.srcColour.push_back(s);
    }
    const DataChannel* srcAlpha = source.channelReadOnly(Channel::Alpha);
    // Alpha may be absent on either side; only a present one has its type checked.
    if ((srcAlpha && srcAlpha->type() != typeCode<T>()) ||
        (target.hasChannel(Channel::Alpha) && target.channelType(Channel::Alpha) != typeCode<T>())) {
        qCritical("Plane transform: Alpha not of sample type %d\n", typeCode<T>());
        return false;
    }
    // Writers only after every check: a refused call changes nothing.
    for (Channel c : colours)
        job.dstColour.push_back(target.channelReadWrite(c));
    job.srcAlpha = srcAlpha;
    job.dstAlpha = target.hasChannel(Channel::Alpha) ? target.channelReadWrite(Channel::Alpha) : nullptr;
    if (fill)
        job.fill.assign(fill, fill + job.srcColour.size());
    job.srcSize = source.size;
    job.targetRect = targetRect;
    job.sourceClip = RectT<int>(source.size);
    job.clampFloat = clampFloat;
    return Run<T, M>(job, toSource, progress);
}

} // namespace ResampleDetail
} // namespace DataStorage
} // namespace Ombri
