// Two real SDK clients, each a process of its own, against mirvo-devservice run as a process:
// they chat both ways and recall, and a client that was signed out syncs two thousand messages
// once and in order, even when it is killed in the middle of its sync and started again; a send
// reported successful is stored, even when the sender is killed right after the report; a friend's
// presence shows whichever client signs in first.
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

#include <QBuffer>
#include <QImage>

#include "../http_exchange.h"
#include "../lc_test_client.h"
#include "../service_process.h"
#include "client_process.h"
#include "hang_guard.h"
#include "hex_text.h"
#include "peers/loopback/account_store.h"
#include "peers/loopback/chat_pushes.h"
#include "peers/loopback/file_store.h"
#include "peers/loopback/service_store.h"
#include "plog_reader.h"
#include "temp_folder.h"
#include "winport/service_keys.h"
#include "test_folders.h"

namespace sdk_client_test {
namespace {

using loopback_test::LcTestClient;
using loopback_test::ServiceProcess;

const char* const kKeysFile = test_folders::source("/resources/data/service_keys.ini");

struct User {
    std::uint32_t id;
    const char* token;
    const char* key;
};
constexpr User kA{10001, "token-of-10001-abcdefgh", "privatekey-10001"};
constexpr User kB{10002, "token-of-10002-abcdefgh", "privatekey-10002"};

// The lines of the service's log that start with `start` and hold `part`.
std::size_t logged_lines(const std::string& log, const std::string& start, const std::string& part) {
    std::istringstream lines(log);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.rfind(start, 0) == 0 && line.find(part) != std::string::npos ? 1 : 0;
    return count;
}

class SdkClientsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(folder_ / "accounts.txt") << kA.id << " " << kA.token << " " << kA.key << "\n"
                                                << kB.id << " " << kB.token << " " << kB.key << "\n";
        std::vector<std::string> arguments{"--data", folder_ / "data", "--keys", kKeysFile, "--accounts",
                                           folder_ / "accounts.txt", "--http-port", "0"};
        if (seeded()) arguments.push_back("--seed");
        service_ = std::make_unique<ServiceProcess>(ServiceProcess::Options{arguments, folder_ / "service.txt"});
        ASSERT_TRUE(service_->ready()) << service_->output() << service_->log();
    }
    // Whether the service starts with its demo enterprise, whose first users are friends.
    virtual bool seeded() const { return false; }

    void TearDown() override {
        if (HasFailure()) {
            std::stringstream client_log;
            client_log << std::ifstream(folder_ / "clients.txt").rdbuf();
            std::fprintf(stderr, "service:\n%s\nclients:\n%s\n", service_->log().c_str(),
                         client_log.str().c_str());
        }
    }

    // A signed-in client of `user` keeping its data in a home of that user's own.
    std::unique_ptr<ClientProcess> start(const User& user) { return start(user.id, user.token, user.key); }
    std::unique_ptr<ClientProcess> start(std::uint32_t user, const std::string& token, const std::string& key) {
        auto client = std::make_unique<ClientProcess>(
            std::vector<std::string>{"--keys", kKeysFile, "--home", folder_ / ("home-" + std::to_string(user)),
                                     "--lc-port", std::to_string(service_->port("lc-port")), "--rpc-port",
                                     std::to_string(service_->port("rpc-port")), "--user", std::to_string(user),
                                     "--token", token, "--key", key},
            folder_ / "clients.txt");
        EXPECT_EQ(client->wait_prefix("login "), "login 200");
        EXPECT_NE(client->wait_prefix("sessions "), "");
        return client;
    }

    // Sends a text and returns the words of its report: sent <id> <code> <time>.
    static std::vector<std::string> send(ClientProcess& client, std::uint32_t to, const std::string& text) {
        return run(client, "send " + std::to_string(to) + " 1 " + hex(text));
    }
    // Runs a command that sends and returns the words of its report.
    static std::vector<std::string> run(ClientProcess& client, const std::string& command) {
        return client.report(command, "sent ");
    }
    // The text B's report of the message gives (its last word, unhexed).
    static std::string received_text(ClientProcess& client, const std::string& id) {
        const auto report = words(client.wait_prefix("received " + id));
        return report.size() == 7 ? unhex(report[6]) : std::string();
    }
    // The bytes at a URL of the service's HTTP side.
    std::string download(const std::string& url) const {
        const auto path = url.find('/', url.find("//") + 2);
        const auto answer = loopback_test::http_exchange(service_->port("http-port"), "GET", url.substr(path));
        EXPECT_EQ(answer.status, 200) << url;
        return answer.body;
    }

    static std::size_t count_prefix(const ClientProcess& client, const std::string& prefix) {
        std::size_t count = 0;
        for (const auto& line : client.lines()) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    // `count` texts "m0", "m1"... from A to B, sent and answered while B is signed out.
    void send_from_a_to_signed_out_b(int count) {
        winport::set_service_keys_file(std::wstring(kKeysFile, kKeysFile + std::strlen(kKeysFile)));
        const winport::ServiceKey login_key = winport::service_key("login_certificate_key");
        winport::set_service_keys_file(L"");
        ASSERT_TRUE(login_key.ok());
        LcTestClient sender(service_->port("lc-port"), login_key.value.substr(0, 16));
        std::uint32_t code = 0;
        const std::string key = sender.login(kA.id, kA.token, 1, code);
        ASSERT_EQ(key.size(), 16u);
        for (int i = 0; i < count; ++i) {
            const auto message =
                loopback::rich_text_push("m" + std::to_string(i), kA.id, kB.id, loopback::kUserSession,
                                         {loopback::rich_text_piece("第" + std::to_string(i) + "条")});
            ASSERT_TRUE(sender.send(loopback_test::kSendMsg, false, static_cast<std::uint32_t>(i + 2),
                                    message.SerializeAsString(), key));
        }
        for (int replies = 0; replies < count;) {
            const auto packet = sender.read(key);
            ASSERT_TRUE(packet) << replies;
            replies += packet->response ? 1 : 0;
        }
    }

    TempFolder folder_;
    std::unique_ptr<ServiceProcess> service_;
};

TEST_F(SdkClientsTest, TwoClientsChatBothWaysAndARecallReplacesTheMessageOnBothSides) {
    auto a = start(kA);
    auto b = start(kB);
    const auto sent = send(*a, kB.id, "你好，世界");
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2], "200");
    const std::string id = sent[1], time = sent[3];
    EXPECT_NE(time, "0");

    const std::string expected = "received " + id + " 10001 10001 1 " + time + " " + hex("你好，世界");
    EXPECT_EQ(b->wait_prefix("received " + id), expected);
    for (ClientProcess* side : {a.get(), b.get()}) {
        side->command("stored " + id);
        const auto stored = words(side->wait_prefix("stored " + id));
        ASSERT_EQ(stored.size(), 5u);
        EXPECT_EQ(stored[2], "1");
        EXPECT_EQ(stored[4], time) << "both stores hold the service's time";
    }

    const auto reply = send(*b, kA.id, "收到");
    ASSERT_EQ(reply.size(), 4u);
    EXPECT_EQ(reply[2], "200");
    EXPECT_EQ(a->wait_prefix("received " + reply[1]),
              "received " + reply[1] + " 10002 10002 1 " + reply[3] + " " + hex("收到"));
    EXPECT_EQ(count_prefix(*b, "received " + id), 1u) << "delivered once";
    EXPECT_GT(logged_lines(service_->log(), "lc received", " cmd=32 response=1 "), 0u)
        << "B acknowledged the push";

    a->command("recall " + id);
    EXPECT_EQ(a->wait_prefix("recalled " + id), "recalled " + id + " 200");
    EXPECT_NE(b->wait_prefix("received " + id + " 10001 10001 201 "), "");
    for (ClientProcess* side : {a.get(), b.get()}) {
        const std::size_t before = side->lines().size();
        side->command("stored " + id);
        const auto stored = words(side->wait_line(
            [&](const std::string& line) { return line.rfind("stored " + id, 0) == 0; }, before));
        ASSERT_EQ(stored.size(), 5u);
        EXPECT_EQ(stored[2], "201") << "the recall notice took the message's place";
        EXPECT_EQ(stored[4], time);
    }
}

// Once recalled, a text is in none of the service's files but its database: the log of its pending
// writes no longer holds the sent record either.
TEST_F(SdkClientsTest, ARecalledTextIsNoLongerReadableInTheServicesWriteLog) {
    auto a = start(kA);
    const std::string text = "只给你看的一句话 recall-me";
    const auto sent = send(*a, kB.id, text);
    ASSERT_EQ(sent.size(), 4u);
    ASSERT_EQ(sent[2], "200");
    const auto pending_log = [&] {
        std::stringstream bytes;
        bytes << std::ifstream(folder_.path() / "data" / "devservice.db-pending", std::ios::binary).rdbuf();
        return bytes.str();
    };
    ASSERT_NE(pending_log().find(text), std::string::npos) << "the sent record is logged";
    a->command("recall " + sent[1]);
    ASSERT_EQ(a->wait_prefix("recalled " + sent[1]), "recalled " + sent[1] + " 200");
    EXPECT_EQ(pending_log().find(text), std::string::npos);
}

// A picture and a 20-MiB offline file, uploaded as the transfer engine uploads them, reach the
// other client as messages naming their addresses, and what those addresses give is the same file
// (the picture's thumbnail is a picture too).
TEST_F(SdkClientsTest, APictureAndATwentyMebibyteOfflineFileReachTheOtherClientWhole) {
    auto a = start(kA);
    auto b = start(kB);
    const std::uint16_t http = service_->port("http-port");

    QImage drawn(48, 32, QImage::Format_RGB32);
    drawn.fill(QColor(30, 120, 200));
    QByteArray encoded;
    QBuffer buffer(&encoded);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && drawn.save(&buffer, "PNG"));
    const std::string picture(encoded.constData(), static_cast<std::size_t>(encoded.size()));
    const std::string picture_md5 = peers::loopback::md5_hex(picture);
    const auto uploaded = loopback_test::http_upload(http, "/fileop/picture", "photo.png", picture_md5, picture,
                                                     picture.size());
    ASSERT_EQ(uploaded.header("ret-code"), "0") << uploaded.header("ret-msg");
    const std::string picture_url = uploaded.header("ret-msg");
    const auto shown = run(*a, "picture " + std::to_string(kB.id) + " " + hex(picture_url) + " 48 32");
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[2], "200");
    EXPECT_EQ(received_text(*b, shown[1]), "[picture " + picture_url + "]");
    EXPECT_EQ(download(picture_url), picture);
    const std::string thumbnail = download("http://127.0.0.1/thumbnails/" + picture_md5 + ".png");
    EXPECT_FALSE(QImage::fromData(QByteArray(thumbnail.data(), static_cast<qsizetype>(thumbnail.size()))).isNull());

    std::string file(20 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>((i * 131 + i / 4096) & 0xff);
    const std::string file_md5 = peers::loopback::md5_hex(file);
    const auto stored = loopback_test::http_upload(http, "/fileop/upload", "报告.bin", file_md5, file, 1024 * 1024);
    ASSERT_EQ(stored.header("ret-code"), "0") << stored.header("ret-msg");
    const std::string reference = stored.header("ret-msg");
    const std::string file_url = reference.substr(0, reference.find('|'));
    const auto sent = run(*a, "file " + std::to_string(kB.id) + " " + hex(file_url) + " " + hex("报告.bin") + " " +
                                   std::to_string(file.size()) + " " + file_md5);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2], "200");
    EXPECT_EQ(received_text(*b, sent[1]),
              "file " + file_url + "|报告.bin|" + std::to_string(file.size()) + "|" + file_md5);
    EXPECT_EQ(peers::loopback::md5_hex(download(file_url)), file_md5);
}

// A sender killed in the middle of a burst, at several points of it: every message whose success it
// had reported is in its store when it signs in again.
TEST_F(SdkClientsTest, EverySendReportedSuccessfulIsStoredWhenTheSenderIsKilledInABurst) {
    std::vector<std::string> acknowledged;
    for (const std::size_t kill_after : {40u, 250u, 600u}) {
        auto a = start(kA);
        const std::size_t before = a->lines().size();
        a->command("burst " + std::to_string(kB.id) + " 1000");
        ASSERT_TRUE(a->wait_count("sent ", kill_after)) << kill_after;
        a->kill_now();
        const auto lines = a->lines();
        for (std::size_t i = before; i < lines.size(); ++i)
            if (const auto report = words(lines[i]); report.size() == 4 && report[0] == "sent" && report[2] == "200")
                acknowledged.push_back(report[1]);
    }
    auto a = start(kA);
    std::vector<std::string> missing;
    for (const std::string& id : acknowledged) {
        const std::size_t from = a->lines().size();
        a->command("stored " + id);
        const std::string answer = a->wait_line(
            [&](const std::string& line) { return line == "missing " + id || line.rfind("stored " + id + " ", 0) == 0; },
            from);
        if (answer.rfind("stored ", 0) != 0) missing.push_back(id);
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " of " << acknowledged.size() << " missing, the first "
                                 << (missing.empty() ? "" : missing.front());
}

// A sender killed in the middle of a row of recalls: every recall it had reported done is the
// recall notice in its store when it signs in again.
TEST_F(SdkClientsTest, EveryRecallReportedDoneIsStoredWhenTheSenderIsKilledInARowOfRecalls) {
    constexpr std::size_t kSent = 400;
    auto a = start(kA);
    a->command("burst " + std::to_string(kB.id) + " " + std::to_string(kSent));
    ASSERT_TRUE(a->wait_count("sent ", kSent));
    std::string ids;
    for (const auto& line : a->lines())
        if (const auto report = words(line); report.size() == 4 && report[0] == "sent" && report[2] == "200")
            ids += " " + report[1];
    a->command("recalls" + ids);
    ASSERT_TRUE(a->wait_count("recalled ", kSent / 4));
    a->kill_now();
    std::vector<std::string> recalled;
    for (const auto& line : a->lines())
        if (const auto report = words(line); report.size() == 3 && report[0] == "recalled" && report[2] == "200")
            recalled.push_back(report[1]);
    a = start(kA);
    std::vector<std::string> not_recalled;
    for (const std::string& id : recalled) {
        const std::size_t from = a->lines().size();
        a->command("stored " + id);
        const auto stored = words(a->wait_line(
            [&](const std::string& line) { return line == "missing " + id || line.rfind("stored " + id + " ", 0) == 0; },
            from));
        if (stored.size() != 5 || stored[2] != "201") not_recalled.push_back(id);
    }
    EXPECT_TRUE(not_recalled.empty()) << not_recalled.size() << " of " << recalled.size()
                                      << " not stored as recalled, the first " << (not_recalled.empty() ? "" : not_recalled.front());
}

TEST_F(SdkClientsTest, TwoThousandMessagesSentWhileSignedOutAreSyncedOnceAndInOrderAcrossAKilledClient) {
    constexpr int kMessages = 2000;
    ASSERT_NO_FATAL_FAILURE(send_from_a_to_signed_out_b(kMessages));

    const auto syncs_asked = [&] { return logged_lines(service_->log(), "lc received", " cmd=38 "); };
    {
        auto b = start(kB);
        const std::size_t before = syncs_asked();
        b->command("history 10001 1");
        ASSERT_TRUE(hang_guard::poll_until([&] { return syncs_asked() >= before + 3; },
                                           std::chrono::seconds(10), std::chrono::milliseconds(5)))
            << "the sync had begun";
        b->kill_now();
    }
    auto b = start(kB);
    b->command("history 10001 1");
    const auto history = words(b->wait_line(
        [](const std::string& line) { return line.rfind("history ", 0) == 0; }, 0, std::chrono::seconds(60)));
    ASSERT_EQ(history.size(), static_cast<std::size_t>(kMessages + 2));
    EXPECT_EQ(history[1], std::to_string(kMessages));
    for (int i = 0; i < kMessages; ++i) ASSERT_EQ(history[i + 2], "m" + std::to_string(i));
}

// Paged back to back without a break, the history fetches every message once: each page's
// pre-load of the next one and that next page do not both ask for the same span. (The sign-in's
// own sync starts at the conversation's last message, which the session list stored, and asks
// for it again, as the service's sync request is made: that one insert is not the paging's.)
TEST_F(SdkClientsTest, AnUninterruptedSyncOfTwoThousandMessagesStoresEachOnce) {
    constexpr int kMessages = 2000;
    ASSERT_NO_FATAL_FAILURE(send_from_a_to_signed_out_b(kMessages));
    auto b = start(kB);
    b->command("history 10001 1");
    const auto history = words(b->wait_line(
        [](const std::string& line) { return line.rfind("history ", 0) == 0; }, 0, std::chrono::seconds(60)));
    ASSERT_EQ(history.size(), static_cast<std::size_t>(kMessages + 2));
    b.reset();
    const std::string last = "msgid=m" + std::to_string(kMessages - 1) + ",";
    std::vector<std::string> twice;
    for (const std::string& line : parlo::testing::readSettledPlogLinesUnder(folder_ / "home-10002"))
        if (line.find("insert message failed") != std::string::npos && line.find(last) == std::string::npos)
            twice.push_back(line);
    EXPECT_TRUE(twice.empty()) << twice.size() << " inserts of messages stored already, the first: " << twice.front();
}

class SeededSdkClientsTest : public SdkClientsTest {
protected:
    bool seeded() const override { return true; }

    // A signed-in client of a demo user, with the session the seeding gave it.
    std::unique_ptr<ClientProcess> start_demo(std::uint32_t user) {
        std::string error;
        const auto store = loopback::ServiceStore::open(folder_ / "data/devservice.db", error);
        EXPECT_TRUE(store) << error;
        if (store)
            for (const auto& account : loopback::stored_sign_in_accounts(*store))
                if (account.session.user_id == user)
                    return start(user, account.session.token, account.session.private_key);
        ADD_FAILURE() << "no demo user " << user;
        return nullptr;
    }
};

// A friend already signed in shows as online to a client that signs in after it, as one that signs
// in later shows to a client already there.
TEST_F(SeededSdkClientsTest, AFriendsPresenceReachesAClientWhicheverSignsInFirst) {
    const std::string online = "1";  // the SDK's online status, as the clients sign in
    auto b = start_demo(kB.id);
    auto a = start_demo(kA.id);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->wait_prefix("status " + std::to_string(kB.id) + " "), "status " + std::to_string(kB.id) + " " + online)
        << "B was online before A signed in";
    EXPECT_EQ(b->wait_prefix("status " + std::to_string(kA.id) + " "), "status " + std::to_string(kA.id) + " " + online);
}

}  // namespace
}  // namespace sdk_client_test
