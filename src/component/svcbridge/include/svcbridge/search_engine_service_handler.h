#pragma once

#include <cstdint>
#include <memory>
#include <parlo/service/result/search_results.h>

namespace qel::pub {

// The result handlers of the search facade. Each completes its request (a failed search is
// logged with its code and text), moves the hits into a new result object, leaving the SDK's
// record empty, and posts the object as wparam and first payload object with the request id
// as lparam, whatever the code.
class SearchEngineServiceHandler {
public:
    using SearchFriendInfoResult = parlo::service::result::SearchFriendInfoResult;
    using SearchGroupNameResult = parlo::service::result::SearchGroupNameResult;
    using SearchGroupMemberResult = parlo::service::result::SearchGroupMemberResult;
    using SearchEnterNameResult = parlo::service::result::SearchEnterNameResult;
    using SearchEnterDeptNameResult = parlo::service::result::SearchEnterDeptNameResult;
    using SearchEnterUserResult = parlo::service::result::SearchEnterUserResult;

    static void OnSearchFriendInfo(std::uint32_t reqid, std::shared_ptr<SearchFriendInfoResult> result);
    static void OnSearchGroupName(std::uint32_t reqid, std::shared_ptr<SearchGroupNameResult> result);
    static void OnSearchGroupMember(std::uint32_t reqid, std::shared_ptr<SearchGroupMemberResult> result);
    static void OnSearchEnterName(std::uint32_t reqid, std::shared_ptr<SearchEnterNameResult> result);
    static void OnSearchEnterDeptName(std::uint32_t reqid, std::shared_ptr<SearchEnterDeptNameResult> result);
    static void OnSearchEnterUser(std::uint32_t reqid, std::shared_ptr<SearchEnterUserResult> result);
};

}  // namespace qel::pub
