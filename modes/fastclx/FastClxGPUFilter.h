#pragma once
// The Prepress pass on the OpenCL device: the same fine and wide blurs, the
// high-pass overlay and the two half-curves as the processor pass, computed
// band by band (the processor pass's bands of rows, each with its float
// source and result planes) and, inside a band, in megatiles of at most
// 512 x 512 pixels by two GPU blurs and the kernel "FastClx".
//
// The result goes into a copy of the working plane that replaces it after
// the last megatile of the last band: a cancelled or failed call leaves the
// caller's plane as it was. Any failing OpenCL step gives up the call: the
// progress object given is marked (gpuFailed, cancel), the layer switches the
// GPU off and owes one retry, and the call answers false; the layer's
// context, queue and programs stay.

#include <string>

#include "GPGPU/GpuMemory.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "modes/fastclx/FastClxOpt.h"

namespace Ombri {
namespace GPGPU {

class CompileTask;
class OpenCLlayout;

class FastClxGPUFilter {
public:
    FastClxGPUFilter();
    ~FastClxGPUFilter();

    // `rect` of level 0 of `source` (Gray, RGB or Lab) into `working` at the
    // same place, in bands of `bandRows` rows. True when finished.
    bool FastClx_process(const DataStorage::DataPyramid& source, DataStorage::PixelPlane& working,
                         const RectT<int>& rect, const Document::Filters::s_FastClxOpt& opt,
                         DataStorage::ProgressData* progress, int bandRows = 1024);

    // The text of the step that failed in the last call (empty when none did).
    const std::string& lastFailure() const { return m_lastFailure; }

    // The megatile limit (512 x 512; tests make it smaller to cut an image
    // into more megatiles).
    SizeT<int> megatile;

private:
    OpenCLlayout* m_layer;
    std::string m_lastFailure;
};

// The curve buffer of the kernel: for the dark and then the light half, the
// split and the two pieces' centres and quartic coefficients in the
// processor's float form (26 floats).
constexpr int kFastClxCurveFloats = 26;
void FastClxCurveBuffer(float amount, float shadows, float highlights, float out[kFastClxCurveFloats]);

// The kernels of the rectangle modes in the Clarifex program: "ProcessPlain"
// for every sample type and "FastClx" for float. Registers the modes'
// kernel sources first.
void addRectModeKernels(CompileTask& task);

// The modes' kernel sources (":/Resources/Clarifex.cl", ":/Resources/PostFilter.cl"),
// registered once.
void InitModesQrc();

} // namespace GPGPU
} // namespace Ombri
