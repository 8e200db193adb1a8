#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace UiLib {
struct COPYDATASTRUCT;
}

namespace ferlo {

// The fixed record the running client takes orders in, from its command line and from other
// processes (WM_COPYDATA to a window of class "ferlo_main"). Little-endian, packed, 2060 bytes:
// programs outside this system build it too.
#pragma pack(push, 1)
struct process_work_data {
    int32_t command = 0;
    // The sender window's handle (0 for records made from the command line); answers go to it.
    uint32_t sender = 0;
    int32_t parameter = -1;
    // UTF-16, at most 1023 units and a terminating zero; the rest has no meaning.
    char16_t text[1024] = {};
};
#pragma pack(pop)
static_assert(sizeof(process_work_data) == 2060);

enum process_command : int32_t {
    command_chat = 3,
    command_call = 4,
    command_add_buddy = 5,
    command_account = 6,
    command_videocall = 7,
    command_open_video_meeting = 8,
    command_show_update = 9,
    command_leave = 10,
    command_register_hotkeys = 11,
    command_share_link = 12,
};

// A record with the text cut to 1023 UTF-16 units (never inside a surrogate pair).
process_work_data make_process_work(int32_t command, uint32_t sender, const std::wstring& text);
// The text up to its first zero (all 1024 units when there is none).
std::wstring process_work_text(const process_work_data& record);

// The record a WM_COPYDATA carries; nothing when its data is missing or not exactly 2060 bytes.
std::optional<process_work_data> read_process_work(const UiLib::COPYDATASTRUCT* data);

// A command-line argument as a record: the whole text lower-cased (ASCII), every "ferlo:"
// removed, the word before the first "?" mapped ("chat" 3, "call" 4, "add_buddy" 5, "videocall" 7,
// "openwin4video" 8); nothing for any other word.
std::optional<process_work_data> command_from_argument(const std::wstring& argument);

}  // namespace ferlo
