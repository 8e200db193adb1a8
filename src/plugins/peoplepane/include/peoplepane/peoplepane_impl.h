#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "interface/host_plugin_interfaces.h"
#include "interface/istr.h"

namespace qel::peoplepane {

// The plug-in's process-wide ipeoplepane: it holds no data and reaches the service through the
// bridge's group facade. release does nothing; the object lives until the plug-in's on_unregist.
class peoplepane_impl : public ipeoplepane {
public:
    void release() override {}
    const wchar_t* name() override { return interface_name; }
    bool query_interface(void**, const wchar_t*) override { return false; }

    uint32_t dissolve_tribe(const wchar_t* tribe_id) override;
    uint32_t exit_tribe(const wchar_t* tribe_id) override;
    uint32_t delete_tribe_member(const wchar_t* tribe_id, const wchar_t* user_id) override;
    uint32_t delete_tribe_members(const wchar_t* tribe_id, kx::ivec_str* user_ids) override;
    uint32_t add_tribe_members(const wchar_t* tribe_id, kx::ivec_str* user_ids) override;
    uint32_t set_tribe_member_subadmin(const wchar_t* tribe_id, const wchar_t* user_id) override;
    uint32_t cancel_tribe_member_subadmin(const wchar_t* tribe_id, const wchar_t* user_id) override;
    int32_t set_search_mode(int32_t mode) override;
    int32_t show_search_buddy(const wchar_t* text) override;
    int32_t show_search_tribe(const wchar_t* text) override;
    int32_t create_tribe(UiLib::HWND parent, kx::istr2str_map* preset, bool enterprise) override;
    int32_t select_enterprise(UiLib::HWND parent) override;
};

// The record "ient_data" gives: an integer and three texts, empty on creation. Reference
// counted: the caller's reference is its last.
class ent_data_impl : public ient_data {
public:
    const wchar_t* name() override { return interface_name; }
    bool query_interface(void**, const wchar_t*) override { return false; }

    int32_t value = 0;
    kx::istr* text_1 = &texts_[0];
    kx::istr* text_2 = &texts_[1];
    kx::istr* text_3 = &texts_[2];

private:
    kx::str_impl texts_[3];
};

// A new tribe's name: the own name (its id when empty), then "," and the names of up to three
// other chosen users in order, cut to 20 characters.
std::wstring compose_tribe_name(std::wstring own_name, uint32_t own_id,
                                const std::vector<std::pair<std::wstring, std::wstring>>& chosen);

}  // namespace qel::peoplepane
