// Business and event notices the local service pushes reach the main list through the real
// notice centre: a type inside a notice group updates the group's row, a type of no group gets
// its row and the icon the service hands out over HTTP, event notices show only for the types
// and the group the list takes them for, and the log keeps no notice text.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <peers/loopback/business_notices.h>
#include <sstream>
#include <uilib/tree_view.h>
#include <uitest/ui_driver.h>

#include "interface/istr.h"

#include "interface/event_ids.h"
#include "message/dlg_msg_main.h"
#include "message/tree_rows.h"
#include "message_fixture.h"

namespace message_test {
namespace {

namespace ev = qel::kx::events;
using qel::message::kind_group;
using qel::message::kind_type;
using qel::message::sub_business;
using qel::message::sub_event;

// Whole seconds of the system clock `seconds_ago` before now, in microseconds (notices carry
// whole seconds).
uint64_t seconds_before_now(int64_t seconds_ago) {
    // The cast drops the fraction of a second before the multiplication below, so the last six
    // digits of the result are zero. At 1700000000 s an argument of 40 gives 1699999960000000.
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return static_cast<uint64_t>(now - seconds_ago) * 1000000;
}

// Binary mode keeps the bytes as they are on disk, without newline translation. A file that cannot
// be opened gives an empty string, not an exception.
std::string file_bytes(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST_F(MessageTest, PushedBusinessNoticesOfAGroupedTypeUpdateTheGroupsRow) {
    const uint64_t minute = 60000000;
    // Newer than the stored sessions; notices carry whole seconds.
    const uint64_t start = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                                     std::chrono::system_clock::now().time_since_epoch())
                                                     .count()) *
                               1000000 -
                           10 * minute;
    // Two notices of one type, ten and nine minutes before now. The later one must supply the
    // row's text while both count as unread, hence the 2 below.
    for (const auto& [offset, subject] : {std::pair{0u, "请假申请待审批"}, std::pair{1u, "报销单已通过"}}) {
        ASSERT_EQ(loopback::deliver_business_notice_at(signed_in().lc, signed_in().bridge.store(), kMe, 1, subject,
                                                       start + offset * minute),
                  1u);
        ASSERT_TRUE(deliver(ev::WM_GLB_BIZ_LAST_CONTENT));
    }
    qel::message::tree_msg_item* group = row(qel::message::kind_group, qel::message::sub_business, L"oa");
    // Asserted, not expected, because the checks below dereference the row.
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(row(qel::message::kind_type, qel::message::sub_business, L"oa_approve"), nullptr)
        << "a type inside a group has no row of its own";
    EXPECT_EQ(group->name(), L"办公");
    EXPECT_EQ(group->unread(), 2);
    // The group's line is the type's name, a full-width colon and the subject, since the row
    // itself bears the group's name.
    EXPECT_EQ(group->shown(L"last"), L"审批\uFF1A报销单已通过");
    EXPECT_EQ(main_list().index_of(group), 1) << "the newest session";
    EXPECT_EQ(signed_in().bridge.host().log().count(L"报销单已通过"), 0);
}

TEST_F(MessageTest, ANoticeOfATypeOfNoGroupGetsARowOfItsOwn) {
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    // Session and code are passed explicitly here, and the code is what the row is looked up by
    // below.
    ASSERT_EQ(loopback::deliver_business_notice_of(signed_in().lc, signed_in().bridge.store(), kMe,
                                                   kTopLevelType.session, kTopLevelType.code, 1, "新年放假通知",
                                                   static_cast<uint64_t>(now - 30) * 1000000),
              1u);
    ASSERT_TRUE(deliver(ev::WM_GLB_BIZ_LAST_CONTENT));
    qel::message::tree_msg_item* type = row(qel::message::kind_type, qel::message::sub_business, L"hr_news");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->name(), L"公告");
    // The bare subject, with no type name before it: unlike in a group's row, the row's own name
    // already says which type it is.
    EXPECT_EQ(type->shown(L"last"), L"新年放假通知");
    // Checked before the row is selected, because selecting it brings the count to 0.
    EXPECT_EQ(type->unread(), 1);
    // Opening it shows the type's notices and reads them.
    host().record.lines.clear();
    main_list().tree()->SelectItem(main_list().index_of(type));
    // The whole record is compared, so selecting the row must make this one call to the host and
    // no other.
    EXPECT_EQ(host().record.lines, (std::vector<std::string>{"show_page hr_news 10"}));
    EXPECT_EQ(type->unread(), 0);
    // Ends the case with no row selected.
    main_list().tree()->SelectItem(-1);
}

TEST_F(MessageTest, ATypeThatMovedIntoAGroupLosesItsTopLevelRowWhenTypesArrive) {
    const int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    // Dividing first cuts the microseconds off: a clock of 1700000000123456 gives 1700000000, less
    // 60, times 1000000, which is 1699999940000000.
    ASSERT_EQ(loopback::deliver_business_notice_at(signed_in().lc, signed_in().bridge.store(), kMe, 1, "报销单已通过",
                                                   static_cast<uint64_t>(now / 1000000 - 60) * 1000000),
              1u);
    ASSERT_TRUE(deliver(ev::WM_GLB_BIZ_LAST_CONTENT));
    // The row the type had while it was shown on its own.
    ASSERT_NE(add_row(qel::message::kind_type, qel::message::sub_business, L"oa_approve", now - 3600000000LL), nullptr);
    // The notice above came before the old row was added, so the arrival of the types is what has
    // to take that row away. The group's row must survive it.
    send(ev::EVT_GET_BIZ_TYPE_SUCCESS);
    EXPECT_EQ(row(qel::message::kind_type, qel::message::sub_business, L"oa_approve"), nullptr);
    EXPECT_NE(row(qel::message::kind_group, qel::message::sub_business, L"oa"), nullptr);
}

TEST_F(MessageTest, ATopLevelTypesRowGetsTheIconTheServiceHandsOutOverHttp) {
    ASSERT_EQ(loopback::deliver_business_notice_of(signed_in().lc, signed_in().bridge.store(), kMe, kIconType.session,
                                                   kIconType.code, 1, "本周技术分享", seconds_before_now(40)),
              1u);
    ASSERT_TRUE(deliver(ev::WM_GLB_BIZ_LAST_CONTENT));
    qel::message::tree_msg_item* type = row(kind_type, sub_business, L"it_news");
    ASSERT_NE(type, nullptr);
    // The icon cache fetched the type's address and announced the file on the host bus.
    std::wstring cached;
    // The icon arrives asynchronously, so messages are pumped until its announcement is seen or
    // the time limit runs out. Without this wait the path could still be empty when the file is
    // read.
    ASSERT_TRUE(uitest::pump_until(
        [&] {
            // Announcements of other types are passed over, and an empty path keeps the wait
            // going.
            for (const posted& seen : host().posts(ev::EVT_NOTICE_TYPE_ICON_READY))
                if (seen.first == L"it_news") cached = seen.second;
            return !cached.empty();
        },
        10000));
    EXPECT_EQ(file_bytes(cached), type_icon()) << "the cached icon is the service's file";
    // The bus hands the announcement to the plug-in.
    auto* code = new qel::kx::str_impl(L"it_news");
    auto* path = new qel::kx::str_impl(cached);
    // Each pointer is cast to the interface before it becomes an integer, so that the number is
    // the address of the istr part whatever the layout of str_impl. A receiver that casts it back
    // to istr would otherwise depend on the two addresses being equal.
    send(ev::EVT_NOTICE_TYPE_ICON_READY, reinterpret_cast<intptr_t>(static_cast<qel::kx::istr*>(code)),
         reinterpret_cast<intptr_t>(static_cast<qel::kx::istr*>(path)), qel::kx::events::type_data);
    // The test gives up its own references after the send, so both strings live through the call.
    code->release();
    path->release();
    qel::message::msg_row_control* control = control_of(type);
    ASSERT_NE(control, nullptr);
    UiLib::CControlUI* picture = control->find_control(L"btnUserPic");
    ASSERT_NE(picture, nullptr);
    // The picture control keeps the path of its image as user data, which is how the test can tell
    // which file it was given.
    EXPECT_EQ(std::wstring(picture->GetUserData().GetData()), cached);
}

TEST_F(MessageTest, EventNoticesShowOnlyForFriendsGroupsEnterprisesAndTheValidationGroup) {
    int64_t ago = 20 * 60;
    uint32_t user = 20001;
    for (const event_type& each : kEventTypes) {
        // Builds the JSON from raw pieces, the last of which leaves the "what" string open for the
        // name. With the name 好友 and user 20001 the result is
        // {"userNumber":20001,"nick":"王五","what":"申请好友"}. Names go in unescaped, so they must hold
        // no quote or backslash.
        const std::string data = R"({"userNumber":)" + std::to_string(user++) + R"(,"nick":"王五","what":"申请)" +
                                 each.name + "\"}";
        // The age drops by 60 before it is used, so the first notice is 19 minutes old and each
        // later one is a minute newer.
        ASSERT_EQ(loopback::deliver_event_notice(signed_in().lc, signed_in().bridge.store(), kMe, each.session,
                                                 each.code, each.event, data, seconds_before_now(ago -= 60)),
                  1u)
            << each.code;
        // Asserted for the types that get no row too, so a missing row below means the list
        // refused the notice, not that it had yet to arrive.
        ASSERT_TRUE(deliver(ev::WM_GLB_EVENT_LAST_CONTENT)) << each.code;
    }
    for (const wchar_t* code : {L"friend", L"group", L"enter"}) {
        qel::message::tree_msg_item* type = row(kind_type, sub_event, code);
        ASSERT_NE(type, nullptr) << code;
        EXPECT_EQ(type->unread(), 1);
    }
    // The loop above has asserted that this row exists. Its text is the nick followed by the
    // "what" of the data.
    EXPECT_EQ(row(kind_type, sub_event, L"friend")->shown(L"last"), L"王五申请好友");
    EXPECT_EQ(row(kind_type, sub_event, L"vote"), nullptr) << "another type of no group";
    qel::message::tree_msg_item* validation = row(kind_group, sub_event, L"validation");
    ASSERT_NE(validation, nullptr);
    // As with business groups, the type's name and a full-width colon come before the text.
    EXPECT_EQ(validation->shown(L"last"), L"入群验证\uFF1A王五申请入群验证");
    EXPECT_EQ(row(kind_type, sub_event, L"val_join"), nullptr) << "a type inside a group has no row of its own";
    EXPECT_EQ(row(kind_group, sub_event, L"hr"), nullptr) << "another group";
    EXPECT_EQ(row(kind_type, sub_event, L"hr_event"), nullptr);
    // Both texts checked above begin with these characters, so one count covers them.
    EXPECT_EQ(signed_in().bridge.host().log().count(L"王五申请"), 0);
}

}  // namespace
}  // namespace message_test
