/*
 * Runs a modal dialog around a user picker and leaves the picked users in result_ when OK is
 * accepted. The picker has to be set before InitWindow, which attaches it to the layout. Its count
 * events then drive the OK button and the limit tip.
 */
#include "popkit/dlg_choose_wrapper.h"

#include <uilib/label.h>
#include <uilib/language.h>

#include "framework/text.h"
#include "popkit/choose_user_base.h"
#include "popkit/modal_window.h"

namespace qel::popkit {

dlg_choose_wrapper::dlg_choose_wrapper() : VirtualWindowBase(&m_PaintManager, this) {}

UiLib::CDuiString dlg_choose_wrapper::GetSkinFile() {
    return L"popkit/dlg_choose.xml";
}

int dlg_choose_wrapper::run(UiLib::HWND parent, bool to_front) {
    return static_cast<int>(run_modal(*this, parent, L"", to_front));
}

const UiLib::CNotifyPump::MessageMap* dlg_choose_wrapper::GetMessageMap() const {
    static const MessageMap map{WindowImplBase::GetMessageMap(),
                                {On(L"click", nullptr, &dlg_choose_wrapper::OnClick)}};
    return &map;
}

void dlg_choose_wrapper::InitWindow() {
    ok_ = m_PaintManager.FindControl(L"btn_ok");
    max_tip_ = dynamic_cast<UiLib::CLabelUI*>(m_PaintManager.FindControl(L"lbl_max_tip"));
    if (picker_) AddVirtualWindow(L"layout_choose_user", picker_.get());
}

void dlg_choose_wrapper::on_picker_event(int32_t id, UiLib::WPARAM wparam, UiLib::LPARAM lparam) {
    if (id != EVT_CHOOSE_COUNT_CHANGED || !ok_ || !max_tip_) return;
    // A wparam of 1 reports too many chosen users, with lparam as the number for the tip: with 1
    // and 50 the tip is filled with 50 and shown, and OK stays disabled until a count event brings
    // another wparam.
    const bool over = wparam == 1;
    if (over) {
        const std::wstring tip = kx::utility::fill_text_slots(
            UiLib::CLanguageUI::GetString(L"choose_user", L"max_tip").GetData(), {std::to_wstring(lparam)});
        max_tip_->SetText(tip.c_str());
    }
    max_tip_->SetVisible(over);
    ok_->SetEnabled(!over);
}

void dlg_choose_wrapper::OnClick(UiLib::TNotifyUI& msg) {
    const UiLib::CDuiString& name = msg.pSender->GetName();
    // OK closes the dialog when the picker hands over its users; if get_chosen_users returns
    // false, the window stays open.
    if (name == L"btn_cancel") {
        Close(result_cancel);
    } else if (name == L"btn_ok" && picker_ && picker_->get_chosen_users(result_)) {
        Close(result_ok);
    }
}

}  // namespace qel::popkit
