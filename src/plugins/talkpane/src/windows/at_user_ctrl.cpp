/*
 * Shows a popup list from which a member to mention is picked, and reports the choice through
 * IAtUserCallback. show() creates the window, and InitWindow makes one button row for each
 * candidate. rows_ and candidates_ keep the same order, so one index serves both. Mouse moves and
 * arrow keys go to select, clicks and Enter to pick, Escape and the close event to dismiss, while
 * other keys are passed to the owner window. The object deletes itself in OnFinalMessage, so a
 * caller must not delete a picker it got from show().
 */
#include "talkpane/at_user_ctrl.h"

#include <algorithm>
#include <uilib/button.h>
#include <uilib/container.h>
#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/screen.h>
#include <utility>

#include "talkpane/event_router.h"
#include "talkpane/local_events.h"

namespace qel::talkpane {

namespace {

constexpr UiLib::DWORD kRowText = 0xff222222;
constexpr UiLib::DWORD kSelectedBack = 0xff3a95de;
constexpr UiLib::DWORD kSelectedText = 0xffffffff;

}  // namespace

at_user_ctrl::at_user_ctrl(UiLib::HWND owner, std::vector<mention_candidate> candidates,
                           IAtUserCallback* callback)
    : owner_(owner), candidates_(std::move(candidates)), callback_(callback) {
    // The extra entry comes after the caller's candidates and has the id "-1", by which InitWindow
    // knows to show its name without an id in brackets.
    candidates_.push_back({L"-1", UiLib::CLanguageUI::GetString(L"frame_chat", L"total_member").str()});
}

at_user_ctrl* at_user_ctrl::show(UiLib::HWND owner, const std::vector<mention_candidate>& candidates,
                                 IAtUserCallback* callback, int x, int y) {
    auto* picker = new at_user_ctrl(owner, candidates, callback);
    if (!picker->Create(nullptr, L"at_user_ctrl", 0, 0, x, y)) {
        delete picker;
        return nullptr;
    }
    UiLib::RECT work{};
    UiLib::GetWorkArea(&work);
    // height_ is worked out in InitWindow. With a work area from 0 to 1040, y 1000 and height 200,
    // the list would end at 1200, so it moves above the point, to 1000 - 200 - 30 = 770.
    if (y + picker->height_ > work.bottom - work.top) y = y - picker->height_ - 30;
    picker->MoveWindow(x, y);
    picker->ShowWindow(true, true);
    return picker;
}

void at_user_ctrl::InitWindow() {
    on_close_ = [this](UiLib::EventArgs&) { dismiss(); };
    get_event_center().RegisterEvent(events::EVT_AT_USER_LIST_CLOSE, &on_close_);
    list_ = dynamic_cast<UiLib::CVerticalLayoutUI*>(m_PaintManager.FindControl(L"layout_list"));
    // Without the layout no rows exist, and select does nothing for any index.
    if (!list_) return;
    for (const mention_candidate& candidate : candidates_) {
        auto* row = new UiLib::CButtonUI;
        row->SetTextColor(kRowText);
        row->SetTextStyle(UiLib::DT_LEFT | UiLib::DT_VCENTER | UiLib::DT_SINGLELINE | UiLib::DT_END_ELLIPSIS);
        row->SetTextPadding(UiLib::RECT{6, 3, 3, 3});
        row->SetFixedHeight(kRowHeight);
        row->SetUserData(L"user_item");
        row->SetText(
            (candidate.id == L"-1" ? candidate.name : candidate.name + L"(" + candidate.id + L")").c_str());
        list_->Add(row);
        rows_.push_back(row);
    }
    const UiLib::RECT inset = list_->GetInset();
    // A short list shrinks the window to its rows; a longer one is capped at kVisibleRows and
    // scrolled by select.
    const int shown = std::min<int>(kVisibleRows, static_cast<int>(rows_.size()));
    height_ = inset.top + inset.bottom + kRowHeight * shown;
    ResizeClient(m_PaintManager.GetInitSize().cx, height_);
    select(0);
}

UiLib::CButtonUI* at_user_ctrl::row(int index) const {
    return index >= 0 && index < static_cast<int>(rows_.size()) ? rows_[index] : nullptr;
}

void at_user_ctrl::select(int index) {
    // An index out of range is ignored, so Up on the first row and Down on the last stay put
    // instead of wrapping round.
    if (index == selected_ || !row(index)) return;
    if (UiLib::CButtonUI* previous = row(selected_)) {
        previous->SetTextColor(kRowText);
        previous->SetBkColor(0);
    }
    selected_ = index;
    UiLib::CButtonUI* current = row(index);
    current->SetTextColor(kSelectedText);
    current->SetBkColor(kSelectedBack);
    // Scroll so that the whole row is seen.
    const int top = index * kRowHeight;
    const int view = kVisibleRows * kRowHeight;
    // If rows were 20 high with five in view, going to index 6 (120 to 140) would scroll to 140 -
    // 100 = 40, and going back to index 1 would then scroll up to 20.
    UiLib::SIZE scroll = list_->GetScrollPos();
    if (top < scroll.cy) scroll.cy = top;
    if (top + kRowHeight > scroll.cy + view) scroll.cy = top + kRowHeight - view;
    list_->SetScrollPos(scroll);
}

void at_user_ctrl::Notify(UiLib::TNotifyUI& msg) {
    const auto found = std::find(rows_.begin(), rows_.end(), msg.pSender);
    if (found != rows_.end()) {
        const int index = static_cast<int>(found - rows_.begin());
        if (msg.sType.str() == L"click") {
            pick(index);
            return;
        }
    }
    PopupWindowBase::Notify(msg);
}

UiLib::LRESULT at_user_ctrl::HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) {
    if (uMsg == UiLib::WM_KEYDOWN) {
        switch (wParam) {
            case UiLib::VK_RETURN:
                pick(selected_);
                return 0;
            case UiLib::VK_ESCAPE:
                dismiss();
                return 0;
            case UiLib::VK_UP:
                select(selected_ - 1);
                return 0;
            case UiLib::VK_DOWN:
                select(selected_ + 1);
                return 0;
            default:
                return UiLib::SendMessage(owner_, uMsg, wParam, lParam);
        }
    }
    if (uMsg == UiLib::WM_CHAR) {
        // Enter and Escape have already acted on WM_KEYDOWN; passing on their character would give
        // the owner a stray one.
        if (wParam == UiLib::VK_RETURN || wParam == UiLib::VK_ESCAPE) return 0;
        return UiLib::SendMessage(owner_, uMsg, wParam, lParam);
    }
    if (uMsg == UiLib::WM_MOUSEMOVE) {
        // Each coordinate is a signed 16-bit half of lParam. The int16_t cast keeps 0xFFFB as -5,
        // where a plain mask would give 65531.
        UiLib::POINT pt{static_cast<int>(static_cast<int16_t>(lParam & 0xFFFF)),
                        static_cast<int>(static_cast<int16_t>((lParam >> 16) & 0xFFFF))};
        for (size_t i = 0; i < rows_.size(); ++i) {
            const UiLib::RECT& rc = rows_[i]->GetPos();
            if (pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom)
                select(static_cast<int>(i));
        }
    }
    return PopupWindowBase::HandleMessage(uMsg, wParam, lParam);
}

void at_user_ctrl::pick(int index) {
    const mention_candidate* chosen =
        index >= 0 && index < static_cast<int>(candidates_.size()) ? &candidates_[index] : nullptr;
    // callback_ is cleared before the call, so a pick or dismiss that happens during InsertAtUser
    // cannot report a second choice.
    IAtUserCallback* callback = std::exchange(callback_, nullptr);
    if (callback && chosen) callback->InsertAtUser(chosen->id, chosen->name);
    Close(UiLib::IDOK);
}

void at_user_ctrl::dismiss() {
    // Clearing the callback first means that a pick arriving while the window closes reports
    // nothing.
    callback_ = nullptr;
    Close(UiLib::IDCANCEL);
}

at_user_ctrl::~at_user_ctrl() {
    // on_close_ captures this, so it must be unregistered, by the same address, before the object
    // goes away.
    get_event_center().RemoveEvent(events::EVT_AT_USER_LIST_CLOSE, &on_close_);
}

void at_user_ctrl::OnFinalMessage(UiLib::HWND) {
    delete this;
}

}  // namespace qel::talkpane
