#include "session_manager.h"

#include <chrono>
#include <filesystem>

#include "framework/signed_in_user.h"
#include "framework/text.h"
#include "interface/ilog.h"
#include "interface/log_interface.h"
#include "interface/statebank_wrapper.h"
#include "callpad/relay_setting.h"
#include "sipua/play.h"
#include "sipua/sip_api.h"
#include "winport/clock.h"
#include "winport/profile.h"

namespace qel::callpad {
namespace {

constexpr const wchar_t* local_file = L"qel_voip.ini";
constexpr const wchar_t* local_section = L"sip_proxy";
constexpr size_t profile_buffer = 255;
constexpr uint16_t registration_expires = 100;
constexpr int32_t no_retry_code = 406;
constexpr int play_version = 257;

std::wstring join(const std::wstring& folder, const wchar_t* name) {
    if (folder.empty() || folder.back() == L'/') return folder + name;
    return folder + L"/" + name;
}

// Host and port of "host:port" (the port only when the text has one and it is not 0).
void split_address(const std::string& address, std::string& host, uint16_t& port) {
    const size_t colon = address.find(':');
    host = address.substr(0, colon);
    if (colon == std::string::npos) return;
    if (const long value = std::strtol(address.c_str() + colon + 1, nullptr, 10); uint16_t(value) != 0)
        port = uint16_t(value);
}

std::string ansi(const std::wstring& text) {
    return kx::utility::wide_to_ansi(text.c_str());
}

}  // namespace

void log_sip_debug_line(const char* line) {
    QEL_LOG(QEL_DEBUG | QEL_LM_DEBUG, L"%s", line ? line : "");
}

session_manager::session_manager(session_environment environment)
    : env_(std::move(environment)),
      tones_(env_.play, env_.program_folder),
      audio_(env_.sip, env_.play),
      video_(env_.sip, env_.play, env_.client_area, env_.screen_area) {
    if (env_.sip) {
        QEL_LOG(QEL_DEBUG | QEL_LM_DEBUG, L"get sip interface ok: lib version[%s]", env_.sip->version());
        if (auto* debug = static_cast<sipua::if_sip_debug*>(env_.sip->query(sipua::sip_debug_query_id)))
            debug->set_debug_sink(log_sip_debug_line);
    } else {
        QEL_LOG(QEL_ERROR | QEL_LM_ERROR, L"get sip interface error");
    }
    if (!env_.play) QEL_LOG_DEBUG_ERROR(L"get play factory failed");
    if (env_.events) {
        sip_handler_ = [this](UiLib::EventArgs& args) {
            if (auto* record = static_cast<sip_ui_record*>(args.spParam1.get()))
                on_sip_record(int32_t(args.wParam), *record);
        };
        sound_handler_ = [this](UiLib::EventArgs& args) { on_sound_change(args); };
        env_.events->RegisterEvent(EVT_PHONE_SIP_EVENT, &sip_handler_);
        env_.events->RegisterEvent(sound_device_change_event, &sound_handler_);
    }
}

session_manager::~session_manager() {
    // The SIP event thread is joined before anything it posts to goes.
    StopSipEventThread();
    // A pending retry must not run into a manager that is gone.
    retry_.kill(retry_.pending());
    if (env_.events) {
        env_.events->RemoveEvent(EVT_PHONE_SIP_EVENT, &sip_handler_);
        env_.events->RemoveEvent(sound_device_change_event, &sound_handler_);
    }
    clear_sessions();
    if (env_.sip) {
        if (auto* debug = static_cast<sipua::if_sip_debug*>(env_.sip->query(sipua::sip_debug_query_id)))
            debug->set_debug_sink(nullptr);
    }
}

int32_t session_manager::user_id() const {
    return static_cast<int32_t>(kx::signed_in_user_id(env_.globals));
}

std::wstring session_manager::service_setting(const wchar_t* key) const {
    return env_.globals ? env_.globals->web_srv_ini_op.get_ent_url_config(key, L"") : std::wstring();
}

std::wstring session_manager::local_setting(const wchar_t* key) const {
    return winport::get_profile_string(local_section, key, L"", join(env_.data_folder, local_file), profile_buffer);
}

int32_t session_manager::local_int(const wchar_t* key) const {
    return winport::get_profile_int(local_section, key, -1, join(env_.data_folder, local_file));
}

std::string session_manager::log_path() const {
    const std::wstring switches = join(env_.data_folder, L"log.ini");
    if (winport::get_profile_int(L"global", L"output_flag", 0, switches) == 0 ||
        winport::get_profile_int(L"sip", L"enable_log", 0, switches) == 0)
        return {};
    const std::wstring folder = join(env_.data_root, L"log");
    std::error_code made;
    std::filesystem::create_directories(kx::utility::wide_to_utf8(folder), made);
    return ansi(join(folder, (L"sip_" + std::to_wstring(user_id()) + L".log").c_str()));
}

bool session_manager::sip_start() {
    QEL_TRACE_SCOPE(L"session_manager::sip_start");
    if (!env_.sip) {
        QEL_LOG_DEBUG(L"session_manager::sip_start(): fail, sip interface null");
        return false;
    }
    const std::string path = log_path();
    const sipua::sip_start_config config{0, path.c_str()};
    const auto started = winport::clock().steady_now();
    const bool ok = env_.sip->start(&config);
    const long elapsed = long(
        std::chrono::duration_cast<std::chrono::milliseconds>(winport::clock().steady_now() - started).count());
    QEL_LOG_DEBUG(ok ? L"session_manager::sip_start(): user[%d] start sip success, times: %ldms"
                     : L"session_manager::sip_start(): user[%d] start sip failed, times: %ldms",
                  user_id(), elapsed);
    return ok;
}

void session_manager::apply_relay() {
    std::wstring setting = service_setting(L"qel_stun_addr");
    if (const std::wstring local = local_setting(L"qel_stun_addr"); !local.empty()) {
        setting = local;
        QEL_LOG_DEBUG(L"session_manager::register_user(): local config stun addr");
    }
    if (setting.empty()) QEL_LOG_DEBUG(L"register sip: no stun server");
    auto* config = static_cast<sipua::if_sip_config*>(env_.sip->query(sipua::sip_config_query_id));
    if (!config) return;
    config->set_string("qelphone");
    const relay_setting relay = parse_relay_setting(setting);
    const std::string host = ansi(relay.host);
    const std::string user = ansi(relay.user);
    // The password is kept for the other modules beside the relay's address; it is never logged.
    const std::string password =
        user.empty() ? std::string() : relay_password(user, relay_password_run(env_.program_folder));
    const sipua::sip_relay_config record{host.c_str(), relay.port, user.c_str(), password.c_str(),
                                         relay.video_policy, relay.audio_policy};
    config->set_turn_server(&record);
    if (auto* common = env_.globals ? env_.globals->common_data_mgr.get() : nullptr) {
        common->set_narrow_a(host.c_str());
        common->set_int_a(relay.port);
        common->set_narrow_b(user.c_str());
        common->set_narrow_c(password.c_str());
    }
}

int session_manager::register_user() {
    QEL_TRACE_SCOPE(L"session_manager::register_user");
    if (!env_.sip) return -1;
    if (env_.set_unregistered) env_.set_unregistered(false);
    if (reg_line_ != 0) {
        QEL_LOG_DEBUG(L"session_manager::register_user(): error! user[%d] already register", user_id());
        return -1;
    }
    apply_relay();

    std::wstring server = service_setting(L"qel_tcp_voip_addr");
    if (!server.empty()) {
        QEL_LOG_DEBUG(L"session_manager::register_user(): server config tcp");
    } else {
        QEL_LOG_DEBUG(L"session_manager::register_user(): server config udp");
        sip_tcp_ = 0;
        server = service_setting(L"qel_voip_addr");
    }
    if (const std::wstring local = local_setting(L"qel_voip_addr"); !local.empty()) {
        server = local;
        QEL_LOG_DEBUG(L"session_manager::register_user(): local config voip addr");
    }
    if (server.empty()) QEL_LOG_DEBUG(L"session_manager::register_user(): no sip server");
    if (const int32_t tcp = local_int(L"sip_tcp"); tcp != -1) {
        QEL_LOG_DEBUG(L"session_manager::register_user(): local config tcp=%d", tcp);
        sip_tcp_ = tcp;
    }
    int32_t auth = local_int(L"auth");
    if (auth != -1) QEL_LOG_DEBUG(L"session_manager::register_user(): local config auth=%d", auth);
    if (auth == -1) auth = 0;

    // The account's stored credentials: the first (the private key text) with its digest flag
    // under auth 1, else the second (the session token), which the service's registrar knows.
    std::string password;
    int16_t password_is_ha1 = 0;
    if (auto* users = env_.globals ? env_.globals->user_mgr.get() : nullptr) {
        users->lock();
        kx::interface_lock guard(users);
        password = kx::utility::wide_to_ansi(auth == 1 ? users->private_key->c_str() : users->token->c_str());
        if (auth == 1) password_is_ha1 = users->state != 0 ? 1 : 0;
    }
    const std::string user = std::to_string(user_id());
    std::string host;
    uint16_t port = 0;
    split_address(ansi(server), host, port);
    QEL_LOG_DEBUG(L"session_manager::register_user(): do register sip, user[%d], auth mode[%d], auth md5[%d], "
                  L"sip_tcp[%d]",
                  user_id(), auth, int(password_is_ha1), sip_tcp_);
    const sipua::sip_account account{user.c_str(), password.c_str(), password_is_ha1, uint16_t(sip_tcp_),
                                     host.c_str(), port, registration_expires};
    reg_line_ = env_.sip->register_account(&account);
    if (reg_line_ != 0) {
        last_reg_line_ = reg_line_;
        QEL_LOG_DEBUG(L"session_manager::register_user(): success, user[%d], reg line[%d]", user_id(),
                      int(reg_line_));
        return 0;
    }
    QEL_LOG_DEBUG(L"session_manager::register_user(): fail, user[%d]", user_id());
    if (env_.set_unregistered) env_.set_unregistered(true);
    return 1;
}

void session_manager::on_register_event(uint32_t handle, const char* user, bool online, int32_t code) {
    QEL_TRACE_SCOPE(L"session_manager::DoSipEventRegister()");
    const char* line_user = user ? user : "";
    if (handle != reg_line_) {
        QEL_LOG_DEBUG(L"session_manager::DoSipEventRegister(): reg line except, user[%s], reg line[%d], ack "
                      L"line[%d], online[%d]",
                      line_user, int(reg_line_), int(handle), int(online));
        return;
    }
    // The plug-in's flag follows the registrar's answers: a refused line dials nothing.
    if (env_.set_unregistered) env_.set_unregistered(!online);
    if (online) {
        QEL_LOG_DEBUG(L"user[%s] register sip ack ok, reg line[%d]", line_user, int(reg_line_));
        return;
    }
    QEL_LOG_DEBUG(L"user[%s] register sip ack failed! errcode[%d], reg line[%d]", line_user, code, int(reg_line_));
    if (env_.post) env_.post(EVT_PHONE_VOIP_OFFLINE, 0, 0);
    if (code == no_retry_code) return;
    if (const uint32_t pending = retry_.pending()) {
        QEL_LOG_DEBUG(L"kill timer ret[%d]", int(retry_.kill(pending)));
    }
    retry_.set(retry_delay, [this] { register_again(); });
}

void session_manager::register_again() {
    QEL_TRACE_SCOPE(L"session_manager::register_again");
    const uint32_t line = reg_line_;
    if (line == 0) {
        QEL_LOG_DEBUG(L"session_manager::register_again(): fail, reg line invalid");
        return;
    }
    if (!env_.sip->refresh(line)) QEL_LOG_DEBUG(L"session_manager::register_again(): reg fail, reg line[%d]", int(line));
}

bool session_manager::un_register() {
    QEL_TRACE_SCOPE(L"session_manager::un_register");
    if (!env_.sip) return false;
    if (reg_line_ == 0) {
        QEL_LOG_DEBUG(L"session_manager::un_register(): error! user[%d] already un_register", user_id());
        return false;
    }
    env_.sip->hangup(reg_line_);
    reg_line_ = 0;
    if (env_.set_unregistered) env_.set_unregistered(true);
    if (env_.post) env_.post(EVT_PHONE_VOIP_OFFLINE, 0, 0);
    QEL_LOG_DEBUG(L"session_manager::un_register(): success, user[%d], reg line[%d]", user_id(), int(last_reg_line_));
    return true;
}

bool session_manager::init_play_svc() {
    if (!env_.play) {
        QEL_LOG_DEBUG(L"session_manager::InitPlaySvc(): fail, play interface null");
        return false;
    }
    if (env_.play->init(play_version) < 0) {
        QEL_LOG_DEBUG(L"session_manager::InitPlaySvc(): init play failed");
        return false;
    }
    return true;
}

void session_manager::sip_quit() {
    QEL_LOG_DEBUG(L"user[%d] do sip quit", user_id());
    if (env_.sip) env_.sip->stop();
    if (env_.play) env_.play->shutdown();
}

}  // namespace qel::callpad
