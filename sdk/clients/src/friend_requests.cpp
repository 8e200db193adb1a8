#include "parlo_clients/friend_requests.h"

#include "parlo_core/log.h"

namespace parlo::service::friends {

std::uint32_t GetUserFriends::doService(const std::set<std::uint32_t>& friendIds, bool isNotify) {
    PARLO_LOGW << " friendIds.size()=" << friendIds.size() << ","
               << " isNotify=" << isNotify << ","
               << " the friend-info request is not available yet; refused.";
    return 0;
}

}  // namespace parlo::service::friends
