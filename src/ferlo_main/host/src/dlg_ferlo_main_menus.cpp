// The items of the menus the main window opens (head, add and tray menus): one table from item
// name to action; a name not in it does nothing.
#include <map>
#include <string>

#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/find_plugin.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/module_ids.h"

namespace ferlo {
namespace {

// Runs call on the plug-in's interface if the module is found and does nothing otherwise. The
// holder lives until call returns, so call must not keep the reference it is given. Because call
// runs at once, the lambdas below may borrow local variables.
template <class Interface, class Call>
void with_plugin(const wchar_t* module, Call call) {
    if (auto found = find_plugin<Interface>(module)) call(*found.get());
}

// Last argument of create_tribe, and the one difference between the two tribe items below.
constexpr int32_t tribe_common = 0;
constexpr int32_t tribe_inner = 1;

}  // namespace

// Looks the item up by name and runs its action with this window. The null test has to come first,
// since a std::wstring must not be built from a null pointer.
void dlg_ferlo_main::OnMenuItemClick(UiLib::LPCTSTR name) {
    if (!name) return;
    using action = void (*)(dlg_ferlo_main&, const std::wstring&);
    // Built once, on the first call, and shared by later calls. The actions are plain function
    // pointers, so their lambdas cannot capture and get the window as an argument instead. The
    // presence items use presence_ without a test, so register_presence_events must have run
    // before a menu can be used. A new item needs just a new row with a name not yet in the table.
    static const std::map<std::wstring, action> actions{
        {L"menu_status_online", [](dlg_ferlo_main& w, const std::wstring&) { w.presence_->choose_online(); }},
        {L"menu_status_busy",
         [](dlg_ferlo_main& w, const std::wstring&) { w.presence_->choose(presence_busy); }},
        {L"menu_status_leave",
         [](dlg_ferlo_main& w, const std::wstring&) { w.presence_->choose(presence_away); }},
        {L"menu_status_hide",
         [](dlg_ferlo_main& w, const std::wstring&) { w.presence_->choose(presence_invisible); }},
        {L"menu_status_offline",
         [](dlg_ferlo_main& w, const std::wstring&) { w.presence_->choose_offline(); }},
        {L"menu_show_window", [](dlg_ferlo_main& w, const std::wstring&) { w.show_to_front(); }},
        {L"menu_modify_user", [](dlg_ferlo_main& w, const std::wstring&) { w.change_user(); }},
        {L"menu_exit_soft", [](dlg_ferlo_main& w, const std::wstring&) { w.exit_app(); }},
        {L"menu_head_per_info",
         [](dlg_ferlo_main& w, const std::wstring&) {
             // The card takes the user id as text. The string is a local that outlives the call,
             // so the lambda can pass its c_str().
             const std::wstring id = std::to_wstring(static_cast<int32_t>(w.user_id()));
             with_plugin<qel::popkit::dlg_info_card_interface>(
                 qel::kx::module_ids::popkit,
                 [&](qel::popkit::dlg_info_card_interface& card) { card.show_user_card(id.c_str(), 0); });
         }},
        {L"menu_head_modify",
         [](dlg_ferlo_main& w, const std::wstring&) {
             // Uses the same interface as the info card, but passes the window's handle in place
             // of a user id.
             with_plugin<qel::popkit::dlg_info_card_interface>(
                 qel::kx::module_ids::popkit,
                 [&](qel::popkit::dlg_info_card_interface& card) { card.show_head_edit(w.GetHWND()); });
         }},
        {L"menu_add_friend",
         [](dlg_ferlo_main&, const std::wstring&) {
             // Needs nothing from the window, so its parameter stays unnamed and the inner lambda
             // captures nothing.
             with_plugin<qel::peoplepane::ipeoplepane>(
                 qel::kx::module_ids::peoplepane,
                 [](qel::peoplepane::ipeoplepane& people) { people.set_search_mode(0); });
         }},
        {L"menu_create_tribe_common",
         [](dlg_ferlo_main& w, const std::wstring&) {
             with_plugin<qel::peoplepane::ipeoplepane>(
                 qel::kx::module_ids::peoplepane, [&](qel::peoplepane::ipeoplepane& people) {
                     // The window's handle goes along with the request; the null argument is the
                     // same for both kinds of tribe.
                     people.create_tribe(w.GetHWND(), nullptr, tribe_common);
                 });
         }},
        {L"menu_create_tribe_inner",
         [](dlg_ferlo_main& w, const std::wstring&) {
             with_plugin<qel::peoplepane::ipeoplepane>(
                 qel::kx::module_ids::peoplepane, [&](qel::peoplepane::ipeoplepane& people) {
                     people.create_tribe(w.GetHWND(), nullptr, tribe_inner);
                 });
         }},
        {L"menu_head_modify_pwd",
         [](dlg_ferlo_main& w, const std::wstring& item) { w.on_ent_menu_item(item); }},
        {L"menu_create_ent", [](dlg_ferlo_main& w, const std::wstring& item) { w.on_ent_menu_item(item); }},
        {L"menu_join_ent", [](dlg_ferlo_main& w, const std::wstring& item) { w.on_ent_menu_item(item); }},
        {L"menu_create_join_ent",
         [](dlg_ferlo_main& w, const std::wstring& item) { w.on_ent_menu_item(item); }},
        {L"menu_close_msg_sound",
         [](dlg_ferlo_main& w, const std::wstring& item) { w.toggle_setting(item); }},
        {L"menu_close_msg_alarm",
         [](dlg_ferlo_main& w, const std::wstring& item) { w.toggle_setting(item); }},
    };
    // The copy serves as the search key and is also passed to the action, because on_ent_menu_item
    // and toggle_setting serve several items and tell them apart by this name.
    const std::wstring item = name;
    // The iterator from the search is used for the call, so the table is searched once.
    if (const auto found = actions.find(item); found != actions.end()) found->second(*this, item);
}

}  // namespace ferlo
