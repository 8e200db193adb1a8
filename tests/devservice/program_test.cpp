#include <QImage>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <openssl/evp.h>
#include <proto/KickoutResponse.pb.h>
#include <proto/MessageType.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <proto/parse.h>
#include <rpc/AuthenticationService.h>
#include <rpc/ConfigService.h>
#include <rpc/compact_protocol.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <thrift/protocol/TMultiplexedProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include "http_exchange.h"
#include "keys_fixture.h"
#include "lc_test_client.h"
#include "peers/loopback/account_services.h"
#include "peers/loopback/account_store.h"
#include "peers/loopback/avatar_painter.h"
#include "peers/loopback/enter_directory.h"
#include "peers/loopback/message_store.h"
#include "peers/loopback/user_profiles.h"
#include "rpc_test_client.h"
#include "service_process.h"

namespace loopback_test {
namespace {

using apache::thrift::protocol::TMultiplexedProtocol;
using apache::thrift::transport::TMemoryBuffer;
namespace auth = ::pro::ferlo::aas::cross::client::authentication::service;

constexpr std::int32_t kDemoEnterprise = 1001;

std::string read_file(const std::filesystem::path& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

std::size_t lines_starting(const std::string& text, const std::string& start) {
    std::size_t count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) count += line.rfind(start, 0) == 0;
    return count;
}

// The account and password of the listing's first line.
std::pair<std::string, std::string> first_demo_account(const std::string& listing) {
    std::istringstream lines(listing);
    std::string account, password;
    for (std::string line; std::getline(lines, line) && account.empty();)
        if (line.rfind("#", 0) != 0) std::istringstream(line) >> account >> password;
    return {account, password};
}

// The client's digest of a password: upper-case hex MD5, H(H(H(password + salt)) + challenge).
std::string upper_md5_hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned i = 0; i < size; ++i) (hex += digits[digest[i] >> 4]) += digits[digest[i] & 0x0F];
    return hex;
}

// One plain call of the authentication service, answered by the program on `port`.
template <class Send, class Receive>
void authentication_call(std::uint16_t port, Send send, Receive receive) {
    auto buffer = std::make_shared<TMemoryBuffer>();
    auth::AuthenticationServiceClient caller(std::make_shared<TMultiplexedProtocol>(
        parlo::rpc::compact_protocol(buffer), "ZedorAveruvAuthenticationService"));
    send(caller);
    const std::string reply = rpc_exchange(port, rpc_call_frame(buffer->getBufferAsString(), {}));
    ASSERT_GT(reply.size(), 4u);
    const auto opened = open_rpc_reply(reply.substr(4), {});
    ASSERT_TRUE(opened);
    auth::AuthenticationServiceClient reader(parlo::rpc::packet_reader(opened->message));
    receive(reader);
}

// The answer to a password login of `account` with the salt and challenge the service gave it.
auth::LoginResult password_login(std::uint16_t port, const std::string& account,
                                 const std::string& password) {
    auth::AccessLoginResult access;
    authentication_call(
        port, [&](auto& c) { c.send_accessLoginWithAccountPwd("desk", account); },
        [&](auto& c) { c.recv_accessLoginWithAccountPwd(access); });
    auth::LoginResult login;
    const std::string digest =
        upper_md5_hex(upper_md5_hex(upper_md5_hex(password + access.salt)) + access.challenge);
    authentication_call(
        port, [&](auto& c) { c.send_loginWithAccountPwd("desk", account, digest); },
        [&](auto& c) { c.recv_loginWithAccountPwd(login); });
    return login;
}

// The program and a client of its long connection, signed in with session key `key`.
struct SignedInService {
    explicit SignedInService(const ServiceProcess::Options& options)
        : service(options), client(service.port("lc-port"), kLoginKey) {}
    ServiceProcess service;
    LcTestClient client;
    std::string key;
};

class ProgramTest : public KeysFixture {
protected:
    std::filesystem::path data() const { return folder_ / "data"; }
    ServiceProcess::Options run(std::vector<std::string> more, const std::string& log = "log.txt") const {
        std::vector<std::string> arguments{"--data", data().string(), "--keys", folder_ / "service_keys.ini"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return {arguments, folder_ / log};
    }
    // The program over an accounts file of the fixture's account (after `first_lines`), that
    // account signed in at its long connection; null (and a failure) when either did not work.
    std::unique_ptr<SignedInService> start_signed_in(const std::string& first_lines = "") const {
        std::ofstream(folder_ / "accounts.txt") << first_lines << kUserId << " " << kToken << " " << kPrivateKey
                                                << "\n";
        auto started = std::make_unique<SignedInService>(run({"--accounts", folder_ / "accounts.txt"}));
        if (!started->service.ready()) {
            ADD_FAILURE() << started->service.output() << started->service.log();
            return nullptr;
        }
        std::uint32_t code = 0;
        started->key = started->client.login(kUserId, kToken, 1, code);
        if (started->key.size() != 16u) {
            ADD_FAILURE() << "the login got no session key, code " << code;
            return nullptr;
        }
        return started;
    }
    // The addresses the store's configuration offers the client, by kind.
    std::map<std::string, std::string> offered_addresses() const {
        std::string error;
        const auto store = loopback::ServiceStore::open((data() / "devservice.db").string(), error);
        EXPECT_TRUE(store) << error;
        std::map<std::string, std::string> addresses;
        if (!store) return addresses;
        for (const auto& config : store->list<loopback::config_rpc::ConfigInfo>("config"))
            addresses[config.urlType] = config.url;
        return addresses;
    }
};

TEST_F(ProgramTest, DefaultScenarioServesTheAccountsFileLogsEachPacketAndStopsOnSigterm) {
    const auto started = start_signed_in("# user token private_key\n");
    ASSERT_TRUE(started);
    auto& [service, client, session_key] = *started;
    ASSERT_TRUE(client.send(kGetDevStatus, false, 2, "", session_key));
    const auto reply = client.read(session_key);
    ASSERT_TRUE(reply);
    proto::KickoutResponse base;  // field 1 only, as every reply starts
    ASSERT_TRUE(proto::ParseMessage(reply->message, base));
    EXPECT_EQ(base.base_response().code(), 200u);

    auto buffer = std::make_shared<TMemoryBuffer>();
    ::pro::ferlo::sys::cross::client::config::service::ConfigServiceClient(
        std::make_shared<TMultiplexedProtocol>(parlo::rpc::compact_protocol(buffer),
                                               "ZedorAveruvConfigService"))
        .send_getConfigsNoLogin("desk", 1);
    const std::string rpc_reply =
        rpc_exchange(service.port("rpc-port"), rpc_call_frame(buffer->getBufferAsString(), {}));
    ASSERT_GT(rpc_reply.size(), 4u);
    EXPECT_TRUE(open_rpc_reply(rpc_reply.substr(4), kPrivateKey));

    EXPECT_EQ(service.stop(), 0);
    const std::string lines = service.log();
    EXPECT_NE(lines.find("lc received link=1 cmd=16"), std::string::npos) << lines;
    EXPECT_NE(lines.find("lc sent link=1 cmd=24 response=1 seq_no=2"), std::string::npos) << lines;
    EXPECT_NE(lines.find("rpc call ZedorAveruvConfigService:getConfigsNoLogin"), std::string::npos) << lines;
    for (const std::string& secret : {kLoginKey, kToken, kPrivateKey, session_key})
        EXPECT_EQ(lines.find(secret), std::string::npos) << "a secret reached the log";
}

// The first run seeds and lists the passwords once, in a file of the owner's alone; the second
// finds the accounts and adds nothing. The rows read back from the file the runs left.
TEST_F(ProgramTest, SeedingTwiceStoresTheDemoEnterpriseOnce) {
    const std::filesystem::path list = folder_ / "demo-accounts.txt";
    std::string first_listing;
    {
        ServiceProcess first(run({"--seed"}));
        ASSERT_TRUE(first.ready()) << first.output() << first.log();
        EXPECT_EQ(lines_starting(first.output(), "demo-account "), 12u) << first.output();
        EXPECT_EQ(first.stop(), 0);
        struct stat status {};
        ASSERT_EQ(stat(list.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        first_listing = read_file(list);
        EXPECT_EQ(lines_starting(first_listing, "1000000"), 12u) << first_listing;
        const auto [account, password] = first_demo_account(first_listing);
        ASSERT_EQ(account, "10000000001");
        EXPECT_EQ(first.log().find(password), std::string::npos) << "a password reached the log";
    }
    {
        ServiceProcess second(run({"--seed"}));
        ASSERT_TRUE(second.ready()) << second.output() << second.log();
        EXPECT_EQ(lines_starting(second.output(), "demo-account "), 0u) << second.output();
        EXPECT_NE(second.output().find("already holds accounts"), std::string::npos) << second.output();
        EXPECT_EQ(second.stop(), 0);
    }
    EXPECT_EQ(read_file(list), first_listing);

    std::string error;
    const auto store = loopback::ServiceStore::open((data() / "devservice.db").string(), error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(loopback::stored_sign_in_accounts(*store).size(), 12u);
    for (const auto& account : loopback::stored_sign_in_accounts(*store)) {
        EXPECT_TRUE(account.password.empty());
        EXPECT_EQ(account.password_digest.size(), 32u);
    }
    EXPECT_EQ(loopback::enterprises_of(*store).size(), 1u);
    ASSERT_TRUE(loopback::find_enterprise(*store, kDemoEnterprise));
    EXPECT_EQ(loopback::find_enterprise(*store, kDemoEnterprise)->enterName, "示例科技有限公司");
    EXPECT_EQ(loopback::departments_of(*store, kDemoEnterprise).size(), 3u);
    EXPECT_EQ(loopback::member_cards_of(*store, kDemoEnterprise).size(), 12u);
    EXPECT_EQ(loopback::memberships_of(*store, kDemoEnterprise).size(), 12u);
    // The first member's conversations: the one-to-one chat, the group's and the notices.
    EXPECT_EQ(loopback::conversations_of(*store, 10001).size(), 3u);
    EXPECT_EQ(loopback::messages_of(*store, "u:10001:10002").size(), 3u);
}

// With its HTTP side the first run draws each seeded member's avatar into its file store and names
// it in the member's records (the directory file's profiles, the user records); the client's
// configuration names the picture and file upload addresses of this run, its conference page and
// its meeting server.
TEST_F(ProgramTest, SeedingWithTheHTTPSideGivesEachMemberADrawnAvatarAndOffersTheUploadAddresses) {
    ServiceProcess service(run({"--seed", "--http-port", "0"}));
    ASSERT_TRUE(service.ready()) << service.output() << service.log();
    const std::uint16_t http = service.port("http-port");
    ASSERT_NE(http, 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(http);
    std::string error;
    const auto store = loopback::ServiceStore::open((data() / "devservice.db").string(), error);
    ASSERT_TRUE(store) << error;
    std::set<std::string> avatars;
    for (std::int32_t user = 10001; user <= 10012; ++user) {
        SCOPED_TRACE(user);
        const auto profile = loopback::find_profile(*store, user);
        ASSERT_TRUE(profile);
        const std::string avatar = profile->avatar;
        ASSERT_TRUE(avatar.starts_with(base + "/stored/") && avatar.ends_with(".png")) << avatar;
        avatars.insert(avatar);
        loopback::user_rpc::PublicInfoResult shown;
        loopback::answer_public_info(*store, shown, user);
        EXPECT_EQ(shown.result.avatar, avatar);
        const HttpAnswer picture = http_exchange(http, "GET", avatar.substr(base.size()));
        ASSERT_EQ(picture.status, 200);
        const QImage image =
            QImage::fromData(QByteArray(picture.body.data(), qsizetype(picture.body.size())));
        EXPECT_EQ(image.size(),
                  QSize(peers::loopback::avatar_painter::edge, peers::loopback::avatar_painter::edge));
        EXPECT_EQ(image.pixelColor(image.width() / 2, 3).rgb() & 0xffffff,
                  peers::loopback::avatar_painter::disc_colour(static_cast<std::uint32_t>(user)));
    }
    EXPECT_EQ(avatars.size(), 12u) << "one picture each";
    std::map<std::string, std::string> addresses = offered_addresses();
    EXPECT_EQ(addresses["pc_upload_pic_etc_url"], base + "/fileop/picture");
    EXPECT_EQ(addresses["upload_offline_files_url"], base + "/fileop/upload");
    // Its own conference page, which the client's bridge serves (the start page's host), and the
    // meeting server the conference plug-in reads from the configuration.
    EXPECT_EQ(addresses["pc_video_conference_immediate_url"], base + "/meeting/immediate.html?entId=#ENTERID");
    EXPECT_EQ(addresses["pc_browser_defaultpage_url"], base + "/meeting/start.html");
    EXPECT_EQ(addresses["pc_audio_conference_immediate_url"], base + "/meeting/audio.html");
    EXPECT_EQ(addresses["qel_client_metting_server_url"],
              "127.0.0.1:" + std::to_string(service.port("meeting-port")));
    EXPECT_EQ(http_exchange(http, "GET", "/meeting/start.html").status, 200);
    // Each load of the page carries a token granted for the conference command alone.
    const HttpAnswer page = http_exchange(http, "GET", "/meeting/immediate.html?entId=1001&depId=x");
    ASSERT_EQ(page.status, 200);
    const size_t at = page.body.find("signature: '");
    ASSERT_NE(at, std::string::npos) << page.body;
    const std::string token = page.body.substr(at + 12, page.body.find('\'', at + 12) - at - 12);
    EXPECT_NE(page.body.find("entId: 1001})"), std::string::npos) << page.body;
    const auto grant = store->find<loopback::authority_rpc::OpenJssdkResult>("page_token", token);
    ASSERT_TRUE(grant) << token;
    EXPECT_EQ(grant->resultcode, 200);
    EXPECT_EQ(grant->nameList, std::vector<std::string>{"tolvs_commandMeeting"});
    EXPECT_NE(http_exchange(http, "GET", "/meeting/immediate.html").body.find("signature: 'meeting-"), std::string::npos);
    EXPECT_EQ(service.stop(), 0);
}

// With its HTTP side the program offers a work-desk page for the discovery tab (the client puts the
// enterprise's id in the address), a Chinese page that says what it is.
TEST_F(ProgramTest, TheHTTPSideOffersAWorkDeskPage) {
    ServiceProcess service(run({"--seed", "--http-port", "0"}));
    ASSERT_TRUE(service.ready()) << service.output() << service.log();
    const std::uint16_t http = service.port("http-port");
    const std::string base = "http://127.0.0.1:" + std::to_string(http);
    std::string error;
    const auto store = loopback::ServiceStore::open((data() / "devservice.db").string(), error);
    ASSERT_TRUE(store) << error;
    std::string offered;
    for (const auto& config : store->list<loopback::config_rpc::ConfigInfo>("config"))
        if (config.urlType == "qel_workdesk_url") offered = config.url;
    EXPECT_EQ(offered, base + "/workdesk.html?entId=#ENTERID");
    const HttpAnswer page = http_exchange(http, "GET", "/workdesk.html?entId=1001");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<title>\xE5\xB7\xA5\xE4\xBD\x9C\xE5\x8F\xB0</title>"), std::string::npos)
        << "titled 工作台: " << page.body;
    // Its entry opens the service's meeting page, the one the configuration offers.
    std::string meeting;
    for (const auto& config : store->list<loopback::config_rpc::ConfigInfo>("config"))
        if (config.urlType == "pc_browser_defaultpage_url") meeting = config.url;
    ASSERT_FALSE(meeting.empty());
    EXPECT_NE(page.body.find("<a id=\"meeting_entry\" href=\"" + meeting + "\">"), std::string::npos) << page.body;
    EXPECT_EQ(service.stop(), 0);
}

// With its HTTP side the program serves the conference plug-in's camera directory, named in the
// client's settings, to the tokens of its own accounts only.
TEST_F(ProgramTest, TheCameraDirectoryIsNamedInTheClientSettingsAndAnswersTheAccountsTokens) {
    std::ofstream(folder_ / "accounts.txt") << kUserId << " " << kToken << " " << kPrivateKey << "\n";
    std::ofstream(folder_ / "web_srv.ini") << "[client_data_config]\n";
    ServiceProcess service(run(
        {"--accounts", folder_ / "accounts.txt", "--http-port", "0", "--web-srv", folder_ / "web_srv.ini"}));
    ASSERT_TRUE(service.ready()) << service.output() << service.log();
    const std::uint16_t http = service.port("http-port");
    ASSERT_NE(http, 0);
    std::stringstream settings;
    settings << std::ifstream(folder_ / "web_srv.ini").rdbuf();
    EXPECT_NE(
        settings.str().find("qel_kelvo_interface_url=http://127.0.0.1:" + std::to_string(http) + "/kelvo/\n"),
        std::string::npos)
        << settings.str();
    const HttpAnswer provinces =
        http_exchange(http, "GET", "/kelvo/emergency/getProvince.html?token=" + kToken);
    EXPECT_EQ(provinces.status, 200);
    EXPECT_NE(provinces.body.find(R"("provinceName":"广东省")"), std::string::npos) << provinces.body;
    const HttpAnswer forged =
        http_exchange(http, "GET", "/kelvo/emergency/getProvince.html?token=" + kToken + "x");
    EXPECT_EQ(forged.body, R"({"code":401,"data":[]})");
    // The conference plug-in reads it from the configuration.
    EXPECT_EQ(offered_addresses()["qel_kelvo_interface_url"],
              "http://127.0.0.1:" + std::to_string(http) + "/kelvo/");
    EXPECT_EQ(service.stop(), 0);
}

// The RTMP server beside the program is offered as the share dialog's server, in the form the
// dialog makes its address from.
TEST_F(ProgramTest, TheRtmpServerIsOfferedAsTheShareServer) {
    ServiceProcess service(run({"--rtmp-port", "0"}));
    ASSERT_TRUE(service.ready()) << service.output() << service.log();
    ASSERT_NE(service.port("rtmp-port"), 0);
    EXPECT_EQ(offered_addresses()["qel_share_desktop_server"],
              "127.0.0.1:" + std::to_string(service.port("rtmp-port")));
    EXPECT_EQ(service.stop(), 0);
}

// A restarted service signs a stored account in with the password the seeding listed; a wrong
// one is refused with 401 and logged without the account or the password.
TEST_F(ProgramTest, ARestartedServiceSignsTheDemoAccountsInAndRefusesAWrongPassword) {
    {
        ServiceProcess seeding(run({"--seed"}));
        ASSERT_TRUE(seeding.ready()) << seeding.output() << seeding.log();
        EXPECT_EQ(seeding.stop(), 0);
    }
    const auto [account, password] = first_demo_account(read_file(folder_ / "demo-accounts.txt"));
    ASSERT_EQ(account, "10000000001");

    ServiceProcess service(run({}, "restarted.txt"));
    ASSERT_TRUE(service.ready()) << service.output() << service.log();
    const auto granted = password_login(service.port("rpc-port"), account, password);
    EXPECT_EQ(granted.resultcode, 200) << granted.resultmsg;
    EXPECT_EQ(granted.userNumber, 10001);
    // Refusals keep their codes and say why in Chinese, as the client shows them as they are.
    const struct {
        std::string account, password;
        std::int32_t code;
        std::string text;
    } refusals[] = {
        {account, password + "x", 401, "密码错误"},
        {"19999999999", password, 404, "账号不存在"},
    };
    for (const auto& r : refusals) {
        const auto refused = password_login(service.port("rpc-port"), r.account, r.password);
        EXPECT_EQ(refused.resultcode, r.code) << r.account;
        EXPECT_EQ(refused.resultmsg, r.text) << r.account;
        EXPECT_FALSE(refused.__isset.token) << r.account;
    }
    EXPECT_EQ(service.stop(), 0);
    const std::string log = service.log();
    EXPECT_NE(log.find("sign-in refused: account of 11 bytes, code 401 (密码错误)"), std::string::npos) << log;
    for (const std::string& secret : {account, password})
        EXPECT_EQ(log.find(secret), std::string::npos) << "logged: " << secret;
}

// A data folder the program may not write to ends it at once with status 1 and says so.
TEST_F(ProgramTest, AReadOnlyDataFolderEndsTheProgramWithAClearMessage) {
    std::filesystem::create_directories(data());
    std::filesystem::permissions(folder_.path(), std::filesystem::perms(0755));
    std::filesystem::permissions(data(), std::filesystem::perms(0555));
    auto options = run({"--seed"});
    options.unprivileged = true;
    ServiceProcess service(options);
    EXPECT_FALSE(service.ready());
    EXPECT_EQ(service.wait_exit(), 1);
    EXPECT_NE(service.log().find("mirvo-devservice: the data folder " + data().string() + " is not writable"),
              std::string::npos)
        << service.log();
    std::filesystem::permissions(data(), std::filesystem::perms(0755));
    EXPECT_FALSE(std::filesystem::exists(data() / "devservice.db"));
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

namespace loopback_test {
namespace {

TEST_F(ProgramTest, NotifyHandsABusinessNoticeToTheRunningServiceWhichPushesItToTheUser) {
    const auto started = start_signed_in();
    ASSERT_TRUE(started);
    auto& [service, client, key] = *started;

    const std::string command = std::string(DEVSERVICE_PROGRAM) + " notify --data " + data().string() +
                                " --type 1 --to " + std::to_string(kUserId) + " '请审批 \"周报\"' > " +
                                (folder_ / "notify.txt");
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::stringstream answer;
    answer << std::ifstream(folder_ / "notify.txt").rdbuf();
    EXPECT_EQ(answer.str(), "pushed 1\n");
    const auto pushed = client.read(key);
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->command, kSendMsg);
    proto::SendMsgRequest notice;
    ASSERT_TRUE(proto::ParseMessage(pushed->message, notice));
    EXPECT_EQ(notice.payload().msg_type(), proto::MSG_TYPE_BIZ);
    EXPECT_NE(notice.payload().content().find(R"("noticeType":1,)"), std::string::npos);
    EXPECT_NE(notice.payload().content().find(R"("subject":"请审批 \"周报\"")"), std::string::npos);
    EXPECT_EQ(service.stop(), 0);

    const std::string refused = std::string(DEVSERVICE_PROGRAM) + " notify --data " + data().string() +
                                " --type 1 --to 10001 text 2> " + (folder_ / "refused.txt");
    EXPECT_NE(std::system(refused.c_str()), 0) << "no service runs any more";
}

// One service per data folder: a second start on it is refused before it touches the store and
// leaves the running service's control socket answering; a socket a killed service left is taken
// over by the next start.
TEST_F(ProgramTest, ASecondStartOnTheDataFolderIsRefusedAndLeavesTheRunningOnesSocket) {
    const auto started = start_signed_in();
    ASSERT_TRUE(started);
    auto& [service, client, key] = *started;
    const auto notify = [&] {
        const std::string command = std::string(DEVSERVICE_PROGRAM) + " notify --data " + data().string() +
                                    " --type 1 --to " + std::to_string(kUserId) + " text > " +
                                    (folder_ / "notify.txt") + " 2>&1";
        return std::system(command.c_str()) == 0;
    };
    {
        ServiceProcess second(run({"--accounts", folder_ / "accounts.txt"}, "second.txt"));
        EXPECT_FALSE(second.ready()) << second.output();
        EXPECT_NE(second.wait_exit(), 0);
        EXPECT_NE(second.log().find("a service runs on the data folder"), std::string::npos) << second.log();
    }
    EXPECT_TRUE(notify()) << read_file(folder_ / "notify.txt");
    ASSERT_TRUE(client.read(key)) << "the running service pushed the notice";
    service.kill_now();
    ASSERT_TRUE(std::filesystem::exists(data() / "control.sock")) << "a killed service leaves its socket";
    ServiceProcess third(run({"--accounts", folder_ / "accounts.txt"}, "third.txt"));
    ASSERT_TRUE(third.ready()) << third.output() << third.log();
    EXPECT_TRUE(notify()) << read_file(folder_ / "notify.txt");
    EXPECT_EQ(third.stop(), 0);
    EXPECT_FALSE(std::filesystem::exists(data() / "control.sock")) << "a service removes its own socket";
}

// The replies to a command held at the running service: later replies overtake them until the
// hold is released.
TEST_F(ProgramTest, HoldKeepsBackTheRepliesToACommandUntilReleased) {
    constexpr std::uint16_t kSessionList = 20;
    const auto started = start_signed_in();
    ASSERT_TRUE(started);
    auto& [service, client, key] = *started;
    const auto control = [&](const char* verb) {
        const std::string command = std::string(DEVSERVICE_PROGRAM) + " " + verb + " --data " +
                                    data().string() + " --command " + std::to_string(kSessionList) + " > " +
                                    (folder_ / "hold.txt");
        const int status = std::system(command.c_str());
        std::stringstream answer;
        answer << std::ifstream(folder_ / "hold.txt").rdbuf();
        return status == 0 ? answer.str() : "failed: " + answer.str();
    };

    ASSERT_EQ(control("hold"), "held 20\n");
    ASSERT_TRUE(client.send(kSessionList, false, 21, "", key));
    ASSERT_TRUE(client.send(kHeartbeat, false, 22, "", key));
    auto reply = client.read(key);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ext.seq_no(), 22u) << "the heartbeat's reply overtook the held one";
    ASSERT_EQ(control("release"), "released 20\n");
    reply = client.read(key);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->command, kSessionList);
    EXPECT_EQ(reply->ext.seq_no(), 21u);
    EXPECT_EQ(service.stop(), 0);
}

}  // namespace
}  // namespace loopback_test
