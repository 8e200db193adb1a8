/*
 * Keeps sent requests by id until they are removed, and sends failed ones again from a background
 * thread if their name is in the retry table. A sender calls BeginFiling before the send and
 * FileRequest after it, because the answer can arrive before the id is filed; HoldAnswer remembers
 * such an early answer. A retry entry is stored by KeepRetry, gets its due time from ScheduleRetry
 * and is sent again by IssueDueEntries. requestLock_ guards the requests, held answers and login
 * counts, retryLock_ the retry entries, and threadLock_ the starting and stopping of the thread.
 */
#include "svcbridge/request_mgr.h"

#include <array>
#include <string_view>

#include "framework/text.h"
#include "interface/log_interface.h"

namespace qel::pub {

namespace {

using namespace std::chrono_literals;

struct RetryName {
    std::string_view name;
    std::array<std::uint8_t, 3> delays;  // seconds before the first, second and third retry
};

// By the names the facades file their requests under, so that those requests are kept and retried.
constexpr std::array<RetryName, 5> kRetryNames = {{
    {"parlo::service::EnterpriseService::GetUserEnters", {3, 3, 3}},
    {"parlo::service::EnterpriseService::DownloadEnterFile", {10, 20, 30}},
    {"parlo::service::Group::GetUserGroups", {3, 3, 3}},
    {"parlo::service::User::GetUserInfo", {3, 3, 3}},
    {"parlo::service::Config::GetConfigs", {3, 3, 3}},
}};

constexpr std::array<std::string_view, 1> kSubLoginNames = {"parlo::service::Config::GetConfigs"};

// Must not exceed the length of RetryName::delays, because an entry's retry count, 0 to 2, is the
// index into that array.
constexpr std::uint8_t kMaxRetries = 3;

const RetryName* retryName(const std::string& name) {
    for (const auto& row : kRetryNames)
        if (row.name == name) return &row;
    return nullptr;
}

bool isSubLoginName(const std::string& name) {
    for (const auto row : kSubLoginNames)
        if (row == name) return true;
    return false;
}

std::wstring wide(const std::string& text) {
    return kx::utility::utf8_to_wide(text);
}

// A kept entry belongs to a completed request when the names are equal and its arguments (the
// handler it keeps last left out) equal the request's.
bool belongsTo(const RetryEntry& entry, const RequestParam& request) {
    // The test for empty parameters also protects the next line, where end() - 1 needs at least
    // one element.
    if (entry.name != request.name || entry.params.empty()) return false;
    const ParamList arguments(entry.params.begin(), entry.params.end() - 1);
    return ParamListsEqual(arguments, request.params);
}

}  // namespace

// The thread uses this object's members, and destroying a std::thread that is still joinable ends
// the program, so it is joined first.
RequestMgr::~RequestMgr() {
    StopRetryThread();
}

bool RequestMgr::IsRetryName(const std::string& name) {
    return retryName(name) != nullptr;
}

bool RequestMgr::IsCheckedName(const std::string&) {
    // No request name is exempt from the duplicate check.
    return true;
}

void RequestMgr::LogError(const std::string& text) {
    QEL_LOG_ERROR(L"%ls", wide(text).c_str());
}

// Returns the id of an equal request that is still filed, or 0 when there is none, so 0 cannot
// serve as the id of a real request.
std::uint32_t RequestMgr::FindExistsList(const std::string& name, const ParamList& params) {
    if (!IsCheckedName(name)) return 0;
    std::lock_guard lock(requestLock_);
    for (const auto& [id, request] : requests_) {
        if (request->params.size() != params.size() || request->name != name) continue;
        if (!ParamListsEqual(request->params, params)) continue;
        QEL_LOG_ERROR(L"%ls already exists in the request list. reqid: %u", wide(name).c_str(), id);
        return id;
    }
    return 0;
}

void RequestMgr::AddRequest(std::uint32_t id, ParamList params, std::string name) {
    auto request = std::make_shared<RequestParam>();
    request->params = std::move(params);
    request->name = std::move(name);
    std::lock_guard lock(requestLock_);
    requests_[id] = std::move(request);
    filed_.notify_all();
    // Has to follow the insertion, since the count finds the request's name through its id.
    AddLoginCompleteCountLocked(id);
}

// While the number of open filings is above 0, HoldAnswer remembers answers to ids it does not
// know. Each call needs one FileRequest after it, or the held answers are not cleared.
void RequestMgr::BeginFiling() {
    std::lock_guard lock(requestLock_);
    ++filings_;
}

std::optional<RequestMgr::HeldAnswer> RequestMgr::FileRequest(std::uint32_t id, ParamList params,
                                                              std::string name) {
    auto request = std::make_shared<RequestParam>();
    request->params = std::move(params);
    request->name = std::move(name);
    std::optional<HeldAnswer> answer;
    std::lock_guard lock(requestLock_);
    // The answer has overtaken the filing. The request is then neither stored nor counted, as its
    // answer will not come a second time to remove it; the caller passes the returned value to
    // ApplyHeldAnswer.
    if (const auto held = heldAnswers_.find(id); held != heldAnswers_.end()) {
        answer = HeldAnswer{std::move(request), held->second};
        heldAnswers_.erase(held);
    } else {
        requests_[id] = std::move(request);
        filed_.notify_all();
        AddLoginCompleteCountLocked(id);
    }
    // With no filing open, the answers left over match no request that is still to be filed. With
    // ids 7 and 8 open and 8 already answered, filing 7 lowers the number to 1 and keeps the
    // answer for 8.
    if (--filings_ == 0) heldAnswers_.clear();
    return answer;
}

void RequestMgr::ApplyHeldAnswer(const std::optional<HeldAnswer>& answer) {
    if (!answer) return;
    if (answer->succeeded)
        RemoveRetry(answer->request);
    else
        ScheduleRetry(answer->request);
}

// Looking up the request and holding the answer happen under one lock, so FileRequest cannot file
// the id between the two steps. Null means that the request is not filed, whether or not its
// answer was held.
std::shared_ptr<RequestParam> RequestMgr::HoldAnswer(std::uint32_t id, bool succeeded) {
    std::lock_guard lock(requestLock_);
    if (const auto at = requests_.find(id); at != requests_.end()) return at->second;
    if (filings_ > 0) heldAnswers_[id] = succeeded;
    return nullptr;
}

std::uint32_t RequestMgr::AddLoginCompleteCount(std::uint32_t id) {
    std::lock_guard lock(requestLock_);
    return AddLoginCompleteCountLocked(id);
}

std::uint32_t RequestMgr::AddLoginCompleteCountLocked(std::uint32_t id) {
    const auto found = requests_.find(id);
    if (found == requests_.end() || !isSubLoginName(found->second->name)) return total_;
    auto& row = loginCounts_[found->second->name];
    ++row.count;
    ++row.remaining;
    return ++total_;
}

// A result of 0 tells the caller that the last counted request has finished. Requests that are not
// counted therefore return 1, as does a total that is already 0. With two GetConfigs requests
// filed, the first call returns 1 and the second 0.
std::uint32_t RequestMgr::SubLoginCompleteCount(std::uint32_t id) {
    std::lock_guard lock(requestLock_);
    const auto found = requests_.find(id);
    if (found == requests_.end() || !isSubLoginName(found->second->name)) return 1;
    const std::string& name = found->second->name;
    if (total_ == 0) {
        QEL_LOG_INFO(L"SubLoginCompleteCount %ls == 0 err", wide(name).c_str());
        return 1;
    }
    auto& row = loginCounts_[name];
    --total_;
    if (row.remaining > 0) --row.remaining;
    QEL_LOG_INFO(L"SubLoginCompleteCount %ls -- sub total=%u, count=%u, remaining=%u", wide(name).c_str(),
                 total_.load(), row.count, row.remaining);
    return total_;
}

std::shared_ptr<RequestParam> RequestMgr::GetRequest(std::uint32_t id) {
    std::unique_lock lock(requestLock_);
    std::shared_ptr<RequestParam> found;
    // Waits up to filingWait_ for an id that is not filed yet. The wait gives up the lock, so that
    // the sending thread can file the request and wake this one; after the time is up the result
    // is null.
    filed_.wait_for(lock, filingWait_, [&] {
        const auto at = requests_.find(id);
        if (at != requests_.end()) found = at->second;
        return found != nullptr;
    });
    return found;
}

std::shared_ptr<RequestParam> RequestMgr::FiledRequest(std::uint32_t id) {
    std::lock_guard lock(requestLock_);
    const auto at = requests_.find(id);
    return at == requests_.end() ? nullptr : at->second;
}

void RequestMgr::RemoveRequest(std::uint32_t id) {
    // Comes before the erase because the count needs the name stored in the request, and before
    // the lock because it takes requestLock_ itself.
    SubLoginCompleteCount(id);
    std::lock_guard lock(requestLock_);
    requests_.erase(id);
}

void RequestMgr::KeepRetry(RetryEntry entry) {
    std::lock_guard lock(retryLock_);
    // An equal entry stays as it is, with its retry count and due time, and the new one is
    // dropped. The comparison includes the handler at the end of the parameters.
    for (const auto& kept : retries_)
        if (kept.name == entry.name && ParamListsEqual(kept.params, entry.params)) return;
    retries_.push_back(std::move(entry));
}

std::list<RetryEntry> RequestMgr::RetryEntries() const {
    std::lock_guard lock(retryLock_);
    return retries_;
}

void RequestMgr::RemoveRetry(const std::shared_ptr<RequestParam>& request) {
    if (!request || !IsRetryName(request->name)) return;
    std::lock_guard lock(retryLock_);
    for (auto entry = retries_.begin(); entry != retries_.end(); ++entry) {
        if (!belongsTo(*entry, *request)) continue;
        retries_.erase(entry);
        return;
    }
}

// Called for a failed request. An entry for DownloadEnterFile becomes due after 10 seconds at the
// first failure, 20 at the second and 30 at the third; the fourth finds three retries used up and
// removes the entry.
void RequestMgr::ScheduleRetry(const std::shared_ptr<RequestParam>& request) {
    if (!request) return;
    bool start = false;
    {
        std::lock_guard lock(retryLock_);
        if (retries_.empty()) return;
        auto entry = retries_.begin();
        while (entry != retries_.end() && !belongsTo(*entry, *request)) ++entry;
        if (entry == retries_.end()) {
            // The failed request has no entry of its own, but the list is not empty, so the thread
            // is still made to run for the others.
            start = true;
        } else if (entry->retries < kMaxRetries) {
            const RetryName* row = retryName(entry->name);
            if (row == nullptr) {
                QEL_LOG_ERROR(L"fatal error. %ls not exsit in RetryNames", wide(entry->name).c_str());
                return;
            }
            const std::uint8_t delay = row->delays[entry->retries];
            if (delay == 0) {
                QEL_LOG_ERROR(L"retry delay sec is 0");
                return;
            }
            entry->due = winport::clock().steady_now() + std::chrono::seconds(delay);
            ++entry->retries;
            start = true;
        } else {
            retries_.erase(entry);
            // Only signals the thread and does not join it, since the thread may be waiting for
            // the retry lock held here.
            if (retries_.empty()) EndRetryThread();
        }
    }
    // Outside the retry lock: starting may wait for an earlier thread, which takes that lock.
    if (start) StartRetryThread();
}

void RequestMgr::StartRetryThread() {
    std::lock_guard guard(threadLock_);
    if (running_ || closed_) return;
    // A thread ended by EndRetryThread is still joinable, and assigning a new std::thread over it
    // would end the program.
    if (thread_.joinable()) thread_.join();
    // Set before the thread exists, otherwise RetryLoop could see false and leave at once.
    running_ = true;
    thread_ = std::thread([this] { RetryLoop(); });
}

void RequestMgr::EndRetryThread() {
    {
        // Changing the flag under the lock of the wait keeps the loop from missing the wake-up
        // between its test and its sleep.
        std::lock_guard wake(wakeLock_);
        running_ = false;
    }
    wake_.notify_all();
}

void RequestMgr::StopRetryThread() {
    std::lock_guard guard(threadLock_);
    // Keeps a later ScheduleRetry from starting the thread again until Reopen is called.
    closed_ = true;
    EndRetryThread();
    if (thread_.joinable()) thread_.join();
}

void RequestMgr::Reopen() {
    {
        std::lock_guard lock(retryLock_);
        // Entries kept from before the stop are not sent again. The thread is not started here;
        // the next ScheduleRetry does that.
        retries_.clear();
    }
    std::lock_guard guard(threadLock_);
    closed_ = false;
}

void RequestMgr::RetryLoop() {
    while (running_) {
        {
            std::unique_lock wait(wakeLock_);
            ++waits_;
            wake_.wait_for(wait, round_.load(), [this] { return !running_; });
        }
        if (!running_) return;
        IssueDueEntries();
    }
}

void RequestMgr::IssueDueEntries() {
    std::list<std::optional<HeldAnswer>> answers;
    {
        std::lock_guard lock(retryLock_);
        if (closed_) return;
        const auto now = winport::clock().steady_now();
        for (auto& entry : retries_) {
            // An entry has a due time only between a failure and its next sending. It is reset
            // below, so one failure leads to one more request.
            if (!entry.due || *entry.due > now) continue;
            BeginFiling();
            const std::uint32_t id = entry.call();
            // Leaves out the handler, so that the new request matches its entry in belongsTo
            // again. The list is not empty here, because only entries matched by belongsTo get a
            // due time.
            ParamList arguments(entry.params.begin(), entry.params.end() - 1);
            answers.push_back(FileRequest(id, std::move(arguments), entry.name));
            entry.due.reset();
            QEL_LOG_INFO(L"%ls retry for the %d", wide(entry.name).c_str(), static_cast<int>(entry.retries));
        }
    }
    // An answer that came before its filing reschedules or drops its entry, which takes the lock.
    for (const auto& answer : answers) ApplyHeldAnswer(answer);
}

RequestMgr& requestMgr() {
    static RequestMgr manager;
    return manager;
}

}  // namespace qel::pub
