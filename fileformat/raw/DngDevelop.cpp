// The development side of the DNG file record: the white measured from the
// image, the tone table, the shot's white point with the blended hue and
// saturation map, the conversion to linear ProPhoto RGB with the maps, and the
// answers about sizes, "STD" and embedded previews.

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <optional>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/MetaDataNodes.h"
#include "fileformat/raw/DngFileStruct.h"
#include "fileformat/rawdev/RawFunctions.h"
#include "fileformat/rawdev/SensorColor.h"
#include "fileformat/tiffmeta/ImageListItem.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

namespace {

// Samples of a tile lie 64 to a row. HueSatMapProcessor::Process computes its indices from this,
// so it must agree with the tiles of DataChannel.
constexpr int kDngTileSide = 64;
constexpr unsigned kDngBins = 65536;

// The histogram bin of a linear sample: negative and NaN samples count in bin
// 0, anything past the top in the top bin.
inline unsigned dngBinOf(float v, float scale)
{
    // Rounds to the nearest bin: 0.5 at scale 65535 gives 32767.5 + 0.5, bin 32768. Both ends are
    // settled before the cast, which is undefined for values outside the range of unsigned.
    const float b = v * scale + 0.5f;
    // The negated test is also true for NaN, which a plain b < 1 would let through.
    if (!(b >= 1.0f))
        return 0;
    if (b >= float(kDngBins - 1))
        return kDngBins - 1;
    return unsigned(b);
}

// A map is usable when its divisions give as many entries as it holds and it
// has the two saturation columns every lookup reads.
bool dngMapUsable(const int32_t dims[3], const std::vector<HSBModify>& map)
{
    if (map.empty() || dims[0] < 1 || dims[1] < 2 || dims[2] < 1)
        return false;
    // The processor indexes a bare pointer and does not know the map's length; this equality is
    // what keeps its reads inside. A 90 x 30 x 1 map must hold 2700 entries.
    return uint64_t(dims[0]) * uint64_t(dims[1]) * uint64_t(dims[2]) == map.size();
}

void dngApplyMap(PixelPlane& plane, const int32_t dims[3], const std::vector<HSBModify>& map)
{
    // A missing or inconsistent map leaves the plane as it is, so callers need no test of their
    // own.
    if (!dngMapUsable(dims, map))
        return;
    HueSatMapProcessor processor;
    processor.Init(plane, dims[0], dims[1], dims[2], map.data());
    processor.Process(RectT<int>(0, 0, plane.size.width, plane.size.height));
}

} // namespace

// ------------------------------------------------------------------ white level

template <class Functor>
void DngFileStruct::measureWhite(const PixelPlane& plane, unsigned channels, unsigned perPixel)
{
    // The functor names the channel of component k at a site. With perPixel 1 a mosaic site counts
    // for its own colour alone; with 3 or 4 each component of the pixel counts.
    const Functor colour(cfaPattern);
    // The histograms are members that settleWhite reads next; they are refilled with zeros so that
    // a second measurement does not add to the first.
    histograms.resize(channels);
    for (std::vector<unsigned>& h : histograms)
        h.assign(kDngBins, 0u);

    const PixelFormat format(plane.channelSet(cfColor), ctFloat);
    // The plane may hold fewer colour channels than asked for. The row buffer is laid out by
    // `present`, and a channel number beyond it is skipped below.
    const unsigned present = unsigned(format.count);
    const int width = plane.size.width;
    const int height = plane.size.height;
    // Float files hold samples where 1.0 is white whatever WhiteLevel says;
    // integer files are binned on their own scale.
    const float scale = SampleFormat == 3 ? float(kDngBins - 1) : float(whiteLevel);
    if (present > 0 && width > 0 && height > 0) {
        std::vector<float> row(size_t(width) * present, 0.0f);
        const unsigned pitch = unsigned(size_t(width) * present * sizeof(float));
        for (int y = 0; y < height; ++y) {
            getData(plane, RectT<int>(0, y, width, y + 1), row.data(), pitch, format);
            const float* px = row.data();
            for (int x = 0; x < width; ++x, px += present)
                for (unsigned k = 0; k < perPixel; ++k) {
                    const unsigned ch = colour(uint32_t(x), uint32_t(y), uint8_t(k));
                    if (ch < channels && ch < present)
                        ++histograms[ch][dngBinOf(px[ch], scale)];
                }
        }
    }

    settleWhite(channels);
}

// Turns each channel's histogram into a level and divides by the highest: levels 30000, 60000 and
// 45000 give neutrals 0.5, 1.0 and 0.75. When no channel measured anything, top is 0, the division
// is skipped, and the entries autoNeutral already had remain. The result replaces asShotNeutral
// only if automatic white balance is on and each entry is above 0.
void DngFileStruct::settleWhite(unsigned channels)
{
    std::vector<unsigned> levels(channels, 0u);
    unsigned top = 0;
    for (unsigned ch = 0; ch < channels; ++ch) {
        uint64_t total = 0;
        for (unsigned v : histograms[ch])
            total += v;
        // The total is summed in 64 bits and capped, since GetMaximum is given it as a 32-bit
        // count.
        levels[ch] = GetMaximum(histograms[ch], unsigned(std::min<uint64_t>(total, 0xFFFFFFFFu)));
        top = std::max(top, levels[ch]);
    }
    autoNeutral.resize(channels, 1.0);
    if (top != 0)
        for (unsigned ch = 0; ch < channels; ++ch)
            autoNeutral[ch] = double(levels[ch]) / double(top);
    // A channel that measured nothing would give a white balance of 1000.
    const bool usable = std::all_of(autoNeutral.begin(), autoNeutral.end(), [](double v) { return v > 0.0; });
    if (UseAutoWhiteBalance && usable)
        asShotNeutral = autoNeutral;
}

// In these wrappers the first number is the count of histograms and the second the components
// counted per site: 3, 3 for full colour pixels, 3, 1 for a three-colour mosaic, 4, 1 for a
// four-colour one.
void DngFileStruct::MaximumRGB(const PixelPlane& plane) { measureWhite<SensorColor3>(plane, 3, 3); }
void DngFileStruct::MaximumRGBA(const PixelPlane& plane) { measureWhite<SensorColor3>(plane, 4, 4); }
void DngFileStruct::MaximumEXR(const PixelPlane& plane) { measureWhite<SensorColorEXR>(plane, 3, 1); }
void DngFileStruct::MaximumGCMY(const PixelPlane& plane) { measureWhite<SensorColor>(plane, 4, 1); }
void DngFileStruct::MaximumCFA6x6(const PixelPlane& plane) { measureWhite<SensorColor6x6>(plane, 3, 1); }
void DngFileStruct::MaximumMono(const PixelPlane& plane) { measureWhite<SensorColor3>(plane, 1, 1); }
void DngFileStruct::MaximumStaggeredCFA(const PixelPlane& plane) { measureWhite<SensorColor2>(plane, 3, 1); }
void DngFileStruct::MaximumCFA(const PixelPlane& plane) { measureWhite<SensorColor>(plane, 3, 1); }

// A reduced pixel holds, per channel, the value of a site of its cell or 0
// when no site carried that colour: only carried channels are counted, at the
// value the pixel holds. The cell of pixel (X, Y) is the one the reduced
// readers fold (columns 2X, 2X + 1 of rows 2Y, 2Y + 1; the staggered layout
// columns 2X to 2X + 3 of row 2Y).
template <class Functor>
void DngFileStruct::measureReducedWhite(const PixelPlane& plane, unsigned channels)
{
    // The functor is asked about sites of the full-size image here, not about the reduced pixels
    // that the loops walk over.
    const Functor colour(cfaPattern);
    histograms.resize(channels);
    for (std::vector<unsigned>& h : histograms)
        h.assign(kDngBins, 0u);
    const PixelFormat format(plane.channelSet(cfColor), ctFloat);
    const unsigned present = unsigned(format.count);
    const int width = plane.size.width;
    const int height = plane.size.height;
    const float scale = SampleFormat == 3 ? float(kDngBins - 1) : float(whiteLevel);
    const bool staggered = cfaLayout == 2;
    if (present > 0 && width > 0 && height > 0) {
        std::vector<float> row(size_t(width) * present, 0.0f);
        const unsigned pitch = unsigned(size_t(width) * present * sizeof(float));
        for (int y = 0; y < height; ++y) {
            getData(plane, RectT<int>(0, y, width, y + 1), row.data(), pitch, format);
            const float* px = row.data();
            for (int x = 0; x < width; ++x, px += present) {
                // One bit per channel found in the cell. Pixel (3, 2) covers columns 6 and 7 of
                // rows 4 and 5, or in the staggered layout columns 6 to 9 of row 4. A channel
                // whose bit stays clear is left out, as its placeholder 0 would count as a dark
                // sample.
                unsigned carried = 0;
                const uint32_t x0 = 2u * uint32_t(x), y0 = 2u * uint32_t(y);
                for (uint32_t j = 0; j < (staggered ? 4u : 2u); ++j) {
                    // The cell of the last pixel can reach past the image's right edge; columns
                    // there carry no sample.
                    if (x0 + j >= ImageWidth)
                        break;
                    // The mask keeps the shift below 32, beyond which shifting a 32-bit value is
                    // undefined.
                    carried |= 1u << (colour(x0 + j, y0, 0) & 31u);
                    if (!staggered)
                        carried |= 1u << (colour(x0 + j, y0 + 1, 0) & 31u);
                }
                for (unsigned ch = 0; ch < channels && ch < present; ++ch)
                    if (carried & (1u << ch))
                        ++histograms[ch][dngBinOf(px[ch], scale)];
            }
        }
    }
    settleWhite(channels);
}

void DngFileStruct::ReducedMaximumGCMY(const PixelPlane& plane) { measureReducedWhite<SensorColor>(plane, 4); }
void DngFileStruct::ReducedMaximum6x6(const PixelPlane& plane) { measureReducedWhite<SensorColor6x6>(plane, 3); }

void DngFileStruct::MeasureWhiteLevel(const PixelPlane& plane)
{
    // The first match decides, so the order matters: three or four samples per pixel overrule the
    // layout flags, and the plain mosaic is what remains.
    if (SamplesPerPixel == 3)
        MaximumRGB(plane);
    else if (SamplesPerPixel == 4)
        MaximumRGBA(plane);
    else if (exrLayout)
        MaximumEXR(plane);
    else if (fourColor)
        MaximumGCMY(plane);
    else if (xTransLayout)
        MaximumCFA6x6(plane);
    else if (Monochrome)
        MaximumMono(plane);
    else if (cfaLayout == 2)
        MaximumStaggeredCFA(plane);
    else
        MaximumCFA(plane);
}

// ------------------------------------------------------------------ tone table

void DngFileStruct::BuildToneCurve()
{
    // The divisor is -ln 2, so the first term is -log2(exposureScale): a scale of 0.5 counts as +1
    // stop and 0.25 as +2, to which the baseline is added.
    const double exposure = std::log(exposureScale) / -0.6931471805599453 + baselineExposure;
    const raw_function_exposure_tone tone(exposure);

    // The profile's curve is taken whole or not at all: at least two points, coordinates from 0 to
    // 1 and x strictly rising. A repeated x would give the spline a span of zero length, and NaN
    // fails the comparisons.
    bool usable = ProfileToneCurve.size() >= 2;
    for (size_t i = 0; usable && i < ProfileToneCurve.size(); ++i) {
        const float x = ProfileToneCurve[i].first, y = ProfileToneCurve[i].second;
        usable = x >= 0.0f && x <= 1.0f && y >= 0.0f && y <= 1.0f && (i == 0 || x > ProfileToneCurve[i - 1].first);
    }
    raw_spline_solver spline;
    if (usable) {
        for (const auto& p : ProfileToneCurve)
            spline.Add(double(p.first), double(p.second));
        spline.Solve();
    }
    // Without a usable profile curve, toneFunction comes next if it is set, then the built-in
    // default.
    const raw_1d_function& curve =
        usable ? static_cast<const raw_1d_function&>(spline)
               : (toneFunction ? *toneFunction : raw_tone_curve_default::Get());
    const raw_1d_concatenate rendering(tone, curve);
    toneTable.Initialize(rendering);
}

// ------------------------------------------------------------------ colour

void DngFileStruct::PreTransform()
{
    CameraSensor::PreTransform();

    // Emptied first, so that a file without map data ends with no map and dngApplyMap skips it,
    // even after an earlier call had filled one.
    HueSatMap.clear();
    const size_t n = HueSatMapData1.size();
    if (n == 0)
        return;
    const double t1 = temperature1, t2 = temperature2;
    // A blend needs two maps and two different positive temperatures; otherwise the first map
    // serves alone. This also keeps zeros out of the divisions below.
    if (HueSatMapData2.size() < n || t1 == t2 || t1 <= 0.0 || t2 <= 0.0) {
        HueSatMap = HueSatMapData1;
        return;
    }
    const double lo = std::min(t1, t2), hi = std::max(t1, t2);
    const double T = double(colorTempAsShot);
    double f;
    // f is the weight of the lower temperature's map, linear in 1 / T and held at 1 or 0 outside
    // the range. Between 2500 and 5000, T = 4000 gives (0.00025 - 0.0002) / (0.0004 - 0.0002) =
    // 0.25, where a blend linear in T would give 0.4.
    if (T <= lo)
        f = 1.0;
    else if (T >= hi)
        f = 0.0;
    else
        f = (1.0 / T - 1.0 / hi) / (1.0 / lo - 1.0 / hi);
    // The first map need not belong to the lower temperature. With t1 = 5000 and t2 = 2500 the
    // 0.25 above becomes 0.75 for the first map.
    const double c = t1 <= t2 ? f : 1.0 - f;
    HueSatMap.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const HSBModify& a = HueSatMapData1[i];
        const HSBModify& b = HueSatMapData2[i];
        HueSatMap[i].hueShift = float(double(a.hueShift) * c + double(b.hueShift) * (1.0 - c));
        HueSatMap[i].satScale = float(double(a.satScale) * c + double(b.satScale) * (1.0 - c));
        HueSatMap[i].valScale = float(double(a.valScale) * c + double(b.valScale) * (1.0 - c));
    }
}

void DngFileStruct::Transform(PixelPlane& plane)
{
    const ChannelSet colours = plane.channelSet(cfColor);
    std::vector<Channel> ids;
    for (auto it = colours.begin(); it != colours.end(); ++it)
        ids.push_back(*it);
    // A single colour channel has no hue to correct, so the camera matrix and the HueSatMap are
    // passed over; the look table below still applies to both branches.
    if (ids.size() == 1) {
        // A grey plane: the same samples in red, green and blue.
        if (plane.channelType(ids[0]) != ctFloat)
            plane.addChannel(ids[0], ctFloat);
        // The new plane is made with an alpha channel as well, which LoadThumbnail fills after
        // this call.
        PixelPlane rgb(ChannelSet::standardChannels(ColorSpace::RGB, true), ctFloat, plane.size);
        const DataChannel* grey = plane.channelReadOnly(ids[0]);
        for (Channel id : {Channel::Red, Channel::Green, Channel::Blue})
            rgb.addChannel(id, *grey);
        // The caller's plane takes over the new channels, and the old ones go when `rgb` leaves
        // the scope. `grey` points into the old plane and must not be used after this.
        plane.swap(rgb);
    } else {
        CameraSensor::ConvertToProPhotoRGB(plane, cameraToPCS, nullptr);
        dngApplyMap(plane, HueSatMapDims, HueSatMap);
    }
    // The look table comes second because it works on the colours the HueSatMap has already
    // corrected.
    dngApplyMap(plane, LookTableDims, LookTableData);
}

void DngFileStruct::ApplyOpcodes(const OpcodeList& list, PixelPlane& plane) const
{
    // Capped before narrowing: a white level of 65536 would otherwise become 0.
    const unsigned short white = uint16_t(std::min<uint32_t>(whiteLevel, 65535u));
    for (const std::shared_ptr<OpcodeData>& op : list)
        if (op)
            op->Apply(plane, white);
}

// ------------------------------------------------------------------ hue/saturation map

void HueSatMapProcessor::Init(PixelPlane& plane, int32_t hues, int32_t sats, int32_t vals, const HSBModify* map)
{
    // Only the pointers are kept, so plane and map must outlive the calls to Process.
    m_plane = &plane;
    m_hues = hues;
    m_sats = sats;
    m_vals = vals;
    // Hue runs from 0 to 6, so 90 hue divisions give 15 cells per unit. A single division gives
    // scale 0, and all hues then read the same row.
    m_hueScale = hues >= 2 ? float(hues) * 0.16666667f : 0.0f;
    m_satScale = float(sats - 1);
    m_valScale = float(vals - 1);
    m_maxHue = hues - 1;
    // The last index that still has a neighbour above it: 30 saturation columns give 28, so that
    // sL + 1 is at most 29. Hue uses hues - 1 instead because it wraps around.
    m_maxSat = sats - 2;
    m_maxVal = vals - 2;
    m_hueStep = sats;
    // Entries are ordered by value, then hue, then saturation, with saturation running fastest.
    m_valStep = hues * sats;
    m_map = map;
}

void HueSatMapProcessor::Process(const RectT<int>& rect)
{
    if (!m_plane || !m_map || m_sats < 2 || m_hues < 1 || m_vals < 1)
        return;
    DataChannel* ch[3];
    const Channel ids[3] = {Channel::Red, Channel::Green, Channel::Blue};
    for (int i = 0; i < 3; ++i) {
        if (!m_plane->hasChannel(ids[i]))
            return;
        // The tiles are accessed as float below, so a channel of another type is converted before
        // its pointer is taken.
        if (m_plane->channelType(ids[i]) != ctFloat)
            m_plane->addChannel(ids[i], ctFloat);
        ch[i] = m_plane->channelReadWrite(ids[i]);
        if (!ch[i])
            return;
    }
    // Red's tile count and rectangles are used for all three channels, which therefore must share
    // one tile layout.
    const int tiles = ch[0]->tileCount();
    for (int index = 0; index < tiles; ++index) {
        const RectT<int> t = ch[0]->tileRect(index);
        const int left = std::max(t.left, rect.left), right = std::min(t.right, rect.right);
        const int top = std::max(t.top, rect.top), bottom = std::min(t.bottom, rect.bottom);
        if (left >= right || top >= bottom)
            continue;
        // The tile accessors live for one pass of the loop; the pointers in m_tile are valid just
        // as long.
        std::optional<DataChannel::TileReadWrite> open[3];
        for (int i = 0; i < 3; ++i) {
            open[i].emplace(ch[i], index);
            m_tile[i] = reinterpret_cast<float*>(open[i]->data);
        }
        if (!m_tile[0] || !m_tile[1] || !m_tile[2])
            continue;
        // The index counts from the tile's own corner, not from the clipped one: pixel (70, 2) in
        // a tile starting at (64, 0) is 2 * 64 + 6 = 134.
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                ProcessPixel((y - t.top) * kDngTileSide + (x - t.left));
    }
    // The accessors are gone by now, so the stale pointers are dropped.
    m_tile[0] = m_tile[1] = m_tile[2] = nullptr;
}

// Converts one pixel to hue, saturation and value, interpolates the map's correction there,
// applies it and converts back in place. Process must have set m_tile for the current tile.
void HueSatMapProcessor::ProcessPixel(int index)
{
    // NaN, infinities and negatives carry no colour.
    auto clean = [](float v) { return v > 0.0f && std::isfinite(v) ? v : 0.0f; };
    float r = clean(m_tile[0][index]);
    float g = clean(m_tile[1][index]);
    float b = clean(m_tile[2][index]);

    const float v = std::max(r, std::max(g, b));
    const float d = v - std::min(r, std::min(g, b));
    float h = 0.0f, s = 0.0f;
    // A positive difference implies v above 0, as the samples are not negative here, so both
    // divisions are sound. For (0.8, 0.4, 0.2), d is 0.6, h is 0.2 / 0.6 = 0.333 and s is 0.75.
    // Grey keeps 0 for both.
    if (d > 0.0f) {
        if (r == v) {
            h = (g - b) / d;
            // Reds leaning to blue come out negative and move to the upper end of the circle:
            // (0.8, 0.2, 0.4) gives -0.333, then 5.667.
            if (h < 0.0f)
                h += 6.0f;
        } else if (g == v) {
            h = (b - r) / d + 2.0f;
        } else {
            h = (r - g) / d + 4.0f;
        }
        s = d / v;
    }

    const float hs = h * m_hueScale;
    const float ss = s * m_satScale;
    int hL, hN;
    const int hT = hs >= float(m_maxHue) ? m_maxHue : int(hs);
    // Hue is a circle, so the last row blends into the first. With 90 divisions h = 5.95 gives hs
    // = 89.25: rows 89 and 0, with a quarter of the weight on row 0.
    if (hT >= m_maxHue) {
        hL = m_maxHue;
        hN = 0;
    } else {
        hL = std::max(0, hT);
        hN = hL + 1;
    }
    // Saturation does not wrap. With 30 columns s = 1 gives ss = 29, held to column 28 with fs =
    // 1, so the last column counts in full without a read past it.
    const int sL = ss >= float(m_maxSat) ? m_maxSat : std::max(0, int(ss));
    const float fh = hs - float(hL);
    const float fs = ss - float(sL);

    // Blends the four entries around the hue and saturation within one value layer. With h = 0.333
    // and s = 0.75 in a 90 x 30 map, hs is about 5 and ss is 21.75: columns 21 and 22 weigh 0.25
    // and 0.75.
    auto layer = [&](int vi, float out[3]) {
        const HSBModify* base = m_map + size_t(vi) * size_t(m_valStep);
        const HSBModify& e00 = base[hL * m_hueStep + sL];
        const HSBModify& e01 = base[hL * m_hueStep + sL + 1];
        const HSBModify& e10 = base[hN * m_hueStep + sL];
        const HSBModify& e11 = base[hN * m_hueStep + sL + 1];
        auto mix = [&](float a00, float a01, float a10, float a11) {
            return (1.0f - fh) * ((1.0f - fs) * a00 + fs * a01) + fh * ((1.0f - fs) * a10 + fs * a11);
        };
        out[0] = mix(e00.hueShift, e01.hueShift, e10.hueShift, e11.hueShift);
        out[1] = mix(e00.satScale, e01.satScale, e10.satScale, e11.satScale);
        out[2] = mix(e00.valScale, e01.valScale, e10.valScale, e11.valScale);
    };
    float e[3];
    // With a single layer there is no second one to blend with, and m_maxVal would be -1.
    if (m_vals <= 1) {
        layer(0, e);
    } else {
        const float vs = v * m_valScale;
        // The same scheme as for saturation: v = 1 with 16 layers gives vs = 15, layer 14 and fv =
        // 1, which is the last layer alone.
        const int vL = vs >= float(m_maxVal) ? m_maxVal : std::max(0, int(vs));
        const float fv = vs - float(vL);
        float lo[3], hi[3];
        layer(vL, lo);
        layer(vL + 1, hi);
        for (int i = 0; i < 3; ++i)
            e[i] = (1.0f - fv) * lo[i] + fv * hi[i];
    }

    const float s2 = std::min(1.0f, s * e[1]);
    const float v2 = std::min(1.0f, std::max(0.0f, v * e[2]));
    if (s2 > 0.0f) {
        // The factor is 1 / 60, turning degrees into the 0 to 6 scale: a shift of 30 moves the hue
        // by 0.5.
        float h2 = h + e[0] * 0.016666668f;
        // One wrap each way covers shifts up to a full turn. The order of the two tests matters: a
        // tiny negative hue plus 6 can round to exactly 6, which the second test brings back to 0.
        if (h2 < 0.0f)
            h2 += 6.0f;
        if (h2 >= 6.0f)
            h2 -= 6.0f;
        // A hue still outside the range, or NaN, skips the conversion, and the pixel keeps its
        // cleaned input values.
        if (h2 >= 0.0f && h2 < 6.0f) {
            const int j = int(h2);
            const float f = h2 - float(j);
            const float p = v2 * (1.0f - s2);
            const float q = v2 * (1.0f - s2 * f);
            const float t = v2 * (1.0f - s2 * (1.0f - f));
            // One case per sixth of the circle. Hue 0.333, saturation 0.75 and value 0.8 give p =
            // 0.2 and t = 0.8 * (1 - 0.75 * 0.667) = 0.4, so case 0 restores (0.8, 0.4, 0.2).
            switch (j) {
            case 0: r = v2; g = t; b = p; break;
            case 1: r = q; g = v2; b = p; break;
            case 2: r = p; g = v2; b = t; break;
            case 3: r = p; g = q; b = v2; break;
            case 4: r = t; g = p; b = v2; break;
            default: r = v2; g = p; b = q; break;
            }
        }
    } else {
        // No saturation is left, and the hue means nothing; the scaled value goes to all three
        // channels.
        r = g = b = v2;
    }
    m_tile[0][index] = r;
    m_tile[1][index] = g;
    m_tile[2][index] = b;
}

// ------------------------------------------------------------------ sizes, "STD", previews

SizeT<int> DngFileStruct::ScaledSize() const
{
    int w = int(float(ImageWidth) * defaultScaleH + 0.5f);
    int h = int(float(ImageLength) * defaultScaleV + 0.5f);
    // Orientations from 5 on swap the axes. The scales belong to the stored axes, so they are
    // applied first.
    if (orientation >= 5)
        std::swap(w, h);
    return SizeT<int>(w, h);
}

void DngFileStruct::AddStdContainer(PContainerNode root)
{
    PContainerNode std = root.GetSubContainer(QByteArray("STD"));
    if (std.IsEmpty()) {
        std.SetName("STD");
        root.AddNode(std);
    }
    // ResolutionForWriter looks for these three names together under "/STD" and falls back to the
    // screen resolution if one is missing.
    std.AddNode(PDataNode("XResolution", XResolution));
    std.AddNode(PDataNode("YResolution", YResolution));
    std.AddNode(PDataNode("ResolutionUnit", int(ResolutionUnit)));
    // These are the stored dimensions, before the default scale and rotation that ScaledSize
    // applies.
    std.AddNode(PDataNode("Width", unsigned(ImageWidth)));
    std.AddNode(PDataNode("Height", unsigned(ImageLength)));
    if (!make.isEmpty())
        std.AddNode(PDataNode("Make", make));
    if (!model.isEmpty())
        std.AddNode(PDataNode("Model", model));
    if (!artist.isEmpty())
        std.AddNode(PDataNode("Author", artist));
    if (!rightsNotice.isEmpty())
        std.AddNode(PDataNode("Copyright", rightsNotice));
}

bool DngFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    PContainerNode root;
    // The metadata is read for the fields it fills in; the node tree itself is dropped. ScaledSize
    // has to wait until this is done.
    if (!ReadMetaData(root))
        return false;
    const SizeT<int> size = ScaledSize();
    info.width = size.width;
    info.height = size.height;
    info.bitsPerSample = int32_t(BitsPerSample);
    info.samplesPerPixel = 1;
    info.colorSpace = 2;
    return ImageWidth != 0 && ImageLength != 0;
}

std::list<SizeT<int>> DngFileStruct::GetSizesOfImages(PContainerNode root)
{
    std::list<SizeT<int>> sizes;
    const bool turned = orientation >= 5;
    for (const ImageListItem& item : GetImageDataList(root)) {
        if (!(item.kind & ImageListItem::Reduced))
            continue;
        const int w = int(item.width), h = int(item.height);
        sizes.emplace_back(turned ? h : w, turned ? w : h);
    }
    // The plane the raw preview delivers: the reduced read, scaled as the
    // full load scales square-lattice files.
    SizeT<int> plane = ReducedSize();
    // The same test as in LoadThumbnail, so the size announced here follows the same scaling as
    // the preview delivered there. The swap for rotation comes after it, as it does there.
    if (rawPreviewScales() && plane.width > 0 && plane.height > 0) {
        plane.width = int(float(plane.width) * defaultScaleH + 0.5f);
        plane.height = int(float(plane.height) * defaultScaleV + 0.5f);
    }
    sizes.emplace_back(turned ? plane.height : plane.width, turned ? plane.width : plane.height);
    return sizes;
}

bool DngFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned size, ProgressData* progress)
{
    const QList<ImageListItem> list = GetImageDataList(root);
    // Searched from the end of the list. The first reduced image whose longer side reaches `size`
    // decides: with a path it goes to the TIFF loader, whose result is returned even if it fails;
    // without one the raw data is developed.
    for (int i = list.size(); i-- > 0;) {
        const ImageListItem& item = list[i];
        if (!(item.kind & ImageListItem::Reduced) || std::max(item.width, item.height) < size)
            continue;
        if (item.path.isEmpty())
            break;
        return TiffFileStruct::LoadThumbnail(root, plane, ImageListItem::Reduced, size, progress);
    }
    // No embedded image is large enough: develop the reduced raw data.
    SetCodec();
    ReadReducedImage(plane, progress);
    BuildLinearizationTable();
    BuildToneCurve();
    // The three opcode lists belong to three stages: the samples as read, the linear samples after
    // Linearize, and the image after PreTransform. Moving a call would apply its corrections to
    // the wrong kind of values.
    ApplyOpcodes(OpcodeList1, plane);
    Linearize(plane, progress);
    ApplyOpcodes(OpcodeList2, plane);
    // A reduced pixel already holds its channels side by side, so an ordinary mosaic is measured
    // as RGB. Four-colour and 6x6 patterns can lack a colour within a cell and need the variants
    // that count carried channels.
    if (SamplesPerPixel == 3)
        MaximumRGB(plane);
    else if (SamplesPerPixel == 4)
        MaximumRGBA(plane);
    else if (fourColor)
        ReducedMaximumGCMY(plane);
    else if (xTransLayout)
        ReducedMaximum6x6(plane);
    else if (Monochrome)
        MaximumMono(plane);
    else
        MaximumRGB(plane);
    // Runs after the measurement, which may have replaced asShotNeutral, and before Transform,
    // which uses the HueSatMap built here.
    PreTransform();
    ApplyOpcodes(OpcodeList3, plane);
    if (rawPreviewScales())
        CameraSensor::AdjustToScale(plane, defaultScaleH, defaultScaleV);
    if (mosaicType != 0)
        FixGreen(plane, nullptr);
    CameraSensor::Rotate(plane, orientation);
    Transform(plane);
    const float opaque = 1.0f;
    // Filled after Transform, because a grey plane has been exchanged there for a new one with its
    // own alpha.
    if (DataChannel* alpha = plane.channelWriteOnly(Channel::Alpha))
        alpha->fillRect(RectT<int>(0, 0, plane.size.width, plane.size.height), &opaque);
    // The tone table works on linear ProPhoto values, so it precedes the conversion out of that
    // space; the sRGB gamma comes last, on the converted colours.
    CameraSensor::SetToneCurve(plane, toneTable, progress);
    CameraSensor::ConvertFromProPhotoRGB(plane, nullptr);
    CameraSensor::SetGamma(plane, DataStorage::ColorSpace_sRGB::Get().GammaFunction(), progress);
    return true;
}

bool DngFileStruct::rawPreviewScales() const
{
    // Shared by GetSizesOfImages and LoadThumbnail so that they agree. Mosaic types 2 and 3 are
    // left unscaled whatever the default scales say.
    return mosaicType != 2 && mosaicType != 3 && (defaultScaleH != 1.0f || defaultScaleV != 1.0f);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
