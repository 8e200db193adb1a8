/*
 * Shows the outcome of a share in a small window. open creates and centres it, InitWindow looks up
 * the controls, and show_outcome later switches to the result page. The window deletes itself on
 * its last message, so whoever keeps the pointer must check that it is still alive before using
 * it.
 */
#include "talkpane/share_link_messagebox.h"

#include "uilib/language.h"
#include "uilib/tab_layout.h"

namespace qel::talkpane {

namespace {

constexpr const wchar_t* group = L"share_link_messagebox";

}  // namespace

share_link_messagebox::share_link_messagebox() = default;

share_link_messagebox* share_link_messagebox::open() {
    auto* window = new share_link_messagebox;
    const auto caption = UiLib::CLanguageUI::GetString(group, L"title");
    // A window that could not be made has deleted itself already (OnFinalMessage).
    if (!window->Create(nullptr, caption.GetData(), window_style, 0)) return nullptr;
    window->CenterWindow();
    return window;
}

void share_link_messagebox::InitWindow() {
    // A control missing from the skin, or a tab of another type, leaves a null pointer, which
    // show_outcome skips.
    tab_result_ = dynamic_cast<UiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"tab_result"));
    lbl_result_ = m_PaintManager.FindControl(L"lbl_result");
    btn_result_ = m_PaintManager.FindControl(L"btn_result");
}

void share_link_messagebox::OnClick(UiLib::TNotifyUI& msg) {
    if (msg.pSender && msg.pSender->GetName() == L"btn_ok") Close();
}

void share_link_messagebox::OnFinalMessage(UiLib::HWND) {
    delete this;
}

void share_link_messagebox::show_outcome(const std::wstring& text, bool success) {
    // Page 1 holds the result; until this call the window stays on the page it opened with.
    if (tab_result_) tab_result_->SelectItem(1);
    if (lbl_result_) {
        lbl_result_->SetText(text.c_str());
        lbl_result_->SetToolTip(text.c_str());
    }
    if (btn_result_)
        btn_result_->SetBkImage(success ? L"talkpane\\share_link_messagebox\\success.png"
                                        : L"talkpane\\share_link_messagebox\\fail.png");
}

}  // namespace qel::talkpane
