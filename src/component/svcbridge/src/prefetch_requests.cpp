#include "svcbridge/parlo_group_impl.h"
#include "svcbridge/parlo_helper_impl.h"
#include "svcbridge/parlo_user_impl.h"

namespace qel::pub {

ParloHelperImpl& helperFacade() {
    static ParloHelperImpl facade(PrefetchRequests{
        [](uint32_t userId) { userFacade().GetPublicInfo(userId); },
        [](uint32_t groupId) { groupFacade().GetGroupInfo(groupId, 1); },
        [](uint32_t groupId) { groupFacade().GetGroupMembers(groupId, 0); },
    });
    return facade;
}

}  // namespace qel::pub
