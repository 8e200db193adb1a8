#include "parlo_clients/group_requests.h"

#include "parlo_core/log.h"

namespace parlo::service::group {

std::uint32_t GetGroupsMembers::doService(const std::vector<std::uint32_t>& groupNumbers) {
    PARLO_LOGW << " groupNumbers.size()=" << groupNumbers.size() << ","
               << " the group members request is not available yet; refused.";
    return 0;
}

std::uint32_t SyncGroupVersionRecords::doService(std::uint32_t groupNumber) {
    PARLO_LOGW << " groupNumber=" << groupNumber << ","
               << " the group version-record request is not available yet; refused.";
    return 0;
}

}  // namespace parlo::service::group
