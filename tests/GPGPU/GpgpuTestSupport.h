#pragma once
// Shared pieces of the OpenCL layer's tests: a temporary home, cache and temp
// folder and the kernel caches for the whole run (set before anything starts:
// fresh ones, or those of the test run, see GpgpuTestSupport.cpp), the layer
// brought up once on the machine's device, the blur and box programs built
// once, and a guard that puts fake entries into the entry-point table and
// restores the real ones.

#include <QString>

#include <functional>
#include <string>

#include "GPGPU/OpenCLloader.h"

namespace Ombri {
namespace GPGPU {
class OpenCLlayout;
}
} // namespace Ombri

namespace GpgpuTest {

// The run's temporary root.
QString tempRoot();

// The layer with a context on the machine's device, or null (reason in *why).
Ombri::GPGPU::OpenCLlayout* readyLayer(std::string* why);
// The blur and box programs built (compiled off the GUI thread on first use).
bool blurProgramsReady(std::string* why);

// Copies the whole entry-point table and puts it back when destroyed.
class TableGuard {
public:
    TableGuard();
    ~TableGuard();

private:
#define OMBRI_SAVE(name) PFN_cl##name m_##name;
    OMBRI_CLEW_ENTRIES(OMBRI_SAVE)
#undef OMBRI_SAVE
};

// Writes a text file; returns its path.
QString writeFile(const QString& path, const QByteArray& content);

} // namespace GpgpuTest

#define GPGPU_REQUIRE_LAYER(var)                                                                  \
    std::string why_##var;                                                                        \
    Ombri::GPGPU::OpenCLlayout* var = GpgpuTest::readyLayer(&why_##var);                         \
    if (!var)                                                                                     \
        GTEST_SKIP() << why_##var;

#define GPGPU_REQUIRE_BLUR()                                                                      \
    do {                                                                                          \
        std::string why;                                                                          \
        if (!GpgpuTest::blurProgramsReady(&why))                                                  \
            GTEST_SKIP() << why;                                                                  \
    } while (0)
