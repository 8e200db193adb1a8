#include <filesystem>
#include <sys/stat.h>

#include "ferlo_host/host_chores.h"
#include "framework/text.h"
#include "winport/clock.h"

namespace ferlo {

void delete_old_files(const std::wstring& folder, std::chrono::seconds max_age) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator entries(qel::kx::utility::wide_to_utf8(folder), error);
    if (error) return;
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(winport::clock().wall_now().time_since_epoch())
            .count();
    for (const fs::directory_entry& entry : entries) {
        struct stat facts {};
        if (::lstat(entry.path().c_str(), &facts) != 0 || S_ISDIR(facts.st_mode)) continue;
        // A file dated in the future is never old.
        if (now - static_cast<int64_t>(facts.st_mtime) > max_age.count()) fs::remove(entry.path(), error);
    }
}

}  // namespace ferlo
