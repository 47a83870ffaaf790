/*
 * Ties a nested progress stage to the lifetime of a local object, so it is closed also when
 * NextStep throws on cancellation.
 */
#include "fileformat/ProgressHelper.h"

#include <QtGlobal>

#include "fileformat/FileFormatError.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

ProgressHelper::ProgressHelper(DataStorage::ProgressData* progress) : m_progress(progress)
{
    if (m_progress && !m_progress->plainMode) {
        m_progress->beginStage();
        m_staged = true;
    }
}

ProgressHelper::~ProgressHelper()
{
    // Tests the flag set at opening, not plainMode again, so endStage runs exactly when beginStage
    // did.
    if (m_staged)
        m_progress->endStage();
}

void ProgressHelper::SetTotal(int steps)
{
    if (m_progress)
        m_progress->setTotal(steps);
}

void ProgressHelper::NextStep()
{
    if (!m_progress)
        return;
    // Checked before stepping, so a cancelled step isn't counted.
    if (m_progress->cancel.load())
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Canceled by user"));
    m_progress->step();
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
