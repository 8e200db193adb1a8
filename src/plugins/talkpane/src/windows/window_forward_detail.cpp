#include "talkpane/window_forward_detail.h"

#include <QIcon>
#include <QWidget>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/talkpane_interface.h"
#include "talkpane/event_router.h"
#include "talkpane/history_view.h"
#include "talkpane/plugin_services.h"
#include "talkpane/session_lookups.h"
#include "uilib/language.h"

namespace qel::talkpane {

namespace {

namespace ev = kx::events;
constexpr int32_t refused_argument = QEL_BUG | QEL_LM_ERROR;
// The conversation view's mode for a forwarded bundle.
constexpr int bundle_view = 4;
// Visible overlapped window.
constexpr UiLib::DWORD window_style = UiLib::WS_VISIBLE | UiLib::WS_OVERLAPPEDWINDOW;

struct registry {
    // Recursive: a window that cannot be made deletes itself inside open, which holds the lock.
    std::recursive_mutex lock;
    std::map<std::wstring, window_forward_detail*> windows;
};

registry& windows() {
    static registry all;
    return all;
}

// A language text used as a format: each "%s" in turn takes the next name.
std::wstring fill(std::wstring format, std::initializer_list<std::wstring> names) {
    size_t at = 0;
    for (const auto& name : names) {
        at = format.find(L"%s", at);
        if (at == std::wstring::npos) break;
        format.replace(at, 2, name);
        at += name.size();
    }
    return format;
}

}  // namespace

window_forward_detail::window_forward_detail(std::wstring bundle_id, std::vector<packet_ptr> messages,
                                             std::wstring party_a, std::wstring party_b,
                                             std::wstring start_date, std::wstring end_date,
                                             int32_t chat_type)
    : messages_(std::move(messages)),
      chat_type_(chat_type),
      party_a_(std::move(party_a)),
      party_b_(std::move(party_b)),
      start_date_(std::move(start_date)),
      end_date_(std::move(end_date)),
      bundle_id_(std::move(bundle_id)),
      on_contact_info_(
          [this](UiLib::EventArgs& args) { on_name_changed(static_cast<uint32_t>(args.wParam)); }),
      on_user_info_([this](UiLib::EventArgs& args) { on_name_changed(static_cast<uint32_t>(args.lParam)); }),
      on_own_info_([this](UiLib::EventArgs&) {
          title_ = build_title();
          show_title(title_);
      }) {}

window_forward_detail::~window_forward_detail() {
    auto& centre = get_event_center();
    centre.RemoveEvent(ev::EVT_CONTACT_INFO_CHANGED, &on_contact_info_);
    centre.RemoveEvent(ev::EVT_GET_ENT_USER_INFO_RESULT, &on_user_info_);
    centre.RemoveEvent(ev::EVT_USER_INFO_CHANGED, &on_own_info_);
    auto& all = windows();
    std::lock_guard guard(all.lock);
    if (const auto found = all.windows.find(bundle_id_); found != all.windows.end() && found->second == this)
        all.windows.erase(found);
}

window_forward_detail* window_forward_detail::open(const std::wstring& bundle_id,
                                                   std::vector<packet_ptr> messages,
                                                   const std::wstring& party_a, const std::wstring& party_b,
                                                   const std::wstring& start_date,
                                                   const std::wstring& end_date, int32_t chat_type) {
    if (bundle_id.empty()) {
        QEL_LOG(refused_argument, L"open forward detail fail. msgid is empty!");
        return nullptr;
    }
    auto& all = windows();
    std::lock_guard guard(all.lock);
    auto& window = all.windows[bundle_id];
    if (!window)
        window = new window_forward_detail(bundle_id, std::move(messages), party_a, party_b, start_date,
                                           end_date, chat_type);
    window->show();
    const auto found = all.windows.find(bundle_id);
    return found == all.windows.end() ? nullptr : found->second;
}

window_forward_detail* window_forward_detail::find(const std::wstring& bundle_id) {
    auto& all = windows();
    std::lock_guard guard(all.lock);
    const auto found = all.windows.find(bundle_id);
    return found == all.windows.end() ? nullptr : found->second;
}

void window_forward_detail::show() {
    if (!GetHWND()) {
        if (!Create(nullptr, title_.c_str(), window_style, 0)) return;
        CenterWindow();
        ShowWindow(true, true);
        set_icon();
    }
    if (auto* widget = GetWidget()) {
        if (widget->isMinimized()) widget->showNormal();
        widget->raise();
        widget->activateWindow();
    }
}

void window_forward_detail::set_icon() {
    // Made from the host's logo once and kept for every later window of the process.
    static const QIcon icon = [] {
        auto* host = services().host;
        const std::wstring path = host ? host->get_skin_logo_path(L"100.png") : std::wstring();
        return path.empty() ? QIcon() : QIcon(QString::fromStdWString(path));
    }();
    if (!icon.isNull() && GetWidget()) GetWidget()->setWindowIcon(icon);
}

UiLib::CControlUI* window_forward_detail::CreateControl(UiLib::LPCTSTR pstrClass) {
    if (pstrClass && std::wstring(pstrClass) == L"BubbleChat") return new history_view;
    return nullptr;
}

void window_forward_detail::InitWindow() {
    auto& centre = get_event_center();
    centre.RegisterEvent(ev::EVT_CONTACT_INFO_CHANGED, &on_contact_info_);
    centre.RegisterEvent(ev::EVT_GET_ENT_USER_INFO_RESULT, &on_user_info_);
    centre.RegisterEvent(ev::EVT_USER_INFO_CHANGED, &on_own_info_);
    title_label_ = m_PaintManager.FindControl(L"labTitle");
    show_title(build_title());
    view_ = dynamic_cast<history_view*>(m_PaintManager.FindControl(L"chatBubble"));
    if (!view_) return;
    // The bundle reads from its top; each message is placed by its time.
    view_->SetScrollToEnd(false);
    view_->SetViewMode(bundle_view);
    view_->SetChatSession(view_->chat_type(), party_a_);
    for (auto packet = messages_.rbegin(); packet != messages_.rend(); ++packet)
        if (*packet)
            view_->InsertMessage(*packet, !party_b_.empty() && (*packet)->SenderId == party_b_, true, true, true,
                                 true);
    auto* spacer = new UiLib::RichUI::CCustomItem;
    spacer->SetFixedHeight(15);
    if (!view_->AddAt(spacer, 0)) delete spacer;
}

std::wstring window_forward_detail::build_title() const {
    std::wstring title;
    if (chat_type_ != e_single_chat) {
        title = UiLib::CLanguageUI::GetString(L"frame_chat", L"forwardmsg_title_tribe").GetData();
    } else {
        const std::wstring name_a = get_session_name(e_single_chat, party_a_);
        const std::wstring name_b = get_session_name(e_single_chat, party_b_);
        if (party_a_ == party_b_)
            title = fill(
                UiLib::CLanguageUI::GetString(L"frame_chat", L"forwardmsg_title_single_2_single").GetData(),
                {name_b});
        else
            title = fill(UiLib::CLanguageUI::GetString(L"frame_chat", L"forwardmsg_title_single").GetData(),
                         {name_b, name_a});
    }
    return title + L"（" + start_date_ + L"~" + end_date_ + L"）";
}

void window_forward_detail::show_title(const std::wstring& title) {
    if (title_label_) title_label_->SetText(title.c_str());
    if (auto* widget = GetWidget()) widget->setWindowTitle(QString::fromStdWString(title));
}

void window_forward_detail::on_name_changed(uint32_t user_id) {
    if (chat_type_ != e_single_chat && chat_type_ != e_tribe_chat) return;
    const std::wstring id = std::to_wstring(static_cast<int32_t>(user_id));
    if (view_) view_->UpdateUserName(id, get_session_name(e_single_chat, id));
    if (id == party_a_ || id == party_b_) show_title(build_title());
}

void window_forward_detail::OnFinalMessage(UiLib::HWND) {
    delete this;
}

}  // namespace qel::talkpane
