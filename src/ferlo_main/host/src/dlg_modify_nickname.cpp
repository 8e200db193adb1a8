#include "ferlo_host/dlg_modify_nickname.h"

#include "ferlo_core/event_centers.h"
#include "ferlo_host/bridge_facade.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/global_data_view.h"
#include "ferlo_host/main_object.h"
#include "interface/event_ids.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/pub/iimuser.h"
#include "uilib/dispatcher.h"
#include "uilib/language.h"
#include "uilib/paint_manager.h"
#include "uilib/rich_edit.h"

namespace ferlo {

namespace {

// The toolkit's edits draw no hot or focused frame of their own: the field shows the normal or
// the error frame as its background.
constexpr const wchar_t* edit_normal = L"file='public\\edit\\edit_normal.png' corner='2,2,2,2'";
constexpr const wchar_t* edit_error = L"file='public\\edit\\edit_error.png' corner='2,2,2,2'";

dlg_modify_nickname* open_one = nullptr;

}  // namespace

dlg_modify_nickname::~dlg_modify_nickname() {
    remove_events();
    if (open_one == this) open_one = nullptr;
}

dlg_modify_nickname* dlg_modify_nickname::open_window() {
    return open_one;
}

const UiLib::CNotifyPump::MessageMap* dlg_modify_nickname::GetMessageMap() const {
    static const MessageMap map{
        WindowImplBase::GetMessageMap(),
        {On(L"click", nullptr, &dlg_modify_nickname::OnClick),
         On(L"textchanged", L"edit_nick_name", &dlg_modify_nickname::on_text_changed)}};
    return &map;
}

void dlg_modify_nickname::InitWindow() {
    edit_nick_name_ = dynamic_cast<UiLib::CRichEditUI*>(m_PaintManager.FindControl(L"edit_nick_name"));
    error_note_ = m_PaintManager.FindControl(L"error_note");
    gif_loading_ = m_PaintManager.FindControl(L"gif_loading");
    btn_next_ = m_PaintManager.FindControl(L"btn_next");
    set_look(look::editing);
    open_one = this;
    UiLib::EventCenter& main = get_main_event_center();
    on_success_ = std::make_unique<UiLib::EventHandler>([this](UiLib::EventArgs&) {
        // Closing inside the event's delivery would destroy the handler that runs: finish later.
        const UiLib::HWND window = GetHWND();
        UiLib::Dispatcher::Post([this, window] {
            if (UiLib::IsWindow(window)) on_edited();
        });
    });
    on_failure_ =
        std::make_unique<UiLib::EventHandler>([this](UiLib::EventArgs& args) { on_edit_failed(args); });
    main.RegisterEvent(qel::kx::events::EVT_EDIT_USER_INFO_SUCCESS, on_success_.get());
    main.RegisterEvent(qel::kx::events::EVT_EDIT_USER_INFO_FAILED, on_failure_.get());
}

void dlg_modify_nickname::remove_events() {
    UiLib::EventCenter& main = get_main_event_center();
    if (on_success_) main.RemoveEvent(qel::kx::events::EVT_EDIT_USER_INFO_SUCCESS, on_success_.get());
    if (on_failure_) main.RemoveEvent(qel::kx::events::EVT_EDIT_USER_INFO_FAILED, on_failure_.get());
    on_success_.reset();
    on_failure_.reset();
}

void dlg_modify_nickname::set_look(look state) {
    state_ = state;
    if (edit_nick_name_) edit_nick_name_->SetBkImage(state == look::error ? edit_error : edit_normal);
    if (error_note_) error_note_->SetVisible(state == look::error);
    if (gif_loading_) gif_loading_->SetVisible(state == look::sending);
    if (btn_next_) btn_next_->SetEnabled(state != look::sending);
}

void dlg_modify_nickname::on_text_changed(UiLib::TNotifyUI&) {
    set_look(look::editing);
}

void dlg_modify_nickname::OnClick(UiLib::TNotifyUI& msg) {
    if (msg.pSender == btn_next_ && edit_nick_name_) {
        const std::wstring typed = edit_nick_name_->GetText().str();
        if (typed.empty()) {
            if (error_note_)
                error_note_->SetText(
                    UiLib::CLanguageUI::GetString(L"main", L"modify_nickname_empty").GetData());
            set_look(look::error);
        } else {
            commit(typed);
            set_look(look::sending);
        }
    }
    WindowImplBase::OnClick(msg);
}

void dlg_modify_nickname::commit(const std::wstring& nickname) {
    auto user = bridge_facade<qel::pub::IImUser>(qel::kx::interface_names::IImUser);
    if (!user) {
        QEL_LOG(QEL_ERROR | QEL_LM_BUG, L"dlg_modify_nickname::commit() query_interface_ex IImUser failed!");
        return;
    }
    qel::pub::IPubUserInfo* info = nullptr;
    if (!user->CreateUserInfo(&info) || !info) {
        QEL_LOG(QEL_ERROR | QEL_LM_BUG, L"dlg_modify_nickname::commit() CreatePubUserInfo failed!");
        return;
    }
    auto* record = static_cast<qel::pub::UserInfoImpl*>(info);
    record->nickName->assign(nickname.c_str());
    record->userNumber = static_cast<uint32_t>(read_signed_in_user(dll_manager::instance()->main()).number);
    user->EditUserInfo(record);
    record->release();
}

void dlg_modify_nickname::on_edited() {
    ShowWindow(false, false);
    void* found = nullptr;
    if (dll_manager::instance()->main().query_interface_ex(&found, qel::kx::module_ids::popkit,
                                                           qel::kx::interface_names::ipopkit_interface) &&
        found) {
        auto* popkit = static_cast<qel::popkit::ipopkit_interface*>(found);
        popkit->edit_head_image(parent_ ? parent_->GetHWND() : nullptr);
        popkit->release();
    }
    Close(1);
}

void dlg_modify_nickname::on_edit_failed(UiLib::EventArgs& args) {
    auto* text = reinterpret_cast<qel::kx::istr*>(args.lParam);
    if (error_note_) error_note_->SetText(text && text->c_str() ? text->c_str() : L"");
    set_look(look::error);
}

void dlg_modify_nickname::OnFinalMessage(UiLib::HWND) {
    remove_events();
    delete this;
}

}  // namespace ferlo
