#pragma once

// One enterprise's directory changes since its stored version, started by the enterprise version
// sync: applied (200), the enterprise marked for a full pull (5001) or deleted (5003); the
// enterprise's pending sync records go when that succeeded, and each completion reports the
// enterprise module's sync status (2 succeeded, else 1).

#include <cstdint>
#include <tuple>

#include "parlo_clients/enter_service_row.h"

namespace parlo::service::enter {

namespace rows {
PARLO_ENTER_METHOD(syncEnterVersionRecords);

struct SyncEnterVersionRecords
    : Enter<syncEnterVersionRecordsMethod, rpc_enter::EnterVersionRecordsResult, result::BaseResult> {
    static constexpr const char* method = "syncEnterVersionRecords";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::enterId, "enterId")};
};
}  // namespace rows

class SyncEnterVersionRecords final : public ServiceRequest<rows::SyncEnterVersionRecords> {
public:
    SyncEnterVersionRecords() = default;
    // Made for one enterprise without starting: its completion can then be run on its own.
    explicit SyncEnterVersionRecords(std::uint32_t enterId) { storeArguments(enterId); }

    // The run is part of the enterprise module's sync, so it does not wait for it.
    std::uint32_t beginService(bool) override { return ServiceRequest::beginService(false); }

    // Sends the enterprise's stored version (-1 without a row) beside its id.
    void onServiceThread() override;
    // Calls nobody back: the module's status is its only report.
    void onCompleted(Reply& completed) override;

private:
    std::int32_t currentVersion_ = -1;
};

}  // namespace parlo::service::enter

namespace parlo::service {
extern template class ServiceRequest<enter::rows::SyncEnterVersionRecords>;
}
