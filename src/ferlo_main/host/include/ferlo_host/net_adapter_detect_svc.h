#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "framework/worker_threads.h"
#include "winport/event.h"

namespace ferlo {

// Watches whether the machine has a working network and tells the host windows with
// EVT_NET_ADAPTER_CHANGED: the login event centre of every poll's result, the main event centre
// only of a network that came back while the user is offline or went away while online.
class net_adapter_detect_svc : public qel::kx::utility::WorkerThreadsEx {
public:
    // What the watcher reads and where it posts; the host's wiring is default_hooks().
    struct hooks {
        // The network check: nothing when it failed.
        std::function<std::optional<bool>()> network_alive;
        // False until the global data is bound (then nothing is polled).
        std::function<bool()> bound;
        // The signed-in user's presence when the global data can tell it.
        std::function<std::optional<int32_t>()> presence;
        // The poll interval while bound.
        std::function<std::chrono::milliseconds()> interval;
        // Posts EVT_NET_ADAPTER_CHANGED with `wparam` to the main or the login event centre.
        std::function<void(bool main_center, int32_t wparam)> post;
        // The interval before the global data is bound.
        std::chrono::milliseconds unbound_interval{std::chrono::seconds(5)};
        // Waits for one interval or until `stop` is set, whichever comes first. Empty: the real
        // wait on the stop event; tests put a clock of their own here.
        std::function<void(std::chrono::milliseconds interval, winport::Event& stop)> pause;
    };

    static hooks default_hooks();
    static net_adapter_detect_svc& instance();

    explicit net_adapter_detect_svc(hooks wiring);
    ~net_adapter_detect_svc() override;

    void run(qel::kx::utility::thread_start_info* info) override;
    void signal_stop() override;
    // One poll.
    void detect_net_adapter_connect();

private:
    hooks hooks_;
    winport::Event stop_event_{winport::Event::Reset::automatic};
};

}  // namespace ferlo
