#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qel::kx {
class statebank_wrapper;
}

namespace qel::callpad {

// Texts of the language files by (group, key).
using language_lookup = std::function<std::wstring(const wchar_t* group, const wchar_t* key)>;

// Removes "-", "." and " "; a text starting with "+" then has every "+" replaced by "00".
void normalise_number(std::wstring& text);
// True when every character is a decimal digit (an empty text too).
bool is_digits_only(const std::wstring& text);
// The class of a dialled number, 0 to 9 (5 never): the first of the patterns that matches the
// whole text (docs/callpad.md); 0 is an account number, 9 anything else.
int classify_number(const std::wstring& text);
// Whether the text is one of the conference caller ids: the whole value, or one of its
// comma-separated entries (a part of an id is no conference number).
bool matches_caller_id(const wchar_t* text, const std::wstring& caller_ids);
// The same against the configured "qel_audioconference_caller_id".
bool is_conference_number(const wchar_t* text, const kx::statebank_wrapper& globals);
// Now on the process clock, in seconds since 1970: the times of calls.
int64_t now_seconds();
// "MM:SS", or "HH:MM:SS" when forced or an hour or more.
std::wstring format_duration(int64_t seconds, bool force_hours);
// A call's time against now (the process clock), in local time: mode 0 the list's style, 1 a
// day heading, 2 the time of day; any other mode an empty text.
std::wstring format_call_time(int64_t time, int mode, const language_lookup& language);
// The local calendar day of a time, as a number that is the same for every time of that day.
int64_t local_day(int64_t seconds);
// Both times on the same local calendar day.
bool is_same_day(int64_t a, int64_t b);
// The local day of a time (as `local_day` numbers it) and the times it holds, [start, end): a
// list of times in order converts one of each day, not each of them.
struct local_day_span {
    int64_t day = 0, start = 0, end = 0;
    bool holds(int64_t seconds) const { return seconds >= start && seconds < end; }
};
local_day_span local_day_around(int64_t seconds);
// The user behind a number: the known users first (user number, mobile, fixed telephone), then
// every employee of the cached enterprises (user id, office, fixed or mobile telephone).
bool find_user_by_phone(const kx::statebank_wrapper& globals, const std::wstring& number, std::wstring& user_id,
                        std::wstring& name);
// The peer of a dialled or calling number: an account number (class 0) by the person store,
// any other by `find_user_by_phone`.
bool find_peer(const kx::statebank_wrapper& globals, const std::wstring& number, std::wstring& user_id,
               std::wstring& name);
// Whether the person store knows a person with that user id.
bool is_known_person(const kx::statebank_wrapper& globals, const std::wstring& user_id);
// The avatar file of a user id, empty when the person store does not know the user.
std::wstring get_avatar_path(const kx::statebank_wrapper& globals, const std::wstring& user_id);

}  // namespace qel::callpad
