/*
 * Stores and reads the attributes and the ordered values of the shared node behind a data handle.
 * Reads outside the list or for an absent key give an invalid QVariant instead of failing, and
 * GetDataNodeByte builds on that.
 */
#include "fileformat/PDataNode.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

PDataNode::PDataNode() : m_data(std::make_shared<Data>()) {}

PDataNode::PDataNode(const QByteArray& name, const QVariant& value) : PDataNode()
{
    m_data->name = name;
    m_data->values.push_back(value);
}

void PDataNode::SetAttribute(const QByteArray& key, const QVariant& value)
{
    m_data->attributes.insert(key, value);
}

QVariant PDataNode::GetAttribute(const QByteArray& key) const
{
    return m_data->attributes.value(key);
}

void PDataNode::SetValue(const QVariant& value)
{
    m_data->values.assign(1, value);
}

void PDataNode::AddValue(const QVariant& value)
{
    m_data->values.push_back(value);
}

QVariant PDataNode::GetValue(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_data->values.size())
        return QVariant();
    return m_data->values[static_cast<std::size_t>(index)];
}

unsigned GetDataNodeByte(const PDataNode& node, int index)
{
    // A node without values gives an empty array here, so every index falls outside it.
    const QByteArray bytes = node.GetValue(0).toByteArray();
    if (index < 0 || index >= bytes.size())
        return 0;
    // Where char is signed, byte 0xFF would otherwise widen to 4294967295 instead of 255.
    return static_cast<unsigned char>(bytes[index]);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
