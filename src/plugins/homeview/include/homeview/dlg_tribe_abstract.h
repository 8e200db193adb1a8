#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <uilib/dialog_builder.h>
#include <uilib/event_center.h>
#include <uilib/virtual_window.h>
#include <vector>

#include "framework_ui/event_handlers.h"

namespace qel::glb {
class itribe_info;
}
namespace UiLib {
class CButtonUI;
class CLabelUI;
}  // namespace UiLib

namespace qel::homeview {

class CMemberLayoutUI;
class command_tribe;
class tribe_abstract_item;

// The summary of one tribe (skin "homeview/tribe_abstract.xml"): caption with the online and
// total member counts, the tribe's kind, the member grid "layout_content" (child 0 the add-member
// entry, then one tile per member, at most `tribe_member_show_limit`), the tribe's command row
// in "layout_command", and the adding of members through the common dialogs' picker. It keeps a
// private copy of the tribe and follows the host events of its tribe.
class dlg_tribe_abstract : public UiLib::IVirtualWindow,
                           public UiLib::VirtualWindowBase,
                           public UiLib::IDialogBuilderCallback {
public:
    // Timer of the delayed member reload on the grid.
    static constexpr UiLib::UINT reload_timer = 1020;
    static constexpr UiLib::UINT reload_delay_ms = 30000;

    dlg_tribe_abstract(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window);
    ~dlg_tribe_abstract() override;

    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR name) override;

    // Shows the tribe of `record`, whose one reference the page takes over (null changes
    // nothing); `load` asks the service for what the copy lacks.
    void set_tribe(glb::itribe_info* record, bool load);
    void reload_members();
    void update_caption();
    // The picker for new members and their invitation (kinds 0 and 1 only).
    void add_members();
    // The kind label: the kind's text, the enterprise's name in it for enterprise tribes.
    void set_type_label(const std::wstring& ent_name);

    glb::itribe_info* tribe() const { return tribe_; }
    CMemberLayoutUI* grid() const { return grid_; }
    bool add_pending() const { return add_pending_; }
    const std::vector<uint32_t>& invitations() const { return requests_; }
    command_tribe* command() const { return command_.get(); }

private:
    void OnClick(UiLib::TNotifyUI& msg);
    void OnTimer(UiLib::TNotifyUI& msg);
    // The add-member step posted after the click.
    void DoAddMember();
    void register_events();

    void on_group_members(UiLib::EventArgs& args);
    void on_face_changed(UiLib::EventArgs& args);
    void on_presence(UiLib::EventArgs& args);
    void on_user_info(UiLib::EventArgs& args);
    void on_member_fetched(UiLib::EventArgs& args);
    void on_group_changed(UiLib::EventArgs& args);
    void on_connection_lost(UiLib::EventArgs& args);
    void on_invitation_result(UiLib::EventArgs& args);
    void on_ent_info(UiLib::EventArgs& args);
    void on_user_groups(UiLib::EventArgs& args);

    bool shows(uintptr_t tribe_id) const;
    // A fresh copy of the shown tribe from the tribe manager, or null.
    glb::itribe_info* fresh_copy() const;
    // Whether the grid holds fewer tiles than the tribe has members (under a non-zero limit).
    bool grid_limited() const;
    uint32_t member_total() const;
    tribe_abstract_item* tile_of(uint32_t user_id) const;
    void show_add_entry();
    void ask_group_members();
    void show_toast(const std::wstring& text, UiLib::UINT duration_ms);

    UiLib::CLabelUI* caption_ = nullptr;
    UiLib::CLabelUI* type_label_ = nullptr;
    UiLib::CButtonUI* add_button_ = nullptr;
    CMemberLayoutUI* grid_ = nullptr;
    std::shared_ptr<command_tribe> command_;
    glb::itribe_info* tribe_ = nullptr;
    bool add_pending_ = false;
    std::vector<uint32_t> requests_;
    // Last: the handlers go before anything they use.
    std::unique_ptr<kx::event_handlers> events_;
};

}  // namespace qel::homeview
