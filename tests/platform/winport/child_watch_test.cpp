// The watcher of started programs: an ended child is reaped and its action runs with its status;
// the watcher of a module's copy of the layer ends with the module and leaves its children.
#include "winport/child_watch.h"

#include <atomic>
#include <dlfcn.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "hang_guard.h"
#include "temp_folder.h"
#include "winport/module.h"
#include "winport/process.h"

namespace {

// Whether `pid` is a child that ended and waits to be reaped.
bool ended_unreaped(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

TEST(ChildWatch, AnEndedChildIsReapedAndItsActionHasItsStatus) {
    for (const int code : {0, 3}) {
        const winport::SpawnResult child = winport::start_process(
            L"/bin/sh", {L"-c", L"exit " + std::to_wstring(code)}, winport::ProcessWindow::hidden);
        ASSERT_TRUE(child.ok());
        std::atomic<int> status{-1};
        ASSERT_TRUE(winport::watch_child(child.pid, [&status](int wait_status) { status = wait_status; }));
        ASSERT_TRUE(hang_guard::poll_until(winport::watcher_idle, std::chrono::seconds(30))) << code;
        ASSERT_TRUE(WIFEXITED(status.load())) << code;
        EXPECT_EQ(WEXITSTATUS(status.load()), code);
        EXPECT_EQ(waitpid(child.pid, nullptr, WNOHANG), -1) << "reaped already";
    }
}

// Were the watcher still running after the module went, the child's end would wake it in code
// no longer mapped, and the program would crash; or it would reap the child, which it leaves.
TEST(ChildWatch, AModulesWatcherEndsWithTheModuleAndLeavesItsChildren) {
    TempFolder folder;
    const std::string fifo = folder / "go";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The child ends once the test writes into the pipe.
    const winport::SpawnResult child = winport::start_process(
        L"/bin/sh", {L"-c", L"read line < \"$0\"", widen(fifo)}, winport::ProcessWindow::hidden);
    ASSERT_TRUE(child.ok());

    std::string error;
    winport::ModuleHandle module = winport::load_module(widen(WATCH_MODULE), &error);
    ASSERT_NE(module, nullptr) << error;
    const auto watch =
        reinterpret_cast<int (*)(int)>(winport::find_symbol(module, "winport_watch_module_watch"));
    const auto idle = reinterpret_cast<int (*)()>(winport::find_symbol(module, "winport_watch_module_idle"));
    ASSERT_TRUE(watch && idle);
    ASSERT_EQ(watch(child.pid), 1);
    EXPECT_EQ(idle(), 0);
    EXPECT_TRUE(winport::watcher_idle()) << "the module's copy watches it, not the program's";
    ASSERT_TRUE(winport::free_module(module, &error)) << error;
    EXPECT_EQ(dlopen(WATCH_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the module is unloaded";

    std::ofstream(fifo) << "go\n";
    EXPECT_TRUE(hang_guard::poll_until([&] { return ended_unreaped(child.pid); }, std::chrono::seconds(30)))
        << "the child ended and nothing reaped it";
    int status = -1;
    EXPECT_EQ(waitpid(child.pid, &status, 0), child.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
