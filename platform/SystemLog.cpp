#include "platform/SystemLog.h"

#include <syslog.h>

#include <atomic>

namespace Ombri {
namespace Platform {

namespace {

class Syslog final : public SystemLog
{
public:
    void write(const QByteArray& text) override
    {
        // The text is data, never the format: a "%" in a message stays a "%".
        syslog(LOG_USER | LOG_NOTICE, "%s", text.constData());
    }
};

Syslog g_syslog;
std::atomic<SystemLog*> g_installedLog{nullptr};

} // namespace

SystemLog::~SystemLog() = default;

SystemLog& systemLog()
{
    SystemLog* installed = g_installedLog.load(std::memory_order_acquire);
    return installed ? *installed : g_syslog;
}

SystemLog* setSystemLog(SystemLog* log)
{
    return g_installedLog.exchange(log, std::memory_order_acq_rel);
}

} // namespace Platform
} // namespace Ombri
