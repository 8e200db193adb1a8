#include "ferlo_host/sip_line.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "ferlo_host/dll_manager.h"
#include "ferlo_host/main_object.h"
#include "interface/callpad_interface.h"
#include "interface/module_ids.h"

namespace ferlo::sip_line {

void with_call_plugin(const std::function<void(qel::callpad::icallpad&)>& use) {
    dll_manager* manager = dll_manager::current();
    void* found = nullptr;
    if (!manager ||
        !manager->main().query_interface_ex(&found, qel::kx::module_ids::callpad,
                                            qel::callpad::icallpad::interface_name) ||
        !found)
        return;
    qel::kx::iface_holder<qel::callpad::icallpad> callpad(static_cast<qel::callpad::icallpad*>(found));
    use(*callpad.get());
}

namespace {

// The line's two operations; their results are the plug-in's to log.
void un_register_line() {
    with_call_plugin([](qel::callpad::icallpad& callpad) { callpad.un_register(); });
}

void register_line() {
    with_call_plugin([](qel::callpad::icallpad& callpad) { callpad.register_user(); });
}

// One thread that runs the queued calls in order; drain ends it once the queue is empty.
class worker {
public:
    ~worker() { drain(); }

    void post(std::function<void()> task) {
        std::lock_guard guard(lock_);
        queue_.push_back(std::move(task));
        if (!thread_.joinable()) {
            const uint64_t generation = ++started_;
            thread_ = std::thread([this, generation] { loop(generation); });
        }
        changed_.notify_one();
    }

    void drain() {
        std::thread ending;
        {
            std::lock_guard guard(lock_);
            closed_ = started_;
            changed_.notify_all();
            ending = std::move(thread_);
        }
        if (ending.joinable()) ending.join();
    }

private:
    // A thread ends once its generation was closed and nothing is left to run.
    void loop(uint64_t generation) {
        std::unique_lock guard(lock_);
        for (;;) {
            changed_.wait(guard, [&] { return closed_ >= generation || !queue_.empty(); });
            if (queue_.empty()) return;
            std::function<void()> task = std::move(queue_.front());
            queue_.pop_front();
            guard.unlock();
            task();
            guard.lock();
        }
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> queue_;
    uint64_t started_ = 0;
    uint64_t closed_ = 0;
    std::thread thread_;
};

worker& line_worker() {
    static worker held;
    return held;
}

}  // namespace

void un_register_now() {
    un_register_line();
}

void un_register_later() {
    line_worker().post(un_register_line);
}

void register_again_later() {
    line_worker().post([] {
        un_register_line();
        register_line();
    });
}

void drain() {
    line_worker().drain();
}

}  // namespace ferlo::sip_line
