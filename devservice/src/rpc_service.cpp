#include "peers/loopback/rpc_service.h"

#include <algorithm>
#include <atomic>
#include <rpc/compact_protocol.h>
#include <thrift/TApplicationException.h>
#include <thrift/transport/TBufferTransports.h>

#include "peers/loopback/cipher.h"
#include "peers/loopback/lc_packet.h"
#include "peers/loopback/rpc_packet.h"

namespace loopback {

using apache::thrift::TApplicationException;
using apache::thrift::TException;
using apache::thrift::protocol::TMessageType;
using apache::thrift::transport::TMemoryBuffer;

struct RpcService::Connection {
    explicit Connection(Socket connected) : socket(std::move(connected)) {}
    Socket socket;
    std::thread thread;
    std::atomic<bool> finished{false};
};

namespace {

// The account of the encrypted call this connection thread is answering (see RpcService::caller).
thread_local std::optional<std::uint32_t> current_caller;

RpcCall peek_call(const std::string& message) {
    RpcCall call;
    try {
        std::string name;
        TMessageType type;
        parlo::rpc::packet_reader(message)->readMessageBegin(name, type, call.seqid);
        const auto colon = name.find(':');
        call.service = colon == std::string::npos ? std::string() : name.substr(0, colon);
        call.method = colon == std::string::npos ? name : name.substr(colon + 1);
    } catch (const TException&) {
        // An unreadable message is still a call; the processor answers it.
    }
    return call;
}

std::string exception_message(const RpcCall& call, const std::string& text) {
    auto buffer = std::make_shared<TMemoryBuffer>();
    auto protocol = parlo::rpc::compact_protocol(buffer);
    protocol->writeMessageBegin(call.service + ":" + call.method, apache::thrift::protocol::T_EXCEPTION,
                                call.seqid);
    TApplicationException(TApplicationException::UNKNOWN, text).write(protocol.get());
    protocol->writeMessageEnd();
    return buffer->getBufferAsString();
}

}  // namespace

RpcService::RpcService(std::shared_ptr<AccountBook> accounts) : accounts_(std::move(accounts)) {
    using namespace ::pro::ferlo;
    install_null<aas::cross::client::authentication::service::AuthenticationServiceIf>();
    install_null<aas::cross::client::authority::service::AuthorityServiceIf>();
    install_null<aas::cross::client::authorization::service::AuthorizationServiceIf>();
    install_null<sys::cross::client::config::service::ConfigServiceIf>();
    install_null<nq::cross::client::notification::service::NotificationServiceIf>();
    install_null<operation::cross::server::basic::service::MyPageServiceIf>();
    install_null<vod::cross::client::group::service::GroupServiceIf>();
    install_null<vod::cross::client::user::service::UserServiceIf>();
    install_null<vod::cross::client::friends::service::FriendServiceIf>();
    install_null<vod::cross::client::enter::service::EnterServiceIf>();
}

RpcService::~RpcService() {
    stop();
}

bool RpcService::start(std::uint16_t port) {
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    return listener_.open(
        port, [this](Socket socket) { accept(std::move(socket)); }, error_);
}

void RpcService::stop() {
    listener_.close();
    std::list<std::unique_ptr<Connection>> connections;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        connections.swap(connections_);
    }
    stopping_changed_.notify_all();
    for (const auto& connection : connections) connection->socket.shutdown();
    for (const auto& connection : connections) connection->thread.join();
}

void RpcService::replace(const std::string& name, std::shared_ptr<apache::thrift::TProcessor> processor) {
    std::unique_lock lock(processors_mutex_);
    processors_.registerProcessor(name, std::move(processor));
}

void RpcService::set_fault(RpcFault fault) {
    std::lock_guard lock(mutex_);
    fault_ = std::move(fault);
}

void RpcService::set_reply_delay(std::chrono::milliseconds delay) {
    {
        std::lock_guard lock(mutex_);
        delay_ = delay;
        if (delay.count() > 0) return;
        ++releases_;
    }
    stopping_changed_.notify_all();
}

void RpcService::set_observer(std::function<void(const RpcCall&)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

std::vector<RpcCall> RpcService::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::optional<RpcCall> RpcService::wait_for_call(const std::string& method,
                                                 std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    std::optional<RpcCall> found;
    calls_changed_.wait_for(lock, timeout, [&] {
        const auto it =
            std::find_if(calls_.begin(), calls_.end(), [&](const RpcCall& c) { return c.method == method; });
        if (it != calls_.end()) found = *it;
        return found.has_value();
    });
    return found;
}

void RpcService::accept(Socket socket) {
    reap_finished();
    std::lock_guard lock(mutex_);
    auto& connection = connections_.emplace_back(std::make_unique<Connection>(std::move(socket)));
    connection->thread = std::thread([this, raw = connection.get()] {
        serve(*raw);
        raw->socket.shutdown();
        raw->finished = true;
    });
}

void RpcService::reap_finished() {
    std::list<std::unique_ptr<Connection>> finished;
    {
        std::lock_guard lock(mutex_);
        for (auto it = connections_.begin(); it != connections_.end();) {
            const auto next = std::next(it);
            if ((*it)->finished) finished.splice(finished.end(), connections_, it);
            it = next;
        }
    }
    for (const auto& connection : finished) connection->thread.join();
}

void RpcService::serve(Connection& connection) {
    for (;;) {
        char prefix[4];
        if (!connection.socket.read_exact(prefix, sizeof prefix)) return;
        const std::uint32_t length = read_be32(std::string_view(prefix, sizeof prefix));
        if (length < kRpcMinPacket || length > kRpcMaxPacket) return;
        // The packet grows with the bytes that really arrive, not with what the prefix claims.
        std::string packet;
        char chunk[4096];
        while (packet.size() < length) {
            const std::size_t want = std::min<std::size_t>(sizeof chunk, length - packet.size());
            if (!connection.socket.read_exact(chunk, want)) return;
            packet.append(chunk, want);
        }
        const auto reply = answer(packet);
        if (!reply || !connection.socket.write_all(reply->bytes) || reply->close_after) return;
    }
}

std::optional<RpcService::Answer> RpcService::answer(const std::string& packet) {
    std::string error;
    std::optional<std::uint32_t> account_user;
    const auto key_for_account = [this,
                                  &account_user](std::string_view account) -> std::optional<std::string> {
        const auto found = accounts_->find_by_token_prefix(account);
        if (found) account_user = found->user_id;
        return found ? key16(found->private_key) : std::nullopt;
    };
    const auto call_packet = decode_rpc_packet(packet, key_for_account, error);
    if (!call_packet) return std::nullopt;

    RpcCall call = peek_call(call_packet->message);
    call.encrypted = call_packet->header.encrypted;
    RpcFault fault;
    std::chrono::milliseconds delay;
    std::uint64_t releases = 0;
    std::function<void(const RpcCall&)> observer;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(call);
        fault = fault_;
        delay = delay_;
        releases = releases_;
        observer = observer_;
    }
    calls_changed_.notify_all();
    if (observer) observer(call);

    current_caller = call.encrypted ? account_user : std::nullopt;
    const std::string reply = fault.kind == RpcFault::Kind::exception ? exception_message(call, fault.text)
                                                                      : run_call(call_packet->message);
    current_caller.reset();
    if (delay.count() > 0 && !wait_or_stop(delay, releases)) return std::nullopt;

    RpcHeader header;
    if (call.encrypted && fault.kind != RpcFault::Kind::plain_reply) header = call_packet->header;
    std::optional<std::uint32_t> declared;
    if (fault.kind == RpcFault::Kind::uncompressed_length) declared = fault.value;
    std::string frame = encode_rpc_frame(reply, header, call_packet->key, declared);
    switch (fault.kind) {
        case RpcFault::Kind::close_after_length:
            return Answer{frame.substr(0, 4), true};
        case RpcFault::Kind::reply_length: {
            std::string prefix;
            append_be32(prefix, fault.value);
            return Answer{prefix, true};
        }
        default:
            return Answer{std::move(frame), false};
    }
}

std::optional<std::uint32_t> RpcService::caller() {
    return current_caller;
}

std::string RpcService::run_call(const std::string& message) {
    auto output = std::make_shared<TMemoryBuffer>();
    try {
        std::shared_lock lock(processors_mutex_);
        processors_.process(parlo::rpc::packet_reader(message), parlo::rpc::compact_protocol(output),
                            nullptr);
    } catch (const TException&) {
        // An unknown service or a malformed call: the processor has written its EXCEPTION reply.
    }
    return output->getBufferAsString();
}

bool RpcService::wait_or_stop(std::chrono::milliseconds delay, std::uint64_t releases) {
    std::unique_lock lock(mutex_);
    stopping_changed_.wait_for(lock, delay, [&] { return stopping_ || releases_ != releases; });
    return !stopping_;
}

}  // namespace loopback
