#pragma once
// A system log that records its messages, installed for the lifetime of the
// object; with a file name, each message is also appended to that file (for
// child processes).

#include <QByteArrayList>
#include <QMutex>
#include <QString>

#include <functional>

#include "platform/SystemLog.h"

namespace OmbriTest {

class FakeSystemLog : public Ombri::Platform::SystemLog
{
public:
    explicit FakeSystemLog(const QString& file = QString());
    ~FakeSystemLog() override;
    FakeSystemLog(const FakeSystemLog&) = delete;
    FakeSystemLog& operator=(const FakeSystemLog&) = delete;

    void write(const QByteArray& text) override;
    QByteArrayList messages() const;
    void clear();
    // Called inside write, after the message is recorded.
    std::function<void()> onWrite;

private:
    QString m_file;
    mutable QMutex m_mutex;
    QByteArrayList m_messages;
    Ombri::Platform::SystemLog* m_previous;
};

} // namespace OmbriTest
