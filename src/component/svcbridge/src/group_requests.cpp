/*
 * Trims spaces and logs operations that found no tribe manager.
 */
#include "svcbridge/group_requests.h"

#include "interface/log_interface.h"

namespace qel::pub::group_requests {

std::wstring TrimSpaces(const std::wstring& text) {
    const auto first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) return {};
    // For L"  a b " first is 2 and the last is 4, so 3 characters remain: "a b".
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

void LogNoTribeManager(const wchar_t* operation) {
    QEL_LOG_ERROR(L"ParloGroupImpl::%ls(): no tribe manager, nothing requested", operation);
}

}  // namespace qel::pub::group_requests
