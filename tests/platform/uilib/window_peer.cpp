// Another process with one addressable window of the class given as the first argument. Its
// WM_COPYDATA answers: tag 1, the number of bytes plus 1000; tag 6, it first sends the bytes
// back reversed with tag 7 to the sender and answers that reply's answer plus 1; tag 10, it
// leaves and answers 10.
// With a FIFO as the second argument, the socket of its window's endpoint waits before it listens
// until a writer opened the FIFO and closed it again, so a test can look at the bound endpoint.
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <uilib/process_windows.h>
#include <uilib/window.h>
#include <vector>

namespace {

const char* g_listen_gate = nullptr;

// Blocks until a writer opened the gate, then until it closed it.
void pass_listen_gate() {
    const int fd = ::open(g_listen_gate, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char byte = 0;
    while (::read(fd, &byte, 1) > 0) {
    }
    ::close(fd);
}

class PeerWindow : public UiLib::CWindowWnd {
public:
    explicit PeerWindow(std::wstring name) : name_(std::move(name)) {}
    UiLib::LPCTSTR GetWindowClassName() const override { return name_.c_str(); }

protected:
    UiLib::LRESULT HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) override {
        if (uMsg != UiLib::WM_COPYDATA) return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
        const auto* data = reinterpret_cast<const UiLib::COPYDATASTRUCT*>(lParam);
        switch (data->dwData) {
            case 1:
                return static_cast<UiLib::LRESULT>(data->cbData) + 1000;
            case 6: {
                const auto* bytes = static_cast<const unsigned char*>(data->lpData);
                std::vector<unsigned char> reversed(bytes, bytes + data->cbData);
                std::reverse(reversed.begin(), reversed.end());
                UiLib::COPYDATASTRUCT reply{7, static_cast<UiLib::DWORD>(reversed.size()), reversed.data()};
                return UiLib::SendMessage(reinterpret_cast<UiLib::HWND>(wParam), UiLib::WM_COPYDATA,
                                          reinterpret_cast<UiLib::WPARAM>(GetHWND()),
                                          reinterpret_cast<UiLib::LPARAM>(&reply)) +
                       1;
            }
            case 10:
                UiLib::PostQuitMessage(0);
                return 10;
            default:
                return 0;
        }
    }

private:
    std::wstring name_;
};

}  // namespace

// Stands in for the C library's listen, which it calls once the gate, if any, was passed.
extern "C" __attribute__((visibility("default"))) int listen(int fd, int backlog) {
    using Listen = int (*)(int, int);
    static const auto real_listen = reinterpret_cast<Listen>(::dlsym(RTLD_NEXT, "listen"));
    if (g_listen_gate) {
        pass_listen_gate();
        g_listen_gate = nullptr;
    }
    return real_listen(fd, backlog);
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    if (argc > 2) g_listen_gate = argv[2];
    const std::string name = argv[1];
    PeerWindow window(std::wstring(name.begin(), name.end()));
    if (!window.Create(nullptr, L"peer", 0, 0) || !UiLib::PublishWindow(window.GetHWND())) return 1;
    const int code = QCoreApplication::exec();
    // The answer to the message that ended the loop leaves on the channel's thread.
    UiLib::FinishIncomingMessages(std::chrono::seconds(30));
    return code;
}
