// The enterprise service's membership commands. An invitation answers the invitee's mobile (in
// the loopback an account is its mobile); the leaves remove the member's rows and the enterprise
// from the member's list, announced to the members; refusals change nothing.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "enter_handler.h"
#include "peers/loopback/enter_change_notices.h"
#include "peers/loopback/rpc_service.h"
#include "peers/loopback/user_profiles.h"
#include "store_answers.h"

namespace loopback {
namespace {

// A list of texts as "a;b;c".
std::string joined(const std::vector<std::string>& texts) {
    std::string text;
    for (const auto& t : texts) text += (text.empty() ? "" : ";") + t;
    return text;
}

// The member's card and memberships in the enterprise, and the enterprise in the member's list
// (its master cleared when it was the one). The members hear of it first, the one leaving among
// them; a user who was no member tells nobody.
void remove_member(ServiceStore& store, const EnterServiceSwitches& switches, std::int32_t enterId,
                   std::int32_t userNumber) {
    const auto memberships = memberships_of(store, enterId);
    if (find_member_card(store, enterId, userNumber) ||
        std::any_of(memberships.begin(), memberships.end(),
                    [&](const auto& membership) { return membership.userNumber == userNumber; }))
        switches.announce(member_left(enterId, userNumber));
    remove_member_card(store, enterId, userNumber);
    for (const auto& membership : memberships_of(store, enterId))
        if (membership.userNumber == userNumber)
            remove_membership(store, enterId, membership.deptId, userNumber);
    const auto list = user_enters_of(store, userNumber);
    std::vector<std::int32_t> kept;
    for (const auto& info : list.result)
        if (info.enterId != enterId) kept.push_back(info.enterId);
    if (kept.size() != list.result.size())
        store_user_enters(store, userNumber, kept, list.enterId == enterId ? 0 : list.enterId, list.version);
}

}  // namespace

void EnterHandler::inviteUserJoinEnter(enter_rpc::InviteUserJoinEnterResult& reply,
                                       const std::string& account, const std::string& username,
                                       int32_t enterId, const std::string& deptId,
                                       const std::string& position) {
    if (!admit(*store_, reply, "inviteUserJoinEnter",
               arguments({argument("account", account), argument("username", username),
                          argument("enterId", enterId), argument("deptId", deptId),
                          argument("position", position)})))
        return;
    reply.mobile = account;
    const auto inviter = RpcService::caller();
    const auto invitee = switches_->account_user(account);
    const auto enterprise = find_enterprise(*store_, enterId);
    if (!inviter || !invitee || !enterprise) return;
    const auto department = find_department(*store_, enterId, deptId);
    switches_->notify_request(
        {*invitee}, {"enter", "invite-enter",
                     request_data({{"enterId", std::to_string(enterId)},
                                   {"enterName", request_text(enterprise->enterName)},
                                   {"userNumber", std::to_string(*inviter)},
                                   {"nickName", request_text(stored_nick_name(*store_, *inviter))},
                                   {"deptId", request_text(deptId)},
                                   {"deptName", request_text(department ? department->deptName : "")},
                                   {"invitationCode", request_text(request_code("invitationCode"))}})});
}

// One entry per account in the order given; an empty account is refused (400) without a mobile.
void EnterHandler::inviteUsersJoinEnter(enter_rpc::InviteUsersJoinEnterResult& reply,
                                        const std::vector<std::string>& accounts,
                                        const std::vector<std::string>& userNames, int32_t enterId,
                                        const std::string& deptId) {
    if (!admit(*store_, reply, "inviteUsersJoinEnter",
               arguments({argument("accounts", joined(accounts)), argument("userNames", joined(userNames)),
                          argument("enterId", enterId), argument("deptId", deptId)})))
        return;
    std::vector<enter_rpc::InviteUserJoinEnterResult> entries;
    for (const auto& account : accounts) {
        auto& entry = entries.emplace_back();
        entry.resultcode = account.empty() ? 400 : 200;
        entry.resultmsg = account.empty() ? "no account" : "ok";
        entry.mobile = account;
    }
    reply.__set_result(std::move(entries));
}

void EnterHandler::leaveEnterFromEnter(shared_rpc::Result& reply, int32_t enterId, int32_t reqUserNumber) {
    if (!admit(*store_, reply, "leaveEnterFromEnter",
               arguments({argument("enterId", enterId), argument("reqUserNumber", reqUserNumber)})))
        return;
    remove_member(*store_, *switches_, enterId, reqUserNumber);
}

// The caller leaves: the service knows it by the call's session.
void EnterHandler::leaveEnterFromUser(shared_rpc::Result& reply, int32_t enterId) {
    const auto caller = RpcService::caller();
    if (!admit(*store_, reply, "leaveEnterFromUser",
               arguments(
                   {argument("enterId", enterId), argument("caller", caller ? std::int64_t{*caller} : -1)})))
        return;
    if (!caller) {
        reply.resultcode = 401;
        reply.resultmsg = "no session";
        return;
    }
    remove_member(*store_, *switches_, enterId, static_cast<std::int32_t>(*caller));
}

void EnterHandler::refuseEnterInvite(shared_rpc::Result& reply, int32_t enterId, int32_t reqUserNumber,
                                     const std::string& invitationCode, bool foreverRefuse,
                                     const std::string& refuseContent) {
    admit(*store_, reply, "refuseEnterInvite",
          arguments({argument("enterId", enterId), argument("reqUserNumber", reqUserNumber),
                     argument("invitationCode", invitationCode), argument("foreverRefuse", foreverRefuse),
                     argument("refuseContent", refuseContent)}));
}

void EnterHandler::refuseUserJoin(shared_rpc::Result& reply, int32_t reqUserNumber,
                                  const std::string& applyCode, int32_t enterId, bool foreverRefuse,
                                  const std::string& refuseContent) {
    admit(*store_, reply, "refuseUserJoin",
          arguments({argument("reqUserNumber", reqUserNumber), argument("applyCode", applyCode),
                     argument("enterId", enterId), argument("foreverRefuse", foreverRefuse),
                     argument("refuseContent", refuseContent)}));
}

}  // namespace loopback
