#pragma once

#include <cstdint>
#include <memory>
#include <proto/parse.h>
#include <string>

#include "parlo_core/log.h"
#include "parlo_net/de_pack.h"
#include "parlo_services/base_service_request.h"
#include "parlo_services/task_pool_mgr.h"

namespace parlo::service {

// A long-connection request over one request message and one response message: it serialises
// the request, parses the reply, and turns a failed exchange into a response whose base
// response holds the SDK code and text. `onComplete` runs once, with every result.
template <class Req, class Res>
class BaseServiceProtobuf : public BaseServiceRequest {
public:
    BaseServiceProtobuf() : request(std::make_shared<Req>()) {}

    void onRequestToByteArray(Bytes& out) override;
    bool onResponseFromByteArray(std::shared_ptr<Bytes> bytes) override;
    void onCompleted(const network::PackResultArgs& result) override;
    virtual void onComplete(std::shared_ptr<Req> request, std::shared_ptr<Res> response) = 0;

protected:
    // Ends the request before anything is sent or stored: `onComplete` runs on the IM-callback
    // thread (never inside the caller's start) with a response holding `code` and `text`.
    // The request's id.
    std::uint32_t refuse(int code, std::string text);

    std::shared_ptr<Req> request;
    std::shared_ptr<Res> response;
};

template <class Req, class Res>
void BaseServiceProtobuf<Req, Res>::onRequestToByteArray(Bytes& out) {
    if (!request) {
        PARLO_LOGE << "request object to byte array failed. object is nullptr! reqid: " << reqid
                   << ", cmd: " << packCmdName();
        return;
    }
    if (!network::DEPack::appendMessage(*request, out))
        PARLO_LOGE << "request object to byte array failed. SerializeToArray failed! reqid: " << reqid
                   << ", cmd: " << packCmdName();
}

template <class Req, class Res>
bool BaseServiceProtobuf<Req, Res>::onResponseFromByteArray(std::shared_ptr<Bytes> bytes) {
    if (!bytes) {
        PARLO_LOGE << "responseBuffer is nullptr! reqid: " << reqid << ", cmd: " << packCmdName();
        return false;
    }
    response = std::make_shared<Res>();
    if (!proto::ParseMessage(bytes->data(), bytes->size(), *response)) {
        PARLO_LOGE << "response object call ParseFromArray function result false! reqid: " << reqid
                   << ", cmd: " << packCmdName();
        return false;
    }
    return true;
}

template <class Req, class Res>
void BaseServiceProtobuf<Req, Res>::onCompleted(const network::PackResultArgs& result) {
    if (result.result != network::PACK_RESULT_SUCCESS) {
        const int code = result.getCode();
        const std::string message = result.getMessage();
        PARLO_LOGE << "send pack error. reqid: " << reqid << ", cmd: " << packCmdName()
                   << ", result: " << code << ", message: " << message;
        if (!response) response = std::make_shared<Res>();
        auto* base = response->mutable_base_response();
        base->set_code(static_cast<std::uint32_t>(code));
        base->set_message(message);
    }
    onComplete(request, response);
}

template <class Req, class Res>
std::uint32_t BaseServiceProtobuf<Req, Res>::refuse(int code, std::string text) {
    auto answer = std::make_shared<Res>();
    answer->mutable_base_response()->set_code(static_cast<std::uint32_t>(code));
    answer->mutable_base_response()->set_message(std::move(text));
    dropUnsentPack();
    auto self = std::static_pointer_cast<BaseServiceProtobuf>(shared_from_this());
    manager::taskPoolMgr.callbackByIM(reqid, [self, answer] {
        self->response = answer;
        self->onComplete(self->request, answer);
    });
    return reqid;
}

}  // namespace parlo::service
