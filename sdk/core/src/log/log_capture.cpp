#include "parlo_core/log_capture.h"

namespace parlo::log {

CapturingAppender::CapturingAppender() {
    ensureLogger().addAppender(this);
}

CapturingAppender::~CapturingAppender() {
    ensureLogger().removeAppender(this);
}

void CapturingAppender::write(const Record& record) {
    std::lock_guard lock(mutex_);
    records_.push_back(record);
}

std::vector<Record> CapturingAppender::records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

bool CapturingAppender::contains(const std::string& text) const {
    std::lock_guard lock(mutex_);
    for (const Record& record : records_)
        if (record.message.find(text) != std::string::npos) return true;
    return false;
}

void CapturingAppender::clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

}  // namespace parlo::log
