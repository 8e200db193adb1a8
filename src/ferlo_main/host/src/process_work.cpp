#include "ferlo_host/process_work.h"

#include <cstring>
#include <cwctype>
#include <utility>

#include "framework/text.h"
#include "uilib/process_windows.h"

namespace ferlo {

process_work_data make_process_work(int32_t command, uint32_t sender, const std::wstring& text) {
    process_work_data record;
    record.command = command;
    record.sender = sender;
    std::u16string units = qel::kx::utility::wide_to_utf16(text);
    constexpr std::size_t longest = std::size(record.text) - 1;
    if (units.size() > longest) {
        units.resize(longest);
        if (units.back() >= 0xD800 && units.back() <= 0xDBFF) units.pop_back();
    }
    std::memcpy(record.text, units.data(), units.size() * sizeof(char16_t));
    return record;
}

std::wstring process_work_text(const process_work_data& record) {
    std::size_t length = 0;
    while (length < std::size(record.text) && record.text[length] != 0) ++length;
    return qel::kx::utility::utf16_to_wide(std::u16string(record.text, length));
}

std::optional<process_work_data> read_process_work(const UiLib::COPYDATASTRUCT* data) {
    if (!data || !data->lpData || data->cbData != sizeof(process_work_data)) return std::nullopt;
    process_work_data record;
    std::memcpy(&record, data->lpData, sizeof record);
    return record;
}

std::optional<process_work_data> command_from_argument(const std::wstring& argument) {
    std::wstring text = argument;
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    static const std::wstring prefix = L"ferlo:";
    for (std::size_t at = text.find(prefix); at != std::wstring::npos; at = text.find(prefix, at)) {
        text.erase(at, prefix.size());
    }
    static const std::pair<const wchar_t*, int32_t> words[] = {
        {L"chat", command_chat},
        {L"call", command_call},
        {L"add_buddy", command_add_buddy},
        {L"videocall", command_videocall},
        {L"openwin4video", command_open_video_meeting},
    };
    const std::wstring word = text.substr(0, text.find(L'?'));
    for (const auto& [name, command] : words) {
        if (word == name) return make_process_work(command, 0, text);
    }
    return std::nullopt;
}

}  // namespace ferlo
