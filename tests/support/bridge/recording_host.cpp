/*
 * Two flows meet in this host. Modules ask it for the log, for paths and for each other, and what
 * they post reaches record() through the sink set in the constructor, which stores the event and
 * wakes the waiting tests. Paths, modules and events share lock_, which is not recursive, so
 * methods here call one another only while they do not hold it. Readers get copies of events, and
 * those copies keep the payload objects alive even after the record is cleared.
 */
#include "recording_host.h"

#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "winport/module.h"
#include "winport/profile.h"
#include "winport/utf8.h"
#include "hang_guard.h"
#include "test_folders.h"

namespace bridge_test {
namespace {

// Holds one handed-over reference of a payload object.
std::shared_ptr<qel::kx::interface_base> hold(qel::kx::interface_base* object) {
    if (!object) return nullptr;
    // The deleter calls release instead of delete, so all copies of an event share the one
    // handed-over reference, and it goes back once, when the last copy dies.
    return {object, [](qel::kx::interface_base* held) { held->release(); }};
}

// One plain path component, as the host program accepts an account's folder name.
bool is_folder_name(const std::wstring& name) {
    // An empty name or "." would make the user folder itself the account folder, and ".." would
    // lead out of it.
    if (name.empty() || name == L"." || name == L"..") return false;
    for (wchar_t c : name)
        if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

// The host program's buffer for ui_config.ini texts.
constexpr std::size_t kProfileBuffer = 255;

}  // namespace

RecordingHost::RecordingHost() {
    // The host's own reference: query_interface adds one per caller, so balanced releases still
    // leave this one.
    log_.add_ref();
    // Asks the module for one of its interfaces, whereas query_interface hands out the module
    // object itself. Both lambdas capture this, which the deleted copy operations keep valid.
    set_finder([this](void** out, const std::wstring& id, const std::wstring& name) {
        qel::kx::idll* module = find_module(id);
        return module && module->query_interface(out, name.c_str());
    });
    set_event_sink([this](int32_t type, int32_t id, intptr_t wparam, intptr_t lparam,
                          qel::kx::event_param* param) { record(type, id, wparam, lparam, param); });
}

RecordingHost::~RecordingHost() {
    // Gives the payloads back while the host is still whole, so an object that calls it from
    // release finds its members alive.
    clear_events();
}

void RecordingHost::set_path(int32_t index, std::wstring folder) {
    std::lock_guard guard(lock_);
    paths_[index] = std::move(folder);
}

// The pointer stays good after the lock is dropped, until the same index is set again; setting
// other indexes does not move a map's strings.
const wchar_t* RecordingHost::get_path(int32_t index) {
    std::lock_guard guard(lock_);
    const auto found = paths_.find(index);
    return found == paths_.end() ? nullptr : found->second.c_str();
}

bool RecordingHost::query_interface(void** out, const wchar_t* name) {
    if (!out || !name) return false;
    if (std::wstring(name) == qel::kx::interface_names::ilog) {
        log_.add_ref();
        *out = static_cast<qel::kx::ilog*>(&log_);
        return true;
    }
    qel::kx::idll* module = find_module(name);
    if (!module) return false;
    module->add_ref();
    *out = module;
    return true;
}

qel::kx::idll* RecordingHost::load_dist_module(const char* file, const std::wstring& id) {
    std::string error;
    void* library = winport::load_module(winport::detail::from_utf8(std::string(test_folders::dist("/bin/")) + file), &error);
    // A failed expectation does not leave the function: the null is carried through the next steps
    // and ends in the failure return below.
    EXPECT_NE(library, nullptr) << error;
    auto create = library ? reinterpret_cast<qel::kx::f_create_obj_t>(winport::find_symbol(library, "f_create_obj"))
                          : nullptr;
    qel::kx::idll* module = create ? create(0) : nullptr;
    qel::kx::regist_info info;
    info.main = this;
    qel::kx::regist_out out;
    if (!module || !module->on_regist(&info, &out)) {
        ADD_FAILURE() << file << " did not register";
        return nullptr;
    }
    // Added only after on_regist succeeded, so a lookup of this id during its own registration
    // does not find it yet.
    add_module(id, module);
    return module;
}

void RecordingHost::add_module(const std::wstring& id, qel::kx::idll* module) {
    std::lock_guard guard(lock_);
    modules_[id] = module;
}

qel::kx::idll* RecordingHost::find_module(const std::wstring& id) const {
    std::lock_guard guard(lock_);
    const auto found = modules_.find(id);
    return found == modules_.end() ? nullptr : found->second;
}

bool RecordingHost::set_account_dir(const wchar_t* account) {
    if (!account || !is_folder_name(account)) return false;
    const wchar_t* users = get_path(qel::kx::path_user);
    if (!users) return false;
    // With the user folder "/t/users/" and the account "u" this is "/t/users/u/", and the image
    // entry below becomes "/t/users/u/image/".
    const std::wstring folder = users + std::wstring(account) + L"/";
    const std::pair<int32_t, const wchar_t*> folders[] = {
        {qel::kx::path_account, L""},
        {qel::kx::path_account_image, L"image/"},
        {qel::kx::path_account_audio, L"audio/"},
        {qel::kx::path_account_video, L"video/"},
        {qel::kx::path_account_visualize, L"visualize/"},
        {qel::kx::path_account_busi_image, L"busi_image/"},
    };
    for (const auto& [index, sub] : folders) {
        // The path is set before its folder is made, so after a false return the paths up to and
        // including the failing one already name the new account.
        set_path(index, folder + sub);
        std::error_code failed;
        std::filesystem::create_directories(folder + sub, failed);
        // A folder that already exists is no error, so the same account can be set again.
        if (failed) return false;
    }
    return true;
}

// Takes lock_ itself, and gives an empty name while the data folder is not set.
std::wstring RecordingHost::ui_config_file() const {
    std::lock_guard guard(lock_);
    const auto found = paths_.find(qel::kx::path_data);
    return found == paths_.end() ? std::wstring() : found->second + L"ui_config.ini";
}

int32_t RecordingHost::get_ui_config_int(const wchar_t* section, const wchar_t* key, int32_t fallback) {
    return winport::get_profile_int(section ? section : L"", key ? key : L"", fallback, ui_config_file());
}

std::wstring RecordingHost::get_ui_config_string(const wchar_t* section, const wchar_t* key,
                                                 const wchar_t* fallback) {
    return winport::get_profile_string(section ? section : L"", key ? key : L"", fallback ? fallback : L"",
                                       ui_config_file(), kProfileBuffer);
}

void RecordingHost::record(int32_t type, int32_t id, intptr_t wparam, intptr_t lparam,
                           qel::kx::event_param* param) {
    HostEvent event{type, id, wparam, lparam, nullptr, nullptr, nullptr, nullptr, nullptr};
    if (param) {
        // Copied as a bare pointer that owns nothing: its value can be tested later, but the
        // record does not keep alive what it points to.
        event.data = param->data;
        event.obj1 = hold(param->obj1);
        event.obj2 = hold(param->obj2);
        event.shared1 = param->shared1;
        event.shared2 = param->shared2;
    }
    {
        std::lock_guard guard(lock_);
        events_.push_back(std::move(event));
    }
    // Wakes all waiters, since each may wait for another id, and does so after the lock is dropped
    // so that they can take it at once.
    arrived_.notify_all();
}

std::vector<HostEvent> RecordingHost::events() const {
    std::lock_guard guard(lock_);
    return events_;
}

std::vector<HostEvent> RecordingHost::events(int32_t id) const {
    std::vector<HostEvent> found;
    // The loop runs over the copy events() returned, so moving out of it leaves the record
    // untouched.
    for (auto& event : events())
        if (event.id == id) found.push_back(std::move(event));
    return found;
}

std::optional<HostEvent> RecordingHost::wait_for_event(int32_t id,
                                                       const std::function<bool(const HostEvent&)>& match,
                                                       std::chrono::milliseconds limit) const {
    std::unique_lock guard(lock_);
    std::optional<HostEvent> found;
    // Each wake scans the record from its start, so an event that came before the call counts too;
    // clear the record first to wait for a fresh one. `match` runs with lock_ held and must not
    // call back into this host's events or paths, which would deadlock.
    arrived_.wait_for(guard, hang_guard::limit(limit), [&] {
        for (const auto& event : events_)
            if (event.id == id && (!match || match(event))) {
                found = event;
                return true;
            }
        return false;
    });
    return found;
}

void RecordingHost::clear_events() {
    // Declared outside the locked block so that the payloads are released after the lock is
    // dropped; a release that posts an event or asks for a path would otherwise deadlock.
    std::vector<HostEvent> dropped;
    {
        std::lock_guard guard(lock_);
        dropped.swap(events_);
    }
}

bool RecordingHost::wait_for_line(const std::wstring& part, std::chrono::milliseconds limit) {
    // The log has its own lock and signals nobody, so this polls instead of waiting on arrived_.
    return hang_guard::poll_until([&] { return log_.count(part) != 0; }, limit);
}

}  // namespace bridge_test
