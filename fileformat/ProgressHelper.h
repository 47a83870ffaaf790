#pragma once
// The progress stage of one reader or writer that steps through rows, strips or
// tiles: opens a nested stage of the caller's progress object (unless that is in
// plain mode) and closes it again; NextStep advances it or, when the user asked
// to stop, throws FileFormatError "Canceled by user".

#include "datastorage/core/ProgressData.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class ProgressHelper {
public:
    // `progress` may be null: every operation then does nothing.
    explicit ProgressHelper(DataStorage::ProgressData* progress);
    ~ProgressHelper();
    ProgressHelper(const ProgressHelper&) = delete;
    ProgressHelper& operator=(const ProgressHelper&) = delete;

    // The stage's step count, done count 0 (under the progress object's mutex).
    void SetTotal(int steps);
    void NextStep();

private:
    DataStorage::ProgressData* m_progress;
    bool m_staged = false;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
