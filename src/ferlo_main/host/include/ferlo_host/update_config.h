#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "framework/version.h"
#include "update_files/update_files.h"

namespace ferlo {

// Where a chosen file stands in a run: patches apply from the oldest version up (9.0.9 before
// 9.0.10), files of one version by name in UTF-16 code-unit order.
struct patch_order {
    qel::kx::utility::version_parts version{};
    std::u16string name;
    auto operator<=>(const patch_order&) const = default;
};

// What one update run fetches: the files chosen from the server's configuration.
struct update_choice {
    std::wstring target_version;
    int32_t max_incr_patch = 0;
    int32_t update_style = 0;  // 0 incremental patches, 1 full patch, 2 installation package
    int32_t update_self = 0;
    // One file per name, in `patch_order`: the order of download, check and plan.
    std::map<patch_order, patch_info> files;
    std::optional<patch_info> special;
    double total_size = 0;  // bytes of every chosen file
};

// Chooses the files from the configuration text `bytes` (each byte one character) for an install
// at `local_version` whose downloads go to `update_folder` (ending with "/"). Entries newer than
// the local version (compared as numbers) bring their incremental patch; more than
// "max_incr_patch" of them, or an entry asking for it, the full patch; an entry asking for it,
// the installation package. Failures are logged into the update log; false ends the run.
bool choose_update_files(const std::string& bytes, const std::wstring& local_version,
                         const std::wstring& update_folder, update_choice& out);

}  // namespace ferlo
