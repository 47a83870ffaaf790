#pragma once
// Histograms of the channels of one image, counted tile by tile from a pixel
// plane, from the base level of a data pyramid or from one pyramid level.
//
// One histogram per wanted channel, plus two derived ones under the last two user
// channel ids: 23 (`kAllColors`) the bin-wise sum of the colour histograms and
// 24 (`kLuminosity`) the luminosity of RGB and CMYK images. 8-bit samples give
// 256 bins, every other sample type 2048. Samples are counted only where the
// image's Alpha channel is non-zero; Alpha's own histogram counts every pixel.
//
// Counting is lazy: `Init` asks for a recount, `Validate` counts once and then
// returns at once until the next `Init`, whatever happened to the image.
//
// Threads: no lock of its own; one thread at a time validates or reads an object.
// The per-channel records are reference counted and copied before a change when
// shared, so a copy of a HistogramData (or of one of its pointers) keeps its
// numbers while the original is counted again.

#include <vector>

#include "datastorage/core/Channel.h"
#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/RefCounted.h"
#include "datastorage/core/SmartPtr.h"

namespace Ombri {
namespace DataStorage {

class DataChannel;
class DataPyramid;
class PixelPlane;
class ProgressData;
class PyramidLevel;

class HistogramData {
public:
    static constexpr Channel kAllColors = Channel::UserType6;   // id 23
    static constexpr Channel kLuminosity = Channel::UserType7;  // id 24

    // One histogram with the display scale cached by MaxShow.
    class Statistic {
    public:
        Statistic();
        Statistic(const Statistic& o);
        Statistic& operator=(const Statistic& o);
        ~Statistic();

        void Swap(Statistic& o);

        // The bin height a picture shows as full scale: the peak, but at most four
        // times the mean of the non-zero bins, so that a few spikes do not flatten
        // the rest. 0 when every bin is 0. Computed on first use, then cached.
        int MaxShow() const;
        // `out` becomes this histogram with `binCount` bins: an exact copy for the
        // same count, bins split proportionally when folding down, source bins
        // repeated when stretching up. A count below 1 gives no bins.
        void GetResampled(Statistic& out, int binCount) const;

        std::vector<int> bins;          // one count per bin, bin 0 first
        Channel id = Channel::None;     // the channel counted; 23 all colours, 24 luminosity
        // Caches filled by MaxShow; meaningful only while displayMax is not -1.
        mutable int peak = 0;           // largest bin
        mutable int mean = 0;           // mean of the non-zero bins (integer division)
        mutable int total = 0;          // sum of the bins
        mutable int displayMax = -1;    // what MaxShow returns; -1: not computed yet
    };

    // The shared record of one channel's histogram. A copy starts unshared.
    class ChannelStat : public RefCounted<MultiThreadedLocks> {
    public:
        ChannelStat() = default;
        ChannelStat(const ChannelStat& o) = default;
        ~ChannelStat() override;

        // Empties the statistic for a fresh count: `id`, bins sized for the sample
        // type and all 0, caches cleared. The rectangle and the flag change nothing.
        void InitCache(Channel id, const RectT<int>& imageRect, int sampleType, bool keep);

        Statistic stat;
    };

    // No channels wanted, recount pending, no statistics.
    HistogramData();
    // Copies share the ChannelStats; a later count replaces shared ones by copies.
    HistogramData(const HistogramData& o);
    HistogramData& operator=(const HistogramData& o);
    ~HistogramData();

    // The wanted channels; asks for a recount. Luminosity (24) is dropped from a
    // set of two or more channels whose colour space is neither RGB nor CMYK.
    // Statistics already held stay as they are until the next Validate. The flag
    // has no effect.
    void Init(const ChannelSet& channels, bool unused);
    // The statistic of the i-th record; 0 <= i < statistics.size() is the caller's.
    const Statistic& GetByIndex(int i) const;
    // While a recount is pending, drops the records of ids that are no longer
    // wanted, keeping the order of the others.
    void RemoveUnused();

    // Counts every wanted histogram when a recount is pending. The progress object
    // may be null (no progress, no cancel); a cancelled count leaves the recount
    // pending and the statistics partly counted.
    void Validate(const PixelPlane& plane, ProgressData* progress);
    // Counts the pyramid's base level, which holds the real pixels.
    void Validate(const DataPyramid& pyramid, ProgressData* progress);
    // Counts one level, bringing its tiles up to date first.
    void Validate(const PyramidLevel& level, ProgressData* progress);

    ChannelSet channels;   // the ids whose histograms are wanted; may include 23 and 24
    bool recount = true;   // true: the next Validate counts everything anew
    // At most one record per id, in order of creation: after the first Validate the
    // wanted ids other than 23 and 24 ascending, then 24, then 23.
    std::vector<SmartPtr<ChannelStat>> statistics;

private:
    // The count behind the three Validate forms; `Image` says where sizes, types
    // and channel data come from (defined and instantiated in the .cpp only).
    template <class Image>
    void validate(const Image& image, ProgressData* progress);
    // The record of an id, or null. With `detach`, a shared record is first
    // replaced in its slot by a private copy.
    ChannelStat* findStat(Channel id, bool detach);
    // Creates the record when `stat` is null (appending it), then empties it.
    void InitChannelStat(ChannelStat*& stat, Channel id, const RectT<int>& imageRect, int sampleType);
    // Adds one channel's samples (where the mask is non-zero) into the record of
    // `id`. Returns false when the count was cancelled.
    bool SimpleProcessing(int id, const DataChannel& data, const DataChannel* mask, ProgressData* progress);
    // Counts the three (RGB) or four (CMYK) colour channels and their luminosity
    // (into stats[count]) in one pass over the tiles. Returns false when cancelled.
    static bool LumProcessing(ChannelStat** stats, const DataChannel** channels, int count,
                              const DataChannel* mask, ProgressData* progress);
};

} // namespace DataStorage
} // namespace Ombri
