#pragma once

#include <cstdint>
#include <vector>

#include "parlo_services/base_service.h"

// The group requests the group version sync starts, in their least form until the group requests
// are built: each logs and is refused (0), so the request centre files nothing.
namespace parlo::service::group {

// The member lists of several groups in one request.
class GetGroupsMembers : public BaseService {
public:
    std::uint32_t doService(const std::vector<std::uint32_t>& groupNumbers);
};

// A group's changes since its stored version.
class SyncGroupVersionRecords : public BaseService {
public:
    std::uint32_t doService(std::uint32_t groupNumber);
};

}  // namespace parlo::service::group
