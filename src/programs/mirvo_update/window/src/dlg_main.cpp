#include "mirvo_update/dlg_main.h"

#include "framework/text.h"
#include "mirvo_update/update_engine.h"
#include "mirvo_update/update_folders.h"
#include "mirvo_update/update_outcomes.h"
#include "mirvo_update/update_view.h"
#include "uilib/language.h"
#include "uilib/message_box.h"
#include "uilib/process_windows.h"
#include "uilib/slider.h"
#include "update_files/update_files.h"

namespace mirvo_update {

namespace {

std::wstring text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(kLanguageGroup, key).GetData();
}

bool is_terminal(int32_t status) {
    return status == e_update_status_succ || status == e_update_status_failed ||
           status == e_update_status_exist;
}

}  // namespace

dlg_main::dlg_main(std::wstring install_folder, std::wstring product, wait_timing timing, bool quit_when_gone)
    : install_folder_(std::move(install_folder)),
      product_(std::move(product)),
      timing_(std::move(timing)),
      quit_when_gone_(quit_when_gone) {}

dlg_main::~dlg_main() {
    remove_events();
    if (worker_.joinable()) worker_.join();
}

std::wstring dlg_main::caption() const {
    return product_ + L"正在升级";
}

void dlg_main::InitWindow() {
    lab_logo_ = m_PaintManager.FindControl(L"lab_logo");
    lab_caption_ = m_PaintManager.FindControl(L"labCaption");
    update_status_ = m_PaintManager.FindControl(L"update_status");
    percent_ = m_PaintManager.FindControl(L"percent");
    progress_file_ = dynamic_cast<UiLib::CProgressUI*>(m_PaintManager.FindControl(L"progressFile"));

    UiLib::EventCenter& events = UiLib::EventCenter::GetInstance();
    succ_handler_ = std::make_unique<UiLib::EventHandler>([this](UiLib::EventArgs&) { on_succ(); });
    fail_handler_ = std::make_unique<UiLib::EventHandler>([this](UiLib::EventArgs&) { on_fail(); });
    exist_handler_ = std::make_unique<UiLib::EventHandler>([this](UiLib::EventArgs&) { on_exist(); });
    events.RegisterEvent(kEvtUpdateSucc, succ_handler_.get());
    events.RegisterEvent(kEvtUpdateFailed, fail_handler_.get());
    events.RegisterEvent(kEvtUpdateExist, exist_handler_.get());

    if (!init_path(install_folder_, state_.folders)) return;
    UiLib::PublishWindow(GetHWND());
    state_.window = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(UiLib::GetPublishedHandle(GetHWND())));
    if (lab_logo_) lab_logo_->SetBkImage((state_.folders.data_folder + L"skins/logo/67.png").c_str());
    if (lab_caption_) lab_caption_->SetText(caption().c_str());
    worker_ = std::thread([this] { update_thread(state_, timing_); });
    UiLib::SetTimer(GetHWND(), kDisplayTimer, kDisplayPeriodMs);
}

UiLib::LRESULT dlg_main::HandleMessage(UiLib::UINT message, UiLib::WPARAM wparam, UiLib::LPARAM lparam) {
    const UiLib::LRESULT result = WindowImplBase::HandleMessage(message, wparam, lparam);
    if (message == UiLib::WM_COPYDATA) ShowWindow(true, true);
    return result;
}

UiLib::LRESULT dlg_main::MessageHandler(UiLib::UINT message, UiLib::WPARAM wparam, UiLib::LPARAM lparam,
                                        bool& handled) {
    const UiLib::LRESULT result = WindowImplBase::MessageHandler(message, wparam, lparam, handled);
    if (message == UiLib::WM_TIMER && wparam == kDisplayTimer) display();
    return result;
}

UiLib::LRESULT dlg_main::OnClose(UiLib::UINT message, UiLib::WPARAM wparam, UiLib::LPARAM lparam,
                                 bool& handled) {
    if (worker_.joinable() && !is_terminal(state_.status())) {
        handled = true;
        return 0;
    }
    if (worker_.joinable()) worker_.join();
    return WindowImplBase::OnClose(message, wparam, lparam, handled);
}

void dlg_main::OnFinalMessage(UiLib::HWND window) {
    WindowImplBase::OnFinalMessage(window);
    if (quit_when_gone_) UiLib::PostQuitMessage(0);
}

void dlg_main::display() {
    const update_view view = view_of(state_.status(), state_.percent());
    if (view.status_key && update_status_) update_status_->SetText(text(view.status_key->c_str()).c_str());
    if (view.percent_text) {
        if (percent_) percent_->SetText(view.percent_text->c_str());
        if (progress_file_) progress_file_->SetValue(view.percent);
    }
    if (!view.event) return;
    static const wchar_t* const lines[] = {L"dlg_main::display() e_update_status_succ",
                                           L"dlg_main::display() e_update_status_failed",
                                           L"dlg_main::display() e_update_status_exist"};
    ferlo::update_log(L"%ls", lines[*view.event - kEvtUpdateSucc]);
    UiLib::KillTimer(GetHWND(), kDisplayTimer);
    UiLib::EventCenter::GetInstance().PostEvent(*view.event);
    if (*view.event == kEvtUpdateSucc) write_reg_ver(state_, product_);
}

void dlg_main::on_succ() {
    start_client(state_.folders);
    Close(1);
}

void dlg_main::on_fail() {
    if (update_status_) update_status_->SetText(text(L"restoring").c_str());
    undo_update(state_);
    const std::wstring box_caption = product_ + text(L"fail_caption");
    const int answer = UiLib::MessageBoxW::Show(GetHWND(), text(L"fail_text").c_str(), box_caption.c_str(),
                                                UiLib::MessageBoxW::MBB_OKCANCEL);
    if (answer == UiLib::MessageBoxW::MBR_FIRST) open_download_page(state_.installation_url);
    Close(1);
}

void dlg_main::on_exist() {
    Close(1);
}

void dlg_main::remove_events() {
    UiLib::EventCenter& events = UiLib::EventCenter::GetInstance();
    if (succ_handler_) events.RemoveEvent(kEvtUpdateSucc, succ_handler_.get());
    if (fail_handler_) events.RemoveEvent(kEvtUpdateFailed, fail_handler_.get());
    if (exist_handler_) events.RemoveEvent(kEvtUpdateExist, exist_handler_.get());
}

}  // namespace mirvo_update
