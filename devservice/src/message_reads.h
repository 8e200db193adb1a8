#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "peers/loopback/lc_service.h"
#include "peers/loopback/service_store.h"

// The reads of the stored messages and the session upkeep (message_service.h): session list 20,
// history sync 38, roaming 39, context 22, search 21, offline-file list 40 and upkeep 41.
namespace loopback {

// `clock` (microseconds since 1970) gives the time of a removal.
void install_message_reads(LongConnectionService& service, std::shared_ptr<ServiceStore> store,
                           std::function<std::uint64_t()> clock);

}  // namespace loopback
