/*
 * Packs built program binaries into cache files, checks such files when they come back, and works
 * out the folders they belong in. makeCacheFile and parseCacheFile must agree byte for byte on the
 * layout, and the keys they take come from deviceKey and sourceKey. The path functions answer with
 * an empty string when a folder cannot be used; nothing here opens the cache files themselves.
 */
#include "GPGPU/ProgramCache.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <boost/crc.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include "utils/AppVars.h"

namespace Ombri {
namespace GPGPU {
namespace ProgramCache {

namespace {

void putLE(QByteArray& out, uint32_t v)
{
    // Lowest byte first: 0x12345678 is appended as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t getLE(const char* p)
{
    uint32_t v = 0;
    // Starts at the highest byte; the unsigned cast keeps a byte such as 0x80 from being
    // sign-extended over the others.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

// A folder another local user could have made first (or swapped for a link) must
// not hold code that this process loads, nor see deletions by it.
bool isPrivateFolder(const QString& path)
{
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    // lstat does not follow a link, so a link to a folder fails the directory test below. Mode
    // 0755 passes, 0775 does not.
    if (lstat(native.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString privateFolder(const QString& path, bool create)
{
    if (create) {
        const QByteArray native = QFile::encodeName(path);
        // mkdir fails harmlessly when something exists already; the check decides.
        ::mkdir(native.constData(), 0700);
    }
    return isPrivateFolder(path) ? path : QString();
}

} // namespace

struct Crc32::State {
    boost::crc_32_type crc;
};

Crc32::Crc32() : m_state(new State) {}

Crc32::~Crc32()
{
    delete m_state;
}

Crc32& Crc32::add(const void* data, std::size_t size)
{
    if (size)
        m_state->crc.process_bytes(data, size);
    return *this;
}

uint32_t Crc32::value() const
{
    return m_state->crc.checksum();
}

uint32_t crc32(const QByteArray& bytes)
{
    return Crc32().add(bytes).value();
}

uint32_t deviceKey(const QString& version, const QByteArray& name, const QByteArray& vendor,
                   const QByteArray& driver)
{
    Crc32 crc;
    crc.add(version.toUtf8());
    // The strings are joined without lengths; the NUL each one carries keeps "ab", "c" apart from
    // "a", "bc".
    for (const QByteArray* value : {&name, &vendor, &driver})
        if (!value->isNull())
            crc.add(*value);
    return crc.value();
}

uint32_t sourceKey(const QByteArray& source, const QByteArray& options)
{
    return Crc32().add(source).add(options).value();
}

QByteArray makeCacheFile(uint32_t device, uint32_t source, const QByteArray& binary)
{
    QByteArray key;
    putLE(key, device);
    // The source key is outside the checksum; parseCacheFile compares it directly instead.
    const uint32_t sum = Crc32().add(key).add(binary).value();
    QByteArray out;
    out.reserve(12 + binary.size());
    putLE(out, sum);
    out.append(key);
    putLE(out, source);
    out.append(binary);
    return out;
}

bool parseCacheFile(const QByteArray& file, uint32_t device, uint32_t source, QByteArray* binary)
{
    // Twelve header bytes and at least one of binary; this also keeps the reads below inside the
    // data.
    if (file.size() < 13)
        return false;
    const char* p = file.constData();
    if (getLE(p + 4) != device || getLE(p + 8) != source)
        return false;
    const uint32_t sum = Crc32().add(p + 4, 4).add(p + 12, static_cast<std::size_t>(file.size() - 12)).value();
    if (sum != getLE(p))
        return false;
    // Written only after the checks have passed, so a refused file leaves the caller's array
    // untouched.
    if (binary)
        *binary = file.mid(12);
    return true;
}

QString primaryFolder()
{
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::CacheLocation);
    if (locations.isEmpty() || locations.first().isEmpty())
        return QString();
    QDir().mkpath(locations.first());
    return locations.first();
}

QString safeTempAppFolder(bool create)
{
    return privateFolder(QDir::tempPath() + QDir::separator() + AppVars::applicationName(), create);
}

QString primaryFile(const QString& name)
{
    const QString folder = primaryFolder();
    return folder.isEmpty() ? QString() : folder + QDir::separator() + name + QStringLiteral(".cached");
}

QString fallbackFile(const QString& name, bool create)
{
    // The outer folder is checked first: if others could write to it, they could replace win32
    // after its own check.
    const QString app = safeTempAppFolder(create);
    if (app.isEmpty())
        return QString();
    const QString win32 = privateFolder(app + QDir::separator() + QStringLiteral("win32"), create);
    if (win32.isEmpty())
        return QString();
    return win32 + QDir::separator() + QStringLiteral("program") + name + QStringLiteral(".cache");
}

} // namespace ProgramCache
} // namespace GPGPU
} // namespace Ombri
