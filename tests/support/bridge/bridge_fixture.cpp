/*
 * Builds a private program folder for the test process, loads the bridge module and its global
 * data from it, and takes everything down after the last test. `instance()` drives the way up: the
 * constructor starts the loopback service and writes its port into the tree, `load_modules()`
 * creates the module objects, and the bridge registers last. `shut_down()` walks the way back
 * through the same members. The waits in between read text logs, the host's for a handler's
 * outcome and the SDK's for its return, so they depend on the exact wording of those lines.
 */
#include "bridge_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <peers/loopback/enter_service.h>
#include <peers/loopback/notification_service.h>
#include <span>
#include <thread>
#include <unistd.h>

#include "hang_guard.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "plog_reader.h"
#include "table_rows.h"
#include "test_folders.h"
#include "winport/module.h"

namespace bridge_test {
namespace fs = std::filesystem;

namespace {

// The slash makes the text a prefix to which a file name can be appended directly: `<tree>/bin`
// becomes `<tree>/bin/`.
std::wstring folder_text(const fs::path& folder) {
    return folder.wstring() + L"/";
}

// A file that cannot be opened is recorded as a non-fatal test failure, so the layout goes on and
// later steps may report failures that follow from this one.
void write_file(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) ADD_FAILURE() << "cannot write " << file;
}

// Converts character by character without any encoding, so it suits plain ASCII such as the ids,
// versions and file names passed here.
std::string narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// A step must not add to the list it is run from: growing the vector would invalidate the
// iterators of this loop.
void run_in_reverse(const std::vector<std::function<void()>>& steps) {
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) (*step)();
}

// Stays null until `instance()` has finished building, which is how `use_real_global_data()`
// recognises a call that comes too late.
BridgeFixture* made_fixture = nullptr;
// Set before the first instance(), read once by the fixture's constructor.
bool wants_real_global_data = false;

// The global data as the host program registers it: the stores statebank asks for, then statebank.
struct GlobalDataModule {
    const wchar_t* file;
    const wchar_t* id;
};
// The order is relied on beyond registration: `user_db()` takes the first entry as the data module
// and `load_modules()` takes the last as statebank.
constexpr GlobalDataModule kRealGlobalData[] = {
    {qel::kx::module_files::data, qel::kx::module_ids::data},
    {qel::kx::module_files::recstore, qel::kx::module_ids::recstore},
    {qel::kx::module_files::statebank, qel::kx::module_ids::statebank},
};
// The fake goes by the real module's file name and id, so loading and registering need no separate
// path for it.
constexpr GlobalDataModule kFakeGlobalData[] = {
    {qel::kx::module_files::statebank, qel::kx::module_ids::statebank},
};

}  // namespace

// A late call has no effect on the existing fixture, whose `real_` was fixed at construction; it
// only records the failure.
void BridgeFixture::use_real_global_data() {
    if (made_fixture) ADD_FAILURE() << "the fixture was made already: use_real_global_data() comes first";
    wants_real_global_data = true;
}

// The environment's tear-down runs after the last test, also when it is added while tests run.
class BridgeFixture::ShutDownAfterTests : public ::testing::Environment {
public:
    void TearDown() override { shut_down(); }
};

// After the last test, while every static object still exists, so that no SDK or plug-in thread
// works while they are destroyed at exit: the tests' plug-ins unregister, the module goes (the SDK
// shuts down) and the global data, then the steps of the tests' peers, then the loopback service
// and the tree. The libraries stay loaded.
void BridgeFixture::shut_down() {
    BridgeFixture& fixture = *made_fixture;
    run_in_reverse(fixture.unregist_steps_);
    fixture.destroy_module();
    fixture.release_global_data();
    run_in_reverse(fixture.exit_steps_);
    fixture.rpc_.stop();
    // With an error code `remove_all` does not throw, so a folder that cannot be removed does not
    // disturb the tear-down.
    std::error_code ignored;
    fs::remove_all(fixture.tree_, ignored);
}

void BridgeFixture::at_exit(std::function<void()> step) {
    exit_steps_.push_back(std::move(step));
}

void BridgeFixture::unregist_at_exit(std::function<void()> step) {
    unregist_steps_.push_back(std::move(step));
}

// Later calls ignore `before_regist`. The hook must use the fixture it is handed and not call
// `instance()`, since that would re-enter the initialisation of the static still in progress.
BridgeFixture& BridgeFixture::instance(const std::function<void(BridgeFixture&)>& before_regist) {
    // Never destroyed: it shuts down at exit instead, while every static object it uses exists.
    static BridgeFixture* const fixture = [&] {
        auto* made = new BridgeFixture;
        made->load_modules();
        // The bridge's object exists by now but has not registered, so the store can still be
        // filled before the bridge sends its first requests.
        if (before_regist) before_regist(*made);
        if (made->module_) made->regist(made->module_);
        // Set before the environment is added, because its tear-down dereferences this pointer.
        made_fixture = made;
        ::testing::AddGlobalTestEnvironment(new ShutDownAfterTests);
        return made;
    }();
    return *fixture;
}

// The services are installed before the server starts, and the server starts before the tree is
// laid out, since web_srv.ini needs the port it listens on.
BridgeFixture::BridgeFixture() : real_(wants_real_global_data) {
    loopback::install_account_services(rpc_, store_, desk_, accounts_);
    loopback::install_notice_services(rpc_, store_);
    enter_switches_ = loopback::install_enter_service(rpc_, store_);
    if (!rpc_.start()) ADD_FAILURE() << rpc_.last_error();
    lay_out_tree();
}

void BridgeFixture::lay_out_tree() {
    // The process id keeps test processes running at the same time out of each other's trees; the
    // removal below clears what an ended process with the same id may have left.
    tree_ = fs::temp_directory_path() / ("qel-bridge-" + std::to_string(getpid()));
    std::error_code ignored;
    fs::remove_all(tree_, ignored);
    for (const char* folder : {"bin", "data", "language", "config", "temp", "userdata"})
        fs::create_directories(tree_ / folder);

    fs::copy_file(test_folders::dist("/bin/svcbridge.dll"), tree_ / "bin/svcbridge.dll");
    if (real_) {
        for (const auto& module : kRealGlobalData)
            fs::copy_file(fs::path(test_folders::dist("/bin")) / module.file, tree_ / "bin" / module.file);
        // data.dll keeps the user databases' key in the user's configuration folder: the tree's.
        fs::create_directories(tree_ / "xdg-config");
        // Has to be in the environment before `load_modules()` brings in data.dll.
        setenv("XDG_CONFIG_HOME", (tree_ / "xdg-config").c_str(), 1);
    } else {
        fs::copy_file(test_folders::test_bin("/fake_statebank.dll"), tree_ / "bin/statebank.dll");
    }
    write_file(tree_ / "bin/Version.ini",
               "[VersionInfo]\nsid=" + narrow(kSid) + "\nver=" + narrow(kClientVersion) + "\n");
    write_file(tree_ / "data/web_srv.ini",
               "[client_data_config]\nlgs_addr=127.0.0.1\nlgs_port=" + std::to_string(rpc_.port()) + "\n");

    host_.set_path(qel::kx::path_exe, folder_text(tree_ / "bin"));
    host_.set_path(qel::kx::path_root, folder_text(tree_));
    host_.set_path(qel::kx::path_data, folder_text(tree_ / "data"));
    host_.set_path(qel::kx::path_language, folder_text(tree_ / "language"));
    host_.set_path(qel::kx::path_config, folder_text(tree_ / "config"));
    host_.set_path(qel::kx::path_temp, folder_text(tree_ / "temp"));
    host_.set_path(qel::kx::path_data_root, folder_text(tree_ / "userdata"));
    host_.set_path(qel::kx::path_user, folder_text(tree_ / "userdata/user"));
    host_.set_path(qel::kx::path_alluser, folder_text(tree_ / "userdata/alluser"));
}

// Failures are reported but not thrown. Without a library the result carries just the id and the
// host is told nothing; with a library but no object, the id is entered with null. Callers
// therefore check `object` before they use it.
BridgeFixture::Loaded BridgeFixture::load(const wchar_t* file, const wchar_t* id) {
    Loaded loaded{id};
    std::string error;
    loaded.library = winport::load_module((tree_ / "bin" / file).wstring(), &error);
    if (!loaded.library) {
        ADD_FAILURE() << error;
        return loaded;
    }
    auto make =
        reinterpret_cast<qel::kx::f_create_obj_t>(winport::find_symbol(loaded.library, "f_create_obj"));
    loaded.object = make ? make(0) : nullptr;
    if (!loaded.object) ADD_FAILURE() << "no module object in " << narrow(file);
    host_.add_module(id, loaded.object);
    return loaded;
}

// Each module registers once the ones it asks for are there, as the host program orders them.
void BridgeFixture::load_modules() {
    for (const auto& module : real_ ? std::span<const GlobalDataModule>(kRealGlobalData)
                                    : std::span<const GlobalDataModule>(kFakeGlobalData)) {
        global_data_.push_back(load(module.file, module.id));
        const Loaded& loaded = global_data_.back();
        // The fake's registration is not checked: it stands in for a module that registers.
        if (loaded.object && !regist(loaded.object) && real_)
            ADD_FAILURE() << narrow(loaded.id) << " refused to register";
    }
    // Both tables end with statebank, so the last entry is the right one with the real data and
    // with the fake.
    statebank_library_ = global_data_.back().library;
    statebank_ = global_data_.back().object;
    // Loaded here but not registered: `instance()` does that after the caller's hook has run.
    const Loaded bridge = load(qel::kx::module_files::svcbridge, qel::kx::module_ids::svcbridge);
    bridge_library_ = bridge.library;
    module_ = bridge.object;
}

// The host program's shutdown order: the global data goes after the bridge, last registered first.
void BridgeFixture::release_global_data() {
    if (!real_) return;
    for (auto module = global_data_.rbegin(); module != global_data_.rend(); ++module) {
        // The host drops its pointer before the object is released, so a lookup by id no longer
        // yields an object that is going away.
        host_.add_module(module->id, nullptr);
        if (!module->library) continue;
        if (auto release = reinterpret_cast<qel::kx::f_release_obj_t>(
                winport::find_symbol(module->library, "f_release_obj")))
            release(0, 0);
    }
    // From here on `manager()` answers null instead of asking a released object.
    statebank_ = nullptr;
}

// The first global data module is the data module only in the real table; with the fake, the first
// entry is statebank, hence the test of `real_`.
isqlite3_db* BridgeFixture::user_db() const {
    qel::kx::idll* data = real_ && !global_data_.empty() ? global_data_.front().object : nullptr;
    void* found = nullptr;
    return data && data->query_interface(&found, qel::kx::interface_names::isqlite3_db)
               ? static_cast<isqlite3_db*>(found)
               : nullptr;
}

std::string BridgeFixture::user_rows(const char* sql, int32_t columns) const {
    return table_rows(user_db(), sql, columns);
}

bool BridgeFixture::regist(qel::kx::idll* module) {
    qel::kx::regist_info info;
    info.main = &host_;
    qel::kx::regist_out out;
    return module->on_regist(&info, &out);
}

bool BridgeFixture::wait_for_start_up(std::chrono::milliseconds limit) {
    // One deadline covers both handlers and all their waits: if it lies 10 s ahead and the first
    // handler takes 4 s, 6 s remain for the second. `left` stops at zero rather than going
    // negative.
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(limit);
    const auto left = [&] {
        return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now()),
                        std::chrono::milliseconds(0));
    };
    // A handler logs its outcome before it stores or posts anything (the configuration's save):
    // the start-up has ended once both handlers have returned, or a case would find their late
    // writes among its own.
    for (const std::wstring handler :
         {L"ConfigServiceHandler::OnGetConfigsNoLogin", L"ConfigServiceHandler::OnGetLatestVersion"}) {
        const std::wstring outcome[] = {handler + L" success. reqid: ", handler + L" failed!!! reqid: "};
        std::optional<uint32_t> reqid;
        const bool logged = hang_guard::poll_until(
            [&] {
                // The scan starts at the oldest line, so it finds the start-up's own request and
                // not a later one to the same handler.
                for (const std::wstring& line : host_.log().lines())
                    for (const std::wstring& part : outcome)
                        if (const auto at = line.find(part); at != std::wstring::npos) {
                            // `wcstoul` stops at the first character that is no digit, so a line
                            // ending in "reqid: 12" and one going on with "reqid: 12, ..." both
                            // give 12.
                            reqid = static_cast<uint32_t>(
                                std::wcstoul(line.c_str() + at + part.size(), nullptr, 10));
                            return true;
                        }
                return false;
            },
            left());
        if (!logged || !reqid || !wait_for_handler_return(*reqid, left())) return false;
    }
    return true;
}

bool BridgeFixture::wait_for_completion(uint32_t reqid, std::chrono::milliseconds limit) {
    const std::wstring id = std::to_wstring(reqid);
    const std::wstring success = L" success. reqid: " + id;
    const std::wstring failure = L" failed!!! reqid: " + id + L",";
    return hang_guard::poll_until(
        [&] { return host_.log().count(success) != 0 || host_.log().count(failure) != 0; }, limit);
}

// Works in two stages on the SDK's log: the first delivery line naming the request tells which
// thread carries it, then the next leave line of that same thread marks the return. Leave lines of
// other threads, or from before the request was named, do not count.
bool BridgeFixture::wait_for_handler_return(uint32_t reqid, std::chrono::milliseconds limit) {
    // "<time> <severity> [<thread>] [<function>@<line>] <message>"
    const std::string delivery = "[parlo::manager::HandlerMgr::callback@";
    // The leading space and the trailing comma delimit the number, so request 7 does not match
    // "reqid=70,".
    const std::string request = " reqid=" + std::to_string(reqid) + ", isInner=0,";
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(limit);
    // The body runs before the deadline is tested, so even a limit of zero, which
    // `wait_for_start_up()` can pass, gets one look at the log.
    do {
        // Forgotten on each pass, because each pass reads the lines from the beginning again.
        std::string thread;
        for (const auto& line : parlo::testing::readSettledPlogLinesUnder(tree_ / "userdata")) {
            const std::size_t at = line.find(delivery);
            // In "[77] [parlo::manager::HandlerMgr::callback@120] ..." `at` is the bracket before
            // "parlo" and `at - 2` the one closing "[77]", so the backward search lands on the
            // thread's opening bracket and `own` becomes "[77] ". The test for `at < 2` keeps the
            // subtraction from wrapping around.
            const std::size_t from = at == std::string::npos || at < 2 ? at : line.rfind('[', at - 2);
            if (from == std::string::npos) continue;
            const std::string own = line.substr(from, at - from);
            if (thread.empty() && line.find(request) != std::string::npos)
                thread = own;
            else if (!thread.empty() && own == thread && line.find("leave......") != std::string::npos)
                return true;
        }
        std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

void* BridgeFixture::statebank_symbol(const char* name) const {
    return statebank_library_ ? winport::find_symbol(statebank_library_, name) : nullptr;
}

// The export takes a plain function pointer, so the lambda captures nothing and gets the vector
// through `context`. Without the export the journal is empty.
std::vector<std::wstring> BridgeFixture::statebank_journal() const {
    std::vector<std::wstring> lines;
    const auto read =
        statebank_function<void (*)(void (*)(const wchar_t*, void*), void*)>("fake_statebank_journal");
    if (read)
        read([](const wchar_t* line,
                void* context) { static_cast<std::vector<std::wstring>*>(context)->push_back(line); },
             &lines);
    return lines;
}

void BridgeFixture::clear_statebank_journal() const {
    if (const auto clear = statebank_function<void (*)()>("fake_statebank_clear_journal")) clear();
}

// Does nothing when the loaded statebank has no such export.
void BridgeFixture::set_updates(bool forced, bool newer) const {
    if (const auto set = statebank_function<void (*)(bool, bool)>("fake_statebank_set_updates"))
        set(forced, newer);
}

void BridgeFixture::destroy_module() {
    if (!module_) return;
    auto destroy =
        reinterpret_cast<qel::kx::f_release_obj_t>(winport::find_symbol(bridge_library_, "f_release_obj"));
    // Cleared before the release, so `module()` and `facade()` already answer null while the SDK
    // shuts down, and a second call, such as the one in `shut_down()` after a test's own, returns
    // at once.
    module_ = nullptr;
    host_.add_module(qel::kx::module_ids::svcbridge, nullptr);
    if (destroy) destroy(0, 0);
}

}  // namespace bridge_test
