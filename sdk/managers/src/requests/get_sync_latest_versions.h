#pragma once

#include <cstdint>

#include "parlo_services/base_service.h"

namespace parlo::service::user {

// The check of the contact modules' versions after a login, in its least form until the contact
// sync requests are built: it logs and is refused (0), so the request centre files nothing.
class GetSyncLatestVersions : public BaseService {
public:
    std::uint32_t doService();
};

}  // namespace parlo::service::user
