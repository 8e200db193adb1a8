#pragma once

#include <cstdint>

#include "parlo/export.h"
#include "parlo/service/callback.h"
#include "parlo/service/result/search_results.h"
#include "parlo/types/search.h"

namespace parlo::service {

// Full-text searches of the local contacts: each queues one task on the SDK pool under a fresh
// request id and answers on that worker. Not de-duplicated, checks no argument.
class PARLO_API SearchEngine {
public:
    SearchEngine() = default;
    SearchEngine(const SearchEngine&) = default;
    SearchEngine(SearchEngine&&) = default;
    SearchEngine& operator=(const SearchEngine&);
    SearchEngine& operator=(SearchEngine&&);

    static std::uint32_t SearchEnterDeptName(
        const types::SearchParam& param, std::uint32_t enterId,
        result::ResultCallback<result::SearchEnterDeptNameResult> callback);
    static std::uint32_t SearchEnterName(const types::SearchParam& param,
                                         result::ResultCallback<result::SearchEnterNameResult> callback);
    static std::uint32_t SearchEnterUser(const types::SearchParam& param, std::uint32_t enterId,
                                         std::uint32_t option,
                                         result::ResultCallback<result::SearchEnterUserResult> callback);
    static std::uint32_t SearchFriendInfo(const types::SearchParam& param, std::uint32_t option,
                                          result::ResultCallback<result::SearchFriendInfoResult> callback);
    static std::uint32_t SearchGroupMember(const types::SearchParam& param, std::uint32_t groupId,
                                           result::ResultCallback<result::SearchGroupMemberResult> callback);
    static std::uint32_t SearchGroupName(const types::SearchParam& param,
                                         result::ResultCallback<result::SearchGroupNameResult> callback);
};

}  // namespace parlo::service
