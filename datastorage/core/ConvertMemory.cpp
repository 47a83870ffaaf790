#include "datastorage/core/ConvertMemory.h"

#include "datastorage/core/ConvertMemory_p.h"
#include "datastorage/core/simd/Deinterleave.h"
#include "datastorage/core/simd/InstructionTraits.h"
#include "datastorage/core/simd/Transform.h"

#include <QtGlobal>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Ombri {
namespace DataStorage {

namespace {

// ChannelType codes of the sample types; positive codes are raw elements of
// that many bytes.
enum SampleType : int { kU8 = -1, kU16 = -2, kF32 = -3, kF64 = -4 };

bool isSampleType(int type)
{
    return type >= kF64 && type <= kU8;
}

bool isSupportedPair(int dstType, int srcType)
{
    if (isSampleType(srcType))
        return isSampleType(dstType);
    return srcType > 0 && dstType == srcType;
}

// Bytes of one element of a supported type.
int elementSize(int type)
{
    switch (type) {
    case kU8: return 1;
    case kU16: return 2;
    case kF32: return 4;
    case kF64: return 8;
    default: return type;
    }
}

bool refuse(int dstType, int srcType)
{
    qCritical("can't convert memory for src type: %d, dst type: %d\n", srcType, dstType);
    return false;
}

// Byte-wise access: interleaved buffers put samples at any byte offset.
template <class T>
inline T loadSample(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
inline void storeSample(unsigned char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// ---- Arithmetic of one sample --------------------------------------------------

// Rounds p in [0, 2^23] to the nearest integer, ties to even: after adding 2^23
// no fraction bits are left, so the addition rounds in the processor's default
// mode (the same mode the kernels' cvtps2dq uses).
inline float roundHalfEven(float p)
{
    return (p + 8388608.0f) - 8388608.0f;
}

inline double roundHalfEven(double p)
{
    return (p + 4503599627370496.0) - 4503599627370496.0;
}

// v * top formed in the precision of v, clamped to [0, top] before rounding
// (which gives the same value as rounding first and saturating after); the
// comparisons are false for NaN, which therefore gives 0.
template <class F>
inline int scaleSaturate(F v, F top)
{
    F p = v * top;
    p = p > F(0) ? p : F(0);
    p = p < top ? p : top;
    return static_cast<int>(roundHalfEven(p));
}

// 1/255 and 1/65535 rounded to the precision of the destination; 255 and 65535
// times them give exactly 1.
constexpr float k8f = 1.0f / 255.0f;
constexpr float k16f = 1.0f / 65535.0f;
constexpr double k8d = 1.0 / 255.0;
constexpr double k16d = 1.0 / 65535.0;

template <class D, class S>
D convertSample(S v);

template <> inline uint8_t convertSample<uint8_t, uint8_t>(uint8_t v) { return v; }
template <> inline uint8_t convertSample<uint8_t, uint16_t>(uint16_t v) { return static_cast<uint8_t>((v + 127) / 257); }
template <> inline uint8_t convertSample<uint8_t, float>(float v) { return static_cast<uint8_t>(scaleSaturate(v, 255.0f)); }
template <> inline uint8_t convertSample<uint8_t, double>(double v) { return static_cast<uint8_t>(scaleSaturate(v, 255.0)); }

template <> inline uint16_t convertSample<uint16_t, uint8_t>(uint8_t v) { return static_cast<uint16_t>(v * 257); }
template <> inline uint16_t convertSample<uint16_t, uint16_t>(uint16_t v) { return v; }
template <> inline uint16_t convertSample<uint16_t, float>(float v) { return static_cast<uint16_t>(scaleSaturate(v, 65535.0f)); }
template <> inline uint16_t convertSample<uint16_t, double>(double v) { return static_cast<uint16_t>(scaleSaturate(v, 65535.0)); }

// Adding +0 in the source precision turns -0 into +0.
template <> inline float convertSample<float, uint8_t>(uint8_t v) { return static_cast<float>(v) * k8f; }
template <> inline float convertSample<float, uint16_t>(uint16_t v) { return static_cast<float>(v) * k16f; }
template <> inline float convertSample<float, float>(float v) { return v; }
template <> inline float convertSample<float, double>(double v) { return static_cast<float>(v + 0.0); }

template <> inline double convertSample<double, uint8_t>(uint8_t v) { return static_cast<double>(v) * k8d; }
template <> inline double convertSample<double, uint16_t>(uint16_t v) { return static_cast<double>(v) * k16d; }
template <> inline double convertSample<double, float>(float v) { return static_cast<double>(v + 0.0f); }
template <> inline double convertSample<double, double>(double v) { return v; }

// ---- Schedule: runs, strided rectangles, copies --------------------------------

// dst, src: `count` packed samples of D and S.
template <class D, class S>
void convertRun(unsigned char* dst, const unsigned char* src, int count)
{
    for (int i = 0; i < count; ++i)
        storeSample<D>(dst + std::size_t(i) * sizeof(D), convertSample<D, S>(loadSample<S>(src + std::size_t(i) * sizeof(S))));
}

// The vector share of a run: how many leading samples the kernel converted.
template <class D, class S>
int kernelRun(unsigned char* dst, const unsigned char* src, int count)
{
    return Simd::transform<Simd::isSSE2, void, D, S>::Eval(count, reinterpret_cast<D*>(dst),
                                                           reinterpret_cast<const S*>(src));
}

struct Rect {
    int width;
    int height;
    std::ptrdiff_t dstPixel;
    std::ptrdiff_t srcPixel;
    std::ptrdiff_t dstRow;
    std::ptrdiff_t srcRow;
};

// One sample at a time at strided addresses. A side whose element stride is
// its sample size (Packed) steps by the compile-time size, which lets the
// compiler treat that side as a plain array.
template <class D, class S, bool DstPacked, bool SrcPacked>
void convertStrided(unsigned char* dst, const unsigned char* src, const Rect& r)
{
    const std::ptrdiff_t dp = DstPacked ? std::ptrdiff_t(sizeof(D)) : r.dstPixel;
    const std::ptrdiff_t sp = SrcPacked ? std::ptrdiff_t(sizeof(S)) : r.srcPixel;
    for (int y = 0; y < r.height; ++y) {
        unsigned char* d = dst + y * r.dstRow;
        const unsigned char* s = src + y * r.srcRow;
        for (int x = 0; x < r.width; ++x)
            storeSample<D>(d + x * dp, convertSample<D, S>(loadSample<S>(s + x * sp)));
    }
}

template <class D, class S>
void convertStridedAny(unsigned char* dst, const unsigned char* src, const Rect& r)
{
    const bool dstPacked = r.dstPixel == std::ptrdiff_t(sizeof(D));
    const bool srcPacked = r.srcPixel == std::ptrdiff_t(sizeof(S));
    if (dstPacked)
        convertStrided<D, S, true, false>(dst, src, r);
    else if (srcPacked)
        convertStrided<D, S, false, true>(dst, src, r);
    else
        convertStrided<D, S, false, false>(dst, src, r);
}

// Element copies for equal types; Size 0 stands for any other element size.
template <int Size>
void copyStrided(unsigned char* dst, const unsigned char* src, const Rect& r, int size)
{
    const std::size_t n = Size > 0 ? std::size_t(Size) : std::size_t(size);
    for (int y = 0; y < r.height; ++y) {
        unsigned char* d = dst + y * r.dstRow;
        const unsigned char* s = src + y * r.srcRow;
        for (int x = 0; x < r.width; ++x)
            std::memcpy(d + x * r.dstPixel, s + x * r.srcPixel, n);
    }
}

void copyStridedElements(unsigned char* dst, const unsigned char* src, const Rect& r, int size)
{
    switch (size) {
    case 1: copyStrided<1>(dst, src, r, size); break;
    case 2: copyStrided<2>(dst, src, r, size); break;
    case 4: copyStrided<4>(dst, src, r, size); break;
    case 8: copyStrided<8>(dst, src, r, size); break;
    default: copyStrided<0>(dst, src, r, size); break;
    }
}

// Bytes gathered from interleaved pixels of Stride bytes into a packed row (one
// channel of a decoder's rows into its tile): a fixed stride lets the compiler
// unroll, and the vector kernel takes whole steps of 16.
template <int Stride>
void gatherBytesRows(unsigned char* dst, const unsigned char* src, const Rect& r)
{
    const bool vector = Simd::InstructionTraits::Current() >= Simd::isSSE2;
    for (int y = 0; y < r.height; ++y) {
        unsigned char* d = dst + y * r.dstRow;
        const unsigned char* s = src + y * r.srcRow;
        const int done = vector ? Simd::gatherBytes(d, s, r.width, Stride) : 0;
        for (int x = done; x < r.width; ++x)
            d[x] = s[std::ptrdiff_t(x) * Stride];
    }
}

// Bytes of a packed row spread over interleaved pixels of Stride bytes (a
// channel's tile into an encoder's rows), eight at a time with fixed offsets:
// about a third of the instructions of the general element copy. The other
// bytes of each pixel are never touched, not even rewritten, so another
// channel may be filled at the same time.
template <int Stride>
void scatterBytesRows(unsigned char* dst, const unsigned char* src, const Rect& r)
{
    for (int y = 0; y < r.height; ++y) {
        unsigned char* d = dst + y * r.dstRow;
        const unsigned char* s = src + y * r.srcRow;
        int x = 0;
        for (; x + 8 <= r.width; x += 8) {
            unsigned char* p = d + std::ptrdiff_t(x) * Stride;
            for (int k = 0; k < 8; ++k)
                p[k * Stride] = s[x + k];
        }
        for (; x < r.width; ++x)
            d[std::ptrdiff_t(x) * Stride] = s[x];
    }
}

// Equal types element by element; single bytes between interleaved pixels and
// a packed row have paths of their own.
void copyElements(unsigned char* dst, const unsigned char* src, const Rect& r, int size)
{
    if (size == 1 && r.dstPixel == 1) {
        switch (r.srcPixel) {
        case 2: gatherBytesRows<2>(dst, src, r); return;
        case 3: gatherBytesRows<3>(dst, src, r); return;
        case 4: gatherBytesRows<4>(dst, src, r); return;
        default: break;
        }
    }
    if (size == 1 && r.srcPixel == 1) {
        switch (r.dstPixel) {
        case 2: scatterBytesRows<2>(dst, src, r); return;
        case 3: scatterBytesRows<3>(dst, src, r); return;
        case 4: scatterBytesRows<4>(dst, src, r); return;
        default: break;
        }
    }
    copyStridedElements(dst, src, r, size);
}

using RunFn = void (*)(unsigned char*, const unsigned char*, int);
using KernelFn = int (*)(unsigned char*, const unsigned char*, int);
using StridedFn = void (*)(unsigned char*, const unsigned char*, const Rect&);

// Tables indexed [-1 - dstType][-1 - srcType] over 8-bit, 16-bit, float, double.
// The diagonal is never used: equal types are copied.
template <class D>
struct Row {
    static constexpr RunFn run[4] = {convertRun<D, uint8_t>, convertRun<D, uint16_t>, convertRun<D, float>,
                                     convertRun<D, double>};
    static constexpr StridedFn strided[4] = {convertStridedAny<D, uint8_t>, convertStridedAny<D, uint16_t>,
                                             convertStridedAny<D, float>, convertStridedAny<D, double>};
};

constexpr const RunFn* kRuns[4] = {Row<uint8_t>::run, Row<uint16_t>::run, Row<float>::run, Row<double>::run};
constexpr const StridedFn* kStrided[4] = {Row<uint8_t>::strided, Row<uint16_t>::strided, Row<float>::strided,
                                          Row<double>::strided};

// The six pairs among 8-bit, 16-bit and float have vector kernels.
constexpr KernelFn kKernels[3][3] = {
    {nullptr, kernelRun<uint8_t, uint16_t>, kernelRun<uint8_t, float>},
    {kernelRun<uint16_t, uint8_t>, nullptr, kernelRun<uint16_t, float>},
    {kernelRun<float, uint8_t>, kernelRun<float, uint16_t>, nullptr},
};

int tableIndex(int type)
{
    return -1 - type;
}

// A supported pair, count > 0.
void convertPackedRun(unsigned char* dst, const unsigned char* src, int dstType, int srcType, int count,
                      bool allowKernel)
{
    if (dstType == srcType) {
        std::memcpy(dst, src, std::size_t(count) * std::size_t(elementSize(srcType)));
        return;
    }
    const int di = tableIndex(dstType);
    const int si = tableIndex(srcType);
    int done = 0;
    if (allowKernel && di < 3 && si < 3 && Simd::InstructionTraits::Current() >= Simd::isSSE2)
        done = kKernels[di][si](dst, src, count);
    if (done < count)
        kRuns[di][si](dst + std::size_t(done) * std::size_t(elementSize(dstType)),
                      src + std::size_t(done) * std::size_t(elementSize(srcType)), count - done);
}

bool convertMemoryTiered(void* dst, const void* src, int dstType, int srcType, int count, bool allowKernel)
{
    if (!isSupportedPair(dstType, srcType))
        return refuse(dstType, srcType);
    Q_ASSERT(count >= 0);
    if (count <= 0)
        return true;
    convertPackedRun(static_cast<unsigned char*>(dst), static_cast<const unsigned char*>(src), dstType, srcType,
                     count, allowKernel);
    return true;
}

} // namespace

bool convertMemory(void* dst, const void* src, int dstType, int srcType, int count)
{
    return convertMemoryTiered(dst, src, dstType, srcType, count, true);
}

bool convertMemoryScalar(void* dst, const void* src, int dstType, int srcType, int count)
{
    return convertMemoryTiered(dst, src, dstType, srcType, count, false);
}

bool convertMemory2D(void* dst, const void* src, int dstType, int srcType, int width, int height,
                     int dstPixelStride, int srcPixelStride, int dstRowStride, int srcRowStride)
{
    if (!isSupportedPair(dstType, srcType))
        return refuse(dstType, srcType);
    Q_ASSERT(width >= 0 && height >= 0);
    if (width <= 0 || height <= 0)
        return true;

    auto* d = static_cast<unsigned char*>(dst);
    const auto* s = static_cast<const unsigned char*>(src);
    const int dstSize = elementSize(dstType);
    const int srcSize = elementSize(srcType);
    const Rect r{width, height, dstPixelStride, srcPixelStride, dstRowStride, srcRowStride};

    if (dstPixelStride == dstSize && srcPixelStride == srcSize) {
        // Rows that follow each other without gaps form one run.
        const std::int64_t samples = std::int64_t(width) * height;
        if (std::int64_t(dstRowStride) == std::int64_t(width) * dstSize &&
            std::int64_t(srcRowStride) == std::int64_t(width) * srcSize && samples <= INT_MAX) {
            convertPackedRun(d, s, dstType, srcType, int(samples), true);
            return true;
        }
        for (int y = 0; y < height; ++y)
            convertPackedRun(d + y * r.dstRow, s + y * r.srcRow, dstType, srcType, width, true);
        return true;
    }

    if (dstType == srcType)
        copyElements(d, s, r, srcSize);
    else
        kStrided[tableIndex(dstType)][tableIndex(srcType)](d, s, r);
    return true;
}

} // namespace DataStorage
} // namespace Ombri
