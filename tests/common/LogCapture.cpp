/*
 * Swaps in a Qt message handler that stores messages in lists shared by the whole process, and
 * restores the previous handler on destruction.
 */
#include "tests/common/LogCapture.h"

namespace OmbriTest {

namespace {
QMutex g_mutex;
QStringList g_criticals;
QStringList g_all;
} // namespace

LogCapture::LogCapture()
{
    QMutexLocker lock(&g_mutex);
    g_criticals.clear();
    g_all.clear();
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    // Qt calls this on whichever thread logs, hence the lock; messages are not passed on to the
    // previous handler.
    QMutexLocker lock(&g_mutex);
    g_all.append(msg);
    if (type == QtCriticalMsg)
        g_criticals.append(msg);
}

QStringList LogCapture::criticals() const
{
    QMutexLocker lock(&g_mutex);
    return g_criticals;
}

QStringList LogCapture::all() const
{
    QMutexLocker lock(&g_mutex);
    return g_all;
}

} // namespace OmbriTest
