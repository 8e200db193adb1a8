#include "reshelper/run_commands.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <thread>

#include "reshelper/process_terminator.h"

namespace reshelper {

namespace {

constexpr std::uint32_t no_process = 0xffffffffu;

// The whole text must be a decimal number of the type's range.
template <typename Number>
bool convert(const std::string& text, Number& out) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, out);
    return !text.empty() && error == std::errc() && stop == end;
}

}  // namespace

void run_kp(const command& kp, const std::filesystem::path& installation) {
    std::uint32_t pid = no_process;
    std::int32_t delay_ms = 0;
    for (const command_option& option : kp.options) {
        if (option.key == "pid" && !convert(option.value, pid)) return;
        if (option.key == "t" && !convert(option.value, delay_ms)) return;
    }
    if (pid == 0) return;
    // Owner and program are checked before the wait, and the process is held across it.
    process_target target(pid, installation);
    if (delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    target.terminate_pid();
}

void run_commands(std::string_view text, const std::filesystem::path& installation) {
    std::vector<command> commands;
    command_parser().split_command_line(text, commands);
    for (const command& each : commands)
        if (each.name == "kp") run_kp(each, installation);
}

}  // namespace reshelper
