#pragma once
// Collects the Qt messages logged while an instance lives, so that a test can
// check the critical messages an operation reports. Not nestable.

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

namespace OmbriTest {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList criticals() const;
    QStringList all() const;
    bool containsCritical(const QString& text) const { return criticals().contains(text); }

private:
    static void handler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg);
    QtMessageHandler m_previous;
};

} // namespace OmbriTest
