/*
 * Turns the raw fields of a file record into what a row shows or stores: type codes, date and size
 * texts, and the name and target path of a received file. The functions share no state and don't
 * call one another; listitem_file_record uses the texts, the name and the target. An unmapped type
 * or a refused target comes back as an empty optional.
 */
#include "popkit/file_record_rules.h"

#include <cstdio>
#include <ctime>

#include "framework/received_names.h"

namespace qel::popkit {

std::optional<int32_t> stored_file_type(int32_t chat_type) {
    switch (chat_type) {
        case 0:
            return 0;
        case 2:
            return 1;
        case 3:
            return 2;
        case 4:
            return 4;
        default:
            return std::nullopt;
    }
}

std::optional<uint32_t> service_list_type(int32_t chat_type) {
    if (chat_type == 0 || chat_type == 4) return 1;
    if (chat_type == 3) return 2;
    return std::nullopt;
}

// Cuts trailing digits until ten or fewer remain, so a millisecond stamp such as 1700000000123
// loses three and becomes 1700000000. Smaller and negative values pass unchanged.
int64_t record_seconds(int64_t stamp) {
    while (stamp > 9'999'999'999LL) stamp /= 10;
    return stamp;
}

std::wstring record_date_text(int64_t seconds) {
    const std::time_t at = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&at, &local)) return L"";
    wchar_t text[32];
    return std::wcsftime(text, std::size(text), L"%Y-%m-%d %H:%M", &local) ? text : L"";
}

std::wstring record_size_text(int64_t bytes) {
    wchar_t text[32];
    // The shifted test is true for a negative count, which prints as bytes from its low 32 bits:
    // -1 gives "-1B". From 1024 up the divisor grows with the range, so 1536 gives "1.50KB".
    if (static_cast<int32_t>(static_cast<uint64_t>(bytes) >> 32) < 0 || bytes < 1024) {
        std::swprintf(text, std::size(text), L"%dB", static_cast<int32_t>(static_cast<uint32_t>(bytes)));
    } else if (bytes < 1048576) {
        std::swprintf(text, std::size(text), L"%.2fKB", static_cast<double>(static_cast<float>(bytes) / 1024));
    } else if (bytes < 1073741824) {
        std::swprintf(text, std::size(text), L"%.2fMB",
                      static_cast<double>(static_cast<float>(bytes) / 1024 / 1024));
    } else {
        std::swprintf(text, std::size(text), L"%.2fGB",
                      static_cast<double>(static_cast<float>(bytes) / 1024 / 1024 / 1024));
    }
    return text;
}

std::wstring record_file_name(const std::wstring& given) {
    return kx::utility::received_file_name(given);
}

std::optional<std::wstring> download_target(const std::wstring& folder, const std::wstring& file_name) {
    std::wstring target = kx::utility::received_file_target(folder, file_name, false);
    if (target.empty()) return std::nullopt;
    return target;
}

}  // namespace qel::popkit
