/*
 * Builds the three inputs the main-window tests need and hands each to the code under test.
 * Business notices go through the main event center as a raw pointer in WPARAM, tray chats through
 * the UI event center as a shared pointer, and groups straight into the global data. The helpers
 * return nothing because the ASSERT macros need a void function; a failed ASSERT ends the helper,
 * not the test that called it.
 */
#include "notice_push.h"

#include <ctime>
#include <gtest/gtest.h>

#include "ferlo_core/event_centers.h"
#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "interface/notice_interface.h"
#include "interface/talkpane_interface.h"
#include "uilib/event_center.h"

// The message id is the same "m1" for each notice, so tests tell notices apart by subject, type or
// link.
void send_biz_notice(qel::glb::inotice_center_mgr& centre, const notice_fields& fields) {
    qel::data::IBizNoticeInfo* notice = nullptr;
    ASSERT_TRUE(centre.CreateBizNotice(&notice));
    notice->msgId->assign(L"m1");
    notice->bizTypeCode->assign(fields.type);
    notice->subject->assign(fields.subject);
    notice->summary->assign(fields.summary);
    notice->enterName->assign(fields.enterprise);
    notice->templateCode->assign(fields.template_code);
    notice->linkUrl->assign(fields.link);
    notice->recvMode = fields.kind;
    notice->isRead = fields.read;
    std::time_t now = std::time(nullptr);
    std::tm at{};
    // Starting from the current local time keeps today's date; only the clock fields are
    // overwritten.
    localtime_r(&now, &at);
    at.tm_hour = 10;
    at.tm_min = 30;
    at.tm_sec = 0;
    // mktime gives seconds and sendTime takes microseconds, hence the factor of 1000000. The cast
    // comes first so that the product is computed in 64 bits.
    notice->sendTime = static_cast<int64_t>(std::mktime(&at)) * 1000000;
    ferlo::get_main_event_center().SendEvent(qel::kx::events::EVT_BIZ_NOTICE,
                                             reinterpret_cast<UiLib::WPARAM>(notice), 0);
    // The event carries a bare pointer, so this reference is given up only after SendEvent has
    // returned.
    notice->release();
}

void send_tray_chat(const tray_chat& chat) {
    auto notice = std::make_shared<qel::talkpane::tray_notice>();
    notice->chat_type = chat.type;
    notice->session_id = chat.session_id;
    notice->sender_id = L"20002";
    notice->text = chat.text;
    notice->needs_parse = chat.tokens;
    notice->mentions_me = chat.at_me;
    notice->unread_count = 1;
    notice->time = chat.time;
    UiLib::EventCenter::GetInstance().SendEvent(qel::kx::ui_events::EVT_CHAT_TRAY_NOTIFY, 0, 0, notice);
}

void add_group(qel::kx::statebank_wrapper& data, uint32_t id, const wchar_t* name, int32_t reminder,
               const std::vector<std::pair<uint32_t, const wchar_t*>>& members) {
    qel::glb::itribe_info* group = nullptr;
    ASSERT_TRUE(data.root->create_tribe_info(&group));
    group->tribe_id = id;
    group->tribe_name->assign(name);
    group->tribe_reminder = reminder;
    for (const auto& [user, alias] : members) {
        qel::glb::itribe_member_info* member = nullptr;
        ASSERT_TRUE(data.root->create_tribe_member_info(&member));
        member->user_id = user;
        member->member_alias->assign(alias);
        // Members are set before the group is added, so add_tribe receives it complete.
        group->set_member(user, member);
    }
    ASSERT_TRUE(data.tribe_mgr->add_tribe(group, true));
}
