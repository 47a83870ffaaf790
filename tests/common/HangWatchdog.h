#pragma once
// Turns a hang of a test into a failure: a thread of its own waits for the
// watched scope to end and, at the deadline, names what did not return and ends
// the process with a failure code. A thread rather than a timer, because the
// waiting call may block the GUI thread outright (a lock taken twice) and then
// no timer of its event loop ever fires.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace OmbriTest {

class HangWatchdog {
public:
    explicit HangWatchdog(std::string what, int deadlineMs)
        : m_what(std::move(what)), m_thread([this, deadlineMs] { watch(deadlineMs); })
    {
    }
    ~HangWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    HangWatchdog(const HangWatchdog&) = delete;
    HangWatchdog& operator=(const HangWatchdog&) = delete;

private:
    void watch(int deadlineMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::milliseconds(deadlineMs), [this] { return m_done; }))
            return;
        std::fprintf(stderr, "hang: %s did not return within %d ms\n", m_what.c_str(), deadlineMs);
        std::fflush(stderr);
        std::_Exit(3);
    }

    const std::string m_what;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;  // last: starts once the fields above exist
};

} // namespace OmbriTest
