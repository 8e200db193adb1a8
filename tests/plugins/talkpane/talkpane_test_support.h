#pragma once

#include <atomic>
#include <string>

#include "framework/received_names.h"
#include "framework/text.h"
#include "idle_im.h"
#include "interface/istr.h"
#include "talkpane/file_upload_utils.h"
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

// The media folder's name of the copy of a downloaded address.
inline std::string media_copy_name(const std::wstring& address) {
    return qel::kx::utility::wide_to_utf8(qel::kx::utility::address_copy_name(address));
}

// Starts a test's loopback HTTP side on a free port of its own and has the plug-in read its
// upload addresses afresh at the next upload (it keeps them once read). A port kept from an
// earlier test could meanwhile be taken by any other process's connection.
template <class Peer>
uint16_t start_upload_peer(Peer& peer) {
    const uint16_t got = peer.start();
    qel::talkpane::file_upload_utils::forget_service_addresses();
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
