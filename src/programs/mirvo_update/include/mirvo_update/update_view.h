#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mirvo_update {

// The window's events for the three ends of a run.
inline constexpr int kEvtUpdateSucc = 5002;
inline constexpr int kEvtUpdateFailed = 5003;
inline constexpr int kEvtUpdateExist = 5004;

// The language group of the updater's texts.
inline constexpr const wchar_t* kLanguageGroup = L"mirvo_update";

// The language key of the status label's text of statuses 0 to 4 ("status_<n>"); empty for the
// others (the label keeps its text).
std::wstring status_text_key(int32_t status);

// What one refresh of the window shows for a status and percent.
struct update_view {
    std::optional<std::wstring> status_key;    // the language key of a new status text
    std::optional<std::wstring> percent_text;  // "<percent>%"; with it the bar shows `percent`
    int32_t percent = 0;
    std::optional<int> event;  // a terminal status: the event to post (the timer stops)
};

update_view view_of(int32_t status, int32_t percent);

}  // namespace mirvo_update
