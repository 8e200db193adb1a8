#pragma once

#include <json/value.h>
#include <string>
#include <sys/types.h>
#include <vector>

#include "uilib/process_windows.h"
#include "uilib/window.h"

class QEventLoop;

// Starting the web meeting client and handing it the meeting's parameters.
namespace webapi {

// Window-message records of the hand-off. Only WM_COPYDATA crosses processes here, so the client's
// hello comes as a record of its own: identifier WM_CLIENT_HELLO, 4 bytes holding 32415.
inline constexpr UiLib::UINT_PTR WM_CLIENT_HELLO = 5297;  // WM_USER + 4273
inline constexpr std::uint32_t kClientHelloParam = 32415;
inline constexpr UiLib::UINT_PTR COPYDATA_PLAIN_PARAMS = 32415;
inline constexpr UiLib::UINT_PTR COPYDATA_CLIENT_KEY = 33001;
inline constexpr UiLib::UINT_PTR COPYDATA_SESSION_PARAMS = 33002;
inline constexpr UiLib::UINT_PTR TIMER_CLIENT_TIMEOUT = 18900;
inline constexpr UiLib::UINT_PTR TIMER_LAUNCH = 18901;
inline constexpr std::size_t kSessionRecordLimit = 20480;

// The text after the last "/" or "\" (the whole text without one).
std::wstring GetFileNameFromPath(const std::wstring& path);

// A running process whose program file has the name `file_name` (letter case ignored).
bool IsProcessRunning(const std::wstring& file_name);

// Starts `path` with `arguments` (no shell); the child's id, or -1. A child that ended is reaped by
// the next start or by ReapEndedClients.
pid_t LaunchProcess(const std::wstring& path, const std::vector<std::wstring>& arguments);
// Collects the exit status of every started client that ended (a client still running is left:
// the host reaps it once it is the host's).
void ReapEndedClients();

// WebAPI_JoinSession's last step: a copy of "J09". Runs the join dialog on the calling thread,
// which must be the UI thread.
int LaunchClient(const Json::Value& j09);

// The never shown dialog that starts the client and serves it. Its published handle goes to the
// client on the command line; the client answers with a hello (plain parameters back) or its RSA
// public key (the parameters encrypted with a fresh AES key that the RSA key protects). Only a
// window of the started process is answered, and only once.
class CJoinDlg : public UiLib::CWindowWnd {
public:
    CJoinDlg() = default;
    ~CJoinDlg() override;

    // Stores what the launch needs; the dialog's result so far (1).
    int Prepare(const Json::Value& param, const std::wstring& client_path, int layout_mode,
                const std::wstring& language);
    // Creates and publishes the window, starts the timers and waits in a nested event loop until
    // the dialog closed; its result code.
    int RunModal();

    // The client's command line: 4096, session type, layout mode, the dialog's handle, and the
    // language when there is one.
    std::vector<std::wstring> CommandLine() const;

    UiLib::LPCTSTR GetWindowClassName() const override { return L"QVWebAPI_JoinDlg"; }

protected:
    UiLib::LRESULT HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) override;

private:
    void OnTimer(UiLib::UINT_PTR id);
    void OnCopyData(UiLib::HWND sender, const UiLib::COPYDATASTRUCT& record);
    void OnClientHello(UiLib::HWND sender);
    void SendSessionKey(UiLib::HWND sender, const std::uint8_t* data, std::size_t length);
    // The sender is a window of the started client and nothing was answered yet.
    bool AcceptAnswerFrom(UiLib::HWND sender);
    void Finish(int result);

    std::wstring client_path_;
    int session_type_ = 0;
    int layout_mode_ = 0;
    std::wstring language_;
    bool answered_ = false;
    int result_ = 1;
    std::string parameter_text_;
    pid_t child_ = -1;
    QEventLoop* loop_ = nullptr;
};

}  // namespace webapi
