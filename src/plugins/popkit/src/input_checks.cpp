/*
 * Checks and prepares typed input: phone patterns, trimming of blanks, and the years and days that
 * the date popup offers. The functions are independent and keep nothing but their compiled
 * patterns and the month table.
 */
#include "popkit/input_checks.h"

#include <regex>

namespace qel::popkit {

// Accepts a landline or a mobile number. Both parts of the landline pattern are optional, so empty
// text passes too, and a caller that requires a number must test for that itself.
bool check_phone(const std::wstring& text) {
    static const std::wregex telephone(LR"((\d{3}-|\d{4}-)?(\d{8}|\d{7})?)");
    static const std::wregex mobile(
        LR"(^1((\d{10})|(\d{2}-\d{4}-\d{4})|(\d{2}-\d{3}-\d{5})|(\d{3}-\d{4}-\d{3})|(\d{2}-\d{5}-\d{3}))$)");
    return std::regex_match(text, telephone) || std::regex_match(text, mobile);
}

std::wstring trim_blanks(const std::wstring& text) {
    const auto first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

bool check_mobile(const std::wstring& text) {
    static const std::wregex mobile(LR"(^1\d{10}$)");
    return std::regex_match(text, mobile);
}

// Oldest first and both ends included: 2024 gives 1904 to 2014, 111 entries.
std::vector<int> birthday_years(int now_year) {
    std::vector<int> years;
    for (int year = now_year - 120; year <= now_year - 10; ++year) years.push_back(year);
    return years;
}

int days_in_month(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    // Leap years by the Gregorian rule: 2000 has 29 days in February, 1900 has 28.
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
    return days[month - 1];
}

}  // namespace qel::popkit
