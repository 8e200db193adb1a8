#pragma once

#include <memory>
#include <string>

#include "http_client_impl.h"
#include "httpwrap_impl.h"
#include "interface/log_interface.h"
#include "line_log.h"
#include "transfer_settings.h"

namespace httpwrap_test {

// Releases a request object the way its owner does.
struct releaser {
    void operator()(qel::kx::interface_base* object) const { object->release(); }
};
using client_ptr = std::unique_ptr<qel::curl::http_client_impl, releaser>;
using wrap_ptr = std::unique_ptr<qel::curl::httpwrap_impl, releaser>;

inline client_ptr new_client() {
    return client_ptr(new qel::curl::http_client_impl);
}

// Settings for the scope of a test; the defaults come back after it.
class scoped_settings {
public:
    explicit scoped_settings(const qel::curl::transfer_settings& settings) {
        qel::curl::publish_transfer_settings(settings);
    }
    ~scoped_settings() { qel::curl::publish_transfer_settings({}); }
};

// The lines this test binary's request objects log, for the scope of a test.
class captured_log {
public:
    captured_log() : log_(new line_log) {
        log_interface::instance()->attach(log_);
        log_->add_ref();
    }
    ~captured_log() {
        log_interface::instance()->detach();
        log_->release();
    }
    line_log& operator*() { return *log_; }
    line_log* operator->() { return log_; }

private:
    line_log* log_;
};

inline std::wstring wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

}  // namespace httpwrap_test
