#pragma once

#include "interface/popkit_interface.h"

// Every picker operation answers "nothing chosen" (false, 0, no control, `*out` untouched); a
// stand-in overrides the operations its test looks at.
class null_choose_user_panel : public qel::popkit::ichoose_user_panel {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    UiLib::CControlUI* create_choose_panel(qel::kx::istr2str_map*, int32_t, int32_t, int32_t, const wchar_t*,
                                           UiLib::VirtualWindowBase*) override {
        return nullptr;
    }
    bool choose_users(UiLib::HWND, qel::kx::istr2str_map*, int32_t, int32_t, int32_t, bool,
                      qel::kx::istr2str_map**, int32_t, bool) override {
        return false;
    }
    bool choose_tribe_users(UiLib::HWND, qel::kx::istr2str_map*, qel::kx::istr2str_map*, qel::kx::istr2str_map*,
                            int32_t, int32_t, bool, const wchar_t*, qel::kx::istr2str_map**) override {
        return false;
    }
    bool choose_single_users(UiLib::HWND, qel::kx::istr2str_map*, qel::kx::istr2str_map*, qel::kx::istr2str_map*,
                             int32_t, int32_t, bool, const wchar_t*, qel::kx::istr2str_map**) override {
        return false;
    }
    bool choose_depart_users(UiLib::HWND, qel::kx::istr2str_map*, qel::kx::istr2str_map*, qel::kx::istr2str_map*,
                             int32_t, int32_t, bool, int32_t, const wchar_t*, qel::kx::istr2str_map**) override {
        return false;
    }
    int32_t get_chosen_count() override { return 0; }
    void get_chosen_users(qel::kx::istr2str_map**) override {}
    uint32_t select_enterprise(UiLib::HWND, const std::list<uint32_t>*) override { return 0; }
    uint32_t select_enterprise_ex(UiLib::HWND, const std::list<uint32_t>*) override { return 0; }
    bool choose_share_link_users(UiLib::HWND, int32_t, qel::kx::istr2str_map**) override { return false; }
    bool choose_users_ex(UiLib::HWND, qel::kx::istr2str_map*, qel::kx::istr2str_map*, qel::kx::istr2str_map*,
                         int32_t, int32_t, int32_t, bool, qel::kx::istr2str_map**, qel::kx::ivec_uint32*,
                         bool) override {
        return false;
    }
};
