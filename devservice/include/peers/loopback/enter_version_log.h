#pragma once

#include <cstdint>
#include <rpc/enterprise_types.h>
#include <string>

#include "peers/loopback/enter_directory.h"
#include "peers/loopback/service_store.h"

// Per enterprise a versioned change log that the enterprise version sync reads. Tests fill it:
// each logged change becomes the enterprise's next version. The log only describes changes; the
// directory rows are the test's to change alongside.
namespace loopback {

// Logs `change` as the enterprise's next version (its `version` field is set to it), stores that
// version as the enterprise's, and returns it. The enterprise must be stored.
std::int32_t log_enterprise_change(ServiceStore& store, std::int32_t enterId,
                                   enter_rpc::EnterVersionRecord change);
// Drops the log up to `version`: a sync from an older version then answers 5001.
void forget_enterprise_log_before(ServiceStore& store, std::int32_t enterId, std::int32_t version);

// What a version sync of one enterprise gets: 200 with the changes since the asked version merged
// into one record carrying the current version; 5001 when that version is older than the log (or
// newer than the enterprise); 5003 when the enterprise is not stored (gone).
struct EnterChanges {
    std::int32_t code = 200;
    std::string text = "ok";
    enter_rpc::EnterVersionRecord record;
};
EnterChanges enterprise_changes_since(const ServiceStore& store, std::int32_t enterId, std::int32_t version);

}  // namespace loopback
