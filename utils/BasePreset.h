#pragma once
// One preset of an enhancement mode: a name, a version, an identifier and an
// ordered list of numbered fields, with its one-line text form.

#include <QPair>
#include <QString>
#include <QVector>

namespace Ombri {

class BasePreset
{
public:
    // A field: the key is a mode's parameter code (four characters packed into 32
    // bits, the first character in the highest byte), the value its text.
    using Field = QPair<quint64, QString>;

    // The version that saveTo writes.
    static constexpr char currentVer[] = "1.1";

    BasePreset() = default;
    BasePreset(const QString& presetName, const QString& presetVersion, int presetIdentifier)
        : name(presetName), version(presetVersion), identifier(presetIdentifier)
    {
    }

    // Reads the text form. False for an empty or malformed text: when the name and
    // version parts were readable and a later field is not, the name, the version
    // and the fields before the bad one stay in the object; otherwise nothing
    // changes.
    bool loadFrom(const QString& text);
    // The text form: "name{=}<name>{;}version{=}1.1" then "{;}<key>{=}<value>" per
    // field in list order. Nothing is escaped: a name or value holding a separator
    // does not read back.
    void saveTo(QString& out) const;

    // The value of the first field with `key` as a decimal int (0 when it is not a
    // number), or defaultValue when there is no such field.
    int get(unsigned long key, int defaultValue) const;
    // The first field with `key` gets the decimal text of value; appended when absent.
    void set(unsigned long key, int value);
    // The text of the first field with `key`, or defaultValue.
    QString get(unsigned long key, const QString& defaultValue) const;
    // The first field with `key` gets value; appended when absent.
    void set(unsigned long key, const QString& value);

    QString name;
    // The version read by loadFrom (saveTo always writes currentVer).
    QString version;
    // Given by the code that builds preset lists.
    int identifier = 0;
    QVector<Field> fields;

private:
    const Field* find(quint64 key) const;
};

} // namespace Ombri
