#include "parlo_managers/enterprise_mgr.h"

#include "parlo_base/static_order.h"

namespace parlo::manager {

EnterpriseMgr enterpriseMgr PARLO_STATIC_OBJECT(enterpriseMgr);

bool EnterpriseMgr::isEnterNeedDownload(std::int32_t enterId) const {
    std::lock_guard lock(mutex_);
    const auto found = downloadTimes_.find(enterId);
    return found == downloadTimes_.end() || found->second == 0;
}

void EnterpriseMgr::setDownloadTime(std::int32_t enterId, std::int64_t time) {
    std::lock_guard lock(mutex_);
    downloadTimes_[enterId] = time;
}

}  // namespace parlo::manager
