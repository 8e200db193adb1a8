#include "svcbridge/parlo_search_engine_impl.h"

#include "parlo/service/search_engine.h"
#include "svcbridge/request_mgr.h"
#include "svcbridge/search_engine_service_handler.h"

namespace qel::pub {
namespace {

using parlo::service::SearchEngine;
using parlo::service::result::ResultCallback;
using parlo::types::SearchParam;

// The SDK takes the option enumerations as plain numbers; the facade files them as given.
std::uint32_t searchFriends(const SearchParam& param, parlo::types::SearchFriendOption option,
                            ResultCallback<parlo::service::result::SearchFriendInfoResult> callback) {
    return SearchEngine::SearchFriendInfo(param, static_cast<std::uint32_t>(option), callback);
}

std::uint32_t searchEnterUsers(const SearchParam& param, std::uint32_t enterId,
                               parlo::types::SearchEnterUserOption option,
                               ResultCallback<parlo::service::result::SearchEnterUserResult> callback) {
    return SearchEngine::SearchEnterUser(param, enterId, static_cast<std::uint32_t>(option), callback);
}

}  // namespace

using SearchHandler = SearchEngineServiceHandler;

#define QEL_SEARCH_REQUEST(function, operation, ...)                              \
    requestMgr().DoRequest(function, "parlo::service::SearchEngine::" #operation, \
                           SearchHandler::On##operation, __VA_ARGS__)

uint32_t ParloSearchEngineImpl::SearchFriendInfo(const SearchParam& param,
                                                 parlo::types::SearchFriendOption option) {
    return QEL_SEARCH_REQUEST(searchFriends, SearchFriendInfo, param, option);
}

uint32_t ParloSearchEngineImpl::SearchGroupName(const SearchParam& param) {
    return QEL_SEARCH_REQUEST(SearchEngine::SearchGroupName, SearchGroupName, param);
}

uint32_t ParloSearchEngineImpl::SearchGroupMember(const SearchParam& param, uint32_t groupId) {
    return QEL_SEARCH_REQUEST(SearchEngine::SearchGroupMember, SearchGroupMember, param, groupId);
}

uint32_t ParloSearchEngineImpl::SearchEnterName(const SearchParam& param) {
    return QEL_SEARCH_REQUEST(SearchEngine::SearchEnterName, SearchEnterName, param);
}

uint32_t ParloSearchEngineImpl::SearchEnterDeptName(const SearchParam& param, uint32_t enterId) {
    return QEL_SEARCH_REQUEST(SearchEngine::SearchEnterDeptName, SearchEnterDeptName, param, enterId);
}

uint32_t ParloSearchEngineImpl::SearchEnterUser(const SearchParam& param, uint32_t enterId,
                                                parlo::types::SearchEnterUserOption option) {
    return QEL_SEARCH_REQUEST(searchEnterUsers, SearchEnterUser, param, enterId, option);
}

#undef QEL_SEARCH_REQUEST

ParloSearchEngineImpl& searchEngineFacade() {
    static ParloSearchEngineImpl facade;
    return facade;
}

}  // namespace qel::pub
