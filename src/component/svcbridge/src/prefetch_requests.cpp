#include "interface/im_user.h"
#include "interface/log_interface.h"
#include "svcbridge/facades.h"
#include "svcbridge/parlo_helper_impl.h"

namespace qel::pub {
namespace {

void RequestPublicInfo(uint32_t userId) {
    void* found = nullptr;
    if (!FindFacade(&found, IImUser::interface_name)) {
        QEL_LOG_ERROR(L"PrefetchInfo: no user facade, user[%u] not fetched", userId);
        return;
    }
    static_cast<IImUser*>(found)->GetPublicInfo(userId);
}

// The bridge has no group facade yet: a group is left to its later fetches.
void NoGroupFacade(uint32_t groupId) {
    QEL_LOG_ERROR(L"PrefetchInfo: no group facade, group[%u] not fetched", groupId);
}

}  // namespace

ParloHelperImpl& helperFacade() {
    static ParloHelperImpl facade(PrefetchRequests{RequestPublicInfo, NoGroupFacade, NoGroupFacade});
    return facade;
}

}  // namespace qel::pub
