#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "popkit/module_events.h"
#include "popkit/person_pages.h"

namespace qel::popkit {

class dlg_info_group;

// A page of the group card: the card's record and role through the card.
class group_page_base : public card_page_base {
public:
    explicit group_page_base(dlg_info_group& card);

protected:
    // Subscribes `run` (or a handler of the page) on the module centre for the page's life.
    void on_module_event(UiLib::UINT id, std::function<void(UiLib::EventArgs&)> run);
    template <class Page>
    void on_module_event(UiLib::UINT id, void (Page::*handler)(UiLib::EventArgs&)) {
        on_module_event(
            id, [this, handler](UiLib::EventArgs& args) { (static_cast<Page*>(this)->*handler)(args); });
    }
    // The group's member list asked of the bridge's "IImGroup" (asked per call); false when the
    // bridge does not answer, after `failure_line` is logged.
    bool request_members(const wchar_t* failure_line) const;

    dlg_info_group& group_;

private:
    std::vector<std::unique_ptr<module_subscription>> subscriptions_;
};

// The group's id, name, synopsis and type tag, the owner's and managers' faces, and the edit,
// convert-to-internal and go-to-enterprise commands.
class panel_group_info_readonly : public group_page_base {
public:
    explicit panel_group_info_readonly(dlg_info_group& card);
    ~panel_group_info_readonly() override;
    UiLib::CDuiString GetSkinFile() override { return L"popkit\\info_card\\panel_group_info_readonly.xml"; }
    const MessageMap* GetMessageMap() const override;
    void on_event2(UiLib::EventArgs& args) override;

    // The enterprise to convert the group into: 0 unless an owner of an ordinary group with
    // members; with several enterprises and `ask` the user chooses.
    uint32_t GetConvertToInner(bool ask);
    void UpdateGroupMemberManager();

private:
    void init_controls() override;
    void OnClick(UiLib::TNotifyUI& msg);
    void on_face_changed(UiLib::EventArgs& args);
    void on_group_changed(UiLib::EventArgs& args);
    void on_members(UiLib::EventArgs& args);
    void on_upgrade_failed(UiLib::EventArgs& args);
    void show_convert_command();
    void rebuild_managers();

    bool members_requested_ = false;
    UiLib::EventHandler role_changed_;
};

// The edit view of the group's name and, for owner and managers, its synopsis.
class panel_group_info_modify : public group_page_base {
public:
    explicit panel_group_info_modify(dlg_info_group& card);
    ~panel_group_info_modify() override;
    UiLib::CDuiString GetSkinFile() override { return L"popkit\\info_card\\panel_group_info_modify.xml"; }
    const MessageMap* GetMessageMap() const override;
    void on_event2(UiLib::EventArgs& args) override;
    void DoSaveInfo();
    void UpdateSignVisible();

private:
    void init_controls() override;
    void OnClick(UiLib::TNotifyUI& msg);
    void OnTextChanged(UiLib::TNotifyUI& msg);
    void OnEventLeaveEdit(UiLib::EventArgs& args);
    void set_saved(bool saved) const;

    UiLib::EventHandler leave_edit_;
};

}  // namespace qel::popkit
