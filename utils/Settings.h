#pragma once
// The settings interface: the shape of QSettings (groups, arrays, keys and
// values with defaults) behind a virtual interface, so that code which saves or
// restores its state does not depend on where the values live.
// TSettings<QSettings> forwards every operation to a QSettings store.
//
// Settings are untrusted input: a reader converts and range-checks every value
// it takes (the native store gives values back as strings).

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Ombri {

// A base without data whose copy operations are disabled.
class NotCopyable {
public:
    NotCopyable(const NotCopyable&) = delete;
    NotCopyable& operator=(const NotCopyable&) = delete;

protected:
    NotCopyable() = default;
    ~NotCopyable() = default;
};

class ISettings : public NotCopyable {
public:
    virtual ~ISettings();

    virtual void clear() = 0;
    virtual void sync() = 0;
    virtual QSettings::Status status() const = 0;
    virtual void beginGroup(const QString& prefix) = 0;
    virtual void endGroup() = 0;
    virtual QString group() const = 0;
    // The size of the array, 0 for a missing one.
    virtual int beginReadArray(const QString& prefix) = 0;
    virtual void beginWriteArray(const QString& prefix, int size) = 0;
    virtual void endArray() = 0;
    virtual void setArrayIndex(int i) = 0;
    virtual QStringList allKeys() const = 0;
    virtual QStringList childKeys() const = 0;
    virtual QStringList childGroups() const = 0;
    virtual bool isWritable() const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const = 0;
    // The empty key removes every key of the current group.
    virtual void remove(const QString& key) = 0;
    virtual bool contains(const QString& key) const = 0;

protected:
    ISettings() = default;
};

template <class Store>
class TSettings;

// Forwards to a store it does not own: the store must outlive the wrapper, and
// destroying the wrapper leaves the store as it is (no sync).
template <>
class TSettings<QSettings> final : public ISettings {
public:
    explicit TSettings(QSettings* store) : m_store(store) {}
    ~TSettings() override;

    void clear() override;
    void sync() override;
    QSettings::Status status() const override;
    void beginGroup(const QString& prefix) override;
    void endGroup() override;
    QString group() const override;
    int beginReadArray(const QString& prefix) override;
    void beginWriteArray(const QString& prefix, int size) override;
    void endArray() override;
    void setArrayIndex(int i) override;
    QStringList allKeys() const override;
    QStringList childKeys() const override;
    QStringList childGroups() const override;
    bool isWritable() const override;
    void setValue(const QString& key, const QVariant& value) override;
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const override;
    void remove(const QString& key) override;
    bool contains(const QString& key) const override;

private:
    QSettings* m_store;
};

} // namespace Ombri
