/*
 * Passes each settings call straight to the QSettings object the wrapper was given. The wrapper
 * keeps no state besides that pointer, so groups and arrays opened through it are open in the
 * store itself and are seen by other users of the same object. The pointer is used without a
 * check, so it must not be null.
 */
#include "utils/Settings.h"

namespace Ombri {

ISettings::~ISettings() = default;

TSettings<QSettings>::~TSettings() = default;

void TSettings<QSettings>::clear() { m_store->clear(); }
void TSettings<QSettings>::sync() { m_store->sync(); }
QSettings::Status TSettings<QSettings>::status() const { return m_store->status(); }
void TSettings<QSettings>::beginGroup(const QString& prefix) { m_store->beginGroup(prefix); }
void TSettings<QSettings>::endGroup() { m_store->endGroup(); }
QString TSettings<QSettings>::group() const { return m_store->group(); }
int TSettings<QSettings>::beginReadArray(const QString& prefix) { return m_store->beginReadArray(prefix); }
void TSettings<QSettings>::beginWriteArray(const QString& prefix, int size) { m_store->beginWriteArray(prefix, size); }
void TSettings<QSettings>::endArray() { m_store->endArray(); }
void TSettings<QSettings>::setArrayIndex(int i) { m_store->setArrayIndex(i); }
QStringList TSettings<QSettings>::allKeys() const { return m_store->allKeys(); }
QStringList TSettings<QSettings>::childKeys() const { return m_store->childKeys(); }
QStringList TSettings<QSettings>::childGroups() const { return m_store->childGroups(); }
bool TSettings<QSettings>::isWritable() const { return m_store->isWritable(); }
void TSettings<QSettings>::setValue(const QString& key, const QVariant& value) { m_store->setValue(key, value); }
QVariant TSettings<QSettings>::value(const QString& key, const QVariant& defaultValue) const
{
    // The default is handed on rather than applied here, so a missing key follows the rules of
    // QSettings; the result is a QVariant that the caller still has to convert.
    return m_store->value(key, defaultValue);
}
void TSettings<QSettings>::remove(const QString& key) { m_store->remove(key); }
bool TSettings<QSettings>::contains(const QString& key) const { return m_store->contains(key); }

} // namespace Ombri
