#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "sndio/sound_backend.h"

namespace sndio {

// Runs a backend's change notices on a thread of its own, so that a notice may call back into
// the backend whatever thread or lock noticed the change. Notices raised while one runs are
// folded into one more.
class change_notifier {
public:
    change_notifier();
    ~change_notifier();
    change_notifier(const change_notifier&) = delete;
    change_notifier& operator=(const change_notifier&) = delete;

    // Once it returns, the old callback is not running (unless a notice itself calls it).
    void set(change_callback callback);
    void raise();

private:
    void run();

    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    change_callback callback_;
    bool pending_ = false;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace sndio
