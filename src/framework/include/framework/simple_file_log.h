#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace qel::kx::utility {

// A dated plain-text log file for where the log component is not at hand. Lines are
// "<MM-DD hh:mm:ss.mmm> text\r\n" in UTF-16LE without a byte-order mark, appended to
// folder + name + "_YYYYMMDD.log" (local date); the file stays open and is switched at the first
// write of a new day. Writes from several threads are serialised.
class simple_file_log {
public:
    // The program's one instance, created on first use.
    static simple_file_log& instance();

    simple_file_log() = default;
    ~simple_file_log();
    simple_file_log(const simple_file_log&) = delete;
    simple_file_log& operator=(const simple_file_log&) = delete;

    // Set by the owner before the first write; the folder ends with its separator.
    void set_location(std::wstring folder, std::wstring name);

    // True when the line was written and flushed; an empty message writes nothing.
    bool write(const wchar_t* format, ...);

private:
    bool open_for_today(const std::wstring& file_name);

    std::mutex mutex_;
    std::wstring folder_;
    std::wstring name_;
    std::wstring current_file_;
    std::FILE* file_ = nullptr;
};

}  // namespace qel::kx::utility
