#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ferlo {

class main_object;

// What the host core reads of the global data through the main object's binding. Before the
// binding exists (or without the global-data component) every answer is "nothing".

// The signed-in user's numeric id and its two text identifiers.
struct signed_in_user {
    int32_t number = 0;
    std::wstring first_id;
    std::wstring second_id;
};

// True when the binding exists and holds its user manager.
bool global_data_bound(const main_object& main);
// The signed-in user's presence (4 offline, below 4 online), when the binding can tell it.
std::optional<int32_t> my_presence(const main_object& main);
// The network watcher's interval: "nic_net_detect_sec" of the global data, never below 5.
int32_t net_detect_seconds(const main_object& main);
signed_in_user read_signed_in_user(const main_object& main);
// A face file as the global data names it, made absolute: the default faces ("sys_face/...") are
// named from the data folder.
std::wstring absolute_face_path(main_object& main, std::wstring path);
// The global data's value of a web-configuration key, empty when unknown.
std::wstring web_config_value(const main_object& main, const wchar_t* key);

}  // namespace ferlo
