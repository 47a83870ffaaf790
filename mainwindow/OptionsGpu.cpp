#include "mainwindow/OptionsGpu.h"

#include "GPGPU/OCLlayout.h"
#include "modes/ModeKernels.h"

using Ombri::GPGPU::OpenCLlayout;

OptionsGpu::~OptionsGpu() = default;

bool OptionsGpu::hasContext() const
{
    return OpenCLlayout::Inst().context != nullptr;
}

bool OptionsGpu::initOK() const
{
    return OpenCLlayout::GetInitOK();
}

void OptionsGpu::start()
{
    // Initiate tries only while "InitOK" is true, and leaves it false when
    // the attempt did not finish; it stays false until the compilation has
    // finished too.
    OpenCLlayout::SetInitOK(true);
    OpenCLlayout::Initiate();
    OpenCLlayout::SetInitOK(false);
    OpenCLlayout& layer = OpenCLlayout::Inst();
    Ombri::Modes::PrepareModeKernels();
    layer.BeginCompile(nullptr);
    layer.LoadingFinished();
}

void OptionsGpu::setUseGPU(bool on)
{
    OpenCLlayout::Inst().set_useGPU(on);
}
