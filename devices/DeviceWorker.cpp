/*
 * Implements a per-device job queue. Run() and RunForFailure() wrap work in a Job for Queue(). In
 * inline mode Queue() runs the job at once; otherwise it appends the job and wakes Body() on a
 * thread created on first use. Body() and RunHereIfIdle() share running_ under mutex_, so only one
 * piece of work touches the device at a time. Results go through Deliver() to the message loop.
 */
#include "devices/DeviceWorker.h"

#include "device_link/CommandPort.h"
#include "platform/MessageLoop.h"

namespace omni {

DeviceWorker::DeviceWorker(MessageLoop& loop, Mode mode) : loop_(loop), mode_(mode) {}

DeviceWorker::~DeviceWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();  // nobody is left to tell
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

int DeviceWorker::Run(Work work, Done done) {
    return Queue({std::move(work), std::move(done)});
}

int DeviceWorker::RunForFailure(Work work, Done onFailure) {
    return Queue({std::move(work), std::move(onFailure), true});
}

int DeviceWorker::Queue(Job job) {
    if (mode_ == Mode::Inline) {
        const int result = job.work();
        // In inline mode a failures-only job's done hears only results other than kResultOk; any
        // other job's done runs for every result, before Queue() returns.
        if (job.done && !(job.failuresOnly && result == kResultOk)) job.done(result);
        return result;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(job));
        // The thread starts with the first work, so a device never used costs nothing.
        if (!thread_.joinable()) thread_ = std::thread([this] { Body(); });
    }
    wake_.notify_one();
    return kResultQueued;
}

bool DeviceWorker::RunHereIfIdle(const Work& work, Done onFailure) {
    if (mode_ == Mode::Inline) {
        Queue({work, std::move(onFailure), true});
        return true;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Setting running_ here makes Body()'s wait predicate false, so queued jobs stay put until
        // this work finishes.
        if (running_ || !queue_.empty()) return false;
        running_ = true;  // the worker's own thread waits meanwhile
    }
    const int result = work();
    if (result != kResultOk) Deliver(std::move(onFailure), result);
    bool queued = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
        queued = !queue_.empty();
    }
    if (queued) wake_.notify_one();  // the worker's thread sleeps on otherwise
    return true;
}

void DeviceWorker::Drop() {
    std::deque<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(queue_);
    }
    for (Job& job : dropped) {
        // Each done runs here on the calling thread, not through the loop.
        if (job.done) job.done(kResultDropped);
    }
}

bool DeviceWorker::Idle() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.empty() && !running_;
}

void DeviceWorker::Body() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (!queue_.empty() && !running_); });
        if (stopping_) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        running_ = true;
        // The lock is released while work runs, so Run(), Drop() and Idle() on other threads never
        // wait on the device.
        lock.unlock();
        const int result = job.work();
        if (!(job.failuresOnly && result == kResultOk)) Deliver(std::move(job.done), result);
        lock.lock();
        running_ = false;
    }
}

void DeviceWorker::Deliver(Done done, int result) {
    if (!done) return;
    // Only a weak reference travels with the posted task; once the worker is destroyed alive_
    // expires and the result is discarded.
    std::weak_ptr<int> alive = alive_;
    loop_.Post([alive, done = std::move(done), result] {
        if (alive.lock()) done(result);
    });
}

}  // namespace omni
