// Form-encoded replies and callback addresses: any bytes read as a query
// text and as a URL, their items decoded, encoded again and read back, and
// every value unescaped. Nothing may crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QString>
#include <QUrl>

#include "publish/OAuth.h"

using namespace Ombri::Publish;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const QueryItems items = GetQueryItems(text);
    const QString body = MakeQueryString(items);
    GetQueryItems(body);
    for (const auto& item : items)
        UnescapeUtf8(item.second);
    const QUrl url(text, QUrl::TolerantMode);
    GetQueryItems(url);
    MakeQueryUrl(text, items);
    return 0;
}
