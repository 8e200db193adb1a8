#include "popkit/enterprise_selector_dlg.h"

#include <uilib/label.h>
#include <uilib/list.h>

#include "interface/directory_interface.h"
#include "interface/istr.h"
#include "popkit/modal_window.h"
#include "popkit/plugin_services.h"

namespace qel::popkit {

namespace {

constexpr int kRowHeight = 32;

}  // namespace

uint32_t EnterpriseSelectorDlg::run(UiLib::HWND parent, const std::list<uint32_t>& ent_ids, int mode) {
    if (&ent_ids != &ent_ids_) ent_ids_ = ent_ids;
    mode_ = mode;
    return run_modal(*this, parent, L" ");
}

UiLib::CDuiString EnterpriseSelectorDlg::GetSkinFile() {
    return L"popkit/dlg_enter_selector.xml";
}

const UiLib::CNotifyPump::MessageMap* EnterpriseSelectorDlg::GetMessageMap() const {
    static const MessageMap map{
        WindowImplBase::GetMessageMap(),
        {On(L"click", nullptr, &EnterpriseSelectorDlg::OnClick),
         On(L"itemdbclick", nullptr, &EnterpriseSelectorDlg::OnItemDbClick),
         On(L"itemselect", L"list_enterprise", &EnterpriseSelectorDlg::OnItemSelect)}};
    return &map;
}

void EnterpriseSelectorDlg::InitWindow() {
    list_ = dynamic_cast<UiLib::CListUI*>(m_PaintManager.FindControl(L"list_enterprise"));
    glb::ienterprise_mgr* ents = directory_manager();
    if (!list_ || !ents) return;
    ents->lock();
    kx::interface_lock hold(ents);
    if (!ent_ids_.empty()) {
        for (uint32_t id : ent_ids_) add_row(id, ents->get_ent(id, false));
    } else if (glb::ient_info_map* map = ents->get_map()) {
        for (map->move_first(); !map->is_end(); map->move_next()) add_row(map->key(), map->value());
    }
    const auto current = static_cast<uint32_t>(ents->get_master_ent());
    const auto join_time = [ents](uint32_t id) {
        glb::ienterprise_info* ent = ents->get_ent(id, false);
        return ent ? static_cast<uint32_t>(ent->get_join_time()) : 0u;
    };
    list_->SortItems([&](UiLib::CControlUI* a, UiLib::CControlUI* b) {
        const auto first = static_cast<uint32_t>(a->GetTag()), second = static_cast<uint32_t>(b->GetTag());
        if (first == current || second == current) return first == second ? 0 : first == current ? -1 : 1;
        const uint32_t a_time = join_time(first), b_time = join_time(second);
        return a_time < b_time ? -1 : a_time > b_time ? 1 : 0;
    });
    if (list_->GetCount() > 0) list_->SelectItem(0);
}

bool manages_enterprise(glb::ienterprise_info* ent) {
    kx::statebank_wrapper* data = services().global_data;
    if (!ent || !data) return false;
    const auto me = static_cast<uint32_t>(data->user_mgr.get_user_number());
    if (static_cast<uint32_t>(ent->get_user_create_number()) == me) return true;
    glb::iemployee_info* member = nullptr;
    if (!ent->get_member_info(me, &member, false) || !member) return false;
    const bool administers = member->get_identity() >= 1;
    member->release();
    return administers;
}

void EnterpriseSelectorDlg::add_row(uint32_t ent_id, glb::ienterprise_info* ent) {
    if (mode_ == 1 && !manages_enterprise(ent)) return;
    const std::wstring name =
        ent && ent->get_full_name() && ent->get_full_name()->c_str() ? ent->get_full_name()->c_str() : L"";
    auto* row = new UiLib::CListContainerElementUI;
    row->SetTag(ent_id);
    row->SetFixedHeight(kRowHeight);
    auto* label = new UiLib::CLabelUI;
    label->SetText(name.c_str());
    label->SetToolTip(name.c_str());
    label->SetTextPadding({12, 0, 12, 0});
    label->SetTextStyle(UiLib::DT_VCENTER | UiLib::DT_SINGLELINE | UiLib::DT_END_ELLIPSIS);
    label->SetMouseEnabled(false);
    row->Add(label);
    list_->Add(row);
}

void EnterpriseSelectorDlg::OnClick(UiLib::TNotifyUI& msg) {
    const UiLib::CDuiString& name = msg.pSender->GetName();
    if (name == L"btn_ok") {
        UiLib::CControlUI* row = list_ ? list_->GetItemAt(list_->GetCurSel()) : nullptr;
        Close(row ? static_cast<UiLib::UINT>(row->GetTag()) : 0);
    } else if (name == L"btnSysClose") {
        Close(0);
    }
}

void EnterpriseSelectorDlg::OnItemDbClick(UiLib::TNotifyUI& msg) {
    Close(static_cast<UiLib::UINT>(msg.pSender->GetTag()));
}

void EnterpriseSelectorDlg::OnItemSelect(UiLib::TNotifyUI&) {
    const UiLib::TListInfoUI* info = list_->GetListInfo();
    for (int i = 0; i < list_->GetCount(); ++i) {
        auto* row = dynamic_cast<UiLib::CListContainerElementUI*>(list_->GetItemAt(i));
        auto* label =
            row && row->GetCount() > 0 ? dynamic_cast<UiLib::CLabelUI*>(row->GetItemAt(0)) : nullptr;
        if (label) label->SetTextColor(row->IsSelected() ? info->dwSelectedTextColor : info->dwTextColor);
    }
}

}  // namespace qel::popkit
