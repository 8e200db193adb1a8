#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <uilib/tree_view.h>

#include "framework_ui/event_handlers.h"
#include "orgpane/directory_row.h"

namespace UiLib {
class CButtonUI;
class CGifAnimUI;
class CLabelUI;
}  // namespace UiLib

namespace parlo::types {
struct DepartmentInfo;
struct DeptMemberInfo;
}  // namespace parlo::types

namespace qel::orgpane {

class CNodeDepartmentUI;
class CNodeUserItemUI;
class CTreeEnterpriseUI;

// The top-level row of the directory tree: one enterprise with its name, a loading animation or
// a warning while its data is fetched. It asks the bridge for the enterprise's full data and reads
// the cached enterprise on a short reader thread once the data is there; once expanded it shows the
// root department's sub-departments and members and applies the directory's changes to them.
class CNodeEnterpriseUI : public directory_row {
public:
    enum load_state : int32_t { state_loading = 0, state_failed = 1, state_loaded = 3 };

    CNodeEnterpriseUI(uint32_t ent_id, bool highlight, const std::wstring& name);
    ~CNodeEnterpriseUI() override;

    uint32_t ent_id() const { return ent_id_; }
    int32_t load_state() const { return state_; }
    std::wstring name() const;
    void set_name(const std::wstring& name);
    UiLib::CButtonUI* warning() const { return warning_; }
    UiLib::CGifAnimUI* loading() const { return loading_; }

    // Fetches the enterprise's data from the service again.
    void DonwloadEnterprise();
    // Rebuilds from the global data: a reader thread reads the cached enterprise.
    void ReloadAsync();
    // Fills the children on the first expansion.
    void InitRootDepartment();
    // The main panel's page of `state` while this row is the selected one.
    void ShowStatePage(int32_t state);

    // A department the service reported, below `parent` (this row or a department row).
    CNodeDepartmentUI* AddDepartment(const parlo::types::DepartmentInfo& record, UiLib::CTreeNodeUI* parent,
                                     int32_t member_count);
    // A member row at the root, its place found by `places` (of this row).
    void AddRootMember(child_places& places, uint32_t user_id, const std::wstring& name, int32_t sort_no,
                       const std::wstring& position);

    // The directory's changes, as the tree hands them on.
    void DelDepart(const wchar_t* depart_id);
    void JoinDepart(const parlo::types::DeptMemberInfo* member);
    void LeaveDepart(const parlo::types::DeptMemberInfo* member);
    void SortDepts(const wchar_t* depart_id);
    void SortDeptMembers(const wchar_t* depart_id);
    // Refreshes the count of the nearest shown department above `depart_id`.
    void UpdateParentDepartMemberCount(const std::wstring& depart_id);
    int32_t GetMemberCount(const wchar_t* depart_id);

    // The department's row anywhere below this one, or null.
    CNodeDepartmentUI* FindDepartment(const std::wstring& depart_id) const;
    // Removes every row of the user below this enterprise and refreshes the counts above them.
    void RemoveMemberRows(uint32_t user_id);
    // Expands the department rows from the top down to `depart_id` and selects the last one.
    void ExpandToDepartment(const std::wstring& depart_id);

private:
    CTreeEnterpriseUI* tree() const;
    void show_state(int32_t state);
    void on_enter_full_result(UiLib::EventArgs& args);
    void on_load_enter(UiLib::EventArgs& args);
    void OnEventGetDepartInfo(UiLib::EventArgs& args);
    void OnDepartInfoChange(UiLib::EventArgs& args);
    // Builds the root department's children from what was read of the cache.
    struct root_children;
    void AddRootDepartments(const root_children& read);
    void AddRootMembers(const root_children& read);
    // Opens the rows of the path list from its first department, after the current event.
    void expand_path();

    uint32_t ent_id_;
    int32_t state_ = state_loading;
    bool filled_ = false;
    std::list<std::wstring> path_;
    UiLib::CLabelUI* name_ = nullptr;
    UiLib::CGifAnimUI* loading_ = nullptr;
    UiLib::CButtonUI* warning_ = nullptr;
    kx::event_handlers handlers_;
};

}  // namespace qel::orgpane
