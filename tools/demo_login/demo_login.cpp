// mirvo-demo-login: offers a demo account of the local service in the login window. Saves a
// login of the account (its name and user number, no password, no automatic login) in the
// data store of the user's home, as the client saves one after a sign-in, so the login window
// shows the account first. `make run` calls it for the account it starts as. Given the password
// too, the login keeps it with automatic login, as after a sign-in with both boxes ticked: the
// login window then signs in by itself (the memory benchmark starts its client so, offscreen).
//
// Usage: mirvo-demo-login DIST_DIR ACCOUNT USER_NUMBER [PASSWORD]
// The data store's components are loaded from DIST_DIR/bin in a private tree of their own, so
// nothing else of the client starts.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "ferlo_host/dll_manager.h"
#include "ferlo_host/ferlo_main.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/saved_logins.h"
#include "framework/text.h"
#include "interface/statebank_wrapper.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kComponents[] = {"data.dll", "recstore.dll", "statebank.dll"};

// bin/ with the log and data-store modules of the install tree and data/ naming them.
bool lay_out(const fs::path& dist, const fs::path& tree) {
    std::error_code error;
    fs::create_directories(tree / "bin", error);
    fs::create_directories(tree / "data", error);
    for (const char* module : {"log.dll", "data.dll", "recstore.dll", "statebank.dll"})
        fs::create_symlink(dist / "bin" / module, tree / "bin" / module, error);
    fs::copy_file(dist / "data/service_keys.ini", tree / "data/service_keys.ini", error);
    // The data root the install tree may name (else the user's documents folder, as for Mirvo).
    if (fs::exists(dist / "bin/tolv.ini")) fs::copy_file(dist / "bin/tolv.ini", tree / "bin/tolv.ini", error);
    std::ofstream xml(tree / "data/modules.xml");
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<modules>\n  <component>\n";
    for (const char* module : kComponents) xml << "    <elem enable=\"1\" name=\"bin/" << module << "\"/>\n";
    xml << "  </component>\n  <plugins>\n  </plugins>\n</modules>\n";
    return static_cast<bool>(xml) && !error;
}

bool save_login(const std::wstring& account, int32_t user_number, const std::wstring& password) {
    ferlo::dll_manager* manager = ferlo::dll_manager::instance();
    if (!manager->load_log_module() || !ferlo::init_components()) return false;
    manager->main().create_statebank_wrapper();
    qel::kx::statebank_wrapper* data = manager->main().get_statebank_wrapper();
    bool saved = false;
    if (data) {
        const ferlo::saved_logins store(data->root.get(), L"");
        const auto known = [&] {
            for (const auto& row : store.rows())
                if (row.account == account) return true;
            return false;
        };
        saved = known();
        if (!saved) {
            const bool remember = !password.empty();
            const auto made = store.prepare_attempt(account, password, 0, remember);
            const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
            // The write is queued: wait (bounded) until it reads back.
            if (made && store.store_success(made, user_number, remember, now, nullptr)) {
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (!(saved = known()) && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }
    manager->main().event_bus().stop();
    manager->destroy_plugin_objs();
    manager->main().destroy_statebank_wrapper();
    manager->destroy_component_objs();
    manager->destroy_log_objs();
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fputs("usage: mirvo-demo-login DIST_DIR ACCOUNT USER_NUMBER [PASSWORD]\n", stderr);
        return 2;
    }
    char* end = nullptr;
    const long user_number = std::strtol(argv[3], &end, 10);
    if (*end != '\0' || user_number <= 0 || user_number > INT32_MAX) {
        std::fputs("mirvo-demo-login: the user number is a positive number\n", stderr);
        return 2;
    }
    char pattern[] = "/tmp/mirvo-demo-login-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path tree = pattern;
    bool saved = false;
    if (lay_out(fs::absolute(argv[1]), tree)) {
        const std::string folder = (tree / "bin/").string();
        ferlo::dll_manager::create_instance(std::wstring(folder.begin(), folder.end()));
        const std::wstring password = argc == 5 ? qel::kx::utility::utf8_to_wide(argv[4]) : std::wstring();
        saved = save_login(qel::kx::utility::utf8_to_wide(argv[2]), static_cast<int32_t>(user_number), password);
        ferlo::dll_manager::destroy_instance();
    }
    std::error_code ignored;
    fs::remove_all(tree, ignored);
    if (!saved) std::fputs("mirvo-demo-login: the login could not be saved\n", stderr);
    return saved ? 0 : 1;
}
