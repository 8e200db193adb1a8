// The enterprise service's membership and lifecycle methods. Codes are recorded as sent: this is
// the peer's view.
#include <string>

#include "enter_handler.h"
#include "peers/loopback/rpc_service.h"
#include "peers/loopback/user_profiles.h"
#include "store_answers.h"

namespace loopback {
namespace {

// Enterprises the service creates get ids from here on.
constexpr int32_t firstCreatedEnterId = 9001;

}  // namespace

void EnterHandler::acceptEnterInvite(shared_rpc::Result& reply, int32_t enterId, int32_t reqUserNumber,
                                     const std::string& invitationCode) {
    admit(*store_, reply, "acceptEnterInvite",
          arguments({argument("enterId", enterId), argument("reqUserNumber", reqUserNumber),
                     argument("invitationCode", invitationCode)}));
}

void EnterHandler::acceptUserJoin(shared_rpc::Result& reply, int32_t reqUserNumber,
                                  const std::string& applyCode, int32_t enterId) {
    admit(*store_, reply, "acceptUserJoin",
          arguments({argument("reqUserNumber", reqUserNumber), argument("applyCode", applyCode),
                     argument("enterId", enterId)}));
}

void EnterHandler::applyUserJoinEnter(enter_rpc::ApplyEnterResult& reply, int32_t enterId,
                                      const std::string& applicationContent) {
    if (!admit(*store_, reply, "applyUserJoinEnter",
               arguments({argument("enterId", enterId), argument("applicationContent", applicationContent)})))
        return;
    const auto applicant = RpcService::caller();
    const auto enterprise = find_enterprise(*store_, enterId);
    if (!applicant || !enterprise || !enterprise->__isset.userNumber) return;
    switches_->notify_request(
        {static_cast<std::uint32_t>(enterprise->userNumber)},
        {"enter", "apply-enter",
         request_data({{"enterId", std::to_string(enterId)},
                       {"enterName", request_text(enterprise->enterName)},
                       {"userNumber", std::to_string(*applicant)},
                       {"nickName", request_text(stored_nick_name(*store_, *applicant))},
                       {"applicationContent", request_text(applicationContent)},
                       {"applyCode", request_text(request_code("applyCode"))}})});
}

void EnterHandler::canCreateEnter(shared_rpc::Result& reply) {
    admit(*store_, reply, "canCreateEnter", "");
}

void EnterHandler::canJoinEnter(shared_rpc::Result& reply) {
    admit(*store_, reply, "canJoinEnter", "");
}

// The new enterprise is stored under the next free id from 9001 and answered with it.
void EnterHandler::createEnter(enter_rpc::CreateEnterResult& reply, const std::string& enterName,
                               const std::string& shortName, int32_t industryId, const std::string& website) {
    if (!admit(*store_, reply, "createEnter",
               arguments({argument("enterName", enterName), argument("shortName", shortName),
                          argument("industryId", industryId), argument("website", website)})))
        return;
    if (switches_->create_without_enter_id()) return;
    enter_rpc::EnterInfo info;
    info.enterId = firstCreatedEnterId;
    while (find_enterprise(*store_, info.enterId)) ++info.enterId;
    info.__set_enterName(enterName);
    info.__set_shortName(shortName);
    info.__set_industryId(industryId);
    info.__set_website(website);
    store_enterprise(*store_, info);
    reply.__set_enterId(info.enterId);
}

void EnterHandler::dissolveEnter(shared_rpc::Result& reply, int32_t enterId) {
    admit(*store_, reply, "dissolveEnter", argument("enterId", enterId));
}

void EnterHandler::advancedSearchEnter(enter_rpc::SearchEnterResult& reply, const std::string& searchKey,
                                       const enter_rpc::EnterSearchParam&) {
    admit(*store_, reply, "advancedSearchEnter", argument("searchKey", searchKey));
}

}  // namespace loopback
