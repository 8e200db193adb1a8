#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qel::kx::utility {

// What a keeper's cancellers are registered with, by the keeper and by code of any module running
// on its threads. Shared, so a thread the end left running still reaches it after the keeper is
// gone: a canceller added then, or by a thread an end left running, runs at once.
class keeper_registry {
public:
    virtual ~keeper_registry() = default;
    // `module_code`: an address in the module whose code registers it, `client_code` one in the
    // module whose object it cancels (or null): both stay mapped when the end leaves a thread
    // running, as the thread may be in either.
    virtual uint64_t add_canceller(std::function<void()> cancel, const void* module_code, const void* client_code) = 0;
    virtual void remove_canceller(uint64_t key) = 0;
};
using keeper_token = std::shared_ptr<keeper_registry>;

// The threads a module starts for work of its own (downloads, requests, decoding): their code is
// the module's, so they end before the module goes. Each module keeps its threads in one of these;
// the module's end cancels their work (the cancellers their transfers registered) and waits for
// them within a bound, so no peer's slow server holds the client's quit.
class module_threads {
public:
    static constexpr std::chrono::milliseconds default_end_limit{5000};
    // Waits until `ended` holds or `limit` has passed; true when it holds. The default waits on
    // the object's own signal; a module whose workers hand events to the toolkit's thread puts in
    // one that serves the toolkit's queue meanwhile.
    using waiter = std::function<bool(const std::function<bool()>& ended, std::chrono::milliseconds limit)>;

    module_threads() = default;
    module_threads(const module_threads&) = delete;
    module_threads& operator=(const module_threads&) = delete;
    ~module_threads();

    // Runs `work` on a thread of its own; threads that ended by now are joined here. While it
    // runs, `thread_keeper_or` on that thread gives this keeper, in whichever module it is asked.
    // False when no thread could be started (nothing runs then).
    bool start(std::function<void()> work);
    keeper_token token() const { return state_; }
    // An action that makes running work end early (an HTTP client's `cancel`); run by `end_all`
    // under the object's lock (so it must neither start nor end threads of this object), and at
    // once when added during one. The key removes it again.
    uint64_t add_canceller(std::function<void()> cancel);
    void remove_canceller(uint64_t key);
    // Waits, without cancelling, for every thread started so far and joins it: for a caller that
    // needs the work done (its results stored).
    void join_all();
    // Runs every canceller, as `end_all` does, then waits without a bound for every thread and
    // joins it: for an owner whose threads' work runs into the owner itself (a timer's callback).
    void cancel_and_join_all();
    // Runs every canceller, then waits at most the end limit for every thread started before the
    // call: those that ended are joined. Any other is left running, and the module holding this
    // code stays mapped for the rest of the process rather than vanish under it. True when all
    // ended.
    bool end_all();
    void set_end_limit(std::chrono::milliseconds limit);
    void set_waiter(waiter wait);

private:
    struct shared_state final : keeper_registry {
        std::mutex mutex;
        std::condition_variable changed;
        std::map<uint64_t, std::function<void()>> cancellers;
        uint64_t next_key = 1;
        bool ending = false;  // within end_all: a canceller added now runs at once
        bool gone = false;    // the keeper is destroyed: so does one added now
        std::vector<std::thread::id> left;  // threads an end left running: so does one they add
        std::vector<const void*> modules;  // whose code registered cancellers

        uint64_t add_canceller(std::function<void()> cancel, const void* module_code, const void* client_code) override;
        void remove_canceller(uint64_t key) override;
    };
    struct worker {
        std::shared_ptr<bool> ended = std::make_shared<bool>(false);  // under the state's mutex
        std::thread thread;
    };

    // Marks the end begun (a canceller added now runs at once) and runs every canceller.
    void begin_end();
    // With the state's mutex held: the ended threads taken out of the list.
    std::list<worker> take_ended();
    bool all_ended();
    bool wait_ended(std::chrono::milliseconds limit);

    // Shared with the threads, which may outlive a wait that gave up on them.
    const std::shared_ptr<shared_state> state_ = std::make_shared<shared_state>();
    std::list<worker> workers_;
    std::chrono::milliseconds end_limit_ = default_end_limit;
    waiter waiter_;
};

// The keeper of the thread this runs on when a keeper started it, whichever module's code asks
// (a download the viewer's job runs in the chat plug-in's code is cancelled by the viewer's end);
// else `own`, the asking module's keeper.
keeper_token thread_keeper_or(const module_threads& own);
// Registers `cancel` with `keeper`, naming the calling module's code and `client_code`.
uint64_t add_canceller_to(keeper_registry& keeper, std::function<void()> cancel, const void* client_code = nullptr);

// One reference of another module's client object (anything with `cancel` and `release`, as the
// HTTP component's clients) for a worker's transfers: the end of the keeper of the thread that
// makes it (`thread_keeper_or`) cancels it while it is held, and so does a canceller added after
// that keeper is gone; released with the holder.
template <class Client>
class cancelled_at_end {
public:
    cancelled_at_end(const module_threads& own, Client* client) : cancelled_at_end(thread_keeper_or(own), client) {}
    cancelled_at_end(keeper_token keeper, Client* client) : keeper_(std::move(keeper)), client_(client) {
        // The object's table of functions lies in the module whose code its transfer runs.
        if (client_ && keeper_)
            key_ = add_canceller_to(*keeper_, [client] { client->cancel(); }, *reinterpret_cast<const void* const*>(client));
    }
    ~cancelled_at_end() {
        if (!client_) return;
        if (keeper_) keeper_->remove_canceller(key_);
        client_->release();
    }
    cancelled_at_end(const cancelled_at_end&) = delete;
    cancelled_at_end& operator=(const cancelled_at_end&) = delete;

    explicit operator bool() const { return client_ != nullptr; }
    Client* operator->() const { return client_; }
    Client* get() const { return client_; }

private:
    keeper_token keeper_;
    Client* client_;
    uint64_t key_ = 0;
};

}  // namespace qel::kx::utility
