#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <unistd.h>

#include "hang_guard.h"
#include "service_process.h"
#include "temp_folder.h"

namespace loopback_test {
namespace {

std::string proc_text(pid_t pid, const char* name) {
    std::stringstream text;
    text << std::ifstream("/proc/" + std::to_string(pid) + "/" + name).rdbuf();
    return text.str();
}

// `pid` and every process below it, read from each thread's list of children.
void add_descendants(pid_t pid, std::set<pid_t>& found) {
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream children(task.path() / "children");
        for (pid_t child = 0; children >> child;)
            if (found.insert(child).second) add_descendants(child, found);
    }
}

// A process that ended is gone, or a zombie its new parent has not reaped yet.
bool running(pid_t pid) {
    const std::string stat = proc_text(pid, "stat");
    const std::size_t name_end = stat.rfind(')');
    return name_end != std::string::npos && stat.size() > name_end + 2 && stat[name_end + 2] != 'Z';
}

std::string names_of(const std::set<pid_t>& pids) {
    std::string names;
    for (const pid_t pid : pids) names += std::to_string(pid) + " " + proc_text(pid, "comm");
    return names;
}

// However the service ends, a crash included, the programs it runs beside itself end with it:
// none keeps the ports the next service is started on.
TEST(HelperPrograms, EndWhenTheServiceIsKilled) {
    TempFolder folder;
    std::ofstream(folder / "service_keys.ini") << "[keys]\nlogin_certificate_key=testloginkey0001\n";
    ServiceProcess process({{"--data", folder / "data", "--keys", folder / "service_keys.ini", "--voip-port",
                             "0", "--relay-port", "0", "--rtmp-port", "0"},
                            std::filesystem::path(folder / "service.log")});
    ASSERT_TRUE(process.ready()) << process.output() << process.log();
    std::set<pid_t> helpers;
    add_descendants(process.pid(), helpers);
    const std::string names = names_of(helpers);
    for (const char* program : {"kamailio", "turnserver", "nginx"})
        ASSERT_NE(names.find(program), std::string::npos) << names;

    process.kill_now();
    EXPECT_TRUE(hang_guard::poll_until(
        [&] {
            for (const pid_t pid : helpers)
                if (running(pid)) return false;
            return true;
        },
        std::chrono::seconds(10), std::chrono::milliseconds(20)))
        << "still running of " << names;
    for (const pid_t pid : helpers)
        if (running(pid)) kill(pid, SIGKILL);  // a failed run leaves none behind
}

}  // namespace
}  // namespace loopback_test
