#pragma once

// A library built apart from the bridge, from nothing but include/interface/pub: it reads the
// result objects a plug-in receives, member by member, as a plug-in does.

#include <cstddef>
#include <cstdint>

#include "interface/pub/friend_op_result.h"
#include "interface/pub/pub_user_info.h"
#include "interface/pub/recent_session_results.h"
#include "interface/pub/search_results.h"

#define PUB_READER_API extern "C" __attribute__((visibility("default")))

struct PubUserView {
    std::uint32_t userNumber;
    std::int32_t sex;
    // nick name, signature, introduction, home telephone, birthday
    const wchar_t* texts[5];
};

struct PubFriendView {
    std::uint32_t userNumber;
    const wchar_t* nickName;
    const wchar_t* personalSignature;
    std::int32_t sex;
    const wchar_t* avatar;
    const wchar_t* extend;
    std::uint32_t friendNumber;
    const wchar_t* message;
};

struct PubRecentUpdateView {
    std::uint32_t sessionId;
    std::int32_t sessionType;
    std::int32_t infoKind;
    std::int32_t infoState;
    std::int32_t option;
    const wchar_t* typeCode;
};

PUB_READER_API void pub_read_user_info(qel::pub::IPubUserInfo* info, PubUserView* view);
PUB_READER_API void pub_read_friend_result(qel::pub::IFriendOpResult* result, PubFriendView* view);
// The number of hits; the first friend's number in `first` when there is one.
PUB_READER_API std::size_t pub_read_friend_hits(qel::kx::interface_base* result, std::uint32_t* first);
PUB_READER_API void pub_read_recent_update(qel::pub::IRecentSessionUpdate* update, PubRecentUpdateView* view);
// The listed entry's session id.
PUB_READER_API std::uint32_t pub_read_recent_entry(qel::pub::IRecentList* entry);
// The number of pinned sessions; the first one's session id in `first` when there is one.
PUB_READER_API std::size_t pub_read_fix_sticks(qel::pub::IFixStickResult* result, std::uint32_t* first);
