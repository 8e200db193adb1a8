// Received-file records: written at once with bound values, listed per conversation newest first.
#include <algorithm>
#include <string>
#include <vector>

#include "framework/text.h"
#include "interface/container_impl.h"
#include "recstore_fixture.h"

namespace {

class FileRecords : public RecstoreTest {
protected:
    void SetUp() override {
        RecstoreTest::SetUp();
        op_ = make<qel::data::irecv_file_record_op>(L"irecv_file_record_op");
    }
    void TearDown() override {
        if (op_) op_->release();
        RecstoreTest::TearDown();
    }

    struct file {
        const wchar_t* name;
        int64_t time;
        int32_t trans_flag = 1;
        int32_t offline = 0;
        int32_t retrans = 0;
        const wchar_t* path = L"";
        const wchar_t* download = L"";
        int32_t status = 0;
        const wchar_t* fileid = nullptr;  // "f-<name>" when not given
    };

    bool store(const file& f, const wchar_t* peer = L"peer") {
        qel::kx::iface_holder<qel::data::irecv_file_info> record(
            make<qel::data::irecv_file_info>(L"irecv_file_info"));
        record->file_name->assign(f.name);
        record->fileid->assign((f.fileid ? std::wstring(f.fileid) : std::wstring(L"f-") + f.name).c_str());
        record->msgid->assign((std::wstring(L"m-") + f.name).c_str());
        record->sender_id->assign(L"me");
        record->receive_id->assign(peer);
        record->date_time = f.time;
        record->trans_flag = f.trans_flag;
        record->offline = f.offline;
        record->retrans = f.retrans;
        record->file_path->assign(f.path);
        record->download_path->assign(f.download);
        record->status = f.status;
        return op_->replace(record.get());
    }

    void store_numbered(int32_t count) {
        for (int32_t i = 1; i <= count; ++i) {
            ASSERT_TRUE(store({(L"n" + std::to_wstring(i)).c_str(), i}));
        }
    }

    // The file names of a list, comma-separated; releases the list.
    static std::string names(qel::kx::ivec_dll* list) {
        qel::kx::iface_holder<qel::kx::ivec_dll> held(list);
        std::string text;
        for (list->move_first(); !list->is_end(); list->move_next()) {
            auto* record = static_cast<qel::data::irecv_file_info*>(list->get());
            text += (text.empty() ? "" : ",") + qel::kx::utility::wide_to_utf8(record->file_name->c_str());
        }
        return text;
    }

    std::string page(int32_t size, int32_t number) {
        qel::kx::ivec_dll* list = nullptr;
        const bool read = op_->get_page_by_peer(L"peer", 0, size, number, &list);
        const std::string listed = names(list);
        return read ? listed : "<false>";
    }

    qel::data::irecv_file_record_op* op_ = nullptr;
};

TEST_F(FileRecords, PagesAreNewestFirstWithTheRemainderLast) {
    store_numbered(25);
    EXPECT_EQ(page(10, 1), "n25,n24,n23,n22,n21,n20,n19,n18,n17,n16");
    EXPECT_EQ(page(10, 2), "n15,n14,n13,n12,n11,n10,n9,n8,n7,n6");
    EXPECT_EQ(page(10, 3), "n5,n4,n3,n2,n1");
    EXPECT_EQ(page(0, 1), "<false>");
    EXPECT_EQ(page(10, 0), "<false>");
    int32_t count = -1;
    ASSERT_TRUE(op_->count_by_peer(L"peer", 0, &count));
    EXPECT_EQ(count, 25);
}

TEST_F(FileRecords, FewerRowsThanAPageGiveTheSameRowsOnEveryPage) {
    store_numbered(7);
    for (int32_t number : {1, 2, 5}) EXPECT_EQ(page(10, number), "n7,n6,n5,n4,n3,n2,n1") << number;
}

TEST_F(FileRecords, FolderPathsGetOneSeparator) {
    struct path_case {
        int32_t offline;
        const wchar_t* path;
        const wchar_t* download;
        const char* stored;  // file_path|download_path
    };
    const path_case cases[] = {
        {0, L"/home/u/in", L"/d", "/home/u/in/|/d/"},
        {1, L"/home/u/in", L"/d/", "/home/u/in|/d/"},
        {0, L"/home/u/in/", L"c:\\d\\", "/home/u/in/|c:\\d\\"},
        {0, L"", L"", "|"},
    };
    for (const path_case& c : cases) {
        ASSERT_TRUE(op_->delete_all());
        ASSERT_TRUE(store({L"a", 1, 1, c.offline, 0, c.path, c.download}));
        EXPECT_EQ(user_rows("select file_path, download_path from receive_file_record", 2),
                  std::string(c.stored) + "\n")
            << c.offline << " " << qel::kx::utility::wide_to_utf8(c.path);
    }
}

TEST_F(FileRecords, ANameWithAQuoteIsFoundAndDeletedByName) {
    ASSERT_TRUE(store({L"it's.txt", 1}));
    ASSERT_TRUE(store({L"other.txt", 2}));
    int32_t count = -1;
    ASSERT_TRUE(op_->count_search_by_peer(L"peer", 0, L"'s", &count));
    EXPECT_EQ(count, 1);
    qel::kx::ivec_dll* list = nullptr;
    ASSERT_TRUE(op_->search_page_by_peer(L"peer", 0, L"'s", 10, 1, &list));
    EXPECT_EQ(names(list), "it's.txt");

    ASSERT_TRUE(op_->delete_by_file_name(L"peer", 0, L"it's.txt"));
    EXPECT_EQ(user_rows("select file_name from receive_file_record"), "other.txt\n");
    EXPECT_FALSE(op_->delete_by_file_name(L"peer", 0, nullptr));
}

TEST_F(FileRecords, ListDeletesTakeOnlyTheListedRows) {
    store_numbered(3);
    qel::kx::iface_holder<qel::kx::ivec_uint32> ids(new qel::kx::ivec_uint32_impl);
    ASSERT_TRUE(op_->delete_by_ids(L"peer", 0, ids.get()));  // empty: nothing goes
    EXPECT_EQ(user_rows("select count(*) from receive_file_record"), "3\n");
    ids->push_back(1);
    ASSERT_TRUE(op_->delete_by_ids(L"peer", 0, ids.get()));
    qel::kx::iface_holder<qel::kx::ivec_str> file_names(new qel::kx::ivec_str_impl);
    file_names->push_back(L"n3");
    file_names->push_back(L"x' or 1=1 --");
    ASSERT_TRUE(op_->delete_by_file_names(L"peer", 0, file_names.get()));
    EXPECT_EQ(user_rows("select file_name from receive_file_record"), "n2\n");
    ASSERT_TRUE(op_->delete_by_peer(L"other", 0));
    EXPECT_EQ(user_rows("select count(*) from receive_file_record"), "1\n");
}

TEST_F(FileRecords, StatusFollowsTheFileId) {
    ASSERT_TRUE(store({L"a", 1}));
    ASSERT_TRUE(op_->update_status(L"f-a", 50, 4));
    EXPECT_EQ(op_->read_status(L"f-a"), 4);
    EXPECT_EQ(op_->read_status(L"f-none"), 0);
    EXPECT_FALSE(op_->update_status(L"", 50, 4));
    qel::data::irecv_file_info* record = nullptr;
    ASSERT_TRUE(op_->get_by_fileid(L"f-a", &record));
    qel::kx::iface_holder<qel::data::irecv_file_info> held(record);
    EXPECT_EQ(record->status, 4);
    EXPECT_EQ(record->date_time, 50);
    EXPECT_EQ(std::wstring(record->msgid->c_str()), L"m-a");

    ASSERT_TRUE(op_->update_download_path_by_id(record->id, L"/dl"));
    EXPECT_FALSE(op_->update_download_path_by_id(record->id, L""));
    EXPECT_EQ(user_rows("select download_path from receive_file_record"), "/dl\n");
    record->file_name->assign(L"b");
    record->download_path->assign(L"/other");
    ASSERT_TRUE(op_->update_by_id(record, record->id));
    EXPECT_EQ(user_rows("select file_name, download_path, msgid from receive_file_record", 3),
              "b|/other|m-a\n");
    ASSERT_TRUE(op_->delete_by_msgid(L"m-a"));
    EXPECT_EQ(user_rows("select count(*) from receive_file_record"), "0\n");
}

// A file offered, then downloaded, has a row for each; the file's look-ups answer with the later,
// and the conversation's lists hold the file once, as that later row. Rows without a file id are
// files of their own.
TEST_F(FileRecords, AFileStoredAgainIsReadAndListedAsItsLatestRecord) {
    ASSERT_TRUE(store({.name = L"a", .time = 1, .offline = 1, .status = 2}));
    ASSERT_TRUE(store({.name = L"b", .time = 2, .offline = 1, .status = 4}));
    ASSERT_TRUE(store({.name = L"a", .time = 3, .offline = 1, .download = L"/saved", .status = 4}));
    ASSERT_TRUE(store({.name = L"x", .time = 4, .fileid = L""}));
    ASSERT_TRUE(store({.name = L"y", .time = 5, .fileid = L""}));
    // A later row of a kind the lists leave out does not take the listed one's place there.
    ASSERT_TRUE(store({.name = L"c", .time = 0, .offline = 1, .status = 2}));
    ASSERT_TRUE(store({.name = L"c", .time = 0, .trans_flag = 0, .offline = 1, .status = 3}));
    EXPECT_EQ(user_rows("select count(*) from receive_file_record"), "7\n");
    EXPECT_EQ(op_->read_status(L"f-a"), 4);
    EXPECT_EQ(op_->read_status(L"f-c"), 3);
    qel::data::irecv_file_info* record = nullptr;
    ASSERT_TRUE(op_->get_by_fileid(L"f-a", &record));
    qel::kx::iface_holder<qel::data::irecv_file_info> held(record);
    EXPECT_EQ(record->status, 4);
    EXPECT_EQ(std::wstring(record->download_path->c_str()), L"/saved/");
    qel::data::irecv_file_info* none = nullptr;
    EXPECT_FALSE(op_->get_by_fileid(L"", &none)) << "no file id names no file";
    if (none) none->release();

    // name:status:download of every row a list holds, in its order
    const auto rows = [](qel::kx::ivec_dll* list) {
        qel::kx::iface_holder<qel::kx::ivec_dll> kept(list);
        std::vector<std::string> listed;
        for (list->move_first(); !list->is_end(); list->move_next()) {
            auto* row = static_cast<qel::data::irecv_file_info*>(list->get());
            listed.push_back(qel::kx::utility::wide_to_utf8(row->file_name->c_str()) + ":" +
                             std::to_string(row->status) + ":" +
                             qel::kx::utility::wide_to_utf8(row->download_path->c_str()));
        }
        return listed;
    };
    const std::vector<std::string> newest_first{"y:0:", "x:0:", "a:4:/saved/", "b:4:", "c:2:"};
    qel::kx::ivec_dll* list = nullptr;
    ASSERT_TRUE(op_->get_records_by_user_id(L"peer", 0, &list));
    std::vector<std::string> all = rows(list);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"a:4:/saved/", "b:4:", "c:2:", "x:0:", "y:0:"}));
    ASSERT_TRUE(op_->get_page_by_peer(L"peer", 0, 10, 1, &list));
    EXPECT_EQ(rows(list), newest_first);
    ASSERT_TRUE(op_->search_page_by_peer(L"peer", 0, L"a", 10, 1, &list));
    EXPECT_EQ(rows(list), std::vector<std::string>{"a:4:/saved/"});
    int32_t count = -1;
    ASSERT_TRUE(op_->count_by_peer(L"peer", 0, &count));
    EXPECT_EQ(count, 5);
    ASSERT_TRUE(op_->count_search_by_peer(L"peer", 0, L"a", &count));
    EXPECT_EQ(count, 1);
}

TEST_F(FileRecords, AStatementThatFailsIsReportedAsAFailure) {
    ASSERT_GE(handle(L"isqlite3_db")
                  ->execDML(L"create trigger refuse_bad before insert on receive_file_record "
                            L"when new.file_name = 'bad' begin select raise(abort, 'refused'); end;"),
              0);
    EXPECT_FALSE(store({L"bad", 1}));
    EXPECT_TRUE(store({L"good", 1}));
    EXPECT_EQ(user_rows("select file_name from receive_file_record"), "good\n");
}

TEST_F(FileRecords, TheResendListTakesOnlyUnlistedRetransmittablePeerToPeerFiles) {
    ASSERT_TRUE(store({L"yes", 1, 0, 0, 1}));
    ASSERT_TRUE(store({L"listed", 2, 1, 0, 1}));
    ASSERT_TRUE(store({L"offline", 3, 0, 1, 1}));
    ASSERT_TRUE(store({L"no-retrans", 4, 0, 0, 0}));
    isqlite3_table* table = nullptr;
    ASSERT_TRUE(op_->get_resendable_by_sender(L"me", 0, 200, &table));
    qel::kx::iface_holder<isqlite3_table> held(table);
    ASSERT_EQ(table->row_count(), 1);
    EXPECT_STREQ(table->field_value("file_name", ""), "yes");
    EXPECT_FALSE(op_->get_resendable_by_sender(L"", 0, 200, &table));
}

}  // namespace
