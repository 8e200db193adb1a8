#include "bench_session.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <stdlib.h>
#include <thread>
#include <unistd.h>

#include "message_store.h"
#include "null_handlers.h"
#include "parlo/sdk.h"
#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "parlo_entry/long_connection_binding.h"
#include "parlo_net/net_handler.h"
#include "parlo_net/session_pack_mgr.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/host_service_mgr.h"
#include "parlo_services/im/login_service.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_storage/storage_mgr.h"
#include "parlo_tables/db_message.h"
#include "winport/service_keys.h"
#include "test_folders.h"

namespace bench {
namespace {

using parlo::manager::accountMgr;

constexpr std::uint32_t kUser = 42;
const std::string kToken = "bench-token-of-42-abcdef";
const std::string kPrivateKey = "privatekey-00042-abcdef";

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

bool waitUntil(const std::function<bool()>& condition) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Notes when the application is shown the session list.
class SessionListWatch final : public sdk_fakes::NullNotifyHandler {
public:
    void OnSessionListUpdate(const std::list<parlo::types::RecentSessionInfo>& sessions,
                             const std::list<parlo::types::FixStickInfo>&) override {
        if (told_.exchange(true)) return;
        count = sessions.size();
        shown.set_value(Clock::now());
    }
    std::promise<Clock::time_point> shown;
    std::size_t count = 0;  // read once `shown` is set

private:
    std::atomic<bool> told_{false};
};

std::wstring widen(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

RawClient::RawClient(std::uint16_t port)
    : client_(port, winport::service_key("login_certificate_key").value.substr(0, 16)) {
    std::uint32_t code = 0;
    if (client_.connected()) key_ = client_.login(kUser, kToken, 1, code);
    if (code != 200) key_.clear();
}

bool RawClient::send(std::uint16_t command, std::uint32_t seqNo, const std::string& message) {
    return client_.send(command, false, seqNo, message, key_);
}

std::optional<loopback_test::ClientPacket> RawClient::read() {
    return client_.read(key_);
}

SignedInSession::SignedInSession(const std::function<void(loopback::LongConnectionService&)>& configure,
                                 const std::string& folder)
    : folder_(folder) {
    if (folder_.empty()) {
        char pattern[] = "/tmp/im_store_bench_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) fail("no temporary folder");
        folder_ = made;
        ownFolder_ = true;
    }
    std::filesystem::create_directories(folder_ + "/config");
    setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
    winport::set_service_keys_file(widen(test_folders::source("/resources/data/service_keys.ini")));
    SDKSettings settings;
    settings.server_host = L"127.0.0.1";
    settings.server_port = 9000;
    settings.sid = L"12";
    settings.user_data_path = widen(folder_ + "/data");
    parlo::manager::configMgr.init(settings);

    auto accounts = std::make_shared<loopback::AccountBook>();
    accounts->add({kUser, kToken, kPrivateKey});
    service_ = std::make_unique<loopback::LongConnectionService>(accounts);
    service_->set_default_reply_code(200);
    // As the service program runs: nothing recorded.
    service_->keep_records(false);
    if (configure) configure(*service_);
    if (!service_->start()) fail(service_->last_error().c_str());
    parlo::manager::hostServiceMgr.setLongAvailableHost("127.0.0.1", service_->port());
    auto shown = std::make_shared<SessionListWatch>();
    auto listShown = shown->shown.get_future();
    parlo::manager::handlerMgr.setHandler(shown, nullptr, nullptr, nullptr, nullptr);
    parlo::manager::serviceCenterMgr.init();
    parlo::entry::bindLongConnection();
    accountMgr.setUserId(static_cast<std::int32_t>(kUser));
    accountMgr.setToken(kToken);
    accountMgr.setPrivateKey(kPrivateKey);
    accountMgr.setAuthenticated(true);
    signInBegun_ = Clock::now();
    if (parlo::manager::serviceCenterMgr.doService<parlo::service::im::LoginService>(
            [](std::uint32_t, std::shared_ptr<parlo::service::result::BaseResult>) {}, 1u,
            parlo::types::IMStatus::Online) == 0)
        fail("login refused");
    if (listShown.wait_for(std::chrono::seconds(30)) != std::future_status::ready) fail("no session list");
    sessionListShown_ = listShown.get();
    sessionsShown_ = shown->count;
}

SignedInSession::~SignedInSession() {
    parlo::network::netHandler.stopProcess();
    service_->stop();
    parlo::manager::StorageMgr::closeDB();
    if (ownFolder_) std::filesystem::remove_all(folder_);
}

bool SignedInSession::waitQuiet() {
    return waitUntil([] { return parlo::manager::sessionPackMgr.isEmpty(); });
}

std::int64_t SignedInSession::count(const std::string& sql) {
    auto result = parlo::database::message::DBMessage::getInstance()->compileSQL(sql)->query();
    return result->eof() ? 0 : result->getInt64(0);
}

std::int64_t SignedInSession::countWithFullText(const std::string& sql) {
    return std::min(count(sql), count("select count(*) from message_fts"));
}

double plainStoreSeconds(const std::vector<parlo::database::message::DBMessageItem>& rows,
                         const std::string& folder, std::int64_t& stored) {
    stored = 0;
    const std::string path = folder + "/plain.db";
    std::filesystem::remove(path);
    // The file as the SDK's connection makes it (encoding, page size, page cache), unencrypted.
    sqlite3* db = openPlain(path, true);
    if (db == nullptr) return 0;
    sqlite3_stmt* write = nullptr;
    sqlite3_stmt* index = nullptr;
    sqlite3_prepare_v2(db, "replace into message values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", -1,
                       &write, nullptr);
    sqlite3_prepare_v2(db, "insert into message_fts(rowid, text) values(?, ?)", -1, &index, nullptr);
    const auto begun = std::chrono::steady_clock::now();
    exec(db, "begin");
    for (const auto& row : rows) {
        sqlite3_bind_text(write, 1, row.msgId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(write, 2, row.sessionId);
        sqlite3_bind_int64(write, 3, row.sessionType);
        sqlite3_bind_int64(write, 4, row.senderId);
        sqlite3_bind_int64(write, 5, row.senderType);
        sqlite3_bind_int(write, 6, row.senderDevice);
        sqlite3_bind_int(write, 7, row.msgType);
        sqlite3_bind_blob(write, 8, row.msgContent.data(), static_cast<int>(row.msgContent.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int64(write, 9, static_cast<sqlite3_int64>(row.msgTime));
        sqlite3_bind_int(write, 10, row.isRead);
        sqlite3_bind_int(write, 11, row.isOffline);
        sqlite3_bind_int(write, 12, row.isSync);
        sqlite3_bind_int(write, 13, row.sendCode);
        sqlite3_bind_blob(write, 14, row.extendData.data(), static_cast<int>(row.extendData.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int64(write, 15, row.customType);
        sqlite3_bind_int(write, 16, row.writeType);
        sqlite3_step(write);
        sqlite3_reset(write);
        // The full-text row the message database's hook writes for a rich text: its text under
        // its chat's key.
        const std::string text = parlo::database::message::DBMessage::indexedText(
            static_cast<std::uint32_t>(row.sessionId), static_cast<std::uint32_t>(row.sessionType),
            row.msgContent);
        sqlite3_bind_int64(index, 1, sqlite3_last_insert_rowid(db));
        sqlite3_bind_text(index, 2, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(index);
        sqlite3_reset(index);
    }
    exec(db, "commit");
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - begun;
    sqlite3_finalize(write);
    sqlite3_finalize(index);
    // A row counts with its full-text entry.
    stored = std::min(countPlain(db, "select count(*) from message"), countPlain(db, "select count(*) from message_fts"));
    sqlite3_close(db);
    return seconds.count();
}

void expectSameWork(bool same, const char* what) {
    if (same) return;
    std::fprintf(stderr, "the two sides did not do the same work: %s\n", what);
    std::exit(1);
}

}  // namespace bench
