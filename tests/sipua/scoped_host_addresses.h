#pragma once

#include <utility>

#include "sipua/rtp_session_impl.h"

// The RTP sessions' host addresses come from `source` while this lives.
class ScopedHostAddresses {
public:
    explicit ScopedHostAddresses(sipua::rtp_session_impl::host_addresses_source source) {
        sipua::rtp_session_impl::set_host_addresses_source(std::move(source));
    }
    ~ScopedHostAddresses() { sipua::rtp_session_impl::set_host_addresses_source(nullptr); }
    ScopedHostAddresses(const ScopedHostAddresses&) = delete;
    ScopedHostAddresses& operator=(const ScopedHostAddresses&) = delete;

    // The loopback 127.0.0.1 alone.
    static int loopback(sipua::sock_address out[2]) {
        out[0] = sipua::sock_address::loopback(false, 0);
        return 1;
    }
};
