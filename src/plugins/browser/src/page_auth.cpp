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

void refuse(int32_t code, const wchar_t* text, const std::wstring& checker, const wchar_t* why,
            CefScriptRetValue& result) {
    QEL_LOG(kCheckLevel, L"%ls::checkAuth %ls", checker.c_str(), why);
    qel::browser::build_json_err_string_ret(code, text, result);
}

}  // namespace

void CCefBrowserExUI::SetAuthWait(std::chrono::milliseconds wait) {
    auth_wait() = wait;
}

void CCefBrowserExUI::checkAuth(pending_check check, CefScriptRetValue& result) {
    check.signature = qel::browser::get_json_param_string_value(
        qel::browser::argument_text(check.arguments, 0), L"signature");
    if (cached_grant(check.signature, check.name.c_str()) == allowed) {
        check.run(check.arguments, result);
        return;
    }
    auto authority = qel::browser::ask_module<qel::pub::IImAuthority>(qel::kx::module_ids::svcbridge);
    if (!authority) {
        refuse(-1, L"默认错误", check.checker, L"query_interface_ex iAuthority failed!", result);
        return;
    }
    check.reply = check.arguments ? check.arguments->HoldReply() : UiLib::CefScriptReply();
    if (!check.reply) {
        // Only a page's call can wait for the service.
        refuse(-1, L"默认错误", check.checker, L"bIsReturn is false!", result);
        return;
    }
    check.request = authority->GetOpenJssdkAuthorityByToken(check.signature);
    const uint64_t ticket = next_ticket();
    m_pending.emplace(ticket, std::move(check));
    qel::browser::module_event_center().PostEvent(qel::browser::AUTHEVT_WAIT_OVER,
                                                  static_cast<UiLib::WPARAM>(ticket), 0, nullptr,
                                                  static_cast<UiLib::UINT>(auth_wait().count()));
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
    const wchar_t* no_grant = L"无权限调用该接口";
    if (timed_out) {
        refuse(-1, L"默认错误", check.checker, L"bIsReturn is false!", result);
    } else if (code == kGranted) {
        // The bridge filed the grant before it answered.
        switch (cached_grant(check.signature, check.name.c_str())) {
            case allowed: {
                // The call is held already: a function that holds it again answers through the
                // same reply, later.
                auto held_again = std::make_shared<bool>(false);
                if (check.arguments) {
                    check.arguments->SetHold([held_again, reply = check.reply] {
                        *held_again = true;
                        return reply;
                    });
                }
                check.run(check.arguments, result);
                if (*held_again) return;
                break;
            }
            case expired:
                refuse(501, no_grant, check.checker, L"EJssdkCheckResult::Invalid2!", result);
                break;
            default:
                refuse(502, no_grant, check.checker, L"EJssdkCheckResult::No!", result);
                break;
        }
    } else if (code == kTokenExpired) {
        refuse(501, no_grant, check.checker, L"EJssdkCheckResult::Invalid2!", result);
    } else {
        refuse(code, L"sdk返回错误", check.checker, L"bIsSucc is false!", result);
    }
    check.reply(result);
}
