/*
 * Holds the departments and members under one enterprise row and tells the tree's row index what
 * to redraw, insert or remove. A download is answered by an event that starts ReloadAsync; a
 * reader thread then looks up the cached record and posts it back, and on_load_enter fills the
 * root if the row is expanded. filled_ tells whether the root's children were read, state_ how far
 * the load has come. The event handlers and walks copy what they need from the cache under
 * directory_lock and touch the rows after releasing it. Membership changes patch single rows and
 * refresh the counts up the chain of parents.
 */
#include "orgpane/enterprise_node.h"

#include <algorithm>
#include <memory>
#include <set>
#include <uilib/dispatcher.h>
#include <vector>

#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/enter_info_result.h"
#include "interface/pub/iiment.h"
#include "orgpane/directory_rows.h"
#include "orgpane/plugin_services.h"
#include "orgpane/reader_threads.h"
#include "orgpane/tree_enterprise.h"

namespace qel::orgpane {

namespace ev = kx::events;
namespace result = parlo::service::result;

namespace {

// Id of the root department, which root_ stands for. Walks towards the parents end at it.
constexpr const wchar_t* kRoot = L"0";

// Main-panel page types of an enterprise row's states.
constexpr int32_t kLoadingPage = 7, kFailedPage = 8;

// The enterprise record the reader hands to the UI thread: its reference goes with the last
// holder of the event's payload, whichever row (or none) takes it.
std::shared_ptr<glb::ienterprise_info> held_enterprise(glb::ienterprise_info* enterprise) {
    // The reference taken here is given back by the deleter, which calls release() instead of
    // delete.
    enterprise->add_ref();
    return std::shared_ptr<glb::ienterprise_info>(enterprise,
                                                  [](glb::ienterprise_info* held) { held->release(); });
}

}  // namespace


// The event center serves all enterprise rows, so each handler first compares wParam with ent_id_
// and ignores the others' events. The handlers capture this, so handlers_ must not outlive the
// node.
enterprise_node::enterprise_node(CTreeEnterpriseUI& tree, uint32_t ent_id, bool highlight, const std::wstring& name)
    : tree_(tree), ent_id_(ent_id), name_(name), highlight_(highlight), handlers_(orgpane_event_center()) {
    root_.enterprise = this;
    root_.ent_id = ent_id;
    root_.id = kRoot;
    root_.name = name;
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

enterprise_node::~enterprise_node() = default;

void enterprise_node::set_name(const std::wstring& name) {
    name_ = name;
    tree_.rows().row_changed(root_);
}

void enterprise_node::set_highlight(bool highlight) {
    highlight_ = highlight;
    tree_.rows().row_changed(root_);
}

void enterprise_node::show_state(int32_t state) {
    state_ = state;
    tree_.rows().row_changed(root_);
    ShowStatePage(state);
}

// The loaded flags are reset together with the rows, so that the next load reads both lists again
// instead of taking the empty ones for complete.
void enterprise_node::clear_children() {
    root_.departments.clear();
    root_.members.clear();
    root_.departments_loaded = false;
    root_.members_loaded = false;
    tree_.rows().children_changed(root_);
}

// Drops the rows and asks the service for the full record. The answer comes later as an event to
// on_enter_full_result; the loading state is shown only if the plugin could be asked.
void enterprise_node::DonwloadEnterprise() {
    clear_children();
    const bool asked = with_plugin<pub::IImEnt>(kx::module_ids::svcbridge,
                                                [this](pub::IImEnt& ents) { ents.GetEnterFull(ent_id_, 0); });
    if (!asked) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"enterprise_node::DonwloadEnterprise(): IImEnt null");
        return;
    }
    filled_ = false;
    show_state(state_loading);
}

void enterprise_node::on_enter_full_result(UiLib::EventArgs& args) {
    if (static_cast<uint32_t>(args.wParam) != ent_id_) return;
    // Both outcomes arrive here and the event id tells them apart. Success does not yet mean
    // loaded: the record still has to be read from the cache, and on_load_enter sets that state.
    if (args.id == static_cast<UiLib::UINT>(ev::EVT_GET_ENT_FULL_SUCCESS))
        ReloadAsync();
    else
        show_state(state_failed);
    tree_.CheckLoadState();
}

// Starts over from the cache without asking the service. A path waiting to be expanded is dropped
// along with the rows. state_ is set directly, not through show_state(), so the main panel does
// not switch to the loading page.
void enterprise_node::ReloadAsync() {
    state_ = state_loading;
    filled_ = false;
    path_.clear();
    clear_children();
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->enterprise_mgr) return;
    glb::ienterprise_mgr* ents = data->enterprise_mgr.get();
    const uint32_t id = ent_id_;
    // The reader captures the manager pointer and the id by value, never this, because the row may
    // be destroyed while the thread runs.
    start_reader([ents, id] {
        std::shared_ptr<glb::ienterprise_info> found;
        {
            ents->lock();
            kx::interface_lock guard(ents);
            if (glb::ienterprise_info* enterprise = ents->get_ent(id, false))
                found = held_enterprise(enterprise);
        }
        // The result goes back through the event queue, as rows may only be changed on the UI
        // thread. An enterprise that is not cached posts nothing.
        if (found) orgpane_event_center().PostEvent(ev::EVT_ORG_ENT_DATA_READY, id, 0, found);
    });
}

void enterprise_node::on_load_enter(UiLib::EventArgs& args) {
    // spParam1 shares ownership of the record, so the raw pointer stays valid for the length of
    // this handler.
    auto* enterprise = static_cast<glb::ienterprise_info*>(args.spParam1.get());
    if (static_cast<uint32_t>(args.wParam) != ent_id_ || !enterprise) return;
    bool has_root = false;
    std::wstring full_name;
    {
        // SDK threads write the cache: the record is read under the manager's lock.
        directory_lock directory;
        if (directory.manager()) {
            // A record without its root department is incomplete. The test and the copy of the
            // name are done under the lock, and only the copies are used after it.
            has_root = enterprise->get_dep_info(kRoot, false) != nullptr;
            full_name = kx::istr_text(enterprise->get_full_name());
        }
    }
    if (!has_root) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG,
                L"void enterprise_node::OnLoadEnter(EventArgs & args) get_dep_info failed!");
        return;
    }
    // An empty full name leaves the name the row already has.
    if (!full_name.empty()) name_ = full_name;
    // A collapsed row is not filled now: filled_ stays false, so a later InitRootDepartment() call
    // does the work.
    if (IsExpanded()) InitRootDepartment();
    show_state(state_loaded);
    tree_.CheckLoadState();
}

// Fills the root's departments and members once. Further calls return at once until ReloadAsync()
// or DonwloadEnterprise() clears filled_.
void enterprise_node::InitRootDepartment() {
    if (filled_) return;
    bool has_root = false;
    {
        directory_lock directory;
        glb::ienterprise_info* enterprise = directory.enterprise(ent_id_);
        if (!enterprise) {
            QEL_LOG(QEL_BUG | QEL_LM_BUG, L"void enterprise_node::InitRootDepartment() pEntInfo is null!");
            return;
        }
        has_root = enterprise->get_dep_info(kRoot, false) != nullptr;
    }
    if (!has_root) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"void enterprise_node::InitRootDepartment() pRootDep is null!");
        // The cached enterprise is incomplete: fetched again, once the lock is released.
        DonwloadEnterprise();
        return;
    }
    // filled_ is set only after the reload, so the early returns above leave the row open to
    // another try.
    root_.reload();
    filled_ = true;
    tree_.rows().children_changed(root_);
}

// Handles the answer to a department query. A department that already has a row is refreshed from
// the cache, not from the answer; an unknown one is added under its parent's row. If the parent
// has no row either, the answer is only logged.
void enterprise_node::OnEventGetDepartInfo(UiLib::EventArgs& args) {
    if (static_cast<uint32_t>(args.wParam) != ent_id_) return;
    auto* payload = static_cast<kx::event_param*>(args.lpParam);
    const auto* answer =
        payload ? static_cast<const result::DepartmentInfoResult*>(payload->shared1.get()) : nullptr;
    if (!answer) {
        QEL_LOG_INFO(L"enterprise_node::OnEventGetDepartInfo(): lpParam null");
        return;
    }
    const parlo::types::DepartmentInfo& record = answer->result;
    if (department_node* shown = record.deptId == kRoot ? nullptr : FindDepartment(record.deptId)) {
        // The row is redrawn only if the refresh succeeded.
        if (shown->refresh_name_and_count(false)) tree_.rows().row_changed(*shown);
    } else if (department_node* parent = FindDepartment(record.parentId)) {
        // A department not loaded yet keeps it: its load adds the others beside it.
        parent->add_department(record.deptId, record.deptName, static_cast<int32_t>(record.sortNo), 0);
        tree_.rows().children_changed(*parent);
    } else {
        QEL_LOG_INFO(
            L"enterprise_node::OnEventGetDepartInfo(): ent[%u], parentDep[%ls], dep[%ls], parentNode is not "
            L"exist",
            ent_id_, record.parentId.c_str(), record.deptId.c_str());
    }
}

void enterprise_node::OnDepartInfoChange(UiLib::EventArgs& args) {
    if (static_cast<uint32_t>(args.wParam) != ent_id_) return;
    auto* text = reinterpret_cast<kx::istr*>(args.lParam);
    // The id is copied out of the event's string, and a null string becomes an empty id.
    const std::wstring depart_id = text && text->c_str() ? text->c_str() : L"";
    if (department_node* row = depart_id == kRoot ? nullptr : FindDepartment(depart_id)) {
        if (row->refresh_name_and_count(false)) tree_.rows().row_changed(*row);
        return;
    }
    QEL_LOG_INFO(L"enterprise_node::OnDepartInfoChange(EventArgs& args) nEndId=%d, isDepId=%ls not found!",
                 static_cast<int32_t>(ent_id_), depart_id.c_str());
}

// Adds a row only where the department's members are already loaded; otherwise a later load picks
// the member up from the cache. The counts are refreshed in both cases, since a department shows
// its count even while it is closed.
void enterprise_node::JoinDepart(const parlo::types::DeptMemberInfo* member) {
    if (!member) {
        QEL_LOG_INFO(L"enterprise_node::JoinDepart: param invalid");
        return;
    }
    // Until the root is filled no department is looked up, and the null result sends the count
    // update through the cache instead.
    department_node* department = filled_ ? FindDepartment(member->deptId) : nullptr;
    if (department && department->members_loaded) {
        // Named by the id until the member's card arrives.
        const int place = department->add_member({member->userNumber,
                                                   std::to_wstring(static_cast<int32_t>(member->userNumber)),
                                                   member->position, static_cast<int32_t>(member->sortNo)});
        tree_.rows().member_inserted(*department, place);
    } else {
        QEL_LOG_INFO(L"enterprise_node::JoinDepart(): ent[%u], user[%d], depNode[%ls] is not loaded", ent_id_,
                     static_cast<int32_t>(member->userNumber), member->deptId.c_str());
    }
    membership_counted(department, member->deptId);
}

void enterprise_node::LeaveDepart(const parlo::types::DeptMemberInfo* member) {
    if (!member) {
        QEL_LOG_INFO(L"enterprise_node::LeaveDepart: param invalid");
        return;
    }
    department_node* department = filled_ ? FindDepartment(member->deptId) : nullptr;
    // The member is taken out of the department first, and the place it had tells the row index
    // which row to drop.
    if (department) tree_.rows().member_removed(*department, department->remove_member(member->userNumber));
    if (!department)
        QEL_LOG_INFO(L"enterprise_node::LeaveDepart(): ent[%u], user[%d], depNode[%ls] is not exist", ent_id_,
                     static_cast<int32_t>(member->userNumber), member->deptId.c_str());
    membership_counted(department, member->deptId);
}

// Refreshes the counts after a join or a leave. With a row at hand the walk follows the rows'
// parents; without one, the cache is used to find the nearest ancestor that has a row. The root is
// left out, as its row is not part of the count updates.
void enterprise_node::membership_counted(department_node* department, const std::wstring& depart_id) {
    if (depart_id == kRoot) return;
    if (department)
        UpdateDepartMemberCount(*department);
    else
        UpdateParentDepartMemberCount(depart_id);
}

// Applies a new order by loading again: the root restarts the whole background load, another
// department reloads just itself, and one without a row needs nothing, as it is read in the new
// order when it is loaded.
void enterprise_node::SortDepts(const wchar_t* depart_id) {
    if (!depart_id || !*depart_id) {
        QEL_LOG_INFO(L"enterprise_node::SortDepts(): param invalid");
        return;
    }
    if (std::wstring(depart_id) == kRoot) {
        ReloadAsync();
    } else if (department_node* row = FindDepartment(depart_id)) {
        row->reload();
        tree_.rows().children_changed(*row);
    }
}

void enterprise_node::SortDeptMembers(const wchar_t* depart_id) {
    // Members are put in their new order by the same reload as the departments.
    SortDepts(depart_id);
}

// Refreshes this department and each ancestor below the root. For a department A inside B, with B
// directly under the root, that is A, then B, and the loop ends at the root.
void enterprise_node::UpdateDepartMemberCount(department_node& department) {
    for (department_node* at = &department; at && !at->is_root(); at = at->parent) {
        at->refresh_name_and_count(true);
        tree_.rows().row_changed(*at);
    }
}

// Used when the changed department has no row. Suppose 31 has no row and its parent 12 has one:
// the first pass reads parent 12, finds its row, refreshes it with its ancestors and returns. Had
// the parent been the root, the loop would end with no count refreshed.
void enterprise_node::UpdateParentDepartMemberCount(const std::wstring& depart_id) {
    // Each department is asked once: a parent-id loop from the service ends the walk.
    std::set<std::wstring> asked;
    for (std::wstring id = depart_id; id != kRoot && asked.insert(id).second;) {
        std::wstring parent_id;
        {
            // The lock is taken anew for each step and released before the rows are searched and
            // refreshed.
            directory_lock directory;
            glb::ienterprise_info* enterprise = directory.enterprise(ent_id_);
            glb::idepart_info* department =
                enterprise ? enterprise->get_dep_info(id.c_str(), false) : nullptr;
            if (!enterprise) {
                QEL_LOG_INFO(L"enterprise_node::UpdateParentDepartMemberCount(): ent[%u] is not exist", ent_id_);
                return;
            }
            if (!department) {
                QEL_LOG_INFO(
                    L"enterprise_node::UpdateParentDepartMemberCount(): ent[%u], dep[%ls] is not exist",
                    ent_id_, id.c_str());
                return;
            }
            // Copied while the lock is held, because the text belongs to the cached record.
            parent_id = department->get_parent_id() ? department->get_parent_id() : L"";
        }
        if (department_node* parent = parent_id == kRoot ? nullptr : FindDepartment(parent_id)) {
            UpdateDepartMemberCount(*parent);
            return;
        }
        id = parent_id;
    }
}

void enterprise_node::ModifyMember(const std::wstring& depart_id, const wchar_t* user_id) {
    department_node* department = FindDepartment(depart_id);
    if (!department) {
        QEL_LOG_INFO(L"enterprise_node::ModifyMember(): depart[%ls] is not exist", depart_id.c_str());
        return;
    }
    const auto id = static_cast<uint32_t>(user_id ? std::wcstoul(user_id, nullptr, 10) : 0);
    if (department->member_index(id) < 0)
        QEL_LOG_INFO(L"enterprise_node::ModifyMember(): member[%ls] is not exist", user_id ? user_id : L"");
}

void enterprise_node::DelDepart(const wchar_t* depart_id) {
    if (!depart_id || !*depart_id) {
        QEL_LOG_INFO(L"enterprise_node::DelDepart(): fail, depiId is empty");
        return;
    }
    // The root itself cannot be deleted, so a row found here has a parent and row->parent needs no
    // null check.
    department_node* row = std::wstring(depart_id) == kRoot ? nullptr : FindDepartment(depart_id);
    if (!row) return;
    department_node* parent = row->parent;
    // The removed row must not be used after this call, which is why its parent was fetched
    // beforehand.
    if (parent->remove_department(*row)) tree_.rows().children_changed(*parent);
}

// Returns the match met first, or null. The walk has no early exit, so the test on found keeps
// later matches from replacing it. The pointer is good only until the rows are reloaded or
// removed.
department_node* enterprise_node::FindDepartment(const std::wstring& depart_id) {
    department_node* found = nullptr;
    each_department(root_, [&](department_node& at) {
        if (!found && at.id == depart_id) found = &at;
    });
    return found;
}

void enterprise_node::RemoveMemberRows(uint32_t user_id) {
    // One user can belong to several departments. They are collected first, so that no member list
    // changes while the walk is still going through the departments.
    std::vector<department_node*> held;
    each_department(root_, [&](department_node& at) {
        if (at.member_index(user_id) >= 0) held.push_back(&at);
    });
    for (department_node* department : held) {
        tree_.rows().member_removed(*department, department->remove_member(user_id));
        if (!department->is_root()) UpdateDepartMemberCount(*department);
    }
}

// Builds the chain of ids from the topmost department down to the wanted one and expands it in a
// posted task. For 31 inside 12 under the root, path_ becomes {31} and then {12, 31}; the root's
// own id is not stored.
void enterprise_node::ExpandToDepartment(const std::wstring& depart_id) {
    path_.clear();
    {
        directory_lock directory;
        std::set<std::wstring> seen;
        // An id met a second time ends the walk, so a loop among the parent ids cannot keep it
        // going.
        for (std::wstring id = depart_id; id != kRoot && seen.insert(id).second;) {
            path_.push_front(id);
            glb::idepart_info* record = nullptr;
            if (!directory.manager() ||
                !directory.manager()->get_depart_info_2(ent_id_, id.c_str(), &record, false) || !record)
                break;
            // The parent id is copied before release() gives back the reference that
            // get_depart_info_2 handed out.
            id = record->get_parent_id() ? record->get_parent_id() : L"";
            record->release();
        }
    }
    if (path_.empty()) return;
    // The task may run after this row is destroyed. alive_ goes with the row, so an expired
    // pointer tells the task not to touch this.
    std::weak_ptr<int> alive = alive_;
    UiLib::Dispatcher::Post([this, alive] {
        if (!alive.expired()) expand_path();
    });
}

// Opens and selects the path row by row. Only the first id is searched for in the whole tree; each
// following one is looked up among the children of the row just expanded, and the walk stops at
// the first that is not there.
void enterprise_node::expand_path() {
    if (path_.empty()) return;
    auto next = path_.begin();
    department_node* row = FindDepartment(*next);
    while (row) {
        // Expanding comes before the lookup of the next id, which needs this row's children.
        tree_.expand(*row, true);
        tree_.SelectItem(tree_.rows().index_of(*row), true);
        const std::wstring id = row->id;
        std::weak_ptr<int> alive = alive_;
        // Scrolling is posted for later, so the row is found again by its id: the pointer held now
        // may be gone by then.
        UiLib::Dispatcher::Post([this, alive, id] {
            if (alive.expired()) return;
            if (department_node* shown = FindDepartment(id)) tree_.EnsureVisible(tree_.rows().index_of(*shown));
        });
        if (++next == path_.end()) break;
        row = row->child_department(*next);
    }
}

// Changes the main panel only while this enterprise's row is the selected one, so a load that ends
// in the background does not replace the page the user is looking at. A negative index means that
// the root has no row at present.
void enterprise_node::ShowStatePage(int32_t state) {
    const int at = tree_.rows().index_of(root_);
    if (at < 0 || tree_.GetCurSel() != at) return;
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
