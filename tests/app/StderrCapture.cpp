/*
 * Swaps file descriptor 2 itself, so output that bypasses stdio is captured too.
 */
#include "tests/app/StderrCapture.h"

#include <unistd.h>

#include <cstdio>

namespace OmbriTest {

StderrCapture::StderrCapture()
{
    if (!m_file.open())
        return;
    std::fflush(stderr);
    m_saved = ::dup(2);
    ::dup2(m_file.handle(), 2);
}

StderrCapture::~StderrCapture()
{
    restore();
}

void StderrCapture::restore()
{
    if (m_saved < 0)
        return;
    // Pushes buffered text into the temporary file before the descriptor changes back.
    std::fflush(stderr);
    ::dup2(m_saved, 2);
    ::close(m_saved);
    // Makes the destructor do nothing after take().
    m_saved = -1;
}

QByteArray StderrCapture::take()
{
    restore();
    QFile file(m_file.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace OmbriTest
