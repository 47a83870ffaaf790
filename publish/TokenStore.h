#pragma once
// Where the publishers keep what they remember per service. Sign-in values
// (tokens, token secrets, the last album, page or blog) go to the system's
// secret store (Platform::SecretStore), never into a file; plain values
// (cached service settings, the last folder) stay in the "Publish" settings
// store, one group per service. Removing a group forgets both.
//
// Earlier versions kept sign-in values scrambled in the settings store:
// EncryptXOR and DecryptXOR read such a value once, when it is asked for, to
// move it into the secret store.

#include <QSettings>
#include <QString>

namespace Ombri {
namespace Platform {
class SecretStore;
}
namespace Publish {

// Scrambles one value: its UTF-8 bytes up to the first zero byte, each
// combined with one constant byte by exclusive or, as standard Base64.
QString EncryptXOR(const QString& text);
// The reverse: the text as Latin-1 bytes up to the first zero byte, decoded
// from Base64 (characters outside the alphabet are skipped), unscrambled, as
// UTF-8 text up to the first zero byte.
QString DecryptXOR(const QString& text);

class TokenStore
{
public:
    // `settings` is the publishing settings store, `secrets` the secret store;
    // the caller keeps both alive.
    TokenStore(QSettings& settings, Platform::SecretStore& secrets);

    // Stores a sign-in value in the secret store (and drops a scrambled copy
    // an earlier version left in the settings store).
    void Put(const QString& group, const QString& key, const QString& value);
    // The value under (group, key), else `defaultValue` unchanged. A scrambled
    // value found in the settings store is moved to the secret store first.
    QString Get(const QString& group, const QString& key, const QString& defaultValue);
    // Forgets (group, key) in both stores; an empty key forgets the whole group.
    void Remove(const QString& group, const QString& key);

private:
    QSettings& m_settings;
    Platform::SecretStore& m_secrets;
};

} // namespace Publish
} // namespace Ombri
