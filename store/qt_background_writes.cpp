/*
 * Hands writes from a job's thread to the window's thread and their outcome back. onWindow()
 * queues a request and blocks; serve(), posted to the event loop or called by finish(), runs the
 * write and answers. One mutex guards the queue and the flags both threads use, and one condition
 * variable wakes whichever side waits.
 */
#include "store/qt_background_writes.h"

#include <QMetaObject>

namespace diary {

BackgroundWrites::Cancelled::Cancelled() : DiaryError(err::InvalidArgument, "中止しました。") {}

BackgroundWrites::BackgroundWrites(Job job, QObject* parent) : QObject(parent) {
    thread_ = std::thread([this, job = std::move(job)] {
        std::exception_ptr error;
        try {
            job(*this);
        } catch (...) {
            error = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            error_ = error;
            done_ = true;
        }
        cv_.notify_all();
        QMetaObject::invokeMethod(this, &BackgroundWrites::serve, Qt::QueuedConnection);
    });
}

BackgroundWrites::~BackgroundWrites() {
    cancel();
}

void BackgroundWrites::onWindow(const std::function<void()>& write) {
    // The request lives on this stack and the queue holds only its address, so this call must not
    // return before it is answered.
    Request request{&write, false, {}};
    std::unique_lock lock(mutex_);
    if (cancelled_) throw Cancelled();
    requests_.push_back(&request);
    lock.unlock();
    cv_.notify_all();
    QMetaObject::invokeMethod(this, &BackgroundWrites::serve, Qt::QueuedConnection);
    lock.lock();
    cv_.wait(lock, [&] { return request.answered; });
    if (request.error) std::rethrow_exception(request.error);
}

bool BackgroundWrites::running() const {
    const std::lock_guard lock(mutex_);
    return !done_;
}

void BackgroundWrites::serve() {
    Request* request = nullptr;
    {
        const std::lock_guard lock(mutex_);
        if (!requests_.empty()) {
            request = requests_.front();
            requests_.pop_front();
        }
    }
    if (request) {
        try {
            (*request->write)();
        } catch (...) {
            request->error = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            // Once this is set and the lock released, the job's thread may return and the request
            // be gone: its error is stored before, and nothing touches it after.
            request->answered = true;
        }
        cv_.notify_all();
    }
    if (!running()) end();
}

void BackgroundWrites::finish() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [&] { return done_ || !requests_.empty(); });
            if (requests_.empty()) break;
        }
        serve();
    }
    end();
}

void BackgroundWrites::cancel() {
    {
        const std::lock_guard lock(mutex_);
        cancelled_ = true;
        // The writes asked for and not yet done are not done.
        for (Request* r : requests_) {
            r->error = std::make_exception_ptr(Cancelled());
            r->answered = true;
        }
        requests_.clear();
    }
    cv_.notify_all();
    end();
}

void BackgroundWrites::end() {
    // serve() may have ended the job before finish() gets here; the flag keeps the join and the
    // signal to one time.
    if (ended_) return;
    {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [&] { return done_; });
    }
    ended_ = true;
    // After setting done_ the thread still uses this object to notify and to post serve(), so
    // done_ alone does not allow its destruction.
    thread_.join();
    emit finished();
}

}  // namespace diary

#include "moc_qt_background_writes.cpp"
