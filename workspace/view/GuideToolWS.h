#pragma once
// The guide tool of a workspace: a guide dragged out of a ruler becomes one
// undo step ("New Guidelines"), or joins the transaction already open, and is
// kept in the document's metadata ("/OMBRI": "GuidelinesHorz",
// "GuidelinesVert", each position followed by ";").

#include <QVariant>

#include <vector>

#include "dataview/Assistant.h"
#include "dataview/GuideTool.h"

namespace Ombri {
namespace Document {

class WorkSpace;

class GuideToolWS : public DataView::GuideTool {
public:
    explicit GuideToolWS(WorkSpace* workspace) : m_workspace(workspace) {}

    int GetSnapMode() const override;
    void SaveGuideline(const DataView::Guideline& guide) override;
    void BeginTransaction() override;
    void Commit() override;
    void Rollback() override;

    bool SkipFlag() const { return m_skip; }

private:
    WorkSpace* m_workspace;
    bool m_skip = false;
};

// Parses a stored guide string: parts split at ";", empty ones skipped, each a
// finite number within +-2^30 or skipped ("inf", "nan" and 1e300 included).
void _InvokeGuides(Qt::Orientation orientation, const QVariant& value, std::vector<DataView::Guideline>& out);

} // namespace Document
} // namespace Ombri
