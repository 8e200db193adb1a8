#include <arpa/inet.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <set>
#include <sstream>
#include <sys/socket.h>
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
                             "0", "--relay-port", "0", "--rtmp-port", "0", "--ftp-port", "0"},
                            std::filesystem::path(folder / "service.log")});
    ASSERT_TRUE(process.ready()) << process.output() << process.log();
    std::set<pid_t> helpers;
    add_descendants(process.pid(), helpers);
    const std::string names = names_of(helpers);
    for (const char* program : {"kamailio", "turnserver", "nginx", "python3"})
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

// A port held by a socket of its own, as a program left from an earlier run would hold it.
class HeldPort {
public:
    explicit HeldPort(int type) : socket_(socket(AF_INET, type, 0)) {
        // The helpers bind their listeners with address reuse; so does a left-over one.
        const int on = 1;
        setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        if (type == SOCK_STREAM) listen(socket_, 4);
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~HeldPort() { close(socket_); }
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;
    std::uint16_t port() const { return port_; }

private:
    int socket_;
    std::uint16_t port_ = 0;
};

struct TakenPortCase {
    const char* flag;
    int type;
};

class TakenPort : public testing::TestWithParam<TakenPortCase> {};

// A service told to start a helper on a port another program holds never claims to be ready: it
// ends with an error naming the port.
TEST_P(TakenPort, EndsTheServiceWithAnErrorNamingThePort) {
    TempFolder folder;
    std::ofstream(folder / "service_keys.ini") << "[keys]\nlogin_certificate_key=testloginkey0001\n";
    const HeldPort held(GetParam().type);
    ASSERT_NE(held.port(), 0);
    ServiceProcess process({{"--data", folder / "data", "--keys", folder / "service_keys.ini",
                             GetParam().flag, std::to_string(held.port())},
                            std::filesystem::path(folder / "service.log")});
    EXPECT_FALSE(process.ready()) << process.output();
    EXPECT_EQ(process.wait_exit(), 1);
    EXPECT_NE(process.log().find("127.0.0.1:" + std::to_string(held.port())), std::string::npos)
        << process.log();
}

INSTANTIATE_TEST_SUITE_P(Helpers, TakenPort,
                         testing::Values(TakenPortCase{"--voip-port", SOCK_DGRAM},
                                         TakenPortCase{"--relay-port", SOCK_DGRAM},
                                         TakenPortCase{"--rtmp-port", SOCK_STREAM},
                                         TakenPortCase{"--ftp-port", SOCK_STREAM}),
                         [](const testing::TestParamInfo<TakenPortCase>& info) {
                             const std::string flag = info.param.flag + 2;
                             return flag.substr(0, flag.find('-'));
                         });

}  // namespace
}  // namespace loopback_test
