// The file worker: work off the GUI thread in the order handed over, and what follows
// each piece back on the GUI thread, in the same order, one at a time.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <future>
#include <mutex>
#include <vector>

#include "platform/FileWorker.h"

namespace {

// Returns once every piece of work handed over so far has run and its `then` has been
// posted, without running any `then`: work runs in order, so a later piece marks it.
void WaitForWork() {
    std::promise<void> reached;
    FileWorker::Run([&reached] { reached.set_value(); });
    reached.get_future().wait();
}

TEST(FileWorkerTest, WorkRunsOffTheGuiThreadInOrderAndThensComeBackInOrder) {
    QThread* gui = QThread::currentThread();
    std::mutex mutex;
    std::vector<int> worked;
    std::vector<int> followed;
    bool offGui = true, onGui = true;
    // A gate holds the worker, so that all pieces are queued before any runs.
    std::promise<void> open;
    std::shared_future<void> gate = open.get_future().share();
    FileWorker::Run([gate] { gate.wait(); });
    for (int i = 0; i < 20; ++i) {
        FileWorker::Run(
            [&, i] {
                std::lock_guard lock(mutex);
                offGui &= QThread::currentThread() != gui;
                worked.push_back(i);
            },
            [&, i] {
                onGui &= QThread::currentThread() == gui;
                // Each `then` follows its own work.
                std::lock_guard lock(mutex);
                EXPECT_GT(int(worked.size()), i);
                followed.push_back(i);
            });
    }
    EXPECT_TRUE(followed.empty());
    open.set_value();
    WaitForWork();
    EXPECT_TRUE(followed.empty()) << "a then ran outside the GUI thread's event loop";
    // The event loop runs them, as the program's does.
    QCoreApplication::sendPostedEvents();
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i) expected.push_back(i);
    EXPECT_EQ(worked, expected);
    EXPECT_EQ(followed, expected);
    EXPECT_TRUE(offGui);
    EXPECT_TRUE(onGui);
}

TEST(FileWorkerTest, WaitIdleRunsWhatIsDueAndANestedWaitDoesNotOvertake) {
    std::vector<int> followed;
    // The first `then` waits for the worker itself, as a modal message's nested event
    // loop would run: the second must not run inside it.
    FileWorker::Run([] {},
                    [&] {
                        FileWorker::Run([] {}, [&] { followed.push_back(3); });
                        FileWorker::WaitIdle();
                        followed.push_back(1);
                    });
    FileWorker::Run([] {}, [&] { followed.push_back(2); });
    FileWorker::WaitIdle();
    EXPECT_EQ(followed, (std::vector<int>{1, 2, 3}));
    // Nothing is left to run afterwards.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(followed.size(), 3u);
}

TEST(FileWorkerTest, AThrowingPieceOfWorkStillLetsItsThenRun) {
    bool followed = false, later = false;
    FileWorker::Run([] { throw std::bad_alloc(); }, [&] { followed = true; });
    FileWorker::Run([&] { later = true; });
    FileWorker::WaitIdle();
    EXPECT_TRUE(followed);
    EXPECT_TRUE(later);
    EXPECT_FALSE(FileWorker::Ending());
}

}  // namespace
