// The result objects as a library built apart reads them through include/interface/pub.
#include <gtest/gtest.h>

#include "pub_reader.h"

namespace {

TEST(PubLayouts, ALibraryBuiltApartReadsEveryMemberTheBridgeWrote) {
    auto* info = new qel::pub::UserInfoImpl;
    info->userNumber = 4242;
    info->sex = parlo::types::Sex::SEX_SECRET;
    const wchar_t* texts[] = {L"nick", L"sig", L"intro", L"555-1234", L"1990-01-01"};
    info->nickName->assign(texts[0]);
    info->personalSignature->assign(texts[1]);
    info->personalIntro->assign(texts[2]);
    info->homeTelephone->assign(texts[3]);
    info->birthday->assign(texts[4]);
    PubUserView user{};
    pub_read_user_info(info, &user);
    EXPECT_EQ(user.userNumber, 4242u);
    EXPECT_EQ(user.sex, 3);
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(user.texts[i], texts[i]) << i;
    info->release();

    auto* answer = new qel::pub::FriendOpResultImpl;
    answer->userNumber = 61;
    answer->nickName = L"n";
    answer->personalSignature = L"s";
    answer->sex = parlo::types::Sex::SEX_FEMALE;
    answer->avatar = L"a";
    answer->extend = L"e";
    answer->friendNumber = 7;
    answer->message->assign(L"m");
    PubFriendView found{};
    pub_read_friend_result(answer, &found);
    EXPECT_EQ(found.userNumber, 61u);
    EXPECT_STREQ(found.nickName, L"n");
    EXPECT_STREQ(found.personalSignature, L"s");
    EXPECT_EQ(found.sex, 2);
    EXPECT_STREQ(found.avatar, L"a");
    EXPECT_STREQ(found.extend, L"e");
    EXPECT_EQ(found.friendNumber, 7u);
    EXPECT_STREQ(found.message, L"m");
    answer->release();

    auto* hits = new qel::pub::ISearchFriendResult;
    hits->result.resize(3);
    hits->result.front().friendNumber = 99;
    uint32_t first = 0;
    EXPECT_EQ(pub_read_friend_hits(hits, &first), 3u);
    EXPECT_EQ(first, 99u);
    hits->release();
}

TEST(PubLayouts, ALibraryBuiltApartReadsTheRecentSessionObjects) {
    auto* update = new qel::pub::RecentSessionUpdateImpl;
    update->sessionId = 40;
    update->sessionType = 5;
    update->infoKind = 2;
    update->infoState = 3;
    update->option = 4;
    update->typeCode->assign(L"type-a");
    PubRecentUpdateView view{};
    pub_read_recent_update(update, &view);
    EXPECT_EQ(view.sessionId, 40u);
    EXPECT_EQ(view.sessionType, 5);
    EXPECT_EQ(view.infoKind, 2);
    EXPECT_EQ(view.infoState, 3);
    EXPECT_EQ(view.option, 4);
    EXPECT_STREQ(view.typeCode, L"type-a");
    update->release();

    auto* entry = new qel::pub::RecentListImpl;
    entry->info = std::make_shared<parlo::types::RecentSessionInfo>();
    entry->info->sessionId = 77;
    EXPECT_EQ(pub_read_recent_entry(entry), 77u);
    entry->release();

    auto* pins = new qel::pub::FixStickResult;
    pins->list = {{3, 1, 10}, {4, 2, 20}};
    uint32_t first = 0;
    EXPECT_EQ(pub_read_fix_sticks(pins, &first), 2u);
    EXPECT_EQ(first, 3u);
    pins->release();
}

}  // namespace
