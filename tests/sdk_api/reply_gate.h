#pragma once

// Holds the loopback service's replies to one command until it is opened (at the latest when it
// goes), so the requests waiting for them stay pending meanwhile.

#include <future>
#include <optional>
#include <peers/loopback/lc_service.h>
#include <string>

namespace facade_test {

class ReplyGate {
public:
    ReplyGate() : opened_(promise_.get_future().share()) {}
    ~ReplyGate() { open(); }
    ReplyGate(const ReplyGate&) = delete;
    ReplyGate& operator=(const ReplyGate&) = delete;

    // Answers each request with `reply` once the gate is open.
    loopback::LcHandler handler(std::string reply = loopback::base_response_message(200)) const {
        return [opened = opened_,
                reply = std::move(reply)](const loopback::LcRequest&) -> std::optional<std::string> {
            opened.wait();
            return reply;
        };
    }
    void open() {
        if (!isOpen_) promise_.set_value();
        isOpen_ = true;
    }

private:
    std::promise<void> promise_;
    std::shared_future<void> opened_;
    bool isOpen_ = false;
};

}  // namespace facade_test
