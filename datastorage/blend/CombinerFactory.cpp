#include <QtGlobal>

#include "datastorage/blend/DataProcessing_combiner_fn_p.h"

namespace Ombri {
namespace DataStorage {

namespace {

bool isSampleCode(int code)
{
    return code == -1 || code == -2 || code == -3;
}

} // namespace

bool combinerCodesSupported(int r, int x1, int a1, int x2, int a2)
{
    // Messages without a source context, like every message of the factories.
    if (x1 != a1)
        QMessageLogger().fatal("Assert x1 channelType same as a1 channelType\n");
    if (isSampleCode(r) && isSampleCode(x1) && isSampleCode(x2) && isSampleCode(a2))
        return true;
    QMessageLogger().critical("( %d, %d, %d ) unsupported parameters type\n", r, x1, x2);
    return false;
}

} // namespace DataStorage
} // namespace Ombri
