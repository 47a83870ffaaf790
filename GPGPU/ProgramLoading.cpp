// Building programs: build options, kernel sources, the program cache.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

#include "GPGPU/OCLlayout.h"
#include "GPGPU/OclCalls_p.h"
#include "GPGPU/ProgramCache.h"

// The resource set of this folder (OmbriGPGPU.qrc).
int qInitResources_OmbriGPGPU();

namespace Ombri {
namespace GPGPU {

namespace {

// A file that exists and passes every test; an empty array otherwise.
QByteArray validCache(const QString& path, uint32_t deviceKey, uint32_t sourceKey)
{
    // An empty path stands for a cache location that is unavailable, and it counts as a miss like
    // a missing file.
    if (path.isEmpty())
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // A cache larger than any program binary is not read into memory.
    if (file.size() > (qint64(1) << 30))
        return QByteArray();
    // The buffer is returned only when parseCacheFile accepts the content for both keys; whatever
    // it holds after a failure is dropped.
    QByteArray binary;
    return ProgramCache::parseCacheFile(file.readAll(), deviceKey, sourceKey, &binary) ? binary : QByteArray();
}

// Returns false whenever the content did not fully reach the file, which LoadSourceToProgram takes
// as the signal to try the fallback path.
bool writeCache(const QString& path, const QByteArray& content)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // QFile buffers writes, so a full disk may show up only at the flush. The partial file is
    // removed so that no truncated cache stays behind.
    if (file.write(content) != content.size() || !file.flush()) {
        file.close();
        file.remove();
        return false;
    }
    return true;
}

// Nulls the caller's handle after the release, so a second call does nothing and the reference is
// given back once.
void releaseProgram(cl_program& program)
{
    if (program) {
        OCL_CALL(ReleaseProgram, program);
        program = nullptr;
    }
}

} // namespace

// Builds the -D options that fit one kernel source to a pixel type: 0 for uchar, 1 for ushort, 2
// for float. Each piece ends with a space so that more options can be appended directly.
std::string OpenCLlayout::GetStandartParams(int type) const
{
    std::string options;
    switch (type) {
    case 0:
        // The rte conversions round halves to even, so 2.5 becomes 2, and the sat form limits the
        // result to the type's range, so 300 becomes 255.
        options = "-D CT_Type=uchar -D CT_IntermediateType=uint -D CT_SignedIntermediateType=int "
                  "-D CT_integralValue=1 -D CT_minValue=0 -D CT_maxValue=255 -D CT_TypeID=-1 "
                  "-D CT_round=convert_uchar_rte -D CT_abs=abs -D CT_clamped=convert_uchar_sat_rte ";
        break;
    case 1:
        options = "-D CT_Type=ushort -D CT_IntermediateType=uint -D CT_SignedIntermediateType=int "
                  "-D CT_integralValue=1 -D CT_minValue=0 -D CT_maxValue=0xFFFF -D CT_TypeID=-2 "
                  "-D CT_round=convert_ushort_rte -D CT_abs=abs -D CT_clamped=convert_ushort_sat_rte ";
        break;
    case 2:
        // Float values are not rounded, only limited to 0..1, so 1.2 becomes 1.0. The
        // CT_clamped(x) definition has no spaces inside, since a space would end the -D option.
        options = "-D CT_Type=float -D CT_IntermediateType=float -D CT_SignedIntermediateType=float "
                  "-D CT_integralValue=0 -D CT_minValue=0.0f -D CT_maxValue=1.0f -D CT_TypeID=-3 "
                  "-D CT_round=convert_float -D CT_abs=fabs -D CT_clamped(x)=clamp(convert_float(x),0.0f,1.0f) ";
        break;
    default:
        // An unknown type yields an empty string, without even the WG64 define.
        return std::string();
    }
    if (WG64)
        options += "-D WG64=1 ";
    return options;
}

void OpenCLlayout::InitQrc()
{
    // The initializer of a function-local static runs once, even when several threads call this
    // together, so the resources are registered a single time.
    static const bool registered = [] {
        qInitResources_OmbriGPGPU();
        return true;
    }();
    (void)registered;
}

void OpenCLlayout::CleanUpLegacyCache()
{
    QStringList folders;
    const QString primary = ProgramCache::primaryFolder();
    if (!primary.isEmpty())
        folders << primary;
    // Never a folder another user may own or have swapped for a link.
    const QString temp = ProgramCache::safeTempAppFolder(true);
    // QDir treats an empty path as the current directory, so an empty folder name must not reach
    // the loop, which deletes files.
    if (!temp.isEmpty())
        folders << temp;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        const QStringList files = dir.entryList({QStringLiteral("*.cache")}, QDir::Files | QDir::Hidden);
        for (const QString& name : files) {
            const QFileInfo info(dir.filePath(name));
            // isFile() follows links and is true for a link to a file, hence the separate
            // isSymLink() test.
            if (info.isFile() && !info.isSymLink())
                QFile::remove(info.filePath());
        }
    }
}

// Tries a cached binary first, then the source, and stores a fresh binary after a successful
// source build. With cacheOnly it never compiles from source, and a missing or rejected binary
// just returns false.
bool OpenCLlayout::LoadSourceToProgram(cl_program& program, const char* source, const char* cacheName,
                                       const char* options, bool cacheOnly)
{
    if (!m_ready.load())
        return false;
    try {
        QFile file(QString::fromUtf8(source));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            throwLayerError("OCLlayout", 612);
        const QByteArray text = file.readAll();
        const QByteArray optionBytes(options ? options : "");
        // The key covers the build options as well as the text, so one source built for uchar and
        // for float does not share a key by design.
        const uint32_t sourceKey = ProgramCache::sourceKey(text, optionBytes);
        const uint32_t devKey = deviceKey();
        const QString name = QString::fromUtf8(cacheName);
        const QString primary = ProgramCache::primaryFile(name);

        // The primary file is validated before use; an invalid one sends us to
        // the fallback just as a missing one does.
        QByteArray binary = validCache(primary, devKey, sourceKey);
        if (binary.isEmpty())
            binary = validCache(ProgramCache::fallbackFile(name, false), devKey, sourceKey);

        bool fromBinary = false;
        if (!binary.isEmpty() && device) {
            const size_t length = static_cast<size_t>(binary.size());
            const unsigned char* bytes = reinterpret_cast<const unsigned char*>(binary.constData());
            // Starts as a failure, so a call that leaves status unwritten is not taken for an
            // accepted binary.
            cl_int status = CL_INVALID_BINARY;
            cl_int err = CL_SUCCESS;
            cl_program loaded =
                OCL_CREATE(CreateProgramWithBinary, &err, context, 1u, &device, &length, &bytes, &status);
            if (loaded && err == CL_SUCCESS && status == CL_SUCCESS) {
                // The caller's old program is released only once its replacement has loaded; a
                // binary refused here leaves it untouched.
                releaseProgram(program);
                program = loaded;
                fromBinary = true;
            } else if (loaded) {
                OCL_CALL(ReleaseProgram, loaded);
            }
        }
        if (!fromBinary) {
            if (cacheOnly)
                return false;
            const char* sources[] = {text.constData()};
            const size_t lengths[] = {static_cast<size_t>(text.size())};
            cl_int err = CL_SUCCESS;
            releaseProgram(program);
            program = OCL_CREATE(CreateProgramWithSource, &err, context, 1u, sources, lengths);
            if (err != CL_SUCCESS || !program)
                throwLayerError("OCLlayout", 644);
        }
        if (!device)
            throwLayerError("OCLlayout", 651);
        // OpenCL requires a build even for a program created from a binary. With no callback the
        // call blocks until the build is done.
        cl_int result = OCL_CALL(BuildProgram, program, 1u, &device, optionBytes.constData(),
                                 static_cast<void(CL_CALLBACK*)(cl_program, void*)>(nullptr),
                                 static_cast<void*>(nullptr));
        bool builtFromSource = !fromBinary;
        // A driver may accept a binary at creation and refuse it only when building, so the source
        // is tried once more here.
        if (fromBinary && result == CL_INVALID_BINARY && !cacheOnly) {
            const char* sources[] = {text.constData()};
            const size_t lengths[] = {static_cast<size_t>(text.size())};
            cl_int err = CL_SUCCESS;
            releaseProgram(program);
            program = OCL_CREATE(CreateProgramWithSource, &err, context, 1u, sources, lengths);
            if (err != CL_SUCCESS || !program)
                throwLayerError("OCLlayout", 664);
            result = OCL_CALL(BuildProgram, program, 1u, &device, optionBytes.constData(),
                              static_cast<void(CL_CALLBACK*)(cl_program, void*)>(nullptr),
                              static_cast<void*>(nullptr));
            // The rejected binary is replaced on disk by the rebuilt one.
            builtFromSource = true;
        }
        if (builtFromSource && result == CL_SUCCESS) {
            cl_uint devices = 0;
            size_t size = 0;
            // The size and pointer queries write one entry per device, and the variables here have
            // room for one. The upper limit also keeps the cast to int in range.
            if (OCL_CALL(GetProgramInfo, program, CL_PROGRAM_NUM_DEVICES, sizeof devices,
                         static_cast<void*>(&devices), nullptr)
                    == CL_SUCCESS
                && devices == 1
                && OCL_CALL(GetProgramInfo, program, CL_PROGRAM_BINARY_SIZES, sizeof size, static_cast<void*>(&size),
                            nullptr)
                       == CL_SUCCESS
                && size > 0 && size < (size_t(1) << 30)) {
                QByteArray built(static_cast<int>(size), '\0');
                unsigned char* target = reinterpret_cast<unsigned char*>(built.data());
                // CL_PROGRAM_BINARIES expects an array of buffer pointers; the address of target
                // serves as an array of length one.
                if (OCL_CALL(GetProgramInfo, program, CL_PROGRAM_BINARIES, sizeof target,
                             static_cast<void*>(&target), nullptr)
                    == CL_SUCCESS) {
                    const QByteArray content = ProgramCache::makeCacheFile(devKey, sourceKey, built);
                    if (!writeCache(primary, content))
                        writeCache(ProgramCache::fallbackFile(name, true), content);
                }
            }
        }
        // Within a batch the compiler stays loaded for the next program, and endBuildBatch unloads
        // it.
        if (!m_inBuildBatch.load())
            OCL_CALL0(UnloadCompiler);
        // A refused binary in cacheOnly mode is an ordinary miss, so it returns before the throw
        // below, which would lead to the GPU state being released.
        if (fromBinary && !builtFromSource && result == CL_INVALID_BINARY && cacheOnly)
            return false;
        if (result != CL_SUCCESS)
            throwLayerError("OCLlayout", 690);
        return true;
    } catch (const std::runtime_error&) {
        // During a batch a failure is only recorded, and the release waits for endBuildBatch.
        // Clearing m_ready makes the remaining loads of the batch return false at once.
        if (m_inBuildBatch.load()) {
            m_buildBatchFailed.store(true);
            m_ready.store(false);
            m_useGPU.store(false);
        } else {
            releaseGpuState();
        }
        return false;
    }
}

void OpenCLlayout::beginBuildBatch()
{
    // Clears a failure left from before, so that endBuildBatch judges this batch alone.
    m_buildBatchFailed.store(false);
    m_inBuildBatch.store(true);
}

void OpenCLlayout::endBuildBatch()
{
    m_inBuildBatch.store(false);
    // exchange reads and resets the flag in one step, so a failure triggers one release.
    if (m_buildBatchFailed.exchange(false))
        releaseGpuState();
    else
        OCL_CALL0(UnloadCompiler);
}

} // namespace GPGPU
} // namespace Ombri
