#pragma once

#include <functional>
#include <mutex>
#include <string>

namespace parlo::common {

// A text asked once and then kept: the first non-empty answer that is marked for keeping stays
// for the life of the object. Threads asking at the same time may each compute an answer; the
// first kept one wins and every later caller sees it.
class CachedText {
public:
    struct Answer {
        std::string text;
        bool keep = true;
    };

    std::string get(const std::function<Answer()>& compute);

private:
    std::mutex mutex_;
    std::string text_;
};

}  // namespace parlo::common
