// Pages of notices, and status changes made while other threads deliver notices.
#include <chrono>
#include <future>
#include <thread>

#include "hang_guard.h"
#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "notice_center_fixture.h"

namespace {

using qel::data::IBizNoticeInfo;
using qel::data::IEventNoticeInfo;
using qel::kx::events::EVT_BIZ_NOTICE_MSGS;
using qel::kx::events::EVT_EVENT_NOTICE_MSGS;

class NoticePages : public NoticeCenterTest {
protected:
    void SetUp() override {
        NoticeCenterTest::SetUp();
        configure();
    }
    // `count` answers of their own users, "e<time>" sent at times first, first + 1, ...
    void cache_events(int first, int count) {
        for (int time = first; time < first + count; ++time)
            ASSERT_TRUE(center()->InsertEventNotice(event_notice(answer(time))));
    }
    event_fields answer(int time) {
        names_.push_back(L"e" + std::to_wstring(time));
        return {names_.back().c_str(), L"apply-friend-accept", time, time};
    }
    std::vector<std::wstring> page(const posted_event& event) {
        return ids_of<IEventNoticeInfo>(event.first);
    }

    std::list<std::wstring> names_;
};

std::vector<std::wstring> names(int newest, int oldest) {
    std::vector<std::wstring> ids;
    for (int time = newest; time >= oldest; --time) ids.push_back(L"e" + std::to_wstring(time));
    return ids;
}

TEST_F(NoticePages, AFullCachedPageAsksNothing) {
    cache_events(1, 25);
    ASSERT_TRUE(center()->GetEventNotices(L"friend", -1));
    const auto posted = events(EVT_EVENT_NOTICE_MSGS);
    ASSERT_EQ(posted.size(), 1U);
    EXPECT_EQ(page(posted[0]), names(25, 6));
    EXPECT_TRUE(im_.pages().empty());
}

TEST_F(NoticePages, AShortCachedPageFetchesTheOlderRest) {
    cache_events(100, 5);
    ASSERT_TRUE(center()->GetEventNotices(L"friend", -1));
    auto posted = events(EVT_EVENT_NOTICE_MSGS);
    ASSERT_EQ(posted.size(), 1U);
    EXPECT_EQ(page(posted[0]), names(104, 100));
    const auto asked = im_.pages();
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].session_id, 7U);
    EXPECT_EQ(asked[0].time, 100U);  // from the oldest notice shown
    EXPECT_EQ(asked[0].count, 40U);
    EXPECT_TRUE(asked[0].flags[0] && !asked[0].flags[1]);
    bool is_event = false;
    EXPECT_TRUE(center()->HasBizMsgType(100));
    EXPECT_TRUE(center()->GetBizMsgTypeValue(100, &is_event));
    EXPECT_TRUE(is_event);

    // The answer: 20 older notices and one sent exactly at the begin time.
    auto* answer_list = new qel::kx::ivec_dll_impl;
    for (int time = 80; time <= 100; ++time) answer_list->push_back(event_notice(answer(time)));
    EXPECT_FALSE(center()->InsertEventNotices(answer_list, 999));  // an unknown request takes nothing
    EXPECT_EQ(answer_list->size(), 21);
    ASSERT_TRUE(center()->InsertEventNotices(answer_list, 100));
    answer_list->release();  // the centre holds references of its own

    posted = events(EVT_EVENT_NOTICE_MSGS);
    ASSERT_EQ(posted.size(), 2U);
    EXPECT_EQ(page(posted[1]), names(99, 85));
    EXPECT_FALSE(center()->HasBizMsgType(100));
    // Page inserts post no single notices.
    EXPECT_EQ(events(qel::kx::events::EVT_EVENT_NOTICE_MSG).size(), 5U);
}

// The bridge's worker releases its page after handing it in: the centre keeps references of its
// own, as many for a paged notice as for one handed in alone, and a refused page takes none.
TEST_F(NoticePages, APageLeavesTheListsReferencesWithItsCaller) {
    const auto references = [](IEventNoticeInfo* notice) {
        const int32_t count = notice->add_ref() - 1;
        notice->release();
        return count;
    };
    cache_events(100, 5);
    ASSERT_TRUE(center()->GetEventNotices(L"friend", -1));  // asks for the older rest
    IEventNoticeInfo* alone = event_notice(answer(80));
    alone->add_ref();  // the test's own; InsertEventNotice takes the other
    alone->notifyFlag = false;  // posted only with the page, as a paged notice is
    ASSERT_TRUE(center()->InsertEventNotice(alone));
    IEventNoticeInfo* paged = event_notice(answer(81));
    paged->add_ref();  // the test's own; the other is the list's
    auto* list = new qel::kx::ivec_dll_impl;
    list->push_back(paged);
    EXPECT_FALSE(center()->InsertEventNotices(list, 999));
    EXPECT_EQ(references(paged), 2);
    ASSERT_TRUE(center()->InsertEventNotices(list, 100));
    list->release();
    EXPECT_EQ(references(paged), references(alone));
    alone->release();
    paged->release();
}

TEST_F(NoticePages, BusinessPagesComeInOnePost) {
    for (int time = 1; time <= 3; ++time)
        ASSERT_TRUE(center()->InsertBizNotice(biz_notice((L"b" + std::to_wstring(time)).c_str(), time)));
    ASSERT_TRUE(center()->GetBizNotices(L"biz", -1, 2));
    auto posted = events(EVT_BIZ_NOTICE_MSGS);
    ASSERT_EQ(posted.size(), 1U);
    EXPECT_EQ(ids_of<IBizNoticeInfo>(posted[0].first), (std::vector<std::wstring>{L"b3", L"b2"}));
    EXPECT_EQ(std::wstring(static_cast<qel::kx::istr*>(posted[0].second)->c_str()), L"biz");

    ASSERT_TRUE(center()->GetBizNotices(L"biz", 50, 10));
    EXPECT_EQ(events(EVT_BIZ_NOTICE_MSGS).size(), 1U);
    const auto asked = im_.pages();
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].session_id, 8U);
    EXPECT_EQ(asked[0].time, 1U);
    EXPECT_EQ(asked[0].count, 20U);
    bool is_event = true;
    ASSERT_TRUE(center()->GetBizMsgTypeValue(100, &is_event));
    EXPECT_FALSE(is_event);
    auto* answer_list = new qel::kx::ivec_dll_impl;
    answer_list->push_back(biz_notice(L"b0", 0));
    ASSERT_TRUE(center()->InsertBizNotices(answer_list, 100));
    answer_list->release();
    posted = events(EVT_BIZ_NOTICE_MSGS);
    ASSERT_EQ(posted.size(), 2U);
    EXPECT_EQ(ids_of<IBizNoticeInfo>(posted[1].first),
              (std::vector<std::wstring>{L"b3", L"b2", L"b1", L"b0"}));
}

TEST_F(NoticePages, StatusChangesReachTheBridgeWhileNoticesKeepArriving) {
    cache_events(1, 1);
    std::promise<void> delivered;
    auto finished = delivered.get_future();
    std::thread deliverer;
    bool delivered_meanwhile = false;
    im_.on_update = [&] {
        // Another bridge thread hands in a notice while the server call is running.
        deliverer = std::thread([&] {
            center()->InsertEventNotice(event_notice(answer(2)));
            delivered.set_value();
        });
        delivered_meanwhile = finished.wait_for(hang_guard::limit(std::chrono::seconds(5))) == std::future_status::ready;
    };
    EXPECT_TRUE(center()->UpdateEventStatus(L"friend", L"e1", 7));
    deliverer.join();
    EXPECT_TRUE(delivered_meanwhile);
    EXPECT_EQ(im_.extend_data(),
              (std::vector<std::pair<std::wstring, std::string>>{{L"e1", "{\"status\":7}"}}));
    IEventNoticeInfo* changed = nullptr;
    ASSERT_TRUE(center()->GetEventNotice(L"friend", L"e1", &changed));
    EXPECT_EQ(changed->status, 7);
    changed->release();
    EXPECT_TRUE(has_event(L"e2"));
}

TEST_F(NoticePages, AStatusOfAnUncachedNoticeStillReachesTheBridge) {
    EXPECT_TRUE(center()->UpdateEventStatus(L"friend", L"unknown", 110));
    EXPECT_EQ(im_.extend_data(),
              (std::vector<std::pair<std::wstring, std::string>>{{L"unknown", "{\"status\":110}"}}));
    bridge_up_ = false;
    EXPECT_FALSE(center()->UpdateEventStatus(L"friend", L"unknown", 7));
}

}  // namespace
