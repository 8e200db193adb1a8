// A second process for the tests: runs one SDK scenario in a fresh process (the SDK's log,
// settings and shut-down state are per process) and prints its results on one line.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <future>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "client_handlers.h"
#include "hang_guard.h"
#include "null_handlers.h"
#include "parlo/sdk.h"
#include "parlo/service/message.h"
#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_base/platform_utils.h"
#include "parlo_core/log.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_net/net_handler.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/task_pool_mgr.h"
#include "parlo_storage/storage_mgr.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/db_user.h"
#include "probe_allocation_limit.h"

namespace {

std::wstring widen(const char* text) {
    return std::wstring(text, text + std::strlen(text));
}

SDKSettings settingsFor(const char* root) {
    SDKSettings settings;
    settings.server_host = L"127.0.0.1";
    settings.server_port = 9000;
    settings.sid = L"12";
    settings.user_data_path = widen(root);
    return settings;
}

bool initialize(const SDKSettings& settings, bool withNotify = true) {
    std::shared_ptr<parlo::handler::INotifyHandler> notify;
    if (withNotify) notify = std::make_shared<sdk_fakes::NullNotifyHandler>();
    return SDKInitialize(settings, notify, nullptr, nullptr, nullptr, nullptr);
}

const char* text(bool value) {
    return value ? "true" : "false";
}

// The client module's export `name`, or null.
template <class Function>
Function clientExport(void* module, const char* name) {
    return module ? reinterpret_cast<Function>(::dlsym(module, name)) : nullptr;
}

// A send's start on the pool thread, held until SDKShutdown has begun: the send is still
// pending while the SDK shuts down.
std::atomic<bool> sendStarted{false};

void holdSendUntilShutdown() {
    sendStarted = true;
    hang_guard::poll_until([] { return parlo::manager::configMgr.isShutdown(); }, std::chrono::seconds(10),
                           std::chrono::milliseconds(1));
}

// A running SDK with work in every part that SDKShutdown stops: a synchronised module of a
// logged-in account (before a login a pending module reads as synchronised), the long
// connection's processing and the databases of user 1234.
bool startWithWork(const char* root) {
    if (!initialize(settingsFor(root))) return false;
    parlo::manager::accountMgr.setAuthenticated(true);
    parlo::manager::syncVersionMgr.setModuleSyncStatus(parlo::manager::SyncVersionMgr::enterprise, 2);
    parlo::network::netHandler.startProcess();
    return parlo::network::netHandler.isRunning() && parlo::manager::StorageMgr::initializeDB(1234);
}

// What SDKShutdown has done so far, as the parts themselves tell.
std::string shutdownState() {
    using namespace parlo;
    const int openDatabases = database::message::DBMessage::getInstance()->isReady() +
                              database::user::DBUser::getInstance()->isReady();
    return "sync=" +
           std::to_string(manager::syncVersionMgr.getModuleSyncStatus(manager::SyncVersionMgr::enterprise)) +
           ",shutdown=" + std::to_string(manager::configMgr.isShutdown()) +
           ",net=" + std::to_string(network::netHandler.isRunning()) + ",db=" + std::to_string(openDatabases);
}

// Runs `onClose` on the thread that closes the databases, as StorageMgr announces each close.
class CloseWatch final : public parlo::log::Appender {
public:
    explicit CloseWatch(std::function<void()> onClose) : onClose_(std::move(onClose)) {
        parlo::log::ensureLogger().addAppender(this);
    }
    ~CloseWatch() override { parlo::log::ensureLogger().removeAppender(this); }
    void write(const parlo::log::Record& record) override {
        if (record.message.rfind("close db ", 0) == 0) onClose_();
    }

private:
    std::function<void()> onClose_;
};

// A third database of the user, registered with StorageMgr, whose close throws.
class RefusingDatabase final : public parlo::database::DBBase {
public:
    RefusingDatabase() : DBBase("t_", "test_") {}
    std::vector<std::string> getCreateSqls() const override { return {}; }
    int getCurrentVersion() const override { return 1; }
    bool onDatabaseUpdate(int, int) override { return false; }
    void prepareHookStatements() override {}
    void releaseHookStatements() override { throw std::runtime_error("close refused by the test"); }
};

// Polls `condition` every millisecond; false when it did not come within the guard time.
template <class Condition>
bool waitUntil(Condition condition) {
    return hang_guard::poll_until(condition, std::chrono::seconds(10), std::chrono::milliseconds(1));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "device-id") {
        std::cout << PlatformUtils::getDeviceId() << "\n";
    } else if (command == "init" && argc == 8) {
        // init <host> <port> <sid> <root> <notify 0|1> <log keep days>
        SDKSettings settings;
        settings.server_host = widen(argv[2]);
        settings.server_port = static_cast<uint16_t>(std::atoi(argv[3]));
        settings.sid = widen(argv[4]);
        settings.user_data_path = widen(argv[5]);
        settings.log_keep_days = static_cast<uint8_t>(std::atoi(argv[7]));
        std::cout << text(initialize(settings, std::string(argv[6]) == "1")) << "\n";
    } else if (command == "refused-then-valid" && argc == 4) {
        // refused-then-valid <root> <path|host>: the first call lacks that field
        SDKSettings refused = settingsFor(argv[2]);
        if (std::string(argv[3]) == "path")
            refused.user_data_path.clear();
        else
            refused.server_host.clear();
        const bool first = initialize(refused);
        std::cout << text(first) << " " << text(initialize(settingsFor(argv[2]))) << " "
                  << parlo::manager::configMgr.getServerHost() << "\n";
    } else if (command == "twice" && argc == 3) {
        SDKSettings other = settingsFor(argv[2]);
        other.server_host = L"other.example";
        const bool first = initialize(settingsFor(argv[2]));
        std::cout << text(first) << " " << text(initialize(other)) << " "
                  << parlo::manager::configMgr.getServerHost() << "\n";
    } else if (command == "running-refused-other" && argc == 4) {
        // running-refused-other <root A> <root B>: A starts, a call without a host is refused,
        // then B (another host and root) starts.
        SDKSettings refused = settingsFor(argv[3]);
        refused.server_host.clear();
        SDKSettings other = settingsFor(argv[3]);
        other.server_host = L"other.example";
        const bool first = initialize(settingsFor(argv[2]));
        const bool second = initialize(refused);
        const bool third = initialize(other);
        using parlo::manager::configMgr;
        std::cout << text(first) << " " << text(second) << " " << text(third) << " "
                  << configMgr.getServerHost() << " " << configMgr.getUserPath(0, 0) << " "
                  << configMgr.getSdkLogPath() << "\n";
    } else if (command == "last-login" && argc == 4) {
        // last-login <user_data_path> <sdk_log_path>: starts, stores a last login and reads it back
        SDKSettings settings = settingsFor(argv[2]);
        settings.sdk_log_path = widen(argv[3]);
        const bool started = initialize(settings);
        const bool saved = parlo::manager::accountMgr.saveLastLoginUid(1234);
        std::cout << text(started) << " " << text(saved) << " "
                  << parlo::manager::accountMgr.readLastLoginUid() << "\n";
    } else if (command == "shutdown-order" && argc == 3) {
        // A task of the pool runs while the SDK shuts down: it records the state it sees once the
        // long connection stops; each database records the state it sees as it closes.
        if (!startWithWork(argv[2])) return 1;
        std::string seen;
        std::promise<void> running;
        bool taskDone = false;
        parlo::manager::taskPoolMgr.postTask([&] {
            running.set_value();
            waitUntil([] { return !parlo::network::netHandler.isRunning(); });
            seen += "task:" + shutdownState();
            taskDone = true;
        });
        running.get_future().wait();
        CloseWatch watch([&] { seen += std::string(" close:") + (taskDone ? "task done" : "task running"); });
        SDKShutdown();
        std::cout << seen << " after:" << shutdownState() << "\n";
    } else if (command == "shutdown-throws" && argc == 3) {
        if (!startWithWork(argv[2])) return 1;
        static RefusingDatabase refusing;
        if (!refusing.initDB(1234)) return 1;
        parlo::manager::registeredDatabases.insert(&refusing);
        SDKShutdown();
        std::cout << "returned\n";
    } else if (command == "initialize-throws" && argc == 3) {
        // The second start runs out of memory while it logs a very long software id.
        SDKSettings huge = settingsFor(argv[2]);
        huge.sid.assign(std::size_t{1} << 22, L'x');
        const bool first = initialize(settingsFor(argv[2]));
        sdk_managers_test::limitAllocations(std::size_t{1} << 20);
        const bool second = initialize(huge);
        sdk_managers_test::limitAllocations(static_cast<std::size_t>(-1));
        std::cout << text(first) << " " << text(second) << "\n";
    } else if (command == "unloaded-client" && argc == 4) {
        // unloaded-client <root> <module>: the module's handlers run the SDK; after SDKShutdown the
        // module is closed, as a host releasing its client does, and the process exits.
        void* module = ::dlopen(argv[3], RTLD_NOW | RTLD_LOCAL);
        const auto make = clientExport<MakeClientHandlers>(module, makeClientHandlersName);
        if (!make) return 1;
        ClientHandlers handlers;
        make(handlers);
        const bool started = SDKInitialize(settingsFor(argv[2]), std::move(handlers.notify),
                                           std::move(handlers.user), std::move(handlers.group),
                                           std::move(handlers.enterprise), std::move(handlers.friends));
        SDKShutdown();
        using parlo::manager::handlerMgr;
        const bool held = handlerMgr.getNotifyHandler() || handlerMgr.getUserSyncHandler() ||
                          handlerMgr.getGroupSyncHandler() || handlerMgr.getEnterpriseSyncHandle() ||
                          handlerMgr.getFriendSyncHandler();
        const std::string enabled = std::to_string(handlerMgr.isUserEnabled()) +
                                    std::to_string(handlerMgr.isGroupEnabled()) +
                                    std::to_string(handlerMgr.isEnterpriseEnabled()) +
                                    std::to_string(handlerMgr.isFriendEnabled());
        ::dlclose(module);
        const bool mapped = ::dlopen(argv[3], RTLD_NOW | RTLD_NOLOAD) != nullptr;
        std::cout << text(started) << " " << (held ? "held" : "released") << " " << enabled << " "
                  << (mapped ? "mapped" : "unmapped") << std::endl;
    } else if (command == "unloaded-sender" && argc == 4) {
        // unloaded-sender <root> <module>: a send with the module's handler is pending when
        // SDKShutdown runs; then the module is closed and the process exits.
        void* module = ::dlopen(argv[3], RTLD_NOW | RTLD_LOCAL);
        const auto make = clientExport<MakeClientSendHandler>(module, makeClientSendHandlerName);
        if (!make) return 1;
        const bool started = initialize(settingsFor(argv[2]));
        std::shared_ptr<parlo::handler::ISendMessageHandler> handler;
        make(holdSendUntilShutdown, handler);
        std::weak_ptr<parlo::handler::ISendMessageHandler> watched = handler;
        auto body = std::make_shared<parlo::types::MessageRichText>();
        parlo::common::MessageUtils::AppendText(body, L"hello", "");
        auto message =
            std::make_shared<parlo::types::MessageItem>(L"probe-1", 7, parlo::types::SessionType::User, 1234,
                                                        1, parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
        message->content = std::move(body);
        const bool sent = parlo::service::Message::SendMessageW(message, std::move(handler), 0,
                                                                parlo::types::DeviceType::Unknown) != 0;
        if (sent) waitUntil([] { return sendStarted.load(); });
        SDKShutdown();
        const bool held = !watched.expired();
        watched.reset();  // its control block is the module's code
        ::dlclose(module);
        const bool mapped = ::dlopen(argv[3], RTLD_NOW | RTLD_NOLOAD) != nullptr;
        std::cout << text(started && sent && sendStarted) << " " << (held ? "held" : "released") << " "
                  << (mapped ? "mapped" : "unmapped") << std::endl;
    } else if (command == "shutdown" && argc == 3) {
        const bool started = initialize(settingsFor(argv[2]));
        SDKShutdown();
        // Refused work is dropped unrun: a task answers 0, an IM callback the id it was given.
        std::atomic<bool> ran{false};
        const auto task = parlo::manager::taskPoolMgr.startTask(42, [&ran] { ran = true; });
        const auto callback = parlo::manager::taskPoolMgr.callbackByIM(43, [&ran] { ran = true; });
        std::cout << text(started) << " " << task << " " << callback << " " << (ran ? "run" : "not run")
                  << " " << text(initialize(settingsFor(argv[2]))) << "\n";
    } else {
        std::cerr << "unknown scenario\n";
        return 2;
    }
    return 0;
}
