// JSON replies of the publishing services: any bytes, read as UTF-8, parsed
// from the start and from a position inside. Parsing must never crash or
// recurse without bound, and what it accepts must write back to a text that
// parses to the same text again. Built strings escape and unescape to the
// text they were made from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>

#include <QString>

#include "publish/JsonItem.h"
#include "publish/OAuth.h"

using Ombri::Publish::JsonItem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    JsonItem item;
    if (item.Parse(text)) {
        // The written form parses again, and is stable from the second round
        // on (the first may write an unfinished value in its empty form).
        const QString first = item.toString();
        if (!first.isEmpty()) {
            JsonItem again;
            if (!again.Parse(first))
                std::abort();
            const QString second = again.toString();
            JsonItem third;
            if (!second.isEmpty() && (!third.Parse(second) || third.toString() != second))
                std::abort();
        }
        for (int i = 0; i < item.getItemsNumber(); ++i)
            if (!item.getItem(i))
                std::abort();
        Ombri::Publish::UnescapeUtf8(item.getValue());
    }
    const int start = int(size % 7);
    int pos = start;
    JsonItem inner;
    inner.Parse(text, pos);
    // An empty Literal at the start leaves pos one before it.
    if (pos < start - 1 || pos > std::max(start, text.size()))
        std::abort();
    if (Ombri::Publish::UnescapeUtf8(Ombri::Publish::EscapeJsonText(text)) != text)
        std::abort();
    return 0;
}
