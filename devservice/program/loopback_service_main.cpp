// loopback-service: the loopback test service as a program, for tests that script a peer
// process. Prints its ports, logs one line per packet and call, and exits cleanly on SIGTERM.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <signal.h>
#include <string>
#include <string_view>
#include <winport/service_keys.h>

#include "peers/loopback/accounts.h"
#include "peers/loopback/file_server.h"
#include "peers/loopback/http_peer.h"
#include "peers/loopback/lc_service.h"
#include "peers/loopback/rpc_service.h"

namespace {

// Only the HTTP port is optional: `--http-port 0` and no flag at all must stay distinct, since
// without the flag the HTTP side is not started. The other two services start in any case, with 0
// when their flag is absent.
struct Options {
    std::uint16_t lc_port = 0;
    std::uint16_t rpc_port = 0;
    std::optional<std::uint16_t> http_port;
    std::string accounts_file;
    std::string keys_file;
};

constexpr const char* kUsage =
    "usage: loopback-service [--lc-port N] [--rpc-port N] [--http-port N] [--accounts FILE] [--keys FILE]\n";

std::string normalised_path(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The whole text has to be a number that fits 16 bits: "65535" passes, "65536" is out of range,
// "80x" stops before its end, and an empty text, a sign or a leading space is no number to
// from_chars.
bool parse_port(std::string_view text, std::uint16_t& port) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), port);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool parse_options(int argc, char** argv, Options& options) {
    // Flags and values come in pairs, hence the step of two. A last flag without a value fails,
    // and when a flag is repeated the later value wins.
    for (int i = 1; i < argc; i += 2) {
        const std::string_view flag = argv[i];
        if (i + 1 >= argc) return false;
        const std::string_view value = argv[i + 1];
        if (flag == "--lc-port") {
            if (!parse_port(value, options.lc_port)) return false;
        } else if (flag == "--rpc-port") {
            if (!parse_port(value, options.rpc_port)) return false;
        } else if (flag == "--http-port") {
            std::uint16_t port = 0;
            if (!parse_port(value, port)) return false;
            options.http_port = port;
        } else if (flag == "--accounts") {
            options.accounts_file = normalised_path(std::string(value));
        } else if (flag == "--keys") {
            options.keys_file = normalised_path(std::string(value));
        } else {
            return false;
        }
    }
    return true;
}

// Taken by both log functions, so packet and call lines are written one at a time whichever thread
// reports them.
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

}  // namespace

int main(int argc, char** argv) {
    Options options;
    // Exit status 2 means a bad command line; the failures further down return 1.
    if (!parse_options(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Every thread started from here on inherits the mask, so only sigwait sees the signals.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    // A stop signal that arrives during start-up stays pending and is taken by sigwait below, so
    // the program still goes through its ordered stop instead of being killed half-way.
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    if (!options.keys_file.empty())
        winport::set_service_keys_file(std::wstring(options.keys_file.begin(), options.keys_file.end()));
    // One book is shared by both services, and the accounts file is loaded into it before either
    // of them starts to listen.
    auto accounts = std::make_shared<loopback::AccountBook>();
    std::string error;
    if (!options.accounts_file.empty() &&
        !loopback::load_accounts_file(options.accounts_file, *accounts, error)) {
        std::fprintf(stderr, "loopback-service: %s\n", error.c_str());
        return 1;
    }

    loopback::LongConnectionService long_connection(accounts);
    long_connection.set_default_reply_code(200);
    long_connection.set_observer(log_packet);
    loopback::RpcService rpc(accounts);
    rpc.set_observer(log_call);
    // The reply code and both observers are set before the first start, so they are in place when
    // the first packet or call arrives.
    if (!long_connection.start(options.lc_port)) {
        std::fprintf(stderr, "loopback-service: %s\n", long_connection.last_error().c_str());
        return 1;
    }
    if (!rpc.start(options.rpc_port)) {
        std::fprintf(stderr, "loopback-service: %s\n", rpc.last_error().c_str());
        return 1;
    }
    peers::loopback::http_peer http;
    peers::loopback::file_server files(http);
    // Here 0 is the failure result of start, unlike the bool of the two services above. Without
    // the flag the right side is not evaluated and the HTTP peer never listens.
    if (options.http_port && http.start(*options.http_port) == 0) {
        std::fprintf(stderr, "loopback-service: the HTTP side cannot listen\n");
        return 1;
    }
    // The ports are asked of the services, not repeated from the options. "ready" comes after
    // them, so a reader that waits for that line has already been given each port.
    std::printf("lc-port %u\nrpc-port %u\n", static_cast<unsigned>(long_connection.port()),
                static_cast<unsigned>(rpc.port()));
    if (options.http_port) std::printf("http-port %u\n", static_cast<unsigned>(http.port()));
    std::printf("ready\n");
    // Output to a pipe is fully buffered; without the flush the lines would sit in the buffer
    // while main blocks in sigwait, and a parent waiting for "ready" would wait on.
    std::fflush(stdout);

    int signal_number = 0;
    // sigwait takes the signal on this ordinary thread, so the stops below may lock and join,
    // which a signal handler must not do. The mask stays in place, so a second SIGTERM does not
    // interrupt them. They run in the reverse order of the starts.
    sigwait(&stop_signals, &signal_number);
    http.stop();
    rpc.stop();
    long_connection.stop();
    std::fprintf(stderr, "loopback-service: stopped\n");
    return 0;
}
