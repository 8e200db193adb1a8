/*
 * Fills an empty service store with a small demo enterprise: accounts, directory, friends, groups,
 * chats and notices. Everything hangs on a fixed table of members, whose index gives the user id
 * and mobile number, so the separate records agree with one another. Seeding runs in one
 * transaction and is skipped once the store holds a sign-in account that decodes. The new
 * passwords go back to the caller in the result, since the store receives only their digests.
 */
#include "peers/loopback/demo_seed.h"

#include <array>
#include <chrono>
#include <openssl/rand.h>
#include <proto/SendMsgRequest.pb.h>
#include <vector>

#include "peers/loopback/account_store.h"
#include "peers/loopback/business_notices.h"
#include "peers/loopback/business_sessions.h"
#include "peers/loopback/chat_pushes.h"
#include "peers/loopback/enter_directory.h"
#include "peers/loopback/friend_sync_store.h"
#include "peers/loopback/im_replies.h"
#include "peers/loopback/message_store.h"
#include "peers/loopback/notification_service.h"
#include "peers/loopback/request_notices.h"
#include "peers/loopback/stored_groups.h"
#include "peers/loopback/user_profiles.h"

namespace loopback {
namespace {

namespace shared_rpc = ::pro::ferlo::cross::shared::service;

constexpr std::int32_t kEnterprise = 1001;
// The same constant goes into the JSON of business notices, so the directory and the notices show
// one name.
constexpr const char* kEnterpriseName = kNoticeEnterprise;
constexpr std::uint32_t kFirstUser = 10001;
constexpr std::int32_t kTeamGroup = 80001, kCompanyGroup = 80002;
constexpr std::int8_t kFriendModule = 3;

// The id is text because memberships refer to it as text: a member's department must be one of
// these ids.
struct Department {
    const char* id;
    const char* name;
};
constexpr std::array<Department, 3> kDepartments{{{"1", "研发部"}, {"2", "市场部"}, {"3", "行政部"}}};

struct Member {
    const char* name;
    const char* department;
    const char* position;
    shared_rpc::Sex::type sex;
};
// The order matters. The index gives the user id and mobile number, kFriends picks by it, the
// first member owns the groups, and the first five, who are the research department, form the
// team's group. Putting a row in the middle would shift all of these.
constexpr std::array<Member, 12> kMembers{{
    {"张伟", "1", "研发经理", shared_rpc::Sex::SEX_MALE},
    {"王芳", "1", "高级工程师", shared_rpc::Sex::SEX_FEMALE},
    {"李娜", "1", "工程师", shared_rpc::Sex::SEX_FEMALE},
    {"刘洋", "1", "工程师", shared_rpc::Sex::SEX_MALE},
    {"陈静", "1", "测试工程师", shared_rpc::Sex::SEX_FEMALE},
    {"杨磊", "2", "市场经理", shared_rpc::Sex::SEX_MALE},
    {"赵敏", "2", "市场专员", shared_rpc::Sex::SEX_FEMALE},
    {"黄强", "2", "销售代表", shared_rpc::Sex::SEX_MALE},
    {"周婷", "2", "销售代表", shared_rpc::Sex::SEX_FEMALE},
    {"吴霞", "3", "行政经理", shared_rpc::Sex::SEX_FEMALE},
    {"徐军", "3", "财务", shared_rpc::Sex::SEX_MALE},
    {"孙丽", "3", "前台", shared_rpc::Sex::SEX_FEMALE},
}};
// The four members (by index) who are all one another's friends.
constexpr std::array<std::size_t, 4> kFriends{0, 1, 5, 9};

std::uint32_t user_of(std::size_t index) {
    // Index 0 is user 10001 and index 11 is user 10012.
    return kFirstUser + static_cast<std::uint32_t>(index);
}

// 100-0000-0001 and on.
std::string mobile_of(std::size_t index) {
    const std::string number = std::to_string(index + 1);
    // The number is padded to four digits: index 11 gives "12", then "0012", and so 10000000012.
    // More than four digits would make the subtraction wrap round, so the index must stay below
    // 9999.
    return "1000000" + std::string(4 - number.size(), '0') + number;
}

// Each member's avatar address, by index; empty ones are left out of the records.
using Avatars = std::array<std::string, kMembers.size()>;

// Writes the enterprise, its departments, and for each member a card, a membership, a profile and
// the list of enterprises they belong to. The parts are tied together only by enterprise id,
// department id and user number, so these must match across the records.
void store_directory(ServiceStore& store, const Avatars& avatars) {
    enter_rpc::EnterInfo enterprise;
    enterprise.enterId = kEnterprise;
    // Thrift writes an optional field only when it is marked as set, which the __set_ methods do.
    // A plain assignment to such a field would be lost when the record is serialized.
    enterprise.__set_enterName(kEnterpriseName);
    enterprise.__set_shortName("示例科技");
    enterprise.__set_userNumber(static_cast<std::int32_t>(kFirstUser));
    enterprise.__set_joinTime(1);
    store_enterprise(store, enterprise, 1);
    std::int32_t sort = 0;
    for (const Department& department : kDepartments) {
        enter_rpc::DepartmentInfo row;
        row.deptId = department.id;
        row.__set_deptName(department.name);
        row.__set_parentId("0");
        // Counts before use, so departments are numbered 1, 2, 3 in table order, as members are by
        // i + 1 below.
        row.__set_sortNo(++sort);
        store_department(store, kEnterprise, row);
    }
    for (std::size_t i = 0; i < kMembers.size(); ++i) {
        const Member& member = kMembers[i];
        const auto user = static_cast<std::int32_t>(user_of(i));
        enter_rpc::EnterUserInfo card;
        card.enterId = kEnterprise;
        card.userNumber = user;
        card.__set_realName(member.name);
        card.__set_mobile(mobile_of(i));
        card.__set_staffid("E" + std::to_string(user));
        store_member_card(store, card);
        enter_rpc::DeptMemberInfo membership;
        membership.enterId = kEnterprise;
        membership.deptId = member.department;
        membership.__set_userNumber(user);
        membership.__set_sortNo(static_cast<std::int32_t>(i + 1));
        membership.__set_position(member.position);
        store_membership(store, membership);
        enter_rpc::UserPublicInfoSearch profile;
        profile.userNumber = user;
        profile.nickName = member.name;
        profile.__set_sex(member.sex);
        // Without an address the field stays unset, so a reader sees no avatar rather than an
        // empty one.
        if (!avatars[i].empty()) profile.__set_avatar(avatars[i]);
        store_profile(store, profile);
        store_user_enters(store, user, {kEnterprise}, kEnterprise, 1);
    }
}

// Stores two views of each member. Their own record has the real name and mobile number, while the
// public one leaves both out and is stored a second time for the user search.
void store_users(ServiceStore& store, const Avatars& avatars) {
    for (std::size_t i = 0; i < kMembers.size(); ++i) {
        const auto user = static_cast<std::int32_t>(user_of(i));
        user_rpc::UserInfo info;
        info.userNumber = user;
        info.nickName = kMembers[i].name;
        info.__set_realName(kMembers[i].name);
        info.__set_sex(kMembers[i].sex);
        info.__set_mobile(mobile_of(i));
        if (!avatars[i].empty()) info.__set_avatar(avatars[i]);
        store_own_user_info(store, info);
        user_rpc::UserPublicInfo shown;
        shown.userNumber = user;
        shown.nickName = kMembers[i].name;
        shown.__set_sex(kMembers[i].sex);
        if (!avatars[i].empty()) shown.__set_avatar(avatars[i]);
        store_public_info(store, shown);
        store_searchable_user(store, shown);
    }
}

void store_friends(ServiceStore& store, const Avatars& avatars) {
    for (const std::size_t owner : kFriends) {
        for (const std::size_t other : kFriends) {
            // Friendship is stored once for each direction, so four members give 4 × 3 = 12
            // records. Nobody is made their own friend.
            if (other == owner) continue;
            friend_rpc::FriendInfo info;
            info.friendNumber = static_cast<std::int32_t>(user_of(other));
            info.nickName = kMembers[other].name;
            info.__set_mobile(mobile_of(other));
            info.__set_sex(kMembers[other].sex);
            if (!avatars[other].empty()) info.__set_avatar(avatars[other]);
            store_friend_of(store, user_of(owner), info);
        }
    }
    store_module_versions(store, {{kFriendModule, 1}});
}

// Builds one member row of a group. The owner flag decides the identity, and the nickname and
// avatar come from the same index as the user number.
group_rpc::GroupMember group_member(std::size_t index, bool owner, const Avatars& avatars) {
    group_rpc::GroupMember row;
    row.userMember = static_cast<std::int32_t>(user_of(index));
    row.__set_nickName(kMembers[index].name);
    if (!avatars[index].empty()) row.__set_avatar(avatars[index]);
    row.__set_memberIdentity(owner ? shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_SUPER
                                   : shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_NORMAL);
    return row;
}

// An ordinary group of the research department and the enterprise's group of everybody.
void store_groups(ServiceStore& store, const Avatars& avatars) {
    const struct {
        std::int32_t number;
        const char* name;
        shared_rpc::GroupType::type type;
        // How many members to take from the start of kMembers: 5 means indexes 0 to 4.
        std::size_t members;
        shared_rpc::GroupIdentityVerification::type verification;
        shared_rpc::GroupAttribute::type attribute;
    } groups[] = {
        // The team's group is found in the directory and joined on the owner's approval; the
        // enterprise's, of everybody in it, is joined by nobody from outside.
        {kTeamGroup, "研发讨论组", shared_rpc::GroupType::GROUP_TYPE_NORMAL, 5,
         shared_rpc::GroupIdentityVerification::GROUP_IDENTITY_VERIFICATION_NEED,
         shared_rpc::GroupAttribute::GROUP_ATTRIBUTE_PUBLIC},
        {kCompanyGroup, "示例科技全员群", shared_rpc::GroupType::GROUP_TYPE_INNER, kMembers.size(),
         shared_rpc::GroupIdentityVerification::GROUP_IDENTITY_VERIFICATION_REFUSE,
         shared_rpc::GroupAttribute::GROUP_ATTRIBUTE_INNER}};
    for (const auto& group : groups) {
        group_rpc::GroupInfo card;
        card.groupNumber = group.number;
        card.__set_name(group.name);
        // The card names the first user as owner, and the rows below give index 0 the owner's
        // identity. The two must name the same person.
        card.__set_userNumber(static_cast<std::int32_t>(kFirstUser));
        card.__set_nickName(kMembers[0].name);
        if (!avatars[0].empty()) card.__set_userAvatar(avatars[0]);
        // The count comes from the same value as the loop that makes the rows, so the card and the
        // member list agree.
        card.__set_numbers(static_cast<std::int32_t>(group.members));
        card.__set_groupSize(200);
        card.__set_groupType(group.type);
        card.__set_identityVerification(group.verification);
        card.__set_attribute(group.attribute);
        card.__set_openInvitation(shared_rpc::GroupOpenInvitation::GROUP_OPEN_INVITATION_ENABLE);
        card.__set_showRecord(shared_rpc::GroupShowRecord::GROUP_SHOW_RECORD_YES);
        // Only the inner group is bound to the enterprise; on the team's card the field stays
        // unset.
        if (group.type == shared_rpc::GroupType::GROUP_TYPE_INNER) card.__set_enterId(kEnterprise);
        std::vector<group_rpc::GroupMember> rows;
        for (std::size_t i = 0; i < group.members; ++i) rows.push_back(group_member(i, i == 0, avatars));
        store_group(store, card, rows);
    }
}

// Gives a time before now in microseconds since the epoch, the unit in which messages are stored.
// The demo data therefore looks recent whenever the store is seeded.
std::uint64_t microseconds_ago(std::chrono::minutes ago) {
    const auto at = std::chrono::system_clock::now() - ago;
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count());
}

// Stores one text message as history, without pushing it. The sender is an index into kMembers,
// but the receiver is a full user or group number that must fit session_type. The users are those
// the message is stored for, so they must include the sender as well as the receivers.
void store_chat(ServiceStore& store, const std::string& id, std::size_t from, std::uint32_t to,
                std::uint32_t session_type, const char* text, std::chrono::minutes ago,
                const std::vector<std::uint32_t>& users) {
    const proto::SendMsgRequest message =
        rich_text_push(id, user_of(from), to, session_type, {rich_text_piece(text)});
    store_message(store, message_list_item(microseconds_ago(ago), message.payload()), users);
}

void store_messages(ServiceStore& store) {
    // Both sides of the chat are listed, so each finds the whole conversation. The ages fall from
    // 90 to 84 minutes, which puts question, answer and thanks in order.
    const std::vector<std::uint32_t> pair{user_of(0), user_of(1)};
    store_chat(store, "demo-1", 0, user_of(1), kUserSession, "王芳，新版本的测试计划发我一下。",
               std::chrono::minutes(90), pair);
    store_chat(store, "demo-2", 1, user_of(0), kUserSession, "好的，下午发您。", std::chrono::minutes(85),
               pair);
    store_chat(store, "demo-3", 0, user_of(1), kUserSession, "谢谢！", std::chrono::minutes(84), pair);
    std::vector<std::uint32_t> team;
    // These must be the members of kTeamGroup, so the 5 here has to change together with the 5 in
    // store_groups.
    for (std::size_t i = 0; i < 5; ++i) team.push_back(user_of(i));
    store_chat(store, "demo-4", 0, kTeamGroup, kGroupSession, "大家好，周五下午三点评审需求。",
               std::chrono::minutes(60), team);
    store_chat(store, "demo-5", 2, kTeamGroup, kGroupSession, "收到。", std::chrono::minutes(58), team);
}

// Stores what a client needs to show notices, then two sample notices for the first user. The
// records are linked by codes: the type names the group "oa", the template names the type
// "oa_approve", and the notices' JSON names both type and template. Changing a code in one place
// only would break that link.
void store_notices(ServiceStore& store) {
    notification_rpc::BizGroup group;
    group.groupCode = "oa";
    group.groupName = "办公";
    group.version = 1;
    store_biz_group(store, group);
    notification_rpc::BizType type;
    type.typeCode = "oa_approve";
    type.bizGroupCode = "oa";
    type.typeName = "审批";
    type.version = 1;
    // The type's role is the session its notices come in: a client pages its notices there.
    type.id = static_cast<std::int32_t>(kNoticeSession.id);
    type.roleType = static_cast<std::int16_t>(kNoticeSession.type);
    store_biz_type(store, type);
    notification_rpc::BizTemplate bizTemplate;
    bizTemplate.templateCode = kNoticeTemplate;
    bizTemplate.templateName = "审批单";
    bizTemplate.bizTypeCode = "oa_approve";
    bizTemplate.version = 1;
    store_biz_template(store, bizTemplate);
    // Friend, group and enterprise requests come as event notices of their own types.
    store_request_types(store);
    const struct {
        const char* id;
        const char* subject;
        std::chrono::minutes ago;
        std::vector<NoticeRow> rows;
    } notices[] = {{"demo-notice-1",
                    "请假申请待审批",
                    std::chrono::minutes(120),
                    {{"申请人", "王芳"}, {"请假类型", "年假"}, {"请假时间", "下周一至周二，共 2 天"}}},
                   {"demo-notice-2",
                    "报销单已通过",
                    std::chrono::minutes(30),
                    {{"报销事由", "客户拜访差旅"}, {"报销金额", "¥ 1,280.00"}, {"审批人", "徐军"}}}};
    for (const auto& notice : notices) {
        // One time serves both the JSON and the stored item. Calling microseconds_ago twice would
        // read the clock twice and could give two different values.
        const std::uint64_t time = microseconds_ago(notice.ago);
        const std::string json = business_notice_json(1, notice.subject, time, notice.rows);
        // Stored directly rather than through the deliver functions, which need a connection
        // service to push with and give no way to pass form rows.
        store_message(store,
                      message_list_item(time, business_payload(kNoticeSession, user_of(0), notice.id, json)),
                      {user_of(0)});
    }
}

}  // namespace

std::string random_secret(std::size_t length) {
    // Leaves out l, o, I, O, 0 and 1, which are easily mistaken for one another when a password is
    // read and typed.
    static constexpr char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string secret;
    while (secret.size() < length) {
        unsigned char byte = 0;
        // A failed draw is tried again, so the secret is never filled with a byte that did not
        // come from the generator.
        if (RAND_bytes(&byte, 1) != 1) continue;
        // 56 letters: take bytes below 224 so that every letter is as likely.
        if (byte < 224) secret += kAlphabet[byte % 56];
    }
    return secret;
}

SeedResult seed_demo(ServiceStore& store, const std::function<std::string(std::size_t)>& new_secret,
                     const AvatarOf& avatar_of) {
    SeedResult result;
    // One account that decodes is enough, even if it was not made here, so existing data is not
    // mixed with demo data. The result then has no accounts, as the old passwords cannot be read
    // back.
    if (!stored_sign_in_accounts(store).empty()) {
        result.status = SeedResult::Status::already_seeded;
        return result;
    }
    // Gathered outside the result and moved into it only after the transaction has succeeded, so a
    // failed seeding hands out no passwords for accounts that were not kept.
    std::vector<DemoAccount> accounts;
    const bool filled = store.in_transaction([&] {
        for (std::size_t i = 0; i < kMembers.size(); ++i) {
            SignInAccount account;
            account.account = mobile_of(i);
            // The secrets are drawn in a fixed order for each member: password, salt, challenge,
            // then the two of the session. A new_secret that repeats its sequence therefore gives
            // the same accounts again.
            account.password = new_secret(10);
            account.salt = new_secret(16);
            account.challenge = new_secret(16);
            account.mobile = mobile_of(i);
            account.session = {user_of(i), new_secret(32), new_secret(24)};
            // The salt must be set by now, because storing hashes the password with it.
            store_sign_in_account(store, account);
            accounts.push_back({account.account, account.password, user_of(i), kMembers[i].name});
        }
        Avatars avatars;
        // With no avatar_of the loop ends at once and the addresses stay empty. They are asked for
        // once per member and shared by the functions below, so a person has the same avatar in
        // the directory, friend lists and groups.
        for (std::size_t i = 0; i < kMembers.size() && avatar_of; ++i)
            avatars[i] = avatar_of(user_of(i), kMembers[i].name);
        store_directory(store, avatars);
        store_users(store, avatars);
        store_friends(store, avatars);
        store_groups(store, avatars);
        store_messages(store);
        store_notices(store);
    });
    // The status is left at its initial value here, neither seeded nor already_seeded.
    if (!filled) return result;
    result.status = SeedResult::Status::seeded;
    result.accounts = std::move(accounts);
    return result;
}

// Looks up the first demo user's profile and returns its avatar. The result is empty both when
// there is no such profile and when it was stored without an avatar.
std::string seeded_avatar(const ServiceStore& store) {
    const auto profile = find_profile(store, static_cast<std::int32_t>(kFirstUser));
    return profile ? profile->avatar : std::string();
}

}  // namespace loopback
