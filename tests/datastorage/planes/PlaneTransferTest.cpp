// Transfers on pixel planes: copies, fills and the exchange with interleaved
// buffers, checked against a plain per-pixel model kept in the test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cmm/cProfile.h"
#include "datastorage/core/ChannelsDirty.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/DataPalette.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "datastorage/core/Region.h"
#include "tests/common/LogCapture.h"

namespace PlaneTransferTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

using Rect = RectT<int>;
using Point = PointT<int>;
using Region = Detail::tRegion<int>;
using Bytes = std::vector<unsigned char>;

// Ends the descriptor list that formatOf builds.
constexpr Channel kEnd = kChannelListEnd;
constexpr unsigned char kUntouched = 0xCD;

// Negative codes stand for number types and give their size in bytes; a positive code is itself
// the sample size, so type 3 means samples of 3 bytes.
int bytesOf(int type)
{
    switch (type) {
    case -1: return 1;
    case -2: return 2;
    case -3: return 4;
    case -4: return 8;
    default: return type;
    }
}

// ---------------------------------------------------------------------------
// The plain conversion of one sample, written out for the test: integers stand
// for 0..1, float to integer saturates (NaN gives 0) and rounds half to even.

double readAsUnit(const unsigned char* p, int type, bool& isNaN)
{
    // The flag is reset first because only the float branch sets it. Samples are read with memcpy,
    // as interleaved pixels can place them at unaligned addresses.
    isNaN = false;
    switch (type) {
    case -1: return p[0] / 255.0;
    case -2: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v / 65535.0;
    }
    default: {
        float v;
        std::memcpy(&v, p, 4);
        isNaN = std::isnan(v);
        return v;
    }
    }
}

template <class T>
T scaleToInt(float v, float top)
{
    // The comparison is written in the negative so that NaN, for which v > 0 is false, takes this
    // branch too and never reaches the cast.
    if (!(v > 0.0f))
        return 0;  // negative, zero and NaN
    const float p = v * top;
    // Saturating before the cast matters because converting an infinite or too large float to an
    // integer type is undefined.
    if (p >= top)
        return static_cast<T>(top);
    // A value of 0.5 scaled by 255 is 127.5 and becomes the even 128, while 0.25 gives 63.75 and
    // becomes 64.
    return static_cast<T>(std::nearbyint(p));  // default rounding: half to even
}

void convertSample(const unsigned char* src, int srcType, unsigned char* dst, int dstType)
{
    // Samples of equal type are copied byte for byte, which keeps NaN patterns and values beyond
    // 0..1, and also serves types that have no numeric meaning here.
    if (srcType == dstType) {
        std::memcpy(dst, src, size_t(bytesOf(srcType)));
        return;
    }
    if (srcType == -1 && dstType == -2) {
        // Multiplying by 257 repeats the byte in both halves, so 0 stays 0 and 255 becomes 65535
        // exactly.
        const uint16_t v = uint16_t(src[0] * 257);
        std::memcpy(dst, &v, 2);
    } else if (srcType == -2 && dstType == -1) {
        uint16_t v;
        std::memcpy(&v, src, 2);
        // Adding 127 before dividing rounds to the nearest value: 3000 gives 3127 / 257 = 12,
        // where plain division would give 11.
        dst[0] = uint8_t((v + 127) / 257);
    } else if (srcType == -1 && dstType == -3) {
        // The factor is multiplied, not divided by, because results are compared bit for bit and a
        // division can differ in the last bit of the float.
        const float f = float(src[0]) * (1.0f / 255.0f);
        std::memcpy(dst, &f, 4);
    } else if (srcType == -2 && dstType == -3) {
        uint16_t v;
        std::memcpy(&v, src, 2);
        const float f = float(v) * (1.0f / 65535.0f);
        std::memcpy(dst, &f, 4);
    } else if (srcType == -3 && dstType == -1) {
        float f;
        std::memcpy(&f, src, 4);
        dst[0] = scaleToInt<uint8_t>(f, 255.0f);
    } else if (srcType == -3 && dstType == -2) {
        float f;
        std::memcpy(&f, src, 4);
        const uint16_t v = scaleToInt<uint16_t>(f, 65535.0f);
        std::memcpy(dst, &v, 2);
    } else {
        // A pair of types not listed above fails the test at once, so a new row cannot pass
        // against a destination the model left unchanged.
        ADD_FAILURE() << "the model has no conversion from " << srcType << " to " << dstType;
    }
}

std::string sampleText(const unsigned char* p, int type)
{
    std::ostringstream s;
    bool nan = false;
    // Text for failure messages: floats are printed as numbers with NaN named, 16-bit samples as
    // integers, and for other types the first byte stands for the sample.
    if (type == -3) {
        const double v = readAsUnit(p, type, nan);
        s << (nan ? std::string("NaN") : std::to_string(v));
    } else if (type == -2) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        s << v;
    } else {
        s << int(p[0]);
    }
    return s.str();
}

// ---------------------------------------------------------------------------
// The model: every channel as a row-major array of its own samples.

struct ModelChannel {
    // The type determines the size of a sample in data, so both have to be set together before
    // Model::at is used.
    int type = -1;
    Bytes data;
};

// Holds what a plane should contain, without tiles or sharing. The expect functions change it
// sample by sample, and planeMatches then compares it with the real plane.
struct Model {
    SizeT<int> size;
    std::map<Channel, ModelChannel> channels;

    // Serves as the guard for at, which does no bounds check of its own.
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < size.width && y < size.height; }
    unsigned char* at(Channel c, int x, int y)
    {
        // The channel must exist, since at throws for an unknown key. In a 150-wide model, the
        // 16-bit sample at (3, 2) starts at byte (2 * 150 + 3) * 2 = 606.
        ModelChannel& m = channels.at(c);
        return &m.data[(size_t(y) * size_t(size.width) + size_t(x)) * size_t(bytesOf(m.type))];
    }
};

// Names a channel and the type it is stored in, one entry for each channel that makePlane adds.
struct ChannelLayout {
    Channel channel;
    int type;
};

// Random samples; floats mostly inside 0..1 with some beyond and some NaN.
void randomSamples(Bytes& data, int type, std::mt19937& rng)
{
    // For types other than float any byte pattern is a valid sample, so the bytes are drawn
    // directly.
    if (type != -3) {
        for (auto& v : data)
            v = static_cast<unsigned char>(rng());
        return;
    }
    std::uniform_real_distribution<float> unit(-0.2f, 1.2f);
    for (size_t i = 0; i + 4 <= data.size(); i += 4) {
        // About one sample in 97 is NaN, and the range from -0.2 to 1.2 puts some others below 0
        // and above 1, so the saturating branches of the conversion are used.
        float f = (rng() % 97 == 0) ? std::numeric_limits<float>::quiet_NaN() : unit(rng);
        std::memcpy(&data[i], &f, 4);
    }
}

// A plane and its model with random samples; tile (0, 0) of every channel is made
// constant, so that both the constant-tile and the varying-tile paths are used.
PixelPlane makePlane(SizeT<int> size, const std::vector<ChannelLayout>& layouts, unsigned seed, Model& model)
{
    // The seed makes the plane repeatable; tests give source and destination different seeds so
    // that a copy which did nothing does not pass by chance.
    std::mt19937 rng(seed);
    PixelPlane plane(PixelFormat(), size);
    model.size = size;
    // Channels from an earlier use of the same model are dropped, as planeMatches would report
    // them missing from the plane.
    model.channels.clear();
    for (const ChannelLayout& s : layouts) {
        plane.addChannel(s.channel, s.type);
        ModelChannel& m = model.channels[s.channel];
        m.type = s.type;
        m.data.assign(size_t(size.width) * size_t(size.height) * size_t(bytesOf(s.type)), 0);
        randomSamples(m.data, s.type, rng);
        const int es = bytesOf(s.type);
        Bytes constant(static_cast<size_t>(es));
        randomSamples(constant, s.type, rng);
        // The block is limited to the plane, so in a plane of at most 64 x 64 each channel is
        // constant as a whole. In larger planes the remaining tiles keep their random samples.
        for (int y = 0; y < std::min(64, size.height); ++y)
            for (int x = 0; x < std::min(64, size.width); ++x)
                std::memcpy(model.at(s.channel, x, y), constant.data(), size_t(es));
        DataChannel* ch = plane.channelWriteOnly(s.channel);
        // Plane and model are filled from the same bytes, through the setData of a single channel
        // and not the interleaved one that these tests examine.
        setData(*ch, ch->rect(), m.data.data(), unsigned(size.width * es));
    }
    return plane;
}

// Reads a plane back into a model one channel at a time, through the getData of the single
// channel, so a check does not depend on the interleaved getData under test.
Model modelOf(const PixelPlane& plane)
{
    Model m;
    m.size = plane.size;
    for (Channel c : plane.channelSet(cfAll)) {
        const DataChannel* ch = plane.channelReadOnly(c);
        ModelChannel& mc = m.channels[c];
        mc.type = ch->type();
        mc.data.assign(size_t(plane.size.width) * size_t(plane.size.height) * size_t(ch->elementSize()), 0);
        // A plane without area has no samples to fetch, and the test avoids passing on the data
        // pointer of an empty vector.
        if (!mc.data.empty())
            getData(*ch, ch->rect(), mc.data.data(), unsigned(plane.size.width * ch->elementSize()));
    }
    return m;
}

// Compares every channel of the plane with the model; reports the first wrong sample.
::testing::AssertionResult planeMatches(const Model& expected, const PixelPlane& plane)
{
    if (plane.size != expected.size)
        return ::testing::AssertionFailure() << "plane size differs";
    // Both models are held as local copies because Model::at is not const, and expected has to
    // stay unchanged for the caller.
    Model got = modelOf(plane);
    Model want = expected;
    for (auto& [c, mc] : want.channels) {
        if (!got.channels.count(c))
            return ::testing::AssertionFailure() << "channel " << int(c) << " missing";
        if (got.channels[c].type != mc.type)
            return ::testing::AssertionFailure() << "channel " << int(c) << " has type " << got.channels[c].type;
        const size_t es = size_t(bytesOf(mc.type));
        // The bytes are compared, not the values, so two NaN samples with the same pattern count
        // as equal, while 0.0 and -0.0 count as different.
        for (int y = 0; y < want.size.height; ++y)
            for (int x = 0; x < want.size.width; ++x)
                if (std::memcmp(got.at(c, x, y), want.at(c, x, y), es) != 0)
                    return ::testing::AssertionFailure()
                           << "channel " << int(c) << " first differs at (" << x << ", " << y << "): got "
                           << sampleText(got.at(c, x, y), mc.type) << ", expected "
                           << sampleText(want.at(c, x, y), mc.type);
    }
    // The loop above finds channels that are missing; comparing the counts afterwards finds those
    // the plane holds in excess.
    if (got.channels.size() != want.channels.size())
        return ::testing::AssertionFailure() << "the plane holds " << got.channels.size() << " channels, expected "
                                             << want.channels.size();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameBuffer(const Bytes& expected, const Bytes& got, unsigned rowStride, int pixelSize)
{
    // The buffer under test must be at least as long as the expected one. Padding bytes are
    // compared too, so a write between rows is found. With stride 603 and pixel size 4, byte 610
    // is reported as row 1, pixel 1, byte 3.
    for (size_t i = 0; i < expected.size(); ++i)
        if (expected[i] != got[i])
            return ::testing::AssertionFailure()
                   << "first difference at byte " << i << " (row " << i / rowStride << ", pixel "
                   << (i % rowStride) / size_t(pixelSize) << ", byte " << (i % rowStride) % size_t(pixelSize)
                   << "): got " << int(got[i]) << ", expected " << int(expected[i]);
    return ::testing::AssertionSuccess();
}

// What getData must leave in `buffer` (holding its previous bytes).
void expectGet(Model& m, const PixelFormat& f, const Rect& rect, unsigned rowStride, Bytes& buffer)
{
    if (rect.isEmpty())
        return;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            // Pixels of the rectangle outside the plane are skipped, which leaves their old bytes
            // in the buffer.
            if (!m.inside(x, y))
                continue;
            // Positions count from the corner of the rectangle as requested, not of its clipped
            // part, so a negative left edge leaves a gap at the start of each row.
            unsigned char *pixel =
                &buffer[size_t(y - rect.top) * rowStride + size_t(x - rect.left) * size_t(f.pixelSize)];
            for (int i = 0; i < f.count; ++i) {
                const Channel c = f.entries[i].channel;
                // If a channel is listed twice, channelIndex refers to one of its entries, and the
                // other is passed over.
                if (c == Channel::None || f.channelIndex[int(c)] != i)
                    continue;
                if (m.channels.count(c)) {
                    convertSample(m.at(c, x, y), m.channels[c].type, pixel + f.offsets[i], f.entries[i].type);
                } else if (c == Channel::Alpha) {
                    // A plane without Alpha counts as opaque. The 8-bit 255 is converted to the
                    // type of the entry, which gives 65535 for 16 bits; other missing channels
                    // leave their bytes alone.
                    const unsigned char opaque = 255;
                    convertSample(&opaque, -1, pixel + f.offsets[i], f.entries[i].type);
                }
            }
        }
}

// What setData must make of the model.
void expectSet(Model& m, const PixelFormat& f, const Rect& rect, unsigned rowStride, const Bytes& buffer)
{
    // Mirrors expectGet in the other direction, with one difference: a channel that the model
    // lacks is ignored, Alpha included.
    if (rect.isEmpty())
        return;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            if (!m.inside(x, y))
                continue;
            const unsigned char* pixel =
                &buffer[size_t(y - rect.top) * rowStride + size_t(x - rect.left) * size_t(f.pixelSize)];
            for (int i = 0; i < f.count; ++i) {
                const Channel c = f.entries[i].channel;
                if (c == Channel::None || f.channelIndex[int(c)] != i || !m.channels.count(c))
                    continue;
                convertSample(pixel + f.offsets[i], f.entries[i].type, m.at(c, x, y), m.channels[c].type);
            }
        }
}

// What a copy of `rect` of the source to `point` must make of the destination model.
void expectCopy(Model& dst, Model& src, const ChannelSet& channels, const Rect& rect, const Point& point)
{
    // The two models must be separate objects. Samples are written while others are still being
    // read, so an overlapping copy within one model would pick up its own results.
    if (rect.isEmpty())
        return;
    for (Channel c : channels) {
        if (!dst.channels.count(c) || !src.channels.count(c))
            continue;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) {
                // The corner of the rectangle lands on the point. With left 60 and point.x 3,
                // source column 64 goes to destination column 7.
                const int dx = x - rect.left + point.x;
                const int dy = y - rect.top + point.y;
                // A sample is written only where both planes have one, so destination samples
                // without a source keep their value.
                if (src.inside(x, y) && dst.inside(dx, dy))
                    convertSample(src.at(c, x, y), src.channels[c].type, dst.at(c, dx, dy), dst.channels[c].type);
            }
    }
}

void expectFill(Model& m, Channel c, const Rect& rect, const unsigned char* sample)
{
    // The sample is expected in the channel's own type; tests whose fill value has another type
    // pass the converted result. A null sample stands for zero bytes.
    if (!m.channels.count(c) || rect.isEmpty())
        return;
    const size_t es = size_t(bytesOf(m.channels[c].type));
    const Bytes zero(es, 0);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (m.inside(x, y))
                std::memcpy(m.at(c, x, y), sample ? sample : zero.data(), es);
}

Region regionOf(std::initializer_list<Rect> rects)
{
    // Tests walk the finished region and not the list passed in, so the model follows whatever
    // rectangles the region holds.
    Region r;
    for (const Rect& rect : rects)
        r.add(rect);
    return r;
}

PixelFormat formatOf(std::initializer_list<ChannelDescriptor> entries)
{
    std::vector<ChannelDescriptor> list(entries);
    // addChannels reads up to an end marker, which is appended here so that callers can list the
    // real entries alone. The order given decides the byte offsets.
    list.push_back(ChannelDescriptor{kEnd, 0});
    PixelFormat f;
    f.addChannels(list.data());
    return f;
}

const std::vector<ChannelLayout> kRGB8 = {{Channel::Red, -1}, {Channel::Green, -1}, {Channel::Blue, -1}};
const ChannelSet kRGB = ChannelSet::standardChannels(ColorSpace::RGB, false);
const ChannelSet kRGBA = ChannelSet::standardChannels(ColorSpace::RGB, true);

SmartPtr<CMM::cProfile> makeProfile(uint32_t space)
{
    // The colour space is the single field these tests set, as it is what the compatibility check
    // is tried against; the object itself serves as an identity.
    SmartPtr<CMM::cProfile> p(new CMM::cProfile);
    p->colorSpace = space;
    return p;
}

} // namespace

// ---------------------------------------------------------------------------
// getData

TEST(PlaneTransfer, GetDataOverRectangles)
{
    struct Row {
        const char* name;
        Rect rect;
    } rows[] = {
        {"whole plane", {0, 0, 150, 100}},
        {"inside one tile", {3, 5, 40, 30}},
        {"across tile borders", {50, 60, 140, 90}},
        {"10 pixels beyond the right edge", {100, 10, 160, 80}},
        {"negative origin", {-7, -3, 70, 66}},
        {"around the whole plane", {-5, -5, 155, 105}},
        {"outside", {150, 0, 200, 10}},
        {"empty", {20, 20, 20, 30}},
    };
    const PixelFormat rgba =
        formatOf({{Channel::Red, -1}, {Channel::Green, -1}, {Channel::Blue, -1}, {Channel::Alpha, -1}});
    for (const Row& r : rows) {
        Model m;
        const PixelPlane plane = makePlane({150, 100}, kRGB8, 11, m);
        const int w = std::max(0, r.rect.width()), h = std::max(0, r.rect.height());
        const unsigned rowStride = unsigned(w * rgba.pixelSize + 3);  // padding bytes stay untouched too
        // The one byte beyond the last row is compared as well, so a write just past the end of
        // the rows is noticed.
        Bytes buffer(size_t(rowStride) * size_t(h) + 1, kUntouched);
        Bytes expected = buffer;
        // The plane has no Alpha while the format asks for it, so pixels inside the plane are
        // expected to read 255 there.
        expectGet(m, rgba, r.rect, rowStride, expected);
        getData(plane, r.rect, buffer.data(), rowStride, rgba);
        EXPECT_TRUE(sameBuffer(expected, buffer, rowStride, rgba.pixelSize)) << r.name;
    }
}

TEST(PlaneTransfer, GetDataLeavesTheColumnsBeyondTheEdgeUntouched)
{
    Model m;
    const PixelPlane plane = makePlane({100, 20}, {{Channel::Gray, -1}}, 12, m);
    const PixelFormat gray = formatOf({{Channel::Gray, -1}});
    // The rows are 40 wide but the plane ends at column 100, so 30 columns hold samples and the
    // last 10 must keep the marker.
    Bytes buffer(size_t(40) * 20, kUntouched);
    getData(plane, Rect(70, 0, 110, 20), buffer.data(), 40, gray);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(buffer[size_t(y) * 40 + size_t(x)], *m.at(Channel::Gray, 70 + x, y)) << x << ", " << y;
        for (int x = 30; x < 40; ++x)
            ASSERT_EQ(buffer[size_t(y) * 40 + size_t(x)], kUntouched) << x << ", " << y;
    }
}

TEST(PlaneTransfer, GetDataConvertsBetweenTypes)
{
    struct Row {
        const char* name;
        std::vector<ChannelLayout> plane;
        PixelFormat format;
    } rows[] = {
        {"8-bit plane to 16-bit buffer", kRGB8,
         formatOf({{Channel::Red, -2}, {Channel::Green, -2}, {Channel::Blue, -2}})},
        {"8-bit plane to float buffer", kRGB8,
         formatOf({{Channel::Blue, -3}, {Channel::Green, -3}, {Channel::Red, -3}})},
        {"float plane to 8-bit buffer",
         {{Channel::Red, -3}, {Channel::Green, -3}, {Channel::Blue, -3}},
         formatOf({{Channel::Red, -1}, {Channel::Green, -1}, {Channel::Blue, -1}})},
        {"16-bit plane to mixed buffer",
         {{Channel::Gray, -2}, {Channel::Alpha, -2}},
         formatOf({{Channel::Gray, -1}, {Channel::Alpha, -3}})},
        {"channels of three types",
         {{Channel::Red, -1}, {Channel::Green, -2}, {Channel::Blue, -3}},
         formatOf({{Channel::Red, -2}, {Channel::Green, -2}, {Channel::Blue, -2}})},
    };
    // On a plane of 128 x 70 this rectangle reaches 3 columns past the left edge, 2 past the right
    // and 5 rows past the bottom, so conversion is tested together with clipping.
    const Rect rect(-3, 10, 130, 75);
    for (Row& r : rows) {
        Model m;
        const PixelPlane plane = makePlane({128, 70}, r.plane, 13, m);
        const unsigned rowStride = unsigned(rect.width() * r.format.pixelSize);
        Bytes buffer(size_t(rowStride) * size_t(rect.height()), kUntouched);
        // Expected and real buffer start from the same bytes, so areas that getData must leave
        // alone compare equal without special treatment.
        Bytes expected = buffer;
        expectGet(m, r.format, rect, rowStride, expected);
        getData(plane, rect, buffer.data(), rowStride, r.format);
        EXPECT_TRUE(sameBuffer(expected, buffer, rowStride, r.format.pixelSize)) << r.name;
    }
}

TEST(PlaneTransfer, MissingAlphaReadsAsOpaque)
{
    struct Row {
        const char* name;
        int type;
        Bytes opaque;
    } rows[] = {
        {"8-bit", -1, {255}},
        {"16-bit", -2, {0xFF, 0xFF}},
        {"float", -3, {0x00, 0x00, 0x80, 0x3F}},  // 1.0f
    };
    for (const Row& r : rows) {
        Model m;
        const PixelPlane plane = makePlane({70, 70}, kRGB8, 14, m);
        const PixelFormat f = formatOf({{Channel::Red, r.type}, {Channel::Green, r.type}, {Channel::Blue, r.type},
                                        {Channel::Alpha, r.type}});
        // The area straddles the tile border at 64 in both directions, so the opaque value is
        // needed in pieces from four tiles.
        const Rect rect(60, 60, 70, 70);
        const unsigned rowStride = unsigned(10 * f.pixelSize);
        // The buffer starts at zero, which is transparent in all three types, so an entry that was
        // skipped could not pass for opaque.
        Bytes buffer(size_t(rowStride) * 10, 0);
        getData(plane, rect, buffer.data(), rowStride, f);
        const int es = bytesOf(r.type);
        for (int p = 0; p < 100; ++p) {
            // Alpha is the fourth entry, after three samples of the same size: for floats it
            // starts at byte 12 of a 16-byte pixel.
            const unsigned char* alpha = &buffer[size_t(p) * size_t(f.pixelSize) + size_t(f.offsets[3])];
            ASSERT_EQ(std::memcmp(alpha, r.opaque.data(), size_t(es)), 0) << r.name << " pixel " << p;
        }
    }
}

TEST(PlaneTransfer, OtherMissingChannelsAndSkippedEntriesAreLeftAlone)
{
    Model m;
    const PixelPlane plane = makePlane({80, 40}, kRGB8, 15, m);
    // Cyan is missing, the second entry is skipped, Red appears twice: only its
    // first entry is written.
    const PixelFormat f = formatOf({{Channel::Red, -1}, {Channel::None, -2}, {Channel::Cyan, -1},
                                    {Channel::Blue, -1}, {Channel::Red, -1}});
    const Rect rect(30, 5, 80, 40);
    const unsigned rowStride = unsigned(rect.width() * f.pixelSize);
    Bytes buffer(size_t(rowStride) * size_t(rect.height()), kUntouched);
    Bytes expected = buffer;
    expectGet(m, f, rect, rowStride, expected);
    getData(plane, rect, buffer.data(), rowStride, f);
    EXPECT_TRUE(sameBuffer(expected, buffer, rowStride, f.pixelSize));
    // The entries start at bytes 0, 1, 3, 4 and 5 of a 6-byte pixel, as the skipped one takes two
    // bytes. Bytes 0 and 4 are therefore the ones written.
    for (size_t p = 0; p < buffer.size(); p += size_t(f.pixelSize)) {
        ASSERT_EQ(buffer[p + 1], kUntouched) << "skipped entry, pixel " << p / size_t(f.pixelSize);
        ASSERT_EQ(buffer[p + 2], kUntouched);
        ASSERT_EQ(buffer[p + 3], kUntouched) << "missing Cyan";
        ASSERT_EQ(buffer[p + 5], kUntouched) << "the second Red entry";
    }
}

TEST(PlaneTransfer, GetDataIntoAQImageLayout)
{
    Model m;
    const PixelPlane plane = makePlane({33, 17}, kRGB8, 16, m);
    // The pixels start at zero, so the 0xFF in the top byte has to come from the missing Alpha
    // being read as opaque.
    std::vector<uint32_t> argb(size_t(33) * 17, 0);
    getData(plane, Rect(0, 0, 33, 17), argb.data(), 33 * 4, PixelFormat::qrgbaFormat());
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 33; ++x) {
            // Each pixel is compared as one 32-bit value with alpha in the high byte, then red,
            // green and blue, which checks the byte order of the format against the machine's own.
            const uint32_t want = 0xFF000000u | uint32_t(*m.at(Channel::Red, x, y)) << 16 |
                                  uint32_t(*m.at(Channel::Green, x, y)) << 8 | *m.at(Channel::Blue, x, y);
            ASSERT_EQ(argb[size_t(y) * 33 + size_t(x)], want) << "at (" << x << ", " << y << ")";
        }
}

// ---------------------------------------------------------------------------
// setData

TEST(PlaneTransfer, SetDataOverRectanglesWithConversion)
{
    struct Row {
        const char* name;
        std::vector<ChannelLayout> plane;
        PixelFormat format;
        Rect rect;
    } rows[] = {
        {"same type, across tiles", kRGB8, formatOf({{Channel::Red, -1}, {Channel::Green, -1}, {Channel::Blue, -1}}),
         {10, 20, 140, 90}},
        {"8-bit into float", {{Channel::Red, -3}, {Channel::Green, -3}, {Channel::Blue, -3}},
         formatOf({{Channel::Red, -1}, {Channel::Green, -1}, {Channel::Blue, -1}}), {0, 0, 150, 100}},
        {"float into 16-bit, reaching outside", {{Channel::Gray, -2}, {Channel::Alpha, -2}},
         formatOf({{Channel::Alpha, -3}, {Channel::Gray, -3}}), {-20, 50, 170, 130}},
        {"16-bit into mixed channels", {{Channel::Red, -1}, {Channel::Green, -2}, {Channel::Blue, -3}},
         formatOf({{Channel::Blue, -2}, {Channel::Green, -2}, {Channel::Red, -2}}), {64, 0, 128, 64}},
        {"skipped and missing entries", kRGB8,
         formatOf({{Channel::Red, -1}, {Channel::None, -1}, {Channel::Cyan, -2}, {Channel::Green, -1}}),
         {5, 5, 100, 99}},
        {"outside", kRGB8, formatOf({{Channel::Red, -1}}), {150, 0, 160, 10}},
    };
    for (Row& r : rows) {
        Model m;
        PixelPlane plane = makePlane({150, 100}, r.plane, 17, m);
        const int w = r.rect.width(), h = r.rect.height();
        // Five bytes of padding per row make the stride differ from the row length, so confusing
        // the two would shift the later rows.
        const unsigned rowStride = unsigned(w * r.format.pixelSize + 5);
        Bytes buffer(size_t(rowStride) * size_t(h));
        std::mt19937 rng(18);
        for (auto& v : buffer)
            v = static_cast<unsigned char>(rng());
        // Float entries get values inside and outside 0..1 (no NaN patterns from random bytes).
        std::uniform_real_distribution<float> unit(-0.3f, 1.3f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int i = 0; i < r.format.count; ++i)
                    if (r.format.entries[i].type == -3) {
                        // The random bytes are replaced at each float entry, since raw bytes could
                        // form a NaN or a huge number. About a third of the values fall outside
                        // 0..1 and must saturate.
                        const float f = unit(rng);
                        std::memcpy(&buffer[size_t(y) * rowStride + size_t(x) * size_t(r.format.pixelSize) +
                                            size_t(r.format.offsets[i])],
                                    &f, 4);
                    }
        expectSet(m, r.format, r.rect, rowStride, buffer);
        // The model was updated from the same buffer beforehand; the order does not matter because
        // the model and the plane share no memory.
        setData(plane, r.rect, buffer.data(), rowStride, r.format);
        EXPECT_TRUE(planeMatches(m, plane)) << r.name;
        EXPECT_FALSE(plane.hasChannel(Channel::Cyan)) << r.name << ": a missing channel is not added";
    }
}

TEST(PlaneTransfer, SetDataSaturatesFloatSamples)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The values cover both sides of the range, NaN, both infinities, negative zero and two that
    // need rounding. 0.25 becomes 63.75 and then 64 in 8 bits, and 16383.75 and then 16384 in 16
    // bits.
    const std::vector<float> in = {-0.5f, 1.5f, nan, 0.5f, inf, -inf, -0.0f, 1.0f, 0.25f};
    struct Row {
        const char* name;
        int type;
        std::vector<unsigned> out;
    } rows[] = {
        {"8-bit", -1, {0, 255, 0, 128, 255, 0, 0, 255, 64}},
        {"16-bit", -2, {0, 65535, 0, 32768, 65535, 0, 0, 65535, 16384}},
    };
    for (const Row& r : rows) {
        PixelPlane plane(ChannelSet({Channel::Gray}), r.type, {int(in.size()), 1});
        setData(plane, Rect(0, 0, int(in.size()), 1), in.data(), unsigned(in.size() * 4),
                formatOf({{Channel::Gray, -3}}));
        const Model m = modelOf(plane);
        for (size_t i = 0; i < in.size(); ++i) {
            unsigned got = 0;
            // One or two bytes are copied into the low end of a zeroed integer, which gives the
            // sample's value on a little-endian machine.
            std::memcpy(&got, &m.channels.at(Channel::Gray).data[i * size_t(bytesOf(r.type))], size_t(bytesOf(r.type)));
            EXPECT_EQ(got, r.out[i]) << r.name << ": input " << in[i];
        }
    }
}

TEST(PlaneTransfer, SetDataThenGetDataRoundTripsThroughFloat)
{
    // The channels are float while the buffer is 8-bit, so each byte goes through both
    // conversions. The scaled value lies close enough to the original integer that rounding brings
    // back the same byte.
    PixelPlane plane(kRGBA, ctFloat, {100, 90});
    const PixelFormat rgba =
        formatOf({{Channel::Red, -1}, {Channel::Green, -1}, {Channel::Blue, -1}, {Channel::Alpha, -1}});
    const Rect rect(7, 3, 99, 90);
    const unsigned rowStride = unsigned(rect.width() * 4);
    Bytes written(size_t(rowStride) * size_t(rect.height()));
    std::mt19937 rng(19);
    for (auto& v : written)
        v = static_cast<unsigned char>(rng());
    setData(plane, rect, written.data(), rowStride, rgba);
    Bytes back(written.size(), 0);
    getData(plane, rect, back.data(), rowStride, rgba);
    EXPECT_TRUE(sameBuffer(written, back, rowStride, 4));
}

TEST(PlaneTransfer, SetDataNeverChangesAPlaneSharingTheChannels)
{
    struct Row {
        const char* name;
        SizeT<int> size;
        Rect rect;
    } rows[] = {
        {"whole one-tile plane", {50, 40}, {0, 0, 50, 40}},
        {"part of a one-tile plane", {50, 40}, {10, 0, 50, 40}},
        {"whole multi-tile plane", {150, 70}, {0, 0, 150, 70}},
        {"beyond a one-tile plane", {50, 40}, {-5, -5, 60, 60}},
    };
    const PixelFormat gray = formatOf({{Channel::Gray, -1}});
    for (const Row& r : rows) {
        Model m;
        PixelPlane a = makePlane(r.size, {{Channel::Gray, -1}, {Channel::Alpha, -1}}, 20, m);
        const Model before = m;
        // The copy shares the channel objects, so the write below must detach the one it changes.
        // Alpha is not in the format and has to stay shared.
        PixelPlane b(a);
        const unsigned rowStride = unsigned(r.rect.width());
        Bytes buffer(size_t(rowStride) * size_t(r.rect.height()));
        std::mt19937 rng(21);
        for (auto& v : buffer)
            v = static_cast<unsigned char>(rng());
        setData(b, r.rect, buffer.data(), rowStride, gray);
        expectSet(m, gray, r.rect, rowStride, buffer);
        // The first plane is compared with the model saved before the write; a write into the
        // shared channel would show up here.
        EXPECT_TRUE(planeMatches(before, a)) << r.name;
        EXPECT_TRUE(planeMatches(m, b)) << r.name;
        // Different addresses show that the written channel was detached, equal ones in the next
        // line that the other was not duplicated without need.
        EXPECT_NE(a.channelReadOnly(Channel::Gray), b.channelReadOnly(Channel::Gray)) << r.name;
        EXPECT_EQ(a.channelReadOnly(Channel::Alpha), b.channelReadOnly(Channel::Alpha)) << r.name;
    }
}

TEST(PlaneTransfer, SetDataOfAConstantAreaMakesConstantTiles)
{
    // The size is exactly two whole tiles, and both are covered, so no earlier samples remain that
    // would keep a tile from becoming constant.
    PixelPlane plane(ChannelSet({Channel::Gray}), ctUInt8, {128, 64});
    const Bytes flat(size_t(128) * 64, 42);
    setData(plane, Rect(0, 0, 128, 64), flat.data(), 128, formatOf({{Channel::Gray, -1}}));
    const DataChannel* gray = plane.channelReadOnly(Channel::Gray);
    EXPECT_TRUE(gray->isTileMonotone(0));
    EXPECT_TRUE(gray->isTileMonotone(1));
    EXPECT_EQ(gray->tileAt(0).get(), gray->tileAt(1).get()) << "both hold the cached constant tile";
}

// ---------------------------------------------------------------------------
// Copies between planes

TEST(PlaneTransfer, CopyRectangleAgainstModel)
{
    struct Row {
        const char* name;
        Rect rect;
        Point point;
        ChannelSet channels;
    } rows[] = {
        {"inside both", {10, 10, 90, 70}, {20, 5}, kRGB},
        {"across tiles to an unaligned point", {60, 60, 140, 100}, {3, 67}, kRGB},
        {"tile-aligned", {64, 0, 128, 64}, {0, 64}, kRGB},
        {"partly outside the destination", {0, 0, 150, 100}, {100, 80}, kRGB},
        {"negative point", {0, 0, 150, 100}, {-30, -40}, kRGB},
        {"source rectangle beyond the source", {-20, -10, 170, 120}, {0, 0}, kRGB},
        {"only one channel", {5, 5, 100, 100}, {0, 0}, ChannelSet({Channel::Green})},
        {"channel only the destination has", {0, 0, 50, 50}, {0, 0}, ChannelSet({Channel::Alpha, Channel::Red})},
        {"empty rectangle", {30, 30, 30, 60}, {0, 0}, kRGB},
        {"point puts it all outside", {0, 0, 50, 50}, {140, 0}, kRGB},
        {"no channel both hold", {0, 0, 150, 100}, {0, 0}, ChannelSet({Channel::Cyan, Channel::Alpha})},
    };
    for (const Row& r : rows) {
        Model ms, md;
        const PixelPlane src = makePlane({150, 100}, kRGB8, 22, ms);
        // The destination channels have three different types, so Red is copied as it is while
        // Green and Blue are converted. Its size also differs from the source, which makes the
        // clip at each plane separate.
        PixelPlane dst = makePlane({140, 120}, {{Channel::Red, -1}, {Channel::Green, -2}, {Channel::Blue, -3},
                                                {Channel::Alpha, -1}},
                                   23, md);
        // In the row with the point 100, 80 the destination of 140 x 120 has room for 40 x 40
        // samples, and the model takes just these.
        expectCopy(md, ms, r.channels, r.rect, r.point);
        copy(dst, src, r.channels, r.rect, r.point);
        EXPECT_TRUE(planeMatches(md, dst)) << r.name;
    }
}

TEST(PlaneTransfer, CopyWithinOnePlane)
{
    Model m;
    PixelPlane plane = makePlane({150, 100}, kRGB8, 24, m);
    // The model needs an unchanged source. Sample (10, 7) is the target of (0, 0) and also the
    // source for (20, 14), so reading from the updated model would pass on the wrong value.
    Model source = m;
    const Rect rect(0, 0, 130, 90);
    const Point point(10, 7);  // overlapping, moved down and right
    expectCopy(m, source, kRGB, rect, point);
    copy(plane, plane, kRGB, rect, point);
    EXPECT_TRUE(planeMatches(m, plane));
}

TEST(PlaneTransfer, WholePlaneCopyShares)
{
    SmartPtr<CMM::cProfile> profile = makeProfile(CMM::iccSignature('R', 'G', 'B', ' '));
    Model ms, md;
    PixelPlane src = makePlane({100, 80}, kRGB8, 25, ms);
    src.setProfile(profile);
    src.palette = new DataPalette;
    PixelPlane dst = makePlane({100, 80}, kRGB8, 26, md);
    dst.setProfile(profile);
    dst.palette = new DataPalette;

    // Size, types, channels and profile agree and the whole area is copied to the origin, so the
    // channel objects can be shared instead of copying samples.
    copy(dst, src, kRGB, Rect(0, 0, 100, 80), Point(0, 0));
    for (Channel c : kRGB)
        EXPECT_EQ(dst.channelReadOnly(c), src.channelReadOnly(c)) << int(c);
    // The two palettes were separate objects before, so equal addresses show that the destination
    // took over the one of the source.
    EXPECT_EQ(dst.palette.constData(), src.palette.constData());
    EXPECT_EQ(dst.profile.get(), profile.get());

    // Writing either afterwards leaves the other unchanged.
    const unsigned char seven = 7;
    // After sharing, this fill has to detach Red in the destination before it writes.
    fill(dst, Rect(0, 0, 10, 10), &seven, formatOf({{Channel::Red, -1}}));
    EXPECT_TRUE(planeMatches(ms, src));
    // The destination now holds the samples of the source, so its expected state is the source
    // model plus the fill, not the model it was created with.
    expectFill(ms, Channel::Red, Rect(0, 0, 10, 10), &seven);
    EXPECT_TRUE(planeMatches(ms, dst));
}

TEST(PlaneTransfer, WholePlaneShortcutConditions)
{
    // Each flag spoils one condition for sharing whole channels, and each row sets a single flag,
    // so a failure points to the condition that was ignored.
    struct Row {
        const char* name;
        bool differentProfile, paletteOnOneSide, destinationType16, destinationHasAlpha, smallerSet, moved;
    } rows[] = {
        {"different profile", true, false, false, false, false, false},
        {"palette on one side only", false, true, false, false, false, false},
        {"different common type", false, false, true, false, false, false},
        {"destination has another channel", false, false, false, true, false, false},
        {"not every channel requested", false, false, false, false, true, false},
        {"moved point", false, false, false, false, false, true},
    };
    for (const Row& r : rows) {
        Model ms, md;
        const PixelPlane src = makePlane({90, 70}, kRGB8, 27, ms);
        std::vector<ChannelLayout> dspec =
            r.destinationType16
                ? std::vector<ChannelLayout>{{Channel::Red, -2}, {Channel::Green, -2}, {Channel::Blue, -2}}
                : kRGB8;
        if (r.destinationHasAlpha)
            dspec.push_back({Channel::Alpha, -1});
        PixelPlane dst = makePlane({90, 70}, dspec, 28, md);
        if (r.differentProfile)
            dst.setProfile(makeProfile(CMM::iccSignature('R', 'G', 'B', ' ')));
        if (r.paletteOnOneSide)
            dst.palette = new DataPalette;
        // With a smaller set Blue must keep the destination's samples, which sharing the whole
        // plane would replace.
        const ChannelSet set = r.smallerSet ? ChannelSet({Channel::Red, Channel::Green}) : kRGB;
        const Rect rect(0, 0, 90, 70);
        const Point point = r.moved ? Point(1, 0) : Point(0, 0);
        expectCopy(md, ms, set, rect, point);
        copy(dst, src, set, rect, point);
        // Different addresses show that samples were copied; the comparison that follows shows
        // that the slower way gives the right result.
        EXPECT_NE(dst.channelReadOnly(Channel::Red), src.channelReadOnly(Channel::Red)) << r.name;
        EXPECT_TRUE(planeMatches(md, dst)) << r.name;
        // The destination has a palette afterwards exactly if it had one before, so a copy of
        // samples neither adds nor removes it.
        EXPECT_EQ(dst.palette.isNull(), !r.paletteOnOneSide) << r.name << ": the palette is not taken over";
    }
}

// A copy whose source reaches outside the source plane writes only what the
// source has; the rest of the destination keeps its samples, whether or not
// the destination's channel was shared with another plane.
TEST(PlaneTransfer, CopyResultDoesNotDependOnSharing)
{
    struct Row {
        const char* name;
        Rect rect;
        Point point;
    } rows[] = {
        {"source smaller than the destination", {0, 0, 120, 90}, {0, 0}},
        {"source shifted off its plane", {-10, -10, 110, 80}, {0, 0}},
        {"source offset at an inner point", {20, 10, 140, 100}, {0, 0}},
    };
    for (const Row& r : rows) {
        Model ms, md;
        // Source 100 x 80, destination 120 x 90: every row's destination area is the
        // whole destination, but the source covers only part of it.
        const PixelPlane src = makePlane({100, 80}, kRGB8, 29, ms);
        const PixelPlane original = makePlane({120, 90}, kRGB8, 30, md);
        // In the last row the source has columns 20..100 and rows 10..80, so 80 x 70 samples
        // arrive and the rest of the 120 x 90 destination keeps its own.
        expectCopy(md, ms, kRGB, r.rect, r.point);

        PixelPlane unshared(original);
        // Asking for write access detaches each channel. The pointer returned is not needed.
        for (Channel c : kRGB)
            unshared.channelReadWrite(c);  // its own channel objects
        copy(unshared, src, kRGB, r.rect, r.point);
        EXPECT_TRUE(planeMatches(md, unshared)) << r.name << ": unshared destination";

        PixelPlane shared(original);
        // Here the channels are still shared. Replacing them with new ones would be right only if
        // each sample were overwritten, which is not so in any of the rows.
        copy(shared, src, kRGB, r.rect, r.point);
        EXPECT_TRUE(planeMatches(md, shared)) << r.name << ": shared destination";
        EXPECT_TRUE(planeMatches(modelOf(original), original));

        Model before = modelOf(original);
        PixelPlane sharedRegion(original);
        // The region form wants an offset, so the corner is subtracted from the point: a corner at
        // -10, -10 and the point 0, 0 give the offset 10, 10.
        copy(sharedRegion, src, kRGB, regionOf({r.rect}), r.point - r.rect.topLeft());
        EXPECT_TRUE(planeMatches(md, sharedRegion)) << r.name << ": region form";
        EXPECT_TRUE(planeMatches(before, original)) << r.name << ": the sharing plane is untouched";
    }
}

TEST(PlaneTransfer, CopyThatOverwritesEverythingReplacesASharedChannel)
{
    Model ms, md;
    const PixelPlane src = makePlane({120, 90}, kRGB8, 31, ms);
    const PixelPlane original = makePlane({100, 80}, {{Channel::Red, -1}, {Channel::Green, -1}}, 32, md);
    const Model before = md;
    PixelPlane dst(original);
    // The rectangle is 100 x 80, lies inside the source and covers the whole destination, so no
    // old sample has to survive. Blue is requested but missing from the destination and is
    // therefore ignored.
    copy(dst, src, kRGB, Rect(10, 5, 110, 85), Point(0, 0));
    expectCopy(md, ms, kRGB, Rect(10, 5, 110, 85), Point(0, 0));
    EXPECT_TRUE(planeMatches(md, dst));
    EXPECT_TRUE(planeMatches(before, original));
    // The two planes shared Red until the copy, so the destination must now hold a channel object
    // of its own.
    EXPECT_NE(dst.channelReadOnly(Channel::Red), original.channelReadOnly(Channel::Red));
}

TEST(PlaneTransfer, CopyRegionAgainstModel)
{
    const Region region = regionOf({{0, 0, 40, 30}, {50, 20, 130, 70}, {10, 80, 150, 100}});
    struct Row {
        const char* name;
        Point offset;
    } rows[] = {
        {"no offset", {0, 0}},
        {"positive offset", {13, 7}},
        {"negative offset", {-40, -20}},
        {"all outside", {500, 0}},
    };
    for (const Row& r : rows) {
        Model ms, md;
        const PixelPlane src = makePlane({150, 100}, kRGB8, 33, ms);
        PixelPlane dst = makePlane({140, 110}, {{Channel::Red, -2}, {Channel::Green, -1}, {Channel::Blue, -3}}, 34, md);
        // Each rectangle is placed at its own corner plus the offset. With -40, -20 the first one,
        // 40 x 30 at the origin, ends at column 0 and contributes nothing.
        for (const Rect& rect : region)
            expectCopy(md, ms, kRGB, rect, rect.topLeft() + r.offset);
        copy(dst, src, kRGB, region, r.offset);
        EXPECT_TRUE(planeMatches(md, dst)) << r.name;
    }
}

TEST(PlaneTransfer, CopyOneRectangleRegionOfTheWholePlaneShares)
{
    Model ms, md;
    const PixelPlane src = makePlane({100, 80}, kRGB8, 35, ms);
    PixelPlane dst = makePlane({100, 80}, kRGB8, 36, md);
    // A region of one rectangle that covers the plane, with no offset, has to take the same
    // shortcut as the rectangle form, which the equal addresses confirm.
    copy(dst, src, kRGB, regionOf({{0, 0, 100, 80}}), Point(0, 0));
    for (Channel c : kRGB)
        EXPECT_EQ(dst.channelReadOnly(c), src.channelReadOnly(c)) << int(c);
}

// ---------------------------------------------------------------------------
// Copies from a single channel

TEST(PlaneTransfer, CopyFromAChannelInSourceCoordinates)
{
    Model ms, md;
    PixelPlane srcPlane = makePlane({100, 100}, {{Channel::Gray, -2}}, 37, ms);
    const DataChannel& source = *srcPlane.channelReadOnly(Channel::Gray);
    PixelPlane dst = makePlane({120, 90}, {{Channel::Alpha, -1}, {Channel::Red, -1}}, 38, md);
    const Region region = regionOf({{0, 0, 50, 50}, {60, 10, 100, 100}, {-10, 90, 30, 120}});
    const Point offset(15, -5);
    Model sourceAsAlpha;
    sourceAsAlpha.size = ms.size;
    // expectCopy pairs channels by name, so the Gray samples are entered under Alpha to stand for
    // a copy into a channel of another name.
    sourceAsAlpha.channels[Channel::Alpha] = ms.channels[Channel::Gray];
    for (const Rect& r : region)
        expectCopy(md, sourceAsAlpha, ChannelSet({Channel::Alpha}), r, r.topLeft() + offset);
    // The offset is added to source coordinates: the rectangle at the origin lands at 15, -5 and
    // loses its first five rows, and the last one also reaches outside the source.
    copy(dst, source, Channel::Alpha, region, offset);
    EXPECT_TRUE(planeMatches(md, dst));

    const Model before = modelOf(dst);
    // The destination has no Mask, so the call must leave the plane as it is. The model is read
    // from the plane just before for this comparison.
    copy(dst, source, Channel::Mask, region, offset);
    EXPECT_FALSE(dst.hasChannel(Channel::Mask)) << "a missing channel is not added";
    EXPECT_TRUE(planeMatches(before, dst));
}

TEST(PlaneTransfer, CopyFromAChannelInDestinationCoordinates)
{
    Model ms, md;
    PixelPlane srcPlane = makePlane({100, 100}, {{Channel::Gray, -1}}, 39, ms);
    const DataChannel& source = *srcPlane.channelReadOnly(Channel::Gray);
    PixelPlane dst = makePlane({120, 90}, {{Channel::Gray, -3}}, 40, md);
    const Region region = regionOf({{0, 0, 64, 64}, {70, 0, 120, 90}, {0, 70, 60, 90}});
    const Point offset(30, -20);
    for (const Rect& r : region) {
        // Destination coordinates are turned back by subtracting the offset. The first rectangle
        // comes from -30, 20 to 34, 84, so its first 30 columns have no source and keep their
        // samples.
        const Rect source_(r.left - offset.x, r.top - offset.y, r.right - offset.x, r.bottom - offset.y);
        expectCopy(md, ms, ChannelSet({Channel::Gray}), source_, r.topLeft());
    }
    copy(dst, region, source, Channel::Gray, offset);
    EXPECT_TRUE(planeMatches(md, dst));

    copy(dst, region, source, Channel::Alpha, offset);
    EXPECT_FALSE(dst.hasChannel(Channel::Alpha));
}

TEST(PlaneTransfer, CopyFromAChannelTheDestinationAlreadyHolds)
{
    Model m;
    PixelPlane plane = makePlane({150, 90}, {{Channel::Gray, -1}}, 41, m);
    Model source = m;
    // This points into the plane that is about to be written. The copy has to hold on to the old
    // samples, as source and target areas overlap.
    const DataChannel* own = plane.channelReadOnly(Channel::Gray);
    const Point offset(9, 4);
    const Region region = regionOf({{0, 0, 140, 85}});
    // The unchanged copy of the model serves as the source, since the result has to be as if all
    // samples were read before the first was written.
    expectCopy(m, source, ChannelSet({Channel::Gray}), region[0], region[0].topLeft() + offset);
    copy(plane, *own, Channel::Gray, region, offset);
    EXPECT_TRUE(planeMatches(m, plane));
}

TEST(PlaneTransfer, WholeChannelCopyIntoASharedPlane)
{
    // The source channel is smaller than the plane: a shared destination must not
    // be replaced by zeros where the source has nothing.
    Model ms, md;
    PixelPlane srcPlane = makePlane({60, 50}, {{Channel::Gray, -1}}, 42, ms);
    const PixelPlane original = makePlane({100, 80}, {{Channel::Gray, -1}}, 43, md);
    // The region covers the whole plane, which invites replacing the shared channel outright, yet
    // the source fills just 60 x 50 of it.
    const Region whole = regionOf({{0, 0, 100, 80}});
    expectCopy(md, ms, ChannelSet({Channel::Gray}), whole[0], Point(0, 0));

    PixelPlane shared(original);
    copy(shared, *srcPlane.channelReadOnly(Channel::Gray), Channel::Gray, whole, Point(0, 0));
    EXPECT_TRUE(planeMatches(md, shared)) << "source coordinates";

    // A second copy of the original starts out shared again, as the first one was detached by the
    // call above.
    PixelPlane shared2(original);
    copy(shared2, whole, *srcPlane.channelReadOnly(Channel::Gray), Channel::Gray, Point(0, 0));
    EXPECT_TRUE(planeMatches(md, shared2)) << "destination coordinates";
}

// ---------------------------------------------------------------------------
// Copies over dirty records

TEST(PlaneTransfer, CopyOverDirtyRecord)
{
    Model ms, md;
    const PixelPlane src = makePlane({150, 100}, {{Channel::Red, -1}, {Channel::Green, -1}, {Channel::Blue, -1},
                                                  {Channel::Alpha, -1}, {Channel::UserType0, -1}},
                                     44, ms);
    PixelPlane dst = makePlane({150, 100}, {{Channel::Red, -1}, {Channel::Green, -2}, {Channel::Blue, -1},
                                            {Channel::Alpha, -1}, {Channel::UserType0, -1}},
                               45, md);
    ChannelsDirty dirty;
    dirty.AddRect(ChannelSet({Channel::Red, Channel::Green}), Rect(10, 10, 80, 60));
    dirty.AddRect(ChannelSet({Channel::Alpha}), Rect(100, 50, 160, 110));
    // The user channel is marked over the whole plane to show that a mark alone does not get it
    // copied by this function.
    dirty.AddRect(ChannelSet({Channel::UserType0}), Rect(0, 0, 150, 100));
    const Point offset(5, 3);
    for (Channel c : {Channel::Red, Channel::Green, Channel::Alpha})
        for (const Rect& r : dirty[c]) {
            // The record is in destination coordinates, so the offset is subtracted to find the
            // source: the rectangle at 10, 10 is read from 5, 7.
            const Rect s(r.left - offset.x, r.top - offset.y, r.right - offset.x, r.bottom - offset.y);
            expectCopy(md, ms, ChannelSet({c}), s, r.topLeft());
        }
    copy(dst, dirty, src, offset);
    EXPECT_TRUE(planeMatches(md, dst)) << "Blue and the user channel are left alone";
}

// ---------------------------------------------------------------------------
// Fills

TEST(PlaneTransfer, FillRectangleConvertsTheValue)
{
    // Red is listed twice with different values; the first entry, 1.25, is the one that counts.
    // Alpha has a value but no channel in the plane, and Green, which is not listed, keeps its
    // samples.
    const PixelFormat f = formatOf({{Channel::Blue, -3}, {Channel::Red, -3}, {Channel::Alpha, -3}, {Channel::Red, -3}});
    const float value[4] = {0.5f, 1.25f, -1.0f, 0.0f};
    struct Row {
        const char* name;
        Rect rect;
    } rows[] = {
        {"inside", {10, 10, 60, 40}},
        {"whole plane", {0, 0, 130, 70}},
        {"beyond the plane", {-10, 30, 200, 200}},
        {"outside", {200, 0, 210, 10}},
        {"empty", {5, 5, 5, 5}},
    };
    for (const Row& r : rows) {
        // The model is filled with values already converted to each channel's type, since
        // expectFill copies bytes and does not convert.
        Model m;
        PixelPlane plane = makePlane({130, 70}, {{Channel::Red, -1}, {Channel::Green, -1}, {Channel::Blue, -2}}, 46, m);
        const unsigned char red = 255;  // 1.25 saturates
        const uint16_t blue = 32768;    // 0.5 * 65535 rounds half to even
        expectFill(m, Channel::Red, r.rect, &red);
        expectFill(m, Channel::Blue, r.rect, reinterpret_cast<const unsigned char*>(&blue));
        fill(plane, r.rect, value, f);
        EXPECT_TRUE(planeMatches(m, plane)) << r.name;
        EXPECT_FALSE(plane.hasChannel(Channel::Alpha)) << r.name;
    }
}

TEST(PlaneTransfer, FillWithNullValueGivesZeros)
{
    Model m;
    PixelPlane plane = makePlane({100, 100}, kRGB8, 47, m);
    // Blue is float in the format and 8-bit in the plane. Without a value there is nothing to
    // convert, and zero bytes are expected whatever the types are.
    const PixelFormat f = formatOf({{Channel::Red, -1}, {Channel::Blue, -3}});
    fill(plane, Rect(20, 20, 90, 95), nullptr, f);
    expectFill(m, Channel::Red, Rect(20, 20, 90, 95), nullptr);
    expectFill(m, Channel::Blue, Rect(20, 20, 90, 95), nullptr);
    EXPECT_TRUE(planeMatches(m, plane));

    const Region region = regionOf({{0, 0, 10, 10}, {50, 0, 100, 10}});
    // The second fill works on the plane left by the first, and the model is carried on in the
    // same way.
    fill(plane, region, nullptr, f);
    for (const Rect& r : region) {
        expectFill(m, Channel::Red, r, nullptr);
        expectFill(m, Channel::Blue, r, nullptr);
    }
    EXPECT_TRUE(planeMatches(m, plane));
}

TEST(PlaneTransfer, FillOfASharedPlane)
{
    const unsigned char nine = 9;
    const PixelFormat gray = formatOf({{Channel::Gray, -1}});

    Model m;
    const PixelPlane original = makePlane({100, 70}, {{Channel::Gray, -1}}, 48, m);
    const Model before = m;

    PixelPlane whole(original);
    // The fill covers the whole plane, so no old sample is needed, but the channel is still shared
    // and must not be written in place.
    fill(whole, Rect(0, 0, 100, 70), &nine, gray);
    EXPECT_NE(whole.channelReadOnly(Channel::Gray), original.channelReadOnly(Channel::Gray));
    Model all = m;
    expectFill(all, Channel::Gray, Rect(0, 0, 100, 70), &nine);
    EXPECT_TRUE(planeMatches(all, whole));
    EXPECT_TRUE(planeMatches(before, original));

    PixelPlane part(original);
    // Here the samples around the rectangle must be carried over when the channel is detached, and
    // the original must stay as it was.
    fill(part, Rect(10, 10, 60, 60), &nine, gray);
    Model some = m;
    expectFill(some, Channel::Gray, Rect(10, 10, 60, 60), &nine);
    EXPECT_TRUE(planeMatches(some, part));
    EXPECT_TRUE(planeMatches(before, original));
}

TEST(PlaneTransfer, FillRegionAndDirtyRecord)
{
    const uint16_t value[3] = {1000, 2000, 3000};  // Red, Alpha, Green
    const PixelFormat f = formatOf({{Channel::Red, -2}, {Channel::Alpha, -2}, {Channel::Green, -2}});
    {
        Model m;
        PixelPlane plane =
            makePlane({120, 100}, {{Channel::Red, -2}, {Channel::Green, -1}, {Channel::Alpha, -2}}, 49, m);
        const Region region = regionOf({{-10, -10, 30, 30}, {40, 50, 200, 70}});
        fill(plane, region, value, f);
        // The Green channel is 8-bit, so its 16-bit value is rounded: 3127 / 257 gives 12.
        const unsigned char green = uint8_t((3000 + 127) / 257);
        for (const Rect& r : region) {
            expectFill(m, Channel::Red, r, reinterpret_cast<const unsigned char*>(&value[0]));
            expectFill(m, Channel::Alpha, r, reinterpret_cast<const unsigned char*>(&value[1]));
            expectFill(m, Channel::Green, r, &green);
        }
        EXPECT_TRUE(planeMatches(m, plane)) << "region";
    }
    {
        Model m;
        PixelPlane plane =
            makePlane({120, 100}, {{Channel::Red, -2}, {Channel::Green, -2}, {Channel::Alpha, -2}}, 50, m);
        ChannelsDirty dirty;
        // Only Red is named here, and the model below nevertheless expects Green over the same
        // rectangle.
        dirty.AddRect(ChannelSet({Channel::Red}), Rect(0, 0, 50, 50));
        dirty.AddRect(ChannelSet({Channel::Alpha}), Rect(60, 60, 100, 100));
        // The colour region is shared: Green is filled too, since the channels
        // come from the format.
        fill(plane, dirty, value, f);
        // Each channel takes the value at its place in the format, so Green uses the third one,
        // and Alpha is filled over its own rectangle instead of the colour one.
        expectFill(m, Channel::Red, Rect(0, 0, 50, 50), reinterpret_cast<const unsigned char*>(&value[0]));
        expectFill(m, Channel::Green, Rect(0, 0, 50, 50), reinterpret_cast<const unsigned char*>(&value[2]));
        expectFill(m, Channel::Alpha, Rect(60, 60, 100, 100), reinterpret_cast<const unsigned char*>(&value[1]));
        EXPECT_TRUE(planeMatches(m, plane)) << "dirty record";
    }
}

TEST(PlaneTransfer, UnconvertibleEntryIsSkippedWithAMessage)
{
    // The user channel has samples of 3 bytes while the format below gives it 2, a pair with no
    // conversion. Gray is there to show that other channels are not affected.
    Model m;
    PixelPlane plane = makePlane({20, 20}, {{Channel::UserType0, 3}, {Channel::Gray, -1}}, 51, m);
    const Model before = modelOf(plane);
    const PixelFormat f = formatOf({{Channel::UserType0, 2}});
    const unsigned char value[2] = {1, 2};
    // Messages are captured from here on, so the one found below was produced by the fill.
    OmbriTest::LogCapture log;
    fill(plane, Rect(0, 0, 20, 20), value, f);
    EXPECT_TRUE(planeMatches(before, plane));
    EXPECT_FALSE(log.criticals().isEmpty());

    Bytes buffer(size_t(20) * 20 * 2, kUntouched);
    // The two other directions must skip the entry as well: getData leaves the marker bytes in the
    // buffer, and setData leaves the plane unchanged.
    getData(plane, Rect(0, 0, 20, 20), buffer.data(), 40, f);
    for (unsigned char v : buffer)
        ASSERT_EQ(v, kUntouched);
    setData(plane, Rect(0, 0, 20, 20), buffer.data(), 40, f);
    EXPECT_TRUE(planeMatches(before, plane));
}

// ---------------------------------------------------------------------------
// Profiles

TEST(PlaneTransfer, IsCompatible)
{
    const uint32_t rgb = CMM::iccSignature('R', 'G', 'B', ' ');
    const uint32_t cmyk = CMM::iccSignature('C', 'M', 'Y', 'K');
    const uint32_t gray = CMM::iccSignature('G', 'R', 'A', 'Y');
    const uint32_t lab = CMM::iccSignature('L', 'a', 'b', ' ');
    // A plane goes with a profile if it holds the colour channels of the profile's space, with or
    // without Alpha. Alpha alone or an incomplete set fails, Indexed goes with RGB, and a plane
    // without area or a null profile is accepted.
    struct Row {
        const char* name;
        ChannelSet channels;
        SizeT<int> size;
        bool withProfile;
        uint32_t space;
        bool compatible;
    } rows[] = {
        {"RGB with RGB", kRGBA, {4, 4}, true, rgb, true},
        {"RGB with CMYK", kRGB, {4, 4}, true, cmyk, false},
        {"CMYK with CMYK", ChannelSet::standardChannels(ColorSpace::CMYK, false), {4, 4}, true, cmyk, true},
        {"Gray with Gray", ChannelSet({Channel::Gray, Channel::Alpha}), {4, 4}, true, gray, true},
        {"Gray with RGB", ChannelSet({Channel::Gray}), {4, 4}, true, rgb, false},
        {"Lab with Lab", ChannelSet::standardChannels(ColorSpace::Lab, false), {4, 4}, true, lab, true},
        {"Indexed with RGB", ChannelSet({Channel::Indexed}), {4, 4}, true, rgb, true},
        {"Alpha only with RGB", ChannelSet({Channel::Alpha}), {4, 4}, true, rgb, false},
        {"Alpha only with Gray", ChannelSet({Channel::Alpha}), {4, 4}, true, gray, false},
        {"incomplete RGB", ChannelSet({Channel::Red, Channel::Green}), {4, 4}, true, rgb, false},
        {"0 x 0 plane", ChannelSet({Channel::Alpha}), {0, 0}, true, cmyk, true},
        {"null profile", ChannelSet({Channel::Alpha}), {4, 4}, false, 0, true},
    };
    for (const Row& r : rows) {
        const PixelPlane plane(r.channels, ctUInt8, r.size);
        // The rows without a profile pass a null pointer, and their colour space entry is not
        // used.
        const SmartPtr<CMM::cProfile> profile = r.withProfile ? makeProfile(r.space) : SmartPtr<CMM::cProfile>();
        EXPECT_EQ(isCompatible(plane, profile), r.compatible) << r.name;
    }
}

} // namespace PlaneTransferTestFile
