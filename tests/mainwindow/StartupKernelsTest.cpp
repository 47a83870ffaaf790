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

// The layer is the process's one: each case starts with its tables empty, as
// a fresh start has them, and leaves them so, whatever queued programs before.
class StartupKernels : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (layer.context)
            GTEST_SKIP() << "an OpenCL context exists: its compile thread owns the tables";
        layer.kernelTable.clear();
        layer.programTable.clear();
    }
    void TearDown() override
    {
        if (layer.context)
            return;
        layer.kernelTable.clear();
        layer.programTable.clear();
    }
    OpenCLlayout& layer = OpenCLlayout::Inst();
};

} // namespace

TEST_F(StartupKernels, TheGuardDecidesWhetherTheModesProgramsAreQueued)
{
    OpenCLlayout::SetInitOK(false);
    PluginUI::ClarifexGPUinit();
    EXPECT_FALSE(clarifexQueued(layer));
    EXPECT_FALSE(OpenCLlayout::GetInitOK());

    OpenCLlayout::SetInitOK(true);
    PluginUI::ClarifexGPUinit();
    EXPECT_TRUE(clarifexQueued(layer));
    // The build ended (or there was nothing to build on): the guard is back.
    EXPECT_TRUE(OpenCLlayout::GetInitOK());
}

// The preferences' GPU start queues the same programs (the start-up may have
// skipped them: its guard was down after a crash, or there was no device).
TEST_F(StartupKernels, ThePreferencesGpuStartQueuesTheModesPrograms)
{
    ASSERT_FALSE(clarifexQueued(layer));
    OptionsGpu().start();
    EXPECT_TRUE(clarifexQueued(layer));
}

} // namespace StartupKernelsTestFile
