#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <uilib/event_center.h>

// Calls of a conversation view made on other threads: each is queued with its arguments and run
// on the UI thread, one per chat event 31 (wparam the view) of the plug-in's event centre, oldest
// first.
namespace UiLib::RichUI {

class CViewCallQueue {
public:
    // Answers event 31 for `view` from now on; queued calls left at destruction never run.
    explicit CViewCallQueue(const void* view);
    ~CViewCallQueue();
    CViewCallQueue(const CViewCallQueue&) = delete;
    CViewCallQueue& operator=(const CViewCallQueue&) = delete;

    // True on the toolkit's main thread.
    static bool OnUiThread();
    // Runs `call` now on the UI thread (true); elsewhere queues it, posts event 31 and answers
    // false.
    bool RunOrQueue(std::function<void()> call);
    size_t Pending() const;

private:
    // Event 31: the oldest call is taken under the lock and run after it is released, so a call
    // that reaches the chat core's locks cannot meet a worker that holds one and queues.
    void OnEventChangeMainInsertMsg(EventArgs& args);

    const void* view_;
    mutable std::mutex lock_;
    std::list<std::function<void()>> m_lstInsertMsgFn;
    EventHandler on_run_;
};

}  // namespace UiLib::RichUI
