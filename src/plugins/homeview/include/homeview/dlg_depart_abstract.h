#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <uilib/event_center.h>
#include <uilib/dialog_builder.h>
#include <uilib/virtual_window.h>

namespace qel::homeview {

class command_department;

// The summary of a department or of a whole enterprise (skin "homeview/depart_abstract.xml"):
// names, the department's path, member and department counts, the group chat, the enterprise's
// fax, web site and address, the default-enterprise choice and the command row. It follows the
// directory's and the groups' events of the enterprise shown.
class dlg_depart_abstract : public UiLib::IVirtualWindow,
                            public UiLib::VirtualWindowBase,
                            public UiLib::IDialogBuilderCallback {
public:
    // The view: a department, an enterprise, an enterprise with its updated tip shown.
    enum view_mode : int32_t { mode_enterprise = 0, mode_department = 1, mode_enterprise_updated = 2 };

    dlg_depart_abstract(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window);
    ~dlg_depart_abstract() override;

    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override;
    // The skin's "FitTabLayout" (the department and enterprise views).
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR pstrClass) override;

    void show_depart(uint32_t ent_id, const wchar_t* depart_id);
    void show_ent(uint32_t ent_id);
    void show_ent_update_tip(uint32_t ent_id);

    void UpdateDepartInfo();
    void UpdateEnterInfo();
    void UpdateDepDepartAndMemberCount();
    void UpdateEntDepAndMemCount();

    command_department* command() const { return command_.get(); }
    int32_t mode() const { return mode_; }
    uint32_t group_id() const { return group_id_; }
    uint32_t ent_id() const { return ent_id_; }
    const std::wstring& depart_id() const { return depart_id_; }

private:
    void OnClick(UiLib::TNotifyUI& msg);
    std::vector<std::pair<int32_t, UiLib::EventHandler*>> event_handlers();
    void register_events();
    void unregister_events();
    UiLib::CControlUI* part(const wchar_t* name) const;
    void set_part_text(const wchar_t* name, const std::wstring& text);
    void show_part(const wchar_t* name, bool shown);
    bool part_visible(const wchar_t* name) const;
    void open_chat(const wchar_t* which);
    void open_service_page(const wchar_t* key, int32_t last);
    // The group chat of the view: its button named after the group, or the no-group text.
    void show_group(const wchar_t* button, const wchar_t* no_group, uint32_t group, const std::wstring& fallback);
    void set_top_padding(const wchar_t* container, bool buttons);
    void show_enterprise_buttons();
    bool this_enterprise(uintptr_t ent_id) const { return static_cast<uint32_t>(ent_id) == ent_id_; }

    void on_can_create(UiLib::EventArgs& args);
    void on_member_identity(UiLib::EventArgs& args);
    void on_depart_changed(UiLib::EventArgs& args);
    void on_members_changed(UiLib::EventArgs& args);
    void on_ent_info(UiLib::EventArgs& args);
    void on_depart_members(UiLib::EventArgs& args);
    void on_depart_info(UiLib::EventArgs& args);
    void on_group_removed(UiLib::EventArgs& args);
    void on_group_changed(UiLib::EventArgs& args);

    std::shared_ptr<command_department> command_;
    uint32_t ent_id_ = 0;
    std::wstring depart_id_;
    uint32_t group_id_ = 0;
    int32_t mode_ = mode_enterprise;
    UiLib::EventHandler create_handler_, identity_handler_, depart_handler_, members_handler_, ent_handler_,
        depart_members_handler_, depart_info_handler_, group_removed_handler_, group_changed_handler_;
};

// The path of a department as the page shows it: the names from the top department down,
// joined by " > ". `parent_of` gives a department's (name, parent id), or nothing for one the
// directory lacks. The walk stops below a department whose parent id starts with "0", at an id
// it saw already and after 64 departments, so a cycle in the service's data cannot hold it.
struct depart_step {
    std::wstring name;
    std::wstring parent_id;
};
std::wstring depart_path(const std::wstring& name, const std::wstring& parent_id,
                         const std::function<bool(const std::wstring& id, depart_step& step)>& parent_of);

// The path fitted to `available` pixels: whole when it fits, else "......" and the path without
// its first n characters (n = 6, 7, ...) for the first n that fits; "......" alone when none does
// (a label narrower than the dots, or not laid out yet, still gets an end).
std::wstring fit_path(const std::wstring& path, int available, const std::function<int(const std::wstring&)>& width);

}  // namespace qel::homeview
