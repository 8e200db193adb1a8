#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "interface/ilog.h"

// A log object that keeps each written line as "<level> <text>"; every level is enabled but the
// scope tracer's (1041), whose enter and leave lines would only crowd the record, unless a case
// keeps them (a thread's leave line is the state it waits for).
class line_log : public qel::kx::ilog {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"ilog"; }
    bool set_config(const qel::kx::log_settings*) override { return true; }
    bool write_text(int32_t, const wchar_t*, int32_t) override { return true; }
    bool write(int32_t level, const wchar_t*, int32_t, const wchar_t* text, int32_t) override {
        std::lock_guard guard(lock_);
        lines_.push_back(std::to_wstring(level) + L" " + text);
        return true;
    }
    bool is_enabled(int32_t level) override { return level != 1041 || keep_traces_; }
    void keep_traces(bool keep) { keep_traces_ = keep; }
    bool set_global_config(const qel::kx::log_settings*, const wchar_t*) override { return true; }
    bool init(const wchar_t*, const wchar_t*) override { return true; }
    bool init_global(const wchar_t*, const wchar_t*) override { return true; }

    std::vector<std::wstring> lines() {
        std::lock_guard guard(lock_);
        return lines_;
    }
    // How many lines contain `part`.
    int count(const std::wstring& part) {
        int n = 0;
        for (const auto& line : lines()) n += line.find(part) != std::wstring::npos;
        return n;
    }

private:
    std::mutex lock_;
    std::vector<std::wstring> lines_;
    std::atomic<bool> keep_traces_{false};
};
