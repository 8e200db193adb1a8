#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "parlo_core/log.h"

namespace parlo::log {

// Keeps every record the logger hands it, so tests can read what was logged. Attached for its
// lifetime (the logger is created when missing).
class CapturingAppender final : public Appender {
public:
    CapturingAppender();
    ~CapturingAppender() override;
    CapturingAppender(const CapturingAppender&) = delete;
    CapturingAppender& operator=(const CapturingAppender&) = delete;

    void write(const Record& record) override;

    std::vector<Record> records() const;
    // True when some record's message contains `text`.
    bool contains(const std::string& text) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Record> records_;
};

}  // namespace parlo::log
