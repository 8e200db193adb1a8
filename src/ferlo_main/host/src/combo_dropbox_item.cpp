#include "ferlo_host/combo_dropbox_item.h"

#include "ferlo_core/event_centers.h"
#include "ferlo_host/host_events.h"
#include "uilib/button.h"
#include "uilib/dialog_builder.h"
#include "uilib/label.h"
#include "uilib/paint_manager.h"
#include "uilib/picture.h"
#include "uilib/window.h"

namespace ferlo {
namespace {

constexpr UiLib::DWORD selected_text_color = 0xFFFFFFFF;
constexpr UiLib::DWORD text_color = 0xFF333333;

// One builder for every row: the item skin is read from its file once, later rows are built
// from the kept markup.
struct shared_item_skin {
    UiLib::CDialogBuilder builder;
    bool loaded = false;
    int parses = 0;
};

shared_item_skin& item_skin() {
    static shared_item_skin skin;
    return skin;
}

UiLib::CControlUI* find_by_name(UiLib::CControlUI* root, const wchar_t* name) {
    if (!root) return nullptr;
    if (root->GetName() == name) return root;
    auto* container = dynamic_cast<UiLib::CContainerUI*>(root);
    if (!container) return nullptr;
    for (int i = 0; i < container->GetCount(); ++i) {
        if (UiLib::CControlUI* found = find_by_name(container->GetItemAt(i), name)) return found;
    }
    return nullptr;
}

}  // namespace

combo_dropbox_item::combo_dropbox_item(std::wstring account, std::wstring user_id, std::wstring password,
                                       std::wstring face, bool save_password, int32_t login_status)
    : account_(std::move(account)),
      user_id_(std::move(user_id)),
      password_(std::move(password)),
      face_(std::move(face)),
      save_password_(save_password),
      login_status_(login_status) {}

int combo_dropbox_item::skin_parse_count() {
    return item_skin().parses;
}

void combo_dropbox_item::DoInit() {
    if (initialised_) return;
    initialised_ = true;
    shared_item_skin& skin = item_skin();
    UiLib::CControlUI* content = nullptr;
    if (skin.loaded) {
        content = skin.builder.Create(nullptr, GetManager());
    } else {
        ++skin.parses;
        content = skin.builder.Create(skin_file, nullptr, GetManager());
        skin.loaded = content != nullptr;
    }
    if (!content) return;
    Add(content);
    SetFixedHeight(30);
    btn_face_ = dynamic_cast<UiLib::CButtonUI*>(find_by_name(content, L"btn_face"));
    label_account_ = dynamic_cast<UiLib::CLabelUI*>(find_by_name(content, L"label_account"));
    btn_delete_ = dynamic_cast<UiLib::CButtonUI*>(find_by_name(content, L"btn_delete"));
    if (btn_delete_) {
        btn_delete_->OnEvent += [this](void* event) { return on_delete(event); };
        btn_delete_->SetMouseEnabled(true);
    }
    if (btn_face_) btn_face_->SetBkImage(face_.c_str());
    if (label_account_) {
        label_account_->SetText(account_.c_str());
        label_account_->SetTextColor(IsSelected() ? selected_text_color : text_color);
    }
}

void combo_dropbox_item::DoEvent(UiLib::TEventUI& event) {
    CListContainerElementUI::DoEvent(event);
    if (!btn_delete_) return;
    if (event.Type == UiLib::UIEVENT_MOUSEENTER) btn_delete_->SetVisible(true);
    if (event.Type == UiLib::UIEVENT_MOUSELEAVE) btn_delete_->SetVisible(false);
}

bool combo_dropbox_item::Select(bool select) {
    const bool done = CListContainerElementUI::Select(select);
    if (label_account_) label_account_->SetTextColor(IsSelected() ? selected_text_color : text_color);
    return done;
}

UiLib::RECT combo_dropbox_item::delete_strip(int index) {
    using UiLib::CDpiAware;
    return {CDpiAware::LogicalToDevice(220), CDpiAware::LogicalToDevice(2), CDpiAware::LogicalToDevice(238),
            CDpiAware::LogicalToDevice(24) + CDpiAware::LogicalToDevice(2) +
                index * CDpiAware::LogicalToDevice(28)};
}

bool combo_dropbox_item::hits_delete(UiLib::POINT client, int index) {
    const UiLib::RECT strip = delete_strip(index);
    return client.x >= strip.left && client.x < strip.right && client.y >= strip.top &&
           client.y < strip.bottom;
}

bool combo_dropbox_item::on_delete(void* param) {
    const auto* event = static_cast<UiLib::TEventUI*>(param);
    if (!event || event->Type != UiLib::UIEVENT_BUTTONDOWN || !GetManager()) return true;
    UiLib::POINT cursor;
    if (!UiLib::GetCursorPos(&cursor) || !UiLib::ScreenToClient(GetManager()->GetPaintWindow(), &cursor))
        return true;
    const int index = GetIndex();
    const UiLib::RECT strip = delete_strip(index);
    const bool inside =
        cursor.x >= strip.left && cursor.x < strip.right && cursor.y >= strip.top && cursor.y < strip.bottom;
    // The window removes the row in its own handler, never inside the row's event.
    if (inside)
        get_login_event_center().PostEvent(EVT_DELETE_SAVED_LOGIN, static_cast<UiLib::WPARAM>(index), 0);
    return true;
}

}  // namespace ferlo
