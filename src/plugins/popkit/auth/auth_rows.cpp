/*
 * Builds the rows of the request panel and carries a friend request from click to answer. A row is
 * made for its record's class, then build creates its controls from the skin, hooks the buttons,
 * subscribes to module events and fills the texts. Agree and reject only send a call and lock the
 * buttons; the answer comes later as a module event, is matched against the record and is settled
 * in the record, the row and the notice centre. Control lookups go through the row's root, so they
 * find nothing before it is built.
 */
#include "popkit/auth/auth_rows.h"

#include <ctime>
#include <uilib/button.h>
#include <uilib/language.h>
#include <uilib/message_box.h>
#include <uilib/paint_manager.h>
#include <uilib/tab_layout.h>
#include <uilib/window_impl_base.h>

#include "framework/friendly_time.h"
#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/notice_center_interface.h"
#include "interface/pub/friend_op_result.h"
#include "interface/pub/iimfriend.h"
#include "popkit/auth/auth_msg_panel.h"
#include "popkit/plugin_services.h"

namespace qel::popkit {

namespace {

namespace ev = kx::events;
constexpr int32_t kInfoLevel = QEL_BUG | QEL_LM_INFO;
constexpr int32_t kOffline = 4;
// Statuses from the set friend_plan accepts. A new one has to be added there too, or parsing a
// notice that carries it fails.
constexpr int32_t kFriendPending = 3, kFriendAccepted = 4, kFriendRejected = 5, kFriendIgnored = 6,
                  kFriendExpired = 9;

}  // namespace

std::wstring auth_text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"auth_msg", key).GetData();
}

void horizontal_layout_ui_ex::DoInit() {
    // Both controls are looked up once and kept; a skin may lack either, so each use checks for
    // null.
    time_ = FindControl(L"lbl_time");
    remove_ = FindControl(L"btn_delete");
}

void horizontal_layout_ui_ex::DoEvent(UiLib::TEventUI& event) {
    const bool enter = event.Type == UiLib::UIEVENT_MOUSEENTER;
    // Entering and leaving are handled here completely and not passed to the base class; other
    // events go on to it. Exactly one of the two controls is shown at a time.
    if (enter || event.Type == UiLib::UIEVENT_MOUSELEAVE) {
        if (time_) time_->SetVisible(!enter);
        if (remove_) remove_->SetVisible(enter);
        return;
    }
    CHorizontalLayoutUI::DoEvent(event);
}

// The panel is held by reference and must outlive the row, while the record is shared with the
// row's root control.
auth_item_base::auth_item_base(dlg_auth_msg_panel& panel, std::shared_ptr<auth_info_base> record)
    : panel_(panel), record_(std::move(record)) {}

auth_item_base::~auth_item_base() = default;

UiLib::CControlUI* auth_item_base::CreateControl(UiLib::LPCTSTR name) {
    const std::wstring type = name ? name : L"";
    if (type == L"HorizontalLayoutUIex") return new horizontal_layout_ui_ex;
    // Besides creating the root, this remembers it in item_, which build compares with the
    // builder's result and find searches.
    if (type == L"AuthItem") return item_ = new UIAuthItem(record_, this);
    return nullptr;
}

bool auth_item_base::build(UiLib::CContainerUI& list, int index) {
    UiLib::CDialogBuilder builder;
    // Passing this as the callback makes the builder ask CreateControl for the custom classes, so
    // item_ is set during this call.
    UiLib::CControlUI* root = builder.Create(skin(), this, list.GetManager());
    // The root itself must be the "AuthItem". If that control sat deeper in the tree, deleting the
    // root would destroy it as well, so item_ is cleared to leave no dangling pointer.
    if (!root || root != item_) {
        delete root;
        item_ = nullptr;
        return false;
    }
    // If the list does not take the row at this index, it goes to the end instead.
    if (!list.AddAt(root, index)) list.Add(root);
    // Buttons the skin lacks are skipped. The handlers capture this row, so the hooks are its
    // members and go with it.
    for (const wchar_t* button : {L"btn_agree", L"btn_reject", L"btn_ignore", L"btn_delete"})
        if (UiLib::CControlUI* control = find(button))
            hooks_.bind(control, L"click", [this](UiLib::TNotifyUI& msg) { OnClick(msg); });
    // The time is shown in words relative to today, so it has to be written again when the date
    // changes.
    on_module_event(ev::EVT_DATE_CHANGED, [this](UiLib::EventArgs&) { update_time(); });
    on_module_event(ev::EVT_USER_FACE_CHANGED, [this](UiLib::EventArgs& args) {
        auto* path = reinterpret_cast<kx::istr*>(args.lParam);
        // The event concerns any user: wParam holds the number, lParam the picture's path. Rows of
        // other users ignore it.
        if (!path || !path->c_str() || static_cast<int32_t>(args.wParam) != record_->userNumber) return;
        if (UiLib::CControlUI* face = find(L"lbl_face"))
            face->SetBkImage((L"file='" + std::wstring(path->c_str()) + L"' zoomalg='bilinear'").c_str());
    });
    // These calls are virtual and need the finished controls, so they run here and not in the
    // constructor, where the derived row would not be reached.
    init_controls();
    init_ui();
    return true;
}

UiLib::CControlUI* auth_item_base::find(const wchar_t* name) const {
    return item_ ? item_->FindControl(name) : nullptr;
}

void auth_item_base::on_module_event(UiLib::UINT id, std::function<void(UiLib::EventArgs&)> run) {
    // The subscription is stored in the row because its callback captures the row.
    subscriptions_.push_back(std::make_unique<module_subscription>(id, std::move(run)));
}

void auth_item_base::set_text(const wchar_t* name, const std::wstring& text, bool tooltip) const {
    UiLib::CControlUI* control = find(name);
    if (!control) return;
    control->SetText(text.c_str());
    if (tooltip) control->SetToolTip(text.c_str());
}

void auth_item_base::show_result(const wchar_t* key) const {
    // Page 1 of the tab holds the result and page 0 the buttons. Without a tab in the skin only
    // the label changes.
    set_text(L"lbl_result", auth_text(key));
    if (auto* pages = dynamic_cast<UiLib::CTabLayoutUI*>(find(L"tab_button"))) pages->SelectItem(1);
}

void auth_item_base::show_buttons() const {
    if (auto* pages = dynamic_cast<UiLib::CTabLayoutUI*>(find(L"tab_button"))) pages->SelectItem(0);
}

void auth_item_base::enable_buttons(bool enabled) const {
    // Only the two buttons that send a call are locked; ignore and delete stay usable while an
    // answer is awaited.
    for (const wchar_t* name : {L"btn_agree", L"btn_reject"})
        if (UiLib::CControlUI* button = find(name)) button->SetEnabled(enabled);
}

// The division drops the last six digits: a sendTime of 1700000000123456 is formatted as
// 1700000000.
void auth_item_base::update_time() const {
    set_text(L"lbl_time", kx::utility::format_friendly_time(
                              record_->sendTime / 1000000, [](const wchar_t* group, const wchar_t* key) {
                                  return std::wstring(UiLib::CLanguageUI::GetString(group, key).GetData());
                              }));
}

void auth_item_base::toast(const std::wstring& text) const {
    // Without a window the text is dropped silently.
    if (UiLib::WindowImplBase* window = panel_.GetWindowBase())
        window->ShowToastText(text.c_str(), 1000, 16, 0xFFFFFFFF, 5, {0, 0}, {7, 7, 7, 7});
}

bool auth_item_base::refuse_offline() const {
    kx::statebank_wrapper* data = services().global_data;
    const int32_t me = data ? data->user_mgr.get_user_number() : 0;
    // Missing global data or a missing status manager does not count as offline: the function
    // returns false and the call is tried.
    if (!data || !data->user_status_mgr ||
        data->user_status_mgr->get_status(static_cast<uint32_t>(me)) != kOffline)
        return false;
    UiLib::WindowImplBase* window = panel_.GetWindowBase();
    UiLib::MessageBoxW::Show(window ? window->GetHWND() : nullptr,
                             UiLib::CLanguageUI::GetString(L"homeview", L"msgbox_text_me_offline").GetData(),
                             UiLib::CLanguageUI::GetString(L"homeview", L"msgbox_title").GetData(), 1);
    return true;
}

void auth_item_base::settle(int code, const std::wstring& message, std::initializer_list<settlement> rules,
                            const wchar_t* type_code) {
    const settlement* found = nullptr;
    // The loop does not stop at a match, so the last fitting rule would win; ranges should not
    // overlap. The pointer stays valid because the list lives until the caller's call ends.
    for (const settlement& rule : rules)
        if (code >= rule.first && code <= rule.last) found = &rule;
    if (found) {
        // Leaving the pending status also closes the request for later answers, as on_answer
        // accepts only pending ones.
        record_->status = found->status;
        show_result(found->result);
        kx::statebank_wrapper* data = services().global_data;
        if (data && data->notice_center)
            data->notice_center->UpdateEventStatus(type_code, record_->msgId.c_str(), found->status);
    } else {
        // No rule fits, so the record stays pending and the user can try again.
        enable_buttons(true);
    }
    // Independent of the rules: code 1806 after an agreement settles the request as accepted and
    // still shows the service's text.
    if (code != 200) toast(message);
}

void auth_item_base::OnClick(UiLib::TNotifyUI& msg) {
    const UiLib::CDuiString& name = msg.pSender->GetName();
    if (name == L"btn_agree") {
        agree_invite();
    } else if (name == L"btn_reject") {
        reject_invite();
    } else if (name == L"btn_ignore") {
        ignore();
    } else if (name == L"btn_delete") {
        // The panel deletes this row: nothing of it is touched after this call.
        panel_.remove_item(item_);
    }
}

void buddy_auth_list::init_controls() {
    // Both labels stay hidden in a friend row, although init_ui writes their texts.
    for (const wchar_t* hidden : {L"lbl_sex", L"lbl_age"})
        if (UiLib::CControlUI* control = find(hidden)) control->SetVisible(false);
    // Agreement and refusal share one handler; the flag tells it which rules apply.
    on_module_event(ev::EVT_ACCEPT_FRIEND_APPLY_RESULT,
                    [this](UiLib::EventArgs& args) { on_answer(args, true); });
    on_module_event(ev::EVT_REFUSE_FRIEND_APPLY_RESULT,
                    [this](UiLib::EventArgs& args) { on_answer(args, false); });
}

void buddy_auth_list::init_ui() {
    set_text(L"lbl_name", record_->nickName, true);
    kx::statebank_wrapper* data = services().global_data;
    glb::iperson_info* person = nullptr;
    // The lookup hands over a person that is released at the end of this block. If it fails, sex,
    // age and picture keep what the skin gives them.
    if (data && data->person_mgr &&
        data->person_mgr->find_person(std::to_wstring(record_->userNumber).c_str(), &person) && person) {
        // Any value other than 2 is shown as male.
        set_text(L"lbl_sex", auth_text(person->sex == 2 ? L"female" : L"male"));
        const std::wstring birthday = kx::istr_text(person->birthday);
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // Only the first four characters count, so the age is a difference of years. A birthday
        // starting with 1990, seen in 2024, gives 124 + 1900 - 1990 = 34, whatever the month. An
        // empty birthday gives 0.
        const int born =
            birthday.empty() ? 0 : static_cast<int>(std::wcstol(birthday.substr(0, 4).c_str(), nullptr, 10));
        UiLib::CDuiString age;
        age.Format(auth_text(L"age").c_str(), birthday.empty() ? 0 : local.tm_year + 1900 - born);
        set_text(L"lbl_age", age.GetData());
        if (data->common_data_mgr) {
            // Filled by the call below and released here once the picture is set, even when the
            // skin has no face control.
            kx::istr* path = nullptr;
            data->common_data_mgr->get_user_face_path(std::to_wstring(record_->userNumber).c_str(),
                                                      kx::istr_text(person->face_url).c_str(), person->sex,
                                                      &path);
            if (UiLib::CControlUI* face = find(L"lbl_face"); face && path)
                face->SetBkImage((L"file='" + kx::istr_text(path) + L"' zoomalg='bilinear'").c_str());
            if (path) path->release();
        }
        person->release();
    }
    UiLib::CDuiString message;
    message.Format(auth_text(L"buddy_msg").c_str(), record_->message.c_str());
    set_text(L"lbl_msg", message.GetData(), true);
    update_time();
    static const std::pair<int32_t, const wchar_t*> results[] = {
        {2, L"result_invalid"}, {4, L"result_agree"}, {5, L"result_reject"}, {6, L"result_ignore"},
        {7, L"buddy_agree"},    {8, L"buddy_reject"}, {9, L"result_expired"}};
    // Together with the table above this covers statuses 2 to 9, all that friend_plan accepts: 3
    // shows the buttons, each other one its result.
    if (record_->status == kFriendPending) show_buttons();
    for (const auto& [status, key] : results)
        if (record_->status == status) show_result(key);
}

void buddy_auth_list::agree_invite() {
    // Checked first, so that an offline user gets the message box and nothing is sent or locked.
    if (refuse_offline()) return;
    pub::IImFriend* friends = services().friends;
    // The record's code goes back to the service with the applicant's number. Without a friend
    // service the request id is 0, which leaves the buttons enabled.
    const uint32_t request =
        friends ? friends->AcceptUserApplyFriend(record_->code, static_cast<uint32_t>(record_->userNumber), 0)
                : 0;
    wait_for_answer(request);
}

void buddy_auth_list::reject_invite() {
    if (refuse_offline()) return;
    pub::IImFriend* friends = services().friends;
    const uint32_t request = friends
                                 ? friends->RefuseUserApplyFriend(
                                       record_->code, static_cast<uint32_t>(record_->userNumber), false, L"")
                                 : 0;
    // As with an agreement, the record is not changed yet; that waits for the refusal's answer
    // event.
    wait_for_answer(request);
}

void buddy_auth_list::ignore() {
    // Takes effect at once and sends nothing, so it needs no connection. An answer still under way
    // is dropped afterwards, since the request is no longer pending.
    record_->status = kFriendIgnored;
    show_result(L"result_ignore");
}

void buddy_auth_list::on_answer(UiLib::EventArgs& args, bool accepted) {
    // lParam is first read as the common base type and then checked by the dynamic cast, so an
    // object of another kind ends in the log line and not in a wrong read.
    auto* result = dynamic_cast<pub::FriendOpResultImpl*>(reinterpret_cast<kx::interface_base*>(args.lParam));
    if (!result) {
        QEL_LOG_ERROR(accepted ? L"buddy_auth_list::OnRecvAgreeResult pResult is null!"
                               : L"buddy_auth_list::OnRecvRefuseResult pResult is null!");
        return;
    }
    const int code = static_cast<int>(args.wParam);
    const int32_t user = static_cast<int32_t>(result->friendNumber);
    if (!accepted)
        QEL_LOG(kInfoLevel, L"buddy_auth_list::OnRecvRefuseResult(EventArgs& args) code=%d, userNumber=%d!",
                code, user);
    // Each friend row receives each answer. Only a row still pending for this very user goes on,
    // so a repeated answer has no effect.
    if (record_->status != kFriendPending || user != record_->userNumber) return;
    if (accepted)
        QEL_LOG(kInfoLevel, L"buddy_auth_list::OnRecvAgreeResult(EventArgs& args) code=%d, userNumber=%d!",
                code, user);
    const std::wstring message = kx::istr_text(result->message);
    if (accepted) {
        // The same code can mean different things by direction: 1806 settles as accepted here but
        // as expired after a refusal, while 1807 is expired here and rejected there.
        settle(code, message,
               {{200, 200, kFriendAccepted, L"result_agree"},
                {1806, 1806, kFriendAccepted, L"result_agree"},
                {1803, 1804, kFriendExpired, L"result_expired"},
                {1807, 1808, kFriendExpired, L"result_expired"}},
               L"friend");
    } else {
        settle(code, message,
               {{200, 200, kFriendRejected, L"result_reject"},
                {1807, 1807, kFriendRejected, L"result_reject"},
                {1806, 1806, kFriendExpired, L"result_expired"},
                {1808, 1808, kFriendExpired, L"result_expired"}},
               L"friend");
    }
}

std::unique_ptr<auth_item_base> make_auth_row(dlg_auth_msg_panel& panel,
                                              const std::shared_ptr<auth_info_base>& record) {
    // The record's class decides the row's class. tribe_auth_list and ent_auth_list cast their
    // record without a check and rely on this pairing. A null record fails every cast and gives
    // null.
    if (dynamic_cast<auth_buddy_info*>(record.get())) return std::make_unique<buddy_auth_list>(panel, record);
    if (dynamic_cast<auth_tribe_info*>(record.get())) return std::make_unique<tribe_auth_list>(panel, record);
    if (dynamic_cast<auth_ent_info*>(record.get())) return std::make_unique<ent_auth_list>(panel, record);
    return nullptr;
}

}  // namespace qel::popkit
