// The pixel steps of the camera sensor model: linearisation, white balance,
// pixel aspect, highlight correction, the colour conversions, the tone curve
// and the output encoding.

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "datastorage/core/DataChannel.h"
#include "datastorage/core/ProgressStage.h"
#include "datastorage/planes/ScaleData.h"
#include "fileformat/FileFormatError.h"
#include "datastorage/core/simd/InstructionTraits.h"
#include "fileformat/rawdev/CameraSensor.h"
#include "fileformat/rawdev/simd/TableLookup_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

namespace {

constexpr int kTileSide = 64;
constexpr uint64_t kMaxSide = 262144;
constexpr uint64_t kMaxPixels = uint64_t(1) << 31;

std::vector<Channel> colorChannels(const PixelPlane& plane)
{
    std::vector<Channel> ids;
    const ChannelSet set = plane.channelSet(cfColor);
    for (auto it = set.begin(); it != set.end(); ++it)
        ids.push_back(*it);
    return ids;
}

// Makes a channel of the plane float, converting it when it has another type.
DataChannel* floatChannel(PixelPlane& plane, Channel id)
{
    if (plane.channelType(id) != ctFloat)
        plane.addChannel(id, ctFloat);
    return plane.channelReadWrite(id);
}

// Walks the tiles of N float channels of one plane in place and hands `fn`
// runs of samples at the same positions: fn(float* const* runs, int count). A
// tile uniform in all N channels is computed once and stays uniform. One
// progress step per tile; a set cancel flag stops the walk after the tile.
template <int N, class Fn>
void forEachPixel(DataChannel* const (&ch)[N], ProgressData* progress, Fn fn)
{
    ProgressStage stage(progress);
    if (stage.cancelled())
        return;
    const int tiles = ch[0]->tileCount();
    stage.setTotal(tiles);
    for (int index = 0; index < tiles; ++index) {
        bool uniform = true;
        for (int i = 0; i < N && uniform; ++i)
            uniform = ch[i]->isTileMonotone(index);
        if (uniform) {
            float v[N];
            float* runs[N];
            for (int i = 0; i < N; ++i) {
                ch[i]->getTileMonotoneValue(index, &v[i]);
                runs[i] = &v[i];
            }
            fn(runs, 1);
            for (int i = 0; i < N; ++i)
                ch[i]->tileFill(index, &v[i]);
        } else {
            const RectT<int> r = ch[0]->tileRect(index);
            const int w = r.right - r.left, h = r.bottom - r.top;
            std::optional<DataChannel::TileReadWrite> tiles[N];
            float* base[N];
            for (int i = 0; i < N; ++i) {
                tiles[i].emplace(ch[i], index);
                base[i] = reinterpret_cast<float*>(tiles[i]->data);
            }
            float* runs[N];
            if (w == kTileSide) {
                for (int i = 0; i < N; ++i)
                    runs[i] = base[i];
                fn(runs, kTileSide * h);
            } else {
                for (int y = 0; y < h; ++y) {
                    for (int i = 0; i < N; ++i)
                        runs[i] = base[i] + y * kTileSide;
                    fn(runs, w);
                }
            }
        }
        stage.step();
        if (stage.cancelled())
            return;
    }
}

// Maps one channel into a channel of another plane of the same size, sample by
// sample, tile by tile: fn(const S* in, D* out, int count). Every result tile
// is written whole (no copy of the blank tile first); a uniform source tile
// gives a uniform result tile. One progress step per tile; a set cancel flag
// stops the walk after the tile.
// With `release` (the source channel itself, writable), each source tile is
// replaced by a blank shared tile once it has been read.
template <class S, class D, class Fn>
void mapChannel(const DataChannel& src, DataChannel& dst, ProgressData* progress, Fn fn,
                DataChannel* release = nullptr)
{
    const S zero = S();
    ProgressStage stage(progress);
    if (stage.cancelled())
        return;
    const int tiles = dst.tileCount();
    stage.setTotal(tiles);
    for (int index = 0; index < tiles; ++index) {
        if (src.isTileMonotone(index)) {
            S v;
            src.getTileMonotoneValue(index, &v);
            D out;
            fn(&v, &out, 1);
            dst.tileFill(index, &out);
        } else {
            DataChannel::TileReadOnly in(&src, index);
            DataChannel::TileReadWrite out(&dst, index, DataChannel::TileReadWrite::QuickProbe,
                                           DataChannel::TileReadWrite::WholeTile);
            const S* a = reinterpret_cast<const S*>(in.data);
            D* b = reinterpret_cast<D*>(out.data);
            const RectT<int> r = dst.tileRect(index);
            const int w = r.right - r.left, h = r.bottom - r.top;
            if (w == kTileSide) {
                fn(a, b, kTileSide * h);
            } else {
                for (int y = 0; y < h; ++y)
                    fn(a + y * kTileSide, b + y * kTileSide, w);
            }
        }
        if (release)
            release->tileFill(index, &zero);
        stage.step();
        if (stage.cancelled())
            return;
    }
}

void scaleChannels(PixelPlane& plane, const float* factors, bool divide, ProgressData* progress)
{
    const std::vector<Channel> ids = colorChannels(plane);
    if (ids.size() > 4 || ids.empty())
        return;
    ProgressStage stage(progress);
    for (size_t c = 0; c < ids.size(); ++c) {
        stage.nextStep(1.0 / double(ids.size()));
        if (stage.cancelled())
            return;
        const float f = divide ? 1.0f / factors[c] : factors[c];
        DataChannel* const ch[1] = {floatChannel(plane, ids[c])};
        forEachPixel(ch, progress, [f](float* const* p, int n) {
            float* v = p[0];
            for (int i = 0; i < n; ++i)
                v[i] *= f;
        });
    }
}

// The 3 x 3 top-left block of a matrix as floats, row by row.
void toFloat3x3(const MatrixD& m, float out[9])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r * 3 + c] = (r < m.rows() && c < m.columns()) ? float(m(r, c)) : 0.0f;
}

template <bool Clamp>
void applyMatrixRGB(PixelPlane& plane, const float k[9], ProgressData* progress)
{
    if (!plane.hasChannel(Channel::Red) || !plane.hasChannel(Channel::Green) || !plane.hasChannel(Channel::Blue))
        return;
    DataChannel* const ch[3] = {floatChannel(plane, Channel::Red), floatChannel(plane, Channel::Green),
                                floatChannel(plane, Channel::Blue)};
    const float k0 = k[0], k1 = k[1], k2 = k[2], k3 = k[3], k4 = k[4], k5 = k[5], k6 = k[6], k7 = k[7], k8 = k[8];
    forEachPixel(ch, progress, [=](float* const* p, int n) {
        float* R = p[0];
        float* G = p[1];
        float* B = p[2];
        for (int i = 0; i < n; ++i) {
            float r = R[i], g = G[i], b = B[i];
            if (Clamp) {
                r = r == r ? r : 0.0f;
                g = g == g ? g : 0.0f;
                b = b == b ? b : 0.0f;
            }
            const float x = k0 * r + k1 * g + k2 * b;
            const float y = k3 * r + k4 * g + k5 * b;
            const float z = k6 * r + k7 * g + k8 * b;
            R[i] = Clamp ? unitOrZero(x) : x;
            G[i] = Clamp ? unitOrZero(y) : y;
            B[i] = Clamp ? unitOrZero(z) : z;
        }
    });
}

[[noreturn]] void damaged() { FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!")); }

} // namespace

// ------------------------------------------------------------------ linearise

void CameraSensor::Linearize(PixelPlane& plane, ProgressData* progress)
{
    const ChannelType type = plane.colorChannelType();
    if (type != ctUInt16 && type != ctFloat)
        return;
    const std::vector<Channel> ids = colorChannels(plane);
    if (ids.empty())
        return;
    const double white = double(whiteLevel);
    for (size_t c = 0; c < ids.size(); ++c) {
        const double black = c < blackLevels.size() ? double(blackLevels[c]) : 0.0;
        if (!(black < white))
            damaged();
    }
    if (type == ctUInt16 && linearizationTable.size() != 65536)
        BuildLinearizationTable();

    // The same channels, all float; those that are not colour stay zero.
    PixelPlane result(plane.channelSet(cfAll), ctFloat, plane.size);
    ProgressStage stage(progress);
    std::vector<float> lut;
    const bool curve = !linearizationCurve.empty();
    if (type == ctFloat && curve && linearizationTable.size() != 65536)
        BuildLinearizationTable();
    for (size_t c = 0; c < ids.size(); ++c) {
        stage.nextStep(1.0 / double(ids.size()));
        if (stage.cancelled())
            break;
        const double black = c < blackLevels.size() ? double(blackLevels[c]) : 0.0;
        const DataChannel* src = plane.channelReadOnly(ids[c]);
        DataChannel* dst = result.channelWriteOnly(ids[c]);
        if (!src || !dst || src->type() != type)
            continue;
        if (type == ctUInt16) {
            // Black to 0 and the white level to 1, per channel: (v - B) / (W - B)
            // on the linearised value v, folded into one lookup table.
            lut.resize(65536);
            for (size_t i = 0; i < 65536; ++i) {
                const double v = (double(linearizationTable[i]) * white - black) / (white - black);
                lut[i] = v > 0.0 ? float(v) : 0.0f;
            }
            const float* table = lut.data();
            mapChannel<uint16_t, float>(*src, *dst, progress, [table](const uint16_t* in, float* out, int n) {
                for (int i = 0; i < n; ++i)
                    out[i] = table[in[i]];
            });
        } else {
            const float* table = curve ? linearizationTable.data() : nullptr;
            mapChannel<float, float>(*src, *dst, progress, [table, white, black](const float* in, float* out, int n) {
                for (int i = 0; i < n; ++i) {
                    float v = in[i];
                    if (std::isnan(v))
                        v = 0.0f;
                    double linear = double(v);
                    if (table) {
                        // The table at the real position of v, so that data on a
                        // 0 to 1 scale reaches the first entries instead of
                        // truncating to entry 0.
                        const double pos = std::min(65535.0, std::max(0.0, linear));
                        const int j = std::min(65534, int(pos));
                        const double f = pos - j;
                        linear = (double(table[j]) * (1.0 - f) + double(table[j + 1]) * f) * white;
                    }
                    const double r = (linear - black) / (white - black);
                    out[i] = r > 0.0 ? float(r) : 0.0f;
                }
            });
        }
    }
    if (stage.cancelled())
        return;  // the caller abandons the load; the plane stays as it was
    plane.swap(result);
}

// ------------------------------------------------------------------ white balance

void CameraSensor::SetWhiteBalance(PixelPlane& plane, const float* factors, ProgressData* progress)
{
    scaleChannels(plane, factors, false, progress);
}

void CameraSensor::UnsetWhiteBalance(PixelPlane& plane, const float* factors, ProgressData* progress)
{
    scaleChannels(plane, factors, true, progress);
}

// ------------------------------------------------------------------ pixel aspect

void CameraSensor::AdjustToScale(PixelPlane& plane, float scaleH, float scaleV)
{
    // Checked before anything is allocated: the factors come from the file.
    auto newSide = [](int side, float scale, const char* zeroText) -> uint64_t {
        if (std::isnan(scale) || scale <= 0.0f)
            FileFormatError::raise(zeroText);
        const float v = float(side) * scale + 0.5f;
        if (!(v < float(kMaxSide) + 1.0f))
            FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));
        const uint64_t s = uint64_t(v);
        if (s == 0)
            FileFormatError::raise(zeroText);
        return s;
    };
    const uint64_t w = newSide(plane.size.width, scaleH, QT_TRANSLATE_NOOP("FileFormat", "Image width is zero!"));
    const uint64_t h = newSide(plane.size.height, scaleV, QT_TRANSLATE_NOOP("FileFormat", "Image height is zero!"));
    if (w > kMaxSide || h > kMaxSide || w * h > kMaxPixels)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));

    const SizeT<int> size{int(w), int(h)};
    PixelPlane result;
    bool first = true;
    const ChannelSet set = plane.channelSet(cfAll);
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
    if (first)
        return;
    for (auto it = set.begin(); it != set.end(); ++it) {
        if (int(*it) > int(Channel::Alpha))
            continue;  // channels beyond Alpha stay empty
        const DataChannel* src = plane.channelReadOnly(*it);
        DataChannel* dst = result.channelWriteOnly(*it);
        if (src && dst)
            scaleData(Bicubic, *dst, *src, dst->rect(), src->rect(), nullptr);
    }
    plane.swap(result);
}

// ------------------------------------------------------------------ highlights

void CameraSensor::FixGreen(PixelPlane& plane, ProgressData* progress)
{
    const MatrixD m = ColorSpace_ProPhoto::Get().MatrixFromPCS() * cameraToPCS;
    const std::vector<Channel> ids = colorChannels(plane);
    if (ids.size() >= 4) {
        // Four-colour planes are left as they are (there is no green to tame),
        // but the walk reports its tiles like any other.
        ProgressStage stage(progress);
        const DataChannel* first = plane.channelReadOnly(ids[0]);
        const int tiles = first ? first->tileCount() : 0;
        stage.setTotal(tiles);
        for (int index = 0; index < tiles && !stage.cancelled(); ++index)
            stage.step();
        return;
    }
    if (m.rows() < 3 || m.columns() < 3)
        throw MatrixError("Matrix operator* error");
    MatrixD m3(3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m3(r, c) = m(r, c);
    const MatrixD inv = Inverse(m3);
    float M[9], I[9];
    toFloat3x3(m3, M);
    toFloat3x3(inv, I);
    if (!plane.hasChannel(Channel::Red) || !plane.hasChannel(Channel::Green) || !plane.hasChannel(Channel::Blue))
        return;
    DataChannel* const ch[3] = {floatChannel(plane, Channel::Red), floatChannel(plane, Channel::Green),
                                floatChannel(plane, Channel::Blue)};
    forEachPixel(ch, progress, [&M, &I](float* const* p, int n) {
        float* R = p[0];
        float* G = p[1];
        float* B = p[2];
        for (int i = 0; i < n; ++i) {
            const float r = R[i], g = G[i], b = B[i];
            const float s = r * r + g * g + b * b;
            if (s <= 1.5f)
                continue;
            const float d = s - 1.5f;
            const float gb = g * (1.0f + d / 1.5f);
            const float k = 1.0f / (0.5f * d * d + 1.0f);
            float q[3];
            for (int j = 0; j < 3; ++j) {
                const float pj = M[j * 3] * r + M[j * 3 + 1] * gb + M[j * 3 + 2] * b;
                q[j] = 4.0f - (4.0f - pj) * k;
            }
            R[i] = I[0] * q[0] + I[1] * q[1] + I[2] * q[2];
            G[i] = I[3] * q[0] + I[4] * q[1] + I[5] * q[2];
            B[i] = I[6] * q[0] + I[7] * q[1] + I[8] * q[2];
        }
    });
}

// ------------------------------------------------------------------ colour

void CameraSensor::ConvertToProPhotoRGB(PixelPlane& plane, const MatrixD& cameraToPCS, ProgressData* progress)
{
    const std::vector<Channel> ids = colorChannels(plane);
    if (ids.size() > 4)
        return;
    const MatrixD k = ColorSpace_ProPhoto::Get().MatrixFromPCS() * cameraToPCS;
    if (ids.size() == 4) {
        // Green, cyan, magenta and yellow into a new RGB plane.
        const Channel in[4] = {Channel::Green, Channel::Cyan, Channel::Magenta, Channel::Yellow};
        for (Channel id : in)
            if (!plane.hasChannel(id))
                return;
        if (k.rows() < 3 || k.columns() < 4)
            throw MatrixError("Matrix operator* error");
        float K[12];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                K[r * 4 + c] = float(k(r, c));
        PixelPlane result(ChannelSet::standardChannels(ColorSpace::RGB, true), ctFloat, plane.size);
        const DataChannel* src[4];
        PixelPlane source = plane;
        for (int i = 0; i < 4; ++i) {
            floatChannel(source, in[i]);
            src[i] = source.channelReadOnly(in[i]);
        }
        DataChannel* dst[3] = {result.channelWriteOnly(Channel::Red), result.channelWriteOnly(Channel::Green),
                               result.channelWriteOnly(Channel::Blue)};
        ProgressStage stage(progress);
        const int tiles = dst[0]->tileCount();
        stage.setTotal(tiles);
        for (int index = 0; index < tiles; ++index) {
            DataChannel::TileReadOnly s0(src[0], index), s1(src[1], index), s2(src[2], index), s3(src[3], index);
            const float* s[4] = {reinterpret_cast<const float*>(s0.data), reinterpret_cast<const float*>(s1.data),
                                 reinterpret_cast<const float*>(s2.data), reinterpret_cast<const float*>(s3.data)};
            float zero[4] = {0, 0, 0, 0};
            const bool uniform = !s[0] || !s[1] || !s[2] || !s[3] || (src[0]->isTileMonotone(index) &&
                                 src[1]->isTileMonotone(index) && src[2]->isTileMonotone(index) &&
                                 src[3]->isTileMonotone(index));
            if (uniform) {
                float v[4];
                for (int i = 0; i < 4; ++i) {
                    if (s[i])
                        src[i]->getTileMonotoneValue(index, &v[i]);
                    else
                        v[i] = zero[i];
                }
                for (int r = 0; r < 3; ++r) {
                    const float o = K[r * 4] * v[0] + K[r * 4 + 1] * v[1] + K[r * 4 + 2] * v[2] + K[r * 4 + 3] * v[3];
                    dst[r]->tileFill(index, &o);
                }
            } else {
                DataChannel::TileReadWrite d0(dst[0], index, DataChannel::TileReadWrite::QuickProbe,
                                              DataChannel::TileReadWrite::WholeTile);
                DataChannel::TileReadWrite d1(dst[1], index, DataChannel::TileReadWrite::QuickProbe,
                                              DataChannel::TileReadWrite::WholeTile);
                DataChannel::TileReadWrite d2(dst[2], index, DataChannel::TileReadWrite::QuickProbe,
                                              DataChannel::TileReadWrite::WholeTile);
                float* d[3] = {reinterpret_cast<float*>(d0.data), reinterpret_cast<float*>(d1.data),
                               reinterpret_cast<float*>(d2.data)};
                const RectT<int> rect = dst[0]->tileRect(index);
                const int w = rect.right - rect.left, h = rect.bottom - rect.top;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const int i = y * kTileSide + x;
                        const float a = s[0][i], b = s[1][i], c = s[2][i], e = s[3][i];
                        for (int r = 0; r < 3; ++r)
                            d[r][i] = K[r * 4] * a + K[r * 4 + 1] * b + K[r * 4 + 2] * c + K[r * 4 + 3] * e;
                    }
            }
            stage.step();
            if (stage.cancelled())
                return;  // the plane stays as it was
        }
        // Alpha as the development order fills it.
        const float one = 1.0f;
        result.channelWriteOnly(Channel::Alpha)->fillRect(RectT<int>(plane.size), &one);
        plane.swap(result);
        return;
    }
    if (k.rows() < 3 || k.columns() < 3)
        throw MatrixError("Matrix operator* error");
    float K[9];
    toFloat3x3(k, K);
    applyMatrixRGB<false>(plane, K, progress);
}

void CameraSensor::ConvertFromProPhotoRGB(PixelPlane& plane, ProgressData* progress)
{
    const MatrixD k = ColorSpace_sRGB::Get().MatrixFromPCS() * ColorSpace_ProPhoto::Get().MatrixToPCS();
    float K[9];
    toFloat3x3(k, K);
    applyMatrixRGB<true>(plane, K, progress);
}

// ------------------------------------------------------------------ tone and encoding

void CameraSensor::SetToneCurve(PixelPlane& plane, const raw_1d_table& table, ProgressData* progress)
{
    // In place: the plane's own channels are written (copy on write keeps any
    // other holder of the same tiles intact), so no second float plane exists.
    const std::vector<Channel> ids = colorChannels(plane);
    const float* t = table.Table();
    const float n = float(table.Count());
    const bool vector = Simd::InstructionTraits::Current() >= Simd::isSSE2;
    ProgressStage stage(progress);
    for (Channel id : ids) {
        stage.nextStep(1.0 / double(ids.size()));
        if (stage.cancelled())
            return;
        DataChannel* const ch[1] = {floatChannel(plane, id)};
        forEachPixel(ch, progress, [t, n, vector](float* const* p, int count) {
            toneLookup(vector, t, n, p[0], p[0], count);
        });
    }
    if (stage.cancelled())
        return;
    const ChannelSet others = plane.channelSet(cfAuxiliary | cfUser);
    for (auto it = others.begin(); it != others.end(); ++it) {
        plane.dropChannel(*it);
        plane.addChannel(*it, ctFloat);
        if (*it == Channel::Alpha) {
            const float one = 1.0f;
            plane.channelWriteOnly(Channel::Alpha)->fillRect(RectT<int>(plane.size), &one);
        }
    }
    plane.setProfile(SmartPtr<CMM::cProfile>());
}

void CameraSensor::SetGamma(PixelPlane& plane, const raw_1d_function& encode, ProgressData* progress)
{
    // Each float tile is let go as soon as its 16-bit tile is made, so the
    // result mostly reuses the float plane's memory: the two planes never
    // exist whole side by side. A cancelled step leaves a half-released plane
    // of the old type that the caller drops.
    const std::vector<Channel> ids = colorChannels(plane);
    const ChannelSet all = plane.channelSet(cfAll);
    PixelPlane result(all, ctUInt16, plane.size);
    raw_1d_table table(4096);
    table.Initialize(encode);
    const float n = float(table.Count());
    // The entries limited to [0, 1] and in output levels: a blend of two
    // entries then lies in [0, 65535] already, and the samples need neither a
    // second clamp nor a scaling.
    std::vector<float> levels(table.Table(), table.Table() + table.Count() + 2);
    for (float& v : levels)
        v = unitOrZero(v) * 65535.0f;
    const float* t = levels.data();
    const bool vector = Simd::InstructionTraits::Current() >= Simd::isSSE2;
    ProgressStage stage(progress);
    for (Channel id : ids) {
        stage.nextStep(1.0 / double(ids.size()));
        if (stage.cancelled())
            return;
        DataChannel* src = floatChannel(plane, id);
        mapChannel<float, uint16_t>(
            *src, *result.channelWriteOnly(id), progress,
            [t, n, vector](const float* in, uint16_t* out, int count) { levelLookup(vector, t, n, in, out, count); },
            src);
    }
    if (stage.cancelled())
        return;
    if (result.hasChannel(Channel::Alpha)) {
        const uint16_t opaque = 65535;
        result.channelWriteOnly(Channel::Alpha)->fillRect(RectT<int>(plane.size), &opaque);
    }
    plane.swap(result);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
