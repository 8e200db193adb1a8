#include "ferlo_host/program_restart.h"

#include <mutex>

#include "interface/log_interface.h"
#include "winport/known_folders.h"
#include "winport/process.h"

namespace ferlo {

namespace {

std::mutex launcher_lock;
program_launcher& launcher() {
    static program_launcher held;
    return held;
}

bool start_for_real(const std::wstring& program, const std::vector<std::wstring>& arguments) {
    const winport::SpawnResult started = winport::start_process(program, arguments);
    if (!started.ok()) QEL_LOG_ERROR(L"restart_program(): cannot start the program, errno %d", started.error);
    return started.ok();
}

}  // namespace

void set_program_launcher(program_launcher replacement) {
    std::lock_guard<std::mutex> guard(launcher_lock);
    launcher() = std::move(replacement);
}

bool restart_program(const std::optional<std::wstring>& argument) {
    std::vector<std::wstring> arguments;
    if (argument) arguments.push_back(*argument);
    program_launcher start;
    {
        std::lock_guard<std::mutex> guard(launcher_lock);
        start = launcher();
    }
    return start ? start(winport::program_path(), arguments)
                 : start_for_real(winport::program_path(), arguments);
}

}  // namespace ferlo
