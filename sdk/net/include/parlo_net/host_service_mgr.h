#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace parlo::manager {

// The address of the long-connection server, as SDKInitIMService last gave it (not checked here:
// a bad address fails when the long connection connects).
class HostServiceMgr {
public:
    virtual ~HostServiceMgr() = default;

    void setLongAvailableHost(const std::string& host, uint16_t port);
    std::string getLongHost() const;
    uint16_t getLongPort() const;

private:
    mutable std::mutex mutex_;
    std::string host_;
    uint16_t port_ = 0;
};

extern HostServiceMgr hostServiceMgr;

}  // namespace parlo::manager
