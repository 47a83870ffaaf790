#pragma once
// The on-disk form of a built OpenCL program and where it lives.
//
// A cache file: four little-endian uint32 and the binary.
//   bytes 0..3   checksum: CRC-32 over bytes 4..7 followed by the binary
//   bytes 4..7   device key: CRC-32 of the program version and the device's
//                name, vendor and driver version
//   bytes 8..11  source key: CRC-32 of the kernel source followed by the
//                build options
//   bytes 12..   the program binary for the one device
// A binary is code run in this process: a file is handed to OpenCL only after
// its keys, size and checksum pass (parseCacheFile), and it is read only from
// folders that no other user can write (safeTempAppFolder).

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace Ombri {
namespace GPGPU {
namespace ProgramCache {

// The standard reflected CRC-32 (zlib's) over pieces fed one after the other.
class Crc32 {
public:
    Crc32();
    ~Crc32();
    Crc32(const Crc32&) = delete;
    Crc32& operator=(const Crc32&) = delete;
    Crc32& add(const void* data, std::size_t size);
    Crc32& add(const QByteArray& bytes) { return add(bytes.constData(), static_cast<std::size_t>(bytes.size())); }
    uint32_t value() const;

private:
    struct State;
    State* m_state;
};

uint32_t crc32(const QByteArray& bytes);

// One CRC over the version text (UTF-8) and then each device string that could
// be read, its terminating NUL included (a null QByteArray is left out).
uint32_t deviceKey(const QString& version, const QByteArray& name, const QByteArray& vendor,
                   const QByteArray& driver);

// The source key: the source text followed by the build options, so that a
// binary built with other options (another work-group limit) never matches.
uint32_t sourceKey(const QByteArray& source, const QByteArray& options);

// A complete file for the binary.
QByteArray makeCacheFile(uint32_t deviceKey, uint32_t sourceKey, const QByteArray& binary);

// True when `file` is a cache file of these keys with a non-empty binary and a
// matching checksum; the binary then goes to *binary (when not null).
bool parseCacheFile(const QByteArray& file, uint32_t deviceKey, uint32_t sourceKey, QByteArray* binary);

// The first cache folder the platform reports for the application, created when
// missing; empty when there is none.
QString primaryFolder();

// <temp>/<application name>, used only when it is a real folder (not a link)
// owned by this user and writable by no one else; with `create` a missing one is
// made with mode 0700. Empty when the folder cannot be used.
QString safeTempAppFolder(bool create);

// The primary file "<primary>/<name>.cached"; empty without a primary folder.
QString primaryFile(const QString& name);
// The fallback file "<temp>/<application name>/win32/program<name>.cache", its
// folders checked as safeTempAppFolder does; empty when they cannot be used.
QString fallbackFile(const QString& name, bool create);

} // namespace ProgramCache
} // namespace GPGPU
} // namespace Ombri
