#pragma once
// Receives the network warm-up's announcement in the application tests: how
// often it came, whether on the receiver's own thread, and whether the
// warm-up's work was done by then.

#include <QObject>
#include <QThread>

#include "app/NetworkWarmUp.h"

namespace OmbriTest {

class WarmUpReceiver : public QObject
{
    Q_OBJECT

public:
    const Ombri::NetworkWarmUp* warmUp = nullptr;
    int calls = 0;
    bool onOwnThread = true;
    bool afterWarmUp = true;

public slots:
    void announced()
    {
        ++calls;
        onOwnThread = onOwnThread && QThread::currentThread() == thread();
        afterWarmUp = afterWarmUp && warmUp && warmUp->finished();
    }
};

} // namespace OmbriTest
