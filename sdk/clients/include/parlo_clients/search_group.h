#pragma once

// The service's groups found by a key text, as public cards in the service's order; never
// stored. The key is a user's search text: the log line gives its length only.

#include <cstdint>
#include <string>
#include <tuple>

#include "parlo/service/result/group_results.h"
#include "parlo_clients/group_service_row.h"

namespace parlo::service::group {

namespace rows {
PARLO_GROUP_METHOD(searchGroup);

struct SearchGroup : Group<searchGroupMethod, rpc::SearchGroupResult, result::SearchGroupResult> {
    static constexpr const char* method = "searchGroup";
    static constexpr auto arguments = std::tuple{argument(&Args::searchKey, "searchKey", unlogged)};
    static void fill(Record& record, const Reply& reply);
};
}  // namespace rows

class SearchGroup final : public ServiceRequest<rows::SearchGroup> {
public:
    std::uint32_t doService(const std::string& searchKey) {
        return start(" searchKey=" + std::to_string(searchKey.size()) + ",", searchKey);
    }
};

}  // namespace parlo::service::group

namespace parlo::service {
extern template class ServiceRequest<group::rows::SearchGroup>;
}
