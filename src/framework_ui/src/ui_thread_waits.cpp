#include "framework_ui/ui_thread_waits.h"

#include <chrono>
#include <thread>
#include <uilib/dispatcher.h>

namespace qel::kx::utility {

void serve_ui_while_waiting(module_threads& threads) {
    threads.set_waiter([](const std::function<bool()>& ended, std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        const auto step = [&] {
            if (ended() || std::chrono::steady_clock::now() >= until) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return false;
        };
        if (UiLib::Dispatcher::IsMainThread()) {
            UiLib::Dispatcher::ServeUntil(step);
        } else {
            while (!step()) {
            }
        }
        return ended();
    });
}

}  // namespace qel::kx::utility
