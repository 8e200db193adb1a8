/*
 * Extends the member tile with a role badge for owners and managers. The role is kept apart from
 * the badge control, so it can be set before DoInit, which then shows it.
 */
#include "homeview/tribe_abstract_item.h"

#include "interface/ipemo_op.h"

namespace qel::homeview {

namespace {

constexpr int role_owner = 2;
constexpr int role_manager = 1;

}  // namespace

tribe_abstract_item::tribe_abstract_item(const glb::itribe_member_info& member, std::wstring name)
    : CMemberItemUI(member.user_id, std::move(name)) {
    role_ = member.member_identity;
}

void tribe_abstract_item::DoInit() {
    // Runs first so that the picture is added before the role badge.
    CMemberItemUI::DoInit();
    role_badge_ = new UiLib::CControlUI;
    role_badge_->SetFixedWidth(18);
    role_badge_->SetFixedHeight(18);
    role_badge_->SetFloat(true);
    // Over the lower left corner of the picture, opposite the presence badge at 75, 65.
    role_badge_->SetFixedXY(UiLib::POINT{10, 62});
    Add(role_badge_);
    show_role();
}

void tribe_abstract_item::show_role() {
    // The badge does not exist until DoInit, and set_member may come earlier.
    if (!role_badge_) return;
    if (role_ == role_owner)
        role_badge_->SetBkImage(L"file='public/icon_group/icon_master.png'");
    else if (role_ == role_manager)
        role_badge_->SetBkImage(L"file='public/icon_group/icon_manager.png'");
    else
        role_badge_->SetBkImage(L"");
}

void tribe_abstract_item::set_member(const glb::itribe_member_info* member, const std::wstring& name) {
    if (!member) return;
    role_ = member->member_identity;
    set_user(member->user_id, name);
    show_role();
}

}  // namespace qel::homeview
