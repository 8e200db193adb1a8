#include "svcbridge/login_result.h"

#include <algorithm>
#include <string>

#include "framework/path.h"
#include "interface/event_ids.h"
#include "interface/isqlite3_db.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/login_result.h"
#include "interface/statebank_wrapper.h"
#include "parlo/utils.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/im_msg_cache.h"
#include "svcbridge/login_requests.h"
#include "svcbridge/post_objects.h"
#include "svcbridge/presence_values.h"
#include "svcbridge/sync_msg_handler.h"

namespace qel::pub {
namespace {

namespace ev = kx::events;
using parlo::service::result::LoginResult;
using parlo::types::IMStatus;

constexpr const char* kDeviceBindingRequest = "parlo::service::IAuth::LoginWithDeviceBinding";
constexpr const char* kAccountRequest = "parlo::service::AuthService::LoginWithAccountPwd";
constexpr int32_t kDeviceVerificationRequired = 2528;
constexpr int32_t kOffline = 4;
// A cached friend list older than this is fetched again at login.
constexpr int64_t kFriendListLifetime = 604800000000LL;

bool Succeeded(int32_t code) {
    return code == 200 || code == 2021;
}

// The data component's databases a first login opens, released when the login is decided.
class Databases {
public:
    Databases() = default;
    Databases(const Databases&) = delete;
    Databases& operator=(const Databases&) = delete;
    ~Databases() {
        for (isqlite3_db* db : {user_, ent_, biz_, cef_})
            if (db) db->release();
    }

    isqlite3_db* user(kx::statebank_wrapper* globalData) {
        if (globalData && globalData->root && !globalData->root->get_sqlite3_db(&user_)) user_ = nullptr;
        return user_;
    }
    isqlite3_db* ent(kx::imain* host) { return find(host, kx::interface_names::ient_db, &ent_); }
    isqlite3_db* biz(kx::imain* host) { return find(host, kx::interface_names::ibiz_db, &biz_); }
    isqlite3_db* cef(kx::imain* host) { return find(host, kx::interface_names::icef_db, &cef_); }

private:
    static isqlite3_db* find(kx::imain* host, const wchar_t* name, isqlite3_db** slot) {
        void* found = nullptr;
        if (host && host->query_interface_ex(&found, kx::module_ids::data, name))
            *slot = static_cast<isqlite3_db*>(found);
        return *slot;
    }

    isqlite3_db* user_ = nullptr;
    isqlite3_db* ent_ = nullptr;
    isqlite3_db* biz_ = nullptr;
    isqlite3_db* cef_ = nullptr;
};

LoginResultImpl* NewLoginResult(const LoginResult& result, int32_t loginFlag) {
    auto* object = new LoginResultImpl;
    object->code = result.resultcode;
    object->msgText.assign(result.resultmsg.c_str());
    object->loginFlag = loginFlag;
    return object;
}

void CopyBinding(const LoginResult& result, LoginResultImpl& object) {
    object.bindType = result.bindType;
    object.bindMobileText.assign(result.bindMobile.c_str());
    object.bindEmailText.assign(result.bindEmail.c_str());
}

intptr_t Address(ILoginResult* object) {
    return reinterpret_cast<intptr_t>(object);
}

// F: the login window learns why the account or token login failed.
void PostAccountFailure(const LoginResult& result, int32_t loginFlag) {
    QEL_LOG(QEL_ERROR | QEL_LM_ERROR, L"AuthServiceHandler::OnLoginResult failed");
    LoginResultImpl* object = NewLoginResult(result, loginFlag);
    postWithObjects(ev::WM_GLB_IM2UI_IM_REG_RET, -1, Address(object), nullptr, object);
}

// DF: a failed device-binding login answers the verification page, not the login.
void PostDeviceBindingFailure(const LoginResult& result) {
    QEL_LOG(QEL_ERROR | QEL_LM_ERROR, L"AuthServiceHandler::OnLoginResult failed");
    LoginResultImpl* object = NewLoginResult(result, 1);
    CopyBinding(result, *object);
    postWithObjects(ev::EVT_LOGIN_AUTH_RESULT, Address(object), 0, nullptr, object);
}

// 2528: the device must be verified first; false when the answer is an ordinary failure.
bool PostNeedsVerification(const LoginResult& result, int32_t loginFlag) {
    if (loginFlag == 0) {
        QEL_LOG_INFO(L"AuthServiceHandler::OnLoginResult(): online from offline, need device auth");
        return false;
    }
    if (result.bindType == 0) {
        QEL_LOG_INFO(L"AuthServiceHandler::OnLoginResult(): no bind info");
        return false;
    }
    if (result.bindMobile.empty() && result.bindEmail.empty()) return false;
    LoginResultImpl* object = NewLoginResult(result, loginFlag);
    object->uid = result.userNumber;
    CopyBinding(result, *object);
    postWithObjects(ev::EVT_LOGIN_NEED_AUTH, Address(object), 0, nullptr, object);
    return true;
}

// The login event and then the messages held back since start or the last disconnection.
void PostLoggedIn(intptr_t loginFlag, int32_t presence) {
    kx::event_param param;
    param.data = reinterpret_cast<void*>(static_cast<intptr_t>(presence));
    notify_event(0, ev::WM_GLB_IM2UI_IM_REG_RET, 1, loginFlag, &param);
    QEL_LOG_INFO(L"AuthServiceHandler::OnLoginResult notify WM_GLB_IM2UI_IM_REG_RET");
    imMsgCache()->FlushCache();
}

// The cached friend list is kept unless it is empty or older than its lifetime.
void RequestFriendsWhenStale(kx::statebank_wrapper* globalData) {
    const int64_t lastOffline = globalData ? globalData->cfg_mgr.get_saved_time() : 0;
    const bool empty =
        !globalData || !globalData->buddy_mgr || globalData->buddy_mgr->get_friend_count() == 0;
    if (empty || parlo::utils::GetNowTimeMicroseconds() - lastOffline > kFriendListLifetime)
        if (loginRequests().friends) loginRequests().friends();
}

void Request(const std::function<void()>& request) {
    if (request) request();
}

// The steps a first login and a device-binding login share; false after a failed database.
class FirstLogin {
public:
    FirstLogin(const LoginResult& result, IMStatus status)
        : result_(result),
          status_(status),
          uidText_(std::to_wstring(result.userNumber)),
          globalData_(bridgeState().globalData),
          host_(bridgeState().host) {}

    // Steps 1 to 15; the presence stored for the user is `presence()` afterwards.
    bool Run() {
        if (isqlite3_db* db = databases_.user(globalData_); db && !db->create_user_db(uidText_.c_str(), 0)) {
            QEL_LOG(QEL_BUG | QEL_LM_DEBUG, L"create_user_db failed:%ls", uidText_.c_str());
            return false;
        }
        if (host_) host_->set_account_dir(uidText_.c_str());
        storeAccount();
        storePresence();
        if (isqlite3_db* db = databases_.ent(host_); db && !db->init_ent_db(0)) {
            QEL_LOG(QEL_BUG | QEL_LM_DEBUG, L"init_ent_db failed");
            return false;
        }
        if (isqlite3_db* db = databases_.biz(host_); db && !db->init_biz_db(0)) {
            QEL_LOG(QEL_BUG | QEL_LM_DEBUG, L"init_biz_db failed");
            return false;
        }
        // The browser's database is optional.
        if (isqlite3_db* db = databases_.cef(host_); db && !db->init_cef_db())
            QEL_LOG(QEL_BUG | QEL_LM_DEBUG, L"init_cef_db failed");
        loadUserData();
        makeVisualizeFolder();
        const LoginRequests& requests = loginRequests();
        Request(requests.ownInfo);
        Request(requests.configs);
        Request(requests.userGroups);
        RequestFriendsWhenStale(globalData_);
        return true;
    }

    int32_t presence() const { return presence_; }

private:
    void storeAccount() {
        if (!globalData_ || !globalData_->user_mgr) return;
        kx::user_mgr_holder& users = globalData_->user_mgr;
        users.set_user_number(static_cast<int32_t>(result_.userNumber));
        users->lock();
        {
            kx::interface_lock guard(users.get());
            users->reserved_a();
        }
        // The account beside the session's credentials; the password stays in the bridge.
        users.set_account(bridgeState().loginAccount.c_str());
        users.set_token(result_.token.c_str());
        users.set_private_key(result_.privateKey.c_str());
        users.clear_state();
    }

    void storePresence() {
        presence_ = LoginPresence(status_);
        glb::iuser_status_mgr* statuses = globalData_ ? globalData_->user_status_mgr.get() : nullptr;
        if (!statuses) return;
        statuses->set_status_client(result_.userNumber, 0);
        // A presence the user already chose survives the login.
        if (const int32_t cached = statuses->get_status(result_.userNumber); cached != kOffline)
            presence_ = cached;
        statuses->set_status(result_.userNumber, presence_);
    }

    void loadUserData() {
        if (!globalData_) return;
        if (globalData_->notice_center) {
            globalData_->notice_center->Init();
            QEL_LOG_INFO(L"AuthServiceHandler::OnLoginResult notice_center_mgr_->Init()");
        }
        if (globalData_->online_notify_mgr) {
            globalData_->online_notify_mgr->load();
            QEL_LOG_INFO(L"AuthServiceHandler::OnLoginResult online_notify_mgr_->load()");
        }
        if (globalData_->tribe_mgr) {
            globalData_->tribe_mgr->clear();
            QEL_LOG_INFO(L"AuthServiceHandler::OnLoginResult tribe_mgr_->clear()");
        }
        if (globalData_->buddy_mgr) globalData_->buddy_mgr->reserved12();
        if (globalData_->buddy_group_mgr) globalData_->buddy_group_mgr->load();
        globalData_->cfg_mgr.load_user_settings(uidText_.c_str());
        QEL_LOG_INFO(L"AuthServiceHandler::OnLoginResult cfg_mgr_.read");
    }

    // Every missing level of the account's visualize/ folder.
    void makeVisualizeFolder() {
        const wchar_t* folder = host_ ? host_->get_path(kx::path_account_visualize) : nullptr;
        if (!folder || !*folder) return;
        if (!kx::utility::create_dir_tree(kx::utility::as_folder(folder).c_str()))
            QEL_LOG_ERROR(L"AuthServiceHandler::OnLoginResult visualize folder not made: %ls", folder);
    }

    const LoginResult& result_;
    IMStatus status_;
    std::wstring uidText_;
    kx::statebank_wrapper* globalData_;
    kx::imain* host_;
    Databases databases_;
    int32_t presence_ = 0;
};

// T1, T2: the business-sync state and the enterprise creation right, before the login event.
void StartSignedInSession() {
    kx::statebank_wrapper* globalData = bridgeState().globalData;
    if (globalData && globalData->sync_msg_mgr) globalData->sync_msg_mgr->Init();
    Request(loginRequests().canCreateEnter);
}

// R1-R7: the connection came back; only the credentials, the presence and the requested data
// are refreshed.
void RefreshAfterReconnection(const LoginResult& result, IMStatus status) {
    kx::statebank_wrapper* globalData = bridgeState().globalData;
    if (globalData) {
        globalData->user_mgr.set_token(result.token.c_str());
        globalData->user_mgr.set_private_key(result.privateKey.c_str());
    }
    QEL_LOG_INFO(L"AuthServiceHandler::OnLoginResult privateKey");
    const int32_t presence = ToPresenceValue(status);
    if (globalData && globalData->user_status_mgr) globalData->user_status_mgr->set_my_status(presence);
    QEL_LOG_INFO(L"AuthServiceHandler::OnLoginResult set_my_status status=%d", presence);
    syncMsgHandler().Clear();
    QEL_LOG_INFO(L"AuthServiceHandler::OnLoginResult m_syncMsgHandle clear");
    const LoginRequests& requests = loginRequests();
    Request(requests.ownInfo);
    QEL_LOG_INFO(L"AuthServiceHandler::OnLoginResult GetUserInfo");
    bridgeState().bIsLoginConfig = true;
    Request(requests.configsBeforeLogin);
    QEL_LOG_INFO(L"AuthServiceHandler::OnLoginResult GetConfigsNoLogin");
    Request(requests.configs);
    QEL_LOG_INFO(L"AuthServiceHandler::OnLoginResult GetConfigs");
    Request(requests.userGroups);
    RequestFriendsWhenStale(globalData);
}

void HandleAccountLogin(const FiledArguments& args, const LoginResult& result) {
    const auto loginFlag = args.Get<int32_t>(0);
    const auto status = args.Get<IMStatus>(1);
    if (result.resultcode == kDeviceVerificationRequired) {
        if (!PostNeedsVerification(result, loginFlag)) PostAccountFailure(result, loginFlag);
        return;
    }
    if (!Succeeded(result.resultcode)) {
        PostAccountFailure(result, loginFlag);
        return;
    }
    if (loginFlag != 0) {
        if (FirstLogin login(result, status); !login.Run()) {
            PostAccountFailure(result, loginFlag);
            return;
        }
    } else {
        RefreshAfterReconnection(result, status);
    }
    StartSignedInSession();
    PostLoggedIn(loginFlag, ToPresenceValue(status));
}

void HandleDeviceBindingLogin(const FiledArguments& args, const LoginResult& result) {
    const auto userNumber = args.Get<uint32_t>(0);
    const auto status = args.Get<IMStatus>(3);
    if (!Succeeded(result.resultcode)) {
        // The identification code and the verification code stay out of the log.
        QEL_LOG_INFO(L"AuthServiceHandler::OnLoginResult device binding login failed, user[%u], code[%d]",
                     userNumber, result.resultcode);
        PostDeviceBindingFailure(result);
        return;
    }
    FirstLogin login(result, status);
    if (!login.Run()) {
        PostDeviceBindingFailure(result);
        return;
    }
    StartSignedInSession();
    PostLoggedIn(1, login.presence());
}

}  // namespace

void ForgetLoginPassword() {
    std::wstring& password = bridgeState().loginPassword;
    std::fill(password.begin(), password.end(), L'\0');
    password.clear();
}

void HandleLoginResult(const FiledArguments& args, LoginResult& result) {
    // The bound mobile number and e-mail address are personal data: only their lengths are logged.
    QEL_LOG_DEBUG(
        L"AuthServiceHandler::OnLoginResult code = %d, uid = %d, isNewClient = %d, bindType=%d, bindMobile=%zu, "
        L"bindEmail=%zu",
        result.resultcode, static_cast<int>(result.userNumber), result.isNewClient ? 1 : 0,
        static_cast<int>(result.bindType), result.bindMobile.size(), result.bindEmail.size());
    if (args.requestName() == kAccountRequest)
        HandleAccountLogin(args, result);
    else if (args.requestName() == kDeviceBindingRequest)
        HandleDeviceBindingLogin(args, result);
}

}  // namespace qel::pub
