#pragma once
// The base of the filters that compute on a worker thread: a workspace filter
// with a job context. It starts the worker when bound to a workspace and stops
// it when released, shows a progress bar with a stop button over the image
// window, cancels the running job, debounces updates (200 ms) and says why it
// cannot run on the current layer.
//
// Destruction: a derived filter calls StopFilterJobs() first thing in its own
// destructor, so that no job or report reaches its data once that is going;
// reports that arrive after that (the stop's wait processes events) are dropped
// before they reach SignalFromWorkThread.

#include <QPointer>
#include <QWidget>

#include <vector>

#include "document/LayerTypes.h"
#include "workspace/WorkJobContext.h"
#include "workspace/view/WorkSpaceFilter.h"

Q_DECLARE_INTERFACE(Ombri::Document::WorkJobContext, "WorkJobContext")

namespace Ombri {
namespace Document {

class EvalProgressBar;

namespace Filters {

class ThreadFilterUI : public WorkSpaceFilter, public WorkJobContext {
    Q_OBJECT
    // The meta-object cast answers "WorkJobContext" with the job-context part.
    Q_INTERFACES(Ombri::Document::WorkJobContext)
public:
    explicit ThreadFilterUI(eLayerType layerType);
    ~ThreadFilterUI() override;

    QString IncompatibilityText(const Document::WorkSpace* workspace) const override;
    void RestoreParameters(ISettings& settings, bool flag) override;
    void OnConnectWorkSpace() override;
    void OnDisconnectWorkSpace() override;
    void OnConnectImageWindow() override;
    void OnDisconnectImageWindow() override;

    virtual void DefferedUpdate();
    // Called once when the deferred-update timer fires.
    virtual void OnDefferedUpdate() {}

    eLayerType LayerType() const { return m_layerType; }
    EvalProgressBar* ProgressBar() const { return m_progressBar; }
    int DefferedTimerId() const { return m_timer; }
    bool Releasing() const { return m_releasing; }

public slots:
    virtual void Retranslate();
    void CancelEval();
    void SetEnableJobContext(bool enable) override;
    virtual void SignalFromWorkThread(int tag, const void* data);

protected:
    // Stops the worker and drops every later report; for derived destructors.
    void StopFilterJobs();
    void timerEvent(QTimerEvent* e) override;

    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_palette;
    std::vector<QWidget*> m_widgets;

private slots:
    void DeliverWorkReport(int tag, const void* data);

private:
    eLayerType m_layerType;
    EvalProgressBar* m_progressBar = nullptr;
    int m_timer = -1;
    bool m_releasing = false;
};

} // namespace Filters
} // namespace Document
} // namespace Ombri
