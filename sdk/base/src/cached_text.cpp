#include "parlo_base/cached_text.h"

namespace parlo::common {

std::string CachedText::get(const std::function<Answer()>& compute) {
    {
        std::lock_guard lock(mutex_);
        if (!text_.empty()) return text_;
    }
    // Computed outside the lock: an answer may itself ask other cached texts.
    Answer answer = compute();
    if (!answer.keep || answer.text.empty()) return answer.text;
    std::lock_guard lock(mutex_);
    if (text_.empty()) text_ = std::move(answer.text);
    return text_;
}

}  // namespace parlo::common
