// A second process for the tests: runs one SDK scenario in a fresh process (the SDK's log,
// settings and shut-down state are per process) and prints its results on one line.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "null_handlers.h"
#include "parlo/sdk.h"
#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_base/platform_utils.h"
#include "parlo_net/task_pool_mgr.h"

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
    if (withNotify) notify = std::make_shared<sdk_managers_test::NullNotifyHandler>();
    return SDKInitialize(settings, notify, nullptr, nullptr, nullptr, nullptr);
}

const char* text(bool value) {
    return value ? "true" : "false";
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
    } else if (command == "shutdown" && argc == 3) {
        const bool started = initialize(settingsFor(argv[2]));
        SDKShutdown();
        const bool task = parlo::manager::taskPoolMgr.startTask([] {});
        const bool callback = parlo::manager::taskPoolMgr.callbackByIM([] {});
        std::cout << text(started) << " " << text(task) << " " << text(callback) << " "
                  << text(initialize(settingsFor(argv[2]))) << "\n";
    } else {
        std::cerr << "unknown scenario\n";
        return 2;
    }
    return 0;
}
