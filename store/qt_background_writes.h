#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "base/diary_error.h"

namespace diary {

// Long work that writes the diary (the occurrences of the series written further ahead),
// kept off the window's thread: the job runs on a thread of its own, and each write it
// asks for runs on the window's thread from its event loop, one at a time, so the window
// keeps drawing and taking input between any two writes and the store is only ever
// written from the window's thread (store/diary_files.h).
class BackgroundWrites final : public QObject {
    Q_OBJECT
  public:
    using Job = std::function<void(BackgroundWrites&)>;
    // Starts `job` at once. Made and used on the window's thread.
    BackgroundWrites(Job job, QObject* parent = nullptr);
    // Cancels the job and waits for its thread.
    ~BackgroundWrites() override;

    // From the job's thread: runs `write` on the window's thread, waits for it and throws
    // what it threw; throws Cancelled, writing nothing, once the job is cancelled.
    void onWindow(const std::function<void()>& write);
    class Cancelled : public DiaryError {
      public:
        Cancelled();
    };

    // Whether the job's thread has not ended yet.
    bool running() const;
    // Does the job's remaining writes now, without the event loop, until the job ends.
    void finish();
    // The job's next write throws Cancelled (one in progress is done); waits for the end.
    void cancel();
    // What the job threw; none when it ended well.
    std::exception_ptr error() const { return error_; }

  signals:
    // The job ended (from the event loop, or within finish() or cancel()).
    void finished();

  private:
    // Runs the write the job waits for, if any; ends the job once its thread is done.
    void serve();
    // The job's thread is done: joined, and `finished` told once.
    void end();

    struct Request {
        const std::function<void()>* write;
        bool answered = false;
        std::exception_ptr error;
    };

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Request*> requests_;
    bool done_ = false;
    bool cancelled_ = false;
    bool ended_ = false;
    std::exception_ptr error_;
    std::thread thread_;
};

}  // namespace diary
