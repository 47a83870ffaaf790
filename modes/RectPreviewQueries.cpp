// The parameter queries of the rectangle modes, the main window's and the
// scripts' way to the filter.

#include "modes/RectPreviewFilter.h"

namespace Ombri {
namespace Document {
namespace Filters {

QVariant RectPreviewFilter::getParamValue(int param) const
{
    switch (param) {
    case epPreviewSize:
        return m_previewSize;
    case epOptions:
        // The string is wrapped in a one-element list, the shape setParamValue takes for
        // epOptions. It describes the last result, so options just set need not show here yet.
        return QVariant(QList<QVariant>{QVariant(resultOptionString())});
    case epResultCalculated:
        return m_resultCalculated;
    case epResultSaved:
        return m_resultSaved;
    case epPresetNames:
        return presetNames();
    case epCurrentPreset:
        return selectedPresetRow();
    default:
        return QVariant();
    }
}

bool RectPreviewFilter::setParamValue(int param, const QVariant& value)
{
    if (!value.isValid())
        return false;
    switch (param) {
    case epPreviewSize: {
        // The type must match exactly: a double or the string "500" is refused, although QVariant
        // could convert it.
        if (value.type() != QVariant::Int)
            return false;
        const int size = boundedPreviewSize(value.toInt());
        // The slider is set without a change signal, so setPreviewSize has to follow with the same
        // bounded size.
        showPreviewSize(size);
        setPreviewSize(size);
        return true;
    }
    case epOptions: {
        if (value.type() != QVariant::List && value.type() != QVariant::StringList)
            return false;
        const QList<QVariant> list = value.toList();
        // front() below needs at least one element; further ones are ignored.
        if (list.isEmpty())
            return false;
        showOptionString(list.front().toString());
        my_optionValueChanged();
        return true;
    }
    // Any valid value sets the flag; its content is not read.
    case epResultSaved:
        m_resultSaved = true;
        return true;
    // The calculated flag and both preset queries are read-only and end here.
    default:
        return false;
    }
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
