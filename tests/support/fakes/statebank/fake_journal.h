#pragma once

// What the bridge did to the fake global data's service-URL configuration and common data, one
// line a call, in order: "set_string(<section>,<key>,<value>)", "load()", "save()",
// "set_min_version(<text>)", "set_latest_version(<text>)". A call of the service-URL configuration
// made while its lock is held ends with " locked".

#include <mutex>
#include <string>
#include <vector>

namespace fake_statebank {

class journal {
public:
    static journal& instance() {
        static journal record;
        return record;
    }
    void add(std::wstring line) {
        std::lock_guard guard(lock_);
        lines_.push_back(std::move(line));
    }
    std::vector<std::wstring> lines() {
        std::lock_guard guard(lock_);
        return lines_;
    }
    void clear() {
        std::lock_guard guard(lock_);
        lines_.clear();
    }

private:
    std::mutex lock_;
    std::vector<std::wstring> lines_;
};

}  // namespace fake_statebank
