#pragma once

// Enterprises found by a search key. Nothing in the SDK reads the answer: the completion only
// logs it. The key is what a user typed, so the log gives its length only.

#include <string>
#include <tuple>

#include "parlo/service/result/base_result.h"
#include "parlo_clients/enter_service_row.h"

namespace parlo::service::enter {

namespace rows {
PARLO_ENTER_METHOD(searchEnter);

struct SearchEnter : Enter<searchEnterMethod, rpc_enter::SearchEnterResult, result::BaseResult> {
    static constexpr const char* method = "searchEnter";
    static constexpr auto arguments = std::tuple{argument(&Args::searchKey, "searchKey", byLength)};
    static constexpr bool logsOnly = true;
};
}  // namespace rows

class SearchEnter final : public ServiceRequest<rows::SearchEnter> {};

}  // namespace parlo::service::enter
