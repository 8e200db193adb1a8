// The common data's getters over the UI configuration record, read without a lock: the record
// is filled once at start-up.
#include <atomic>

#include "statebank/common_data_mgr_impl.h"
#include "statebank/common_data_support.h"

namespace statebank {
namespace {

const qel::glb::icfg_read_mgr* ui_record() {
    return common_data::manager_named<qel::glb::icfg_read_mgr>(L"icfg_read_mgr");
}

// The value of one field of the record, 0 without one.
template <class Field>
int32_t ui_value(Field field) {
    const qel::glb::icfg_read_mgr* record = ui_record();
    return record ? record->*field : 0;
}

}  // namespace

int32_t common_data_mgr_impl::get_customized_type() {
    // Kept once a non-zero value was read: the deployment's kind does not change while running.
    static std::atomic<int32_t> cached{0};
    if (const int32_t known = cached.load()) return known;
    const int32_t value = ui_value(&qel::glb::icfg_read_mgr::customized_type);
    if (value != 0) cached.store(value);
    return value;
}

#define COMMON_DATA_UNLESS_ONE(getter, field)                  \
    bool common_data_mgr_impl::getter() {                      \
        return ui_value(&qel::glb::icfg_read_mgr::field) != 1; \
    }
#define COMMON_DATA_WHEN_ONE(getter, field)                    \
    bool common_data_mgr_impl::getter() {                      \
        return ui_value(&qel::glb::icfg_read_mgr::field) == 1; \
    }
#define COMMON_DATA_NON_ZERO(getter, field)                    \
    bool common_data_mgr_impl::getter() {                      \
        return ui_value(&qel::glb::icfg_read_mgr::field) != 0; \
    }
#define COMMON_DATA_VALUE(getter, field)                  \
    int32_t common_data_mgr_impl::getter() {              \
        return ui_value(&qel::glb::icfg_read_mgr::field); \
    }

COMMON_DATA_UNLESS_ONE(show_app, hide_app)
COMMON_DATA_NON_ZERO(is_tel_meeting_enabled, tel_meeting)
COMMON_DATA_NON_ZERO(is_video_meeting_enabled, video_meeting)
COMMON_DATA_UNLESS_ONE(show_photo, hide_photo)
COMMON_DATA_UNLESS_ONE(show_todo, hide_todo)
COMMON_DATA_UNLESS_ONE(show_vote, hide_vote)
COMMON_DATA_WHEN_ONE(can_create_tribe, new_tribe)
COMMON_DATA_VALUE(get_tribe_member_max, tribe_member_max)
COMMON_DATA_VALUE(get_tribe_member_max_2, tribe_member_max)
COMMON_DATA_VALUE(get_conference_member_max, conference_member_max)
COMMON_DATA_UNLESS_ONE(show_share_space, hide_share_space)
COMMON_DATA_WHEN_ONE(show_headship, show_headship)
COMMON_DATA_WHEN_ONE(check_send_offline_file, check_send_offline_file)
COMMON_DATA_VALUE(get_new_tribe_member_count, new_tribe_member_count)
COMMON_DATA_VALUE(get_single_sync_max_count, single_sync_max_count)
COMMON_DATA_VALUE(get_tribe_sync_max_count, tribe_sync_max_count)
COMMON_DATA_WHEN_ONE(allow_create_ent, allow_create_ent)
COMMON_DATA_WHEN_ONE(allow_join_ent, allow_join_ent)
COMMON_DATA_VALUE(get_add_ent_op_type, add_ent_op_type)
COMMON_DATA_VALUE(get_busi_notice_center_top, busi_notice_center_top)
COMMON_DATA_WHEN_ONE(is_create_ent_page_native, create_ent_page_native)
COMMON_DATA_WHEN_ONE(is_create_ent_page_native_2, create_ent_page_native)
COMMON_DATA_WHEN_ONE(is_join_ent_page_native, join_ent_page_native)
COMMON_DATA_VALUE(get_business_tribe_member_limit, business_tribe_member_limit)

#undef COMMON_DATA_UNLESS_ONE
#undef COMMON_DATA_WHEN_ONE
#undef COMMON_DATA_NON_ZERO
#undef COMMON_DATA_VALUE

int32_t common_data_mgr_impl::get_nic_net_detect_sec() {
    const int32_t seconds = ui_value(&qel::glb::icfg_read_mgr::nic_net_detect_sec);
    return seconds < 5 ? 5 : seconds;
}

}  // namespace statebank
