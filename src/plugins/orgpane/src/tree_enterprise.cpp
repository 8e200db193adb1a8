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
#include "orgpane/node_enterprise.h"
#include "orgpane/plugin_services.h"

namespace qel::orgpane {

namespace ev = kx::events;
namespace result = parlo::service::result;

namespace {

constexpr UiLib::DWORD kMasterBackground = 0xffd9dbda;

// An enterprise's join time in the cache (0 when not cached), read under the manager's lock.
uint32_t join_time_of(uint32_t ent_id) {
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->enterprise_mgr) return 0;
    glb::ienterprise_mgr* ents = data->enterprise_mgr.get();
    ents->lock();
    kx::interface_lock guard(ents);
    glb::ienterprise_info* enterprise = ents->get_ent(ent_id, false);
    return enterprise ? static_cast<uint32_t>(enterprise->get_join_time()) : 0;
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
    handlers_.add(ev::EVT_GET_USER_ENTS_SUCCESS, [this](UiLib::EventArgs& args) { on_ent_list(args); });
    handlers_.add(ev::EVT_GET_USER_ENTS_FAILED, [this](UiLib::EventArgs& args) { on_ent_list(args); });
    handlers_.add(ev::EVT_MASTER_ENT_CHANGED, [this](UiLib::EventArgs& args) { on_master_changed(args); });
    handlers_.add(ev::WM_GLB_IM2UI_IM_REG_RET, [this](UiLib::EventArgs& args) { on_login_result(args); });
    handlers_.add(ev::WM_GLB_SVCBRIDGE_GET_ENT_INFO_SUCCESS, [this](UiLib::EventArgs& args) { on_ent_info(args); });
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
    const auto* list = payload ? static_cast<const result::UserEntersResult*>(payload->shared1.get()) : nullptr;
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

CNodeEnterpriseUI* CTreeEnterpriseUI::AddEnterprise(uint32_t ent_id, const std::wstring& name, bool highlight) {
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
    with_plugin<homeview::ihomeview_interface>(kx::module_ids::homeview, [](homeview::ihomeview_interface& home) {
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
    const auto* info = payload ? static_cast<const result::EnterInfoResult*>(payload->shared1.get()) : nullptr;
    if (!info) {
        QEL_LOG_INFO(L"CTreeEnterpriseUI::OnEventGetEntInfo(): lpParam null");
        return;
    }
    if (CNodeEnterpriseUI* row = FindEnterprise(info->result.enterId)) {
        row->set_name(info->result.enterName);
    } else if (CNodeEnterpriseUI* added = AddEnterprise(info->result.enterId, info->result.enterName, false)) {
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
    if (dynamic_cast<CNodeEnterpriseUI*>(row)) SetItemExpand(!row->IsExpanded(), row);
    ShowNodePage(row);
    return false;
}

bool CTreeEnterpriseUI::OnDBClickItem(void*) {
    // Enterprise rows do nothing on a double click; member rows come with the directory's contents.
    return false;
}

bool CTreeEnterpriseUI::OnFolderChanged(void* param) {
    CTreeViewUI::OnFolderChanged(param);
    auto* msg = static_cast<UiLib::TNotifyUI*>(param);
    auto* row = msg ? dynamic_cast<CNodeEnterpriseUI*>(msg->pSender) : nullptr;
    if (!row || !row->IsExpanded()) return false;
    row->InitRootDepartment();
    for (const auto& [id, other] : rows_)
        if (other != row && other->IsExpanded()) SetItemExpand(false, other);
    return false;
}

void CTreeEnterpriseUI::ShowNodePage(UiLib::CTreeNodeUI* row) {
    if (auto* enterprise = dynamic_cast<CNodeEnterpriseUI*>(row)) enterprise->ShowStatePage(enterprise->load_state());
}

void CTreeEnterpriseUI::ShowDepartment(uint32_t ent_id, const std::wstring&) {
    CNodeEnterpriseUI* row = FindEnterprise(ent_id);
    if (!row) return;
    SetItemExpand(true, row);
    SelectItem(GetItemIndex(row));
}

}  // namespace qel::orgpane
