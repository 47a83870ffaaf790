/*
 * Edits and searches the shared node behind a container handle. Both AddNode overloads go through
 * one template that replaces by name, and both index lookups through another that checks the
 * range. Searches by name, path or attribute scan a list from the front, so the first match wins.
 * The results are handles too: a change made through a found child shows in the tree, while one
 * made to the empty node of a failed lookup does not.
 */
#include "fileformat/PContainerNode.h"

#include <algorithm>

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {

template <class Node>
void replaceOrAppend(std::vector<Node>& list, const Node& node)
{
    // A replaced child doesn't keep its place: with a, b, c in the list, adding a new a gives b,
    // c, a, so the indices of the later children move down by one.
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const Node& n) { return n.Name() == node.Name(); });
    if (it != list.end())
        list.erase(it);
    list.push_back(node);
}

template <class Node>
Node byIndex(const std::vector<Node>& list, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return Node();
    return list[static_cast<std::size_t>(index)];
}

} // namespace

PContainerNode::PContainerNode() : m_data(std::make_shared<Data>()) {}

void PContainerNode::SetAttribute(const QByteArray& key, const QVariant& value)
{
    m_data->attributes.insert(key, value);
}

QVariant PContainerNode::GetAttribute(const QByteArray& key) const
{
    return m_data->attributes.value(key);
}

void PContainerNode::AddNode(const PContainerNode& node)
{
    replaceOrAppend(m_data->containers, node);
}

void PContainerNode::AddNode(const PDataNode& node)
{
    replaceOrAppend(m_data->nodes, node);
}

PContainerNode PContainerNode::GetSubContainer(const QByteArray& name) const
{
    for (const PContainerNode& c : m_data->containers)
        if (c.Name() == name)
            return c;
    return PContainerNode();
}

PContainerNode PContainerNode::GetSubContainer(int index) const
{
    return byIndex(m_data->containers, index);
}

PContainerNode PContainerNode::FindContainer(const QByteArray& path) const
{
    // Iterative form of the walk: each step looks up one component; a missing
    // one yields an empty container from which the walk simply goes on.
    int start = 0;
    while (start < path.size() && path[start] == '/')
        ++start;
    PContainerNode current = *this;
    for (;;) {
        // For "/a/b" start is 1 and the slash is found at 2, giving "a"; start then becomes 3, no
        // slash is left, and mid with -1 takes the rest, "b". A trailing slash makes the last
        // component empty, which is looked up as a name like the others.
        const int slash = path.indexOf('/', start);
        const QByteArray part = path.mid(start, slash < 0 ? -1 : slash - start);
        current = current.GetSubContainer(part);
        if (slash < 0)
            return current;
        start = slash + 1;
    }
}

PDataNode PContainerNode::GetDataNode(const QByteArray& name) const
{
    for (const PDataNode& n : m_data->nodes)
        if (n.Name() == name)
            return n;
    return PDataNode();
}

PDataNode PContainerNode::GetDataNode(const QByteArray& key, const QVariant& value) const
{
    // An invalid `value` therefore matches the first node that lacks the key.
    for (const PDataNode& n : m_data->nodes)
        if (n.GetAttribute(key) == value)
            return n;
    return PDataNode();
}

PDataNode PContainerNode::GetDataNode(int index) const
{
    return byIndex(m_data->nodes, index);
}

bool PContainerNode::IsEmpty() const
{
    // The name doesn't count: a child that was found but has only a name looks the same as a
    // failed lookup.
    return m_data->attributes.isEmpty() && m_data->nodes.empty() && m_data->containers.empty();
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
