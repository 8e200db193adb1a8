#pragma once

// The advanced group search: the key and a parameter record (which has no fields) are sent; the
// completion only logs the reply. Nothing in the SDK starts it. The log line gives the key's
// length only.

#include <cstdint>
#include <string>
#include <tuple>

#include "parlo_clients/group_service_row.h"

namespace parlo::service::group {

namespace rows {
PARLO_GROUP_METHOD(advancedSearchGroup);

struct AdvancedSearchGroup : Group<advancedSearchGroupMethod, rpc::SearchGroupResult> {
    static constexpr const char* method = "advancedSearchGroup";
    static constexpr auto arguments = std::tuple{argument(&Args::searchKey, "searchKey", unlogged),
                                                 argument(&Args::searchParam, "searchParam", unlogged)};
    static constexpr bool logsOnly = true;
};
}  // namespace rows

class AdvancedSearchGroup final : public ServiceRequest<rows::AdvancedSearchGroup> {
public:
    std::uint32_t doService(const std::string& searchKey, const rpc::GroupSearchParam& searchParam) {
        return start(" searchKey=" + std::to_string(searchKey.size()) + ",", searchKey, searchParam);
    }
};

}  // namespace parlo::service::group

namespace parlo::service {
extern template class ServiceRequest<group::rows::AdvancedSearchGroup>;
}
