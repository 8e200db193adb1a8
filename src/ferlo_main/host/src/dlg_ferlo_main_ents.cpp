// The main window's enterprise selector ("cmb_ent" in the title bar, shown with the discovery
// tab), the "computer" button and the web pages opened from the title bar and the menus.
#include "ferlo_core/event_centers.h"
#include "ferlo_host/combo_ent_item.h"
#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/find_plugin.h"
#include "ferlo_host/global_data_view.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/web_srv_ini_op_helper.h"
#include "framework_ui/service_page.h"
#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/log_interface.h"
#include "interface/pub/enter_info_result.h"
#include "interface/statebank_wrapper.h"
#include "uilib/button.h"
#include "uilib/combo.h"
#include "uilib/picture.h"
#include "uilib/tab_layout.h"

namespace ferlo {

namespace {

namespace events = qel::kx::events;

// Null while the host has no state bank or the bank has no enterprise manager, so callers test the
// result before they use it.
qel::glb::ienterprise_mgr* enterprises() {
    qel::kx::statebank_wrapper* data = host().get_statebank_wrapper();
    return data ? data->enterprise_mgr.get() : nullptr;
}

// Copies the manager's ids into a plain vector, so callers can loop over them while ManageEnt or
// AddComboEnt lock the manager for one enterprise at a time. A null list gives an empty vector,
// which rebuild_ent_rows takes as "no enterprises".
std::vector<uint32_t> ent_ids(qel::glb::ienterprise_mgr& manager) {
    qel::kx::ivec_uint32* ids = nullptr;
    manager.get_ent_ids(&ids);
    std::vector<uint32_t> copied;
    if (!ids) return copied;
    for (ids->move_first(); !ids->is_end(); ids->move_next()) copied.push_back(ids->get());
    // Gives back the list received from get_ent_ids; ids must not be touched after this line.
    ids->release();
    return copied;
}

// Builds and initialises a new helper on each call, so nothing is cached here. show_computer and
// the organization menu items test the result with empty().
std::wstring web_url(const wchar_t* key) {
    web_srv_ini_op_helper helper;
    helper.init(&host());
    return helper.get_url(key, L"");
}

}  // namespace

// Looked up anew on each call. A missing control and a control of another type both end as null,
// because dynamic_cast passes null through, so callers need just one test.
UiLib::CComboUI* dlg_ferlo_main::ent_combo() const {
    return dynamic_cast<UiLib::CComboUI*>(control(L"cmb_ent"));
}

// Splits the enterprise events into three groups: those that change the selector's rows or names
// share OnEventUpdateComboEnt, which switches on the event id; a single removal has its own
// handler; and two events affect just the "computer" button.
void dlg_ferlo_main::register_ent_events() {
    UiLib::EventCenter& main = get_main_event_center();
    for (int32_t id : {events::EVT_GET_USER_ENTS_SUCCESS, events::EVT_GET_USER_ENTS_FAILED,
                       events::EVT_MASTER_ENT_CHANGED, events::EVT_GET_ENT_FULL_SUCCESS,
                       events::EVT_ENTS_REMOVED, events::WM_GLB_SVCBRIDGE_GET_ENT_INFO_SUCCESS})
        listen(main, static_cast<UiLib::UINT>(id),
               [this](UiLib::EventArgs& args) { OnEventUpdateComboEnt(args); });
    // wParam is the enterprise id itself here, while EVT_ENTS_REMOVED carries a pointer to a list
    // of ids, so the two events cannot share one branch.
    listen(main, events::EVT_ENT_REMOVED, [this](UiLib::EventArgs& args) {
        remove_combo_ent(static_cast<int>(args.wParam));
        show_computer();
    });
    // These events leave the rows alone but may change what the user manages, so the button's
    // visibility is worked out again.
    for (int32_t id : {events::EVT_GET_ENT_USER_INFO_RESULT, events::EVT_CREATE_ENT_SUCCESS})
        listen(main, static_cast<UiLib::UINT>(id), [this](UiLib::EventArgs&) { show_computer(); });
}

// Tells the user's role in an enterprise: 2 for its creator, otherwise the identity stored with
// the membership, and -1 when the manager, the enterprise or the membership cannot be found.
// Callers count 1 and 2 as managing.
int dlg_ferlo_main::ManageEnt(int ent_id) {
    qel::glb::ienterprise_mgr* manager = enterprises();
    if (!manager) return -1;
    // The explicit lock comes before the guard is built, and no return path below unlocks by hand.
    manager->lock();
    qel::kx::interface_lock guard(manager);
    qel::glb::ienterprise_info* ent = manager->get_ent(static_cast<uint32_t>(ent_id), false);
    if (!ent) {
        QEL_LOG(QEL_BUG | QEL_LM_ERROR, L"dlg_ferlo_main::ManageEnt get_ent failed, nEntId=%d!", ent_id);
        return -1;
    }
    const uint32_t me = user_id();
    // The creator is settled before the member lookup, so a creator gets 2 whatever identity the
    // member entry holds, or even without one.
    if (static_cast<uint32_t>(ent->get_user_create_number()) == me) return 2;
    qel::glb::iemployee_info* member = nullptr;
    // A lookup that reports success but leaves member null counts as a failure too, which keeps
    // the lines below from using a null pointer.
    if (!ent->get_member_info(me, &member, false) || !member) return -1;
    // The identity is copied out first, because member must not be used once it is released.
    const int identity = member->get_identity();
    member->release();
    return identity;
}

// Asks ManageEnt about each copied id. An enterprise that disappears after the copy yields -1 and
// is not counted. Results of 2, 0, 1 and -1 give a count of 2.
int dlg_ferlo_main::count_managed_ents() {
    qel::glb::ienterprise_mgr* manager = enterprises();
    if (!manager) return 0;
    int managed = 0;
    for (uint32_t id : ent_ids(*manager)) {
        const int value = ManageEnt(static_cast<int>(id));
        if (value == 1 || value == 2) ++managed;
    }
    return managed;
}

// The button opens the work page of a managed enterprise: without one, or without the page,
// nothing is behind it.
void dlg_ferlo_main::show_computer() {
    // The count comes first, so the address is not looked up when the user manages no enterprise.
    if (auto* computer = control(L"computer"))
        computer->SetVisible(count_managed_ents() > 0 && !web_url(L"pc_eos_url").empty());
}

// Inserts one row at its sorted place: the master enterprise on top, the others below it by
// ascending join time. With master A, then B joined at 10 and C at 30, a new D joined at 20 moves
// position to 1 after A, to 2 after B, and is fixed at 2 by C, giving A, B, D, C. It does not
// change the selection; callers see to that.
void dlg_ferlo_main::AddComboEnt(int ent_id) {
    qel::glb::ienterprise_mgr* manager = enterprises();
    UiLib::CComboUI* combo = ent_combo();
    if (!manager || !combo) return;
    manager->lock();
    qel::kx::interface_lock guard(manager);
    qel::glb::ienterprise_info* added = manager->get_ent(static_cast<uint32_t>(ent_id), false);
    if (!added) {
        QEL_LOG(QEL_BUG | QEL_LM_INFO, L"dlg_ferlo_main::AddComboEnt(): ent[%u] not exist",
                static_cast<uint32_t>(ent_id));
        return;
    }
    const int master = manager->get_master_ent();
    const auto joined = static_cast<uint32_t>(added->get_join_time());
    int position = 0;
    bool found = false;
    for (int i = 0; i < combo->GetCount(); ++i) {
        auto* row = dynamic_cast<ComboEntItem*>(combo->GetItemAt(i));
        if (!row) continue;
        // Meeting a row with this id ends the call with the combo untouched, so a listed row is
        // not moved either.
        if (row->GetEntId() == ent_id) return;
        // The master goes to the top without any comparison of join times, so the remaining rows
        // need not be visited.
        if (ent_id == master) {
            position = 0;
            break;
        }
        // The master row is stepped over without comparing times, so a newcomer that joined before
        // the master still lands below it.
        if (row->GetEntId() == master) {
            position = i + 1;
            continue;
        }
        // A listed enterprise the manager no longer knows counts as joined at 0, which puts a
        // newcomer with a later join time behind it.
        qel::glb::ienterprise_info* listed = manager->get_ent(static_cast<uint32_t>(row->GetEntId()), false);
        const uint32_t listed_joined = listed ? static_cast<uint32_t>(listed->get_join_time()) : 0;
        // On equal join times the newcomer goes in front of the listed row. The first row that is
        // not older fixes the position, and found keeps later rows from moving it.
        if (joined <= listed_joined) {
            if (!found) position = i;
            found = true;
        } else if (!found) {
            position = i + 1;
        }
    }
    // The new row is handed to the combo and no pointer to it is kept here. In an empty combo the
    // position is still 0.
    combo->AddAt(new ComboEntItem(ent_id, qel::kx::istr_text(added->get_full_name())), position);
}

// Refills the selector from the manager and selects the first row. Returns true when there were
// ids to fill it from. With none it goes back to title page 0 and the workdesk of enterprise 0,
// and the false result keeps fill_ent_combo from turning to page 1 afterwards.
bool dlg_ferlo_main::rebuild_ent_rows() {
    UiLib::CComboUI* combo = ent_combo();
    qel::glb::ienterprise_mgr* manager = enterprises();
    if (!combo) return false;
    // A missing manager is handled like an empty list, so both take the same fallback.
    const std::vector<uint32_t> ids = manager ? ent_ids(*manager) : std::vector<uint32_t>();
    if (ids.empty()) {
        select_title_page(0);
        load_workdesk(0);
        return false;
    }
    // The rows must go first: AddComboEnt leaves a listed enterprise where it stands, so a new
    // master would not reach the top otherwise.
    combo->RemoveAll();
    for (uint32_t id : ids) AddComboEnt(static_cast<int>(id));
    // AddComboEnt skips ids the manager cannot resolve, so the combo may still be empty even
    // though ids was not.
    if (combo->GetCount() > 0) combo->SelectItem(0);
    return true;
}

// The button is updated before the rows and regardless of them, since it depends on the manager's
// data and not on the combo.
void dlg_ferlo_main::fill_ent_combo() {
    show_computer();
    if (rebuild_ent_rows()) show_ent_title_with_discovery();
}

// Turns the title bar to page 1, but just while the discovery option is selected, so enterprise
// data arriving under another tab does not change the title. The check of the current page avoids
// selecting page 1 a second time.
void dlg_ferlo_main::show_ent_title_with_discovery() {
    auto* discovery = dynamic_cast<UiLib::COptionUI*>(control(L"discovery"));
    auto* title = dynamic_cast<UiLib::CTabLayoutUI*>(control(L"tab_title"));
    if (discovery && title && discovery->IsSelected() && title->GetCurSel() != 1) title->SelectItem(1);
}

// Changes the page without looking at the selected tab, which the fallback to page 0 needs.
// Without a "tab_title" layout nothing happens.
void dlg_ferlo_main::select_title_page(int page) {
    if (auto* title = dynamic_cast<UiLib::CTabLayoutUI*>(control(L"tab_title"))) title->SelectItem(page);
}

// Applies one enterprise event to the selector. The meaning of wParam depends on the id: an
// enterprise id for the two info events, a list pointer for EVT_ENTS_REMOVED, and unused for the
// rest.
void dlg_ferlo_main::OnEventUpdateComboEnt(UiLib::EventArgs& args) {
    UiLib::CComboUI* combo = ent_combo();
    switch (static_cast<int32_t>(args.id)) {
        case events::EVT_MASTER_ENT_CHANGED:
            rebuild_ent_rows();
            break;
        case events::EVT_ENTS_REMOVED:
            // The list is borrowed from the event and not released here. Its ids go through
            // remove_combo_ent one by one, so the selection is repaired after each removal.
            if (auto* ids = reinterpret_cast<qel::kx::ivec_uint32*>(args.wParam))
                for (ids->move_first(); !ids->is_end(); ids->move_next())
                    remove_combo_ent(static_cast<int>(ids->get()));
            break;
        case events::WM_GLB_SVCBRIDGE_GET_ENT_INFO_SUCCESS: {
            // The name sits two levels deep: spParam1 holds the event_param, and its shared1 holds
            // the fetched result. Both casts are unchecked, so the sender has to supply exactly
            // these types.
            const auto* payload = static_cast<const qel::kx::event_param*>(args.spParam1.get());
            const auto* fetched =
                payload ? static_cast<const parlo::service::result::EnterInfoResult*>(payload->shared1.get())
                        : nullptr;
            // Covers a missing payload as well as a payload with an empty shared1.
            if (!fetched) {
                QEL_LOG(
                    QEL_BUG | QEL_LM_INFO,
                    L"dlg_ferlo_main::OnEventUpdateComboEnt(): WM_GLB_SVCBRIDGE_GET_ENT_INFO_SUCCESS lpParam null");
                break;
            }
            rename_combo_ent(static_cast<int>(args.wParam), fetched->result.enterName);
            break;
        }
        case events::EVT_GET_USER_ENTS_SUCCESS:
            fill_ent_combo();
            break;
        case events::EVT_GET_USER_ENTS_FAILED:
            select_title_page(0);
            break;
        case events::EVT_GET_ENT_FULL_SUCCESS: {
            const int id = static_cast<int>(args.wParam);
            // Adding is harmless for an enterprise that the search finds in the list, so a
            // repeated event for it goes on to the button and the selection.
            AddComboEnt(id);
            const int value = ManageEnt(id);
            // Any other result leaves the button as it is: an enterprise the user does not manage
            // must not hide a button that another one justifies.
            if (value == 1 || value == 2)
                if (auto* computer = control(L"computer"))
                    computer->SetVisible(!web_url(L"pc_eos_url").empty());
            // Selects the first row when nothing is selected yet, for example after the first
            // enterprise arrives; an existing choice is kept.
            if (combo && combo->GetCount() > 0 && combo->GetCurSel() < 0) combo->SelectItem(0);
            show_ent_title_with_discovery();
            break;
        }
        default:
            break;
    }
}

// Renames the first row with this id. An id that is not listed changes nothing.
void dlg_ferlo_main::rename_combo_ent(int ent_id, const std::wstring& name) {
    UiLib::CComboUI* combo = ent_combo();
    if (!combo) return;
    for (int i = 0; i < combo->GetCount(); ++i) {
        auto* row = dynamic_cast<ComboEntItem*>(combo->GetItemAt(i));
        if (!row || row->GetEntId() != ent_id) continue;
        row->SetEntName(name);
        // The closed combo shows its own copy of the name, set by show_selected_name, so renaming
        // the row alone would leave the old text, tooltip and width in the title bar.
        if (combo->GetCurSel() == i) show_selected_name(*row);
        return;
    }
}

// Removes the first row with this id and then repairs the state: an emptied selector falls back to
// title page 0 and workdesk 0, and a lost selection moves to the first row. If another row was
// selected, the selection is not touched.
void dlg_ferlo_main::remove_combo_ent(int ent_id) {
    UiLib::CComboUI* combo = ent_combo();
    if (!combo) return;
    bool removed_selected = false;
    for (int i = 0; i < combo->GetCount(); ++i) {
        auto* row = dynamic_cast<ComboEntItem*>(combo->GetItemAt(i));
        if (!row || row->GetEntId() != ent_id) continue;
        // This has to be read before Remove, after which index i no longer stands for the removed
        // row.
        removed_selected = combo->GetCurSel() == i;
        combo->Remove(row);
        break;
    }
    if (combo->GetCount() == 0) {
        select_title_page(0);
        load_workdesk(0);
    } else if (removed_selected) {
        combo->SelectItem(0);
    }
}

// Copies the row's name into the closed combo and fits the width to it, up to the combo's maximum.
void dlg_ferlo_main::show_selected_name(ComboEntItem& row) {
    UiLib::CComboUI* combo = ent_combo();
    if (!combo) return;
    const std::wstring name = row.GetEntName();
    combo->SetText(name.c_str());
    combo->SetToolTip(name.c_str());
    // Measured after SetText, so the estimate belongs to the new name. Both sizes are turned into
    // logical units before they are compared: at 150 percent scaling an estimate of 180 and a
    // maximum of 240 become 120 and 160, and the width is set to 120.
    const int wanted = UiLib::CDpiAware::DeviceToLogical(combo->EstimateSize(UiLib::SIZE{0, 0}).cx);
    const int widest = UiLib::CDpiAware::DeviceToLogical(combo->GetMaxWidth());
    combo->SetFixedWidth(std::min(wanted, widest));
    combo->SetArrowOffset(UiLib::POINT{0, 8});
}

// Reacts to a choice in this combo and ignores other senders. Without an enterprise row behind the
// selection, neither the title nor the workdesk changes.
void dlg_ferlo_main::on_ent_combo_select(UiLib::TNotifyUI& msg) {
    UiLib::CComboUI* combo = ent_combo();
    if (!combo || msg.pSender != combo) return;
    auto* row = dynamic_cast<ComboEntItem*>(combo->GetItemAt(combo->GetCurSel()));
    if (!row) return;
    show_selected_name(*row);
    load_workdesk(row->GetEntId());
}

// Hands the enterprise to the discovery plug-in, and does nothing if that is not found. Callers
// pass 0 when no enterprise is left.
void dlg_ferlo_main::load_workdesk(int ent_id) {
    if (auto desk = find_plugin<qel::discovery::idiscovery_interface>(qel::kx::module_ids::discovery))
        desk->load_workdesk(ent_id);
}

// Returns true when the button name belongs here, even if no page could be opened, so the result
// tells who handled the click and not whether it succeeded.
bool dlg_ferlo_main::on_ent_click(const std::wstring& name) {
    if (name == L"computer") {
        auto people = find_plugin<qel::peoplepane::ipeoplepane>(qel::kx::module_ids::peoplepane);
        if (!people) return true;
        const int chosen = people->select_enterprise(GetHWND());
        // An id of 0 means there is no enterprise to open the page for, so the click ends with a
        // log entry.
        if (chosen == 0) {
            QEL_LOG(QEL_BUG | QEL_LM_ERROR, L"click computer enterId is 0!");
            return true;
        }
        open_browser_page(L"pc_eos_url", chosen);
        return true;
    }
    if (name == L"feedback") {
        // The feedback page belongs to no enterprise; -1 makes open_browser_page take its branch
        // without one.
        open_browser_page(L"pc_bug_feedback_v2_url", -1);
        return true;
    }
    return false;
}

// Looks up the address for key and lets open_service_page decide on the call that opens it. The
// callback borrows ent_id by reference, so it has to run before this method returns.
void dlg_ferlo_main::open_browser_page(const wchar_t* key, int ent_id) {
    qel::kx::utility::open_service_page(GetHWND(), key, web_url(key), [&](const std::wstring& url) {
        auto browser = find_plugin<qel::browser::browser_interface>(qel::kx::module_ids::browser);
        if (!browser) return;
        // Without an enterprise the browser gets -1 and a last argument of 0; with one it gets the
        // id and a last argument of 1.
        if (ent_id == -1)
            browser->open_url_ex(url.c_str(), 0, -1, nullptr, 0);
        else
            browser->open_url_ex(url.c_str(), 0, ent_id, nullptr, 1);
    });
}

// Returns true for the items it handles and false for the rest. OnMenuItemClick forwards four
// names here and ignores the result.
bool dlg_ferlo_main::on_ent_menu_item(const std::wstring& item) {
    if (item == L"menu_create_ent" || item == L"menu_create_join_ent") {
        OnMenuCreateEnt();
    } else if (item == L"menu_join_ent") {
        OnMenuJoinEnt();
    } else if (item == L"menu_head_modify_pwd") {
        qel::kx::utility::open_service_page(
            GetHWND(), L"pc_modify_pwd_url", web_url(L"pc_modify_pwd_url"), [&](const std::wstring& url) {
                auto browser =
                    find_plugin<qel::browser::simple_browser_interface>(qel::kx::module_ids::browser);
                if (browser) browser->show_url(GetHWND(), url.c_str(), 443, 362);
            });
    } else {
        return false;
    }
    return true;
}

// Opens the creation page in the home view, either its native form or the web page. Without the
// home view neither can be shown, so it is looked up first.
void dlg_ferlo_main::OnMenuCreateEnt() {
    auto home = find_plugin<qel::homeview::ihomeview_interface>(qel::kx::module_ids::homeview);
    if (!home) return;
    qel::kx::statebank_wrapper* data = host().get_statebank_wrapper();
    // A missing state bank or common data manager counts as "not native" and leads to the web
    // page.
    if (data && data->common_data_mgr && data->common_data_mgr->is_create_ent_page_native()) {
        home->show_create_ent();
        return;
    }
    const std::wstring url = web_url(L"pc_creat_organization_url");
    // An empty address is logged, but open_service_page is still called with it and the key.
    if (url.empty())
        QEL_LOG(QEL_BUG | QEL_LM_INFO,
                L"dlg_ferlo_main::OnMenuCreateEnt(): url[pc_creat_organization_url] empty");
    qel::kx::utility::open_service_page(GetHWND(), L"pc_creat_organization_url", url,
                                        [&](const std::wstring& page) { home->show_web_page(page.c_str()); });
}

// Works like OnMenuCreateEnt but has no native form, so it goes straight to the web page.
void dlg_ferlo_main::OnMenuJoinEnt() {
    auto home = find_plugin<qel::homeview::ihomeview_interface>(qel::kx::module_ids::homeview);
    if (!home) return;
    const std::wstring url = web_url(L"pc_join_organization_url");
    if (url.empty())
        QEL_LOG(QEL_BUG | QEL_LM_INFO,
                L"dlg_ferlo_main::OnMenuJoinEnt(): url[pc_join_organization_url] empty");
    qel::kx::utility::open_service_page(GetHWND(), L"pc_join_organization_url", url,
                                        [&](const std::wstring& page) { home->show_web_page(page.c_str()); });
}

}  // namespace ferlo
