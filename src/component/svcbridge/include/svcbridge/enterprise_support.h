#pragma once

// What the enterprise result handlers and the enterprise change handler share: the global data
// they write, the facades they ask follow-ups of, and how their events carry the SDK's records.

#include <cstdint>
#include <memory>

#include "interface/directory_interface.h"
#include "interface/pub/iconfig.h"
#include "interface/pub/iiment.h"
#include "svcbridge/global_managers.h"

namespace qel::pub {

// Holds the directory manager's own lock for a scope; without a manager it holds nothing.
class DirectoryLock {
public:
    DirectoryLock();
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    glb::ienterprise_mgr* directory() const { return directory_; }
    // The cached enterprise, never asked of the service; null when absent.
    glb::ienterprise_info* enterprise(std::uint32_t enterId) const;

private:
    glb::ienterprise_mgr* directory_;
};

// The facades the enterprise handlers ask follow-up requests of: the bridge's own unless a test
// routes them to its own recorders (null restores the bridge's own).
IImEnt& enterpriseFetches();
IConfig& configFetches();
void routeEnterpriseFetches(IImEnt* ent, IConfig* config);

// Posts an event whose payload carries `obj1` (its reference goes with the event, or is released
// without a host) and, as the first shared pointer, `record`.
void postEnterpriseEvent(std::int32_t type, std::int32_t id, intptr_t wparam, intptr_t lparam,
                         kx::interface_base* obj1, std::shared_ptr<void> record = nullptr);

}  // namespace qel::pub
