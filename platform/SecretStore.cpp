/*
 * Keeps secrets either in the Secret Service or in a mutex-guarded hash of hashes. The libsecret
 * backend owns such a memory store and a failure flag: its calls go to the service until one
 * fails, and from then on the flag sends them to memory. secretStore() returns the installed
 * replacement or one backend shared by the whole process.
 */
#include "platform/SecretStore.h"

#include <QByteArray>
#include <QDebug>
#include <QMutexLocker>

#include <atomic>

// libsecret's headers use "signals" as a field name, which Qt defines away.
#undef signals
#include <libsecret/secret.h>
// Gives Qt's keyword back to the code below, now that libsecret's headers are read.
#define signals Q_SIGNALS

namespace Ombri {
namespace Platform {

SecretStore::~SecretStore() = default;

void MemorySecretStore::put(const QString& group, const QString& key, const QString& value)
{
    QMutexLocker lock(&m_mutex);
    m_values[group][key] = value;
}

bool MemorySecretStore::get(const QString& group, const QString& key, QString* value)
{
    QMutexLocker lock(&m_mutex);
    const auto g = m_values.constFind(group);
    if (g == m_values.constEnd())
        return false;
    const auto k = g->constFind(key);
    if (k == g->constEnd())
        return false;
    // `value` may be null when only the existence matters; on a miss it is left unchanged.
    if (value)
        *value = *k;
    return true;
}

void MemorySecretStore::remove(const QString& group, const QString& key)
{
    QMutexLocker lock(&m_mutex);
    const auto g = m_values.find(group);
    if (g == m_values.end())
        return;
    g->remove(key);
    // The last key takes its group with it, so no empty groups pile up.
    if (g->isEmpty())
        m_values.erase(g);
}

void MemorySecretStore::removeGroup(const QString& group)
{
    QMutexLocker lock(&m_mutex);
    m_values.remove(group);
}

int MemorySecretStore::size() const
{
    QMutexLocker lock(&m_mutex);
    int n = 0;
    for (const auto& g : m_values)
        n += g.size();
    return n;
}

namespace {

const SecretSchema* schema()
{
    // The entry with the null name ends the attribute list. The schema is static because its
    // address is passed to every call.
    static const SecretSchema s = {
        "com.ombri.Secrets",
        SECRET_SCHEMA_NONE,
        {
            {"group", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// m_failed only ever goes from false to true. Values stored in the service before that are not
// copied to m_memory, so get() no longer finds them after the switch.
class LibSecretStore : public SecretStore
{
public:
    void put(const QString& group, const QString& key, const QString& value) override
    {
        if (!m_failed.load()) {
            // The byte arrays are named locals because the pointers from constData() must stay
            // valid through the call.
            const QByteArray g = group.toUtf8(), k = key.toUtf8(), v = value.toUtf8();
            const QByteArray label = "OMBRI " + g + " " + k;
            GError* error = nullptr;
            // The attributes follow as name and value pairs, closed by a null. They must match the
            // schema's names and types, which the compiler cannot check in a variadic call.
            const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                                           v.constData(), nullptr, &error, "group", g.constData(),
                                                           "key", k.constData(), nullptr);
            if (ok && !error)
                return;
            // Control then falls through to memory, so the value whose storing revealed the
            // failure is still kept.
            fail("store", error);
        }
        m_memory.put(group, key, value);
    }

    bool get(const QString& group, const QString& key, QString* value) override
    {
        if (!m_failed.load()) {
            const QByteArray g = group.toUtf8(), k = key.toUtf8();
            GError* error = nullptr;
            gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "group", g.constData(), "key",
                                                       k.constData(), nullptr);
            // Null without an error means that the service works but has no such item: a plain
            // miss, which neither sets the flag nor asks the memory store.
            if (!error) {
                if (!found)
                    return false;
                if (value)
                    *value = QString::fromUtf8(found);
                // The string belongs to the caller and is freed with libsecret's own function,
                // once its text has been copied.
                secret_password_free(found);
                return true;
            }
            if (found)
                secret_password_free(found);
            fail("lookup", error);
        }
        return m_memory.get(group, key, value);
    }

    void remove(const QString& group, const QString& key) override
    {
        // Done whatever the flag says, so the key is also gone from the store that answers after a
        // failure.
        m_memory.remove(group, key);
        if (m_failed.load())
            return;
        const QByteArray g = group.toUtf8(), k = key.toUtf8();
        GError* error = nullptr;
        // The returned boolean is ignored, since false without an error only says that nothing
        // matched.
        secret_password_clear_sync(schema(), nullptr, &error, "group", g.constData(), "key", k.constData(), nullptr);
        if (error)
            fail("clear", error);
    }

    void removeGroup(const QString& group) override
    {
        m_memory.removeGroup(group);
        if (m_failed.load())
            return;
        const QByteArray g = group.toUtf8();
        GError* error = nullptr;
        // With "key" left out, the attributes match every item of the group.
        secret_password_clear_sync(schema(), nullptr, &error, "group", g.constData(), nullptr);
        if (error)
            fail("clear", error);
    }

private:
    // The reason names the call and libsecret's message, never a value.
    void fail(const char* call, GError* error)
    {
        // The text is copied before the error that owns it is freed. fail() takes over the error,
        // so callers must not use it afterwards.
        const QString reason = error ? QString::fromUtf8(error->message) : QStringLiteral("refused");
        if (error)
            g_error_free(error);
        // exchange() returns the old value, so when two threads fail together only the first one
        // logs.
        if (!m_failed.exchange(true))
            qWarning().noquote() << QStringLiteral("Secret Service unavailable (%1: %2): sign-in values are kept in "
                                                   "memory for this session only")
                                        .arg(QString::fromLatin1(call), reason);
    }

    std::atomic<bool> m_failed{false};
    MemorySecretStore m_memory;
};

std::atomic<SecretStore*> g_installed{nullptr};

} // namespace

std::unique_ptr<SecretStore> makeSystemSecretStore()
{
    return std::unique_ptr<SecretStore>(new LibSecretStore);
}

SecretStore& secretStore()
{
    if (SecretStore* s = g_installed.load())
        return *s;
    // Reached only when nothing is installed, so with a replacement in place from the start the
    // backend is never made.
    static const std::unique_ptr<SecretStore> system = makeSystemSecretStore();
    return *system;
}

SecretStore* setSecretStore(SecretStore* store)
{
    return g_installed.exchange(store);
}

} // namespace Platform
} // namespace Ombri
