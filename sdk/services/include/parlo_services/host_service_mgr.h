#pragma once

#include <mutex>
#include <string>

namespace parlo::manager {

// The long-connection server, as SDKInitIMService last gave it (not checked here: a bad address
// fails when the long connection connects; an empty one makes its requests refuse to send).
class HostServiceMgr {
public:
    struct HostInfo {
        std::string host;  // UTF-8 host name or address
        int port = 0;
    };

    virtual ~HostServiceMgr() = default;

    void setLongAvailableHost(const std::string& host, int port);
    HostInfo getLongAvailableHost() const;

private:
    mutable std::mutex mutex_;
    HostInfo hostInfo;
};

extern HostServiceMgr hostServiceMgr;

}  // namespace parlo::manager
