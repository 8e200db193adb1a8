#include "orgpane/node_enterprise.h"

#include <memory>
#include <uilib/button.h>
#include <uilib/gif.h>
#include <uilib/label.h>

#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iiment.h"
#include "orgpane/plugin_services.h"
#include "orgpane/reader_threads.h"
#include "orgpane/tree_enterprise.h"

namespace qel::orgpane {

namespace ev = kx::events;

namespace {

// Main-panel page types of an enterprise row's states.
constexpr int32_t kLoadingPage = 7, kFailedPage = 8;

// The enterprise record the reader hands to the UI thread: its reference goes with the last
// holder of the event's payload, whichever row (or none) takes it.
std::shared_ptr<glb::ienterprise_info> held_enterprise(glb::ienterprise_info* enterprise) {
    enterprise->add_ref();
    return std::shared_ptr<glb::ienterprise_info>(enterprise, [](glb::ienterprise_info* held) { held->release(); });
}

}  // namespace

CNodeEnterpriseUI::CNodeEnterpriseUI(uint32_t ent_id, bool highlight, const std::wstring& name)
    : ent_id_(ent_id), handlers_(orgpane_event_center()) {
    SetFixedHeight(34);
    GetCheckBox()->SetVisible(false);
    UiLib::COptionUI* icon = GetItemButton();
    icon->SetFixedWidth(34);
    icon->SetFixedHeight(34);
    icon->SetPadding({0, 0, 0, 0});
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
    loading_->SetBkImage(L"orgpane/ent_loading.gif");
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
    handlers_.add(ev::EVT_GET_ENT_FULL_SUCCESS, [this](UiLib::EventArgs& args) { on_enter_full_result(args); });
    handlers_.add(ev::EVT_GET_ENT_FULL_FAILED, [this](UiLib::EventArgs& args) { on_enter_full_result(args); });
    handlers_.add(ev::EVT_ORG_ENT_DATA_READY, [this](UiLib::EventArgs& args) { on_load_enter(args); });
}

CNodeEnterpriseUI::~CNodeEnterpriseUI() = default;

CTreeEnterpriseUI* CNodeEnterpriseUI::tree() const {
    return dynamic_cast<CTreeEnterpriseUI*>(GetTreeView());
}

std::wstring CNodeEnterpriseUI::name() const {
    return name_ ? std::wstring(name_->GetText().GetData()) : std::wstring();
}

void CNodeEnterpriseUI::set_name(const std::wstring& name) {
    if (name_) name_->SetText(name.c_str());
}

void CNodeEnterpriseUI::show_state(int32_t state) {
    state_ = state;
    GetItemButton()->SetForeImage(L"");
    GetFolderButton()->SetVisible(state == state_loaded);
    if (loading_) loading_->SetVisible(state == state_loading);
    if (warning_) warning_->SetVisible(state == state_failed);
    if (IsVisible()) ShowStatePage(state);
}

void CNodeEnterpriseUI::DonwloadEnterprise() {
    while (GetCountChild() > 0) GetTreeView() ? GetTreeView()->Remove(GetChildNode(0)) : Remove(GetChildNode(0));
    const bool asked = with_plugin<pub::IImEnt>(kx::module_ids::svcbridge,
                                                [this](pub::IImEnt& ents) { ents.GetEnterFull(ent_id_, 0); });
    if (!asked) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"CNodeEnterpriseUI::DonwloadEnterprise(): IImEnt null");
        return;
    }
    filled_ = false;
    show_state(state_loading);
}

void CNodeEnterpriseUI::on_enter_full_result(UiLib::EventArgs& args) {
    if (static_cast<uint32_t>(args.wParam) != ent_id_) return;
    if (args.id == static_cast<UiLib::UINT>(ev::EVT_GET_ENT_FULL_SUCCESS))
        ReloadAsync();
    else
        show_state(state_failed);
    if (CTreeEnterpriseUI* owner = tree()) owner->CheckLoadState();
}

void CNodeEnterpriseUI::ReloadAsync() {
    state_ = state_loading;
    filled_ = false;
    while (GetCountChild() > 0) GetTreeView() ? GetTreeView()->Remove(GetChildNode(0)) : Remove(GetChildNode(0));
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->enterprise_mgr) return;
    glb::ienterprise_mgr* ents = data->enterprise_mgr.get();
    const uint32_t id = ent_id_;
    start_reader([ents, id] {
        std::shared_ptr<glb::ienterprise_info> found;
        {
            ents->lock();
            kx::interface_lock guard(ents);
            if (glb::ienterprise_info* enterprise = ents->get_ent(id, false)) found = held_enterprise(enterprise);
        }
        if (found) orgpane_event_center().PostEvent(ev::EVT_ORG_ENT_DATA_READY, id, 0, found);
    });
}

void CNodeEnterpriseUI::on_load_enter(UiLib::EventArgs& args) {
    auto* enterprise = static_cast<glb::ienterprise_info*>(args.spParam1.get());
    if (static_cast<uint32_t>(args.wParam) != ent_id_ || !enterprise) return;
    kx::statebank_wrapper* data = services().global_data;
    bool has_root = false;
    std::wstring full_name;
    if (data && data->enterprise_mgr) {
        // SDK threads write the cache: the record is read under the manager's lock.
        glb::ienterprise_mgr* ents = data->enterprise_mgr.get();
        ents->lock();
        kx::interface_lock guard(ents);
        has_root = enterprise->get_dep_info(L"0", false) != nullptr;
        if (kx::istr* name = enterprise->get_full_name(); name && name->c_str()) full_name = name->c_str();
    }
    if (!has_root) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"void CNodeEnterpriseUI::OnLoadEnter(EventArgs & args) get_dep_info failed!");
        return;
    }
    if (!full_name.empty()) set_name(full_name);
    if (IsExpanded()) InitRootDepartment();
    show_state(state_loaded);
    if (CTreeEnterpriseUI* owner = tree()) owner->CheckLoadState();
}

void CNodeEnterpriseUI::InitRootDepartment() {
    // Department and member rows come with the directory's contents; until then an enterprise row
    // has no children.
    filled_ = true;
}

void CNodeEnterpriseUI::ShowStatePage(int32_t state) {
    UiLib::CTreeViewUI* view = GetTreeView();
    if (!view || view->GetItemAt(view->GetCurSel()) != this) return;
    const std::wstring id = std::to_wstring(ent_id_);
    with_plugin<homeview::ihomeview_interface>(kx::module_ids::homeview, [&](homeview::ihomeview_interface& home) {
        if (state == state_loading)
            home.show_page(id.c_str(), kLoadingPage);
        else if (state == state_failed)
            home.show_page(id.c_str(), kFailedPage);
        else if (state == state_loaded)
            home.show_depart_page_ex(ent_id_, true);
    });
}

}  // namespace qel::orgpane
