/*
 * Runs the top tool row of a chat: the tabs, the unread count, the meeting and app menus, and for
 * groups the adding of members and the settings menu. Tab choices go to the panel host; page items
 * end in DoMenuClick, which opens a service page and hands it the users through ClientCall. A
 * group command that needs the full member list is put off: the list is requested and the members
 * event runs the command later. Event callbacks are registered by address in OnInit and removed in
 * the destructors.
 */
#include "talkpane/panel_toolbar_top.h"

#include <algorithm>
#include <uilib/button.h>
#include <uilib/dispatcher.h>
#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/message_box.h>
#include <uilib/window_impl_base.h>

#include "browser/cef_browser_ex_ui.h"
#include "framework_ui/service_page.h"
#include "interface/callpad_interface.h"
#include "interface/container_impl.h"
#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/popkit_interface.h"
#include "interface/pub/iimgroup.h"
#include "interface/statebank_wrapper.h"
#include "talkpane/event_router.h"
#include "talkpane/group_records.h"
#include "talkpane/local_events.h"
#include "talkpane/page_links.h"
#include "talkpane/page_script.h"
#include "talkpane/panel_host.h"
#include "talkpane/panel_web.h"
#include "talkpane/plugin_services.h"
#include "talkpane/session_lookups.h"
#include "talkpane/session_records.h"
#include "talkpane/toolbar_menu_rules.h"
#include "talkpane/util.h"

namespace qel::talkpane {

namespace ev = kx::events;
namespace ids = kx::module_ids;

namespace {

constexpr int kChatSingle = 0;
constexpr int kChatTribe = 3;
constexpr int kChatDevice = 4;

// The pointer is borrowed from the shared data and must not be released by the caller. It may be
// null, and the callers then treat the features it governs as switched off.
glb::icommon_data_mgr* common_data() {
    auto* data = services().global_data;
    return data ? data->common_data_mgr.get() : nullptr;
}

std::wstring ent_url(const wchar_t* key) {
    auto* data = services().global_data;
    return data ? data->web_srv_ini_op.get_ent_url_config(key, L"") : std::wstring();
}

int32_t current_ent_id() {
    auto* data = services().global_data;
    return data && data->enterprise_mgr ? data->enterprise_mgr->get_master_ent() : 0;
}

// The signed-in user as a map of one: id -> display name (empty when none).
held_interface<kx::istr2str_map> own_entry() {
    held_interface<kx::istr2str_map> me(new kx::istr2str_map_impl);
    auto* data = services().global_data;
    std::wstring name;
    if (data && data->user_mgr) {
        // The nickname is copied while the lock is held, so the map can be filled after the block
        // without touching the shared user object.
        data->user_mgr->lock();
        kx::interface_lock guard(data->user_mgr.get());
        if (auto* user = data->user_mgr->user) name = kx::istr_text(user->nickname);
    }
    me->insert(get_my_id().c_str(), name.c_str(), false);
    return me;
}

// Every member of the group: id "%u" -> the member's name in the group.
void add_member_names(glb::itribe_info& tribe, kx::istr2str_map& names) {
    auto* members = tribe.members;
    if (!members) return;
    // Uses the list's own cursor, so a caller must not be in the middle of a walk over the same
    // list.
    for (members->move_first(); !members->is_end(); members->move_next()) {
        const uint32_t id = members->key();
        names.insert(std::to_wstring(id).c_str(), tribe.GetTribeMemberName(id, false).c_str(), false);
    }
}

std::wstring string_of(const UiLib::CDuiString& text) {
    return text.GetData();
}

std::wstring lang(const wchar_t* group, const wchar_t* key) {
    return string_of(UiLib::CLanguageUI::GetString(group, key));
}

// The skins' group of a conversation's tabs.
constexpr const wchar_t* kTabGroup = L"talk_tabs";

// Moves the options of the skins' tab group at or under `control` into `group`.
void move_tabs(UiLib::CControlUI* control, const std::wstring& group) {
    // The two tests are separate, so a control that is both an option and a container is moved and
    // also searched. Options of other groups keep theirs, and a null control fails both casts. A
    // second run changes nothing, as the tabs no longer carry the old group name.
    if (auto* option = dynamic_cast<UiLib::COptionUI*>(control); option && option->GetGroup() == kTabGroup)
        option->SetGroup(group.c_str());
    if (auto* box = dynamic_cast<UiLib::CContainerUI*>(control))
        for (int i = 0; i < box->GetCount(); ++i) move_tabs(box->GetItemAt(i), group);
}

}  // namespace

// ---- base ----

panel_base_toolbar_top::panel_base_toolbar_top(int32_t chat_type, std::wstring session_id)
    : chat_type_(chat_type), session_id_(std::move(session_id)) {
    // The callbacks are only created here; OnInit registers them.
    on_unread_ = [this](UiLib::EventArgs& args) { OnEventUnreadChanged(args); };
    on_group_members_ = [this](UiLib::EventArgs& args) { OnEventGetGroupMembers(args); };
}

panel_base_toolbar_top::~panel_base_toolbar_top() {
    // A toolbar that OnInit has not registered has nothing to remove. The addresses must be those
    // given at registration, and they have to leave the event centre before the members they point
    // to are destroyed.
    if (!registered_) return;
    auto& centre = get_event_center();
    centre.RemoveEvent(events::EVT_CHAT_UNREAD_CHANGED, &on_unread_);
    centre.RemoveEvent(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, &on_group_members_);
    centre.RemoveEvent(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED, &on_group_members_);
}

const UiLib::CNotifyPump::MessageMap* panel_base_toolbar_top::GetMessageMap() const {
    static const MessageMap map{panel_base::GetMessageMap(),
                                {On(L"click", nullptr, &panel_base_toolbar_top::OnClick),
                                 On(L"selectchanged", nullptr, &panel_base_toolbar_top::OnSelectChanged)}};
    return &map;
}

// The callbacks compare events with these two fields when they arrive, so they follow the new
// session without being registered again.
void panel_base_toolbar_top::set_session(int32_t chat_type, const std::wstring& session_id) {
    chat_type_ = chat_type;
    session_id_ = session_id;
}

// 0 stands for "not a group"; the member event handlers use it to turn events away.
uint32_t panel_base_toolbar_top::group_number() const {
    return chat_type_ == kChatTribe ? groups::number_of(session_id_) : 0;
}

void panel_base_toolbar_top::OnInit() {
    // The chat window holds every conversation's toolbar, and option groups are the window's: in
    // a group of this toolbar's own (its page name is unique in the window) a tab chosen here,
    // or a conversation added, leaves the other conversations' tabs chosen, whose 聊天 would
    // otherwise count the messages it shows as unread.
    move_tabs(GetRoot(), std::wstring(kTabGroup) + L"@" + GetVirtualName().GetData());
    opt_chat_ = find<UiLib::COptionUI>(L"opt_chat");
    opt_chat_count_ = find<UiLib::CLabelUI>(L"opt_chat_count");
    opt_message_ = find<UiLib::COptionUI>(L"opt_message");
    opt_file_ = find<UiLib::COptionUI>(L"opt_file");
    auto* common = common_data();
    if (chat_type_ == kChatTribe) {
        opt_shared_ = find<UiLib::COptionUI>(L"opt_shared");
        opt_photo_ = find<UiLib::COptionUI>(L"opt_photo");
        opt_todo_ = find<UiLib::COptionUI>(L"opt_todo");
        opt_vote_ = find<UiLib::COptionUI>(L"opt_vote");
        panel_host* host = get_host();
        if (opt_shared_) opt_shared_->SetVisible(web_tab_offered(host, web_tab::shared_space));
        if (opt_photo_)
            opt_photo_->SetVisible(common && common->show_photo() && web_tab_offered(host, web_tab::photo));
        if (opt_todo_)
            opt_todo_->SetVisible(common && common->show_todo() && web_tab_offered(host, web_tab::todo));
        if (opt_vote_)
            opt_vote_->SetVisible(common && common->show_vote() && web_tab_offered(host, web_tab::vote));
    }
    if (chat_type_ == kChatSingle || chat_type_ == kChatTribe) {
        btn_meeting_ = find<UiLib::CButtonUI>(L"btn_meeting");
        // One kind of meeting is enough to keep the button. With telephone meetings on and video
        // off it stays, and OnMenuItemInit later hides the video item in its menu.
        const bool meetings =
            common && (common->is_tel_meeting_enabled() || common->is_video_meeting_enabled());
        if (btn_meeting_ && !meetings) btn_meeting_->SetVisible(false);
        btn_app_ = find<UiLib::CButtonUI>(L"btn_app");
        if (btn_app_) btn_app_->SetVisible(common && common->show_app());
    }
    UpdateUnreadBadge();
    if (chat_type_ == kChatSingle || chat_type_ == kChatTribe || chat_type_ == kChatDevice) {
        auto& centre = get_event_center();
        centre.RegisterEvent(events::EVT_CHAT_UNREAD_CHANGED, &on_unread_);
        centre.RegisterEvent(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, &on_group_members_);
        centre.RegisterEvent(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED, &on_group_members_);
        registered_ = true;
    }
}

// The indexes are numbered as in OnSelectChanged, but only 0 to 3 are taken, and 3 only in a group
// chat. Other values, and tabs that the skin does not have, are ignored.
void panel_base_toolbar_top::SelectTab(int index) {
    UiLib::COptionUI* option = nullptr;
    switch (index) {
        case 0:
            option = opt_chat_;
            break;
        case 1:
            option = opt_message_;
            break;
        case 2:
            option = opt_file_;
            break;
        case 3:
            option = chat_type_ == kChatTribe ? opt_shared_ : nullptr;
            break;
        default:
            break;
    }
    if (option) option->Selected(true);
}

void panel_base_toolbar_top::OnSelectChanged(UiLib::TNotifyUI& msg) {
    auto* option = dynamic_cast<UiLib::COptionUI*>(msg.pSender);
    // Only an option that is now selected counts; a change that deselects one is not passed to the
    // host.
    if (!option || !option->IsSelected()) return;
    panel_host* host = get_host();
    auto* common = common_data();
    const bool tribe = chat_type_ == kChatTribe;
    // Stays -1 when no tab matches, or when the switch of an optional tab has been turned off
    // since OnInit showed it. The host is then not told.
    int tab = -1;
    if (option == opt_chat_) {
        // Opening the chat tab counts as reading, so the total starts again from 0.
        unread_total_ = 0;
        UpdateUnreadBadge();
        tab = 0;
    } else if (option == opt_message_) {
        tab = 1;
    } else if (option == opt_file_) {
        tab = 2;
    } else if (tribe && option == opt_shared_) {
        tab = 3;
    } else if (tribe && option == opt_photo_ && common && common->show_photo()) {
        tab = 4;
    } else if (tribe && option == opt_todo_ && common && common->show_todo()) {
        tab = 5;
    } else if (tribe && option == opt_vote_ && common && common->show_vote()) {
        tab = 6;
    }
    if (host && tab >= 0) host->host_select_tab(tab);
}

// wParam has the chat type, lParam the session id as text, and spParam1 must point to an int32_t
// with the step. Events of other sessions are dropped, as are those that come while the chat tab
// is open and its messages are in view.
void panel_base_toolbar_top::OnEventUnreadChanged(UiLib::EventArgs& args) {
    const auto* session = reinterpret_cast<const wchar_t*>(args.lParam);
    if (static_cast<int32_t>(args.wParam) != chat_type_ || !session || session_id_ != session) return;
    if (opt_chat_ && opt_chat_->IsSelected()) return;
    const auto* increment = static_cast<const int32_t*>(args.spParam1.get());
    if (!increment) return;
    // A step of -1 counts as one new message: a total of 3 becomes 4, while a step of 5 makes it
    // 8.
    unread_total_ += *increment == -1 ? 1 : *increment;
    UpdateUnreadBadge();
}

void panel_base_toolbar_top::UpdateUnreadBadge() {
    if (!opt_chat_count_) return;
    const unread_badge badge = make_unread_badge(unread_total_);
    if (!badge.visible) {
        opt_chat_count_->SetVisible(false);
        return;
    }
    // Text and width are set before the label is shown, so it does not appear with the previous
    // number.
    opt_chat_count_->SetText(badge.text.c_str());
    opt_chat_count_->SetFixedWidth(badge.width);
    opt_chat_count_->SetVisible(true);
}

void panel_base_toolbar_top::open_menu(const wchar_t* skin, UiLib::CControlUI* button) {
    menu_keeper_.Popup(skin, below_left(button), 1);
}

// life_ is tested right before the work runs, so `work` may capture this. The test does not keep
// the toolbar alive during the work: work that waits for a message box has to check again before
// it uses the toolbar.
void panel_base_toolbar_top::post_later(std::function<void()> work) {
    UiLib::Dispatcher::Post([alive = std::weak_ptr<int>(life_), work = std::move(work)] {
        if (alive.lock()) work();
    });
}

void panel_base_toolbar_top::OnClick(UiLib::TNotifyUI& msg) {
    if (!msg.pSender) return;
    // The comparison by name also covers a button whose pointer OnInit did not look up.
    if (msg.pSender == btn_meeting_ || msg.pSender->GetName() == L"btn_meeting")
        open_menu(L"talkpane/menu_toolbar_meeting.xml", msg.pSender);
    else if (msg.pSender == btn_app_ || msg.pSender->GetName() == L"btn_app")
        open_menu(L"talkpane/menu_toolbar_app.xml", msg.pSender);
}

void panel_base_toolbar_top::OnMenuItemInit(UiLib::CMenuElementUI* element) {
    if (!element) return;
    auto* common = common_data();
    const std::wstring name = element->GetName().GetData();
    if (name == L"menu_talkpane_toolbar_tel" && !(common && common->is_tel_meeting_enabled()))
        element->SetVisible(false);
    if (name == L"menu_talkpane_toolbar_video" && !(common && common->is_video_meeting_enabled()))
        element->SetVisible(false);
}

void panel_base_toolbar_top::OnMenuItemClick(UiLib::LPCTSTR name) {
    if (name) DoMenuClick(name, true);
}

// For a group, the complete member list has to be there first. Until then the name waits in
// pending_menu_commands_, and OnEventGetGroupMembers calls again with deferrable false, so a list
// that is still incomplete cannot put the command off a second time. This comes before the name is
// looked at, so it applies to whatever name is passed in.
void panel_base_toolbar_top::DoMenuClick(const std::wstring& name, bool deferrable) {
    held_interface<glb::itribe_info> tribe;
    if (chat_type_ == kChatTribe) {
        tribe = groups::tribe_copy(group_number());
        if (!tribe) {
            QEL_LOG_ERROR(L"qel::talkpane::panel_base_toolbar_top::DoMenuClick pTribe is null!");
            return;
        }
        if (deferrable && !tribe->get_full_flag()) {
            pending_menu_commands_.push_back(name);
            auto* facade = services().group;
            if (!facade) {
                QEL_LOG_ERROR(L"panel_base_toolbar_top::DoMenuClick query IImGroup failed!");
                return;
            }
            facade->GetGroupMembers(group_number(), 0);
            return;
        }
    }
    if (name == L"menu_talkpane_toolbar_tel") {
        do_audio_meeting();
        return;
    }
    const auto page = menu_item_page(name);
    if (!page) return;
    int32_t ent_id = current_ent_id();
    // A group of type 1 to 3 that has an enterprise opens the page for that one: type 2 with
    // enter_id 77 gives 77, while type 0, or an enter_id of 0, keeps the user's current
    // enterprise.
    if (tribe && tribe->tribe_type >= 1 && tribe->tribe_type <= 3 && tribe->enter_id != 0)
        ent_id = static_cast<int32_t>(tribe->enter_id);
    panel_host* host = get_host();
    // The lambda captures locals by reference, so it has to run before open_service_page returns.
    // ClientCall accepts a control that open_url left null.
    kx::utility::open_service_page(host ? host->host_window() : nullptr, page->url_key,
                                   ent_url(page->url_key), [&](const std::wstring& url) {
                                       auto browser = ask_module<browser::browser_interface>(ids::browser);
                                       if (!browser) return;
                                       CCefBrowserExUI* control = nullptr;
                                       browser->open_url(url.c_str(), 2, page->kind, ent_id, &control, 0);
                                       ClientCall(control);
                                   });
}

// Gives the page two JSON lists: the people of the chat and the signed-in user. In a single chat
// nothing is sent unless the record matches the session. In a group the first list comes from the
// member list.
void panel_base_toolbar_top::ClientCall(UiLib::CCefBrowserUI* control) {
    if (!control) return;
    held_interface<kx::istr2str_map> members(new kx::istr2str_map_impl);
    if (chat_type_ == kChatSingle) {
        const auto held = known_session_record(chat_type_, session_id_);
        kx::interface_base* record = held.get();
        if (!record || !session_matches(chat_type_, session_id_, record)) return;
        members->insert(std::to_wstring(groups::number_of(session_id_)).c_str(),
                        get_info_name(record).c_str(), false);
    } else if (chat_type_ == kChatTribe) {
        auto tribe = groups::tribe_copy(group_number());
        if (!tribe) return;
        auto* common = common_data();
        const int32_t limit = common ? common->get_business_tribe_member_limit() : 200;
        // Above the limit no names are sent, rather than a shortened list. With the fallback of
        // 200, a group of 200 sends them all and a group of 201 sends an empty list, but the
        // script is called in both cases.
        if (tribe->members && tribe->members->size() <= limit) add_member_names(*tribe, *members);
    }
    auto me = own_entry();
    const std::wstring json_userlist = make_users_json(members.get());
    const std::wstring json_me = make_users_json(me.get());
    format_script_call(control, L"clientCall", json_userlist, json_me);
    QEL_LOG_INFO(
        L"panel_base_toolbar_top::ClientCall CallJavaScriptAsyn clientCall json_userlist=%ls, json_me=%ls!",
        json_userlist.c_str(), json_me.c_str());
}

// The user picks the participants first, then the conference page opens and gets them. Leaving the
// picker without a choice ends the action. If the picker is not available, or the chat is with
// oneself, that step is skipped and the page opens without a list.
void panel_base_toolbar_top::do_audio_meeting() {
    auto* common = common_data();
    if (!common || !common->is_tel_meeting_enabled()) return;
    panel_host* host = get_host();
    const UiLib::HWND parent = host ? host->host_window() : nullptr;
    auto me = own_entry();
    kx::istr2str_map* chosen = nullptr;
    const int32_t maximum = common->get_conference_member_max();
    if (chat_type_ == kChatSingle && session_id_ != get_my_id()) {
        if (auto picker = ask_module<popkit::ichoose_user_panel>(ids::popkit)) {
            if (!picker->choose_single_users(parent, 0, 0, me.get(), 7, maximum, 0, session_id_.c_str(),
                                             &chosen))
                chosen = nullptr;
            // `held` frees the map on the early return. Otherwise release() gives up the ownership
            // without freeing, so that `participants` below can take over the same pointer.
            held_interface<kx::istr2str_map> held(chosen);
            if (!chosen || chosen->size() == 0) return;
            held.release();
        }
    } else if (chat_type_ == kChatTribe) {
        auto tribe = groups::tribe_copy(group_number());
        auto picker = tribe ? ask_module<popkit::ichoose_user_panel>(ids::popkit) : nullptr;
        if (picker) {
            const std::wstring group = std::to_wstring(group_number());
            if (!picker->choose_tribe_users(parent, 0, 0, me.get(), 7, maximum, 0, group.c_str(), &chosen))
                chosen = nullptr;
            held_interface<kx::istr2str_map> held(chosen);
            if (!chosen || chosen->size() == 0) return;
            held.release();
        }
    }
    held_interface<kx::istr2str_map> participants(chosen);
    const std::wstring url = ent_url(L"pc_audio_conference_immediate_url");
    auto browser = ask_module<browser::browser_interface>(ids::browser);
    if (!browser) return;
    CCefBrowserExUI* control = nullptr;
    const bool opened = browser->open_url(url.c_str(), 0, 3, current_ent_id(), &control, 0);
    // The page may open without participants, but the script call needs an opened page and a list
    // with at least one entry.
    if (!opened || !participants || participants->size() == 0) return;
    const std::wstring json_userlist = make_users_json(participants.get());
    const std::wstring json_me = make_users_json(me.get());
    if (control) format_script_call(control, L"clientCall", json_userlist, json_me);
    QEL_LOG_INFO(
        L"panel_base_toolbar_top::do_audio_meeting() CallJavaScriptAsyn clientCall json_userlist=%ls, json_me=%ls!",
        json_userlist.c_str(), json_me.c_str());
}

// Runs the menu commands that wait for this group's members. The event is matched by group number
// alone, so an answer to another request for the same group serves as well.
void panel_base_toolbar_top::OnEventGetGroupMembers(UiLib::EventArgs& args) {
    if (chat_type_ != kChatTribe || !group_number() || args.wParam != group_number()) return;
    if (!groups::tribe_copy(group_number())) return;
    std::vector<std::wstring> waiting;
    // The queue is emptied before the commands run, so a second answer does not repeat them. After
    // a failure they are dropped and the user has to choose the item again.
    waiting.swap(pending_menu_commands_);
    if (args.id == static_cast<UiLib::UINT>(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS)) {
        for (const auto& name : waiting) DoMenuClick(name, false);
    } else {
        QEL_LOG_ERROR(L"CCommandButtonUI::OnEventGetGroupMembers WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED");
    }
}

// ---- single ----

const UiLib::CNotifyPump::MessageMap* panel_single_toolbar_top::GetMessageMap() const {
    static const MessageMap map{panel_base_toolbar_top::GetMessageMap(),
                                {On(L"click", nullptr, &panel_single_toolbar_top::OnClick),
                                 On(L"selectchanged", nullptr, &panel_single_toolbar_top::OnSelectChanged)}};
    return &map;
}

UiLib::CDuiString panel_single_toolbar_top::GetSkinFile() {
    return UiLib::CDuiString(L"talkpane/panel_single_toolbar_top.xml");
}

void panel_single_toolbar_top::OnClick(UiLib::TNotifyUI& msg) {
    const std::wstring name = msg.pSender ? msg.pSender->GetName().GetData() : L"";
    if (name == L"btn_audio" || name == L"btn_video") {
        if (auto callpad = ask_module<callpad::icallpad>(ids::callpad)) {
            if (name == L"btn_audio")
                callpad->voice_call(session_id().c_str());
            else
                callpad->video_call(session_id().c_str());
        }
    } else if (name == L"btnRemote") {
    } else if (name == L"btn_add") {
        DoCreateTribe();
    } else {
        panel_base_toolbar_top::OnClick(msg);
    }
}

// The other person is put into the new group's list beforehand, named as in the session record. If
// the record is not there or belongs to another session, nothing opens.
void panel_single_toolbar_top::DoCreateTribe() {
    const auto held = known_session_record(chat_type(), session_id());
    kx::interface_base* record = held.get();
    if (!record || !session_matches(chat_type(), session_id(), record)) return;
    auto people = ask_module<peoplepane::ipeoplepane>(ids::peoplepane);
    if (!people) return;
    held_interface<kx::istr2str_map> preset(new kx::istr2str_map_impl);
    preset->insert(std::to_wstring(groups::number_of(session_id())).c_str(), get_info_name(record).c_str(),
                   false);
    panel_host* host = get_host();
    people->create_tribe(host ? host->host_window() : nullptr, preset.get(), 0);
}

// ---- device ----

const UiLib::CNotifyPump::MessageMap* panel_device_toolbar_top::GetMessageMap() const {
    static const MessageMap map{panel_base_toolbar_top::GetMessageMap(),
                                {On(L"click", nullptr, &panel_device_toolbar_top::OnClick),
                                 On(L"selectchanged", nullptr, &panel_device_toolbar_top::OnSelectChanged)}};
    return &map;
}

UiLib::CDuiString panel_device_toolbar_top::GetSkinFile() {
    return UiLib::CDuiString(L"talkpane/panel_device_toolbar_top.xml");
}

// ---- tribe ----

panel_tribe_toolbar_top::~panel_tribe_toolbar_top() {
    // The base destructor runs after this one and removes only its own callbacks, so the ones
    // registered here have to be removed here.
    if (!tribe_registered_) return;
    auto& centre = get_event_center();
    centre.RemoveEvent(ev::EVT_INVITE_USERS_JOIN_GROUP_RESULT, &on_invite_result_);
    centre.RemoveEvent(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, &on_members_);
    centre.RemoveEvent(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED, &on_members_);
}

const UiLib::CNotifyPump::MessageMap* panel_tribe_toolbar_top::GetMessageMap() const {
    static const MessageMap map{panel_base_toolbar_top::GetMessageMap(),
                                {On(L"click", nullptr, &panel_tribe_toolbar_top::OnClick),
                                 On(L"selectchanged", nullptr, &panel_tribe_toolbar_top::OnSelectChanged)}};
    return &map;
}

UiLib::CDuiString panel_tribe_toolbar_top::GetSkinFile() {
    return UiLib::CDuiString(L"talkpane/panel_tribe_toolbar_top.xml");
}

void panel_tribe_toolbar_top::OnInit() {
    panel_base_toolbar_top::OnInit();
    btn_add_ = find<UiLib::CButtonUI>(L"btn_add");
    UpdateAddButton();
    // The base and this class both listen to the members events: the base callback runs waiting
    // menu commands, on_members_ takes up an add request that was put off.
    on_invite_result_ = [this](UiLib::EventArgs& args) { OnEventInviteResult(args); };
    on_members_ = [this](UiLib::EventArgs& args) { OnEventGroupMembers(args); };
    auto& centre = get_event_center();
    centre.RegisterEvent(ev::EVT_INVITE_USERS_JOIN_GROUP_RESULT, &on_invite_result_);
    centre.RegisterEvent(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, &on_members_);
    centre.RegisterEvent(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED, &on_members_);
    tribe_registered_ = true;
}

void panel_tribe_toolbar_top::UpdateAddButton() {
    if (!btn_add_) return;
    auto tribe = groups::tribe_copy(group_number());
    if (!tribe) {
        btn_add_->SetVisible(false);
        return;
    }
    const auto role = groups::my_record_role(*tribe);
    // An empty role is logged only where it would count, so not for types 2 and 3, nor when
    // member_invitation_flag is 1.
    if (!role && tribe->tribe_type != 2 && tribe->tribe_type != 3 && tribe->member_invitation_flag != 1)
        QEL_LOG_ERROR(L"get_member_info by my info failed!!!");
    btn_add_->SetVisible(add_button_visible(tribe->tribe_type, tribe->member_invitation_flag, role));
}

void panel_tribe_toolbar_top::OnClick(UiLib::TNotifyUI& msg) {
    const std::wstring name = msg.pSender ? msg.pSender->GetName().GetData() : L"";
    if (name == L"btn_setting") {
        open_menu(L"talkpane/menu_toolbar_setting.xml", msg.pSender);
    } else if (name == L"btn_add") {
        auto tribe = groups::tribe_copy(group_number());
        if (!tribe) return;
        // With flag 1 the role is not looked up and an empty one is passed. The result is posted,
        // so the picker or the box opens after this handler has returned; a step other than add or
        // denied does nothing.
        const auto step = add_member_click(
            tribe->member_invitation_flag,
            tribe->member_invitation_flag == 1 ? std::nullopt : groups::my_role(group_number()));
        if (step == add_member_step::add)
            post_later([this] { DoAddMember(); });
        else if (step == add_member_step::denied)
            post_later([this] { ShowAddDenied(); });
    } else {
        panel_base_toolbar_top::OnClick(msg);
    }
}

// Can run twice for one click: the first run asks for the full member list and returns, the
// second, posted by OnEventGroupMembers, opens the picker. Groups of types other than 0 and 1 are
// left alone.
void panel_tribe_toolbar_top::DoAddMember() {
    auto tribe = groups::tribe_copy(group_number());
    if (!tribe || (tribe->tribe_type != 0 && tribe->tribe_type != 1)) return;
    if (!tribe->get_full_flag()) {
        // A request already waits for the list: this one is merged into it.
        if (add_member_pending_) return;
        auto* facade = services().group;
        if (!facade) {
            QEL_LOG_ERROR(L"panel_group_member::DoAddMember query IImGroup failed!");
            return;
        }
        facade->GetGroupMembers(group_number(), 0);
        // Set only once the request has gone out. Without the group service the flag stays 0, and
        // the next click tries again.
        add_member_pending_ = 1;
        return;
    }
    add_member_pending_ = 0;
    auto people = ask_module<peoplepane::ipeoplepane>(ids::peoplepane);
    auto picker = people ? ask_module<popkit::ichoose_user_panel>(ids::popkit) : nullptr;
    if (!people || !picker) return;
    held_interface<kx::istr2str_map> members(new kx::istr2str_map_impl);
    if (tribe->members) {
        // Locked here for the walk, because add_member_names takes no lock itself.
        tribe->members->lock();
        kx::interface_lock guard(tribe->members);
        add_member_names(*tribe, *members);
    }
    const bool internal = tribe->tribe_type == 1;
    // Type 1 uses mode 2 with the group's enterprise, type 0 uses mode 31 with enterprise 0. The
    // lowest bit of the mode is also the picker's last argument: 2 & 1 is 0, 31 & 1 is 1.
    const int32_t mode = internal ? 2 : 31;
    const int32_t ent_id = internal ? static_cast<int32_t>(tribe->enter_id) : 0;
    auto* data = services().global_data;
    const int32_t maximum = data && data->cfg_read_mgr ? data->cfg_read_mgr->tribe_member_max : 1000;
    panel_host* host = get_host();
    kx::istr2str_map* chosen = nullptr;
    if (!picker->choose_users(host ? host->host_window() : nullptr, members.get(), mode, 1, maximum, 0,
                              &chosen, ent_id, mode & 1))
        chosen = nullptr;
    held_interface<kx::istr2str_map> held(chosen);
    if (!chosen) return;
    held_interface<kx::ivec_str> invited(new kx::ivec_str_impl);
    for (chosen->move_first(); !chosen->is_end(); chosen->move_next()) {
        // People who are already members are left out: if 5 and 6 are in the group and 5 and 7 are
        // chosen, only 7 is invited.
        const wchar_t* id = chosen->key();
        if (id && !tribe->has_member(groups::number_of(id))) invited->push_back(id);
    }
    const uint32_t request =
        people->add_tribe_members(std::to_wstring(group_number()).c_str(), invited.get());
    // The number lets OnEventInviteResult recognise the answers to this toolbar's own requests; 0
    // is not kept.
    if (request) add_member_requests_.push_back(request);
}

void panel_tribe_toolbar_top::ShowAddDenied() {
    panel_host* host = get_host();
    UiLib::MessageBoxW::Show(host ? host->host_window() : nullptr,
                             lang(L"menu_toolbar_top", L"msgbox_mgr_disable_add").c_str(), L"", 1, 5);
}

void panel_tribe_toolbar_top::OnEventInviteResult(UiLib::EventArgs& args) {
    const auto request = static_cast<uint32_t>(args.wParam);
    if (std::find(add_member_requests_.begin(), add_member_requests_.end(), request) ==
        add_member_requests_.end())
        return;
    auto* payload = static_cast<kx::event_param*>(args.lpParam);
    // If obj2 holds another kind of object the cast gives null, and the event is passed over.
    kx::istr* text = payload ? dynamic_cast<kx::istr*>(payload->obj2) : nullptr;
    if (!text) return;
    panel_host* host = get_host();
    // A result of 200 shows the text in a message box; other results show it as a brief toast.
    if (static_cast<int32_t>(args.lParam) == 200) {
        UiLib::MessageBoxW::Show(host ? host->host_window() : nullptr, kx::istr_text(text).c_str(),
                                 lang(L"frame_chat", L"msgbox_title").c_str(), 1, 2);
    } else if (auto* window = GetWindowBase()) {
        window->ShowToastText(kx::istr_text(text).c_str(), 2000, 16, static_cast<UiLib::DWORD>(-1), 5,
                              UiLib::POINT{0, 0}, UiLib::RECT{7, 7, 0, 0});
    }
}

void panel_tribe_toolbar_top::OnEventGroupMembers(UiLib::EventArgs& args) {
    if (!group_number() || args.wParam != group_number() || !add_member_pending_) return;
    // Cleared for success and failure alike, so that after a failed request a new click can send
    // another.
    add_member_pending_ = 0;
    if (args.id == static_cast<UiLib::UINT>(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS))
        post_later([this] { DoAddMember(); });
}

void panel_tribe_toolbar_top::OnMenuItemInit(UiLib::CMenuElementUI* element) {
    if (!element) return;
    auto tribe = groups::tribe_copy(group_number());
    // Without a copy of the group the items stay as the skin has them.
    if (!tribe) return;
    const std::wstring name = element->GetName().GetData();
    const auto role = groups::my_record_role(*tribe);
    if (!role && (name == L"menu_talkpane_toolbar_setting_dissolve_tribe" ||
                  name == L"menu_talkpane_toolbar_setting_quit_tribe" ||
                  name == L"menu_talkpane_toolbar_setting_manage_member"))
        QEL_LOG_ERROR(L"panel_tribe_toolbar_top::OnMenuItemInit: get_member_info by my info failed!!!");
    if (setting_item_hidden(name, tribe->tribe_type, role)) element->SetVisible(false);
}

// The meeting and app menu items arrive here too, which is why the name goes on to DoMenuClick at
// the end. Nothing runs, those items included, unless the info card module and the group's data
// are both available.
void panel_tribe_toolbar_top::OnMenuItemClick(UiLib::LPCTSTR item) {
    if (!item) return;
    auto cards = ask_module<popkit::dlg_info_card_interface>(ids::popkit);
    auto tribe = groups::tribe_copy(group_number());
    if (!cards || !tribe) return;
    const std::wstring name = item;
    const std::wstring group = std::to_wstring(group_number());
    if (name == L"menu_talkpane_toolbar_setting_show_tribe") {
        cards->show_group_card(session_id().c_str(), 0);
    } else if (name == L"menu_talkpane_toolbar_setting_update_tribe") {
        if (auto* facade = services().group) facade->GetGroupInfo(group_number(), 1);
    } else if (name == L"menu_talkpane_toolbar_setting_show_member" ||
               name == L"menu_talkpane_toolbar_setting_manage_member") {
        cards->show_group_card(group.c_str(), 1);
    } else if (name == L"menu_talkpane_toolbar_setting_more") {
        cards->show_group_card(group.c_str(), 2);
    } else if (name == L"menu_talkpane_toolbar_setting_dissolve_tribe") {
        UiLib::CDuiString text;
        // The translated text is the format string. It takes the group's name first and its number
        // second, so a translation has to keep both in that order.
        text.Format(lang(L"frame_chat", L"msgbox_dissolve_tribe").c_str(),
                    kx::istr_text(tribe->tribe_name).c_str(), group.c_str());
        panel_host* host = get_host();
        // Only the answer 5 counts as consent; with another answer the group is left as it is.
        const bool confirmed =
            UiLib::MessageBoxW::Show(host ? host->host_window() : nullptr, text.GetData(),
                                     lang(L"frame_chat", L"msgbox_title_dissolve_tribe").c_str(), 2, 4) == 5;
        // The conversation may have been removed while the box was up (with this toolbar).
        if (!host_still_open()) return;
        if (confirmed)
            if (auto* facade = services().group) facade->DissolveGroup(group_number());
    } else if (name == L"menu_talkpane_toolbar_setting_quit_tribe") {
        // Posted, so the question opens after the menu callback has returned.
        post_later([this] { DoQuitTribe(); });
    }
    DoMenuClick(name, true);
}

// The order of the conditions matters: first the answer, then the check that the host is still
// open, and only then is the toolbar used to send the request, as it may have gone with the
// conversation while the box was up.
void panel_tribe_toolbar_top::DoQuitTribe() {
    auto tribe = groups::tribe_copy(group_number());
    if (!tribe) return;
    const wchar_t* key =
        tribe->leave_notify_state ? L"msgbox_quit_tribe_notify_all" : L"msgbox_quit_tribe_notify_manager";
    panel_host* host = get_host();
    if (UiLib::MessageBoxW::Show(host ? host->host_window() : nullptr, lang(L"frame_chat", key).c_str(),
                                 lang(L"frame_chat", L"msgbox_title_quit_tribe").c_str(), 2, 4) == 5 &&
        host_still_open())
        if (auto* facade = services().group) facade->QuitGroup(group_number());
}

// Types other than the three listed give a null pointer.
std::shared_ptr<panel_base_toolbar_top> make_toolbar_top(int32_t chat_type, const std::wstring& session_id) {
    switch (chat_type) {
        case kChatSingle:
            return std::make_shared<panel_single_toolbar_top>(chat_type, session_id);
        case kChatTribe:
            return std::make_shared<panel_tribe_toolbar_top>(chat_type, session_id);
        case kChatDevice:
            return std::make_shared<panel_device_toolbar_top>(chat_type, session_id);
        default:
            return nullptr;
    }
}

}  // namespace qel::talkpane
