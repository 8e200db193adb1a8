#include "svcbridge/client_version.h"

#include "winport/profile.h"

namespace qel::pub {
namespace {

// Every text setting goes through a buffer of this many characters.
constexpr std::size_t kProfileBuffer = 255;

}  // namespace

ClientVersion ReadClientVersion(qel::kx::imain* host) {
    const wchar_t* folder = host ? host->get_path(qel::kx::path_exe) : nullptr;
    const std::wstring versionIni = std::wstring(folder ? folder : L"") + L"Version.ini";
    return {winport::get_profile_string(L"VersionInfo", L"sid", L"", versionIni, kProfileBuffer),
            winport::get_profile_string(L"VersionInfo", L"ver", L"", versionIni, kProfileBuffer)};
}

}  // namespace qel::pub
