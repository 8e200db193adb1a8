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
#include "orgpane/dlg_impl.h"
#include "orgpane/node_department.h"
#include "orgpane/node_enterprise.h"
#include "orgpane/node_user.h"
#include "orgpane/plugin_services.h"

namespace qel::orgpane {

namespace ev = kx::events;
namespace result = parlo::service::result;

namespace {

constexpr UiLib::DWORD kMasterBackground = 0xffd9dbda;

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

CTreeEnterpriseUI::CTreeEnterpriseUI() : handlers_(orgpane_event_center()) {}

CTreeEnterpriseUI::~CTreeEnterpriseUI() = default;

void CTreeEnterpriseUI::DoInit() {
    CTreeViewUI::DoInit();
    // A department may hold thousands of members: a scroll step only moves the rows and lays out
    // those coming into view.
    GetList()->SetShiftKeptChildren(true);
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
                        &CNodeEnterpriseUI::DelDepart);
    on_department_event(ev::EVT_ENT_DEPT_SORT_UPDATE, L"CTreeEnterpriseUI::OnEventDeptsSort(): lpParam null",
                        &CNodeEnterpriseUI::SortDepts);
    on_department_event(ev::EVT_ENT_DEPT_MEMBER_SORT_UPDATE,
                        L"CTreeEnterpriseUI::OnEventDeptMembersSortUpdate(): lpParam null",
                        &CNodeEnterpriseUI::SortDeptMembers);
    on_membership_event(
        ev::EVT_ENT_DEPT_MEMBER_ADDED, L"CTreeEnterpriseUI::OnEventDeptMemberAdd(): entNode[%u] is not exist",
        L"CTreeEnterpriseUI::OnEventDeptMemberAdd(): lpParam null", &CNodeEnterpriseUI::JoinDepart);
    on_membership_event(ev::EVT_ENT_DEPT_MEMBER_REMOVED,
                        L"CTreeEnterpriseUI::OnEventDeptMemberRemove(): entNode[%u] is not exist",
                        L"CTreeEnterpriseUI::OnEventDeptMemberRemove(): lpParam null",
                        &CNodeEnterpriseUI::LeaveDepart);
    handlers_.add(ev::EVT_ENT_DEPT_MEMBER_INFO_MODIFIED,
                  [this](UiLib::EventArgs& args) { OnEventDeptMemberInfoModify(args); });
    // The user events reach the user's rows through the index (each row would otherwise listen
    // to every user's changes).
    handlers_.add(ev::EVT_GET_ENT_USER_INFO_RESULT, [this](UiLib::EventArgs& args) {
        members_.for_user(static_cast<uint32_t>(args.lParam),
                          [&](CNodeUserItemUI& row) { row.OnEventGetMemInfoChg(args); });
    });
    handlers_.add(ev::EVT_CONTACT_INFO_CHANGED, [this](UiLib::EventArgs& args) {
        members_.for_user(static_cast<uint32_t>(args.wParam),
                          [&](CNodeUserItemUI& row) { row.OnContactInfoChanged(args); });
    });
    handlers_.add(ev::EVT_USER_INFO_CHANGED, [this](UiLib::EventArgs& args) {
        members_.for_user(own_user_id(), [&](CNodeUserItemUI& row) { row.OnMyInfoChanged(args); });
    });
}

CNodeEnterpriseUI* CTreeEnterpriseUI::event_enterprise(const UiLib::EventArgs& args) const {
    return FindEnterprise(static_cast<uint32_t>(args.wParam));
}

void CTreeEnterpriseUI::on_department_event(UiLib::UINT id, const wchar_t* missing_payload,
                                            void (CNodeEnterpriseUI::*apply)(const wchar_t*)) {
    handlers_.add(id, [this, missing_payload, apply](UiLib::EventArgs& args) {
        const wchar_t* depart_id = event_text(args);
        if (!depart_id) {
            QEL_LOG_INFO(missing_payload);
            return;
        }
        if (CNodeEnterpriseUI* row = event_enterprise(args)) (row->*apply)(depart_id);
    });
}

void CTreeEnterpriseUI::on_membership_event(
    UiLib::UINT id, const wchar_t* missing_row, const wchar_t* missing_payload,
    void (CNodeEnterpriseUI::*apply)(const parlo::types::DeptMemberInfo*)) {
    handlers_.add(id, [this, missing_row, missing_payload, apply](UiLib::EventArgs& args) {
        CNodeEnterpriseUI* row = event_enterprise(args);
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
    CNodeEnterpriseUI* row = event_enterprise(args);
    if (!row) {
        QEL_LOG_INFO(L"CTreeEnterpriseUI::OnEventDeptMemberInfoModify(): enter[%u] is not exist",
                     static_cast<uint32_t>(args.wParam));
        return;
    }
    departs->move_first();
    users->move_first();
    for (; !departs->is_end() && !users->is_end(); departs->move_next(), users->move_next()) {
        const wchar_t* depart_id = departs->get();
        CNodeDepartmentUI* department = depart_id ? row->FindDepartment(depart_id) : nullptr;
        if (department)
            department->ModifyMember(users->get());
        else
            QEL_LOG_INFO(L"CTreeEnterpriseUI::OnEventDeptMemberInfoModify(): depart[%ls] is not exist",
                         depart_id ? depart_id : L"");
    }
}

void CTreeEnterpriseUI::OnFaceChanged(UiLib::EventArgs& args) {
    auto* face = reinterpret_cast<kx::istr*>(args.lParam);
    if (!face) return;
    const uint32_t user_id = args.id == static_cast<UiLib::UINT>(ev::EVT_MY_FACE_CHANGED)
                                 ? own_user_id()
                                 : static_cast<uint32_t>(args.wParam);
    const wchar_t* path = face->c_str();
    members_.for_user(user_id, [path](CNodeUserItemUI& row) { row.SetHeadImage(path); });
}

void CTreeEnterpriseUI::OnStatusUpdate(UiLib::EventArgs& args) {
    auto* users = reinterpret_cast<kx::ivec_uint32*>(args.wParam);
    kx::statebank_wrapper* data = services().global_data;
    if (!users || !data || !data->user_status_mgr) return;
    users->lock();
    kx::interface_lock guard(users);
    for (users->move_first(); !users->is_end(); users->move_next()) {
        const uint32_t user_id = users->get();
        int32_t presence = 4, device = 1;
        glb::iuser_status_info* status = nullptr;
        if (data->user_status_mgr->get_status_info(user_id, &status) && status) {
            presence = status->status;
            device = status->device;
            status->release();
        }
        members_.for_user(user_id, [&](CNodeUserItemUI& row) { row.SetStatus(presence, device); });
    }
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
    while (!rows_.empty()) RemoveEnterprise(rows_.begin()->first);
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
        CNodeEnterpriseUI* row = AddEnterprise(entry.enterId, entry.enterName, entry.enterId == master);
        if (!row) {
            QEL_LOG(QEL_BUG | QEL_LM_BUG, L"CTreeEnterpriseUI::OnEventGetEntLst(): pNodeEnter is null!");
            continue;
        }
        row->DonwloadEnterprise();
    }
    if (auto* first = dynamic_cast<UiLib::CTreeNodeUI*>(GetItemAt(0))) SetItemExpand(true, first);
}

CNodeEnterpriseUI* CTreeEnterpriseUI::AddEnterprise(uint32_t ent_id, const std::wstring& name,
                                                    bool highlight) {
    if (ent_id == 0) return nullptr;
    const std::wstring shown = name.empty() ? std::to_wstring(ent_id) : name;
    if (CNodeEnterpriseUI* row = FindEnterprise(ent_id)) {
        row->set_name(shown);
        return row;
    }
    auto* row = new CNodeEnterpriseUI(ent_id, highlight, shown);
    if (AddAt(static_cast<UiLib::CTreeNodeUI*>(row), GetEnterpriseInsertIndex(ent_id)) < 0) {
        delete row;
        return nullptr;
    }
    rows_[ent_id] = row;
    return row;
}

int CTreeEnterpriseUI::GetEnterpriseInsertIndex(uint32_t ent_id) const {
    const uint32_t master = master_ent();
    if (ent_id == master) return 0;
    const uint32_t joined = join_time_of(ent_id);
    for (int i = 0; i < GetCount(); ++i) {
        auto* row = dynamic_cast<CNodeEnterpriseUI*>(GetItemAt(i));
        if (!row || row->ent_id() == master) continue;
        if (joined <= join_time_of(row->ent_id())) return i;
    }
    return GetCount();
}

CNodeEnterpriseUI* CTreeEnterpriseUI::FindEnterprise(uint32_t ent_id) const {
    const auto found = rows_.find(ent_id);
    return found == rows_.end() ? nullptr : found->second;
}

void CTreeEnterpriseUI::RemoveEnterprise(uint32_t ent_id) {
    CNodeEnterpriseUI* row = FindEnterprise(ent_id);
    if (!row) return;
    UiLib::CControlUI* selected = GetItemAt(GetCurSel());
    rows_.erase(ent_id);
    Remove(row);
    if (selected && GetItemIndex(selected) >= 0 && selected != row) return;
    with_plugin<homeview::ihomeview_interface>(kx::module_ids::homeview,
                                               [](homeview::ihomeview_interface& home) {
                                                   if (home.get_current_page() == 2) home.show_page(L"", 0);
                                               });
}

void CTreeEnterpriseUI::CheckLoadState() {
    for (const auto& [id, row] : rows_)
        if (row->load_state() == CNodeEnterpriseUI::state_loading) return;
    if (rows_.empty()) show_page(dlg_impl::page_empty);
    UiLib::EventCenter::GetInstance().PostEvent(ev::EVT_ENT_LIST_EMPTY, rows_.empty() ? 0 : 1, 0);
}

void CTreeEnterpriseUI::on_ent_info(UiLib::EventArgs& args) {
    auto* payload = static_cast<kx::event_param*>(args.lpParam);
    const auto* info =
        payload ? static_cast<const result::EnterInfoResult*>(payload->shared1.get()) : nullptr;
    if (!info) {
        QEL_LOG_INFO(L"CTreeEnterpriseUI::OnEventGetEntInfo(): lpParam null");
        return;
    }
    if (CNodeEnterpriseUI* row = FindEnterprise(info->result.enterId)) {
        row->set_name(info->result.enterName);
    } else if (CNodeEnterpriseUI* added =
                   AddEnterprise(info->result.enterId, info->result.enterName, false)) {
        added->DonwloadEnterprise();
    }
    if (owner_ && owner_->GetCurrentPage() == dlg_impl::page_empty) show_page(dlg_impl::page_tree);
}

void CTreeEnterpriseUI::on_master_changed(UiLib::EventArgs& args) {
    const auto ent_id = static_cast<uint32_t>(args.wParam);
    CNodeEnterpriseUI* row = FindEnterprise(ent_id);
    if (!ent_id || !row) return;
    const std::wstring name = row->name();
    RemoveEnterprise(ent_id);
    CNodeEnterpriseUI* moved = AddEnterprise(ent_id, name, false);
    if (!moved) return;
    moved->ReloadAsync();
    SelectItem(GetItemIndex(moved), true);
    for (const auto& [id, other] : rows_) other->SetBkColor(other == moved ? kMasterBackground : 0);
}

void CTreeEnterpriseUI::on_login_result(UiLib::EventArgs& args) {
    if ((args.wParam == 1 || args.wParam == 3) && args.lParam != 1) GetEntLst();
}

bool CTreeEnterpriseUI::OnClickItem(void* param) {
    CTreeViewUI::OnClickItem(param);
    auto* msg = static_cast<UiLib::TNotifyUI*>(param);
    auto* row = msg ? dynamic_cast<UiLib::CTreeNodeUI*>(msg->pSender) : nullptr;
    if (!row) return false;
    if (dynamic_cast<CNodeEnterpriseUI*>(row) || dynamic_cast<CNodeDepartmentUI*>(row))
        SetItemExpand(!row->IsExpanded(), row);
    ShowNodePage(row);
    return false;
}

bool CTreeEnterpriseUI::OnDBClickItem(void* param) {
    auto* msg = static_cast<UiLib::TNotifyUI*>(param);
    auto* member = msg ? dynamic_cast<CNodeUserItemUI*>(msg->pSender) : nullptr;
    // Enterprise and department rows take no double click at all.
    if (!member) return false;
    const std::wstring id = std::to_wstring(static_cast<int32_t>(member->user_id()));
    with_plugin<talkpane::talkpane_interface>(
        kx::module_ids::talkpane,
        [&id](talkpane::talkpane_interface& chat) { chat.OpenChat(e_single_chat, id.c_str(), 0, nullptr); });
    CTreeViewUI::OnDBClickItem(param);
    return false;
}

bool CTreeEnterpriseUI::OnFolderChanged(void* param) {
    CTreeViewUI::OnFolderChanged(param);
    auto* msg = static_cast<UiLib::TNotifyUI*>(param);
    auto* node = msg ? dynamic_cast<UiLib::CTreeNodeUI*>(msg->pSender) : nullptr;
    if (!node || !node->IsExpanded()) return false;
    if (auto* department = dynamic_cast<CNodeDepartmentUI*>(node)) {
        department->LoadChildren();
        return false;
    }
    auto* row = dynamic_cast<CNodeEnterpriseUI*>(node);
    if (!row) return false;
    // While the enterprise is still loading, its data's arrival fills the expanded row.
    if (row->load_state() != CNodeEnterpriseUI::state_loading) row->InitRootDepartment();
    for (const auto& [id, other] : rows_)
        if (other != row && other->IsExpanded()) SetItemExpand(false, other);
    return false;
}

void CTreeEnterpriseUI::ShowNodePage(UiLib::CTreeNodeUI* row) {
    if (auto* enterprise = dynamic_cast<CNodeEnterpriseUI*>(row)) {
        enterprise->ShowStatePage(enterprise->load_state());
    } else if (auto* department = dynamic_cast<CNodeDepartmentUI*>(row)) {
        with_plugin<homeview::ihomeview_interface>(
            kx::module_ids::homeview, [department](homeview::ihomeview_interface& home) {
                home.show_depart_page(department->ent_id(), department->depart_id().c_str(), true);
            });
    } else if (auto* member = dynamic_cast<CNodeUserItemUI*>(row)) {
        const std::wstring id = std::to_wstring(static_cast<int32_t>(member->user_id()));
        with_plugin<homeview::ihomeview_interface>(
            kx::module_ids::homeview,
            [&id](homeview::ihomeview_interface& home) { home.show_page(id.c_str(), 1); });
    }
}

void CTreeEnterpriseUI::ShowDepartment(uint32_t ent_id, const std::wstring& depart_id) {
    CNodeEnterpriseUI* row = FindEnterprise(ent_id);
    if (!row) return;
    SetItemExpand(true, row);
    if (!depart_id.empty() && depart_id != L"0")
        row->ExpandToDepartment(depart_id);
    else
        SelectItem(GetItemIndex(row));
}

}  // namespace qel::orgpane
