/*
 * Runs an edge-aware detail filter on one float channel through OpenCL, then rebuilds the colour
 * channels from the result. The filter uploads the channel, builds Gaussian and Laplacian
 * pyramids, and for each of n reference values remaps the input through a table, builds that
 * remap's Laplacian pyramid and feeds it to the output pyramid, which is finally collapsed and
 * read back. The recombination works megatile by megatile and touches the destination only after
 * the last one. Every step reports failure by throwing, and both entry points turn that into a
 * false return through one shared handler. Kernel ranges must be set before image arguments,
 * because the arguments are derived from the range.
 */
#include "modes/clarifex/ClarifexGPUFilter.h"

#include <cmath>
#include <stdexcept>

#include "GPGPU/BlurGPUFilter.h"
#include "GPGPU/BoxGPUFilter.h"
#include "GPGPU/CompileTask.h"
#include "GPGPU/OCLlayout.h"
#include "datastorage/core/ProgressStage.h"
#include "modes/clarifex/FastLocalLaplacian.h"
#include "modes/fastclx/FastClxGPUFilter.h"

namespace Ombri {
namespace GPGPU {

using DataStorage::Channel;
using DataStorage::ColorSpace;
using DataStorage::DataChannel;
using DataStorage::ProgressData;
using DataStorage::ProgressStage;

namespace {

const char* const kSource = ":/Resources/Clarifex.cl";
// The kernel variant for 4-byte float samples, the same numbering in which ImageFLSyntheses maps
// variants 0, 1 and 2 to elements of 1, 2 and 4 bytes.
constexpr int kFloat = 2;
const SizeT<int> kChunk(2048, 2048);

// The number only labels the failing step and ends up in lastFailure(), as in
// "Clarifex/ClarifexGPUFilter, 640". Some neighbouring steps share a label, so a text can stand
// for more than one check.
[[noreturn]] void raiseStep(int line)
{
    throw std::runtime_error("Clarifex/ClarifexGPUFilter, " + std::to_string(line));
}

// The argument size comes from T, so the caller's variable must have exactly the type the kernel
// declares. That is why counts and flags are held as cl_int and buffers as cl_mem before they are
// passed.
template <class T>
bool setValue(gpuKernel& k, int index, const T& value)
{
    return k.SetArgument(static_cast<cl_uint>(index), sizeof value, &value);
}

RectT<int> wholeRect(int w, int h)
{
    return RectT<int>(0, 0, w, h);
}

// The scratch and pyramid state of one filter run; the destructor releases
// every GPU object, on success, cancellation and failure alike.
struct FilterRun {
    OpenCLlayout& layer;
    std::vector<gpuFLPyramidLevel> levels;
    // tmpA holds the transposed middle result of each shrink or expand, and tmpB the last expanded
    // level. Both are overwritten by the next call, so tmpB has to be consumed by combine before
    // expand runs again.
    gpuIOMemory tmpA, tmpB, index;
    gpuConstMemory taps, table, pe, po;
    gpuKernel makeIndices{"MakeIndices", kFloat};
    gpuKernel shrinkKernel{"BlurAndShrink", kFloat};
    gpuKernel expandKernel{"BlurAndExpand", kFloat};
    gpuKernel substract{"Substract", kFloat};
    gpuKernel remap{"Remap", kFloat};
    gpuKernel cycle{"CycleFunction", kFloat};
    gpuKernel sum{"Sum", kFloat};

    explicit FilterRun(OpenCLlayout& l) : layer(l)
    {
        // The scratch images never exchange data with the host, so they do without a staging
        // buffer.
        for (gpuIOMemory* m : {&tmpA, &tmpB}) {
            m->SetParams(layer.context, layer.queue, CL_MEM_READ_WRITE, 4, 16, 1);
            m->setStaging(false);
        }
        // Two bytes per element are enough, because the indices address a table of 1001 entries.
        index.SetParams(layer.context, layer.queue, CL_MEM_READ_WRITE, 2, 16, 1);
        index.setStaging(false);
    }

    // The size follows the work-group shape of the kernel in hand, so it is computed per kernel
    // inside `extra`. A 16 x 16 group gives (16 + 4) * 16 * 8 = 2560 bytes.
    size_t localBytes(const gpuKernel& k) const { return (k.workGroupSize[1] + 4) * k.workGroupSize[0] * 8; }

    // One transposing blur pass of `kernel` from `in` into `out`, launched
    // over `items`; the arguments after the images are set by `extra`.
    template <class Extra>
    void pass(gpuKernel& k, gpuIOMemory& out, gpuIOMemory& in, const RectT<int>& items, int text, Extra extra)
    {
        // The range has to be in place first: SetImageArgs takes its top-left corner for the
        // descriptors and refuses an empty one.
        k.range = items;
        if (!SetImageArgs(k, 1, out) || !SetImageArgs(k, 4, in) || !extra(k))
            raiseStep(text);
        LaunchTiled(k, layer, items, kChunk);
    }

    // Level i-1 (in, w x h) shrunk into level i (out, w2 x h2): the columns
    // into tmpA (h2 wide, w high), then tmpA's columns into out.
    void shrink(gpuIOMemory& in, gpuIOMemory& out, int text1, int text2)
    {
        const int w = in.rect().width(), h = in.rect().height();
        // Halving rounds up, so an odd edge keeps its sample and a side of 1 stays 1. A 5 x 3
        // level goes through a 2 x 5 tmpA into a 3 x 2 level; the same rounding sizes the levels
        // in the filter, and the two must agree.
        const int w2 = (w + 1) / 2, h2 = (h + 1) / 2;
        const cl_mem tapsBuffer = taps.buffer();
        const cl_int half = 2;
        auto extra = [&](gpuKernel& k) {
            return setValue(k, 7, tapsBuffer) && setValue(k, 8, half) && k.SetLocalMemArgument(9, localBytes(k));
        };
        if (!tmpA.Create(wholeRect(h2, w)))
            raiseStep(text1);
        // Each pass transposes, so running the same kernel twice filters both directions and
        // restores the orientation. `out` must already be allocated at w2 x h2, since only tmpA is
        // created here.
        pass(shrinkKernel, tmpA, in, wholeRect(w, h2), text1, extra);
        pass(shrinkKernel, out, tmpA, wholeRect(h2, w2), text2, extra);
    }

    // `in` (level i, w x h) expanded into tmpB of the size of `target`
    // (level i-1, W x H): the columns into tmpA (H wide, w high), then tmpA's
    // columns into tmpB.
    void expand(gpuIOMemory& in, const RectT<int>& target, int text1, int text2)
    {
        // The target size is passed in because it can't be recovered from the level itself: a
        // width of 3 may come from 5 or from 6.
        const int w = in.rect().width(), h = in.rect().height();
        const int W = target.width(), H = target.height();
        const cl_mem peBuffer = pe.buffer(), poBuffer = po.buffer();
        const cl_int half = 1;
        auto extra = [&](gpuKernel& k) {
            return setValue(k, 7, peBuffer) && setValue(k, 8, poBuffer) && setValue(k, 9, half)
                && k.SetLocalMemArgument(10, localBytes(k));
        };
        if (!tmpA.Create(wholeRect(H, w)))
            raiseStep(text1);
        // Launched over the samples of the smaller image, not over the output: w x h items fill an
        // image H wide and w high. The second pass does the same from H x w items to W x H.
        pass(expandKernel, tmpA, in, wholeRect(w, h), text1, extra);
        if (!tmpB.Create(wholeRect(W, H)))
            raiseStep(text2);
        pass(expandKernel, tmpB, tmpA, wholeRect(H, w), text2, extra);
    }

    // out = a - b or a + b over `rect`.
    void combine(gpuKernel& k, gpuIOMemory& out, gpuIOMemory& a, gpuIOMemory& b, const RectT<int>& rect, int text)
    {
        // `out` may be the same image as `a`; the filter relies on this when it turns the working
        // pyramid into differences in place.
        k.range = rect;
        if (!SetImageArgs(k, 1, out) || !SetImageArgs(k, 4, a) || !SetImageArgs(k, 7, b))
            raiseStep(text);
        LaunchTiled(k, layer, rect, kChunk);
    }
};

// One progress point: false when the run is to stop.
bool progressPoint(ProgressData* progress)
{
    // Without a progress object the run can't be cancelled and simply goes on. Cancellation is
    // tested before the step is counted, so a stopped run doesn't advance the display.
    if (!progress)
        return true;
    if (progress->cancel.load())
        return false;
    progress->step();
    return true;
}

// An empty channel list marks a colour space that the recombination leaves alone.
struct SpaceChannels {
    std::vector<Channel> channels;
    bool cmyk = false;
};

// Lab yields only L, so its colour components are not processed. Only CMYK sets the flag that is
// handed to the kernel.
SpaceChannels channelsOf(ColorSpace cs)
{
    switch (cs) {
    case ColorSpace::Gray: return {{Channel::Gray}, false};
    case ColorSpace::RGB: return {{Channel::Red, Channel::Green, Channel::Blue}, false};
    case ColorSpace::CMYK: return {{Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black}, true};
    case ColorSpace::Lab: return {{Channel::L}, false};
    default: return {};
    }
}

} // namespace

// The move constructor and move assignment are built on this swap, so a field added to the level
// must be swapped here too or it is lost when a level moves.
void gpuFLPyramidLevel::swap(gpuFLPyramidLevel& other) noexcept
{
    std::swap(rect, other.rect);
    gauss.swap(other.gauss);
    work.swap(other.work);
    laplace.swap(other.laplace);
}

void gpuFLPyramidLevel::SetRect(RectT<int> r, int level)
{
    rect = r;
    OpenCLlayout& layer = OpenCLlayout::Inst();
    for (gpuIOMemory* m : {&gauss, &work, &laplace}) {
        m->SetParams(layer.context, layer.queue, CL_MEM_READ_WRITE, 4, 16, 1);
        m->setStaging(level == 0 && m == &gauss);
        m->Create(r);
    }
}

// Takes three consecutive argument slots, so images sit at 1, 4 and 7 in the kernels launched
// through LaunchTiled, whose slot 0 is the chunk origin, and at 0, 3 and 6 in the kernel launched
// directly.
bool SetImageArgs(gpuKernel& kernel, int index, gpuIOMemory& image)
{
    const cl_mem buffer = image.buffer();
    if (!buffer || kernel.range.isEmpty())
        return false;
    const gpuIOMemory::Desc d = image.GetDesc(kernel.range.topLeft());
    return kernel.SetArgument(static_cast<cl_uint>(index), sizeof buffer, &buffer)
        && kernel.SetArgument(static_cast<cl_uint>(index + 1), sizeof d.pos, &d.pos)
        && kernel.SetArgument(static_cast<cl_uint>(index + 2), sizeof d.pitch, &d.pitch);
}

void LaunchTiled(gpuKernel& kernel, OpenCLlayout& layer, const RectT<int>& rect, SizeT<int> chunk)
{
    // The image arguments were set for the whole rectangle and stay as they are; only the range
    // and the origin change per chunk. The range is put back at the end so that the caller finds
    // its kernel as it left it.
    const RectT<int> saved = kernel.range;
    for (int x = rect.left; x < rect.right; x += chunk.width)
        for (int y = rect.top; y < rect.bottom; y += chunk.height) {
            // Chunks at the right and bottom are clipped. A 5000 x 3000 rectangle in 2048 chunks
            // takes 3 x 2 launches, the last one 904 x 952.
            const RectT<int> part(x, y, std::min(rect.right, x + chunk.width), std::min(rect.bottom, y + chunk.height));
            kernel.range = part;
            cl_int2 origin;
            origin.s[0] = x;
            origin.s[1] = y;
            if (!kernel.SetArgument(0, sizeof origin, &origin) || !kernel.NDRange(layer.queue, false, SizeT<int>(1, 1)))
                raiseStep(578);
        }
    kernel.range = saved;
}

bool ClarifexFitsDevice(int64_t width, int64_t height, uint64_t globalMemSize)
{
    if (width <= 0 || height <= 0)
        return false;
    // 26 w h < 0.9 m, as 260 w h < 9 m in 128 bits.
    const unsigned __int128 need = static_cast<unsigned __int128>(260) * static_cast<uint64_t>(width)
        * static_cast<uint64_t>(height);
    // The comparison is strict. An image of 10000 x 10000 needs 2.6e10 on this scale, so a device
    // of 3,000,000,000 bytes, giving 2.7e10, is accepted.
    return need < static_cast<unsigned __int128>(9) * globalMemSize;
}

// The layer is the shared instance and is not owned here. The megatile size is the value handed to
// PrepareMegatiles, which sets the tile size the recombination loops use.
ClarifexGPUFilter::ClarifexGPUFilter() : m_megatile(512, 512), m_layer(&OpenCLlayout::Inst())
{
    InitModesQrc();
}

ClarifexGPUFilter::~ClarifexGPUFilter() = default;

void ClarifexGPUFilter::PrepareKernels()
{
    // Repeated here although the constructor does it too, because this function is static and can
    // run before any filter object exists.
    InitModesQrc();
    BlurGPUFilter::PrepareKernels();
    BoxGPUFilter::PrepareKernels();
    CompileTask task(kSource, "Clarifex");
    for (const char* name : {"MakeIndices", "BlurAndShrink", "BlurAndExpand", "Substract", "Remap", "CycleFunction",
                             "Sum"})
        task.AddKernel(name, 0);
    task.AddKernel("ImageFLSyntheses", 7);
    // Smart Correction and Prepress kernels:
    addRectModeKernels(task);
    task.Enqueue();
}

bool ClarifexGPUFilter::fail(const std::exception& e, ProgressData* progress)
{
    m_lastFailure = e.what();
    if (progress) {
        // gpuFailed is raised before cancel, so a thread that sees the cancellation can already
        // tell a GPU failure from a user's stop.
        progress->gpuFailed.store(true);
        progress->cancel.store(true);
    }
    m_layer->setRetry();
    return false;
}

bool ClarifexGPUFilter::Fast_Local_Laplacian_Filter(const DataChannel& in, DataChannel& out, float sigma,
                                                    float detailFine, float detailCoarse, int n,
                                                    ProgressData* progress)
{
    m_lastFailure.clear();
    ProgressStage stage(progress);
    // At least two reference values are needed, because their spacing is 1 / (n - 1).
    if (n < 2)
        n = 2;
    // One point after each of the two input pyramids, two per reference value and one at the end:
    // n = 5 gives 13. A progress point added or removed below must change this total.
    stage.setTotal(2 * n + 3);
    const int w = in.size().width, h = in.size().height;
    if (w <= 0 || h <= 0)
        return false;
    try {
        FilterRun run(*m_layer);
        OpenCLlayout& layer = *m_layer;
        const int L = Document::Filters::FastLaplacianLevels(w, h);
        run.levels.resize(static_cast<size_t>(L));
        int lw = w, lh = h;
        for (int i = 0; i < L; ++i) {
            run.levels[static_cast<size_t>(i)].SetRect(wholeRect(lw, lh), i);
            lw = (lw + 1) / 2;
            lh = (lh + 1) / 2;
        }
        auto level = [&](int i) -> gpuFLPyramidLevel& { return run.levels[static_cast<size_t>(i)]; };

        const float tapValues[5] = {0.05f, 0.25f, 0.4f, 0.25f, 0.05f};
        float peValues[3] = {0, 0, 0}, poValues[3] = {0, 0, 0};
        // Splits the five taps into two three-tap sets for expansion, where neighbouring fine
        // samples fall on the same coarse one. pe becomes 0.30, 0.65, 0.05 and po its mirror image
        // 0.05, 0.65, 0.30; each sums to 1, so flat areas keep their level.
        for (int t = 0; t < 5; ++t) {
            peValues[t / 2] += tapValues[t];
            poValues[(t + 1) / 2] += tapValues[t];
        }
        if (!run.taps.Create(layer.context, layer.queue, sizeof tapValues))
            raiseStep(640);
        if (!run.table.Create(layer.context, layer.queue, 1001 * sizeof(float)))
            raiseStep(641);
        if (!run.taps.Set(layer.queue, tapValues, sizeof tapValues, 0))
            raiseStep(643);
        if (!run.pe.Create(layer.context, layer.queue, sizeof peValues))
            raiseStep(662);
        if (!run.po.Create(layer.context, layer.queue, sizeof poValues))
            raiseStep(663);
        if (!run.pe.Set(layer.queue, peValues, sizeof peValues, 0))
            raiseStep(665);
        if (!run.po.Set(layer.queue, poValues, sizeof poValues, 0))
            raiseStep(666);

        const RectT<int> full = wholeRect(w, h);
        if (!level(0).gauss.Set(layer.queue, in, full, PointT<int>(0, 0), 0))
            raiseStep(670);

        // The table index of every input sample.
        if (!run.index.Create(full))
            raiseStep(674);
        {
            gpuKernel& k = run.makeIndices;
            k.range = full;
            // Must match the table, which has 1001 entries for the values 0 to 1 in steps of
            // 1/1000. The indices are computed once; later only the table's contents change from
            // one reference value to the next.
            const cl_int steps = 1000;
            if (!SetImageArgs(k, 1, run.index) || !SetImageArgs(k, 4, level(0).gauss) || !setValue(k, 7, steps))
                raiseStep(674);
            LaunchTiled(k, layer, full, kChunk);
        }

        // The input's Gaussian pyramid; its coarsest level is also the last
        // level of the output Laplacian pyramid.
        for (int i = 1; i < L; ++i)
            run.shrink(level(i - 1).gauss, level(i).gauss, 689, 695);
        // The coarsest level has no finer detail to remap: the loop over the reference values
        // stops before it, so this copy reaches the reconstruction unchanged.
        if (!level(L - 1).laplace.Set(layer.queue, level(L - 1).gauss, 0, 0))
            raiseStep(713);
        if (!progressPoint(progress))
            return false;

        // The input's Laplacian pyramid.
        for (int i = 1; i < L; ++i) {
            run.expand(level(i).gauss, level(i - 1).rect, 713, 719);
            // Level i-1 minus the expanded level i leaves the detail that shrinking lost. These
            // differences are the starting contents of the output pyramid, to which the reference
            // values are then applied.
            run.combine(run.substract, level(i - 1).laplace, level(i - 1).gauss, run.tmpB, level(i - 1).rect, 725);
        }
        if (!progressPoint(progress))
            return false;

        // The reference values are spread evenly over 0 to 1, both ends included: n = 5 gives 0,
        // 0.25, 0.5, 0.75 and 1.
        const float step = 1.0f / static_cast<float>(n - 1);
        // This is 1 / (2 sigma^2), the factor of a Gaussian falloff: a larger sigma lets the remap
        // reach samples further from the reference value.
        const float c = 1.0f / ((sigma + sigma) * sigma);
        std::vector<float> table(1001);
        for (int k = 0; k < n; ++k) {
            const float g = static_cast<float>(k) * step;
            for (int j = 0; j <= 1000; ++j) {
                // The signed distance from the reference value, weighted by the Gaussian: zero at
                // g itself and fading again far from it. With g = 0.5 and sigma = 0.2, entry 700
                // has d = 0.2 and becomes exp(-0.5) * 0.2, about 0.121.
                const float d = static_cast<float>(j) / 1000.0f - g;
                table[static_cast<size_t>(j)] = std::exp(-(d * d * c)) * d;
            }
            if (!run.table.Set(layer.queue, table.data(), 1001 * sizeof(float), 0))
                raiseStep(746);
            {
                gpuKernel& r = run.remap;
                // The remap starts from the indices of the original input each time, so the
                // working level 0 carries nothing over from the previous reference value.
                r.range = full;
                const cl_mem t = run.table.buffer();
                if (!SetImageArgs(r, 1, level(0).work) || !SetImageArgs(r, 4, run.index) || !setValue(r, 7, t))
                    raiseStep(751);
                LaunchTiled(r, layer, full, kChunk);
            }
            if (!progressPoint(progress))
                return false;
            // The remapped image needs its complete Gaussian pyramid before any level is turned
            // into differences.
            for (int i = 1; i < L; ++i)
                run.shrink(level(i - 1).work, level(i).work, 768, 774);
            for (int i = 1; i < L; ++i) {
                run.expand(level(i).work, level(i - 1).rect, 786, 792);
                // Done in place, which works only from fine to coarse: when level i-1 is
                // overwritten, level i still holds its Gaussian values. Running the loop the other
                // way would expand differences instead.
                run.combine(run.substract, level(i - 1).work, level(i - 1).work, run.tmpB, level(i - 1).rect, 798);
            }
            for (int j = 0; j < L - 1; ++j) {
                gpuKernel& cf = run.cycle;
                const RectT<int>& r = level(j).rect;
                cf.range = r;
                // The two finest levels take the fine strength and the rest the coarse one.
                const float coef = j < 2 ? detailFine : detailCoarse;
                // The kernel gets the output level, this remap's differences and the input's
                // Gaussian level, together with the spacing and the current reference value. The
                // Gaussian levels must therefore stay intact until the last reference value is
                // done.
                if (!SetImageArgs(cf, 1, level(j).laplace) || !SetImageArgs(cf, 4, level(j).work)
                    || !SetImageArgs(cf, 7, level(j).gauss) || !setValue(cf, 10, step) || !setValue(cf, 11, g)
                    || !setValue(cf, 12, coef))
                    raiseStep(811);
                LaunchTiled(cf, layer, r, kChunk);
            }
            if (!progressPoint(progress))
                return false;
        }

        // Reconstruction from the coarsest level; level 0 lands in gauss,
        // whose staging buffer delivers it.
        if (!level(L - 1).work.Set(layer.queue, level(L - 1).laplace, 0, 0))
            raiseStep(834);
        // Coarse to fine, since each level needs the finished one below it: expand, then add the
        // output differences. With a single level the loop doesn't run, and gauss still holds the
        // input, which is then delivered as it is.
        for (int k = L - 2; k >= 0; --k) {
            run.expand(level(k + 1).work, level(k).rect, 834, 840);
            // gauss of level 0 can be overwritten now because no later step reads it as input.
            gpuIOMemory& target = k == 0 ? level(0).gauss : level(k).work;
            run.combine(run.sum, target, level(k).laplace, run.tmpB, level(k).rect, 849);
        }
        // A cancelled run leaves `out` as it was, as the processor filter does.
        if (progress && progress->cancel.load())
            return false;
        if (!level(0).gauss.Get(layer.queue, out, full, PointT<int>(0, 0), 0))
            raiseStep(855);
        return progressPoint(progress);
    } catch (const std::runtime_error& e) {
        return fail(e, progress);
    }
}

bool ClarifexGPUFilter::ImageFLSyntheses(const DataStorage::DataPyramid& source, DataStorage::PixelPlane& destination,
                                         const DataChannel* lum, const DataChannel* flt, float s, float pr_down,
                                         ProgressData* progress)
{
    m_lastFailure.clear();
    ProgressStage stage(progress);
    if (source.levelCount() == 0 || !lum || !flt)
        return false;
    const DataStorage::PyramidLevel& base = source.level(0);
    const int sampleType = base.channelType(Channel::None);
    const int variant = GetTypeID(sampleType);
    if (variant < 0 || variant > 2)
        return false;
    // Bytes per sample for the colour image; the two luminance images are always 4-byte float,
    // whatever the source's type.
    const int elementSize = variant == 0 ? 1 : (variant == 1 ? 2 : 4);
    const SpaceChannels sp =
        channelsOf(base.channelSet(DataStorage::cfColor | DataStorage::cfAuxiliary).colorSpace());
    const int W = base.size.width, H = base.size.height;
    // A colour space without channels to process counts as done, with the destination untouched,
    // and not as a failure.
    if (sp.channels.empty())
        return true;
    if (W <= 0 || H <= 0)
        return false;

    // The results go into copies that share the destination's tiles; they
    // replace its channels only when every megatile is done.
    std::vector<DataChannel> results;
    std::vector<const DataChannel*> inputs;
    for (Channel c : sp.channels) {
        const DataChannel* src = source.channelReadOnly(c);
        const DataChannel* dst = destination.channelReadOnly(c);
        if (!src || !dst)
            return false;
        inputs.push_back(src);
        results.emplace_back(*dst);
    }
    try {
        OpenCLlayout& layer = *m_layer;
        gpuKernel k("ImageFLSyntheses", variant);
        gpuIOMemory lumImg, fltImg, chanImg;
        lumImg.SetParams(layer.context, layer.queue, CL_MEM_READ_WRITE, 4, 16, 1);
        fltImg.SetParams(layer.context, layer.queue, CL_MEM_READ_WRITE, 4, 16, 1);
        chanImg.SetParams(layer.context, layer.queue, CL_MEM_READ_WRITE, elementSize, 16, 1);
        const cl_int isCMYK = sp.cmyk ? 1 : 0;

        int count = 0;
        SizeT<int> tile;
        const RectT<int> whole = wholeRect(W, H);
        PrepareMegatiles(count, tile, m_megatile, whole);
        // One progress point per channel and megatile: 6 megatiles of an RGB image give 18.
        stage.setTotal(count * static_cast<int>(sp.channels.size()));
        for (int top = 0; top < H; top += tile.height)
            for (int left = 0; left < W; left += tile.width) {
                // Megatiles at the right and bottom edges are clipped. With a width of 1300 and
                // tiles of 512, the third column runs from 1024 to 1300 and is 276 wide.
                const RectT<int> mt(left, top, std::min(W, left + tile.width), std::min(H, top + tile.height));
                const PointT<int> at(0, 0);
                // Both luminance images are uploaded once per megatile and serve all of its
                // channels; only chanImg is refilled per channel.
                if (!lumImg.Create(mt) || !lumImg.Set(layer.queue, *lum, mt, at, 0))
                    raiseStep(923);
                if (!fltImg.Create(mt) || !fltImg.Set(layer.queue, *flt, mt, at, 0))
                    raiseStep(924);
                for (size_t c = 0; c < inputs.size(); ++c) {
                    if (!chanImg.Create(mt) || !chanImg.Set(layer.queue, *inputs[c], mt, at, 0))
                        raiseStep(927);
                    k.range = mt;
                    // This kernel is launched directly and not through LaunchTiled, so it has no
                    // origin argument and its images start at slot 0. chanImg is both source and
                    // result: it is filled with the source channel and read back after the launch.
                    if (!SetImageArgs(k, 0, chanImg) || !SetImageArgs(k, 3, lumImg) || !SetImageArgs(k, 6, fltImg)
                        || !setValue(k, 9, s) || !setValue(k, 10, pr_down) || !setValue(k, 11, isCMYK))
                        raiseStep(930);
                    if (!k.NDRange(layer.queue, false, SizeT<int>(1, 1)))
                        raiseStep(931);
                    if (!chanImg.Get(layer.queue, results[c], mt, at, 0))
                        raiseStep(933);
                    // Stopping here drops the partly filled copies, so the destination keeps its
                    // old channels.
                    if (!progressPoint(progress))
                        return false;
                }
            }
    } catch (const std::runtime_error& e) {
        return fail(e, progress);
    }
    // Reached only when no step failed and no cancellation was seen, so the channels are replaced
    // together and never as a mix of old and new megatiles.
    for (size_t c = 0; c < sp.channels.size(); ++c)
        *destination.channelReadWrite(sp.channels[c]) = results[c];
    return true;
}

} // namespace GPGPU
} // namespace Ombri
