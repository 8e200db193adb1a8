#include "ferlo_host/module_file_check.h"

#include <filesystem>
#include <system_error>

#include "framework/text.h"
#include "winport/CFileVersionInfo.h"

namespace ferlo {

module_file_state check_module_file(const std::wstring& path, const std::wstring& host_version) {
    std::error_code ignored;
    if (!std::filesystem::exists(qel::kx::utility::wide_to_utf8(path), ignored)) return module_file_state::missing;
    if (version::CFileVersionInfo(path.c_str()).get_product_version() != host_version)
        return module_file_state::other_version;
    return module_file_state::usable;
}

}  // namespace ferlo
