#include "ferlo_host/net_adapter_detect_svc.h"

#include "ferlo_core/event_centers.h"
#include "ferlo_host/global_data_view.h"
#include "ferlo_host/host_events.h"
#include "ferlo_host/main_object.h"
#include "interface/log_interface.h"
#include "winport/network.h"

namespace ferlo {

namespace {

constexpr int32_t presence_offline = 4;

}  // namespace

net_adapter_detect_svc::hooks net_adapter_detect_svc::default_hooks() {
    hooks wiring;
    wiring.network_alive = [] { return winport::is_network_alive(); };
    wiring.bound = [] {
        main_object* main = main_object::instance();
        return main && global_data_bound(*main);
    };
    wiring.presence = []() -> std::optional<int32_t> {
        main_object* main = main_object::instance();
        return main ? my_presence(*main) : std::nullopt;
    };
    wiring.interval = [] {
        main_object* main = main_object::instance();
        return std::chrono::milliseconds(std::chrono::seconds(main ? net_detect_seconds(*main) : 5));
    };
    wiring.post = [](bool main_center, int32_t wparam) {
        UiLib::EventCenter& center = main_center ? get_main_event_center() : get_login_event_center();
        center.PostEvent(ferlo::EVT_NET_ADAPTER_CHANGED, static_cast<uintptr_t>(wparam), 0, nullptr);
    };
    return wiring;
}

net_adapter_detect_svc& net_adapter_detect_svc::instance() {
    static net_adapter_detect_svc watcher(default_hooks());
    return watcher;
}

net_adapter_detect_svc::net_adapter_detect_svc(hooks wiring) : hooks_(std::move(wiring)) {}

net_adapter_detect_svc::~net_adapter_detect_svc() {
    stop();
}

void net_adapter_detect_svc::run(qel::kx::utility::thread_start_info*) {
    while (!stopping()) {
        const bool bound = hooks_.bound();
        if (bound) detect_net_adapter_connect();
        const std::chrono::milliseconds interval = bound ? hooks_.interval() : hooks_.unbound_interval;
        if (hooks_.pause)
            hooks_.pause(interval, stop_event_);
        else
            stop_event_.wait_for(interval);
    }
}

void net_adapter_detect_svc::signal_stop() {
    WorkerThreadsEx::signal_stop();
    stop_event_.set();
}

void net_adapter_detect_svc::detect_net_adapter_connect() {
    const std::optional<bool> alive = hooks_.network_alive();
    if (!alive) {
        QEL_LOG_DEBUG(L"net_adapter_detect_svc::detect_net_adapter_connect(): detect failed!");
        return;
    }
    if (const std::optional<int32_t> presence = hooks_.presence()) {
        if (*alive && *presence == presence_offline) hooks_.post(true, 1);
        if (!*alive && *presence < presence_offline) hooks_.post(true, 0);
    }
    hooks_.post(false, *alive ? 1 : 0);
}

}  // namespace ferlo
