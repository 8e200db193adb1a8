#include "popkit/notify_hook.h"

#include <uilib/control.h>
#include <uilib/paint_manager.h>

namespace qel::popkit {

notify_hook::~notify_hook() {
    if (manager_) manager_->RemoveNotifier(this);
}

bool notify_hook::bind(UiLib::CControlUI* sender, const wchar_t* type, handler run) {
    UiLib::CPaintManagerUI* manager = sender ? sender->GetManager() : nullptr;
    if (!manager || (manager_ && manager_ != manager)) return false;
    if (!manager_) {
        manager_ = manager;
        manager_->AddNotifier(this);
    }
    bindings_.push_back({sender, type, std::move(run)});
    return true;
}

void notify_hook::Notify(UiLib::TNotifyUI& msg) {
    for (const binding& bound : bindings_) {
        if (bound.sender == msg.pSender && msg.sType == bound.type.c_str()) {
            // A copy: the handler may delete the control that owns this hook.
            handler run = bound.run;
            run(msg);
            return;
        }
    }
}

}  // namespace qel::popkit
