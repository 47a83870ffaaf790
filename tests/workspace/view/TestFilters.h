#pragma once
// Test filters: one that records its hooks, one whose job reports once and
// lets the report do what the test asks.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "workspace/view/ThreadFilterUI.h"
#include "workspace/view/WorkSpaceFilter.h"

namespace Ombri {
namespace Document {
namespace Filters {

// Records its hooks in a shared log.
class Shadow : public WorkSpaceFilter {
    Q_OBJECT
    Q_CLASSINFO("FilterName", "Shadow Filter{TC}DocumentFilters")
public:
    explicit Shadow(std::vector<std::string>* log, const char* tag = "f") : log(log), tag(tag) {}
    void OnConnectWorkSpace() override { note("connectWS"); }
    void OnDisconnectWorkSpace() override { note("disconnectWS"); }
    void OnConnectImageWindow() override { note("connectIW"); }
    void OnDisconnectImageWindow() override { note("disconnectIW"); }
    std::vector<std::string>* log;
    std::string tag;

private:
    void note(const char* what) { log->push_back(tag + ":" + what); }
};

// A threaded filter whose job reports once and lets the report do what the
// test asks; its deferred hook counts.
class WaitingFilter : public ThreadFilterUI {
    Q_OBJECT
public:
    WaitingFilter() : ThreadFilterUI(ltRaster) {}
    ~WaitingFilter() override
    {
        StopFilterJobs();
        alive->store(false);
    }
    void OnDefferedUpdate() override { ++deferredHooks; }
    void SignalFromWorkThread(int, const void*) override
    {
        EXPECT_TRUE(alive->load()) << "a report reached a filter being destroyed";
        ++reports;
        ++*reportCount;
        if (inReport)
            inReport();
    }

    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    std::function<void()> inReport;
    int deferredHooks = 0;
    int reports = 0;
    // Outlives the filter, for a test that releases it inside the report.
    std::shared_ptr<std::atomic<int>> reportCount = std::make_shared<std::atomic<int>>(0);
    std::atomic<int> jobs{0};

protected:
    void DoFillJobData(const void*) override { pending = true; }
    bool PrepareJobData() override
    {
        const bool p = pending;
        pending = false;
        return p;
    }
    void EvalJob() override
    {
        ++jobs;
        SendSignalToGUI(1, nullptr);
    }

private:
    bool pending = false;
};

} // namespace Filters
} // namespace Document
} // namespace Ombri

