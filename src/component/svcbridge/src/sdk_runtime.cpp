#include "svcbridge/sdk_runtime.h"

#include "interface/log_interface.h"

namespace qel::pub {

bool SDKRuntime::SDKInitialize(qel::kx::imain* host) {
    std::wstring version;
    const SDKSettings settings = ReadSettings(host, version);
    QEL_LOG_INFO(L"SDKRuntime::SDKInitialize() version=%ls", version.c_str());
    // The SDK's handlers are not built yet: the SDK refuses to start without a notify handler.
    const bool started = ::SDKInitialize(settings, nullptr, nullptr, nullptr, nullptr, nullptr);
    // A refused start would otherwise leave no trace: every later request then fails at once.
    if (!started)
        QEL_LOG_ERROR(L"SDKRuntime::SDKInitialize() refused by the SDK, sid=%ls", settings.sid.c_str());
    return started;
}

}  // namespace qel::pub
