/*
 * Finds the archives that wait to be sent, reading only the file system; a folder that is missing
 * or cannot be read gives an empty list.
 */
#include "crashsend/pending_archives.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <winport/private_state.h>
#include <winport/utf8.h>

namespace fs = std::filesystem;

namespace crashsend {

std::string pending_folder() {
    const std::wstring state = winport::private_state_folder();
    return state.empty() ? std::string() : winport::detail::to_utf8(state) + "MirvoCrashRpt/";
}

std::vector<std::string> pending_archives() {
    const std::string folder = pending_folder();
    std::vector<std::string> archives;
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error)) return archives;
    // Incremented with an error code: a folder that goes away meanwhile ends the listing, never the program.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        // The suffix test also leaves out "x.7z.part", an archive still being packed.
        const std::string name = entry->path().filename().string();
        // A separate code: a failed check of one entry must not end the loop through `error`.
        std::error_code ignored;
        if (name.ends_with(".7z") && entry->is_regular_file(ignored)) archives.push_back(folder + name);
    }
    // Directory iteration has no defined order.
    std::sort(archives.begin(), archives.end());
    return archives;
}

}  // namespace crashsend
