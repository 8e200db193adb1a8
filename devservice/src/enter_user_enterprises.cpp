// The enterprise service's calls over the caller's enterprises as a whole: the master choice, the
// enterprises shared with another user, enterprise versions and the search by name.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "enter_handler.h"
#include "peers/loopback/rpc_service.h"
#include "store_answers.h"

namespace loopback {
namespace {

// The caller of the call being answered, or a 401 in the reply.
template <class Reply>
std::optional<std::int32_t> signedIn(Reply& reply) {
    if (const auto caller = RpcService::caller()) return static_cast<std::int32_t>(*caller);
    reply.resultcode = 401;
    reply.resultmsg = "no session";
    return std::nullopt;
}

std::string callerArgument() {
    const auto caller = RpcService::caller();
    return argument("caller", caller ? std::int64_t{*caller} : -1);
}

bool lists(const enter_rpc::UserEntersResult& enters, std::int32_t enterId) {
    return std::any_of(enters.result.begin(), enters.result.end(),
                       [&](const auto& info) { return info.enterId == enterId; });
}

std::optional<enter_rpc::EnterVersion> versionOf(const ServiceStore& store, std::int32_t enterId) {
    const auto enterprise = find_enterprise(store, enterId);
    if (!enterprise) return std::nullopt;
    enter_rpc::EnterVersion version;
    version.enterId = enterId;
    version.__set_enterName(enterprise->enterName);
    version.version = enterprise_version(store, enterId);
    return version;
}

}  // namespace

// Only one of the caller's own enterprises can be its master.
void EnterHandler::setMasterEnter(shared_rpc::Result& reply, int32_t enterId) {
    if (!admit(*store_, reply, "setMasterEnter", arguments({argument("enterId", enterId), callerArgument()})))
        return;
    const auto caller = signedIn(reply);
    if (!caller) return;
    if (!lists(user_enters_of(*store_, *caller), enterId)) {
        reply.resultcode = 403;
        reply.resultmsg = "not a member";
        return;
    }
    store_user_master(*store_, *caller, enterId);
}

// The caller's enterprises, in its list's order, that the other user's list holds too.
void EnterHandler::getMutualEnterprise(enter_rpc::EnterMutualInfosResult& reply, int32_t reqUserNumber) {
    if (!admit(*store_, reply, "getMutualEnterprise",
               arguments({argument("reqUserNumber", reqUserNumber), callerArgument()})))
        return;
    const auto caller = signedIn(reply);
    if (!caller) return;
    const auto others = user_enters_of(*store_, reqUserNumber);
    std::vector<enter_rpc::EnterMutualInfo> mutual;
    for (const auto& info : user_enters_of(*store_, *caller).result) {
        if (!lists(others, info.enterId)) continue;
        enter_rpc::EnterMutualInfo entry;
        entry.enterId = info.enterId;
        entry.__set_enterName(info.enterName);
        mutual.push_back(std::move(entry));
    }
    answer_list(reply, mutual, &enter_rpc::EnterMutualInfosResult::__set_result);
}

void EnterHandler::getEnterVersion(enter_rpc::EnterVersionResult& reply, int32_t enterId) {
    if (!admit(*store_, reply, "getEnterVersion", argument("enterId", enterId))) return;
    answer_one(reply, versionOf(*store_, enterId), &enter_rpc::EnterVersionResult::__set_result);
}

// One entry per asked id, in the order asked: its version, or 404 for an unknown enterprise.
void EnterHandler::getEnterVersions(enter_rpc::EnterVersionsResult& reply,
                                    const std::vector<int32_t>& enterIds) {
    if (!admit(*store_, reply, "getEnterVersions", argument("enterIds", enterIds))) return;
    std::vector<enter_rpc::EnterVersionResult> entries;
    for (const auto enterId : enterIds) {
        enter_rpc::EnterVersionResult entry;
        entry.resultcode = 200;
        entry.resultmsg = "ok";
        answer_one(entry, versionOf(*store_, enterId), &enter_rpc::EnterVersionResult::__set_result);
        entries.push_back(std::move(entry));
    }
    answer_list(reply, entries, &enter_rpc::EnterVersionsResult::__set_result);
}

// The public cards of the stored enterprises whose name holds the key, in the order stored.
void EnterHandler::searchEnter(enter_rpc::SearchEnterResult& reply, const std::string& searchKey) {
    if (!admit(*store_, reply, "searchEnter", argument("searchKey", searchKey))) return;
    std::vector<enter_rpc::EnterPublicInfo> found;
    for (const auto& enterprise : enterprises_of(*store_)) {
        if (searchKey.empty() || enterprise.enterName.find(searchKey) == std::string::npos) continue;
        found.push_back(public_card_of(enterprise));
    }
    answer_list(reply, found, &enter_rpc::SearchEnterResult::__set_result);
}

}  // namespace loopback
