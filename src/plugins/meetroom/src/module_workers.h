#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qel::kx {
class imain;
}
namespace qel::curl {
class http_client_interface;
}

namespace qel::meetroom {

// The threads the plug-in starts for work that ends by itself (a camera request, a snapshot
// download): their code is the module's, so they are ended before the module goes. Their HTTP
// transfers run on clients made through `http_client`, which the end cancels.
class module_workers {
public:
    static constexpr std::chrono::milliseconds default_end_limit{5000};

    module_workers() = default;
    module_workers(const module_workers&) = delete;
    module_workers& operator=(const module_workers&) = delete;
    ~module_workers() { end_all(); }

    // Runs `work` on a thread of its own; threads that ended by now are joined here.
    void start(std::function<void()> work);
    // Cancels the transfers of every worker's client, then waits at most the end limit for every
    // thread started before the call: those that ended are joined, any other is left running
    // (detached). True when all ended.
    bool end_all();
    void set_end_limit(std::chrono::milliseconds limit);

    // A new client of the HTTP component (the host's "idll.httpwrap.dll") for a worker's
    // transfers, cancelled by `end_all`; empty without the component.
    class http_client {
    public:
        http_client(module_workers& workers, kx::imain* host);
        ~http_client();
        http_client(const http_client&) = delete;
        http_client& operator=(const http_client&) = delete;

        explicit operator bool() const { return client_ != nullptr; }
        curl::http_client_interface* operator->() const { return client_; }

    private:
        module_workers& workers_;
        curl::http_client_interface* client_ = nullptr;
    };

private:
    struct shared_state {
        std::mutex mutex;
        std::condition_variable changed;
    };
    struct worker {
        std::shared_ptr<bool> ended = std::make_shared<bool>(false);  // under the state's mutex
        std::thread thread;
    };

    // With the state's mutex held: the ended threads taken out of the list.
    std::list<worker> take_ended();

    // Shared with the threads, which may outlive a wait that gave up on them.
    const std::shared_ptr<shared_state> state_ = std::make_shared<shared_state>();
    std::list<worker> workers_;
    std::vector<curl::http_client_interface*> clients_;  // one reference each, held by its http_client
    bool ending_ = false;  // within end_all: a client made now is cancelled at once
    std::chrono::milliseconds end_limit_ = default_end_limit;
};

// The plug-in's workers.
module_workers& meetroom_workers();

}  // namespace qel::meetroom
