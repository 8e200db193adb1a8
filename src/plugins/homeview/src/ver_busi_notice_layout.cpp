/*
 * A scrolling notice list that tells its owner when either end is reached and keeps a column of
 * fixed width centred.
 */
#include "homeview/ver_busi_notice_layout.h"

#include <uilib/picture.h>

namespace qel::homeview {

UiLib::LPCTSTR ver_busi_notice_layout::GetClass() const {
    return L"ver_busi_notice_layout";
}

void ver_busi_notice_layout::DoInit() {
    CVerticalLayoutUI::DoInit();
    SetAttribute(L"cursor", L"hand");
}

void ver_busi_notice_layout::SetScrollPos(UiLib::SIZE pos) {
    // The base goes first, so that the position read below is the one really taken, not the one
    // asked for.
    CVerticalLayoutUI::SetScrollPos(pos);
    if (!owner_) return;
    const UiLib::SIZE range = GetScrollRange();
    const UiLib::SIZE now = GetScrollPos();
    // A list that fits its place has no end to reach: emptying it asks for nothing.
    if (range.cy > 0 && now.cy == range.cy) owner_->load_next_page();
    if (now.cy == 0) owner_->hide_new_msg_bar();
}

void ver_busi_notice_layout::SetPos(UiLib::RECT rc) {
    if (column_ > 0) {
        const int column = UiLib::CDpiAware::LogicalToDevice(column_);
        // In device pixels, a place 1000 wide and a column of 600 leave 400, so the left inset is
        // 200; a narrower place gets 0.
        const int beyond = (rc.right - rc.left) - column;
        UiLib::RECT inset = GetInset();
        inset.left = beyond > 0 ? beyond / 2 : 0;
        SetInset(inset);
    }
    // Comes after SetInset, so this layout pass already uses the new inset.
    CVerticalLayoutUI::SetPos(rc);
}

}  // namespace qel::homeview
