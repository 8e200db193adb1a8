// Business notices the local service pushes reach the main list through the real notice centre:
// a type inside a notice group updates the group's row, and the log keeps no notice text.
#include <chrono>
#include <peers/loopback/business_notices.h>
#include <uilib/tree_view.h>

#include "interface/event_ids.h"
#include "message/dlg_msg_main.h"
#include "message/tree_rows.h"
#include "message_fixture.h"

namespace message_test {
namespace {

namespace ev = qel::kx::events;

TEST_F(MessageTest, PushedBusinessNoticesOfAGroupedTypeUpdateTheGroupsRow) {
    const uint64_t minute = 60000000;
    // Newer than the stored sessions; notices carry whole seconds.
    const uint64_t start = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                                     std::chrono::system_clock::now().time_since_epoch())
                                                     .count()) *
                               1000000 -
                           10 * minute;
    for (const auto& [offset, subject] : {std::pair{0u, "请假申请待审批"}, std::pair{1u, "报销单已通过"}}) {
        ASSERT_EQ(loopback::deliver_business_notice_at(signed_in().lc, signed_in().bridge.store(), kMe, 1, subject,
                                                       start + offset * minute),
                  1u);
        ASSERT_TRUE(deliver(ev::WM_GLB_BIZ_LAST_CONTENT));
    }
    qel::message::tree_msg_item* group = row(qel::message::kind_group, qel::message::sub_business, L"oa");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(row(qel::message::kind_type, qel::message::sub_business, L"oa_approve"), nullptr)
        << "a type inside a group has no row of its own";
    EXPECT_EQ(group->name(), L"办公");
    EXPECT_EQ(group->unread(), 2);
    EXPECT_EQ(group->shown(L"last"), L"审批\uFF1A报销单已通过");
    EXPECT_EQ(main_list().tree()->GetItemIndex(group), 1) << "the newest session";
    EXPECT_FALSE(signed_in().bridge.host().wait_for_line(L"报销单已通过", std::chrono::milliseconds(1)));
}

TEST_F(MessageTest, ANoticeOfATypeOfNoGroupGetsARowOfItsOwn) {
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    ASSERT_EQ(loopback::deliver_business_notice_of(signed_in().lc, signed_in().bridge.store(), kMe,
                                                   kTopLevelType.session, kTopLevelType.code, 1, "新年放假通知",
                                                   static_cast<uint64_t>(now - 30) * 1000000),
              1u);
    ASSERT_TRUE(deliver(ev::WM_GLB_BIZ_LAST_CONTENT));
    qel::message::tree_msg_item* type = row(qel::message::kind_type, qel::message::sub_business, L"hr_news");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->name(), L"公告");
    EXPECT_EQ(type->shown(L"last"), L"新年放假通知");
    EXPECT_EQ(type->unread(), 1);
    // Opening it shows the type's notices and reads them.
    host().record.lines.clear();
    main_list().tree()->SelectItem(main_list().tree()->GetItemIndex(type));
    EXPECT_EQ(host().record.lines, (std::vector<std::string>{"show_page hr_news 10"}));
    EXPECT_EQ(type->unread(), 0);
    main_list().tree()->SelectItem(-1);
}

TEST_F(MessageTest, ATypeThatMovedIntoAGroupLosesItsTopLevelRowWhenTypesArrive) {
    const int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    ASSERT_EQ(loopback::deliver_business_notice_at(signed_in().lc, signed_in().bridge.store(), kMe, 1, "报销单已通过",
                                                   static_cast<uint64_t>(now / 1000000 - 60) * 1000000),
              1u);
    ASSERT_TRUE(deliver(ev::WM_GLB_BIZ_LAST_CONTENT));
    // The row the type had while it was shown on its own.
    ASSERT_NE(add_row(qel::message::kind_type, qel::message::sub_business, L"oa_approve", now - 3600000000LL), nullptr);
    send(ev::EVT_GET_BIZ_TYPE_SUCCESS);
    EXPECT_EQ(row(qel::message::kind_type, qel::message::sub_business, L"oa_approve"), nullptr);
    EXPECT_NE(row(qel::message::kind_group, qel::message::sub_business, L"oa"), nullptr);
}

}  // namespace
}  // namespace message_test
