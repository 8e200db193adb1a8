#include "popkit/dlg_modify_bind.h"

#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/tab_layout.h>

namespace qel::popkit {

namespace {

const std::wstring kNoText;

std::wstring bind_text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"modify_bind", key).GetData();
}

}  // namespace

dlg_modify_bind::dlg_modify_bind(int mode) : VirtualWindowBase(&m_PaintManager, this), mode_(mode) {}

UiLib::CDuiString dlg_modify_bind::GetSkinFile() {
    return L"popkit\\modify_bind\\dlg_modify_bind.xml";
}

void dlg_modify_bind::InitWindow() {
    CenterWindow();
    tabs_ = dynamic_cast<UiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"tab_modify_bind"));
    title_ = dynamic_cast<UiLib::CLabelUI*>(m_PaintManager.FindControl(L"modify_bind_title"));
    if (title_ && mode_ == 1) title_->SetText(bind_text(L"bind_email").c_str());
    if (title_ && mode_ == 2) title_->SetText(bind_text(L"modify_password").c_str());
    if (tabs_ && mode_ == 2) tabs_->SelectItem(page_password);
}

void dlg_modify_bind::switch_page(int index) {
    if (!tabs_) return;
    tabs_->SelectItem(index);
    if (index != page_success) return;
    // The result note names the account just bound, in every mode.
    if (auto* note = m_PaintManager.FindControl(L"lab_bind_succ_note")) {
        UiLib::CDuiString line;
        line.Format(bind_text(L"email_info").c_str(), text(slot_account).c_str());
        note->SetText(line.GetData());
    }
}

const std::wstring& dlg_modify_bind::text(int slot) const {
    return slot >= slot_commit && slot <= slot_account ? texts_[slot - 1] : kNoText;
}

void dlg_modify_bind::set_text(int slot, std::wstring value) {
    if (slot >= slot_commit && slot <= slot_account) texts_[slot - 1] = std::move(value);
}

}  // namespace qel::popkit
