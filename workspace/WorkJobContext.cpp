#include "workspace/WorkJobContext.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QPointer>

#include "workspace/ReportRelay_p.h"

namespace Ombri {
namespace Document {

namespace {

// Reports carry a const void*. A queued connection needs the type known to the
// meta-type system before it is made: an unknown argument type fails at emit
// with a "QObject::connect" message, which the program's message handler treats
// as fatal.
void registerReportTypes()
{
    static const int id = qRegisterMetaType<const void*>("const void*");
    (void)id;
}

} // namespace

WorkJobContext::WorkJobContext() = default;

WorkJobContext::~WorkJobContext()
{
    // Owners stop the context in their own destructor; this is the last resort
    // for a worker that is still running here.
    if (m_worker && m_worker->isRunning())
        StopJobContext();
    m_worker.reset();
    m_relay.reset();
}

void WorkJobContext::InitJobContext(const QObject* receiver, const char* slot, bool enabled,
                                    QThread::Priority priority)
{
    if (!m_worker) {
        registerReportTypes();
        m_worker = std::make_unique<WorkThread>(this, enabled);
        m_worker->moveToThread(m_worker.get());
        if (receiver && slot) {
            // The relay lives on the receiver's thread and calls the slot there
            // directly, inside the blocking delivery of the worker's signal.
            m_relay = std::make_unique<ReportRelay>(m_reportDepth);
            if (receiver->thread() != m_relay->thread())
                m_relay->moveToThread(receiver->thread());
            QObject::connect(m_relay.get(), SIGNAL(Forward(int, const void*)), receiver, slot, Qt::DirectConnection);
            QObject::connect(m_worker.get(), SIGNAL(SignalToGUI(int, const void*)), m_relay.get(), SLOT(Deliver()),
                             Qt::BlockingQueuedConnection);
        }
    } else if (m_worker->enabled.load() != enabled) {
        std::lock_guard<std::mutex> lock(m_worker->mutex);
        m_worker->enabled.store(enabled);
        if (enabled)
            m_worker->newData.store(true);
        m_worker->wake.notify_all();
    }
    if (!m_worker->isRunning()) {
        m_worker->stopRequested.store(false);
        m_worker->runEnded.store(false);
        m_worker->start(priority);
    }
}

void WorkJobContext::FillJobData(const void* data)
{
    if (!m_worker || m_filling.load())
        return;
    std::lock_guard<std::mutex> lock(m_worker->mutex);
    m_filling.store(true);
    DoFillJobData(data);
    m_filling.store(false);
    m_worker->newData.store(true);
    m_worker->wake.notify_all();
}

void WorkJobContext::SetEnableJobContext(bool enable)
{
    if (!m_worker)
        return;
    {
        std::lock_guard<std::mutex> lock(m_worker->mutex);
        if (m_worker->enabled.load() == enable)
            return;
        m_worker->enabled.store(enable);
        if (enable) {
            m_worker->newData.store(true);
        } else {
            // Under the mutex, like the worker's reset of the progress object
            // before a job: the job that is running or about to run sees this
            // cancel. A cancel written by the owner before this call could fall
            // between the worker taking a job and that reset, and be erased.
            m_progress.cancel.store(true);
        }
        m_worker->wake.notify_all();
    }
    if (!enable)
        WaitEndProcessing(true);
}

bool WorkJobContext::IsEnabledJobContext() const
{
    return m_worker && m_worker->enabled.load();
}

bool WorkJobContext::JobInProcessing() const
{
    if (!m_worker || !m_worker->isRunning())
        return false;
    const bool filling = m_filling.load();
    if (!filling && m_worker->newData.load())
        return true;
    return !m_worker->idle.load() && (!filling || m_worker->jobRunning.load());
}

bool WorkJobContext::insideOwnReport() const
{
    return m_relay && m_relay->insideReport();
}

bool WorkJobContext::pollWhileRunning(bool untilJobEnds, bool excludeUserInput)
{
    const QEventLoop::ProcessEventsFlags flags =
        excludeUserInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
    // The events processed here may delete the owner, and the worker with it: the
    // guard is tested before anything of this object is read again.
    QPointer<WorkThread> guard(m_worker.get());
    auto waiting = [&] { return guard && guard->isRunning() && (!untilJobEnds || JobInProcessing()); };
    while (waiting()) {
        // Up to 10 ms between two event passes, as a plain sleep had it, but
        // the end is looked for every millisecond: a job or a thread that ends
        // at once (an idle worker told to stop) costs no whole interval. The
        // pass after the end still runs, for what the last report queued. No
        // event runs between these looks, so the guard cannot go stale there.
        for (int i = 0; i < 10 && waiting(); ++i)
            QThread::msleep(1);
        // Posted events are sent here, not left to the event dispatcher alone. A
        // wait called from a posted event (a queued call that replaces a job)
        // runs inside the dispatcher's pass over the posted events, and the glib
        // dispatcher runs that pass again only after a new wake-up: a report the
        // worker queued before the pass began, behind the caller, had its wake-up
        // taken by that pass and would never be delivered, with the worker
        // blocked in it and this loop waiting for the worker.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(flags);
    }
    return !guard.isNull();
}

void WorkJobContext::WaitEndProcessing(bool excludeUserInput)
{
    if (!m_worker || QThread::currentThread() == m_worker.get() || !m_worker->isRunning())
        return;
    // Inside our own report the worker waits for this very call to return.
    if (insideOwnReport())
        return;
    pollWhileRunning(true, excludeUserInput);
}

void WorkJobContext::StopJobContext()
{
    if (!m_worker)
        return;
    {
        std::lock_guard<std::mutex> lock(m_worker->mutex);
        m_worker->stopRequested.store(true);
        m_worker->enabled.store(false);
        m_worker->wake.notify_all();
    }
    // The worker ends by itself once its job (and the report we are inside of)
    // has returned; waiting for it here would never end.
    if (QThread::currentThread() == m_worker.get() || insideOwnReport())
        return;
    // The thread has left run(). Qt's threads are detached and Qt's own locks
    // are invisible to the thread sanitizer; the acquire of the flag that run()
    // sets last orders the worker's writes before whatever follows here (the
    // owner's destruction, a restart).
    if (pollWhileRunning(false, true)) {
        m_worker->wait();
        (void)m_worker->runEnded.load(std::memory_order_acquire);
    }
}

void WorkJobContext::SendSignalToGUI(int tag, const void* userData)
{
    if (!m_worker)
        return;
    // The blocking connection orders the slot between these two points with a
    // semaphore inside Qt, which the thread sanitizer cannot see. The relay
    // changes the same counter around the slot, so these read-modify-writes give
    // the sanitizer that order: what the job wrote before the report (the
    // staged tag and pointer among it) is visible to the slot, and what the
    // slot wrote is visible to the job after it.
    if (m_relay)
        m_relay->stage(tag, userData);
    m_reportDepth.fetch_add(0);
    emit m_worker->SignalToGUI(tag, userData);
    m_reportDepth.fetch_add(0);
}

} // namespace Document
} // namespace Ombri
