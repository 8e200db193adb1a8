#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/dll_module.h"
#include "ferlo_host/ferlo_main.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/module_preload.h"
#include "hang_guard.h"
#include "install_tree.h"
#include "uilib/dispatcher.h"
#include "uilib/language.h"
#include "uilib/log.h"
#include "uilib/paint_manager.h"
#include "test_folders.h"
#include "uitest/ui_driver.h"

using namespace ferlo;

namespace {

// Collects the toolkit's diagnostics (the unattended message boxes) while it lives.
class toolkit_lines {
public:
    toolkit_lines() {
        UiLib::SetLogSink([this](const std::wstring& line) { lines.push_back(line); });
    }
    ~toolkit_lines() { UiLib::SetLogSink({}); }
    std::vector<std::wstring> lines;
};

void load_language() {
    UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
}

}  // namespace

TEST(Loader, LoadsRegistersRoutesAndUnloadsLastFirst) {
    install_tree tree;
    tree.add_standard_modules();
    tree.add_module("other_abi", "other_abi.dll");
    tree.write_modules_xml({"bin/test_component.dll", "bin/other_abi.dll"},
                           {"bin/plugin_a.dll", "bin/plugin_b.dll"});
    const std::string bin = tree.bin().string() + "/";
    {
        dll_manager manager(tree.program_folder());
        ASSERT_TRUE(manager.load_log_module());
        ASSERT_TRUE(manager.get_modules_info(QEL_PRODUCT_VERSION_W));
        main_object& main = manager.main();
        qel::kx::regist_info info;
        info.main = &main;
        ASSERT_TRUE(manager.init_component());
        manager.regist_component(&info);
        ASSERT_TRUE(manager.init_plugins());
        manager.regist_plugins(&info);

        void* found = nullptr;
        ASSERT_TRUE(main.query_interface_ex(&found, L"idll.plugin_b.dll", L"itest.plugin_b.dll"));
        static_cast<qel::kx::interface_base*>(found)->release();
        EXPECT_FALSE(main.query_interface_ex(&found, L"idll.other_abi.dll", L"itest.other_abi.dll"));
        EXPECT_FALSE(main.query_interface_ex(&found, L"idll.missing.dll", L"itest.missing.dll"));
        EXPECT_EQ(manager.find_module(L"idll.test_component.dll")->regist_value, 42);

        EXPECT_EQ(main.send_message(L"*.*", 5, 0, 0), 0);
        EXPECT_EQ(main.send_message(L"idll.test_component.dll", 9, 0, 0), 10);
        EXPECT_EQ(main.send_message(L"imain", 1, 0, 0), -1);
        EXPECT_EQ(main.send_message(L"idll.missing.dll", 1, 0, 0), -1);
        EXPECT_EQ(main.post_message(L"idll.plugin_a.dll", nullptr, 3), 7);
        EXPECT_EQ(main.post_message(L"nobody", nullptr, 3), -1);

        manager.unregist_plugins();
        manager.destroy_plugin_objs();
        manager.destroy_component_objs();
        manager.destroy_log_objs();
    }
    EXPECT_TRUE(in_order(tree.record(), {
                                            "log init_global global",
                                            "log init imain",
                                            "log: loading [" + bin + "log.dll] ok !",
                                            "log: enter loading [" + bin + "test_component.dll] ok !",
                                            "log: leave loading [" + bin + "test_component.dll] ok !",
                                            "log: loading bin/other_abi.dll failed !",
                                            " main[qel.ferlo] != dll[qel.other]",
                                            "other_abi.dll destroyed",
                                            "test_component.dll regist main=1 window=0 paint=0",
                                            "plugin_a.dll regist main=1 window=0 paint=0",
                                            "plugin_b.dll regist main=1 window=0 paint=0",
                                            "plugin_a.dll message 5",
                                            "plugin_b.dll message 5",
                                            "test_component.dll message 5",
                                            "log.dll message 5",
                                            "test_component.dll message 9",
                                            "plugin_a.dll post 3",
                                            "plugin_b.dll unregist",
                                            "plugin_a.dll unregist",
                                            "plugin_b.dll destroyed",
                                            "plugin_a.dll destroyed",
                                            "test_component.dll destroyed",
                                            "log.dll destroyed",
                                            "log: release [" + bin + "plugin_b.dll] dll ok",
                                            "log: release [" + bin + "plugin_a.dll] dll ok",
                                            "log: release [" + bin + "test_component.dll] dll ok",
                                            "log: release [" + bin + "log.dll] dll ok",
                                        }));
    // Nothing is logged once the log component has been detached (the modules' own lines, which
    // their threads may write at any time, aside).
    const std::vector<std::string> logged = tree.record_starting("log");
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back(), "log: release [" + bin + "log.dll] dll ok");
}

namespace {

// What the modules and the log see of loading and registering the components, with or without
// the helper thread loading their libraries ahead; whether the library is mapped once all is done.
struct component_run {
    std::vector<std::string> record;
    bool mapped_after = true;
};

component_run run_components(bool preload) {
    install_tree tree;
    tree.add_standard_modules();
    tree.add_module("other_abi", "other_abi.dll");
    tree.write_modules_xml({"bin/test_component.dll", "bin/missing.dll", "bin/other_abi.dll"}, {});
    const std::string library = tree.bin().string() + "/test_component.dll";
    {
        dll_manager manager(tree.program_folder());
        EXPECT_TRUE(manager.load_log_module());
        if (preload) {
            const std::wstring bin = tree.program_folder();
            manager.take_preload(std::make_unique<module_preload>([bin] {
                return std::vector<std::wstring>{bin + L"test_component.dll", bin + L"missing.dll",
                                                 bin + L"other_abi.dll"};
            }));
            // The helper maps the library by itself, before the loader asks for it.
            const bool mapped = hang_guard::poll_until(
                [&] {
                    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
                    if (handle) dlclose(handle);
                    return handle != nullptr;
                },
                std::chrono::seconds(5), std::chrono::milliseconds(10));
            EXPECT_TRUE(mapped);
        }
        qel::kx::regist_info info;
        info.main = &manager.main();
        EXPECT_TRUE(manager.init_component());
        manager.regist_component(&info);
        manager.destroy_component_objs();
        manager.destroy_log_objs();
    }
    component_run run;
    run.record = tree.record();
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    run.mapped_after = handle != nullptr;
    if (handle) dlclose(handle);
    // The fixture's folder name differs between the two runs.
    for (std::string& line : run.record) {
        const size_t at = line.find(tree.bin().string());
        if (at != std::string::npos) line.replace(at, tree.bin().string().size(), "BIN");
    }
    return run;
}

}  // namespace

TEST(Loader, ComponentsLoadedAheadByTheHelperLoadRegisterAndUnloadAsWithout) {
    const component_run plain = run_components(false);
    const component_run ahead = run_components(true);
    ASSERT_FALSE(plain.mapped_after);
    EXPECT_EQ(ahead.record, plain.record);
    EXPECT_TRUE(in_order(ahead.record, {"log: enter loading [BIN/missing.dll] ok !",
                                        "log: loading BIN/missing.dll failed !",
                                        "test_component.dll regist main=1 window=0 paint=0",
                                        "log: release [BIN/test_component.dll] dll ok"}));
    EXPECT_FALSE(ahead.mapped_after) << "the helper's reference outlived the loader";
}

TEST(Loader, ComponentsAreLoadedAheadOnlyWhenEachExistsAndCarriesTheProgramsVersion) {
    struct ahead_case {
        std::string modules_xml;  // empty: one listing `components`
        std::vector<std::string> components;
        size_t loaded_ahead;  // how many of them, from the first
    } cases[] = {
        {"", {"bin/test_component.dll", "bin/other_abi.dll"}, 2},
        {"", {"bin/test_component.dll", "bin/old_version.dll"}, 0},
        {"", {"bin/test_component.dll", "bin/missing.dll"}, 0},
        {"<modules><plugins/></modules>", {}, 0},
        // The bridge and what follows it come once the login window is up.
        {"", {"bin/test_component.dll", "bin/svcbridge.dll", "bin/other_abi.dll"}, 1},
        {"", {"bin/test_component.dll", "bin/svcbridge.dll", "bin/old_version.dll"}, 0},
    };
    for (const ahead_case& c : cases) {
        SCOPED_TRACE(c.components.empty() ? c.modules_xml : c.components.back());
        install_tree tree;
        tree.add_standard_modules();
        tree.add_module("other_abi", "other_abi.dll");
        tree.add_module("old_version", "old_version.dll");
        tree.add_module("plugin_a", "svcbridge.dll");
        if (c.modules_xml.empty()) {
            tree.write_modules_xml(c.components, {});
        } else {
            tree.write_file(tree.data() / "modules.xml", c.modules_xml);
        }
        std::vector<std::wstring> expected;
        for (size_t i = 0; i < c.loaded_ahead; ++i) {
            const std::string& name = c.components[i];
            expected.push_back(tree.root().wstring() + L"/" + std::wstring(name.begin(), name.end()));
        }
        EXPECT_EQ(checked_component_paths(tree.program_folder(), QEL_PRODUCT_VERSION_W), expected);
        EXPECT_TRUE(checked_component_paths(tree.program_folder(), L"0.0.0.1").empty());
    }
}

TEST(Loader, TheCheckedComponentsAreMappedByTheHelperBeforeAnyModuleObjectIsMade) {
    install_tree tree;
    tree.add_standard_modules();
    tree.write_modules_xml({"bin/test_component.dll"}, {});
    const std::string library = tree.bin().string() + "/test_component.dll";
    {
        module_preload ahead([&] { return checked_component_paths(tree.program_folder(), QEL_PRODUCT_VERSION_W); });
        ahead.wait();
        void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
        EXPECT_NE(handle, nullptr);
        if (handle) dlclose(handle);
    }
    EXPECT_TRUE(tree.record_starting("test_component.dll").empty()) << "no module object was made";
}

// The bridge (a recording module under its file name) and the components listed after it wait
// until the login window is up: a helper maps them, then the UI thread's next turn loads and
// registers them after the others, in list order. Dropped before that turn (the program is
// ending), none of them is loaded or registered.
TEST(Loader, TheBridgeAndTheComponentsAfterItLoadOnTheTurnAfterTheWindowUnlessDropped) {
    struct later_case {
        bool dropped;
        std::vector<std::string> registered;
    } cases[] = {
        {false, {"test_component.dll regist", "plugin_a.dll regist", "plugin_b.dll regist"}},
        {true, {"test_component.dll regist"}},
    };
    // The UI thread, made by the program's application object before any module loads.
    ASSERT_TRUE(UiLib::Dispatcher::Invoke([] {}));
    for (const later_case& c : cases) {
        SCOPED_TRACE(c.dropped ? "dropped" : "loaded");
        install_tree tree;
        tree.add_standard_modules();
        tree.add_module("plugin_a", "svcbridge.dll");
        tree.add_module("plugin_b", "after_bridge.dll");
        tree.write_modules_xml({"bin/test_component.dll", "bin/svcbridge.dll", "bin/after_bridge.dll"}, {});
        const auto registered = [&] {
            std::vector<std::string> lines;
            for (const std::string& line : tree.record()) {
                const size_t at = line.find(" regist ");
                if (at != std::string::npos) lines.push_back(line.substr(0, at + 7));
            }
            return lines;
        };
        {
            dll_manager manager(tree.program_folder());
            ASSERT_TRUE(manager.load_log_module());
            qel::kx::regist_info info;
            info.main = &manager.main();
            ASSERT_TRUE(manager.init_component());
            manager.regist_component(&info);
            EXPECT_TRUE(tree.record_starting("plugin_a.dll").empty()) << "the bridge waits for the window";
            manager.load_later_components();
            if (c.dropped) {
                // Waits for the helper, whose hand-off is queued by then: a turn queued after it
                // comes once the hand-off had its turn.
                manager.drop_later_components();
                bool turned = false;
                UiLib::Dispatcher::Post([&] { turned = true; });
                ASSERT_TRUE(uitest::pump_until([&] { return turned; }));
            } else {
                ASSERT_TRUE(uitest::pump_until([&] { return registered().size() == c.registered.size(); }));
            }
            EXPECT_EQ(registered(), c.registered);
            manager.destroy_component_objs();
            manager.destroy_log_objs();
        }
        if (c.dropped) {
            EXPECT_TRUE(tree.record_starting("plugin_a.dll").empty()) << "no module object was made";
            EXPECT_TRUE(tree.record_starting("log: enter loading [" + tree.bin().string() + "/svcbridge.dll")
                            .empty());
        }
    }
}

// Modules are mapped with the libraries they bring bound at first use, yet a module itself is
// bound whole at load: one calling a function its library lacks is refused there, with the
// loader's reason, while the same module beside the library that has it loads.
TEST(Loader, AModuleCallingAFunctionItsLibraryLacksIsRefusedAtLoad) {
    struct library_case {
        const char* build;  // helper_full/ or helper_bare/ of the test modules
        bool loads;
    };
    // The refused case first: a library once mapped would be taken by its name while loaded.
    for (const library_case& c : {library_case{"helper_bare", false}, library_case{"helper_full", true}}) {
        SCOPED_TRACE(c.build);
        install_tree tree;
        const std::filesystem::path modules = test_folders::test_bin("/host_modules");
        std::filesystem::copy_file(modules / "host_test_needs_helper.dll", tree.bin() / "needs_helper.dll");
        std::filesystem::copy_file(modules / c.build / "libhost_test_helper.so", tree.bin() / "libhost_test_helper.so");
        std::string error;
        winport::ModuleHandle handle = load_module_library((tree.bin() / "needs_helper.dll").wstring(), &error);
        EXPECT_EQ(handle != nullptr, c.loads) << error;
        if (handle) {
            winport::free_module(handle);
        } else {
            EXPECT_NE(error.find("host_test_helper_value"), std::string::npos) << error;
        }
    }
}

// A module's names are looked up among the libraries it brings before the program's: a name that
// both define binds to the module's own library, not to the program's one.
TEST(Loader, ANameTheModulesOwnLibraryDefinesBindsThereBeforeTheProgramsLibraries) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizer builds look the program's libraries up first";
#endif
    const std::filesystem::path modules = test_folders::test_bin("/host_modules");
    // Joins the program's libraries, as one of the program's own link would be.
    void* program_side = dlopen((modules / "libhost_test_program_side.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(program_side, nullptr) << dlerror();
    install_tree tree;
    std::filesystem::copy_file(modules / "host_test_needs_helper.dll", tree.bin() / "needs_helper.dll");
    std::filesystem::copy_file(modules / "helper_full" / "libhost_test_helper.so", tree.bin() / "libhost_test_helper.so");
    std::string error;
    winport::ModuleHandle handle = load_module_library((tree.bin() / "needs_helper.dll").wstring(), &error);
    ASSERT_NE(handle, nullptr) << error;
    const auto other = reinterpret_cast<int (*)()>(winport::find_symbol(handle, "host_test_needs_helper_other"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other(), 7);
    winport::free_module(handle);
    dlclose(program_side);
}

TEST(Loader, VersionCheckNamesTheFirstOffendingModule) {
    load_language();
    struct version_case {
        std::vector<std::string> components;
        std::vector<std::string> plugins;
        std::string named;
        std::string key;
    } cases[] = {
        {{"bin/test_component.dll"}, {"bin/deeper/missing.dll"}, "missing.dll", "not exist"},
        {{"bin/old_version.dll", "bin/missing.dll"}, {}, "old_version.dll", "version mismatch"},
    };
    for (const version_case& c : cases) {
        SCOPED_TRACE(c.named);
        install_tree tree;
        tree.add_standard_modules();
        tree.add_module("old_version", "old_version.dll");
        tree.write_modules_xml(c.components, c.plugins);
        toolkit_lines toolkit;
        {
            dll_manager manager(tree.program_folder());
            manager.load_log_module();
            EXPECT_FALSE(manager.get_modules_info(QEL_PRODUCT_VERSION_W));
        }
        EXPECT_GE(index_of(tree.record(),
                           "log: dll_manager::check_modules_version() " + c.named + "[" + c.key + "]"),
                  0);
        ASSERT_EQ(toolkit.lines.size(), 1u);
        const std::wstring named(c.named.begin(), c.named.end());
        EXPECT_NE(toolkit.lines[0].find(L"] " + named), std::wstring::npos)
            << "the text starts with the file name";
        EXPECT_NE(toolkit.lines[0].find(UiLib::CLanguageUI::GetString(
                                            L"main_dlg", std::wstring(c.key.begin(), c.key.end()).c_str())
                                            .GetData()),
                  std::wstring::npos);
    }
}

TEST(Loader, UnreadableModulesListEndsTheCheckWithALogLineOnly) {
    const std::string cases[] = {"", "<modules><component>", "<modules><plugins/></modules>"};
    for (const std::string& xml : cases) {
        SCOPED_TRACE(xml);
        install_tree tree;
        tree.add_standard_modules();
        if (!xml.empty()) tree.write_file(tree.data() / "modules.xml", xml);
        toolkit_lines toolkit;
        {
            dll_manager manager(tree.program_folder());
            manager.load_log_module();
            EXPECT_FALSE(manager.get_modules_info(QEL_PRODUCT_VERSION_W));
            EXPECT_FALSE(manager.init_component());
        }
        EXPECT_TRUE(toolkit.lines.empty());
        EXPECT_GE(index_of(tree.record(), "log: dll_manager::get_modules_info() get_modules_info failed !"),
                  0);
        EXPECT_EQ(tree.record_starting("test_component.dll").size(), 0u);
    }
}

TEST(Loader, ModulesListKeepsOnlyEnabledNamedEntriesOfTheFirstSection) {
    install_tree tree;
    tree.write_file(
        tree.data() / "modules.xml",
        "<m><plugins>"
        "<elem enable=\"1\" can_mgr=\"3\" name=\"bin/a.dll\"/><elem enable=\"0\" name=\"bin/b.dll\"/>"
        "<elem enable=\"true\" name=\"bin/c.dll\"/><elem name=\"bin/d.dll\"/><elem enable=\"1\" name=\"\"/>"
        "<elem enable=\"1\" can_mgr=\"x\" name=\"bin/e.dll\"/></plugins>"
        "<plugins><elem enable=\"1\" name=\"bin/f.dll\"/></plugins><component/></m>");
    std::vector<module_entry> plugins;
    std::vector<module_entry> components;
    const std::wstring path = (tree.data() / "modules.xml").wstring();
    ASSERT_TRUE(read_modules_section(path, L"plugins", plugins));
    ASSERT_TRUE(read_modules_section(path, L"component", components));
    ASSERT_EQ(plugins.size(), 2u);
    EXPECT_EQ(plugins[0].name, L"bin/a.dll");
    EXPECT_EQ(plugins[0].can_mgr, 3);
    EXPECT_EQ(plugins[1].name, L"bin/e.dll");
    EXPECT_EQ(plugins[1].can_mgr, 0);
    EXPECT_TRUE(components.empty());
}

// A component posts a payload of its own code during the login stage and the window closes
// before any sign-in, so the bus never starts: the shutdown must free that payload while the
// component's library is still loaded.
TEST(Loader, PayloadPostedBeforeTheBusStartsIsFreedBeforeItsModuleIsUnloaded) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    install_tree tree;
    tree.add_standard_modules();
    tree.add_module("poster", "poster.dll");
    tree.write_modules_xml({"bin/poster.dll"}, {});
    EXPECT_EXIT(
        {
            dll_manager::create_instance(tree.program_folder())->load_log_module();
            init_components();
            unload_modules();
            tree.exit_child(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A plug-in opens a window of its own; the host's shutdown must destroy it while the plug-in's
// library is loaded (its destruction runs the plug-in's code). The child reports the record on
// its error output, since the record file of its own install tree goes with it.
TEST(Loader, PluginWindowsAreDestroyedBeforeTheirModulesUnload) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    install_tree tree;
    tree.add_standard_modules();
    tree.add_module("window_plugin", "window_plugin.dll");
    tree.write_modules_xml({"bin/test_component.dll"}, {"bin/window_plugin.dll"});
    EXPECT_EXIT(
        {
            UiLib::CPaintManagerUI::SetResourcePath(test_folders::source(L"/resources/data/skins/"));
            dll_manager::create_instance(tree.program_folder())->load_log_module();
            init_components();
            auto* window = new dlg_ferlo_main;
            const bool opened = window->Create(nullptr, L"main", 0, 0) != nullptr;
            unload_modules();
            for (const std::string& line : tree.record_starting("window_plugin.dll")) {
                std::fprintf(stderr, "%s\n", line.c_str());
            }
            tree.exit_child(opened ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "window_plugin.dll window opened\n"
        "window_plugin.dll window destroyed while loaded\n"
        "window_plugin.dll unregist\n"
        "window_plugin.dll destroyed");
}

// A plug-in listed for its first use (`load="first_use"`) is not loaded with the others: the first
// look-up on the UI thread while the plug-ins are registered loads and registers it, after them,
// once; a look-up before that or on another thread finds nothing and maps nothing. It is
// unregistered and unloaded first, as the last one loaded.
TEST(Loader, APluginListedForItsFirstUseLoadsAndRegistersAtItsFirstLookUpOnTheUIThread) {
    // The UI thread, made by the program's application object before any module loads.
    ASSERT_TRUE(UiLib::Dispatcher::Invoke([] {}));
    install_tree tree;
    tree.add_standard_modules();
    tree.write_file(tree.data() / "modules.xml",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<modules><component>"
                    "<elem enable=\"1\" name=\"bin/test_component.dll\"/></component><plugins>"
                    "<elem enable=\"1\" load=\"first_use\" name=\"bin/plugin_b.dll\"/>"
                    "<elem enable=\"1\" name=\"bin/plugin_a.dll\"/></plugins></modules>\n");
    const std::string library = tree.bin().string() + "/plugin_b.dll";
    const auto mapped = [&] {
        void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle) dlclose(handle);
        return handle != nullptr;
    };
    const auto look_up_on_ui = [](dll_manager& manager) {
        dll_module* found = nullptr;
        EXPECT_TRUE(UiLib::Dispatcher::Invoke([&] { found = manager.find_module(L"idll.plugin_b.dll"); }));
        return found;
    };
    {
        dll_manager manager(tree.program_folder());
        ASSERT_TRUE(manager.load_log_module());
        ASSERT_TRUE(manager.get_modules_info(QEL_PRODUCT_VERSION_W));
        qel::kx::regist_info info;
        info.main = &manager.main();
        ASSERT_TRUE(manager.init_component());
        manager.regist_component(&info);
        ASSERT_TRUE(manager.init_plugins());
        EXPECT_EQ(look_up_on_ui(manager), nullptr) << "before the plug-ins are registered";
        manager.regist_plugins(&info);
        EXPECT_FALSE(mapped());
        dll_module* off_ui = nullptr;
        std::thread([&] { off_ui = manager.find_module(L"idll.plugin_b.dll"); }).join();
        EXPECT_EQ(off_ui, nullptr);
        EXPECT_FALSE(mapped());

        dll_module* found = look_up_on_ui(manager);
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(mapped());
        EXPECT_EQ(look_up_on_ui(manager), found);
        void* object = nullptr;
        ASSERT_TRUE(manager.main().query_interface_ex(&object, L"idll.plugin_b.dll", L"itest.plugin_b.dll"));
        static_cast<qel::kx::interface_base*>(object)->release();

        manager.unregist_plugins();
        manager.destroy_plugin_objs();
        manager.destroy_component_objs();
        manager.destroy_log_objs();
    }
    EXPECT_FALSE(mapped());
    EXPECT_TRUE(in_order(tree.record(), {
                                            "plugin_a.dll regist main=1 window=0 paint=0",
                                            "log: first use of bin/plugin_b.dll",
                                            "plugin_b.dll regist main=1 window=0 paint=0",
                                            "plugin_b.dll unregist",
                                            "plugin_a.dll unregist",
                                            "plugin_b.dll destroyed",
                                            "plugin_a.dll destroyed",
                                        }));
    EXPECT_EQ(tree.record_starting("plugin_b.dll regist").size(), 1u);
}
