#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <uilib/process_windows.h>
#include <uitest/ui_driver.h>
#include <unistd.h>
#include <vector>

#include "hang_guard.h"
#include "skin_window.h"
#include "temp_folder.h"
#include "winport/process.h"

using namespace UiLib;

namespace {

const wchar_t* kPlain = L"<Window size=\"100,50\"><VerticalLayout/></Window>";

struct Peer {
    pid_t pid = -1;
    HWND hwnd = nullptr;
};

pid_t launch_peer(const std::vector<std::wstring>& arguments) {
    const pid_t pid = winport::start_process(widen(WINDOW_PEER), arguments, winport::ProcessWindow::hidden).pid;
    EXPECT_GT(pid, 0);
    return pid;
}

HWND wait_for_window(const std::wstring& class_name) {
    HWND found = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(std::chrono::seconds(30));
    while (!(found = FindWindow(class_name.c_str())) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(found, nullptr);
    return found;
}

// Starts the peer program with its window class and waits until its window can be found.
Peer start_peer(const std::wstring& class_name) {
    Peer peer;
    peer.pid = launch_peer({class_name});
    peer.hwnd = wait_for_window(class_name);
    return peer;
}

// The peer's exit code; -1 when it was still running after a minute (it is killed then).
int wait_exit(pid_t pid) {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(std::chrono::minutes(1));
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

LRESULT send_bytes(HWND to, HWND from, UINT_PTR tag, std::string bytes) {
    COPYDATASTRUCT data{tag, static_cast<DWORD>(bytes.size()), bytes.data()};
    return SendMessage(to, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&data));
}

}  // namespace

using ProcessWindowsTest = UiTest;

TEST_F(ProcessWindowsTest, AnotherProcessWindowIsFoundNamedAndAnswersUntilItLeaves) {
    TempFolder runtime("XDG_RUNTIME_DIR");
    const Peer peer = start_peer(L"peer_main");
    ASSERT_NE(peer.hwnd, nullptr);

    TCHAR name[64] = {};
    EXPECT_EQ(GetClassName(peer.hwnd, name, 64), 9);
    EXPECT_EQ(std::wstring(name), L"peer_main");
    EXPECT_EQ(GetClassName(peer.hwnd, name, 5), 4);
    EXPECT_EQ(std::wstring(name), L"peer");
    DWORD pid = 0;
    EXPECT_NE(GetWindowThreadProcessId(peer.hwnd, &pid), 0u);
    EXPECT_EQ(pid, static_cast<DWORD>(peer.pid));
    const auto all = EnumWindows();
    EXPECT_NE(std::find(all.begin(), all.end(), peer.hwnd), all.end());
    EXPECT_EQ(FindWindow(L"peer_other"), nullptr);

    EXPECT_EQ(send_bytes(peer.hwnd, nullptr, 1, std::string(2060, 'x')), 3060);
    EXPECT_EQ(send_bytes(peer.hwnd, nullptr, 1, ""), 1000);
    // Messages other than WM_COPYDATA stay in their process.
    EXPECT_EQ(SendMessage(peer.hwnd, WM_USER + 1, 0, 0), 0);

    EXPECT_EQ(send_bytes(peer.hwnd, nullptr, 10, "bye"), 10);
    EXPECT_EQ(wait_exit(peer.pid), 0);
    EXPECT_EQ(FindWindow(L"peer_main"), nullptr);
    EXPECT_EQ(GetClassName(peer.hwnd, name, 64), 0);
    EXPECT_EQ(send_bytes(peer.hwnd, nullptr, 1, "late"), 0);
}

// A sender that meets a window right after it appeared gets its answer: a starting process's
// window is not found while its socket is bound but does not listen yet.
TEST_F(ProcessWindowsTest, AWindowIsFoundOnlyOnceItsProcessAcceptsMessages) {
    TempFolder runtime("XDG_RUNTIME_DIR");
    const std::filesystem::path gate = runtime.path() / "listen_gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    const pid_t pid = launch_peer({L"peer_held", widen(gate.string())});
    ASSERT_GT(pid, 0);

    // Opening the gate returns once the peer waits at it, its socket bound.
    const int gate_fd = ::open(gate.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(gate_fd, 0);
    EXPECT_EQ(FindWindow(L"peer_held"), nullptr);
    ::close(gate_fd);

    const HWND hwnd = wait_for_window(L"peer_held");
    EXPECT_EQ(send_bytes(hwnd, nullptr, 1, "first"), 1005);
    EXPECT_EQ(send_bytes(hwnd, nullptr, 10, "bye"), 10);
    EXPECT_EQ(wait_exit(pid), 0);
}

// The peer answers a message by sending one back to this window while this UI thread still waits
// for it: the reply runs here meanwhile, and both answers arrive.
TEST_F(ProcessWindowsTest, ReplyToTheWaitingSenderRunsOnItsUiThreadDuringTheWait) {
    TempFolder runtime("XDG_RUNTIME_DIR");
    SkinWindow asker(kPlain);
    const HWND own = asker.open();
    ASSERT_TRUE(PublishWindow(own));
    const HWND published = GetPublishedHandle(own);
    EXPECT_NE(published, own);
    EXPECT_TRUE(PublishWindow(own));
    EXPECT_EQ(GetPublishedHandle(own), published);
    // The published handle reaches the window inside its own process too.
    EXPECT_TRUE(IsWindow(published));

    std::string reply;
    WPARAM reply_sender = 0;
    asker.on_message = [&](UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) -> LRESULT {
        handled = msg == WM_COPYDATA;
        if (!handled) return 0;
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        EXPECT_EQ(data->dwData, 7u);
        reply.assign(static_cast<const char*>(data->lpData), data->cbData);
        reply_sender = wParam;
        return 41;
    };

    const Peer peer = start_peer(L"peer_reply");
    ASSERT_NE(peer.hwnd, nullptr);
    EXPECT_EQ(send_bytes(peer.hwnd, own, 6, "user_id=10001"), 42);
    EXPECT_EQ(reply, "10001=di_resu");
    EXPECT_EQ(reinterpret_cast<HWND>(reply_sender), peer.hwnd);

    EXPECT_EQ(send_bytes(peer.hwnd, nullptr, 10, ""), 10);
    EXPECT_EQ(wait_exit(peer.pid), 0);
    asker.Close();
    ASSERT_TRUE(uitest::pump_until([&] { return asker.finished; }));
    EXPECT_FALSE(IsWindow(published));
}
