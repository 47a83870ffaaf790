#include "utils/CurrentLanguage.h"

#include <QMutex>

namespace Ombri {

namespace {
QMutex g_mutex;
QString g_code;
} // namespace

QString CurrentLanguage::code()
{
    QMutexLocker lock(&g_mutex);
    return g_code.isEmpty() ? QStringLiteral("en") : g_code;
}

void CurrentLanguage::setCode(const QString& code)
{
    QMutexLocker lock(&g_mutex);
    g_code = code;
}

} // namespace Ombri
