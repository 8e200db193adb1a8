/*
 * Collects the start settings of the SDK from web_srv.ini, the client version and the host's
 * paths. The version text is returned separately, through the second parameter.
 */
#include "svcbridge/client_version.h"
#include "svcbridge/sdk_runtime.h"
#include "winport/profile.h"

namespace qel::pub {
namespace {

// Every text setting goes through a buffer of this many characters.
constexpr std::size_t kProfileBuffer = 255;

std::wstring host_path(qel::kx::imain* host, int32_t index) {
    // A missing host or path gives an empty string, never a null pointer, which std::wstring could
    // not be built from.
    const wchar_t* path = host ? host->get_path(index) : nullptr;
    return path ? path : L"";
}

}  // namespace

SDKSettings SDKRuntime::ReadSettings(qel::kx::imain* host, std::wstring& version) {
    // The file name is appended as it is, so the data path has to end with a separator.
    const std::wstring webSrv = host_path(host, qel::kx::path_data) + L"web_srv.ini";
    SDKSettings settings;
    settings.server_host = winport::get_profile_string(L"client_data_config", L"lgs_addr",
                                                       kDefaultLoginServer, webSrv, kProfileBuffer);
    settings.server_port = static_cast<uint16_t>(
        winport::get_profile_int(L"client_data_config", L"lgs_port", kDefaultLoginPort, webSrv));
    ClientVersion client = ReadClientVersion(host);
    settings.sid = std::move(client.sid);
    version = std::move(client.version);
    settings.user_data_path = host_path(host, qel::kx::path_data_root);
    settings.log_keep_days = 3;
    return settings;
}

}  // namespace qel::pub
