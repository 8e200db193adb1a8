#include "peers/loopback/group_service.h"

#include <string>
#include <utility>
#include <vector>

#include "group_commands.h"
#include "peers/loopback/group_talk_status.h"
#include "store_answers.h"

namespace loopback {
namespace {

std::string numbers_text(const std::vector<std::int32_t>& numbers) {
    std::string text;
    for (const auto number : numbers) text += (text.empty() ? "" : ";") + std::to_string(number);
    return text;
}

// The public cards of the stored groups whose name holds `key` or whose number is `key`, in the
// order the groups were stored.
std::vector<group_rpc::GroupPublicInfo> found_groups(const GroupStore& groups, const std::string& key) {
    std::vector<group_rpc::GroupPublicInfo> found;
    for (const auto& card : groups.cards())
        if (card.name.find(key) != std::string::npos || std::to_string(card.groupNumber) == key)
            found.push_back(public_card(card));
    return found;
}

// The members of a user list: a member's row, or the number alone for a user who is none.
std::vector<group_rpc::GroupMember> listed_rows(const GroupStore& groups, std::int32_t group, UserList list) {
    std::vector<group_rpc::GroupMember> rows;
    for (const auto& entry : groups.listed(group, list)) {
        auto row = groups.member(group, entry.user);
        if (!row) {
            row.emplace();
            row->userMember = entry.user;
        }
        rows.push_back(*row);
    }
    return rows;
}

class GroupHandler : public GroupCommands {
public:
    using GroupCommands::GroupCommands;

    void getGroupInfo(group_rpc::GetGroupInfoResult& reply, const int32_t groupNumber) override {
        if (!admit_group(reply, "getGroupInfo", groupNumber, argument("groupNumber", groupNumber))) return;
        answer_one(reply, groups_->card(groupNumber), &group_rpc::GetGroupInfoResult::__set_groupInfo);
    }

    void getGroupInfos(group_rpc::GroupInfosByUserNumberAndGroupNumbersResult& reply,
                       const std::vector<int32_t>& groupNumbers) override {
        if (!admit(*store_, reply, "getGroupInfos", argument("groupNumbers", numbers_text(groupNumbers))))
            return;
        std::vector<group_rpc::GroupInfo> cards;
        for (const auto number : groupNumbers)
            if (const auto card = readable_card("getGroupInfos", number)) cards.push_back(*card);
        answer_list(reply, cards, &group_rpc::GroupInfosByUserNumberAndGroupNumbersResult::__set_groupInfos);
    }

    void getGroupPublicInfo(group_rpc::GroupPublicInfoResult& reply, const int32_t groupNumber) override {
        if (!admit_group(reply, "getGroupPublicInfo", groupNumber, argument("groupNumber", groupNumber)))
            return;
        const auto card = groups_->card(groupNumber);
        answer_one(reply, card ? std::optional(public_card(*card)) : std::nullopt,
                   &group_rpc::GroupPublicInfoResult::__set_result);
    }

    void getGroupPublicInfos(group_rpc::GroupPublicInfosResult& reply,
                             const std::vector<int32_t>& groupNumbers) override {
        if (!admit(*store_, reply, "getGroupPublicInfos",
                   argument("groupNumbers", numbers_text(groupNumbers))))
            return;
        std::vector<group_rpc::GroupPublicInfo> cards;
        for (const auto number : groupNumbers)
            if (const auto card = readable_card("getGroupPublicInfos", number))
                cards.push_back(public_card(*card));
        answer_list(reply, cards, &group_rpc::GroupPublicInfosResult::__set_result);
    }

    void getUserGroups(group_rpc::UserGroupsResult& reply) override {
        const auto caller = RpcService::caller();
        if (!admit(*store_, reply, "getUserGroups", argument("caller", caller ? std::int64_t{*caller} : -1)))
            return;
        if (!caller) {
            reply.resultcode = 401;
            reply.resultmsg = "no session";
            return;
        }
        const auto user = static_cast<std::int32_t>(*caller);
        std::vector<group_rpc::GroupInfo> cards;
        for (const auto number : groups_->account_groups(user))
            if (const auto card = groups_->card(number)) cards.push_back(*card);
        answer_list(reply, cards, &group_rpc::UserGroupsResult::__set_result);
        reply.__set_version(groups_->list_version(user));
    }

    void getGroupMembers(group_rpc::GroupMembersResult& reply, const int32_t groupNumber) override {
        if (!admit_group(reply, "getGroupMembers", groupNumber, argument("groupNumber", groupNumber))) return;
        fill_members(reply, groupNumber);
    }

    void getGroupsMembers(group_rpc::GroupsMembersResult& reply,
                          const std::vector<int32_t>& groupNumbers) override {
        if (!admit(*store_, reply, "getGroupsMembers", argument("groupNumbers", numbers_text(groupNumbers))))
            return;
        std::vector<group_rpc::GroupMembersResult> items;
        for (const auto number : groupNumbers) {
            group_rpc::GroupMembersResult item;
            item.__set_groupNumber(number);
            if (!refused_for(item, "getGroupsMembers", number)) fill_members(item, number);
            items.push_back(std::move(item));
        }
        answer_list(reply, items, &group_rpc::GroupsMembersResult::__set_result);
    }

    void getGroupMember(group_rpc::GroupMemberResult& reply, const int32_t groupNumber,
                        const int32_t reqUserNumber) override {
        if (!admit_group(
                reply, "getGroupMember", groupNumber,
                arguments({argument("groupNumber", groupNumber), argument("reqUserNumber", reqUserNumber)})))
            return;
        answer_one(reply, groups_->member(groupNumber, reqUserNumber),
                   &group_rpc::GroupMemberResult::__set_result);
    }

    // The blacklist, the whole-group ban and the member row, as talk_status reads them.
    void getUserTalkStatusGroup(group_rpc::GroupTalkStatusResult& reply, const int32_t groupNumber,
                                const int32_t reqUserNumber) override {
        if (!admit_group(
                reply, "getUserTalkStatusGroup", groupNumber,
                arguments({argument("groupNumber", groupNumber), argument("reqUserNumber", reqUserNumber)})))
            return;
        answer_one(reply, talk_status(*groups_, groupNumber, reqUserNumber),
                   &group_rpc::GroupTalkStatusResult::__set_result);
    }

    // The card's whole-group ban and the black- and whitelists (left out when empty).
    void getGroupConversationPermission(group_rpc::GroupConversationPermissionResult& reply,
                                        const int32_t groupNumber) override {
        if (!admit_group(reply, "getGroupConversationPermission", groupNumber,
                         argument("groupNumber", groupNumber)))
            return;
        const auto card = groups_->card(groupNumber);
        if (!card) {
            reply.resultcode = 404;
            reply.resultmsg = "not found";
            return;
        }
        reply.__set_groupNumber(groupNumber);
        reply.__set_allForbitTalk(card->allForbitTalk);
        answer_list(reply, listed_rows(*groups_, groupNumber, UserList::black),
                    &group_rpc::GroupConversationPermissionResult::__set_blacklistResult);
        answer_list(reply, listed_rows(*groups_, groupNumber, UserList::white),
                    &group_rpc::GroupConversationPermissionResult::__set_whitelistResult);
    }

    void syncGroupVersionRecords(group_rpc::GroupVersionRecordsResult& reply, const int32_t groupNumber,
                                 const int32_t currentVersion) override {
        if (!admit_group(reply, "syncGroupVersionRecords", groupNumber,
                         arguments({argument("groupNumber", groupNumber),
                                    argument("currentVersion", currentVersion)})))
            return;
        auto changes = groups_->changes_since(groupNumber, currentVersion);
        reply.resultcode = changes.code;
        reply.resultmsg = changes.text;
        if (changes.code == 200) reply.__set_result(std::move(changes.record));
    }

    void searchGroup(group_rpc::SearchGroupResult& reply, const std::string& searchKey) override {
        if (!admit(*store_, reply, "searchGroup", argument("searchKey", searchKey))) return;
        answer_list(reply, found_groups(*groups_, searchKey), &group_rpc::SearchGroupResult::__set_result);
    }

    void advancedSearchGroup(group_rpc::SearchGroupResult& reply, const std::string& searchKey,
                             const group_rpc::GroupSearchParam&) override {
        if (!admit(*store_, reply, "advancedSearchGroup", argument("searchKey", searchKey))) return;
        answer_list(reply, found_groups(*groups_, searchKey), &group_rpc::SearchGroupResult::__set_result);
    }

private:
    // A card an answer of several groups carries: stored and not refused for that group.
    std::optional<group_rpc::GroupInfo> readable_card(const std::string& method, std::int32_t group) const {
        if (groups_->refusal(method, group)) return std::nullopt;
        return groups_->card(group);
    }

    void fill_members(group_rpc::GroupMembersResult& reply, std::int32_t group) const {
        reply.resultcode = 200;
        reply.resultmsg = "ok";
        reply.__set_groupNumber(group);
        const auto rows = groups_->members(group);
        if (!rows) {
            reply.resultcode = 404;
            reply.resultmsg = "not found";
            return;
        }
        answer_list(reply, *rows, &group_rpc::GroupMembersResult::__set_result);
    }
};

}  // namespace

group_rpc::GroupPublicInfo public_card(const group_rpc::GroupInfo& card) {
    group_rpc::GroupPublicInfo out;
    out.groupNumber = card.groupNumber;
    out.name = card.name;
    out.nickName = card.nickName;
    if (card.__isset.userNumber) out.__set_userNumber(card.userNumber);
    if (card.__isset.userAvatar) out.__set_userAvatar(card.userAvatar);
    if (card.__isset.avatar) out.__set_avatar(card.avatar);
    if (card.__isset.synopsis) out.__set_synopsis(card.synopsis);
    if (card.__isset.bulletin) out.__set_bulletin(card.bulletin);
    if (card.__isset.numbers) out.__set_numbers(card.numbers);
    out.identityVerification = card.identityVerification;
    out.__isset.identityVerification = card.__isset.identityVerification;
    out.groupType = card.groupType;
    out.__isset.groupType = card.__isset.groupType;
    if (card.__isset.groupSize) out.__set_groupSize(card.groupSize);
    if (card.__isset.enterId) out.__set_enterId(card.enterId);
    if (card.__isset.deptId) out.__set_deptId(card.deptId);
    if (card.__isset.extend) out.__set_extend(card.extend);
    return out;
}

void install_group_service(RpcService& service, std::shared_ptr<ServiceStore> store,
                           std::shared_ptr<GroupStore> groups, RequestNotifier notify,
                           GroupChangeListener changes) {
    service.install<group_rpc::GroupServiceIf>(std::make_shared<GroupHandler>(
        std::move(store), std::move(groups), std::move(notify), std::move(changes)));
}

}  // namespace loopback
