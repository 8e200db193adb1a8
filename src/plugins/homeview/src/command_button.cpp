#include "homeview/command_button.h"

#include <cwchar>
#include <uilib/button.h>
#include <uilib/dispatcher.h>
#include <uilib/label.h>
#include <uilib/notify.h>
#include <uilib/paint_manager.h>
#include <uilib/window.h>

#include "homeview/command_actions.h"
#include "homeview/command_base.h"
#include "homeview/plugin_services.h"
#include "interface/event_ids.h"

namespace qel::homeview {

namespace {

namespace ev = kx::events;

// The image part of a command button: a click runs the button's command after the usual notice.
class command_image : public UiLib::CButtonUI {
public:
    explicit command_image(CCommandButtonUI* owner) : owner_(owner) {}
    bool Activate() override {
        const std::weak_ptr<void> alive = GetLifeToken();
        if (!CButtonUI::Activate()) return false;
        if (!alive.expired()) owner_->dispatch(this);
        return true;
    }

private:
    CCommandButtonUI* owner_;
};

std::wstring rect_text(int l, int t, int r, int b) {
    return std::to_wstring(l) + L"," + std::to_wstring(t) + L"," + std::to_wstring(r) + L"," +
           std::to_wstring(b);
}

int to_int(UiLib::LPCTSTR value) {
    return value ? static_cast<int>(std::wcstol(value, nullptr, 10)) : 0;
}

}  // namespace

uint32_t command_hash(const std::wstring& name) {
    uint32_t hash = 5381;
    for (wchar_t c : name) hash = hash * 33 + static_cast<uint32_t>(c);
    return hash;
}

UiLib::LPCTSTR CCommandLayoutUI::GetClass() const {
    return L"CommandLayoutUI";
}

void CCommandLayoutUI::DoInit() {
    CTileLayoutUI::DoInit();
    SetColumns(GetCount());
    SetInset(UiLib::RECT{2, 2, 2, 0});
}

CCommandButtonUI::CCommandButtonUI() : inner_(new command_image(this)), caption_(new UiLib::CLabelUI) {
    inner_->SetFixedWidth(frame_width_);
    inner_->SetFixedHeight(frame_height_);
    caption_->SetFixedHeight(20);
    caption_->SetTextStyle(UiLib::DT_CENTER | UiLib::DT_VCENTER | UiLib::DT_SINGLELINE);
    members_handler_ = [this](UiLib::EventArgs& args) { on_group_members(args); };
}

CCommandButtonUI::~CCommandButtonUI() {
    get_event_center().RemoveEvent(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, &members_handler_);
    get_event_center().RemoveEvent(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED, &members_handler_);
    // Children never added to the tree are still ours.
    if (inner_ && !inner_->GetParent()) delete inner_;
    if (caption_ && !caption_->GetParent()) delete caption_;
}

UiLib::LPCTSTR CCommandButtonUI::GetClass() const {
    return L"CommandButtonUI";
}

void CCommandButtonUI::SetAttribute(UiLib::LPCTSTR name, UiLib::LPCTSTR value) {
    const std::wstring key = name ? name : L"";
    const std::wstring text = value ? value : L"";
    if (key == L"langgroup") {
        caption_->SetLanguageGroup(value);
    } else if (key == L"text") {
        caption_->SetText(value);
    } else if (key == L"width") {
        frame_width_ = to_int(value);
        inner_->SetFixedWidth(frame_width_);
    } else if (key == L"height") {
        frame_height_ = to_int(value);
        inner_->SetFixedHeight(frame_height_);
    } else if (key == L"enterimage") {
        set_strip(text, true);
    } else if (key == L"leaveimage") {
        set_strip(text, false);
    } else if (key == L"command") {
        inner_->SetTag(command_hash(text));
    } else if (key == L"param") {
        inner_->SetUserData(value);
    } else if (key == L"busi_id") {
        busi_id_ = to_int(value);
    } else if (key == L"add_member") {
        add_member_ = to_int(value);
    } else if (key == L"def_sys_browser") {
        def_sys_browser_ = to_int(value) == 1;
    } else if (key == L"def_open_max") {
        def_open_max_ = to_int(value) == 1;
    } else {
        CVerticalLayoutUI::SetAttribute(name, value);
    }
}

void CCommandButtonUI::set_strip(const std::wstring& file, bool enter) {
    const std::wstring path = ui_manager_folder() + file;
    const std::wstring first =
        L"file='" + path + L"' source='" + rect_text(0, 0, frame_width_, frame_height_) + L"'";
    (enter ? enter_group_ : leave_group_) = file;
    (enter ? enter_first_frame_ : leave_first_frame_) = first;
    if (enter) inner_->SetBkImage(first.c_str());
}

void CCommandButtonUI::DoInit() {
    register_commands();
    SetFixedHeight(96);
    auto* image_row = new UiLib::CHorizontalLayoutUI;
    image_row->SetFixedHeight(inner_->GetFixedHeight());
    image_row->Add(new UiLib::CHorizontalLayoutUI);
    image_row->Add(inner_);
    image_row->Add(new UiLib::CHorizontalLayoutUI);
    Add(image_row);
    auto* caption_row = new UiLib::CHorizontalLayoutUI;
    caption_row->SetFixedHeight(caption_->GetFixedHeight());
    caption_row->Add(caption_);
    Add(caption_row);
    // The strips play frame by frame from the first frame to the last, once, on enter and leave.
    if (UiLib::CPaintManagerUI* manager = GetManager()) {
        for (const auto& [group, event] : {std::pair{enter_group_, UiLib::UIEVENT_MOUSEENTER},
                                           std::pair{leave_group_, UiLib::UIEVENT_MOUSELEAVE}}) {
            if (group.empty()) continue;
            UiLib::TImageInfo info;
            const std::wstring path = ui_manager_folder() + group;
            const int strip_width =
                UiLib::CPaintManagerUI::AddImage(path.c_str(), &info) ? info.nX : frame_width_;
            const int frames = frame_width_ > 0 ? strip_width / frame_width_ : 1;
            manager->AddActionScriptGroup(group.c_str(), event, 0, 500, false, false, true);
            manager->AddPropertyAction(
                group.c_str(), L"bkimage", L"image.source",
                rect_text(0, 0, frame_width_, frame_height_).c_str(),
                rect_text(strip_width - frame_width_, 0, strip_width, frame_height_).c_str(), 45,
                frames * 45 - 45, 0, false, false, false);
        }
    }
    inner_->SetAction((enter_group_ + L"|" + leave_group_).c_str(), nullptr);
    inner_->OnEvent += [this](void* param) {
        const auto* event = static_cast<UiLib::TEventUI*>(param);
        if (event->Type == UiLib::UIEVENT_MOUSEENTER && !enter_first_frame_.empty())
            inner_->SetBkImage(enter_first_frame_.c_str());
        if (event->Type == UiLib::UIEVENT_MOUSELEAVE && !leave_first_frame_.empty())
            inner_->SetBkImage(leave_first_frame_.c_str());
        return true;
    };
    get_event_center().RegisterEvent(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, &members_handler_);
    get_event_center().RegisterEvent(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED, &members_handler_);
}

void CCommandButtonUI::register_commands() {
    commands_.clear();
    const auto add = [this](const wchar_t* name, command run) {
        commands_[command_hash(name)] = std::move(run);
    };
    add(L"open_url", [this](UiLib::CControlUI*, const std::wstring& url) { open_url(url, 2); });
    add(L"open_url_type",
        [this](UiLib::CControlUI*, const std::wstring& key) { open_url(configured_url(key), 3); });
    add(L"popup_menu",
        [this](UiLib::CControlUI* sender, const std::wstring& skin) { popup_menu(sender, skin); });
    add(L"open_chat_window", [this](UiLib::CControlUI*, const std::wstring&) { open_chat(); });
    add(L"audio_call", [this](UiLib::CControlUI*, const std::wstring&) { phone_call(false); });
    add(L"video_call", [this](UiLib::CControlUI*, const std::wstring&) { phone_call(true); });
    add(L"open_audio_meeting", [this](UiLib::CControlUI*, const std::wstring&) {
        // The picker opens after the click returned.
        const std::weak_ptr<void> alive = GetLifeToken();
        UiLib::Dispatcher::Post([this, alive] {
            if (!alive.expired()) audio_meeting();
        });
    });
    add(L"open_video_meeting", [this](UiLib::CControlUI*, const std::wstring&) { open_video_meeting(); });
    add(L"tribe_setting", [this](UiLib::CControlUI*, const std::wstring&) { tribe_setting(); });
}

void CCommandButtonUI::dispatch(UiLib::CControlUI* sender) {
    if (!sender || sender->GetTag() == 0) return;
    const auto found = commands_.find(static_cast<uint32_t>(sender->GetTag()));
    if (found == commands_.end()) return;
    const command run = found->second;
    run(sender, sender->GetUserData().str());
}

command_base* CCommandButtonUI::target() const {
    for (UiLib::CControlUI* up = GetParent(); up; up = up->GetParent())
        if (auto* layout = dynamic_cast<CCommandLayoutUI*>(up)) return layout->owner();
    return nullptr;
}

void CCommandButtonUI::popup_menu(UiLib::CControlUI* sender, const std::wstring& skin) {
    UiLib::CPaintManagerUI* manager = GetManager();
    if (!sender || !manager) return;
    UiLib::POINT corner{sender->GetPos().left, sender->GetPos().top};
    UiLib::ClientToScreen(manager->GetPaintWindow(), &corner);
    auto* menu = new CCommandMenuWnd(this);
    menu->PopupMenu((ui_manager_folder() + skin).c_str(), corner, 1, nullptr, manager->GetPaintWindow());
}

CCommandMenuWnd::CCommandMenuWnd(CCommandButtonUI* button)
    : CMenuWnd(nullptr),
      button_(button),
      button_life_(button ? button->GetLifeToken() : std::weak_ptr<void>()) {}

UiLib::CControlUI* CCommandMenuWnd::CreateControl(UiLib::LPCTSTR name) {
    if (name && std::wcscmp(name, L"CommandMenu") == 0) return new CCommandMenuUI;
    return CMenuWnd::CreateControl(name);
}

void CCommandMenuWnd::Notify(UiLib::TNotifyUI& msg) {
    if (msg.sType == L"itemclick" && !button_life_.expired()) button_->dispatch(msg.pSender);
    CMenuWnd::Notify(msg);
}

UiLib::LPCTSTR CCommandMenuUI::GetClass() const {
    return L"CommandMenuUI";
}

void CCommandMenuUI::SetAttribute(UiLib::LPCTSTR name, UiLib::LPCTSTR value) {
    const std::wstring key = name ? name : L"";
    if (key == L"command") {
        SetTag(command_hash(value ? value : L""));
    } else if (key == L"param") {
        SetUserData(value);
    } else {
        CMenuElementUI::SetAttribute(name, value);
    }
}

}  // namespace qel::homeview
