#include "parlo_clients/group_lifecycle.h"

namespace parlo::service {

template class ServiceRequest<group::rows::QuitGroup>;

void group::rows::QuitGroup::handleDB(std::int32_t groupNumber) {
    switch (removeGroupLocally(static_cast<std::uint32_t>(groupNumber))) {
        case GroupRemoval::cardFailed:
            PARLO_LOGE << "remove group fail."
                       << " this->groupNumber=" << groupNumber << ",";
            break;
        case GroupRemoval::membersFailed:
            PARLO_LOGE << "TGroupMemberInfo::remove group fail."
                       << " this->groupNumber=" << groupNumber << ",";
            break;
        case GroupRemoval::done:
            break;
    }
}

}  // namespace parlo::service
