/*
 * Runs one enterprise's row in the organisation tree: loading its record, then filling, updating
 * and expanding the rows below it. DonwloadEnterprise requests the record and on_enter_full_result
 * takes the outcome; on success ReloadAsync looks the record up on a reader thread and posts it to
 * on_load_enter, which fills the first level through InitRootDepartment if the row is expanded.
 * state_ decides what the row and the main panel show, and filled_ tells whether the first level
 * is built. Cached data is read under the manager's lock, and rows are changed after its release.
 * Department ids become rows through FindDepartment.
 */
#include "orgpane/node_enterprise.h"

#include <algorithm>
#include <memory>
#include <set>
#include <uilib/button.h>
#include <uilib/dispatcher.h>
#include <uilib/gif.h>
#include <uilib/label.h>
#include <vector>

#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/enter_info_result.h"
#include "interface/pub/iiment.h"
#include "orgpane/child_rows.h"
#include "orgpane/node_department.h"
#include "orgpane/node_user.h"
#include "orgpane/plugin_services.h"
#include "orgpane/reader_threads.h"
#include "orgpane/tree_enterprise.h"

namespace qel::orgpane {

namespace ev = kx::events;
namespace result = parlo::service::result;

namespace {

// Id of the root department. It has no row of its own: its departments and members sit directly
// below the enterprise row, so FindDepartment does not find it, callers test for it first, and
// walks up the parent ids end at it.
constexpr const wchar_t* kRoot = L"0";

// Main-panel page types of an enterprise row's states.
constexpr int32_t kLoadingPage = 7, kFailedPage = 8;

// The enterprise record the reader hands to the UI thread: its reference goes with the last
// holder of the event's payload, whichever row (or none) takes it.
std::shared_ptr<glb::ienterprise_info> held_enterprise(glb::ienterprise_info* enterprise) {
    // The caller must still hold the manager's lock here, so that the record cannot go away
    // between the lookup and this reference. The deleter gives back exactly this one reference.
    enterprise->add_ref();
    return std::shared_ptr<glb::ienterprise_info>(enterprise,
                                                  [](glb::ienterprise_info* held) { held->release(); });
}

}  // namespace

// Builds the row's controls once, in the order they appear: name, loading animation, warning
// button, folder button. The last three start out or are later switched by show_state, and the
// event handlers registered at the end each filter by enterprise id, since the event center is
// shared.
CNodeEnterpriseUI::CNodeEnterpriseUI(uint32_t ent_id, bool highlight, const std::wstring& name)
    : directory_row(child_kind::other), ent_id_(ent_id), handlers_(orgpane_event_center()) {
    SetFixedHeight(34);
    GetCheckBox()->SetVisible(false);
    UiLib::COptionUI* icon = GetItemButton();
    icon->SetFixedWidth(34);
    icon->SetFixedHeight(34);
    icon->SetPadding({0, 0, 0, 0});
    // The dest rectangle leaves a margin inside the 34 by 34 button: 26 - 10 and 25 - 9 give a 16
    // by 16 picture.
    icon->SetBkImage(L"file='orgpane/icon_enter.png' dest='10,9,26,25'");
    UiLib::CHorizontalLayoutUI* line = GetTreeNodeHorizontal();
    name_ = new UiLib::CLabelUI;
    name_->SetTextColor(0xff333333);
    name_->SetFont(2);
    name_->SetTextStyle(36);
    name_->SetText(name.c_str());
    line->Add(name_);
    loading_ = new UiLib::CGifAnimUI;
    loading_->SetFixedWidth(16);
    loading_->SetFixedHeight(16);
    loading_->SetAttribute(L"autoplay", L"true");
    // The animation reads its frames from the attribute.
    loading_->SetAttribute(L"bkimage", L"orgpane/ent_loading.gif");
    loading_->SetPadding({0, 9, 8, 0});
    loading_->SetVisible(false);
    line->Add(loading_);
    warning_ = new UiLib::CButtonUI;
    warning_->SetFixedWidth(14);
    warning_->SetFixedHeight(14);
    warning_->SetBkImage(L"orgpane/icon_warning.png");
    warning_->SetPadding({0, 10, 8, 0});
    warning_->SetAttribute(L"cursor", L"hand");
    warning_->SetToolTip(lang(L"orgpane", L"btn_enter_load_fail").c_str());
    warning_->SetName(L"btn_enter_load_fail");
    warning_->SetVisible(false);
    line->Add(warning_);
    // The folder button goes to the end of the row; the row's own click toggles it.
    UiLib::COptionUI* folder = GetFolderButton();
    // Remove deletes a control while auto-destroy is on. It is switched off only for this move, so
    // the same button can be added again, and back on so that the layout still frees its children.
    line->SetAutoDestroy(false);
    line->Remove(folder);
    line->SetAutoDestroy(true);
    line->Add(folder);
    folder->SetVisible(true);
    folder->SetFixedWidth(32);
    folder->SetFixedHeight(32);
    folder->SetPadding({1, 1, 1, 0});
    folder->SetAttribute(L"normalimage", L"file='public/tree/tree_collapse.png' dest='9,9,22,22'");
    folder->SetAttribute(L"selectedimage", L"file='public/tree/tree_expand.png' dest='9,9,22,22'");
    folder->SetMouseEnabled(false);
    if (highlight) SetBkColor(0xffd9dbda);
    handlers_.add(ev::EVT_GET_ENT_FULL_SUCCESS,
                  [this](UiLib::EventArgs& args) { on_enter_full_result(args); });
    handlers_.add(ev::EVT_GET_ENT_FULL_FAILED,
                  [this](UiLib::EventArgs& args) { on_enter_full_result(args); });
    handlers_.add(ev::EVT_ORG_ENT_DATA_READY, [this](UiLib::EventArgs& args) { on_load_enter(args); });
    handlers_.add(ev::EVT_ENT_DEPT_INFO_CHANGED,
                  [this](UiLib::EventArgs& args) { OnDepartInfoChange(args); });
    handlers_.add(ev::EVT_GET_DEPARTMENT_INFO_RESULT,
                  [this](UiLib::EventArgs& args) { OnEventGetDepartInfo(args); });
}

CNodeEnterpriseUI::~CNodeEnterpriseUI() = default;

// Null while the row is in no tree, or in a tree of another type; callers test the result before
// using it.
CTreeEnterpriseUI* CNodeEnterpriseUI::tree() const {
    return dynamic_cast<CTreeEnterpriseUI*>(GetTreeView());
}

std::wstring CNodeEnterpriseUI::name() const {
    return name_ ? std::wstring(name_->GetText().GetData()) : std::wstring();
}

void CNodeEnterpriseUI::set_name(const std::wstring& name) {
    if (name_) name_->SetText(name.c_str());
}

// Switches the row to one state: the folder button shows only when loaded, the animation only
// while loading, the warning only after a failure, so at most one of the three is visible. The
// main panel follows only if the row itself is visible.
void CNodeEnterpriseUI::show_state(int32_t state) {
    state_ = state;
    GetItemButton()->SetForeImage(L"");
    GetFolderButton()->SetVisible(state == state_loaded);
    if (loading_) loading_->SetVisible(state == state_loading);
    if (warning_) warning_->SetVisible(state == state_failed);
    if (IsVisible()) ShowStatePage(state);
}

// Drops the rows below and asks the service for the whole enterprise. The call only starts the
// request; the answer arrives as one of the two EVT_GET_ENT_FULL events handled by
// on_enter_full_result.
void CNodeEnterpriseUI::DonwloadEnterprise() {
    remove_children(*this);
    const bool asked = with_plugin<pub::IImEnt>(kx::module_ids::svcbridge,
                                                [this](pub::IImEnt& ents) { ents.GetEnterFull(ent_id_, 0); });
    if (!asked) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"CNodeEnterpriseUI::DonwloadEnterprise(): IImEnt null");
        return;
    }
    // The rows were removed above, so the mark must go too; otherwise InitRootDepartment would
    // return at once and leave the level empty.
    filled_ = false;
    show_state(state_loading);
}

void CNodeEnterpriseUI::on_enter_full_result(UiLib::EventArgs& args) {
    // Rows of other enterprises receive the same event; wParam names the enterprise it is about.
    if (static_cast<uint32_t>(args.wParam) != ent_id_) return;
    if (args.id == static_cast<UiLib::UINT>(ev::EVT_GET_ENT_FULL_SUCCESS))
        ReloadAsync();
    else
        show_state(state_failed);
    if (CTreeEnterpriseUI* owner = tree()) owner->CheckLoadState();
}

// Rebuilds the level from the cache without asking the service. The record is looked up on a
// reader thread, so that waiting for the manager's lock does not hold up the UI, and comes back as
// EVT_ORG_ENT_DATA_READY.
void CNodeEnterpriseUI::ReloadAsync() {
    // Set directly and not through show_state, so the icons and the panel page stay as they are
    // until on_load_enter reports the result.
    state_ = state_loading;
    filled_ = false;
    // A path still waiting for expand_path refers to rows that are about to be removed; with it
    // empty, the posted call returns without doing anything.
    path_.clear();
    remove_children(*this);
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->enterprise_mgr) return;
    glb::ienterprise_mgr* ents = data->enterprise_mgr.get();
    const uint32_t id = ent_id_;
    // The thread gets the manager and the id, not the row, because the row can be destroyed before
    // the lookup ends. The event then finds its row by id, or none.
    start_reader([ents, id] {
        std::shared_ptr<glb::ienterprise_info> found;
        {
            ents->lock();
            kx::interface_lock guard(ents);
            if (glb::ienterprise_info* enterprise = ents->get_ent(id, false))
                found = held_enterprise(enterprise);
        }
        if (found) orgpane_event_center().PostEvent(ev::EVT_ORG_ENT_DATA_READY, id, 0, found);
    });
}

// Takes the record read by ReloadAsync's thread. args keeps the payload, and with it the reference
// to the record, for the length of this call, so the plain pointer stays usable.
void CNodeEnterpriseUI::on_load_enter(UiLib::EventArgs& args) {
    auto* enterprise = static_cast<glb::ienterprise_info*>(args.spParam1.get());
    if (static_cast<uint32_t>(args.wParam) != ent_id_ || !enterprise) return;
    bool has_root = false;
    std::wstring full_name;
    {
        // SDK threads write the cache: the record is read under the manager's lock.
        directory_lock directory;
        // Without a manager has_root stays false, and the row is treated as if the root department
        // were missing.
        if (directory.manager()) {
            has_root = enterprise->get_dep_info(kRoot, false) != nullptr;
            full_name = kx::istr_text(enterprise->get_full_name());
        }
    }
    if (!has_root) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG,
                L"void CNodeEnterpriseUI::OnLoadEnter(EventArgs & args) get_dep_info failed!");
        return;
    }
    // An empty full name leaves the name given to the constructor in place.
    if (!full_name.empty()) set_name(full_name);
    // A collapsed row is not filled here: filled_ stays false, so a later InitRootDepartment call
    // still builds the level.
    if (IsExpanded()) InitRootDepartment();
    show_state(state_loaded);
    if (CTreeEnterpriseUI* owner = tree()) owner->CheckLoadState();
}

// What the root department holds, read under the manager's lock; the rows are built after it is
// released, so the SDK's threads do not wait while a large level is laid out.
struct CNodeEnterpriseUI::root_children {
    struct department {
        // Copies, not pointers into the cache, because they are used after the lock is released.
        // In the members field is the department's member count, not a list.
        std::wstring id, name;
        int32_t order, members;
    };
    struct member {
        uint32_t user_id;
        std::wstring name, position;
        int32_t sort_no;
    };
    std::vector<department> departments;
    std::vector<member> members;
};

// Builds the first level below the row in three steps: copy the root's children under the lock,
// sort them, then place the rows. Repeated calls do nothing until a reload clears filled_.
void CNodeEnterpriseUI::InitRootDepartment() {
    if (filled_) return;
    root_children read;
    bool has_root = false;
    {
        directory_lock directory;
        glb::ienterprise_info* enterprise = directory.enterprise(ent_id_);
        if (!enterprise) {
            QEL_LOG(QEL_BUG | QEL_LM_BUG,
                    L"void CNodeEnterpriseUI::InitRootDepartment(qel::glb::ienterprise_info* "
                    L"pEntInfo) pEntInfo is null!");
            // filled_ is still false on this path, so a later call tries again.
            return;
        }
        glb::idepart_info* root = enterprise->get_dep_info(kRoot, false);
        has_root = root != nullptr;
        if (!root) {
            QEL_LOG(QEL_BUG | QEL_LM_BUG,
                    L"void CNodeEnterpriseUI::InitRootDepartment(qel::glb::ienterprise_info* "
                    L"pEntInfo) pRootDep is null!");
        } else {
            if (kx::ivec_str* ids = root->child_ids) {
                // The list holds only ids. A null id, or one whose department is not in the cache,
                // is skipped and gets no row.
                for (ids->move_first(); !ids->is_end(); ids->move_next()) {
                    const wchar_t* id = ids->get();
                    glb::idepart_info* department = id ? enterprise->get_dep_info(id, false) : nullptr;
                    if (!department) continue;
                    // A null name becomes an empty one, since a std::wstring cannot be built from
                    // a null pointer.
                    read.departments.push_back({id, department->get_name() ? department->get_name() : L"",
                                                department->get_orders(),
                                                enterprise->get_member_count_in_depart(id, false)});
                }
            }
            if (kx::ivec_uint32* users = root->member_ids) {
                for (users->move_first(); !users->is_end(); users->move_next()) {
                    glb::iemployee_info* employee = enterprise->get_employee(users->get(), false);
                    if (!employee) continue;
                    // Position and sort number are those the employee has in the root department;
                    // both are looked up by department id.
                    read.members.push_back({users->get(), kx::istr_text(employee->get_real_name()),
                                            employee->GetPosition(kRoot), employee->GetSortNo(kRoot)});
                }
            }
        }
    }
    if (!has_root) {
        // The cached enterprise is incomplete: fetched again, once the lock is released.
        DonwloadEnterprise();
        return;
    }
    // Rows may already have been added one at a time by AddDepartment or JoinDepart before this
    // first full fill; they go, so that none appears twice.
    remove_children(*this);
    // In ascending order each row goes in near the end: the same order as any other, found cheaply.
    std::stable_sort(read.departments.begin(), read.departments.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    // The sort is stable, so members with equal numbers keep the order of the root's list: sort
    // numbers 3, 1, 3 become 1, 3, 3 with the two threes in their old order.
    std::stable_sort(read.members.begin(), read.members.end(),
                     [](const auto& a, const auto& b) { return a.sort_no < b.sort_no; });
    // The setting decides which group is placed first. Each group makes its own child_places when
    // its turn comes, after the rows of the other group are in.
    if (is_member_front()) {
        AddRootMembers(read);
        AddRootDepartments(read);
    } else {
        AddRootDepartments(read);
        AddRootMembers(read);
    }
    filled_ = true;
}

void CNodeEnterpriseUI::AddRootDepartments(const root_children& read) {
    child_places places(*this);
    for (const auto& each : read.departments) {
        int index = 0;
        CNodeDepartmentUI* row =
            place_department(places, this, ent_id_, each.id, each.name, each.order, each.members, index);
        // No row was made for this department; the others are still placed.
        if (!row) continue;
        QEL_LOG_INFO(
            L"CNodeEnterpriseUI::AddDepartment(): ent[%u], dep[%ls], name[%ls], members[%d], add index[%d], "
            L"tree index[%d]",
            ent_id_, each.id.c_str(), each.name.c_str(), each.members, index, tree_index(*row));
        row->SetDottedLineWidth(1);
    }
}

void CNodeEnterpriseUI::AddRootMembers(const root_children& read) {
    child_places places(*this);
    for (const auto& each : read.members)
        AddRootMember(places, each.user_id, each.name, each.sort_no, each.position);
}

// Adds one member directly below the enterprise row, for the full fill as well as for a single
// join. The caller supplies places so that a whole level can share one.
void CNodeEnterpriseUI::AddRootMember(child_places& places, uint32_t user_id, const std::wstring& name,
                                      int32_t sort_no, const std::wstring& position) {
    // A user has at most one row directly below the enterprise, so a repeated join or a duplicate
    // id in the list changes nothing.
    if (child_member(*this, user_id)) return;
    int index = 0;
    CNodeUserItemUI* row = place_member(places, ent_id_, kRoot, user_id, name, sort_no, position, index);
    if (!row) return;
    row->SetDottedLineWidth(11);
    row->GetFolderButton()->SetVisible(false);
}

// Adds one department under the given parent, which may be this row or a department's row. Null
// means that there was no parent or that no row was made.
CNodeDepartmentUI* CNodeEnterpriseUI::AddDepartment(const parlo::types::DepartmentInfo& record,
                                                    UiLib::CTreeNodeUI* parent, int32_t member_count) {
    if (!parent) return nullptr;
    int index = 0;
    child_places places(*parent);
    CNodeDepartmentUI* row = place_department(places, this, ent_id_, record.deptId, record.deptName,
                                              static_cast<int32_t>(record.sortNo), member_count, index);
    if (!row) return nullptr;
    QEL_LOG_INFO(
        L"CNodeEnterpriseUI::AddDepartment(): ent[%u], dep[%ls], name[%ls], members[%d], add index[%d], "
        L"tree index[%d]",
        ent_id_, record.deptId.c_str(), record.deptName.c_str(), member_count, index, tree_index(*row));
    // Only departments directly below the enterprise get this line width, as in
    // AddRootDepartments.
    if (parent == this) row->SetDottedLineWidth(1);
    return row;
}

// Handles the answer about one department. A row already shown is refreshed and not added again; a
// new one goes below the enterprise when its parent is the root, or else below its parent's row.
// If that parent has no row, the record is only logged.
void CNodeEnterpriseUI::OnEventGetDepartInfo(UiLib::EventArgs& args) {
    if (static_cast<uint32_t>(args.wParam) != ent_id_) return;
    auto* payload = static_cast<kx::event_param*>(args.lpParam);
    const auto* answer =
        payload ? static_cast<const result::DepartmentInfoResult*>(payload->shared1.get()) : nullptr;
    if (!answer) {
        QEL_LOG_INFO(L"CNodeEnterpriseUI::OnEventGetDepartInfo(): lpParam null");
        return;
    }
    const parlo::types::DepartmentInfo& record = answer->result;
    if (CNodeDepartmentUI* shown = FindDepartment(record.deptId)) {
        shown->UpdateDepInfo();
    } else if (record.parentId == kRoot) {
        // A department added this way starts with a count of 0.
        AddDepartment(record, this, 0);
    } else if (CNodeDepartmentUI* parent = FindDepartment(record.parentId)) {
        parent->AddDepartment(record, 0);
    } else {
        QEL_LOG_INFO(
            L"CNodeEnterpriseUI::OnEventGetDepartInfo(): ent[%u], parentDep[%ls], dep[%ls], parentNode is not "
            L"exist",
            ent_id_, record.parentId.c_str(), record.deptId.c_str());
    }
}

void CNodeEnterpriseUI::OnDepartInfoChange(UiLib::EventArgs& args) {
    if (static_cast<uint32_t>(args.wParam) != ent_id_) return;
    auto* text = reinterpret_cast<kx::istr*>(args.lParam);
    // A missing text becomes an empty id, so the lookup and the log line need no null check.
    const std::wstring depart_id = text && text->c_str() ? text->c_str() : L"";
    if (CNodeDepartmentUI* row = FindDepartment(depart_id)) {
        row->UpdateDepInfo();
        return;
    }
    QEL_LOG_INFO(L"CNodeEnterpriseUI::OnDepartInfoChange(EventArgs& args) nEndId=%d, isDepId=%ls not found!",
                 static_cast<int32_t>(ent_id_), depart_id.c_str());
}

// Shows a user's entry into a department. For the root the row is added here; for others the
// department's row does it, and the nearest shown department above then refreshes its count even
// if the department itself has no row.
void CNodeEnterpriseUI::JoinDepart(const parlo::types::DeptMemberInfo* member) {
    if (!member) {
        QEL_LOG_INFO(L"CNodeEnterpriseUI::JoinDepart: param invalid");
        return;
    }
    // A root member's row starts with the user number as its name, for instance "1001" for user
    // 1001; member information that arrives later replaces it through CNodeUserItemUI::SetName.
    const std::wstring shown_id = std::to_wstring(static_cast<int32_t>(member->userNumber));
    if (member->deptId == kRoot) {
        child_places places(*this);
        AddRootMember(places, member->userNumber, shown_id, static_cast<int32_t>(member->sortNo),
                      member->position);
        // No count to refresh: the root has no department row, and nothing lies above it.
        return;
    }
    if (CNodeDepartmentUI* row = FindDepartment(member->deptId))
        row->JoinDepart(*member);
    else
        QEL_LOG_INFO(L"CNodeEnterpriseUI::JoinDepart(): ent[%u], user[%d], depNode[%ls] is not exist",
                     ent_id_, static_cast<int32_t>(member->userNumber), member->deptId.c_str());
    UpdateParentDepartMemberCount(member->deptId);
}

// Mirror of JoinDepart: removes the user's row from this one department and refreshes the count
// above it. Rows of the same user in other departments stay; RemoveMemberRows handles those.
void CNodeEnterpriseUI::LeaveDepart(const parlo::types::DeptMemberInfo* member) {
    if (!member) {
        QEL_LOG_INFO(L"CNodeEnterpriseUI::LeaveDepart: param invalid");
        return;
    }
    if (member->deptId == kRoot) {
        remove_child(*this, child_member(*this, member->userNumber));
        return;
    }
    if (CNodeDepartmentUI* row = FindDepartment(member->deptId))
        row->LeaveDepart(member->userNumber);
    else
        QEL_LOG_INFO(L"CNodeEnterpriseUI::LeaveDepart(): ent[%u], user[%d], depNode[%ls] is not exist",
                     ent_id_, static_cast<int32_t>(member->userNumber), member->deptId.c_str());
    UpdateParentDepartMemberCount(member->deptId);
}

void CNodeEnterpriseUI::SortDepts(const wchar_t* depart_id) {
    if (!depart_id || !*depart_id) {
        QEL_LOG_INFO(L"CNodeEnterpriseUI::SortDepts(): param invalid");
        return;
    }
    if (std::wstring(depart_id) == kRoot) {
        // The root's children are this row's own level, so a new order means rebuilding it. Any
        // other department reloads only its own rows, and one without a row needs nothing.
        ReloadAsync();
    } else if (CNodeDepartmentUI* row = FindDepartment(depart_id)) {
        row->Reload();
    }
}

void CNodeEnterpriseUI::SortDeptMembers(const wchar_t* depart_id) {
    if (!depart_id || !*depart_id) {
        QEL_LOG_INFO(L"CNodeEnterpriseUI::SortDeptMembers(): param invalid");
        return;
    }
    if (std::wstring(depart_id) == kRoot) {
        // Departments and members of the root share one level, so a new member order rebuilds
        // both, as in SortDepts.
        ReloadAsync();
    } else if (CNodeDepartmentUI* row = FindDepartment(depart_id)) {
        row->Reload();
    }
}

// Refreshes the count of the nearest department above depart_id that has a row, then stops. With 7
// below 5 below the root, "7" refreshes the row of 5; if 5 has no row, the walk reaches "0" and
// ends without a refresh.
void CNodeEnterpriseUI::UpdateParentDepartMemberCount(const std::wstring& depart_id) {
    // Each department is asked once: a parent-id loop from the service ends the walk.
    std::set<std::wstring> asked;
    for (std::wstring id = depart_id; id != kRoot && asked.insert(id).second;) {
        std::wstring parent_id;
        {
            // Held for one step only, so that FindDepartment and the row update below run without
            // the lock.
            directory_lock directory;
            glb::ienterprise_info* enterprise = directory.enterprise(ent_id_);
            glb::idepart_info* department =
                enterprise ? enterprise->get_dep_info(id.c_str(), false) : nullptr;
            if (!enterprise) {
                QEL_LOG_INFO(L"CNodeEnterpriseUI::UpdateParentDepartMemberCount(): ent[%u] is not exist",
                             ent_id_);
                return;
            }
            if (!department) {
                QEL_LOG_INFO(
                    L"CNodeEnterpriseUI::UpdateParentDepartMemberCount(): ent[%u], dep[%ls] is not exist",
                    ent_id_, id.c_str());
                return;
            }
            parent_id = department->get_parent_id() ? department->get_parent_id() : L"";
        }
        if (CNodeDepartmentUI* parent = FindDepartment(parent_id)) {
            parent->UpdateDepartMemberCount();
            return;
        }
        id = parent_id;
    }
}

// Counts from the cache under the lock; an enterprise that is not cached gives 0, which a caller
// cannot tell from an empty department.
int32_t CNodeEnterpriseUI::GetMemberCount(const wchar_t* depart_id) {
    directory_lock directory;
    glb::ienterprise_info* enterprise = directory.enterprise(ent_id_);
    if (!enterprise) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG,
                L"int CNodeEnterpriseUI::GetMemberCount(LPCTSTR sDepartId) pEntInfo is null!");
        return 0;
    }
    return enterprise->get_member_count_in_depart(depart_id, false);
}

void CNodeEnterpriseUI::DelDepart(const wchar_t* depart_id) {
    if (!depart_id || !*depart_id) {
        QEL_LOG_INFO(L"CNodeEnterpriseUI::DelDepart(): fail, depiId is empty");
        return;
    }
    CNodeDepartmentUI* row = FindDepartment(depart_id);
    // The row is removed through its parent, which may be this row or another department. Without
    // a row there is no parent, and nothing happens.
    if (UiLib::CTreeNodeUI* parent = row ? row->GetParentNode() : nullptr) remove_child(*parent, row);
}

// Searches the rows that exist, not the cache, so a department whose level has not been built is
// not found.
CNodeDepartmentUI* CNodeEnterpriseUI::FindDepartment(const std::wstring& depart_id) const {
    // Depth first, children before the next sibling; member rows have no departments below them.
    std::vector<const UiLib::CTreeNodeUI*> pending{this};
    while (!pending.empty()) {
        const UiLib::CTreeNodeUI* row = pending.back();
        pending.pop_back();
        // Pushed from last to first because the stack returns them reversed. For children A and B
        // with C below A, the visits run A, C, B.
        for (int i = row->GetCountChild() - 1; i >= 0; --i) {
            auto* child = row_as<CNodeDepartmentUI>(row->GetChildNode(i));
            if (child) pending.push_back(child);
        }
        // The enterprise row only starts the search. It is no department, and the cast below holds
        // for every other entry, since only department rows are pushed.
        if (row == this) continue;
        auto* department = static_cast<const CNodeDepartmentUI*>(row);
        if (department->depart_id() == depart_id) return const_cast<CNodeDepartmentUI*>(department);
    }
    return nullptr;
}

// Removes every row the user has in this enterprise; a user can be listed in several departments,
// and the tree's index also holds rows of other enterprises.
void CNodeEnterpriseUI::RemoveMemberRows(uint32_t user_id) {
    CTreeEnterpriseUI* owner = tree();
    if (!owner) return;
    std::vector<CNodeUserItemUI*> rows;
    owner->members().for_user(user_id, [&](CNodeUserItemUI& row) {
        // Collected first and removed afterwards: a destroyed row takes itself out of its index,
        // which must not change while it is being walked.
        if (row.ent_id() == ent_id_) rows.push_back(&row);
    });
    for (CNodeUserItemUI* row : rows) {
        UiLib::CTreeNodeUI* parent = row->GetParentNode();
        if (!parent) continue;
        // Copied before the removal, after which the row may no longer be read.
        const std::wstring depart_id = row->depart_id();
        remove_child(*parent, row);
        if (auto* department = dynamic_cast<CNodeDepartmentUI*>(parent))
            department->UpdateDepartMemberCount();
        else if (parent == this)
            UpdateParentDepartMemberCount(depart_id);
    }
}

// Works out the departments from the top down to the wanted one and posts their expansion. The
// root is left out, so its own id gives an empty path and no work.
void CNodeEnterpriseUI::ExpandToDepartment(const std::wstring& depart_id) {
    path_.clear();
    {
        directory_lock directory;
        std::set<std::wstring> seen;
        for (std::wstring id = depart_id; id != kRoot && seen.insert(id).second;) {
            // The walk goes upwards, so each id is put in front: for 9 below 5 below the root,
            // path_ ends as 5, 9. The seen set stops a loop in the parent ids.
            path_.push_front(id);
            glb::idepart_info* record = nullptr;
            if (!directory.manager() ||
                !directory.manager()->get_depart_info_2(ent_id_, id.c_str(), &record, false) || !record)
                break;
            id = record->get_parent_id() ? record->get_parent_id() : L"";
            // get_depart_info_2 hands out a reference, which is given back once the parent id has
            // been copied.
            record->release();
        }
    }
    if (path_.empty()) return;
    // The posted call holds a plain pointer to this row; the token tells it whether the row still
    // exists when the call runs.
    std::weak_ptr<void> alive = GetLifeToken();
    UiLib::Dispatcher::Post([this, alive] {
        if (!alive.expired()) expand_path();
    });
}

void CNodeEnterpriseUI::expand_path() {
    UiLib::CTreeViewUI* view = GetTreeView();
    if (!view || path_.empty()) return;
    auto next = path_.begin();
    // Only the first department is searched for in the whole tree; each later one must be a child
    // of the row before it.
    CNodeDepartmentUI* row = FindDepartment(*next);
    while (row) {
        // Expanded before its child is looked up below. If a row on the path is missing, the walk
        // stops there with the last one found still selected.
        view->SetItemExpand(true, row);
        view->SelectItem(view->GetItemIndex(row), true);
        std::weak_ptr<void> shown = row->GetLifeToken();
        UiLib::Dispatcher::Post([view, row, shown] {
            if (!shown.expired()) view->EnsureVisible(view->GetItemIndex(row));
        });
        if (++next == path_.end()) break;
        row = row->FindChildDepartment(*next);
    }
}

void CNodeEnterpriseUI::ShowStatePage(int32_t state) {
    UiLib::CTreeViewUI* view = GetTreeView();
    // The panel belongs to the selected row, so an enterprise that loads in the background does
    // not replace the page shown for another.
    if (!view || view->GetItemAt(view->GetCurSel()) != this) return;
    const std::wstring id = std::to_wstring(ent_id_);
    with_plugin<homeview::ihomeview_interface>(kx::module_ids::homeview,
                                               [&](homeview::ihomeview_interface& home) {
                                                   if (state == state_loading)
                                                       home.show_page(id.c_str(), kLoadingPage);
                                                   else if (state == state_failed)
                                                       home.show_page(id.c_str(), kFailedPage);
                                                   else if (state == state_loaded)
                                                       home.show_depart_page_ex(ent_id_, true);
                                               });
}

}  // namespace qel::orgpane
