#include "ferlo_host/tray_services.h"

#include <mutex>

#include "ferlo_host/dll_manager.h"
#include "ferlo_host/global_data_view.h"
#include "ferlo_host/main_object.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/istr.h"
#include "interface/module_ids.h"
#include "interface/pub/ipubsession.h"
#include "interface/statebank_wrapper.h"
#include "interface/talkpane_interface.h"

namespace ferlo {

namespace {

main_object* host() {
    dll_manager* manager = dll_manager::current();
    return manager ? &manager->main() : nullptr;
}

const qel::kx::statebank_wrapper* data() {
    main_object* main = host();
    return main ? main->get_statebank_wrapper() : nullptr;
}

template <class T>
T* query(const wchar_t* module, const wchar_t* name) {
    main_object* main = host();
    void* found = nullptr;
    if (!main || !main->query_interface_ex(&found, module, name)) return nullptr;
    return static_cast<T*>(found);
}

// The host's wiring: the global data through the main object's binding and the plug-ins through
// the module loader. The notice centre's type shows and the message centre are not wired yet.
class host_tray_services : public tray_services {
public:
    bool bound() override { return host() && global_data_bound(*host()); }
    uint32_t user_id() override {
        return host() ? static_cast<uint32_t>(read_signed_in_user(*host()).number) : 0;
    }
    std::wstring user_name() override {
        const auto* d = data();
        if (!d || !d->user_mgr) return L"";
        qel::glb::iuser_mgr* users = d->user_mgr.get();
        users->lock();
        qel::kx::interface_lock guard(users);
        return users->user && users->user->nickname->c_str() ? users->user->nickname->c_str() : L"";
    }
    std::optional<int32_t> presence() override { return host() ? my_presence(*host()) : std::nullopt; }
    int32_t open_chat_dlg() override { return setting(&qel::glb::icfg_mgr::open_chat_dlg); }
    int32_t close_msg_sound() override { return setting(&qel::glb::icfg_mgr::close_msg_sound); }
    int32_t close_msg_alarm() override { return setting(&qel::glb::icfg_mgr::close_msg_alarm); }
    void save_close_msg_alarm(int32_t value) override {
        const auto* d = data();
        if (!d || !d->cfg_mgr) return;
        qel::glb::icfg_mgr* cfg = d->cfg_mgr.get();
        cfg->lock();
        qel::kx::interface_lock guard(cfg);
        cfg->close_msg_alarm = value;
        cfg->save_user_settings(49);
    }
    int32_t remind_interval_minutes() override { return 5; }
    std::optional<tray_person> find_person(const std::wstring& id) override {
        const auto* d = data();
        if (!d || !d->person_mgr) return std::nullopt;
        qel::glb::iperson_info* person = nullptr;
        if (!d->person_mgr->find_person(id.c_str(), &person) || !person) return std::nullopt;
        tray_person found;
        found.name = person->show_name->c_str() ? person->show_name->c_str() : L"";
        if (found.name.empty() && person->nickname->c_str()) found.name = person->nickname->c_str();
        person->release();
        return found;
    }
    std::optional<tray_group> find_tribe(uint32_t tribe_id) override {
        const auto* d = data();
        if (!d || !d->tribe_mgr) return std::nullopt;
        qel::glb::itribe_mgr* tribes = d->tribe_mgr.get();
        tribes->lock();
        qel::kx::interface_lock guard(tribes);
        qel::glb::itribe_info* tribe = tribes->find_tribe(tribe_id);
        if (!tribe) return std::nullopt;
        tray_group found;
        found.name = tribe->tribe_name->c_str() ? tribe->tribe_name->c_str() : L"";
        found.reminder = tribe->tribe_reminder;
        return found;
    }
    std::wstring member_name(uint32_t, const std::wstring& sender_id) override { return sender_id; }
    std::optional<tray_type_show> type_show(const std::wstring&) override { return std::nullopt; }
    std::vector<tray_type_show> all_type_shows() override { return {}; }
    int32_t unread_count_by_type(const std::wstring&) override { return 0; }
    void set_notice_read(const std::wstring&) override {}
    std::wstring data_folder() override {
        main_object* main = host();
        const wchar_t* path = main ? main->get_path(2) : nullptr;
        return path ? path : L"";
    }
    bool has_talkpane() override {
        return with_talkpane([](auto*) {});
    }
    bool open_chat(int32_t type, const std::wstring& id) override {
        return with_talkpane([&](qel::talkpane::talkpane_interface* chat) {
            chat->OpenChat(static_cast<qel::echat_type>(type), id.c_str(), 0, L"");
        });
    }
    bool reset_unread_count(int32_t type, const std::wstring& id) override {
        return with_talkpane([&](qel::talkpane::talkpane_interface* chat) {
            chat->ResetUnreadCount(static_cast<qel::echat_type>(type), id.c_str());
        });
    }
    std::optional<bool> is_notice_selected(const std::wstring&) override { return std::nullopt; }
    bool show_notice(const std::wstring&) override { return false; }
    bool has_pub_session() override {
        auto* session = query<qel::pub::IPubSession>(qel::kx::module_ids::svcbridge, L"IPubSession");
        if (session) session->release();
        return session != nullptr;
    }
    void clear_session_badge(uint32_t id, uint32_t type) override {
        if (auto* session = query<qel::pub::IPubSession>(qel::kx::module_ids::svcbridge, L"IPubSession")) {
            session->RecentSessionMaintain(id, type, static_cast<parlo::types::RecentSessionOption>(3));
            session->release();
        }
    }
    void dispatch_pop_all() override {
        if (main_object* main = host()) main->dispatch_sys_event(3, 23835, 0, 0, nullptr);
    }
    void dispatch_notice_read(const std::wstring& code) override {
        main_object* main = host();
        if (!main) return;
        // The bus releases the payload's object once every subscriber had it.
        auto* text = new qel::kx::str_impl(code);
        qel::kx::event_param param;
        param.obj1 = text;
        main->dispatch_sys_event(3, qel::kx::events::EVT_NOTICE_TYPE_READ, reinterpret_cast<intptr_t>(text),
                                 0, &param);
    }

private:
    int32_t setting(int32_t qel::glb::icfg_mgr::*field) {
        const auto* d = data();
        if (!d || !d->cfg_mgr) return 0;
        qel::glb::icfg_mgr* cfg = d->cfg_mgr.get();
        cfg->lock();
        qel::kx::interface_lock guard(cfg);
        return cfg->*field;
    }
    template <class F>
    bool with_talkpane(F&& use) {
        auto* chat = query<qel::talkpane::talkpane_interface>(qel::kx::module_ids::talkpane,
                                                              qel::kx::interface_names::talkpane_interface);
        if (!chat) return false;
        use(chat);
        chat->release();
        return true;
    }
};

struct services_slot {
    std::mutex mutex;
    std::shared_ptr<tray_services> current;
};

services_slot& slot() {
    static services_slot instance;
    return instance;
}

}  // namespace

tray_services& current_tray_services() {
    services_slot& s = slot();
    std::lock_guard lock(s.mutex);
    if (!s.current) s.current = std::make_shared<host_tray_services>();
    return *s.current;
}

std::shared_ptr<tray_services> set_tray_services(std::shared_ptr<tray_services> services) {
    services_slot& s = slot();
    std::lock_guard lock(s.mutex);
    std::swap(s.current, services);
    return services;
}

}  // namespace ferlo
