/*
 * Runs the single window that searches for people and groups and sends requests to befriend or
 * join them. start_search and the two apply methods hand a request to a service facade and disable
 * the button concerned; the answer comes back later as an event, whose handler enables the button
 * and picks the page to show. Between these steps the members keep the person or group last found,
 * and the apply methods act on that. mode_ says which of the two halves is active and decides
 * which ids and pictures apply.
 */
#include "peoplepane/dlg_search_buddy_tribe.h"

#include <algorithm>
#include <cwctype>
#include <uilib/button.h>
#include <uilib/message_box.h>
#include <uilib/rich_edit.h>
#include <uilib/tab_layout.h>

#include "framework/text.h"
#include "interface/event_ids.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/friend_op_result.h"
#include "interface/pub/igroups_result.h"
#include "interface/pub/iimfriend.h"
#include "interface/pub/iimgroup.h"
#include "peoplepane/plugin_services.h"

namespace qel::peoplepane {

namespace ev = kx::events;

namespace {

constexpr const wchar_t* kTexts = L"search_buddy_tribe";
constexpr intptr_t kSuccess = 200, kNetworkError = 60100, kNotLoggedIn = 60010, kAlreadyFriend = 1806;
// Buddy states double as page numbers of the buddy tab, so show_buddy_page can select them
// directly.
constexpr int kBuddyFound = 1, kBuddyAsked = 2, kNobodyFound = 3, kAlreadyFriendPage = 5;
// Tribe states 1 to 5 equal their page numbers, but the higher ones exist only in tribe_states and
// have to go through show_tribe_page.
constexpr int kTribeFound = 1, kTribeList = 2, kNoTribe = 3, kTribeAsked = 4, kJoinFailed = 5;
// Mode, user and tribe texts are private content: the logs print no key or application text.

// Tribe states to the pages of "FindTribeTab" and the failure page's message.
struct tribe_state {
    int state;
    int page;
    const wchar_t* message;
};
// States 5 to 14 share page 5 and differ only in the message. A state without a row here makes
// show_tribe_page do nothing.
constexpr tribe_state tribe_states[] = {
    {0, 0, nullptr},
    {1, 1, nullptr},
    {2, 2, nullptr},
    {3, 3, nullptr},
    {4, 4, nullptr},
    {5, 5, L"MsgText_ApplyTribe_Exist"},
    {6, 5, L"MsgText_ApplyTribe_UpperLimit"},
    {7, 5, L"MsgText_ApplyTribe_REFUSE"},
    {8, 5, L"MsgText_ApplyTribe_NOEXIST"},
    {9, 5, L"MsgText_ApplyTribe_UNABLE"},
    {10, 5, L"MsgText_ApplyTribe_FULL"},
    {11, 5, L"MsgText_ApplyTribe_ABNORMAL"},
    {12, 5, L"MsgText_ApplyTribe_INNERGROUP"},
    {13, 5, L"MsgText_ApplyTribe_Other"},
    {14, 5, L"MsgText_ApplyTribe_Not_Login"},
};

// Join answers by code: the tribe state they show (-1: the network toast).
struct join_answer {
    intptr_t code;
    int state;
};
// For example, code 1517 gives state 6, which tribe_states turns into page 5 with the upper limit
// message. Code 1503 leads to the page for no tribe instead of the failure page.
constexpr join_answer join_answers[] = {{kSuccess, kTribeAsked}, {1503, kNoTribe}, {1517, 6},
                                        {1518, 10},            {1539, 12},         {1540, 7},
                                        {kNetworkError, -1},   {kNotLoggedIn, 14}};
// Stands in for any code not listed above, so every answer ends in some state.
constexpr int kOtherJoinFailure = 13;

// Returns a reference to the one stored pointer, so that callers can set and clear it as well as
// read it.
dlg_search_buddy_tribe*& current_window() {
    static dlg_search_buddy_tribe* window = nullptr;
    return window;
}

// Strips white space at both ends and keeps it inside: " ab c " becomes "ab c". The base() of the
// reverse iterator is the position just after the last character to keep. Text of nothing but
// spaces is already empty after the first erase.
std::wstring trimmed(std::wstring text) {
    const auto space = [](wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), space));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), space).base(), text.end());
    return text;
}

// Callers disable a button only when this returns true. The button is enabled again by a result
// event, so it must stay usable if no request went out.
template <class Facade, class Call>
bool with_facade(Call call) {
    return with_plugin<Facade>(kx::module_ids::svcbridge, call);
}

// The signed-in user's mobile number (empty when none).
std::wstring my_mobile() {
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->user_mgr) return {};
    glb::iuser_mgr* users = data->user_mgr.get();
    // The lock covers reading the number, which is copied into the returned string before the
    // guard goes out of scope.
    users->lock();
    kx::interface_lock guard(users);
    const wchar_t* mobile = users->user ? users->user->bind_mobile->c_str() : nullptr;
    return mobile ? mobile : L"";
}

}  // namespace

void tribe_search_many_list_item::DoInit() {
    // Shared by all rows. The first Create call reuses the layout already parsed; for the first
    // row there is none, so the second call loads it from the file.
    static UiLib::CDialogBuilder builder;
    UiLib::CControlUI* root = builder.Create(nullptr, GetManager());
    if (!root) root = builder.Create(L"peoplepane/list_tribe_search_item.xml", nullptr, GetManager());
    // If the layout cannot be built, the row stays in the list without content.
    if (!root) return;
    Add(root);
    SetFixedHeight(60);
    if (auto* name = root->FindControl(L"btn_tribe_name")) name->SetText(tribe_.name.c_str());
    if (auto* explain = root->FindControl(L"btn_tribe_explain")) explain->SetText(tribe_.synopsis.c_str());
    if (auto* face = root->FindControl(L"btn_tribe_face"))
        face->SetBkImage(tribe_face_file(tribe_.groupNumber, tribe_.avatar.c_str()).c_str());
}

dlg_search_buddy_tribe::dlg_search_buddy_tribe() : handlers_(get_event_center()) {}

dlg_search_buddy_tribe::~dlg_search_buddy_tribe() {
    // The comparison keeps an object that is not the current window from clearing a pointer to
    // another one.
    if (current_window() == this) current_window() = nullptr;
}

// Creates the window on first use and gives the same one back until it is closed. After that, the
// next call starts with a new object and empty results.
dlg_search_buddy_tribe& dlg_search_buddy_tribe::get_search_window() {
    if (!current_window()) {
        auto* made = new dlg_search_buddy_tribe;
        // Stored before Create, so that a call arriving while the window is being created finds
        // this object and makes no second one.
        current_window() = made;
        // WS_POPUP, WS_VISIBLE, WS_CLIPSIBLINGS, WS_CLIPCHILDREN, WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX.
        made->Create(nullptr, lang(kTexts, L"title").c_str(), 0x96ca0000, 0);
        made->CenterWindow();
    }
    return *current_window();
}

// Unlike get_search_window, this creates nothing and returns null while no window is open.
dlg_search_buddy_tribe* dlg_search_buddy_tribe::open_window() {
    return current_window();
}

// The object ends its own life with its window, so it has to come from new, as in
// get_search_window. Nothing may touch a member after the delete.
void dlg_search_buddy_tribe::OnFinalMessage(UiLib::HWND hwnd) {
    WindowImplBase::OnFinalMessage(hwnd);
    if (current_window() == this) current_window() = nullptr;
    delete this;
}

UiLib::CDuiString dlg_search_buddy_tribe::GetSkinFile() {
    return UiLib::CDuiString(L"peoplepane/search_buddy_tribe.xml");
}

const UiLib::CNotifyPump::MessageMap* dlg_search_buddy_tribe::GetMessageMap() const {
    // Chains to the base class map, so the notifications handled there keep working.
    static const MessageMap map{WindowImplBase::GetMessageMap(),
                                {On(L"windowinit", nullptr, &dlg_search_buddy_tribe::on_window_init),
                                 On(L"textchanged", nullptr, &dlg_search_buddy_tribe::on_text_changed),
                                 On(L"selectchanged", nullptr, &dlg_search_buddy_tribe::on_select_changed),
                                 On(L"setfocus", nullptr, &dlg_search_buddy_tribe::on_focus),
                                 On(L"killfocus", nullptr, &dlg_search_buddy_tribe::on_focus)}};
    return &map;
}

// The controls have to be found before the lines that set them up. The clear button is not part of
// the skin and is built here.
void dlg_search_buddy_tribe::InitWindow() {
    register_handlers();
    find_controls();
    if (key_edit_) key_edit_->SetFont(2);
    for (UiLib::CTabLayoutUI* tab : {buddy_tab_, switch_tab_, tribe_tab_})
        if (tab) tab->SelectItem(0);
    if (buddy_option_) buddy_option_->Selected(true);
    clear_ = new UiLib::CButtonUI;
    // A floating control is left out of the layout, which lets place_clear_button set its
    // position.
    clear_->SetFloat(true);
    clear_->SetFixedWidth(11);
    clear_->SetFixedHeight(11);
    clear_->SetAttribute(L"normalimage", L"public/small_close/close_normal.png");
    clear_->SetAttribute(L"hotimage", L"public/small_close/close_hover.png");
    clear_->SetAttribute(L"pushedimage", L"public/small_close/close_down.png");
    clear_->SetName(L"btnClearSearch");
    // Once added, the button belongs to the root container. Without a container it is deleted and
    // set to null, the value that the other methods check for.
    if (auto* root = dynamic_cast<UiLib::CContainerUI*>(m_PaintManager.GetRoot())) {
        root->Add(clear_);
    } else {
        delete clear_;
        clear_ = nullptr;
    }
}

// A control that is missing from the skin or has another type leaves its member null, so every use
// of these members has to allow for that.
void dlg_search_buddy_tribe::find_controls() {
    const auto find = [this](const wchar_t* name) { return m_PaintManager.FindControl(name); };
    key_edit_ = dynamic_cast<UiLib::CRichEditUI*>(find(L"richSearchText"));
    switch_tab_ = dynamic_cast<UiLib::CTabLayoutUI*>(find(L"FindSwitchTab"));
    buddy_tab_ = dynamic_cast<UiLib::CTabLayoutUI*>(find(L"FindBuddyTab"));
    tribe_tab_ = dynamic_cast<UiLib::CTabLayoutUI*>(find(L"FindTribeTab"));
    buddy_option_ = dynamic_cast<UiLib::COptionUI*>(find(L"opt_Find_Buddy"));
    tribe_option_ = dynamic_cast<UiLib::COptionUI*>(find(L"opt_Find_Tribe"));
    results_ = dynamic_cast<UiLib::CListUI*>(find(L"listTribeSearchMany"));
}

void dlg_search_buddy_tribe::register_handlers() {
    const auto on = [this](UiLib::UINT id, void (dlg_search_buddy_tribe::*handler)(UiLib::EventArgs&)) {
        // The member pointer is captured by value because the helper and its parameters are gone
        // by the time an event arrives.
        handlers_.add(id, [this, handler](UiLib::EventArgs& args) { (this->*handler)(args); });
    };
    on(ev::EVT_APPLY_FOR_FRIEND_SUCCESS, &dlg_search_buddy_tribe::on_apply_buddy_success);
    on(ev::EVT_FIND_FRIEND_RESULT, &dlg_search_buddy_tribe::on_search_buddy_result);
    on(ev::EVT_APPLY_FOR_FRIEND_FAILED, &dlg_search_buddy_tribe::on_apply_buddy_failure);
    // User and group pictures share one handler, which tells them apart by the current mode.
    on(ev::EVT_USER_FACE_CHANGED, &dlg_search_buddy_tribe::on_head_changed);
    on(ev::EVT_GROUP_AVATAR_CHANGED, &dlg_search_buddy_tribe::on_head_changed);
    on(ev::EVT_FIND_GROUP_RESULT, &dlg_search_buddy_tribe::on_search_tribe_result);
    on(ev::EVT_APPLY_JOIN_GROUP_RESULT, &dlg_search_buddy_tribe::on_apply_tribe_result);
}

int dlg_search_buddy_tribe::buddy_page() const {
    return buddy_tab_ ? buddy_tab_->GetCurSel() : -1;
}

int dlg_search_buddy_tribe::tribe_page() const {
    return tribe_tab_ ? tribe_tab_->GetCurSel() : -1;
}

void dlg_search_buddy_tribe::enable(UiLib::CControlUI* control, bool enabled) {
    if (control) control->SetEnabled(enabled);
}

void dlg_search_buddy_tribe::toast(const std::wstring& text) {
    ShowToastText(text.c_str(), 1000, 16, 0xffffffff, 5, UiLib::POINT{0, 0}, UiLib::RECT{7, 7, 7, 7});
}

// Without a selected buddy option the hint for tribes is used.
void dlg_search_buddy_tribe::update_tip() {
    if (!key_edit_) return;
    const bool buddy = buddy_option_ && buddy_option_->IsSelected();
    key_edit_->SetTipValue(lang(kTexts, buddy ? L"SearchTextTipText_Buddy" : L"SearchTextTipText_Tribe").c_str());
}

void dlg_search_buddy_tribe::place_clear_button() {
    UiLib::CControlUI* root = m_PaintManager.GetRoot();
    if (!clear_ || !key_edit_ || !root) return;
    // Inside the key's right end, 6 pixels from its edge, centred on it.
    const UiLib::RECT edit = key_edit_->GetPos();
    const UiLib::RECT frame = root->GetPos();
    // Positions are made relative to the root. For a field with right 300, top 20 and bottom 50 in
    // a root at 0,0, x is 300 - 6 - 11 = 283 and y is 20 + (30 - 11) / 2 = 29.
    clear_->SetFixedXY(UiLib::POINT{edit.right - 6 - 11 - frame.left, edit.top + (edit.bottom - edit.top - 11) / 2 - frame.top});
}

void dlg_search_buddy_tribe::on_window_init(UiLib::TNotifyUI&) {
    place_clear_button();
    if (clear_) clear_->SetVisible(false);
}

void dlg_search_buddy_tribe::on_text_changed(UiLib::TNotifyUI& msg) {
    if (msg.pSender != key_edit_ || !clear_) return;
    // Placed again on each change of text, so the button follows the field if that has moved or
    // been resized.
    place_clear_button();
    clear_->SetVisible(!text_of(key_edit_).empty());
}

void dlg_search_buddy_tribe::on_focus(UiLib::TNotifyUI& msg) {
    if (msg.pSender == key_edit_) update_tip();
}

void dlg_search_buddy_tribe::on_select_changed(UiLib::TNotifyUI& msg) {
    auto* option = dynamic_cast<UiLib::COptionUI*>(msg.pSender);
    // Only the option that is now selected counts; the one that lost its selection is skipped, as
    // is any other option in the window.
    if (!option || !option->IsSelected() || (option != buddy_option_ && option != tribe_option_)) return;
    // A key typed for one kind of search is not carried over to the other.
    if (key_edit_) key_edit_->SetText(L"");
    set_search_mode(option == buddy_option_ ? mode_buddy : mode_tribe);
}

// A change of mode switches the tab, the option, the start page and the hint together. When the
// mode is already set, the pages keep their content and the window is only brought to the front.
void dlg_search_buddy_tribe::set_search_mode(int32_t mode) {
    if (mode != mode_) {
        // Set before the option is selected below. That selection can report back through
        // on_select_changed, which calls this method again; it then finds the mode unchanged and
        // stops there.
        mode_ = mode;
        UiLib::COptionUI* option = mode == mode_buddy ? buddy_option_ : tribe_option_;
        if (switch_tab_) switch_tab_->SelectItem(mode == mode_buddy ? 0 : 1);
        if (option && !option->IsSelected()) option->Selected(true);
        if (UiLib::CTabLayoutUI* pages = mode == mode_buddy ? buddy_tab_ : tribe_tab_) pages->SelectItem(0);
        update_tip();
        ShowWindow(true, false);
    }
    // In front: shown and activated.
    ShowWindow(true, true);
}

void dlg_search_buddy_tribe::show_search(int32_t mode, const wchar_t* key) {
    // The mode comes first, because switching it can empty the key field through
    // on_select_changed. The key is filled in afterwards and survives.
    set_search_mode(mode);
    if (key_edit_) key_edit_->SetText(key ? key : L"");
    start_search();
    ShowWindow(true, true);
}

// Searches for people or groups, whichever option is selected. An empty key sends no request and
// returns to the start page.
void dlg_search_buddy_tribe::start_search() {
    const std::wstring key = trimmed(text_of(key_edit_));
    UiLib::CControlUI* search = m_PaintManager.FindControl(L"btnSearch");
    if (buddy_option_ && buddy_option_->IsSelected()) {
        if (key.empty()) {
            show_buddy_page(0);
            return;
        }
        const uint32_t me = my_user_id();
        // Refuses a search for oneself, by number or by mobile. The digit test is needed because
        // id_of yields a number even for mixed text: for user 10001 the key "10001" is refused,
        // but "10001x" is passed on. Without a signed-in id or a stored mobile, that half of the
        // test does not apply.
        if ((me != 0 && id_of(key.c_str()) == me && key.find_first_not_of(L"0123456789") == std::wstring::npos) ||
            (!my_mobile().empty() && key == my_mobile())) {
            toast(lang(kTexts, L"Toast_NotAddMe"));
            show_buddy_page(0);
            return;
        }
        if (with_facade<pub::IImFriend>([&](pub::IImFriend& friends) { friends.SearchFriend(key); })) {
            // The invite button is disabled too, because the answer will replace the person it
            // refers to.
            enable(m_PaintManager.FindControl(L"btnInvitBuddy"), false);
            enable(search, false);
        }
        return;
    }
    if (key.empty()) {
        show_tribe_page(0);
        return;
    }
    if (with_facade<pub::IImGroup>([&](pub::IImGroup& groups) { groups.SearchGroup(key); })) enable(search, false);
}

// Takes over the person found and selects a page by code. Both buttons are enabled before the code
// is examined, so no outcome leaves them disabled.
void dlg_search_buddy_tribe::on_search_buddy_result(UiLib::EventArgs& args) {
    enable(m_PaintManager.FindControl(L"btnInvitBuddy"), true);
    enable(m_PaintManager.FindControl(L"btnSearch"), true);
    auto* found = dynamic_cast<pub::FriendOpResultImpl*>(reinterpret_cast<kx::interface_base*>(args.lParam));
    // Stored before the page is shown, because show_buddy_page fills its labels from these
    // members.
    if (found) {
        user_id_ = found->userNumber;
        nickname_ = found->nickName;
        signature_ = found->personalSignature;
        face_kind_ = static_cast<int32_t>(found->sex);
        avatar_ = found->avatar;
    }
    const auto code = static_cast<intptr_t>(args.wParam);
    if (code == kSuccess && found) {
        show_buddy_page(kBuddyFound);
    } else if (code == kNetworkError || code == kNotLoggedIn) {
        toast(lang(kTexts, L"Network_Error"));
    } else {
        // A success code that comes without a result object ends up here as well.
        show_buddy_page(kNobodyFound);
    }
}

void dlg_search_buddy_tribe::on_search_tribe_result(UiLib::EventArgs& args) {
    enable(m_PaintManager.FindControl(L"btnSearch"), true);
    auto* found = dynamic_cast<pub::IGroupsResult*>(reinterpret_cast<kx::interface_base*>(args.lParam));
    if (!found) return;
    // With several groups this is only a starting value; clicking a row in the list replaces it.
    if (!found->groups.empty()) tribe_ = found->groups.front();
    const auto code = static_cast<intptr_t>(args.wParam);
    if (code == kSuccess && found->groups.empty()) {
        show_tribe_page(kNoTribe);
        QEL_LOG_DEBUG_ERROR(L"dlg_search_buddy_tribe::OnSearchTribeResult nReCode = %u , but GroupPublicInfo is empty",
                            static_cast<unsigned>(code));
    } else if (code == kSuccess && found->groups.size() == 1) {
        // A single group skips the list and is shown directly. from_list_ records this, and
        // show_tribe_page hides the way back accordingly.
        from_list_ = false;
        show_tribe_page(kTribeFound);
    } else if (code == kSuccess) {
        // Both members have to be set before the page is shown, since show_tribe_page builds the
        // rows from result_list_.
        result_list_ = found->groups;
        from_list_ = true;
        show_tribe_page(kTribeList);
    } else if (code == kNetworkError || code == kNotLoggedIn) {
        toast(lang(kTexts, L"Network_Error"));
    } else {
        show_tribe_page(kNoTribe);
    }
}

// Selects the page and fills only the labels that this state uses. State 0, the start page, needs
// none.
void dlg_search_buddy_tribe::show_buddy_page(int state) {
    if (buddy_tab_) buddy_tab_->SelectItem(state);
    const auto set = [this](const wchar_t* name, const std::wstring& text) {
        if (auto* control = m_PaintManager.FindControl(name)) control->SetText(text.c_str());
    };
    if (state == kBuddyFound) {
        set(L"labBuddyNick", nickname_);
        set(L"labBuddyNumber", std::to_wstring(user_id_));
        set(L"txtBuddySign", signature_);
        set(L"richVerityContent",
            kx::utility::fill_text_slots(lang(kTexts, L"MsgText_DefaultVertify_Buddy"), {my_user_name()}));
        // Also sets the picture for the later buddy pages, which is why the two states below fill
        // in only a name.
        set_head_image(user_face_file(user_id_, avatar_.c_str(), face_kind_));
    } else if (state == kBuddyAsked) {
        set(L"labInvitBuddyNick", nickname_);
    } else if (state == kAlreadyFriendPage) {
        set(L"labBuddyExist", nickname_);
    }
}

void dlg_search_buddy_tribe::show_tribe_page(int state) {
    const auto entry = std::find_if(std::begin(tribe_states), std::end(tribe_states),
                                    [state](const tribe_state& row) { return row.state == state; });
    if (entry == std::end(tribe_states)) return;
    if (tribe_tab_) tribe_tab_->SelectItem(entry->page);
    const auto set = [this](const wchar_t* name, const std::wstring& text) {
        if (auto* control = m_PaintManager.FindControl(name)) control->SetText(text.c_str());
    };
    // The group's details are shown only once a search or a click on a row has set tribe_.
    if (state == kTribeFound && tribe_) {
        set(L"labFindTribeNick", tribe_->nickName);
        set(L"labFindTribeNumber", std::to_wstring(tribe_->groupNumber));
        set(L"labFindTribeNick_1", tribe_->name);
        set(L"labFindTribeMemberNum", std::to_wstring(tribe_->numbers));
        if (auto* back = m_PaintManager.FindControl(L"btnInvitTribeBack")) back->SetVisible(from_list_);
        set_head_image(tribe_face_file(tribe_->groupNumber, tribe_->avatar.c_str()));
    } else if (state == kTribeList && results_) {
        results_->RemoveAll();
        int rows = 0;
        for (const group_public_info& tribe : result_list_) {
            // Further results are dropped once kMaxResultRows rows are in the list.
            if (rows == kMaxResultRows) break;
            results_->Add(new tribe_search_many_list_item(tribe));
            ++rows;
        }
        results_->SelectItem(0);
    } else if (state == kTribeAsked && tribe_) {
        set_head_image(tribe_face_file(tribe_->groupNumber, tribe_->avatar.c_str()));
        // Going on to another group makes sense only if there is a result list to return to.
        if (auto* again = m_PaintManager.FindControl(L"btnSucConAdd")) again->SetVisible(from_list_);
    } else if (state >= kJoinFailed) {
        set(L"txtInvitTribeFailContent", lang(kTexts, entry->message ? entry->message : L"MsgText_ApplyTribe_Other"));
    }
}

// Sets the picture on all the pages of the current mode, not just the visible one, so a later page
// already has it. The control names depend on mode_, which must therefore match the kind of result
// being shown.
void dlg_search_buddy_tribe::set_head_image(const std::wstring& path) {
    const wchar_t* const buddy_heads[] = {L"ctnBuddyHead", L"ctnExistBuddyHead", L"ctnBuddyInvitSuccHead"};
    const wchar_t* const tribe_heads[] = {L"ctnTribeHead", L"ctnTribeInvitSuccHead", L"ctnTribeInvitFailHead"};
    for (const wchar_t* name : mode_ == mode_buddy ? buddy_heads : tribe_heads)
        if (auto* head = m_PaintManager.FindControl(name)) head->SetBkImage(path.c_str());
}

void dlg_search_buddy_tribe::on_head_changed(UiLib::EventArgs& args) {
    auto* path = reinterpret_cast<kx::istr*>(args.lParam);
    if (!path || !path->c_str()) return;
    const auto id = static_cast<uint32_t>(args.wParam);
    // User and group ids are compared separately, so an equal number of the other kind does not
    // change the picture.
    if (mode_ == mode_buddy ? id == user_id_ : (tribe_ && id == tribe_->groupNumber)) set_head_image(path->c_str());
}

void dlg_search_buddy_tribe::apply_buddy() {
    // The id stays 0 until a search has found someone.
    if (user_id_ == 0) return;
    kx::statebank_wrapper* data = services().global_data;
    // A person already in the local friend list gets a toast and no request is sent.
    if (data && data->buddy_mgr && data->buddy_mgr->FindFriend(user_id_)) {
        toast(lang(kTexts, L"Toast_IsFriended"));
        return;
    }
    const std::wstring text = text_of(m_PaintManager.FindControl(L"richVerityContent"));
    QEL_LOG_DEBUG(L"dlg_search_buddy_tribe::apply_buddy user[%u], text length[%zu]", user_id_, text.size());
    // Disabled until one of the two answer events arrives, so the same request is not sent twice
    // in the meantime.
    if (with_facade<pub::IImFriend>([&](pub::IImFriend& friends) { friends.ApplyForFriend(user_id_, text, 0); }))
        enable(m_PaintManager.FindControl(L"btnInvitBuddy"), false);
}

void dlg_search_buddy_tribe::on_apply_buddy_success(UiLib::EventArgs& args) {
    enable(m_PaintManager.FindControl(L"btnInvitBuddy"), true);
    // The event alone is not enough: the page changes only if the code is success too, and any
    // other code is logged.
    if (static_cast<intptr_t>(args.wParam) == kSuccess)
        show_buddy_page(kBuddyAsked);
    else
        QEL_LOG_DEBUG_ERROR(L"dlg_search_buddy_tribe::OnApplyBuddySucc nReCode = %u",
                            static_cast<unsigned>(args.wParam));
}

// A connection problem ends with its toast. Any other failure is logged and shows the service's
// own message if it has one; for someone who is already a friend this comes on top of a page
// change.
void dlg_search_buddy_tribe::on_apply_buddy_failure(UiLib::EventArgs& args) {
    enable(m_PaintManager.FindControl(L"btnInvitBuddy"), true);
    const auto code = static_cast<intptr_t>(args.wParam);
    if (code == kNetworkError || code == kNotLoggedIn) {
        toast(lang(kTexts, L"Network_Error"));
        return;
    }
    if (code == kAlreadyFriend) show_buddy_page(kAlreadyFriendPage);
    QEL_LOG_DEBUG_ERROR(L"dlg_search_buddy_tribe::OnApplyBuddyFail nReCode = %u", static_cast<unsigned>(code));
    auto* message = dynamic_cast<kx::istr*>(static_cast<kx::interface_base*>(args.lpParam));
    // The message may be missing or empty, and an empty toast is not shown.
    if (message && message->c_str() && *message->c_str()) toast(message->c_str());
}

// Sends a join request for the group in tribe_, unless none is chosen or the user already belongs
// to it. The request text is built from the user's name and not taken from a field.
void dlg_search_buddy_tribe::apply_tribe() {
    if (!tribe_) return;
    kx::statebank_wrapper* data = services().global_data;
    if (data && data->tribe_mgr && data->tribe_mgr->has_tribe(tribe_->groupNumber)) {
        toast(lang(kTexts, L"MsgText_ApplyTribe_Exist"));
        return;
    }
    const std::wstring text = kx::utility::fill_text_slots(L"我是%s，申请加入该群", {my_user_name()});
    if (with_facade<pub::IImGroup>(
            [&](pub::IImGroup& groups) { groups.ApplyUserJoinGroup(tribe_->groupNumber, text); }))
        enable(m_PaintManager.FindControl(L"btnInvitTribe"), false);
}

void dlg_search_buddy_tribe::on_apply_tribe_result(UiLib::EventArgs& args) {
    enable(m_PaintManager.FindControl(L"btnInvitTribe"), true);
    const auto code = static_cast<intptr_t>(args.wParam);
    const auto answer = std::find_if(std::begin(join_answers), std::end(join_answers),
                                     [code](const join_answer& row) { return row.code == code; });
    // Code 200 gives state 4, the page for a sent request. An unlisted code such as 1600 gives 13,
    // the failure page with the general message.
    const int state = answer == std::end(join_answers) ? kOtherJoinFailure : answer->state;
    // A negative state has no page: the group stays on screen and the user can try again.
    if (state < 0)
        toast(lang(kTexts, L"Network_Error"));
    else if (state == kNoTribe && tribe_tab_)
        tribe_tab_->SelectItem(kNoTribe);
    else
        show_tribe_page(state);
}

// Sorts clicks by control name, then by user data and finally by the result row that contains the
// control. Except after closing, the click is passed on to the base class at the end.
void dlg_search_buddy_tribe::OnClick(UiLib::TNotifyUI& msg) {
    UiLib::CControlUI* sender = msg.pSender;
    if (!sender) return;
    const std::wstring name = static_cast<const wchar_t*>(sender->GetName());
    if (name == L"btnSearch") {
        start_search();
    } else if (name == L"btnInvitBuddy") {
        apply_buddy();
    } else if (name == L"btnInvitTribe") {
        apply_tribe();
    } else if (name == L"btnUnRegistInvite") {
        UiLib::MessageBoxW::Show(GetHWND(), L"服务端尚不具备此功能!", L"", 1, 0);
    } else if (sender == clear_) {
        if (key_edit_) key_edit_->SetText(L"");
        update_tip();
    } else if (sender->GetUserData() == L"btnComplete") {
        Close();
        // Returns without calling the base class, since the window is already closing.
        return;
    } else {
        // The controls have the same names in every result row, so the name alone does not tell
        // which group is meant. Climbing to the enclosing row does.
        UiLib::CControlUI* parent = sender->GetParent();
        while (parent && !dynamic_cast<tribe_search_many_list_item*>(parent)) parent = parent->GetParent();
        auto* row = dynamic_cast<tribe_search_many_list_item*>(parent);
        if (row && (name == L"btn_tribe_face" || name == L"btn_tribe_name")) {
            tribe_ = row->tribe();
            // Makes the page offer the way back to the list, which is still filled.
            from_list_ = true;
            show_tribe_page(kTribeFound);
            if (results_) results_->SelectItem(results_->GetItemIndex(row));
        } else if (row && name == L"btn_tribe_join") {
            // Joins straight from the list. tribe_ must be set first, because apply_tribe works on
            // it.
            tribe_ = row->tribe();
            if (results_) results_->SelectItem(results_->GetItemIndex(row));
            apply_tribe();
        } else if (name == L"btnInvitTribeBack" || name == L"btnSucConAdd" || name == L"btnFailConAdd") {
            // Only the page is switched; the rows and the selection in the list are still there
            // from before.
            if (tribe_tab_) tribe_tab_->SelectItem(kTribeList);
        }
    }
    WindowImplBase::OnClick(msg);
}

}  // namespace qel::peoplepane
