#include "parlo_clients/group_lifecycle.h"

namespace parlo::service {

template class ServiceRequest<group::rows::DissolveGroup>;

void group::rows::DissolveGroup::handleDB(std::int32_t groupNumber) {
    switch (removeGroupLocally(static_cast<std::uint32_t>(groupNumber))) {
        case GroupRemoval::cardFailed:
            PARLO_LOGE << "TGroupInfo remove fail."
                       << " groupNumber=" << groupNumber << ",";
            break;
        case GroupRemoval::membersFailed:
            PARLO_LOGE << "TGroupMemberInfo remove fail."
                       << " groupNumber=" << groupNumber << ",";
            break;
        case GroupRemoval::done:
            break;
    }
}

}  // namespace parlo::service
