#include "number_helpers.h"

#include <ctime>
#include <cwchar>
#include <regex>

#include "framework/text.h"
#include "interface/directory_interface.h"
#include "interface/statebank_wrapper.h"
#include "winport/clock.h"

namespace qel::callpad {
namespace {

// The classes in the order they are tried; the account-number pattern comes last and inverts.
struct number_class {
    int value;
    const wchar_t* pattern;
};
constexpr number_class number_classes[] = {
    {1, L"^1[1-9]\\d{9}$"},
    {2, L"^01[1-9]\\d{9}$"},
    {3, L"^0[12]\\d*|^0[3-9]\\d*|^008\\d*"},
    {4, L"^[2-9]\\d{2}$|^[1-9]\\d{3}$|^[2-9]\\d{4}$"},
    {6, L"^1\\d{2}$|^1\\d{4}$"},
    {7, L"^0[12]\\d1\\d{2}$|^0[12]\\d1\\d{4}$|^0[3-9]{3}1\\d{2}$|^0[3-9]{3}1\\d{4}$"},
    {8, L"^9\\d{5}$|^9\\d{6}$|^[48]00\\d{7}$"},
};

bool whole_match(const std::wstring& text, const wchar_t* pattern) {
    return std::regex_match(text, std::wregex(pattern, std::regex::ECMAScript));
}

std::tm local_time(int64_t seconds) {
    const std::time_t value = static_cast<std::time_t>(seconds);
    std::tm out{};
    localtime_r(&value, &out);
    return out;
}

// The same for every time of one calendar day.
int64_t day_number(const std::tm& day) {
    return int64_t(day.tm_year) * 366 + day.tm_yday;
}

// printf's "%0<width>lld" without its format parsing: a time text is made for every row bound.
void append_padded(std::wstring& out, int64_t value, int width) {
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (value < 0) {
        out += L'-';
        --width;
    }
    wchar_t digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    for (int i = count; i < width; ++i) out += L'0';
    while (count) out += digits[--count];
}

// Two-digit fields joined by `separator`, as "%02d<separator>%02d".
std::wstring two_fields(int64_t a, wchar_t separator, int64_t b) {
    std::wstring text;
    append_padded(text, a, 2);
    text += separator;
    append_padded(text, b, 2);
    return text;
}

std::wstring text_of(kx::istr* text) {
    return text && text->c_str() ? text->c_str() : L"";
}

}  // namespace

int64_t now_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(winport::clock().wall_now().time_since_epoch()).count();
}

void normalise_number(std::wstring& text) {
    std::wstring kept;
    for (const wchar_t c : text)
        if (c != L'-' && c != L'.' && c != L' ') kept += c;
    if (!kept.empty() && kept[0] == L'+') {
        std::wstring replaced;
        for (const wchar_t c : kept) replaced += c == L'+' ? std::wstring(L"00") : std::wstring(1, c);
        kept = replaced;
    }
    text = kept;
}

bool is_digits_only(const std::wstring& text) {
    return text.find_first_not_of(L"0123456789") == std::wstring::npos;
}

int classify_number(const std::wstring& text) {
    for (const number_class& entry : number_classes)
        if (whole_match(text, entry.pattern)) return entry.value;
    return whole_match(text, L"^[1-9]\\d{7}$") ? 0 : 9;
}

bool matches_caller_id(const wchar_t* text, const std::wstring& caller_ids) {
    if (!text || !*text) return false;
    const std::wstring wanted(text);
    if (caller_ids == wanted) return true;
    size_t start = 0;
    while (start <= caller_ids.size()) {
        const size_t comma = caller_ids.find(L',', start);
        const size_t end = comma == std::wstring::npos ? caller_ids.size() : comma;
        if (caller_ids.compare(start, end - start, wanted) == 0 && end - start == wanted.size()) return true;
        if (comma == std::wstring::npos) break;
        start = comma + 1;
    }
    return false;
}

bool is_conference_number(const wchar_t* text, const kx::statebank_wrapper& globals) {
    if (!text || !*text) return false;
    return matches_caller_id(text, globals.web_srv_ini_op.get_ent_url_config(L"qel_audioconference_caller_id", L""));
}

std::wstring format_duration(int64_t seconds, bool force_hours) {
    const int64_t hours = seconds / 3600;
    const int64_t rest = seconds - 3600 * hours;
    const int64_t minutes = rest / 60;
    const int64_t secs = rest - 60 * minutes;
    if (!force_hours && hours <= 0) return two_fields(minutes, L':', secs);
    std::wstring text;
    append_padded(text, hours, 2);
    text += L':';
    return text + two_fields(minutes, L':', secs);
}

std::wstring format_call_time(int64_t time, int mode, const language_lookup& language) {
    if (mode < 0 || mode > 2) return {};
    const std::tm then = local_time(time);
    const auto time_of_day = [&] { return two_fields(then.tm_hour, L':', then.tm_min); };
    if (mode == 2) return time_of_day();
    const std::tm now = local_time(now_seconds());
    const auto text = [&](const wchar_t* key) { return language ? language(L"callpad", key) : std::wstring(); };
    if (then.tm_year < now.tm_year) {
        std::wstring date;
        append_padded(date, int64_t{then.tm_year} + 1900, 4);
        date += L'-';
        return date + two_fields(then.tm_mon + 1, L'-', then.tm_mday);
    }
    const int days_before = now.tm_yday - then.tm_yday;
    if (days_before == 1) return text(L"yesterday");
    if (days_before == 2) return text(L"before_yesterday");
    if (days_before <= 0) return mode == 1 ? text(L"today") : time_of_day();
    return two_fields(then.tm_mon + 1, L'-', then.tm_mday);
}

int64_t local_day(int64_t seconds) {
    return day_number(local_time(seconds));
}

bool is_same_day(int64_t a, int64_t b) {
    return local_day(a) == local_day(b);
}

local_day_span local_day_around(int64_t seconds) {
    const std::tm at = local_time(seconds);
    const int64_t day = day_number(at);
    const auto midnight = [&](int days_later) {
        std::tm then{};
        then.tm_year = at.tm_year;
        then.tm_mon = at.tm_mon;
        then.tm_mday = at.tm_mday + days_later;
        then.tm_isdst = -1;
        return int64_t(std::mktime(&then));
    };
    const local_day_span span{day, midnight(0), midnight(1)};
    // On a day the clock changes, its date may go back across midnight, and mktime may name a
    // midnight of the day before or after: such a day holds the time alone.
    const std::tm first = local_time(span.start), last = local_time(span.end - 1);
    if (!span.holds(seconds) || first.tm_gmtoff != last.tm_gmtoff || day_number(first) != day ||
        day_number(last) != day)
        return {day, seconds, seconds + 1};
    return span;
}

bool find_user_by_phone(const kx::statebank_wrapper& globals, const std::wstring& number, std::wstring& user_id,
                        std::wstring& name) {
    // An empty number would match every user and employee without that telephone.
    if (number.empty()) return false;
    if (auto* users = globals.user_lst_mgr.get()) {
        glb::iuser_info* found = nullptr;
        if (users->has_user_number(number.c_str(), &found) && found) {
            user_id = std::to_wstring(found->user_id);
            name = text_of(found->nickname);
            found->release();
            return true;
        }
    }
    auto* directory = globals.enterprise_mgr.get();
    if (!directory) return false;
    const uint32_t as_id = static_cast<uint32_t>(std::wcstol(number.c_str(), nullptr, 10));
    directory->lock();
    kx::interface_lock guard(directory);
    kx::ivec_uint32* ids = nullptr;
    directory->get_ent_ids(&ids);
    bool found = false;
    const std::vector<uint32_t> enterprise_ids = ids && ids->data() ? *ids->data() : std::vector<uint32_t>();
    for (size_t i = 0; !found && i < enterprise_ids.size(); ++i) {
        glb::ienterprise_info* enterprise = directory->get_ent(enterprise_ids[i], false);
        glb::iemployee_info_map* employees = enterprise ? enterprise->get_employee_map() : nullptr;
        if (!employees) continue;
        for (employees->move_first(); !found && !employees->is_end(); employees->move_next()) {
            glb::iemployee_info* employee = employees->value();
            if (!employee) continue;
            const bool matches = (as_id != 0 && uint32_t(employee->get_user_id()) == as_id) ||
                                 text_of(employee->get_tel_office()) == number ||
                                 text_of(employee->get_tel_fix()) == number || text_of(employee->get_mobile()) == number;
            if (!matches) continue;
            user_id = std::to_wstring(employee->get_user_id());
            name = text_of(employee->get_real_name());
            found = true;
        }
    }
    if (ids) ids->release();
    return found;
}

bool find_peer(const kx::statebank_wrapper& globals, const std::wstring& number, std::wstring& user_id,
               std::wstring& name) {
    if (classify_number(number) != 0) return find_user_by_phone(globals, number, user_id, name);
    auto* persons = globals.person_mgr.get();
    glb::iperson_info* person = nullptr;
    if (!persons || !persons->get_person_info(number.c_str(), &person) || !person) return false;
    user_id = text_of(person->user_id);
    name = text_of(person->show_name).empty() ? text_of(person->nickname) : text_of(person->show_name);
    person->release();
    return true;
}

bool is_known_person(const kx::statebank_wrapper& globals, const std::wstring& user_id) {
    auto* persons = globals.person_mgr.get();
    glb::iperson_info* person = nullptr;
    if (user_id.empty() || !persons || !persons->get_person_info(user_id.c_str(), &person) || !person) return false;
    person->release();
    return true;
}

std::wstring get_avatar_path(const kx::statebank_wrapper& globals, const std::wstring& user_id) {
    auto* persons = globals.person_mgr.get();
    auto* common = globals.common_data_mgr.get();
    glb::iperson_info* person = nullptr;
    if (!persons || !common || !persons->get_person_info(user_id.c_str(), &person) || !person) return {};
    kx::istr* path = nullptr;
    common->get_user_face_path(user_id.c_str(), text_of(person->face_url).c_str(), person->sex, &path);
    person->release();
    std::wstring out = text_of(path);
    if (path) path->release();
    return out;
}

}  // namespace qel::callpad
