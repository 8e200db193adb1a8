#include "svcbridge/parlo_helper_impl.h"

#include <parlo/service/service_helper.h>

#include "interface/log_interface.h"
#include "interface/statebank_wrapper.h"
#include "svcbridge/bridge_state.h"

namespace qel::pub {

using parlo::service::ServiceHelper;

namespace {

constexpr int32_t kPrefetchUser = 1;
constexpr int32_t kPrefetchGroup = 2;

}  // namespace

void ParloHelperImpl::CancelService(uint32_t reqid) {
    // 0 is what a refused call returns; the SDK offers it to every pending request, each of which
    // would cancel itself, so a caller cancelling a stored 0 would cancel the client's work.
    if (reqid == 0) {
        QEL_LOG_ERROR(L"CancelService reqid=0 ignored: no request has the id 0");
        return;
    }
    QEL_LOG_INFO(L"CancelService reqid=%u", reqid);
    ServiceHelper::CancelService(reqid);
}

void ParloHelperImpl::CancelAllService() {
    QEL_LOG_INFO(L"CancelAllService");
    ServiceHelper::CancelAllService();
}

void ParloHelperImpl::DisconnectLong() {
    QEL_LOG_INFO(L"DisconnectLong");
    ServiceHelper::DisconnectLong();
}

void ParloHelperImpl::PrefetchInfo(uint32_t id, int32_t kind) {
    if (kind == kPrefetchUser)
        PrefetchUser(id);
    else if (kind == kPrefetchGroup)
        PrefetchGroup(id);
}

void ParloHelperImpl::PrefetchUser(uint32_t userId) {
    kx::statebank_wrapper* globalData = bridgeState().globalData;
    if (!globalData || !globalData->user_lst_mgr) {
        QEL_LOG_ERROR(L"PrefetchInfo: no user list, user[%u] not fetched", userId);
        return;
    }
    if (!globalData->user_lst_mgr->has_user(userId)) requests_.publicInfo(userId);
}

void ParloHelperImpl::PrefetchGroup(uint32_t groupId) {
    kx::statebank_wrapper* globalData = bridgeState().globalData;
    if (!globalData || !globalData->tribe_mgr) {
        QEL_LOG_ERROR(L"PrefetchInfo: no group manager, group[%u] not fetched", groupId);
        return;
    }
    glb::itribe_mgr* tribes = globalData->tribe_mgr.get();
    // Held across the group facade's call, which only issues a request: the record found stays
    // valid, and nothing takes the two locks in the other order.
    tribes->lock();
    kx::interface_lock held(tribes);
    glb::itribe_info* tribe = tribes->find_tribe(groupId);
    if (!tribe)
        requests_.groupInfo(groupId);
    else if (!tribe->get_full_flag())
        requests_.groupMembers(groupId);
}

}  // namespace qel::pub
