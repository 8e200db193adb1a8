#include "parlo_services/im/login_service.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <future>
#include <parlo/service/result/account_results.h>
#include <proto/BaseDefine.pb.h>
#include <system_error>

#include "parlo_base/account_mgr.h"
#include "parlo_base/certificate_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_base/platform_utils.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_managers/background_requests.h"
#include "parlo_managers/session_update_mgr.h"
#include "parlo_managers/sync_info_mgr.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_message_convert/type_convertor.h"
#include "parlo_net/long_connector.h"
#include "parlo_net/net_handler.h"
#include "parlo_net/session_pack_mgr.h"
#include "parlo_services/im/get_session_list_service.h"
#include "parlo_services/im/status_services.h"
#include "parlo_services/result_codes.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_services/task_pool_mgr.h"
#include "parlo_storage/storage_mgr.h"
#include "parlo_tables/t_session_update.h"
#include "parlo_tables/t_sync_info.h"
#include "session_list_resume.h"

namespace parlo::service::im {
namespace {

using manager::accountMgr;

constexpr int kEncryptType = 2;
constexpr std::uint32_t kAlreadyLoggedIn = 60021;
constexpr std::size_t kSessionKeyLength = 16;

// Back to signed out: the RPC stage must run again before the next login.
void signOut() {
    accountMgr.setOnline(false);
    network::netHandler.stopProcess();
    accountMgr.reset(false);
}

// Where the session list resumes: a pull that never succeeded resumes where it started, else
// the newest time the message database knows.
std::uint64_t sessionListResumeTime() {
    const std::int64_t failTime = manager::syncInfoMgr.getSessionListFailTime();
    if (failTime != 0) {
        PARLO_LOGD << "readSessionListFailTime."
                   << " time_=" << failTime << ",";
        return static_cast<std::uint64_t>(failTime);
    }
    return std::max(database::message::TSyncInfo::getInstance()->getMaxTime(),
                    database::message::TSessionUpdate::getInstance()->getMaxTime());
}

// Runs `step` on a thread of its own, or at once on the caller's when none can be started; the
// future is ready once it has run.
std::future<void> beside(std::function<void()> step) {
    try {
        return std::async(std::launch::async, step);
    } catch (const std::system_error& e) {
        PARLO_LOGW << "no thread for a step of the login beside the others: " << e.what();
    }
    step();
    std::promise<void> done;
    done.set_value();
    return done.get_future();
}

// The id of a login pack still queued or awaiting its reply; a finished one waiting for the
// sweep has answered its caller already.
bool heldLoginPack(std::uint32_t& reqid) {
    if (!manager::sessionPackMgr.findPackByCmd(proto::CID_Login, reqid)) return false;
    const auto pack = manager::sessionPackMgr.findPackByReqid(reqid);
    return pack && !pack->isCompleted();
}

}  // namespace

std::uint32_t LoginService::doService(std::uint32_t caller, types::IMStatus wanted) {
    PARLO_LOGI << " reqid=" << caller << ","
               << " (int)status=" << static_cast<std::int32_t>(wanted) << ",";
    callerReqId = caller;
    createSessionPack(0);
    std::uint32_t held = 0;
    if (heldLoginPack(held)) {
        PARLO_LOGW << "CID_Login exsit in session quque. reqid: " << held;
        // The pack made above holds this request: kept, the two would keep each other forever.
        dropUnsentPack();
        return held;
    }
    if (wanted == types::IMStatus::Offline) {
        PARLO_LOGE << "landing is not allowed using offline status!!!";
        onError(network::PACK_RESULT_OFFLINE_LOGIN);
        return reqid;
    }
    if (!isKnownStatus(wanted)) return refuse(RESULT_DATA_ERROR, unknownStatusText);
    status = wanted;
    const std::string sessionKey = manager::certificateMgr.createSessionKey();
    fillRequest(sessionKey);
    // The files' key derivations, the longest step of a sign-in, need nothing of the answer.
    auto ahead = manager::StorageMgr::openAhead(accountMgr.getUserId());
    bool queued = false;
    // The account changes only when this pack is the one queued: a login that finds another
    // one held (also one queued by another thread a moment ago) leaves that login's key alone.
    const std::uint32_t sent = sendSole(proto::CID_Login, [this, &sessionKey, &ahead, &queued] {
        network::longConnector.resetConnect();
        accountMgr.setSessionListLoaded(false);
        previousSessionKey = accountMgr.getSessionKey();
        previousEncryptType = accountMgr.getEncryptType();
        accountMgr.setSessionKey(sessionKey);
        accountMgr.setEncryptType(kEncryptType);
        // Taken before the pack can complete.
        if (ahead.valid()) openingAhead = ahead.get_future();
        queued = true;
    });
    // Begun once the processing has the pack: a thread started earlier took the caller's core
    // before the login went on.
    if (queued) manager::StorageMgr::runAhead(std::move(ahead));
    if (sent != reqid) PARLO_LOGW << "CID_Login exsit in session quque. reqid: " << sent;
    return sent;
}

void LoginService::fillRequest(const std::string& sessionKey) {
    request->set_enc_key(sessionKey);
    request->set_token(accountMgr.getToken());
    request->set_encrypt_method(static_cast<proto::EncryptMethod>(kEncryptType));
    auto* user = request->mutable_user();
    user->set_id(static_cast<std::uint32_t>(accountMgr.getUserId()));
    user->set_device_type(static_cast<proto::DeviceType>(accountMgr.getDeviceType()));
    request->set_device_id(manager::configMgr.getDeviceId());
    auto* client = request->mutable_client_info();
    client->Clear();
    client->set_device_id(PlatformUtils::getDeviceId());
    client->set_device_manufacturer(PlatformUtils::getDeviceManufacturer());
    client->set_device_model(PlatformUtils::getDeviceModel());
    client->set_devicde_brand(PlatformUtils::getDeviceBrand());
    client->set_os_verion(PlatformUtils::getOSVersion());
    client->set_sid(manager::configMgr.getSid());
    request->set_hash_key(accountMgr.getHashKeyHex());
    request->set_status(common::TypeConvertor::From(status));
    request->set_dev_model(manager::configMgr.getDeviceModel());
}

void LoginService::onError(network::PackResult result) {
    PARLO_LOGI << "result=" << static_cast<int>(result);
    const auto pack = getSessionPack();
    manager::taskPoolMgr.startTask(reqid, [pack, result] {
        if (pack) pack->onCompleted(result);
    });
}

void LoginService::onComplete(std::shared_ptr<proto::LoginRequest>,
                              std::shared_ptr<proto::LoginResponse> reply) {
    try {
        const proto::LoginResponse& response = reply ? *reply : proto::LoginResponse::default_instance();
        const auto& base = response.base_response();
        PARLO_LOGI << "LoginService"
                   << " is complete. reqid: " << reqid << ", code: " << base.code()
                   << ", message: " << base.message();
        const std::uint32_t code = base.code();
        if (code != 200) manager::StorageMgr::closeOpenedAhead(std::move(openingAhead));
        if (code == 200) {
            onLoggedIn(response);
        } else if (code == kAlreadyLoggedIn) {
            // The session that is already running goes on under its own key.
            accountMgr.setSessionKey(previousSessionKey);
            accountMgr.setEncryptType(previousEncryptType);
        } else {
            signOut();
        }
        auto result = std::make_shared<result::LoginResult>();
        result->resultcode = static_cast<int>(code);
        result->resultmsg = common::Utils::UTF8ToUnicode(base.message());
        result->userNumber = static_cast<std::uint32_t>(accountMgr.getUserId());
        result->isNewClient = accountMgr.isNewClient();
        result->deviceId = common::Utils::UTF8ToUnicode(manager::configMgr.getDeviceId());
        result->token = common::Utils::UTF8ToUnicode(accountMgr.getToken());
        result->privateKey = common::Utils::UTF8ToUnicode(accountMgr.getPrivateKey());
        if (code != 200) {
            result->bindType = accountMgr.getBindType();
            result->bindMobile = common::Utils::UTF8ToUnicode(accountMgr.getBindMobile());
            result->bindEmail = common::Utils::UTF8ToUnicode(accountMgr.getBindEmail());
        }
        deliver(result);
    } catch (const std::exception& e) {
        PARLO_LOGE << "exception. " << e.what();
    }
}

void LoginService::onLoggedIn(const proto::LoginResponse& response) {
    manager::backgroundRequests().setUserEntersNeedServerPull(true);
    manager::syncVersionMgr.reinitModuleSyncStatus();
    accountMgr.setSessionKey(response.session_key().substr(0, kSessionKeyLength));
    accountMgr.setEncryptType(static_cast<std::int32_t>(response.encrypt_method()));
    accountMgr.setStatus(static_cast<std::int32_t>(status));
    accountMgr.setOnline(true);
    common::Utils::setCurrentServerTime(response.server_time());
    const std::int32_t uid = accountMgr.getUserId();
    // A flushed file write, beside the databases' key derivations.
    auto lastUserSaved = beside([uid] { accountMgr.saveLastLoginUid(static_cast<std::uint32_t>(uid)); });
    // The user database goes on opening while the session list is asked for.
    auto usersOpening =
        openingAhead.valid() ? openingAhead.get() : manager::StorageMgr::openMessagesFirst(uid);
    const std::uint64_t resumeTime = sessionListResumeTime();
    // An interrupted pull resumes from the same point: it is stored with the first write that
    // would move the times it was read from, and no commit comes between the login and the list.
    holdResumePoint(resumeTime);
    manager::serviceCenterMgr.doServiceNoCB<GetSessionListService>(resumeTime);
    lastUserSaved.wait();
    // Open before the login's result, which lets the application at the contacts, and before
    // the contacts' sync.
    usersOpening.wait();
    manager::backgroundRequests().getSyncLatestVersions();
}

void LoginService::deliver(const std::shared_ptr<result::LoginResult>& result) {
    auto callback = manager::serviceCenterMgr.getCallback(reqid);
    if (!callback) {
        PARLO_LOGE << " reqid=" << reqid << ","
                   << " callback is nullptr!!";
        return;
    }
    const bool cancelled = isCancelled();
    manager::taskPoolMgr.callbackByIM(
        reqid, [result, callback = std::move(callback), cancelled, caller = callerReqId] {
            if (result->resultcode == 200 && cancelled) {
                result->resultcode = 60002;
                result->resultmsg = L"操作已取消";
                signOut();
            }
            callback(caller, result);
        });
}

}  // namespace parlo::service::im
