#include "orgpane/tree_enterprise.h"

#include <uilib/event_center.h>
#include <uilib/notify.h>

#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/enter_info_result.h"
#include "interface/pub/iiment.h"
#include "interface/talkpane_interface.h"
#include "orgpane/department_node.h"
#include "orgpane/dlg_impl.h"
#include "orgpane/enterprise_node.h"
#include "orgpane/plugin_services.h"

namespace qel::orgpane {

namespace ev = kx::events;
namespace result = parlo::service::result;

namespace {

// An enterprise's join time in the cache (0 when not cached), read under the manager's lock.
uint32_t join_time_of(uint32_t ent_id) {
    directory_lock directory;
    glb::ienterprise_info* enterprise = directory.enterprise(ent_id);
    return enterprise ? static_cast<uint32_t>(enterprise->get_join_time()) : 0;
}

// The department id text an event carries as its first payload object.
const wchar_t* event_text(const UiLib::EventArgs& args) {
    auto* payload = static_cast<kx::event_param*>(args.lpParam);
    auto* text = payload ? dynamic_cast<kx::istr*>(payload->obj1) : nullptr;
    return text ? text->c_str() : nullptr;
}

uint32_t master_ent() {
    kx::statebank_wrapper* data = services().global_data;
    return data && data->enterprise_mgr ? static_cast<uint32_t>(data->enterprise_mgr->get_master_ent()) : 0;
}

}  // namespace

CTreeEnterpriseUI::CTreeEnterpriseUI()
    : rows_(std::make_unique<directory_rows>(*this)), handlers_(orgpane_event_center()) {}

CTreeEnterpriseUI::~CTreeEnterpriseUI() {
    // The list lets its row controls go before the rows they show.
    rows_.reset();
    enterprises_.clear();
}

void CTreeEnterpriseUI::DoInit() {
    CTreeViewUI::DoInit();
    handlers_.add(ev::EVT_GET_USER_ENTS_SUCCESS, [this](UiLib::EventArgs& args) { on_ent_list(args); });
    handlers_.add(ev::EVT_GET_USER_ENTS_FAILED, [this](UiLib::EventArgs& args) { on_ent_list(args); });
    handlers_.add(ev::EVT_MASTER_ENT_CHANGED, [this](UiLib::EventArgs& args) { on_master_changed(args); });
    handlers_.add(ev::WM_GLB_IM2UI_IM_REG_RET, [this](UiLib::EventArgs& args) { on_login_result(args); });
    handlers_.add(ev::WM_GLB_SVCBRIDGE_GET_ENT_INFO_SUCCESS,
                  [this](UiLib::EventArgs& args) { on_ent_info(args); });
    handlers_.add(ev::EVT_MY_FACE_CHANGED, [this](UiLib::EventArgs& args) { OnFaceChanged(args); });
    handlers_.add(ev::EVT_USER_FACE_CHANGED, [this](UiLib::EventArgs& args) { OnFaceChanged(args); });
    handlers_.add(ev::EVT_USER_STATUS_UPDATE, [this](UiLib::EventArgs& args) { OnStatusUpdate(args); });
    on_department_event(ev::EVT_ENT_DEPT_REMOVED, L"CTreeEnterpriseUI::OnEventDepDel(): lpParam null",
                        &enterprise_node::DelDepart);
    on_department_event(ev::EVT_ENT_DEPT_SORT_UPDATE, L"CTreeEnterpriseUI::OnEventDeptsSort(): lpParam null",
                        &enterprise_node::SortDepts);
    on_department_event(ev::EVT_ENT_DEPT_MEMBER_SORT_UPDATE,
                        L"CTreeEnterpriseUI::OnEventDeptMembersSortUpdate(): lpParam null",
                        &enterprise_node::SortDeptMembers);
    on_membership_event(
        ev::EVT_ENT_DEPT_MEMBER_ADDED, L"CTreeEnterpriseUI::OnEventDeptMemberAdd(): entNode[%u] is not exist",
        L"CTreeEnterpriseUI::OnEventDeptMemberAdd(): lpParam null", &enterprise_node::JoinDepart);
    on_membership_event(ev::EVT_ENT_DEPT_MEMBER_REMOVED,
                        L"CTreeEnterpriseUI::OnEventDeptMemberRemove(): entNode[%u] is not exist",
                        L"CTreeEnterpriseUI::OnEventDeptMemberRemove(): lpParam null",
                        &enterprise_node::LeaveDepart);
    handlers_.add(ev::EVT_ENT_DEPT_MEMBER_INFO_MODIFIED,
                  [this](UiLib::EventArgs& args) { OnEventDeptMemberInfoModify(args); });
    // The user events bind again the user's rows in view: a row reads the user's records when
    // it is bound.
    handlers_.add(ev::EVT_GET_ENT_USER_INFO_RESULT, [this](UiLib::EventArgs& args) { on_member_card(args); });
    handlers_.add(ev::EVT_CONTACT_INFO_CHANGED, [this](UiLib::EventArgs& args) {
        const auto user_id = static_cast<uint32_t>(args.wParam);
        // The record names the picture now.
        rows_->drop_face(user_id);
        rows_->user_changed(user_id);
    });
    handlers_.add(ev::EVT_USER_INFO_CHANGED, [this](UiLib::EventArgs&) {
        const uint32_t own = own_user_id();
        if (own == 0) return;
        rows_->drop_face(own);
        rows_->user_changed(own);
    });
}

void CTreeEnterpriseUI::on_member_card(UiLib::EventArgs& args) {
    const auto ent_id = static_cast<uint32_t>(args.wParam);
    const auto user_id = static_cast<uint32_t>(args.lParam);
    auto* payload = static_cast<kx::event_param*>(args.lpParam);
    const auto* card =
        payload ? static_cast<const result::EnterUserInfoResult*>(payload->shared1.get()) : nullptr;
    if (!card) {
        QEL_LOG_INFO(L"CTreeEnterpriseUI::on_member_card(): lpParam null");
        return;
    }
    if (!FindEnterprise(ent_id)) return;
    rows_->set_name(ent_id, user_id, card->result.realName);
    rows_->user_changed(user_id);
    QEL_LOG_INFO(L"CTreeEnterpriseUI::on_member_card(): user[%d], name[%ls]", static_cast<int32_t>(user_id),
                 card->result.realName.c_str());
}

enterprise_node* CTreeEnterpriseUI::event_enterprise(const UiLib::EventArgs& args) const {
    return FindEnterprise(static_cast<uint32_t>(args.wParam));
}

void CTreeEnterpriseUI::on_department_event(UiLib::UINT id, const wchar_t* missing_payload,
                                            void (enterprise_node::*apply)(const wchar_t*)) {
    handlers_.add(id, [this, missing_payload, apply](UiLib::EventArgs& args) {
        const wchar_t* depart_id = event_text(args);
        if (!depart_id) {
            QEL_LOG_INFO(missing_payload);
            return;
        }
        if (enterprise_node* row = event_enterprise(args)) (row->*apply)(depart_id);
    });
}

void CTreeEnterpriseUI::on_membership_event(
    UiLib::UINT id, const wchar_t* missing_row, const wchar_t* missing_payload,
    void (enterprise_node::*apply)(const parlo::types::DeptMemberInfo*)) {
    handlers_.add(id, [this, missing_row, missing_payload, apply](UiLib::EventArgs& args) {
        enterprise_node* row = event_enterprise(args);
        if (!row) {
            QEL_LOG_INFO(missing_row, static_cast<uint32_t>(args.wParam));
            return;
        }
        auto* payload = static_cast<kx::event_param*>(args.lpParam);
        const auto* member =
            payload ? static_cast<const parlo::types::DeptMemberInfo*>(payload->shared1.get()) : nullptr;
        if (!member) {
            QEL_LOG_INFO(missing_payload);
            return;
        }
        (row->*apply)(member);
    });
}

void CTreeEnterpriseUI::OnEventDeptMemberInfoModify(UiLib::EventArgs& args) {
    auto* payload = static_cast<kx::event_param*>(args.lpParam);
    auto* departs = payload ? dynamic_cast<kx::ivec_str*>(payload->obj1) : nullptr;
    auto* users = payload ? dynamic_cast<kx::ivec_str*>(payload->obj2) : nullptr;
    if (!departs || !users) {
        QEL_LOG_INFO(L"CTreeEnterpriseUI::OnEventDeptMemberInfoModify(): args.lpParam empty");
        return;
    }
    enterprise_node* row = event_enterprise(args);
    if (!row) {
        QEL_LOG_INFO(L"CTreeEnterpriseUI::OnEventDeptMemberInfoModify(): enter[%u] is not exist",
                     static_cast<uint32_t>(args.wParam));
        return;
    }
    departs->move_first();
    users->move_first();
    for (; !departs->is_end() && !users->is_end(); departs->move_next(), users->move_next()) {
        const wchar_t* depart_id = departs->get();
        row->ModifyMember(depart_id ? depart_id : L"", users->get());
    }
}

void CTreeEnterpriseUI::OnFaceChanged(UiLib::EventArgs& args) {
    auto* face = reinterpret_cast<kx::istr*>(args.lParam);
    if (!face) return;
    const uint32_t user_id = args.id == static_cast<UiLib::UINT>(ev::EVT_MY_FACE_CHANGED)
                                 ? own_user_id()
                                 : static_cast<uint32_t>(args.wParam);
    if (!face->c_str()) return;
    rows_->set_face(user_id, face->c_str());
    rows_->user_changed(user_id);
}

void CTreeEnterpriseUI::OnStatusUpdate(UiLib::EventArgs& args) {
    auto* users = reinterpret_cast<kx::ivec_uint32*>(args.wParam);
    kx::statebank_wrapper* data = services().global_data;
    if (!users || !data || !data->user_status_mgr) return;
    std::vector<uint32_t> changed;
    {
        users->lock();
        kx::interface_lock guard(users);
        changed.reserve(users->size());
        for (users->move_first(); !users->is_end(); users->move_next()) changed.push_back(users->get());
    }
    // A row reads its member's presence when bound: only the rows in view are bound again.
    for (const uint32_t user_id : changed) rows_->presence_reported(user_id);
    rows_->users_changed(changed);
}

void CTreeEnterpriseUI::show_page(int page) {
    if (owner_) owner_->ShowPage(page);
}

void CTreeEnterpriseUI::GetEntLst() {
    pub::IImEnt* ents = kx::query_module_as<pub::IImEnt>(services().host, kx::module_ids::svcbridge);
    if (!ents) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"void CTreeEnterpriseUI::GetEntLst() entOp is null!");
        return;
    }
    while (!enterprises_.empty()) RemoveEnterprise(enterprises_.begin()->first);
    // The rows are made anew for a sign-in: they show the presence the global data holds again.
    rows_->presence_known();
    show_page(dlg_impl::page_loading);
    ents->GetUserEnters(false);
    ents->release();
}

void CTreeEnterpriseUI::on_ent_list(UiLib::EventArgs& args) {
    if (args.id == static_cast<UiLib::UINT>(ev::EVT_GET_USER_ENTS_FAILED)) {
        show_page(dlg_impl::page_failed);
        return;
    }
    auto* payload = static_cast<kx::event_param*>(args.lpParam);
    const auto* list =
        payload ? static_cast<const result::UserEntersResult*>(payload->shared1.get()) : nullptr;
    if (!list) {
        QEL_LOG_INFO(L"CTreeEnterpriseUI::OnEventGetEntLst(): lpParam null");
        return;
    }
    if (list->result.empty()) {
        show_page(dlg_impl::page_empty);
        CheckLoadState();
        QEL_LOG_INFO(L"CTreeEnterpriseUI::OnEventGetEntLst(): no ent");
        return;
    }
    show_page(dlg_impl::page_tree);
    const auto master = static_cast<uint32_t>(args.wParam);
    for (const parlo::types::EnterInfo& entry : list->result) {
        enterprise_node* row = AddEnterprise(entry.enterId, entry.enterName, entry.enterId == master);
        if (!row) {
            QEL_LOG(QEL_BUG | QEL_LM_BUG, L"CTreeEnterpriseUI::OnEventGetEntLst(): pNodeEnter is null!");
            continue;
        }
        row->DonwloadEnterprise();
    }
    if (rows_->top_count() > 0) expand(*rows_->top(0), true);
}

enterprise_node* CTreeEnterpriseUI::AddEnterprise(uint32_t ent_id, const std::wstring& name, bool highlight) {
    if (ent_id == 0) return nullptr;
    const std::wstring shown = name.empty() ? std::to_wstring(ent_id) : name;
    if (enterprise_node* row = FindEnterprise(ent_id)) {
        row->set_name(shown);
        return row;
    }
    const int place = GetEnterpriseInsertIndex(ent_id);
    auto made = std::make_unique<enterprise_node>(*this, ent_id, highlight, shown);
    enterprise_node* row = made.get();
    enterprises_[ent_id] = std::move(made);
    rows_->insert_top(row->root(), place);
    return row;
}

int CTreeEnterpriseUI::GetEnterpriseInsertIndex(uint32_t ent_id) const {
    const uint32_t master = master_ent();
    if (ent_id == master) return 0;
    const uint32_t joined = join_time_of(ent_id);
    for (int i = 0; i < rows_->top_count(); ++i) {
        const uint32_t other = rows_->top(i)->ent_id;
        if (other == master) continue;
        if (joined <= join_time_of(other)) return i;
    }
    return rows_->top_count();
}

enterprise_node* CTreeEnterpriseUI::FindEnterprise(uint32_t ent_id) const {
    const auto found = enterprises_.find(ent_id);
    return found == enterprises_.end() ? nullptr : found->second.get();
}

void CTreeEnterpriseUI::RemoveEnterprise(uint32_t ent_id) {
    const auto found = enterprises_.find(ent_id);
    if (found == enterprises_.end()) return;
    const int selected = GetCurSel();
    // A selection on the enterprise's rows goes with them.
    rows_->remove_top(found->second->root());
    enterprises_.erase(found);
    if (selected >= 0 && GetCurSel() >= 0) return;
    with_plugin<homeview::ihomeview_interface>(kx::module_ids::homeview,
                                               [](homeview::ihomeview_interface& home) {
                                                   if (home.get_current_page() == 2) home.show_page(L"", 0);
                                               });
}

void CTreeEnterpriseUI::CheckLoadState() {
    for (const auto& [id, row] : enterprises_)
        if (row->load_state() == enterprise_node::state_loading) return;
    if (enterprises_.empty()) show_page(dlg_impl::page_empty);
    UiLib::EventCenter::GetInstance().PostEvent(ev::EVT_ENT_LIST_EMPTY, enterprises_.empty() ? 0 : 1, 0);
}

void CTreeEnterpriseUI::on_ent_info(UiLib::EventArgs& args) {
    auto* payload = static_cast<kx::event_param*>(args.lpParam);
    const auto* info =
        payload ? static_cast<const result::EnterInfoResult*>(payload->shared1.get()) : nullptr;
    if (!info) {
        QEL_LOG_INFO(L"CTreeEnterpriseUI::OnEventGetEntInfo(): lpParam null");
        return;
    }
    if (enterprise_node* row = FindEnterprise(info->result.enterId)) {
        row->set_name(info->result.enterName);
    } else if (enterprise_node* added = AddEnterprise(info->result.enterId, info->result.enterName, false)) {
        added->DonwloadEnterprise();
    }
    if (owner_ && owner_->GetCurrentPage() == dlg_impl::page_empty) show_page(dlg_impl::page_tree);
}

void CTreeEnterpriseUI::on_master_changed(UiLib::EventArgs& args) {
    const auto ent_id = static_cast<uint32_t>(args.wParam);
    enterprise_node* row = FindEnterprise(ent_id);
    if (!ent_id || !row) return;
    const std::wstring name = row->name();
    RemoveEnterprise(ent_id);
    enterprise_node* moved = AddEnterprise(ent_id, name, false);
    if (!moved) return;
    moved->ReloadAsync();
    SelectItem(rows_->index_of(moved->root()), true);
    for (const auto& [id, other] : enterprises_) other->set_highlight(other.get() == moved);
}

void CTreeEnterpriseUI::on_login_result(UiLib::EventArgs& args) {
    if ((args.wParam == 1 || args.wParam == 3) && args.lParam != 1) GetEntLst();
}

const directory_rows::shown_row* CTreeEnterpriseUI::row_of(void* param) const {
    auto* msg = static_cast<UiLib::TNotifyUI*>(param);
    return msg && msg->pSender ? rows_->row(GetItemIndex(msg->pSender)) : nullptr;
}

enterprise_node* CTreeEnterpriseUI::enterprise_of(UiLib::CControlUI* control) const {
    for (UiLib::CControlUI* at = control; at; at = at->GetParent()) {
        const directory_rows::shown_row* shown = rows_->row(GetItemIndex(at));
        if (shown && shown->member < 0 && shown->node->is_root()) return shown->node->enterprise;
        if (at == this) break;
    }
    return nullptr;
}

bool CTreeEnterpriseUI::OnClickItem(void* param) {
    CTreeViewUI::OnClickItem(param);
    const directory_rows::shown_row* shown = row_of(param);
    if (!shown) return false;
    int index = GetItemIndex(static_cast<UiLib::TNotifyUI*>(param)->pSender);
    if (shown->member < 0) {
        department_node& node = *shown->node;
        expand(node, !node.expanded, index);
        // An enterprise opened closes the others: the rows above it may have gone.
        index = rows_->index_of(node, index);
    }
    ShowNodePage(index);
    return false;
}

bool CTreeEnterpriseUI::OnDBClickItem(void* param) {
    const directory_rows::shown_row* shown = row_of(param);
    // Enterprise and department rows take no double click at all.
    if (!shown || shown->member < 0) return false;
    const uint32_t user_id = shown->node->members[static_cast<size_t>(shown->member)].user_id;
    const std::wstring id = std::to_wstring(static_cast<int32_t>(user_id));
    with_plugin<talkpane::talkpane_interface>(
        kx::module_ids::talkpane,
        [&id](talkpane::talkpane_interface& chat) { chat.OpenChat(e_single_chat, id.c_str(), 0, nullptr); });
    CTreeViewUI::OnDBClickItem(param);
    return false;
}

bool CTreeEnterpriseUI::OnFolderChanged(void* param) {
    CTreeViewUI::OnFolderChanged(param);
    if (rows_->binding()) return false;
    auto* msg = static_cast<UiLib::TNotifyUI*>(param);
    auto* control = msg ? dynamic_cast<UiLib::CTreeNodeUI*>(msg->pSender) : nullptr;
    const directory_rows::shown_row* shown = row_of(param);
    if (!control || !shown || shown->member >= 0) return false;
    expand(*shown->node, control->IsExpanded(), GetItemIndex(control));
    return false;
}

void CTreeEnterpriseUI::expand(department_node& node, bool expanded, int hint) {
    if (expanded && node.is_root()) {
        // One enterprise is open at a time.
        for (int i = 0; i < rows_->top_count(); ++i)
            if (rows_->top(i) != &node) rows_->set_expanded(*rows_->top(i), false);
        // While the enterprise is still loading, its data's arrival fills the expanded row.
        rows_->set_expanded(node, true);
        if (node.enterprise->load_state() != enterprise_node::state_loading) node.enterprise->InitRootDepartment();
        return;
    }
    if (expanded) node.load_children();
    rows_->set_expanded(node, expanded, hint);
}

void CTreeEnterpriseUI::ShowNodePage(int index) {
    const directory_rows::shown_row* shown = rows_->row(index);
    if (!shown) return;
    if (shown->member >= 0) {
        const uint32_t user_id = shown->node->members[static_cast<size_t>(shown->member)].user_id;
        const std::wstring id = std::to_wstring(static_cast<int32_t>(user_id));
        with_plugin<homeview::ihomeview_interface>(
            kx::module_ids::homeview, [&id](homeview::ihomeview_interface& home) { home.show_page(id.c_str(), 1); });
    } else if (shown->node->is_root()) {
        shown->node->enterprise->ShowStatePage(shown->node->enterprise->load_state());
    } else {
        const department_node& department = *shown->node;
        with_plugin<homeview::ihomeview_interface>(
            kx::module_ids::homeview, [&department](homeview::ihomeview_interface& home) {
                home.show_depart_page(department.ent_id, department.id.c_str(), true);
            });
    }
}

void CTreeEnterpriseUI::ShowDepartment(uint32_t ent_id, const std::wstring& depart_id) {
    enterprise_node* row = FindEnterprise(ent_id);
    if (!row) return;
    expand(row->root(), true);
    if (!depart_id.empty() && depart_id != L"0")
        row->ExpandToDepartment(depart_id);
    else
        SelectItem(rows_->index_of(row->root()));
}

}  // namespace qel::orgpane
