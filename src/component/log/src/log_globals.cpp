#include "log/log_globals.h"

#include <climits>

#include "framework/path.h"
#include "winport/known_folders.h"
#include "winport/profile.h"

namespace qel::kx {

log_globals::log_globals(std::wstring program_folder)
    : ini_path(program_folder + L"log.ini"), program_folder_(std::move(program_folder)) {
    config.output_flag = INT32_MAX;
    config.level = INT32_MAX;
}

log_globals& log_globals::process() {
    static log_globals globals(winport::program_folder());
    return globals;
}

std::wstring log_globals::data_root() const {
    const std::wstring root = utility::read_root_data_path(program_folder_);
    return root.empty() ? program_folder_ : root;
}

local_moment log_globals::first_open_time() {
    std::lock_guard guard(first_open_lock_);
    if (!first_open_) first_open_ = local_now();
    return *first_open_;
}

}  // namespace qel::kx
