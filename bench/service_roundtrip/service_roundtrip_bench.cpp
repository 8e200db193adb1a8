// Times a chat message from client A to client B through the local service (A's long
// connection, the service's decoding, its store on disk, the push on B's long connection, B's
// decoding) against a raw TCP relay that hands the same bytes from A's socket to B's on
// 127.0.0.1, B decoding them alike, and prints the medians and, last, their ratio. The whole
// process runs on one CPU: on a virtual machine a wake-up on another, idle CPU costs tens of
// microseconds more the longer that CPU slept, which the slower path would pay more of.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <one_cpu.h>
#include <peers/loopback/chat_pushes.h>
#include <peers/loopback/lc_packet.h>
#include <peers/loopback/lc_service.h>
#include <peers/loopback/message_service.h>
#include <peers/loopback/tcp.h>
#include <proto/LoginRequest.pb.h>
#include <proto/LoginResponse.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <proto/SendMsgResponse.pb.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>
#include <winport/service_keys.h>
#include <bench_median.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 2000;
constexpr int kWarmUp = 100;
constexpr int kBlock = 50;  // trips of one kind before the other kind's turn
constexpr std::uint32_t kA = 10001, kB = 10002;
const std::string kLoginKey = "bench-login-key0";

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "service_roundtrip: %s\n", what.c_str());
    std::exit(1);
}

// One signed-in raw client, with the service's own packet codec.
class Client {
public:
    Client(std::uint16_t port, std::uint32_t user) : socket_(loopback::connect_local(port)) {
        proto::LoginRequest login;
        login.mutable_user()->set_id(user);
        login.mutable_user()->set_device_type(proto::DeviceType_1);
        login.set_token("bench-token-" + std::to_string(user));
        login.set_encrypt_method(proto::EncryptMethod_2);
        login.set_enc_key("0123456789ABCDEF");
        loopback::LcPacket packet;
        packet.command = loopback::kLcLogin;
        packet.message = login.SerializeAsString();
        if (!socket_.write_all(loopback::encode_lc_packet(packet, kLoginKey))) fail("login not sent");
        proto::LoginResponse reply;
        if (!read("0123456789ABCDEF", reply, loopback::kLcLogin) || reply.base_response().code() != 200)
            fail("login refused");
        key_ = reply.session_key();
    }

    loopback::Socket& socket() { return socket_; }
    const std::string& key() const { return key_; }

    // The next packet of `command`, read into `message`.
    template <class Message>
    bool read(const std::string& key, Message& message, std::uint16_t command) {
        for (;;) {
            std::string packet;
            std::uint32_t length = 0;
            while (cutter_.next(packet, length) != loopback::LcStreamCutter::Status::packet) {
                char chunk[16 * 1024];
                const std::size_t count = socket_.read_some(chunk, sizeof chunk);
                if (count == 0) return false;
                cutter_.append(std::string_view(chunk, count));
            }
            std::string error;
            const auto decoded = loopback::decode_lc_packet(packet, key, error);
            if (decoded && decoded->command == command) return message.ParseFromString(decoded->message);
        }
    }

private:
    loopback::Socket socket_;
    loopback::LcStreamCutter cutter_;
    std::string key_;
};

std::string chat_packet(const Client& from, int index) {
    loopback::LcPacket packet;
    packet.command = proto::CID_SendMsg;
    packet.ext.set_seq_no(static_cast<std::uint32_t>(index + 1));
    packet.message =
        loopback::rich_text_push("bench-" + std::to_string(index), kA, kB, loopback::kUserSession,
                                 {loopback::rich_text_piece("你好，世界")})
            .SerializeAsString();
    return loopback::encode_lc_packet(packet, from.key());
}

// A's send to B's decoded push, in microseconds; A's reply is read afterwards, off the clock.
double service_trip(Client& a, Client& b, int index) {
    const std::string packet = chat_packet(a, index);
    const auto begun = Clock::now();
    proto::SendMsgRequest pushed;
    if (!a.socket().write_all(packet) || !b.read(b.key(), pushed, proto::CID_SendMsg)) fail("trip failed");
    const double micros = std::chrono::duration<double, std::micro>(Clock::now() - begun).count();
    proto::SendMsgResponse reply;
    if (pushed.payload().msg_id() != "bench-" + std::to_string(index) ||
        !a.read(a.key(), reply, proto::CID_SendMsg) || reply.base_response().code() != 200)
        fail("the message was not routed as sent");
    return micros;
}

// Hands every byte from one accepted socket to the other, on a thread of its own.
class RawRelay {
public:
    RawRelay() {
        std::string error;
        if (!listener_.open(
                0, [this](loopback::Socket socket) { accepted(std::move(socket)); }, error))
            fail("relay: " + error);
        sender_ = loopback::connect_local(listener_.port());
        receiver_ = loopback::connect_local(listener_.port());
    }
    ~RawRelay() {
        sender_ = loopback::Socket();
        receiver_ = loopback::Socket();
        listener_.close();
        if (relay_.joinable()) relay_.join();
    }

    // The same bytes from A's socket through the relay to B's, decoded by B under the key they
    // were made with, in microseconds.
    double trip(const std::string& packet, const std::string& key) {
        std::string arrived(packet.size(), '\0');
        const auto begun = Clock::now();
        if (!sender_.write_all(packet) || !receiver_.read_exact(arrived.data(), arrived.size()))
            fail("relay trip failed");
        std::string error;
        const auto decoded = loopback::decode_lc_packet(arrived, key, error);
        proto::SendMsgRequest message;
        if (!decoded || !message.ParseFromString(decoded->message)) fail("relayed packet not decoded: " + error);
        return std::chrono::duration<double, std::micro>(Clock::now() - begun).count();
    }

private:
    void accepted(loopback::Socket socket) {
        if (!from_.valid()) {
            from_ = std::move(socket);
            return;
        }
        to_ = std::move(socket);
        relay_ = std::thread([this] {
            char chunk[16 * 1024];
            for (std::size_t count; (count = from_.read_some(chunk, sizeof chunk)) > 0;)
                if (!to_.write_all(std::string_view(chunk, count))) return;
        });
    }

    loopback::Listener listener_;
    loopback::Socket sender_, receiver_, from_, to_;
    std::thread relay_;
};

using bench::median;

}  // namespace

int main() {
    if (!bench::pinToOneCpu()) fail("cannot pin the process to one CPU");
    const auto folder =
        std::filesystem::temp_directory_path() / ("service_roundtrip_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "service_keys.ini") << "[keys]\nlogin_certificate_key=" << kLoginKey << "\n";
    winport::set_service_keys_file((folder / "service_keys.ini").wstring());

    auto accounts = std::make_shared<loopback::AccountBook>();
    for (const std::uint32_t user : {kA, kB})
        accounts->add({user, "bench-token-" + std::to_string(user), "bench-private-key"});
    std::string error;
    auto store = loopback::ServiceStore::open((folder / "devservice.db").string(), error);
    if (!store) fail("store: " + error);
    loopback::LongConnectionService service(accounts);
    service.keep_records(false);  // as the program runs it
    loopback::install_message_service(service, store, std::make_shared<loopback::GroupStore>());
    if (!service.start()) fail("service: " + service.last_error());

    std::vector<double> through_service, relayed;
    {
        Client a(service.port(), kA);
        Client b(service.port(), kB);
        RawRelay relay;
        int index = 0;
        for (int block = 0; block < (kWarmUp + kRounds) / kBlock; ++block) {
            const bool counted = block >= kWarmUp / kBlock;
            for (int i = 0; i < kBlock; ++i, ++index) {
                const double micros = service_trip(a, b, index);
                if (counted) through_service.push_back(micros);
            }
            const std::string packet = chat_packet(a, index);
            for (int i = 0; i < kBlock; ++i) {
                const double micros = relay.trip(packet, a.key());
                if (counted) relayed.push_back(micros);
            }
        }
    }
    service.stop();
    std::filesystem::remove_all(folder);

    const double routed = median(through_service), raw = median(relayed);
    std::printf("trips: %d of each, in alternating blocks of %d, on one CPU\n", kRounds, kBlock);
    std::printf("through the service median: %.1f us\n", routed);
    std::printf("raw relay median: %.1f us\n", raw);
    std::printf("ratio roundtrip/raw: %.2f (target: at most 2)\n", routed / raw);
    return 0;
}
