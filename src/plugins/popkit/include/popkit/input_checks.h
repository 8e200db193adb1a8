#pragma once

#include <string>
#include <vector>

namespace qel::popkit {

// A telephone number: an optional area code of three or four digits with a hyphen, then seven or
// eight digits (both parts optional, so the empty text passes); else a mobile number, plain or
// grouped with hyphens.
bool check_phone(const std::wstring& text);
// `text` without blanks, tabs and line ends at both ends.
std::wstring trim_blanks(const std::wstring& text);
// A mobile number: 1 followed by ten digits.
bool check_mobile(const std::wstring& text);

// The birthday chooser's rules: the years offered in a year `now_year` (now-120 to now-10,
// ascending) and the days of a month (1-12) of a year.
std::vector<int> birthday_years(int now_year);
int days_in_month(int year, int month);

}  // namespace qel::popkit
