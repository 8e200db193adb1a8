#pragma once

// One group's changes since its stored version, started by the group version sync: applied
// (200), the group marked for a full read (5001) or removed (5002); each completion sets the
// group module's sync status.

#include <cstdint>
#include <tuple>

#include "parlo_clients/group_service_row.h"

namespace parlo::service::group {

namespace rows {
PARLO_GROUP_METHOD(syncGroupVersionRecords);

struct SyncGroupVersionRecords : Group<syncGroupVersionRecordsMethod, rpc::GroupVersionRecordsResult> {
    static constexpr const char* method = "syncGroupVersionRecords";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber")};
};
}  // namespace rows

class SyncGroupVersionRecords final : public ServiceRequest<rows::SyncGroupVersionRecords> {
public:
    // The run is part of the group module's sync, so it does not wait for it.
    std::uint32_t beginService(bool) override { return ServiceRequest::beginService(false); }

    // Sends the group's stored version (-1 without one) beside its number.
    void onServiceThread() override;
    void onCompleted(Reply& completed) override;

private:
    std::int32_t currentVersion = -1;
};

}  // namespace parlo::service::group

namespace parlo::service {
extern template class ServiceRequest<group::rows::SyncGroupVersionRecords>;
}
