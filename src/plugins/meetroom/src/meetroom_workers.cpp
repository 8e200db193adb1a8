/*
 * Gets HTTP clients from the host for worker threads and holds the thread set they run under.
 */
#include "meetroom_workers.h"

#include "interface/imain.h"
#include "interface/module_ids.h"

namespace qel::meetroom {

namespace {

curl::http_client_interface* new_client(kx::imain* host) {
    void* found = nullptr;
    // A missing host or component gives null, which the base class takes as an empty client, so
    // callers must test it before a transfer.
    if (!host || !host->query_interface_ex(&found, kx::module_ids::httpwrap,
                                           kx::interface_names::http_client_interface))
        return nullptr;
    return static_cast<curl::http_client_interface*>(found);
}

}  // namespace

worker_http_client::worker_http_client(const kx::utility::module_threads& workers, kx::imain* host)
    : cancelled_at_end(workers, new_client(host)) {}

kx::utility::module_threads& meetroom_workers() {
    static kx::utility::module_threads workers;
    return workers;
}

}  // namespace qel::meetroom
