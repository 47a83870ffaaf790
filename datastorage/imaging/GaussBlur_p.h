#pragma once
// Inside datastorage only: the pieces of the tiled Gaussian blur (GaussBlur.h).
//
// Arithmetic: per axis, n passes (3) of an extended box filter. One pass has the
// weight `centre` (= outer + inner) at offsets -(r-1)..(r-1) and `outer` at -r and
// +r; it runs as a running sum that adds and removes four samples per position,
// so its cost does not depend on r. Samples beyond either end of a strip take
// the value of the nearest end sample.
//
// Schedule: a channel is worked in strips, one 64-sample-wide tile column at a
// time. A strip buffer holds the strip's 64 lines side by side: the sample at
// position p along the axis and line j across it lies at p * 64 + j, so tile t
// of the strip occupies floats t * 4096 .. t * 4096 + 4095. The last pass of a
// strip writes transposed (line j, position p at j * G + p, G the bounds' extent
// along the axis rounded up to 4), so that the second axis again runs down the
// columns of a channel whose rows and columns are exchanged.
//
// The scalar kernel is the reference; the SSE kernel (simd/GaussBlur_sse2.cpp)
// performs the same single-precision operations in the same order on four lines
// at once and gives bit-identical results. It is chosen once per blur from
// Simd::InstructionTraits::Current().

#include <cstddef>
#include <vector>

#include "datastorage/core/Geometry.h"
#include "datastorage/imaging/GaussBlur.h"

namespace Ombri {
namespace DataStorage {

class ChannelSet;
class DataChannel;
class PixelPlane;
class ProgressData;

namespace ns_cltBlur {

// Which tile kernel the passes run.
enum class KernelTier {
    Scalar,  // TB_ProcessTile
    Vector,  // TB_ProcessTile_SSE
};

// Vector when InstructionTraits::Current() grants the SSE tier, else Scalar.
KernelTier currentKernelTier();

// Sigmas above this are treated as this value: the box half width is then about
// one million samples, more than any image side (at most 262,144), and every
// length computed from it stays far inside int.
constexpr float kMaxSigma = 1.0e6f;

// One axis of the filter.
struct TB_AlgData {
    TB_AlgData() = default;
    // Box widths for `sigma` (its sign is ignored; NaN counts as 0, values above
    // kMaxSigma as kMaxSigma) and `passes` passes (at least 1).
    TB_AlgData(float sigma, int passes);

    int r = 1;           // the box covers offsets -r..r, the inner box -(r-1)..(r-1)
    int n = 3;           // number of box passes
    float inner = 1.0f;  // added to every tap of the inner box
    float outer = 0.0f;  // weight of every tap of the full box
    float centre = 1.0f; // outer + inner: the weight of the inner taps
    // Tiles one pass reads on either side of the tile it computes. The running
    // sum of a tile's first position removes the sample r + 1 positions back, so
    // this is r / 64 + 1: one more than (r - 1) / 64 + 1 when r is a multiple of
    // 64, where that sample lies one tile further than the box reaches.
    int reachOne = 1;
    int reachAll = 1;    // (n * r) / 64 + 1: tiles all passes together reach
};

// Both axes, x first, then y.
struct TB_AlgData2D {
    TB_AlgData2D(float sigmaX, float sigmaY, int passes);
    TB_AlgData x;
    TB_AlgData y;
};

// Zero-filled floats at a 16-byte aligned address; allocation failure throws
// std::bad_alloc.
class AlignedFloats {
public:
    AlignedFloats() = default;
    explicit AlignedFloats(size_t count);
    ~AlignedFloats();
    AlignedFloats(const AlignedFloats&) = delete;
    AlignedFloats& operator=(const AlignedFloats&) = delete;
    AlignedFloats(AlignedFloats&& o) noexcept;
    AlignedFloats& operator=(AlignedFloats&& o) noexcept;

    float* data() const { return m_data; }
    size_t size() const { return m_count; }

private:
    float* m_data = nullptr;
    size_t m_count = 0;
};

// The two strip buffers used in turn as input and output of the passes.
template <class T>
struct TB_IOData {
    AlignedFloats A;
    AlignedFloats B;
};

// ---- Settled tiles ---------------------------------------------------------------

// The rule that decides which tiles the passes of one blur leave alone, for
// both axes at once. Both routes take it from here: the processor's passes
// (blurTwoAxes) and, through flatTiles(), the OpenCL blur.
//
// A tile is constant when the samples it holds inside the bounds are one
// finite value (weighted by a constant alpha; an alpha of 0 gives 0), equal to
// the constant tile before it along the line if that one is constant; what
// the channel stores beyond the bounds (the rest of a larger plane, an edge
// tile's padding) plays no part. A tile is settled when it is constant and so
// is every tile within reachAll along the line. The y passes find their
// constant tiles in the source, the x passes in what the y passes settled.
//
// Entries count the tiles of `range`, the tile range of the read area: the y
// passes' strip by strip (tile column c, tile row t at c * rows + t), the x
// passes' tile row by tile row (t * columns + c). A constant entry holds the
// tile's value after the run rule, a settled entry the value every pass gives
// the tile; NaN where the passes compute.
struct SettledTiles {
    RectT<int> range;
    FlatTiles settled;             // settled.y, settled.x as flatTiles() gives them
    std::vector<float> constantY;  // laid out as settled.y
    std::vector<float> constantX;  // laid out as settled.x
};

// The settled tiles of a blur of `src` (weighted by `srcAlpha` when given)
// reading `area` (inside `bounds`, which start on the tile grid and lie inside
// the source).
void findSettledTiles(const DataChannel& src, const DataChannel* srcAlpha, const TB_AlgData2D& alg,
                      const RectT<int>& area, const RectT<int>& bounds, SettledTiles& out);

// The scratch of one blur, shared by every channel and both axes.
struct TB_WorkData {
    // Buffers for strips of up to max(boundsSize) positions (rounded up to 4),
    // masks for max(columns, rows) of the tile range.
    TB_WorkData(const SizeT<int>& boundsSize, const RectT<int>& tileRange, KernelTier tier);

    // Grows the buffers and masks when a strip needs more than they hold (only a
    // caller that passes other bounds than it sized the scratch for needs this).
    void ensure(int positions, int tiles);

    TB_IOData<float> io;
    AlignedFloats sums;                // one running sum per line (64 used)
    std::vector<bool> constantMask;    // tile holds one value, continuing the run before it
    std::vector<bool> settledMask;     // constant, and so is everything within reachAll
    std::vector<bool> farMask;         // settled, and so is everything within reachOne
    std::vector<float> constantValues; // value of each tile of the constant mask
    SettledTiles settled;              // the channel being blurred
    SizeT<int> size;
    RectT<int> tileRange;
    KernelTier tier;
};

// ---- Kernels --------------------------------------------------------------------

// One pass over positions tile * 64 .. min(tile * 64 + 64, length) - 1 of a strip
// of `length` positions and `lines` lines (1..64).
// in:   floats, sample (position p, line j) at in[p * inStride + j]; 16-byte
//       aligned, inStride a multiple of 4; the caller keeps it.
// out:  floats, (i, j) at out[i * outStride + j], or out[j * outStride + i] when
//       transposeOut; 16-byte aligned, outStride a multiple of 4.
// sums: 64 floats, the running sum of each line at the position before the
//       first one computed; updated to the last position computed.
void TB_ProcessTile(const float* in, float* out, float* sums, const TB_AlgData& alg, int tile, int length, int lines,
                    int inStride, int outStride, bool transposeOut);

// The same operations in the same order, four lines at once. Lines are rounded
// up to a multiple of 4 (up to three padding lines, never above 64, are computed
// and written). When transposed it computes positions in groups of four, so that
// in the strip's last tile up to three positions past `length` are written into
// the padding of `out` (the caller's buffer must reach position length rounded
// up to 4). Needs SSE2; reach it only through the processor tier.
void TB_ProcessTile_SSE(const float* in, float* out, float* sums, const TB_AlgData& alg, int tile, int length,
                        int lines, int inStride, int outStride, bool transposeOut);

// The running sums for position p0 - 1, every sample before p0 taken equal to the
// sample at p0, for `lines` lines of a strip buffer with row pitch inStride.
void TB_InitSums(const float* in, float* sums, const TB_AlgData& alg, int p0, int length, int lines, int inStride);

// out[i] = in[i], then every set out[i] is cleared when some in[k] is clear with
// |k - i| <= reach. Both vectors hold at least `count` entries and are distinct.
void ExpandMonotone(std::vector<bool>& out, const std::vector<bool>& in, int count, int reach);

// Reads `rect` of `in` into buffer A at `offset` floats with a row pitch of 64
// floats; with `alpha`, reads the same rectangle of it into buffer B and
// multiplies A by it. Float channels; an empty rectangle does nothing.
template <class T>
void TB_ActuallyGetData(const DataChannel* in, const DataChannel* alpha, TB_IOData<T>& io, RectT<int> rect,
                        int offset);

// Writes `rect` of buffer B (at `offset`, row pitch `stride` floats) into `out`:
// with `alpha`, first divides by the alpha of the rectangle (read into buffer A
// at the same place) where its magnitude exceeds 1e-6; with clampToUnit, clamps
// to [0, 1] (NaN gives 0). Float channels; an empty rectangle does nothing.
template <class T>
void TB_ActuallySetData(DataChannel* out, const DataChannel* alpha, TB_IOData<T>& io, RectT<int> rect, int offset,
                        int stride, bool clampToUnit);

// ---- Passes ---------------------------------------------------------------------

// The entries of SettledTiles that one axis's strips read: strip s takes
// `perStrip` entries from (s - firstStrip) * perStrip on. Null tables: no tile
// is constant.
struct AxisTiles {
    const float* constant = nullptr;
    const float* settled = nullptr;
    int firstStrip = 0;
    int perStrip = 0;
};

// One axis, from `in` to `out` transposed: the blurred value of input sample
// (x, y) is written at (y - offset.y, x - offset.x) of `out` where `outClip`
// allows. `area` is the input area to compute (whole tiles of it are computed),
// `bounds` the readable input, starting on the tile grid; offset components are
// multiples of 64. Float channels. Stops when the progress is cancelled.
// The input's constant and settled tiles are the axis's entries of the
// blur's SettledTiles (`tiles`, strips numbered by the tile columns of `in`).
void blurAxis(const DataChannel& in, DataChannel& out, const DataChannel* inAlpha, const DataChannel* outAlpha,
              const TB_AlgData& alg, TB_WorkData& work, const RectT<int>& area, const RectT<int>& outClip,
              const RectT<int>& bounds, PointT<int> offset, ProgressData* progress, bool clampToUnit,
              const AxisTiles& tiles);

// One channel, both axes: the y passes from `src` into `intermediate` (float, of
// the size intermediateSize() gives), then the x passes from there into `dst`
// over `writeRect`. `srcAlpha` (may be null) weights the input; `dstAlpha` (may
// be null) is the blurred alpha that the output is divided by.
void blurTwoAxes(const DataChannel& src, DataChannel& dst, const DataChannel* srcAlpha, const DataChannel* dstAlpha,
                 DataChannel& intermediate, const TB_AlgData2D& alg, TB_WorkData& work, const RectT<int>& writeRect,
                 const RectT<int>& bounds, ProgressData* progress, bool clampToUnit);

// The write rectangle widened by n * r per axis and clipped to the bounds.
RectT<int> extendedArea(const RectT<int>& writeRect, const TB_AlgData2D& alg, const RectT<int>& bounds);
// The extended area widened to whole tiles and clipped to the bounds, with rows
// and columns exchanged: the size of the intermediate channel.
SizeT<int> intermediateSize(const RectT<int>& extended, const RectT<int>& bounds);

// blurPlane and blurChannel (GaussBlur.h) with the kernel chosen by the caller.
void blurPlane(const PixelPlane& src, PixelPlane& dst, const float sigma[2], const RectT<int>& rect,
               const ChannelSet& channels, const RectT<int>& bounds, ProgressData* progress, bool clampToUnit,
               bool alphaWeighted, KernelTier tier);
void blurChannel(const DataChannel& src, DataChannel& dst, const float sigma[2], const RectT<int>& rect,
                 const RectT<int>& bounds, ProgressData* progress, bool clampToUnit, KernelTier tier);

} // namespace ns_cltBlur
} // namespace DataStorage
} // namespace Ombri
