// meetroom.dll as the host loads and unloads it, in a program that links nothing of the
// conference engine: the engine's library comes and goes with the module.
#include <algorithm>
#include <dirent.h>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <set>
#include <gtest/gtest.h>
#include <string>
#include <uilib/language.h>
#include <uilib/paint_manager.h>
#include <uilib/window.h>
#include <uilib/window_impl_base.h>
#include <uitest/ui_driver.h>

#include "fake_host.h"
#include "interface/idll.h"
#include "interface/meetroom_interface.h"
#include "interface/module_exports.h"
#include "test_folders.h"

namespace {

std::set<std::string> thread_ids() {
    std::set<std::string> ids;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.') ids.insert(entry->d_name);
        closedir(tasks);
    }
    return ids;
}

// The threads of `now` that were not running at `before`.
std::set<std::string> started_since(const std::set<std::string>& before, const std::set<std::string>& now) {
    std::set<std::string> started;
    std::set_difference(now.begin(), now.end(), before.begin(), before.end(),
                        std::inserter(started, started.begin()));
    return started;
}

std::string joined(const std::set<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) text += (text.empty() ? "" : " ") + id;
    return text;
}

bool engine_mapped() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libQelConf.so") != std::string::npos) return true;
    return false;
}

// The share dialog's start: a server and a stream typed, then the start button.
void start_share(UiLib::HWND dialog) {
    UiLib::CWindowWnd* window = UiLib::CWindowWnd::FromHandle(dialog);
    auto* base = dynamic_cast<UiLib::WindowImplBase*>(window);
    ASSERT_NE(base, nullptr);
    UiLib::CPaintManagerUI& manager = base->GetPaintManager();
    ASSERT_TRUE(uitest::click(*window, manager, L"edit_rtmp_url"));
    uitest::type_text(*window, L"rtmp://127.0.0.1:1/hls");
    ASSERT_TRUE(uitest::click(*window, manager, L"edit_rtmp_stream"));
    uitest::type_text(*window, L"screen");
    ASSERT_TRUE(uitest::click(*window, manager, L"btn_start"));
    // The start answers with its tip: running, or the capture's failure.
    UiLib::CControlUI* tips = manager.FindControl(L"lbl_err_tips");
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(uitest::pump_until([&] { return !tips->GetText().IsEmpty(); }));
}

// Used only for sharing the screen (no conference session made), the module's release ends
// every thread the engine started for it before the engine's code goes.
TEST(MeetroomUnload, AShareOnlyUseLeavesNoEngineThreadOrMapping) {
    UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
    UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    uitest::pump_for(0);
    ASSERT_FALSE(engine_mapped());
    const std::set<std::string> threads = thread_ids();

    void* module = dlopen(test_folders::dist("/bin/meetroom.dll"), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(module) << dlerror();
    const auto create = reinterpret_cast<qel::kx::f_create_obj_t>(dlsym(module, "f_create_obj"));
    const auto destroy = reinterpret_cast<qel::kx::f_release_obj_t>(dlsym(module, "f_release_obj"));
    ASSERT_TRUE(create && destroy);
    qel::kx::idll* object = create(0);
    fake_host host;
    qel::kx::regist_info info;
    info.main = &host;
    ASSERT_TRUE(object->on_regist(&info, nullptr));
    void* found = nullptr;
    ASSERT_TRUE(object->query_interface(&found, L"ivideo_conference"));
    EXPECT_NE(static_cast<qel::meetroom::Imeetroom*>(found)->show_share_desktop(), 0)
        << "the dialog in front";
    const UiLib::HWND dialog = UiLib::FindWindow(L"DlgShareDesktop");
    ASSERT_NE(dialog, nullptr);
    start_share(dialog);
    EXPECT_FALSE(started_since(threads, thread_ids()).empty()) << "the engine's devices run";

    // As the host ends: its windows close, then the modules go.
    UiLib::SendMessage(dialog, UiLib::WM_CLOSE, 0, 0);
    ASSERT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(dialog); }));
    object->on_unregist();
    destroy(0, 0);
    ASSERT_EQ(dlclose(module), 0);
    EXPECT_FALSE(engine_mapped()) << "the engine's library went with the module";
    // A thread the module ended may still be leaving; one that outlived the module never does. A
    // count would let such a thread hide behind one of the toolkit's that ended meanwhile: each
    // thread started since the module came must be gone.
    EXPECT_TRUE(uitest::pump_until([&] { return started_since(threads, thread_ids()).empty(); }))
        << "threads that outlived the module: " << joined(started_since(threads, thread_ids()));
}

}  // namespace
