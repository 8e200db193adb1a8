// Mention counts, the call history and the browser's downloads on the data component's
// databases.
#include <algorithm>
#include <functional>

#include "framework/text.h"
#include "interface/container_impl.h"
#include "interface/history_tables_interface.h"
#include "recstore_fixture.h"

namespace {

using qel::kx::iface_holder;

// Checks mention counts, call history and browser downloads by writing through their operations
// objects and comparing the result as short strings. Helpers such as joined(), calls() and
// rows_of() turn a returned list into text and release it, so a list can be printed once and its
// pointer reused for the next read. Mentions, new calls and downloads are visible at once, while
// the call history's deletes and its flag reset wait for drain_user(). Call ids start at 100 and
// rise by one, which is how the expected strings identify calls.
std::string joined(qel::kx::ivec_str* list) {
    iface_holder<qel::kx::ivec_str> held(list);
    std::string text;
    for (list->move_first(); !list->is_end(); list->move_next())
        text += qel::kx::utility::wide_to_utf8(list->get()) + " ";
    return text;
}

// The same for the packed list, each number read both as a view and as a C string.
std::string joined(const qel::kx::text_list& list) {
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::wstring number(list.view(i));
        // A mismatch is returned as text that no expected list equals, so the comparison in the
        // test fails and names the position.
        if (number != list.c_str(i)) return "number " + std::to_string(i) + " reads two ways";
        text += qel::kx::utility::wide_to_utf8(number) + " ";
    }
    return text;
}

using HistoryTables = RecstoreTest;

TEST_F(HistoryTables, MentionsCountPerMemberAndKeepTheLatestTime) {
    iface_holder<qel::data::iat_record_op> op(make<qel::data::iat_record_op>(L"iat_record_op"));
    const wchar_t* clan = L"c'1";
    // The first mention creates the row with count 1; the next raises the count and stores its
    // time. update_at_count_by_id() below raises the count alone, so the time stays at 200.
    ASSERT_TRUE(op->update_by_id(clan, L"u1", 100));
    EXPECT_EQ(user_rows("select at_count, timestamp from at_record where user_id='u1'", 2), "1|100\n");
    ASSERT_TRUE(op->update_by_id(clan, L"u1", 200));
    EXPECT_EQ(user_rows("select at_count, timestamp from at_record where user_id='u1'", 2), "2|200\n");
    ASSERT_TRUE(op->update_at_count_by_id(clan, L"u1"));
    EXPECT_EQ(user_rows("select at_count, timestamp from at_record where user_id='u1'", 2), "3|200\n");
    // The user id -1 is stored like a member but treated apart by the reads: the plain list
    // includes it, and the list by time leaves it out even though 900 is the latest time.
    ASSERT_TRUE(op->update_by_id(clan, L"-1", 900));
    ASSERT_TRUE(op->update_by_id(clan, L"u2", 300));
    // An empty group id or a null user id is refused, and no row is made for it.
    EXPECT_FALSE(op->update_by_id(L"", L"u3", 1));
    EXPECT_FALSE(op->update_by_id(clan, nullptr, 1));

    qel::kx::ivec_str* list = nullptr;
    ASSERT_TRUE(op->get_by_clan_id(clan, &list));
    EXPECT_EQ(joined(list).substr(0, 3), "u1 ");
    ASSERT_TRUE(op->get_by_clan_id(clan, &list));
    EXPECT_NE(joined(list).find("-1"), std::string::npos);
    ASSERT_TRUE(op->get_by_clan_id_order_timestamp(clan, &list));
    // Latest mention first: u2 at 300 comes before u1 at 200.
    EXPECT_EQ(joined(list), "u2 u1 ");
    // c1 is c'1 without its quote. It has no rows, which is answered with true and an empty list.
    ASSERT_TRUE(op->get_by_clan_id_order_timestamp(L"c1", &list));
    EXPECT_EQ(joined(list), "");

    ASSERT_TRUE(op->delete_by_clan_id_user_id(clan, L"u1"));
    ASSERT_TRUE(op->delete_by_clan_id(clan));
    EXPECT_EQ(user_rows("select count(*) from at_record"), "0\n");
}

class CallHistory : public RecstoreTest {
protected:
    // Inserts one call and passes on insert()'s answer. user_id is empty unless given, which
    // matters where calls are deleted by user.
    bool call(const wchar_t* phone, int64_t time, int32_t unanswered = 0, const wchar_t* user_id = L"") {
        iface_holder<qel::data::icall_record_info> record(
            make<qel::data::icall_record_info>(L"icall_record_info"));
        record->phone->assign(phone);
        record->user_id->assign(user_id);
        record->call_datetime = time;
        record->unanswer_flag = unanswered;
        record->nickname->assign(L"it's me");
        return op_->insert(record.get());
    }
    // "id:phone:time" per record.
    static std::string calls(qel::kx::ivec_dll* list) {
        // The holder releases the list when the text is done, so the caller must not print or
        // release it again.
        iface_holder<qel::kx::ivec_dll> held(list);
        std::string text;
        for (list->move_first(); !list->is_end(); list->move_next()) {
            auto* record = static_cast<qel::data::icall_record_info*>(list->get());
            text += std::to_string(record->id) + ":" +
                    qel::kx::utility::wide_to_utf8(record->phone->c_str()) + ":" +
                    std::to_string(record->call_datetime) + " ";
        }
        return text;
    }

    void SetUp() override {
        RecstoreTest::SetUp();
        op_ = make<qel::data::icall_record_op>(L"icall_record_op");
    }
    void TearDown() override {
        if (op_) op_->release();
        RecstoreTest::TearDown();
    }
    qel::data::icall_record_op* op_ = nullptr;
};

TEST_F(CallHistory, CallsTakeIdsFrom100AndListTheNewestCallPerPhone) {
    // These four calls get ids 100 to 103. The last one stored is the oldest by time, so order by
    // id and order by time differ.
    ASSERT_TRUE(call(L"1'23", 10, 1));
    ASSERT_TRUE(call(L"1'23", 30, 1));
    ASSERT_TRUE(call(L"456", 20));
    ASSERT_TRUE(call(L"1'23", 5));
    qel::kx::ivec_dll* list = nullptr;
    ASSERT_TRUE(op_->get(&list));
    // One call per phone, newest first: 1'23 is represented by its call at 30, ahead of 456 at 20.
    EXPECT_EQ(calls(list), "101:1'23:30 102:456:20 ");
    ASSERT_TRUE(op_->get_by_phone(L"1'23", &list));
    EXPECT_EQ(calls(list), "101:1'23:30 100:1'23:10 103:1'23:5 ");

    // Starts at -1, which no count can be, so the call has to write its answer.
    int32_t unanswered = -1;
    ASSERT_TRUE(op_->count_by_unanswer_flag(&unanswered));
    EXPECT_EQ(unanswered, 2);
    ASSERT_TRUE(op_->update_unanswer_flag_by_unanswer_flag());
    ASSERT_TRUE(op_->delete_by_phone(L"1'23"));
    // The flag reset and the delete are both queued; without the drain the reads below could still
    // see the old rows.
    drain_user();
    ASSERT_TRUE(op_->count_by_unanswer_flag(&unanswered));
    EXPECT_EQ(unanswered, 0);
    ASSERT_TRUE(op_->get(&list));
    EXPECT_EQ(calls(list), "102:456:20 ");
}

TEST_F(CallHistory, PhonesComeInGetsOrderAndPagesSplitAPhonesCallsWithoutGapsOrRepeats) {
    // Ids 100 to 105 in this order. Calls 102 and 103 share phone and time, which makes the tie
    // between them part of each check below.
    const std::pair<const wchar_t*, int64_t> stored[] = {{L"1'a", 10}, {L"b", 40}, {L"1'a", 30},
                                                         {L"1'a", 30}, {L"c", 20}, {L"1'a", 5}};
    for (const auto& [phone, time] : stored) ASSERT_TRUE(call(phone, time));
    qel::kx::ivec_str* phones = nullptr;
    ASSERT_TRUE(op_->get_phones(&phones));
    // Phones are ordered by their newest call: b at 40, 1'a at 30, c at 20.
    EXPECT_EQ(joined(phones), "b 1'a c ");

    qel::kx::ivec_dll* list = nullptr;
    ASSERT_TRUE(op_->get_by_phone(L"1'a", &list));
    // At equal times the higher id comes first, so 103 precedes 102. Pages need such a fixed
    // order, or a call could appear on two of them or on none.
    EXPECT_EQ(calls(list), "103:1'a:30 102:1'a:30 100:1'a:10 105:1'a:5 ");
    qel::kx::ivec_int64* times = nullptr;
    ASSERT_TRUE(op_->get_times_by_phone(L"1'a", &times));
    iface_holder<qel::kx::ivec_int64> held(times);
    EXPECT_EQ(*times->data(), (std::vector<int64_t>{30, 30, 10, 5}));

    const int64_t any = INT64_MAX;
    // newest is an inclusive upper limit on the call time, and skip counts from the first call
    // within it. With 30 and a skip of 1, call 103 is passed over and 102 returned; with 29 both
    // calls at 30 drop out and the page starts at 100.
    const struct {
        int64_t newest;
        int32_t skip, count;
        bool read;
        const char* calls;
    } pages[] = {{any, 0, 1, true, "103:1'a:30 "},
                 {any, 1, 2, true, "102:1'a:30 100:1'a:10 "},
                 {any, 3, 5, true, "105:1'a:5 "},
                 {any, 4, 1, true, ""},
                 {any, 0, 0, true, ""},
                 {30, 1, 1, true, "102:1'a:30 "},
                 {29, 0, 9, true, "100:1'a:10 105:1'a:5 "},
                 {4, 0, 9, true, ""},
                 {any, -1, 1, false, ""},
                 {any, 0, -1, false, ""}};
    for (const auto& page : pages) {
        SCOPED_TRACE(std::to_string(page.newest) + ": " + std::to_string(page.skip) + "+" + std::to_string(page.count));
        // Reset so that the check below proves a list was handed out by this call. That holds for
        // a negative skip or count too, where the answer is false and the list empty.
        list = nullptr;
        EXPECT_EQ(op_->get_page_by_phone(L"1'a", page.newest, page.skip, page.count, &list), page.read);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(calls(list), page.calls);
    }
    ASSERT_TRUE(op_->get_page_by_phone(L"d", any, 0, 3, &list));
    EXPECT_EQ(calls(list), "");
}

// The store's table of each phone's newest call against the newest call found in the calls
// themselves, both as "phone|time|id" lines by phone.
constexpr const char* kKeptNewest = "select phone, call_datetime, id from call_record_newest order by phone";
// Works the rule out afresh from the calls: for each phone the latest time, and among equal times
// the highest id. The stored table has to agree with this after each write.
constexpr const char* kFoundNewest =
    "select phone, call_datetime, id from call_record as c where id = (select id from call_record "
    "where phone = c.phone order by call_datetime desc, id desc limit 1) order by phone";

TEST_F(CallHistory, EachPhonesNewestCallIsKeptThroughEveryWriteAndFilledInADatabaseStoredWithoutIt) {
    // Ids run from 100 to 106, and the steps below name calls by them: 104 is the newest of 1'a,
    // 105 the older call of c, 106 the one call of d. The phone also serves as user id here, so
    // that calls can be deleted by user.
    const std::pair<const wchar_t*, int64_t> stored[] = {{L"1'a", 10}, {L"b", 40}, {L"1'a", 30}, {L"c", 20},
                                                         {L"1'a", 30}, {L"c", 5},  {L"d", 50}};
    for (const auto& [phone, time] : stored) ASSERT_TRUE(call(phone, time, 0, phone));
    isqlite3_db* user = handle(L"isqlite3_db");
    // One list for every step: each read replaces what the one before left.
    qel::kx::text_list listed;
    // Each step is a write and the phones expected after it, newest first. The steps build on one
    // another: changing 106 from d to e puts e at 50, and d falls to the last place with the call
    // at time 1 that an earlier step added.
    const struct {
        const char* step;
        std::function<bool()> write;
        const char* phones;
    } steps[] = {
        {"stored", [] { return true; }, "d b 1'a c "},
        {"a later call of one time", [&] { return call(L"b", 40); }, "d b 1'a c "},
        {"an older call", [&] { return call(L"d", 1); }, "d b 1'a c "},
        {"a newest call deleted",
         [&] { return user->exec_sql_a("delete from call_record where id=104") != 0; }, "d b 1'a c "},
        {"a time changed",
         [&] { return user->exec_sql_a("update call_record set call_datetime=60 where id=105") != 0; },
         "c d b 1'a "},
        {"a phone changed",
         [&] { return user->exec_sql_a("update call_record set phone='e' where id=106") != 0; },
         "c e b 1'a d "},
        {"a flag changed", [&] { return user->exec_sql_a("update call_record set unanswer_flag=1") != 0; },
         "c e b 1'a d "},
        {"a phone's calls deleted", [&] { return op_->delete_by_phone(L"1'a"); }, "c e b d "},
        // Not the phone's newest call: the newest stays.
        {"a user's calls deleted", [&] { return op_->delete_by_user_id(L"b"); }, "c e b d "},
        {"cleared", [&] { return op_->delete_all(); }, ""},
    };
    // For b, the step that deletes by user removes call 101 but not the one added later with an
    // empty user id. That later call has the higher id at the same time, 40, so b keeps its place.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        ASSERT_TRUE(step.write());
        // Some steps write at once and others through the queue; draining after each lets one set
        // of checks serve both.
        drain_user();
        EXPECT_EQ(user_rows(kKeptNewest, 3), user_rows(kFoundNewest, 3));
        qel::kx::ivec_str* phones = nullptr;
        ASSERT_TRUE(op_->get_phones(&phones));
        EXPECT_EQ(joined(phones), step.phones);
        // -1 asks for the whole list; a limit such as 2 cuts it after that many phones.
        ASSERT_TRUE(op_->get_phone_list(-1, &listed));
        EXPECT_EQ(joined(listed), step.phones);
        // The first two alone, and how many there are, without reading them.
        const std::string all = step.phones;
        // Finds the end of the second phone. For "d b 1'a c " that is position 3, so the first 4
        // characters, "d b ", are expected. With fewer than two phones nothing is found and the
        // whole text stands; for an empty text the inner search gives npos, and adding 1 wraps it
        // to 0.
        const size_t second = all.find(' ', all.find(' ') + 1);
        ASSERT_TRUE(op_->get_phone_list(2, &listed));
        EXPECT_EQ(joined(listed), second == std::string::npos ? all : all.substr(0, second + 1));
        int32_t count = -1;
        ASSERT_TRUE(op_->count_phones(&count));
        // Each phone is followed by exactly one space and contains none, so the spaces number the
        // phones.
        EXPECT_EQ(count, std::count(all.begin(), all.end(), ' '));
    }
    EXPECT_FALSE(op_->get_phone_list(-1, nullptr));
    EXPECT_FALSE(op_->count_phones(nullptr));

    // A database of an earlier build: calls, no table of the newest; it gains the table at its
    // next open.
    for (const char* sql :
         {"drop trigger call_record_newest_insert", "drop trigger call_record_newest_delete",
          "drop trigger call_record_newest_update", "drop table call_record_newest"})
        ASSERT_NE(user->exec_sql_a(sql), 0) << sql;
    // With the triggers gone these calls reach call_record alone, so the newest table has to be
    // filled from them later.
    for (const auto& [phone, time] : stored) ASSERT_TRUE(call(phone, time));
    // Another user's databases first: the same user's open ones are kept as they are.
    ASSERT_TRUE(user->create_user_db(L"1002", 0));
    // Returning to the first user opens the database prepared above, and this is where the table
    // must be created and filled.
    ASSERT_TRUE(user->create_user_db(L"1001", 0));
    EXPECT_EQ(user_rows(kKeptNewest, 3), user_rows(kFoundNewest, 3));
    // Seven calls but four different phones, so four rows.
    EXPECT_EQ(user_rows("select count(*) from call_record_newest"), "4\n");
    qel::kx::ivec_str* phones = nullptr;
    ASSERT_TRUE(op_->get_phones(&phones));
    EXPECT_EQ(joined(phones), "d b 1'a c ");
    // A call made after the reopening must move c to the front, which shows that the triggers are
    // back and not just the table.
    ASSERT_TRUE(call(L"c", 70));
    ASSERT_TRUE(op_->get_phones(&phones));
    EXPECT_EQ(joined(phones), "c d b 1'a ");
}

TEST_F(CallHistory, TheNewestCallsOfSeveralPhonesAreReadAtOnce) {
    const std::pair<const wchar_t*, int64_t> stored[] = {
        {L"1'a", 10}, {L"b", 40}, {L"1'a", 30}, {L"1'a", 30}};
    for (const auto& [phone, time] : stored) ASSERT_TRUE(call(phone, time));
    iface_holder<qel::kx::ivec_str> phones(new qel::kx::ivec_str_impl);
    // The unknown phone in the middle adds nothing to the answer and does not stop the phones
    // after it.
    for (const wchar_t* phone : {L"1'a", L"none", L"b"}) phones->push_back(phone);
    qel::kx::ivec_dll* list = nullptr;
    ASSERT_TRUE(op_->get_newest_by_phones(phones.get(), &list));
    std::string found = calls(list);
    // The order between phones is left open, so either one is accepted. Call 103 wins over 102 at
    // the same time by its higher id.
    EXPECT_TRUE(found == "103:1'a:30 101:b:40 " || found == "101:b:40 103:1'a:30 ") << found;
    // A null list of phones is refused with false, but the caller still gets an empty list, which
    // calls() then releases.
    EXPECT_FALSE(op_->get_newest_by_phones(nullptr, &list));
    EXPECT_EQ(calls(list), "");

    // More phones than one statement takes: every one of them.
    ASSERT_TRUE(op_->BeginTransaction());
    iface_holder<qel::kx::ivec_str> many(new qel::kx::ivec_str_impl);
    // 1200 different phones with one call each: a part of the request that was lost or read twice
    // would change the total of 1200. The inserts share one transaction, committed before the
    // read.
    for (int i = 0; i < 1200; ++i) {
        const std::wstring phone = L"9" + std::to_wstring(i);
        ASSERT_TRUE(call(phone.c_str(), i));
        many->push_back(phone.c_str());
    }
    ASSERT_TRUE(op_->CommitTransaction());
    ASSERT_TRUE(op_->get_newest_by_phones(many.get(), &list));
    iface_holder<qel::kx::ivec_dll> held(list);
    EXPECT_EQ(list->size(), 1200);
}

TEST_F(CallHistory, AnInsertWhoseStatementFailsAnswersFalse) {
    ASSERT_TRUE(call(L"1", 1));
    // A trigger makes the next insert fail inside the database.
    ASSERT_NE(handle(L"isqlite3_db")
                  ->exec_sql_a("create trigger refuse before insert on call_record "
                               "begin select raise(abort, 'refused'); end;"),
              0);
    // Here the failure of the single statement reaches the caller as false, and so does a null
    // record below.
    EXPECT_FALSE(call(L"2", 2));
    EXPECT_FALSE(op_->insert(nullptr));
}

// The download tables live in a database of their own, which init_cef_db() must open before
// icef_recstore is made. If that fails, op_ stays null and TearDown skips it.
class Downloads : public RecstoreTest {
protected:
    void SetUp() override {
        RecstoreTest::SetUp();
        ASSERT_TRUE(handle(L"icef_db")->init_cef_db());
        op_ = make<qel::data::icef_recstore>(L"icef_recstore");
    }
    void TearDown() override {
        if (op_) op_->release();
        RecstoreTest::TearDown();
    }
    // The record is asked for by interface number, not by name as elsewhere. The holder takes the
    // reference, so the record is released on leaving, whatever insert() answers.
    bool add(uint32_t taskid, uint64_t created, const wchar_t* file = L"f") {
        void* out = nullptr;
        if (!store_->query_interface_by_iid(&out, 5002)) return false;
        iface_holder<qel::data::icef_downloader_info> record(
            static_cast<qel::data::icef_downloader_info*>(out));
        record->taskid = taskid;
        record->create_time = created;
        record->filename->assign(file);
        record->url->assign(L"http://u");
        return op_->insert(record.get());
    }
    // Releases the list after reading it, like calls() above.
    static std::string rows_of(qel::kx::ivec_dll* list) {
        iface_holder<qel::kx::ivec_dll> held(list);
        std::string text;
        for (list->move_first(); !list->is_end(); list->move_next()) {
            auto* record = static_cast<qel::data::icef_downloader_info*>(list->get());
            text += std::to_string(record->taskid) + "@" + std::to_string(record->create_time) + ":" +
                    qel::kx::utility::wide_to_utf8(record->filename->c_str()) + " ";
        }
        return text;
    }
    qel::data::icef_recstore* op_ = nullptr;
};

TEST_F(Downloads, ADownloadIsDeletedByTaskAndCreationTimeTogether) {
    ASSERT_TRUE(add(7, 100, L"it's.zip"));
    // Same task id as the row before but another creation time: the two together identify a
    // download, so deleting 7 at 100 must leave 7 at 200.
    ASSERT_TRUE(add(7, 200));
    // Above 2147483647, the largest signed 32-bit number; read back as signed it would turn
    // negative.
    ASSERT_TRUE(add(4000000000u, 300));
    EXPECT_TRUE(op_->delete_by_taskid_create_time(7, 100));
    // The row is already gone, and a delete that matches nothing answers false. delete_all() on
    // the emptied table below does the same.
    EXPECT_FALSE(op_->delete_by_taskid_create_time(7, 100));
    qel::kx::ivec_dll* list = nullptr;
    ASSERT_TRUE(op_->get_by_create_time(1000, &list, 2));
    // The latest creation time comes first, so 300 precedes 200.
    EXPECT_EQ(rows_of(list), "4000000000@300:f 7@200:f ");
    ASSERT_TRUE(op_->delete_all());
    EXPECT_FALSE(op_->delete_all());
}

TEST_F(Downloads, AnUpdateMatchesTheAddressToo) {
    ASSERT_TRUE(add(1, 10, L"it's"));
    void* out = nullptr;
    ASSERT_TRUE(store_->query_interface_by_iid(&out, 5002));
    iface_holder<qel::data::icef_downloader_info> record(static_cast<qel::data::icef_downloader_info*>(out));
    record->taskid = 1;
    record->create_time = 10;
    record->filename->assign(L"new");
    // Task and time match the stored row but the address does not, so the update must find no row
    // and answer false. With the stored address put back, the same record is accepted.
    record->url->assign(L"http://other");
    EXPECT_FALSE(op_->update_by_taskid_create_time(record.get()));
    record->url->assign(L"http://u");
    EXPECT_TRUE(op_->update_by_taskid_create_time(record.get()));
    qel::kx::ivec_dll* list = nullptr;
    ASSERT_TRUE(op_->get(&list));
    // Still one row with the new file name: the update changed the download and did not add
    // another.
    EXPECT_EQ(rows_of(list), "1@10:new ");
}

}  // namespace
