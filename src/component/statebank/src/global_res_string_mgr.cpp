#include "statebank/global_res_string_mgr.h"

#include <array>

namespace statebank {
namespace {

struct string_entry {
    int32_t id;
    const wchar_t* key;
    std::wstring text;
};

// Shared by every instance; written only before any caller runs.
std::array<string_entry, 17>& table() {
    static std::array<string_entry, 17> entries{{
        {0, L"IDS_GROUP_SYS", {}},
        {1, L"IDS_GROUP_SERVICE", {}},
        {2, L"IDS_STATUS_ONLINE", {}},
        {3, L"IDS_STATUS_HIDE", {}},
        {4, L"IDS_STATUS_BUSY", {}},
        {5, L"IDS_STATUS_AWAY", {}},
        {6, L"IDS_STATUS_OFFLINE", {}},
        {7, L"STR_FERLO_FILE_RECEIVED", {}},
        {8, L"IDS_CALL_ME", {}},
        {9, L"IDS_CALL_LINKMAN", {}},
        {10, L"IDS_CONNECTING", {}},
        {11, L"IDS_LINKMAN_BUSY", {}},
        {12, L"IDS_KEEP_CALLING", {}},
        {13, L"IDS_NEW_MESSAGE", {}},
        {14, L"IDS_LINKMAN_ONLINE", {}},
        {15, L"IDS_VIDEO_CALLIN", {}},
        {16, L"IDS_VIDEO_CONFERENCE_INVITE", {}},
    }};
    return entries;
}

}  // namespace

bool global_res_string_mgr::load(const wchar_t* language) {
    language_file_ = program_folder_ + L"language/" + (language ? language : L"") + L"/statebank_string.xml";
    return true;
}

const wchar_t* global_res_string_mgr::get_string(int32_t id) {
    for (const string_entry& entry : table())
        if (entry.id == id) return entry.text.c_str();
    return L"";
}

}  // namespace statebank
