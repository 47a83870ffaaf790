/*
 * Prepares sensor data for an upright picture: it shifts the colour filter pattern by the margins,
 * builds lookup tables for linear and tone values, measures levels from histograms and turns or
 * mirrors a plane. White balance rests on GetMaximum; Rotate gets its flags from an orientation
 * code and moves channels through copyChannel, a tile at a time. The table builders read the white
 * level, curve and tone function as they stand when called, so those have to be set first.
 */
#include "fileformat/rawdev/CameraSensor.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/FileFormatError.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

namespace {

struct Flags {
    bool flipRows;
    bool flipColumns;
    bool transpose;
};

// The codes are the TIFF and Exif orientation values. Flips act in source coordinates and the
// transpose comes last: code 6 flips the rows and then transposes, which sends the top left pixel
// to the top right, a clockwise quarter turn. Code 1 and unknown codes change nothing.
Flags flagsOf(uint16_t code)
{
    switch (code) {
    case 2: return {false, true, false};
    case 3: return {true, true, false};
    case 4: return {true, false, false};
    case 5: return {false, false, true};
    case 6: return {true, false, true};
    case 7: return {true, true, true};
    case 8: return {false, true, true};
    default: return {false, false, false};
    }
}

// One channel, tile by tile. Samples are moved as raw elements of `elementSize`
// bytes, so one routine serves every sample type.
void copyChannel(const DataChannel& src, PixelPlane& target, Channel id, Flags f)
{
    DataChannel* dst = target.channelWriteOnly(id);
    if (!dst)
        return;
    const int es = src.elementSize();
    std::vector<unsigned char> value(size_t(es) * 1, 0);
    if (src.isMonotone(value.data())) {
        dst->fillRect(dst->rect(), value.data());
        return;
    }
    const int W = src.size().width, H = src.size().height;
    const Channel list[] = {id, kChannelListEnd};
    const PixelFormat format(list, ChannelType(src.type()));
    std::vector<unsigned char> tile(size_t(64) * 64 * es);
    for (int ty = 0; ty < src.tileGrid().height; ++ty) {
        for (int tx = 0; tx < src.tileGrid().width; ++tx) {
            const int index = src.tileIndex(tx, ty);
            const RectT<int> r = src.tileRect(index);
            // Right and bottom edges are exclusive, so a flip swaps the two ends: with W = 100, a
            // tile over columns 64 to 100 lands on 0 to 36.
            const int rows0 = f.flipRows ? H - r.bottom : r.top;
            const int rows1 = f.flipRows ? H - r.top : r.bottom;
            const int cols0 = f.flipColumns ? W - r.right : r.left;
            const int cols1 = f.flipColumns ? W - r.left : r.right;
            const RectT<int> out = f.transpose ? RectT<int>(rows0, cols0, rows1, cols1)
                                               : RectT<int>(cols0, rows0, cols1, rows1);
            if (src.isTileMonotone(index)) {
                src.getTileMonotoneValue(index, value.data());
                dst->fillRect(out, value.data());
                continue;
            }
            DataChannel::TileReadOnly reader(&src, index);
            const int tw = r.right - r.left, th = r.bottom - r.top;
            const int outWidth = out.right - out.left;
            for (int y = 0; y < th; ++y) {
                for (int x = 0; x < tw; ++x) {
                    // Position inside the destination rectangle.
                    const int fx = f.flipColumns ? tw - 1 - x : x;
                    const int fy = f.flipRows ? th - 1 - y : y;
                    const int ox = f.transpose ? fy : fx;
                    const int oy = f.transpose ? fx : fy;
                    // The buffer is packed to the width of the destination rectangle, while source
                    // rows lie 64 samples apart even in a narrower edge tile.
                    unsigned char* to = tile.data() + (size_t(oy) * outWidth + ox) * es;
                    if (reader.data)
                        std::memcpy(to, reader.data + (size_t(y) * 64 + x) * es, es);
                    else
                        std::memset(to, 0, es);
                }
            }
            setData(target, out, tile.data(), unsigned(outWidth * es), format);
        }
    }
}

} // namespace

CameraSensor::CameraSensor() : toneFunction(&raw_tone_curve_default::Get()), toneTable(4096) {}

CameraSensor::~CameraSensor() = default;

// ------------------------------------------------------------------ pattern

void CameraSensor::MovingMosaic()
{
    const int side = xTransLayout ? 6 : cfaLayout == 2 ? 4 : 0;
    const int rows = side ? side : 8, cols = side ? side : 2;
    QByteArray old = cfaPattern;
    // A short pattern is padded, so that the shift never reads past its end.
    if (old.size() < rows * cols)
        old.append(QByteArray(rows * cols - old.size(), '\0'));
    QByteArray shifted = old;
    const uint32_t t = marginTop, l = marginLeft;
    // Entry (0, 0) comes to describe the first sample inside the margins: with a left margin of 3
    // and 2 columns, column 0 takes old column 1. The margins stay set, so a second call would
    // shift again.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            shifted[r * cols + c] = old[int((r + t) % uint32_t(rows)) * cols + int((c + l) % uint32_t(cols))];
    cfaPattern = shifted;
}

// ------------------------------------------------------------------ levels

void CameraSensor::BuildLinearizationTable()
{
    if (whiteLevel == 0)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    linearizationTable.resize(65536);
    // In double and rounded once: the white level itself lands exactly on 1.
    const double w = double(whiteLevel);
    if (linearizationCurve.empty()) {
        // Samples above the white level are not clamped: with a white level of 4000, sample 6000
        // gives 1.5.
        for (size_t i = 0; i < 65536; ++i)
            linearizationTable[i] = float(double(i) / w);
        return;
    }
    // The curve has at least one entry here, so n - 1 is a valid index; samples past its end take
    // the last entry.
    const size_t n = std::min<size_t>(linearizationCurve.size(), 65536);
    for (size_t i = 0; i < 65536; ++i)
        linearizationTable[i] = float(double(linearizationCurve[std::min(i, n - 1)]) / w);
}

void CameraSensor::BuildToneCurve()
{
    toneTable.Initialize(toneFunction ? *toneFunction : raw_tone_curve_default::Get());
}

// Walks up from bin 0 until the bins passed hold at least 1/256 of the threshold. A threshold of
// 1024 asks for 4 samples, so counts 1, 2, 5 give bin 2; a threshold not reached gives 0.
unsigned CameraSensor::GetMinimum(const std::vector<unsigned>& histogram, unsigned threshold)
{
    uint64_t count = 0;
    for (size_t i = 0; i < histogram.size(); ++i) {
        count += histogram[i];
        if (count * 256 >= threshold)
            return unsigned(i);
    }
    return 0;
}

// The mirror of GetMinimum, from the top bin down; a zero threshold or fewer than 3 bins also
// gives 0.
unsigned CameraSensor::GetMaximum(const std::vector<unsigned>& histogram, unsigned threshold)
{
    if (threshold == 0 || histogram.size() < 3)
        return 0;
    // 64 bits: a channel of more than 2^24 samples overflowed 32.
    uint64_t count = 0;
    for (size_t i = histogram.size(); i-- > 0;) {
        count += histogram[i];
        if (count * 256 >= threshold)
            return unsigned(i);
    }
    return 0;
}

std::vector<double> CameraSensor::GetAutoWhiteBalance(const std::vector<std::vector<unsigned>>& histograms,
                                                      const std::vector<unsigned short>& black)
{
    std::vector<uint64_t> values(histograms.size(), 0);
    for (size_t c = 0; c < histograms.size(); ++c) {
        const std::vector<unsigned>& h = histograms[c];
        uint64_t total = 0;
        for (unsigned v : h)
            total += v;
        unsigned clip = 0;
        // The threshold is the channel's own sample count, so clip is the level that the top 1/256
        // of its samples reach, and a few stray bright samples do not set it.
        if (total > 0 && h.size() > 2)
            clip = GetMaximum(h, unsigned(std::min<uint64_t>(total, 0xFFFFFFFFu)));
        const unsigned b = c < black.size() ? black[c] : 0;
        // Compared first, since the unsigned difference would wrap when the clip level lies below
        // black.
        values[c] = clip > b ? clip - b : 0;
    }
    std::vector<double> result(histograms.size(), 1.0);
    if (histograms.empty())
        return result;
    const uint64_t divisor = histograms.size() == 1 ? values[0] : *std::max_element(values.begin(), values.end());
    if (divisor == 0)
        return result;  // nothing measured: neutral
    // Each result is relative to the brightest channel, not an inverse gain: levels of 1000, 2000
    // and 1500 give 0.5, 1 and 0.75.
    for (size_t c = 0; c < values.size(); ++c)
        result[c] = double(values[c]) / double(divisor);
    return result;
}

unsigned char CameraSensor::CfaRgb(int code)
{
    static const unsigned char map[4] = {0, 1, 2, 1};
    // The unsigned cast keeps a negative code inside the table: -1 becomes index 3, which gives 1
    // as code 1 does.
    return map[unsigned(code) % 4u];
}

unsigned char CameraSensor::CfaGcmy(int code)
{
    static const unsigned char map[8] = {0, 0, 0, 1, 2, 3, 0, 0};
    return map[unsigned(code) % 8u];
}

// ------------------------------------------------------------------ orientation

void CameraSensor::Rotate(PixelPlane& plane, uint16_t orientation)
{
    if (orientation == 1)
        return;
    const Flags f = flagsOf(orientation);
    const SizeT<int> size = f.transpose ? SizeT<int>(plane.size.height, plane.size.width) : plane.size;
    const ChannelSet set = plane.channelSet(cfAll);
    PixelPlane result;
    {
        // The new plane holds the same channels in the same sample types.
        bool first = true;
        for (auto it = set.begin(); it != set.end(); ++it) {
            const ChannelType type = plane.channelType(*it);
            if (first) {
                const Channel list[] = {*it, kChannelListEnd};
                result = PixelPlane(PixelFormat(list, type), size, plane.profile);
                first = false;
            } else {
                result.addChannel(*it, type);
            }
        }
        // Without channels the size may still have to change, so an empty plane takes over, with
        // the 8-bit type if none is set.
        if (first)
            result = PixelPlane(ChannelSet(), plane.colorChannelType() ? plane.colorChannelType() : ctUInt8, size,
                                plane.profile);
    }
    for (auto it = set.begin(); it != set.end(); ++it) {
        const DataChannel* src = plane.channelReadOnly(*it);
        const ChannelType type = plane.channelType(*it);
        if (!src || type > 0)  // raw elements: created, not filled
            continue;
        copyChannel(*src, result, *it, f);
    }
    // Pixels are read from plane up to this point, so the result is built apart and swapped in;
    // the old pixels go with the local.
    plane.swap(result);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
