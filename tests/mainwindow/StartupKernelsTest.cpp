// The GPU start of the main window: with the start-up guard set, the modes'
// OpenCL programs are queued (and built where a device exists), and the guard
// is set back afterwards; with the guard cleared (a crash during the last
// build) nothing is queued.

#include <gtest/gtest.h>

#include <string>

#include "GPGPU/CompileTask.h"
#include "GPGPU/OCLlayout.h"
#include "mainwindow/OptionsGpu.h"
#include "mainwindow/PluginUI.h"

namespace StartupKernelsTestFile {

namespace {

using Ombri::GPGPU::OpenCLlayout;

// The kernels of the Clarifex and PostFilter programs registered for lookup,
// and the three variants of both either built or waiting in the compile queue.
bool clarifexQueued(OpenCLlayout& layer)
{
    for (const char* key : {"MakeIndices2", "BlurAndShrink2", "Sum2", "ImageFLSyntheses0", "ImageFLSyntheses1",
                            "ImageFLSyntheses2", "ProcessPlain0", "FastClx2", "LBCG0", "SatRGB1", "SatLAB2"})
        if (!layer.kernelTable.count(key))
            return false;
    for (int i = 0; i < 6; ++i) {
        const int t = i % 3;
        const std::string key = std::string(i < 3 ? ":/Resources/Clarifex.cl" : ":/Resources/PostFilter.cl")
            + std::to_string(t);
        const auto it = layer.programTable.find(key);
        if (it == layer.programTable.end())
            return false;
        if (it->second)
            continue;
        bool waiting = false;
        for (const Ombri::GPGPU::CompileTaskType& job : layer.compileThread().queue())
            waiting = waiting || (job.source + std::to_string(job.sampleType) == key);
        if (!waiting)
            return false;
    }
    return true;
}

} // namespace

TEST(StartupKernels, TheGuardDecidesWhetherTheModesProgramsAreQueued)
{
    OpenCLlayout& layer = OpenCLlayout::Inst();
    OpenCLlayout::SetInitOK(false);
    PluginUI::ClarifexGPUinit();
    EXPECT_FALSE(clarifexQueued(layer));
    EXPECT_FALSE(OpenCLlayout::GetInitOK());

    OpenCLlayout::SetInitOK(true);
    PluginUI::ClarifexGPUinit();
    EXPECT_TRUE(clarifexQueued(layer));
    // The build ended (or there was nothing to build on): the guard is back.
    EXPECT_TRUE(OpenCLlayout::GetInitOK());
    OpenCLlayout::SetInitOK(false);
}

// The preferences' GPU start queues the same programs (the start-up may have
// skipped them: its guard was down after a crash, or there was no device).
TEST(StartupKernels, ThePreferencesGpuStartQueuesTheModesPrograms)
{
    OpenCLlayout& layer = OpenCLlayout::Inst();
    if (layer.context)
        GTEST_SKIP() << "an OpenCL context exists: its compile thread owns the tables";
    layer.kernelTable.clear();
    layer.programTable.clear();
    ASSERT_FALSE(clarifexQueued(layer));
    OptionsGpu().start();
    EXPECT_TRUE(clarifexQueued(layer));
    OpenCLlayout::SetInitOK(false);
}

} // namespace StartupKernelsTestFile
