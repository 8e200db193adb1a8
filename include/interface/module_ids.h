#pragma once

// The texts by which modules address each other: module ids ("idll." followed by the module's
// file name) and the names of the interfaces inside modules. They travel between modules as
// they are, so each is spelled here and nowhere else.

namespace qel::kx::module_files {
inline constexpr const wchar_t* log = L"log.dll";
inline constexpr const wchar_t* data = L"data.dll";
inline constexpr const wchar_t* httpwrap = L"httpwrap.dll";
inline constexpr const wchar_t* filexfer = L"filexfer.dll";
inline constexpr const wchar_t* recstore = L"recstore.dll";
inline constexpr const wchar_t* statebank = L"statebank.dll";
inline constexpr const wchar_t* svcbridge = L"svcbridge.dll";
inline constexpr const wchar_t* talkpane = L"talkpane.dll";
inline constexpr const wchar_t* webmeet = L"webmeet.dll";
inline constexpr const wchar_t* meetroom = L"meetroom.dll";
inline constexpr const wchar_t* picview = L"picview.dll";
inline constexpr const wchar_t* player = L"player.dll";
inline constexpr const wchar_t* sound_card = L"qel_sound_card.dll";
inline constexpr const wchar_t* callpad = L"callpad.dll";
inline constexpr const wchar_t* setting = L"setting.dll";
}  // namespace qel::kx::module_files

namespace qel::kx::module_ids {
inline constexpr const wchar_t* prefix = L"idll.";
inline constexpr const wchar_t* log = L"idll.log.dll";
inline constexpr const wchar_t* data = L"idll.data.dll";
inline constexpr const wchar_t* httpwrap = L"idll.httpwrap.dll";
inline constexpr const wchar_t* filexfer = L"idll.filexfer.dll";
inline constexpr const wchar_t* recstore = L"idll.recstore.dll";
inline constexpr const wchar_t* svcbridge = L"idll.svcbridge.dll";
inline constexpr const wchar_t* popkit = L"idll.popkit.dll";
// The phone and video call plug-in.
inline constexpr const wchar_t* callpad = L"idll.callpad.dll";
inline constexpr const wchar_t* statebank = L"idll.statebank.dll";
inline constexpr const wchar_t* talkpane = L"idll.talkpane.dll";
// Modules outside this build that the chat plug-in asks for when they are present.
inline constexpr const wchar_t* peerfile = L"idll.peerfile.dll";
// The image viewer, which opens the pictures of the input box.
inline constexpr const wchar_t* picview = L"idll.picview.dll";
// The embedded-browser windows; the common dialogs (screen capture among them) are popkit's.
inline constexpr const wchar_t* browser = L"idll.browser.dll";
// Panel plug-ins the main window asks for when they are present.
inline constexpr const wchar_t* discovery = L"idll.discovery.dll";
inline constexpr const wchar_t* peoplepane = L"idll.peoplepane.dll";
inline constexpr const wchar_t* orgpane = L"idll.orgpane.dll";
inline constexpr const wchar_t* homeview = L"idll.homeview.dll";
inline constexpr const wchar_t* message = L"idll.message.dll";
inline constexpr const wchar_t* sound_card = L"idll.qel_sound_card.dll";
inline constexpr const wchar_t* setting = L"idll.setting.dll";
// The web meeting plug-in, which the browser's page bridge asks for.
inline constexpr const wchar_t* webmeet = L"idll.webmeet.dll";
// The conference plug-in, which the browser's page bridge asks for.
inline constexpr const wchar_t* meetroom = L"idll.meetroom.dll";
// The video- and voice-message player, which the conversation view asks for.
inline constexpr const wchar_t* player = L"idll.player.dll";
}  // namespace qel::kx::module_ids

namespace qel::kx::interface_names {
inline constexpr const wchar_t* imain = L"imain";
inline constexpr const wchar_t* ilog = L"ilog";
inline constexpr const wchar_t* istr = L"istr";
inline constexpr const wchar_t* ipemo_op = L"ipemo_op";
inline constexpr const wchar_t* IImAuth = L"IImAuth";
inline constexpr const wchar_t* IImAuthority = L"IImAuthority";
inline constexpr const wchar_t* IImBizNotify = L"IImBizNotify";
inline constexpr const wchar_t* IConfig = L"IConfig";
inline constexpr const wchar_t* IImIm = L"IImIm";
inline constexpr const wchar_t* IImUser = L"IImUser";
inline constexpr const wchar_t* IImFriend = L"IImFriend";
inline constexpr const wchar_t* IImSearchEngine = L"IImSearchEngine";
// The module object itself, as every module answers it.
inline constexpr const wchar_t* idll = L"idll";
// The HTTP component's two interfaces.
inline constexpr const wchar_t* http_client_interface = L"http_client_interface";
inline constexpr const wchar_t* ihttpwrap = L"ihttpwrap";
// The file-transfer component's interface and its session objects.
inline constexpr const wchar_t* ifilexfer = L"ifilexfer";
inline constexpr const wchar_t* isession = L"isession";
// The data component's six database handles.
inline constexpr const wchar_t* isqlite3_db = L"isqlite3_db";
inline constexpr const wchar_t* isys_cfg = L"isys_cfg";
inline constexpr const wchar_t* ient_db = L"ient_db";
inline constexpr const wchar_t* ibiz_db = L"ibiz_db";
inline constexpr const wchar_t* iui_cfg_db = L"iui_cfg_db";
inline constexpr const wchar_t* icef_db = L"icef_db";
// The chat plug-in's two interfaces and the peer-to-peer file module it drives.
inline constexpr const wchar_t* talkpane_interface = L"talkpane_interface";
inline constexpr const wchar_t* msg_record_interface = L"msg_record_interface";
inline constexpr const wchar_t* ipeerfile = L"ipeerfile";
// The image viewer's interface (interface/picview_interface.h).
inline constexpr const wchar_t* picview_interface = L"picview_interface";
// The player's interface (interface/player_interface.h).
inline constexpr const wchar_t* player_interface = L"player_interface";
// The web meeting plug-in's interface (interface/webmeet_interface.h).
inline constexpr const wchar_t* Iwebmeet = L"Iwebmeet";
// What the browser module and the common dialogs offer the chat windows.
inline constexpr const wchar_t* browser_interface = L"browser_interface";
inline constexpr const wchar_t* capture_screen_interface = L"capture_screen_interface";
inline constexpr const wchar_t* panel_search_result_main = L"panel_search_result_main";
inline constexpr const wchar_t* panel_search_result_select = L"panel_search_result_select";
// What the panel plug-ins offer the main window (interface/host_plugin_interfaces.h).
inline constexpr const wchar_t* idiscovery_interface = L"idiscovery_interface";
inline constexpr const wchar_t* ipeoplepane = L"ipeoplepane";
inline constexpr const wchar_t* ient_data = L"ient_data";
inline constexpr const wchar_t* iorgpane_interface = L"iorgpane_interface";
inline constexpr const wchar_t* simple_browser_interface = L"simple_browser_interface";
inline constexpr const wchar_t* ihomeview_interface = L"ihomeview_interface";
inline constexpr const wchar_t* ipopkit_interface = L"ipopkit_interface";
inline constexpr const wchar_t* imessage_interface = L"imessage_interface";
inline constexpr const wchar_t* isound_card_svc = L"isound_card_svc";
inline constexpr const wchar_t* dlg_info_card_interface = L"dlg_info_card_interface";
inline constexpr const wchar_t* setting_interface = L"setting_interface";
inline constexpr const wchar_t* ivideo_conference = L"ivideo_conference";
}  // namespace qel::kx::interface_names

// The names of the local data store's objects (recstore.dll): data-access objects, records and
// lists, as its factory answers them and as their name() returns them.
namespace qel::kx::recstore_names {
inline constexpr const wchar_t* icall_record_info = L"icall_record_info";
inline constexpr const wchar_t* icall_record_op = L"icall_record_op";
inline constexpr const wchar_t* ui_config = L"ui_config";
inline constexpr const wchar_t* icef_recstore = L"icef_recstore";
inline constexpr const wchar_t* iuser_config = L"iuser_config";
inline constexpr const wchar_t* ichat_reply_op = L"ichat_reply_op";
inline constexpr const wchar_t* ichat_log_info = L"ichat_log_info";
inline constexpr const wchar_t* ichat_log_op = L"ichat_log_op";
inline constexpr const wchar_t* ichat_img_log_info = L"ichat_img_log_info";
inline constexpr const wchar_t* ichat_img_log_op = L"ichat_img_log_op";
inline constexpr const wchar_t* icontact_info_ex = L"icontact_info_ex";
inline constexpr const wchar_t* icontact_op_ex = L"icontact_op_ex";
inline constexpr const wchar_t* icontact_group_ex = L"icontact_group_ex";
inline constexpr const wchar_t* iclan_info = L"iclan_info";
inline constexpr const wchar_t* iclan_member = L"iclan_member";
inline constexpr const wchar_t* iclan_op = L"iclan_op";
inline constexpr const wchar_t* iuser_info = L"iuser_info";
inline constexpr const wchar_t* iuser_op = L"iuser_op";
inline constexpr const wchar_t* ilogin_info = L"ilogin_info";
inline constexpr const wchar_t* ilogin_info_op = L"ilogin_info_op";
inline constexpr const wchar_t* ilogin_info_list = L"ilogin_info_list";
inline constexpr const wchar_t* irecent_chat_info = L"irecent_chat_info";
inline constexpr const wchar_t* irecent_chat_op = L"irecent_chat_op";
inline constexpr const wchar_t* irecv_file_info = L"irecv_file_info";
inline constexpr const wchar_t* irecv_file_record_op = L"irecv_file_record_op";
inline constexpr const wchar_t* iversion_mgr = L"iversion_mgr";
inline constexpr const wchar_t* isys_msg_info = L"isys_msg_info";
inline constexpr const wchar_t* isys_msg_op = L"isys_msg_op";
inline constexpr const wchar_t* ienterprise_info = L"ienterprise_info";
inline constexpr const wchar_t* ienterprise_member = L"ienterprise_member";
inline constexpr const wchar_t* idepart_info = L"idepart_info";
inline constexpr const wchar_t* idepart_member = L"idepart_member";
inline constexpr const wchar_t* ienterprise_op = L"ienterprise_op";
inline constexpr const wchar_t* iat_record_op = L"iat_record_op";
inline constexpr const wchar_t* isync_msg_info = L"isync_msg_info";
inline constexpr const wchar_t* isync_msg_op = L"isync_msg_op";
inline constexpr const wchar_t* ibusi_notice_msgtype_info = L"ibusi_notice_msgtype_info";
inline constexpr const wchar_t* ibusi_notice_info = L"ibusi_notice_info";
inline constexpr const wchar_t* ibusi_notice_child_info = L"ibusi_notice_child_info";
inline constexpr const wchar_t* ibusi_notice_center = L"ibusi_notice_center";
inline constexpr const wchar_t* INoticeOp = L"INoticeOp";
inline constexpr const wchar_t* ihotkey = L"ihotkey";
inline constexpr const wchar_t* icef_downloader_info = L"icef_downloader_info";
inline constexpr const wchar_t* ichat_img_log_info_vec = L"ichat_img_log_info_vec";
inline constexpr const wchar_t* iclan_info_vec = L"iclan_info_vec";
inline constexpr const wchar_t* iclan_member_vec = L"iclan_member_vec";
}  // namespace qel::kx::recstore_names
