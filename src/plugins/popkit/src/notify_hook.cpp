#include "popkit/notify_hook.h"

#include <algorithm>
#include <memory>
#include <uilib/control.h>
#include <uilib/paint_manager.h>
#include <unordered_map>

namespace qel::popkit {

namespace {

// The one notifier of a window for all its hooks, by sender; it leaves the window with the last
// hook. UI thread only, like the windows.
class hook_router : public UiLib::INotifyUI {
public:
    static hook_router& of(UiLib::CPaintManagerUI* manager) {
        std::unique_ptr<hook_router>& router = routers()[manager];
        if (!router) {
            router = std::make_unique<hook_router>(manager);
            manager->AddNotifier(router.get());
        }
        return *router;
    }
    static void leave(UiLib::CPaintManagerUI* manager, notify_hook* hook,
                      const std::vector<UiLib::CControlUI*>& senders) {
        auto found = routers().find(manager);
        if (found == routers().end()) return;
        hook_router& router = *found->second;
        for (UiLib::CControlUI* sender : senders) router.remove(sender, hook);
        if (!router.hooks_.empty()) return;
        manager->RemoveNotifier(&router);
        routers().erase(found);
    }

    explicit hook_router(UiLib::CPaintManagerUI* manager) : manager_(manager) {}
    void add(UiLib::CControlUI* sender, notify_hook* hook, const wchar_t* type) {
        std::vector<notify_hook*>& hooks = hooks_[sender];
        if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
        if (std::find(types_.begin(), types_.end(), type) == types_.end()) types_.emplace_back(type);
    }

    void Notify(UiLib::TNotifyUI& msg) override {
        // Most notifications of a window are of types no hook takes (a tick's "selectchanged"):
        // they are let go before the look-up among thousands of senders.
        if (std::find(types_.begin(), types_.end(), msg.sType.str()) == types_.end()) return;
        const auto found = hooks_.find(msg.pSender);
        if (found == hooks_.end()) return;
        UiLib::CControlUI* sender = msg.pSender;
        // A handler may delete hooks (its own row among them): each is checked before its turn.
        const std::vector<notify_hook*> hooks = found->second;
        UiLib::CPaintManagerUI* manager = manager_;
        for (notify_hook* hook : hooks) {
            if (!still_bound(manager, sender, hook)) continue;
            hook->dispatch(msg);
        }
    }

private:
    static std::unordered_map<UiLib::CPaintManagerUI*, std::unique_ptr<hook_router>>& routers() {
        static std::unordered_map<UiLib::CPaintManagerUI*, std::unique_ptr<hook_router>> all;
        return all;
    }
    static bool still_bound(UiLib::CPaintManagerUI* manager, UiLib::CControlUI* sender, notify_hook* hook) {
        const auto router = routers().find(manager);
        if (router == routers().end()) return false;
        const auto found = router->second->hooks_.find(sender);
        return found != router->second->hooks_.end() &&
               std::find(found->second.begin(), found->second.end(), hook) != found->second.end();
    }
    void remove(UiLib::CControlUI* sender, notify_hook* hook) {
        const auto found = hooks_.find(sender);
        if (found == hooks_.end()) return;
        std::erase(found->second, hook);
        if (found->second.empty()) hooks_.erase(found);
    }

    UiLib::CPaintManagerUI* manager_;
    std::unordered_map<UiLib::CControlUI*, std::vector<notify_hook*>> hooks_;
    // Every notification type a hook of this window was bound to.
    std::vector<std::wstring> types_;
};

}  // namespace

notify_hook::~notify_hook() {
    if (!manager_) return;
    std::vector<UiLib::CControlUI*> senders;
    for (const binding& bound : bindings_) senders.push_back(bound.sender);
    hook_router::leave(manager_, this, senders);
}

bool notify_hook::bind(UiLib::CControlUI* sender, const wchar_t* type, handler run) {
    UiLib::CPaintManagerUI* manager = sender ? sender->GetManager() : nullptr;
    if (!manager || (manager_ && manager_ != manager)) return false;
    manager_ = manager;
    hook_router::of(manager).add(sender, this, type);
    bindings_.push_back({sender, type, std::move(run)});
    return true;
}

bool notify_hook::dispatch(UiLib::TNotifyUI& msg) {
    for (const binding& bound : bindings_) {
        if (bound.sender == msg.pSender && msg.sType == bound.type.c_str()) {
            // A copy: the handler may delete the control that owns this hook.
            handler run = bound.run;
            run(msg);
            return true;
        }
    }
    return false;
}

}  // namespace qel::popkit
