#include "webmeet_impl.h"

#include <QEventLoop>
#include <cwchar>

#include "framework/text.h"
#include "interface/log_interface.h"
#include "uilib/modal_loop.h"
#include "uilib/tray_icon.h"
#include "uilib/window.h"
#include "webapi/result_codes.h"

namespace qel::webmeet {
namespace {

constexpr UiLib::UINT_PTR wait_limit_timer = 1;

}  // namespace

UiLib::UINT result_message_id() {
    static const UiLib::UINT id = UiLib::RegisterWindowMessageW(L"WM_QVRESULT_MESSAGE");
    return id;
}

// The hidden window the launcher's worker posts the result message to.
class result_window : public UiLib::CWindowWnd {
public:
    explicit result_window(webmeetImpl& owner) : owner_(owner) {}
    UiLib::LPCTSTR GetWindowClassName() const override { return L"QVWebAPI_Result_Message_Window"; }

protected:
    UiLib::LRESULT HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) override {
        if (uMsg == result_message_id() && wParam == 1) owner_.on_result(static_cast<int32_t>(lParam));
        if (uMsg == UiLib::WM_TIMER && wParam == wait_limit_timer) owner_.on_wait_limit();
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }

private:
    webmeetImpl& owner_;
};

webmeetImpl::webmeetImpl(webapi_calls calls, webmeet_context context)
    : calls_(calls), context_(std::move(context)) {}

webmeetImpl::~webmeetImpl() = default;

bool webmeetImpl::query_interface(void** out, const wchar_t* name) {
    if (!out || !name || std::wcscmp(name, interface_name) != 0) return false;
    *out = static_cast<Iwebmeet*>(this);
    return true;
}

const wchar_t* webmeetImpl::name() {
    return interface_name;
}

bool webmeetImpl::Init() {
    result_message_id();
    window_ = std::make_unique<result_window>(*this);
    if (!window_->Create(nullptr, L"", 0, 0, 0, 0, 0, 0)) {
        window_.reset();
        QEL_LOG_ERROR(L"webmeetImpl::Init(): create window fail");
        return false;
    }
    return true;
}

void webmeetImpl::Uninit() {
    if (window_ && window_->GetHWND()) UiLib::SendMessage(window_->GetHWND(), UiLib::WM_CLOSE, 0, 0);
    window_.reset();
    calls_.release();
}

UiLib::HWND webmeetImpl::result_hwnd() const {
    return window_ ? window_->GetHWND() : nullptr;
}

void webmeetImpl::on_result(int32_t code) {
    webmeet_state_ = code;
    if (end_wait_) end_wait_(true);
}

void webmeetImpl::on_wait_limit() {
    if (end_wait_) end_wait_(false);
}

int32_t webmeetImpl::Startwebmeet(const wchar_t* session) {
    log_tracer trace(L"qel::webmeet::webmeetImpl::Startwebmeet");
    // A call from inside another's wait (its loop serves the pages) would take over that wait.
    if (end_wait_) {
        QEL_LOG_ERROR(L"webmeetImpl::Startwebmeet(): busy, another call waits for its result");
        return webapi::WEBAPI_BUSY;
    }
    if (!session || !*session) QEL_LOG_ERROR(L"webmeetImpl::Startwebmeet(): param invalid");
    const std::wstring server = context_.server_url ? context_.server_url() : L"";
    if (server.empty()) QEL_LOG_ERROR(L"webmeetImpl::Startwebmeet(): server [qel_zorvane_api] empty");
    // The session text goes into the link encoded, so it cannot add pairs of its own.
    const std::string encoded = kx::utility::url_encode(kx::utility::wide_to_utf8(session ? session : L""));
    request_url_ = server + L"?Session=" + kx::utility::utf8_to_wide(encoded) + L"&UserID=" +
                   std::to_wstring(context_.user_id ? context_.user_id() : 0) + L"&Lang=zh_CN";
    int32_t result = calls_.request_task_data(result_hwnd(), result_message_id(), request_url_.c_str());
    if (result == webapi::WEBAPI_OK) result = wait_for_result();
    // The query carries the session: the line shows the server only.
    if (result != webapi::WEBAPI_OK)
        QEL_LOG_ERROR(L"webmeetImpl::Startwebmeet(): WebAPI_RequestTaskData fail[%d], url[%ls]", result,
                      server.c_str());
    return result;
}

int32_t webmeetImpl::wait_for_result() {
    // The result message reaches the window on this thread, so the wait serves the thread's loop;
    // a request that never reports ends the wait at the limit (a window timer: the timer scale
    // applies).
    bool reported = false;
    QEventLoop loop;
    end_wait_ = [&](bool by_result) {
        reported = by_result;
        loop.quit();
    };
    // Ended from outside (the client leaving), the wait ends as one that got no result.
    const UiLib::ModalLoop modal([&loop] { loop.quit(); });
    UiLib::SetTimer(result_hwnd(), wait_limit_timer,
                    static_cast<UiLib::UINT>(context_.request_limit.count()));
    loop.exec();
    UiLib::KillTimer(result_hwnd(), wait_limit_timer);
    end_wait_ = nullptr;
    return reported ? webmeet_state_ : webapi::WEBAPI_FAILED;
}

int32_t webmeetImpl::CheckClientInstall(int32_t* setup) {
    log_tracer trace(L"qel::webmeet::webmeetImpl::CheckClientInstall");
    return install_check(calls_.check_client, setup,
                         L"webmeetImpl::CheckClientInstall(): no client, need install, setup[%d]",
                         L"webmeetImpl::CheckClientInstall(): fail[%d]");
}

int32_t webmeetImpl::CheckVirtualPrinterInstall(int32_t* setup) {
    log_tracer trace(L"qel::webmeet::webmeetImpl::CheckVirtualPrinterInstall");
    return install_check(
        calls_.check_virtual_printer, setup,
        L"webmeetImpl::CheckVirtualPrinterInstall(): no virtual printer, need install, setup[%d]",
        L"webmeetImpl::CheckVirtualPrinterInstall(): fail[%d]");
}

int32_t webmeetImpl::install_check(int (*check)(int*), int32_t* setup, const wchar_t* not_installed_line,
                                   const wchar_t* failure_line) {
    int value = 0;
    const int32_t result = check(&value);
    if (setup) *setup = value;
    if (result == webapi::WEBAPI_NOT_INSTALLED)
        QEL_LOG_ERROR(not_installed_line, value);
    else if (result != webapi::WEBAPI_OK)
        QEL_LOG_ERROR(failure_line, result);
    return result;
}

int32_t webmeetImpl::CheckPassword() {
    log_tracer trace(L"qel::webmeet::webmeetImpl::CheckPassword");
    const int32_t result = calls_.check_password();
    if (result == webapi::WEBAPI_PASSWORD_REQUIRED)
        QEL_LOG_ERROR(L"webmeetImpl::CheckPassword(): need password");
    else if (result != webapi::WEBAPI_OK)
        QEL_LOG_ERROR(L"webmeetImpl::CheckPassword(): fail[%d]", result);
    return result;
}

int32_t webmeetImpl::Joinwebmeet(const wchar_t* password) {
    log_tracer trace(L"qel::webmeet::webmeetImpl::Joinwebmeet");
    if (!password) QEL_LOG_ERROR(L"webmeetImpl::Joinwebmeet(): param invalid");
    const int32_t result = calls_.join_session(password ? password : L"");
    if (result != webapi::WEBAPI_OK) QEL_LOG_ERROR(L"webmeetImpl::Joinwebmeet(): fail[%d]", result);
    return result;
}

int32_t webmeetImpl::JoinVideoConf(const wchar_t* session, const wchar_t* password, int32_t* setup) {
    log_tracer trace(L"qel::webmeet::webmeetImpl::JoinVideoConf");
    if (!session || !*session || !password) QEL_LOG_ERROR(L"webmeetImpl::JoinVideoConf(): param invalid");
    if (const int32_t result = Startwebmeet(session); result != webapi::WEBAPI_OK) return result;
    if (const int32_t result = CheckClientInstall(setup); result != webapi::WEBAPI_OK) return result;
    if (const int32_t result = CheckVirtualPrinterInstall(setup); result != webapi::WEBAPI_OK) return result;
    const int32_t rule = CheckPassword();
    if (rule == webapi::WEBAPI_OK) return Joinwebmeet(L"");
    if (rule != webapi::WEBAPI_PASSWORD_REQUIRED) return rule;
    if (!password || !*password) QEL_LOG_ERROR(L"webmeetImpl::JoinVideoConf(): password empty");
    return Joinwebmeet(password ? password : L"");
}

}  // namespace qel::webmeet
