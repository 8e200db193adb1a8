#pragma once

// The signed-in user's enterprises and master enterprise: from the contacts database once the
// enterprise module has synced, holds a version and a list, and a pull since the last login was
// stored (stale enterprises then refreshed in the background); otherwise from the service, whose
// list replaces the stored one together with the master enterprise and the module's version.

#include <atomic>
#include <cstdint>
#include <tuple>

#include "parlo/service/result/enterprise_results.h"
#include "parlo_clients/enter_service_row.h"

namespace parlo::service::enter {

namespace rows {
PARLO_ENTER_METHOD(getUserEnters);

struct GetUserEnters : Enter<getUserEntersMethod, rpc_enter::UserEntersResult, result::UserEntersResult> {
    static constexpr const char* method = "getUserEnters";
    static constexpr auto arguments = std::tuple{};
    static void fill(Record& record, const Reply& reply);
};
}  // namespace rows

class GetUserEnters final : public ServiceRequest<rows::GetUserEnters> {
public:
    // `isClear` marks the version sync's full pull (logged only): the stored list is pruned to the
    // service's either way.
    std::uint32_t doService(bool isClear = false);

    void onServiceThread() override;
    void onCompleted(Reply& completed) override;

    // Set by every login: the next read asks the service.
    static void setNeedServerPull(bool need) { needServerPull.store(need); }
    static bool isNeedServerPull() { return needServerPull.load(); }

private:
    bool answerLocally();
    // Prunes the enterprises the reply lacks and stores the list, the master enterprise and the
    // module version in one transaction; true when it committed.
    bool store(const Reply& completed) const;

    static inline std::atomic<bool> needServerPull{true};
};

}  // namespace parlo::service::enter

namespace parlo::service {
extern template class ServiceRequest<enter::rows::GetUserEnters>;
}
