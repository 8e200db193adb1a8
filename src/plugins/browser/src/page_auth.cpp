// The grant check of the "tolvs_" functions: a cached grant lets the call go on at once; else the
// call is held while the service is asked, and answered when the service answers or its time ran
// out. Other calls run meanwhile: nothing waits on the UI thread.
#include "browser/cef_browser_ex_ui.h"
#include "browser/module_services.h"
#include "browser/page_results.h"
#include "interface/ipemo_op.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iim_authority.h"

namespace {

using UiLib::CefListValueRef;
using UiLib::CefScriptRetValue;

constexpr int32_t kCheckLevel = QEL_BUG | QEL_LM_ERROR;
constexpr int32_t kGranted = 200;
constexpr int32_t kTokenExpired = 2527;
enum jssdk_check : int32_t { allowed = 0, not_granted = 1, expired = 2 };

std::chrono::milliseconds& auth_wait() {
    static std::chrono::milliseconds wait{5000};
    return wait;
}

// The UI thread's alone, like every control.
uint64_t next_ticket() {
    static uint64_t last = 0;
    return ++last;
}

int32_t cached_grant(const std::wstring& signature, const wchar_t* name) {
    qel::glb::icommon_data_mgr* common = qel::browser::common_data();
    return common ? common->CheckJssdkToken(signature.c_str(), name) : not_granted;
}

void refuse(int32_t code, const wchar_t* text, const wchar_t* line, CefScriptRetValue& result) {
    QEL_LOG(kCheckLevel, L"%ls", line);
    qel::browser::build_json_err_string_ret(code, text, result);
}

}  // namespace

void CCefBrowserExUI::SetAuthWait(std::chrono::milliseconds wait) {
    auth_wait() = wait;
}

bool CCefBrowserExUI::checkAuth(const page_function& function, const std::wstring& signature,
                                CefListValueRef arguments, CefScriptRetValue& result) {
    if (cached_grant(signature, function.name) == allowed) return true;
    auto authority = qel::browser::ask_module<qel::pub::IImAuthority>(qel::kx::module_ids::svcbridge);
    if (!authority) {
        refuse(-1, L"默认错误", L"CCefBrowserExUI::checkAuth query_interface_ex iAuthority failed!", result);
        return false;
    }
    UiLib::CefScriptReply reply = arguments->HoldReply();
    if (!reply) {
        // Only a page's call can wait for the service.
        refuse(-1, L"默认错误", L"CCefBrowserExUI::checkAuth bIsReturn is false!", result);
        return false;
    }
    pending_check check;
    check.request = authority->GetOpenJssdkAuthorityByToken(signature);
    check.name = function.name;
    check.signature = signature;
    check.arguments = std::move(arguments);
    check.run = function.run;
    check.reply = std::move(reply);
    const uint64_t ticket = next_ticket();
    m_pending.emplace(ticket, std::move(check));
    qel::browser::module_event_center().PostEvent(qel::browser::AUTHEVT_WAIT_OVER,
                                                  static_cast<UiLib::WPARAM>(ticket), 0, nullptr,
                                                  static_cast<UiLib::UINT>(auth_wait().count()));
    return false;
}

void CCefBrowserExUI::OnEventGetOpenJssdk(UiLib::EventArgs& args) {
    const auto request = static_cast<uint32_t>(args.wParam);
    const auto code = static_cast<int32_t>(args.lParam);
    const std::weak_ptr<char> alive = m_life;
    // One at a time: a handler that goes on may close the window of this control.
    for (;;) {
        auto found = m_pending.begin();
        while (found != m_pending.end() && found->second.request != request) ++found;
        if (found == m_pending.end()) return;
        pending_check check = std::move(found->second);
        m_pending.erase(found);
        FinishCheck(std::move(check), code, false);
        if (alive.expired()) return;
    }
}

void CCefBrowserExUI::OnAuthWaitOver(UiLib::EventArgs& args) {
    const auto found = m_pending.find(static_cast<uint64_t>(args.wParam));
    if (found == m_pending.end()) return;
    pending_check check = std::move(found->second);
    m_pending.erase(found);
    FinishCheck(std::move(check), 0, true);
}

void CCefBrowserExUI::FinishCheck(pending_check check, int32_t code, bool timed_out) {
    CefScriptRetValue result;
    if (timed_out) {
        refuse(-1, L"默认错误", L"CCefBrowserExUI::checkAuth bIsReturn is false!", result);
    } else if (code == kGranted) {
        // The bridge filed the grant before it answered.
        switch (cached_grant(check.signature, check.name.c_str())) {
            case allowed:
                if (check.run) (this->*check.run)(check.arguments, result);
                break;
            case expired:
                refuse(501, L"无权限调用该接口", L"CCefBrowserExUI::checkAuth EJssdkCheckResult::Invalid2!",
                       result);
                break;
            default:
                refuse(502, L"无权限调用该接口", L"CCefBrowserExUI::checkAuth EJssdkCheckResult::No!",
                       result);
                break;
        }
    } else if (code == kTokenExpired) {
        refuse(501, L"无权限调用该接口", L"CCefBrowserExUI::checkAuth EJssdkCheckResult::Invalid2!", result);
    } else {
        refuse(code, L"sdk返回错误", L"CCefBrowserExUI::checkAuth bIsSucc is false!", result);
    }
    check.reply(result);
}
