// The enterprise service's member-card batch and the caller's enterprise list.
#include <cstdint>
#include <vector>

#include "enter_handler.h"
#include "peers/loopback/rpc_service.h"
#include "store_answers.h"

namespace loopback {

void EnterHandler::getEnterUserInfos(enter_rpc::EnterUserInfosResult& reply, int32_t enterId,
                                     const std::vector<int32_t>& userNumbers) {
    if (!admit(*store_, reply, "getEnterUserInfos",
               arguments({argument("enterId", enterId), argument("userNumbers", userNumbers)})))
        return;
    // The stored cards of the asked users, in the order asked; an unknown user is left out.
    std::vector<std::pair<std::int32_t, std::int32_t>> asked;
    for (const auto userNumber : userNumbers) asked.emplace_back(enterId, userNumber);
    answer_list(reply, member_card_items(*store_, asked), &enter_rpc::EnterUserInfosResult::__set_result);
}

void EnterHandler::getUserEnters(enter_rpc::UserEntersResult& reply) {
    const auto caller = RpcService::caller();
    if (!admit(*store_, reply, "getUserEnters", argument("caller", caller ? std::int64_t{*caller} : -1)))
        return;
    if (!caller) {
        reply.resultcode = 401;
        reply.resultmsg = "no session";
        return;
    }
    const auto list = user_enters_of(*store_, static_cast<std::int32_t>(*caller));
    reply.__set_enterId(list.enterId);
    reply.__set_version(list.version);
    answer_list(reply, list.result, &enter_rpc::UserEntersResult::__set_result);
}

}  // namespace loopback
