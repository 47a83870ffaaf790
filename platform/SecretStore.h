#pragma once
// The system's store of secrets (the sign-in tokens of the publishing
// services): the freedesktop Secret Service through libsecret, behind an
// interface that tests replace. Where no Secret Service answers, or it refuses
// a call (a locked keyring refuses every call), the values are kept in memory
// for the session only and one log line, without any value, says so. Nothing
// here ever writes a value to a file or to the log.

#include <QHash>
#include <QMutex>
#include <QString>

#include <memory>

namespace Ombri {
namespace Platform {

class SecretStore
{
public:
    virtual ~SecretStore();
    // Stores value under (group, key), replacing an earlier one.
    virtual void put(const QString& group, const QString& key, const QString& value) = 0;
    // True with the value when (group, key) holds one.
    virtual bool get(const QString& group, const QString& key, QString* value) = 0;
    // Forgets (group, key); nothing happens when it holds nothing.
    virtual void remove(const QString& group, const QString& key) = 0;
    // Forgets every key of the group.
    virtual void removeGroup(const QString& group) = 0;
};

// Values in memory, for this process only. The fall-back of the Secret Service
// backend, and a ready fake for tests.
class MemorySecretStore : public SecretStore
{
public:
    void put(const QString& group, const QString& key, const QString& value) override;
    bool get(const QString& group, const QString& key, QString* value) override;
    void remove(const QString& group, const QString& key) override;
    void removeGroup(const QString& group) override;
    // How many values it holds.
    int size() const;

private:
    mutable QMutex m_mutex;
    QHash<QString, QHash<QString, QString>> m_values;
};

// The Secret Service through libsecret, items under the schema
// "com.ombri.Secrets" with the attributes "group" and "key"; after the first
// refused call it works on its memory store for the rest of its life.
std::unique_ptr<SecretStore> makeSystemSecretStore();

// The store in use: the one installed with setSecretStore, else the process's
// Secret Service backend (made on first use).
SecretStore& secretStore();

// Installs a replacement (null restores the Secret Service backend) and returns
// the one it replaces (null for that backend). The caller keeps ownership and
// keeps the object alive while it is installed.
SecretStore* setSecretStore(SecretStore* store);

} // namespace Platform
} // namespace Ombri
