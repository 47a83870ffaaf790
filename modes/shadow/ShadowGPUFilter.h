#pragma once
// The Smart Correction pixel pass and its stretch on the OpenCL device: one
// launch of "ProcessPlain" per megatile of at most 512 x 512 pixels, the
// plane's channels uploaded, corrected and clipped, and downloaded back.
//
// Any failing OpenCL step gives up the call: the progress object given is
// marked (gpuFailed, cancel), the layer switches the GPU off and owes one retry,
// and the call answers false, so that its caller redoes the work on the
// processor. The layer's context, queue and programs stay: another thread's
// run already on the device finishes there. A cancel found after a
// megatile's launch stops before its download and answers false.

#include <string>

#include "GPGPU/GpuMemory.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/PixelPlane.h"
#include "modes/shadow/ShadowPixels.h"

namespace Ombri {
namespace GPGPU {

class OpenCLlayout;

class ShadowGPUFilter {
public:
    ShadowGPUFilter();
    ~ShadowGPUFilter();

    // Corrects `rect` (inside the plane, not empty) of a Gray, RGB or Lab
    // plane in place with the seven pairs, the average luminance steering;
    // with `clip`, stretched between bottom and top (sample units) as the
    // processor's clip does. std::logic_error "Unexpected color space" for any
    // other colour space, before anything is changed.
    bool ShadowSL_process(DataStorage::PixelPlane& plane, const DataStorage::DataChannel& average,
                          const RectT<int>& rect, const Document::Filters::SL_Param* params, bool isCustom, bool clip,
                          float bottom, float top, DataStorage::ProgressData* progress);

    // The text of the step that failed in the last call (empty when none did).
    const std::string& lastFailure() const { return m_lastFailure; }

    SizeT<int> megatileLimit() const { return m_megatile; }

private:
    SizeT<int> m_megatile;
    OpenCLlayout* m_layer;
    std::string m_lastFailure;
};

} // namespace GPGPU
} // namespace Ombri
