#pragma once
// The separable Gaussian blur on GPU images, computing what the processor's
// tiled blur (DataStorage::ns_cltBlur::blurPlane) computes for one call: the
// same box widths from sigma, the y passes first, then the x passes, three
// running-sum passes per axis over the call's tile-aligned read area, each
// sample with the same float operations in the same order.
//
// A call (its write rectangle and the readable source, both in image
// coordinates) may be cut into megatiles. Each megatile's input covers
// inputArea() of its output; the running sums of every line go on from the
// megatile before it, so that a call gives the same samples however it is
// cut, and a megatile reads only what its own passes still need. Megatiles of a call go column by column from the call's left, and
// within a column from its top; restart() begins the call again (the next
// channel). Failures throw std::runtime_error; the calling filter redoes its
// work on the CPU. One object per filter run, on one thread.

#include <vector>

#include "GPGPU/GpuMemory.h"

namespace Ombri {
namespace DataStorage {
class DataChannel;
}
namespace GPGPU {

class OpenCLlayout;

class BlurGPUFilter {
public:
    BlurGPUFilter();

    // Queues the blur program for compilation: float images only, the one
    // program its callers launch.
    static void PrepareKernels();
    // Sets up the blur of `call` (clipped to `bounds`, the readable source,
    // which starts on the 64-sample tile grid) with `sigma` on both axes,
    // for megatiles of at most `megatile`; returns the reach (passes x box
    // half width), what the processor grows a rectangle by before widening
    // it to whole tiles. Sigma <= 0 (or NaN) copies, as the processor does.
    int Prepare(float sigma, const RectT<int>& call, const RectT<int>& bounds, const SizeT<int>& megatile);
    // The source area a megatile's output (inside the call) needs: the
    // output itself and what its passes read. The first megatile of a line
    // reads from the start of the call's area; a later one only from the box's
    // reach before where its passes go on, the samples before that being in
    // the carried running sums.
    RectT<int> inputArea(const RectT<int>& out) const;
    // Blurs plane `channel` of input (covering inputArea(output.rect())) into
    // the same plane of output (float images: `sampleType` 2; another type
    // finds no kernel and throws), a megatile of the call: at most the
    // megatile size given to Prepare, its top a whole number of megatile
    // heights below the call's.
    void Apply(gpuIOMemory& input, gpuIOMemory& output, int sampleType, int channel, bool clamped);
    // The next Apply starts the call's megatiles anew.
    void restart();
    // restart(), the megatiles then reading `source` (the channel the inputs
    // are cut from, in the coordinates of the bounds): its constant tiles are
    // where the processor's blur gives the settled tiles' values, and so do
    // the kernels. Without it no tile is settled.
    void setSource(const DataStorage::DataChannel& source);

    // The call's read area: the lines' ends.
    const RectT<int>& callArea() const { return m_area; }

private:
    void readSpan(int t0, int t1, bool first, int L, int& from, int& to) const;
    // The source samples the passes of a megatile read (inside the call's
    // area); inputArea adds the output itself.
    RectT<int> readArea(const RectT<int>& out) const;
    void checkOrder(const RectT<int>& out);

    OpenCLlayout* m_layer;
    gpuIOMemory m_intermediate;
    gpuGlobalMemory m_colScratch, m_colSums, m_rowScratch, m_rowSums;
    // The settled tiles of the y and x passes (DataStorage::ns_cltBlur::flatTiles).
    gpuConstMemory m_flatCol, m_flatRow;
    int m_flatRows = 0, m_flatColumns = 0;
    bool m_anyFlatCol = false, m_anyFlatRow = false;
    RectT<int> m_call, m_bounds, m_area;
    float m_sigma = 0.0f;
    int m_r = 1, m_passes = 0;
    float m_outer = 0.0f, m_inner = 1.0f, m_centre = 1.0f;
    int m_colCap = 1, m_rowCap = 1, m_colLines = 1, m_colStateLines = 8, m_rowStateLines = 8;
    SizeT<int> m_tile;
    // Where the carried state stands: the megatile column being worked (its
    // input columns) and the row reached in it; per call row the column reached.
    RectT<int> m_column;
    int m_columnDone = 0;
    std::vector<int> m_rowDone;
};

} // namespace GPGPU
} // namespace Ombri
