#include "utils/BasePreset.h"

#include <QStringList>

namespace Ombri {

namespace {

// Separators of the current text form.
const QLatin1String fieldSep("{;}");
const QLatin1String keySep("{=}");

// The older form used plain characters; it is told apart by its version part.
const QLatin1String olderMarker(";version=1.0;");
const QLatin1String olderFieldSep(";");
const QLatin1String olderKeySep("=");

// Splits `part` at sep into exactly (expectedFirst, value); false when the part
// does not have that shape.
bool readHeaderPart(const QString& part, QLatin1String sep, QLatin1String expectedFirst, QString& value)
{
    const QStringList pieces = part.split(sep, Qt::KeepEmptyParts);
    if (pieces.size() != 2 || pieces[0] != expectedFirst)
        return false;
    value = pieces[1];
    return true;
}

} // namespace

bool BasePreset::loadFrom(const QString& text)
{
    if (text.isEmpty())
        return false;

    const bool older = text.contains(olderMarker);
    const QLatin1String fSep = older ? olderFieldSep : fieldSep;
    const QLatin1String kSep = older ? olderKeySep : keySep;

    const QStringList parts = text.split(fSep, Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return false;

    QString newName;
    QString newVersion;
    if (!readHeaderPart(parts[0], kSep, QLatin1String("name"), newName)
        || !readHeaderPart(parts[1], kSep, QLatin1String("version"), newVersion))
        return false;

    name = newName;
    version = newVersion;
    fields.clear();

    for (int i = 2; i < parts.size(); ++i) {
        const QStringList pieces = parts[i].split(kSep, Qt::KeepEmptyParts);
        if (pieces.size() != 2)
            return false; // what was read so far stays
        bool ok = false;
        quint64 key = pieces[0].toULongLong(&ok, 10);
        if (!ok)
            key = 0;
        fields.append(Field(key, pieces[1]));
    }
    return true;
}

void BasePreset::saveTo(QString& out) const
{
    out = QStringLiteral("name{=}%1{;}version{=}%2").arg(name, QLatin1String(currentVer));
    for (const Field& f : fields)
        out += QStringLiteral("{;}%1{=}%2").arg(f.first, 0, 10).arg(f.second);
}

const BasePreset::Field* BasePreset::find(quint64 key) const
{
    for (const Field& f : fields) {
        if (f.first == key)
            return &f;
    }
    return nullptr;
}

int BasePreset::get(unsigned long key, int defaultValue) const
{
    const Field* f = find(key);
    if (!f)
        return defaultValue;
    bool ok = false;
    const int v = f->second.toInt(&ok, 10);
    return ok ? v : 0;
}

void BasePreset::set(unsigned long key, int value)
{
    set(key, QString::number(value));
}

QString BasePreset::get(unsigned long key, const QString& defaultValue) const
{
    const Field* f = find(key);
    return f ? f->second : defaultValue;
}

void BasePreset::set(unsigned long key, const QString& value)
{
    for (Field& f : fields) {
        if (f.first == key) {
            f.second = value;
            return;
        }
    }
    fields.append(Field(key, value));
}

} // namespace Ombri
