/*
 * Opens the info cards for users and groups and passes picture editing on to the shared
 * window_head_edit. At most one card of each kind is tracked, by window handle and not by pointer,
 * since a card deletes itself when its window ends. A request for the id already on show brings
 * that card forward; another id closes it and builds a new one.
 */
#include "popkit/dlg_info_card_impl.h"

#include <cwchar>
#include <uilib/window.h>

#include "interface/pub/iimgroup.h"
#include "popkit/dlg_info_group.h"
#include "popkit/dlg_info_single.h"
#include "popkit/plugin_services.h"
#include "popkit/window_head_edit.h"
#include "popkit/text_values.h"

namespace qel::popkit {

namespace {

template <class Card>
Card* open_card(UiLib::HWND handle) {
    // The handle may outlive its window, so it is tested before the lookup. The cast gives null if
    // the handle now belongs to a window of another class.
    return UiLib::IsWindow(handle) ? dynamic_cast<Card*>(UiLib::CWindowWnd::FromHandle(handle)) : nullptr;
}

void to_front(UiLib::CWindowWnd& window) {
    window.ShowWindow(true, true);
}

// Makes `card` as the cards are made (a visible pop-up without parent); false (the card deleted)
// when its window could not be made.
template <class Card>
Card* make_card() {
    auto* card = new Card;
    constexpr UiLib::DWORD style = UiLib::WS_POPUP | UiLib::WS_CAPTION | UiLib::WS_SYSMENU | UiLib::WS_VISIBLE |
                                   UiLib::WS_CLIPCHILDREN | UiLib::WS_CLIPSIBLINGS;
    if (!card->Create(nullptr, L"", style, 0)) {
        // Without a window there is no final message to delete the card, so it is deleted here.
        delete card;
        return nullptr;
    }
    return card;
}


}  // namespace

bool dlg_info_card_impl::query_interface(void** out, const wchar_t* name) {
    // The name is tested for null before wcscmp reads it, and out stays untouched when the name
    // does not match.
    if (!out || !name || std::wcscmp(name, interface_name) != 0) return false;
    *out = static_cast<dlg_info_card_interface*>(this);
    return true;
}

bool dlg_info_card_impl::show_user_card(const wchar_t* user_id, int32_t page) {
    if (auto* card = open_card<dlg_info_single>(user_card_)) {
        if (card->get_user_id() == static_cast<int32_t>(decimal(user_id))) {
            to_front(*card);
            card->select_page(page);
            return true;
        }
        card->Close(0);
    }
    // The old handle is dropped first, so a failed creation does not leave the closed card
    // recorded.
    user_card_ = nullptr;
    auto* card = make_card<dlg_info_single>();
    if (!card) return false;
    user_card_ = card->GetHWND();
    // The page is chosen and the window centred before show_info loads the data, and the card
    // comes to the front last.
    card->select_page(page);
    card->CenterWindow();
    card->show_info(user_id);
    to_front(*card);
    return true;
}

bool dlg_info_card_impl::show_group_card(const wchar_t* group_id, int32_t page) {
    if (auto* card = open_card<dlg_info_group>(group_card_)) {
        // Ids are compared as numbers, since the card keeps its id as text and converts it in
        // group_id().
        if (card->group_id() == decimal(group_id)) {
            to_front(*card);
            card->select_page(page);
            return true;
        }
        card->Close(0);
    }
    group_card_ = nullptr;
    auto* card = make_card<dlg_info_group>();
    if (!card) return false;
    group_card_ = card->GetHWND();
    card->select_page(page);
    card->CenterWindow();
    card->show_info(group_id);
    // Fresh group data follows the cached one.
    if (pub::IImGroup* group = services().group) group->GetGroupInfo(decimal(group_id), 1);
    to_front(*card);
    return true;
}

bool dlg_info_card_impl::show_head_edit(UiLib::HWND parent) {
    window_head_edit::instance().show(parent);
    return true;
}

bool dlg_info_card_impl::edit_head_image_for(UiLib::HWND parent, kx::istr* local_path, kx::istr* url,
                                             const wchar_t* group_id) {
    return window_head_edit::instance().edit_for_group(parent, group_id ? group_id : L"", local_path, url);
}

}  // namespace qel::popkit
