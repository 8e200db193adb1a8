/*
 * Loads the modules a transfer needs, makes sessions and records what their callbacks report, so
 * that the filexfer tests can start a transfer on one thread and check it on another. A test takes
 * the host and users from loaded_modules, builds its component with them and gets sessions from
 * new_session, whose callback feeds the process-wide event_record. Transfer threads add events
 * under its lock and wake the waiting test, which then reads a copy by session id. Sessions are
 * counted references: session_ptr gives up the test's own, and wait_caller_only shows when the
 * worker has dropped its one.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <dlfcn.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fake_host.h"
#include "filexfer/ifilexfer.h"
#include "hang_guard.h"
#include "interface/log_interface.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "interface/statebank_wrapper.h"
#include "line_log.h"
#include "test_folders.h"

namespace filexfer_test {

// An upper bound only: the waits return as soon as their condition holds, so a passing test does
// not pay for it.
constexpr auto wait_limit = std::chrono::seconds(20);
constexpr int32_t account_number = 73001;

// httpwrap.dll and the fake global-data component loaded as the host loads them, behind a host
// that finds them by module id; the signed-in user's number is account_number.
class loaded_modules {
public:
    loaded_modules()
        : host_([this](void** out, const std::wstring& id, const std::wstring& name) {
              qel::kx::idll* module = id == qel::kx::module_ids::httpwrap    ? httpwrap_
                                      : id == qel::kx::module_ids::statebank ? statebank_module_
                                                                             : nullptr;
              return module && module->query_interface(out, name.c_str());
          }) {
        httpwrap_library_ = dlopen(test_folders::dist("/bin/httpwrap.dll"), RTLD_NOW | RTLD_LOCAL);
        statebank_library_ = dlopen(test_folders::test_bin("/fake_statebank.dll"), RTLD_NOW | RTLD_LOCAL);
        // A constructor cannot return a failure, so it stops here and loaded() turns false;
        // fixtures must check that before using host() or users().
        if (!httpwrap_library_ || !statebank_library_) return;
        httpwrap_ = create(httpwrap_library_);
        statebank_module_ = create(statebank_library_);
        // Comes after both modules are created, because the host handed over here can find only
        // those that exist.
        if (statebank_.init(&host_)) statebank_.user_mgr.set_user_number(account_number);
    }
    ~loaded_modules() {
        // The modules' code lives in the libraries, so both are released before either library is
        // closed.
        for (qel::kx::idll* module : {httpwrap_, statebank_module_}) {
            if (module) module->release();
        }
        for (void* library : {httpwrap_library_, statebank_library_}) {
            if (library) dlclose(library);
        }
    }
    // A copy would release the modules and close the libraries a second time, and its host would
    // still look into the first object.
    loaded_modules(const loaded_modules&) = delete;
    loaded_modules& operator=(const loaded_modules&) = delete;

    bool loaded() const { return httpwrap_ && statebank_module_ && statebank_.user_mgr; }
    fake_host* host() { return &host_; }
    const qel::kx::user_mgr_holder* users() const { return &statebank_.user_mgr; }

private:
    static qel::kx::idll* create(void* library) {
        auto make = reinterpret_cast<qel::kx::f_create_obj_t>(dlsym(library, "f_create_obj"));
        // A library without the export gives null, which loaded() later reports as false.
        return make ? make(0) : nullptr;
    }

    void* httpwrap_library_ = nullptr;
    void* statebank_library_ = nullptr;
    qel::kx::idll* httpwrap_ = nullptr;
    qel::kx::idll* statebank_module_ = nullptr;
    fake_host host_;
    qel::kx::statebank_wrapper statebank_;
};

// The lines this test binary's engine logs, for the scope of a test.
class captured_log {
public:
    captured_log() : log_(new line_log) {
        log_interface::instance()->attach(log_);
        // A reference for this object's own pointer, given back by release() in the destructor.
        log_->add_ref();
    }
    ~captured_log() {
        // Detached before the release, so that the engine no longer writes to the log when this
        // reference goes.
        log_interface::instance()->detach();
        log_->release();
    }
    line_log* operator->() { return log_; }

private:
    line_log* log_;
};

// Lets unique_ptr give back a reference instead of deleting: a transfer still running may hold the
// session longer than the test does.
struct releaser {
    void operator()(qel::kx::interface_base* object) const { object->release(); }
};
using session_ptr = std::unique_ptr<qel::file_trans::isession, releaser>;

// One event as the callback saw it.
struct seen_event {
    int32_t event = 0;
    int32_t result = 0;
    uint64_t transferred = 0;
    int32_t speed = 0;
    std::chrono::steady_clock::time_point at;
};

// Every session event of the process, by session id; the callback of every test session.
class event_record {
public:
    // Sessions take a plain function pointer with no context, so the callback needs one record it
    // can reach from anywhere. Events stay for the life of the process, told apart by session id.
    static event_record& instance() {
        static event_record record;
        return record;
    }

    static int32_t callback(int32_t event, qel::file_trans::isession* session) {
        instance().add(event, session);
        return 0;
    }

    std::vector<seen_event> of(uint64_t session_id) {
        std::lock_guard guard(lock_);
        // Returns a copy, which the test can walk through while transfer threads go on adding. An
        // id not seen before gives an empty list.
        return events_[session_id];
    }
    size_t finished(uint64_t session_id) {
        std::lock_guard guard(lock_);
        return count_finished(session_id);
    }
    // Waits until the session sent `count` finished events.
    bool wait_finished(uint64_t session_id, size_t count = 1) {
        std::unique_lock guard(lock_);
        // The condition is tested under the lock before sleeping, so events that came before the
        // call count too. Returns false when wait_limit runs out.
        return changed_.wait_for(guard, wait_limit, [&] { return count_finished(session_id) >= count; });
    }
    bool wait_progress(uint64_t session_id) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, wait_limit,
                                 [&] { return events_[session_id].size() > count_finished(session_id); });
    }
    // Runs on the transfer's thread after a finished event was recorded.
    void on_finished(std::function<void(qel::file_trans::isession*)> action) {
        std::lock_guard guard(lock_);
        on_finished_ = std::move(action);
    }

private:
    // The caller must hold lock_; the mutex is not recursive, so locking it here again would
    // deadlock.
    size_t count_finished(uint64_t session_id) {
        size_t count = 0;
        for (const auto& each : events_[session_id]) count += each.event == qel::file_trans::event_finished;
        return count;
    }

    void add(int32_t event, qel::file_trans::isession* session) {
        std::function<void(qel::file_trans::isession*)> action;
        {
            std::lock_guard guard(lock_);
            events_[session->get_id()].push_back({event, session->get_result(), session->get_transferred(),
                                                  session->get_speed(), std::chrono::steady_clock::now()});
            // Copied under the lock but run after it is released: the action may start a transfer
            // or query this record, which would otherwise block on the same mutex. Waiters can
            // therefore wake before the action has run, and clearing it does not wait for one in
            // progress.
            if (event == qel::file_trans::event_finished) action = on_finished_;
        }
        changed_.notify_all();
        if (action) action(session);
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::map<uint64_t, std::vector<seen_event>> events_;
    std::function<void(qel::file_trans::isession*)> on_finished_;
};

// A new session of `component` with the test callback.
inline session_ptr new_session(qel::file_trans::ifilexfer& component, int32_t type, const std::string& url,
                               const std::string& local_path) {
    qel::file_trans::isession* session = nullptr;
    if (!component.create_session(&session)) return nullptr;
    session->set_type(type);
    // Widens char by char, which is right for ASCII addresses and paths only.
    session->set_url(std::wstring(url.begin(), url.end()).c_str());
    session->set_local_path(std::wstring(local_path.begin(), local_path.end()).c_str());
    session->set_callback(&event_record::callback);
    return session_ptr(session);
}

// The session's reference count, read without changing it.
inline int32_t reference_count(qel::file_trans::isession* session) {
    session->add_ref();
    // The pair leaves the count unchanged: one reference becomes two, and dec_ref returns the one
    // that remains. Other threads may change it right afterwards.
    return session->dec_ref();
}

// Waits until only the caller's reference is left on the session.
inline bool wait_caller_only(qel::file_trans::isession* session) {
    const auto until = std::chrono::steady_clock::now() + hang_guard::limit(wait_limit);
    // The caller must hold a reference throughout, or the session could be freed between two
    // polls.
    while (reference_count(session) != 1) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline std::string pattern_bytes(size_t size) {
    std::string bytes(size, '\0');
    // The i / 251 term keeps the 256-byte blocks from repeating: byte 0 is 0, but byte 256 is
    // (1792 + 1) & 0xff = 1. Lost or swapped blocks thus change the contents, and the same size
    // gives the same bytes.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return bytes;
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so compare with known contents to
    // prove that it exists.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string narrow(const wchar_t* text) {
    std::string out;
    // Null gives an empty string. Each character is cut to one byte, so only ASCII text survives.
    for (const wchar_t* at = text; at && *at; ++at) out += static_cast<char>(*at);
    return out;
}

}  // namespace filexfer_test
