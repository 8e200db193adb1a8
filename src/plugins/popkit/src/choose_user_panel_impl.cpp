#include "popkit/choose_user_panel_impl.h"

#include <cwchar>
#include <uilib/virtual_window.h>
#include <vector>

#include "interface/container_impl.h"
#include "interface/directory_interface.h"
#include "popkit/depart_choose_user_dlg.h"
#include "popkit/dlg_choose_user.h"
#include "popkit/dlg_choose_wrapper.h"
#include "popkit/enterprise_selector_dlg.h"
#include "popkit/plugin_services.h"
#include "popkit/tribe_choose_user_dlg.h"
#include "popkit/text_values.h"

namespace qel::popkit {

namespace {

// A new result map stored in `*out` (the caller's), made before the window opens; without an
// out pointer the map is the run's own.
class result_map {
public:
    explicit result_map(kx::istr2str_map** out) : map_(new kx::istr2str_map_impl), owned_(!out) {
        if (out) *out = map_;
    }
    ~result_map() {
        if (owned_) map_->release();
    }
    result_map(const result_map&) = delete;
    result_map& operator=(const result_map&) = delete;
    kx::istr2str_map* get() const { return map_; }

private:
    kx::istr2str_map* map_;
    bool owned_;
};

// Runs `picker` in a picker window over `parent`: true when the user confirmed.
bool run_picker(UiLib::HWND parent, std::shared_ptr<ChooseUserDlgBase> picker, kx::istr2str_map** out,
                bool to_front = false) {
    result_map result(out);
    dlg_choose_wrapper window;
    window.set_result(result.get());
    window.set_picker(std::move(picker));
    return window.run(parent, to_front) == dlg_choose_wrapper::result_ok;
}



std::list<uint32_t> list_of(const std::list<uint32_t>* ent_ids) {
    return ent_ids ? *ent_ids : std::list<uint32_t>();
}

}  // namespace

choose_user_panel_impl::choose_user_panel_impl() = default;

// The embedded picker leaves its host as it goes.
choose_user_panel_impl::~choose_user_panel_impl() = default;

bool choose_user_panel_impl::query_interface(void** out, const wchar_t* name) {
    if (!out || !name || std::wcscmp(name, interface_name) != 0) return false;
    add_ref();
    *out = static_cast<ichoose_user_panel*>(this);
    return true;
}

UiLib::CControlUI* choose_user_panel_impl::create_choose_panel(kx::istr2str_map* required, int32_t tabs,
                                                               int32_t flags, int32_t max_count,
                                                               const wchar_t* container,
                                                               UiLib::VirtualWindowBase* host) {
    // The earlier panel goes (it leaves its host), so a second call keeps one picker.
    embedded_.reset();
    if (!host || !container || !*container) return nullptr;
    auto picker = std::make_unique<dlg_choose_user>();
    picker->set_options_ex(required, tabs, flags, max_count, false, 0, true);
    UiLib::CControlUI* root = host->AddVirtualWindow(container, picker.get());
    if (root) embedded_ = std::move(picker);
    return root;
}

bool choose_user_panel_impl::choose_users(UiLib::HWND parent, kx::istr2str_map* required, int32_t tabs,
                                          int32_t flags, int32_t max_count, bool include_required,
                                          kx::istr2str_map** out, int32_t enterprise_id, bool multi_enterprise) {
    auto picker = std::make_shared<dlg_choose_user>();
    picker->set_options(tabs, flags, max_count, nullptr, required, nullptr, nullptr, multi_enterprise,
                        include_required);
    picker->set_ent_id(static_cast<uint32_t>(enterprise_id));
    return run_picker(parent, std::move(picker), out);
}

bool choose_user_panel_impl::choose_tribe_users(UiLib::HWND parent, kx::istr2str_map* selected,
                                                kx::istr2str_map* required, kx::istr2str_map* disabled,
                                                int32_t flags, int32_t max_count, bool include_required,
                                                const wchar_t* group_id, kx::istr2str_map** out) {
    auto picker = std::make_shared<TribeChooseUserDlg>();
    picker->set_options(ChooseUserDlgBase::kSourceTribe, flags, max_count, selected, required, disabled, nullptr,
                        true, include_required);
    picker->set_tribe(static_cast<int32_t>(decimal(group_id)));
    return run_picker(parent, std::move(picker), out);
}

bool choose_user_panel_impl::choose_single_users(UiLib::HWND parent, kx::istr2str_map* selected,
                                                 kx::istr2str_map* required, kx::istr2str_map* disabled,
                                                 int32_t flags, int32_t max_count, bool include_required,
                                                 const wchar_t* user_id, kx::istr2str_map** out) {
    constexpr int32_t single_user_tabs = 32;
    auto picker = std::make_shared<SingleChooseUserDlg>();
    picker->set_options(single_user_tabs, flags, max_count, selected, required, disabled, nullptr, true,
                        include_required);
    picker->set_user(user_id ? user_id : L"");
    return run_picker(parent, std::move(picker), out);
}

bool choose_user_panel_impl::choose_depart_users(UiLib::HWND parent, kx::istr2str_map* selected,
                                                 kx::istr2str_map* required, kx::istr2str_map* disabled,
                                                 int32_t flags, int32_t max_count, bool include_required,
                                                 int32_t enterprise_id, const wchar_t* depart_id,
                                                 kx::istr2str_map** out) {
    const std::vector<uint32_t> ents{static_cast<uint32_t>(enterprise_id)};
    auto picker = std::make_shared<DepartChooseUserDlg>();
    picker->set_options(ChooseUserDlgBase::kSourceEnt, flags, max_count, selected, required, disabled, &ents, true,
                        include_required);
    picker->set_department(depart_id ? depart_id : L"");
    return run_picker(parent, std::move(picker), out);
}

int32_t choose_user_panel_impl::get_chosen_count() {
    return embedded_ ? embedded_->get_chosen_count() : 0;
}

void choose_user_panel_impl::get_chosen_users(kx::istr2str_map** out) {
    if (!embedded_ || !out) return;
    *out = new kx::istr2str_map_impl;
    embedded_->get_chosen_users(*out);
}

uint32_t choose_user_panel_impl::select_enterprise(UiLib::HWND parent, const std::list<uint32_t>* ent_ids) {
    const std::vector<uint32_t> cached = cached_ent_ids();
    if (cached.empty()) return 0;
    if (cached.size() == 1) return cached.front();
    EnterpriseSelectorDlg selector;
    return selector.run(parent, list_of(ent_ids), 0);
}

uint32_t choose_user_panel_impl::select_enterprise_ex(UiLib::HWND parent, const std::list<uint32_t>* ent_ids) {
    const std::vector<uint32_t> cached = cached_ent_ids();
    glb::ienterprise_mgr* ents = directory_manager();
    if (cached.empty() || !ents) return 0;
    std::vector<uint32_t> managed;
    {
        lock();
        kx::interface_lock hold(this);
        ents->lock();
        kx::interface_lock hold_ents(ents);
        for (uint32_t id : cached)
            if (manages_enterprise(ents->get_ent(id, false))) managed.push_back(id);
    }
    if (managed.empty()) return 0;
    if (managed.size() == 1) return managed.front();
    EnterpriseSelectorDlg selector;
    return selector.run(parent, list_of(ent_ids), 1);
}

bool choose_user_panel_impl::choose_share_link_users(UiLib::HWND parent, int32_t max_count,
                                                     kx::istr2str_map** out) {
    constexpr int32_t share_link_tabs = 31;
    auto picker = std::make_shared<ShareLinkChooseUserDlg>();
    picker->set_options(share_link_tabs, ChooseUserDlgBase::kEntryUserId, max_count, nullptr, nullptr, nullptr,
                        nullptr, true, false);
    return run_picker(parent, std::move(picker), out, true);
}

bool choose_user_panel_impl::choose_users_ex(UiLib::HWND parent, kx::istr2str_map* selected,
                                             kx::istr2str_map* required, kx::istr2str_map* disabled, int32_t tabs,
                                             int32_t flags, int32_t max_count, bool include_required,
                                             kx::istr2str_map** out, kx::ivec_uint32* enterprise_ids,
                                             bool multi_enterprise) {
    const std::vector<uint32_t> ents = ids_of(enterprise_ids);
    auto picker = std::make_shared<dlg_choose_user>();
    picker->set_options(tabs, flags, max_count, selected, required, disabled, &ents, multi_enterprise,
                        include_required);
    return run_picker(parent, std::move(picker), out);
}

}  // namespace qel::popkit
