/*
 * Logs a warning and refuses the version check by returning 0, without sending a request.
 */
#include "requests/get_sync_latest_versions.h"

#include "parlo_core/log.h"

namespace parlo::service::user {

std::uint32_t GetSyncLatestVersions::doService() {
    PARLO_LOGW << "the contact modules' version check is not available yet; refused.";
    return 0;
}

}  // namespace parlo::service::user
