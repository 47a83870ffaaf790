// The program cache: file layout (checked against zlib's CRC-32), keys, the
// fallback folder, clean-up, and the builds and reloads through the layer.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>

#include "GPGPU/OCLlayout.h"
#include "GPGPU/OclCalls_p.h"
#include "GPGPU/ProgramCache.h"
#include "utils/AppVars.h"
#include "tests/GPGPU/GpgpuTestSupport.h"

namespace ProgramCacheTestFile {

namespace {

using namespace Ombri::GPGPU;
namespace PC = Ombri::GPGPU::ProgramCache;

// The reference checksum. The length comes from size() and not from a terminator, so NUL bytes
// inside or at the end of the array count too.
uint32_t zcrc(const QByteArray& bytes)
{
    return static_cast<uint32_t>(::crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()),
                                         static_cast<uInt>(bytes.size())));
}

// The four bytes of v, lowest first: 0x11223344 gives 44 33 22 11. This is how a header field
// stands in the file, so the result can be joined to the binary and fed to zcrc.
QByteArray le(uint32_t v)
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

// The inverse of le. It starts at the highest byte and shifts the earlier ones up. The cast to
// unsigned char matters: a byte such as 0xA0 would otherwise be sign-extended where char is signed
// and set all the upper bits. The caller makes sure that four bytes exist from at onwards.
uint32_t readLE(const QByteArray& b, int at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

TEST(ProgramCacheFile, LayoutMatchesZlibCrc)
{
    // The literal is split because the E of ELF would be read as another digit of the hex escape.
    // The length of 24 takes in the closing NUL, so a zero byte in the binary is covered as well.
    const QByteArray binary("\x7f" "ELF some program bytes", 24);
    const QByteArray file = PC::makeCacheFile(0x11223344u, 0xA0B0C0D0u, binary);
    ASSERT_EQ(file.size(), 12 + binary.size());
    EXPECT_EQ(readLE(file, 4), 0x11223344u);
    EXPECT_EQ(readLE(file, 8), 0xA0B0C0D0u);
    // The checksum covers the device key and the binary but not the source key in bytes 8 to 11. A
    // damaged source key therefore shows in the comparison with the expected key and not in the
    // checksum.
    EXPECT_EQ(readLE(file, 0), zcrc(le(0x11223344u) + binary));
    EXPECT_EQ(file.mid(12), binary);
    // The keys as zlib computes them.
    const QByteArray name("Device\0", 7), vendor("Maker\0", 6), driver("3.1\0", 4);
    // One CRC runs over the four parts joined in this order, with the NUL that ends each device
    // string included.
    EXPECT_EQ(PC::deviceKey(QStringLiteral("17.0"), name, vendor, driver),
              zcrc(QByteArray("17.0") + name + vendor + driver));
    // An empty vendor adds no bytes, not even a separator.
    EXPECT_EQ(PC::deviceKey(QStringLiteral("17.0"), name, QByteArray(), driver),
              zcrc(QByteArray("17.0") + name + driver));
    // Source and options are joined with nothing between them, so the options change the key just
    // as an edit of the source does.
    EXPECT_EQ(PC::sourceKey("kernel text", "-D A=1 "), zcrc("kernel text-D A=1 "));
    EXPECT_NE(PC::sourceKey("kernel text", "-D WG64=1 "), PC::sourceKey("kernel text", ""));
}

// One row damages the file in one way at most: it flips bits in a byte, cuts the tail off, or does
// neither.
struct DamageCase {
    const char* name;
    int at;       // byte to change, -1: none
    int truncate; // size to cut to, -1: keep
    bool valid;
};

void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.name << " (byte " << c.at << " changed, cut to " << c.truncate << ')';
}

class CacheDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(CacheDamage, OnlyIntactFilesPass)
{
    const DamageCase& c = GetParam();
    QByteArray file = PC::makeCacheFile(7, 9, QByteArray("binary!"));
    // XOR with a value other than zero changes the byte whatever it held, so the damage cannot
    // turn out to be none.
    if (c.at >= 0)
        file[c.at] = static_cast<char>(file[c.at] ^ 0x5A);
    if (c.truncate >= 0)
        file.truncate(c.truncate);
    // The output is compared for the intact file alone; what it holds after a refusal is left
    // open.
    QByteArray binary;
    EXPECT_EQ(PC::parseCacheFile(file, 7, 9, &binary), c.valid);
    if (c.valid)
        EXPECT_EQ(binary, QByteArray("binary!"));
}

// The file has 12 header bytes and the 7 of "binary!", 19 in all. Byte 1 lies in the checksum, 5
// in the device key, 10 in the source key and 14 in the binary. A cut to 15 leaves three bytes of
// the binary, and a cut to 12 leaves a whole header with nothing behind it, which must be refused
// too.
INSTANTIATE_TEST_SUITE_P(Table, CacheDamage,
                         ::testing::Values(DamageCase{"intact", -1, -1, true},
                                           DamageCase{"checksum_byte", 1, -1, false},
                                           DamageCase{"device_key_byte", 5, -1, false},
                                           DamageCase{"source_key_byte", 10, -1, false},
                                           DamageCase{"binary_byte", 14, -1, false},
                                           DamageCase{"exactly_12_bytes", -1, 12, false},
                                           DamageCase{"truncated_binary", -1, 15, false},
                                           DamageCase{"empty", -1, 0, false}),
                         [](const ::testing::TestParamInfo<DamageCase>& i) { return std::string(i.param.name); });

// The file is intact here, so the refusal can come from the key comparison alone: first 8 against
// the stored 7, then 10 against the stored 9.
TEST(ProgramCacheFile, OtherKeysDoNotPass)
{
    const QByteArray file = PC::makeCacheFile(7, 9, QByteArray("binary!"));
    EXPECT_FALSE(PC::parseCacheFile(file, 8, 9, nullptr));
    EXPECT_FALSE(PC::parseCacheFile(file, 7, 10, nullptr));
}

TEST(ProgramCacheOptions, StandardParamsPerType)
{
    // No context is created: the option string can be asked for without a device.
    OpenCLlayout layer;
    const std::string o1 = layer.GetStandartParams(1);
    // The text is compared in full, with its order and its closing space, because options are part
    // of the source key: one changed character makes existing cache files stop matching.
    EXPECT_EQ(o1,
              "-D CT_Type=ushort -D CT_IntermediateType=uint -D CT_SignedIntermediateType=int -D CT_integralValue=1 "
              "-D CT_minValue=0 -D CT_maxValue=0xFFFF -D CT_TypeID=-2 -D CT_round=convert_ushort_rte -D CT_abs=abs "
              "-D CT_clamped=convert_ushort_sat_rte ");
    EXPECT_EQ(layer.GetStandartParams(3), "");
    EXPECT_EQ(layer.GetStandartParams(-1), "");
    EXPECT_NE(layer.GetStandartParams(2).find("-D CT_clamped(x)=clamp(convert_float(x),0.0f,1.0f) "),
              std::string::npos);
    layer.WG64 = true;
    // The flag is appended behind the type's own options, which stay as they were.
    EXPECT_EQ(layer.GetStandartParams(1), o1 + "-D WG64=1 ");
    // A type without options yields an empty string even while WG64 is set.
    EXPECT_EQ(layer.GetStandartParams(7), "");
}

// The temporary folder of the application as the tests' TMPDIR makes it.
QString tempAppFolder()
{
    return QDir::tempPath() + QStringLiteral("/") + Ombri::AppVars::applicationName();
}

TEST(ProgramCacheFolders, CleanUpRemovesOnlyLegacyFilesInPrivateFolders)
{
    const QString primary = PC::primaryFolder();
    ASSERT_FALSE(primary.isEmpty());
    GpgpuTest::writeFile(primary + QStringLiteral("/Blur8.cache"), "old");
    GpgpuTest::writeFile(primary + QStringLiteral("/Blur8.cached"), "current");
    // The folder is removed so that the first clean-up has to create it and its permissions can be
    // checked.
    QDir(tempAppFolder()).removeRecursively();
    OpenCLlayout::CleanUpLegacyCache();
    // Created 0700 when missing.
    QFileInfo info(tempAppFolder());
    ASSERT_TRUE(info.isDir());
    // Writing by group or others and reading by others must be off. Reading by the group is not
    // checked.
    EXPECT_EQ(info.permissions() & (QFile::WriteGroup | QFile::WriteOther | QFile::ReadOther), 0);
    GpgpuTest::writeFile(tempAppFolder() + QStringLiteral("/Box16.cache"), "old");
    GpgpuTest::writeFile(tempAppFolder() + QStringLiteral("/win32/programBox16.cache"), "fallback");
    // The second call finds something to delete. A .cache file directly in either folder goes,
    // while .cached files and the fallback in the win32 subfolder stay, although the fallback ends
    // in .cache too.
    OpenCLlayout::CleanUpLegacyCache();
    EXPECT_FALSE(QFile::exists(primary + QStringLiteral("/Blur8.cache")));
    EXPECT_TRUE(QFile::exists(primary + QStringLiteral("/Blur8.cached")));
    EXPECT_FALSE(QFile::exists(tempAppFolder() + QStringLiteral("/Box16.cache")));
    EXPECT_TRUE(QFile::exists(tempAppFolder() + QStringLiteral("/win32/programBox16.cache")));
    QDir(tempAppFolder()).removeRecursively();
}

TEST(ProgramCacheFolders, ALinkedOrSharedTemporaryFolderIsNeitherReadNorCleaned)
{
    const QString elsewhere = GpgpuTest::tempRoot() + QStringLiteral("/elsewhere");
    // Leftovers of an aborted run would otherwise mix with the files written next.
    QDir(elsewhere).removeRecursively();
    GpgpuTest::writeFile(elsewhere + QStringLiteral("/Blur8.cache"), "someone else's");
    GpgpuTest::writeFile(elsewhere + QStringLiteral("/win32/programBlur8.cache"), "someone else's");
    // QFile::link fails when the name is taken, so a folder left by another test has to go first.
    QDir(tempAppFolder()).removeRecursively();
    ASSERT_TRUE(QFile::link(elsewhere, tempAppFolder()));
    // The result is empty even with true passed, and fallbackFile, which needs this folder, has no
    // path to give either.
    EXPECT_TRUE(PC::safeTempAppFolder(true).isEmpty());
    EXPECT_TRUE(PC::fallbackFile(QStringLiteral("Blur8"), true).isEmpty());
    OpenCLlayout::CleanUpLegacyCache();
    EXPECT_TRUE(QFile::exists(elsewhere + QStringLiteral("/Blur8.cache")));
    // Removing a link takes away the link itself and leaves its target alone.
    QFile::remove(tempAppFolder());
    // A real folder that others may write is refused as well.
    QDir().mkpath(tempAppFolder());
    // The permissions are set after mkpath, since the umask would mask them at creation.
    QFile::setPermissions(tempAppFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteOther
                                               | QFile::ExeOther | QFile::ReadOther);
    GpgpuTest::writeFile(tempAppFolder() + QStringLiteral("/Box8.cache"), "x");
    EXPECT_TRUE(PC::safeTempAppFolder(true).isEmpty());
    OpenCLlayout::CleanUpLegacyCache();
    EXPECT_TRUE(QFile::exists(tempAppFolder() + QStringLiteral("/Box8.cache")));
    QDir(tempAppFolder()).removeRecursively();
    QDir(elsewhere).removeRecursively();
}

// Builds through the layer with a small program of its own.
class ProgramBuilds : public ::testing::Test {
protected:
    // A skip here keeps the test body from running, but TearDown still runs and then finds program
    // null.
    void SetUp() override
    {
        std::string why;
        layer = GpgpuTest::readyLayer(&why);
        if (!layer)
            GTEST_SKIP() << why;
        // The number grows across all tests of the process, giving Probe1, Probe2 and so on, so
        // each test has a source and a cache file of its own.
        static int serial = 0;
        name = QStringLiteral("Probe%1").arg(++serial);
        source = GpgpuTest::writeFile(GpgpuTest::tempRoot() + QStringLiteral("/kernels/%1.cl").arg(name),
                                      "__kernel void k(__global int* a) { a[get_global_id(0)] = 4; }\n");
        primary = PC::primaryFile(name);
        // A file from an earlier run could satisfy a cacheOnly load that is expected to fail.
        QFile::remove(primary);
    }
    // A test that releases program itself must set it to null, or it would be released a second
    // time here.
    void TearDown() override
    {
        if (program)
            OCL_CALL(ReleaseProgram, program);
    }
    // Loads the probe into the program slot. The temporary byte arrays live until the end of the
    // full expression, so the pointers stay valid during the call but must not be kept beyond it.
    bool load(bool cacheOnly, const char* options = "")
    {
        return layer->LoadSourceToProgram(program, source.toUtf8().constData(), name.toUtf8().constData(), options,
                                          cacheOnly);
    }
    // A missing or unreadable file gives an empty array, which the size checks and comparisons
    // then report.
    QByteArray primaryBytes() const
    {
        QFile f(primary);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Borrowed from readyLayer and used by other tests too, so it is not deleted here.
    OpenCLlayout* layer = nullptr;
    cl_program program = nullptr;
    QString name, source, primary;
};

TEST_F(ProgramBuilds, WritesTheLayoutAndReloadsFromTheCacheOnly)
{
    // Nothing is cached yet: a cacheOnly load has to fail and must leave no file behind.
    EXPECT_FALSE(load(true));
    EXPECT_FALSE(QFile::exists(primary)) << "cacheOnly built something";
    ASSERT_TRUE(load(false, "-D X=1 "));
    const QByteArray file = primaryBytes();
    ASSERT_GT(file.size(), 12);
    QFile src(source);
    ASSERT_TRUE(src.open(QIODevice::ReadOnly | QIODevice::Text));
    // The key is computed from the source text and the options exactly as they were passed,
    // closing space included.
    EXPECT_EQ(readLE(file, 8), zcrc(src.readAll() + "-D X=1 "));
    EXPECT_EQ(readLE(file, 4), layer->deviceKey());
    // Bytes 4 to 7 and everything from 12 on; the source key between them is left out.
    EXPECT_EQ(readLE(file, 0), zcrc(file.mid(4, 4) + file.mid(12)));
    OCL_CALL(ReleaseProgram, program);
    program = nullptr;
    EXPECT_TRUE(load(true, "-D X=1 "));
    // Other options: the binary is not the one for them.
    OCL_CALL(ReleaseProgram, program);
    program = nullptr;
    // The file for this name is present and intact, but its source key was made with X=1, so the
    // options alone cause the refusal.
    EXPECT_FALSE(load(true, "-D X=2 "));
}

// As DamageCase, but applied to a file that a real build has written; each row is expected to
// force a rebuild.
struct RebuildCase {
    const char* name;
    int at;       // byte to change in the file
    int truncate; // -1 keep
};

void PrintTo(const RebuildCase& c, std::ostream* os)
{
    *os << c.name << " (byte " << c.at << " changed, cut to " << c.truncate << ')';
}

class CacheRebuilds : public ProgramBuilds, public ::testing::WithParamInterface<RebuildCase> {};

// Saves the good file, damages it on disk, then checks that a cacheOnly load refuses it and that a
// full load restores it.
TEST_P(CacheRebuilds, DamagedFilesCostARebuildAndAreRewritten)
{
    const RebuildCase& c = GetParam();
    ASSERT_TRUE(load(false));
    const QByteArray good = primaryBytes();
    QByteArray bad = good;
    if (c.at >= 0)
        bad[c.at] = static_cast<char>(bad[c.at] ^ 0x21);
    if (c.truncate >= 0)
        bad.truncate(c.truncate);
    GpgpuTest::writeFile(primary, bad);
    EXPECT_FALSE(load(true));
    // A refused cacheOnly load leaves the damaged file as it is.
    EXPECT_EQ(primaryBytes(), bad);
    EXPECT_TRUE(load(false));
    // Equality to the last byte also needs the driver to produce the same binary for the same
    // source twice.
    EXPECT_EQ(primaryBytes(), good);
}

// Byte 40 is the 29th byte of the binary, so the built program has to be longer than 28 bytes for
// that row.
INSTANTIATE_TEST_SUITE_P(Table, CacheRebuilds,
                         ::testing::Values(RebuildCase{"checksum", 0, -1}, RebuildCase{"device_key", 6, -1},
                                           RebuildCase{"source_key", 9, -1}, RebuildCase{"binary", 40, -1},
                                           RebuildCase{"twelve_bytes", -1, 12}),
                         [](const ::testing::TestParamInfo<RebuildCase>& i) { return std::string(i.param.name); });

TEST_F(ProgramBuilds, ChangedSourceForcesARebuild)
{
    ASSERT_TRUE(load(false));
    const QByteArray first = primaryBytes();
    // The name and with it the cache path stay the same. Just the source text differs, 5 in place
    // of 4.
    GpgpuTest::writeFile(source, "__kernel void k(__global int* a) { a[get_global_id(0)] = 5; }\n");
    EXPECT_FALSE(load(true));
    EXPECT_TRUE(load(false));
    // Compares the source key field alone, which must differ whatever the driver puts into the
    // binary.
    EXPECT_NE(primaryBytes().mid(8, 4), first.mid(8, 4));
}

TEST_F(ProgramBuilds, FallbackWhenThePrimaryCannotBeWrittenOrIsInvalid)
{
    const QString fallback = PC::fallbackFile(name, true);
    ASSERT_FALSE(fallback.isEmpty());
    QFile::remove(fallback);
    // A folder in the primary file's place: it cannot be opened for writing
    // (whatever the user's rights), nor read as a cache.
    ASSERT_TRUE(QDir().mkpath(primary));
    // The result is kept and checked after the folder is gone, because a failing ASSERT leaves the
    // function at once and would leave the folder behind.
    const bool built = load(false);
    QDir(primary).removeRecursively();
    ASSERT_TRUE(built);
    EXPECT_FALSE(QFile::exists(primary));
    ASSERT_TRUE(QFile::exists(fallback));
    OCL_CALL(ReleaseProgram, program);
    program = nullptr;
    // No primary file exists at this point, so the program can come from the fallback alone.
    EXPECT_TRUE(load(true)) << "the next start reads the fallback";
    // An invalid primary file does not hide a valid fallback.
    GpgpuTest::writeFile(primary, QByteArray(40, 'x'));
    // The slot is emptied so that the next load starts without a program.
    OCL_CALL(ReleaseProgram, program);
    program = nullptr;
    EXPECT_TRUE(load(true));
    QFile::remove(fallback);
}

// The driver rejects the cached binary once: the program is rebuilt from source
// and the file rewritten.
int g_rejectBinaries = 0;
// The entry that was in the table before the swap; rejectingBuild forwards to it.
PFN_clBuildProgram g_realBuild = nullptr;
// Stands in for clBuildProgram in the function table, so signature and calling convention must
// match. It counts builds of any kind, not just those from a binary: with the counter at 1 the
// first build fails and the next one goes through.
cl_int CL_API_CALL rejectingBuild(cl_program p, cl_uint n, const cl_device_id* d, const char* o,
                                  void(CL_CALLBACK* f)(cl_program, void*), void* u)
{
    if (g_rejectBinaries > 0) {
        --g_rejectBinaries;
        return CL_INVALID_BINARY;
    }
    return g_realBuild(p, n, d, o, f, u);
}

TEST_F(ProgramBuilds, ARejectedBinaryIsRebuiltAndRewritten)
{
    ASSERT_TRUE(load(false));
    GpgpuTest::TableGuard guard;
    // The real entry must be saved before the table is overwritten, or rejectingBuild would call
    // itself without end.
    g_realBuild = __clewBuildProgram;
    __clewBuildProgram = &rejectingBuild;
    g_rejectBinaries = 1;
    OCL_CALL(ReleaseProgram, program);
    program = nullptr;
    EXPECT_FALSE(load(true)) << "cacheOnly takes no rebuild";
    // A refused binary does not switch the layer off, unlike a source that fails to build.
    EXPECT_TRUE(layer->isReady());
    // A full load: the binary is refused, rebuilt from source and written again
    // (the file's time, set into the past, moves on).
    const QDateTime past = QDateTime::currentDateTime().addSecs(-1000);
    {
        // setFileTime needs an open file, and ReadWrite opens it without cutting it. The block
        // closes it before the load that rewrites it.
        QFile touch(primary);
        ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touch.setFileTime(past, QFileDevice::FileModificationTime));
    }
    // The cacheOnly load has used up the first rejection, so the counter is set again.
    g_rejectBinaries = 1;
    OCL_CALL(ReleaseProgram, program);
    program = nullptr;
    ASSERT_TRUE(load(false));
    // Zero proves that a build was refused on the way and that the load did not stop there.
    EXPECT_EQ(g_rejectBinaries, 0);
    // The file was dated 1000 seconds back and the limit lies 500 seconds back, so coarse file
    // times cannot blur the result.
    EXPECT_GT(QFileInfo(primary).lastModified(), past.addSecs(500)) << "the cache file was not rewritten";
    OCL_CALL(ReleaseProgram, program);
    program = nullptr;
    EXPECT_TRUE(load(true));
}

int g_programReleases = 0;
PFN_clReleaseProgram g_realReleaseProgram = nullptr;
// Counts the call and passes it on, so the program is really released.
cl_int CL_API_CALL countingReleaseProgram(cl_program p)
{
    ++g_programReleases;
    return g_realReleaseProgram(p);
}

TEST_F(ProgramBuilds, AProgramInTheSlotIsReleasedBeforeItIsReplaced)
{
    // Built before the counter is hooked in, so that just the releases caused by replacing are
    // counted.
    ASSERT_TRUE(load(false));
    GpgpuTest::TableGuard guard;
    g_realReleaseProgram = __clewReleaseProgram;
    __clewReleaseProgram = &countingReleaseProgram;
    g_programReleases = 0;
    const cl_program first = program;
    // The slot is left filled on purpose. This load comes from the cache and the next from a full
    // load; each must release one program, which makes two in all.
    ASSERT_TRUE(load(true));
    EXPECT_NE(program, first);
    EXPECT_EQ(g_programReleases, 1);
    ASSERT_TRUE(load(false));
    EXPECT_EQ(g_programReleases, 2);
}

TEST(ProgramBuildFailures, ABuildFailureSwitchesTheGpuOff)
{
    std::string why;
    // Asked just to find out whether a device is there; the failures below are provoked on the
    // local layer.
    OpenCLlayout* ready = GpgpuTest::readyLayer(&why);
    if (!ready)
        GTEST_SKIP() << why;
    // A layer of its own, so that the shared one stays up.
    OpenCLlayout layer;
    layer.CreateContext();
    ASSERT_TRUE(layer.isReady());
    // Switched on explicitly, so that the false after the failed build is a change.
    layer.set_useGPU(true);
    const QString bad = GpgpuTest::writeFile(GpgpuTest::tempRoot() + QStringLiteral("/kernels/bad.cl"),
                                             "__kernel void k(__global int* a) { this is not C }\n");
    cl_program program = nullptr;
    EXPECT_FALSE(layer.LoadSourceToProgram(program, bad.toUtf8().constData(), "Bad", "", false));
    EXPECT_FALSE(layer.isReady());
    EXPECT_FALSE(layer.get_useGPU());
    // The failure takes context and queue down as well, not just the ready state.
    EXPECT_EQ(layer.context, nullptr);
    EXPECT_EQ(layer.queue, nullptr);
    if (program)
        OCL_CALL(ReleaseProgram, program);
    // A missing source fails the same way.
    layer.CreateContext();
    // A layer that was switched off by a failure can be brought up again with CreateContext.
    ASSERT_TRUE(layer.isReady());
    EXPECT_FALSE(layer.LoadSourceToProgram(program, "/no/such/file.cl", "None", "", false));
    EXPECT_FALSE(layer.isReady());
    // Not ready: nothing is attempted.
    EXPECT_FALSE(layer.LoadSourceToProgram(program, bad.toUtf8().constData(), "Bad", "", false));
}

} // namespace

} // namespace ProgramCacheTestFile
