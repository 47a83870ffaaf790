#pragma once
// Redirects the process's standard error stream to a temporary file while the
// object lives; take() ends the capture and returns what was written.

#include <QByteArray>
#include <QTemporaryFile>

namespace OmbriTest {

class StderrCapture
{
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    QByteArray take();

private:
    void restore();
    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace OmbriTest
