#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "log/log_config.h"
#include "log/log_line.h"

namespace qel::kx {

// The process-wide state of the log library: the global settings, the global ini path, the
// moment the process first opened a log file and the console lock. The library keeps one for
// the process; tests make their own.
class log_globals {
public:
    // `program_folder` ends with '/'; the global ini path starts as its "log.ini".
    explicit log_globals(std::wstring program_folder);

    static log_globals& process();

    // The data root for log files: "root_data_path" of section "tolv" in the program folder's
    // "tolv.ini", else the program folder; ends with '/'.
    std::wstring data_root() const;

    // Taken on the first call, then the same for the life of this state.
    local_moment first_open_time();

    // Global settings: `folder`, `output_flag` and `level` are used.
    log_config config;
    std::wstring ini_path;
    std::mutex console_lock;

private:
    std::wstring program_folder_;
    std::mutex first_open_lock_;
    std::optional<local_moment> first_open_;
};

}  // namespace qel::kx
