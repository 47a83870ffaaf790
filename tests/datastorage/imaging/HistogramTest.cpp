// Histograms: bin rules per sample type, counting over planes, pyramids and
// levels with and without an alpha mask, the luminosity and all-colours
// histograms, the display maximum, resampling, cancellation and copy-on-write of
// the per-channel records. Counts are compared with plain loops over plain arrays.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "datastorage/planes/DataPyramid.h"
#include "datastorage/imaging/HistogramData.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/core/ProgressData.h"

namespace HistogramTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

using Statistic = HistogramData::Statistic;

constexpr Channel kAll = HistogramData::kAllColors;
constexpr Channel kLum = HistogramData::kLuminosity;

// Used for SCOPED_TRACE labels and test names alone. Any other code, such as the opaque 3-byte
// element, comes out as "raw" instead of failing.
const char* typeName(int type)
{
    switch (type) {
    case ctUInt8:
        return "8-bit";
    case ctUInt16:
        return "16-bit";
    case ctFloat:
        return "float";
    case ctDouble:
        return "double";
    }
    return "raw";
}

// ---------------------------------------------------------------------------
// Plain reference arithmetic

// The bin of one sample, the plainest way: 8-bit the value, 16-bit
// floor(v * 2047 / 65535) in 64-bit integers, float and double v * 2047
// truncated, with out-of-range values in the end bins and NaN in bin 0.
template <class F>
int plainFloatBin(F v)
{
    // NaN has to be caught first: both range checks below are false for NaN, and converting it to
    // int would be undefined behaviour.
    if (std::isnan(v))
        return 0;
    // The product is formed in the sample's own type, so a float sample rounds as float. Widening
    // to double here could put a value near a bin edge into the neighbouring bin.
    const F p = v * F(2047);
    // Catches negative values, minus infinity and -0.0, which compares equal to zero.
    if (p <= F(0))
        return 0;
    // A sample of 1.0 gives exactly 2047 and belongs to the last bin, together with larger values
    // and plus infinity. After this check the cast to int cannot overflow.
    if (p >= F(2047))
        return 2047;
    // Truncation, not rounding: 0.5 gives 1023.5 and so bin 1023.
    return static_cast<int>(p);
}

// Reads one sample of the given type from raw bytes. The result is below 256 for 8-bit and below
// 2048 for the other types, which are the vector sizes that plainCounts allocates, so it can index
// them directly.
int plainBin(int type, const unsigned char* p)
{
    switch (type) {
    case ctUInt8:
        return p[0];
    case ctUInt16: {
        // The sample is copied out instead of read through a cast pointer, since the byte array
        // promises neither the alignment nor the type of a uint16_t.
        uint16_t v;
        std::memcpy(&v, p, 2);
        // Integer division drops the fraction: 32 * 2047 = 65504 is below 65535 and gives bin 0,
        // while 33 * 2047 = 67551 gives bin 1.
        return static_cast<int>(static_cast<int64_t>(v) * 2047 / 65535);
    }
    case ctFloat: {
        float v;
        std::memcpy(&v, p, 4);
        return plainFloatBin(v);
    }
    default: {
        double v;
        std::memcpy(&v, p, 8);
        return plainFloatBin(v);
    }
    }
}

// Alpha acts as a switch, not as a weight: a pixel with alpha 1 of 255 counts as fully as one with
// alpha 255.
bool plainMaskOn(int type, const unsigned char* p)
{
    switch (type) {
    case ctUInt8:
        return p[0] != 0;
    case ctUInt16: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v != 0;
    }
    case ctFloat: {
        float v;
        std::memcpy(&v, p, 4);
        // A NaN alpha lets the pixel through. The comparison treats -0.0 as equal to 0.0, so -0.0
        // masks the pixel out although its bytes are not all zero.
        return std::isnan(v) || v != 0.0f;
    }
    default: {
        double v;
        std::memcpy(&v, p, 8);
        return std::isnan(v) || v != 0.0;
    }
    }
}

// Widens a sample to double. The conversion is exact for the four sample types, so casting the
// result back to the stored type restores the same value.
double readSample(int type, const unsigned char* p)
{
    switch (type) {
    case ctUInt8:
        return p[0];
    case ctUInt16: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case ctFloat: {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    default: {
        double v;
        std::memcpy(&v, p, 8);
        return v;
    }
    }
}

// The luminosity bin of three samples (already inverted for CMYK).
int plainLumaBin(int type, double a, double b, double c)
{
    // Both integer types truncate the weighted sum to a whole luminosity first, and only then is a
    // 16-bit value scaled to a bin. For 16-bit (0, 57, 0) the sum is 33459, the luminosity 33 and
    // the bin 1; with green 56 the luminosity is 32 and the bin 0.
    switch (type) {
    case ctUInt8:
    case ctUInt16: {
        const int64_t sum =
            299 * static_cast<int64_t>(a) + 587 * static_cast<int64_t>(b) + 114 * static_cast<int64_t>(c);
        const int64_t l = sum / 1000;
        // An 8-bit luminosity is its own bin, because 8-bit histograms have one bin per value.
        return static_cast<int>(type == ctUInt8 ? l : l * 2047 / 65535);
    }
    case ctFloat: {
        const float fa = static_cast<float>(a), fb = static_cast<float>(b), fc = static_cast<float>(c);
        // Counts are compared for exact equality, so the float constants, the grouping of the
        // additions and the final division all matter: another order could round a sample into the
        // next bin.
        const float l = ((299.0f * fa + 587.0f * fb) + 114.0f * fc) / 1000.0f;
        return plainFloatBin(l);
    }
    default: {
        // The same formula in double precision. A NaN in one of the three samples makes the sum
        // NaN, which plainFloatBin puts into bin 0.
        const double l = ((299.0 * a + 587.0 * b) + 114.0 * c) / 1000.0;
        return plainFloatBin(l);
    }
    }
}

// Turns an ink amount into a light amount in the sample's own scale: 8-bit ink 0 becomes 255,
// float ink 0.25 becomes 0.75. NaN stays NaN.
double inverted(int type, double v)
{
    switch (type) {
    case ctUInt8:
        return 255 - v;
    case ctUInt16:
        return 65535 - v;
    case ctFloat:
        // Subtracts in float and widens afterwards. The cast back to float in plainLumaBin then
        // returns this very value, without a second rounding.
        return static_cast<double>(1.0f - static_cast<float>(v));
    default:
        return 1.0 - v;
    }
}

// ---------------------------------------------------------------------------
// Plain images

// One channel's visible samples in a plain array, row by row.
struct PlainChannel {
    // Element type code. It decides the byte width of a sample and how the bytes are read, so it
    // must not change once the array has been sized.
    int type = ctUInt8;
    int width = 0;
    int height = 0;
    // Samples lie tightly packed without row padding, so the row stride is width times the element
    // size. store passes exactly that stride on.
    std::vector<unsigned char> bytes;

    PlainChannel() = default;
    // The cast to size_t comes first, so the multiplication runs in size_t instead of int. The
    // zero bytes read as the value 0 in the integer and floating-point types alike.
    PlainChannel(int t, int w, int h)
        : type(t), width(w), height(h), bytes(static_cast<size_t>(w) * h * elementSize(t), 0)
    {
    }
    // Address of a sample, with no bounds check: callers keep x below width and y below height.
    unsigned char* at(int x, int y)
    {
        return bytes.data() + (static_cast<size_t>(y) * width + x) * elementSize(type);
    }
    const unsigned char* at(int x, int y) const
    {
        return bytes.data() + (static_cast<size_t>(y) * width + x) * elementSize(type);
    }
    // Stores a double converted to the channel's type. Integer types drop the fraction, so 76.5
    // becomes 76, and the value must lie within the type's range because an out-of-range
    // conversion is undefined. Float and double take special values as they are.
    void set(int x, int y, double v)
    {
        unsigned char* p = at(x, y);
        switch (type) {
        case ctUInt8: {
            p[0] = static_cast<uint8_t>(v);
            break;
        }
        case ctUInt16: {
            const uint16_t s = static_cast<uint16_t>(v);
            std::memcpy(p, &s, 2);
            break;
        }
        case ctFloat: {
            const float s = static_cast<float>(v);
            std::memcpy(p, &s, 4);
            break;
        }
        default:
            std::memcpy(p, &v, 8);
            break;
        }
    }
    double get(int x, int y) const { return readSample(type, at(x, y)); }
};

// The value that falls in the last bin of its type: 255 in bin 255, 65535 and 1.0 in bin 2047.
// Fixtures build their constants as fractions of it.
double fullScale(int type)
{
    return type == ctUInt8 ? 255.0 : type == ctUInt16 ? 65535.0 : 1.0;
}

// A random sample; floats now and then outside 0..1, NaN or -0.0.
double randomSample(int type, std::mt19937& rng)
{
    // The result is a whole number within the type's range, as PlainChannel::set needs for its
    // conversion.
    if (type == ctUInt8)
        return static_cast<double>(rng() % 256);
    if (type == ctUInt16)
        return static_cast<double>(rng() % 65536);
    // Values at or beyond the ends of the range, which the uniform draw below does not or hardly
    // ever yields: its interval includes 0.0 but not 1.0.
    static const double specials[] = {std::numeric_limits<double>::quiet_NaN(), -0.25, 1.5, -0.0, 1.0, 0.0,
                                      std::numeric_limits<double>::infinity()};
    // About one floating-point sample in fifty is special, enough to reach these cases in a full
    // tile of 4096 samples while most samples still spread over the bins.
    if (rng() % 50 == 0)
        return specials[rng() % 7];
    // The standard does not fix the exact sequence of this distribution, so samples may differ
    // between standard libraries. The tests work their expectations out from the generated samples
    // and hold no literal counts for them.
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng);
}

// Tiles come in three kinds, chosen per tile from a seed: data tiles are
// constant (0), random (1) or random with few values (2); mask tiles are
// constant 0 (0), constant non-zero (1) or mixed (2).
int tileKind(int tx, int ty, unsigned seed)
{
    // Seven leaves 1 modulo 3, so neighbouring tile columns differ in kind: with seed 11, columns
    // 0 to 3 get kinds 2, 0, 1, 2. An image needs at least three tile columns to hold all three
    // kinds, and raising the seed by one shifts the pattern by one column.
    return static_cast<int>((static_cast<unsigned>(tx) * 7u + static_cast<unsigned>(ty) * 3u + seed) % 3u);
}

// Builds colour data whose tiles mix the three kinds of tileKind. The same arguments give the same
// image within one build, so a test can rebuild a fixture from its seed.
PlainChannel makeData(int type, int w, int h, unsigned seed)
{
    PlainChannel ch(type, w, h);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Tiles are 64 x 64 samples, so shifting a coordinate right by 6 gives its tile index.
            const int kind = tileKind(x >> 6, y >> 6, seed);
            // A constant tile takes one of the five levels 0, 1/4, 1/2, 3/4 and 1 of full scale.
            // Tile (1, 0) with seed 11 gives 12 % 5 = 2, half scale, stored as 127 in 8 bits. The
            // value depends on tile position and seed alone, so the whole tile shares it.
            if (kind == 0)
                ch.set(x, y, fullScale(type) * (((x >> 6) + 2 * (y >> 6) + seed) % 5) / 4.0);
            else if (kind == 1)
                ch.set(x, y, randomSample(type, rng));
            else
                ch.set(x, y, fullScale(type) * (rng() % 3) / 2.0);
        }
    return ch;
}

// Builds an alpha channel with fully masked, fully open and mixed tiles. Here the kinds mean
// something else than in makeData, although both take them from tileKind.
PlainChannel makeMask(int type, int w, int h, unsigned seed)
{
    PlainChannel ch(type, w, h);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int kind = tileKind(x >> 6, y >> 6, seed);
            if (kind == 0) {
                ch.set(x, y, 0.0);
            } else if (kind == 1) {
                ch.set(x, y, fullScale(type));
            } else {
                // In a mixed tile half of the draws mask the pixel, a quarter give half scale and
                // a quarter full scale. Half scale is there to show that partial alpha still
                // counts a whole pixel.
                const unsigned r = rng() % 4;
                double v = r < 2 ? 0.0 : fullScale(type) / (r == 2 ? 2.0 : 1.0);
                // Integer types skip this step, since they can hold neither NaN nor a negative
                // zero.
                if (type == ctFloat || type == ctDouble) {
                    // NaN lets a pixel through, -0.0 does not.
                    if (rng() % 10 == 0)
                        v = std::numeric_limits<double>::quiet_NaN();
                    else if (rng() % 10 == 0)
                        v = -0.0;
                }
                ch.set(x, y, v);
            }
        }
    return ch;
}

// Writes the plain samples into a channel; tiles whose visible samples are all
// equal are filled as a whole, so that they become constant tiles.
void store(DataChannel& dst, const PlainChannel& src)
{
    // Writes all samples in one go, constant tiles included. The stride is in bytes, not in
    // samples.
    setData(dst, dst.rect(), src.bytes.data(), static_cast<unsigned>(src.width * elementSize(src.type)));
    const int es = elementSize(src.type);
    // Looks at tiles one by one as the channel divides them. tileRect is clipped to the image for
    // edge tiles, so the loops stay inside the plain array.
    for (int i = 0; i < dst.tileCount(); ++i) {
        const RectT<int> r = dst.tileRect(i);
        bool same = true;
        // The comparison with the tile's first sample is by bytes, not by value: equal NaN
        // patterns count as the same, whereas 0.0 and -0.0 do not. Both loops stop at the first
        // difference.
        for (int y = r.top; y < r.bottom && same; ++y)
            for (int x = r.left; x < r.right && same; ++x)
                same = std::memcmp(src.at(x, y), src.at(r.left, r.top), static_cast<size_t>(es)) == 0;
        // The refill does not change a single sample. It only gives the counter a tile that
        // reports itself as monotone, which sends it down the path for constant tiles.
        if (same)
            dst.fillRect(r, src.at(r.left, r.top));
    }
}

// The plain counterpart of a PixelPlane. Each channel must have this width and height, because the
// counting helpers index data and mask with the same coordinates.
struct PlainImage {
    int width = 0;
    int height = 0;
    // makePlane adds channels to the format in this order. Adding an entry may move the others, so
    // pointers from find are taken only once the list is complete.
    std::vector<std::pair<Channel, PlainChannel>> channels;

    // Returns null for a channel the image lacks. Tests pass the result straight on as the mask of
    // plainCounts, where null means that every pixel counts.
    const PlainChannel* find(Channel c) const
    {
        for (auto& e : channels)
            if (e.first == c)
                return &e.second;
        return nullptr;
    }
};

PixelPlane makePlane(const PlainImage& img)
{
    // The format has to list all channels before the plane is created from it; the samples are
    // stored in a second pass.
    PixelFormat format;
    for (auto& e : img.channels)
        format.addChannel(e.first, e.second.type);
    PixelPlane plane(format, SizeT<int>(img.width, img.height));
    // store overwrites the full rectangle of the channel, so write-only access is enough and
    // earlier contents do not matter.
    for (auto& e : img.channels)
        store(*plane.channelWriteOnly(e.first), e.second);
    return plane;
}

// Plain counts of one channel where the mask lets pixels through.
std::vector<int> plainCounts(const PlainChannel& data, const PlainChannel* mask)
{
    // The bin count follows the type of the data, not that of the mask; the two may differ.
    std::vector<int> bins(data.type == ctUInt8 ? 256 : 2048, 0);
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            if (!mask || plainMaskOn(mask->type, mask->at(x, y)))
                ++bins[static_cast<size_t>(plainBin(data.type, data.at(x, y)))];
    return bins;
}

// Plain luminosity counts of RGB (3 channels) or CMYK (4; inks inverted).
std::vector<int> plainLuminosity(const std::vector<const PlainChannel*>& colours, const PlainChannel* mask)
{
    const PlainChannel& c0 = *colours[0];
    // Four channels mean CMYK. The fourth only selects the inversion: black samples are never
    // read, as the loop below stops after three channels.
    const bool cmyk = colours.size() == 4;
    std::vector<int> bins(c0.type == ctUInt8 ? 256 : 2048, 0);
    for (int y = 0; y < c0.height; ++y)
        for (int x = 0; x < c0.width; ++x) {
            // The mask decides about the whole pixel before any colour is read, just as it does
            // for the single channels.
            if (mask && !plainMaskOn(mask->type, mask->at(x, y)))
                continue;
            double s[3];
            for (int i = 0; i < 3; ++i) {
                s[i] = colours[static_cast<size_t>(i)]->get(x, y);
                // Ink is inverted before weighting, so an 8-bit pixel without ink has the samples
                // 255, 255, 255 and lands in bin 255.
                if (cmyk)
                    s[i] = inverted(c0.type, s[i]);
            }
            ++bins[static_cast<size_t>(plainLumaBin(c0.type, s[0], s[1], s[2]))];
        }
    return bins;
}

// Expected all-colours histogram. The list must not be empty, and each part needs at least as many
// bins as the first, which sets the length of the result.
std::vector<int> binWiseSum(const std::vector<std::vector<int>>& parts)
{
    std::vector<int> sum(parts[0].size(), 0);
    for (auto& p : parts)
        for (size_t i = 0; i < sum.size(); ++i)
            sum[i] += p[i];
    return sum;
}

// Compares bins and reports the first wrong one with both values.
::testing::AssertionResult sameBins(const std::vector<int>& actual, const std::vector<int>& expected)
{
    // Lengths are compared first, which also keeps the loop below inside both vectors.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "bin count " << actual.size() << ", expected " << expected.size();
    for (size_t i = 0; i < actual.size(); ++i)
        if (actual[i] != expected[i])
            return ::testing::AssertionFailure() << "bin " << i << " is " << actual[i] << ", expected " << expected[i];
    return ::testing::AssertionSuccess();
}

// Searches by id because a statistic's position depends on the order in which ids were requested
// over time. The pointer refers into the histogram's own record, so it is for immediate use; null
// means there is no such statistic.
const Statistic* statOf(const HistogramData& h, Channel id)
{
    for (size_t i = 0; i < h.statistics.size(); ++i)
        if (h.GetByIndex(static_cast<int>(i)).id == id)
            return &h.GetByIndex(static_cast<int>(i));
    return nullptr;
}

// Returns a copy, empty when the id is missing. sameBins then reports a bin count of 0, whereas
// indexing the result directly requires the statistic to exist.
std::vector<int> binsOf(const HistogramData& h, Channel id)
{
    const Statistic* s = statOf(h, id);
    return s ? s->bins : std::vector<int>();
}

// A progress object that counts tile steps and raises its cancel flag at step
// `cancelAt` (0: raised from the start).
class CancellingProgress : public ProgressData {
public:
    // A step count is at least 1 when step compares it, so 0 could never match there. The flag for
    // that case is therefore raised here, before counting begins.
    explicit CancellingProgress(int cancelAt) : m_cancelAt(cancelAt)
    {
        if (cancelAt == 0)
            cancel.store(true);
    }
    // The flag goes up inside the step, so the counting code can notice it as soon as the call
    // returns. That fixes exactly which tile is the first one left out.
    void step() override
    {
        ProgressData::step();
        ++steps;
        if (steps == m_cancelAt)
            cancel.store(true);
    }
    // Runs on across reset, which is not overridden here. A second Validate with the same object
    // therefore starts past the cancel step and is not cancelled again.
    int steps = 0;

private:
    int m_cancelAt;
};

// A plane of one channel holding one sample type, every sample `value` but the
// one at (x, y), which is `odd` (when given), so that the tile varies.
PixelPlane singleChannelPlane(int type, int w, int h, double value)
{
    PlainImage img;
    img.width = w;
    img.height = h;
    PlainChannel ch(type, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ch.set(x, y, value);
    // makePlane goes through store, and since all samples are equal each tile becomes constant.
    // Tests that need a varying tile build their image themselves.
    img.channels.push_back({Channel::Gray, ch});
    return makePlane(img);
}

} // namespace

// ---------------------------------------------------------------------------
// Bin rules

struct BinCase {
    const char* name;
    int type;
    // Kept as double for all types and converted by PlainChannel::set, so one table can hold
    // integer samples, NaN and infinities.
    double value;
    int bin;
};

// Sends the same sample through both counting paths: once as constant tiles, where the bin rule is
// applied to a whole tile, and once as a single odd sample in a varying tile.
TEST(HistogramBins, SampleFallsInItsBinInConstantAndVaryingTiles)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The cases sit on the edges of bins. For 16-bit, 65534 * 2047 is 2047 short of 65535 * 2047,
    // so the division gives 2046 and only 65535 reaches the last bin. For float, 0.9999 * 2047 is
    // about 2046.8 and truncates to 2046.
    const BinCase cases[] = {
        {"8-bit 0", ctUInt8, 0, 0},
        {"8-bit 7", ctUInt8, 7, 7},
        {"8-bit 255", ctUInt8, 255, 255},
        {"16-bit 32 (last of bin 0)", ctUInt16, 32, 0},
        {"16-bit 33 (first of bin 1)", ctUInt16, 33, 1},
        {"16-bit 32768", ctUInt16, 32768, 1023},
        {"16-bit 65534", ctUInt16, 65534, 2046},
        {"16-bit 65535", ctUInt16, 65535, 2047},
        {"float 0.0", ctFloat, 0.0, 0},
        {"float 0.5", ctFloat, 0.5, 1023},
        {"float 0.9999", ctFloat, 0.9999, 2046},
        {"float 1.0", ctFloat, 1.0, 2047},
        {"float -0.0", ctFloat, -0.0, 0},
        {"float below range", ctFloat, -0.5, 0},
        {"float above range", ctFloat, 1.5, 2047},
        {"float huge", ctFloat, 1e30, 2047},
        {"float NaN", ctFloat, nan, 0},
        {"float +inf", ctFloat, inf, 2047},
        {"float -inf", ctFloat, -inf, 0},
        {"double 0.5", ctDouble, 0.5, 1023},
        {"double 1.0", ctDouble, 1.0, 2047},
        {"double 0.9999", ctDouble, 0.9999, 2046},
        {"double above range", ctDouble, 3.0, 2047},
        {"double NaN", ctDouble, nan, 0},
        {"double -inf", ctDouble, -inf, 0},
    };
    for (const BinCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int binCount = c.type == ctUInt8 ? 256 : 2048;

        // A constant 100 x 100 image: four tiles, three of them partial.
        PixelPlane constant = singleChannelPlane(c.type, 100, 100, c.value);
        // Tile 3 is the lower right one, 36 x 36 samples. The assertion makes sure that the path
        // for constant tiles is really the one under test, also for NaN, which store compares by
        // bytes.
        ASSERT_TRUE(constant.channelReadOnly(Channel::Gray)->isTileMonotone(3));
        HistogramData h;
        h.Init(ChannelSet{Channel::Gray}, false);
        h.Validate(constant, nullptr);
        std::vector<int> expected(static_cast<size_t>(binCount), 0);
        // All 100 * 100 pixels share one bin. Counting 64 * 64 for each tile without clipping it
        // to the image would give 16384.
        expected[static_cast<size_t>(c.bin)] = 10000;
        EXPECT_TRUE(sameBins(binsOf(h, Channel::Gray), expected));

        // The same sample once inside a tile of another value.
        PlainImage img;
        img.width = 70;
        img.height = 65;
        PlainChannel ch(c.type, 70, 65);
        // The background goes to the opposite end of the histogram, so it never shares a bin with
        // the sample under test: cases for bin 0 get a full-scale background, the others a zero
        // one.
        const double other = c.bin == 0 ? fullScale(c.type) : 0.0;
        const int otherBin = c.bin == 0 ? binCount - 1 : 0;
        for (int y = 0; y < 65; ++y)
            for (int x = 0; x < 70; ++x)
                ch.set(x, y, other);
        // Sample (5, 3) lies in tile 0, the one checked for variation below. The other three tiles
        // stay constant, so one image mixes both paths.
        ch.set(5, 3, c.value);
        img.channels.push_back({Channel::Gray, ch});
        PixelPlane varying = makePlane(img);
        ASSERT_FALSE(varying.channelReadOnly(Channel::Gray)->isTileMonotone(0));
        HistogramData v;
        v.Init(ChannelSet{Channel::Gray}, false);
        v.Validate(varying, nullptr);
        std::fill(expected.begin(), expected.end(), 0);
        // 70 * 65 - 1 = 4549 background pixels, plus the one odd sample in its own bin.
        expected[static_cast<size_t>(otherBin)] = 70 * 65 - 1;
        expected[static_cast<size_t>(c.bin)] += 1;
        EXPECT_TRUE(sameBins(binsOf(v, Channel::Gray), expected));
    }
}

// Covers the complete 16-bit range, so a faster replacement for the division cannot be off by one
// anywhere without being noticed.
TEST(HistogramBins, EverySixteenBitValueMatchesExactDivision)
{
    PlainImage img;
    img.width = 256;
    img.height = 256;
    PlainChannel ch(ctUInt16, 256, 256);
    // The low byte becomes x and the high byte y, which places each of the 65536 values exactly
    // once in the 256 x 256 image.
    for (int v = 0; v < 65536; ++v)
        ch.set(v & 255, v >> 8, v);
    img.channels.push_back({Channel::Gray, ch});
    HistogramData h;
    h.Init(ChannelSet{Channel::Gray}, false);
    h.Validate(makePlane(img), nullptr);
    EXPECT_TRUE(sameBins(binsOf(h, Channel::Gray), plainCounts(ch, nullptr)));
}

struct BinCountCase {
    const char* name;
    int type;
    int binCount;
};

// Both summary histograms must follow the bin count of the colour channels, so all five statistics
// are checked and not only the three colours.
TEST(HistogramBins, EightBitGives256BinsOtherTypes2048)
{
    const BinCountCase cases[] = {
        {"8-bit", ctUInt8, 256},
        {"16-bit", ctUInt16, 2048},
        {"float", ctFloat, 2048},
        {"double", ctDouble, 2048},
    };
    for (const BinCountCase& c : cases) {
        SCOPED_TRACE(c.name);
        PixelPlane plane(ChannelSet{Channel::Red, Channel::Green, Channel::Blue}, c.type, SizeT<int>(10, 10));
        HistogramData h;
        h.Init(ChannelSet{Channel::Red, Channel::Green, Channel::Blue, kAll, kLum}, false);
        h.Validate(plane, nullptr);
        ASSERT_EQ(h.statistics.size(), 5u);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(h.GetByIndex(i).bins.size(), static_cast<size_t>(c.binCount)) << "statistic " << i;
    }
}

TEST(HistogramBins, RawElementChannelKeepsZeros)
{
    // A channel of opaque 3-byte elements is not counted; its statistic stays zero.
    PixelFormat format;
    // An element type of 3 stands for a 3-byte element, which is none of the four sample types the
    // bin rules cover.
    format.addChannel(Channel::Extra, 3);
    PixelPlane plane(format, SizeT<int>(20, 20));
    const unsigned char value[3] = {1, 2, 3};
    // The bytes are non-zero, so reading them as samples by mistake could put counts outside bin 0
    // or inside it; the expectation of zeros everywhere catches both.
    plane.channelReadWrite(Channel::Extra)->fillRect(RectT<int>(0, 0, 20, 20), value);
    HistogramData h;
    h.Init(ChannelSet{Channel::Extra}, false);
    h.Validate(plane, nullptr);
    EXPECT_TRUE(sameBins(binsOf(h, Channel::Extra), std::vector<int>(2048, 0)));
}

// ---------------------------------------------------------------------------
// Counting channels, with and without a mask

struct MaskCase {
    const char* name;
    int dataType;
    int maskType;  // 0: no Alpha channel
    int width;
    int height;
};

TEST(HistogramCount, ChannelsMatchPlainCountsForEveryTypeAndMask)
{
    std::vector<MaskCase> cases;
    // Four data types by five mask choices make 20 images of 200 x 140. That is 4 x 3 tiles, with
    // a right column 8 samples wide and a bottom row 12 samples high.
    const int types[] = {ctUInt8, ctUInt16, ctFloat, ctDouble};
    const int masks[] = {0, ctUInt8, ctUInt16, ctFloat, ctDouble};
    for (int t : types)
        for (int m : masks)
            cases.push_back({"", t, m, 200, 140});
    // Sizes at the tile limits: exactly one full tile, a single pixel, and 65 x 129, where the
    // last column and the last row are one sample thick.
    cases.push_back({"", ctUInt8, ctUInt8, 64, 64});
    cases.push_back({"", ctFloat, 0, 1, 1});
    cases.push_back({"", ctUInt16, ctUInt8, 65, 129});

    // Advances for every channel, so neighbouring channels have their tile kinds shifted by one
    // column and different kinds of data and mask meet in the same tile.
    unsigned seed = 11;
    for (const MaskCase& c : cases) {
        const std::string name = std::string(typeName(c.dataType)) + " data, " +
                                 (c.maskType ? std::string(typeName(c.maskType)) + " alpha" : std::string("no alpha")) +
                                 ", " + std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(name);
        PlainImage img;
        img.width = c.width;
        img.height = c.height;
        // Seeds in a row fix the pairing: constant tiles of Gray lie under mixed alpha tiles and
        // constant tiles of Mask under fully open ones. Changing the order in which seeds are
        // taken changes which combinations are covered.
        img.channels.push_back({Channel::Gray, makeData(c.dataType, c.width, c.height, seed++)});
        img.channels.push_back({Channel::Mask, makeData(c.dataType, c.width, c.height, seed++)});
        if (c.maskType)
            img.channels.push_back({Channel::Alpha, makeMask(c.maskType, c.width, c.height, seed++)});
        const PixelPlane plane = makePlane(img);
        // Taken only after the last push_back, since a growing vector would leave the pointer
        // dangling. It is null when the case has no alpha.
        const PlainChannel* alpha = img.find(Channel::Alpha);

        HistogramData h;
        ChannelSet wanted{Channel::Gray, Channel::Mask};
        if (c.maskType)
            wanted.addChannel(Channel::Alpha);
        h.Init(wanted, false);
        h.Validate(plane, nullptr);
        // A count that ran to its end clears the flag; a later Validate without a new Init would
        // then leave the bins alone.
        EXPECT_FALSE(h.recount);
        EXPECT_TRUE(sameBins(binsOf(h, Channel::Gray), plainCounts(*img.find(Channel::Gray), alpha))) << "Gray";
        EXPECT_TRUE(sameBins(binsOf(h, Channel::Mask), plainCounts(*img.find(Channel::Mask), alpha))) << "Mask";
        if (c.maskType) {
            // Alpha's own histogram counts every pixel.
            EXPECT_TRUE(sameBins(binsOf(h, Channel::Alpha), plainCounts(*alpha, nullptr))) << "Alpha";
        }
    }
}

TEST(HistogramCount, FixtureHoldsConstantAndVaryingTilesOfEveryKind)
{
    // The counting test above only means something when the images hold constant
    // tiles (inner and edge), varying tiles and every kind of mask tile.
    PlainImage img;
    img.width = 200;
    img.height = 140;
    // Seeds 11 and 13 are two apart, the same distance as between Gray and Alpha in the test
    // above. Tile columns 0 to 3 are then varying, constant, varying, varying in the data, and
    // open, mixed, masked, open in the mask.
    img.channels.push_back({Channel::Gray, makeData(ctUInt8, 200, 140, 11)});
    img.channels.push_back({Channel::Alpha, makeMask(ctUInt8, 200, 140, 13)});
    const PixelPlane plane = makePlane(img);
    const DataChannel* data = plane.channelReadOnly(Channel::Gray);
    const DataChannel* alpha = plane.channelReadOnly(Channel::Alpha);
    int constantData = 0, constantEdge = 0, varyingData = 0, maskOff = 0, maskOn = 0, maskMixed = 0;
    for (int i = 0; i < data->tileCount(); ++i) {
        const RectT<int> r = data->tileRect(i);
        if (data->isTileMonotone(i)) {
            ++constantData;
            // The image is 200 x 140, so tiles of the last column and the last row are smaller
            // than 64 in one direction. Such a tile is counted in constantData as well.
            constantEdge += (r.width() < 64 || r.height() < 64) ? 1 : 0;
        } else {
            ++varyingData;
        }
        if (!alpha->isTileMonotone(i)) {
            ++maskMixed;
        } else {
            // getTileMonotoneValue writes one element into the buffer. A single byte is enough
            // here only because the alpha channel is 8-bit.
            uint8_t v;
            alpha->getTileMonotoneValue(i, &v);
            (v ? maskOn : maskOff)++;
        }
    }
    EXPECT_GT(constantData, 0);
    EXPECT_GT(constantEdge, 0);
    EXPECT_GT(varyingData, 0);
    EXPECT_GT(maskOff, 0);
    EXPECT_GT(maskOn, 0);
    EXPECT_GT(maskMixed, 0);
}

// Constant data under different masks. The data tiles stay constant throughout, so a shortcut that
// adds a whole tile is right only where the mask tile is constant too.
TEST(HistogramCount, ConstantGreyImageWithAndWithoutAlpha)
{
    struct Case {
        const char* name;
        int alphaKind;  // 0 none, 1 left half 0, 2 checkerboard, 3 all zero, 4 all 255
        // Expected count in bin 7, the only bin that may be non-zero, out of 10000 pixels.
        int expected7;
    };
    const Case cases[] = {
        {"no alpha", 0, 10000},
        {"alpha 0 in the left half", 1, 5000},
        {"alpha checkerboard (varying mask on constant data)", 2, 5000},
        {"alpha all 0", 3, 0},
        {"alpha all 255", 4, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainImage img;
        img.width = 100;
        img.height = 100;
        PlainChannel grey(ctUInt8, 100, 100);
        // Filling the bytes directly sets the samples only because an 8-bit sample is one byte.
        std::fill(grey.bytes.begin(), grey.bytes.end(), 7);
        img.channels.push_back({Channel::Gray, grey});
        if (c.alphaKind) {
            PlainChannel alpha(ctUInt8, 100, 100);
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x) {
                    // Stays 255 for alpha kind 4, which none of the branches below handles.
                    int v = 255;
                    if (c.alphaKind == 1)
                        v = x < 50 ? 0 : 255;
                    else if (c.alphaKind == 2)
                        v = ((x + y) & 1) ? 200 : 0;
                    else if (c.alphaKind == 3)
                        v = 0;
                    // In the left-half case the edge at x = 50 runs through the first tile column,
                    // whose mask tiles therefore vary, while the second column is constant 255.
                    // The checkerboard uses 200 instead of 255, so a count weighted by alpha would
                    // miss 5000.
                    alpha.set(x, y, v);
                }
            img.channels.push_back({Channel::Alpha, alpha});
        }
        const PixelPlane plane = makePlane(img);
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(plane.channelReadOnly(Channel::Gray)->isTileMonotone(i)) << "tile " << i;
        HistogramData h;
        // Alpha is not requested here, yet it has to mask: the mask comes from the plane and does
        // not depend on the set of statistics.
        h.Init(ChannelSet{Channel::Gray}, false);
        h.Validate(plane, nullptr);
        std::vector<int> expected(256, 0);
        expected[7] = c.expected7;
        EXPECT_TRUE(sameBins(binsOf(h, Channel::Gray), expected));
    }
}

TEST(HistogramCount, ConstantTilesCountLikeTheSameSamplesInVaryingTiles)
{
    // The same samples stored once as constant tiles and once with every tile
    // varying (one sample changed per tile, counted apart) give the same counts.
    for (int type : {ctUInt8, ctUInt16, ctFloat, ctDouble}) {
        // The image is 150 x 90, or 3 x 2 tiles, so both full and clipped tiles take part.
        SCOPED_TRACE(typeName(type));
        const int w = 150, h = 90;
        PlainChannel blocks(type, w, h);
        // The six tiles get the fractions 0, 3/6, 1 in the upper row and 1/6, 4/6, 0 in the lower
        // one, each constant within its tile.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                blocks.set(x, y, fullScale(type) * (((x >> 6) * 3 + (y >> 6)) % 7) / 6.0);
        PlainChannel spoiled = blocks;
        // Changes the upper left sample of each tile to 0.3 of full scale, which none of the block
        // values equals. That single sample is enough to make the tile varying.
        for (int ty = 0; ty < 2; ++ty)
            for (int tx = 0; tx < 3; ++tx)
                spoiled.set(tx * 64, ty * 64, fullScale(type) * 0.3);

        PlainImage a, b;
        a.width = b.width = w;
        a.height = b.height = h;
        a.channels.push_back({Channel::Gray, blocks});
        b.channels.push_back({Channel::Gray, spoiled});
        const PixelPlane pa = makePlane(a), pb = makePlane(b);
        // Without these checks both planes might take the same counting path, and the comparison
        // would prove nothing.
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(pa.channelReadOnly(Channel::Gray)->isTileMonotone(i)) << "tile " << i;
            ASSERT_FALSE(pb.channelReadOnly(Channel::Gray)->isTileMonotone(i)) << "tile " << i;
        }
        HistogramData ha, hb;
        ha.Init(ChannelSet{Channel::Gray}, false);
        hb.Init(ChannelSet{Channel::Gray}, false);
        ha.Validate(pa, nullptr);
        hb.Validate(pb, nullptr);
        std::vector<int> fromVarying = binsOf(hb, Channel::Gray);
        // Take the six changed samples back out and put the originals in.
        for (int ty = 0; ty < 2; ++ty)
            for (int tx = 0; tx < 3; ++tx) {
                --fromVarying[static_cast<size_t>(plainBin(type, spoiled.at(tx * 64, ty * 64)))];
                ++fromVarying[static_cast<size_t>(plainBin(type, blocks.at(tx * 64, ty * 64)))];
            }
        EXPECT_TRUE(sameBins(binsOf(ha, Channel::Gray), fromVarying));
        // Agreement between the two paths alone would also hold if both were wrong in the same
        // way, so the result is tied to the plain count too.
        EXPECT_TRUE(sameBins(binsOf(ha, Channel::Gray), plainCounts(blocks, nullptr)));
    }
}

// The three pixels have alpha 255, 0 and 1. The middle one must vanish from the colour, luminosity
// and all-colours histograms, while the last one counts in full.
TEST(HistogramCount, PixelWithZeroAlphaIsMissingFromEveryHistogramButAlpha)
{
    PlainImage img;
    img.width = 3;
    img.height = 1;
    PlainChannel r(ctUInt8, 3, 1), g(ctUInt8, 3, 1), b(ctUInt8, 3, 1), a(ctUInt8, 3, 1);
    const int rs[] = {10, 20, 30}, gs[] = {40, 50, 60}, bs[] = {70, 80, 90}, as[] = {255, 0, 1};
    for (int x = 0; x < 3; ++x) {
        r.set(x, 0, rs[x]);
        g.set(x, 0, gs[x]);
        b.set(x, 0, bs[x]);
        a.set(x, 0, as[x]);
    }
    img.channels = {{Channel::Red, r}, {Channel::Green, g}, {Channel::Blue, b}, {Channel::Alpha, a}};
    HistogramData h;
    h.Init(ChannelSet{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha, kAll, kLum}, false);
    h.Validate(makePlane(img), nullptr);
    // Two visible pixels give a total of 2 per histogram, and 6 in the sum of three colours.
    // Alpha's three counts are not part of that sum when the colours are counted together with the
    // luminosity; otherwise it would be 9.
    for (Channel c : {Channel::Red, Channel::Green, Channel::Blue, kLum, kAll}) {
        const std::vector<int> bins = binsOf(h, c);
        int total = 0;
        for (int v : bins)
            total += v;
        EXPECT_EQ(total, c == kAll ? 6 : 2) << "channel " << static_cast<int>(c);
    }
    // 50 is the green sample of the masked pixel.
    EXPECT_EQ(binsOf(h, Channel::Green)[50], 0);
    EXPECT_EQ(binsOf(h, Channel::Alpha)[0], 1);
    EXPECT_EQ(binsOf(h, Channel::Alpha)[1], 1);
    EXPECT_EQ(binsOf(h, Channel::Alpha)[255], 1);
}

// ---------------------------------------------------------------------------
// Luminosity and all colours

TEST(HistogramLuminosity, RgbMatchesPlainCountsForEveryTypeAndMask)
{
    const int types[] = {ctUInt8, ctUInt16, ctFloat, ctDouble};
    const int masks[] = {0, ctUInt8, ctFloat};
    unsigned seed = 101;
    for (int t : types)
        for (int m : masks) {
            SCOPED_TRACE(std::string(typeName(t)) + " RGB, " + (m ? typeName(m) : "no") + " alpha");
            // 150 x 100 makes 3 x 2 tiles, just wide enough for each channel to hold all three
            // tile kinds.
            const int w = 150, h = 100;
            PlainImage img;
            img.width = w;
            img.height = h;
            img.channels.push_back({Channel::Red, makeData(t, w, h, seed++)});
            img.channels.push_back({Channel::Green, makeData(t, w, h, seed++)});
            img.channels.push_back({Channel::Blue, makeData(t, w, h, seed++)});
            if (m)
                img.channels.push_back({Channel::Alpha, makeMask(m, w, h, seed++)});
            const PlainChannel* alpha = img.find(Channel::Alpha);
            HistogramData hd;
            hd.Init(ChannelSet{Channel::Red, Channel::Green, Channel::Blue, kAll, kLum}, false);
            hd.Validate(makePlane(img), nullptr);

            ASSERT_EQ(hd.statistics.size(), 5u);
            // The order in the list is expected to be colours, luminosity, then the sum, although
            // the set above names the sum before the luminosity.
            const Channel order[] = {Channel::Red, Channel::Green, Channel::Blue, kLum, kAll};
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(hd.GetByIndex(i).id, order[i]) << "index " << i;

            std::vector<std::vector<int>> colours;
            for (Channel c : {Channel::Red, Channel::Green, Channel::Blue}) {
                colours.push_back(plainCounts(*img.find(c), alpha));
                // Red has id 2 and Green and Blue follow it, so subtracting 2 turns the id into
                // the list index 0, 1 or 2.
                EXPECT_TRUE(sameBins(hd.GetByIndex(static_cast<int>(c) - 2).bins, colours.back()))
                    << "channel " << static_cast<int>(c);
            }
            EXPECT_TRUE(sameBins(hd.GetByIndex(3).bins,
                                 plainLuminosity({img.find(Channel::Red), img.find(Channel::Green),
                                                  img.find(Channel::Blue)},
                                                 alpha)))
                << "luminosity";
            // The sum is taken from the masked colour counts, so pixels hidden by alpha are
            // missing here too, and the luminosity is not added in.
            EXPECT_TRUE(sameBins(hd.GetByIndex(4).bins, binWiseSum(colours))) << "all colours";
        }
}

struct LumaPixelCase {
    const char* name;
    int type;
    double r, g, b;
    int lumaBin;
};

TEST(HistogramLuminosity, SinglePixels)
{
    // The dark cases show the truncation: 8-bit (0, 2, 0) sums to 1174 and gives 1, while (0, 1,
    // 0) sums to 587 and gives 0. The weights add up to 1000, so a grey pixel keeps its value. The
    // NaN case must land in bin 0, the over-bright one in the last bin.
    const LumaPixelCase cases[] = {
        {"8-bit (0, 2, 0)", ctUInt8, 0, 2, 0, 1},
        {"8-bit (1, 1, 1)", ctUInt8, 1, 1, 1, 1},
        {"8-bit (0, 1, 0)", ctUInt8, 0, 1, 0, 0},
        {"8-bit white", ctUInt8, 255, 255, 255, 255},
        {"16-bit white", ctUInt16, 65535, 65535, 65535, 2047},
        {"16-bit (0, 56, 0): L 32", ctUInt16, 0, 56, 0, 0},
        {"16-bit (0, 57, 0): L 33", ctUInt16, 0, 57, 0, 1},
        {"float white", ctFloat, 1, 1, 1, 2047},
        {"float mid grey", ctFloat, 0.5, 0.5, 0.5, 1023},
        {"double white", ctDouble, 1, 1, 1, 2047},
        {"float NaN red", ctFloat, std::numeric_limits<double>::quiet_NaN(), 0.5, 0.5, 0},
        {"float over-bright", ctFloat, 4, 4, 4, 2047},
    };
    for (const LumaPixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlainImage img;
        img.width = 1;
        img.height = 1;
        PlainChannel r(c.type, 1, 1), g(c.type, 1, 1), b(c.type, 1, 1);
        r.set(0, 0, c.r);
        g.set(0, 0, c.g);
        b.set(0, 0, c.b);
        img.channels = {{Channel::Red, r}, {Channel::Green, g}, {Channel::Blue, b}};
        HistogramData h;
        h.Init(ChannelSet{Channel::Red, Channel::Green, Channel::Blue, kLum}, false);
        h.Validate(makePlane(img), nullptr);
        std::vector<int> expected(c.type == ctUInt8 ? 256 : 2048, 0);
        expected[static_cast<size_t>(c.lumaBin)] = 1;
        EXPECT_TRUE(sameBins(binsOf(h, kLum), expected));
        std::fill(expected.begin(), expected.end(), 0);
        // The pass that computes the luminosity counts the colours as well, so Green is checked
        // against its own bin rule to show that weighting did not alter it.
        expected[static_cast<size_t>(plainBin(c.type, g.at(0, 0)))] = 1;
        EXPECT_TRUE(sameBins(binsOf(h, Channel::Green), expected)) << "Green";
    }
}

TEST(HistogramLuminosity, CmykInksMeanTheSameWithAndWithoutLuminosity)
{
    // The ink histograms count the samples as stored whether or not the
    // luminosity is counted with them; only the luminosity inverts the inks.
    const int types[] = {ctUInt8, ctUInt16, ctFloat, ctDouble};
    unsigned seed = 301;
    for (int t : types)
        for (int m : {0, ctUInt8}) {
            SCOPED_TRACE(std::string(typeName(t)) + " CMYK, " + (m ? "with" : "without") + " alpha");
            // 130 x 70 makes 3 x 2 tiles with a right column only 2 samples wide and a bottom row
            // 6 high.
            const int w = 130, h = 70;
            PlainImage img;
            img.width = w;
            img.height = h;
            const Channel inks[] = {Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black};
            for (Channel c : inks)
                img.channels.push_back({c, makeData(t, w, h, seed++)});
            if (m)
                img.channels.push_back({Channel::Alpha, makeMask(m, w, h, seed++)});
            const PlainChannel* alpha = img.find(Channel::Alpha);
            const PixelPlane plane = makePlane(img);

            // Two histograms over the same plane, one with the luminosity pass and one counting
            // channels alone. Their ink bins have to agree exactly.
            HistogramData withLum, withoutLum;
            withLum.Init(ChannelSet{Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black, kLum, kAll},
                         false);
            withoutLum.Init(ChannelSet{Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black, kAll}, false);
            withLum.Validate(plane, nullptr);
            withoutLum.Validate(plane, nullptr);

            std::vector<std::vector<int>> plain;
            for (Channel c : inks) {
                plain.push_back(plainCounts(*img.find(c), alpha));
                EXPECT_TRUE(sameBins(binsOf(withLum, c), plain.back()))
                    << "with luminosity, ink " << static_cast<int>(c);
                EXPECT_TRUE(sameBins(binsOf(withoutLum, c), plain.back()))
                    << "without luminosity, ink " << static_cast<int>(c);
            }
            // Black is passed so that the helper recognises CMYK by the four entries; its samples
            // have no part in the luminosity.
            EXPECT_TRUE(sameBins(binsOf(withLum, kLum),
                                 plainLuminosity({img.find(Channel::Cyan), img.find(Channel::Magenta),
                                                  img.find(Channel::Yellow), img.find(Channel::Black)},
                                                 alpha)))
                << "luminosity";
            EXPECT_TRUE(sameBins(binsOf(withLum, kAll), binWiseSum(plain))) << "all colours with luminosity";
            EXPECT_TRUE(sameBins(binsOf(withoutLum, kAll), binWiseSum(plain))) << "all colours without";
            // A statistic that was not requested must not appear in the list at all, not even with
            // empty bins.
            EXPECT_EQ(statOf(withoutLum, kLum), nullptr);
        }
}

// The plane is never written, so the test relies on a new plane reading as zeros.
TEST(HistogramLuminosity, BlankCmykPixel)
{
    // No ink: ink bins 0, and the brightest luminosity.
    PixelPlane plane(ChannelSet{Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black}, ctUInt8,
                     SizeT<int>(1, 1));
    for (bool lum : {true, false}) {
        SCOPED_TRACE(lum ? "with luminosity" : "without luminosity");
        ChannelSet set{Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black};
        if (lum)
            set.addChannel(kLum);
        HistogramData h;
        h.Init(set, false);
        h.Validate(plane, nullptr);
        for (Channel c : {Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black}) {
            EXPECT_EQ(binsOf(h, c)[0], 1) << "ink " << static_cast<int>(c);
            EXPECT_EQ(binsOf(h, c)[255], 0) << "ink " << static_cast<int>(c);
        }
        if (lum) {
            // The inks invert to 255 each, and 255 * 1000 / 1000 = 255. An uninverted count would
            // show up in bin 0.
            EXPECT_EQ(binsOf(h, kLum)[255], 1);
        }
    }
}

TEST(HistogramAllColours, SumsChannelsCountedAloneOfMatchingBinCount)
{
    PlainImage img;
    img.width = 90;
    img.height = 80;
    img.channels.push_back({Channel::Gray, makeData(ctUInt8, 90, 80, 501)});
    img.channels.push_back({Channel::Alpha, makeMask(ctUInt8, 90, 80, 502)});
    img.channels.push_back({Channel::Mask, makeData(ctUInt16, 90, 80, 503)});
    const PlainChannel* alpha = img.find(Channel::Alpha);
    HistogramData h;
    // Without a luminosity in the set there is no combined colour pass. In that case the sum also
    // takes in Alpha, which is itself counted without a mask.
    h.Init(ChannelSet{Channel::Gray, Channel::Alpha, Channel::Mask, kAll}, false);
    h.Validate(makePlane(img), nullptr);
    // 256 bins from Gray; Mask's 2048 bins do not fit and are left out; Alpha is in.
    const std::vector<int> expected =
        binWiseSum({plainCounts(*img.find(Channel::Gray), alpha), plainCounts(*alpha, nullptr)});
    EXPECT_TRUE(sameBins(binsOf(h, kAll), expected));
}

TEST(HistogramAllColours, LabWithoutLuminositySumsItsChannels)
{
    PlainImage img;
    img.width = 70;
    img.height = 70;
    img.channels.push_back({Channel::L, makeData(ctUInt16, 70, 70, 601)});
    img.channels.push_back({Channel::A, makeData(ctUInt16, 70, 70, 602)});
    img.channels.push_back({Channel::B, makeData(ctUInt16, 70, 70, 603)});
    HistogramData h;
    h.Init(ChannelSet{Channel::L, Channel::A, Channel::B, kAll, kLum}, false);
    // Init has already dropped the id before any image is seen, because the set is neither RGB nor
    // CMYK. The list therefore has four entries, with the sum at index 3.
    EXPECT_FALSE(h.channels.contains(kLum));
    h.Validate(makePlane(img), nullptr);
    ASSERT_EQ(h.statistics.size(), 4u);
    EXPECT_EQ(h.GetByIndex(3).id, kAll);
    EXPECT_TRUE(sameBins(h.GetByIndex(3).bins, binWiseSum({plainCounts(*img.find(Channel::L), nullptr),
                                                            plainCounts(*img.find(Channel::A), nullptr),
                                                            plainCounts(*img.find(Channel::B), nullptr)})));
}

TEST(HistogramLuminosity, MixedColourTypesAreCountedAloneWithinBounds)
{
    // Red 8-bit next to 16-bit Green and Blue: one pass cannot read them with one
    // type, so they are counted alone and the luminosity stays empty.
    PlainImage img;
    img.width = 80;
    img.height = 70;
    img.channels.push_back({Channel::Red, makeData(ctUInt8, 80, 70, 701)});
    img.channels.push_back({Channel::Green, makeData(ctUInt16, 80, 70, 702)});
    img.channels.push_back({Channel::Blue, makeData(ctUInt16, 80, 70, 703)});
    HistogramData h;
    h.Init(ChannelSet{Channel::Red, Channel::Green, Channel::Blue, kAll, kLum}, false);
    h.Validate(makePlane(img), nullptr);
    for (Channel c : {Channel::Red, Channel::Green, Channel::Blue})
        EXPECT_TRUE(sameBins(binsOf(h, c), plainCounts(*img.find(c), nullptr))) << "channel " << static_cast<int>(c);
    // The luminosity keeps 256 zero bins, the bin count of 8-bit Red, the first colour.
    EXPECT_TRUE(sameBins(binsOf(h, kLum), std::vector<int>(256, 0)));
    // Only Red has 256 bins. The 2048 bins of Green and Blue do not fit into the sum, so it equals
    // Red alone.
    EXPECT_TRUE(sameBins(binsOf(h, kAll), plainCounts(*img.find(Channel::Red), nullptr)));
    // Leaving the luminosity empty still completes the count; otherwise each further Validate
    // would start over without ever changing the result.
    EXPECT_FALSE(h.recount);
}

// ---------------------------------------------------------------------------
// Init, list order, lifecycle

TEST(HistogramInit, LuminosityKeptOnlyForRgbAndCmyk)
{
    struct Case {
        const char* name;
        ChannelSet set;
        // Whether the luminosity id survives Init. It needs a complete RGB or CMYK set; extra
        // channels such as Alpha do no harm.
        bool keepsLum;
        // Whether the all-colours id is in the set afterwards. Init neither adds nor drops it, so
        // this is false for cases that did not ask for it.
        bool keepsAll;
    };
    // Two edges of the rule: RGB without Blue loses the luminosity, while a set holding nothing
    // but the luminosity keeps it.
    const Case cases[] = {
        {"RGB", ChannelSet{Channel::Red, Channel::Green, Channel::Blue, kAll, kLum}, true, true},
        {"CMYK", ChannelSet{Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black, kLum}, true, false},
        {"Lab", ChannelSet{Channel::L, Channel::A, Channel::B, kLum}, false, false},
        {"Gray", ChannelSet{Channel::Gray, kLum}, false, false},
        {"RGB with alpha", ChannelSet{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha, kLum}, true, false},
        {"incomplete RGB", ChannelSet{Channel::Red, Channel::Green, kLum, kAll}, false, true},
        {"luminosity alone", ChannelSet{kLum}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HistogramData h;
        h.Init(c.set, false);
        EXPECT_EQ(h.channels.contains(kLum), c.keepsLum);
        EXPECT_EQ(h.channels.contains(kAll), c.keepsAll);
        EXPECT_TRUE(h.recount);
        // Runs over all ids but the luminosity, to show that Init passes the rest of the set on
        // unchanged.
        for (int id = 0; id < kChannelCount; ++id) {
            if (id != static_cast<int>(kLum)) {
                EXPECT_EQ(h.channels.contains(static_cast<Channel>(id)), c.set.contains(static_cast<Channel>(id)))
                    << "id " << id;
            }
        }
    }
}

TEST(HistogramInit, NewIdsAreAppendedAndUnusedOnesRemovedInOrder)
{
    PixelPlane plane(ChannelSet{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}, ctUInt8,
                     SizeT<int>(10, 10));
    HistogramData h;
    // The first count creates the entries Blue and Alpha, ids 4 and 13, which the second request
    // finds already present.
    h.Init(ChannelSet{Channel::Alpha, Channel::Blue}, false);
    h.Validate(plane, nullptr);
    h.Init(ChannelSet{Channel::Red, Channel::Blue, Channel::Alpha, kAll}, false);
    h.Validate(plane, nullptr);
    std::vector<int> ids;
    for (size_t i = 0; i < h.statistics.size(); ++i)
        ids.push_back(static_cast<int>(h.GetByIndex(static_cast<int>(i)).id));
    // Blue and Alpha keep their places, Red (2) and the sum (23) are appended. The list is thus
    // not sorted by id, and callers must not assume a fixed index after repeated Init calls.
    EXPECT_EQ(ids, (std::vector<int>{4, 13, 2, 23}));

    // RemoveUnused acts only while a recount is pending.
    h.channels = ChannelSet{Channel::Alpha};
    // The last Validate finished, so no recount is pending and the call must leave all four
    // entries, although the set now holds only Alpha.
    h.RemoveUnused();
    EXPECT_EQ(h.statistics.size(), 4u);
    // Makes a recount pending, which allows the next call to remove Blue and Alpha. The two
    // remaining entries keep their order.
    h.Init(ChannelSet{Channel::Red, kAll}, false);
    h.RemoveUnused();
    ids.clear();
    for (size_t i = 0; i < h.statistics.size(); ++i)
        ids.push_back(static_cast<int>(h.GetByIndex(static_cast<int>(i)).id));
    EXPECT_EQ(ids, (std::vector<int>{2, 23}));
}

// Validate counts on demand: it does nothing while the histogram is complete and does not notice
// changed pixels. After an edit the caller has to call Init to get new counts.
TEST(HistogramValidate, CountsOnceUntilInit)
{
    PixelPlane plane = singleChannelPlane(ctUInt8, 40, 30, 9);
    HistogramData h;
    h.Init(ChannelSet{Channel::Gray}, false);
    h.Validate(plane, nullptr);
    EXPECT_EQ(binsOf(h, Channel::Gray)[9], 1200);

    const uint8_t five = 5;
    // Changes all 1200 pixels behind the back of the finished histogram.
    plane.channelReadWrite(Channel::Gray)->fillRect(RectT<int>(0, 0, 40, 30), &five);
    h.Validate(plane, nullptr);
    EXPECT_EQ(binsOf(h, Channel::Gray)[9], 1200) << "a complete histogram is not counted again";
    EXPECT_EQ(binsOf(h, Channel::Gray)[5], 0);

    h.Init(ChannelSet{Channel::Gray}, false);
    h.Validate(plane, nullptr);
    // The old count is gone and not added to, so bins are cleared before counting again.
    EXPECT_EQ(binsOf(h, Channel::Gray)[9], 0);
    EXPECT_EQ(binsOf(h, Channel::Gray)[5], 1200);
}

TEST(HistogramValidate, MissingChannelAndEmptyImageCountNothing)
{
    HistogramData h;
    h.Init(ChannelSet{Channel::Gray, Channel::Mask, kAll}, false);
    // The plane holds only Gray. The requested Mask statistic is still created, with 2048 zero
    // bins, and its absence does not keep the recount flag set.
    h.Validate(singleChannelPlane(ctUInt8, 10, 10, 3), nullptr);
    EXPECT_EQ(binsOf(h, Channel::Gray)[3], 100);
    EXPECT_TRUE(sameBins(binsOf(h, Channel::Mask), std::vector<int>(2048, 0)));
    EXPECT_FALSE(h.recount);

    HistogramData e;
    e.Init(ChannelSet{Channel::Gray}, false);
    // An image of 0 x 0 still has a channel type, so the statistic gets the 256 bins of 8-bit
    // data.
    e.Validate(PixelPlane(ChannelSet{Channel::Gray}, ctUInt8, SizeT<int>(0, 0)), nullptr);
    EXPECT_TRUE(sameBins(binsOf(e, Channel::Gray), std::vector<int>(256, 0)));

    HistogramData p;
    p.Init(ChannelSet{Channel::Gray}, false);
    // A default-constructed pyramid offers no channel to take a type from, and the expected bin
    // count is 2048.
    p.Validate(DataPyramid(), nullptr);
    EXPECT_TRUE(sameBins(binsOf(p, Channel::Gray), std::vector<int>(2048, 0)));
}

TEST(HistogramValidate, CopiesShareRecordsUntilCountedAgain)
{
    PixelPlane first = singleChannelPlane(ctUInt8, 20, 20, 1);
    PixelPlane second = singleChannelPlane(ctUInt8, 20, 20, 2);
    HistogramData a;
    a.Init(ChannelSet{Channel::Gray, kAll}, false);
    a.Validate(first, nullptr);

    // Copying a histogram copies references to the per-channel records, not the bins, so a copy is
    // cheap and both objects see the same counts.
    HistogramData b(a);
    ASSERT_EQ(b.statistics.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(a.statistics[i].get(), b.statistics[i].get()) << "record " << i;
        // One reference from each of the two histograms.
        EXPECT_EQ(a.statistics[i]->refCount(), 2);
    }
    // Plain pointers, so that remembering the records does not raise their reference counts. They
    // stay valid because the first histogram keeps holding those records.
    const HistogramData::ChannelStat* before[2] = {a.statistics[0].get(), a.statistics[1].get()};

    b.Init(ChannelSet{Channel::Gray, kAll}, false);
    b.Validate(second, nullptr);
    for (size_t i = 0; i < 2; ++i) {
        // Counting writes to the records, so a shared one has to be replaced by a private one
        // first; otherwise the second count would overwrite the results of the original.
        EXPECT_NE(b.statistics[i].get(), before[i]) << "record " << i << " detached";
        EXPECT_EQ(a.statistics[i].get(), before[i]) << "record " << i << " kept";
        // Detaching has to release the shared record, which leaves each histogram as the only
        // owner of its own.
        EXPECT_EQ(a.statistics[i]->refCount(), 1);
        EXPECT_EQ(b.statistics[i]->refCount(), 1);
    }
    EXPECT_EQ(binsOf(a, Channel::Gray)[1], 400);
    EXPECT_EQ(binsOf(a, kAll)[1], 400);
    EXPECT_EQ(binsOf(b, Channel::Gray)[2], 400);
    EXPECT_EQ(binsOf(b, Channel::Gray)[1], 0);

    // An unshared record is counted in place: counting again detaches nothing.
    const HistogramData::ChannelStat* own = b.statistics[0].get();
    b.Init(ChannelSet{Channel::Gray, kAll}, false);
    b.Validate(first, nullptr);
    // The same address shows that no new record was made, since the reference count was 1.
    EXPECT_EQ(b.statistics[0].get(), own);
    EXPECT_EQ(binsOf(b, Channel::Gray)[1], 400);
}

// ---------------------------------------------------------------------------
// Cancellation and progress

TEST(HistogramCancel, FlagSetBeforehandStopsAfterTheFirstTile)
{
    PlainImage img;
    img.width = 200;
    img.height = 130;
    img.channels.push_back({Channel::Gray, makeData(ctUInt8, 200, 130, 801)});
    const PixelPlane plane = makePlane(img);
    // The flag is already up when Validate begins.
    CancellingProgress progress(0);
    HistogramData h;
    h.Init(ChannelSet{Channel::Gray}, false);
    h.Validate(plane, &progress);
    // The counter takes the step of a tile first and looks at the flag afterwards, so one step is
    // seen although no tile is counted.
    EXPECT_EQ(progress.steps, 1);
    EXPECT_TRUE(sameBins(binsOf(h, Channel::Gray), std::vector<int>(256, 0)));
    // The flag has to stay set after a cancelled count. This is what lets the next Validate count
    // again without another Init.
    EXPECT_TRUE(h.recount);
    EXPECT_TRUE(progress.stages.empty()) << "the stage is closed on the cancelled path";

    // Lowers the cancel flag for the second run. The step counter moves on from 1 and cannot match
    // the cancel step 0, so the flag stays down.
    progress.reset();
    h.Validate(plane, &progress);
    EXPECT_FALSE(h.recount);
    EXPECT_TRUE(sameBins(binsOf(h, Channel::Gray), plainCounts(*img.find(Channel::Gray), nullptr)));
    EXPECT_TRUE(progress.stages.empty());
    EXPECT_DOUBLE_EQ(progress.value, 1.0);
}

// Plain counts of the tiles before tile `tiles` (row by row) of a channel.
std::vector<int> plainCountsOfFirstTiles(const PlainChannel& ch, int tiles)
{
    // Rounds up, so a partial last column counts as a tile: (200 + 63) / 64 = 4.
    const int across = (ch.width + 63) / 64;
    std::vector<int> bins(ch.type == ctUInt8 ? 256 : 2048, 0);
    for (int t = 0; t < tiles; ++t) {
        const int tx = t % across, ty = t / across;
        // Cuts edge tiles at the image border, because the plain array holds visible samples only.
        for (int y = ty * 64; y < std::min(ch.height, ty * 64 + 64); ++y)
            for (int x = tx * 64; x < std::min(ch.width, tx * 64 + 64); ++x)
                ++bins[static_cast<size_t>(plainBin(ch.type, ch.at(x, y)))];
    }
    return bins;
}

TEST(HistogramCancel, DuringSecondOfThreeChannelsKeepsPartialCounts)
{
    const int w = 200, h = 130;  // 4 x 3 tiles
    const int tiles = 12;
    PlainImage img;
    img.width = w;
    img.height = h;
    for (Channel c : {Channel::Red, Channel::Green, Channel::Blue})
        img.channels.push_back({c, makeData(ctUInt16, w, h, 900 + static_cast<unsigned>(c))});
    const PixelPlane plane = makePlane(img);

    // Red takes steps 1 to 12. Step 13 belongs to Green's first tile and stops the count before
    // that tile is added, so the three cases leave 0, 1 and 6 counted tiles in Green.
    for (int cancelAt : {tiles + 1, tiles + 2, tiles + 7}) {
        SCOPED_TRACE("cancel at step " + std::to_string(cancelAt));
        CancellingProgress progress(cancelAt);
        HistogramData hd;
        // No luminosity is requested, so the channels are counted one after another. With it, all
        // three would be counted in one pass and the partial results would look different.
        hd.Init(ChannelSet{Channel::Red, Channel::Green, Channel::Blue, kAll}, false);
        hd.Validate(plane, &progress);
        EXPECT_EQ(progress.steps, cancelAt);
        // Partial counts stay readable, but the pending recount marks them as incomplete.
        EXPECT_TRUE(hd.recount);
        EXPECT_TRUE(progress.stages.empty());
        EXPECT_TRUE(sameBins(binsOf(hd, Channel::Red), plainCounts(*img.find(Channel::Red), nullptr))) << "Red";
        EXPECT_TRUE(sameBins(binsOf(hd, Channel::Green),
                             plainCountsOfFirstTiles(*img.find(Channel::Green), cancelAt - tiles - 1)))
            << "Green";
        EXPECT_TRUE(sameBins(binsOf(hd, Channel::Blue), std::vector<int>(2048, 0))) << "Blue";
        EXPECT_TRUE(sameBins(binsOf(hd, kAll), std::vector<int>(2048, 0))) << "all colours not summed";

        // The next count starts over from zeros.
        progress.reset();
        hd.Validate(plane, &progress);
        EXPECT_FALSE(hd.recount);
        for (Channel c : {Channel::Red, Channel::Green, Channel::Blue})
            EXPECT_TRUE(sameBins(binsOf(hd, c), plainCounts(*img.find(c), nullptr)))
                << "channel " << static_cast<int>(c);
    }
}

TEST(HistogramCancel, DuringLuminosityPass)
{
    const int w = 130, h = 64;  // 3 x 1 tiles
    PlainImage img;
    img.width = w;
    img.height = h;
    for (Channel c : {Channel::Red, Channel::Green, Channel::Blue})
        img.channels.push_back({c, makeData(ctUInt8, w, h, 950 + static_cast<unsigned>(c))});
    const PixelPlane plane = makePlane(img);
    // The combined pass takes one step per tile for all three colours together. Cancelling at step
    // 3 therefore leaves the first two tiles counted in each of them, not two complete channels.
    CancellingProgress progress(3);
    HistogramData hd;
    hd.Init(ChannelSet{Channel::Red, Channel::Green, Channel::Blue, kLum}, false);
    hd.Validate(plane, &progress);
    EXPECT_EQ(progress.steps, 3);
    EXPECT_TRUE(hd.recount);
    // All three colours must stop at the same tile, since one pass advances them together.
    for (Channel c : {Channel::Red, Channel::Green, Channel::Blue})
        EXPECT_TRUE(sameBins(binsOf(hd, c), plainCountsOfFirstTiles(*img.find(c), 2)))
            << "channel " << static_cast<int>(c);
}

TEST(HistogramProgress, RunsFromZeroToOneAcrossChannels)
{
    PlainImage img;
    img.width = 130;
    img.height = 130;
    for (Channel c : {Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha})
        img.channels.push_back({c, makeData(ctUInt8, 130, 130, 970 + static_cast<unsigned>(c))});
    const PixelPlane plane = makePlane(img);

    // Values seen at each step never decrease and end at 1.
    class Recording : public ProgressData {
    public:
        // Records the value after the base class has updated it, so entry i is the progress
        // reached after step i + 1.
        void step() override
        {
            ProgressData::step();
            values.push_back(value);
        }
        std::vector<double> values;
    } progress;
    HistogramData hd;
    hd.Init(ChannelSet{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha, kLum, kAll}, false);
    hd.Validate(plane, &progress);
    // Alpha alone (9 tiles), then the luminosity pass (9 tiles).
    ASSERT_EQ(progress.values.size(), 18u);
    // The value must not fall back when counting moves from Alpha to the combined pass, that is
    // between entries 8 and 9.
    for (size_t i = 1; i < progress.values.size(); ++i)
        EXPECT_GE(progress.values[i], progress.values[i - 1]) << "step " << i;
    // Entry 8 is the ninth of 18 steps: Alpha is done, and the two passes have equal shares of the
    // progress. The tolerance allows for rounding in the accumulated value.
    EXPECT_NEAR(progress.values[8], 0.5, 1e-12);
    EXPECT_NEAR(progress.values.back(), 1.0, 1e-12);
}

// ---------------------------------------------------------------------------
// Pyramids and levels

TEST(HistogramPyramid, BaseAndLevelsCountTheirOwnPixels)
{
    const int w = 300, h = 200;
    PlainImage img;
    img.width = w;
    img.height = h;
    for (Channel c : {Channel::Red, Channel::Green, Channel::Blue})
        img.channels.push_back({c, makeData(ctUInt8, w, h, 1000 + static_cast<unsigned>(c))});
    img.channels.push_back({Channel::Alpha, makeMask(ctUInt8, w, h, 1010)});
    const PixelPlane plane = makePlane(img);
    const DataPyramid pyramid(plane);
    // The loop below reads levels 0 to 2, so a pyramid with fewer must stop the test here.
    ASSERT_GE(pyramid.levelCount(), 3);
    const ChannelSet wanted{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha, kLum, kAll};

    // The pyramid form counts the base level: the plane's own pixels.
    HistogramData hp;
    hp.Init(wanted, false);
    hp.Validate(pyramid, nullptr);
    const PlainChannel* alpha = img.find(Channel::Alpha);
    for (Channel c : {Channel::Red, Channel::Green, Channel::Blue})
        EXPECT_TRUE(sameBins(binsOf(hp, c), plainCounts(*img.find(c), alpha))) << "channel " << static_cast<int>(c);
    EXPECT_TRUE(sameBins(binsOf(hp, Channel::Alpha), plainCounts(*alpha, nullptr)));
    EXPECT_TRUE(sameBins(binsOf(hp, kLum), plainLuminosity({img.find(Channel::Red), img.find(Channel::Green),
                                                            img.find(Channel::Blue)},
                                                           alpha)));

    // A level counts the pixels it holds, read back here into plain arrays.
    for (int li = 0; li < 3; ++li) {
        SCOPED_TRACE("level " + std::to_string(li));
        // Expectations come from the level's own samples and not from a reduction worked out here,
        // so the test does not depend on how the pyramid shrinks an image.
        const PyramidLevel& level = pyramid.level(li);
        PlainImage lv;
        lv.width = level.size.width;
        lv.height = level.size.height;
        for (Channel c : {Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}) {
            PlainChannel ch(ctUInt8, lv.width, lv.height);
            // The stride is in bytes, and the plain width is right only because the samples are
            // 8-bit.
            getData(*level.channelReadOnly(level.rect(), c), level.rect(), ch.bytes.data(),
                    static_cast<unsigned>(lv.width));
            lv.channels.push_back({c, ch});
        }
        HistogramData hl;
        hl.Init(wanted, false);
        hl.Validate(level, nullptr);
        // The mask of a level is that level's own alpha, with the same size as its colours.
        const PlainChannel* la = lv.find(Channel::Alpha);
        std::vector<std::vector<int>> colours;
        for (Channel c : {Channel::Red, Channel::Green, Channel::Blue}) {
            colours.push_back(plainCounts(*lv.find(c), la));
            EXPECT_TRUE(sameBins(binsOf(hl, c), colours.back())) << "channel " << static_cast<int>(c);
        }
        EXPECT_TRUE(sameBins(binsOf(hl, Channel::Alpha), plainCounts(*la, nullptr)));
        EXPECT_TRUE(sameBins(binsOf(hl, kLum),
                             plainLuminosity({lv.find(Channel::Red), lv.find(Channel::Green), lv.find(Channel::Blue)},
                                             la)));
        EXPECT_TRUE(sameBins(binsOf(hl, kAll), binWiseSum(colours)));
        int total = 0;
        for (int v : binsOf(hl, Channel::Alpha))
            total += v;
        // Alpha is counted without a mask, so its bins add up to the number of pixels in the
        // level.
        EXPECT_EQ(total, lv.width * lv.height);
    }
}

// ---------------------------------------------------------------------------
// MaxShow

TEST(HistogramMaxShow, PeakCappedAtFourTimesTheMeanOfNonZeroBins)
{
    struct Case {
        const char* name;
        std::vector<int> bins;
        int maxShow;
        int peak, mean, total;
    };
    // Empty bins do not lower the mean: (10, 0, 2) gives 12 / 2 = 6, and the cap of 24 leaves the
    // peak of 10. The spike gives 10004 / 5 = 2000, so the cap of 8000 applies. In the last case
    // the sum 4294967295 divides to 1431655765, which works only with a wider type than int, and
    // the total stops at INT_MAX.
    const Case cases[] = {
        {"(10, 0, 2)", {10, 0, 2}, 10, 10, 6, 12},
        {"one spike", {10000, 1, 1, 1, 1}, 8000, 10000, 2000, 10004},
        {"all zero", {0, 0, 0, 0}, 0, 0, 0, 0},
        {"no bins", {}, 0, 0, 0, 0},
        {"flat", {5, 5, 5}, 5, 5, 5, 15},
        {"sum beyond int", {INT_MAX, INT_MAX, 1}, INT_MAX, INT_MAX, 1431655765, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Statistic s;
        // -1 marks a display maximum that has not been computed. Zero could not serve as the
        // marker, since it is the valid result for empty or all-zero bins.
        EXPECT_EQ(s.displayMax, -1);
        s.bins = c.bins;
        EXPECT_EQ(s.MaxShow(), c.maxShow);
        // MaxShow stores its result and fills peak, mean and total on the way, so those three are
        // meaningful only after it has been called.
        EXPECT_EQ(s.displayMax, c.maxShow);
        EXPECT_EQ(s.peak, c.peak);
        EXPECT_EQ(s.mean, c.mean);
        EXPECT_EQ(s.total, c.total);
        // Cached: a change of the bins behind its back is not seen.
        if (!s.bins.empty())
            s.bins[0] = 12345;
        EXPECT_EQ(s.MaxShow(), c.maxShow);
    }
}

TEST(HistogramMaxShow, CountingResetsTheCache)
{
    HistogramData h;
    h.Init(ChannelSet{Channel::Gray}, false);
    h.Validate(singleChannelPlane(ctUInt8, 10, 10, 4), nullptr);
    EXPECT_EQ(h.GetByIndex(0).MaxShow(), 100);
    h.Init(ChannelSet{Channel::Gray}, false);
    h.Validate(singleChannelPlane(ctUInt8, 10, 20, 4), nullptr);
    // Without this reset the next MaxShow would return 100, left over from the first image.
    EXPECT_EQ(h.GetByIndex(0).displayMax, -1);
    EXPECT_EQ(h.GetByIndex(0).MaxShow(), 200);
}

// ---------------------------------------------------------------------------
// Resampling

std::vector<int> rampBins(int n)
{
    // Neighbouring bins always differ, by +48 or, where i % 5 wraps round, by -7. A result shifted
    // by one bin can therefore not pass, and no bin is zero.
    std::vector<int> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = 1000 + 37 * i + (i % 5) * 11;
    return v;
}

TEST(HistogramResample, SameCountCopiesEverything)
{
    Statistic s;
    s.id = Channel::Green;
    s.bins = rampBins(256);
    // Fills the cached figures first, so that the checks below can tell copied values from
    // recomputed or missing ones.
    s.MaxShow();
    Statistic out;
    s.GetResampled(out, 256);
    EXPECT_TRUE(sameBins(out.bins, s.bins));
    EXPECT_EQ(out.id, Channel::Green);
    EXPECT_EQ(out.displayMax, s.displayMax);
    EXPECT_EQ(out.peak, s.peak);
    EXPECT_EQ(out.mean, s.mean);
    EXPECT_EQ(out.total, s.total);
}

TEST(HistogramResample, HalvingSumsPairsAndDoublingRepeats)
{
    Statistic s;
    s.id = Channel::Red;
    s.bins = rampBins(256);
    s.MaxShow();

    Statistic half;
    // 256 is twice 128, so each output bin takes exactly two source bins and nothing has to be
    // split.
    s.GetResampled(half, 128);
    std::vector<int> pairs(128);
    for (int k = 0; k < 128; ++k)
        pairs[static_cast<size_t>(k)] = s.bins[static_cast<size_t>(2 * k)] + s.bins[static_cast<size_t>(2 * k + 1)];
    EXPECT_TRUE(sameBins(half.bins, pairs));
    EXPECT_EQ(half.id, Channel::Red);
    EXPECT_EQ(half.displayMax, -1) << "recomputed on the next MaxShow";
    // The peak itself is expected because the ramp is flat: its largest pair is less than twice
    // the mean, so the cap at four times the mean does not apply.
    EXPECT_EQ(half.MaxShow(), *std::max_element(pairs.begin(), pairs.end()));

    Statistic twice;
    // Stretching repeats a count in both new bins instead of halving it, so the shape and height
    // of the curve stay while the sum of the bins doubles.
    s.GetResampled(twice, 512);
    std::vector<int> repeated(512);
    for (int k = 0; k < 512; ++k)
        repeated[static_cast<size_t>(k)] = s.bins[static_cast<size_t>(k / 2)];
    EXPECT_TRUE(sameBins(twice.bins, repeated));
    EXPECT_EQ(twice.displayMax, -1);
}

TEST(HistogramResample, FoldingSplitsEachSourceBinByOverlap)
{
    // One source bin at a time: it lands in the one or two output bins that its
    // interval [i n / m, (i + 1) n / m) overlaps, in proportion to the overlap,
    // less at most one count of truncation per output bin.
    struct Case {
        const char* name;
        int from, to;
    };
    // None of the target counts divides its source count, so some source bins lie across the
    // border of two output bins.
    const Case cases[] = {{"2048 to 300", 2048, 300}, {"256 to 100", 256, 100}, {"2048 to 7", 2048, 7}};
    // A large count in the single filled bin makes the shares visible: truncation costs about one
    // unit in a million.
    const int64_t weight = 1000000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < c.from; ++i) {
            Statistic s;
            s.bins.assign(static_cast<size_t>(c.from), 0);
            s.bins[static_cast<size_t>(i)] = static_cast<int>(weight);
            Statistic out;
            s.GetResampled(out, c.to);
            ASSERT_EQ(out.bins.size(), static_cast<size_t>(c.to));
            // The stretch of output bins that source bin i covers. With 256 to 100 and i = 2 it
            // runs from 0.78125 to 1.171875, so output bin 0 gets 0.21875 / 0.390625 = 56 percent
            // and output bin 1 the other 44 percent.
            const double lo = static_cast<double>(i) * c.to / c.from;
            const double hi = static_cast<double>(i + 1) * c.to / c.from;
            for (int j = 0; j < c.to; ++j) {
                // A negative difference means that the two intervals do not touch. It becomes 0,
                // so the test also demands that distant output bins stay empty.
                const double overlap = std::max(0.0, std::min(hi, j + 1.0) - std::max(lo, static_cast<double>(j)));
                const double expected = overlap / (hi - lo) * weight;
                // The tolerance leaves room for one truncated count plus rounding in the expected
                // value. ASSERT ends the test at the first wrong bin instead of reporting
                // thousands.
                ASSERT_NEAR(out.bins[static_cast<size_t>(j)], expected, 1.5)
                    << "source bin " << i << ", output bin " << j;
            }
        }
    }
}

TEST(HistogramResample, DegenerateCounts)
{
    Statistic s;
    s.id = Channel::Blue;
    s.bins = rampBins(16);
    Statistic out;
    // No bins are produced, but the id is still handed over.
    s.GetResampled(out, 0);
    EXPECT_TRUE(out.bins.empty());
    EXPECT_EQ(out.id, Channel::Blue);
    // A negative count is treated like zero. It must be caught before it turns into an enormous
    // unsigned size.
    s.GetResampled(out, -3);
    EXPECT_TRUE(out.bins.empty());

    Statistic empty;
    // With no source bins there is nothing to repeat, so the result has the requested length and
    // holds zeros. The output object is reused from the calls above, so old contents must not show
    // through.
    empty.GetResampled(out, 40);
    EXPECT_TRUE(sameBins(out.bins, std::vector<int>(40, 0)));

    // Stretching a single bin repeats it; folding huge counts saturates.
    Statistic one;
    one.bins = {7};
    one.GetResampled(out, 5);
    EXPECT_TRUE(sameBins(out.bins, std::vector<int>(5, 7)));
    Statistic big;
    big.bins = {INT_MAX, INT_MAX};
    // The sum of the two bins, 4294967294, does not fit into int. It has to stop at the largest
    // value instead of wrapping to a negative count.
    big.GetResampled(out, 1);
    EXPECT_TRUE(sameBins(out.bins, std::vector<int>{INT_MAX}));
}

TEST(HistogramStatistic, SwapExchangesEveryMember)
{
    Statistic a, b;
    a.id = Channel::Red;
    a.bins = {1, 2, 3};
    // Gives one side cached figures and leaves the other uncomputed, so the swap has to exchange
    // the cache along with the bins. If it stayed behind, MaxShow would return a value belonging
    // to other bins.
    a.MaxShow();
    b.id = Channel::Cyan;
    b.bins = {9};
    a.Swap(b);
    EXPECT_EQ(a.id, Channel::Cyan);
    EXPECT_EQ(a.bins, std::vector<int>{9});
    EXPECT_EQ(a.displayMax, -1);
    EXPECT_EQ(b.id, Channel::Red);
    EXPECT_EQ(b.bins, (std::vector<int>{1, 2, 3}));
    // Peak 3 with a mean of 2: the cap of 8 does not apply.
    EXPECT_EQ(b.displayMax, 3);
    EXPECT_EQ(b.total, 6);
}

TEST(HistogramCount, CountsBeyondIntStopAtItsLargest)
{
    // 2^31 pixels, the largest image there is, all blank: every channel's bin 0
    // and the all-colours sum exceed the range of int and stop at its largest.
    // Blank tiles are constant, so this counts one step per tile.
    const PixelPlane plane(ChannelSet{Channel::Red, Channel::Green, Channel::Blue}, ctUInt8, SizeT<int>(65536, 32768));
    HistogramData h;
    h.Init(ChannelSet{Channel::Red, Channel::Green, Channel::Blue, kAll}, false);
    h.Validate(plane, nullptr);
    for (Channel c : {Channel::Red, Channel::Green, Channel::Blue, kAll}) {
        // 2^31 is one more than INT_MAX, so a plain int counter would just overflow. The sum over
        // the three channels is larger still and must be limited in the same way.
        EXPECT_EQ(binsOf(h, c)[0], INT_MAX) << "channel " << static_cast<int>(c);
        // The surplus is dropped and does not spill into the next bin.
        EXPECT_EQ(binsOf(h, c)[1], 0) << "channel " << static_cast<int>(c);
    }
}

} // namespace HistogramTestFile
