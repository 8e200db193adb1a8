/*
 * Brings a view's calls to the UI thread: run at once when already there, otherwise put in a
 * locked queue with one posted event for each call. The event carries the view's address, and the
 * handler runs the oldest queued call.
 */
#include "talkpane/richtext/view_call_queue.h"

#include <thread>
#include <uilib/dispatcher.h>

#include "interface/log_interface.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"

namespace UiLib::RichUI {

CViewCallQueue::CViewCallQueue(const void* view)
    : view_(view), on_run_([this](EventArgs& args) { OnEventChangeMainInsertMsg(args); }) {
    qel::talkpane::get_event_center().RegisterEvent(qel::talkpane::events::EVT_BUBBLE_ITEM_DEFERRED,
                                                    &on_run_);
}

CViewCallQueue::~CViewCallQueue() {
    // The event center was given the address of on_run_, which ends with this object.
    qel::talkpane::get_event_center().RemoveEvent(qel::talkpane::events::EVT_BUBBLE_ITEM_DEFERRED, &on_run_);
}

bool CViewCallQueue::OnUiThread() {
    return std::this_thread::get_id() == Dispatcher::GetMainThreadId();
}

// Returns true when the call has already run, false when it waits. A call made on the UI thread
// does not wait for those still queued.
bool CViewCallQueue::RunOrQueue(std::function<void()> call) {
    if (OnUiThread()) {
        call();
        return true;
    }
    std::lock_guard<std::mutex> hold(lock_);
    m_lstInsertMsgFn.push_back(std::move(call));
    qel::talkpane::get_event_center().PostEvent(qel::talkpane::events::EVT_BUBBLE_ITEM_DEFERRED,
                                                reinterpret_cast<WPARAM>(view_));
    return false;
}

size_t CViewCallQueue::Pending() const {
    std::lock_guard<std::mutex> hold(lock_);
    return m_lstInsertMsgFn.size();
}

void CViewCallQueue::OnEventChangeMainInsertMsg(EventArgs& args) {
    // Other views' queues post the same event.
    if (reinterpret_cast<const void*>(args.wParam) != view_) return;
    std::function<void()> call;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (m_lstInsertMsgFn.empty()) {
            QEL_LOG_ERROR(L"OnEventChangeMainInsertMsg() failed. m_lstInsertMsgFn is empty!");
            return;
        }
        call = std::move(m_lstInsertMsgFn.front());
        m_lstInsertMsgFn.pop_front();
    }
    // Runs after the lock is released: the mutex is not recursive, and the call may use this queue
    // itself.
    call();
}

}  // namespace UiLib::RichUI
