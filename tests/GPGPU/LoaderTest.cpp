// The entry-point loader, each case in a process of its own (the table and the
// library handle are process-wide), and calls through null entries.
#include <QMap>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "GPGPU/OCLlayout.h"
#include "GPGPU/OclCalls_p.h"
#include "GPGPU/OpenCLloader.h"
#include "tests/GPGPU/GpgpuTestSupport.h"
#include "tests/common/ChildProcess.h"

namespace LoaderTestFile {

namespace {

int nonNullEntries()
{
    int n = 0;
#define OMBRI_COUNT(name) n += __clew##name != nullptr;
    OMBRI_CLEW_ENTRIES(OMBRI_COUNT)
#undef OMBRI_COUNT
    return n;
}

cl_int CL_API_CALL sentinelPlatformIDs(cl_uint, cl_platform_id*, cl_uint*)
{
    return 12345;
}

// Registered before clewInit's own handler, so it runs after it.
void reportAtExit()
{
    std::printf("atExitLoaded=%d\natExitEntries=%d\n", clewIsLoaded(), nonNullEntries());
}

// Child: clewInit of the path given as the first argument; with "twice", a
// second call after the table was marked.
OMBRI_CHILD_MAIN(gpgpuLoader)
{
    std::atexit(&reportAtExit);
    const char* path = argc > 1 ? argv[1] : "";
    const int first = clewInit(path);
    std::printf("first=%d\nloaded=%d\nentries=%d\n", first, clewIsLoaded(), nonNullEntries());
    if (argc > 2 && first == 0) {
        __clewGetPlatformIDs = &sentinelPlatformIDs;
        const int second = clewInit("/no/such/library.so");
        std::printf("second=%d\nkept=%d\n", second, __clewGetPlatformIDs == &sentinelPlatformIDs ? 1 : 0);
    }
    return 0;
}

QMap<QString, QString> values(const QByteArray& out)
{
    QMap<QString, QString> v;
    for (const QByteArray& line : out.split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            v.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return v;
}

struct LoaderCase {
    const char* name;
    const char* path;
    const char* first;
    const char* entries; // "0", or "" for any
};

void PrintTo(const LoaderCase& c, std::ostream* os)
{
    *os << c.name << " (\"" << c.path << "\")";
}

class Loader : public ::testing::TestWithParam<LoaderCase> {};

TEST_P(Loader, OwnProcess)
{
    const LoaderCase& c = GetParam();
    const OmbriTest::ChildResult r =
        OmbriTest::runChild("gpgpuLoader", QProcessEnvironment::systemEnvironment(), {QLatin1String(c.path)});
    ASSERT_TRUE(r.finished);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const auto v = values(r.out);
    EXPECT_EQ(v.value("first"), QLatin1String(c.first)) << r.out.constData();
    if (*c.entries)
        EXPECT_EQ(v.value("entries"), QLatin1String(c.entries));
    EXPECT_EQ(v.value("loaded"), QLatin1String(c.first[0] == '0' ? "1" : "0"));
}

INSTANTIATE_TEST_SUITE_P(Table, Loader,
                         ::testing::Values(LoaderCase{"missing_path", "/no/such/libOpenCL.so.1", "-1", "0"},
                                           LoaderCase{"empty_path", "", "-1", "0"},
                                           // The C maths library exports no OpenCL name.
                                           LoaderCase{"library_without_opencl_names", "libm.so.6", "-3", "0"}),
                         [](const ::testing::TestParamInfo<LoaderCase>& i) { return std::string(i.param.name); });

TEST(Loader, ASecondCallReopensNothing)
{
    const OmbriTest::ChildResult r = OmbriTest::runChild("gpgpuLoader", QProcessEnvironment::systemEnvironment(),
                                                         {QStringLiteral(OMBRI_OPENCL_LIBRARY), QStringLiteral("twice")});
    ASSERT_TRUE(r.finished);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const auto v = values(r.out);
    if (v.value("first") != QLatin1String("0"))
        GTEST_SKIP() << "no OpenCL library (" OMBRI_OPENCL_LIBRARY ") on this machine";
    EXPECT_EQ(v.value("entries"), QStringLiteral("66"));
    EXPECT_EQ(v.value("second"), QStringLiteral("0"));
    EXPECT_EQ(v.value("kept"), QStringLiteral("1"));
    // The exit handler closed the library and cleared the table with it.
    EXPECT_EQ(v.value("atExitLoaded"), QStringLiteral("0"));
    EXPECT_EQ(v.value("atExitEntries"), QStringLiteral("0"));
}

TEST(LoaderNullEntries, AreErrorCodesNotCrashes)
{
    // Loaded first (when there is a library), so that the layer's own call
    // below changes nothing in the table.
    const bool loaded = clewInit(OMBRI_OPENCL_LIBRARY) == 0;
    GpgpuTest::TableGuard guard;
    __clewGetPlatformIDs = nullptr;
    __clewCreateBuffer = nullptr;
    __clewUnloadCompiler = nullptr;
    cl_uint count = 7;
    EXPECT_EQ(OCL_CALL(GetPlatformIDs, 0u, static_cast<cl_platform_id*>(nullptr), &count), CL_INVALID_OPERATION);
    cl_int err = CL_SUCCESS;
    EXPECT_EQ(OCL_CREATE(CreateBuffer, &err, static_cast<cl_context>(nullptr), cl_mem_flags(0), size_t(4),
                         static_cast<void*>(nullptr)),
              nullptr);
    EXPECT_EQ(err, CL_INVALID_OPERATION);
    EXPECT_EQ(OCL_CALL0(UnloadCompiler), CL_INVALID_OPERATION);
    // A layer brought up over a table with a hole stays off.
    if (loaded) {
        Ombri::GPGPU::OpenCLlayout layer;
        layer.CreateContext();
        EXPECT_FALSE(layer.isReady());
        EXPECT_FALSE(layer.get_useGPU());
    }
}

} // namespace

} // namespace LoaderTestFile
