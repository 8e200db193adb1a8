#include "popkit/tribe_choose_user_dlg.h"

#include <uilib/tab_layout.h>
#include <uilib/tree_view.h>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iimgroup.h"
#include "popkit/plugin_services.h"

namespace qel::popkit {

namespace {

namespace ev = kx::events;
constexpr UiLib::UINT kInfoEvents[] = {ev::EVT_GROUP_INFO_CHANGED, ev::EVT_GET_GROUP_INFO_RESULT};
constexpr UiLib::UINT kMemberEvents[] = {ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS,
                                         ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED};

glb::itribe_mgr* tribes() {
    kx::statebank_wrapper* data = services().global_data;
    return data && data->tribe_mgr ? data->tribe_mgr.get() : nullptr;
}

}  // namespace

TribeChooseUserDlg::TribeChooseUserDlg() {
    on_info_ = [this](UiLib::EventArgs& args) { on_group_info(args); };
    on_members_ = [this](UiLib::EventArgs& args) { on_group_members(args); };
}

TribeChooseUserDlg::~TribeChooseUserDlg() {
    for (UiLib::UINT id : kInfoEvents) module_event_center().RemoveEvent(id, &on_info_);
    for (UiLib::UINT id : kMemberEvents) module_event_center().RemoveEvent(id, &on_members_);
}

const UiLib::CNotifyPump::MessageMap* TribeChooseUserDlg::GetMessageMap() const {
    static const MessageMap map{ChooseUserDlgBase::GetMessageMap(),
                                {On(L"click", nullptr, &TribeChooseUserDlg::OnTribeClick)}};
    return &map;
}

void TribeChooseUserDlg::set_tribe(int32_t tribe_id) {
    tribe_id_ = static_cast<uint32_t>(tribe_id);
}

void TribeChooseUserDlg::show_status(int page) {
    if (auto* pages = find_as<UiLib::CTabLayoutUI>(L"tab_tribe_status")) pages->SelectItem(page);
}

pub::IImGroup* TribeChooseUserDlg::group_facade(const wchar_t* refusal) {
    if (auto* group = ask_module<pub::IImGroup>(kx::module_ids::svcbridge, pub::IImGroup::interface_name))
        return group;
    QEL_LOG(QEL_BUG | QEL_LM_ERROR, L"%ls", refusal);
    return nullptr;
}

void TribeChooseUserDlg::DoInitVirtualWnd() {
    ChooseUserDlgBase::DoInitVirtualWnd();
    for (UiLib::UINT id : kInfoEvents) module_event_center().RegisterEvent(id, &on_info_);
    for (UiLib::UINT id : kMemberEvents) module_event_center().RegisterEvent(id, &on_members_);
    glb::itribe_mgr* groups = tribes();
    if (tribe_id_ == 0 || !groups) return;
    bool cached = false, complete = false;
    {
        groups->lock();
        kx::interface_lock hold(groups);
        if (glb::itribe_info* tribe = groups->find_tribe(tribe_id_)) {
            cached = true;
            complete = tribe->get_full_flag() != 0;
        }
    }
    if (cached) show_status(complete ? status_tree : status_failed);
    show_option(L"opt_tribe", true);
    if (pub::IImGroup* group = group_facade(L"TribeChooseUserDlg::init_tribe_tree query IImGroup failed!")) {
        if (!cached) {
            show_status(status_loading);
            group->GetGroupInfo(tribe_id_, 1);
        } else if (complete) {
            fill_tree();
        } else {
            show_status(status_loading);
            group->GetGroupMembers(tribe_id_, 0);
        }
        group->release();
    }
    select_option(L"opt_tribe");
}

void TribeChooseUserDlg::fill_tree() {
    glb::itribe_mgr* groups = tribes();
    glb::itribe_info* copy = nullptr;
    if (!groups || !groups->get_tribe_copy(tribe_id_, &copy) || !copy) return;
    kx::iface_holder<glb::itribe_info> held(copy);
    std::vector<uint32_t> members;
    if (copy->members) {
        for (copy->members->move_first(); !copy->members->is_end(); copy->members->move_next())
            members.push_back(copy->members->key());
    }
    auto* tree = find_as<UiLib::CTreeViewUI>(L"choose_tree_tribe");
    if (!tree) return;
    // A later member list replaces the rows of an earlier one.
    empty_tree(tree);
    for (uint32_t member : members) {
        const std::wstring name = copy->GetTribeMemberName(member, false);
        add_user(static_cast<int32_t>(member), name.c_str(), tree, nullptr);
    }
}

void TribeChooseUserDlg::on_group_info(UiLib::EventArgs& args) {
    if (static_cast<uint32_t>(args.wParam) != tribe_id_) return;
    if (args.id == kx::events::EVT_GET_GROUP_INFO_RESULT) {
        show_status(status_failed);
        return;
    }
    if (pub::IImGroup* group =
            group_facade(L"TribeChooseUserDlg::OnEventGetGroupInfo query IImGroup failed!")) {
        group->GetGroupMembers(tribe_id_, 0);
        group->release();
    }
}

void TribeChooseUserDlg::on_group_members(UiLib::EventArgs& args) {
    if (static_cast<uint32_t>(args.wParam) != tribe_id_) return;
    show_status(args.id == kx::events::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS ? status_tree
                                                                                  : status_failed);
    fill_tree();
}

void TribeChooseUserDlg::OnTribeClick(UiLib::TNotifyUI& msg) {
    if (msg.pSender->GetName() != L"btn_reload") return;
    show_status(status_loading);
    if (pub::IImGroup* group =
            group_facade(L"TribeChooseUserDlg::OnClick btn_reload query IImGroup failed!")) {
        group->GetGroupInfo(tribe_id_, 1);
        group->release();
    }
}

}  // namespace qel::popkit
