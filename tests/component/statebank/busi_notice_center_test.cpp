// The older business-notice centre over the real busi_notice_center tables of the user database:
// its caches in front of the tables and its per-type unread counts.
#include <chrono>

#include "hang_guard.h"
#include "interface/container_impl.h"
#include "statebank_fixture.h"

namespace {

using qel::data::ibusi_notice_info;
using qel::data::ibusi_notice_msgtype_info;

class BusiNoticeCenter : public StatebankTest {
protected:
    qel::glb::ibusi_notice_center_mgr* centre() {
        return manager<qel::glb::ibusi_notice_center_mgr>(L"ibusi_notice_center_mgr");
    }
    template <class Record>
    Record* record(const wchar_t* name) {
        void* made = nullptr;
        EXPECT_TRUE(host_.recstore->query_interface(&made, name)) << name;
        return static_cast<Record*>(made);
    }
    ibusi_notice_info* notice(const wchar_t* id, const wchar_t* type, int64_t time, int32_t read = 0,
                              int32_t published = 0) {
        auto* made = record<ibusi_notice_info>(L"ibusi_notice_info");
        made->notify_id->assign(id);
        made->msg_type->assign(type);
        made->busi_id->assign(L"b");
        made->send_time = time;
        made->is_read = read;
        made->pub_flag = published;
        return made;
    }
    void save(ibusi_notice_info* made) {
        EXPECT_TRUE(centre()->SaveNotice(made));
        made->release();
    }
    // Waits (bounded) until the user write thread has left these rows.
    bool rows_become(const char* sql, const std::string& rows, int32_t columns = 1) {
        return hang_guard::poll_until([&] { return user_rows(sql, columns) == rows; }, std::chrono::seconds(3),
                                      std::chrono::milliseconds(1));
    }
    static std::wstring ids(qel::kx::ivec_dll* list) {
        std::wstring joined;
        for (list->move_first(); !list->is_end(); list->move_next())
            joined += static_cast<ibusi_notice_info*>(list->get())->notify_id->c_str() + std::wstring(L" ");
        list->release();
        return joined;
    }
};

TEST_F(BusiNoticeCenter, SavesCountEveryNoticeAndTheLatestReadReplacesTheCountsAndLeavesOutPublishedOnes) {
    EXPECT_EQ(centre()->GetTotalUnread(), 0);
    save(notice(L"a1", L"A", 10));
    save(notice(L"a2", L"A", 20, 1));  // already read, still counted
    save(notice(L"b1", L"B", 30, 0, 1));
    EXPECT_EQ(centre()->GetUnreadCount(L"A"), 2);
    EXPECT_EQ(centre()->GetTotalUnread(), 3);
    ASSERT_TRUE(rows_become("select notify_id from busi_notice_center order by send_time", "a1\na2\nb1\n"));

    qel::kx::ivec_dll* latest = nullptr;
    ASSERT_TRUE(centre()->GetLatestNotices(&latest));
    // B's newest notice is published: left out, but its type's count is kept.
    EXPECT_EQ(ids(latest), L"a2 ");
    EXPECT_EQ(centre()->GetUnreadCount(L"A"), 1);
    EXPECT_EQ(centre()->GetUnreadCount(L"B"), 1);

    // Reading a type with 0 marks the cached notices but keeps the count; a non-zero value drops it.
    EXPECT_TRUE(centre()->SetTypeRead(L"A", 0));
    EXPECT_EQ(centre()->GetUnreadCount(L"A"), 1);
    ibusi_notice_info* found = nullptr;
    ASSERT_TRUE(centre()->FindNotice(L"A", L"a1", &found));
    EXPECT_EQ(found->is_read, 1);
    found->release();
    EXPECT_TRUE(centre()->SetTypeRead(L"A", 1));
    EXPECT_EQ(centre()->GetUnreadCount(L"A"), 0);
    EXPECT_EQ(centre()->GetTotalUnread(), 1);
    EXPECT_EQ(centre()->GetUnreadCount(nullptr), 0);
}

TEST_F(BusiNoticeCenter, NoticesOfATypeTopUpFromTheTableWithoutRepeatingANotifyId) {
    // Rows stored before this run (straight through the store), then two saved in it.
    void* made = nullptr;
    ASSERT_TRUE(host_.recstore->query_interface(&made, L"ibusi_notice_center"));
    auto* store = static_cast<qel::data::ibusi_notice_center*>(made);
    for (auto [id, time] : {std::pair{L"old1", 1}, {L"old2", 2}, {L"old3", 3}}) {
        ibusi_notice_info* row = notice(id, L"A", time);
        store->replace(row);
        row->release();
    }
    store->release();
    save(notice(L"new1", L"A", 10));
    save(notice(L"new2", L"A", 20));
    ASSERT_TRUE(rows_become("select count(*) from busi_notice_center", "5\n"));

    qel::kx::ivec_dll* list = nullptr;
    // The cache gives the two saved ones, last saved first; the table's newest rows, as many
    // as the cache fell short, repeat them and are skipped, so fewer may come back.
    ASSERT_TRUE(centre()->GetNotices(L"A", 4, &list));
    EXPECT_EQ(ids(list), L"new2 new1 ");
    ASSERT_TRUE(centre()->GetNotices(L"A", 5, &list));
    EXPECT_EQ(ids(list), L"new2 new1 old3 ");
    ASSERT_TRUE(centre()->GetNotices(L"A", 1, &list));
    EXPECT_EQ(ids(list), L"new2 ");
    // Before time 10: nothing from the cache, the table's older rows newest first.
    ASSERT_TRUE(centre()->GetNoticesBefore(L"A", 10, 0, 2, &list));
    EXPECT_EQ(ids(list), L"old3 old2 ");
    EXPECT_FALSE(centre()->GetNotices(nullptr, 2, &list));
}

TEST_F(BusiNoticeCenter, TwoIconsOfOneTypeKeepTheFirstCachedWhileTheTableHoldsTheSecond) {
    for (const wchar_t* url : {L"first.png", L"second.png"}) {
        auto* icon = record<ibusi_notice_msgtype_info>(L"ibusi_notice_msgtype_info");
        icon->msg_type->assign(L"A");
        icon->msg_type_icon_url->assign(url);
        EXPECT_TRUE(centre()->SaveMsgTypeIcon(icon));
        icon->release();
    }
    ibusi_notice_msgtype_info* cached = nullptr;
    ASSERT_TRUE(centre()->GetMsgTypeIcon(L"A", &cached));
    EXPECT_STREQ(cached->msg_type_icon_url->c_str(), L"first.png");
    cached->release();
    EXPECT_TRUE(rows_become("select msg_type_icon_url from busi_notice_msgtype_icon", "second.png\n"));
    EXPECT_TRUE(centre()->HasMsgTypeIcon(L"A"));
    EXPECT_FALSE(centre()->HasMsgTypeIcon(L"B"));
}

TEST_F(BusiNoticeCenter, ChildrenSavedInThisRunAreReturnedWithoutReadingTheTable) {
    auto* child = record<qel::data::ibusi_notice_child_info>(L"ibusi_notice_child_info");
    child->notify_id->assign(L"n1");
    child->subject->assign(L"first child");
    EXPECT_TRUE(centre()->SaveChildNotice(child));
    child->release();
    qel::kx::ivec_dll* children = nullptr;
    ASSERT_TRUE(centre()->GetChildNotices(L"n1", &children));
    ASSERT_EQ(children->size(), 1);
    children->move_first();
    EXPECT_STREQ(static_cast<qel::data::ibusi_notice_child_info*>(children->get())->subject->c_str(),
                 L"first child");
    children->release();
    EXPECT_FALSE(centre()->GetChildNotices(L"", &children));
}

}  // namespace
