/*
 * Shows the details of one department or of one enterprise. show_depart and show_ent store the ids
 * and the mode and then fill the page from the enterprise manager; the event handlers compare an
 * event with these stored values and renew as little as possible. The group found while filling is
 * kept in group_id_ and decides between the chat button and a note that there is none. Clicks lead
 * on to that chat, to web pages or to requests to the service plugin.
 */
#include "homeview/dlg_depart_abstract.h"

#include <QFontMetrics>
#include <QString>
#include <cwchar>
#include <set>
#include <uilib/desktop_open.h>
#include <uilib/label.h>
#include <uilib/tab_layout.h>
#include <vector>

#include "homeview/auto_height_layouts.h"
#include "homeview/command_actions.h"
#include "homeview/command_base.h"
#include "homeview/ent_pages.h"
#include "homeview/homeview_impl.h"
#include "homeview/page_slots.h"
#include "homeview/plugin_services.h"
#include "homeview/ui_fonts.h"
#include "homeview/ui_texts.h"
#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iiment.h"
#include "interface/talkpane_interface.h"

namespace qel::homeview {

namespace {

namespace ev = kx::events;

constexpr size_t max_path_depth = 64;
constexpr uint32_t grey = 0xff999999;
constexpr uint32_t dark = 0xff333333;

// Null while the shared data is missing. show_group and show_enterprise_buttons do not test it:
// they run from update methods that have already done so.
kx::statebank_wrapper* data() {
    return services().global_data;
}

std::wstring text_of(const wchar_t* text) {
    return text ? text : L"";
}

// A count as the counts line shows it, in the skin's font 6, put into its language text.
std::wstring count_text(const wchar_t* key, int32_t count) {
    // A count of 5 goes into the language text as "{f 6}5{/f}".
    return fill_format(language_text(L"depart_panel", key), L"{f 6}" + std::to_wstring(count) + L"{/f}");
}

// The two counts are joined by a full-width semicolon.
std::wstring counts_line(const wchar_t* first_key, int32_t first, const wchar_t* second_key, int32_t second) {
    return count_text(first_key, first) + L"\uFF1B" + count_text(second_key, second);
}

}  // namespace

// Puts the names of the parents in front, from the nearest upwards. For "Web" with parent 12,
// where 12 is "IT" under 3 and 3 is "Head" under 0, the path grows to "IT > Web" and then "Head >
// IT > Web". A parent id that begins with 0 ends the walk, and a failed lookup leaves the path as
// far as it got.
std::wstring depart_path(const std::wstring& name, const std::wstring& parent_id,
                         const std::function<bool(const std::wstring& id, depart_step& step)>& parent_of) {
    std::wstring path = name;
    std::wstring next = parent_id;
    std::set<std::wstring> seen;
    depart_step step;
    // Faulty data could name two departments as each other's parent. An id met a second time fails
    // the insert and ends the loop, and the depth limit ends a chain that is merely too long.
    while (seen.size() < max_path_depth && seen.insert(next).second && parent_of(next, step)) {
        path = step.name + L" > " + path;
        if (!step.parent_id.empty() && step.parent_id[0] == L'0') break;
        next = step.parent_id;
    }
    return path;
}

// Shortens a path from its head, since its end names the department shown. The width is measured
// by the caller's function, so the text needs no font here.
std::wstring fit_path(const std::wstring& path, int available, const std::function<int(const std::wstring&)>& width) {
    if (width(path) <= available) return path;
    // The dots stand for the cut head; a label too narrow for anything ends with the dots alone.
    for (size_t cut = 6; cut < path.size(); ++cut) {
        const std::wstring fitted = L"......" + path.substr(cut);
        if (width(fitted) <= available) return fitted;
    }
    return L"......";
}

// Only prepares the handlers and the command part; events are registered in DoInitVirtualWnd, when
// there are controls to update.
dlg_depart_abstract::dlg_depart_abstract(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window)
    : VirtualWindowBase(manager, window), command_(std::make_shared<command_department>()) {
    create_handler_ = [this](UiLib::EventArgs& args) { on_can_create(args); };
    identity_handler_ = [this](UiLib::EventArgs& args) { on_member_identity(args); };
    depart_handler_ = [this](UiLib::EventArgs& args) { on_depart_changed(args); };
    members_handler_ = [this](UiLib::EventArgs& args) { on_members_changed(args); };
    ent_handler_ = [this](UiLib::EventArgs& args) { on_ent_info(args); };
    depart_members_handler_ = [this](UiLib::EventArgs& args) { on_depart_members(args); };
    depart_info_handler_ = [this](UiLib::EventArgs& args) { on_depart_info(args); };
    group_removed_handler_ = [this](UiLib::EventArgs& args) { on_group_removed(args); };
    group_changed_handler_ = [this](UiLib::EventArgs& args) { on_group_changed(args); };
}

dlg_depart_abstract::~dlg_depart_abstract() {
    unregister_events();
    // The command part has a root only if it was attached, so a page that was never set up has
    // nothing to remove.
    if (command_ && command_->GetRoot()) RemoveVirtualWindow(command_.get());
}

// The one table for both registering and unregistering, so a new event has to be entered here and
// nowhere else. Some handlers serve two events and tell them apart by args.id where it matters.
std::vector<std::pair<int32_t, UiLib::EventHandler*>> dlg_depart_abstract::event_handlers() {
    return {
        {ev::EVT_CAN_CREATE_ENT_RESULT, &create_handler_},
        {ev::EVT_GET_ENT_USER_INFO_RESULT, &identity_handler_},
        {ev::EVT_ENT_MEMBER_IDENTITY_UPDATE, &identity_handler_},
        {ev::EVT_ENT_DEPT_ADDED, &depart_handler_},
        {ev::EVT_ENT_DEPT_REMOVED, &depart_handler_},
        {ev::EVT_ENT_MEMBER_ADDED, &members_handler_},
        {ev::EVT_ENT_MEMBER_REMOVED, &members_handler_},
        {ev::WM_GLB_SVCBRIDGE_GET_ENT_INFO_SUCCESS, &ent_handler_},
        {ev::EVT_ENT_DEPT_MEMBER_ADDED, &depart_members_handler_},
        {ev::EVT_ENT_DEPT_MEMBER_REMOVED, &depart_members_handler_},
        {ev::EVT_GET_DEPARTMENT_INFO_RESULT, &depart_info_handler_},
        {ev::EVT_GROUP_REMOVED, &group_removed_handler_},
        {ev::EVT_GROUP_INFO_CHANGED, &group_changed_handler_},
    };
}

void dlg_depart_abstract::register_events() {
    for (const auto& [id, handler] : event_handlers()) get_event_center().RegisterEvent(static_cast<UiLib::UINT>(id), handler);
}

void dlg_depart_abstract::unregister_events() {
    for (const auto& [id, handler] : event_handlers()) get_event_center().RemoveEvent(static_cast<UiLib::UINT>(id), handler);
}

// A double click on an item is handled by the same method as a single click on a button.
const UiLib::CNotifyPump::MessageMap* dlg_depart_abstract::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", nullptr, &dlg_depart_abstract::OnClick),
                                 On(L"itemdbclick", nullptr, &dlg_depart_abstract::OnClick)}};
    return &map;
}

UiLib::CDuiString dlg_depart_abstract::GetSkinFile() {
    return UiLib::CDuiString(L"homeview/depart_abstract.xml");
}

UiLib::CControlUI* dlg_depart_abstract::CreateControl(UiLib::LPCTSTR pstrClass) {
    return pstrClass && std::wcscmp(pstrClass, L"FitTabLayout") == 0 ? new CFitTabLayoutUI : nullptr;
}

// Registers the events, puts the command part into its place in the skin and sets the texts that
// do not depend on the unit shown.
void dlg_depart_abstract::DoInitVirtualWnd() {
    register_events();
    attach_page(*this, L"layout_command", command_.get());
    const std::wstring empty = language_text(L"depart_panel", L"empty");
    set_part_text(L"rich_no_dep_clan", empty);
    set_part_text(L"rich_no_ent_clan", empty);
    set_part_text(L"rich_set_default_ent", language_text(L"depart_panel", L"set_default_ent_tip"));
    set_part_text(L"rich_already_default_ent", language_text(L"depart_panel", L"already_default_ent"));
}

// Null before the root control exists and for a name the skin lacks. The small helpers below test
// for this, so their callers need not.
UiLib::CControlUI* dlg_depart_abstract::part(const wchar_t* name) const {
    return GetRoot() ? GetRoot()->FindControl(name) : nullptr;
}

void dlg_depart_abstract::set_part_text(const wchar_t* name, const std::wstring& text) {
    if (UiLib::CControlUI* control = part(name)) control->SetText(text.c_str());
}

void dlg_depart_abstract::show_part(const wchar_t* name, bool shown) {
    if (UiLib::CControlUI* control = part(name)) control->SetVisible(shown);
}

// A missing control counts as hidden.
bool dlg_depart_abstract::part_visible(const wchar_t* name) const {
    UiLib::CControlUI* control = part(name);
    return control && control->IsVisible();
}

// The ids and the mode are set before the update, which reads them. They stay set even if the
// update finds no data, so a later event for this department can still fill the page.
void dlg_depart_abstract::show_depart(uint32_t ent_id, const wchar_t* depart_id) {
    if (auto* views = dynamic_cast<UiLib::CTabLayoutUI*>(part(L"dep_layout"))) views->SelectItem(0);
    ent_id_ = ent_id;
    depart_id_ = text_of(depart_id);
    // Drops the group of the unit shown before. The update may return early, and the chat button
    // must not open the old group then.
    group_id_ = 0;
    command_->set_target(static_cast<int32_t>(ent_id), depart_id_.c_str());
    mode_ = mode_department;
    UpdateDepartInfo();
}

// The whole enterprise is marked by department id "0", which show_ent_update_tip tests. The mode
// must be set before UpdateEnterInfo, which does nothing in another mode.
void dlg_depart_abstract::show_ent(uint32_t ent_id) {
    if (auto* views = dynamic_cast<UiLib::CTabLayoutUI*>(part(L"dep_layout"))) views->SelectItem(1);
    ent_id_ = ent_id;
    depart_id_ = L"0";
    group_id_ = 0;
    command_->set_target(static_cast<int32_t>(ent_id), L"0");
    mode_ = mode_enterprise;
    UpdateEnterInfo();
}

// Shows a notice that the enterprise has changed, but only if that enterprise itself is on the
// page. In the mode set here UpdateEnterInfo returns at once, so the displayed details stay until
// show_ent is called.
void dlg_depart_abstract::show_ent_update_tip(uint32_t ent_id) {
    if (depart_id_ != L"0" || ent_id != ent_id_) return;
    UiLib::CControlUI* name = part(L"rich_ent_name");
    set_part_text(L"lbl_ent_update",
                  fill_format(language_text(L"depart_panel", L"ent_update_tip"), name ? name->GetText().str() : L""));
    show_part(L"update_ent_contain", true);
    mode_ = mode_enterprise_updated;
}

// Renews the name and the two counts of the department, and nothing else on the page.
void dlg_depart_abstract::UpdateDepDepartAndMemberCount() {
    glb::ienterprise_mgr* ents = data() ? data()->enterprise_mgr.get() : nullptr;
    if (!ents) return;
    // ent and depart come without a reference to give back, so they are used only inside this
    // scope, under the manager's lock.
    ents->lock();
    kx::interface_lock hold(ents);
    glb::ienterprise_info* ent = ents->get_ent(ent_id_, false);
    glb::idepart_info* depart = ent ? ent->get_dep_info(depart_id_.c_str(), false) : nullptr;
    if (!ent) {
        QEL_LOG_ERROR(L"dlg_depart_abstract::UpdateDepDepartAndMemberCount(): ent[%d] not exist",
                      static_cast<int32_t>(ent_id_));
    } else if (!depart) {
        QEL_LOG_ERROR(L"dlg_depart_abstract::UpdateDepDepartAndMemberCount(): dep[%ls] not exist, ent[%d]",
                      depart_id_.c_str(), static_cast<int32_t>(ent_id_));
    } else {
        set_part_text(L"rich_dep_name", text_of(depart->get_name()));
        // The second number is the count of direct children; a department without a child list
        // counts as 0.
        set_part_text(L"lbl_dep_member_count",
                      counts_line(L"dep_member_count", ent->get_member_count_in_depart(depart_id_.c_str(), false),
                                  L"sub_dep_count", depart->child_ids ? depart->child_ids->size() : 0));
    }
}

void dlg_depart_abstract::UpdateEntDepAndMemCount() {
    glb::ienterprise_mgr* ents = data() ? data()->enterprise_mgr.get() : nullptr;
    if (!ents) return;
    ents->lock();
    kx::interface_lock hold(ents);
    if (glb::ienterprise_info* ent = ents->get_ent(ent_id_, false)) {
        // The root department is not counted.
        set_part_text(L"lbl_ent_member_count",
                      counts_line(L"ent_member_count", ent->get_employee_count(), L"ent_dep_count",
                                  ent->get_depart_count()));
    } else {
        QEL_LOG_ERROR(L"dlg_depart_abstract::UpdateEntDepAndMemCount(): ent[%d] not exist",
                      static_cast<int32_t>(ent_id_));
    }
}

// Shows either the chat button or the note that there is no group, and stores the group for
// open_chat. Group 0 means none.
void dlg_depart_abstract::show_group(const wchar_t* button, const wchar_t* no_group, uint32_t group,
                                     const std::wstring& fallback) {
    group_id_ = group;
    if (group != 0) {
        std::wstring name = fallback;
        glb::itribe_info* copy = nullptr;
        // The button bears the group's own name. If no copy can be had, the name of the department
        // or enterprise stands in. The copy is a reference and is released after its name has been
        // read.
        if (data()->tribe_mgr && data()->tribe_mgr->get_tribe_copy(group, &copy) && copy) {
            name = kx::istr_text(copy->tribe_name);
            copy->release();
        }
        set_part_text(button, name);
    }
    show_part(button, group != 0);
    show_part(no_group, group == 0);
}

// Sets the top distance to 45 with buttons and to 68 without them.
void dlg_depart_abstract::set_top_padding(const wchar_t* container, bool buttons) {
    if (UiLib::CControlUI* control = part(container)) control->SetPadding(UiLib::RECT{0, buttons ? 45 : 68, 0, 0});
}

// Fills the department page from its name and parent, then adds counts, path and group. If the
// enterprise or department is unknown, it logs this and leaves the controls as they were.
void dlg_depart_abstract::UpdateDepartInfo() {
    glb::ienterprise_mgr* ents = data() ? data()->enterprise_mgr.get() : nullptr;
    if (!ents) return;
    glb::ienterprise_info* ent = nullptr;
    glb::idepart_info* depart = nullptr;
    {
        // get_dep_info_2 hands out a reference, so depart may be used after the lock is given up,
        // until its release below. ent has none and is afterwards only compared with null.
        ents->lock();
        kx::interface_lock hold(ents);
        ent = ents->get_ent(ent_id_, false);
        if (ent) ent->get_dep_info_2(depart_id_.c_str(), &depart, false);
    }
    if (!ent) {
        QEL_LOG_ERROR(L"dlg_depart_abstract::UpdateDepartInfo(): ent[%d] not exist", static_cast<int32_t>(ent_id_));
        return;
    }
    if (!depart) {
        QEL_LOG_ERROR(L"dlg_depart_abstract::UpdateDepartInfo(): dep[%ls] not exist, ent[%d]", depart_id_.c_str(),
                      static_cast<int32_t>(ent_id_));
        return;
    }
    const std::wstring name = text_of(depart->get_name());
    const std::wstring parent = text_of(depart->get_parent_id());
    depart->release();
    // Called when the scope above has ended, since this method takes the lock itself.
    UpdateDepDepartAndMemberCount();

    // Looks up one parent for depart_path. The texts are copied into step before the reference is
    // released.
    const std::wstring path = depart_path(name, parent, [&](const std::wstring& id, depart_step& step) {
        glb::idepart_info* found = nullptr;
        if (!ents->get_depart_info_2(ent_id_, id.c_str(), &found, false) || !found) return false;
        step = {text_of(found->get_name()), text_of(found->get_parent_id())};
        found->release();
        return true;
    });
    if (auto* label = dynamic_cast<UiLib::CLabelUI*>(part(L"lbl_dep_path"))) {
        // Measured with the font of the label itself, so that the shortened path fits as drawn.
        const QFontMetrics metrics(control_font(label, label->GetFont()));
        // The label's own width (its skin fixes it), or its laid-out one, capped at its maximum.
        int available = static_cast<int>(label->EstimateSize(UiLib::SIZE{0, 0}).cx);
        // If the skin gives no width, a label laid out from 100 to 420 has 320; with a maximum of
        // 300, the path is fitted to 300.
        if (available <= 0) available = static_cast<int>(label->GetPos().right - label->GetPos().left);
        if (label->GetMaxWidth() > 0) available = std::min(available, label->GetMaxWidth());
        label->SetText(fit_path(path, available, [&](const std::wstring& text) {
                           return metrics.horizontalAdvance(QString::fromStdWString(text));
                       }).c_str());
        // The label may have lost the head of the path, so the full one is put into the tooltip.
        label->SetToolTip(path.c_str());
    }

    // Stays 0 if there is no tribe manager, which show_group takes as no group.
    uint32_t group = 0;
    if (data()->tribe_mgr) data()->tribe_mgr->find_tribe_id_of_kind3_by_dept(ent_id_, depart_id_.c_str(), &group);
    show_group(L"btn_dep_im", L"rich_no_dep_clan", group, name);
    set_top_padding(L"top_depinfo_contain", part_visible(L"btn_add_dep_member"));
}

// Fills the enterprise page. It runs only in plain enterprise mode, so events that arrive on a
// department page or after the update tip change nothing here.
void dlg_depart_abstract::UpdateEnterInfo() {
    if (mode_ != mode_enterprise) return;
    glb::ienterprise_mgr* ents = data() ? data()->enterprise_mgr.get() : nullptr;
    if (!ents) return;
    // The values are copied while the manager is locked, and the controls are set from the copies
    // after the lock has been given up.
    std::wstring name, fax, website, address;
    uint32_t creator = 0;
    int32_t identity = 0;
    bool master = false;
    bool found = false;
    {
        ents->lock();
        kx::interface_lock hold(ents);
        if (glb::ienterprise_info* ent = ents->get_ent(ent_id_, false)) {
            found = true;
            name = kx::istr_text(ent->get_full_name());
            fax = kx::istr_text(ent->get_faxno());
            website = kx::istr_text(ent->get_website());
            address = kx::istr_text(ent->get_address());
            creator = static_cast<uint32_t>(ent->get_user_create_number());
            // A user who is no member gets identity 0, which alone does not show the manage
            // button.
            glb::iemployee_info* me = nullptr;
            ent->get_member_info(my_user_id(), &me, false);
            identity = me ? me->get_identity() : 0;
            if (me) me->release();
            master = static_cast<uint32_t>(ents->get_master_ent()) == ent_id_;
        }
    }
    if (!found) {
        QEL_LOG_ERROR(L"dlg_depart_abstract::UpdateEnterInfo(): ent[%d] not exist", static_cast<int32_t>(ent_id_));
        return;
    }

    set_part_text(L"rich_ent_name", name);
    UpdateEntDepAndMemCount();
    // Tab 1 is for the default enterprise, tab 0 offers to make this one the default.
    if (auto* choice = dynamic_cast<UiLib::CTabLayoutUI*>(part(L"tab_default_ent"))) choice->SelectItem(master ? 1 : 0);
    uint32_t group = 0;
    if (data()->tribe_mgr) data()->tribe_mgr->find_tribe_id_of_kind2(ent_id_, &group);
    show_group(L"btn_ent_im", L"rich_no_ent_clan", group, name);

    const std::wstring empty = language_text(L"depart_panel", L"empty");
    // Writes a value, or a grey standard text if it is empty. The tooltip is set just for real
    // values, which may be longer than the label.
    const auto filled = [&](const wchar_t* label, const std::wstring& value) {
        UiLib::CControlUI* control = part(label);
        if (!control) return;
        control->SetText((value.empty() ? empty : value).c_str());
        control->SetTextColor(value.empty() ? grey : dark);
        if (!value.empty()) control->SetToolTip(value.c_str());
    };
    filled(L"rich_ent_fax", fax);
    // An address is shown on a button that can be clicked. Without one, the plain text control
    // takes its place, and exactly one of the two is made visible below.
    if (!website.empty()) {
        set_part_text(L"btn_ent_website", website);
        if (UiLib::CControlUI* button = part(L"btn_ent_website")) button->SetToolTip(website.c_str());
    } else {
        filled(L"rich_ent_website", L"");
    }
    show_part(L"btn_ent_website", !website.empty());
    show_part(L"rich_ent_website", website.empty());
    filled(L"rich_ent_address", address);

    // The creator may manage the enterprise whatever their identity; other members need identity 1
    // or 2.
    show_part(L"btn_manage_ent", creator == my_user_id() || identity == 1 || identity == 2);
    show_part(L"btn_publish_notice", false);
    show_part(L"update_ent_contain", false);
    // Comes last, because it reads the visibility of the buttons set just above to choose the top
    // distance.
    show_enterprise_buttons();
}

// Decides whether the create button shows. Two things must agree: the operation type has to allow
// it and the user's own rights have to permit it.
void dlg_depart_abstract::show_enterprise_buttons() {
    auto* common = data()->common_data_mgr.get();
    glb::iuser_auth_mgr* auth = data()->user_auth_mgr.get();
    bool allowed = false;
    // Without the common data the type counts as 0 and falls to the default, which allows
    // creation.
    switch (common ? common->get_add_ent_op_type() : 0) {
        case 1: {
            glb::ienterprise_mgr* ents = data()->enterprise_mgr.get();
            // Type 1 allows it to a user who has no enterprise yet; one who already has some needs
            // allow_create_ent to agree. common cannot be null here, as the type came from it.
            allowed = (ents && ents->get_ent_count() == 0) || common->allow_create_ent();
            break;
        }
        case 2:
            allowed = false;
            break;
        default:
            allowed = true;
            break;
    }
    // With type 1, no enterprise yet and flag 1 the button shows, unless the level is high; with
    // flag 0 it is hidden whatever the type.
    const bool may_create = auth && !auth->is_auth_level_high() && auth->get_auth_flag() == 1;
    show_part(L"btn_create_ent", allowed && may_create);
    set_top_padding(L"top_entinfo_contain", part_visible(L"btn_manage_ent") || part_visible(L"btn_create_ent") ||
                                                part_visible(L"btn_publish_notice"));
}

// The argument only chooses the wording of the error log. The chat itself is found by group_id_,
// which belongs to the unit on the page in either mode.
void dlg_depart_abstract::open_chat(const wchar_t* which) {
    const bool department = std::wcscmp(which, L"dep") == 0;
    if (group_id_ == 0) {
        if (department)
            QEL_LOG_ERROR(L"dlg_depart_abstract::OnClick(): open dep clan im failed!!! enterid: %u, depid: %ls", ent_id_,
                          depart_id_.c_str());
        else
            QEL_LOG_ERROR(L"dlg_depart_abstract::OnClick(): open ent clan im failed!!! enterid: %u, depid: %ls", ent_id_,
                          depart_id_.c_str());
        return;
    }
    auto* chat = find_plugin<talkpane::talkpane_interface>(kx::module_ids::talkpane);
    if (!chat) {
        if (department)
            QEL_LOG_ERROR(L"dlg_depart_abstract::OnClick(): open dep clan im, query_interface_ex by INTERFACE_TALKPANE "
                          L"failed!!!");
        else
            QEL_LOG_ERROR(L"dlg_depart_abstract::OnClick(): open ent clan im, query_interface_ex by INTERFACE_TALKPANE "
                          L"failed!!!");
        return;
    }
    // The group number is passed as text, along with the kind of chat.
    chat->OpenChat(e_tribe_chat, std::to_wstring(group_id_).c_str(), 0, nullptr);
    chat->release();
}

// Opens the page named by key for the shown enterprise and passes last on unchanged. Without a
// paint manager the window is null.
void dlg_depart_abstract::open_service_page(const wchar_t* key, int32_t last) {
    UiLib::CPaintManagerUI* manager = IVirtualWindow::GetPaintManager();
    open_ent_page(manager ? manager->GetPaintWindow() : nullptr, key, static_cast<int64_t>(ent_id_), last);
}

// Tells the buttons apart by their names in the skin; an unknown name does nothing.
void dlg_depart_abstract::OnClick(UiLib::TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName().str();
    if (name == L"btn_dep_im") {
        open_chat(L"dep");
    } else if (name == L"btn_ent_im") {
        open_chat(L"ent");
    } else if (name == L"btn_manage_ent") {
        open_service_page(L"pc_eos_url", 1);
    } else if (name == L"btn_publish_notice") {
        open_service_page(L"pc_post_notify_url", 0);
    } else if (name == L"btn_create_ent") {
        if (homeview_impl* view = services().view) view->show_create_ent();
    } else if (name == L"btn_update_ent" || name == L"btn_set_default_ent") {
        // Both buttons need the same plugin, so it is looked up and released once for the two.
        if (auto* ent = find_plugin<pub::IImEnt>(kx::module_ids::svcbridge)) {
            if (name == L"btn_update_ent")
                ent->GetEnterInfo(ent_id_);
            else
                ent->SetMasterEnter(ent_id_);
            ent->release();
        }
    } else if (name == L"btn_ent_website") {
        // Another user wrote the address: only a web page opens, with the desktop's handler.
        const std::wstring site = msg.pSender->GetText().str();
        // An empty result means that the address was refused. The log then gets its length and not
        // its text, and an empty address is not logged.
        if (const std::wstring checked = UiLib::CheckedWebAddress(site); !checked.empty()) {
            UiLib::OpenWithDesktop(checked);
        } else if (!site.empty()) {
            QEL_LOG_INFO(L"dlg_depart_abstract::OnClick(): website refused, not http or https, length[%zu]", site.size());
        }
    }
}

// Answers the result of a permission request: the button shows if the flag is 1, and a missing
// authority manager hides it.
void dlg_depart_abstract::on_can_create(UiLib::EventArgs&) {
    glb::iuser_auth_mgr* auth = data() ? data()->user_auth_mgr.get() : nullptr;
    show_part(L"btn_create_ent", auth && auth->get_auth_flag() == 1);
}

// Shows or hides the manage button when the user's own identity in the shown enterprise changes.
// Events about other members or enterprises are ignored.
void dlg_depart_abstract::on_member_identity(UiLib::EventArgs& args) {
    if (mode_ == mode_department) return;
    QEL_LOG_INFO(L"dlg_depart_abstract::OnEntMemInfoChange(): nEntId=%d, userId=%d, m_nEntId=%d",
                 static_cast<int32_t>(args.wParam), static_cast<int32_t>(args.lParam), static_cast<int32_t>(ent_id_));
    if (!this_enterprise(args.wParam) || static_cast<uint32_t>(args.lParam) != my_user_id()) return;
    const auto* param = static_cast<kx::event_param*>(args.lpParam);
    if (!param) {
        QEL_LOG_INFO(L"dlg_depart_abstract::OnEntMemInfoChange(): lpParam null");
        return;
    }
    int32_t identity = 0;
    if (args.id == static_cast<UiLib::UINT>(ev::EVT_ENT_MEMBER_IDENTITY_UPDATE)) {
        // This event carries the new identity as a number in the data pointer. The other event
        // brings none, so the manager is asked, under its lock.
        identity = static_cast<int32_t>(reinterpret_cast<intptr_t>(param->data));
    } else if (glb::ienterprise_mgr* ents = data()->enterprise_mgr.get()) {
        ents->lock();
        kx::interface_lock hold(ents);
        if (glb::iemployee_info* me = ents->get_member_info(ent_id_, my_user_id(), false)) identity = me->get_identity();
    }
    show_part(L"btn_manage_ent", identity == 1 || identity == 2);
    show_part(L"btn_publish_notice", false);
}

// On an enterprise page any added or removed department just renews the counts. On a department
// page the id in obj1 decides what to do.
void dlg_depart_abstract::on_depart_changed(UiLib::EventArgs& args) {
    if (!this_enterprise(args.wParam)) return;
    if (mode_ != mode_department) {
        UpdateEntDepAndMemCount();
        return;
    }
    const auto* param = static_cast<kx::event_param*>(args.lpParam);
    if (!param || !param->obj1) {
        QEL_LOG_INFO(L"dlg_depart_abstract::OnEntDepCountChange(): lpParam null");
        return;
    }
    const bool shown = kx::istr_text(static_cast<kx::istr*>(param->obj1)) == depart_id_;
    if (args.id == static_cast<UiLib::UINT>(ev::EVT_ENT_DEPT_REMOVED)) {
        // Another department that goes may have been a child, so the counts are renewed. If the
        // shown one goes, its page is left, but only if page 2 is the current one.
        if (!shown)
            UpdateDepDepartAndMemberCount();
        else if (homeview_impl* view = services().view; view && view->get_current_page() == 2)
            view->show_page(L"", 0);
    } else if (shown) {
        UpdateDepDepartAndMemberCount();
    }
}

// Department pages are left out, because on_depart_members renews their counts.
void dlg_depart_abstract::on_members_changed(UiLib::EventArgs& args) {
    if (this_enterprise(args.wParam) && mode_ == mode_enterprise) UpdateEntDepAndMemCount();
}

void dlg_depart_abstract::on_ent_info(UiLib::EventArgs& args) {
    if (mode_ == mode_department) return;
    const auto* param = static_cast<kx::event_param*>(args.lpParam);
    // The payload is only tested for being there. The details are read again from the manager,
    // which keeps a single way of filling the page.
    if (!param || (!param->shared1 && !param->shared2 && !param->obj1)) {
        QEL_LOG_INFO(L"dlg_depart_abstract::OnEventGetEnterInfo(): lpParam null");
        return;
    }
    if (this_enterprise(args.wParam)) UpdateEnterInfo();
}

// A member who joins or leaves any department of the enterprise renews the counts, since a change
// further down may alter the number shown.
void dlg_depart_abstract::on_depart_members(UiLib::EventArgs& args) {
    if (!this_enterprise(args.wParam)) return;
    if (mode_ == mode_department)
        UpdateDepDepartAndMemberCount();
    else
        UpdateEntDepAndMemCount();
}

// The shown department is filled again in full. A direct child changes no more than the counts,
// and other departments are ignored.
void dlg_depart_abstract::on_depart_info(UiLib::EventArgs& args) {
    const auto* param = static_cast<kx::event_param*>(args.lpParam);
    if (!param || !param->obj1) {
        QEL_LOG_INFO(L"dlg_depart_abstract::OnEventGetDepartInfo(): lpParam null");
        return;
    }
    if (!this_enterprise(args.wParam)) return;
    const std::wstring id = kx::istr_text(static_cast<kx::istr*>(param->obj1));
    if (id == depart_id_) {
        UpdateDepartInfo();
        return;
    }
    glb::ienterprise_mgr* ents = data() ? data()->enterprise_mgr.get() : nullptr;
    glb::idepart_info* depart = nullptr;
    if (ents && ents->get_depart_info_2(ent_id_, id.c_str(), &depart, false) && depart) {
        // The parent id is compared before the release, as the text belongs to the department
        // object.
        const bool child = text_of(depart->get_parent_id()) == depart_id_;
        depart->release();
        if (child) UpdateDepDepartAndMemberCount();
    }
}

// Swaps the chat button for the note that there is no group. Group 0 is excluded first, so an
// event without a number does not match a page without a group.
void dlg_depart_abstract::on_group_removed(UiLib::EventArgs& args) {
    if (group_id_ == 0 || static_cast<uint32_t>(args.wParam) != group_id_) return;
    const bool department = mode_ == mode_department;
    show_part(department ? L"btn_dep_im" : L"btn_ent_im", false);
    show_part(department ? L"rich_no_dep_clan" : L"rich_no_ent_clan", true);
}

// Handles the enterprise's own group only. The group is looked up again instead of taken from
// group_id_, so one that was created after the page was filled is recognised too.
void dlg_depart_abstract::on_group_changed(UiLib::EventArgs& args) {
    if (mode_ == mode_department) return;
    uint32_t group = 0;
    if (data() && data()->tribe_mgr) data()->tribe_mgr->find_tribe_id_of_kind2(ent_id_, &group);
    if (group != 0 && static_cast<uint32_t>(args.wParam) == group) UpdateEnterInfo();
}

}  // namespace qel::homeview
