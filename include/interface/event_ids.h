#pragma once

#include <cstdint>

// Ids of the system events the host itself routes. Modules add the ids they post and handle.
namespace qel::kx::events {

// Event types.
inline constexpr int32_t type_service = 0;
inline constexpr int32_t type_sound_device = 1;
inline constexpr int32_t type_data = 3;

inline constexpr int32_t EVT_CONFIG_CHANGED = 21135;
inline constexpr int32_t EVT_ENT_REMOVED = 21146;
inline constexpr int32_t EVT_ENT_LIST_EMPTY = 21180;
inline constexpr int32_t EVT_SHOW_UPDATE = 21196;
inline constexpr int32_t EVT_GROUP_AVATAR_CHANGED = 21200;
inline constexpr int32_t EVT_MASTER_ENT_CHANGED = 21232;
inline constexpr int32_t EVT_MY_FACE_CHANGED = 21235;
inline constexpr int32_t EVT_USER_FACE_CHANGED = 21236;
inline constexpr int32_t EVT_USER_INFO_CHANGED = 21237;
inline constexpr int32_t EVT_CONTACT_INFO_CHANGED = 21238;
inline constexpr int32_t EVT_GROUP_REMOVED = 21243;
inline constexpr int32_t EVT_GROUP_INFO_CHANGED = 21249;
inline constexpr int32_t EVT_NOTICE_TYPE_ICON_READY = 21272;
inline constexpr int32_t EVT_NOTICE_TYPE_READ = 21274;
inline constexpr int32_t EVT_NOTICE_UNREAD_TOTAL = 21276;
inline constexpr int32_t EVT_ENTS_REMOVED = 21282;
inline constexpr int32_t WM_GLB_IM2UI_IM_REG_RET = 22230;
inline constexpr int32_t WM_GLB_IM2UI_IM_DISCNNT = 22231;
inline constexpr int32_t EVT_KICKOUT = 22234;
inline constexpr int32_t EVT_IM_SESSION_ENDED = 22235;
inline constexpr int32_t EVT_LOGIN_PRECHECK_FAILED = 22236;
inline constexpr int32_t EVT_NEW_VERSION_FIRST_NOTICE = 22238;
inline constexpr int32_t WM_GLB_EVENT_LAST_CONTENT = 23849;
inline constexpr int32_t WM_GLB_BIZ_LAST_CONTENT = 23850;
inline constexpr int32_t WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS = 24177;
inline constexpr int32_t EVT_GET_CONFIG_BEFORE_LOGIN_FAILED = 24178;
inline constexpr int32_t WM_GLB_SVCBRIDGE_GET_ENT_INFO_SUCCESS = 24179;
inline constexpr int32_t EVT_GET_USER_ENTS_SUCCESS = 24181;
inline constexpr int32_t EVT_GET_USER_ENTS_FAILED = 24182;
inline constexpr int32_t EVT_RECV_MESSAGE = 24194;
inline constexpr int32_t WM_GLB_SVCBRIDGE_SESSION_LIST_UPDATE_SUCCESS = 24216;
inline constexpr int32_t WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS = 24218;
inline constexpr int32_t EVT_SESSION_CLEAR_ALL_BADGE = 24224;
inline constexpr int32_t EVT_USER_STATUS_UPDATE = 24237;
inline constexpr int32_t WM_GLB_SVCBRIDGE_GET_MY_INFO_SUCCESS = 24241;
inline constexpr int32_t EVT_EDIT_USER_INFO_SUCCESS = 24249;
inline constexpr int32_t EVT_EDIT_USER_INFO_FAILED = 24250;
inline constexpr int32_t EVT_EVENT_NOTICE_MSG = 24253;
inline constexpr int32_t EVT_EVENT_NOTICE_MSGS = 24254;
inline constexpr int32_t EVT_BIZ_NOTICE = 24256;
inline constexpr int32_t EVT_BIZ_NOTICE_MSGS = 24257;
inline constexpr int32_t EVT_GET_NOTIFICATIONS_SUCCESS = 24276;
inline constexpr int32_t EVT_GET_NOTIFICATIONS_FAILED = 24277;
inline constexpr int32_t EVT_GET_BIZ_GROUPS_SUCCESS = 24278;
inline constexpr int32_t EVT_GET_BIZ_GROUPS_FAILED = 24279;
inline constexpr int32_t EVT_GET_BIZ_TYPES_SUCCESS = 24280;
inline constexpr int32_t EVT_GET_BIZ_TYPES_FAILED = 24281;
inline constexpr int32_t EVT_GET_BIZ_TEMPLATES_SUCCESS = 24282;
inline constexpr int32_t EVT_GET_BIZ_TEMPLATES_FAILED = 24283;
inline constexpr int32_t EVT_GET_EVENT_TEMPLATES_SUCCESS = 24284;
inline constexpr int32_t EVT_GET_EVENT_TEMPLATES_FAILED = 24285;
inline constexpr int32_t EVT_GET_BIZ_GROUP_SUCCESS = 24286;
inline constexpr int32_t EVT_GET_BIZ_GROUP_FAILED = 24287;
inline constexpr int32_t EVT_GET_BIZ_TYPE_SUCCESS = 24288;
inline constexpr int32_t EVT_GET_BIZ_TYPE_FAILED = 24289;
inline constexpr int32_t EVT_GET_BIZ_TEMPLATE_SUCCESS = 24290;
inline constexpr int32_t EVT_GET_BIZ_TEMPLATE_FAILED = 24291;
inline constexpr int32_t EVT_GET_EVENT_TEMPLATE_SUCCESS = 24292;
inline constexpr int32_t EVT_GET_EVENT_TEMPLATE_FAILED = 24293;
inline constexpr int32_t EVT_CREATE_ENT_SUCCESS = 24295;
inline constexpr int32_t EVT_GET_INDUSTRYS_RESULT = 24297;
inline constexpr int32_t EVT_NEW_VERSION_AVAILABLE = 24299;
inline constexpr int32_t EVT_GET_ENT_USER_INFO_RESULT = 24301;
inline constexpr int32_t EVT_SEND_CODE_FOR_REG_SUCCESS = 24314;
inline constexpr int32_t EVT_SEND_CODE_FOR_REG_FAILED = 24315;
inline constexpr int32_t EVT_CHECK_CODE_FOR_REG_SUCCESS = 24316;
inline constexpr int32_t EVT_CHECK_CODE_FOR_REG_FAILED = 24317;
inline constexpr int32_t EVT_SET_PWD_FOR_REG_SUCCESS = 24320;
inline constexpr int32_t EVT_SET_PWD_FOR_REG_FAILED = 24321;
inline constexpr int32_t EVT_SEND_CODE_FOR_RESET_PWD_SUCCESS = 24322;
inline constexpr int32_t EVT_SEND_CODE_FOR_RESET_PWD_FAILED = 24323;
inline constexpr int32_t EVT_CHECK_CODE_FOR_RESET_PWD_SUCCESS = 24324;
inline constexpr int32_t EVT_CHECK_CODE_FOR_RESET_PWD_FAILED = 24325;
inline constexpr int32_t EVT_RESET_PWD_SUCCESS = 24326;
inline constexpr int32_t EVT_RESET_PWD_FAILED = 24327;
inline constexpr int32_t EVT_SEND_CODE_FOR_DEVICE_BINDING_SUCCESS = 24328;
inline constexpr int32_t EVT_SEND_CODE_FOR_DEVICE_BINDING_FAILED = 24329;
inline constexpr int32_t EVT_LOGIN_NEED_AUTH = 24330;
inline constexpr int32_t EVT_LOGIN_AUTH_RESULT = 24331;
inline constexpr int32_t EVT_VIDEO_MEETING_USER_DEFINE_MSG = 24351;
inline constexpr int32_t EVT_GET_ENT_FULL_SUCCESS = 24368;
inline constexpr int32_t EVT_GET_OPEN_JSSDK_AUTHORITY_RESULT = 24374;

// The user, friend and search facades' answers.
inline constexpr int32_t EVT_FRIEND_REMOVED = 21242;
inline constexpr int32_t EVT_GET_FRIENDS_SUCCESS = 24185;
inline constexpr int32_t EVT_GET_FRIENDS_FAILED = 24186;
inline constexpr int32_t EVT_SEARCH_FRIEND_RESULT = 24202;
inline constexpr int32_t EVT_SEARCH_ENT_USER_RESULT = 24203;
inline constexpr int32_t EVT_SEARCH_GROUP_MEMBER_RESULT = 24204;
inline constexpr int32_t EVT_SEARCH_GROUP_RESULT = 24205;
inline constexpr int32_t EVT_SEARCH_ENT_RESULT = 24206;
inline constexpr int32_t EVT_SEARCH_ENT_DEPT_RESULT = 24207;
inline constexpr int32_t EVT_GET_PUBLIC_INFO_FAILED = 24240;
inline constexpr int32_t EVT_GET_MY_INFO_FAILED = 24242;
inline constexpr int32_t EVT_VALIDATE_PWD_FOR_ACCOUNT_BINDING_SUCCESS = 24243;
inline constexpr int32_t EVT_VALIDATE_PWD_FOR_ACCOUNT_BINDING_FAILED = 24244;
inline constexpr int32_t EVT_SEND_CODE_FOR_ACCOUNT_BINDING_SUCCESS = 24245;
inline constexpr int32_t EVT_SEND_CODE_FOR_ACCOUNT_BINDING_FAILED = 24246;
inline constexpr int32_t EVT_ACCOUNT_BINDING_RESULT = 24247;
inline constexpr int32_t EVT_ACCOUNT_BINDING_WITH_DEVICE_RESULT = 24248;
inline constexpr int32_t EVT_APPLY_FOR_FRIEND_SUCCESS = 24260;
inline constexpr int32_t EVT_APPLY_FOR_FRIEND_FAILED = 24261;
inline constexpr int32_t EVT_ACCEPT_FRIEND_APPLY_RESULT = 24262;
inline constexpr int32_t EVT_REFUSE_FRIEND_APPLY_RESULT = 24263;
inline constexpr int32_t EVT_REMOVE_FRIEND_RESULT = 24264;
inline constexpr int32_t EVT_FIND_FRIEND_RESULT = 24265;
inline constexpr int32_t EVT_GET_USER_BINDING_INFO_SUCCESS = 24309;
inline constexpr int32_t EVT_GET_USER_BINDING_INFO_FAILED = 24310;
inline constexpr int32_t EVT_USER_REGISTER_SUCCESS = 24318;
inline constexpr int32_t EVT_USER_REGISTER_FAILED = 24319;
inline constexpr int32_t EVT_GET_FRIEND_INFO_RESULT = 24365;
inline constexpr int32_t EVT_UPDATE_PASSWORD_SUCCESS = 24372;
inline constexpr int32_t EVT_UPDATE_PASSWORD_FAILED = 24373;

}  // namespace qel::kx::events
