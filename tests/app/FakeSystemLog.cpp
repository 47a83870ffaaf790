/*
 * Installs itself as the system log and puts the former one back when destroyed, so overlapping
 * instances must end in reverse order; messages are recorded under a mutex.
 */
#include "tests/app/FakeSystemLog.h"

#include <QFile>

namespace OmbriTest {

FakeSystemLog::FakeSystemLog(const QString& file) : m_file(file)
{
    m_previous = Ombri::Platform::setSystemLog(this);
}

FakeSystemLog::~FakeSystemLog()
{
    Ombri::Platform::setSystemLog(m_previous);
}

void FakeSystemLog::write(const QByteArray& text)
{
    {
        QMutexLocker lock(&m_mutex);
        m_messages.append(text);
        if (!m_file.isEmpty()) {
            QFile file(m_file);
            if (file.open(QIODevice::WriteOnly | QIODevice::Append))
                file.write(text);
        }
    }
    // Called with the mutex released, so the callback may use messages() or clear() without a
    // deadlock.
    if (onWrite)
        onWrite();
}

QByteArrayList FakeSystemLog::messages() const
{
    QMutexLocker lock(&m_mutex);
    return m_messages;
}

void FakeSystemLog::clear()
{
    QMutexLocker lock(&m_mutex);
    m_messages.clear();
}

} // namespace OmbriTest
