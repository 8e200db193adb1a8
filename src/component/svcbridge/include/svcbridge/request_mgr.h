#pragma once

// The bridge's table of pending SDK requests: request id -> the request's name and a copy of
// the operation's arguments, which the result handlers read back. It refuses to start a request
// equal to one still open, keeps calls of the retry names so a retry thread can issue them again
// after a failure, and counts the login's sub-requests (diagnostics only).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "svcbridge/param_value.h"
#include "svcbridge/request_param.h"
#include "winport/clock.h"

namespace qel::pub {

// One call kept for retrying: `call` issues the same SDK request again and returns its id;
// `params` are the operation's arguments followed by the handler.
struct RetryEntry {
    std::string name;
    std::function<std::uint32_t()> call;
    ParamList params;
    std::optional<winport::Clock::steady_time> due;
    std::uint8_t retries = 0;
};

class RequestMgr {
public:
    RequestMgr() = default;
    // Stops the retry thread (waits for it) before anything else goes.
    virtual ~RequestMgr();
    RequestMgr(const RequestMgr&) = delete;
    RequestMgr& operator=(const RequestMgr&) = delete;

    // The id of an open request with the same name and equal arguments (logged), else 0.
    template <class... Args>
    std::uint32_t FindExists(const std::string& name, const Args&... args) {
        return FindExistsList(name, MakeParamList(args...));
    }
    std::uint32_t FindExistsList(const std::string& name, const ParamList& params);

    // Files `id` (also 0) with a copy of the arguments, replacing an earlier filing of the id.
    void AddRequest(std::uint32_t id, ParamList params, std::string name);

    // Keeps the call for retrying when `name` is a retry name and no equal entry is kept.
    template <class Function, class Handler, class... Args>
    void AddRetry(const std::string& name, Function function, Handler handler, const Args&... args) {
        if (!IsRetryName(name)) return;
        RetryEntry entry{
            name, [=] { return function(args..., handler); }, MakeParamList(args..., handler), {}, 0};
        KeepRetry(std::move(entry));
    }

    // The common request pattern of every asynchronous facade operation: duplicate check, the
    // SDK call outside every lock, retry offer, filing of the returned id; the id. The offer comes
    // first so that an answer finding the filed request finds its kept entry too; an answer that
    // comes before the filing (even inside the call) is held for it and applied by it.
    template <class Function, class Handler, class... Args>
    std::uint32_t DoRequest(Function function, const std::string& name, Handler handler,
                            const Args&... args) {
        if (const auto open = FindExists(name, args...)) return open;
        BeginFiling();
        const std::uint32_t id = function(args..., handler);
        AddRetry(name, function, handler, args...);
        ApplyHeldAnswer(FileRequest(id, MakeParamList(args...), name));
        return id;
    }

    // For the answer of `id`, which was not filed within the filing wait: the record if it has
    // been filed since; else null, and the outcome is held for the filing of `id` while a filing
    // is under way (an answer no filing takes is let go when none is).
    std::shared_ptr<RequestParam> HoldAnswer(std::uint32_t id, bool succeeded);

    // The record of `id`, waiting up to the filing wait (100 ms) for it to be filed (an SDK may
    // answer before the facade has filed the id); null when it is not filed by then.
    std::shared_ptr<RequestParam> GetRequest(std::uint32_t id);
    void set_filing_wait(std::chrono::milliseconds wait) { filingWait_ = wait; }
    // The record of `id` as filed now, without waiting; null when it is not filed.
    std::shared_ptr<RequestParam> FiledRequest(std::uint32_t id);
    // Closes a completed request: uncounts a login sub-request and drops the id.
    void RemoveRequest(std::uint32_t id);

    // After a success: drops the kept entry of the request.
    void RemoveRetry(const std::shared_ptr<RequestParam>& request);
    // After a failure: schedules the kept entry of the request (or drops it after three retries).
    void ScheduleRetry(const std::shared_ptr<RequestParam>& request);
    // Closes the manager for the module's shutdown: clears the running flag and waits for the
    // retry thread to end; until Reopen no retry thread starts and no kept entry is issued, so
    // nothing calls the SDK after it has shut down.
    void StopRetryThread();
    // Opens the manager again for a new module object, which keeps none of the earlier one's
    // failed requests: their callers and their SDK have gone.
    void Reopen();
    bool IsRetryRunning() const { return running_; }
    // The kept entries as they are now (a copy).
    std::list<RetryEntry> RetryEntries() const;
    // How long the retry thread waits between rounds (500 ms; tests shorten it).
    void SetRetryRound(std::chrono::milliseconds round) { round_ = round; }
    // How many waits between rounds the retry thread has begun: once two more have begun than
    // at a given moment, a whole round has run after it.
    std::uint64_t RetryWaits() const { return waits_; }

    std::uint32_t AddLoginCompleteCount(std::uint32_t id);
    std::uint32_t SubLoginCompleteCount(std::uint32_t id);

    static bool IsRetryName(const std::string& name);
    static bool IsCheckedName(const std::string& name);
    static bool CompareParams(const ParamList& left, const ParamList& right) {
        return ParamListsEqual(left, right);
    }
    // Writes `text` as one line at the bridge's error level.
    static void LogError(const std::string& text);

private:
    struct LoginCount {
        std::uint32_t count = 0;
        std::uint32_t remaining = 0;
    };

    // An answer held for a filing: the request it completed and whether it succeeded.
    struct HeldAnswer {
        std::shared_ptr<RequestParam> request;
        bool succeeded = false;
    };

    // Opens a filing: answers not yet filed are held until it ends.
    void BeginFiling();
    // Ends the filing begun for `id`: files it, or, when its answer is already held, returns that
    // answer instead (applied by the caller outside the retry lock).
    std::optional<HeldAnswer> FileRequest(std::uint32_t id, ParamList params, std::string name);
    // Drops the kept entry after a success, schedules it after a failure.
    void ApplyHeldAnswer(const std::optional<HeldAnswer>& answer);
    void KeepRetry(RetryEntry entry);
    std::uint32_t AddLoginCompleteCountLocked(std::uint32_t id);
    void StartRetryThread();
    // Clears the running flag and wakes the thread, which then ends.
    void EndRetryThread();
    void RetryLoop();
    void IssueDueEntries();

    std::atomic<std::uint32_t> total_{0};
    std::unordered_map<std::uint32_t, std::shared_ptr<RequestParam>> requests_;
    std::unordered_map<std::string, LoginCount> loginCounts_;
    std::mutex requestLock_;
    // Under the request lock: filings under way, and the outcomes of answers they may yet file.
    std::uint32_t filings_ = 0;
    std::unordered_map<std::uint32_t, bool> heldAnswers_;
    std::list<RetryEntry> retries_;
    mutable std::mutex retryLock_;
    std::atomic<bool> running_{false};
    // Set by StopRetryThread, cleared by Reopen; changed under the thread lock.
    std::atomic<bool> closed_{false};
    std::thread thread_;
    std::condition_variable filed_;
    std::chrono::milliseconds filingWait_{100};
    // Guards the thread object: starting and stopping, never held with the retry lock.
    std::mutex threadLock_;
    std::mutex wakeLock_;
    std::condition_variable wake_;
    std::atomic<std::chrono::milliseconds> round_{std::chrono::milliseconds(500)};
    std::atomic<std::uint64_t> waits_{0};
};

// The bridge's one manager, alive as long as the library is loaded.
RequestMgr& requestMgr();

}  // namespace qel::pub
