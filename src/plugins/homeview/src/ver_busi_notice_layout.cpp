#include "homeview/ver_busi_notice_layout.h"

namespace qel::homeview {

UiLib::LPCTSTR ver_busi_notice_layout::GetClass() const {
    return L"ver_busi_notice_layout";
}

void ver_busi_notice_layout::DoInit() {
    CVerticalLayoutUI::DoInit();
    SetAttribute(L"cursor", L"hand");
}

void ver_busi_notice_layout::SetScrollPos(UiLib::SIZE pos) {
    CVerticalLayoutUI::SetScrollPos(pos);
    if (!owner_) return;
    const UiLib::SIZE range = GetScrollRange();
    const UiLib::SIZE now = GetScrollPos();
    if (now.cy == range.cy) owner_->load_next_page();
    if (now.cy == 0) owner_->hide_new_msg_bar();
}

}  // namespace qel::homeview
