/*
 * Reduces a coverage channel in two passes over the same region, one for the layer's plane and one
 * for the plane below. Apply picks the channels from the layer's colour space and gives the same
 * list to both passes, so the lower plane is read through the layer's channels too. Each pass
 * writes its product back into the coverage, where the second finds the result of the first.
 */
#include "document/LayerCombinerFilter.h"

#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/processing/DataProcessing.h"
#include "document/BlendIf.h"

namespace Ombri {
namespace Document {

using DataStorage::Channel;
using DataStorage::ColorSpace;
using DataStorage::DataChannel;
using DataStorage::DataProcessingArgument;
using DataStorage::DataProcessingResult;
using DataStorage::PixelPlane;

// QObject cannot be copied, so that base is built anew and the source's object name and
// connections are not taken over.
LayerCombinerFilter::LayerCombinerFilter(const LayerCombinerFilter& o)
    : QObject(), RefCounted<MultiThreadedLocks>(o), m_thisLayer(o.m_thisLayer), m_underlying(o.m_underlying)
{
}

bool LayerCombinerFilter::IsEqualParameters(const LayerCombinerFilter* o) const
{
    return o && m_thisLayer == o->m_thisLayer && m_underlying == o->m_underlying;
}

namespace {

// The channels whose brightness a pass reads, by the colour space of the layer.
std::vector<Channel> brightnessChannels(ColorSpace space)
{
    // The order counts: the operation is told only how many channels come, not which, so it can
    // tell them apart by position alone. Black has to stay fourth.
    switch (space) {
    case ColorSpace::Gray:
        return {Channel::Gray};
    case ColorSpace::Lab:
        return {Channel::L};
    case ColorSpace::RGB:
        return {Channel::Red, Channel::Green, Channel::Blue};
    case ColorSpace::CMYK:
        return {Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black};
    default:
        return {};
    }
}

// One pass: the coverage times the weights of one range from one plane. The
// plane must carry every channel read; a channel of another sample type than the
// coverage is read through a converted copy (the operation takes one type).
void runPass(DataChannel& coverage, const Ombri::Detail::tRegion<int>& region, const LayerCombinerFilter::sParam& range,
             const std::vector<Channel>& ids, const PixelPlane& plane, const PointT<int>& offset)
{
    // A full range has weight 1 everywhere, so the pass would change nothing.
    if (range.isFull())
        return;
    const int type = coverage.type();
    std::vector<const DataChannel*> channels;
    // Keeps the converted copies alive until the operation has run, since `channels` holds raw
    // pointers to them.
    std::vector<SmartPtr<DataChannel>> converted;
    for (Channel id : ids) {
        const DataChannel* ch = plane.channelReadOnly(id);
        if (!ch)
            return;
        if (ch->type() != type) {
            converted.emplace_back(new DataChannel(*ch, type));
            ch = converted.back().get();
        }
        channels.push_back(ch);
    }
    // The extra input is the coverage itself: one brightness channel makes 2 inputs, RGB 4 and
    // CMYK 5.
    SmartPtr<DataStorage::BaseDataProcessing> op =
        Detail::GetDataProcessing_blend_if(type, static_cast<int>(channels.size()) + 1, range);
    if (!op)
        return;
    DataProcessingResult result(coverage, region);
    // The coverage is input and result at once, which lets the passes accumulate.
    const DataProcessingArgument m(coverage);
    // The sizes handled are those brightnessChannels can deliver.
    switch (channels.size()) {
    case 1:
        DataStorage::DataProcessing(*op, result, m, DataProcessingArgument(*channels[0], offset));
        break;
    case 3:
        DataStorage::DataProcessing(*op, result, m, DataProcessingArgument(*channels[0], offset),
                                    DataProcessingArgument(*channels[1], offset),
                                    DataProcessingArgument(*channels[2], offset));
        break;
    case 4:
        DataStorage::DataProcessing(*op, result, m, DataProcessingArgument(*channels[0], offset),
                                    DataProcessingArgument(*channels[1], offset),
                                    DataProcessingArgument(*channels[2], offset),
                                    DataProcessingArgument(*channels[3], offset));
        break;
    default:
        break;
    }
}

} // namespace

void LayerCombinerFilter::Apply(DataChannel& coverage, const Ombri::Detail::tRegion<int>& region, const PixelPlane& thisPlane,
                                const PointT<int>& thisOffset, const PixelPlane& underlyingPlane,
                                const PointT<int>& underlyingOffset) const
{
    // Only the layer's plane decides: for a CMYK layer above an RGB plane, the underlying pass
    // finds no Cyan and is skipped.
    const std::vector<Channel> ids = brightnessChannels(thisPlane.channelSet().colorSpace());
    if (ids.empty())
        return;
    const int type = coverage.type();
    if (type != DataStorage::ctUInt8 && type != DataStorage::ctUInt16 && type != DataStorage::ctFloat)
        return;
    // The weights multiply: a coverage of 0.8 with weights 0.5 and 0.25 becomes 0.4, then 0.1.
    runPass(coverage, region, m_thisLayer, ids, thisPlane, thisOffset);
    runPass(coverage, region, m_underlying, ids, underlyingPlane, underlyingOffset);
}

} // namespace Document
} // namespace Ombri
