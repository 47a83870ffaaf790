/*
 * Ties a filter's background work to its bindings. Connecting a workspace starts the job context
 * and disconnecting stops it, while the image window's connection creates and removes the progress
 * bar. Reports from the worker enter through DeliverWorkReport, which passes them to the virtual
 * SignalFromWorkThread unless the release has begun. Deferred updates share one timer id, m_timer,
 * where -1 means that none is pending.
 */
#include "workspace/view/ThreadFilterUI.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimerEvent>

#include "dataview/ImageWindow.h"
#include "document/DocumentData.h"
#include "workspace/WorkSpace.h"
#include "workspace/view/EvalProgressBar.h"

namespace Ombri {
namespace Document {
namespace Filters {

ThreadFilterUI::ThreadFilterUI(eLayerType layerType) : m_layerType(layerType)
{
    // The application object announces language changes; a plain application
    // (tests) has no such signal.
    if (QCoreApplication* app = QCoreApplication::instance())
        if (app->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
            connect(app, SIGNAL(languageChanged(const QString&)), this, SLOT(Retranslate()));
}

ThreadFilterUI::~ThreadFilterUI()
{
    StopFilterJobs();
    // Only widgets without a parent are disposed of here, since a parent deletes its own children.
    // The two QPointers turn null if their widget went first; the entries of m_widgets are plain
    // pointers, so each must be null or still alive at this point.
    for (QWidget* w : {m_panel.data(), m_palette.data()})
        if (w && !w->parent()) {
            w->hide();
            w->deleteLater();
        }
    for (QWidget* w : m_widgets)
        if (w && !w->parent()) {
            w->hide();
            w->deleteLater();
        }
    if (m_progressBar)
        m_progressBar->deleteLater();
}

void ThreadFilterUI::StopFilterJobs()
{
    // Set before the stop, because reports can still be delivered while StopJobContext waits.
    m_releasing = true;
    if (m_timer != -1) {
        killTimer(m_timer);
        m_timer = -1;
    }
    StopJobContext();
}

QString ThreadFilterUI::IncompatibilityText(const Document::WorkSpace* workspace) const
{
    // The base text comes first because it covers a null workspace, which the lines below
    // dereference.
    const QString base = WorkSpaceFilter::IncompatibilityText(workspace);
    if (!base.isEmpty())
        return base;
    const ActiveLayers& active = workspace->activeLayers();
    if (active.ids.empty())
        return QCoreApplication::translate("DocumentFilters", "No layer selected");
    if (active.ids.size() != 1)
        return QCoreApplication::translate("DocumentFilters", "More than one layer selected");
    const unsigned id = active.ids.front();
    const DocumentData* document = workspace->document().get();
    const Layer* layer = document && id != 0 ? document->GetLayer(id).get() : nullptr;
    if (!layer)
        return QCoreApplication::translate("DocumentFilters", "No layer selected");
    const DataStorage::ChannelSet working = workspace->WorkingChannels();
    // A single working channel of these four kinds lifts the layer type check. With only Mask
    // active a layer of another type passes; with Mask and Alpha both active the size is 2 and the
    // type must match.
    bool extraOnly = false;
    if (working.size() == 1)
        for (DataStorage::Channel c : {DataStorage::Channel::Alpha, DataStorage::Channel::Mask,
                                       DataStorage::Channel::Selection, DataStorage::Channel::Extra})
            extraOnly = extraOnly || working.contains(c);
    if (layer->GetLayerType() != m_layerType && !extraOnly)
        return QCoreApplication::translate("DocumentFilters", "Layer data has non-raster type");
    if (!document->IsLayerVisible(id))
        return QCoreApplication::translate("DocumentFilters", "Layer inaccessible");
    if (document->TotalLayerLocks(id) & 16)
        return QCoreApplication::translate("DocumentFilters", "All layer data locked");
    return QString();
}

void ThreadFilterUI::RestoreParameters(ISettings&, bool) {}

void ThreadFilterUI::OnConnectWorkSpace()
{
    // Lets reports through again if StopFilterJobs ran before this binding.
    m_releasing = false;
    InitJobContext(this, SLOT(DeliverWorkReport(int, const void*)), false, QThread::LowPriority);
}

void ThreadFilterUI::OnDisconnectWorkSpace()
{
    StopJobContext();
}

void ThreadFilterUI::OnConnectImageWindow()
{
    m_progressBar = new EvalProgressBar(&progress(), ImageWindow());
    connect(m_progressBar, &EvalProgressBar::Canceled, this, &ThreadFilterUI::CancelEval);
}

void ThreadFilterUI::OnDisconnectImageWindow()
{
    // The window lets go of the bar before the bar is scheduled for deletion.
    if (DataView::ImageWindow* window = ImageWindow())
        window->SetProgressWidget(nullptr, 1000);
    if (m_progressBar)
        m_progressBar->deleteLater();
    m_progressBar = nullptr;
}

void ThreadFilterUI::SetEnableJobContext(bool enable)
{
    if (enable == IsEnabledJobContext())
        return;
    // Qt timers can only be stopped from the thread of their object, so a call from another thread
    // leaves a pending update running.
    if (!enable && m_timer != -1 && QThread::currentThread() == thread()) {
        killTimer(m_timer);
        m_timer = -1;
    }
    // The base writes the cancel flag under the worker's mutex: written here
    // first, the reset before the worker's next job could erase it.
    WorkJobContext::SetEnableJobContext(enable);
}

void ThreadFilterUI::CancelEval()
{
    SetEnableJobContext(false);
}

void ThreadFilterUI::DefferedUpdate()
{
    // Calls made while the timer runs don't restart it: requests at 0, 50 and 150 ms give one
    // update at about 200 ms.
    if (m_timer == -1)
        m_timer = startTimer(200, Qt::CoarseTimer);
}

void ThreadFilterUI::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_timer || m_timer == -1) {
        WorkSpaceFilter::timerEvent(e);
        return;
    }
    // Stopping the repeating timer first makes it fire once, and clearing the id lets
    // OnDefferedUpdate request another update.
    killTimer(m_timer);
    m_timer = -1;
    OnDefferedUpdate();
}

void ThreadFilterUI::Retranslate()
{
    if (m_progressBar)
        m_progressBar->retranslateUi();
}

void ThreadFilterUI::SignalFromWorkThread(int, const void*) {}

void ThreadFilterUI::DeliverWorkReport(int tag, const void* data)
{
    // Once the release began the derived filter's data may be going.
    if (m_releasing)
        return;
    SignalFromWorkThread(tag, data);
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
