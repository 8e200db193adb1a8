// What the commands of a command button do: web pages with the page's members, chats, calls,
// meetings and the tribe card.
#include "homeview/command_actions.h"

#include <QString>
#include <QUrl>
#include <qel_browser/cef_browser_ui.h>
#include <qel_browser/script_call.h>
#include <optional>
#include <uilib/desktop_open.h>
#include <uilib/language.h>
#include <uilib/message_box.h>
#include <uilib/paint_manager.h>

#include "browser/cef_browser_ex_ui.h"
#include "homeview/command_base.h"
#include "homeview/command_button.h"
#include "homeview/map_to_json.h"
#include "homeview/plugin_services.h"
#include "interface/callpad_interface.h"
#include "interface/container_impl.h"
#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/info_card_interface.h"
#include "interface/ipemo_op.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/popkit_interface.h"
#include "interface/pub/iimgroup.h"
#include "interface/talkpane_interface.h"

namespace qel::homeview {

namespace {

namespace ids = kx::module_ids;
namespace ev = kx::events;

// Used as a limit twice: no picker opens once this many calls are active, and the picker is given
// it as the most people to choose.
constexpr int32_t max_active_calls = 3;
constexpr int32_t picker_mode = 7;

// One reference of a module's interface, given back when it goes.
template <class T>
struct held {
    T* ptr = nullptr;
    explicit held(T* found) : ptr(found) {}
    ~held() {
        if (ptr) ptr->release();
    }
    // A copy would release the same reference a second time.
    held(const held&) = delete;
    held& operator=(const held&) = delete;
    T* operator->() const { return ptr; }
    explicit operator bool() const { return ptr != nullptr; }
};

template <class T>
held<T> ask(const wchar_t* module_id, const wchar_t* name = T::interface_name) {
    kx::imain* host = services().host;
    void* found = nullptr;
    // T and name must belong together, since the found pointer is cast without a check. Without a
    // host or a successful query the result is empty, and callers have to test it before use. On
    // success held owns the reference and releases it at the end of the caller's scope.
    if (!host || !host->query_interface_ex(&found, module_id, name)) return held<T>(nullptr);
    return held<T>(static_cast<T*>(found));
}

kx::statebank_wrapper* data() {
    return services().global_data;
}

uint32_t master_enterprise() {
    glb::ienterprise_mgr* ents = data() ? data()->enterprise_mgr.get() : nullptr;
    return ents ? static_cast<uint32_t>(ents->get_master_ent()) : 0;
}

int32_t member_limit() {
    auto* common = data() ? data()->common_data_mgr.get() : nullptr;
    // The 200 applies while the global data is not available.
    return common ? common->get_business_tribe_member_limit() : 200;
}

// {signed-in user id: name}.
kx::istr2str_map* my_entry() {
    // The caller must release the map. The id is written as a signed number, so 3000000000 becomes
    // -1294967296.
    auto* me = new kx::istr2str_map_impl;
    me->insert(std::to_wstring(static_cast<int32_t>(my_user_id())).c_str(), my_user_name().c_str(), false);
    return me;
}

void add_person(kx::istr2str_map& members, const std::wstring& id) {
    glb::iperson_mgr* persons = data() ? data()->person_mgr.get() : nullptr;
    glb::iperson_info* person = nullptr;
    std::wstring name;
    if (persons && persons->find_person(id.c_str(), &person) && person) {
        // The name is the first that is not empty of shown name, nickname and the id itself, so a
        // person the directory does not know is still listed under the id.
        if (person->show_name && person->show_name->c_str()) name = person->show_name->c_str();
        if (name.empty() && person->nickname && person->nickname->c_str()) name = person->nickname->c_str();
        person->release();
    }
    members.insert(id.c_str(), (name.empty() ? id : name).c_str(), false);
}

void add_department(kx::istr2str_map& members, uint32_t ent_id, const std::wstring& depart_id) {
    glb::ienterprise_mgr* ents = data() ? data()->enterprise_mgr.get() : nullptr;
    if (!ents) return;
    // The lock stays held until the loop is done, because ent and the employees belong to the
    // directory and no reference of our own is taken. A return added between lock and unlock would
    // leave the manager locked.
    ents->lock();
    // A department over the limit adds nobody rather than a part of its people: with a limit of
    // 200, a department of 200 is added whole and one of 201 leaves the map as it was.
    if (glb::ienterprise_info* ent = ents->get_ent(ent_id, false);
        ent && ent->get_member_count_in_depart(depart_id.c_str(), false) <= member_limit()) {
        kx::ivec_uint32* users = nullptr;
        ent->get_dep_all_member_user_id_list(depart_id.c_str(), &users);
        if (users) {
            for (users->move_first(); !users->is_end(); users->move_next()) {
                glb::iemployee_info* employee = ent->get_employee(users->get(), false);
                kx::istr* name = employee ? employee->get_real_name() : nullptr;
                // An id without an employee record stays in the list with an empty name.
                members.insert(std::to_wstring(static_cast<int32_t>(users->get())).c_str(),
                               name && name->c_str() ? name->c_str() : L"", false);
            }
            users->release();
        }
    }
    ents->unlock();
}

void add_tribe(kx::istr2str_map& members, uint32_t tribe_id) {
    glb::itribe_mgr* tribes = data() ? data()->tribe_mgr.get() : nullptr;
    if (!tribes) return;
    tribes->lock();
    glb::itribe_info* tribe = tribes->find_tribe(tribe_id);
    // The limit works as for departments. The loop moves a cursor inside the tribe's own member
    // map, so it has to stay under the manager's lock.
    if (tribe && tribe->members && tribe->members->size() <= member_limit()) {
        for (tribe->members->move_first(); !tribe->members->is_end(); tribe->members->move_next()) {
            const uint32_t user = tribe->members->key();
            members.insert(std::to_wstring(user).c_str(), tribe->GetTribeMemberName(user, false).c_str(),
                           false);
        }
    }
    tribes->unlock();
}

// Calls the page's "clientCall" with the members (a JSON array) and the signed-in user's array.
void client_call(UiLib::CCefBrowserUI* page, const std::wstring& members_json) {
    if (!page) return;
    kx::istr2str_map* me = my_entry();
    std::wstring me_json;
    map_to_json(me, me_json);
    // The text is complete by now, so the map can go before the script runs.
    me->release();
    page->ExecuteJavaScript(UiLib::format_script_call_text(L"clientCall", members_json, me_json));
}

std::wstring members_json_of(kx::istr2str_map* members) {
    std::wstring json;
    map_to_json(members, json);
    return json;
}

uint32_t number_of(const std::wstring& id) {
    // Text without a leading number gives 0. wcstoul also takes a minus sign, so an id written as
    // a negative signed number comes back as its unsigned value.
    return static_cast<uint32_t>(std::wcstoul(id.c_str(), nullptr, 10));
}

UiLib::HWND paint_window(const UiLib::CControlUI* control) {
    return control && control->GetManager() ? control->GetManager()->GetPaintWindow() : nullptr;
}

// The picker over a department page's people: the whole enterprise for its root ("0"), else the
// department with its sub-departments. `required` and `disabled` are shown as chosen already.
bool choose_department_users(popkit::ichoose_user_panel& picker, UiLib::HWND parent, uint32_t ent_id,
                             const std::wstring& depart_id, kx::istr2str_map* required,
                             kx::istr2str_map* disabled, int32_t max_count, kx::istr2str_map** out) {
    constexpr int32_t enterprise_tab = 2;
    if (depart_id == L"0") {
        // The enterprise list is only needed during the call and is released whether or not
        // someone was chosen. The map in out is left to the caller, who tests it as well as the
        // result and releases it.
        auto* ents = new kx::ivec_uint32_impl;
        ents->push_back(ent_id);
        const bool chosen = picker.choose_users_ex(parent, nullptr, required, disabled, enterprise_tab, picker_mode,
                                                   max_count, false, out, ents, false);
        ents->release();
        return chosen;
    }
    return picker.choose_depart_users(parent, nullptr, required, disabled, picker_mode, max_count, 0, ent_id,
                                      depart_id.c_str(), out);
}

void show_box(const UiLib::CControlUI* control, const wchar_t* text_key) {
    UiLib::MessageBoxW::Show(paint_window(control),
                             UiLib::CLanguageUI::GetString(L"homeview", text_key).GetData(),
                             UiLib::CLanguageUI::GetString(L"homeview", L"msgbox_title").GetData(), 1, 2);
}

}  // namespace

std::wstring page_members_json(int32_t kind, const std::wstring& id, uint32_t ent_id) {
    kx::istr2str_map* members = new kx::istr2str_map_impl;
    // Only a department uses ent_id. An unknown kind is no error: it yields the text of an empty
    // map.
    switch (kind) {
        case command_user:
            add_person(*members, id);
            break;
        case command_department_kind:
            add_department(*members, ent_id, id);
            break;
        case command_tribe_kind:
            add_tribe(*members, number_of(id));
            break;
        default:
            break;
    }
    const std::wstring json = members_json_of(members);
    members->release();
    return json;
}

std::wstring configured_url(const std::wstring& key) {
    return data() ? data()->web_srv_ini_op.get_ent_url_config(key.c_str(), L"") : std::wstring();
}

std::wstring replace_enterprise_id(std::wstring url, uint32_t ent_id) {
    static const std::wstring marker = L"#ENTERID";
    const std::wstring value = std::to_wstring(ent_id);
    // The search resumes behind the inserted number. In "a=#ENTERID&b=#ENTERID" with 42, the
    // marker at 2 becomes "42" and the search goes on from 4, giving "a=42&b=42".
    for (size_t at = url.find(marker); at != std::wstring::npos; at = url.find(marker, at + value.size()))
        url.replace(at, marker.size(), value);
    return url;
}

std::wstring enterprise_page(const std::wstring& url, uint32_t ent_id) {
    if (url.find(L"#ENTERID") == std::wstring::npos) return url;
    std::wstring page = replace_enterprise_id(url, ent_id);
    // A # starts the fragment of an address, so a marker right behind the host is not part of the
    // host at first. Filling in 7 would turn host#ENTERID.tail into host7.tail, a different host,
    // and the result is then an empty string. A marker further back, in the path or the query,
    // leaves the host alone.
    if (QUrl(QString::fromStdWString(page)).host() != QUrl(QString::fromStdWString(url)).host()) {
        QEL_LOG_ERROR(L"CCommandButtonUI: the enterprise id would move the host of a page, nothing opens");
        return {};
    }
    return page;
}

uint32_t CCommandButtonUI::enterprise_for_url(bool own_first) const {
    command_base* owner = target();
    const uint32_t own = owner ? static_cast<uint32_t>(owner->get_param()) : 0;
    // With own_first set, only a department's own enterprise counts, and a user or tribe gets the
    // master enterprise even if its parameter is not 0. Without it, a non-zero parameter wins for
    // each kind. A user with parameter 7 thus gets the master enterprise in open_system_browser
    // and 7 in open_page.
    if (own_first && owner && owner->get_kind() != command_department_kind) return master_enterprise();
    if (own != 0) return own;
    return master_enterprise();
}

void CCommandButtonUI::open_url(const std::wstring& url, int32_t open_kind) {
    // The system browser gets just the address: the members, the open kind and the wait for tribe
    // data apply only to the other path.
    if (def_sys_browser_) {
        open_system_browser(url);
        return;
    }
    open_browser_and_call_client(url, add_member_ != 0, open_kind, true);
}

void CCommandButtonUI::open_system_browser(const std::wstring& url) {
    const std::wstring page = enterprise_page(url, enterprise_for_url(true));
    // An empty page made from a filled url means that enterprise_page refused it; a url that was
    // empty from the start is not caught here.
    if (page.empty() && !url.empty()) return;
    // The desktop opens the page as it shows pages: "def_open_max" has no say there.
    if (const std::wstring checked = UiLib::CheckedWebAddress(page); !checked.empty()) UiLib::OpenWithDesktop(checked);
}

void CCommandButtonUI::open_browser_and_call_client(const std::wstring& url, bool add_member,
                                                    int32_t open_kind, bool may_defer) {
    command_base* owner = target();
    if (!owner) return;
    if (owner->get_kind() == command_tribe_kind) {
        auto group = ask<pub::IImGroup>(ids::svcbridge);
        if (!group) {
            QEL_LOG_ERROR(L"CCommandButtonUI::open_browser_and_call_client query IImGroup failed!");
            return;
        }
        glb::itribe_mgr* tribes = data() ? data()->tribe_mgr.get() : nullptr;
        const uint32_t tribe_id = number_of(owner->get_id());
        bool cached = false;
        bool complete = false;
        if (tribes) {
            // Only the two flags are carried out of the lock; the tribe pointer is not used after
            // unlock.
            tribes->lock();
            glb::itribe_info* tribe = tribes->find_tribe(tribe_id);
            cached = tribe != nullptr;
            complete = tribe && tribe->get_full_flag();
            tribes->unlock();
        }
        // A tribe must be known and have its full member list before the page opens, even when no
        // members are to be handed over. Otherwise one request goes out, for the tribe itself or
        // for its members, and the opening is queued until on_group_members replays it. The replay
        // passes may_defer as false, so it opens with what is there instead of queuing again.
        if (may_defer && (!cached || !complete)) {
            if (!cached)
                group->GetGroupInfo(tribe_id, 1);
            else
                group->GetGroupMembers(tribe_id, 0);
            deferred_.push_back(std::make_shared<OpenBrowserInfo>(
                OpenBrowserInfo{url, static_cast<uint8_t>(add_member ? 1 : 0), open_kind}));
            return;
        }
    }
    UiLib::CCefBrowserUI* page = nullptr;
    // The page opens in either case; add_member decides only whether the members follow.
    if (!open_page(url, busi_id_, open_kind, &page) || !add_member) return;
    client_call(page, page_members_json(owner->get_kind(), owner->get_id(),
                                        static_cast<uint32_t>(owner->get_param())));
}

bool CCommandButtonUI::open_page(const std::wstring& url, int32_t busi_id, int32_t open_kind,
                                 UiLib::CCefBrowserUI** page) {
    command_base* owner = target();
    if (!owner) return false;
    const int32_t kind = owner->get_kind();
    if (kind != command_user && kind != command_department_kind && kind != command_tribe_kind) return false;
    const uint32_t ent_id = enterprise_for_url(false);
    const std::wstring address = enterprise_page(url, ent_id);
    if (address.empty() && !url.empty()) return false;
    auto browser = ask<browser::browser_interface>(ids::browser);
    if (!browser) return false;
    // The business id goes in as the tab id: a page of that business takes its own tab.
    CCefBrowserExUI* opened = nullptr;
    // With a null page the browser is not asked for the control. The local pointer is needed
    // because open_url fills a CCefBrowserExUI pointer while the callers hold the base type. The
    // earlier returns do not write to *page, so callers start it at null.
    const bool placed = browser->open_url(address.c_str(), open_kind, busi_id, static_cast<int64_t>(ent_id),
                                          page ? &opened : nullptr, def_open_max_ ? 1 : 0);
    if (page) *page = opened;
    return placed;
}

void CCommandButtonUI::open_chat() {
    command_base* owner = target();
    if (!owner || owner->get_kind() == command_department_kind) return;
    auto chat = ask<talkpane::talkpane_interface>(ids::talkpane);
    // The command kind is cast directly, so the numbers for user and tribe must agree with those
    // of echat_type.
    if (chat) chat->OpenChat(static_cast<echat_type>(owner->get_kind()), owner->get_id().c_str(), 0, nullptr);
}

void CCommandButtonUI::phone_call(bool video) {
    command_base* owner = target();
    auto phone = ask<callpad::icallpad>(ids::callpad);
    if (!owner || !phone) return;
    const std::wstring id = owner->get_id();
    // A single user is called straight away; for a department or a tribe a picker comes first.
    if (owner->get_kind() == command_user) {
        if (video)
            phone->video_call(id.c_str());
        else
            phone->voice_call(id.c_str());
        return;
    }
    if (owner->get_kind() == command_department_kind) {
        department_call(*phone.ptr, static_cast<uint32_t>(owner->get_param()), id);
        return;
    }
    if (owner->get_kind() != command_tribe_kind) return;
    glb::itribe_mgr* tribes = data() ? data()->tribe_mgr.get() : nullptr;
    if (!tribes) return;
    const uint32_t tribe_id = number_of(id);
    tribes->lock();
    glb::itribe_info* tribe = tribes->find_tribe(tribe_id);
    const bool complete = tribe && tribe->get_full_flag();
    const int32_t count = tribe && tribe->members ? tribe->members->size() : 0;
    tribes->unlock();
    // The count is no use until the member list is complete. The wish to call is kept in the two
    // flags, and on_group_members starts phone_call again once the members have arrived.
    if (!complete) {
        auto group = ask<pub::IImGroup>(ids::svcbridge);
        if (!group) {
            QEL_LOG_ERROR(L"CCommandButtonUI::__phone_call query IImGroup failed!");
            return;
        }
        group->GetGroupMembers(tribe_id, 0);
        call_pending_ = 1;
        call_video_ = video ? 1 : 0;
        return;
    }
    if (count <= 1) {
        show_box(this, L"msgbox_text_only_one_tribe_member");
        return;
    }
    if (phone->get_active_call_count() >= max_active_calls) {
        show_box(this, L"msgbox_text_call_max");
        return;
    }
    auto picker = ask<popkit::ichoose_user_panel>(ids::popkit);
    if (!picker) return;
    kx::istr2str_map* preset = nullptr;
    // The picker gets the people already in calls, together with the signed-in user, as its
    // preset. If the call plug-in has no map to give, a new one takes its place, so preset is not
    // null below and is released once at the end.
    if (!phone->get_active_calls(&preset) || !preset) preset = new kx::istr2str_map_impl;
    preset->insert(std::to_wstring(static_cast<int32_t>(my_user_id())).c_str(), my_user_name().c_str(),
                   false);
    kx::istr2str_map* chosen = nullptr;
    if (picker->choose_tribe_users(paint_window(this), 0, 0, preset, picker_mode, max_active_calls, 0,
                                   std::to_wstring(tribe_id).c_str(), &chosen) &&
        chosen)
        phone->call_numbers(chosen);
    if (chosen) chosen->release();
    preset->release();
}

void CCommandButtonUI::department_call(callpad::icallpad& phone, uint32_t ent_id, const std::wstring& depart_id) {
    if (phone.get_active_call_count() >= max_active_calls) {
        show_box(this, L"msgbox_text_call_max");
        return;
    }
    auto picker = ask<popkit::ichoose_user_panel>(ids::popkit);
    if (!picker) return;
    // Here the people in active calls and the signed-in user go to the picker separately, as
    // required and as disabled, where the tribe picker takes one joint map. The map of active
    // calls may stay null and is released only if set.
    kx::istr2str_map* active = nullptr;
    if (!phone.get_active_calls(&active)) active = nullptr;
    kx::istr2str_map* me = my_entry();
    kx::istr2str_map* chosen = nullptr;
    // A video call hands the chosen people to the call plug-in as a voice call does, as the tribe
    // page's calls do.
    if (choose_department_users(*picker.ptr, paint_window(this), ent_id, depart_id, active, me, max_active_calls,
                                &chosen) &&
        chosen)
        phone.call_numbers(chosen);
    if (chosen) chosen->release();
    me->release();
    if (active) active->release();
}

void CCommandButtonUI::audio_meeting() {
    auto* common = data() ? data()->common_data_mgr.get() : nullptr;
    command_base* owner = target();
    if (!common || !common->is_tel_meeting_enabled() || !owner) return;
    kx::istr2str_map* chosen = nullptr;
    auto picker = ask<popkit::ichoose_user_panel>(ids::popkit);
    const std::wstring id = owner->get_id();
    // On the user's own page the picker is skipped and the meeting opens with no one chosen, as it
    // does when the picker plug-in is not found.
    const bool own_page = owner->get_kind() == command_user && number_of(id) == my_user_id();
    if (picker && !own_page) {
        kx::istr2str_map* preset = my_entry();
        const int32_t most = common->get_conference_member_max();
        // Without a picker shown (a tribe the global data lacks, another kind) the meeting opens
        // with no one chosen; a picker cancelled or left empty opens nothing.
        std::optional<bool> confirmed;
        if (owner->get_kind() == command_user) {
            confirmed = picker->choose_single_users(paint_window(this), 0, 0, preset, picker_mode, most, 0,
                                                    id.c_str(), &chosen);
        } else if (owner->get_kind() == command_department_kind) {
            // No lock is held across the modal picker: the bridge's threads write the directory
            // meanwhile.
            confirmed = choose_department_users(*picker.ptr, paint_window(this),
                                                static_cast<uint32_t>(owner->get_param()), id, preset, nullptr,
                                                most, &chosen);
        } else if (owner->get_kind() == command_tribe_kind) {
            // The tribe is copied out for the same reason: its id can be read without the
            // manager's lock, and no lock is held while the picker is open. The copy has to be
            // released here.
            glb::itribe_info* copy = nullptr;
            glb::itribe_mgr* tribes = data()->tribe_mgr.get();
            if (tribes && tribes->get_tribe_copy(number_of(id), &copy) && copy) {
                confirmed = picker->choose_tribe_users(paint_window(this), 0, 0, preset, picker_mode, most, 0,
                                                       std::to_wstring(copy->tribe_id).c_str(), &chosen);
                copy->release();
            }
        }
        preset->release();
        if (confirmed && (!*confirmed || !chosen || chosen->size() == 0)) {
            if (chosen) chosen->release();
            return;
        }
    }
    UiLib::CCefBrowserUI* page = nullptr;
    // The meeting page opens even with no one chosen. The members are handed over only if the page
    // was placed and at least one person was picked.
    if (open_page(configured_url(L"pc_audio_conference_immediate_url"), 3, 0, &page) && chosen &&
        chosen->size() > 0)
        client_call(page, members_json_of(chosen));
    if (chosen) chosen->release();
}

void CCommandButtonUI::open_video_meeting() {
    auto* common = data() ? data()->common_data_mgr.get() : nullptr;
    if (!common || !common->is_video_meeting_enabled()) return;
    // Goes to the browser plug-in whatever def_sys_browser_ says, and hands over no members. For a
    // tribe the page may still wait for the tribe's data.
    open_browser_and_call_client(configured_url(L"pc_video_conference_immediate_url"), false, 2, true);
}

void CCommandButtonUI::tribe_setting() {
    command_base* owner = target();
    auto card = ask<popkit::dlg_info_card_interface>(ids::popkit);
    if (owner && card) card->show_group_card(owner->get_id().c_str(), 2);
}

void CCommandButtonUI::on_group_members(UiLib::EventArgs& args) {
    command_base* owner = target();
    if (!owner || owner->get_kind() != command_tribe_kind) return;
    // Only a reply for this button's own tribe counts; one for another tribe must leave the queue
    // and the flags as they are.
    if (static_cast<uint32_t>(args.wParam) != number_of(owner->get_id())) return;
    // Everything that waits is taken out before any of it runs. phone_call sets the pending flags
    // again if the tribe is still incomplete, and clearing them afterwards would lose that new
    // wait. It also means that a failed reply drops the queued pages and the call.
    auto waiting = std::move(deferred_);
    deferred_.clear();
    const bool call = call_pending_ != 0;
    const bool video = call_video_ != 0;
    call_pending_ = 0;
    call_video_ = 0;
    if (args.id == static_cast<UiLib::UINT>(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED)) {
        QEL_LOG_ERROR(L"CCommandButtonUI::OnEventGetGroupMembers WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED");
        return;
    }
    // Pages open first, in the order they were asked for, and the call comes last because its
    // picker or message box can hold up what follows.
    for (const auto& open : waiting)
        open_browser_and_call_client(open->url, open->add_member != 0, open->open_kind, false);
    if (call) phone_call(video);
}

}  // namespace qel::homeview
