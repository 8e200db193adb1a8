// The group and enterprise request rows: their texts per state, calls per request direction
// and answers.
#include <uilib/language.h>
#include <uilib/tab_layout.h>

#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/notice_center_interface.h"
#include "interface/pub/enter_op_result.h"
#include "interface/pub/igroup_op_result.h"
#include "interface/pub/iiment.h"
#include "interface/pub/iimgroup.h"
#include "popkit/auth/auth_rows.h"
#include "popkit/plugin_services.h"
#include "popkit/user_faces.h"

namespace qel::popkit {

namespace {

namespace ev = kx::events;

// One line of a status table, from which init_ui() fills a row. result and plain select one of
// three endings: 102 has neither and gets buttons, 104 has a result text, and 110 is plain and
// shows neither.
struct state_texts {
    int32_t status;
    int tab_msg;            // page of "tab_msg"
    const wchar_t* tip;     // "lbl_tips" (page 0) or "lbl_invite" (page 1)
    const wchar_t* result;  // "lbl_result"; null: buttons (pending) or a plain notice
    bool plain;
};

// Returns null for a status without an entry. The pointer stays valid after the by-value table is
// gone, because copying an initializer_list does not copy its elements; it points into the
// callers' static tables.
const state_texts* find_state(std::initializer_list<state_texts> table, int32_t status) {
    for (const state_texts& row : table)
        if (row.status == status) return &row;
    return nullptr;
}

// Pending 102 and its outcomes 104, 105, 106, 120 and 122 use page 0; pending 103 and its outcomes
// 107, 108, 109, 121 and 123 use page 1. The plain notices share page 1. 114 has no entry, so
// init_ui() stops early for it. A status set by a rule in init_controls() or by ignore() needs an
// entry here to be drawn when the row is built again.
const std::initializer_list<state_texts>& group_states() {
    static const std::initializer_list<state_texts> table = {
        {102, 0, L"tribe_i_tips", nullptr, false},
        {104, 0, L"tribe_i_tips", L"result_agree", false},
        {105, 0, L"tribe_i_tips", L"result_reject", false},
        {106, 0, L"tribe_i_tips", L"result_ignore", false},
        {120, 0, L"tribe_i_tips", L"result_expired", false},
        {122, 0, L"tribe_i_tips", L"result_invalid", false},
        {103, 1, L"tribe_u_tips", nullptr, false},
        {107, 1, L"tribe_u_tips", L"result_agree", false},
        {108, 1, L"tribe_u_tips", L"result_reject", false},
        {109, 1, L"tribe_u_tips", L"result_ignore", false},
        {121, 1, L"tribe_u_tips", L"result_expired", false},
        {123, 1, L"tribe_u_tips", L"result_invalid", false},
        {110, 1, L"tribe_admin_agree", nullptr, true},
        {111, 1, L"tribe_admin_reject", nullptr, true},
        {112, 1, L"tribe_member_agree", nullptr, true},
        {113, 1, L"tribe_member_reject", nullptr, true},
        {115, 1, L"tribe_member_exit_tribe", nullptr, true},
        {116, 1, L"tribe_admin_delete_member", nullptr, true},
        {117, 1, L"dissolve_tribe", nullptr, true},
        {118, 1, L"set_tribe_manager", nullptr, true},
        {119, 1, L"cancel_tribe_manager", nullptr, true}};
    return table;
}

// Every entry is on page 1. The numbers do not run parallel to the pending ones: 202 is settled as
// 207, 208, 209, 217 or 219, and 203 as 204, 205, 206, 218 or 220. 215 has no entry.
const std::initializer_list<state_texts>& enterprise_states() {
    static const std::initializer_list<state_texts> table = {
        {202, 1, L"ent_i_tips", nullptr, false},
        {207, 1, L"ent_i_tips", L"result_agree", false},
        {208, 1, L"ent_i_tips", L"result_reject", false},
        {209, 1, L"ent_i_tips", L"result_ignore", false},
        {217, 1, L"ent_i_tips", L"result_expired", false},
        {219, 1, L"ent_i_tips", L"result_invalid", false},
        {203, 1, L"ent_u_tips", nullptr, false},
        {204, 1, L"ent_u_tips", L"result_agree", false},
        {205, 1, L"ent_u_tips", L"result_reject", false},
        {206, 1, L"ent_u_tips", L"result_ignore", false},
        {218, 1, L"ent_u_tips", L"result_expired", false},
        {220, 1, L"ent_u_tips", L"result_invalid", false},
        {210, 1, L"ent_member_agree", nullptr, true},
        {211, 1, L"ent_member_reject", nullptr, true},
        {212, 1, L"ent_manager_agree", nullptr, true},
        {213, 1, L"ent_manager_reject", nullptr, true},
        {214, 1, L"ent_manager_delete_you", nullptr, true},
        {216, 1, L"ent_dissolve", nullptr, true}};
    return table;
}

// Does nothing if the skin lacks the control or it is not a tab layout.
void select_page(auth_item_base& row, const wchar_t* tab, int page) {
    if (auto* pages = dynamic_cast<UiLib::CTabLayoutUI*>(row.find(tab))) pages->SelectItem(page);
}

void show(auth_item_base& row, const wchar_t* name, bool shown) {
    if (UiLib::CControlUI* control = row.find(name)) control->SetVisible(shown);
}

}  // namespace

void tribe_auth_list::init_controls() {
    // Each subscription names the pending status it may settle and its rules: first code, last
    // code, new status, result text. Code 1540 lies within 1539 to 1541 and gives 122. The outcome
    // need not match the button pressed: an accept answered with 1537 ends as 105, the status of a
    // successful refusal. Status and text must pair up as in group_states(), or the row would look
    // different once rebuilt.
    on_module_event(ev::EVT_ACCEPT_GROUP_APPLY_RESULT, [this](UiLib::EventArgs& args) {
        on_answer(args, 102,
                  {{200, 200, 104, L"result_agree"},
                   {1536, 1536, 104, L"result_agree"},
                   {1537, 1537, 105, L"result_reject"},
                   {1538, 1538, 120, L"result_expired"},
                   {1539, 1541, 122, L"result_invalid"}});
    });
    // Differs from the accept rules only in code 200, which here means refused.
    on_module_event(ev::EVT_REFUSE_GROUP_APPLY_RESULT, [this](UiLib::EventArgs& args) {
        on_answer(args, 102,
                  {{200, 200, 105, L"result_reject"},
                   {1537, 1537, 105, L"result_reject"},
                   {1536, 1536, 104, L"result_agree"},
                   {1538, 1538, 120, L"result_expired"},
                   {1539, 1541, 122, L"result_invalid"}});
    });
    // Answers to invitations settle rows at 103 and have expiry and invalid codes of their own:
    // 1548 gives 121, where an application expires with 1538 as 120.
    on_module_event(ev::EVT_ACCEPT_GROUP_INVITE_RESULT, [this](UiLib::EventArgs& args) {
        on_answer(args, 103,
                  {{200, 200, 107, L"result_agree"},
                   {1548, 1548, 121, L"result_expired"},
                   {1503, 1503, 123, L"result_invalid"},
                   {1517, 1518, 123, L"result_invalid"},
                   {1549, 1550, 123, L"result_invalid"}});
    });
    // Only success and expiry have a rule here; other codes reach settle() without a match.
    on_module_event(ev::EVT_REFUSE_GROUP_INVITE_RESULT, [this](UiLib::EventArgs& args) {
        on_answer(args, 103, {{200, 200, 108, L"result_reject"}, {1548, 1548, 121, L"result_expired"}});
    });
}

void tribe_auth_list::init_ui() {
    auth_tribe_info& request = group();
    set_text(L"lbl_title", request.nickName, true);
    bool known = false;
    // If the face is not known, the picture from the skin stays. 117 is left out because its label
    // is meant for the group's picture, set further down.
    const std::wstring face = user_face_path(static_cast<uint32_t>(request.userNumber), &known);
    if (UiLib::CControlUI* label = find(L"lbl_face"); label && known && request.status != 117)
        label->SetBkImage((L"file='" + face + L"' zoomalg='bilinear'").c_str());
    update_time();
    const state_texts* state = find_state(group_states(), request.status);
    // An unlisted status leaves the row with title, face and time only.
    if (!state) return;
    select_page(*this, L"tab_msg", state->tab_msg);
    if (state->tab_msg == 0) {
        set_text(L"lbl_tips", auth_text(state->tip));
        set_text(L"btn_tips_name", request.groupName, true);
        UiLib::CDuiString message;
        // The translated text serves as the format string, so each translation has to keep exactly
        // one string placeholder for the message.
        message.Format(auth_text(L"tribe_msg").c_str(), request.message.c_str());
        set_text(L"lbl_msg", message.GetData(), true);
    } else {
        show(*this, L"lbl_tips", false);
        show(*this, L"btn_tips_name", false);
        set_text(L"lbl_invite", auth_text(state->tip));
        set_text(L"btn_invite_name", request.groupName, true);
    }
    // 117 to 119 concern the group rather than a person, so the group name replaces the nickname
    // set above and the group picture replaces the face. 118 and 119 also show a second label.
    if (request.status >= 117 && request.status <= 119) {
        set_text(L"lbl_title", request.groupName, true);
        if (request.status != 117) {
            set_text(L"lbl_invite2", auth_text(L"tribe_manager"));
            show(*this, L"lbl_invite2", true);
        }
        kx::statebank_wrapper* data = services().global_data;
        if (data && data->tribe_mgr && data->common_data_mgr) {
            std::wstring avatar;
            {
                // The cached group is read only inside this block, while hold exists. The avatar
                // is copied out so that the file lookup runs after the block. If the group is not
                // cached, avatar stays empty and the lookup goes by group number.
                glb::itribe_mgr* groups = data->tribe_mgr.get();
                groups->lock();
                kx::interface_lock hold(groups);
                if (glb::itribe_info* cached = groups->find_tribe(static_cast<uint32_t>(request.groupNumber)))
                    avatar = kx::istr_text(cached->tribe_avatar);
            }
            // Starts out empty, so SetBkImage() gets a terminated string even if the lookup writes
            // nothing.
            wchar_t file[512] = L"";
            data->common_data_mgr->get_group_face_file(request.groupNumber, avatar.c_str(), file);
            if (UiLib::CControlUI* label = find(L"lbl_face")) label->SetBkImage(file);
        }
    }
    // A plain notice has nothing to answer or report, so the result label is hidden and the button
    // area switched to its other page. Of the rest, only 102 and 103 have no result text and get
    // buttons.
    if (state->plain) {
        show(*this, L"lbl_result", false);
        select_page(*this, L"tab_button", 1);
    } else if (state->result) {
        show_result(state->result);
    } else {
        show_buttons();
    }
}

// The status tells the direction: 102 answers a user's application, 103 an invitation to the user.
// The two calls take their arguments in different orders, and since user and group numbers are
// both cast to uint32_t, a swap would compile unnoticed. The status stays pending here;
// on_answer() settles it when the result event arrives.
void tribe_auth_list::agree_invite() {
    if (refuse_offline()) return;
    auth_tribe_info& request = group();
    pub::IImGroup* groups = services().group;
    // Stays 0 if there is no group service or the request is no longer pending; wait_for_answer()
    // is called with it all the same.
    uint32_t sent = 0;
    if (groups && request.status == 102)
        sent = groups->AcceptUserApplyGroup(static_cast<uint32_t>(request.userNumber), request.code,
                                            static_cast<uint32_t>(request.groupNumber));
    else if (groups && request.status == 103)
        sent = groups->AcceptGroupInviteUser(request.code, static_cast<uint32_t>(request.groupNumber),
                                             static_cast<uint32_t>(request.userNumber));
    wait_for_answer(sent);
}

// Mirrors agree_invite(), including the different argument orders, and leaves the status change to
// on_answer() as well.
void tribe_auth_list::reject_invite() {
    if (refuse_offline()) return;
    auth_tribe_info& request = group();
    pub::IImGroup* groups = services().group;
    uint32_t sent = 0;
    if (groups && request.status == 102)
        sent = groups->RefuseUserApplyGroup(static_cast<uint32_t>(request.userNumber), request.code,
                                            static_cast<uint32_t>(request.groupNumber), false, L"");
    else if (groups && request.status == 103)
        sent = groups->RefuseGroupInviteUser(request.code, static_cast<uint32_t>(request.groupNumber),
                                             static_cast<uint32_t>(request.userNumber), false, L"");
    wait_for_answer(sent);
}

// Unlike agreeing or rejecting, this calls no group service and works offline. Once the status is
// 106 or 109, a late answer no longer matches the pending status in on_answer() and is dropped.
void tribe_auth_list::ignore() {
    // A group request's ignore is stored; it stays ignored after the next load.
    if (record_->status == 102)
        record_->status = 106;
    else if (record_->status == 103)
        record_->status = 109;
    kx::statebank_wrapper* data = services().global_data;
    if (data && data->notice_center)
        data->notice_center->UpdateEventStatus(L"group", record_->msgId.c_str(), record_->status);
    // Shown even when there is no notice center to store the status in.
    show_result(L"result_ignore");
}

void tribe_auth_list::on_answer(UiLib::EventArgs& args, int32_t pending,
                                std::initializer_list<settlement> rules) {
    auto* result = dynamic_cast<pub::IGroupOpResult*>(reinterpret_cast<kx::interface_base*>(args.lParam));
    if (!result) return;
    auth_tribe_info& request = group();
    // Each row subscribes for itself, so it also sees answers meant for other rows. Pending
    // status, user and group must all match: a row at 103 ignores the answer to an application
    // (102) even for the same user and group. A row already settled ignores repeats. The casts
    // bring the result's numbers to the signed type of the record.
    if (request.status != pending || static_cast<int32_t>(result->userNumber) != request.userNumber ||
        static_cast<int32_t>(result->groupNumber) != request.groupNumber)
        return;
    settle(static_cast<int>(args.wParam), kx::istr_text(result->message), rules, L"group");
}

void ent_auth_list::init_controls() {
    // Works as in the group rows, with separate codes per direction: agreed is 1222 for a join
    // request but 1218 for an invitation. 1211 occurs in both accept lists and must lead to 219
    // for status 202 and to 220 for status 203.
    on_module_event(ev::EVT_ACCEPT_ENT_JOIN_RESULT, [this](UiLib::EventArgs& args) {
        on_answer(args, 202,
                  {{200, 200, 207, L"result_agree"},
                   {1222, 1222, 207, L"result_agree"},
                   {1211, 1211, 219, L"result_invalid"},
                   {1221, 1221, 217, L"result_expired"},
                   {1223, 1223, 208, L"result_reject"}});
    });
    // The refusal lists have no rule for 1211; otherwise they differ from the accept lists only in
    // what 200 means.
    on_module_event(ev::EVT_REFUSE_ENT_JOIN_RESULT, [this](UiLib::EventArgs& args) {
        on_answer(args, 202,
                  {{200, 200, 208, L"result_reject"},
                   {1223, 1223, 208, L"result_reject"},
                   {1221, 1221, 217, L"result_expired"},
                   {1222, 1222, 207, L"result_agree"}});
    });
    on_module_event(ev::EVT_ACCEPT_ENT_INVITE_RESULT, [this](UiLib::EventArgs& args) {
        on_answer(args, 203,
                  {{200, 200, 204, L"result_agree"},
                   {1218, 1218, 204, L"result_agree"},
                   {1211, 1211, 220, L"result_invalid"},
                   {1217, 1217, 218, L"result_expired"},
                   {1219, 1219, 205, L"result_reject"}});
    });
    on_module_event(ev::EVT_REFUSE_ENT_INVITE_RESULT, [this](UiLib::EventArgs& args) {
        on_answer(args, 203,
                  {{200, 200, 205, L"result_reject"},
                   {1219, 1219, 205, L"result_reject"},
                   {1217, 1217, 218, L"result_expired"},
                   {1218, 1218, 204, L"result_agree"}});
    });
}

void ent_auth_list::init_ui() {
    auth_ent_info& request = ent();
    set_text(L"lbl_title", request.nickName, true);
    // The same picture serves all enterprise requests; without a host or folder the skin's own
    // stays. The file name is appended directly, so the folder has to end with a separator.
    const wchar_t* folder = services().host ? services().host->get_path(2) : nullptr;
    if (UiLib::CControlUI* label = find(L"lbl_face"); label && folder)
        label->SetBkImage(
            (L"file='" + std::wstring(folder) + L"icon/session/depart/100.png' zoomalg='bilinear'").c_str());
    update_time();
    const state_texts* state = find_state(enterprise_states(), request.status);
    if (!state) return;
    // Fixed, because every entry in enterprise_states() has page 1.
    select_page(*this, L"tab_msg", 1);
    show(*this, L"lbl_tips", false);
    show(*this, L"btn_tips_name", false);
    std::wstring tip = auth_text(state->tip);
    // 214 can be about someone else or about the current user. If the record's user number is the
    // current one, both tip and title change to the wording for "you".
    if (request.status == 214) {
        kx::statebank_wrapper* data = services().global_data;
        if (data && data->user_mgr.get_user_number() == request.userNumber) {
            tip = auth_text(L"ent_you_exit");
            set_text(L"lbl_title", UiLib::CLanguageUI::GetString(L"common", L"you").GetData(), true);
        }
    } else if (request.status == 216) {
        // This notice is about the enterprise itself, so its name replaces the nickname as title.
        set_text(L"lbl_title", request.enterName, true);
    }
    // Set only now, since the branch for 214 may have exchanged the tip.
    set_text(L"lbl_invite", tip);
    set_text(L"btn_invite_name", request.enterName, true);
    if (state->plain) {
        show(*this, L"lbl_result", false);
        select_page(*this, L"tab_button", 1);
    } else if (state->result) {
        show_result(state->result);
    } else {
        show_buttons();
    }
}

// 202 answers a user's request to join, 203 an invitation. The enterprise id comes last in the
// first call and first in the second, and both numbers have the same type, so the compiler would
// not catch a mix-up. sent stays 0 when neither call is made.
void ent_auth_list::agree_invite() {
    if (refuse_offline()) return;
    auth_ent_info& request = ent();
    pub::IImEnt* ents = services().ent;
    uint32_t sent = 0;
    if (ents && request.status == 202)
        sent = ents->AcceptUserJoin(static_cast<uint32_t>(request.userNumber), request.code,
                                    static_cast<uint32_t>(request.enterId));
    else if (ents && request.status == 203)
        sent = ents->AcceptEnterInvite(static_cast<uint32_t>(request.enterId),
                                       static_cast<uint32_t>(request.userNumber), request.code);
    wait_for_answer(sent);
}

// Same directions and argument orders as in agree_invite(); the row stays pending until
// on_answer() gets the result.
void ent_auth_list::reject_invite() {
    if (refuse_offline()) return;
    auth_ent_info& request = ent();
    pub::IImEnt* ents = services().ent;
    uint32_t sent = 0;
    if (ents && request.status == 202)
        sent = ents->RefuseUserJoin(static_cast<uint32_t>(request.userNumber), request.code,
                                    static_cast<uint32_t>(request.enterId), false, L"");
    else if (ents && request.status == 203)
        sent = ents->RefuseEnterInvite(static_cast<uint32_t>(request.enterId),
                                       static_cast<uint32_t>(request.userNumber), request.code, false, L"");
    wait_for_answer(sent);
}

// Changes only the record in memory: 202 becomes 209 and 203 becomes 206. From then on on_answer()
// no longer accepts an answer for this row.
void ent_auth_list::ignore() {
    // An enterprise request's ignore is not stored: it shows as pending after the next load.
    if (record_->status == 202)
        record_->status = 209;
    else if (record_->status == 203)
        record_->status = 206;
    show_result(L"result_ignore");
}

void ent_auth_list::on_answer(UiLib::EventArgs& args, int32_t pending,
                              std::initializer_list<settlement> rules) {
    auto* result = dynamic_cast<pub::IPubEnterOpResult*>(reinterpret_cast<kx::interface_base*>(args.lParam));
    if (!result) return;
    auth_ent_info& request = ent();
    // Same filter as in the group rows, with the enterprise id in place of the group number, so
    // that an answer settles only the pending row it belongs to.
    if (request.status != pending || static_cast<int32_t>(result->userNumber) != request.userNumber ||
        static_cast<int32_t>(result->enterId) != request.enterId)
        return;
    settle(static_cast<int>(args.wParam), kx::istr_text(result->message), rules, L"enter");
}

}  // namespace qel::popkit
