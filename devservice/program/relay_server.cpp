#include "relay_server.h"

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <set>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "child_process.h"
#include "local_port.h"
#include "voip_registrar.h"

namespace devservice {
namespace {

// Starts `arguments` and waits until it holds `port`, free before; the pid, or -1 (the process
// stopped) when it ends or does not bind in time.
pid_t start_bound(const std::vector<std::string>& arguments, const std::string& output, std::uint16_t port) {
    pid_t pid = spawn(arguments, -1, output);
    if (wait_until_ready(pid, [port] { return bindable_port(SOCK_DGRAM, port) == 0; })) return pid;
    if (pid > 0) stop_group(pid, helper_stop_grace);
    return -1;
}

// MD5 of "user:realm:password" in hex: the long-term key coturn keeps instead of the password.
std::string long_term_key(const std::string& user, const std::string& password) {
    const std::string text = user + ":" + RelayServer::realm + ":" + password;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// coturn's user database with the accounts' keys, written through SQLite (coturn lays out its
// other tables itself when it opens the file). No password is on a command line or in a file, and
// user names may hold colons ("host:port"), which the configuration file's user lines cannot.
bool write_user_database(const std::string& database, const std::vector<std::pair<std::string, std::string>>& accounts,
                         std::string& error) {
    std::remove(database.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(database.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db,
                     "CREATE TABLE turnusers_lt (realm varchar(127) default '', name varchar(512), hmackey "
                     "char(128), PRIMARY KEY (realm, name))",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        error = "cannot lay out " + database;
        return false;
    }
    sqlite3_stmt* insert = nullptr;
    bool ok = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO turnusers_lt (realm, name, hmackey) VALUES (?, ?, ?)",
                                 -1, &insert, nullptr) == SQLITE_OK;
    for (const auto& [user, password] : accounts) {
        if (!ok) break;
        const std::string key = long_term_key(user, password);
        sqlite3_reset(insert);
        sqlite3_bind_text(insert, 1, RelayServer::realm, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, user.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, key.c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(insert) == SQLITE_DONE;
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    if (!ok) error = "cannot write the accounts into " + database;
    return ok;
}

}  // namespace

bool RelayServer::start(std::uint16_t port, const std::string& folder,
                        const std::vector<std::pair<std::string, std::string>>& accounts, std::string& error,
                        const std::string& relay_ip) {
    stop();
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    folder_ = folder;
    port_ = port != 0 ? port : free_udp_port();
    if (!port_free_for("turnserver", SOCK_DGRAM, port_, error)) return false;
    const std::string config = folder_ + "/turnserver.conf";
    const std::string database = folder_ + "/turndb";
    if (!write_user_database(database, accounts, error)) return false;
    chmod(database.c_str(), 0600);
    {
        std::ofstream out(config, std::ios::trunc);
        out << "listening-ip=127.0.0.1\nrelay-ip=" << relay_ip << "\nlistening-port=" << port_
            << "\nallow-loopback-peers\nlt-cred-mech\nrealm=" << realm
            << "\nno-tls\nno-dtls\nno-cli\nno-rfc5780\nno-stun-backward-compatibility\nverbose\nsimple-log\n"
            << "log-file=" << folder_ << "/turnserver.log\npidfile=" << folder_ << "/turnserver.pid\nuserdb="
            << database << "\n";
        if (!out) {
            error = "cannot write " + config;
            return false;
        }
    }
    std::remove((folder_ + "/turnserver.log").c_str());
    pid_ = start_bound({tool("turnserver"), "-c", config}, folder_ + "/turnserver.out", port_);
    if (pid_ > 0) return true;
    error = "turnserver did not bind 127.0.0.1:" + std::to_string(port_) + "; see " + folder_ + "/turnserver.out";
    return false;
}

void RelayServer::stop() {
    if (pid_ <= 0) return;
    stop_group(pid_, helper_stop_grace);
    pid_ = -1;
}

std::string RelayServer::log() const {
    return read_file(folder_ + "/turnserver.log");
}

std::size_t RelayServer::allocations() const {
    // A repeated request (its answer lost or late) is answered, and logged, again: allocations are
    // counted by their sessions, "session <id>: ... ALLOCATE processed, success".
    const std::string text = log();
    const std::string line = "ALLOCATE processed, success";
    std::set<std::string> sessions;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        const std::size_t start = text.rfind('\n', at) + 1;  // npos + 1: the first line
        const std::size_t id = text.find("session ", start);
        if (id < at) sessions.insert(text.substr(id, text.find(':', id) - id));
    }
    return sessions.size();
}

bool RelayEchoPeer::start(const std::string& folder, std::string& error) {
    stop();
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    port_ = free_udp_port();
    pid_ = start_bound({tool("turnutils_peer"), "-L", "127.0.0.1", "-p", std::to_string(port_)},
                       folder + "/turnutils_peer.out", port_);
    if (pid_ > 0) return true;
    error = "turnutils_peer did not bind 127.0.0.1:" + std::to_string(port_);
    return false;
}

void RelayEchoPeer::stop() {
    if (pid_ <= 0) return;
    stop_group(pid_, helper_stop_grace);
    pid_ = -1;
}

}  // namespace devservice
