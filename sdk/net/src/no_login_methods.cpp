#include "parlo_net/no_login_methods.h"

#include <algorithm>

#include "parlo_base/account_mgr.h"
#include "parlo_base/static_order.h"

namespace parlo::service {

const std::vector<std::string> noLoginMethods PARLO_STATIC_OBJECT(noLoginMethods) = {
    "sendVerificationCodeForReg",
    "checkVerificationCodeForReg",
    "setPwdForReg",
    "userRegister",
    "userAuthentication",
    "sendVerificationCodeForResetPwd",
    "checkVerificationCodeForResetPwd",
    "resetPwd",
    "accessLoginWithAccountPwd",
    "loginWithAccountPwd",
    "getConfigsNoLogin",
    "sendVerificationCodeForLogin",
    "loginWithVerificationCode",
    "getLatestVersion",
    "loginWithOriginallyUser",
    "loginWithDeviceBinding",
    "sendVerificationCodeForDeviceBinding",
};

bool isNoLoginMethod(const std::string& method) {
    return std::find(noLoginMethods.begin(), noLoginMethods.end(), method) != noLoginMethods.end();
}

bool needsLogin(const std::string& method) {
    return !isNoLoginMethod(method) && !manager::accountMgr.isAuthenticated();
}

}  // namespace parlo::service
