#include "pub_reader.h"

PUB_READER_API void pub_read_user_info(qel::pub::IPubUserInfo* info, PubUserView* view) {
    auto* fields = static_cast<qel::pub::UserInfoImpl*>(info);
    view->userNumber = fields->userNumber;
    view->sex = static_cast<std::int32_t>(fields->sex);
    qel::kx::istr* texts[] = {fields->nickName, fields->personalSignature, fields->personalIntro,
                              fields->homeTelephone, fields->birthday};
    for (int i = 0; i < 5; ++i) view->texts[i] = texts[i]->c_str();
}

PUB_READER_API void pub_read_friend_result(qel::pub::IFriendOpResult* result, PubFriendView* view) {
    auto* fields = static_cast<qel::pub::FriendOpResultImpl*>(result);
    view->userNumber = fields->userNumber;
    view->nickName = fields->nickName.c_str();
    view->personalSignature = fields->personalSignature.c_str();
    view->sex = static_cast<std::int32_t>(fields->sex);
    view->avatar = fields->avatar.c_str();
    view->extend = fields->extend.c_str();
    view->friendNumber = fields->friendNumber;
    view->message = fields->message->c_str();
}

PUB_READER_API std::size_t pub_read_friend_hits(qel::kx::interface_base* result, std::uint32_t* first) {
    auto& hits = static_cast<qel::pub::ISearchFriendResult*>(result)->result;
    if (!hits.empty()) *first = hits.front().friendNumber;
    return hits.size();
}

PUB_READER_API void pub_read_recent_update(qel::pub::IRecentSessionUpdate* update,
                                           PubRecentUpdateView* view) {
    auto* fields = static_cast<qel::pub::RecentSessionUpdateImpl*>(update);
    view->sessionId = fields->sessionId;
    view->sessionType = fields->sessionType;
    view->infoKind = fields->infoKind;
    view->infoState = fields->infoState;
    view->option = fields->option;
    view->typeCode = fields->typeCode->c_str();
}

PUB_READER_API std::uint32_t pub_read_recent_entry(qel::pub::IRecentList* entry) {
    return static_cast<qel::pub::RecentListImpl*>(entry)->info->sessionId;
}

PUB_READER_API std::size_t pub_read_fix_sticks(qel::pub::IFixStickResult* result, std::uint32_t* first) {
    auto& pinned = static_cast<qel::pub::FixStickResult*>(result)->list;
    if (!pinned.empty()) *first = pinned.front().sessionId;
    return pinned.size();
}
