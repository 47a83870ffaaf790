#include "workspace/UndoRedo.h"

namespace Ombri {
namespace Document {

UndoRedo::UndoRedo(int id, const QString& name, eIsolationSyncMode mode, const shared_ptr<DocumentData>& base)
    : id(id), name(name), syncMode(mode), baseDocument(base)
{
}

SmartPtr<UndoRedo> UndoRedo::CloneTree(const UndoRedo* root)
{
    if (!root)
        return SmartPtr<UndoRedo>();
    SmartPtr<UndoRedo> copy(new UndoRedo(*root));
    for (DataHolder& entry : copy->entries)
        if (entry.group)
            entry.group = CloneTree(entry.group.get());
    return copy;
}

const shared_ptr<DocumentData>& UndoRedo::CurrentDocument() const
{
    if (activeIndex >= 0 && activeIndex < static_cast<int>(entries.size()))
        return entries[activeIndex].document;
    return baseDocument;
}

// Names may carry their own translation context. With index <= 0 the part before
// "{TT1}" is the name, split by "{TC}" into text and context; with index n > 0 the
// name stands between "{TTn}" and "{/TTn}" and "{TCn}" splits it. Without a
// context marker the context is "UndoRedo".
bool UndoRedo::ParseTranslate(const QString& source, QString& context, QString& text, int index)
{
    const QString defaultContext = QStringLiteral("UndoRedo");
    if (source.isEmpty()) {
        text.clear();
        context = defaultContext;
        return false;
    }
    QString part;
    QString contextMarker;
    if (index <= 0) {
        const int end = source.indexOf(QLatin1String("{TT1}"));
        part = end < 0 ? source : source.left(end);
        contextMarker = QStringLiteral("{TC}");
    } else {
        const QString open = QStringLiteral("{TT%1}").arg(index);
        const QString close = QStringLiteral("{/TT%1}").arg(index);
        const int begin = source.indexOf(open);
        if (begin < 0)
            return false;
        const int from = begin + open.size();
        const int end = source.indexOf(close, from);
        if (end < 0)
            return false;
        part = source.mid(from, end - from);
        contextMarker = QStringLiteral("{TC%1}").arg(index);
    }
    const int split = part.indexOf(contextMarker);
    if (split < 0) {
        text = part;
        context = defaultContext;
    } else {
        text = part.left(split);
        context = part.mid(split + contextMarker.size());
    }
    return true;
}

} // namespace Document
} // namespace Ombri
