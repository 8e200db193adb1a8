#include "statebank/dll_object.h"

#include <cwchar>
#include <functional>

#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "statebank/buddies.h"
#include "statebank/busi_notice_center_mgr_impl.h"
#include "statebank/cache_msg.h"
#include "statebank/cfg_mgr_impl.h"
#include "statebank/cfg_read_mgr_impl.h"
#include "statebank/common_data_mgr_impl.h"
#include "statebank/directory_objects.h"
#include "statebank/directory_records.h"
#include "statebank/ent_url_config_mgr_impl.h"
#include "statebank/enterprise_mgr_impl.h"
#include "statebank/global_res_string_mgr.h"
#include "statebank/local_search_impl.h"
#include "statebank/manager.h"
#include "statebank/module_functions.h"
#include "statebank/notice_center_mgr_impl.h"
#include "statebank/pemo_op_impl.h"
#include "statebank/persons.h"
#include "statebank/presence.h"
#include "statebank/recent_chat_mgr_impl.h"
#include "statebank/sync_msg_mgr_impl.h"
#include "statebank/tribe_mgr_impl.h"
#include "statebank/tribe_records.h"
#include "statebank/user_auth_mgr_impl.h"
#include "statebank/users.h"
#include "statebank/web_srv_ini_op_impl.h"

namespace statebank {
namespace {

constexpr const wchar_t* kSource = L"src/component/statebank/dll_object";

dll_object* g_module = nullptr;

std::function<void(const wchar_t*)>& teardown_probe() {
    static std::function<void(const wchar_t*)> probe;
    return probe;
}

// Destroys one manager of the table, then tells the probe its interface name.
template <class Manager>
void destroy(std::unique_ptr<Manager>& row, const wchar_t* name) {
    if (!row) return;
    row.reset();
    if (teardown_probe()) teardown_probe()(name);
}

// A manager as a pointer to its interface, as lookups hand it out.
template <class Interface>
void* as_interface(manager<Interface>* object) {
    return static_cast<Interface*>(object);
}

#define MODULE_LOG(...) \
    log_interface::instance()->write(QEL_ERROR | QEL_LM_ERROR, kSource, __LINE__, __VA_ARGS__)

}  // namespace

// One owned manager per table row.
struct manager_table {
    // The managers go in the shutdown's order, not in reverse declaration order: the facade
    // first, the configuration reader last.
    ~manager_table() {
        destroy(pemo_op, L"ipemo_op");
        destroy(enterprise, L"ienterprise_mgr");
        destroy(user, L"iuser_mgr");
        destroy(user_lst, L"iuser_lst_mgr");
        destroy(tribe, L"itribe_mgr");
        destroy(buddy, L"ibuddy_mgr");
        destroy(buddy_group, L"ibuddy_group_mgr");
        destroy(user_status, L"iuser_status_mgr");
        destroy(user_auth, L"iuser_auth_mgr");
        destroy(cfg, L"icfg_mgr");
        destroy(res_strings, L"iglobal_res_string_mgr");
        destroy(web_srv_ini, L"iweb_srv_ini_op");
        destroy(recent_chat, L"irecent_chat_mgr");
        destroy(online_notify, L"ionline_notify_mgr");
        destroy(person, L"iperson_mgr");
        // The notice centre renders event templates through the common data, which goes first.
        if (notice_center) notice_center->set_template_renderer({});
        destroy(common_data, L"icommon_data_mgr");
        destroy(cache_msg, L"icache_msg_mgr");
        destroy(local_search, L"ilocal_search");
        destroy(ent_url_config, L"ient_url_config_mgr");
        destroy(busi_notice_center, L"ibusi_notice_center_mgr");
        destroy(notice_center, L"inotice_center_mgr");
        destroy(sync_msg, L"isync_msg_mgr");
        destroy(cfg_read, L"icfg_read_mgr");
    }

    std::unique_ptr<pemo_op_impl> pemo_op;
    std::unique_ptr<enterprise_mgr_impl> enterprise;
    std::unique_ptr<user_mgr_impl> user;
    std::unique_ptr<user_lst_mgr_impl> user_lst;
    std::unique_ptr<tribe_mgr_impl> tribe;
    std::unique_ptr<buddy_mgr_impl> buddy;
    std::unique_ptr<buddy_group_mgr_impl> buddy_group;
    std::unique_ptr<user_status_mgr_impl> user_status;
    std::unique_ptr<user_auth_mgr_impl> user_auth;
    std::unique_ptr<local_search_impl> local_search;
    std::unique_ptr<cfg_mgr_impl> cfg;
    std::unique_ptr<global_res_string_mgr> res_strings;
    std::unique_ptr<web_srv_ini_op_impl> web_srv_ini;
    std::unique_ptr<recent_chat_mgr_impl> recent_chat;
    std::unique_ptr<online_notify_mgr_impl> online_notify;
    std::unique_ptr<person_mgr_impl> person;
    std::unique_ptr<common_data_mgr_impl> common_data;
    std::unique_ptr<cache_msg_mgr_impl> cache_msg;
    std::unique_ptr<ent_url_config_mgr_impl> ent_url_config;
    std::unique_ptr<busi_notice_center_mgr_impl> busi_notice_center;
    std::unique_ptr<notice_center_mgr_impl> notice_center;
    std::unique_ptr<sync_msg_mgr_impl> sync_msg;
    std::unique_ptr<cfg_read_mgr_impl> cfg_read;

    // The manager of interface name `name` (null while not made); false for an unknown name.
    bool find(const wchar_t* name, void** out) const {
        const std::pair<const wchar_t*, void*> rows[] = {
            {L"ienterprise_mgr", as_interface(enterprise.get())},
            {L"iuser_mgr", as_interface(user.get())},
            {L"iuser_lst_mgr", as_interface(user_lst.get())},
            {L"itribe_mgr", as_interface(tribe.get())},
            {L"ibuddy_mgr", as_interface(buddy.get())},
            {L"ibuddy_group_mgr", as_interface(buddy_group.get())},
            {L"iuser_status_mgr", as_interface(user_status.get())},
            {L"iuser_auth_mgr", as_interface(user_auth.get())},
            {L"icfg_mgr", as_interface(cfg.get())},
            {L"icfg_read_mgr", as_interface(cfg_read.get())},
            {L"ilocal_search", as_interface(local_search.get())},
            {L"iglobal_res_string_mgr", as_interface(res_strings.get())},
            {L"iweb_srv_ini_op", as_interface(web_srv_ini.get())},
            {L"irecent_chat_mgr", as_interface(recent_chat.get())},
            {L"ionline_notify_mgr", as_interface(online_notify.get())},
            {L"iperson_mgr", as_interface(person.get())},
            {L"icommon_data_mgr", as_interface(common_data.get())},
            {L"icache_msg_mgr", as_interface(cache_msg.get())},
            {L"ient_url_config_mgr", as_interface(ent_url_config.get())},
            {L"ibusi_notice_center_mgr", as_interface(busi_notice_center.get())},
            {L"inotice_center_mgr", as_interface(notice_center.get())},
            {L"isync_msg_mgr", as_interface(sync_msg.get())},
        };
        for (const auto& [known, object] : rows) {
            if (std::wcscmp(known, name) != 0) continue;
            *out = object;
            return true;
        }
        return false;
    }
};

dll_object* module_object() {
    return g_module;
}

void set_manager_teardown_probe(std::function<void(const wchar_t*)> probe) {
    teardown_probe() = std::move(probe);
}

dll_object::dll_object() : dll_object_base(qel::kx::module_files::statebank), managers_(new manager_table) {
    g_module = this;
}

dll_object::~dll_object() {
    managers_.reset();
    log_interface::instance()->detach();
    if (data_) data_->release();
    if (recstore_) recstore_->release();
    if (g_module == this) g_module = nullptr;
}

bool dll_object::on_regist(qel::kx::regist_info* info, qel::kx::regist_out*) {
    qel::kx::imain* main = info ? info->main : nullptr;
    if (!main) return false;
    log_interface::instance()->bind(main, name(), L"statebank", kSource, __LINE__);
    main_ = main;
    void* found = nullptr;
    if (!recstore_ && (!main->query_interface(&found, qel::kx::module_ids::recstore) || !found)) {
        MODULE_LOG(L"find idll.recstore.dll failed");
        return false;
    }
    if (!recstore_) recstore_ = static_cast<qel::kx::idll*>(found);
    found = nullptr;
    if (!data_ && (!main->query_interface(&found, qel::kx::module_ids::data) || !found)) {
        MODULE_LOG(L"find idll.data.dll failed");
        return false;
    }
    if (!data_) data_ = static_cast<qel::kx::idll*>(found);
    make_managers();
    return true;
}

void dll_object::make_managers() {
    manager_table& m = *managers_;
    const wchar_t* program = main_->get_path(qel::kx::path_exe);
    if (!m.cfg_read) {
        m.cfg_read = std::make_unique<cfg_read_mgr_impl>();
        m.cfg_read->read_ui_cfg();
    }
    if (!m.enterprise) m.enterprise = std::make_unique<enterprise_mgr_impl>();
    if (!m.user_lst) m.user_lst = std::make_unique<user_lst_mgr_impl>();
    if (!m.user) {
        void* record = nullptr;
        query_interface_by_iid(&record, 2012);
        m.user = std::make_unique<user_mgr_impl>(static_cast<qel::glb::iuser_info*>(record));
    }
    if (!m.tribe) m.tribe = std::make_unique<tribe_mgr_impl>();
    if (!m.buddy) m.buddy = std::make_unique<buddy_mgr_impl>();
    if (!m.buddy_group) m.buddy_group = std::make_unique<buddy_group_mgr_impl>();
    if (!m.user_status)
        m.user_status = std::make_unique<user_status_mgr_impl>(
            main_->get_ui_config_int(L"status", L"show_all_online", 0) == 1);
    if (!m.user_auth) m.user_auth = std::make_unique<user_auth_mgr_impl>();
    if (!m.local_search) m.local_search = std::make_unique<local_search_impl>(module_syllable_rows());
    if (!m.cfg) {
        m.cfg = std::make_unique<cfg_mgr_impl>(program ? program : L"", m.cfg_read->unread_msg_remind_def);
        m.cfg->load_window_settings();
    }
    if (!m.res_strings) {
        m.res_strings = std::make_unique<global_res_string_mgr>(program ? program : L"");
        m.res_strings->load(L"2052");
    }
    if (!m.web_srv_ini) {
        m.web_srv_ini = std::make_unique<web_srv_ini_op_impl>();
        m.web_srv_ini->startup_read(main_);
    }
    if (!m.recent_chat) m.recent_chat = std::make_unique<recent_chat_mgr_impl>();
    if (!m.online_notify) m.online_notify = std::make_unique<online_notify_mgr_impl>();
    if (!m.person) m.person = std::make_unique<person_mgr_impl>();
    if (!m.common_data)
        m.common_data = std::make_unique<common_data_mgr_impl>(main_, program ? program : L"");
    if (!m.cache_msg) m.cache_msg = std::make_unique<cache_msg_mgr_impl>();
    if (!m.ent_url_config) m.ent_url_config = std::make_unique<ent_url_config_mgr_impl>();
    if (!m.busi_notice_center)
        m.busi_notice_center =
            std::make_unique<busi_notice_center_mgr_impl>();
    if (!m.notice_center) {
        m.notice_center = std::make_unique<notice_center_mgr_impl>();
        // The table takes the renderer away again before it destroys the common data.
        m.notice_center->set_template_renderer(
            [data = m.common_data.get()](const wchar_t* json, const wchar_t* format, std::wstring& rendered,
                                         std::wstring& plain) {
                return data->render_event_template(json, format, rendered, plain);
            });
    }
    if (!m.sync_msg) m.sync_msg = std::make_unique<sync_msg_mgr_impl>();
    if (!m.pemo_op) m.pemo_op = std::make_unique<pemo_op_impl>();
}

bool dll_object::query_interface(void** out, const wchar_t* name) {
    if (!out || !name) return false;
    if (std::wcscmp(name, qel::glb::ipemo_op::interface_name) == 0) {
        *out = managers_->pemo_op ? static_cast<qel::glb::ipemo_op*>(managers_->pemo_op.get()) : nullptr;
        return true;
    }
    return find_manager(out, name);
}

bool dll_object::find_manager(void** out, const wchar_t* name) {
    if (!out || !name) return false;
    // The group records are asked for by name, a new one (one reference) for every request.
    if (std::wcscmp(name, L"itribe_info") == 0) {
        *out = static_cast<qel::glb::itribe_info*>(new tribe_info);
        return true;
    }
    if (std::wcscmp(name, L"itribe_member_info") == 0) {
        *out = static_cast<qel::glb::itribe_member_info*>(new tribe_member_info);
        return true;
    }
    return managers_->find(name, out);
}

bool dll_object::query_interface_by_iid(void** out, int32_t id) {
    if (!out) return false;
    switch (id) {
        case 2003:
            *out = static_cast<qel::glb::iemployee_info*>(new employee_info_impl);
            return true;
        case 2004:
            *out = static_cast<qel::glb::ienterprise_info*>(new enterprise_info_impl);
            return true;
        case 2006:
            *out = static_cast<qel::glb::ibuddy_group_info*>(new buddy_group_info_impl);
            return true;
        case 2007:
            *out = static_cast<qel::glb::iuser_status_info*>(new user_status_info_impl);
            return true;
        case 2008:
            *out = static_cast<qel::glb::iperson_info*>(new person_info_impl);
            return true;
        case 2009:
            *out = static_cast<qel::glb::icache_msg_info*>(new cache_msg_info_impl);
            return true;
        case 2012:
            *out = static_cast<qel::glb::iuser_info*>(new user_info_impl);
            return true;
        case 2013:
            *out = static_cast<qel::glb::iglobal_enterprise_info*>(new global_enterprise_info_impl);
            return true;
        case 2014:
            *out = static_cast<qel::glb::iglobal_depart_info*>(new global_depart_info_impl);
            return true;
        case 2015:
            *out = static_cast<qel::glb::iglobal_employee_info*>(new global_employee_info_impl);
            return true;
        default:
            return false;
    }
}

bool find_by_name(void** out, const wchar_t* name) {
    return g_module && g_module->find_manager(out, name);
}

bool recstore_query_interface(void** out, const wchar_t* name) {
    if (!out) return false;
    *out = nullptr;
    qel::kx::idll* store = g_module ? g_module->recstore() : nullptr;
    if (store && name && store->query_interface(out, name) && *out) return true;
    MODULE_LOG(L"query_interface [%ls] from idll.recstore.dll failed", name ? name : L"");
    return false;
}

bool recstore_query_interface_by_iid(void** out, int32_t id) {
    if (!out) return false;
    *out = nullptr;
    qel::kx::idll* store = g_module ? g_module->recstore() : nullptr;
    if (store && store->query_interface_by_iid(out, id) && *out) return true;
    MODULE_LOG(L"query_interface_by_iid [%d] from idll.recstore.dll failed", id);
    return false;
}

bool data_query_interface(void** out, const wchar_t* name) {
    if (!out) return false;
    *out = nullptr;
    qel::kx::idll* data = g_module ? g_module->data() : nullptr;
    if (data && name && data->query_interface(out, name) && *out) return true;
    MODULE_LOG(L"query_interface [%ls]  from idll.data.dll failed", name ? name : L"");
    return false;
}

}  // namespace statebank
