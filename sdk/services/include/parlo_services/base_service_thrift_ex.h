#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "parlo_core/log.h"
#include "parlo_services/base_service_thrift.h"
#include "parlo_services/result_codes.h"

namespace parlo::service {

// The base of a request class calling one generated method: `Args` and `Result` are the
// method's _pargs and _presult structs, `Reply` the method's reply record, which starts with
// `resultcode` and `resultmsg`. The call ends in onCompleted with the reply, filled by the
// server or with the failure's code and text.
template <class Args, class Result, class Reply>
class BaseServiceThriftEx : public BaseServiceThrift {
public:
    using BaseServiceThrift::BaseServiceThrift;

    // Only the code and the text: what was read of a reply before it was refused is no answer.
    void onError(std::int32_t code, const std::string& text) override {
        reply = Reply();
        reply.resultcode = isCancelled() ? RESULT_CANCELLED : code;
        reply.resultmsg = isCancelled() ? cancelledMessage : text;
        onCompleted(reply);
    }

    void onSuccess() override {
        onServerCodeHandler(reply.resultcode, reply.resultmsg);
        onCompleted(reply);
    }

    // True only when the reply carried the method's result.
    bool onResponseFromByteArray(const std::vector<unsigned char>& bytes) override {
        try {
            if (!BaseServiceThrift::onResponseFromByteArray(bytes)) return false;
            Result result;
            result.success = &reply;
            return rpc::read_result(openedReply, result);
        } catch (const std::exception& e) {
            PARLO_LOG_AS(log::error, "parlo::service::BaseServiceThriftEx::onResponseFromByteArray")
                << "std::exception: " << e.what();
            return false;
        }
    }

    // Builds the caller's result record from the reply and hands it to HandlerMgr::callback.
    virtual void onCompleted(Reply& completed) = 0;

    virtual void writeArgs(const Args& args) {
        args.write(protocol.get());
        sendRequest();
    }

protected:
    Reply reply;
};

}  // namespace parlo::service
