#include "filedialog/WorkJobContext.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QPointer>

#include "filedialog/JobReportRelay_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {

// A queued connection needs the report's argument type known to the meta-type
// system before it is made.
void registerReportTypes()
{
    static const int id = qRegisterMetaType<const void*>("const void*");
    (void)id;
}

} // namespace

WorkJobContext::WorkJobContext() = default;

WorkJobContext::~WorkJobContext()
{
    if (m_worker && m_worker->isRunning())
        StopJobContext();
    m_worker.reset();
    m_relay.reset();
}

void WorkJobContext::InitJobContext(const QObject* receiver, const char* slot, bool enabled)
{
    if (!m_worker) {
        registerReportTypes();
        m_worker = std::make_unique<WorkThread>(this, enabled);
        m_worker->moveToThread(m_worker.get());
        if (receiver && slot) {
            // The relay lives on the receiver's thread and calls the slot there
            // directly, inside the blocking delivery of the worker's signal.
            m_relay = std::make_unique<JobReportRelay>(m_reportDepth);
            if (receiver->thread() != m_relay->thread())
                m_relay->moveToThread(receiver->thread());
            QObject::connect(m_relay.get(), SIGNAL(Forward(int, const void*)), receiver, slot, Qt::DirectConnection);
            QObject::connect(m_worker.get(), SIGNAL(SignalToGUI(int, const void*)), m_relay.get(), SLOT(Deliver()),
                             Qt::BlockingQueuedConnection);
        }
    } else {
        std::lock_guard<std::mutex> lock(m_worker->mutex);
        if (m_worker->enabled.load() != enabled) {
            m_worker->enabled.store(enabled);
            m_worker->wake.notify_all();
        }
    }
    if (!m_worker->isRunning()) {
        m_worker->stopRequested.store(false);
        m_worker->runEnded.store(false);
        m_worker->start(QThread::LowPriority);
    }
}

void WorkJobContext::SetEnableJobContext(bool enable)
{
    if (!m_worker)
        return;
    {
        // Under the mutex: the worker tests the flag and goes to sleep under it,
        // so a change made here cannot fall between its test and its wait.
        std::lock_guard<std::mutex> lock(m_worker->mutex);
        if (m_worker->enabled.load() == enable)
            return;
        m_worker->enabled.store(enable);
        if (!enable)
            m_progress.cancel.store(true);
        m_worker->wake.notify_all();
    }
    if (!enable)
        WaitEndProcessing();
}

void WorkJobContext::FillJobData(const void* data, int kind)
{
    if (!m_worker || m_filling)
        return;
    std::lock_guard<std::mutex> lock(m_worker->mutex);
    m_filling = true;
    DoFillJobData(data, kind);
    m_filling = false;
    m_worker->wake.notify_all();
}

void WorkJobContext::WakeJobThread()
{
    if (!m_worker)
        return;
    std::lock_guard<std::mutex> lock(m_worker->mutex);
    m_worker->wake.notify_all();
}

void WorkJobContext::NotifyJobThread()
{
    if (m_worker)
        m_worker->wake.notify_all();
}

void WorkJobContext::SendSignalToGUI(int code, const void* data)
{
    if (!m_worker)
        return;
    // The blocking connection orders the slot between these two points with a
    // semaphore inside Qt, which the thread sanitizer cannot see; the relay
    // changes the same counter around the slot, which gives it that order
    // (the staged code and pointer included).
    if (m_relay)
        m_relay->stage(code, data);
    m_reportDepth.fetch_add(0);
    emit m_worker->SignalToGUI(code, data);
    m_reportDepth.fetch_add(0);
}

bool WorkJobContext::insideOwnReport() const
{
    return m_relay && m_relay->insideReport();
}

bool WorkJobContext::pollWhile(const std::function<bool()>& busy)
{
    // The events processed here may delete the owner, and the worker with it:
    // the guard is tested before anything of this object is read again.
    QPointer<WorkThread> guard(m_worker.get());
    while (guard && guard->isRunning() && busy()) {
        QThread::msleep(10);
        // Posted events are sent here, not left to the event dispatcher alone: a
        // wait called from a posted event runs inside the dispatcher's pass over
        // the posted events, which the glib dispatcher repeats only after a new
        // wake-up. A report the worker queued behind the caller before that pass
        // began would never be delivered, with the worker blocked in it and
        // this loop waiting for the worker.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return !guard.isNull();
}

void WorkJobContext::WaitEndProcessing()
{
    if (!m_worker || QThread::currentThread() == m_worker.get() || !m_worker->isRunning())
        return;
    if (insideOwnReport())
        return;
    WorkThread* w = m_worker.get();
    pollWhile([this, w] { return !w->idle.load() && (!m_filling || w->busy.load()); });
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
    if (QThread::currentThread() == m_worker.get() || insideOwnReport())
        return;
    if (pollWhile([] { return true; })) {
        m_worker->wait();
        (void)m_worker->runEnded.load(std::memory_order_acquire);
    }
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
