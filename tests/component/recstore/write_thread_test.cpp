// The write threads: batching, item kinds, shutdown and refused posts.
#include <atomic>
#include <regex>
#include <thread>

#include "interface/container_impl.h"
#include "recstore/databases.h"
#include "recstore/db_write_threads.h"
#include "recstore_fixture.h"

namespace {

using WriteThreads = RecstoreTest;
using qel::data::thrd_data_t;

bool post_user(std::unique_ptr<thrd_data_t> item) {
    return recstore::post_write(recstore::write_queue::user, std::move(item));
}

bool post_user(const std::wstring& sql) {
    return post_user(std::make_unique<thrd_data_t>(sql));
}

// Stores the database's clock, in whole milliseconds, when the statement runs.
std::wstring stamp(const std::wstring& key) {
    return L"insert into config (key, value) values ('" + key +
           L"', cast(round((julianday('now') - 2440587.5) * 86400000.0) as integer));";
}

std::unique_ptr<thrd_data_t> item_of(int32_t type, int32_t flag, const std::wstring& text,
                                     std::initializer_list<const wchar_t*> list) {
    auto item = std::make_unique<thrd_data_t>(text);
    item->type = type;
    item->flag = flag;
    if (list.size() > 0) {
        item->list = new qel::kx::ivec_str_impl;
        for (const wchar_t* element : list) item->list->push_back(element);
    }
    return item;
}

TEST_F(WriteThreads, PostsArrivingRightAfterABatchShareOneTransactionNoSoonerThanTheGap) {
    ASSERT_TRUE(post_user(stamp(L"first")));
    drain_user();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(post_user(stamp(L"k" + std::to_wstring(i))));
    drain_user();

    const std::vector<std::wstring> lines = host_.log.lines();
    int batches = 0;
    const std::wregex timing(L"271 g_db_user execute sql times: \\d+ milliseconds, sql count: (\\d+)");
    std::wsmatch match;
    for (const auto& line : lines) {
        if (!std::regex_match(line, match, timing)) continue;
        ++batches;
        EXPECT_EQ(match[1].str(), batches == 1 ? L"1" : L"10");
    }
    EXPECT_EQ(batches, 2);
    EXPECT_EQ(user_rows("select count(*) from config where key like 'k%'"), "10\n");
    const std::string gap = user_rows(
        "select (select min(cast(value as integer)) from config where key like 'k%') - "
        "(select cast(value as integer) from config where key = 'first')");
    EXPECT_GE(std::stoll(gap), 50) << "the batch started " << gap << " ms after the previous one";
}

TEST_F(WriteThreads, EachItemKindRunsOnItsDatabase) {
    struct kind_case {
        const char* key;
        int32_t type;
        int32_t flag;
        bool in_list;
        const char* user;      // user database's config keys afterwards
        const char* settings;  // system settings' config keys afterwards
    };
    const kind_case cases[] = {
        {"plain", 0, 0, false, "plain\n", ""},
        {"unknown_kind", 99, 0, false, "unknown_kind\n", ""},
        {"user_config", 12, 0, false, "user_config\n", ""},
        {"system_config", 12, 1, false, "", "system_config\n"},
        {"login_save", 7, 0, true, "", "login_save\n"},
        {"login_all", 8, 0, true, "", "login_all\n"},
        {"login_clear", 9, 0, true, "", "login_clear\n"},
        {"login_face", 10, 0, false, "", "login_face\n"},
        {"login_delete", 11, 0, false, "", "login_delete\n"},
        {"hotkeys", 6, 0, true, "hotkeys\n", ""},
        {"online_notify", 13, 0, true, "online_notify\n", ""},
        {"chat_log", 20, 0, true, "chat_log\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::wstring key = widen(c.key);
        const std::wstring sql = L"insert into config (key, value) values ('" + key + L"', 'v');";
        auto item =
            c.in_list ? item_of(c.type, c.flag, L"", {sql.c_str()}) : item_of(c.type, c.flag, sql, {});
        ASSERT_TRUE(post_user(std::move(item)));
        drain_user();
        EXPECT_EQ(user_rows("select key from config"), c.user);
        EXPECT_EQ(settings_rows("select key from config"), c.settings);
        handle(L"isqlite3_db")->execDML(L"delete from config;");
        handle(L"isys_cfg")->execDML(L"delete from config;");
    }
}

TEST_F(WriteThreads, AReplyRewriteNumbersEveryTextAndStoresTheNonEmptyOnes) {
    handle(L"isqlite3_db")->execDML(L"insert into reply_auto (id, content) values (7, 'old');");
    ASSERT_TRUE(post_user(item_of(1, 0, L"reply_auto", {L"a", L"", L"b'c"})));
    // Any other table is refused: its name would reach SQL as text.
    ASSERT_TRUE(post_user(item_of(1, 0, L"config", {L"x"})));
    drain_user();
    EXPECT_EQ(user_rows("select id, content from reply_auto order by id", 2), "1|a\n3|b'c\n");
    EXPECT_EQ(user_rows("select count(*) from config"), "0\n");
    EXPECT_EQ(host_.log.count(L"g_db_user drops a write of type 1: not a reply table"), 1);
}

TEST_F(WriteThreads, WritesQueuedWhenTheModuleObjectGoesRunBeforeItEnds) {
    ASSERT_TRUE(post_user(L"insert into config (key, value) values ('early', 'v');"));
    drain_user();
    // Right after a batch the worker waits out the gap, so these are still queued when the stop comes.
    auto* chats = make<qel::data::irecent_chat_op>(L"irecent_chat_op");
    auto* chat = make<qel::data::irecent_chat_info>(L"irecent_chat_info");
    chat->id->assign(L"2002");
    chat->last_msg->assign(L"bye");
    chat->time = 5;
    ASSERT_TRUE(chats->replace(chat));
    ASSERT_TRUE(post_user(L"insert into config (key, value) values ('late', 'v');"));
    stop_store();

    EXPECT_EQ(user_rows("select id, last_msg from recent_msg_info", 2), "2002|bye\n");
    EXPECT_EQ(user_rows("select key from config order by key"), "early\nlate\n");
    // Once the module object is gone a post is refused instead of being lost silently.
    EXPECT_FALSE(chats->replace(chat));
    EXPECT_FALSE(post_user(L"insert into config (key, value) values ('after', 'v');"));
    chat->release();
    chats->release();
}

TEST_F(WriteThreads, AnotherThreadsRollbackLeavesTheBatchsRows) {
    isqlite3_db* user = handle(L"isqlite3_db");
    std::atomic<bool> done{false};
    std::atomic<int> refused{0};
    std::thread other([&] {
        while (!done) refused += user->RollbackTransaction() ? 0 : 1;
    });
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(post_user(L"insert into config (key, value) values ('r" + std::to_wstring(round) +
                                  L"_" + std::to_wstring(i) + L"', 'v');"));
        drain_user();
    }
    done = true;
    other.join();
    EXPECT_EQ(user_rows("select count(*) from config"), "100\n");
    EXPECT_GT(refused.load(), 0);
}

TEST_F(WriteThreads, ANullItemIsRefused) {
    EXPECT_FALSE(store_->user_writer().post(static_cast<thrd_data_t*>(nullptr)));
}

}  // namespace
