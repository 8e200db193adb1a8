#include "ferlo_core/sys_event_mgr.h"

#include <uilib/dispatcher.h>

#include "ferlo_core/event_forwarding.h"
#include "ferlo_core/shared_event_param.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"

namespace ferlo {

namespace {

// How long the event thread waits for an event before it looks at the queue's state again.
constexpr int32_t get_timeout_ms = 1000;
// Slices in which the UI thread waits for the event thread, running UI work between them.
constexpr int32_t ui_wait_slice_ms = 10;

}  // namespace

sys_event_mgr::sys_event_mgr(subscriber_resolver resolve, std::size_t queue_limit)
    : resolve_(std::move(resolve)), queue_limit_(queue_limit) {}

sys_event_mgr::~sys_event_mgr() {
    stop();
    std::lock_guard guard(pending_lock_);
    for (DISPATCH_PARAM_T* record : pending_) discard(record);
    pending_.clear();
}

int sys_event_mgr::dispatch_sys_event(int32_t event_type, int32_t ev, intptr_t wparam, intptr_t lparam,
                                      qel::kx::event_param* param) {
    using namespace qel::kx::events;
    if (ev == WM_GLB_SVCBRIDGE_SESSION_LIST_UPDATE_SUCCESS || ev == EVT_RECV_MESSAGE)
        QEL_LOG_DEBUG(L"sys_event_mgr::dispatch_sys_event event_type = %d, ev = %d", event_type, ev);
    auto* record = new DISPATCH_PARAM_T{event_type, ev, wparam, lparam,
                                        param ? std::make_unique<qel::kx::event_param>(*param) : nullptr};
    int r = poster_must_not_wait() ? queue().putq_past_mark(record) : queue().putq(record, -1);
    if (r == 0) return 0;
    // Closed: keep it for start. Under the pending lock the queue cannot open unseen, and an
    // event that finds it opened meanwhile still lands after the replayed ones.
    std::lock_guard guard(pending_lock_);
    r = queue().putq_past_mark(record);
    if (r != 0 && stopping_) {
        // After stop nothing is delivered any more, and the payload's code may be unloaded
        // soon: give the references back now.
        discard(record);
    } else if (r != 0) {
        QEL_LOG_DEBUG(L"sys_event_mgr::dispatch_sys_event() putq r=%d, event_type = %d, ev = %d", r,
                      event_type, ev);
        pending_.push_back(record);
    }
    return 0;
}

void sys_event_mgr::subscribe(int32_t event_type, const int32_t* ids, int32_t count, void* subscriber) {
    if (!ids || !subscriber || count <= 0) return;
    std::lock_guard guard(table_lock_);
    auto& by_id = table_[event_type];
    for (int32_t i = 0; i < count; ++i) by_id[ids[i]].push_back(subscriber);
}

bool sys_event_mgr::start() {
    QEL_TRACE_SCOPE(L"sys_event_mgr::start()");
    stopping_ = false;
    std::lock_guard guard(pending_lock_);
    if (can_activate()) {
        queue().set_water_marks(queue_limit_, 0);
        set_thread_count(1);
    }
    queue().preload(std::move(pending_));
    pending_.clear();
    return activate() > 0;
}

void sys_event_mgr::stop() {
    QEL_TRACE_SCOPE(L"sys_event_mgr::stop()");
    stopping_ = true;
    close();
    if (UiLib::Dispatcher::IsMainThread()) {
        // The event thread may be waiting for this thread in a SendEvent: keep serving it.
        UiLib::Dispatcher::ServeUntil([this] { return wait(ui_wait_slice_ms) != -1; });
    } else {
        wait(-1);
    }
    for (DISPATCH_PARAM_T* record : queue().take_all()) discard(record);
    // Events posted before a start that never came: their payloads belong to modules that are
    // unloaded after this, so they go now.
    std::lock_guard guard(pending_lock_);
    for (DISPATCH_PARAM_T* record : pending_) discard(record);
    pending_.clear();
}

int sys_event_mgr::svc() {
    QEL_TRACE_SCOPE(L"sys_event_mgr::svc()");
    event_thread_ = std::this_thread::get_id();
    while (!is_closed()) {
        DISPATCH_PARAM_T* record = nullptr;
        if (queue().getq(record, get_timeout_ms) != 0) continue;
        std::unique_ptr<DISPATCH_PARAM_T> owned(record);
        deliver(*owned);
    }
    event_thread_ = std::thread::id();
    return 0;
}

void sys_event_mgr::deliver(DISPATCH_PARAM_T& record) {
    QEL_TRACE_SCOPE(L"sys_event_mgr::__dispatch_sys_event");
    QEL_LOG_INFO(L"__dispatch_sys_event: event_type = %d, ev = %d", record.event_type, record.ev);
    qel::kx::event_param* param = record.param.get();
    if (stopping_) {
        release_payload_refs(param, 1);
        return;
    }
    forward_to_main_center(record.event_type, record.ev, record.wparam, record.lparam, param);

    const std::vector<void*> subscribers = subscribers_of(record.event_type, record.ev);
    const int n = static_cast<int>(subscribers.size());
    if (n == 0) {
        release_payload_refs(param, 1);
        return;
    }
    add_payload_refs(param, n - 1);
    for (int called = 0; called < n;) {
        // The references of the subscribers not called go back at once.
        if (stopping_) {
            release_payload_refs(param, n - called);
            return;
        }
        qel::kx::idll* module = resolve_(subscribers[called]);
        ++called;
        if (!module) {
            release_payload_refs(param, 1);
            continue;
        }
        if (module->on_event(record.event_type, record.ev, record.wparam, record.lparam, param) == -1) {
            release_payload_refs(param, n - called);
            return;
        }
    }
}

std::vector<void*> sys_event_mgr::subscribers_of(int32_t event_type, int32_t ev) {
    std::lock_guard guard(table_lock_);
    const auto by_type = table_.find(event_type);
    if (by_type == table_.end()) return {};
    const auto by_id = by_type->second.find(ev);
    return by_id == by_type->second.end() ? std::vector<void*>() : by_id->second;
}

bool sys_event_mgr::poster_must_not_wait() const {
    return std::this_thread::get_id() == event_thread_.load() || UiLib::Dispatcher::IsMainThread();
}

void sys_event_mgr::discard(DISPATCH_PARAM_T* record) {
    release_payload_refs(record->param.get(), 1);
    delete record;
}

int host_dispatch_sys_event(sys_event_mgr& bus, int32_t event_type, int32_t ev, intptr_t wparam,
                            intptr_t lparam, qel::kx::event_param* param) {
    forward_to_login_center(event_type, ev, wparam, lparam, param);
    return bus.dispatch_sys_event(event_type, ev, wparam, lparam, param);
}

}  // namespace ferlo
