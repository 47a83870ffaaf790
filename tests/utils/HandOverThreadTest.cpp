// What a thread wrote in work() is read by its waiter after wait(), or after a
// poll that finds it ended, with no lock of its own. These pass in every build;
// in the ThreadSanitizer build (Qt not instrumented) they report a race when
// the hand-over is missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utils/HandOverThread.h"

namespace HandOverThreadTestFile {

namespace {

class Filler : public Ombri::HandOverThread {
public:
    std::vector<int> values;  // written by work() only, read once it has ended
    std::string note;

protected:
    void work() override
    {
        for (int i = 0; i < 1000; ++i)
            values.push_back(i * 3);
        note = "filled";
    }
};

enum class Await { Wait, PollFinished, PollRunning };

void expectFilled(const Filler& f)
{
    ASSERT_EQ(f.values.size(), 1000u);
    EXPECT_EQ(f.values[999], 2997);
    EXPECT_EQ(f.note, "filled");
}

} // namespace

TEST(HandOverThread, ResultsReadAfterTheEndWithoutALock)
{
    for (Await how : {Await::Wait, Await::PollFinished, Await::PollRunning}) {
        SCOPED_TRACE(int(how));
        Filler f;
        f.start();
        switch (how) {
        case Await::Wait:
            ASSERT_TRUE(f.wait(10000));
            break;
        case Await::PollFinished:
            while (!f.isFinished())
                QThread::yieldCurrentThread();
            break;
        case Await::PollRunning:
            // Started: running (or already done) until it has ended.
            while (f.isRunning())
                QThread::yieldCurrentThread();
            break;
        }
        expectFilled(f);
        // The waiter may start it again; the second run's results are handed over too.
        f.values.clear();
        f.note.clear();
        f.start();
        ASSERT_TRUE(f.wait(10000));
        expectFilled(f);
    }
}

} // namespace HandOverThreadTestFile
