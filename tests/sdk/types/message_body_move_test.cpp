// Moving a message body takes its source's storage, base part and own fields alike, instead of
// copying them.

#include <gtest/gtest.h>
#include <list>
#include <parlo/types/message.h>
#include <string>
#include <type_traits>
#include <utility>

using namespace parlo::types;

namespace {

// A body kind and one of its fields that owns storage (the base part's for a body without one).
template <class Body, auto Field>
struct Kind {
    using type = Body;
    static constexpr auto field = Field;
};

using Kinds = testing::Types<
    Kind<MessageRichText, &MessageRichText::items>, Kind<MessageAudioOffline, &MessageAudioOffline::audioUrl>,
    Kind<MessageVideoOffline, &MessageVideoOffline::videoUrl>,
    Kind<MessageLocation, &MessageLocation::address>, Kind<MessageOfflineFile, &MessageOfflineFile::fileName>,
    Kind<MessageLink, &MessageLink::linkUrl>, Kind<MessageForwardMsgs, &MessageForwardMsgs::messages>,
    Kind<MessageRecall, &MessageRecall::extData>, Kind<MessageCustom, &MessageCustom::data>,
    Kind<MessageBiz, &MessageBiz::body>>;

// Too long for a string's inline buffer, so the text lives on the heap.
const std::string kLongBytes(64, 'b');
const std::wstring kLongText(64, L'w');

void fill(std::string& field) {
    field = kLongBytes;
}
void fill(std::wstring& field) {
    field = kLongText;
}
void fill(std::list<RichTextElement>& field) {
    field.emplace_back(kLongText);
}
void fill(std::list<MessageItem>& field) {
    field.emplace_back(L"w_1", 1, SessionType::User, 2, 1, MessageType::MSG_TYPE_RICH_TEXT);
}

template <class Text>
const void* storage(const Text& field) {
    return field.data();
}
template <class Element>
const void* storage(const std::list<Element>& field) {
    return &field.front();
}

template <class K>
class MessageBodyMove : public testing::Test {};
TYPED_TEST_SUITE(MessageBodyMove, Kinds);

TYPED_TEST(MessageBodyMove, TakesTheStorageOfItsSource) {
    using Body = typename TypeParam::type;
    EXPECT_TRUE(std::is_nothrow_move_constructible_v<Body>);
    EXPECT_TRUE(std::is_nothrow_move_assignable_v<Body>);

    Body source;
    source.extData = kLongBytes;
    fill(source.*TypeParam::field);
    const void* field_storage = storage(source.*TypeParam::field);
    const void* base_storage = source.extData.data();

    Body moved(std::move(source));
    EXPECT_EQ(storage(moved.*TypeParam::field), field_storage);
    EXPECT_EQ(static_cast<const void*>(moved.extData.data()), base_storage);

    Body assigned;
    assigned = std::move(moved);
    EXPECT_EQ(storage(assigned.*TypeParam::field), field_storage);
    EXPECT_EQ(static_cast<const void*>(assigned.extData.data()), base_storage);
}

}  // namespace
