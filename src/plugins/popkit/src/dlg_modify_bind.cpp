#include "popkit/dlg_modify_bind.h"

#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/tab_layout.h>
#include <uilib/types.h>

#include "popkit/modify_bind_pages.h"

namespace qel::popkit {

namespace {

const std::wstring kNoText;

std::wstring bind_text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"modify_bind", key).GetData();
}

}  // namespace

dlg_modify_bind::dlg_modify_bind(int mode) : VirtualWindowBase(&m_PaintManager, this), mode_(mode) {}

dlg_modify_bind::~dlg_modify_bind() {
    for (const auto& page : pages_) RemoveVirtualWindow(page.get());
}

UiLib::CDuiString dlg_modify_bind::GetSkinFile() {
    return L"popkit/modify_bind/dlg_modify_bind.xml";
}

void dlg_modify_bind::InitWindow() {
    CenterWindow();
    tabs_ = dynamic_cast<UiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"tab_modify_bind"));
    title_ = dynamic_cast<UiLib::CLabelUI*>(m_PaintManager.FindControl(L"modify_bind_title"));
    if (title_ && mode_ == 1) title_->SetText(bind_text(L"bind_email").c_str());
    if (title_ && mode_ == 2) title_->SetText(bind_text(L"modify_password").c_str());
    auto modify = std::make_shared<panel_modify>(*this);
    auto success = std::make_shared<panel_modify_success>(*this);
    modify_ = modify.get();
    success_ = success.get();
    const std::pair<const wchar_t*, std::shared_ptr<modify_bind_page>> pages[] = {
        {L"layout_auth_pwd", std::make_shared<panel_auth_pwd>(*this)},
        {L"layout_modify", modify},
        {L"layout_modify_success", success},
        {L"layout_modify_password", std::make_shared<panel_modify_password>(*this)}};
    for (const auto& [container, page] : pages) {
        AddVirtualWindow(container, page.get());
        pages_.push_back(page);
    }
    if (tabs_ && mode_ == 2) tabs_->SelectItem(page_password);
}

const UiLib::CNotifyPump::MessageMap* dlg_modify_bind::GetMessageMap() const {
    static const MessageMap map{WindowImplBase::GetMessageMap(), {On(L"click", L"btnSysClose", &dlg_modify_bind::OnClick)}};
    return &map;
}

void dlg_modify_bind::OnClick(UiLib::TNotifyUI&) {
    Close(0);
}

UiLib::LRESULT dlg_modify_bind::HandleCustomMessage(UiLib::UINT msg, UiLib::WPARAM wparam, UiLib::LPARAM lparam,
                                                    bool& handled) {
    if (msg == UiLib::WM_TIMER && wparam == panel_modify::kCountdownTimer && modify_) {
        modify_->on_countdown();
        handled = true;
        return 0;
    }
    return WindowImplBase::HandleCustomMessage(msg, wparam, lparam, handled);
}

void dlg_modify_bind::switch_page(int index) {
    if (!tabs_) return;
    tabs_->SelectItem(index);
    // The result note names the account just bound, in every mode.
    if (index == page_success && success_) success_->update_note();
}

const std::wstring& dlg_modify_bind::text(int slot) const {
    return slot >= slot_commit && slot <= slot_account ? texts_[slot - 1] : kNoText;
}

void dlg_modify_bind::set_text(int slot, std::wstring value) {
    if (slot >= slot_commit && slot <= slot_account) texts_[slot - 1] = std::move(value);
}

}  // namespace qel::popkit
