#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <uilib/event_center.h>
#include <uilib/list.h>

#include "popkit/notify_hook.h"

namespace qel::glb {
class itribe_member_info;
}  // namespace qel::glb

namespace UiLib {
class CButtonUI;
class CLabelUI;
}  // namespace UiLib

namespace qel::popkit {

// The order of the member list: higher roles first (owner, managers, members), then by display
// name (code points); rows equal in both compare equal, so a stable sort keeps them in the
// member map's order. Negative: a before b.
int compare_member_rows(int32_t role_a, const std::wstring& name_a, int32_t role_b,
                        const std::wstring& name_b);

// The four badge images of the role button ("public\icon_group\..."), placed in the header's
// first cell of `cell_width` x `header_height` logical pixels (the icon centred with its margin)
// at the toolkit's scale; asked again with the same cell and scale, the same texts.
struct role_badges {
    std::wstring owner, manager, make_manager, withdraw_manager;
};
std::shared_ptr<const role_badges> role_badges_for(int cell_width, int header_height);

// A one-to-one chat with `user` (talkpane's "OpenChat"); nothing without talkpane.
void open_single_chat(uint32_t user);
// The user card of `user` through popkit's "dlg_info_card_interface".
void show_user_card_of(uint32_t user);

// One member of the group card's member list as data: the list shows it while in view.
struct member_row {
    uint32_t user_id = 0;
    int32_t role = 0;
    std::wstring name;
    std::wstring face;  // a face path reported since the list was built; empty: the cached one
};

// `rows` in the list's order (`compare_member_rows`), rows equal in role and name in the order
// they came. Each row's sort key is made once, not at each comparison.
void sort_member_rows(std::vector<member_row>& rows);

// The row control of the member list: role badge, face, name, id, and the open-card and remove
// commands of the member it shows (copies of the member's id and role, never the card's record,
// and the viewer's role when the list was built). The list hands it from member to member as
// it scrolls.
class listitem_group_member : public UiLib::CListContainerElementUI {
public:
    // Actions a row delivers to itself through its own event.
    enum action : int { make_manager = 1, withdraw_manager = 2, remove_member = 3 };
    static constexpr int row_height = 34;

    listitem_group_member();
    ~listitem_group_member() override;

    void DoInit() override;
    void DoEvent(UiLib::TEventUI& event) override;
    // Shows `member` of group `group_id` to a viewer of `viewer_role`.
    void show(uint32_t group_id, const member_row& member, int32_t viewer_role);

    int32_t GetRole() const { return role_; }
    int32_t viewer_role() const { return viewer_role_; }
    uint32_t GetUserId() const { return user_id_; }
    const std::wstring& name() const { return name_; }
    UiLib::UINT event_id() const { return event_id_; }
    void ShowRoleHover(bool on);
    // The role button and the remove button (null outside a list).
    UiLib::CButtonUI* role_button();
    UiLib::CButtonUI* remove_button();

    void DoSetManager(UiLib::HWND parent, const std::wstring& name);
    void DoCancelManager(UiLib::HWND parent, const std::wstring& name);
    void DoRemoveMember(UiLib::HWND parent, const std::wstring& name);

protected:
    void DrawItemBk(QPainter& painter) override;

private:
    // The cells, once, inside a list; false outside one.
    bool make_cells();
    void OnItemClick(UiLib::TNotifyUI& msg);
    void OnItemAction(UiLib::EventArgs& args);
    std::wstring badge_tip(const wchar_t* key) const;

    uint32_t group_id_ = 0;
    uint32_t user_id_ = 0;
    int32_t role_ = 0;
    int32_t viewer_role_ = 0;
    std::wstring name_;
    UiLib::UINT event_id_;
    std::shared_ptr<const role_badges> badges_;
    UiLib::CButtonUI* role_button_ = nullptr;
    UiLib::CLabelUI* face_ = nullptr;
    UiLib::CLabelUI* name_label_ = nullptr;
    UiLib::CLabelUI* id_label_ = nullptr;
    UiLib::CButtonUI* open_card_ = nullptr;
    UiLib::CButtonUI* remove_ = nullptr;
    UiLib::EventHandler on_action_;
    notify_hook hooks_;
};

}  // namespace qel::popkit
