#pragma once

// The host as the modules see it in the bridge fixture: it answers "ilog" with a log that keeps
// every line, gives the fixture tree's folders as its paths, finds the modules added to it by id
// as the host program does, makes the account folders, reads ui_config.ini of its data folder and
// records every event posted to it.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "fake_host.h"
#include "interface/event_param.h"
#include "interface/idll.h"
#include "line_log.h"

namespace bridge_test {

using namespace std::chrono_literals;

// The bound of the fixture's waits for a state: a guard against a hang only. On a machine whose
// every core is taken, a state the SDK's threads reach in milliseconds may take seconds.
inline constexpr std::chrono::milliseconds kStateLimit = 60s;

// One posted event. The payload's references, which the poster handed over, are held by the
// record and given back when the record is cleared.
struct HostEvent {
    int32_t type = 0;
    int32_t id = 0;
    intptr_t wparam = 0;
    intptr_t lparam = 0;
    std::shared_ptr<qel::kx::interface_base> obj1;
    std::shared_ptr<qel::kx::interface_base> obj2;
    std::shared_ptr<void> shared1;
    std::shared_ptr<void> shared2;
    // The payload's raw value (the presence of a login event).
    void* data = nullptr;
};

class RecordingHost : public fake_host {
public:
    RecordingHost();
    ~RecordingHost() override;
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    // A folder for `get_path` (index of qel::kx::path_index), given with its trailing "/".
    void set_path(int32_t index, std::wstring folder);
    const wchar_t* get_path(int32_t index) override;
    // "ilog", then a module id ("idll.<file>": the module object with one more reference).
    bool query_interface(void** out, const wchar_t* name) override;
    // The account's folders under the user folder (path_user), as the host program makes them.
    bool set_account_dir(const wchar_t* account) override;
    int32_t get_ui_config_int(const wchar_t* section, const wchar_t* key, int32_t fallback) override;
    std::wstring get_ui_config_string(const wchar_t* section, const wchar_t* key,
                                      const wchar_t* fallback) override;

    // A module the host finds by its id ("idll.<file>"), through query_interface and
    // query_interface_ex. The host holds no reference of its own.
    void add_module(const std::wstring& id, qel::kx::idll* module);

    // Loads `file` of the install tree's bin/ as the host program loads a module, registers it
    // with this host and adds it under `id`; null (and a test failure) when that fails. The
    // module stays loaded for the process.
    qel::kx::idll* load_dist_module(const char* file, const std::wstring& id);

    // The events in arrival order.
    std::vector<HostEvent> events() const;
    std::vector<HostEvent> events(int32_t id) const;
    // The first event `id` that `match` accepts, waiting up to `limit` for it.
    std::optional<HostEvent> wait_for_event(int32_t id,
                                            const std::function<bool(const HostEvent&)>& match = {},
                                            std::chrono::milliseconds limit = kStateLimit) const;
    void clear_events();

    line_log& log() { return log_; }
    // True once a line containing `part` was written; false after `limit`.
    bool wait_for_line(const std::wstring& part, std::chrono::milliseconds limit = kStateLimit);

private:
    void record(int32_t type, int32_t id, intptr_t wparam, intptr_t lparam, qel::kx::event_param* param);
    qel::kx::idll* find_module(const std::wstring& id) const;
    std::wstring ui_config_file() const;

    std::map<int32_t, std::wstring> paths_;
    std::map<std::wstring, qel::kx::idll*> modules_;
    line_log log_;  // lives as long as the host; never freed through release
    mutable std::mutex lock_;
    mutable std::condition_variable arrived_;
    std::vector<HostEvent> events_;
};

}  // namespace bridge_test
