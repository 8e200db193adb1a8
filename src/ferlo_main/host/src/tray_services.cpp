#include "ferlo_host/tray_services.h"

#include <mutex>

#include "ferlo_host/dll_manager.h"
#include "ferlo_host/global_data_view.h"
#include "ferlo_host/main_object.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/istr.h"
#include "interface/module_ids.h"
#include "interface/notice_center_interface.h"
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

// unread_msg_remind_interval when the UI configuration gives none.
constexpr int32_t default_remind_minutes = 5;

tray_type_show copy_of(qel::glb::itype_show_info& show) {
    return tray_type_show{qel::kx::istr_text(show.typeCode),
                          qel::kx::istr_text(show.typeName),
                          qel::kx::istr_text(show.latestContent),
                          show.unreadCount,
                          show.sendTime,
                          show.isBiz != 0};
}

std::optional<uint32_t> id_number(const std::wstring& text) {
    if (text.empty() || text.size() > 10 || text.find_first_not_of(L"0123456789") != std::wstring::npos)
        return std::nullopt;
    const unsigned long long value = std::stoull(text);
    if (value > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(value);
}

// The host's wiring: the global data through the main object's binding and the plug-ins through
// the module loader.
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
    int32_t remind_interval_minutes() override {
        const auto* d = data();
        const int32_t minutes = d && d->cfg_read_mgr ? d->cfg_read_mgr->unread_msg_remind_interval : 0;
        return minutes > 0 ? minutes : default_remind_minutes;
    }
    std::optional<tray_person> find_person(const std::wstring& id) override {
        const auto* d = data();
        if (!d || !d->person_mgr) return std::nullopt;
        qel::glb::iperson_info* person = nullptr;
        if (!d->person_mgr->find_person(id.c_str(), &person) || !person) return std::nullopt;
        tray_person found;
        found.name = qel::kx::istr_text(person->show_name);
        if (found.name.empty()) found.name = qel::kx::istr_text(person->nickname);
        // A person without a name has no usable face either: the default picture of face number 1.
        const std::wstring face_ref = found.name.empty() ? L"" : qel::kx::istr_text(person->face_url);
        const int32_t face_number = found.name.empty() ? 1 : person->sex;
        person->release();
        if (d->common_data_mgr) {
            qel::kx::istr* face = nullptr;
            d->common_data_mgr->get_user_face_path(id.c_str(), face_ref.c_str(), face_number, &face);
            if (face) {
                found.face_file = qel::kx::istr_text(face);
                face->release();
            }
            // The default faces are named from the data folder.
            if (!found.face_file.empty() && found.face_file.front() != L'/')
                found.face_file = data_folder() + found.face_file;
        }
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
        found.name = qel::kx::istr_text(tribe->tribe_name);
        found.reminder = tribe->tribe_reminder;
        if (d->common_data_mgr) {
            wchar_t face[qel::glb::kFacePathCapacity] = {};
            d->common_data_mgr->get_group_face_file(static_cast<int32_t>(tribe_id),
                                                    qel::kx::istr_text(tribe->tribe_avatar).c_str(), face);
            found.face_file = face;
        }
        return found;
    }
    std::wstring member_name(uint32_t tribe_id, const std::wstring& sender_id) override {
        const auto* d = data();
        const std::optional<uint32_t> sender = id_number(sender_id);
        if (!d || !d->tribe_mgr || !sender) return sender_id;
        const std::wstring name = d->tribe_mgr->get_member_display_name(tribe_id, *sender, false);
        return name.empty() ? sender_id : name;
    }
    std::optional<std::wstring> convert_uid_tokens(int32_t chat_type, const std::wstring& session_id,
                                                   const std::wstring& line) override {
        const auto* d = data();
        if (!d || !d->common_data_mgr) return std::nullopt;
        qel::kx::istr* converted = nullptr;
        const bool done =
            d->common_data_mgr->ConvertLastMsgUid(chat_type, session_id.c_str(), line.c_str(), &converted);
        std::optional<std::wstring> result;
        if (done && converted) result = qel::kx::istr_text(converted);
        if (converted) converted->release();
        return result;
    }
    std::optional<tray_type_show> type_show(const std::wstring& code) override {
        std::optional<tray_type_show> found;
        with_notice_centre([&](qel::glb::inotice_center_mgr& centre) {
            qel::glb::itype_show_info* show = nullptr;
            if (!centre.GetTypeShow(code.c_str(), &show) || !show) return;
            found = copy_of(*show);
            show->release();
        });
        return found;
    }
    std::vector<tray_type_show> all_type_shows() override {
        std::vector<tray_type_show> shows;
        with_notice_centre([&](qel::glb::inotice_center_mgr& centre) {
            qel::kx::ivec_dll* list = nullptr;
            if (!centre.GetAllTypeShow(&list) || !list) return;
            for (list->move_first(); !list->is_end(); list->move_next()) {
                if (auto* show = static_cast<qel::glb::itype_show_info*>(list->get()))
                    shows.push_back(copy_of(*show));
            }
            list->release();
        });
        return shows;
    }
    std::optional<tray_notice_type> notice_type(const std::wstring& code) override {
        std::optional<tray_notice_type> found;
        with_notice_centre([&](qel::glb::inotice_center_mgr& centre) {
            qel::data::IBizTypeInfo* type = nullptr;
            if (centre.ReadType(code.c_str(), &type) && type)
                found = tray_notice_type{qel::kx::istr_text(type->typeName),
                                         qel::kx::istr_text(type->typeImgUrl)};
            if (type) type->release();
        });
        return found;
    }
    int32_t unread_count_by_type(const std::wstring& code) override {
        int32_t count = 0;
        with_notice_centre(
            [&](qel::glb::inotice_center_mgr& centre) { count = centre.GetUnreadCountByType(code.c_str()); });
        return count;
    }
    void set_notice_read(const std::wstring& code) override {
        with_notice_centre([&](qel::glb::inotice_center_mgr& centre) { centre.SetNoticeRead(code.c_str()); });
    }
    std::wstring data_folder() override {
        main_object* main = host();
        const wchar_t* path = main ? main->get_path(2) : nullptr;
        return path ? path : L"";
    }
    std::wstring busi_image_folder() override {
        main_object* main = host();
        const wchar_t* path = main ? main->get_path(qel::kx::path_account_busi_image) : nullptr;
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
    bool has_message_centre() override {
        return with_message([](auto*) {});
    }
    std::optional<bool> is_notice_selected(const std::wstring& code) override {
        std::optional<bool> selected;
        with_message([&](qel::message::imessage_interface* message) {
            selected = message->IsSelectItem(code.c_str());
        });
        return selected;
    }
    bool show_notice(const std::wstring& code) override {
        return with_message(
            [&](qel::message::imessage_interface* message) { message->ShowNotice(code.c_str()); });
    }
    bool has_pub_session() override {
        return with_plugin<qel::pub::IPubSession>(qel::kx::module_ids::svcbridge, L"IPubSession",
                                                  [](auto*) {});
    }
    void clear_session_badge(uint32_t id, uint32_t type) override {
        with_plugin<qel::pub::IPubSession>(
            qel::kx::module_ids::svcbridge, L"IPubSession", [&](auto* session) {
                session->RecentSessionMaintain(id, type, static_cast<parlo::types::RecentSessionOption>(3));
            });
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
    void with_notice_centre(F&& use) {
        const auto* d = data();
        qel::glb::inotice_center_mgr* centre = nullptr;
        if (!d || !d->root || !d->root->create_notice_center(&centre) || !centre) return;
        use(*centre);
        centre->release();
    }
    // Finds the plug-in's interface, hands it to `use` and releases it; false when not found.
    template <class T, class F>
    static bool with_plugin(const wchar_t* module, const wchar_t* name, F&& use) {
        auto* found = query<T>(module, name);
        if (!found) return false;
        use(found);
        found->release();
        return true;
    }
    template <class F>
    static bool with_message(F&& use) {
        return with_plugin<qel::message::imessage_interface>(
            qel::kx::module_ids::message, qel::kx::interface_names::imessage_interface, std::forward<F>(use));
    }
    template <class F>
    static bool with_talkpane(F&& use) {
        return with_plugin<qel::talkpane::talkpane_interface>(qel::kx::module_ids::talkpane,
                                                              qel::kx::interface_names::talkpane_interface,
                                                              std::forward<F>(use));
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
