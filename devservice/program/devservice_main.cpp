// mirvo-devservice: the local service as a program, for trying the client (`make run`) and for
// tests that run a peer process. Keeps its data in a store of its own (--data), fills an empty one
// with the demo enterprise once (--seed), prints its ports, logs one line per packet and call
// (lengths only) and exits cleanly on SIGTERM. It listens on 127.0.0.1 only.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <signal.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <winport/profile.h>
#include <winport/service_keys.h>
#include <winport/utf8.h>

#include "callpad/relay_setting.h"
#include "crashlog_server.h"
#include "demo_accounts_file.h"
#include "notice_control.h"
#include "peers/loopback/account_services.h"
#include "peers/loopback/account_store.h"
#include "peers/loopback/accounts.h"
#include "peers/loopback/avatar_painter.h"
#include "peers/loopback/business_notices.h"
#include "peers/loopback/camera_directory_server.h"
#include "peers/loopback/demo_seed.h"
#include "peers/loopback/enter_change_notices.h"
#include "peers/loopback/enter_service.h"
#include "peers/loopback/file_server.h"
#include "peers/loopback/friend_service.h"
#include "peers/loopback/group_change_notices.h"
#include "peers/loopback/group_service.h"
#include "peers/loopback/http_peer.h"
#include "peers/loopback/lc_service.h"
#include "peers/loopback/meeting_page_server.h"
#include "peers/loopback/meeting_server.h"
#include "peers/loopback/message_service.h"
#include "peers/loopback/notification_service.h"
#include "peers/loopback/presence_service.h"
#include "peers/loopback/rpc_service.h"
#include "peers/loopback/stored_addresses.h"
#include "peers/loopback/stored_groups.h"
#include "peers/loopback/user_account_service.h"
#include "peers/loopback/workdesk_page.h"
#include "relay_server.h"
#include "rtmp_server.h"
#include "update_offer.h"
#include "voip_registrar.h"

namespace {

namespace fs = std::filesystem;

struct Options {
    std::uint16_t lc_port = 0;
    std::uint16_t rpc_port = 0;
    std::optional<std::uint16_t> http_port;
    std::uint16_t meeting_port = 0;
    std::string web_srv;
    std::optional<std::uint16_t> voip_port;
    std::optional<std::uint16_t> relay_port;
    std::optional<std::uint16_t> rtmp_port;
    std::optional<std::uint16_t> ftp_port;
    std::string accounts_file;
    std::string keys_file;
    // The folder of the update archive offered (--offer-update), empty when none is.
    fs::path offered_update;
    fs::path data = DEVSERVICE_DEFAULT_DATA;
    bool seed = false;
    // The client's default offline-file limit, MiB.
    std::uint64_t max_off_file = 100;
    // The longest wait of the client's own scheduled update check ("pc_update_maxtime",
    // minutes; the client's default when none): a test that walks the update itself keeps the
    // client's scheduled run from downloading it first.
    std::optional<std::int32_t> update_check_minutes;
};

constexpr const char* kUsage =
    "usage: mirvo-devservice [--data DIR] [--seed] [--lc-port N] [--rpc-port N] [--http-port N]\n"
    "                        [--max-off-file MIB] [--accounts FILE] [--keys FILE] [--meeting-port N]\n"
    "                        [--web-srv FILE] [--voip-port N] [--relay-port N] [--rtmp-port N]\n"
    "                        [--ftp-port N] [--offer-update FOLDER] [--update-check-minutes N]\n"
    "       mirvo-devservice notify [--data DIR] --type N --to USER TEXT\n"
    "       mirvo-devservice hold|release [--data DIR] --command N|--update\n";

std::string normalised_path(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool parse_number(std::string_view text, auto& number) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--seed") {
            options.seed = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string_view value = argv[++i];
        if (flag == "--lc-port") {
            if (!parse_number(value, options.lc_port)) return false;
        } else if (flag == "--rpc-port") {
            if (!parse_number(value, options.rpc_port)) return false;
        } else if (flag == "--http-port") {
            std::uint16_t port = 0;
            if (!parse_number(value, port)) return false;
            options.http_port = port;
        } else if (flag == "--meeting-port") {
            if (!parse_number(value, options.meeting_port)) return false;
        } else if (flag == "--web-srv") {
            options.web_srv = normalised_path(std::string(value));
        } else if (flag == "--max-off-file") {
            const auto parsed =
                std::from_chars(value.data(), value.data() + value.size(), options.max_off_file);
            if (parsed.ec != std::errc() || parsed.ptr != value.data() + value.size()) return false;
        } else if (flag == "--voip-port") {
            std::uint16_t port = 0;
            if (!parse_number(value, port)) return false;
            options.voip_port = port;
        } else if (flag == "--relay-port") {
            std::uint16_t port = 0;
            if (!parse_number(value, port)) return false;
            options.relay_port = port;
        } else if (flag == "--rtmp-port") {
            std::uint16_t port = 0;
            if (!parse_number(value, port)) return false;
            options.rtmp_port = port;
        } else if (flag == "--ftp-port") {
            std::uint16_t port = 0;
            if (!parse_number(value, port)) return false;
            options.ftp_port = port;
        } else if (flag == "--accounts") {
            options.accounts_file = normalised_path(std::string(value));
        } else if (flag == "--offer-update") {
            if (value.empty()) return false;
            options.offered_update = fs::path(normalised_path(std::string(value))).lexically_normal();
        } else if (flag == "--update-check-minutes") {
            std::int32_t minutes = 0;
            if (!parse_number(value, minutes) || minutes <= 0) return false;
            options.update_check_minutes = minutes;
        } else if (flag == "--keys") {
            options.keys_file = normalised_path(std::string(value));
        } else if (flag == "--data") {
            if (value.empty()) return false;
            options.data = fs::path(normalised_path(std::string(value))).lexically_normal();
        } else {
            return false;
        }
    }
    return true;
}

// The running service's control socket, in its data folder.
fs::path control_socket(const fs::path& data) {
    return data / "control.sock";
}

// What the running service answered a control command: printed, or on stderr when it failed.
int print_answer(bool sent, const std::string& answer) {
    if (!sent) {
        std::fprintf(stderr, "mirvo-devservice: %s\n", answer.c_str());
        return 1;
    }
    std::printf("%s", answer.c_str());
    return 0;
}

// `notify`: hands a business notice to the running service, which pushes it to the user.
int notify(int argc, char** argv) {
    fs::path data = DEVSERVICE_DEFAULT_DATA;
    devservice::NoticeRequest request;
    bool typed = false, addressed = false, texted = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--data" && i + 1 < argc) {
            data = fs::path(normalised_path(argv[++i])).lexically_normal();
        } else if (flag == "--type" && i + 1 < argc) {
            typed = parse_number(argv[++i], request.type);
        } else if (flag == "--to" && i + 1 < argc) {
            addressed = parse_number(argv[++i], request.user);
        } else if (!texted && !flag.starts_with("--")) {
            request.text = argv[i];
            texted = true;
        } else {
            texted = false;
            break;
        }
    }
    if (!typed || !addressed || !texted) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string answer;
    return print_answer(devservice::send_notice(control_socket(data), request, answer), answer);
}

// `hold` and `release`: the running service keeps back its replies to a long-connection command,
// or the offered update's download half-way, until they are released (as a slow service would),
// or lets them go.
int hold_replies(int argc, char** argv) {
    fs::path data = DEVSERVICE_DEFAULT_DATA;
    devservice::ReplyHoldRequest request;
    request.hold = std::string_view(argv[1]) == "hold";
    bool commanded = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--data" && i + 1 < argc) {
            data = fs::path(normalised_path(argv[++i])).lexically_normal();
        } else if (flag == "--command" && i + 1 < argc && !request.update) {
            commanded = parse_number(argv[++i], request.command);
        } else if (flag == "--update" && !commanded) {
            request.update = commanded = true;
        } else {
            commanded = false;
            break;
        }
    }
    if (!commanded) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string answer;
    return print_answer(devservice::send_reply_hold(control_socket(data), request, answer), answer);
}

std::mutex log_mutex;

// Bodies are private content: a line names the packet and gives the body's length only.
void log_packet(const loopback::LcRecord& record) {
    std::lock_guard lock(log_mutex);
    std::fprintf(stderr, "lc %s link=%llu cmd=%u response=%d seq_no=%u decoded=%d bytes=%zu\n",
                 record.direction == loopback::LcRecord::Direction::received ? "received" : "sent",
                 static_cast<unsigned long long>(record.link), static_cast<unsigned>(record.command),
                 record.response ? 1 : 0, record.seq_no, record.decoded ? 1 : 0, record.raw.size());
}

void log_call(const loopback::RpcCall& call) {
    std::lock_guard lock(log_mutex);
    std::fprintf(stderr, "rpc call %s:%s seqid=%d encrypted=%d\n", call.service.c_str(), call.method.c_str(),
                 call.seqid, call.encrypted ? 1 : 0);
}

// Neither the account nor the password: the account's length, the code and the reason.
void log_refusal(std::size_t account_length, std::int32_t code, const std::string& reason) {
    std::lock_guard lock(log_mutex);
    std::fprintf(stderr, "sign-in refused: account of %zu bytes, code %d (%s)\n", account_length, code,
                 reason.c_str());
}

// Neither names nor media: the packet's type and length; media (audio 0x21, video formats 0x30,
// pictures 0x31), dozens a second, only as a count at every thousandth.
void log_meeting_packet(const loopback::MeetingRecord& record) {
    constexpr std::uint64_t kMediaPerLine = 1000;
    static std::uint64_t media = 0;
    std::lock_guard lock(log_mutex);
    if (record.type == 0x21 || record.type == 0x30 || record.type == 0x31) {
        if (++media % kMediaPerLine == 0)
            std::fprintf(stderr, "meeting media packets received: %llu\n", static_cast<unsigned long long>(media));
        return;
    }
    std::fprintf(stderr, "meeting received link=%llu user=%d type=0x%02x bytes=%zu\n",
                 static_cast<unsigned long long>(record.link), record.user,
                 static_cast<unsigned>(record.type), record.body.size());
}

// Names a server of the local service in the client's service settings, beside the keys the client
// has.
bool name_in_client_settings(const std::string& web_srv, const wchar_t* key, std::uint16_t port) {
    const std::wstring address = L"127.0.0.1:" + std::to_wstring(port);
    return winport::write_profile_string(L"client_data_config", key, address,
                                         winport::detail::from_utf8(web_srv));
}

int fail(const std::string& message) {
    std::fprintf(stderr, "mirvo-devservice: %s\n", message.c_str());
    return 1;
}

// The store in the data folder, made when missing; null after saying why.
std::shared_ptr<loopback::ServiceStore> open_store(const fs::path& data) {
    std::error_code error;
    fs::create_directories(data, error);
    if (error) {
        fail("the data folder " + data.string() + " cannot be made: " + error.message());
        return nullptr;
    }
    if (access(data.c_str(), W_OK) != 0) {
        fail("the data folder " + data.string() + " is not writable");
        return nullptr;
    }
    std::string reason;
    auto store = loopback::ServiceStore::open((data / "devservice.db").string(), reason);
    if (!store) fail("the store in " + data.string() + " cannot be opened: " + reason);
    return store;
}

// Each seeded member's avatar, drawn and stored in the file store; its address names the HTTP
// side's port, so members get one only when the HTTP side runs.
loopback::AvatarOf avatars_in(peers::loopback::file_server* files,
                              std::optional<peers::loopback::avatar_painter>& painter) {
    if (!files) return {};
    return [files, &painter](std::uint32_t user, const std::string& name) {
        if (!painter) painter.emplace();
        const std::string md5 = files->store().put(std::to_string(user) + ".png", painter->png(name, user));
        return files->picture_url(md5, "png");
    };
}

// Seeds an empty store; the accounts' passwords are printed once and written beside the data
// folder. False after saying why when the seeding fails.
bool seed(loopback::ServiceStore& store, const fs::path& data, peers::loopback::file_server* files) {
    std::optional<peers::loopback::avatar_painter> painter;
    const loopback::SeedResult seeded =
        loopback::seed_demo(store, loopback::random_secret, avatars_in(files, painter));
    if (seeded.status == loopback::SeedResult::Status::already_seeded) {
        std::printf("seed: the store already holds accounts, left as it is\n");
        return true;
    }
    if (seeded.status == loopback::SeedResult::Status::failed) {
        fail("the demo enterprise could not be stored in " + data.string());
        return false;
    }
    const fs::path list = data.parent_path() / "demo-accounts.txt";
    std::string error;
    if (!devservice::write_demo_accounts(list, seeded.accounts, error)) {
        fail("the demo accounts could not be written to " + list.string() + ": " + error);
        return false;
    }
    std::printf("seed: %zu demo accounts, listed in %s (shown once here)\n", seeded.accounts.size(),
                list.c_str());
    for (const auto& account : seeded.accounts)
        std::printf("demo-account %s %s %s\n", account.account.c_str(), account.password.c_str(),
                    account.name.c_str());
    return true;
}

// One address of the configuration the client reads at sign-in (getConfigs, sid "DEFAULT"), in place
// of the one an earlier start offered.
void offer_address(loopback::ServiceStore& store, const char* type, const std::string& url) {
    loopback::config_rpc::ConfigInfo config;
    config.sid = "DEFAULT";
    config.urlType = type;
    config.__set_url(url);
    loopback::store_config(store, config);
}

void offer_upload_addresses(loopback::ServiceStore& store, const peers::loopback::file_server& files) {
    offer_address(store, "pc_upload_pic_etc_url", files.picture_upload_url());
    offer_address(store, "upload_offline_files_url", files.upload_url());
}

// A page token of the service's meeting pages: the functions its page calls, for five minutes, the
// service's authority check answering it.
void grant_meeting_page(loopback::ServiceStore& store, const std::string& token,
                        const std::vector<std::string>& functions) {
    loopback::authority_rpc::OpenJssdkResult grant;
    grant.resultcode = 200;
    grant.resultmsg = "granted";
    grant.jssdkToken = token;
    grant.createTime = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    grant.expirationTime = 5;
    grant.__set_nameList(functions);
    loopback::store_page_token(store, grant);
}

// The service's pages in the client's configuration: the conference's page, the browser's start
// page (whose host the client's page bridge then serves) and the audio meeting's page.
void offer_meeting_pages(loopback::ServiceStore& store, const peers::loopback::meeting_page_server& pages) {
    offer_address(store, "pc_video_conference_immediate_url", pages.page_url());
    offer_address(store, "pc_browser_defaultpage_url", pages.start_url());
    offer_address(store, "pc_audio_conference_immediate_url", pages.audio_url());
}

// The SIP registrar beside the service: each stored user registers with its user id and the token
// its sign-in grants. The call plug-in reads "qel_voip_addr" from the configuration (`get_url`),
// so it is offered there; web_srv.ini names it too, for whoever reads that file.
bool start_voip(devservice::VoipRegistrar& voip, std::uint16_t port, const Options& options,
                loopback::ServiceStore& store) {
    std::string error;
    if (!voip.start(port, (options.data / "voip").string(), error)) {
        fail(error);
        return false;
    }
    for (const loopback::SignInAccount& account : loopback::stored_sign_in_accounts(store)) {
        if (!voip.set_password(std::to_string(account.session.user_id), account.session.token)) {
            fail("the registrar did not take a user's password");
            return false;
        }
    }
    if (!options.web_srv.empty() &&
        !name_in_client_settings(options.web_srv, L"qel_voip_addr", voip.port())) {
        fail("the registrar could not be named in " + options.web_srv);
        return false;
    }
    offer_address(store, "qel_voip_addr", "127.0.0.1:" + std::to_string(voip.port()));
    return true;
}

// The relay server beside the service: coturn on 127.0.0.1 with one account, the address text the
// client's relay setting holds, whose password is the client's derivation of it (the run's
// position from the client tree's bin/callpad.ini when the client's web_srv.ini is given); the
// client finds it by "qel_stun_addr".
bool start_relay(devservice::RelayServer& relay, std::uint16_t port, const Options& options,
                 loopback::ServiceStore& store) {
    const std::uint16_t chosen = port != 0 ? port : devservice::free_udp_port();
    const std::string user = "127.0.0.1:" + std::to_string(chosen);
    const std::wstring program_folder =
        options.web_srv.empty() ? std::wstring()
                                : (fs::path(options.web_srv).parent_path().parent_path() / "bin").wstring();
    const unsigned run = program_folder.empty() ? qel::callpad::default_password_run
                                                : qel::callpad::relay_password_run(program_folder);
    std::string error;
    if (!relay.start(chosen, (options.data / "relay").string(), {{user, qel::callpad::relay_password(user, run)}},
                     error)) {
        fail(error);
        return false;
    }
    if (!options.web_srv.empty() && !name_in_client_settings(options.web_srv, L"qel_stun_addr", relay.port())) {
        fail("the relay server could not be named in " + options.web_srv);
        return false;
    }
    // Read from the configuration by the call plug-in, as the registrar's address is.
    offer_address(store, "qel_stun_addr", user);
    return true;
}

// The update of --offer-update answered as the latest version and served on the HTTP side, whose
// address the client's web_srv.ini names, with plain http allowed in its ui_config.ini beside it.
// Without the option a version an earlier start offered is withdrawn (the store outlives the run).
bool offer_update(const Options& options, loopback::ServiceStore& store, peers::loopback::http_peer& http,
                  std::optional<devservice::OfferedUpdate>& offered) {
    if (options.offered_update.empty()) {
        loopback::withdraw_version(store, loopback::any_channel_sid);
        return true;
    }
    if (!options.http_port) {
        fail("--offer-update needs the HTTP side (--http-port)");
        return false;
    }
    std::string error;
    const auto update = devservice::load_offered_update(options.offered_update, error);
    if (!update) {
        fail(error);
        return false;
    }
    const std::string address = devservice::serve_offered_update(http, *update);
    if (!options.web_srv.empty()) {
        const std::wstring web_srv = winport::detail::from_utf8(options.web_srv);
        const std::wstring ui_config =
            winport::detail::from_utf8((fs::path(options.web_srv).parent_path() / "ui_config.ini").string());
        if (!winport::write_profile_string(L"client_data_config", L"update_addr",
                                           winport::detail::from_utf8(address), web_srv) ||
            !winport::write_profile_string(L"update", L"allow_http", L"1", ui_config)) {
            fail("the update address could not be named in " + options.web_srv);
            return false;
        }
    }
    if (options.update_check_minutes)
        offer_address(store, "pc_update_maxtime", std::to_string(*options.update_check_minutes));
    loopback::config_rpc::VersionInfo version;
    version.sid = loopback::any_channel_sid;
    version.deviceType = 1;  // the desktop client's device type
    version.__set_latestVersion(update->version);
    version.__set_minimumVersion("");
    version.__set_updateMode(0);
    version.__set_updateContent("本地服务提供的升级（" + update->name + "）");
    loopback::store_version(store, version);
    std::printf("update-offered %s %s\n", update->version.c_str(), address.c_str());
    offered = std::move(update);
    return true;
}

// The control socket's hold of the offered update's download; false when none is offered.
bool hold_offered_update(const std::optional<devservice::OfferedUpdate>& offered, peers::loopback::http_peer& http,
                         bool hold) {
    if (!offered) return false;
    devservice::hold_offered_download(http, *offered, hold);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "notify") return notify(argc, argv);
    if (argc > 1 && (std::string_view(argv[1]) == "hold" || std::string_view(argv[1]) == "release"))
        return hold_replies(argc, argv);
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Every thread started from here on inherits the mask, so only sigwait sees the signals.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    // A second service on the folder would write the running one's store under it.
    if (devservice::answers(control_socket(options.data)))
        return fail("a service runs on the data folder " + options.data.string() +
                    " already (its control socket answers); one service per data folder");
    const std::shared_ptr<loopback::ServiceStore> store = open_store(options.data);
    if (!store) return 1;
    std::string error;
    auto file_root = peers::loopback::file_store::open(options.data / "files", error);
    if (!file_root) return fail("the file store in " + options.data.string() + " cannot be opened: " + error);
    peers::loopback::http_peer http;
    // Uploads of up to the file limit arrive here: the peer's record of bodies is for tests.
    http.keep_records(false);
    peers::loopback::file_server files(http, std::move(file_root),
                                       peers::loopback::file_limits::with_offline_mib(options.max_off_file));
    if (options.http_port && http.start(*options.http_port) == 0)
        return fail("the HTTP side cannot listen on 127.0.0.1:" + std::to_string(*options.http_port));
    if (options.http_port && !loopback::move_to_http_base(*store, http.url("")))
        return fail("the store's addresses could not be moved to this start's HTTP side");
    if (options.seed && !seed(*store, options.data, options.http_port ? &files : nullptr)) return 1;
    if (options.http_port) offer_upload_addresses(*store, files);
    std::optional<peers::loopback::meeting_page_server> meeting_pages;
    if (options.http_port) {
        meeting_pages.emplace(http, [store](const std::string& token, const std::vector<std::string>& functions) {
            grant_meeting_page(*store, token, functions);
        });
        offer_meeting_pages(*store, *meeting_pages);
        offer_address(*store, "qel_workdesk_url", peers::loopback::serve_workdesk_page(http, meeting_pages->start_url()));
    }

    if (!options.keys_file.empty())
        winport::set_service_keys_file(std::wstring(options.keys_file.begin(), options.keys_file.end()));
    auto accounts = std::make_shared<loopback::AccountBook>();
    if (!options.accounts_file.empty() &&
        !loopback::load_accounts_file(options.accounts_file, *accounts, error))
        return fail(error);
    auto desk = std::make_shared<loopback::SignInDesk>();
    desk->set_refusal_observer(log_refusal);
    loopback::load_sign_in_accounts(*store, *desk, *accounts);
    auto groups = std::make_shared<loopback::GroupStore>();
    loopback::load_groups(*store, *groups);

    loopback::LongConnectionService long_connection(accounts);
    long_connection.set_default_reply_code(200);
    long_connection.set_observer(log_packet);
    long_connection.keep_records(false);
    loopback::install_message_service(long_connection, store, groups);
    loopback::install_presence_service(long_connection, store, groups);
    loopback::RpcService rpc(accounts);
    rpc.set_observer(log_call);
    loopback::install_account_services(rpc, store, desk, accounts);
    loopback::install_notice_services(rpc, store);
    // Applications and invitations reach their receivers as event notices.
    const loopback::RequestNotifier requests = loopback::deliver_request_notices(long_connection, *store);
    const auto enter_switches = loopback::install_enter_service(rpc, store);
    enter_switches->set_request_notifier(requests, [desk](const std::string& account) {
        const auto found = desk->by_mobile(account);
        return found ? std::optional<std::uint32_t>(found->session.user_id) : std::nullopt;
    });
    loopback::announce_enter_changes(*enter_switches, long_connection, *store);
    loopback::install_user_account_service(rpc, store, desk, std::make_shared<loopback::RegistrationDesk>());
    loopback::install_friend_service(rpc, store, requests);
    // Removals, dissolutions and card edits reach the group's members as change notices.
    loopback::install_group_service(rpc, store, groups, requests,
                                    loopback::push_group_changes(long_connection));
    // Named in the client's settings before the other ports answer, which is what `make run` waits for.
    loopback::MeetingServer meeting;
    meeting.set_observer(log_meeting_packet);
    if (!meeting.start(options.meeting_port)) return fail(meeting.last_error());
    if (!options.web_srv.empty() &&
        !name_in_client_settings(options.web_srv, L"qel_client_metting_server_url", meeting.port()))
        return fail("the meeting server could not be named in " + options.web_srv);
    // The conference plug-in reads its server from the configuration, not from web_srv.ini's
    // client section.
    offer_address(*store, "qel_client_metting_server_url", "127.0.0.1:" + std::to_string(meeting.port()));
    // The conference plug-in's camera directory on the HTTP side, answering the users' login tokens.
    std::optional<peers::loopback::camera_directory_server> cameras;
    if (options.http_port) {
        cameras.emplace(http, "rtmp://127.0.0.1:1935/live");
        cameras->set_token_check([accounts](const std::string& token) {
            const auto account = accounts->find_by_token_prefix(std::string_view(token).substr(0, 16));
            return account && account->token == token;
        });
        if (!options.web_srv.empty() &&
            !winport::write_profile_string(L"client_data_config", L"qel_kelvo_interface_url",
                                           winport::detail::from_utf8(cameras->directory_url()),
                                           winport::detail::from_utf8(options.web_srv)))
            return fail("the camera directory could not be named in " + options.web_srv);
        // As the meeting server: the plug-in reads it from the configuration.
        offer_address(*store, "qel_kelvo_interface_url", cameras->directory_url());
    }
    devservice::VoipRegistrar voip;
    if (options.voip_port && !start_voip(voip, *options.voip_port, options, *store)) return 1;
    devservice::RelayServer relay;
    if (options.relay_port && !start_relay(relay, *options.relay_port, options, *store)) return 1;
    devservice::RtmpServer rtmp;
    if (options.rtmp_port && !rtmp.start(*options.rtmp_port, (options.data / "rtmp").string(), error))
        return fail(error);
    // The desktop share publishes into its "hls" application.
    if (options.rtmp_port && !options.web_srv.empty() &&
        !name_in_client_settings(options.web_srv, L"qel_share_desktop_server", rtmp.port()))
        return fail("the RTMP server could not be named in " + options.web_srv);
    // The share dialog takes its server from the configuration too.
    if (options.rtmp_port)
        offer_address(*store, "qel_share_desktop_server", "127.0.0.1:" + std::to_string(rtmp.port()));
    // The crash uploader of a signed-in client sends its reports here.
    devservice::CrashLogServer crash_logs;
    if (options.ftp_port && !crash_logs.start(*options.ftp_port, (options.data / "crashlog").string(), error))
        return fail(error);
    if (options.ftp_port) offer_address(*store, "pc_crash_log_url", crash_logs.upload_url());
    std::optional<devservice::OfferedUpdate> offered;
    if (!offer_update(options, *store, http, offered)) return 1;
    if (!long_connection.start(options.lc_port)) return fail(long_connection.last_error());
    if (!rpc.start(options.rpc_port)) return fail(rpc.last_error());
    devservice::NoticeControl notices;
    if (!notices.start(
            control_socket(options.data),
            [&](const devservice::NoticeRequest& request) {
                return loopback::deliver_business_notice(long_connection, *store, request.user, request.type,
                                                         request.text);
            },
            [&](const devservice::ReplyHoldRequest& request) {
                if (request.update) return hold_offered_update(offered, http, request.hold);
                // Held far longer than any test takes to let them go.
                long_connection.set_reply_delay(request.command,
                                                request.hold ? std::chrono::hours(1) : std::chrono::hours(0));
                return true;
            },
            error))
        return fail(error);
    std::printf("lc-port %u\nrpc-port %u\n", static_cast<unsigned>(long_connection.port()),
                static_cast<unsigned>(rpc.port()));
    if (options.http_port) std::printf("http-port %u\n", static_cast<unsigned>(http.port()));
    std::printf("meeting-port %u\n", static_cast<unsigned>(meeting.port()));
    if (options.voip_port) std::printf("voip-port %u\n", static_cast<unsigned>(voip.port()));
    if (options.relay_port) std::printf("relay-port %u\n", static_cast<unsigned>(relay.port()));
    if (options.rtmp_port) std::printf("rtmp-port %u\n", static_cast<unsigned>(rtmp.port()));
    if (options.ftp_port) std::printf("ftp-port %u\n", static_cast<unsigned>(crash_logs.port()));
    std::printf("ready\n");
    std::fflush(stdout);

    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
    meeting.stop();
    notices.stop();
    http.stop();
    rpc.stop();
    long_connection.stop();
    if (!loopback::save_groups(*store, *groups)) fail("the groups could not be written back to the store");
    std::fprintf(stderr, "mirvo-devservice: stopped\n");
    return 0;
}
