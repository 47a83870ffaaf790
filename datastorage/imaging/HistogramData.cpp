#include "datastorage/imaging/HistogramData.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <type_traits>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/core/ProgressStage.h"
#include "datastorage/core/TileDescriptor.h"

namespace Ombri {
namespace DataStorage {

namespace {

constexpr int kTile = TileDescriptor::kTileSize;

// ---------------------------------------------------------------------------
// Arithmetic: the bin of a sample, the luminosity of a pixel, ink inversion.

// 8-bit: the value itself.
inline uint32_t binOf(uint8_t v) { return v; }

// 16-bit: floor(v * 2047 / 65535). The multiply and shift equal that division for
// every 16-bit v (checked exhaustively) and stay within 32 bits.
inline uint32_t binOf(uint16_t v) { return (static_cast<uint32_t>(v) * 65505u) >> 21; }

// Float and double: v * 2047 in the sample's precision, truncated toward zero.
// Samples outside 0..1 fall in the first or last bin and NaN in bin 0 (the first
// comparison is false for NaN), so no sample can index outside the 2048 bins.
inline uint32_t binOf(float v)
{
    float p = v * 2047.0f;
    p = p > 0.0f ? p : 0.0f;
    p = p < 2047.0f ? p : 2047.0f;
    return static_cast<uint32_t>(static_cast<int>(p));
}

inline uint32_t binOf(double v)
{
    double p = v * 2047.0;
    p = p > 0.0 ? p : 0.0;
    p = p < 2047.0 ? p : 2047.0;
    return static_cast<uint32_t>(static_cast<int>(p));
}

// floor(x / 1000) for 0 <= x <= 1000 * 65535, the range of the integer luminosity
// sums (checked exhaustively).
inline uint32_t div1000(uint32_t x)
{
    return static_cast<uint32_t>((static_cast<uint64_t>(x) * 68719477u) >> 36);
}

// The luminosity of a pixel as a sample of the same type: (299 a + 587 b + 114 c)
// / 1000, truncated for integers; in the sample's precision for floating point.
inline uint8_t lumaOf(uint8_t a, uint8_t b, uint8_t c)
{
    return static_cast<uint8_t>(div1000(299u * a + 587u * b + 114u * c));
}

inline uint16_t lumaOf(uint16_t a, uint16_t b, uint16_t c)
{
    return static_cast<uint16_t>(div1000(299u * a + 587u * b + 114u * c));
}

inline float lumaOf(float a, float b, float c) { return ((299.0f * a + 587.0f * b) + 114.0f * c) / 1000.0f; }

inline double lumaOf(double a, double b, double c) { return ((299.0 * a + 587.0 * b) + 114.0 * c) / 1000.0; }

// Ink amount to brightness for the luminosity of CMYK.
inline uint8_t invert(uint8_t v) { return static_cast<uint8_t>(255 - v); }
inline uint16_t invert(uint16_t v) { return static_cast<uint16_t>(65535 - v); }
inline float invert(float v) { return 1.0f - v; }
inline double invert(double v) { return 1.0 - v; }

// A mask sample lets its pixel count when it differs from 0: NaN counts, -0.0 does not.
template <class M>
inline bool maskOn(M m)
{
    return m != M(0);
}

// The mask type of a count without a mask.
struct NoMask {};

bool isCountable(int type) { return type >= ctDouble && type <= ctUInt8; }

// Bin count of a sample type code: 256 for 8-bit, 2048 for any other code.
int binCountForType(int sampleType) { return sampleType == ctUInt8 ? 256 : 2048; }

// ---------------------------------------------------------------------------
// Schedule: the tile walk shared by both counts.
//
// Tiles are visited row by row; per tile, one progress step and a cancel test
// before anything is read. Bins are counted into unsigned 32-bit accumulators
// (one channel of at most 2^31 pixels cannot wrap them) that the caller folds
// into the statistics.

struct TileArea {
    int index;  // slot in the channel
    int width;  // visible samples across
    int height; // visible rows
};

// Calls `body(area)` for every tile with a visible area. Returns false when the
// progress object was cancelled.
template <class Body>
bool forEachTile(const DataChannel& data, ProgressData* progress, Body&& body)
{
    const int W = data.size().width;
    const int H = data.size().height;
    const int tilesAcross = std::max(1, (W + kTile - 1) / kTile);
    const int tilesDown = std::max(1, (H + kTile - 1) / kTile);
    const int perRow = data.tileGrid().width;
    if (progress)
        progress->setTotal(tilesAcross * tilesDown);
    for (int r = 0; r < tilesDown; ++r) {
        for (int k = 0; k < tilesAcross; ++k) {
            if (progress) {
                progress->step();
                if (progress->cancel.load())
                    return false;
            }
            const TileArea area{r * perRow + k, std::min(W, kTile * k + kTile) - kTile * k,
                                std::min(H, kTile * r + kTile) - kTile * r};
            if (area.width <= 0 || area.height <= 0)
                continue;
            body(area);
        }
    }
    return true;
}

// How the mask treats one tile.
enum class MaskTile { AllOn, AllOff, Varying };

template <class M>
MaskTile classifyMaskTile(const DataChannel* mask, int index)
{
    if constexpr (std::is_same<M, NoMask>::value) {
        (void)mask;
        (void)index;
        return MaskTile::AllOn;
    } else {
        if (!mask->isTileMonotone(index))
            return MaskTile::Varying;
        M value;
        mask->getTileMonotoneValue(index, &value);
        return maskOn(value) ? MaskTile::AllOn : MaskTile::AllOff;
    }
}

// Samples of the visible area whose mask sample is non-zero.
template <class M>
uint32_t countMaskOn(const DataChannel& mask, const TileArea& area)
{
    DataChannel::TileReadOnly tile(&mask, area.index);
    const M* m = reinterpret_cast<const M*>(tile.data);
    uint32_t n = 0;
    for (int y = 0; y < area.height; ++y, m += kTile)
        for (int x = 0; x < area.width; ++x)
            n += maskOn(m[x]) ? 1u : 0u;
    return n;
}

// One channel into one set of bins (T the sample type, M the mask type or NoMask).
// A constant data tile adds its counted area to one bin without reading samples.
template <class T, class M>
bool countChannel(uint32_t* bins, const DataChannel& data, const DataChannel* mask, ProgressData* progress)
{
    return forEachTile(data, progress, [&](const TileArea& area) {
        const MaskTile mt = classifyMaskTile<M>(mask, area.index);
        if (mt == MaskTile::AllOff)
            return;
        if (data.isTileMonotone(area.index)) {
            T value;
            data.getTileMonotoneValue(area.index, &value);
            uint32_t n = static_cast<uint32_t>(area.width) * static_cast<uint32_t>(area.height);
            if constexpr (!std::is_same<M, NoMask>::value) {
                if (mt == MaskTile::Varying)
                    n = countMaskOn<M>(*mask, area);
            }
            bins[binOf(value)] += n;
            return;
        }
        DataChannel::TileReadOnly tile(&data, area.index);
        const T* row = reinterpret_cast<const T*>(tile.data);
        if (mt == MaskTile::AllOn) {
            for (int y = 0; y < area.height; ++y, row += kTile)
                for (int x = 0; x < area.width; ++x)
                    ++bins[binOf(row[x])];
            return;
        }
        if constexpr (!std::is_same<M, NoMask>::value) {
            DataChannel::TileReadOnly maskTile(mask, area.index);
            const M* m = reinterpret_cast<const M*>(maskTile.data);
            for (int y = 0; y < area.height; ++y, row += kTile, m += kTile)
                for (int x = 0; x < area.width; ++x)
                    if (maskOn(m[x]))
                        ++bins[binOf(row[x])];
        }
    });
}

// The colour channels of an RGB (3) or CMYK (4) image and their luminosity in one
// pass: bins[0..N-1] the channels, bins[N] the luminosity. Every data tile is read
// sample by sample. The ink histograms of CMYK count the samples as they are; only
// the luminosity works on the inverted inks (ink amount to brightness), and Black
// takes no part in it.
template <class T, class M, int N>
bool countLuminosity(uint32_t* const* bins, const DataChannel* const* channels, const DataChannel* mask,
                     ProgressData* progress)
{
    static_assert(N == 3 || N == 4, "RGB or CMYK");
    return forEachTile(*channels[0], progress, [&](const TileArea& area) {
        const MaskTile mt = classifyMaskTile<M>(mask, area.index);
        if (mt == MaskTile::AllOff)
            return;
        DataChannel::TileReadOnly t0(channels[0], area.index);
        DataChannel::TileReadOnly t1(channels[1], area.index);
        DataChannel::TileReadOnly t2(channels[2], area.index);
        DataChannel::TileReadOnly t3(N == 4 ? channels[3] : nullptr, area.index);
        const T* p0 = reinterpret_cast<const T*>(t0.data);
        const T* p1 = reinterpret_cast<const T*>(t1.data);
        const T* p2 = reinterpret_cast<const T*>(t2.data);
        const T* p3 = reinterpret_cast<const T*>(t3.data);
        uint32_t* b0 = bins[0];
        uint32_t* b1 = bins[1];
        uint32_t* b2 = bins[2];
        uint32_t* b3 = bins[3];
        uint32_t* bl = bins[N];

        auto countPixel = [&](int i) {
            const T s0 = p0[i], s1 = p1[i], s2 = p2[i];
            ++b0[binOf(s0)];
            ++b1[binOf(s1)];
            ++b2[binOf(s2)];
            if constexpr (N == 4) {
                ++b3[binOf(p3[i])];
                ++bl[binOf(lumaOf(invert(s0), invert(s1), invert(s2)))];
            } else {
                ++bl[binOf(lumaOf(s0, s1, s2))];
            }
        };

        if (mt == MaskTile::AllOn) {
            for (int y = 0; y < area.height; ++y)
                for (int x = 0; x < area.width; ++x)
                    countPixel(y * kTile + x);
            return;
        }
        if constexpr (!std::is_same<M, NoMask>::value) {
            DataChannel::TileReadOnly maskTile(mask, area.index);
            const M* m = reinterpret_cast<const M*>(maskTile.data);
            for (int y = 0; y < area.height; ++y)
                for (int x = 0; x < area.width; ++x)
                    if (maskOn(m[y * kTile + x]))
                        countPixel(y * kTile + x);
        }
    });
}

// Dispatch over the mask type for a fixed sample type.
template <class T>
bool countChannelFor(uint32_t* bins, const DataChannel& data, const DataChannel* mask, ProgressData* progress)
{
    if (!mask)
        return countChannel<T, NoMask>(bins, data, mask, progress);
    switch (mask->type()) {
    case ctUInt8:
        return countChannel<T, uint8_t>(bins, data, mask, progress);
    case ctUInt16:
        return countChannel<T, uint16_t>(bins, data, mask, progress);
    case ctFloat:
        return countChannel<T, float>(bins, data, mask, progress);
    default:
        return countChannel<T, double>(bins, data, mask, progress);
    }
}

template <class T, int N>
bool countLuminosityFor(uint32_t* const* bins, const DataChannel* const* channels, const DataChannel* mask,
                        ProgressData* progress)
{
    if (!mask)
        return countLuminosity<T, NoMask, N>(bins, channels, mask, progress);
    switch (mask->type()) {
    case ctUInt8:
        return countLuminosity<T, uint8_t, N>(bins, channels, mask, progress);
    case ctUInt16:
        return countLuminosity<T, uint16_t, N>(bins, channels, mask, progress);
    case ctFloat:
        return countLuminosity<T, float, N>(bins, channels, mask, progress);
    default:
        return countLuminosity<T, double, N>(bins, channels, mask, progress);
    }
}

template <class T>
bool countLuminosityFor(int count, uint32_t* const* bins, const DataChannel* const* channels,
                        const DataChannel* mask, ProgressData* progress)
{
    return count == 3 ? countLuminosityFor<T, 3>(bins, channels, mask, progress)
                      : countLuminosityFor<T, 4>(bins, channels, mask, progress);
}

// ---------------------------------------------------------------------------
// Helpers on bins.

int saturateToInt(int64_t v)
{
    return static_cast<int>(std::min<int64_t>(INT_MAX, std::max<int64_t>(INT_MIN, v)));
}

// Adds counted bins into a statistic's bins; a count beyond the range of int stops
// at its largest value instead of wrapping.
void addCounts(std::vector<int>& dst, const std::vector<uint32_t>& counts)
{
    for (size_t i = 0; i < dst.size() && i < counts.size(); ++i)
        if (counts[i] != 0)
            dst[i] = saturateToInt(static_cast<int64_t>(dst[i]) + counts[i]);
}

void clearStatistic(HistogramData::Statistic& s)
{
    std::fill(s.bins.begin(), s.bins.end(), 0);
    s.peak = 0;
    s.mean = 0;
    s.total = 0;
    s.displayMax = -1;
}

} // namespace

// ---------------------------------------------------------------------------
// The three kinds of image a histogram is counted from.

// Each offers size(), channelSet(filter), channelType(c) and channel(c): the
// channel's data brought up to date, or null when the image lacks it.

namespace {

class PlaneSource {
public:
    explicit PlaneSource(const PixelPlane& p) : m_plane(p) {}
    SizeT<int> size() const { return m_plane.size; }
    ChannelSet channelSet(ChannelFilter f) const { return m_plane.channelSet(f); }
    ChannelType channelType(Channel c) const { return m_plane.channelType(c); }
    const DataChannel* channel(Channel c) const { return m_plane.channelReadOnly(c); }

private:
    const PixelPlane& m_plane;
};

// Sizes, channels and types from the first level (all levels agree on channels
// and types); samples from the base level, which holds the real pixels.
class PyramidSource {
public:
    explicit PyramidSource(const DataPyramid& p) : m_pyramid(p) {}
    SizeT<int> size() const { return empty() ? SizeT<int>() : m_pyramid.level(0).size; }
    ChannelSet channelSet(ChannelFilter f) const
    {
        return empty() ? ChannelSet() : m_pyramid.level(0).channelSet(f);
    }
    ChannelType channelType(Channel c) const { return empty() ? 0 : m_pyramid.level(0).channelType(c); }
    const DataChannel* channel(Channel c) const { return empty() ? nullptr : m_pyramid.channelReadOnly(c); }

private:
    bool empty() const { return m_pyramid.levelCount() == 0; }
    const DataPyramid& m_pyramid;
};

class LevelSource {
public:
    explicit LevelSource(const PyramidLevel& l) : m_level(l) {}
    SizeT<int> size() const { return m_level.size; }
    ChannelSet channelSet(ChannelFilter f) const { return m_level.channelSet(f); }
    ChannelType channelType(Channel c) const { return m_level.channelType(c); }
    const DataChannel* channel(Channel c) const { return m_level.channelReadOnly(m_level.rect(), c); }

private:
    const PyramidLevel& m_level;
};

} // namespace

// ---------------------------------------------------------------------------
// Statistic

HistogramData::Statistic::Statistic() = default;
HistogramData::Statistic::Statistic(const Statistic& o) = default;
HistogramData::Statistic& HistogramData::Statistic::operator=(const Statistic& o) = default;
HistogramData::Statistic::~Statistic() = default;

void HistogramData::Statistic::Swap(Statistic& o)
{
    bins.swap(o.bins);
    std::swap(id, o.id);
    std::swap(peak, o.peak);
    std::swap(mean, o.mean);
    std::swap(total, o.total);
    std::swap(displayMax, o.displayMax);
}

int HistogramData::Statistic::MaxShow() const
{
    if (displayMax >= 0)
        return displayMax;
    peak = 0;
    mean = 0;
    total = 0;
    displayMax = 0;
    int64_t sum = 0;
    int64_t nonzero = 0;
    int top = 0;
    for (int b : bins) {
        if (b == 0)
            continue;
        top = std::max(top, b);
        sum += b;
        ++nonzero;
    }
    peak = top;
    total = saturateToInt(sum);
    if (nonzero == 0)
        return 0;
    mean = saturateToInt(sum / nonzero);
    displayMax = saturateToInt(std::min<int64_t>(peak, 4 * static_cast<int64_t>(mean)));
    return displayMax;
}

void HistogramData::Statistic::GetResampled(Statistic& out, int binCount) const
{
    const int m = static_cast<int>(bins.size());
    const int n = binCount;
    if (n == m) {
        out = *this;
        return;
    }
    Statistic result;
    result.id = id;
    result.bins.assign(static_cast<size_t>(std::max(0, n)), 0);
    if (n < 1 || m == 0) {
        // Nothing to fold or repeat: no bins, or all zero.
        out.Swap(result);
        return;
    }
    std::vector<int64_t> acc(static_cast<size_t>(n), 0);
    if (m > n) {
        // Proportional split: each source bin covers `step` output bins and is
        // shared between the (at most two) output bins it overlaps.
        const double step = static_cast<double>(n) / m;
        double p = 0.0;
        for (int i = 0; i < m; ++i) {
            const int lo = std::min(n - 1, static_cast<int>(p));
            p += step;
            const int hi = static_cast<int>(p);
            const int64_t v = bins[static_cast<size_t>(i)];
            if (lo == hi || hi >= n) {
                acc[static_cast<size_t>(lo)] += v;
            } else {
                const double f = (p - hi) / step;
                acc[static_cast<size_t>(lo)] += static_cast<int64_t>((1.0 - f) * static_cast<double>(v));
                acc[static_cast<size_t>(hi)] += static_cast<int64_t>(f * static_cast<double>(v));
            }
        }
    } else {
        // Replication: every output bin copies the source bin under it.
        const double step = static_cast<double>(m) / n;
        acc[0] += bins[0];
        double p = 0.0;
        for (int j = 1; j < n; ++j) {
            p += step;
            acc[static_cast<size_t>(j)] += bins[static_cast<size_t>(std::min(m - 1, static_cast<int>(p)))];
        }
    }
    for (int j = 0; j < n; ++j)
        result.bins[static_cast<size_t>(j)] = saturateToInt(acc[static_cast<size_t>(j)]);
    out.Swap(result);
}

// ---------------------------------------------------------------------------
// ChannelStat

HistogramData::ChannelStat::~ChannelStat() = default;

void HistogramData::ChannelStat::InitCache(Channel channelId, const RectT<int>& /*imageRect*/, int sampleType,
                                           bool /*keep*/)
{
    stat.id = channelId;
    stat.bins.assign(static_cast<size_t>(binCountForType(sampleType)), 0);
    stat.peak = 0;
    stat.mean = 0;
    stat.total = 0;
    stat.displayMax = -1;
}

// ---------------------------------------------------------------------------
// HistogramData: set-up and access

HistogramData::HistogramData() = default;
HistogramData::HistogramData(const HistogramData& o) = default;
HistogramData& HistogramData::operator=(const HistogramData& o) = default;
HistogramData::~HistogramData() = default;

void HistogramData::Init(const ChannelSet& set, bool /*unused*/)
{
    channels = set;
    recount = true;
    if (channels.size() >= 2 && channels.contains(kLuminosity)) {
        const ColorSpace space = channels.colorSpace();
        if (space != ColorSpace::RGB && space != ColorSpace::CMYK)
            channels.removeChannel(kLuminosity);
    }
}

const HistogramData::Statistic& HistogramData::GetByIndex(int i) const
{
    return statistics[static_cast<size_t>(i)]->stat;
}

void HistogramData::RemoveUnused()
{
    if (!recount)
        return;
    statistics.erase(std::remove_if(statistics.begin(), statistics.end(),
                                    [this](const SmartPtr<ChannelStat>& s) { return !channels.contains(s->stat.id); }),
                     statistics.end());
}

HistogramData::ChannelStat* HistogramData::findStat(Channel id, bool detach)
{
    for (SmartPtr<ChannelStat>& slot : statistics) {
        if (slot->stat.id != id)
            continue;
        if (detach && slot->refCount() > 1)
            slot = new ChannelStat(*slot);
        return slot.get();
    }
    return nullptr;
}

void HistogramData::InitChannelStat(ChannelStat*& stat, Channel id, const RectT<int>& imageRect, int sampleType)
{
    if (!stat) {
        SmartPtr<ChannelStat> created(new ChannelStat);
        created->stat.id = id;
        statistics.push_back(created);
        stat = created.get();
    }
    stat->InitCache(id, imageRect, sampleType, false);
}

// ---------------------------------------------------------------------------
// HistogramData: counting

template <class Image>
void HistogramData::validate(const Image& image, ProgressData* progress)
{
    if (!recount)
        return;
    RemoveUnused();

    const RectT<int> imageRect(image.size());

    // Empty records for every wanted histogram, created in list order.
    ChannelSet counted;
    for (Channel c : channels) {
        if (c == kAllColors || c == kLuminosity)
            continue;
        counted.addChannel(c);
        ChannelStat* stat = findStat(c, true);
        InitChannelStat(stat, c, imageRect, image.channelType(c));
    }
    const ChannelSet colours = counted.filter(cfColor);
    // Derived histograms take the sample type of the lowest colour channel; without
    // one, the largest of -1 and the types counted (256 bins for negative codes).
    auto derivedType = [&]() {
        if (!colours.isEmpty())
            return image.channelType(*colours.begin());
        int type = ctUInt8;
        for (Channel c : counted)
            type = std::max(type, image.channelType(c));
        return type;
    };
    if (channels.contains(kLuminosity)) {
        ChannelStat* stat = findStat(kLuminosity, true);
        InitChannelStat(stat, kLuminosity, imageRect, derivedType());
    }
    if (channels.contains(kAllColors)) {
        ChannelStat* stat = findStat(kAllColors, true);
        InitChannelStat(stat, kAllColors, imageRect, derivedType());
    }

    // The colour channels of RGB and CMYK are counted together with their
    // luminosity when it is wanted. The one pass reads every channel with the
    // first one's sample type and tile grid, so it needs them all present and
    // alike; otherwise they are counted alone and the luminosity stays empty.
    ChannelSet lumGroup;
    if (channels.contains(kLuminosity)) {
        const ColorSpace space = colours.colorSpace();
        if (space == ColorSpace::RGB || space == ColorSpace::CMYK) {
            const DataChannel* first = image.channel(*colours.begin());
            bool alike = first != nullptr;
            for (Channel c : colours) {
                const DataChannel* data = image.channel(c);
                alike = alike && data && data->type() == first->type() && data->size() == first->size();
            }
            if (alike)
                lumGroup = colours;
        }
    }
    const ChannelSet alone = counted - lumGroup;

    ProgressStage stage(progress);

    const DataChannel* mask =
        image.channelSet(cfAuxiliary).contains(Channel::Alpha) ? image.channel(Channel::Alpha) : nullptr;

    const int units = alone.size() + (lumGroup.isEmpty() ? 0 : 1);

    for (Channel c : alone) {
        stage.nextStep(1.0 / units);
        if (const DataChannel* data = image.channel(c))
            SimpleProcessing(static_cast<int>(c), *data, c == Channel::Alpha ? nullptr : mask, progress);
        if (stage.cancelled())
            return;
    }

    if (!lumGroup.isEmpty()) {
        ChannelStat* stats[5] = {};
        const DataChannel* data[4] = {};
        int count = 0;
        for (Channel c : lumGroup) {
            stats[count] = findStat(c, true);
            stats[count]->stat.displayMax = -1;
            data[count] = image.channel(c);
            ++count;
        }
        stats[count] = findStat(kLuminosity, true);
        stats[count]->stat.displayMax = -1;
        stage.nextStep(1.0 / units);
        LumProcessing(stats, data, count, mask, progress);
        if (stage.cancelled())
            return;
    }

    if (ChannelStat* all = findStat(kAllColors, true)) {
        clearStatistic(all->stat);
        const ChannelSet& summed = lumGroup.isEmpty() ? alone : lumGroup;
        std::vector<int64_t> sum(all->stat.bins.size(), 0);
        for (const SmartPtr<ChannelStat>& s : statistics) {
            if (!summed.contains(s->stat.id) || s->stat.bins.size() != sum.size())
                continue;
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] += s->stat.bins[i];
        }
        for (size_t i = 0; i < sum.size(); ++i)
            all->stat.bins[i] = saturateToInt(sum[i]);
    }

    recount = false;
}

void HistogramData::Validate(const PixelPlane& plane, ProgressData* progress)
{
    validate(PlaneSource(plane), progress);
}

void HistogramData::Validate(const DataPyramid& pyramid, ProgressData* progress)
{
    validate(PyramidSource(pyramid), progress);
}

void HistogramData::Validate(const PyramidLevel& level, ProgressData* progress)
{
    validate(LevelSource(level), progress);
}

bool HistogramData::SimpleProcessing(int id, const DataChannel& data, const DataChannel* mask, ProgressData* progress)
{
    ChannelStat* stat = findStat(static_cast<Channel>(id), true);
    if (!stat)
        return true;
    stat->stat.displayMax = -1;
    if (!isCountable(data.type()) || (mask && !isCountable(mask->type())))
        return true;
    // The bins were sized from the image's type of this channel; a mask must
    // share the data's tile grid. Anything else cannot be counted in bounds.
    const size_t binCount = static_cast<size_t>(binCountForType(data.type()));
    if (stat->stat.bins.size() != binCount || (mask && mask->size() != data.size()))
        return true;

    std::vector<uint32_t> counts(binCount, 0);
    bool finished = false;
    switch (data.type()) {
    case ctUInt8:
        finished = countChannelFor<uint8_t>(counts.data(), data, mask, progress);
        break;
    case ctUInt16:
        finished = countChannelFor<uint16_t>(counts.data(), data, mask, progress);
        break;
    case ctFloat:
        finished = countChannelFor<float>(counts.data(), data, mask, progress);
        break;
    default:
        finished = countChannelFor<double>(counts.data(), data, mask, progress);
        break;
    }
    addCounts(stat->stat.bins, counts);
    return finished;
}

bool HistogramData::LumProcessing(ChannelStat** stats, const DataChannel** channels, int count,
                                  const DataChannel* mask, ProgressData* progress)
{
    if (count != 3 && count != 4)
        return true;
    const DataChannel* first = channels[0];
    if (!first || !isCountable(first->type()) || (mask && !isCountable(mask->type())))
        return true;
    // Every channel is read with the first one's sample type and tile grid, and
    // every statistic (the luminosity's included) binned for that type.
    const size_t binCount = static_cast<size_t>(binCountForType(first->type()));
    for (int i = 0; i <= count; ++i) {
        if (!stats[i] || stats[i]->stat.bins.size() != binCount)
            return true;
        if (i < count && (!channels[i] || channels[i]->type() != first->type() || channels[i]->size() != first->size()))
            return true;
    }
    if (mask && mask->size() != first->size())
        return true;

    std::vector<uint32_t> counts[5];
    uint32_t* bins[5] = {};
    for (int i = 0; i <= count; ++i) {
        counts[i].assign(binCount, 0);
        bins[i] = counts[i].data();
    }
    bool finished = false;
    switch (first->type()) {
    case ctUInt8:
        finished = countLuminosityFor<uint8_t>(count, bins, channels, mask, progress);
        break;
    case ctUInt16:
        finished = countLuminosityFor<uint16_t>(count, bins, channels, mask, progress);
        break;
    case ctFloat:
        finished = countLuminosityFor<float>(count, bins, channels, mask, progress);
        break;
    default:
        finished = countLuminosityFor<double>(count, bins, channels, mask, progress);
        break;
    }
    for (int i = 0; i <= count; ++i)
        addCounts(stats[i]->stat.bins, counts[i]);
    return finished;
}

} // namespace DataStorage
} // namespace Ombri
