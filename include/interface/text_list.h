#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qel::kx {

// Short texts kept end to end in one buffer (each followed by a NUL, so each reads as a C
// string): a list of thousands of numbers costs two allocations instead of one per number.
class text_list {
public:
    std::size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    const wchar_t* c_str(std::size_t index) const { return chars_.c_str() + starts_[index]; }
    std::wstring_view view(std::size_t index) const {
        const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] - 1 : chars_.size() - 1;
        return {chars_.data() + starts_[index], end - starts_[index]};
    }
    void push_back(std::wstring_view text) {
        starts_.push_back(chars_.size());
        chars_.append(text);
        chars_.push_back(L'\0');
    }
    // Appends a text of `length` characters that `fill(first)` writes in place, the NUL after
    // them added by the list: no text of its own is made on the way.
    template <class Fill>
    void push_back(std::size_t length, Fill&& fill) {
        const std::size_t start = chars_.size();
        starts_.push_back(start);
        chars_.resize(start + length + 1);
        fill(chars_.data() + start);
    }
    void clear() {
        chars_.clear();
        starts_.clear();
    }

private:
    std::wstring chars_;
    std::vector<std::size_t> starts_;
};

}  // namespace qel::kx
