#pragma once

#include "homeview/member_item.h"

namespace qel::glb {
class itribe_member_info;
}

namespace qel::homeview {

// A member tile of the tribe page: the member's face and name with the owner's or a manager's
// badge. It keeps the member's role, not the member record, which belongs to the page's copy of
// the tribe and goes with it.
class tribe_abstract_item : public CMemberItemUI {
public:
    tribe_abstract_item(const glb::itribe_member_info& member, std::wstring name);

    void DoInit() override;
    // A null record changes nothing.
    void set_member(const glb::itribe_member_info* member, const std::wstring& name);
    UiLib::CControlUI* role_badge() const { return role_badge_; }

private:
    void show_role();

    UiLib::CControlUI* role_badge_ = nullptr;
};

}  // namespace qel::homeview
