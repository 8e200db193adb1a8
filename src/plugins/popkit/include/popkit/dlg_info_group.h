#pragma once

#include <list>
#include <memory>
#include <string>

#include "popkit/dlg_info_base.h"
#include "popkit/module_events.h"

namespace qel::glb {
class itribe_info;
class itribe_member_info;
}  // namespace qel::glb

namespace qel::popkit {

// The card of one group ("popkit\info_card\dlg_info_group.xml"): the header (face, name, id,
// signature) over the information, members and settings pages.
class dlg_info_group : public dlg_info_base {
public:
    dlg_info_group();
    ~dlg_info_group() override;

    UiLib::LPCTSTR GetWindowClassName() const override { return L"dlg_info_group"; }
    void InitWindow() override;
    const MessageMap* GetMessageMap() const override;

    bool show_info(const wchar_t* id) override;
    int is_group_card() const override { return 1; }
    void select_page(int index) override;
    void on_event2(UiLib::EventArgs& args) override;

    uint32_t group_id() const;
    // The held record with one more reference (the caller's), null without one. It is the group
    // cache's shared read-only copy (`get_tribe_shared`): a page that changes it sets a copy of
    // its own first.
    glb::itribe_info* get_group_info() const;
    void set_group_info(glb::itribe_info* record);
    // The cache's shared copy of the group as it is now becomes the held record; false (the
    // record kept) when the group is not cached.
    bool read_group();
    int32_t get_group_type() const;
    // 0 in whole-enterprise and department groups, else the user's role in the group (0 without).
    int32_t get_my_role() const;
    // The owner first, then the managers in the member map's order (copies, the caller's).
    std::list<glb::itribe_member_info*> get_managers() const;
    void show_info_page(int index);
    // The information body's view: 0 read-only, 1 the edit view.
    int shown_info_page() const;
    void set_head_image(const std::wstring& path);

protected:
    UiLib::CDuiString GetSkinFile() override { return L"popkit\\info_card\\dlg_info_group.xml"; }

private:
    void OnClick(UiLib::TNotifyUI& msg);
    void OnSelectChanged(UiLib::TNotifyUI& msg);
    void on_group_removed(UiLib::EventArgs& args);
    void on_avatar_changed(UiLib::EventArgs& args);
    void on_avatar_result(UiLib::EventArgs& args);

    std::wstring group_id_;
    glb::itribe_info* record_ = nullptr;
    std::shared_ptr<card_page> info_readonly_, info_modify_, setting_, members_;
    std::vector<std::unique_ptr<module_subscription>> subscriptions_;
    UiLib::CControlUI *head_ = nullptr, *name_ = nullptr, *id_ = nullptr, *sign_ = nullptr, *member_option_ = nullptr;
};

}  // namespace qel::popkit
