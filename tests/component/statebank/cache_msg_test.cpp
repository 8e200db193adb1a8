// The message cache: records per conversation, taken, peeked and removed by kind and match text.
#include "statebank/cache_msg.h"

#include <gtest/gtest.h>
#include <string>

#include "interface/container_impl.h"

namespace {

using qel::glb::icache_msg_info;
using statebank::cache_msg_info_impl;

struct record_holder {
    icache_msg_info* record = nullptr;
    ~record_holder() {
        if (record) record->release();
    }
};

class MessageCache : public ::testing::Test {
protected:
    // Adds a record of that conversation, kind and match text; `tag` goes to extra_text1.
    bool add(const wchar_t* id, int32_t type, int32_t kind, const wchar_t* match = L"",
             const wchar_t* tag = L"") {
        cache_msg_info_impl record;
        record.session_id->assign(id);
        record.session_type = type;
        record.msg_kind = kind;
        record.match_text->assign(match);
        record.extra_text1->assign(tag);
        return cache.add_msg(id, type, &record);
    }
    bool has(const wchar_t* id, int32_t type, int32_t kind, const wchar_t* match) {
        cache_msg_info_impl record;
        record.session_id->assign(id);
        record.session_type = type;
        record.msg_kind = kind;
        record.match_text->assign(match);
        return cache.has_msg(&record);
    }
    // The tags of a handed-out container, in order.
    static std::wstring tags(qel::kx::ivec_dll* list) {
        std::wstring text;
        for (list->move_first(); !list->is_end(); list->move_next())
            text += static_cast<icache_msg_info*>(list->get())->extra_text1->c_str() + std::wstring(L" ");
        list->release();
        return text;
    }

    statebank::cache_msg_mgr_impl cache;
};

TEST_F(MessageCache, RecordsCopyEveryFieldAndStartWithTheirValues) {
    cache_msg_info_impl record;
    EXPECT_EQ(record.iid(), 2009);
    EXPECT_EQ(record.extra_int1, 1);
    EXPECT_EQ(record.extra_int4, 1);
    record.extra_int6 = 6;
    record.extra_text2->assign(L"two");
    record_holder copy;
    ASSERT_TRUE(record.clone(&copy.record));
    EXPECT_EQ(copy.record->extra_int6, 6);
    EXPECT_STREQ(copy.record->extra_text2->c_str(), L"two");
    EXPECT_FALSE(record.copy_from(nullptr));
}

TEST_F(MessageCache, TakesByTypeAndBySession) {
    ASSERT_TRUE(add(L"b", 1, 5, L"", L"b1"));
    ASSERT_TRUE(add(L"a", 1, 5, L"", L"a1"));
    ASSERT_TRUE(add(L"a", 1, 6, L"", L"a2"));
    ASSERT_TRUE(add(L"c", 2, 5, L"", L"c1"));
    EXPECT_FALSE(add(L"", 1, 5));
    EXPECT_FALSE(cache.add_msg(L"x", 1, nullptr));
    EXPECT_EQ(cache.count_all(), 4);
    EXPECT_EQ(cache.count_by_type(1), 3);

    qel::kx::ivec_dll* taken = nullptr;
    ASSERT_TRUE(cache.take_msgs_by_type(1, &taken));
    EXPECT_EQ(tags(taken), L"a1 a2 b1 ");  // key order, then the order added
    ASSERT_TRUE(cache.take_msgs_by_type(9, &taken));
    EXPECT_EQ(tags(taken), L"");

    EXPECT_FALSE(cache.take_msgs_of_session(L"unknown", 2, &taken));
    EXPECT_EQ(tags(taken), L"");
    ASSERT_TRUE(cache.take_msgs_of_session(L"c", 2, &taken));
    EXPECT_EQ(tags(taken), L"c1 ");
    EXPECT_EQ(cache.count_all(), 0);
}

TEST_F(MessageCache, AddLooksUpByTheRecordButFilesUnderTheArguments) {
    cache_msg_info_impl record;
    record.session_id->assign(L"own");
    record.session_type = 1;
    record.extra_text1->assign(L"r");
    ASSERT_TRUE(cache.add_msg(L"given", 2, &record));
    ASSERT_TRUE(add(L"own", 1, 0, L"", L"o"));  // now the record's own conversation exists
    ASSERT_TRUE(cache.add_msg(L"given", 2, &record));
    qel::kx::ivec_dll* taken = nullptr;
    ASSERT_TRUE(cache.take_msgs_of_session(L"given", 2, &taken));
    EXPECT_EQ(tags(taken), L"r ");
    ASSERT_TRUE(cache.take_msgs_of_session(L"own", 1, &taken));
    EXPECT_EQ(tags(taken), L"o r ");
}

TEST_F(MessageCache, MatchesByKindAndForSomeKindsByText) {
    const struct {
        int32_t kind;
        const wchar_t* cached_text;
        const wchar_t* asked_text;
        bool found;
    } cases[] = {
        {21251, L"x", L"y", false}, {21251, L"x", L"x", true}, {22036, L"x", L"y", false},
        {22031, L"x", L"y", true},  {100, L"x", L"y", true},
    };
    for (const auto& c : cases) {
        statebank::cache_msg_mgr_impl fresh;
        cache_msg_info_impl record;
        record.session_id->assign(L"s");
        record.msg_kind = c.kind;
        record.match_text->assign(c.cached_text);
        ASSERT_TRUE(fresh.add_msg(L"s", 0, &record));
        record.match_text->assign(c.asked_text);
        EXPECT_EQ(fresh.has_msg(&record), c.found) << c.kind;
        record.msg_kind = c.kind + 1;
        EXPECT_FALSE(fresh.has_msg(&record)) << c.kind;
    }
}

TEST_F(MessageCache, PeekTakeAndRemove) {
    record_holder peeked;
    EXPECT_FALSE(cache.peek_msg(&peeked.record));
    ASSERT_NE(peeked.record, nullptr);  // an empty record all the same
    EXPECT_STREQ(peeked.record->session_id->c_str(), L"");

    ASSERT_TRUE(add(L"a", 1, 5, L"", L"a5"));
    ASSERT_TRUE(add(L"z", 1, 5, L"", L"z5"));
    ASSERT_TRUE(add(L"z", 1, 22031, L"m", L"z31"));
    record_holder first;
    ASSERT_TRUE(cache.peek_msg(&first.record));
    EXPECT_STREQ(first.record->extra_text1->c_str(), L"z5");  // the greatest key's first record
    EXPECT_EQ(cache.count_all(), 3);

    EXPECT_TRUE(cache.remove_msg(L"nobody", 1, L"", 5));  // nothing cached: nothing to remove
    EXPECT_FALSE(cache.remove_msg(L"a", 1, L"", 7));      // only other kinds
    EXPECT_FALSE(cache.remove_msg(L"z", 1, L"other", 22031));
    EXPECT_TRUE(cache.remove_msg(L"z", 1, L"m", 22031));

    record_holder taken;
    EXPECT_FALSE(cache.take_msg(L"a", 1, 9, &taken.record));
    record_holder taken_again;
    ASSERT_TRUE(cache.take_msg(L"a", 1, 5, &taken_again.record));
    EXPECT_STREQ(taken_again.record->extra_text1->c_str(), L"a5");
    // Taking the last record of a conversation removes the conversation.
    qel::kx::ivec_dll* rest = nullptr;
    EXPECT_FALSE(cache.take_msgs_of_session(L"a", 1, &rest));
    rest->release();
    EXPECT_EQ(cache.count_all(), 1);
}

}  // namespace
