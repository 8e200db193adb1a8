#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>
#include <winport/private_temp.h>
#include <winport/utf8.h>

#include "crashsend/crash_reports.h"
#include "crashsend/upload.h"

namespace fs = std::filesystem;

namespace crashsend {

std::string pending_folder() {
    const std::wstring temp = winport::private_temp_folder();
    return temp.empty() ? std::string() : winport::detail::to_utf8(temp) + "MirvoCrashRpt/";
}

int send_pending_reports() {
    const std::string folder = pending_folder();
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error)) return 0;
    std::vector<std::string> archives;
    // Incremented with an error code: a folder that goes away meanwhile ends the listing, never the program.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        std::error_code ignored;
        if (name.ends_with(".7z") && entry->is_regular_file(ignored)) archives.push_back(folder + name);
    }
    std::sort(archives.begin(), archives.end());
    for (const std::string& archive : archives) {
        if (Upload::instance().upload(archive, true)) fs::remove(archive, error);
    }
    return 0;
}

}  // namespace crashsend
