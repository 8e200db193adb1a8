#pragma once

#include <string>

#include "interface/imain.h"
#include "parlo/sdk.h"

namespace qel::pub {

// The address of the login server when web_srv.ini names none.
inline constexpr const wchar_t* kDefaultLoginServer = L"127.0.0.1";
inline constexpr int kDefaultLoginPort = 10088;

class SDKRuntime {
public:
    // The SDK's settings from web_srv.ini (data directory) and Version.ini (program folder) of
    // `host`; `version` receives the client's own version.
    static SDKSettings ReadSettings(qel::kx::imain* host, std::wstring& version);
    // Starts the SDK with the settings of `host`; what the SDK answered. A refusal is logged.
    static bool SDKInitialize(qel::kx::imain* host);
};

}  // namespace qel::pub
