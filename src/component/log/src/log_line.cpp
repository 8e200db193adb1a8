#include "log/log_line.h"

#include <algorithm>
#include <chrono>
#include <cwchar>

#include "winport/clock.h"

namespace qel::kx {
namespace {

constexpr size_t prefix_capacity = 511;
constexpr size_t file_name_capacity = 519;

template <class... Args>
std::wstring formatted(size_t capacity, const wchar_t* format, Args... args) {
    std::wstring text(capacity + 1, L'\0');
    const int n = std::swprintf(text.data(), text.size(), format, args...);
    if (n < 0 || static_cast<size_t>(n) > capacity) return {};
    text.resize(static_cast<size_t>(n));
    return text;
}

}  // namespace

local_moment local_now() {
    const auto now = winport::clock().wall_now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    local_moment moment;
    localtime_r(&seconds, &moment.tm);
    const auto since_second = now - std::chrono::system_clock::from_time_t(seconds);
    moment.millisecond = static_cast<int>(std::clamp<long long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since_second).count(), 0, 999));
    return moment;
}

const wchar_t* category_name(int32_t level) {
    switch (static_cast<uint32_t>(level) & 0xFFFFFF00u) {
        case 256:
            return L"QEL_BUG  ";
        case 512:
            return L"QEL_ERROR";
        case 1024:
            return L"QEL_DEBUG";
        case 2048:
            return L"QEL_DUMP ";
        case 4096:
            return L"QEL_TRACE";
        default:
            return L"QEL_UNKNOW";
    }
}

const wchar_t* severity_name(int32_t level) {
    switch (level & 0xFF) {
        case 1:
            return L"QEL_LM_CRASH";
        case 2:
            return L"QEL_LM_BUG  ";
        case 9:
            return L"QEL_LM_EMERG";
        case 10:
            return L"QEL_LM_ALERT";
        case 11:
            return L"QEL_LM_CRIT ";
        case 12:
            return L"QEL_LM_ERROR";
        case 13:
            return L"QEL_LM_WARN ";
        case 14:
            return L"QEL_LM_NOTICE";
        case 15:
            return L"QEL_LM_INFO ";
        case 16:
            return L"QEL_LM_DEBUG";
        case 17:
            return L"QEL_LM_TRACE";
        default:
            return L"QEL_LM_UNKNOW";
    }
}

int32_t format_flags_of(const wchar_t* format) {
    if (!format) return 0;
    static constexpr struct {
        const wchar_t* letters;
        int32_t flag;
    } letters[] = {{L"-l", format_level},
                   {L"-t", format_time},
                   {L"-i", format_info},
                   {L"-p", format_thread_id},
                   {L"-f", format_source_file}};
    int32_t flags = 0;
    for (const auto& entry : letters) {
        if (std::wcsstr(format, entry.letters)) flags |= entry.flag;
    }
    return flags;
}

std::wstring line_prefix(const log_config& config, int32_t level, const local_moment& now, long thread_id) {
    std::wstring prefix;
    // Appends one part; false when it does not fit, which also leaves out the parts after it.
    const auto append = [&prefix](const std::wstring& part) {
        if (part.empty() || prefix.size() + part.size() > prefix_capacity) return false;
        prefix += part;
        return true;
    };
    const int32_t flags = config.format_flags;
    if ((flags & format_level) &&
        !append(formatted(prefix_capacity, L"<%ls|%ls>", category_name(level), severity_name(level))))
        return prefix;
    if ((flags & format_time) &&
        !append(formatted(prefix_capacity, L"<%02d-%02d %02d:%02d:%02d.%03d>", now.tm.tm_mon + 1,
                          now.tm.tm_mday, now.tm.tm_hour, now.tm.tm_min, now.tm.tm_sec, now.millisecond)))
        return prefix;
    if ((flags & format_info) && !append(formatted(prefix_capacity, L"<%ls>", config.pre_log_info.c_str())))
        return prefix;
    if (flags & format_thread_id) append(formatted(prefix_capacity, L"<#%ld>", thread_id));
    return prefix;
}

std::wstring log_file_name(const log_config& config, const local_moment& first_open) {
    const std::tm& t = first_open.tm;
    const int year = t.tm_year + 1900, month = t.tm_mon + 1;
    const wchar_t* folder = config.folder.c_str();
    const wchar_t* prefix = config.prefix_fn.c_str();
    switch (config.rule) {
        case 0:
            return formatted(file_name_capacity, L"%ls%ls%04d%02d%02d.log", folder, prefix, year, month,
                             t.tm_mday);
        case 1:
            return formatted(file_name_capacity, L"%ls%ls%04d%02d.log", folder, prefix, year, month);
        case 2:
            return formatted(file_name_capacity, L"%ls%ls%04d.log", folder, prefix, year);
        case 4:
            return formatted(file_name_capacity, L"%ls%ls_%04d-%02d-%02d %02d.%02d.%02d.log", folder, prefix,
                             year, month, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
        case 5:
            return formatted(file_name_capacity, L"%ls%ls_%04d-%02d-%02d %02d.%02d.log", folder, prefix, year,
                             month, t.tm_mday, t.tm_hour, t.tm_min);
        case 6:
            return formatted(file_name_capacity, L"%ls%ls_%04d-%02d-%02d %02d.log", folder, prefix, year,
                             month, t.tm_mday, t.tm_hour);
        default:
            return formatted(file_name_capacity, L"%ls%ls_%04d-%02d-%02d %02d.%02d.%02d.%03d.log", folder,
                             prefix, year, month, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                             first_open.millisecond);
    }
}

}  // namespace qel::kx
