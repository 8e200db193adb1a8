#include "parlo_clients/get_enter_versions.h"

namespace parlo::service::enter {

std::uint32_t GetEnterVersions::doService(const std::vector<std::uint32_t>& enterIds) {
    // The wire carries enterprise numbers as i32.
    return start(std::string(), std::vector<std::int32_t>(enterIds.begin(), enterIds.end()));
}

}  // namespace parlo::service::enter
