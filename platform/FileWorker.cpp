#include "platform/FileWorker.h"

#include <pthread.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace FileWorker {

namespace {

struct Job {
    std::function<void()> work;
    std::function<void()> then;
};

class Worker {
public:
    // Without a QApplication's end (a program that exits otherwise), at the latest here.
    ~Worker() { Stop(); }

    void Run(Job job) {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) {
            stop_ = false;
            thread_ = std::thread([this] { Loop(); });
            // Called from the QApplication's destructor, after the event loop has
            // ended: the last files are written before the process goes.
            qAddPostRoutine([] { TheWorker().Stop(); });
        }
        jobs_.push_back(std::move(job));
        wake_.notify_one();
    }

    void WaitIdle() {
        {
            std::unique_lock lock(mutex_);
            idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
        }
        RunThens();
    }

    // GUI thread. One at a time: a `then` showing a message runs a nested event loop,
    // in which the next must not overtake it.
    void RunThens() {
        if (runningThens_) return;
        runningThens_ = true;
        for (;;) {
            std::function<void()> then;
            {
                std::lock_guard lock(mutex_);
                thensPosted_ = false;
                if (thens_.empty()) break;
                then = std::move(thens_.front());
                thens_.pop_front();
            }
            then();
        }
        runningThens_ = false;
    }

    bool Ending() const { return ending_; }

    static Worker& TheWorker() {
        static Worker worker;
        return worker;
    }

private:
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            if (!thread_.joinable()) return;
            ending_ = true;
            stop_ = true;
            wake_.notify_one();
        }
        thread_.join();
        std::lock_guard lock(mutex_);
        thens_.clear();
        ending_ = false;
    }

    void Loop() {
        pthread_setname_np(pthread_self(), "pemblo-files");
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and everything is done
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            lock.unlock();
            // The work reports its own failures; an exception must not end the program.
            try {
                job.work();
            } catch (...) {
            }
            job.work = nullptr;  // what it captured goes now, on this thread
            lock.lock();
            busy_ = false;
            if (job.then && !ending_) {
                thens_.push_back(std::move(job.then));
                if (!thensPosted_) {
                    thensPosted_ = true;
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(), [] { TheWorker().RunThens(); }, Qt::QueuedConnection);
                }
            }
            lock.unlock();
            job.then = nullptr;
            lock.lock();
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    std::deque<std::function<void()>> thens_;
    bool busy_ = false;
    bool stop_ = false;
    bool thensPosted_ = false;
    std::atomic<bool> ending_ = false;
    bool runningThens_ = false;  // GUI thread only
    std::thread thread_;
};

}  // namespace

void Run(std::function<void()> work, std::function<void()> then) {
    if (!QCoreApplication::instance()) {
        // No event loop to come back to (a tool without a QApplication): done in place.
        if (work) work();
        if (then) then();
        return;
    }
    Worker::TheWorker().Run({std::move(work), std::move(then)});
}

void WaitIdle() { Worker::TheWorker().WaitIdle(); }

bool Ending() { return Worker::TheWorker().Ending(); }

}  // namespace FileWorker
