// The enterprise service's single member-card reads: one user in one enterprise, one user in
// several, and the caller's own card.
#include <cstdint>
#include <optional>
#include <vector>

#include "enter_handler.h"
#include "peers/loopback/rpc_service.h"
#include "store_answers.h"

namespace loopback {

void EnterHandler::getEnterUserInfo(enter_rpc::EnterUserInfoResult& reply, int32_t enterId,
                                    int32_t reqUserNumber) {
    if (!admit(*store_, reply, "getEnterUserInfo",
               arguments({argument("enterId", enterId), argument("reqUserNumber", reqUserNumber)})))
        return;
    answer_one(reply, find_member_card(*store_, enterId, reqUserNumber),
               &enter_rpc::EnterUserInfoResult::__set_result);
}

void EnterHandler::getEntersUserInfos(enter_rpc::EnterUserInfosResult& reply,
                                      const std::vector<int32_t>& enterIds, int32_t reqUserNumber) {
    if (!admit(*store_, reply, "getEntersUserInfos",
               arguments({argument("enterIds", enterIds), argument("reqUserNumber", reqUserNumber)})))
        return;
    // The user's cards in the enterprises asked, in the order asked; one without a card is left out.
    std::vector<std::pair<std::int32_t, std::int32_t>> asked;
    for (const auto enterId : enterIds) asked.emplace_back(enterId, reqUserNumber);
    answer_list(reply, member_card_items(*store_, asked), &enter_rpc::EnterUserInfosResult::__set_result);
}

void EnterHandler::getSelfEnterUserInfo(enter_rpc::EnterUserInfoResult& reply, int32_t enterId) {
    const auto caller = RpcService::caller();
    if (!admit(*store_, reply, "getSelfEnterUserInfo",
               arguments(
                   {argument("enterId", enterId), argument("caller", caller ? std::int64_t{*caller} : -1)})))
        return;
    if (!caller) {
        reply.resultcode = 401;
        reply.resultmsg = "no session";
        return;
    }
    answer_one(reply, find_member_card(*store_, enterId, static_cast<std::int32_t>(*caller)),
               &enter_rpc::EnterUserInfoResult::__set_result);
}

}  // namespace loopback
