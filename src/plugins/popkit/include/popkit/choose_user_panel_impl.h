/*
 * Callers open member pickers through this class and read back what was picked. A modal operation
 * takes its input as arguments and answers through `out` or its return value within the one call.
 * The embedded picker works in two steps instead: `create_choose_panel` builds it, and a later
 * call on the same object reads the choice. `embedded_` is the only state kept between calls.
 */
#pragma once

#include <memory>

#include "interface/popkit_interface.h"

namespace qel::popkit {

class ChooseUserDlgBase;
class dlg_choose_user;

// The member-picker interface: a new object per request. Each modal operation builds a picker
// window around one picker variant; `create_choose_panel` embeds the generic picker into a
// caller's window, which the object keeps (and destroys with itself).
class choose_user_panel_impl : public ichoose_user_panel {
public:
    // The constructor and destructor need bodies where `dlg_choose_user` is complete: both may
    // destroy `embedded_`, and `std::unique_ptr` cannot delete an incomplete type, so defaulting
    // them in this header would break files that include it alone.
    choose_user_panel_impl();
    ~choose_user_panel_impl() override;

    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* name() override { return interface_name; }

    // The picker page takes a maximum of 0 or less as no maximum.
    UiLib::CControlUI* create_choose_panel(kx::istr2str_map* required, int32_t tabs, int32_t flags,
                                           int32_t max_count, const wchar_t* container,
                                           UiLib::VirtualWindowBase* host) override;
    bool choose_users(UiLib::HWND parent, kx::istr2str_map* required, int32_t tabs, int32_t flags,
                      int32_t max_count, bool include_required, kx::istr2str_map** out, int32_t enterprise_id,
                      bool multi_enterprise) override;
    bool choose_tribe_users(UiLib::HWND parent, kx::istr2str_map* selected, kx::istr2str_map* required,
                            kx::istr2str_map* disabled, int32_t flags, int32_t max_count, bool include_required,
                            const wchar_t* group_id, kx::istr2str_map** out) override;
    bool choose_single_users(UiLib::HWND parent, kx::istr2str_map* selected, kx::istr2str_map* required,
                             kx::istr2str_map* disabled, int32_t flags, int32_t max_count, bool include_required,
                             const wchar_t* user_id, kx::istr2str_map** out) override;
    bool choose_depart_users(UiLib::HWND parent, kx::istr2str_map* selected, kx::istr2str_map* required,
                             kx::istr2str_map* disabled, int32_t flags, int32_t max_count, bool include_required,
                             int32_t enterprise_id, const wchar_t* depart_id, kx::istr2str_map** out) override;
    int32_t get_chosen_count() override;
    // With no return value, this cannot pass on the false that the page's own `get_chosen_users`
    // answers, for example while a mobile entry is still being fetched.
    void get_chosen_users(kx::istr2str_map** out) override;
    uint32_t select_enterprise(UiLib::HWND parent, const std::list<uint32_t>* ent_ids) override;
    uint32_t select_enterprise_ex(UiLib::HWND parent, const std::list<uint32_t>* ent_ids) override;
    bool choose_share_link_users(UiLib::HWND parent, int32_t max_count, kx::istr2str_map** out) override;
    bool choose_users_ex(UiLib::HWND parent, kx::istr2str_map* selected, kx::istr2str_map* required,
                         kx::istr2str_map* disabled, int32_t tabs, int32_t flags, int32_t max_count,
                         bool include_required, kx::istr2str_map** out, kx::ivec_uint32* enterprise_ids,
                         bool multi_enterprise) override;

private:
    // Sole owner of the embedded window, which makes the object impossible to copy.
    std::unique_ptr<dlg_choose_user> embedded_;
};

}  // namespace qel::popkit
