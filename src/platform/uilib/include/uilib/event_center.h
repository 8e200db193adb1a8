#pragma once

#include <functional>
#include <memory>

#include "uilib/export.h"
#include "uilib/types.h"

namespace UiLib {

// What a handler receives: the event id, the two pointer-sized values and the optional payload
// (a raw pointer owned by the sender's protocol, or up to two shared pointers that keep their
// data alive until every handler has run).
struct EventArgs {
    UINT id = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    void* lpParam = nullptr;
    std::shared_ptr<void> spParam1;
    std::shared_ptr<void> spParam2;
};

// A handler is a callable owned by the registrant; its address identifies the registration.
using EventHandler = std::function<void(EventArgs&)>;

// An event bus keyed by numeric id. Handlers always run on the UI thread, in registration order.
// Several centres may exist; each is independent. Register and remove from any thread; a handler
// removed while an event is being delivered is not called again, not even for that event.
class UILIB_API EventCenter {
public:
    EventCenter();
    ~EventCenter();
    EventCenter(const EventCenter&) = delete;
    EventCenter& operator=(const EventCenter&) = delete;

    // The toolkit's process-wide centre.
    static EventCenter& GetInstance();

    // Adds `handler` for `id` (a second registration of the same address is ignored).
    void RegisterEvent(UINT id, EventHandler* handler);
    // From a thread other than the UI thread, also waits until the handler is not running, so the
    // registrant may destroy it once this returns.
    void RemoveEvent(UINT id, EventHandler* handler);

    // Runs the handlers on the UI thread and returns once they have run (directly when called on
    // the UI thread). False when no UI thread exists or it went away before running them.
    bool SendEvent(UINT id, WPARAM wParam = 0, LPARAM lParam = 0, void* lpParam = nullptr);
    bool SendEvent(UINT id, WPARAM wParam, LPARAM lParam, std::shared_ptr<void> sp1,
                   std::shared_ptr<void> sp2 = {});

    // Queues the delivery (after `delayMs` when given) and returns at once; events posted from one
    // thread are delivered in posting order. Events still queued when the centre is destroyed are
    // dropped. A delay above INT_MAX ms is refused (false).
    bool PostEvent(UINT id, WPARAM wParam = 0, LPARAM lParam = 0, void* lpParam = nullptr, UINT delayMs = 0);
    bool PostEvent(UINT id, WPARAM wParam, LPARAM lParam, std::shared_ptr<void> sp1,
                   std::shared_ptr<void> sp2 = {}, UINT delayMs = 0);

    // Threads held now in SendEvent or RemoveEvent, waiting for the UI thread: what a test checks
    // to show that a caller is held, rather than giving it time.
    int WaitingCallers() const;

private:
    struct State;
    bool Send(EventArgs args);
    bool Post(EventArgs args, UINT delayMs);

    std::shared_ptr<State> state_;
};

}  // namespace UiLib
