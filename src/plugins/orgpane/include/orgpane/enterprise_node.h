#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "framework_ui/event_handlers.h"
#include "orgpane/department_node.h"

namespace UiLib {
struct EventArgs;
}

namespace parlo::types {
struct DepartmentInfo;
struct DeptMemberInfo;
}  // namespace parlo::types

namespace qel::orgpane {

class CTreeEnterpriseUI;

// One enterprise of the directory tree: its row's name and load state (a loading animation or a
// warning while its data is fetched), and its departments as data below its root. It asks the
// bridge for the enterprise's full data and reads the cached enterprise on a short reader thread
// once the data is there; once expanded it shows the root department's sub-departments and
// members and applies the directory's changes to them.
class enterprise_node {
public:
    enum load_state : int32_t { state_loading = 0, state_failed = 1, state_loaded = 3 };

    enterprise_node(CTreeEnterpriseUI& tree, uint32_t ent_id, bool highlight, const std::wstring& name);
    ~enterprise_node();
    enterprise_node(const enterprise_node&) = delete;
    enterprise_node& operator=(const enterprise_node&) = delete;

    uint32_t ent_id() const { return ent_id_; }
    int32_t load_state() const { return state_; }
    const std::wstring& name() const { return name_; }
    void set_name(const std::wstring& name);
    bool highlighted() const { return highlight_; }
    void set_highlight(bool highlight);
    // The enterprise's row: its root department.
    department_node& root() { return root_; }
    bool IsExpanded() const { return root_.expanded; }

    // Fetches the enterprise's data from the service again.
    void DonwloadEnterprise();
    // Rebuilds from the global data: a reader thread reads the cached enterprise.
    void ReloadAsync();
    // Fills the children on the first expansion.
    void InitRootDepartment();
    // The main panel's page of `state` while this row is the selected one.
    void ShowStatePage(int32_t state);

    // The directory's changes, as the tree hands them on.
    void DelDepart(const wchar_t* depart_id);
    void JoinDepart(const parlo::types::DeptMemberInfo* member);
    void LeaveDepart(const parlo::types::DeptMemberInfo* member);
    void SortDepts(const wchar_t* depart_id);
    void SortDeptMembers(const wchar_t* depart_id);
    // Refreshes the count of the nearest loaded department above `depart_id` and those above it.
    void UpdateParentDepartMemberCount(const std::wstring& depart_id);
    // Refreshes the department's count and those of the departments above it.
    void UpdateDepartMemberCount(department_node& department);
    void ModifyMember(const std::wstring& depart_id, const wchar_t* user_id);

    // The loaded department anywhere below this enterprise ("0": its root), or null.
    department_node* FindDepartment(const std::wstring& depart_id);
    // Removes every row of the user below this enterprise and refreshes the counts above them.
    void RemoveMemberRows(uint32_t user_id);
    // Expands the departments from the top down to `depart_id` and selects the last one.
    void ExpandToDepartment(const std::wstring& depart_id);

private:
    void show_state(int32_t state);
    void clear_children();
    void on_enter_full_result(UiLib::EventArgs& args);
    void on_load_enter(UiLib::EventArgs& args);
    void OnEventGetDepartInfo(UiLib::EventArgs& args);
    void OnDepartInfoChange(UiLib::EventArgs& args);
    // A membership of `depart_id` changed: its count (its row's when loaded, else the nearest
    // loaded department's above it) and those above are read again.
    void membership_counted(department_node* department, const std::wstring& depart_id);
    // Opens the departments of the path list from its first, after the current event.
    void expand_path();

    CTreeEnterpriseUI& tree_;
    uint32_t ent_id_;
    std::wstring name_;
    bool highlight_;
    int32_t state_ = state_loading;
    bool filled_ = false;
    department_node root_;
    std::list<std::wstring> path_;
    // Posted work of this enterprise checks it is still there.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    kx::event_handlers handlers_;
};

}  // namespace qel::orgpane
