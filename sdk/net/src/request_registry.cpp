#include "parlo_net/request_registry.h"

#include <atomic>

namespace parlo::network {
namespace {

std::atomic<RequestRegistry*> installed{nullptr};

}  // namespace

void setRequestRegistry(RequestRegistry* registry) {
    installed = registry;
}

RequestRegistry* requestRegistry() {
    return installed;
}

}  // namespace parlo::network
