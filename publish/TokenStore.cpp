#include "publish/TokenStore.h"

#include <QByteArray>

#include "platform/SecretStore.h"

namespace Ombri {
namespace Publish {

namespace {

// Any byte would do: the scrambling hides nothing from a reader who has the
// program, which is why sign-in values no longer rest in the settings store.
constexpr char kScramble = char(0x5A);

QByteArray upToZero(const QByteArray& bytes)
{
    const int zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

QByteArray scrambled(QByteArray bytes)
{
    for (char& c : bytes)
        c ^= kScramble;
    return bytes;
}

} // namespace

QString EncryptXOR(const QString& text)
{
    return QString::fromLatin1(scrambled(upToZero(text.toUtf8())).toBase64());
}

QString DecryptXOR(const QString& text)
{
    const QByteArray decoded = QByteArray::fromBase64(upToZero(text.toLatin1()));
    return QString::fromUtf8(upToZero(scrambled(decoded)));
}

TokenStore::TokenStore(QSettings& settings, Platform::SecretStore& secrets) : m_settings(settings), m_secrets(secrets)
{
}

void TokenStore::Put(const QString& group, const QString& key, const QString& value)
{
    m_secrets.put(group, key, value);
    m_settings.beginGroup(group);
    m_settings.remove(key);
    m_settings.endGroup();
}

QString TokenStore::Get(const QString& group, const QString& key, const QString& defaultValue)
{
    QString value;
    if (m_secrets.get(group, key, &value))
        return value;
    m_settings.beginGroup(group);
    const bool inFile = !key.isEmpty() && m_settings.contains(key);
    const QString stored = inFile ? m_settings.value(key).toString() : QString();
    m_settings.endGroup();
    if (!inFile)
        return defaultValue;
    value = DecryptXOR(stored);
    Put(group, key, value);
    m_settings.sync();
    return value;
}

void TokenStore::Remove(const QString& group, const QString& key)
{
    // An empty group would name the whole store.
    if (group.isEmpty())
        return;
    if (key.isEmpty()) {
        m_secrets.removeGroup(group);
        m_settings.remove(group);
        return;
    }
    m_secrets.remove(group, key);
    m_settings.beginGroup(group);
    m_settings.remove(key);
    m_settings.endGroup();
}

} // namespace Publish
} // namespace Ombri
