#pragma once

#include "framework/module_threads.h"
#include "httpwrap/http_client_interface.h"

namespace qel::kx {
class imain;
}

namespace qel::meetroom {

// A new client of the HTTP component (the host's "idll.httpwrap.dll") for a worker's transfers,
// cancelled by the workers' `end_all`; empty without the component.
class worker_http_client : public kx::utility::cancelled_at_end<curl::http_client_interface> {
public:
    worker_http_client(const kx::utility::module_threads& workers, kx::imain* host);
};

// The threads the plug-in starts for work that ends by itself (a camera request, a snapshot
// download), ended before the module goes.
kx::utility::module_threads& meetroom_workers();

}  // namespace qel::meetroom
