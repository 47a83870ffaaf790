/*
 * Blends chosen channels of a source plane onto a bottom plane, weighted by two alpha channels.
 * The shorter overload works in place: it finds or makes the bottom alpha, adds a scratch channel
 * and calls the longer one with the same plane as destination and bottom. The longer one first
 * fills in missing alphas, then builds every operation, and only then writes. The writing order is
 * the Dissolve dither, the listed channels, and last the destination's Alpha, because later steps
 * read what earlier ones produced or must still find unchanged.
 */
#include "document/ApplyCombinerFunction.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "datastorage/planes/PixelPlane.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessingFactory.h"
#include "document/CombinerOps_p.h"

namespace Ombri {
namespace Document {
namespace Helpers {

using namespace DataStorage;

namespace {

// The region's bounds widened to the 64-pixel grid and clipped to the plane;
// computed in 64 bits so that no edge near the int limits overflows.
RectT<int> workRect(const Ombri::Detail::tRegion<int>& region, const SizeT<int>& size)
{
    if (region.isEmpty())
        return RectT<int>();
    const RectT<int>& b = region.bounds();
    if (b.isEmpty())
        return RectT<int>();
    // Clearing the low six bits rounds down, for negative values too: -10 becomes -64 and is then
    // clipped to 0. Bounds from 70 to 130 in a plane 150 wide give 64 to 192, clipped to 150.
    const std::int64_t l = std::int64_t(b.left) & ~std::int64_t(63);
    const std::int64_t t = std::int64_t(b.top) & ~std::int64_t(63);
    const std::int64_t r = (std::int64_t(b.right) + 63) & ~std::int64_t(63);
    const std::int64_t bt = (std::int64_t(b.bottom) + 63) & ~std::int64_t(63);
    return RectT<int>(static_cast<int>(std::max<std::int64_t>(l, 0)), static_cast<int>(std::max<std::int64_t>(t, 0)),
                      static_cast<int>(std::min<std::int64_t>(r, size.width)),
                      static_cast<int>(std::min<std::int64_t>(bt, size.height)));
}

// A plane that holds Alpha alone returns false, so its Alpha is blended like any other listed
// channel.
bool skipsAlpha(const PixelPlane& bottom)
{
    const ChannelSet all = bottom.channelSet(cfAll);
    return all.contains(Channel::Alpha) && all.size() > 1;
}

// A full-coverage stand-in reaching every position of the region at `at`.
SmartPtr<DataChannel> fullCoverage(const Ombri::Detail::tRegion<int>& region, const PointT<int>& at)
{
    const RectT<int>& b = region.bounds();
    // The size is measured from the offset, not from the region's left edge: with a right bound of
    // 300 and an offset of 100, a width of 200 is enough to reach the end.
    const std::int64_t w = std::max<std::int64_t>(0, std::int64_t(b.right) - at.x);
    const std::int64_t h = std::max<std::int64_t>(0, std::int64_t(b.bottom) - at.y);
    // Nothing is made when the offset lies at or past the region's far edge, or when the size does
    // not fit an int; the caller then returns without writing.
    if (w == 0 || h == 0 || w > INT32_MAX || h > INT32_MAX)
        return SmartPtr<DataChannel>();
    const SizeT<int> size(static_cast<int>(w), static_cast<int>(h));
    return CombinerOps::opaqueChannel(size, ctUInt8, RectT<int>(size));
}

// One channel's pass, prepared before anything is written.
struct ChannelPass {
    Channel id;
    SmartPtr<BaseDataProcessing> op;
    // Not owned: it points to the caller's alpha or to a channel held in bottomAlphas, and stays
    // null for Dissolve, whose passes do not read it.
    const DataChannel* bottomAlpha;  // typed like the bottom channel
};

} // namespace

void ApplyCombinerFunction(PixelPlane& d, const Ombri::Detail::tRegion<int>& region, const PixelPlane& b,
                           const PixelPlane& s, const ChannelSet& channels, const DataChannel* a1,
                           const DataChannel* a2, DataChannel* scratch, const PointT<int>& o, const PointT<int>& q,
                           float opacity, LayerCombiner::eMode mode, bool blendAlpha, int seed)
{
    if (region.isEmpty())
        return;
    const bool skipAlpha = skipsAlpha(b);
    const bool dissolve = mode == LayerCombiner::Dissolve;
    const bool cmyk = channels.incompleteColorSpace() == ColorSpace::CMYK;

    // Declared at function level because a2 becomes a raw pointer into it and is used until the
    // last pass.
    SmartPtr<DataChannel> topHolder;
    if (!a2) {
        topHolder = fullCoverage(region, q);
        a2 = topHolder.get();
        if (!a2)
            return;
    }
    SmartPtr<DataChannel> scratchHolder;
    if (dissolve && !scratch) {
        scratchHolder = new DataChannel(a2->size(), a2->type());
        scratch = scratchHolder.get();
    }
    // The top alpha of the colour passes: the dithered one for Dissolve.
    const DataChannel* top = dissolve ? scratch : a2;

    // A missing bottom alpha is opaque; each type it is read in is made once.
    std::map<int, SmartPtr<DataChannel>> bottomAlphas;
    // Returns the caller's alpha when the type already matches, otherwise a cached channel of that
    // type. Three 16-bit colour channels over an 8-bit alpha therefore cost one conversion, not
    // three.
    auto bottomAlphaOf = [&](int type) -> const DataChannel* {
        if (a1 && a1->type() == type)
            return a1;
        SmartPtr<DataChannel>& held = bottomAlphas[type];
        if (!held) {
            if (a1)
                CombinerOps::asType(a1, type, held);
            else
                held = CombinerOps::opaqueChannel(d.size, type, region.bounds());
        }
        return held.get();
    };

    // Every operation is built before the first write: a refused type leaves the
    // destination as it was.
    std::vector<ChannelPass> passes;
    for (Channel id : channels) {
        // An Alpha left out here can still be written at the end by the union step, if blendAlpha
        // is set.
        if (id == Channel::Alpha && skipAlpha)
            continue;
        if (!d.hasChannel(id) || !b.hasChannel(id) || !s.hasChannel(id))
            continue;
        const int dt = d.channelType(id), bt = b.channelType(id), st = s.channelType(id);
        ChannelPass pass{id, SmartPtr<BaseDataProcessing>(), nullptr};
        if (dissolve) {
            pass.op = GetDataProcessing_copy_not_zero(dt, st, top->type());
            if (pass.op)
                pass.op->setParameter(opacity);
        } else {
            pass.bottomAlpha = CombinerOps::isOperandType(bt) ? bottomAlphaOf(bt) : a1;
            pass.op = CombinerOps::makeBlend(mode, cmyk, dt, bt, bt, st, top->type(), opacity);
            // The pass dereferences this pointer later, so a missing alpha has to stop the call
            // while nothing has been written.
            if (pass.op && !pass.bottomAlpha)
                return;
        }
        if (!pass.op)
            return;
        passes.push_back(pass);
    }
    SmartPtr<BaseDataProcessing> alphaOp;
    const DataChannel* unionBottom = nullptr;
    if (blendAlpha && d.hasChannel(Channel::Alpha)) {
        const int at = d.channelType(Channel::Alpha);
        // The caller's alpha is used in its own type, since the operation is chosen for that type;
        // only the opaque replacement is made in the destination's alpha type.
        unionBottom = a1 ? a1 : bottomAlphaOf(at);
        if (!unionBottom)
            return;
        alphaOp = GetDataProcessing_alpha_blend(at, unionBottom->type(), top->type());
        if (!alphaOp)
            return;
        // For Dissolve the opacity goes to the dither, whose result is the top alpha read here.
        if (!dissolve)
            alphaOp->setParameter(opacity);
    }
    SmartPtr<BaseDataProcessing> dither;
    if (dissolve) {
        dither = GetDataProcessing_alpha_dissolve(scratch->type(), a2->type(), seed);
        if (!dither)
            return;
        dither->setParameter(opacity);
    }

    // Dissolve: the dithered top alpha, 0 where the top alpha does not reach.
    if (dither) {
        DataProcessingResult result(*scratch, region);
        result.fill = true;
        result.fillValue = 0;
        DataProcessing(*dither, result, DataProcessingArgument(*a2));
    }
    const DataProcessingArgument topArg(*top, q);
    for (const ChannelPass& pass : passes) {
        DataChannel* dst = d.channelReadWrite(pass.id);
        const DataChannel* src = s.channelReadOnly(pass.id);
        DataProcessingResult result(*dst, region);
        if (dissolve) {
            DataProcessing(*pass.op, result, DataProcessingArgument(*src, o), topArg);
        } else {
            // With the in-place overload this is the same channel as the destination, so the
            // operation reads each bottom sample it replaces.
            const DataChannel* under = b.channelReadOnly(pass.id);
            DataProcessing(*pass.op, result, DataProcessingArgument(*under), DataProcessingArgument(*pass.bottomAlpha),
                           DataProcessingArgument(*src, o), topArg);
        }
    }
    // Must follow the channel passes: in place, the bottom alpha can be the very channel written
    // here, and an earlier union would change the weights of those passes.
    if (alphaOp) {
        DataChannel* alpha = d.channelReadWrite(Channel::Alpha);
        DataProcessingResult result(*alpha, region);
        DataProcessing(*alphaOp, result, DataProcessingArgument(*unionBottom), topArg);
    }
}

void ApplyCombinerFunction(PixelPlane& p, const Ombri::Detail::tRegion<int>& region, const PixelPlane& s,
                           const ChannelSet& channels, const DataChannel* a2, const PointT<int>& o,
                           const PointT<int>& q, float opacity, LayerCombiner::eMode mode, bool blendAlpha, int seed)
{
    // Tested first because the scratch channel takes its size and type from this alpha. The longer
    // overload treats null differently, as full coverage.
    if (!a2)
        return;
    const RectT<int> work = workRect(region, p.size);
    const DataChannel* a1 = nullptr;
    SmartPtr<DataChannel> opaque;
    if (skipsAlpha(p)) {
        a1 = p.channelReadOnly(work, Channel::Alpha);
    } else {
        // A plane without its own alpha is an opaque bottom over the work rectangle.
        opaque = CombinerOps::opaqueChannel(p.size, p.colorChannelType(), work);
        if (!opaque)
            return;
        a1 = opaque.get();
    }
    // Created for every mode, but only Dissolve writes and reads it.
    DataChannel scratch(a2->size(), a2->type());
    ApplyCombinerFunction(p, region, p, s, channels, a1, a2, &scratch, o, q, opacity, mode, blendAlpha, seed);
}

} // namespace Helpers
} // namespace Document
} // namespace Ombri
