#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/thread_svc.h"
#include "interface/containers.h"
#include "interface/event_param.h"
#include "interface/idll.h"

namespace ferlo {

// One queued event: the bus's own copy of the poster's payload takes over the poster's
// references to obj1 and obj2.
struct DISPATCH_PARAM_T {
    int32_t event_type = 0;
    int32_t ev = 0;
    intptr_t wparam = 0;
    intptr_t lparam = 0;
    std::unique_ptr<qel::kx::event_param> param;
};

// The host's system event bus: posters queue events from any thread; one event thread forwards
// the main stage's ids to the main event centre and then calls on_event of every module
// subscribed to the event's type and id, in subscription order.
//
// Delivery works on a snapshot of the subscriber list and holds no lock of the bus, so a handler
// that the event thread waits for (a UI handler behind SendEvent) may subscribe, post or call
// into the host. The UI thread and the event thread never wait on a full queue: their events are
// queued past the high-water mark.
class sys_event_mgr : public vq::thread_svc<vq::MT_SYN_TRAITS, DISPATCH_PARAM_T*> {
public:
    // Finds the module object behind a subscriber handle (regist_info::module); null when the
    // module is gone.
    using subscriber_resolver = std::function<qel::kx::idll*(void* handle)>;

    static constexpr std::size_t default_queue_limit = 32768;

    explicit sys_event_mgr(subscriber_resolver resolve, std::size_t queue_limit = default_queue_limit);
    // Stops the thread; events never delivered give back their references.
    ~sys_event_mgr() override;

    // Queues one event (the pending list keeps it until start when the queue is closed); always 0.
    int dispatch_sys_event(int32_t event_type, int32_t ev, intptr_t wparam, intptr_t lparam,
                           qel::kx::event_param* param);
    // Appends `subscriber` to the list of each id (a second subscription means a second call).
    void subscribe(int32_t event_type, const int32_t* ids, int32_t count, void* subscriber);

    // Starts the event thread and queues the pending events in posting order.
    bool start() override;
    // Stops delivery, ends the thread and gives back the references of the events left queued.
    void stop() override;
    int svc() override;

private:
    // One event: the main-centre forwarding, then the subscribers.
    void deliver(DISPATCH_PARAM_T& record);
    std::vector<void*> subscribers_of(int32_t event_type, int32_t ev);
    bool poster_must_not_wait() const;
    static void discard(DISPATCH_PARAM_T* record);

    subscriber_resolver resolve_;
    const std::size_t queue_limit_;
    std::mutex table_lock_;
    std::map<int32_t, std::map<int32_t, std::vector<void*>>> table_;
    std::mutex pending_lock_;
    std::deque<DISPATCH_PARAM_T*> pending_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::thread::id> event_thread_{};
};

// What imain::dispatch_sys_event does: the login-stage ids of event type 0 go to the login event
// centre at once, then the event is queued on `bus`. Always 0.
int host_dispatch_sys_event(sys_event_mgr& bus, int32_t event_type, int32_t ev, intptr_t wparam,
                            intptr_t lparam, qel::kx::event_param* param);

}  // namespace ferlo
