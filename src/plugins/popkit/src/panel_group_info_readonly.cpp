/*
 * Shows a group's card for reading and holds the base class that the group pages share. A refresh
 * rewrites the texts, picks the visible buttons by group type and role, and rebuilds the strip of
 * manager faces. For a normal group whose members aren't loaded it also requests them, and
 * on_members completes the strip and the convert button when the answer comes. Converting a group
 * goes through a question, the choice of an enterprise and an upgrade request.
 */
#include <uilib/button.h>
#include <uilib/container.h>
#include <uilib/event_center.h>
#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/message_box.h>
#include <uilib/picture.h>

#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iimgroup.h"
#include "popkit/choose_user_panel_impl.h"
#include "popkit/dlg_info_group.h"
#include "popkit/group_info_pages.h"
#include "popkit/plugin_services.h"
#include "popkit/user_faces.h"

namespace qel::popkit {

namespace {

namespace ev = kx::events;
constexpr int32_t kErrorLevel = QEL_BUG | QEL_LM_ERROR;
constexpr int32_t kNormal = 0, kInner = 1, kWholeEnterprise = 2, kDepartment = 3;
constexpr int32_t kOwner = 2;
constexpr UiLib::DWORD kInnerColor = 0xFF45ABFF, kEnterpriseColor = 0xFFFFAA48;
constexpr UiLib::DWORD kSeparatorColor = 0xFFDADADA;

std::wstring card_text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"info_card", key).GetData();
}

std::wstring type_tag(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"peoplepane", key).GetData();
}

// Types 2 and 3 are handled alike on this page: no editing, no sign and no convert button, but a
// button that leads to the department view.
bool enterprise_group(int32_t type) {
    return type == kWholeEnterprise || type == kDepartment;
}

}  // namespace

group_page_base::group_page_base(dlg_info_group& card) : card_page_base(card), group_(card) {}

// The page owns each subscription through subscriptions_, so callers have nothing to keep or free.
void group_page_base::on_module_event(UiLib::UINT id, std::function<void(UiLib::EventArgs&)> run) {
    subscriptions_.push_back(std::make_unique<module_subscription>(id, std::move(run)));
}

// True means only that the request was made. The outcome arrives later as a success or failure
// event carrying the group id. The queried facade is a reference of our own and is released on the
// way out.
bool group_page_base::request_members(const wchar_t* failure_line) const {
    auto* facade = ask_module<pub::IImGroup>(kx::module_ids::svcbridge, pub::IImGroup::interface_name);
    if (!facade) {
        QEL_LOG(kErrorLevel, L"%ls", failure_line);
        return false;
    }
    facade->GetGroupMembers(group_.group_id(), 0);
    facade->release();
    return true;
}

panel_group_info_readonly::panel_group_info_readonly(dlg_info_group& card) : group_page_base(card) {}

// The card's events hold the address of role_changed_, so the entry must be removed while that
// member still exists.
panel_group_info_readonly::~panel_group_info_readonly() {
    card_.card_events().RemoveEvent(card_role_changed, &role_changed_);
}

const UiLib::CNotifyPump::MessageMap* panel_group_info_readonly::GetMessageMap() const {
    static const MessageMap map{nullptr, {On(L"click", nullptr, &panel_group_info_readonly::OnClick)}};
    return &map;
}

void panel_group_info_readonly::init_controls() {
    // Both stay hidden until on_event2 knows the group's type.
    for (const wchar_t* hidden : {L"btn_convert_group", L"lab_group_tip"})
        if (UiLib::CControlUI* control = find(hidden)) control->SetVisible(false);
    on_module_event(ev::EVT_USER_FACE_CHANGED, &panel_group_info_readonly::on_face_changed);
    on_module_event(ev::EVT_GROUP_INFO_CHANGED, &panel_group_info_readonly::on_group_changed);
    // Success and failure share one handler, which tells them apart by args.id.
    on_module_event(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, &panel_group_info_readonly::on_members);
    on_module_event(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED, &panel_group_info_readonly::on_members);
    on_module_event(ev::EVT_UPGRADE_TO_INTERNAL_GROUP_RESULT, &panel_group_info_readonly::on_upgrade_failed);
    role_changed_ = [this](UiLib::EventArgs&) { rebuild_managers(); };
    card_.card_events().RegisterEvent(card_role_changed, &role_changed_);
}

// Converting is offered only to the owner, and only when cached_ent_ids finds at least one
// enterprise to convert to. The tip is hidden because it carries the enterprise name of an inner
// group.
void panel_group_info_readonly::show_convert_command() {
    if (UiLib::CControlUI* convert = find(L"btn_convert_group"))
        convert->SetVisible(group_.get_my_role() == kOwner && !cached_ent_ids().empty());
    if (UiLib::CControlUI* tip = find(L"lab_group_tip")) tip->SetVisible(false);
}

// UpdateGroupMemberManager only appends, so without emptying the strip first each role change
// would show the managers once more. If it then returns early, the strip stays empty.
void panel_group_info_readonly::rebuild_managers() {
    if (auto* strip = dynamic_cast<UiLib::CContainerUI*>(find(L"layout_manager"))) strip->RemoveAll();
    UpdateGroupMemberManager();
}

void panel_group_info_readonly::on_event2(UiLib::EventArgs&) {
    glb::itribe_info* record = group_.get_group_info();
    if (!record) return;
    kx::iface_holder<glb::itribe_info> held(record);
    const int32_t type = group_.get_group_type();
    auto* tag_label = dynamic_cast<UiLib::CLabelUI*>(find(L"lab_group_type"));
    const auto colour_tag = [&](UiLib::DWORD colour) {
        if (!tag_label) return;
        tag_label->SetBorderColor(colour);
        tag_label->SetTextColor(colour);
    };
    const auto show = [this](const wchar_t* name, bool shown) {
        if (UiLib::CControlUI* control = find(name)) control->SetVisible(shown);
    };
    std::wstring tag;
    if (type == kNormal) {
        tag = type_tag(L"group_tag_normal");
        // Without the full member list the convert button is not decided here. The flag leaves
        // that to on_members, which calls show_convert_command once the members have arrived.
        if (!record->get_full_flag()) {
            request_members(L"panel_group_info_readonly::LoadMembers query IImGroup failed!");
            members_requested_ = true;
        } else {
            show_convert_command();
        }
        show(L"btn_goto_enter", false);
    } else if (type == kInner) {
        tag = type_tag(L"group_tag_inner");
        show(L"btn_convert_group", false);
        show(L"lab_group_tip", true);
        show(L"btn_goto_enter", false);
        std::wstring tip;
        // The enterprise entry is used only inside this block, under the directory's lock, and its
        // name is copied into tip. The two escapes are full-width parentheses put around the name.
        // With no directory or no such enterprise, tip stays empty and clears the label.
        if (glb::ienterprise_mgr* ents = directory_manager()) {
            ents->lock();
            kx::interface_lock hold(ents);
            if (glb::ienterprise_info* ent = ents->get_ent(record->enter_id, false)) {
                tip = L"\xFF08" + kx::istr_text(ent->get_full_name()) + L"\xFF09";
            } else {
                QEL_LOG(kErrorLevel, L"enter id %d is not exsit!!!", static_cast<int32_t>(record->enter_id));
            }
        }
        set_text(L"lab_group_tip", tip);
        colour_tag(kInnerColor);
    } else if (enterprise_group(type)) {
        for (const wchar_t* hidden : {L"lab_manager_caption", L"btn_convert_group", L"lab_group_tip"})
            show(hidden, false);
        show(L"btn_goto_enter", true);
        tag = type_tag(type == kWholeEnterprise ? L"group_tag_all" : L"group_tag_depart");
        colour_tag(kEnterpriseColor);
    }
    if (tag_label) tag_label->SetText(tag.c_str());
    const int32_t role = group_.get_my_role();
    if (enterprise_group(type)) {
        show(L"btn_edit_info", false);
    } else if (role >= 0 && role <= kOwner) {
        show(L"btn_edit_info", true);
    }
    // The old faces go before UpdateGroupMemberManager appends the current ones at the end of this
    // method.
    if (auto* strip = dynamic_cast<UiLib::CContainerUI*>(find(L"layout_manager"))) strip->RemoveAll();
    set_text(L"group_id", std::to_wstring(record->tribe_id));
    set_text(L"group_name", kx::istr_text(record->tribe_name));
    show_value(L"group_sign", kx::istr_text(record->tribe_synopsis));
    show(L"layout_group_sign", !enterprise_group(type));
    UpdateGroupMemberManager();
}

// Appends one picture for each manager whose face is known. It works on the cached group and keeps
// the group manager's lock to the end, because cached is used throughout the loop. Until the
// members are loaded it logs and adds nothing, and on_members calls it again through
// rebuild_managers.
void panel_group_info_readonly::UpdateGroupMemberManager() {
    kx::statebank_wrapper* data = services().global_data;
    auto* strip = dynamic_cast<UiLib::CContainerUI*>(find(L"layout_manager"));
    if (!data || !data->tribe_mgr || !strip) return;
    glb::itribe_mgr* groups = data->tribe_mgr.get();
    groups->lock();
    kx::interface_lock hold(groups);
    glb::itribe_info* cached = groups->find_tribe(group_.group_id());
    if (!cached || !cached->get_full_flag()) {
        QEL_LOG(
            kErrorLevel,
            L"panel_group_info_readonly::UpdateGroupMemberManager() pTribeInfo is null or members not load!");
        return;
    }
    const std::list<glb::itribe_member_info*> managers = group_.get_managers();
    bool first = true;
    for (glb::itribe_member_info* member : managers) {
        // Each entry of the list comes with a reference to give back. The id is read first and the
        // release comes before the skip below, so that unknown users are released too.
        const uint32_t user = member->user_id;
        member->release();
        bool known = false;
        const std::wstring face = user_face_path(user, &known);
        if (!known) continue;
        const std::wstring id = std::to_wstring(user);
        auto* picture = new UiLib::CPictureUI;
        picture->SetFixedWidth(40);
        picture->SetFixedHeight(40);
        picture->SetAttribute(L"borderround", L"2,2");
        picture->SetBkImage(face.c_str());
        picture->SetToolTip(cached->GetTribeMemberName(user, false).c_str());
        // The decimal user id is the key by which on_face_changed finds this picture again.
        picture->SetUserData(id.c_str());
        strip->Add(picture);
        // A single line follows the first face shown, and only when there are several managers: A,
        // B and C give A, line, B, C. If A's face is unknown, first is still true at B, and the
        // line follows B.
        if (first && managers.size() > 1) {
            auto* separator = new UiLib::CLabelUI;
            separator->SetFixedWidth(1);
            separator->SetBkColor(kSeparatorColor);
            strip->Add(separator);
        }
        first = false;
    }
}

// wParam is the user and lParam the new picture path, which may be null. Users outside the group
// are ignored. The loop compares the id text stored on each picture; separators were given none,
// so they are passed over.
void panel_group_info_readonly::on_face_changed(UiLib::EventArgs& args) {
    auto* path = reinterpret_cast<kx::istr*>(args.lParam);
    glb::itribe_info* record = group_.get_group_info();
    if (!record) return;
    kx::iface_holder<glb::itribe_info> held(record);
    const uint32_t user = static_cast<uint32_t>(args.wParam);
    auto* strip = dynamic_cast<UiLib::CContainerUI*>(find(L"layout_manager"));
    if (!path || !path->c_str() || !record->has_member(user) || !strip) return;
    const std::wstring id = std::to_wstring(user);
    for (int i = 0; i < strip->GetCount(); ++i) {
        UiLib::CControlUI* face = strip->GetItemAt(i);
        if (face->GetUserData() == id.c_str()) face->SetBkImage(path->c_str());
    }
}

// The refresh is posted only after read_group succeeds, so the page is not redrawn for other
// groups or after a failed read.
void panel_group_info_readonly::on_group_changed(UiLib::EventArgs& args) {
    if (static_cast<uint32_t>(args.wParam) == group_.group_id() && group_.read_group())
        card_.card_events().PostEvent(card_group_refresh, 0, 0);
}

// Answers for other groups are dropped before the flag is touched. A success rebuilds the faces
// even if this page made no request, while the convert button also needs the flag and a type that
// is still normal. A failure only clears the flag.
void panel_group_info_readonly::on_members(UiLib::EventArgs& args) {
    if (static_cast<uint32_t>(args.wParam) != group_.group_id()) return;
    if (args.id == static_cast<UiLib::UINT>(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS)) {
        if (members_requested_ && group_.get_group_type() == kNormal) show_convert_command();
        rebuild_managers();
    }
    members_requested_ = false;
}

void panel_group_info_readonly::on_upgrade_failed(UiLib::EventArgs& args) {
    if (static_cast<uint32_t>(args.wParam) != group_.group_id()) return;
    UiLib::MessageBoxW::Show(card_.GetHWND(), card_text(L"msgbox_text_upgrade_to_internal_group").c_str(),
                             card_text(L"msgbox_title_upgrade_to_internal_group").c_str(), 1, 0);
}

// Returns the enterprise to convert to, or 0 when there is none. Type, role and member count are
// checked here again, since they may have changed while the question was open. A single candidate
// is returned at once. With candidates 7 and 9, ask set to true opens the selector, and false
// gives 7.
uint32_t panel_group_info_readonly::GetConvertToInner(bool ask) {
    glb::itribe_info* record = group_.get_group_info();
    if (!record) return 0;
    kx::iface_holder<glb::itribe_info> held(record);
    if (group_.get_group_type() != kNormal || group_.get_my_role() != kOwner ||
        record->get_member_count() == 0)
        return 0;
    const std::vector<uint32_t> ids = cached_ent_ids();
    if (ids.empty()) return 0;
    if (ids.size() >= 2 && ask) {
        const std::list<uint32_t> offered(ids.begin(), ids.end());
        choose_user_panel_impl chooser;
        return chooser.select_enterprise(card_.GetHWND(), &offered);
    }
    return ids.front();
}

void panel_group_info_readonly::OnClick(UiLib::TNotifyUI& msg) {
    const UiLib::CDuiString& name = msg.pSender->GetName();
    if (name == L"btn_edit_info") {
        group_.show_info_page(1);
    } else if (name == L"btn_goto_enter") {
        glb::itribe_info* record = group_.get_group_info();
        if (!record) return;
        kx::iface_holder<glb::itribe_info> held(record);
        // The posted event can be handled after held has let go of the record, so the department
        // id travels as a string of its own.
        UiLib::EventCenter::GetInstance().PostEvent(
            kx::ui_events::EVT_SHOW_DEPARTMENT, static_cast<UiLib::WPARAM>(record->enter_id), 0,
            std::make_shared<std::wstring>(kx::istr_text(record->dept_id)));
    } else if (name == L"btn_convert_group") {
        // The question and the selector wait for the click's notification to end.
        later([this] {
            if (UiLib::MessageBoxW::Show(card_.GetHWND(), card_text(L"convert_group_to_inner_msgbox").c_str(),
                                         L"", 2, 4) != UiLib::MessageBoxW::MBR_FIRST)
                return;
            const uint32_t ent = GetConvertToInner(true);
            // 0 covers both a group that no longer qualifies and a selector that returned 0.
            // Nothing is requested in either case.
            if (ent == 0) {
                QEL_LOG(kErrorLevel, L"panel_group_info_readonly::OnClick GetConvertToInner enterId = 0");
                return;
            }
            if (pub::IImGroup* groups = services().group)
                groups->UpgradeToInternalGroup(group_.group_id(), ent);
        });
    }
}

}  // namespace qel::popkit
