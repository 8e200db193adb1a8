#pragma once

#include <cstdint>

// Ids of the system events the host itself routes. Modules add the ids they post and handle.
namespace qel::kx::events {

// Event types.
inline constexpr int32_t type_service = 0;
inline constexpr int32_t type_sound_device = 1;
inline constexpr int32_t type_data = 3;

inline constexpr int32_t EVT_CONFIG_CHANGED = 21135;
inline constexpr int32_t EVT_HOTKEY_CHANGED = 21136;
inline constexpr int32_t EVT_ENT_REMOVED = 21146;
inline constexpr int32_t EVT_ENT_LIST_EMPTY = 21180;
inline constexpr int32_t EVT_SHOW_UPDATE = 21196;
inline constexpr int32_t EVT_GROUP_AVATAR_CHANGED = 21200;
inline constexpr int32_t EVT_MOBILE_BOUND = 21231;
inline constexpr int32_t EVT_MASTER_ENT_CHANGED = 21232;
inline constexpr int32_t EVT_MY_FACE_CHANGED = 21235;
inline constexpr int32_t EVT_USER_FACE_CHANGED = 21236;
inline constexpr int32_t EVT_USER_INFO_CHANGED = 21237;
inline constexpr int32_t EVT_CONTACT_INFO_CHANGED = 21238;
inline constexpr int32_t EVT_DOWNLOAD_FACE = 21241;
inline constexpr int32_t EVT_GROUP_REMOVED = 21243;
inline constexpr int32_t EVT_GROUP_MEMBER_REMOVED = 21244;
inline constexpr int32_t EVT_GROUP_MEMBER_ADDED = 21245;
inline constexpr int32_t EVT_GROUP_MEMBER_LIST_CHANGED = 21246;
inline constexpr int32_t EVT_GROUP_MEMBER_IDENTITY_CHANGED = 21247;
inline constexpr int32_t EVT_GROUP_MANAGER_CANCELED = 21248;
inline constexpr int32_t EVT_GROUP_INFO_CHANGED = 21249;
// The main panel's notice pictures (its own event centre; wparam the request key).
inline constexpr int32_t EVT_NOTICE_IMAGE_READY = 21270;
inline constexpr int32_t EVT_NOTICE_IMAGE_FAILED = 21271;
inline constexpr int32_t EVT_NOTICE_TYPE_ICON_READY = 21272;
inline constexpr int32_t EVT_NOTICE_TYPE_ICON_FAILED = 21273;
inline constexpr int32_t EVT_NOTICE_TYPE_READ = 21274;
// The main window's message-sound switch, on the toolkit's global centre (wparam the new value).
inline constexpr int32_t EVT_MAIN_SETTING_TOGGLED = 21268;
// The main window's centre: open the settings window on page wparam.
inline constexpr int32_t EVT_SHOW_SETTING_PAGE = 21275;
inline constexpr int32_t EVT_NOTICE_UNREAD_TOTAL = 21276;
inline constexpr int32_t EVT_ENTS_REMOVED = 21282;
inline constexpr int32_t EVT_BIND_INFO_CHANGED = 21284;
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
inline constexpr int32_t EVT_GET_USER_GROUPS_SUCCESS = 24187;
inline constexpr int32_t EVT_GET_USER_GROUPS_FAILED = 24188;
inline constexpr int32_t EVT_GET_GROUP_INFO_RESULT = 24189;
inline constexpr int32_t EVT_SEND_MESSAGE_SUCCESS = 24192;
inline constexpr int32_t EVT_SEND_MESSAGE_FAILED = 24193;
inline constexpr int32_t EVT_RECV_MESSAGE = 24194;
inline constexpr int32_t EVT_GET_MESSAGE_RECORD_SUCCESS = 24196;
inline constexpr int32_t EVT_GET_MESSAGE_RECORD_FAILED = 24197;
inline constexpr int32_t EVT_GET_MESSAGE_IMAGE_RECORD_RESULT = 24198;
inline constexpr int32_t EVT_SEARCH_MESSAGE_BY_TOTAL_SUCCESS = 24200;
inline constexpr int32_t EVT_SEARCH_MESSAGE_BY_TOTAL_FAILED = 24201;
inline constexpr int32_t EVT_SEARCH_MESSAGE_SUCCESS = 24208;
inline constexpr int32_t EVT_SEARCH_MESSAGE_FAILED = 24209;
inline constexpr int32_t EVT_GET_ROAMING_MESSAGE_SUCCESS = 24210;
inline constexpr int32_t EVT_GET_ROAMING_MESSAGE_FAILED = 24211;
inline constexpr int32_t EVT_SEARCH_ROAMING_MESSAGE_SUCCESS = 24212;
inline constexpr int32_t EVT_SEARCH_ROAMING_MESSAGE_FAILED = 24213;
inline constexpr int32_t EVT_GET_ROAMING_CONTEXT_SUCCESS = 24214;
inline constexpr int32_t EVT_GET_ROAMING_CONTEXT_FAILED = 24215;
inline constexpr int32_t WM_GLB_SVCBRIDGE_SESSION_LIST_UPDATE_SUCCESS = 24216;
inline constexpr int32_t WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS = 24218;
inline constexpr int32_t WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED = 24219;
inline constexpr int32_t EVT_GET_GROUP_MEMBER_SUCCESS = 24220;
inline constexpr int32_t EVT_GET_GROUP_MEMBER_FAILED = 24221;
inline constexpr int32_t EVT_FIX_STICK_RESULT = 24222;
inline constexpr int32_t EVT_SESSION_CLEAR_ALL_BADGE = 24224;
inline constexpr int32_t EVT_GET_FILE_RECORD_SUCCESS = 24229;
inline constexpr int32_t WM_GLB_SVCBRIDGE_GET_OFFILE_FILES_FAILED = 24230;
inline constexpr int32_t EVT_RECALL_MESSAGE_RESULT = 24231;
inline constexpr int32_t EVT_MESSAGE_RECALLED = 24232;
inline constexpr int32_t EVT_UPDATE_EXTEND_DATA_SUCCESS = 24233;
inline constexpr int32_t EVT_UPDATE_EXTEND_DATA_FAILED = 24234;
inline constexpr int32_t EVT_GET_EXTEND_DATA_SUCCESS = 24235;
inline constexpr int32_t EVT_GET_EXTEND_DATA_FAILED = 24236;
inline constexpr int32_t EVT_RECENT_SESSION_UPDATE = 24223;
inline constexpr int32_t EVT_RECENT_SESSION_REMOVED = 24225;
inline constexpr int32_t EVT_USER_STATUS_UPDATE = 24237;
inline constexpr int32_t WM_GLB_SVCBRIDGE_GET_MY_INFO_SUCCESS = 24241;
inline constexpr int32_t EVT_EDIT_USER_INFO_SUCCESS = 24249;
inline constexpr int32_t EVT_EDIT_USER_INFO_FAILED = 24250;
inline constexpr int32_t EVT_EDIT_ENT_USER_INFO_SUCCESS = 24251;
inline constexpr int32_t EVT_EDIT_ENT_USER_INFO_FAILED = 24252;
inline constexpr int32_t EVT_EVENT_NOTICE_MSG = 24253;
inline constexpr int32_t EVT_EVENT_NOTICE_MSGS = 24254;
inline constexpr int32_t EVT_EVENT_NOTICE_DELETED = 24255;
inline constexpr int32_t EVT_BIZ_NOTICE = 24256;
inline constexpr int32_t EVT_BIZ_NOTICE_MSGS = 24257;
inline constexpr int32_t EVT_FIND_GROUP_RESULT = 24266;
inline constexpr int32_t EVT_APPLY_JOIN_GROUP_RESULT = 24267;
inline constexpr int32_t EVT_ACCEPT_GROUP_APPLY_RESULT = 24268;
inline constexpr int32_t EVT_REFUSE_GROUP_APPLY_RESULT = 24269;
inline constexpr int32_t EVT_ACCEPT_GROUP_INVITE_RESULT = 24270;
inline constexpr int32_t EVT_REFUSE_GROUP_INVITE_RESULT = 24271;
inline constexpr int32_t EVT_ACCEPT_ENT_JOIN_RESULT = 24272;
inline constexpr int32_t EVT_REFUSE_ENT_JOIN_RESULT = 24273;
inline constexpr int32_t EVT_ACCEPT_ENT_INVITE_RESULT = 24274;
inline constexpr int32_t EVT_REFUSE_ENT_INVITE_RESULT = 24275;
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
inline constexpr int32_t EVT_CAN_CREATE_ENT_RESULT = 24294;
inline constexpr int32_t EVT_CREATE_ENT_SUCCESS = 24295;
inline constexpr int32_t EVT_CREATE_ENT_FAILED = 24296;
inline constexpr int32_t EVT_GET_INDUSTRYS_RESULT = 24297;
inline constexpr int32_t EVT_NEW_VERSION_AVAILABLE = 24299;
inline constexpr int32_t EVT_CHANGE_BIZ_TYPE_GROUP = 24300;
inline constexpr int32_t EVT_GET_ENT_USER_INFO_RESULT = 24301;
inline constexpr int32_t EVT_SETUP_GROUP_MANAGER_RESULT = 24308;
inline constexpr int32_t EVT_EDIT_GROUP_AVATAR_RESULT = 24312;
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
inline constexpr int32_t EVT_INVITE_USERS_JOIN_GROUP_RESULT = 24332;
inline constexpr int32_t EVT_UPDATE_JOIN_GROUP_NOTIFY_SUCCESS = 24333;
inline constexpr int32_t EVT_UPDATE_JOIN_GROUP_NOTIFY_FAILED = 24334;
inline constexpr int32_t EVT_UPDATE_LEAVE_GROUP_NOTIFY_SUCCESS = 24335;
inline constexpr int32_t EVT_UPDATE_LEAVE_GROUP_NOTIFY_FAILED = 24336;
inline constexpr int32_t EVT_GET_GROUP_NOTICE_SETS_SUCCESS = 24337;
inline constexpr int32_t EVT_GET_GROUP_NOTICE_SETS_FAILED = 24338;
inline constexpr int32_t EVT_ADD_GROUP_BLACKLIST_SUCCESS = 24339;
inline constexpr int32_t EVT_ADD_GROUP_BLACKLIST_FAILED = 24340;
inline constexpr int32_t EVT_REMOVE_GROUP_BLACKLIST_SUCCESS = 24341;
inline constexpr int32_t EVT_REMOVE_GROUP_BLACKLIST_FAILED = 24342;
inline constexpr int32_t EVT_ADD_GROUP_WHITELIST_SUCCESS = 24343;
inline constexpr int32_t EVT_ADD_GROUP_WHITELIST_FAILED = 24344;
inline constexpr int32_t EVT_REMOVE_GROUP_WHITELIST_SUCCESS = 24345;
inline constexpr int32_t EVT_REMOVE_GROUP_WHITELIST_FAILED = 24346;
inline constexpr int32_t EVT_GET_GROUP_CONVERSATION_PERMISSION_RESULT = 24347;
inline constexpr int32_t EVT_GET_USER_TALK_STATUS_GROUP_RESULT = 24348;
inline constexpr int32_t EVT_GROUP_ALL_FORBID_TALK_CHANGED = 24349;
inline constexpr int32_t EVT_GROUP_MEMBER_FORBID_CHANGED = 24350;
inline constexpr int32_t EVT_VIDEO_MEETING_USER_DEFINE_MSG = 24351;
inline constexpr int32_t EVT_UPGRADE_TO_INTERNAL_GROUP_RESULT = 24366;
inline constexpr int32_t EVT_GET_ENT_FULL_SUCCESS = 24368;
inline constexpr int32_t EVT_ADD_GROUP_SUCCESS = 24370;
inline constexpr int32_t EVT_ADD_GROUP_FAILED = 24371;
inline constexpr int32_t EVT_GET_DEPART_TREE_RESULT = 24352;
inline constexpr int32_t EVT_GET_DEPART_TREE_FAILED = 24353;
inline constexpr int32_t EVT_GET_ENTER_TREE_SUCCESS = 24354;
inline constexpr int32_t EVT_GET_ENTER_TREE_FAILED = 24355;
inline constexpr int32_t EVT_GET_DEPARTMENT_INFO_RESULT = 24356;
inline constexpr int32_t EVT_GET_DEPT_MEMBERS_RESULT = 24358;
inline constexpr int32_t EVT_GET_DEPT_MEMBER_INFO_RESULT = 24359;
inline constexpr int32_t EVT_GET_MUTUAL_ENT_RESULT = 24367;
inline constexpr int32_t EVT_GET_ENT_FULL_FAILED = 24369;
inline constexpr int32_t EVT_GET_OPEN_JSSDK_AUTHORITY_RESULT = 24374;

// Changes of the enterprise directory pushed by the service.
inline constexpr int32_t EVT_ENT_MEMBER_REMOVED = 21147;
inline constexpr int32_t EVT_ENT_MEMBER_ADDED = 24303;
inline constexpr int32_t EVT_ENT_DEPT_INFO_CHANGED = 24304;
inline constexpr int32_t EVT_ENT_DEPT_ADDED = 24305;
inline constexpr int32_t EVT_ENT_DEPT_REMOVED = 24306;
inline constexpr int32_t EVT_ENT_DEPT_MEMBER_INFO_MODIFIED = 24307;
inline constexpr int32_t EVT_ENT_MEMBER_IDENTITY_UPDATE = 24360;
inline constexpr int32_t EVT_ENT_DEPT_MEMBER_ADDED = 24361;
inline constexpr int32_t EVT_ENT_DEPT_MEMBER_REMOVED = 24362;
inline constexpr int32_t EVT_ENT_DEPT_MEMBER_SORT_UPDATE = 24363;
inline constexpr int32_t EVT_ENT_DEPT_SORT_UPDATE = 24364;

// The user, friend and search facades' answers.
inline constexpr int32_t EVT_FRIEND_ADDED = 21210;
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

// The contacts plug-in's events: a tribe it created or was told of, and the main window's word
// that a tab's page is shown.
inline constexpr int32_t EVT_TRIBE_ADDED = 21201;
inline constexpr int32_t EVT_MAIN_TAB_SHOWN = 21250;
// What the main search panel tells the main window on the toolkit's global centre: a result was
// opened (the window closes the search box), a search started (the caret goes back to the box).
inline constexpr int32_t EVT_SEARCH_CLOSE = 21259;
inline constexpr int32_t EVT_SEARCH_FOCUS_EDIT = 21262;
// The directory plug-in's events: the main window selects the tab whose name the data points at
// (21230, on the toolkit's global centre); an enterprise's data was read from the cache (26035,
// the plug-in's own).
inline constexpr int32_t EVT_SELECT_MAIN_TAB = 21230;
inline constexpr int32_t EVT_RESERVED_21253 = 21253;
inline constexpr int32_t EVT_ORG_ENT_DATA_READY = 26035;

// Ids the contacts plug-in subscribes to that no handler acts on: delivered and dropped.
inline constexpr int32_t EVT_RESERVED_21251 = 21251;
inline constexpr int32_t EVT_RESERVED_21254 = 21254;
inline constexpr int32_t EVT_RESERVED_21255 = 21255;
inline constexpr int32_t EVT_RESERVED_21256 = 21256;
inline constexpr int32_t EVT_RESERVED_21257 = 21257;
inline constexpr int32_t EVT_RESERVED_21258 = 21258;
inline constexpr int32_t EVT_RESERVED_22028 = 22028;
inline constexpr int32_t EVT_RESERVED_22029 = 22029;
inline constexpr int32_t EVT_RESERVED_22030 = 22030;
inline constexpr int32_t EVT_RESERVED_22031 = 22031;
inline constexpr int32_t EVT_RESERVED_22032 = 22032;
inline constexpr int32_t EVT_RESERVED_22033 = 22033;
inline constexpr int32_t EVT_RESERVED_22034 = 22034;
inline constexpr int32_t EVT_RESERVED_22035 = 22035;
inline constexpr int32_t EVT_RESERVED_22036 = 22036;
inline constexpr int32_t EVT_RESERVED_22037 = 22037;
inline constexpr int32_t EVT_RESERVED_22038 = 22038;
inline constexpr int32_t EVT_RESERVED_22039 = 22039;
inline constexpr int32_t EVT_RESERVED_22355 = 22355;
inline constexpr int32_t EVT_RESERVED_22356 = 22356;
inline constexpr int32_t EVT_RESERVED_22357 = 22357;
inline constexpr int32_t EVT_RESERVED_22358 = 22358;
inline constexpr int32_t EVT_RESERVED_22359 = 22359;
inline constexpr int32_t EVT_RESERVED_22360 = 22360;
inline constexpr int32_t EVT_RESERVED_22361 = 22361;
inline constexpr int32_t EVT_RESERVED_22362 = 22362;
inline constexpr int32_t EVT_RESERVED_22363 = 22363;
inline constexpr int32_t EVT_RESERVED_22364 = 22364;
inline constexpr int32_t EVT_RESERVED_22365 = 22365;
inline constexpr int32_t EVT_RESERVED_22373 = 22373;

// Host events the chat plug-in subscribes besides the ones above.
inline constexpr int32_t EVT_CAPTURE_SCREEN_BEGIN = 21197;
inline constexpr int32_t EVT_CAPTURE_SCREEN_END = 21198;
inline constexpr int32_t EVT_DATE_CHANGED = 21279;
// A received file was stored as received (a data event without payload, our id): the chat's
// transfer list and the file-record panels read the records again, since a file taken through one
// of them is the others' too.
inline constexpr int32_t EVT_RECEIVED_FILE_STORED = 21300;

// The message plug-in's further events: the tray list opened every pending message (23835);
// the names of the recent sessions are to be read again (24190); ids it subscribes that no
// handler acts on (21263, 21269, 24259).
inline constexpr int32_t EVT_POP_ALL_MSG = 23835;
inline constexpr int32_t EVT_RELOAD_SESSION_NAMES = 24190;
inline constexpr int32_t EVT_RESERVED_21263 = 21263;
inline constexpr int32_t EVT_RESERVED_21269 = 21269;
inline constexpr int32_t EVT_RESERVED_24259 = 24259;

}  // namespace qel::kx::events

// Ids of the UI toolkit's global event centre that the chat plug-in shares with other plug-ins.
namespace qel::kx::ui_events {
inline constexpr uint32_t EVT_SESSION_UNREAD_CLEARED = 23829;
inline constexpr uint32_t EVT_CHAT_TRAY_NOTIFY = 23830;
inline constexpr uint32_t EVT_CHAT_RECENT_NOTIFY = 23831;
inline constexpr uint32_t EVT_RECENT_CONTACT_REMOVED = 23832;
// The message centre's sub list took a notice of a type (the data points at the type code).
inline constexpr uint32_t EVT_NOTICE_TYPE_PUSHED = 23833;
// A user card asks the directory to show a department (wparam enterprise id, shared data the
// department id text).
inline constexpr uint32_t EVT_SHOW_DEPARTMENT = 21277;
inline constexpr uint32_t EVT_MESSAGE_IMAGE_DOWNLOADED = 23844;
inline constexpr uint32_t EVT_SHOW_MAIN_WINDOW = 23845;
inline constexpr uint32_t EVT_URL_FILE_DOWNLOADED = 23847;
inline constexpr uint32_t EVT_MEETING_PACKET_RECEIVED = 24313;
}  // namespace qel::kx::ui_events
