/*
 * Builds the tree row of one department and fills it with rows for its departments and members.
 * Each fill copies the cached records under directory_lock, sorts the copies and adds the rows
 * after the lock is released, with child_places finding where each goes. Two loaded flags make
 * each fill run once until Reload() clears them. Joins and leaves change single rows, then the
 * count is read again here and in the departments above.
 */
#include "orgpane/node_department.h"

#include <algorithm>
#include <uilib/button.h>
#include <uilib/container.h>
#include <uilib/label.h>

#include "interface/directory_interface.h"
#include "interface/log_interface.h"
#include "interface/pub/enter_info_result.h"
#include "orgpane/child_rows.h"
#include "orgpane/node_enterprise.h"
#include "orgpane/node_user.h"
#include "orgpane/plugin_services.h"

namespace qel::orgpane {

CNodeDepartmentUI::CNodeDepartmentUI(CNodeEnterpriseUI* enterprise, uint32_t ent_id, std::wstring depart_id,
                                     const std::wstring& name, int32_t member_count)
    : directory_row(child_kind::department),
      enterprise_(enterprise),
      ent_id_(ent_id),
      depart_id_(std::move(depart_id)) {
    SetFixedHeight(32);
    GetCheckBox()->SetVisible(false);
    GetTreeNodeHorizontal()->SetInset({0, 0, 0, 0});
    UiLib::COptionUI* folder = GetFolderButton();
    folder->SetFixedWidth(32);
    folder->SetFixedHeight(32);
    folder->SetPadding({0, 1, 0, 0});
    folder->SetAttribute(L"normalimage", L"file='public/tree/tree_collapse.png' dest='10,9,23,22'");
    folder->SetAttribute(L"selectedimage", L"file='public/tree/tree_expand.png' dest='10,9,23,22'");
    // The arrow only shows whether the row is open; with the mouse disabled it takes no clicks of
    // its own.
    folder->SetMouseEnabled(false);
    GetItemButton()->SetTextColor(0xff333333);
    SetNameAndCount(name, member_count);
}

// The kind that stands first in the list is also filled first.
void CNodeDepartmentUI::LoadChildren() {
    if (is_member_front()) {
        InitMembers();
        InitDepartments();
    } else {
        InitDepartments();
        InitMembers();
    }
}

void CNodeDepartmentUI::InitDepartments() {
    // The flag is set only at the end of the fill, so a call that finds no enterprise or no record
    // returns early and can be repeated later.
    if (departments_loaded_) return;
    struct child {
        std::wstring id, name;
        int32_t order;
    };
    std::vector<child> children;
    {
        directory_lock directory;
        glb::ienterprise_info* enterprise = directory.enterprise(ent_id_);
        if (!enterprise) return;
        glb::idepart_info* record = nullptr;
        // This call hands out a reference that release() gives back below, while the child records
        // from get_dep_info() are used only under the lock and are not released.
        if (!enterprise->get_dep_info_2(depart_id_.c_str(), &record, false) || !record) return;
        if (kx::ivec_str* ids = record->child_ids) {
            for (ids->move_first(); !ids->is_end(); ids->move_next()) {
                const wchar_t* id = ids->get();
                glb::idepart_info* found = id ? enterprise->get_dep_info(id, false) : nullptr;
                // A child id without a cached record gets no row.
                if (!found) continue;
                children.push_back({id, found->get_name() ? found->get_name() : L"", found->get_orders()});
            }
        }
        record->release();
    }
    // In ascending order each place is searched for from the last one on.
    std::stable_sort(children.begin(), children.end(),
                     [](const child& a, const child& b) { return a.order < b.order; });
    child_places places(*this);
    // Without an enterprise row to ask, the count starts at 0.
    for (const child& each : children)
        AddDepartment(places, each.id, each.name, each.order,
                      enterprise_ ? enterprise_->GetMemberCount(each.id.c_str()) : 0);
    departments_loaded_ = true;
}

void CNodeDepartmentUI::InitMembers() {
    if (members_loaded_) return;
    struct member {
        uint32_t user_id;
        std::wstring name, position;
        int32_t sort_no;
    };
    std::vector<member> members;
    // Counts the listed ids, so the logged number can be higher than the number of rows when some
    // employees are not cached.
    size_t listed = 0;
    {
        directory_lock directory;
        glb::ienterprise_info* enterprise = directory.enterprise(ent_id_);
        if (!enterprise) return;
        glb::idepart_info* record = nullptr;
        if (!enterprise->get_dep_info_2(depart_id_.c_str(), &record, false) || !record) return;
        if (kx::ivec_uint32* ids = record->member_ids) {
            listed = ids->size();
            // The cached records are read in place under the lock, as the root's members are: a copy
            // of each of 2,000 records was a tenth of opening a large department.
            for (ids->move_first(); !ids->is_end(); ids->move_next()) {
                glb::iemployee_info* employee = enterprise->get_employee(ids->get(), false);
                if (!employee) continue;
                // Position and sort number are asked for by department, since the same user can
                // have different ones elsewhere.
                members.push_back({ids->get(), kx::istr_text(employee->get_real_name()),
                                   employee->GetPosition(depart_id_.c_str()),
                                   employee->GetSortNo(depart_id_.c_str())});
            }
        }
        record->release();
    }
    // The sort is stable: sort numbers 5, 1, 5 give the member with 1, then the two with 5 in the
    // order of the cached list.
    std::stable_sort(members.begin(), members.end(),
                     [](const member& a, const member& b) { return a.sort_no < b.sort_no; });
    child_places places(*this);
    for (const member& each : members)
        AddMember(places, each.user_id, each.name, each.sort_no, each.position);
    members_loaded_ = true;
    QEL_LOG_INFO(L"CNodeDepartmentUI::InitMembers(): ent[%u], dep[%ls], name[%ls], member count[%d]", ent_id_,
                 depart_id_.c_str(), name_.c_str(), static_cast<int32_t>(listed));
}

// The flags must be cleared before LoadChildren(), or both fills would return at once. The old
// rows go first as well, because the add methods would otherwise find them and keep them with
// their old data and places.
void CNodeDepartmentUI::Reload() {
    members_loaded_ = false;
    departments_loaded_ = false;
    remove_children(*this);
    LoadChildren();
}

CNodeDepartmentUI* CNodeDepartmentUI::AddDepartment(child_places& places, const std::wstring& depart_id,
                                                    const std::wstring& name, int32_t order,
                                                    int32_t member_count) {
    // A department that already has a row here is returned unchanged: name, order and count are
    // not updated.
    if (CNodeDepartmentUI* shown = FindChildDepartment(depart_id)) {
        QEL_LOG_INFO(L"CNodeDepartmentUI::AddDepartment(): ent[%u], curDep[%ls], dep[%ls] is exist", ent_id_,
                     depart_id_.c_str(), depart_id.c_str());
        return shown;
    }
    int index = 0;
    CNodeDepartmentUI* row =
        place_department(places, enterprise_, ent_id_, depart_id, name, order, member_count, index);
    if (row)
        QEL_LOG_INFO(
            L"CNodeDepartmentUI::AddDepartment(): ent[%u], dep[%ls], name[%ls], members[%d] add index[%d], "
            L"tree index[%d]",
            ent_id_, depart_id.c_str(), name.c_str(), member_count, index, tree_index(*row));
    return row;
}

// Adds a single department from a service record, with a child_places of its own because no batch
// is being filled.
CNodeDepartmentUI* CNodeDepartmentUI::AddDepartment(const parlo::types::DepartmentInfo& record,
                                                    int32_t member_count) {
    int index = 0;
    const auto order = static_cast<int32_t>(record.sortNo);
    child_places places(*this);
    CNodeDepartmentUI* row = place_department(places, enterprise_, ent_id_, record.deptId, record.deptName,
                                              order, member_count, index);
    if (row)
        QEL_LOG_INFO(
            L"CNodeDepartmentUI::AddDepartment(): ent[%u], dep[%ls], name[%ls], members[%d] add index[%d], "
            L"tree index[%d]",
            ent_id_, record.deptId.c_str(), record.deptName.c_str(), member_count, index, tree_index(*row));
    return row;
}

CNodeUserItemUI* CNodeDepartmentUI::AddMember(child_places& places, uint32_t user_id,
                                              const std::wstring& name, int32_t sort_no,
                                              const std::wstring& position) {
    // A user has at most one row per department as far as this method goes: an existing row is
    // returned as it is, without taking over the new name or position.
    if (CNodeUserItemUI* shown = FindMember(user_id)) return shown;
    int index = 0;
    CNodeUserItemUI* row = place_member(places, ent_id_, depart_id_, user_id, name, sort_no, position, index);
    if (row)
        QEL_LOG_INFO(
            L"CNodeDepartmentUI::AddMember(): ent[%u], dep[%ls], member[%d], name[%ls], add index[%d], "
            L"tree index[%d]",
            ent_id_, depart_id_.c_str(), static_cast<int32_t>(user_id), name.c_str(), index,
            tree_index(*row));
    return row;
}

// The count is part of the shown text only: Sales with 12 members reads "Sales (12)", while name_
// keeps the plain name.
void CNodeDepartmentUI::SetNameAndCount(const std::wstring& name, int32_t count) {
    name_ = name;
    SetText((name + L" (" + std::to_wstring(count) + L")").c_str());
}

// Reads name and count from the cache again. counting chooses only the wording of the log line;
// the work is the same. On false the row keeps its old text.
bool CNodeDepartmentUI::refresh_name_and_count(bool counting) {
    std::wstring name;
    int32_t count = 0;
    {
        directory_lock directory;
        glb::ienterprise_info* enterprise = directory.enterprise(ent_id_);
        glb::idepart_info* record =
            enterprise ? enterprise->get_dep_info(depart_id_.c_str(), false) : nullptr;
        if (!enterprise && counting) {
            QEL_LOG_INFO(L"CNodeDepartmentUI::UpdateDepartMemberCount(): ent[%u] is not exist", ent_id_);
        } else if (!enterprise) {
            QEL_LOG_INFO(L"CNodeDepartmentUI::UpdateDepInfo() pEntInfo[%u] is null!", ent_id_);
        } else if (!record && counting) {
            QEL_LOG_INFO(L"CNodeDepartmentUI::UpdateDepartMemberCount(): ent[%u], dep[%ls] is not exist",
                         ent_id_, depart_id_.c_str());
        } else if (!record) {
            QEL_LOG_INFO(L"CNodeDepartmentUI::UpdateDepInfo() ent[%u], pDepInfo[%ls] is null!", ent_id_,
                         depart_id_.c_str());
        }
        // record is also null when the enterprise is missing, so this one test covers both cases
        // and enterprise can be used below.
        if (!record) return false;
        name = record->get_name() ? record->get_name() : L"";
        count = enterprise->get_member_count_in_depart(depart_id_.c_str(), false);
    }
    SetNameAndCount(name, count);
    return true;
}

void CNodeDepartmentUI::UpdateDepInfo() {
    refresh_name_and_count(false);
}

// Climbs the parent rows by calling itself. The cast gives null at a parent that is not a
// department, which ends the climb. A failed refresh here does not stop the parents from being
// refreshed.
void CNodeDepartmentUI::UpdateDepartMemberCount() {
    refresh_name_and_count(true);
    if (auto* parent = dynamic_cast<CNodeDepartmentUI*>(GetParentNode())) parent->UpdateDepartMemberCount();
}

// The new row shows the user number as its name. With the members not loaded, no row is added, but
// the counts are still refreshed.
void CNodeDepartmentUI::JoinDepart(const parlo::types::DeptMemberInfo& member) {
    if (members_loaded_) {
        child_places places(*this);
        AddMember(places, member.userNumber, std::to_wstring(static_cast<int32_t>(member.userNumber)),
                  static_cast<int32_t>(member.sortNo), member.position);
    } else {
        QEL_LOG_INFO(
            L"CNodeDepartmentUI::JoinDepart(): depart node is not expand, ent[%u], dep[%ls], member[%d]",
            ent_id_, depart_id_.c_str(), static_cast<int32_t>(member.userNumber));
    }
    UpdateDepartMemberCount();
}

void CNodeDepartmentUI::LeaveDepart(uint32_t user_id) {
    remove_child(*this, FindMember(user_id));
    // Refreshed whether or not the member had a row, since the count covers members that were
    // never loaded here.
    UpdateDepartMemberCount();
}

void CNodeDepartmentUI::ModifyMember(const wchar_t* user_id) {
    const auto id = static_cast<uint32_t>(user_id ? std::wcstoul(user_id, nullptr, 10) : 0);
    if (!FindMember(id))
        QEL_LOG_INFO(L"CNodeDepartmentUI::ModifyMember(): member[%ls] is not exist", user_id ? user_id : L"");
}

CNodeDepartmentUI* CNodeDepartmentUI::FindChildDepartment(const std::wstring& depart_id) const {
    return child_department(*this, depart_id);
}

CNodeUserItemUI* CNodeDepartmentUI::FindMember(uint32_t user_id) const {
    return child_member(*this, user_id);
}

}  // namespace qel::orgpane
