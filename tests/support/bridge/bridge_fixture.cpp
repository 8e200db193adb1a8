#include "bridge_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <peers/loopback/notification_service.h>
#include <thread>
#include <unistd.h>

#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "winport/module.h"

namespace bridge_test {
namespace fs = std::filesystem;

namespace {

std::wstring folder_text(const fs::path& folder) {
    return folder.wstring() + L"/";
}

void write_file(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) ADD_FAILURE() << "cannot write " << file;
}

std::string narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

fs::path* tree_to_remove = nullptr;

// The tree goes with the process; the modules stay loaded until then.
void remove_tree() {
    std::error_code ignored;
    if (tree_to_remove) fs::remove_all(*tree_to_remove, ignored);
}

}  // namespace

BridgeFixture& BridgeFixture::instance(const std::function<void(BridgeFixture&)>& before_regist) {
    // Never destroyed: the SDK's threads may still deliver while static objects go at exit.
    static BridgeFixture* const fixture = [&] {
        auto* made = new BridgeFixture;
        made->load_modules();
        if (before_regist) before_regist(*made);
        if (made->module_) made->regist(made->module_);
        return made;
    }();
    return *fixture;
}

BridgeFixture::BridgeFixture() {
    loopback::install_account_services(rpc_, store_, desk_, accounts_);
    loopback::install_notice_services(rpc_, store_);
    if (!rpc_.start()) ADD_FAILURE() << rpc_.last_error();
    lay_out_tree();
}

void BridgeFixture::lay_out_tree() {
    tree_ = fs::temp_directory_path() / ("qel-bridge-" + std::to_string(getpid()));
    std::error_code ignored;
    fs::remove_all(tree_, ignored);
    for (const char* folder : {"bin", "data", "language", "config", "temp", "userdata"})
        fs::create_directories(tree_ / folder);
    tree_to_remove = new fs::path(tree_);
    std::atexit(remove_tree);

    fs::copy_file(QEL_DIST_DIR "/bin/svcbridge.dll", tree_ / "bin/svcbridge.dll");
    fs::copy_file(QEL_TEST_BIN_DIR "/fake_statebank.dll", tree_ / "bin/statebank.dll");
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
}

void BridgeFixture::load_modules() {
    const auto create = [](void* library) -> qel::kx::idll* {
        if (!library) return nullptr;
        auto make = reinterpret_cast<qel::kx::f_create_obj_t>(winport::find_symbol(library, "f_create_obj"));
        return make ? make(0) : nullptr;
    };
    std::string error;
    statebank_library_ = winport::load_module((tree_ / "bin/statebank.dll").wstring(), &error);
    if (!statebank_library_) ADD_FAILURE() << error;
    bridge_library_ = winport::load_module((tree_ / "bin/svcbridge.dll").wstring(), &error);
    if (!bridge_library_) ADD_FAILURE() << error;
    statebank_ = create(statebank_library_);
    module_ = create(bridge_library_);
    if (!statebank_ || !module_) ADD_FAILURE() << "a module object is missing";

    host_.set_finder([this](void** out, const std::wstring& id, const std::wstring& name) {
        qel::kx::idll* found = id == qel::kx::module_ids::statebank   ? statebank_
                               : id == qel::kx::module_ids::svcbridge ? module_
                                                                      : nullptr;
        return found && found->query_interface(out, name.c_str());
    });
    if (statebank_) regist(statebank_);
}

void BridgeFixture::regist(qel::kx::idll* module) {
    qel::kx::regist_info info;
    info.main = &host_;
    qel::kx::regist_out out;
    module->on_regist(&info, &out);
}

bool BridgeFixture::wait_for_start_up(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (const wchar_t* handler :
         {L"ConfigServiceHandler::OnGetConfigsNoLogin", L"ConfigServiceHandler::OnGetLatestVersion"}) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!host_.wait_for_line(handler, std::max(left, std::chrono::milliseconds(0)))) return false;
    }
    return true;
}

bool BridgeFixture::wait_for_completion(uint32_t reqid, std::chrono::milliseconds limit) {
    const std::wstring id = std::to_wstring(reqid);
    const std::wstring success = L" success. reqid: " + id;
    const std::wstring failure = L" failed!!! reqid: " + id + L",";
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (host_.log().count(success) == 0 && host_.log().count(failure) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

void* BridgeFixture::statebank_symbol(const char* name) const {
    return statebank_library_ ? winport::find_symbol(statebank_library_, name) : nullptr;
}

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

void BridgeFixture::set_updates(bool forced, bool newer) const {
    if (const auto set = statebank_function<void (*)(bool, bool)>("fake_statebank_set_updates"))
        set(forced, newer);
}

void BridgeFixture::destroy_module() {
    if (!module_) return;
    auto destroy =
        reinterpret_cast<qel::kx::f_release_obj_t>(winport::find_symbol(bridge_library_, "f_release_obj"));
    module_ = nullptr;
    if (destroy) destroy(0, 0);
}

}  // namespace bridge_test
