// Times request-reply round trips through the long connection and the loopback service (the
// request's own write, the service, the socket reader, the receive thread, the completion)
// against a raw TCP echo of the same size on 127.0.0.1 and against the floor of the connection's
// thread layout: the chain of its real hops doing nothing else (the caller's socket write, an
// echo, a reader thread handing the packet to a receive thread, which hands it to the caller).
// The caller waits for its reply with the same hand-off as the floor's. The whole process runs on
// one CPU, the least busy one when it starts, so every wake-up costs the same switch; the three
// kinds take turns in short blocks, so a change in the machine's load meets them alike. Prints the
// the medians, the connection over the echo (no ratio: four threads woken against the echo's two
// keep it above 2 by design, docs/long-connection.md) and, last, the ratio to the floor with the
// target it binds.
#include <algorithm>
#include <bench_median.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <peers/loopback/lc_service.h>
#include <peers/loopback/tcp.h>
#include <proto/ChangeStatusRequest.pb.h>
#include <proto/ChangeStatusResponse.pb.h>
#include <proto/LoginRequest.pb.h>
#include <proto/LoginResponse.pb.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hand_off.h"
#include "hop_chain.h"
#include "null_handlers.h"
#include "parlo/handler/notify_handler.h"
#include "parlo_base/account_mgr.h"
#include "parlo_base/certificate_mgr.h"
#include "parlo_entry/long_connection_binding.h"
#include "parlo_net/long_connector.h"
#include "parlo_net/net_handler.h"
#include "parlo_services/base_service_protobuf.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/host_service_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_services/task_pool_mgr.h"
#include "winport/service_keys.h"

namespace {

using Clock = std::chrono::steady_clock;
using parlo::manager::accountMgr;

constexpr int kRounds = 6000;
constexpr int kWarmUp = 300;
constexpr int kBlock = 10;  // round trips of one kind before the next kind's turn
constexpr std::uint32_t kUserId = 10001;
const std::string kToken = "bench-token-10001";
// The size of a status request on the wire, for the echo and the floor.
constexpr std::size_t kPacketBytes = 40;

// The reply's code, handed from the thread that completes it to the caller.
bench::HandOff reply;

using NullNotify = sdk_fakes::NullNotifyHandler;

class BenchLogin : public parlo::service::BaseServiceProtobuf<proto::LoginRequest, proto::LoginResponse> {
public:
    std::uint32_t doService(int) {
        parlo::network::longConnector.resetConnect();
        const std::string bodyKey = parlo::manager::certificateMgr.createSessionKey();
        accountMgr.setSessionKey(bodyKey);
        accountMgr.setEncryptType(2);
        request->mutable_user()->set_id(kUserId);
        request->set_token(kToken);
        request->set_encrypt_method(static_cast<proto::EncryptMethod>(2));
        request->set_enc_key(bodyKey);
        createSessionPack(0);
        return send(proto::CID_Login);
    }
    void onComplete(std::shared_ptr<proto::LoginRequest>,
                    std::shared_ptr<proto::LoginResponse> answer) override {
        const int code = static_cast<int>(answer->base_response().code());
        if (code == 200) {
            accountMgr.setSessionKey(answer->session_key());
            accountMgr.setOnline(true);
        }
        reply.give(code);
    }
};

class BenchStatus
    : public parlo::service::BaseServiceProtobuf<proto::ChangeStatusRequest, proto::ChangeStatusResponse> {
public:
    std::uint32_t doService(int) {
        request->set_status(static_cast<proto::DeviceStatus>(1));
        createSessionPack(0);
        return send(proto::CID_ChangeStatus);
    }
    void onComplete(std::shared_ptr<proto::ChangeStatusRequest>,
                    std::shared_ptr<proto::ChangeStatusResponse> answer) override {
        reply.give(static_cast<int>(answer->base_response().code()));
    }
};

// One call of `start`, waited for; its time in microseconds, or -1 when it failed.
template <class Request>
double roundTrip(int tag) {
    const auto begun = Clock::now();
    if (parlo::manager::serviceCenterMgr.doServiceNoCB<Request>(tag) == 0) return -1;
    if (reply.take(std::chrono::seconds(10)) != 200) return -1;
    return std::chrono::duration<double, std::micro>(Clock::now() - begun).count();
}

using bench::median;

// One long-connection round trip, or the end of the program when it fails.
double longConnectionTrip(int index) {
    const double micros = roundTrip<BenchStatus>(index + 1);
    if (micros < 0) {
        std::fprintf(stderr, "round trip %d failed\n", index);
        std::exit(1);
    }
    return micros;
}

// A raw TCP echo of one packet's size on 127.0.0.1, served by a thread of its own.
class RawEcho {
public:
    RawEcho() : echo_(kPacketBytes), client_(loopback::connect_local(echo_.port())) {
        if (!echo_.ok() || !client_.valid()) std::exit(1);
    }

    double trip(int index) {
        static const std::string packet(kPacketBytes, 'x');
        char reply[kPacketBytes];
        const auto begun = Clock::now();
        if (!client_.write_all(packet) || !client_.read_exact(reply, sizeof reply)) {
            std::fprintf(stderr, "echo %d failed\n", index);
            std::exit(1);
        }
        return std::chrono::duration<double, std::micro>(Clock::now() - begun).count();
    }

private:
    bench::EchoServer echo_;
    loopback::Socket client_;
};

struct Times {
    std::vector<double> longConnection;
    std::vector<double> raw;
    std::vector<double> floor;
};

double floorTrip(bench::HopChain& chain, int index) {
    const auto begun = Clock::now();
    if (!chain.pass()) {
        std::fprintf(stderr, "floor trip %d failed\n", index);
        std::exit(1);
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - begun).count();
}

// Idle time of each CPU so far, from /proc/stat (idle and iowait), by CPU number.
std::vector<long long> idleTimes() {
    std::ifstream stat("/proc/stat");
    std::vector<long long> idle;
    std::string line;
    while (std::getline(stat, line)) {
        if (line.rfind("cpu", 0) != 0 || line.size() < 4 || line[3] == ' ') continue;
        std::istringstream fields(line.substr(3));
        std::size_t cpu = 0;
        long long user = 0, nice = 0, system = 0, idleTime = 0, iowait = 0;
        if (!(fields >> cpu >> user >> nice >> system >> idleTime >> iowait)) continue;
        if (idle.size() <= cpu) idle.resize(cpu + 1, -1);
        idle[cpu] = idleTime + iowait;
    }
    return idle;
}

// The allowed CPU that was idle longest during a short look; -1 when /proc/stat says nothing.
int leastBusyCpu() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
    const std::vector<long long> before = idleTimes();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<long long> after = idleTimes();
    int best = -1;
    long long mostIdle = -1;
    for (std::size_t cpu = 0; cpu < before.size() && cpu < after.size(); ++cpu) {
        if (before[cpu] < 0 || !CPU_ISSET(cpu, &allowed)) continue;
        if (after[cpu] - before[cpu] > mostIdle) {
            mostIdle = after[cpu] - before[cpu];
            best = static_cast<int>(cpu);
        }
    }
    return best;
}

// Every thread of the process on one CPU, the least busy one; threads made later inherit it.
// The CPU chosen, or -1.
int pinToOneCpu() {
    int cpu = leastBusyCpu();
    if (cpu < 0) cpu = sched_getcpu();
    if (cpu < 0) return -1;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0 ? cpu : -1;
}

// The two kinds in alternating blocks, so that a change in the machine's load meets both alike.
Times measure() {
    RawEcho echo;
    bench::HopChain chain(kPacketBytes);
    if (!chain.ok()) {
        std::fprintf(stderr, "the floor's chain did not connect\n");
        std::exit(1);
    }
    Times times;
    int index = 0;
    for (int block = 0; block < (kWarmUp + kRounds) / kBlock; ++block) {
        const bool counted = block >= kWarmUp / kBlock;
        for (int i = 0; i < kBlock; ++i, ++index) {
            const double lc = longConnectionTrip(index);
            if (counted) times.longConnection.push_back(lc);
        }
        for (int i = 0; i < kBlock; ++i) {
            const double raw = echo.trip(index + i);
            if (counted) times.raw.push_back(raw);
        }
        for (int i = 0; i < kBlock; ++i) {
            const double floor = floorTrip(chain, index + i);
            if (counted) times.floor.push_back(floor);
        }
    }
    return times;
}

}  // namespace

int main() {
    // Before any thread starts, the service's included.
    const int cpu = pinToOneCpu();
    if (cpu < 0) {
        std::fprintf(stderr, "cannot pin the process to one CPU\n");
        return 1;
    }
    const auto folder =
        std::filesystem::temp_directory_path() / ("lc_roundtrip_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "service_keys.ini") << "[keys]\nlogin_certificate_key=bench-login-key-0001\n";
    winport::set_service_keys_file((folder / "service_keys.ini").wstring());

    auto accounts = std::make_shared<loopback::AccountBook>();
    accounts->add({kUserId, kToken, "bench-private-key"});
    loopback::LongConnectionService service(accounts);
    service.set_default_reply_code(200);
    service.keep_records(false);  // the peer's own bookkeeping is not the connection's cost
    if (!service.start()) {
        std::fprintf(stderr, "loopback service: %s\n", service.last_error().c_str());
        return 1;
    }
    parlo::manager::hostServiceMgr.setLongAvailableHost("127.0.0.1", service.port());
    parlo::manager::handlerMgr.setHandler(std::make_shared<NullNotify>(), nullptr, nullptr, nullptr, nullptr);
    parlo::manager::serviceCenterMgr.init();
    parlo::entry::bindLongConnection();
    accountMgr.setUserId(static_cast<std::int32_t>(kUserId));
    accountMgr.setAuthenticated(true);
    accountMgr.setStatus(1);
    if (roundTrip<BenchLogin>(0) < 0) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }

    const Times times = measure();
    const double lc = median(times.longConnection);
    const double raw = median(times.raw);
    const double floor = median(times.floor);
    parlo::network::netHandler.stopProcess();
    parlo::manager::taskPoolMgr.shutdown();
    service.stop();
    std::filesystem::remove_all(folder);

    std::printf("round trips: %d of each kind, in alternating blocks of %d, on CPU %d\n", kRounds, kBlock, cpu);
    std::printf("long connection median: %.1f us\n", lc);
    std::printf("raw echo median: %.1f us\n", raw);
    std::printf("floor (socket write, echo, reader to receive thread to caller) median: %.1f us\n", floor);
    std::printf("over the raw echo: %.2f (no target: four threads woken against two)\n", lc / raw);
    std::printf("ratio lc/chain4: %.2f (target: at most 1.15)\n", lc / floor);
    return 0;
}
