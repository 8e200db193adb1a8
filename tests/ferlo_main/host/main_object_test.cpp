#include "ferlo_host/main_object.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/global_data_view.h"
#include "ferlo_host/host_events.h"
#include "framework/text.h"
#include "install_tree.h"
#include "interface/ilog.h"
#include "interface/statebank_wrapper.h"
#include "uilib/log.h"
#include "test_folders.h"

using namespace ferlo;

namespace fs = std::filesystem;

namespace {

std::wstring wide(const fs::path& path) {
    return path.wstring();
}

}  // namespace

TEST(MainObject, FolderTableFollowsTheConfiguredDataRoot) {
    install_tree tree;
    tree.write_file(tree.bin() / "tolv.ini",
                    "[tolv]\nroot_data_path=" + (tree.root() / "store").string() + "\n");
    dll_manager manager(tree.program_folder());
    main_object& main = manager.main();
    const std::wstring root = wide(tree.root()) + L"/";
    EXPECT_EQ(main.get_path(qel::kx::path_exe), wide(tree.bin()) + L"/");
    EXPECT_EQ(main.get_path(qel::kx::path_root), root);
    EXPECT_EQ(main.get_path(qel::kx::path_data), root + L"data/");
    EXPECT_EQ(main.get_path(qel::kx::path_language), root + L"language/");
    EXPECT_EQ(main.get_path(qel::kx::path_data_root), root + L"store/");
    EXPECT_EQ(main.get_path(qel::kx::path_user), root + L"store/user/");
    EXPECT_TRUE(fs::is_directory(tree.root() / "store/config"));
    EXPECT_EQ(main.get_path(qel::kx::path_account), std::wstring());
    EXPECT_FALSE(fs::exists(tree.root() / "store/user/image"));
    EXPECT_EQ(main.get_path(15), nullptr);
    EXPECT_EQ(main.get_path(-1), nullptr);
    EXPECT_EQ(main.get_skin_logo_path(L"a.png"), root + L"data/skins/logo/a.png");
}

TEST(MainObject, DataRootFromTheSettingOrItsFallback) {
    install_tree tree;
    tree.write_file(tree.root() / "plain_file", "x");
    const std::wstring documents_root = wide(tree.home()) + L"/Documents/Mirvo9 Files/";
    const struct {
        std::string configured;
        std::wstring data_root;
    } cases[] = {
        // Written with "\" as on Windows: kept with "/", so the folders handed out exist.
        {tree.root().string() + "\\win_store", wide(tree.root()) + L"/win_store/"},
        {tree.root().string() + "\\win\\deeper\\", wide(tree.root()) + L"/win/deeper/"},
        // Below a regular file nothing can be made: the documented fallback.
        {(tree.root() / "plain_file/store").string(), documents_root},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configured);
        tree.write_file(tree.bin() / "tolv.ini", "[tolv]\nroot_data_path=" + c.configured + "\n");
        dll_manager manager(tree.program_folder());
        main_object& main = manager.main();
        EXPECT_EQ(main.get_path(qel::kx::path_data_root), c.data_root);
        for (int32_t index : {qel::kx::path_user, qel::kx::path_temp, qel::kx::path_config}) {
            const std::wstring folder = main.get_path(index);
            EXPECT_EQ(folder.find(L'\\'), std::wstring::npos) << folder;
            EXPECT_TRUE(fs::is_directory(fs::path(folder))) << folder;
        }
    }
}

TEST(MainObject, UnusableFallbackRefusesTheLogComponentAfterTellingTheUser) {
    install_tree tree;
    tree.write_file(tree.root() / "plain_file", "x");
    tree.write_file(tree.bin() / "tolv.ini",
                    "[tolv]\nroot_data_path=" + (tree.root() / "plain_file/store").string() + "\n");
    fs::create_directories(tree.home());
    tree.write_file(tree.home() / "Documents", "not a folder");
    std::vector<std::wstring> toolkit;
    UiLib::SetLogSink([&](const std::wstring& line) { toolkit.push_back(line); });
    {
        dll_manager manager(tree.program_folder());
        EXPECT_FALSE(manager.main().data_root_ok());
        EXPECT_FALSE(manager.load_log_module());
    }
    UiLib::SetLogSink({});
    ASSERT_EQ(toolkit.size(), 1u);
    EXPECT_NE(toolkit[0].find(L"Mirvo9 Files"), std::wstring::npos) << "the message names the data root";
}

TEST(MainObject, WithoutConfigurationTheDataRootIsInDocuments) {
    install_tree tree;
    dll_manager manager(tree.program_folder());
    EXPECT_EQ(manager.main().get_path(qel::kx::path_data_root),
              wide(tree.home()) + L"/Documents/Mirvo9 Files/");
}

TEST(MainObject, ReadsVersionAndUiConfiguration) {
    install_tree tree;
    tree.write_file(tree.bin() / "Version.ini", "[VersionInfo]\nver=9.1.2\nsid=77\n");
    tree.write_file(tree.data() / "ui_config.ini", "[ui]\nnic_net_detect_sec=30\nname=abc\n");
    dll_manager manager(tree.program_folder());
    main_object& main = manager.main();
    EXPECT_STREQ(main.get_version(), L"9.1.2");
    EXPECT_STREQ(main.get_sid(), L"77");
    EXPECT_EQ(main.get_ui_config_int(L"ui", L"nic_net_detect_sec", 5), 30);
    EXPECT_EQ(main.get_ui_config_int(L"ui", L"missing", 5), 5);
    EXPECT_EQ(main.get_ui_config_string(L"ui", L"name", L"x"), L"abc");
    EXPECT_EQ(main.get_ui_config_string(L"ui", L"missing", L"x"), L"x");
}

TEST(MainObject, AccountFolderTakesOnlyAPlainName) {
    install_tree tree;
    dll_manager manager(tree.program_folder());
    main_object& main = manager.main();
    for (const wchar_t* refused : {L"", L".", L"..", L"a/b", L"..\\x", L"x\ny", L"tab\there"}) {
        EXPECT_FALSE(main.set_account_dir(refused)) << refused;
        EXPECT_EQ(main.get_path(qel::kx::path_account), std::wstring());
    }
    ASSERT_TRUE(main.set_account_dir(L"alice 李"));
    const std::wstring account = main.get_path(qel::kx::path_user) + std::wstring(L"alice 李/");
    EXPECT_EQ(main.get_path(qel::kx::path_account), account);
    EXPECT_EQ(main.get_path(qel::kx::path_account_busi_image), account + L"busi_image/");
    EXPECT_TRUE(fs::is_directory(qel::kx::utility::wide_to_utf8(account + L"visualize")));
}

TEST(MainObject, RegisterItemByKind) {
    install_tree tree;
    dll_manager manager(tree.program_folder());
    main_object& main = manager.main();
    int32_t ids[] = {21135};
    qel::kx::event_subscription none{3, &main, ids, 0};
    EXPECT_TRUE(main.register_item(&none, qel::kx::register_event_subscription, 0));
    int handle = 0;
    qel::kx::module_handle_info off{&handle, false};
    qel::kx::module_handle_info on{&handle, true};
    EXPECT_TRUE(main.register_item(&off, qel::kx::register_module_handle, 0));
    EXPECT_TRUE(main.register_item(&on, qel::kx::register_module_handle, 0));
    EXPECT_EQ(main.registered_handles(), std::vector<void*>{&handle});
    EXPECT_FALSE(main.register_item(&on, 2, 0));
    qel::kx::main_tab_info tab;
    EXPECT_FALSE(main.register_item(&tab, qel::kx::register_main_tab, 0)) << "no main window yet";
    for (int32_t kind : {qel::kx::register_main_tab, qel::kx::register_module_handle,
                         qel::kx::register_event_subscription}) {
        EXPECT_FALSE(main.register_item(nullptr, kind, 0)) << kind;
    }
}

TEST(MainObject, AnswersModuleIdsAndTheLogNameThroughTheLoadedModules) {
    install_tree tree;
    tree.add_module("log", "log.dll");
    dll_manager manager(tree.program_folder());
    ASSERT_TRUE(manager.load_log_module());
    main_object& main = manager.main();
    void* out = nullptr;
    ASSERT_TRUE(main.query_interface(&out, L"idll.log.dll"));
    auto* module = static_cast<qel::kx::idll*>(out);
    EXPECT_EQ(module->add_ref(), 3) << "the loader's reference, the one handed out and this one";
    module->dec_ref();
    module->release();
    ASSERT_TRUE(main.query_interface(&out, L"ilog"));
    static_cast<qel::kx::ilog*>(out)->release();
    EXPECT_FALSE(main.query_interface(&out, L""));
    EXPECT_FALSE(main.query_interface(&out, L"idll.missing.dll"));
    EXPECT_FALSE(main.query_interface(&out, L"ifoo"));
}

TEST(MainObject, PostToTheHostSendsEnterpriseRemovalToTheMainWindows) {
    install_tree tree;
    dll_manager manager(tree.program_folder());
    UiLib::WPARAM seen = 0;
    UiLib::EventHandler handler = [&](UiLib::EventArgs& args) { seen = args.wParam; };
    get_main_event_center().RegisterEvent(qel::kx::events::EVT_ENT_REMOVED, &handler);
    const int32_t enterprise = 61;
    ferlo::imain_post_record other{ferlo::post_kind_broadcast, 21000, {}, &enterprise};
    ferlo::imain_post_record removal{
        ferlo::post_kind_broadcast, qel::kx::events::EVT_ENT_REMOVED, {}, &enterprise};
    EXPECT_EQ(manager.main().post_message(L"imain", &other, 0), -1);
    EXPECT_EQ(seen, 0u);
    EXPECT_EQ(manager.main().post_message(L"imain", &removal, 0), -1);
    EXPECT_EQ(seen, 61u);
    get_main_event_center().RemoveEvent(qel::kx::events::EVT_ENT_REMOVED, &handler);
}

// The network watcher reads the binding on its own thread while the login window makes it.
TEST(MainObject, TheGlobalDataBindingIsSeenOnlyComplete) {
    install_tree tree;
    std::filesystem::copy_file(fs::path(test_folders::test_bin()) / "fake_statebank.dll",
                               tree.bin() / "statebank.dll");
    tree.write_modules_xml({"bin/statebank.dll"}, {});
    dll_manager manager(tree.program_folder());
    ASSERT_TRUE(manager.init_component());
    main_object& main = manager.main();
    std::atomic<bool> seen{false}, incomplete{false};
    std::thread watcher([&] {
        while (!seen) {
            if (const qel::kx::statebank_wrapper* wrapper = main.get_statebank_wrapper()) {
                incomplete = !wrapper->user_mgr || !wrapper->web_srv_ini_op;
                seen = true;
            }
        }
    });
    main.create_statebank_wrapper();
    watcher.join();
    EXPECT_FALSE(incomplete);
    // What the network watcher reads of the binding: the fake's offline presence and its interval.
    EXPECT_EQ(my_presence(main), std::optional<int32_t>(4));
    EXPECT_EQ(net_detect_seconds(main), 5);
    manager.destroy_component_objs();
}
