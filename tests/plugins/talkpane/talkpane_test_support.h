#pragma once

#include <atomic>
#include <string>

#include "idle_im.h"
#include "interface/istr.h"
#include "talkpane/plugin_services.h"

// The bridge's message facade as the plug-in uses it: fresh ids "uuid-1", "uuid-2" ... and a
// fixed clock.
class counting_im : public idle_im {
public:
    int64_t GetNowTimeMicroseconds() override { return now; }
    void CreateUUID(qel::kx::istr** out) override {
        *out = new qel::kx::str_impl(L"uuid-" + std::to_wstring(++issued));
    }

    int64_t now = 1700000000000000;
    std::atomic<int> issued{0};
};

// The plug-in keeps its upload addresses once it has read them, so every test of one process
// that uploads starts its loopback HTTP side on the port the first of them got.
template <class Peer>
uint16_t start_upload_peer(Peer& peer) {
    static uint16_t port = 0;
    const uint16_t got = peer.start(port);
    if (port == 0) port = got;
    return got;
}

// Puts the plug-in's services of a test in place and restores the previous ones afterwards.
class services_scope {
public:
    explicit services_scope(const qel::talkpane::plugin_services& wanted)
        : saved_(qel::talkpane::services()) {
        qel::talkpane::services() = wanted;
    }
    ~services_scope() { qel::talkpane::services() = saved_; }
    services_scope(const services_scope&) = delete;
    services_scope& operator=(const services_scope&) = delete;

private:
    qel::talkpane::plugin_services saved_;
};
