#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "interface/webmeet_interface.h"
#include "uilib/types.h"

namespace qel::webmeet {

// The launcher's exports as the plug-in calls them: the library's own, or a test's.
struct webapi_calls {
    int (*request_task_data)(UiLib::HWND window, unsigned message, const wchar_t* link);
    int (*check_client)(int* state);
    int (*check_virtual_printer)(int* platform);
    int (*check_password)();
    int (*join_session)(const wchar_t* password);
    int (*release)();
};

// What the plug-in reads of the global data.
struct webmeet_context {
    std::function<std::wstring()> server_url;  // the web key "qel_zorvane_api"
    std::function<int32_t()> user_id;          // the signed-in user's number
    // The longest wait for a request's result message.
    std::chrono::milliseconds request_limit{std::chrono::seconds(120)};
};

class result_window;

// The Iwebmeet object: the launcher's steps on the caller's (UI) thread. The result message
// "WM_QVRESULT_MESSAGE" arrives at a hidden toolkit window of class
// "QVWebAPI_Result_Message_Window"; Startwebmeet waits for it in a nested event loop.
class webmeetImpl : public Iwebmeet {
public:
    static constexpr int32_t initial_state = 5;

    webmeetImpl(webapi_calls calls, webmeet_context context);
    ~webmeetImpl() override;

    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* name() override;
    // The module object owns the object.
    void release() override {}

    // Registers the message and makes the result window (UI thread).
    bool Init();
    // Destroys the result window and releases the launcher's state.
    void Uninit();

    int32_t Startwebmeet(const wchar_t* session) override;
    int32_t CheckClientInstall(int32_t* setup) override;
    int32_t CheckVirtualPrinterInstall(int32_t* setup) override;
    int32_t CheckPassword() override;
    int32_t Joinwebmeet(const wchar_t* password) override;
    int32_t JoinVideoConf(const wchar_t* session, const wchar_t* password, int32_t* setup) override;
    int32_t get_state() override { return webmeet_state_; }

    // The result window's side: a result message with wParam 1 stores lParam.
    void on_result(int32_t code);
    void on_wait_limit();
    UiLib::HWND result_hwnd() const;

private:
    // Waits for the result message or the limit; the stored code, or WEBAPI_FAILED at the limit.
    int32_t wait_for_result();
    // One of the two install checks: `setup` gets its out-value; the line of its failure is logged.
    int32_t install_check(int (*check)(int*), int32_t* setup, const wchar_t* not_installed_line,
                          const wchar_t* failure_line);

    webapi_calls calls_;
    webmeet_context context_;
    std::unique_ptr<result_window> window_;
    int32_t webmeet_state_ = initial_state;
    std::wstring request_url_;
    std::function<void(bool by_result)> end_wait_;
};

// The registered id of "WM_QVRESULT_MESSAGE".
UiLib::UINT result_message_id();

}  // namespace qel::webmeet
