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
    std::vector<enter_rpc::EnterUserInfoResult> items;
    for (const auto userNumber : userNumbers) {
        auto card = find_member_card(*store_, enterId, userNumber);
        if (!card) continue;
        enter_rpc::EnterUserInfoResult item;
        item.resultcode = 200;
        item.resultmsg = "ok";
        item.__set_result(std::move(*card));
        items.push_back(std::move(item));
    }
    answer_list(reply, items, &enter_rpc::EnterUserInfosResult::__set_result);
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
