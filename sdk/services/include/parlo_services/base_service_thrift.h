#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <rpc/reply_reading.h>
#include <string>
#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/protocol/TMultiplexedProtocol.h>
#include <thrift/transport/TBufferTransports.h>
#include <thrift/transport/TSocket.h>
#include <vector>

#include "parlo_services/base_service.h"

namespace parlo::service {

// One RPC call over its own short connection: checked on a pool worker (module enabled, first
// sync, login), written in the compact protocol behind the service's multiplexed name, framed,
// compressed and, unless the method needs no login, encrypted; the reply is read, opened and
// handed to the request class. One object makes exactly one call.
class BaseServiceThrift : public BaseService {
public:
    BaseServiceThrift(std::string serviceName, std::string methodName);
    ~BaseServiceThrift() override;

    // Wakes a blocked read or write of the worker; the worker's own socket is closed only by the
    // destructor, so its descriptor cannot be reused meanwhile.
    void cancel() override;
    virtual std::uint32_t sendRequest();
    // Posts the call to the task pool and returns the request's id.
    virtual std::uint32_t beginService(bool waitForSync);
    // Builds the arguments and calls writeArgs (or answers from local data).
    virtual void onServiceThread() = 0;
    // `text` is UTF-8.
    virtual void onError(std::int32_t code, const std::string& text) = 0;
    virtual void onSuccess() = 0;
    virtual void onServerCodeHandler(std::int32_t code, const std::string& text);
    // Reads the reply's message header from a fresh reader of `bytes`; true for a REPLY.
    virtual bool onResponseFromByteArray(const std::vector<unsigned char>& bytes);

    bool isModuleEnabled() const;
    bool isModuleSyncCompleted() const;
    bool isNoCallback();
    // True when the enterprise's directory was never downloaded; then, with `startDownload`,
    // also starts its download without a callback.
    static bool checkEnterNeedDownload(std::int32_t enterId, bool startDownload);

    const std::string& getServiceName() const { return serviceName; }
    const std::string& getMethodName() const { return methodName; }

protected:
    void process();

    std::string serviceName;
    std::string methodName;
    std::shared_ptr<apache::thrift::transport::TMemoryBuffer> buffer;
    std::shared_ptr<apache::thrift::protocol::TCompactProtocol> compactProtocol;
    apache::thrift::transport::TSocket socket;
    // Writes the call behind the service name.
    std::shared_ptr<apache::thrift::protocol::TMultiplexedProtocol> protocol;
    // The current reply, read from its own buffer within the reply limits.
    rpc::OpenedReply openedReply;

private:
    struct Failure {
        std::int32_t code;
        std::string text;
    };

    void runOnWorker(bool waitForSync);
    // Connects, sends the call and reads its reply; the failure that ends the call, if any.
    // Socket, protocol and inflate errors are thrown.
    std::optional<Failure> exchange(const std::string& fullName);
    bool readFully(unsigned char* into, std::uint32_t size);
    void markConnected();

    std::mutex socketMutex_;  // between the worker's connect and a cancelling thread
    bool connected_ = false;
    // The sign-in the call was made under.
    const std::uint64_t signIn_;
};

}  // namespace parlo::service
