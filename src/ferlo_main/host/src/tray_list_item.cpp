#include "ferlo_host/tray_list_item.h"

#include "ferlo_core/event_centers.h"
#include "ferlo_host/tray_services.h"
#include "interface/event_ids.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/talkpane_interface.h"
#include "uilib/dialog_builder.h"

namespace ferlo {

struct tray_row_skin {
    UiLib::CDialogBuilder builder;
    bool loaded = false;
};

namespace {

namespace ev = qel::kx::events;

tray_row_skin& chat_skin() {
    static tray_row_skin skin;
    return skin;
}

tray_row_skin& sys_skin() {
    static tray_row_skin skin;
    return skin;
}

constexpr int row_height = 48;
constexpr std::size_t longest_line = 64;

UiLib::CControlUI* find_in(UiLib::CControlUI* root, const wchar_t* name) {
    if (!root) return nullptr;
    if (root->GetName() == name) return root;
    auto* container = dynamic_cast<UiLib::CContainerUI*>(root);
    if (!container) return nullptr;
    for (int i = 0; i < container->GetCount(); ++i) {
        if (UiLib::CControlUI* found = find_in(container->GetItemAt(i), name)) return found;
    }
    return nullptr;
}

int64_t as_number(const std::wstring& text) {
    try {
        return std::stoll(text);
    } catch (...) {
        return -1;
    }
}

}  // namespace

bool tray_list_item::build(const wchar_t* skin, tray_row_skin& shared) {
    UiLib::CControlUI* content = shared.loaded ? shared.builder.Create(nullptr, GetManager(), this)
                                               : shared.builder.Create(skin, nullptr, GetManager(), this);
    shared.loaded = shared.loaded || content;
    if (!content) return false;
    icon_ = find(L"tray_icon");
    name_ = find(L"tray_name");
    count_ = find(L"tray_msg_count");
    return true;
}

UiLib::CControlUI* tray_list_item::find(const wchar_t* name) const {
    return find_in(const_cast<tray_list_item*>(this), name);
}

tray_list_item_chat::tray_list_item_chat(std::shared_ptr<tray_msg_info> entry)
    : tray_list_item(std::move(entry)) {
    listen(ev::EVT_CONTACT_INFO_CHANGED, [this](UiLib::EventArgs& args) {
        if (args.id != static_cast<UiLib::UINT>(ev::EVT_CONTACT_INFO_CHANGED)) return;
        if (is_entry(args.wParam, qel::e_single_chat)) {
            if (auto person = current_tray_services().find_person(entry_->id)) {
                if (!person->name.empty() && name_) name_->SetText(person->name.c_str());
                set_icon(person->face_file);
            }
        } else if (is_entry(args.wParam, qel::e_tribe_chat)) {
            set_last_text(entry_->content);
        }
    });
    listen(ev::EVT_USER_FACE_CHANGED, [this](UiLib::EventArgs& args) {
        if (args.id != static_cast<UiLib::UINT>(ev::EVT_USER_FACE_CHANGED) ||
            !is_entry(args.wParam, qel::e_single_chat))
            return;
        const std::wstring path = qel::kx::istr_text(args.lParam);
        if (path.empty()) {
            QEL_LOG_ERROR(L"tray_list_item_chat::OnEventUserFaceChange(): lParam null!");
            return;
        }
        set_icon(path);
    });
    listen(ev::EVT_GROUP_INFO_CHANGED, [this](UiLib::EventArgs& args) {
        if (args.id != static_cast<UiLib::UINT>(ev::EVT_GROUP_INFO_CHANGED) ||
            !is_entry(args.wParam, qel::e_tribe_chat))
            return;
        if (auto tribe = current_tray_services().find_tribe(static_cast<uint32_t>(args.wParam))) {
            if (name_) name_->SetText(tribe->name.c_str());
            set_icon(tribe->face_file);
        }
    });
    listen(ev::EVT_GROUP_AVATAR_CHANGED, [this](UiLib::EventArgs& args) {
        if (args.id != static_cast<UiLib::UINT>(ev::EVT_GROUP_AVATAR_CHANGED) ||
            !is_entry(args.wParam, qel::e_tribe_chat))
            return;
        const std::wstring path = qel::kx::istr_text(args.lParam);
        if (path.empty()) {
            QEL_LOG_ERROR(L"tray_list_item_chat::OnEventTribeFaceChange(): lParam null!");
            return;
        }
        set_icon(path);
    });
    listen(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, [this](UiLib::EventArgs& args) {
        if (args.id == static_cast<UiLib::UINT>(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS) &&
            is_entry(args.wParam, qel::e_tribe_chat))
            set_last_text(entry_->content);
    });
}

tray_list_item_chat::~tray_list_item_chat() {
    for (auto& [id, handler] : handlers_) get_main_event_center().RemoveEvent(id, handler.get());
}

void tray_list_item_chat::listen(UiLib::UINT id, std::function<void(UiLib::EventArgs&)> handler) {
    handlers_.emplace_back(id, std::make_unique<UiLib::EventHandler>(std::move(handler)));
    get_main_event_center().RegisterEvent(id, handlers_.back().second.get());
}

bool tray_list_item_chat::is_entry(UiLib::WPARAM id, int32_t type) const {
    return entry_->type == type && as_number(entry_->id) == static_cast<int64_t>(id);
}

void tray_list_item_chat::DoInit() {
    if (initialised_) return;
    initialised_ = true;
    if (!build(L"main/list_tray_item_chat.xml", chat_skin())) return;
    last_ = find(L"tray_last");
    at_me_ = find(L"lab_at_me");
    if (at_me_) at_me_->SetVisible(entry_->at_me);
    set_badge_style(entry_->muted);
    set_icon(entry_->large_icon);
    if (name_) name_->SetText(entry_->name.c_str());
    set_last_text(entry_->content);
    if (count_) {
        const std::wstring badge = entry_->unread_count > 99 ? L"99+" : std::to_wstring(entry_->unread_count);
        count_->SetText(badge.c_str());
        if (badge.size() == 2) count_->SetFixedWidth(24);
        if (badge.size() >= 3) count_->SetFixedWidth(32);
    }
    SetFixedHeight(row_height);
}

void tray_list_item_chat::set_icon(const std::wstring& path) {
    if (path.empty() || !icon_) return;
    icon_->SetBkImage((L"file='" + path + L"' zoomalg='bilinear'").c_str());
}

void tray_list_item_chat::set_badge_style(int32_t muted) {
    if (!count_) return;
    if (muted == 1)
        count_->SetBkImage(L"file='public/composite/count_blue_bk.png' corner='7,7,7,7'");
    else if (muted == 0)
        count_->SetBkImage(L"file='public/composite/count_bk.png' corner='7,7,7,7'");
}

std::wstring tray_list_item_chat::shorten(const std::wstring& line) {
    return line.size() > longest_line ? line.substr(0, longest_line) + L"..." : line;
}

void tray_list_item_chat::set_last_text(const std::wstring& text) {
    std::wstring line = text;
    if (entry_->type == qel::e_tribe_chat && !entry_->sender_id.empty()) {
        const int64_t group = as_number(entry_->id);
        line = current_tray_services().member_name(static_cast<uint32_t>(group < 0 ? 0 : group),
                                                   entry_->sender_id) +
               L"\uFF1A" + text;
    }
    if (entry_->has_uid_tokens) {
        if (auto converted = current_tray_services().convert_uid_tokens(entry_->type, entry_->id, line))
            line = *converted;
    }
    line = shorten(line);
    if (last_) {
        last_->SetText(line.c_str());
        last_->SetToolTip(line.c_str());
    }
}

void tray_list_item_sys::DoInit() {
    if (initialised_) return;
    initialised_ = true;
    if (!build(L"main/list_tray_item_sys.xml", sys_skin())) return;
    if (icon_) icon_->SetBkImage(entry_->large_icon.c_str());
    if (name_) name_->SetText(entry_->name.c_str());
    if (count_) count_->SetText(L"");
    SetFixedHeight(row_height);
}

}  // namespace ferlo
