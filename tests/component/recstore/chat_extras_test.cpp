// The reply lists and the chat image log, read back after the user write thread's batch.
#include "framework/text.h"
#include "interface/chat_extras_interface.h"
#include "interface/container_impl.h"
#include "recstore_fixture.h"

namespace {

using qel::kx::iface_holder;

// Each test makes its own operation object, and the helpers turn a returned list into text while
// giving up the caller's reference to it. A list passed to joined() or images() must therefore not
// be used afterwards, though the pointer variable can be filled again by the next read.
class ChatExtras : public RecstoreTest {
protected:
    // The bar follows each entry instead of separating them, so a blank entry would show as an
    // extra bar, and an empty list gives "".
    static std::string joined(qel::kx::ivec_str* list) {
        iface_holder<qel::kx::ivec_str> held(list);
        std::string text;
        for (list->move_first(); !list->is_end(); list->move_next())
            text += qel::kx::utility::wide_to_utf8(list->get()) + "|";
        return text;
    }
    // "msg_id:url:index" per image; releases the records, then the list.
    static std::string images(qel::data::ichat_img_log_info_vec* list) {
        std::string text;
        for (list->move_first(); !list->is_end(); list->move_next()) {
            auto* image = list->get();
            text += qel::kx::utility::wide_to_utf8(image->msg_id->c_str()) + ":" +
                    qel::kx::utility::wide_to_utf8(image->image_url->c_str()) + ":" +
                    std::to_string(image->image_index) + " ";
            // Released only after the text is built, since the id and address are read through the
            // record.
            image->release();
        }
        list->release();
        return text;
    }
};

// An entry's id is its place in the list, counted from 1. The blank second entry is not stored but
// still uses up its number, so the rows are 1 and 3. Reading back closes that gap and gives
// "A|C'|", with no blank between them.
TEST_F(ChatExtras, RepliesKeepTheirPositionsAndTheTwoListsAreIndependent) {
    iface_holder<qel::data::ichat_reply_op> op(make<qel::data::ichat_reply_op>(L"ichat_reply_op"));
    iface_holder<qel::kx::ivec_str> texts(new qel::kx::ivec_str_impl);
    for (const wchar_t* text : {L"A", L"", L"C'"}) texts->push_back(text);
    ASSERT_TRUE(op->set_auto_replies(texts.get()));
    ASSERT_TRUE(op->set_quick_replies(texts.get()));
    drain_user();
    EXPECT_EQ(user_rows("select id, content from reply_auto order by id", 2), "1|A\n3|C'\n");
    iface_holder<qel::kx::ivec_str> none(new qel::kx::ivec_str_impl);
    // An empty list is a valid value that clears the quick replies, while null is refused. The
    // automatic replies must survive both calls.
    ASSERT_TRUE(op->set_quick_replies(none.get()));
    EXPECT_FALSE(op->set_auto_replies(nullptr));
    drain_user();
    qel::kx::ivec_str* read = nullptr;
    ASSERT_TRUE(op->get_auto_replies(&read));
    EXPECT_EQ(joined(read), "A|C'|");
    ASSERT_TRUE(op->get_quick_replies(&read));
    EXPECT_EQ(joined(read), "");
}

TEST_F(ChatExtras, ImagesOfAMessageComeBackByTimeThenIndex) {
    iface_holder<qel::data::ichat_img_log_op> op(make<qel::data::ichat_img_log_op>(L"ichat_img_log_op"));
    // Index 2 is stored first and both images share the time 50, so only the index can put them in
    // the expected order.
    for (const int32_t index : {2, 1}) {
        iface_holder<qel::data::ichat_img_log_info> image(
            make<qel::data::ichat_img_log_info>(L"ichat_img_log_info"));
        image->msg_id->assign(L"m'1");
        image->session_id->assign(L"s");
        image->session_type = 3;
        image->msg_time = 50;
        image->image_index = index;
        image->image_url->assign((L"http://x/it's" + std::to_wstring(index)).c_str());
        ASSERT_TRUE(op->insert(image.get()));
    }
    drain_user();
    qel::data::ichat_img_log_info_vec* list = nullptr;
    ASSERT_TRUE(op->get_by_msg_id(L"m'1", &list));
    EXPECT_EQ(images(list), "m'1:http://x/it's1:1 m'1:http://x/it's2:2 ");
    ASSERT_TRUE(op->get_by_session_type_session_id(L"s", 3, &list));
    EXPECT_EQ(images(list), "m'1:http://x/it's1:1 m'1:http://x/it's2:2 ");
    // A message without images is a success with an empty list, not a failure, and that list still
    // has to be released.
    ASSERT_TRUE(op->get_by_msg_id(L"other", &list));
    EXPECT_EQ(images(list), "");

    ASSERT_TRUE(op->delete_by_msg_id(L"m'1"));
    drain_user();
    EXPECT_EQ(user_rows("select count(*) from chat_img_log"), "0\n");
}

// A message's pictures are numbered by their place in it, so two of them stay two records.
TEST_F(ChatExtras, ImageRecordsAreMadeFromMemoryOnePerAddressNumberedInTheirMessage) {
    iface_holder<qel::data::ichat_img_log_op> op(make<qel::data::ichat_img_log_op>(L"ichat_img_log_op"));
    qel::data::shared_image_records records;
    // Each entry pairs a list of addresses with its message id. m2 has no addresses and so yields
    // no record, and numbering starts again at 0 for m3. Nothing is written, so no drain is
    // needed.
    ASSERT_TRUE(
        op->make_image_records({{{L"u1", L"u2", L"u3"}, L"m1"}, {{}, L"m2"}, {{L"u4"}, L"m3"}}, records));
    const struct {
        const wchar_t* msg_id;
        const wchar_t* url;
        int32_t index;
    } grouped[] = {{L"m1", L"u1", 0}, {L"m1", L"u2", 1}, {L"m1", L"u3", 2}, {L"m3", L"u4", 0}};
    // Fatal, because the loop below indexes the records by the expected count.
    ASSERT_EQ(records->size(), std::size(grouped));
    for (std::size_t i = 0; i < std::size(grouped); ++i) {
        EXPECT_STREQ((*records)[i]->msg_id->c_str(), grouped[i].msg_id) << i;
        EXPECT_STREQ((*records)[i]->image_url->c_str(), grouped[i].url) << i;
        EXPECT_EQ((*records)[i]->image_index, grouped[i].index) << i;
    }
    // Here each pair is one address and its message id. Numbering goes by message even when its
    // pictures are not adjacent: m9, m8, m9 get 0, 0, 1, in input order. The size of 3 also shows
    // that the four earlier records were replaced, not added to.
    ASSERT_TRUE(op->make_image_records_2({{L"u9", L"m9"}, {L"u8", L"m8"}, {L"u7", L"m9"}}, records));
    ASSERT_EQ(records->size(), 3u);
    EXPECT_STREQ((*records)[0]->msg_id->c_str(), L"m9");
    EXPECT_EQ((*records)[0]->image_index, 0);
    EXPECT_EQ((*records)[1]->image_index, 0);
    EXPECT_EQ((*records)[2]->image_index, 1);
    // Empty input succeeds and leaves an empty collection, not a null one, so the result can be
    // used without a check.
    ASSERT_TRUE(op->make_image_records_2({}, records));
    EXPECT_TRUE(records->empty());
}

}  // namespace
