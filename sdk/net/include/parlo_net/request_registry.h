#pragma once

#include <cstdint>
#include <memory>

namespace parlo::network {

// What the long connection asks of the request centre, which lies in the layer above it: the
// centre installs itself here while it exists. Without one, no request is filed or cancelled.
class RequestRegistry {
public:
    virtual ~RequestRegistry() = default;

    // The filed request, kept alive while the caller holds the result; waits briefly for a
    // request that is being filed. Empty when none is.
    virtual std::shared_ptr<void> holdRequest(std::uint32_t reqid) = 0;
    virtual void removeRequest(std::uint32_t reqid) = 0;
    virtual bool isRequestCancelled(std::uint32_t reqid) = 0;
};

// Installs `registry` (nullptr: none); the caller keeps ownership and uninstalls before it goes.
void setRequestRegistry(RequestRegistry* registry);
RequestRegistry* requestRegistry();

}  // namespace parlo::network
