#pragma once

#include <cstdint>
#include <set>

#include "parlo_services/base_service.h"

namespace parlo::service::friends {

// The friend-info request for chosen friends, in its least form until the friend requests are
// built: it logs and is refused (0), so the request centre files nothing.
class GetUserFriends : public BaseService {
public:
    std::uint32_t doService(const std::set<std::uint32_t>& friendIds, bool isNotify);
};

}  // namespace parlo::service::friends
