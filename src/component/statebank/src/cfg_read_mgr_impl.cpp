#include "statebank/cfg_read_mgr_impl.h"

#include "framework/text.h"
#include "interface/log_interface.h"
#include "statebank/module_functions.h"
#include "winport/service_keys.h"

namespace statebank {
namespace {

// A deployment setting of data/service_keys.ini; empty when it is missing.
std::wstring deployment_setting(const char* name) {
    const winport::ServiceKey found = winport::service_key(name);
    return found.ok() ? qel::kx::utility::utf8_to_wide(found.value) : std::wstring();
}

}  // namespace

cfg_read_mgr_impl::cfg_read_mgr_impl() : manager(L"icfg_read_mgr") {
    check_url = &check_url_text_;
    qel_pwd = &qel_pwd_text_;
    office = &office_text_;
    max_msg_len = 12;
    max_pic_len = 1;
    max_off_file = 100;
    tribe_sync_max_count = 100;
    single_sync_max_count = 100;
    tribe_member_max = 1000;
    conference_member_max = 31;
    new_tribe_member_count = 10;
    tribe_member_show_limit = 1000;
    business_tribe_member_limit = 200;
    nic_net_detect_sec = 3;
    register_account = 1;
    customized_type = 2;
    check_url_text_.assign(deployment_setting("check_url").c_str());
    qel_pwd_text_.assign(deployment_setting("qel_pwd").c_str());
    tel_meeting = 1;
    video_meeting = 1;
    hide_photo = 1;
    hide_todo = 1;
    hide_vote = 1;
    new_tribe = 1;
    check_send_offline_file = 1;
    allow_create_ent = 1;
    allow_join_ent = 1;
    show_headship = 1;
    create_ent_page_native = 1;
    join_ent_page_native = 1;
    enable_search_roaming = 1;
    show_chat_water_bg = 1;
    office_text_.assign(L"Ferlo办公秘书");
    add_ent_op_type = 1;
    unread_msg_remind_interval = 5;
}

bool cfg_read_mgr_impl::read_ui_cfg() {
    void* made = nullptr;
    if (!recstore_query_interface(&made, L"ui_config")) return false;
    auto* store = static_cast<qel::data::ui_config*>(made);
    store->set_enabled(true);
    const bool read = store->read_ui(static_cast<qel::glb::ui_settings_record*>(this));
    store->set_enabled(false);
    store->release();
    if (!read) {
        log_interface::instance()->write(QEL_ERROR | QEL_LM_ALERT, QEL_WFILE, __LINE__,
                                         L"cfg_read_mgr_impl::read_ui_cfg() read ui_confige.datx false");
        return false;
    }
    return true;
}

}  // namespace statebank
