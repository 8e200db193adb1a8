// The packet log file: its lines, the redacted credentials, the buffer and the trim; and the codec
// registry with and without the play library.

#include "sipua/packet_log.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "sipua/codec_registry.h"
#include "sipua/play_loader.h"
#include "sipua/sip_builders.h"
#include "temp_folder.h"

namespace {

using namespace sipua;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SipPacketLog : public ::testing::Test {
protected:
    TempFolder folder_;
    std::string path_ = folder_ / "sip_7.log";
};

TEST_F(SipPacketLog, TheAuthorizationValueIsRedactedAndTheRestKept) {
    sip_builder_context context{counted_string("reg.example:5060"), counted_string("doridur")};
    sip_address account;
    account.user.assign("alice");
    sip_challenge challenge;
    challenge.realm.assign("example.org");
    challenge.nonce.assign("n0nce");
    challenge.password.assign("s3cret");
    const counted_string message =
        sip_build_register(context, account, 2, 60, &challenge, counted_string("c1"));
    ASSERT_NE(std::string(message.c_str()).find("response="), std::string::npos);
    {
        packet_log log;
        log.open(path_.c_str());
        log.log_message(true, message.c_str(), message.size());
        log.log_message(false, "SIP/2.0 200 OK\r\nproxy-authorization: Digest response=\"x\"\r\n\r\n", 60);
    }
    const std::string text = read_file(path_);
    EXPECT_EQ(text.find("response="), std::string::npos) << text;
    EXPECT_EQ(text.find("n0nce"), std::string::npos);
    EXPECT_NE(text.find("CSeq: 2 REGISTER\r\nAuthorization: Digest <redacted>\r\nMax-Forwards: 70\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("proxy-authorization: Digest <redacted>\r\n"), std::string::npos);
    EXPECT_NE(text.find("sip startup (3.0.0.4).\r\n"), std::string::npos);
    EXPECT_EQ(text.size() - text.rfind("sip quit\r\n"), 10u);
}

TEST_F(SipPacketLog, ANameStartingWithABlankOrEmptyTurnsLoggingOff) {
    for (const char* name : {"", " sip.log", "\tsip.log"}) {
        packet_log log;
        log.open(name);
        EXPECT_FALSE(log.enabled()) << '"' << name << '"';
    }
    packet_log log;
    log.open(nullptr);
    EXPECT_FALSE(log.enabled());
    log.log_message(true, "x", 1);  // nothing to write to, nothing happens
}

TEST_F(SipPacketLog, ALongMessageGoesStraightToTheFileAndShortOnesWaitForTheFlush) {
    packet_log log;
    log.open(path_.c_str());
    log.flush_and_trim();
    const size_t opened = read_file(path_).size();
    log.log_message(false, "OPTIONS sip:h SIP/2.0\r\n\r\n", 25);
    EXPECT_EQ(read_file(path_).size(), opened) << "a short message waits in the buffer";
    const std::string big(6000, 'x');
    log.log_message(true, big.data(), big.size());
    const std::string now = read_file(path_);
    EXPECT_NE(now.find("recv:\r\nOPTIONS"), std::string::npos) << "the buffer went out first";
    EXPECT_EQ(now.size() - now.find(big), big.size());
}

TEST_F(SipPacketLog, AFilePastTheTrimSizeKeepsItsNewestHalfFromAMarker) {
    packet_log log;
    log.open(path_.c_str());
    log.set_trim_size(uint64_t(1) << 40);
    for (int i = 0; i < 200; ++i) {
        const std::string message = "REGISTER sip:h SIP/2.0\r\nCSeq: " + std::to_string(i) + " REGISTER\r\n" +
                                    std::string(101, 'p') + "\r\n";
        log.log_message(i % 2 == 0, message.data(), message.size());
    }
    log.flush_and_trim();
    // One more message and a lowered trim size: the next flush cuts the file.
    const std::string last = "BYE sip:h SIP/2.0\r\nCSeq: 7 BYE\r\n\r\n";
    log.log_message(false, last.data(), last.size());
    const size_t before = read_file(path_).size() + 30 + last.size();
    log.set_trim_size(20000);
    log.flush_and_trim();
    const std::string after = read_file(path_);
    ASSERT_GT(before, 20000u);
    EXPECT_LT(after.size(), before / 2 + 1);
    EXPECT_GT(after.size(), before / 2 - 300);
    EXPECT_TRUE(after.rfind("send:\r\n", 0) == 0 || after.rfind("recv:\r\n", 0) == 0) << after.substr(0, 40);
    EXPECT_EQ(after.size() - after.rfind(last), last.size()) << "the newest message stays";
    log.close();
    const std::string closed = read_file(path_);
    EXPECT_EQ(closed.size() - closed.rfind("sip quit\r\n"), 10u) << "writing goes on at the end";
}

TEST(SipCodecRegistry, TheStubLibraryGivesAvsFirstAndAMissingLibraryNothing) {
    codec_registry with;
    play_loader loader;
    ASSERT_TRUE(loader.load(PLAY_STUB_FOLDER, with));
    ASSERT_EQ(with.video_count(), 2u);
    EXPECT_EQ(with.video(0).codec_id, avs_codec_id);
    EXPECT_EQ(with.video(0).payload_type, 122u);
    EXPECT_STREQ(with.video(0).name, "QEL-AVS");
    ASSERT_EQ(with.audio_count(), 2u);
    EXPECT_STREQ(with.audio(0).name, "PCMU");
    EXPECT_STREQ(with.audio(1).name, "PCMA");
    loader.unload();
    EXPECT_STREQ(with.audio(1).name, "PCMA") << "the records outlive the library";

    codec_registry without;
    play_loader missing;
    EXPECT_FALSE(missing.load("/nonexistent", without));
    EXPECT_EQ(without.audio_count(), 0u);
    EXPECT_EQ(without.video_count(), 0u);
}

}  // namespace
