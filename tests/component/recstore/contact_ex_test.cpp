// The personal address book: fields kept as XML content, queued writes read back after the user
// write thread's batch, soft deletes.
#include "framework/text.h"
#include "hidden_xml_depth.h"
#include "interface/contact_ex_interface.h"
#include "recstore_fixture.h"

namespace {

using qel::data::icontact_info_ex;
using qel::kx::iface_holder;

// Drives the personal address book from record to table and back. contact() fills a record's
// fields and turns them into XML content, store() queues its insert, and drain_user() must run
// before a read or a direct query can see the row. Deletes are queued the same way and come in two
// kinds, one that flags the row and one that removes it. The XML test works on records alone and
// needs no drain.
class Contacts : public RecstoreTest {
protected:
    void SetUp() override {
        RecstoreTest::SetUp();
        op_ = make<qel::data::icontact_op_ex>(L"icontact_op_ex");
    }
    void TearDown() override {
        if (op_) op_->release();
        RecstoreTest::TearDown();
    }
    // The fields have to be set before to_xml(), which builds the content from them; a field set
    // later would be missing from it. The caller releases the record.
    icontact_info_ex* contact(int32_t id, const wchar_t* name, const wchar_t* mobile, int32_t group = 1) {
        auto* record = make<icontact_info_ex>(L"icontact_info_ex");
        record->id = id;
        record->group_id = group;
        record->set_field(L"name", name, false, L';');
        record->set_field(L"mobilephone", mobile, false, L';');
        record->to_xml();
        return record;
    }
    // The holder gives up its reference when insert() returns, before the queued write has run. A
    // failed ASSERT here leaves just this helper, and the calling test goes on.
    void store(int32_t id, const wchar_t* name, const wchar_t* mobile, int32_t group = 1) {
        iface_holder<icontact_info_ex> record(contact(id, name, mobile, group));
        ASSERT_TRUE(op_->insert(record.get()));
    }
    // Takes over the table: the count is read first, then the holder releases it, so the caller's
    // pointer must not be used again.
    static int rows_in(isqlite3_table* table) {
        iface_holder<isqlite3_table> held(table);
        return table->row_count();
    }
    qel::data::icontact_op_ex* op_ = nullptr;
};

TEST_F(Contacts, FieldsWithChineseAndMarkupRoundTripThroughTheContent) {
    iface_holder<icontact_info_ex> record(contact(0, L"张三 <b> & 'c'", L"123"));
    // Elements come out in name order, mobilephone before name although name was set first. Angle
    // brackets and the ampersand are escaped, the apostrophe is not.
    EXPECT_EQ(std::wstring(record->content->c_str()),
              L"<content><mobilephone>123</mobilephone><name>张三 &lt;b&gt; &amp; 'c'</name></content>");
    iface_holder<icontact_info_ex> read(make<icontact_info_ex>(L"icontact_info_ex"));
    read->set_content(record->content->c_str());
    ASSERT_TRUE(read->parse_content());
    EXPECT_STREQ(read->get_field(L"name"), L"张三 <b> & 'c'");

    // Of two elements with one name the first wins, so a is 1 and not 2; an empty element reads as
    // an empty string.
    read->set_content(L"<content><a>1</a><a>2</a><b></b></content>");
    ASSERT_TRUE(read->parse_content());
    EXPECT_STREQ(read->get_field(L"a"), L"1");
    EXPECT_STREQ(read->get_field(L"b"), L"");
    read->set_content(L"<content><a>1</a");
    // A failed parse must leave the fields of the last good one, which is why a is still 1 after
    // each refusal below.
    EXPECT_FALSE(read->parse_content());
    EXPECT_STREQ(read->get_field(L"a"), L"1");
    // Nested far deeper than a stack holds: refused before the XML parser recurses per level.
    std::wstring deep;
    for (int i = 0; i < 300'000; ++i) deep += L"<a>";
    read->set_content((L"<content>" + deep + L"</content>").c_str());
    EXPECT_FALSE(read->parse_content());
    EXPECT_STREQ(read->get_field(L"a"), L"1");

    // Nor does depth behind what the parser takes for no element.
    for (const std::wstring& hidden : hidden_xml_depth()) {
        read->set_content((L"<content>" + hidden + L"</content>").c_str());
        // The first 12 characters tell the cases apart in a failure message without printing the
        // whole text.
        EXPECT_FALSE(read->parse_content()) << hidden.substr(0, 12);
    }
    EXPECT_STREQ(read->get_field(L"a"), L"1");

    // The third argument chooses between replacing and appending: false sets 123, then true adds
    // the separator and 456.
    read->set_field(L"mobilephone", L"123", false, L';');
    read->set_field(L"mobilephone", L"456", true, L';');
    EXPECT_STREQ(read->get_field(L"mobilephone"), L"123;456");
}

TEST_F(Contacts, ASoftDeleteHidesTheRowAndRaisesItsVersion) {
    // An empty table gives 100 as the next id; with 100 and 101 stored the answer is 102.
    EXPECT_EQ(op_->get(), 100);
    store(100, L"张三 <&>", L"555");
    store(101, L"o'neil", L"556");
    drain_user();
    EXPECT_EQ(op_->get(), 102);
    iface_holder<icontact_info_ex> read(make<icontact_info_ex>(L"icontact_info_ex"));
    ASSERT_TRUE(op_->get_by_flag_id(100, read.get()));
    EXPECT_STREQ(read->get_field(L"name"), L"张三 <&>");
    // The name is also kept in a column of its own, unescaped, beside the XML content.
    EXPECT_EQ(user_rows("select name from contact_ex where id = 100"), "张三 <&>\n");

    // With false the row stays and is marked by flag 1, and its version goes up with it.
    ASSERT_TRUE(op_->delete_by_id(L"100", false));
    drain_user();
    EXPECT_EQ(user_rows("select flag, version from contact_ex where id = 100", 2), "1|1\n");
    EXPECT_FALSE(op_->get_by_flag_id(100, read.get()));
    EXPECT_EQ(op_->count_by_flag(), 1);
    isqlite3_table* table = nullptr;
    // 55 is part of both 555 and 556, so one row shows that the search matches parts of a number
    // and skips the flagged contact 100.
    ASSERT_TRUE(op_->search_by_flag_content_5(L"mobilephone", L"55", &table));
    EXPECT_EQ(rows_in(table), 1);
    ASSERT_TRUE(op_->search_by_flag_content_5(L"name", L"o'n", &table));
    EXPECT_EQ(rows_in(table), 1);
    EXPECT_TRUE(op_->search_by_flag_content_2(L"556"));
}

TEST_F(Contacts, AKeyListThatIsNotDecimalKeysQueuesNothing) {
    store(1, L"a", L"1");
    store(2, L"b", L"2");
    drain_user();
    // The keys must be decimal numbers parted by single commas. An empty list, an empty item, a
    // trailing comma, a sign or other text is refused as a whole, even where part of it is a valid
    // key.
    for (const wchar_t* bad : {L"1) or (1=1", L"1,,2", L"", L"1,", L"-1"})
        EXPECT_FALSE(op_->delete_by_id(bad, true));
    // With true the rows are removed, not flagged, so the plain count drops to 0.
    ASSERT_TRUE(op_->delete_by_id(L"1,2", true));
    drain_user();
    EXPECT_EQ(user_rows("select count(*) from contact_ex"), "0\n");
}

TEST_F(Contacts, AGroupDeletedWithItsContactsTakesSoftDeletedOnesToo) {
    iface_holder<qel::data::icontact_group_ex> groups(
        make<qel::data::icontact_group_ex>(L"icontact_group_ex"));
    ASSERT_TRUE(groups->insert(7, L"fam'ly"));
    ASSERT_TRUE(groups->insert(8, L"work"));
    store(1, L"a", L"1", 7);
    store(2, L"b", L"2", 7);
    store(3, L"c", L"3", 8);
    // Contact 2 is flagged but its row remains, so group 7 counts one contact from here on
    // although two rows carry its id.
    ASSERT_TRUE(op_->delete_by_id_2(2, false));
    drain_user();
    EXPECT_TRUE(groups->count_by_name(L"fam'ly"));
    EXPECT_EQ(groups->get_by_name(L"fam'ly"), 7);
    EXPECT_EQ(op_->count_by_flag_group_id(7), 1);
    // The true takes the contacts along with the group, flagged or not: 1 and 2 both go, and 3
    // stays because it belongs to group 8.
    ASSERT_TRUE(groups->delete_by_id_group_id(7, true));
    drain_user();
    EXPECT_EQ(user_rows("select id from contact_ex order by id"), "3\n");
    EXPECT_EQ(user_rows("select id from contact_group_ex order by id"), "8\n");
}

}  // namespace
