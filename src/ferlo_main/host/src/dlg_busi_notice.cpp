#include "ferlo_host/dlg_busi_notice.h"

#include <ctime>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/host_events.h"
#include "ferlo_host/main_object.h"
#include "interface/event_ids.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/notice_center_interface.h"
#include "interface/notice_interface.h"
#include "interface/statebank_wrapper.h"
#include "uilib/language.h"
#include "uilib/paint_manager.h"
#include "uilib/picture.h"
#include "uilib/screen.h"
#include "uilib/window_geometry.h"

namespace ferlo {

namespace {

constexpr int32_t EVT_SHOW_SETTING_PAGE = 21275;
// Window styles of the pop-up: a disabled caption pop-up until the slide ends; no activation,
// tool window, topmost.
constexpr UiLib::DWORD popup_style = 0x8EC80000;
constexpr UiLib::DWORD popup_ex_style = 0x08000088;

dlg_busi_notice* current_popup = nullptr;

// The business type's name from the notification centre; the code itself for an unknown type.
std::wstring type_caption(const std::wstring& code) {
    qel::kx::statebank_wrapper* data = host().get_statebank_wrapper();
    qel::glb::inotice_center_mgr* centre = nullptr;
    if (!data || !data->root || !data->root->create_notice_center(&centre) || !centre) return code;
    qel::data::IBizTypeInfo* type = nullptr;
    std::wstring caption = code;
    // An unknown type answers false with an empty record of its own, which is ours to release too.
    const bool known = centre->ReadType(code.c_str(), &type);
    if (type) {
        const std::wstring name = known ? qel::kx::istr_text(type->typeName) : std::wstring();
        if (!name.empty()) caption = name;
    }
    // An unknown type still hands out an empty record.
    if (type) type->release();
    centre->release();
    return caption;
}

}  // namespace

std::wstring format_relative_time(int64_t seconds, int64_t now) {
    const auto when = static_cast<std::time_t>(seconds);
    const auto today = static_cast<std::time_t>(now);
    std::tm sent{};
    std::tm now_tm{};
    localtime_r(&when, &sent);
    localtime_r(&today, &now_tm);
    wchar_t text[32] = {};
    if (sent.tm_year == now_tm.tm_year && sent.tm_yday == now_tm.tm_yday)
        std::swprintf(text, 32, L"%02d:%02d", sent.tm_hour, sent.tm_min);
    else
        std::swprintf(text, 32, L"%02d-%02d %02d:%02d", sent.tm_mon + 1, sent.tm_mday, sent.tm_hour,
                      sent.tm_min);
    return text;
}

dlg_busi_notice* dlg_busi_notice::get_instance() {
    if (!current_popup) current_popup = new dlg_busi_notice;
    return current_popup;
}

dlg_busi_notice* dlg_busi_notice::current() {
    return current_popup;
}

dlg_busi_notice::~dlg_busi_notice() {
    if (on_read_) get_main_event_center().RemoveEvent(qel::kx::events::EVT_NOTICE_TYPE_READ, on_read_.get());
    if (current_popup == this) current_popup = nullptr;
    if (notice_) notice_->release();
}

void dlg_busi_notice::set_notice(qel::data::IBizNoticeInfo* notice) {
    qel::data::IBizNoticeInfo* copy = nullptr;
    if (!notice || !notice->clone(&copy) || !copy) return;
    if (notice_) notice_->release();
    notice_ = copy;
}

const UiLib::CNotifyPump::MessageMap* dlg_busi_notice::GetMessageMap() const {
    static const MessageMap map{WindowImplBase::GetMessageMap(),
                                {On(L"click", nullptr, &dlg_busi_notice::OnClick)}};
    return &map;
}

UiLib::CControlUI* dlg_busi_notice::part(const wchar_t* name) {
    return m_PaintManager.FindControl(name);
}

void dlg_busi_notice::InitWindow() {
    on_read_ = std::make_unique<UiLib::EventHandler>([this](UiLib::EventArgs& args) { on_type_read(args); });
    get_main_event_center().RegisterEvent(qel::kx::events::EVT_NOTICE_TYPE_READ, on_read_.get());
}

void dlg_busi_notice::show_notice() {
    if (created_) {
        fill();
        return;
    }
    created_ = true;
    const int w = UiLib::CDpiAware::LogicalToDevice(width);
    const int h = UiLib::CDpiAware::LogicalToDevice(height);
    UiLib::RECT work{};
    UiLib::GetWorkArea(&work);
    // Just below the visible area, 10 pixels from its right end.
    const int left = work.right - w - UiLib::CDpiAware::LogicalToDevice(10);
    // It starts below the visible area and slides up into it by itself.
    SetKeepOnScreen(false);
    if (!Create(nullptr, L"", popup_style, popup_ex_style, left, work.bottom, w, h)) {
        delete this;
        return;
    }
    UiLib::EnableWindow(GetHWND(), false);
    fill();
    UiLib::SetTimer(GetHWND(), slide_start_timer_id, 200);
}

void dlg_busi_notice::fill() {
    if (!notice_) return;
    const std::wstring code = qel::kx::istr_text(notice_->bizTypeCode);
    if (auto* caption = part(L"lab_caption")) caption->SetText(type_caption(code).c_str());
    const std::wstring subject = qel::kx::istr_text(notice_->subject);
    if (auto* title = part(L"lab_title")) {
        title->SetText(subject.c_str());
        title->SetToolTip(subject.c_str());
    }
    const std::wstring time = format_relative_time(notice_->sendTime / 1000000, std::time(nullptr));
    const std::wstring company = qel::kx::istr_text(notice_->enterName);
    if (auto* label = part(L"lab_company")) {
        label->SetText(company.c_str());
        label->SetVisible(!company.empty());
    }
    if (auto* label = part(L"lab_time")) label->SetText((company.empty() ? time : L" - " + time).c_str());
    if (auto* content = part(L"lab_content")) {
        if (qel::kx::istr_text(notice_->templateCode) == L"multi_graph_general")
            content->SetText(UiLib::CLanguageUI::GetString(L"main", L"multi_busi_notice").GetData());
        else
            content->SetText(qel::kx::istr_text(notice_->summary).c_str());
    }
    UiLib::KillTimer(GetHWND(), close_timer_id);
    UiLib::SetTimer(GetHWND(), close_timer_id, close_after_ms);
}

void dlg_busi_notice::start_slide() {
    ShowWindow(true, false);
    UiLib::RECT frame{};
    UiLib::GetWindowRect(GetHWND(), &frame);
    UiLib::RECT work{};
    UiLib::GetWorkArea(&work);
    const int h = frame.bottom - frame.top;
    slide_step_ = std::max(1, h / 30);
    slide_target_ = work.bottom - h - 5;
    slide_top_ = frame.top;
    UiLib::SetTimer(GetHWND(), slide_step_timer_id, 10);
}

void dlg_busi_notice::slide_step() {
    UiLib::RECT frame{};
    UiLib::GetWindowRect(GetHWND(), &frame);
    slide_top_ -= slide_step_;
    if (slide_top_ > slide_target_) {
        UiLib::MoveWindow(GetHWND(), frame.left, slide_top_, 0, 0);
        return;
    }
    UiLib::KillTimer(GetHWND(), slide_step_timer_id);
    UiLib::MoveWindow(GetHWND(), frame.left, slide_target_, 0, 0);
    UiLib::EnableWindow(GetHWND(), true);
}

UiLib::LRESULT dlg_busi_notice::MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                               bool& bHandled) {
    if (uMsg == UiLib::WM_TIMER) {
        if (wParam == close_timer_id) {
            UiLib::KillTimer(GetHWND(), close_timer_id);
            close_notice();
            bHandled = true;
            return 0;
        }
        if (wParam == slide_start_timer_id) {
            UiLib::KillTimer(GetHWND(), slide_start_timer_id);
            start_slide();
            bHandled = true;
            return 0;
        }
        if (wParam == slide_step_timer_id) {
            slide_step();
            bHandled = true;
            return 0;
        }
    }
    return WindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

void dlg_busi_notice::OnClick(UiLib::TNotifyUI& msg) {
    const std::wstring name = msg.pSender->GetName().str();
    if (name == L"btnSysClose") {
        close_notice();
    } else if (name == L"btn_set") {
        get_main_event_center().PostEvent(EVT_SHOW_SETTING_PAGE, 1, 0);
    } else if (name == L"btn_look_over") {
        look_over();
        close_notice();
    }
    WindowImplBase::OnClick(msg);
}

void dlg_busi_notice::look_over() {
    void* found = nullptr;
    if (!host().query_interface_ex(&found, qel::kx::module_ids::message,
                                   qel::kx::interface_names::imessage_interface) ||
        !found)
        return;
    auto* message = static_cast<qel::message::imessage_interface*>(found);
    if (host_main_window* main_window = host().main_window())
        static_cast<UiLib::CWindowWnd*>(main_window->window_object())->ShowWindow(true, true);
    static const wchar_t message_tab[] = L"message";
    UiLib::EventCenter::GetInstance().SendEvent(EVT_SELECT_MAIN_TAB, 0, 0, const_cast<wchar_t*>(message_tab));
    message->ShowNotice(notice_ ? qel::kx::istr_text(notice_->bizTypeCode).c_str() : L"");
    message->release();
}

void dlg_busi_notice::on_type_read(UiLib::EventArgs& args) {
    auto* code = reinterpret_cast<qel::kx::istr*>(args.wParam);
    if (!code || !code->c_str() || !notice_) return;
    if (qel::kx::istr_text(notice_->bizTypeCode) == code->c_str()) close_notice();
}

void dlg_busi_notice::close_notice() {
    if (current_popup == this) current_popup = nullptr;
    Close(1);
}

void dlg_busi_notice::OnFinalMessage(UiLib::HWND) {
    delete this;
}

}  // namespace ferlo
