#include "popkit/search/tree_search_item.h"

#include <memory>
#include <uilib/container.h>

#include "popkit/module_events.h"
#include "popkit/plugin_services.h"
#include "popkit/search/panel_search_result_impl.h"

namespace qel::popkit {

namespace {

bool inside(UiLib::CControlUI* control, UiLib::CControlUI* row) {
    for (; control; control = control->GetParent())
        if (control == row) return true;
    return false;
}

}  // namespace

const std::wstring& tree_search_item::id() const {
    static const std::wstring none;
    return tag() ? tag()->id : none;
}

void tree_search_item::build_template() const {
    if (!build_) return;
    const std::function<void(tree_search_item&)> build = std::move(build_);
    build_ = nullptr;
    // Only the row's own parts are made: what callers read of the row (tag, kind, face) stays.
    build(const_cast<tree_search_item&>(*this));
}

UiLib::CControlUI* tree_search_item::find_control(UiLib::LPCTSTR name) const {
    build_template();
    return duilib_tree_item_base::find_control(name);
}

void tree_search_item::SetPos(UiLib::RECT rc) {
    build_template();
    duilib_tree_item_base::SetPos(rc);
}

void tree_search_item::show_toolbutton(bool shown) {
    if (UiLib::CControlUI* tools = find_control(L"layout_toolbutton")) tools->SetVisible(shown);
}

void tree_search_item::DoEvent(UiLib::TEventUI& event) {
    const bool person = type() == search_item_person;
    switch (event.Type) {
        case UiLib::UIEVENT_KEYDOWN:
            if (main) {
                module_event_center().PostEvent(EVT_SEARCH_ITEM_KEY, static_cast<UiLib::WPARAM>(event.chKey));
                return;
            }
            if (event.chKey == UiLib::VK_RETURN) {
                if (owner_) owner_->on_key(UiLib::VK_RETURN);
                return;
            }
            break;
        case UiLib::UIEVENT_MOUSEENTER:
            if (main && person) show_toolbutton(true);
            break;
        case UiLib::UIEVENT_MOUSELEAVE:
            if (main && person && !IsSelected()) show_toolbutton(false);
            break;
        case UiLib::UIEVENT_BUTTONUP:
            if (!main && owner_ && IsEnabled() && inside(event.pSender, this))
                owner_->on_key(UiLib::VK_RETURN);
            break;
        case UiLib::UIEVENT_DBLCLICK:
            if (main)
                module_event_center().PostEvent(EVT_SEARCH_ITEM_OPEN, static_cast<UiLib::WPARAM>(type()), 0,
                                                std::make_shared<std::wstring>(id()));
            return;
        default:
            break;
    }
    duilib_tree_item_base::DoEvent(event);
}

void tree_search_item_group::DoEvent(UiLib::TEventUI& event) {
    switch (event.Type) {
        case UiLib::UIEVENT_BUTTONDOWN:
        case UiLib::UIEVENT_BUTTONUP:
        case UiLib::UIEVENT_RBUTTONDOWN:
        case UiLib::UIEVENT_DBLCLICK:
            return;
        default:
            duilib_tree_item_base::DoEvent(event);
    }
}

}  // namespace qel::popkit
