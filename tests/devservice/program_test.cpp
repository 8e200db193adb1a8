#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <proto/KickoutResponse.pb.h>
#include <proto/parse.h>
#include <rpc/ConfigService.h>
#include <rpc/compact_protocol.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thrift/protocol/TMultiplexedProtocol.h>
#include <thrift/transport/TBufferTransports.h>
#include <unistd.h>

#include "keys_fixture.h"
#include "lc_test_client.h"
#include "rpc_test_client.h"

extern char** environ;

namespace loopback_test {
namespace {

// The program's stdout lines up to "ready", as "name value" pairs.
std::map<std::string, unsigned> read_ports(int fd) {
    std::map<std::string, unsigned> ports;
    std::string text;
    char chunk[256];
    while (text.find("ready\n") == std::string::npos) {
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, 5000) <= 0) break;
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count <= 0) break;
        text.append(chunk, static_cast<std::size_t>(count));
    }
    std::istringstream lines(text);
    std::string name;
    unsigned value = 0;
    while (lines >> name >> value) ports[name] = value;
    return ports;
}

class ProgramTest : public KeysFixture {};

TEST_F(ProgramTest, DefaultScenarioServesTheAccountsFileLogsEachPacketAndStopsOnSigterm) {
    std::ofstream(folder_ / "accounts.txt") << "# user token private_key\n"
                                            << kUserId << " " << kToken << " " << kPrivateKey << "\n";
    const std::string program = QEL_TEST_BIN_DIR "/loopback-service";
    const std::string accounts = folder_ / "accounts.txt";
    const std::string keys = folder_ / "service_keys.ini";
    const std::string log = folder_ / "log.txt";
    std::vector<std::string> args{program, "--accounts", accounts, "--keys", keys};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    auto ports = read_ports(out[0]);
    close(out[0]);

    ASSERT_TRUE(ports.count("lc-port") && ports.count("rpc-port"));
    LcTestClient client(static_cast<std::uint16_t>(ports["lc-port"]), kLoginKey);
    std::uint32_t code = 0;
    const std::string session_key = client.login(kUserId, kToken, 1, code);
    ASSERT_EQ(session_key.size(), 16u);
    ASSERT_TRUE(client.send(kGetDevStatus, false, 2, "", session_key));
    const auto reply = client.read(session_key);
    ASSERT_TRUE(reply);
    proto::KickoutResponse base;  // field 1 only, as every reply starts
    ASSERT_TRUE(proto::ParseMessage(reply->message, base));
    EXPECT_EQ(base.base_response().code(), 200u);

    auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
    ::pro::ferlo::sys::cross::client::config::service::ConfigServiceClient(
        std::make_shared<apache::thrift::protocol::TMultiplexedProtocol>(parlo::rpc::compact_protocol(buffer),
                                                                         "ZedorAveruvConfigService"))
        .send_getConfigsNoLogin("desk", 1);
    const std::string rpc_reply = rpc_exchange(static_cast<std::uint16_t>(ports["rpc-port"]),
                                               rpc_call_frame(buffer->getBufferAsString(), {}));
    ASSERT_GT(rpc_reply.size(), 4u);
    EXPECT_TRUE(open_rpc_reply(rpc_reply.substr(4), kPrivateKey));

    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::stringstream logged;
    logged << std::ifstream(log).rdbuf();
    const std::string lines = logged.str();
    EXPECT_NE(lines.find("lc received link=1 cmd=16"), std::string::npos) << lines;
    EXPECT_NE(lines.find("lc sent link=1 cmd=24 response=1 seq_no=2"), std::string::npos) << lines;
    EXPECT_NE(lines.find("rpc call ZedorAveruvConfigService:getConfigsNoLogin"), std::string::npos) << lines;
    for (const std::string& secret : {kLoginKey, kToken, kPrivateKey, session_key})
        EXPECT_EQ(lines.find(secret), std::string::npos) << "a secret reached the log";
}

TEST_F(ProgramTest, AccountsFileLinesAreCheckedWhole) {
    struct Case {
        std::string text;
        bool ok;
    };
    for (const Case& c :
         {Case{"# comment\n\n7 tok key\n", true}, Case{"7 tok\n", false}, Case{"7 tok key extra\n", false},
          Case{"x7 tok key\n", false}, Case{"0 tok key\n", false}, Case{"99999999999 tok key\n", false}}) {
        SCOPED_TRACE(c.text);
        std::ofstream(folder_ / "a.txt") << c.text;
        loopback::AccountBook book;
        std::string error;
        EXPECT_EQ(loopback::load_accounts_file(folder_ / "a.txt", book, error), c.ok) << error;
        EXPECT_EQ(book.find(7).has_value(), c.ok);
    }
}

}  // namespace
}  // namespace loopback_test
