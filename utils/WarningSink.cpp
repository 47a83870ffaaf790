/*
 * Keeps one process-wide function pointer in an atomic and routes warnings through it, falling
 * back to the Qt log.
 */
#include "utils/WarningSink.h"

#include <QtGlobal>

#include <atomic>

namespace Ombri {

namespace {
std::atomic<WarningSink::Function> g_function{nullptr};
} // namespace

WarningSink::Function WarningSink::install(Function function)
{
    return g_function.exchange(function, std::memory_order_acq_rel);
}

void WarningSink::show(const QString& title, const QString& text)
{
    // Loaded once, so an install on another thread cannot null the pointer between test and call.
    if (Function function = g_function.load(std::memory_order_acquire)) {
        function(title, text);
        return;
    }
    qCritical("%s: %s\n", qUtf8Printable(title), qUtf8Printable(text));
}

} // namespace Ombri
