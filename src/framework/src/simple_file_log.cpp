#include "framework/simple_file_log.h"

#include <cstdarg>
#include <ctime>

#include "framework/text.h"
#include "winport/clock.h"

namespace qel::kx::utility {
namespace {

struct local_moment {
    std::tm calendar{};
    int millisecond = 0;
};

local_moment now_local() {
    const auto since_epoch = winport::clock().wall_now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    local_moment out;
    localtime_r(&seconds, &out.calendar);
    out.millisecond = static_cast<int>(ms % 1000);
    return out;
}

std::string utf16le_bytes(const std::wstring& text) {
    std::string bytes;
    for (char16_t unit : wide_to_utf16(text)) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

}  // namespace

simple_file_log& simple_file_log::instance() {
    static simple_file_log program_log;
    return program_log;
}

simple_file_log::~simple_file_log() {
    if (file_) std::fclose(file_);
}

void simple_file_log::set_location(std::wstring folder, std::wstring name) {
    std::lock_guard guard(mutex_);
    folder_ = std::move(folder);
    name_ = std::move(name);
}

bool simple_file_log::write(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const auto message = format_wide_v(format, args);
    va_end(args);
    if (!message || message->empty()) return false;

    const local_moment now = now_local();
    const auto& t = now.calendar;
    const std::wstring line = *format_wide(L"<%02d-%02d %02d:%02d:%02d.%03d> ", t.tm_mon + 1, t.tm_mday,
                                           t.tm_hour, t.tm_min, t.tm_sec, now.millisecond) +
                              *message + L"\r\n";

    std::lock_guard guard(mutex_);
    const std::wstring file_name =
        folder_ + name_ + *format_wide(L"_%04d%02d%02d.log", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    if (file_name != current_file_ && !open_for_today(file_name)) return false;
    const std::string bytes = utf16le_bytes(line);
    return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() && std::fflush(file_) == 0;
}

bool simple_file_log::open_for_today(const std::wstring& file_name) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(wide_to_utf8(file_name).c_str(), "ab+");
    current_file_ = file_ ? file_name : std::wstring();
    return file_ != nullptr;
}

}  // namespace qel::kx::utility
