#include "parlo_services/base_service_thrift.h"

#include <algorithm>
#include <optional>
#include <rpc/compact_protocol.h>
#include <string_view>
#include <sys/socket.h>

#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_core/log.h"
#include "parlo_managers/enterprise_mgr.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_net/engine_timings.h"
#include "parlo_net/net_data_exception.h"
#include "parlo_net/no_login_methods.h"
#include "parlo_net/pack_crypt.h"
#include "parlo_services/enter/download_enter_file_search.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/net_traffic_mgr.h"
#include "parlo_services/result_codes.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_services/task_pool_mgr.h"

namespace parlo::service {
namespace {

constexpr std::uint32_t initialBufferSize = 1024;
constexpr std::uint32_t minReplyLength = 11;
constexpr std::uint32_t maxReplyLength = 20 * 1024 * 1024;
constexpr std::uint32_t readChunk = 4096;

constexpr char disabledText[] = "此模块已被禁用, 请确保 SDKInitialize() 接口初始化传递的模块指针是否正确.";
constexpr char notLoggedInText[] = "你当前尚未登录, 请先登录后再进行操作!";
constexpr char encodeFailedText[] = "数据发送失败, 对数据加密时出现错误!";
constexpr char disconnectedText[] = "从服务器读取数据失败, 与服务器的连接已断开.";
constexpr char shortReplyText[] = "服务器返回的数据异常, 无法正常解析.";
constexpr char longReplyText[] = "too many data.";
constexpr char decodeFailedText[] = "已从服务器读取到数据. 但是数据解析失败!";
constexpr char unreadableReplyText[] = "数据异常, 序列化失败!";

// The services whose module can be disabled and whose first sync a call may wait for.
struct ModuleService {
    const char* serviceName;
    bool (manager::HandlerMgr::*isEnabled)() const;
    manager::SyncVersionMgr::Module module;
};

constexpr ModuleService moduleServices[] = {
    {"ZedorAveruvEnterService", &manager::HandlerMgr::isEnterpriseEnabled,
     manager::SyncVersionMgr::enterprise},
    {"ZedorAveruvGroupService", &manager::HandlerMgr::isGroupEnabled, manager::SyncVersionMgr::group},
    {"ZedorAveruvFriendService", &manager::HandlerMgr::isFriendEnabled, manager::SyncVersionMgr::friends},
    {"ZedorAveruvUserService", &manager::HandlerMgr::isUserEnabled, manager::SyncVersionMgr::user},
};

const ModuleService* moduleServiceOf(const std::string& serviceName) {
    const auto found =
        std::find_if(std::begin(moduleServices), std::end(moduleServices),
                     [&](const ModuleService& entry) { return serviceName == entry.serviceName; });
    return found == std::end(moduleServices) ? nullptr : found;
}

std::uint32_t readBigEndian(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

std::vector<unsigned char> framed(const std::vector<unsigned char>& packet) {
    const auto length = static_cast<std::uint32_t>(packet.size());
    std::vector<unsigned char> frame{
        static_cast<unsigned char>(length >> 24), static_cast<unsigned char>(length >> 16),
        static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)};
    frame.insert(frame.end(), packet.begin(), packet.end());
    return frame;
}

}  // namespace

BaseServiceThrift::BaseServiceThrift(std::string service, std::string method)
    : serviceName(std::move(service)),
      methodName(std::move(method)),
      buffer(std::make_shared<apache::thrift::transport::TMemoryBuffer>(initialBufferSize)),
      compactProtocol(rpc::compact_protocol(buffer)),
      protocol(
          std::make_shared<apache::thrift::protocol::TMultiplexedProtocol>(compactProtocol, serviceName)),
      signIn_(manager::accountMgr.getSignIn()) {
    protocol->writeMessageBegin(methodName, apache::thrift::protocol::T_CALL,
                                static_cast<std::int32_t>(reqid));
}

BaseServiceThrift::~BaseServiceThrift() {
    {
        std::lock_guard lock(socketMutex_);
        connected_ = false;
    }
    socket.close();
}

void BaseServiceThrift::cancel() {
    std::lock_guard lock(socketMutex_);
    if (connected_) ::shutdown(socket.getSocketFD(), SHUT_RDWR);
}

void BaseServiceThrift::markConnected() {
    std::lock_guard lock(socketMutex_);
    connected_ = true;
}

std::uint32_t BaseServiceThrift::beginService(bool waitForSync) {
    const std::uint32_t id = getReqid();
    manager::taskPoolMgr.postTask([id, waitForSync] {
        // Held while the call runs, so the request cannot be freed under it.
        const auto self =
            std::dynamic_pointer_cast<BaseServiceThrift>(manager::serviceCenterMgr.getService(id));
        if (!self) {
            PARLO_LOG_AS(log::error, "parlo::service::BaseServiceThrift::beginService")
                << " reqid=" << id << ","
                << " not exists!!!";
            return;
        }
        runToEnd(id, [&] { self->runOnWorker(waitForSync); });
    });
    return id;
}

void BaseServiceThrift::runOnWorker(bool waitForSync) {
    if (!isModuleEnabled()) {
        // Settled before it is told: an identical call from now on finds the module as it is then.
        manager::serviceCenterMgr.close(getReqid());
        PARLO_LOG_AS(log::error, "parlo::service::BaseServiceThrift::beginService")
            << serviceName << " is disabled!!!!";
        onError(RESULT_MODULE_DISABLED, disabledText);
        return;
    }
    const ModuleService* moduleService = moduleServiceOf(serviceName);
    if (waitForSync && moduleService && manager::accountMgr.isAuthenticated())
        manager::syncVersionMgr.joinModuleSyncCompleted(moduleService->module);
    onServiceThread();
}

std::uint32_t BaseServiceThrift::sendRequest() {
    protocol->writeMessageEnd();
    buffer->writeEnd();
    buffer->flush();
    process();
    return getReqid();
}

void BaseServiceThrift::process() {
    const std::string fullName = serviceName + "::" + methodName;
    if (needsLogin(methodName)) {
        PARLO_LOGE << methodName << ", the current account is not login!!!";
        onError(RESULT_NOT_LOGGED_IN, notLoggedInText);
        return;
    }
    std::optional<Failure> failure;
    try {
        failure = exchange(fullName);
    } catch (const apache::thrift::TException& e) {
        PARLO_LOGE << fullName << " apache::thrift::TException " << e.what();
        failure = Failure{RESULT_NETWORK_ERROR, e.what()};
    } catch (const exception::NetDataException& e) {
        PARLO_LOGE << fullName << " parlo::exception::NetDataException " << e.what();
        failure = Failure{e.getCode(), e.what()};
    } catch (const std::exception& e) {
        PARLO_LOGE << fullName << " std::exception " << e.what();
        failure = Failure{RESULT_UNKNOWN_ERROR, e.what()};
    } catch (...) {
        PARLO_LOGE << fullName << " unknown exception ";
        failure = Failure{RESULT_UNKNOWN_ERROR, "unknown exception"};
    }
    if (failure) {
        onError(failure->code, failure->text);
        return;
    }
    if (isNoLoginMethod(methodName)) {
        onSuccess();
        return;
    }
    // Checked and stored under one hold of the sign-in: a sign-out waits until the answer is
    // stored, so it never lands in the store of the sign-in that comes after.
    const manager::AccountMgr::SignInHold hold(manager::accountMgr, signIn_);
    if (!hold.held()) {
        PARLO_LOGE << fullName << " reqid=" << getReqid() << ", answered after its sign-in ended.";
        onError(RESULT_NOT_LOGGED_IN, notLoggedInText);
        return;
    }
    onSuccess();
}

std::optional<BaseServiceThrift::Failure> BaseServiceThrift::exchange(const std::string& fullName) {
    const int timeout = static_cast<int>(manager::engineTimings().rpcSocketTimeout.count());
    socket.setHost(manager::configMgr.getServerHost());
    socket.setPort(manager::configMgr.getServerPort());
    socket.setConnTimeout(timeout);
    socket.setRecvTimeout(timeout);
    socket.setSendTimeout(timeout);
    if (isCancelled()) return Failure{RESULT_CANCELLED, cancelledMessage};
    socket.open();
    markConnected();
    // A cancel during the connect found nothing to wake; the write below now fails.
    if (isCancelled()) cancel();

    std::uint8_t* call = nullptr;
    std::uint32_t callSize = 0;
    buffer->getBuffer(&call, &callSize);
    std::vector<unsigned char> packet;
    if (!thrift::PackCrypt::EncodeBuffer(packet, call, callSize, !isNoLoginMethod(methodName))) {
        PARLO_LOGE << fullName << " EncodeBuffer failed!!!";
        return Failure{RESULT_DATA_ERROR, encodeFailedText};
    }
    const std::vector<unsigned char> frame = framed(packet);
    socket.write(frame.data(), static_cast<std::uint32_t>(frame.size()));
    manager::netTrafficMgr.addShortSend(static_cast<std::uint32_t>(frame.size()));

    unsigned char prefix[4];
    if (!readFully(prefix, sizeof prefix)) {
        PARLO_LOGE << fullName << " recvlen == 0";
        return Failure{RESULT_DATA_ERROR, disconnectedText};
    }
    const std::uint32_t length = readBigEndian(prefix);
    if (length < minReplyLength) {
        PARLO_LOGE << "header read failed. totallen < 11, totalLen: " << length;
        return Failure{RESULT_DATA_ERROR, shortReplyText};
    }
    if (length > maxReplyLength) {
        PARLO_LOGE << "read failed. length > 20mb, totallen: " << length;
        return Failure{RESULT_DATA_ERROR, longReplyText};
    }
    // Grows with the bytes that arrive rather than by the announced length.
    std::vector<unsigned char> reply;
    unsigned char chunk[readChunk];
    while (reply.size() < length) {
        const auto want = static_cast<std::uint32_t>(std::min<std::size_t>(readChunk, length - reply.size()));
        const std::uint32_t got = socket.read(chunk, want);
        manager::netTrafficMgr.addShortRecv(got);
        if (got == 0) {
            PARLO_LOGE << "read failed. recvlen == 0. ";
            return Failure{RESULT_DATA_ERROR, disconnectedText};
        }
        reply.insert(reply.end(), chunk, chunk + got);
    }

    std::vector<unsigned char> message;
    if (!thrift::PackCrypt::DecodeBuffer(message, reply.data(), length)) {
        PARLO_LOGE << fullName << " DecodeBuffer failed!!!";
        return Failure{RESULT_DATA_ERROR, decodeFailedText};
    }
    if (!onResponseFromByteArray(message)) return Failure{RESULT_DATA_ERROR, unreadableReplyText};
    return std::nullopt;
}

bool BaseServiceThrift::readFully(unsigned char* into, std::uint32_t size) {
    for (std::uint32_t done = 0; done < size;) {
        const std::uint32_t got = socket.read(into + done, size - done);
        manager::netTrafficMgr.addShortRecv(got);
        if (got == 0) return false;
        done += got;
    }
    return true;
}

bool BaseServiceThrift::onResponseFromByteArray(const std::vector<unsigned char>& bytes) {
    openedReply = rpc::open_reply(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                  rpc::kReplyLimits);
    if (openedReply.kind != rpc::OpenedReply::Kind::exception) return true;
    PARLO_LOGE << "apache::thrift::TApplicationException: " << openedReply.exception_text;
    return false;
}

void BaseServiceThrift::onServerCodeHandler(std::int32_t code, const std::string& text) {
    if (code == RESULT_SUCCESS) return;
    PARLO_LOGE << " reqid=" << getReqid() << ","
               << " serviceName=" << serviceName << ","
               << " methodName=" << methodName << ","
               << " resultcode=" << code << ","
               << " resultmsg=" << text << ",";
}

bool BaseServiceThrift::isModuleEnabled() const {
    const ModuleService* moduleService = moduleServiceOf(serviceName);
    return !moduleService || (manager::handlerMgr.*(moduleService->isEnabled))();
}

bool BaseServiceThrift::isModuleSyncCompleted() const {
    if (!manager::accountMgr.isAuthenticated()) return true;
    const ModuleService* moduleService = moduleServiceOf(serviceName);
    return !moduleService || manager::syncVersionMgr.isModuleSyncSucceeded(moduleService->module);
}

bool BaseServiceThrift::isNoCallback() {
    return manager::serviceCenterMgr.isNoCallback(getReqid());
}

bool BaseServiceThrift::checkEnterNeedDownload(std::int32_t enterId, bool startDownload) {
    if (!manager::enterpriseMgr.isEnterNeedDownload(enterId)) return false;
    if (startDownload)
        manager::serviceCenterMgr.doServiceNoCB<enter::DownloadEnterFileSearch>(enterId, std::string("0"));
    return true;
}

}  // namespace parlo::service
