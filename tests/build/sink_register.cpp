// Every sink call of the product, file by file: the routine of docs/architecture.md's table it
// goes through, or why it is sound without one. A new call fails `build_tests.Sinks` (JSON walks:
// `build_tests.OutsideJson`) until it is judged and listed here: add the file's entry or raise
// its number of calls, with the routine its input passes through or the reason it needs none.
#include "sinks.h"

namespace sinks {

namespace {

// Reasons many files share.
constexpr std::string_view own_file =
    "a file the client names itself in its own folders (settings, logs, state, databases): no name from "
    "outside reaches it";
// For files where the pattern matches a routine's name in its declaration or definition: a name
// followed by a parenthesis looks the same there as in a call. A header that declares
// `shell_open(` is therefore counted under "opens" and needs an entry like any caller. These
// entries leave the routine field empty, so `unlisted` compares nothing but their number of
// matching lines; adding an overload on a line of its own raises that number. What the routine is
// given has to be judged at its callers, in their own entries.
constexpr std::string_view declares = "declares or defines the routine; its callers are listed";
// Stands in "removes" and "renames" entries, for the two ways such a temporary ends: renamed over
// its target, or removed when the write fails. Creating the temporary is a "writes" call and is
// judged apart: `src/framework/src/xml.cpp` has this reason for its one removal and its one
// rename, and another for its three writes. It fits where both names derive from a target the code
// chose itself; a file that takes its target's name from elsewhere needs a reason that says where
// the name was checked.
constexpr std::string_view own_temporary =
    "the temporary beside a target of its own, renamed over it once whole, removed otherwise";
// Used for "starts" entries in which neither the program nor its place comes from input. The
// vector matters as much as the fixed name: with no shell in between, a space or a quote inside an
// argument stays part of that one argument. A start that is handed something from elsewhere has a
// reason of its own, as `update_handoff.cpp` does, whose entry names `CheckedWebAddress` for the
// download page it passes on.
constexpr std::string_view own_program =
    "a program of the install tree, by its fixed name; arguments as a vector";
// The "writes" expression goes by words on the line, not by what is opened: `QIODevice::WriteOnly`
// matches for a `QBuffer` just as it does for a `QFile`. Such lines have to be listed although
// they touch no disk. The register compares numbers of lines, not targets, so this reason must be
// judged again when one of these buffers is replaced by a file: the number can stay the same while
// the reason no longer holds.
constexpr std::string_view in_memory = "a buffer in memory, no file";
// The "token" kind counts lines that call `get_token` or `user_token`, whatever happens to the
// result afterwards, so the reason has to say where the token goes. This one covers handing it to
// the service as sign-in data. Code that fills it into an address is listed differently: the
// entries of `common_data_urls.cpp` and `web_srv_ini_op_impl.cpp` name `token_address`, and
// `unlisted` looks for that name in `token_addresses.cpp`.
constexpr std::string_view token_to_service =
    "the token goes to the service itself (its sign-in, its own requests), never into an address";
// Shared by six entries, the removals, renames and writes of `patch_install.cpp` and
// `tree_files.cpp`, 17 calls together. Their routine field names `open_folder_under` and their
// last field is empty, so `unlisted` looks for that name in the code of each of the two files;
// moving its use out of one of them fails that file's three entries. `relative_entry_name` stands
// in this text alone, which `unlisted` and `table_mismatches` do not read, so a change to how
// entry names are checked has to be followed up here by hand.
constexpr std::string_view updater_tree =
    "the updater's own tree: names of the plan and of the patch archive reach it only through "
    "`relative_entry_name` and `open_folder_under` (patch_install.cpp)";
// The picture viewer removes a file whose name was settled earlier, in another plug-in, so its own
// code has no check to point at. The three entries with this reason name `is_plain_file_name` as
// the routine and `chat_downloads` as the place where it is applied. The reason depends on that
// order: the name is checked when the download is made, before the viewer is given the path. A
// removal of a picture that reached the viewer some other way needs a different entry.
constexpr std::string_view picview_download =
    "a picture the chat plug-in's URL download made, under a plain name inside the media folders";
// Not a reason but a path, given as the last field of the picture viewer's entries. `unlisted`
// joins it to the root and searches that file, in place of the entry's own, for
// `is_plain_file_name` as a whole word outside comments and literals. If the name disappeared
// there, the three viewer entries would fail, and so would the chat file's own "writes" entry,
// which names the same routine: four failures for one change. That entry spells the path out
// again, so moving the file means changing both places.
constexpr std::string_view chat_downloads = "src/plugins/talkpane/src/core/file_upload_utils.cpp";
// Covers opening a received file from the list of records. What counts is where the path comes
// from: this computer wrote the record itself. A path that arrives with a message is treated
// otherwise, as in `bubble_chat_files.cpp`, whose entry names `confine_peer_file_paths` and the
// file where the message is converted. If records ever took a path straight from a message, this
// reason would no longer hold.
constexpr std::string_view record_path =
    "a path of this computer's own received-file records, never a peer's text";
// A recursive walk goes as deep as the value nests, and each level uses stack. When the program
// builds the value from its own fields, the building code sets that depth; when the value was
// parsed, the text does. Entries for parsed values therefore state a bound instead, such as the 64
// levels of `common_data_template.cpp` and `value_json.cpp`. A file with this reason needs another
// one, with its limit, as soon as a parsed value is put into what it walks.
constexpr std::string_view json_built_here =
    "a JSON value built here from the program's own fields, never a parsed one";

}  // namespace

// An entry's key is its file and kind together, so a file with several kinds has several entries:
// `src/framework/src/xml.cpp` has three, for 1 removal, 1 rename and 3 writes. The same pair twice
// is reported as "listed twice"; the numbers are not added up. The number must match exactly, so
// removing a call fails as well as adding one. For the kinds found by patterns it counts lines:
// two writes on one line are one call, and splitting that line in two makes them two.
const std::vector<Listed>& listed() {
    // The fields are file, kind, number of calls, routine, reason and, where the routine is
    // applied elsewhere, the file that names it. For example, `filexfer/src/download.cpp` has 1
    // write through `received_file_target`: `unlisted` expects one matching line there and the
    // routine's name in `listitem_file_transfer.cpp`. `table_mismatches` expects the same name in
    // the architecture table. An empty routine skips both of these searches, which leaves the
    // reason as the whole justification. Dropping the last entry that names a routine, such as the
    // one for `stays_below`, can leave its table row unused, which is reported too.
    static const std::vector<Listed> entries = {
        // Interfaces and the SDK.
        {"include/interface/ipemo_op.h", "token", 1, "", declares},
        {"include/interface/statebank_wrapper.h", "token", 1, "", declares},
        {"sdk/base/src/account_mgr.cpp", "removes", 1, "", own_file},
        {"sdk/core/include/parlo_core/file.h", "removes", 4, "", declares},
        {"sdk/core/src/config/config_helper.cpp", "removes", 1, "", own_temporary},
        {"sdk/core/src/config/config_helper.cpp", "renames", 1, "", own_temporary},
        {"sdk/core/src/file/file.cpp", "removes", 9, "", declares},
        {"sdk/core/src/json/json_reflection.cpp", "walks JSON", 1, "",
         "nested records, as deep as the declared record types nest (a record's field holds records of "
         "another type): the text's own depth sets nothing"},
        {"sdk/core/src/json/json_utils.cpp", "walks JSON", 1, "",
         "reads a string member (the value's own GetString)"},
        {"sdk/core/src/log/rolling_file_appender.cpp", "writes", 1, "", own_file},
        {"sdk/database/src/connection.cpp", "writes", 1, "", own_file},
        {"sdk/parlo/src/sdk_entry.cpp", "removes", 2, "", own_file},
        {"sdk/sync/src/sync_base.cpp", "walks JSON", 1, "",
         "hands the value to the payload record's reader (JSONObjectBase), bounded by its record types"},

        // Components.
        {"src/component/filexfer/src/download.cpp", "writes", 1, "received_file_target",
         "a received file's bytes into the part file (`partial_file`) beside the target the chat plug-in chose",
         "src/plugins/talkpane/src/windows/listitem_file_transfer.cpp"},
        {"src/component/filexfer/src/http_client.h", "writes", 1, "", declares},
        {"src/component/filexfer/src/transfer_threads.cpp", "writes", 1, "",
         "runs the download of download.cpp"},
        {"src/component/httpwrap/include/httpwrap/http_client_interface.h", "writes", 2, "", declares},
        {"src/component/httpwrap/src/http_client_impl.cpp", "writes", 2, "partial_file",
         "every download to a path writes beside it and renames only a whole answer over it"},
        {"src/component/httpwrap/src/http_client_impl.h", "writes", 2, "", declares},
        {"src/component/httpwrap/src/httpwrap_impl.cpp", "writes", 1, "partial_file",
         "mode 1's file: the part file beside the caller's target"},
        {"src/component/log/src/log_op.cpp", "removes", 1, "", own_file},
        {"src/component/log/src/log_op.cpp", "writes", 1, "", own_file},
        {"src/component/statebank/include/statebank/web_srv_ini_op_impl.h", "token", 1, "", declares},
        {"src/component/statebank/src/common_data_faces.cpp", "removes", 1, "address_copy_name",
         "a face file named from the whole address, in the face folder: never another address's face"},
        {"src/component/statebank/src/common_data_template.cpp", "walks JSON", 1, "",
         "converts at most 64 levels (kMaxDepth), deeper data is refused"},
        {"src/component/statebank/src/common_data_urls.cpp", "token", 3, "token_address",
         "the token fills only a service origin's address (`filled_with_token`, `append_token`)",
         "src/component/statebank/src/token_addresses.cpp"},
        {"src/component/statebank/src/url_config_file.cpp", "removes", 1, "", own_temporary},
        {"src/component/statebank/src/url_config_file.cpp", "renames", 1, "", own_temporary},
        {"src/component/statebank/src/web_srv_ini_op_impl.cpp", "token", 2, "token_address",
         "the web configuration's addresses get the token only on a service origin (`filled_with_token`)",
         "src/component/statebank/src/token_addresses.cpp"},
        {"src/component/svcbridge/src/parlo_auth_impl.cpp", "token", 1, "", token_to_service},

        // Crash reports.
        {"src/crashsend/src/pending_reports.cpp", "removes", 1, "", own_file},
        {"src/crashsend/src/send_report.cpp", "removes", 4, "base_name_of",
         "the dump's name within the output folder"},
        {"src/crashsend/src/send_report.cpp", "renames", 1, "base_name_of",
         "the dump's name within the output folder"},
        {"src/crashsend/src/send_report.cpp", "starts", 1, "",
         "the archiver by its fixed path; arguments as a vector"},
        {"src/crashsend/src/system_info_file.cpp", "writes", 1, "", own_file},
        {"src/crashsend/src/upload.cpp", "renames", 2, "",
         "a rename on the crash server (FTP RNFR/RNTO) of the archive's own name, no local file"},
        {"src/faultcatch/src/crash_handler.cpp", "starts", 1, "", own_program},
        {"src/faultcatch/src/crash_handler.cpp", "writes", 1, "",
         "a new dump in the private temporary folder (O_EXCL, no link)"},

        // The host.
        {"src/ferlo_main/host/include/ferlo_host/dlg_download_patch.h", "writes", 1, "", declares},
        {"src/ferlo_main/host/src/dlg_download_patch.cpp", "writes", 1, "CheckedWebAddress",
         "the update configuration's own file in the update folder; its download page is checked where read"},
        {"src/ferlo_main/host/src/ferlo_main.cpp", "starts", 1, "", own_program},
        {"src/ferlo_main/host/src/first_login_check.cpp", "writes", 1, "", own_file},
        {"src/ferlo_main/host/src/login_page_functions.cpp", "token", 1, "",
         "a login page function, answered only to the top frame of the login page's own origin (`admitted`)"},
        {"src/ferlo_main/host/src/login_workers.cpp", "writes", 2, "",
         "fixed names in the private temporary folder (`winport::private_temp_folder`)"},
        {"src/ferlo_main/host/src/main_object.cpp", "writes", 1, "", own_file},
        {"src/ferlo_main/host/src/old_logs.cpp", "removes", 1, "", own_file},
        {"src/ferlo_main/host/src/program_restart.cpp", "starts", 1, "", own_program},
        {"src/ferlo_main/host/src/update_download.cpp", "writes", 3, "received_file_name",
         "patch files named from their addresses inside the update folder; the configuration ends past "
         "`config_size_limit`",
         "src/ferlo_main/host/src/update_config.cpp"},
        {"src/ferlo_main/host/src/update_handoff.cpp", "starts", 2, "CheckedWebAddress",
         "the updater of the install tree; the download page checked where it is read, one argument",
         "src/ferlo_main/host/src/dlg_download_patch.cpp"},
        {"src/ferlo_main/host/src/update_handoff.cpp", "writes", 1, "", own_file},
        {"src/ferlo_main/host/src/web_protocol.cpp", "renames", 1, "", own_temporary},
        {"src/ferlo_main/host/src/web_protocol.cpp", "writes", 2, "", own_file},

        // The framework.
        {"src/framework/include/framework/xml.h", "writes", 1, "", declares},
        {"src/framework/src/partial_file.cpp", "removes", 3, "partial_file",
         "the routine itself, and its sweep of the unlocked parts it made itself (its own name pattern, mode 0600)"},
        {"src/framework/src/partial_file.cpp", "renames", 1, "partial_file", "the routine itself"},
        {"src/framework/src/partial_file.cpp", "writes", 1, "partial_file", "the routine itself"},
        {"src/framework/src/simple_file_log.cpp", "writes", 1, "", own_file},
        {"src/framework/src/statebank_wrapper.cpp", "token", 1, "", declares},
        {"src/framework/src/xml.cpp", "removes", 1, "", own_temporary},
        {"src/framework/src/xml.cpp", "renames", 1, "", own_temporary},
        {"src/framework/src/xml.cpp", "writes", 3, "",
         "the XML writer: a temporary beside the caller's own file"},
        {"src/generate/proto/shapegen/shape_table_writer.cpp", "writes", 1, "",
         "the build's generator, writing the build's own output"},

        // Platform layers.
        {"src/platform/camera/src/v4l2_backend.cpp", "writes", 2, "",
         "a video device of /dev, opened to capture"},
        {"src/platform/capture/src/start_capture.cpp", "writes", 1, "", in_memory},
        {"src/platform/cef/include/qelcef/engine.h", "opens", 1, "", declares},
        {"src/platform/cef/src/bridge_script.cpp", "walks JSON", 1, "", json_built_here},
        {"src/platform/cef/src/engine.cpp", "opens", 1, "", declares},
        {"src/platform/cef/src/engine.cpp", "starts", 1, "CheckedWebAddress",
         "xdg-open of the address `launch_with_desktop` is given, one argument; its caller checks it",
         "src/plugins/browser/src/page_urls.cpp"},
        {"src/platform/cef/src/value_json.cpp", "walks JSON", 1, "",
         "a page's arguments to 64 levels (kMaxDepth), from Qt's parse, which refuses more than 1024"},
        {"src/platform/cef/src/web_page.cpp", "walks JSON", 1, "", json_built_here},
        {"src/platform/cipherdb/src/cipherdb.cpp", "writes", 1, "", own_file},
        {"src/platform/data/src/connection.cpp", "writes", 2, "", own_file},
        {"src/platform/sndio/src/wav_io.cpp", "writes", 1, "",
         "the local sound backend's output file, named by its own configuration"},
        {"src/platform/uilib/include/uilib/desktop_open.h", "opens", 1, "", declares},
        {"src/platform/uilib/src/desktop_open.cpp", "opens", 2, "CheckedWebAddress",
         "the desktop's opener; its callers hand it `CheckedWebAddress`'s or `MailtoUrl`'s result"},
        {"src/platform/uilib/src/image_decode.cpp", "writes", 1, "", in_memory},
        {"src/platform/winport/include/winport/desktop_shell.h", "opens", 2, "", declares},
        {"src/platform/winport/include/winport/outside_json.h", "walks JSON", 1, "write",
         "the one writer: `Accept` of a scalar, which does not recurse"},
        {"src/platform/winport/include/winport/process.h", "starts", 1, "", declares},
        {"src/platform/winport/src/autostart.cpp", "removes", 3, "", own_temporary},
        {"src/platform/winport/src/autostart.cpp", "renames", 1, "", own_temporary},
        {"src/platform/winport/src/autostart.cpp", "writes", 1, "", own_file},
        {"src/platform/winport/src/desktop_shell.cpp", "opens", 4, "", declares},
        {"src/platform/winport/src/desktop_shell.cpp", "starts", 3, "",
         "xdg-open and dbus-send by their fixed paths, the path as one argument"},
        {"src/platform/winport/src/file_io.cpp", "removes", 2, "", own_temporary},
        {"src/platform/winport/src/file_io.cpp", "renames", 1, "", own_temporary},
        {"src/platform/winport/src/file_io.cpp", "writes", 5, "",
         "the layer's file writers (O_EXCL, no link followed)"},
        {"src/platform/winport/src/file_io.h", "writes", 2, "", declares},
        {"src/platform/winport/src/process.cpp", "starts", 2, "",
         "the layer's start: an argument vector, never a shell"},
        {"src/platform/winport/src/process.cpp", "writes", 1, "", "a started program's streams on /dev/null"},
        {"src/platform/winport/src/profile.cpp", "writes", 2, "",
         "the ini writer over the caller's own file"},
        {"src/platform/winport/include/winport/profile.h", "writes", 1, "", declares},
        {"src/platform/winport/src/registry.cpp", "removes", 1, "", own_file},
        {"src/platform/winport/src/registry.cpp", "writes", 1, "", own_file},
        {"src/platform/winport/src/user_secret.cpp", "removes", 1, "", own_temporary},
        {"src/platform/winport/src/user_secret.cpp", "writes", 1, "", own_file},
        {"src/platform/winport/src/window_channel.cpp", "removes", 6, "", own_file},
        {"src/platform/winport/src/window_channel.cpp", "renames", 1, "", own_file},
        {"src/platform/winport/src/window_channel.cpp", "writes", 1, "", own_file},

        // Plug-ins.
        {"src/plugins/browser/src/module_services.cpp", "token", 1, "is_service_url",
         "a page function's answer, given only to a caller on a service host",
         "src/plugins/browser/src/cef_browser_ex_ui.cpp"},
        {"src/plugins/browser/src/page_functions_meetings.cpp", "starts", 1, "stays_below",
         "programs in the configured program folders only, arguments as one vector"},
        {"src/plugins/browser/src/page_functions_tribes.cpp", "token", 1, "",
         "compares a page's text with the token; hands nothing on"},
        {"src/plugins/browser/src/page_results.cpp", "walks JSON", 1, "", json_built_here},
        {"src/plugins/browser/src/page_urls.cpp", "opens", 1, "CheckedWebAddress",
         "what opens is the checked form"},
        {"src/plugins/browser/src/wnd_downloader.cpp", "opens", 2, "RunFileDialog",
         "a page's download, saved where the user's save dialog chose", "src/platform/cef/src/downloads.cpp"},
        {"src/plugins/callpad/src/callpad_plugin.cpp", "writes", 1, "", own_file},
        {"src/plugins/callpad/src/camera_manager.cpp", "writes", 2, "", own_file},
        {"src/plugins/callpad/src/camera_manager.h", "writes", 1, "", declares},
        {"src/plugins/discovery/src/web_ctrl.cpp", "token", 1, "",
         "read only to hide it in the log line of the address the configuration filled"},
        {"src/plugins/homeview/src/command_actions.cpp", "opens", 1, "CheckedWebAddress",
         "what opens is the checked form"},
        {"src/plugins/homeview/src/contact_item.cpp", "opens", 1, "MailtoUrl",
         "a mail address, fully encoded"},
        {"src/plugins/homeview/src/dlg_busi_notice_panel.cpp", "removes", 1, "is_web_address",
         "the cache file of a notice picture, named by the MD5 of its address (`cached_picture_file`)"},
        {"src/plugins/homeview/src/dlg_depart_abstract.cpp", "opens", 1, "CheckedWebAddress",
         "what opens is the checked form"},
        {"src/plugins/homeview/src/face_image.cpp", "removes", 1, "address_copy_name",
         "a cached face picture that does not decode, named by the common data's face rule",
         "src/component/statebank/src/common_data_faces.cpp"},
        {"src/plugins/homeview/src/map_to_json.cpp", "walks JSON", 1, "", json_built_here},
        {"src/plugins/meetroom/src/dll_object.cpp", "token", 1, "",
         "the camera requests' token, sent to the camera directory's address of the web configuration "
         "(camera_request.cpp)"},
        {"src/plugins/message/src/notice_icon_cache.cpp", "removes", 1, "is_web_address",
         "the cache file of a notice icon, named by the MD5 of its address (`cached_picture_file`)"},
        {"src/plugins/picview/src/image_container.cpp", "removes", 1, "is_plain_file_name", picview_download,
         chat_downloads},
        {"src/plugins/picview/src/image_ctrl.cpp", "removes", 1, "is_plain_file_name", picview_download,
         chat_downloads},
        {"src/plugins/picview/src/image_export.cpp", "writes", 4, "RunFileDialog",
         "a copy to where the user's save dialog chose"},
        {"src/plugins/picview/src/image_navigation.cpp", "removes", 1, "is_plain_file_name", picview_download,
         chat_downloads},
        {"src/plugins/popkit/src/listitem_file_record.cpp", "opens", 2, "", record_path},
        {"src/plugins/popkit/src/listitem_file_record.cpp", "removes", 1, "",
         "the user's delete of a received file of this computer's records: one regular file, no link"},
        {"src/plugins/qel_sound_card/src/selection_file.cpp", "removes", 1, "", own_file},
        {"src/plugins/qel_sound_card/src/selection_file.cpp", "writes", 1, "", own_file},
        {"src/plugins/setting/src/panel_setting_basic.cpp", "opens", 1, "",
         "a folder of the user's own settings"},

        // The chat plug-in.
        {"src/plugins/talkpane/include/talkpane/file_helpers.h", "opens", 1, "", declares},
        {"src/plugins/talkpane/src/core/face_downloader.cpp", "removes", 1, "address_copy_name",
         "a fetched avatar that does not decode, at the face file the common data named",
         "src/component/statebank/src/common_data_faces.cpp"},
        {"src/plugins/talkpane/src/core/file_helpers.cpp", "opens", 2, "", declares},
        {"src/plugins/talkpane/src/core/file_upload_utils.cpp", "writes", 3, "is_plain_file_name",
         "media copies and downloads named by a plain name in the media or private temporary folder"},
        {"src/plugins/talkpane/src/core/json_read.cpp", "walks JSON", 1, "",
         "the other overload, which converts the text"},
        {"src/plugins/talkpane/src/core/mail_link.cpp", "opens", 1, "MailtoUrl",
         "a mail address, fully encoded"},
        {"src/plugins/talkpane/src/richtext/bubble_chat_files.cpp", "opens", 2, "confine_peer_file_paths",
         "a file card's local path, confined where the message entered",
         "src/plugins/talkpane/src/core/packet_conversion.cpp"},
        {"src/plugins/talkpane/src/richtext/bubble_chat_menus.cpp", "writes", 1, "RunFileDialog",
         "a copy to where the user's save dialog chose"},
        {"src/plugins/talkpane/src/richtext/shell_open.cpp", "opens", 1, "CheckedWebAddress",
         "what opens is the checked form"},
        {"src/plugins/talkpane/src/windows/richedit_callback.cpp", "removes", 2, "",
         "a pasted picture's file of its own (a fresh name) in the private temporary folder"},
        {"src/plugins/talkpane/src/windows/richedit_callback.cpp", "writes", 1, "RunFileDialog",
         "a copy to where the user's save dialog chose",
         "src/plugins/talkpane/src/windows/frame_chat_send.cpp"},

        // The updater.
        {"src/programs/mirvo_update/include/mirvo_update/tree_files.h", "renames", 1, "", declares},
        {"src/programs/mirvo_update/src/patch_install.cpp", "removes", 4, "open_folder_under", updater_tree},
        {"src/programs/mirvo_update/src/patch_install.cpp", "renames", 1, "open_folder_under", updater_tree},
        {"src/programs/mirvo_update/src/patch_install.cpp", "starts", 1, "",
         "the archive tool by its fixed path"},
        {"src/programs/mirvo_update/src/patch_install.cpp", "writes", 1, "open_folder_under", updater_tree},
        {"src/programs/mirvo_update/src/tree_files.cpp", "removes", 6, "open_folder_under", updater_tree},
        {"src/programs/mirvo_update/src/tree_files.cpp", "renames", 4, "open_folder_under", updater_tree},
        {"src/programs/mirvo_update/src/tree_files.cpp", "writes", 1, "open_folder_under", updater_tree},
        {"src/programs/mirvo_update/src/update_folders.cpp", "removes", 1, "", own_file},
        {"src/programs/mirvo_update/src/update_outcomes.cpp", "starts", 2, "CheckedWebAddress",
         "the client of the install tree; the plan's download page, checked where the host read it, one "
         "argument",
         "src/ferlo_main/host/src/dlg_download_patch.cpp"},

        // The rest.
        {"src/sipua/src/packet_log.cpp", "writes", 1, "", own_file},
        {"src/update_files/src/update_files.cpp", "removes", 1, "", own_file},
        {"src/update_files/src/update_files.cpp", "writes", 1, "", own_file},
        {"src/webapi/src/client_launch.cpp", "starts", 1, "",
         "a client directly in its registered install folder, by a plain name (client_check.cpp), "
         "arguments as a vector"},
        {"src/webapi/src/client_launch.cpp", "walks JSON", 1, "",
         "a task's parameter, from jsoncpp's reader, which refuses more than 1000 levels (web_task.cpp)"},
        {"src/webapi/src/web_log.cpp", "writes", 1, "", own_file},
    };
    // The order of the entries and the headings between them are for the reader: `unlisted` looks
    // calls up by key, and the order decides no more than the order of its failures.
    return entries;
}

}  // namespace sinks
