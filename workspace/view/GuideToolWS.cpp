/*
 * Ties guide drags to the workspace's transactions and writes each saved guide into the document's
 * metadata. BeginTransaction decides whether a drag opens its own transaction or rides on an open
 * one, and Commit or Rollback must follow to clear that choice. SaveGuideline belongs between
 * them, while a transaction is open.
 */
#include "workspace/view/GuideToolWS.h"

#include <QStringList>

#include <cmath>

#include "document/MetaDataSection.h"
#include "workspace/WorkSpace.h"
#include "workspace/WorkSpaceSceneGraph.h"

namespace Ombri {
namespace Document {

int GuideToolWS::GetSnapMode() const
{
    return DataView::GuideTool::GetSnapMode() | 0x30;
}

void GuideToolWS::BeginTransaction()
{
    // An open transaction belongs to another caller, so m_skip makes the next Commit or Rollback
    // leave it alone.
    if (m_workspace->InTransaction()) {
        m_skip = true;
        return;
    }
    m_workspace->BeginTransaction(QStringLiteral("New Guidelines"), QString(), bmGuides);
}

void GuideToolWS::Commit()
{
    if (m_skip) {
        m_skip = false;
        return;
    }
    m_workspace->Commit();
}

void GuideToolWS::Rollback()
{
    if (m_skip) {
        m_skip = false;
        return;
    }
    m_workspace->Rollback();
}

void GuideToolWS::SaveGuideline(const DataView::Guideline& guide)
{
    DataView::GuideTool::SaveGuideline(guide);
    if (!m_workspace->InTransaction())
        qFatal("Attempt change document outside transaction\n");
    shared_ptr<DocumentData>& document = m_workspace->rwDocument();
    if (!document)
        return;
    // ExclusiveData can swap in a private copy, so the address is compared and the scene graph is
    // given the new document.
    const DocumentData* before = document.get();
    document.ExclusiveData();
    if (document.get() != before && m_workspace->sceneGraph())
        m_workspace->sceneGraph()->UpdateDocumentPtr(document);
    MetaDataSection::ptr_t& section = document->MetaData_rwGetSection("/OMBRI");
    if (!section)
        return;
    section.ExclusiveData();
    const char* name = guide.orientation == Qt::Vertical ? "GuidelinesVert" : "GuidelinesHorz";
    const QString stored = section->GetValue(name).toString();
    // Appends to what is stored: "10;" and a position of 25.5 give "10;25.5;".
    section->SetValue(name, stored + QStringLiteral("%1").arg(guide.position, 0, 'g', -1) + QLatin1Char(';'));
}

void _InvokeGuides(Qt::Orientation orientation, const QVariant& value, std::vector<DataView::Guideline>& out)
{
    if (!value.isValid())
        return;
    // The file is untrusted: only finite positions within the range any image
    // coordinate may take become guides.
    constexpr double kLimit = 1073741824.0;  // 2^30
    // "10;;abc;25.5;" gives two guides, at 10 and 25.5.
    const QStringList parts = value.toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        bool ok = false;
        const double position = part.toDouble(&ok);
        if (!ok || !std::isfinite(position) || std::fabs(position) > kLimit)
            continue;
        DataView::Guideline guide;
        guide.position = position;
        guide.orientation = orientation;
        out.push_back(guide);
    }
}

} // namespace Document
} // namespace Ombri
