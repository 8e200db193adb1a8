#pragma once

#include <cstdint>
#include <string>
#include <uilib/tree_view.h>

#include "orgpane/directory_row.h"

namespace parlo::types {
struct DepartmentInfo;
struct DeptMemberInfo;
}  // namespace parlo::types

namespace qel::orgpane {

class CNodeEnterpriseUI;
class CNodeUserItemUI;

// A department row of the directory tree, below an enterprise row or another department row: its
// name and member count (its sub-departments' members included, as the global data counts them).
// Its sub-departments and members are built from the global data on the first expansion, each
// once, in the directory's child order.
class CNodeDepartmentUI : public directory_row {
public:
    static constexpr child_kind kind = child_kind::department;

    CNodeDepartmentUI(CNodeEnterpriseUI* enterprise, uint32_t ent_id, std::wstring depart_id,
                      const std::wstring& name, int32_t member_count);

    uint32_t ent_id() const { return ent_id_; }
    const std::wstring& depart_id() const { return depart_id_; }
    const std::wstring& name() const { return name_; }

    // On expansion: both builds, members first when they come first.
    void LoadChildren();
    void InitDepartments();
    void InitMembers();
    // Builds the children again (the department was reordered).
    void Reload();

    // Rows of a build, their places found by `places` (of this row).
    CNodeDepartmentUI* AddDepartment(child_places& places, const std::wstring& depart_id,
                                     const std::wstring& name, int32_t order, int32_t member_count);
    // A department the service reported below this one.
    CNodeDepartmentUI* AddDepartment(const parlo::types::DepartmentInfo& record, int32_t member_count);
    CNodeUserItemUI* AddMember(child_places& places, uint32_t user_id, const std::wstring& name,
                               int32_t sort_no, const std::wstring& position);

    // The item button's text: "name (count)".
    void SetNameAndCount(const std::wstring& name, int32_t count);
    void UpdateDepInfo();
    // UpdateDepInfo, then the same up the department rows above, to the enterprise row.
    void UpdateDepartMemberCount();

    void JoinDepart(const parlo::types::DeptMemberInfo& member);
    void LeaveDepart(uint32_t user_id);
    void ModifyMember(const wchar_t* user_id);

    CNodeDepartmentUI* FindChildDepartment(const std::wstring& depart_id) const;
    CNodeUserItemUI* FindMember(uint32_t user_id) const;

private:
    // Shows the cached department's name and count; false (logged as a count update when
    // `counting`, else as an information update) when the enterprise or the department is missing.
    bool refresh_name_and_count(bool counting);

    CNodeEnterpriseUI* enterprise_;
    uint32_t ent_id_;
    std::wstring depart_id_;
    std::wstring name_;
    bool members_loaded_ = false;
    bool departments_loaded_ = false;
};

}  // namespace qel::orgpane
