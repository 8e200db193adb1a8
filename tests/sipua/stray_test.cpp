// Messages of no session, with sipp as the client, and the packet log they leave.

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>

#include "peers/sipp_peer.h"
#include "sipua/sip_api_impl.h"
#include "temp_folder.h"

namespace {

using namespace std::chrono_literals;

std::string read_stray_file(const std::string& path) {
    // Binary mode keeps the CRLF pairs the checks look for. A file that cannot be opened gives an
    // empty string, which fails them.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SipStray : public ::testing::Test {
protected:
    void SetUp() override {
        log_ = folder_ / "sip_7.log";
        const sipua::sip_start_config config{0, log_.c_str()};
        ASSERT_TRUE(api.start(&config));
        // The engine is running by now, so its socket is read under both locks, the API's first.
        // The cast is unchecked and relies on this configuration giving a UDP socket.
        std::lock_guard api_lock(api.lock());
        std::lock_guard engine_lock(api.engine()->lock());
        port_ = static_cast<sipua::sip_udp_socket&>(api.engine()->sockets().socket()).port();
    }
    void TearDown() override { api.stop(); }
    std::string engine_address() const { return "127.0.0.1:" + std::to_string(port_); }

    std::string scenario(const char* name) const { return std::string(SIPP_SCENARIOS) + "/" + name; }

    TempFolder folder_;
    std::string log_;
    uint16_t port_ = 0;
    // Declared last and so destroyed first, while the folder with its log still exists.
    sipua::sip_api_impl api;
};

TEST_F(SipStray, ByeCancelAndInviteOfNoDialogAreAnsweredAndTheLogShowsBothWays) {
    peers::sipp_peer sipp(scenario("stray_requests.xml"), engine_address(),
                          {"-default_behaviors", "all,-abortunexp"});
    ASSERT_TRUE(sipp.started());
    EXPECT_EQ(sipp.wait_exit(5000ms), 0) << sipp.output() << sipp.trace();
    const auto answers = sipp.received("SIP/2.0");
    // Three requests bring four answers: the CANCEL gets its own 200 and also a 487 for the INVITE
    // it names.
    ASSERT_EQ(answers.size(), 4u) << sipp.trace();
    // Searching backwards from position 0 can match only there, so this tests for a prefix.
    EXPECT_EQ(answers[0].rfind("SIP/2.0 200 OK", 0), 0u);
    EXPECT_NE(answers[0].find("CSeq: 1 BYE"), std::string::npos);
    EXPECT_NE(answers[1].find("CSeq: 1 CANCEL"), std::string::npos);
    EXPECT_EQ(answers[2].rfind("SIP/2.0 487 Request Terminated", 0), 0u);
    EXPECT_NE(answers[2].find("CSeq: 1 INVITE"), std::string::npos);
    EXPECT_EQ(answers[3].rfind("SIP/2.0 486 Busy Here", 0), 0u);
    EXPECT_NE(answers[3].find("CSeq: 1 INVITE"), std::string::npos);

    // Stopped before the log is read, as the quit line comes with the stop. TearDown() calls
    // stop() again, so stop() has to accept a second call.
    api.stop();
    const std::string log = read_stray_file(log_);
    EXPECT_EQ(log.find("\r\n"), 0u);
    EXPECT_NE(log.find("sip startup (3.0.0.4).\r\n"), std::string::npos);
    const std::regex block("\r\n[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\r\n(recv|send):\r\n");
    EXPECT_EQ(std::distance(std::sregex_iterator(log.begin(), log.end(), block), std::sregex_iterator()),
              4 + 4)
        << "BYE, CANCEL, INVITE and ACK received; 200, 200, 487 and 486 sent";
    EXPECT_NE(log.find("send:\r\nSIP/2.0 486 Busy Here\r\n"), std::string::npos);
    EXPECT_NE(log.find("recv:\r\nBYE sip:ua@"), std::string::npos);
    // The line is 8 characters and CRLF, so its last occurrence has to start 10 before the end.
    EXPECT_EQ(log.size() - log.rfind("sip quit\r\n"), 10u) << "the quit line ends the log";
}

TEST_F(SipStray, OptionsGetsNoAnswer) {
    peers::sipp_peer sipp(scenario("stray_options.xml"), engine_address());
    // The scenario has to finish first, as an empty list would prove nothing while sipp was still
    // running.
    EXPECT_EQ(sipp.wait_exit(5000ms), 0) << sipp.output();
    EXPECT_TRUE(sipp.received("SIP/2.0").empty()) << sipp.trace();
}

TEST_F(SipStray, AnswersToAnUnknownInviteGetCancelByeAndAck) {
    // The roles turn round here: sipp sends answers and the engine replies to them with requests.
    peers::sipp_peer sipp(scenario("stray_answers.xml"), engine_address());
    EXPECT_EQ(sipp.wait_exit(5000ms), 0) << sipp.output() << sipp.trace();
    ASSERT_EQ(sipp.received("CANCEL ").size(), 1u);
    EXPECT_NE(sipp.received("CANCEL ")[0].find("CSeq: 1 CANCEL"), std::string::npos);
    ASSERT_EQ(sipp.received("BYE ").size(), 1u);
    ASSERT_EQ(sipp.received("ACK ").size(), 1u);
    EXPECT_NE(sipp.received("ACK ")[0].find("To: <sip:tester@127.0.0.1:" + std::to_string(sipp.port())),
              std::string::npos);
}

}  // namespace
