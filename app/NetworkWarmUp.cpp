/*
 * Makes a throwaway TLS configuration query on a worker thread, then sets the finished flag and
 * queues the receiver's slot.
 */
#include "app/NetworkWarmUp.h"

#include <QMetaObject>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace Ombri {

NetworkWarmUp::~NetworkWarmUp()
{
    if (m_thread.joinable())
        m_thread.join();
}

void NetworkWarmUp::start(QObject* receiver, const char* method)
{
    if (m_thread.joinable())
        return;
    // The thread holds bare pointers, so receiver and method must stay valid until it ends.
    m_thread = std::thread([this, receiver, method] {
        {
            const QNetworkRequest request{QUrl()};
            (void)request.sslConfiguration();
        }
        m_finished.store(true, std::memory_order_release);
        QMetaObject::invokeMethod(receiver, method, Qt::QueuedConnection);
    });
}

} // namespace Ombri
