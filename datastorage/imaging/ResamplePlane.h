#pragma once
// Resizing a whole pixel plane to another size by area averaging.
//
// Every destination pixel receives the mean of the source area its footprint
// covers, each source pixel counted by the part of it that lies in the footprint;
// colour and other channels are weighted by the alpha channel (the alpha-weighted
// mean divided by the mean alpha; colour 0 where the mean alpha is below 1e-6).
// On a shrinking axis every source pixel reaches at most two destination pixels;
// on a growing axis every destination pixel covers at most two source pixels
// (a whole-factor enlargement repeats each source pixel, other factors blend the
// two source pixels at a footprint's border).
//
// T is the sample type of the planes: unsigned char (8-bit), unsigned short
// (16-bit) or float; the caller picks it by the source plane's sample type.
// `dst` is made by the caller with the source's channels, sample type and the
// target size; its pixels are overwritten channel by channel, 64 x 64 tiles at a
// time. A channel of another sample type in either plane, or missing in `dst`,
// is left alone. A source channel that holds one value fills the destination
// channel with it. Integer results are rounded half away from zero and clamped
// to the type's range; float results are clamped to [0, 1] only with
// `clampToUnit`. `progress` may be null.
//
// The work comes in destination tiles (64 x 64 destination pixels, every
// channel), numbered row by row and each independent of the others. Without a
// schedule the calling thread runs them in order; a schedule may run them in
// any order on any threads (a thread pool), and the samples are the same bit
// for bit.
//
// Cancelling: the progress's cancel is looked at after each (tile, channel)
// pair, never before one, so the pair under way is always finished and `dst`
// is left partly written (constant channels are filled first, whatever the
// cancel). On the calling thread the work stops after the current pair: a
// progress cancelled before the call still gets the first pair. On a schedule
// each thread ends after the pair it is in, and once a pair has seen the
// cancel no tile begins: at most one pair per thread after the cancel.

#include <functional>

namespace Ombri {
namespace DataStorage {

class PixelPlane;
class ProgressData;

// Runs tile(i) once for every i from 0 to count - 1 and returns when all have
// finished.
using TileSchedule = std::function<void(int count, const std::function<void(int)>& tile)>;

template <class T>
void resamplePlane(const PixelPlane& src, PixelPlane& dst, ProgressData* progress, bool clampToUnit,
                   const TileSchedule& schedule = TileSchedule());

extern template void resamplePlane<unsigned char>(const PixelPlane&, PixelPlane&, ProgressData*, bool,
                                                  const TileSchedule&);
extern template void resamplePlane<unsigned short>(const PixelPlane&, PixelPlane&, ProgressData*, bool,
                                                   const TileSchedule&);
extern template void resamplePlane<float>(const PixelPlane&, PixelPlane&, ProgressData*, bool,
                                          const TileSchedule&);

} // namespace DataStorage
} // namespace Ombri
