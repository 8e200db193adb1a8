#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>
#include <thrift/TProcessor.h>
#include <thrift/processor/TMultiplexedProcessor.h>
#include <vector>

#include "peers/loopback/accounts.h"
#include "peers/loopback/reply_hold.h"
#include "peers/loopback/rpc_services.h"
#include "peers/loopback/tcp.h"

// The RPC side of the loopback service: one call per frame on short connections, run through
// every generated processor, answered framed alike, with faults on demand.
namespace loopback {

struct RpcCall {
    std::string service;
    std::string method;
    std::int32_t seqid = 0;
    bool encrypted = false;
};

// What the next replies do instead of (or besides) a well-formed answer; it holds until reset.
struct RpcFault {
    enum class Kind {
        none,
        close_after_length,   // the true reply's length prefix, then the connection closes
        reply_length,         // `value` as the length prefix, then the connection closes
        exception,            // a well-framed EXCEPTION message carrying `text`
        plain_reply,          // the reply unencrypted with an 11-byte header, whatever the call was
        uncompressed_length,  // the reply's header declares `value` as its uncompressed length
    };
    Kind kind = Kind::none;
    std::uint32_t value = 0;
    std::string text;

    static RpcFault none() { return {}; }
    static RpcFault close_after_length() { return make(Kind::close_after_length, 0, {}); }
    static RpcFault reply_length(std::uint32_t length) { return make(Kind::reply_length, length, {}); }
    static RpcFault exception(std::string message) { return make(Kind::exception, 0, std::move(message)); }
    static RpcFault plain_reply() { return make(Kind::plain_reply, 0, {}); }
    static RpcFault uncompressed_length(std::uint32_t length) {
        return make(Kind::uncompressed_length, length, {});
    }

private:
    static RpcFault make(Kind kind, std::uint32_t value, std::string text) {
        RpcFault fault;
        fault.kind = kind;
        fault.value = value;
        fault.text = std::move(text);
        return fault;
    }
};

class RpcService {
public:
    explicit RpcService(std::shared_ptr<AccountBook> accounts);
    RpcService(const RpcService&) = delete;
    RpcService& operator=(const RpcService&) = delete;
    ~RpcService();

    bool start(std::uint16_t port = 0);
    std::uint16_t port() const { return listener_.port(); }
    const std::string& last_error() const { return error_; }
    // Closes every socket and joins every thread.
    void stop();

    // Serves the interface's methods with `handler` in place of the generated <Service>Null.
    template <class Interface>
    void install(std::shared_ptr<Interface> handler) {
        using Service = RpcServiceOf<Interface>;
        replace(Service::name(), std::make_shared<typename Service::Processor>(std::move(handler)));
    }

    void set_fault(RpcFault fault);
    // Replies leave `delay` late; zero: at once, and the replies still waiting leave now (a test
    // holds answers with a long delay and lets them go, whatever the machine's load).
    void set_reply_delay(std::chrono::milliseconds delay);
    // Called on a connection's thread for every call (the program's log).
    void set_observer(std::function<void(const RpcCall&)> observer);
    // Inside a handler: the account whose session encrypted the call being answered on this
    // thread; nothing for a plain call.
    static std::optional<std::uint32_t> caller();

    std::vector<RpcCall> calls() const;
    std::optional<RpcCall> wait_for_call(const std::string& method, std::chrono::milliseconds timeout) const;

private:
    struct Connection;
    // The reply frame, and whether the connection closes once it is written.
    struct Answer {
        std::string bytes;
        bool close_after = false;
    };

    void accept(Socket socket);
    void serve(Connection& connection);
    // The answer to one call packet, or nothing to close the connection unanswered.
    std::optional<Answer> answer(const std::string& packet);
    std::string run_call(const std::string& message);
    void replace(const std::string& name, std::shared_ptr<apache::thrift::TProcessor> processor);
    template <class Interface>
    void install_null() {
        install<Interface>(std::make_shared<typename RpcServiceOf<Interface>::Null>());
    }
    // Waits out `delay` unless the service stops or lets waiting replies go after `releases`.
    bool wait_or_stop(std::chrono::milliseconds delay, std::uint64_t releases);
    void reap_finished();

    const std::shared_ptr<AccountBook> accounts_;
    std::string error_;
    Listener listener_;

    std::shared_mutex processors_mutex_;
    apache::thrift::TMultiplexedProcessor processors_;

    mutable std::mutex mutex_;  // everything below
    std::condition_variable stopping_changed_;
    bool stopping_ = false;
    RpcFault fault_;
    std::chrono::milliseconds delay_{};
    std::uint64_t releases_ = 0;  // bumped when a zero delay lets the waiting replies go
    std::function<void(const RpcCall&)> observer_;
    std::list<std::unique_ptr<Connection>> connections_;
    std::vector<RpcCall> calls_;
    mutable std::condition_variable calls_changed_;
};

}  // namespace loopback
