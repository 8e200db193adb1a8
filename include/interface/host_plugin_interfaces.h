#pragma once

#include <cstdint>

#include "interface/containers.h"
#include "interface/interface_base.h"
#include "interface/module_ids.h"
#include "interface/popkit_interface.h"
#include "interface/sound_card_interface.h"
#include "uilib/types.h"

namespace UiLib {
class CWindowWnd;
}

// The operations the host's main window asks of the panel plug-ins (discovery, contacts, browser,
// home view, message centre, common dialogs, settings). Each plug-in answers its interface by name; the host asks when it
// needs one and releases it after the call. Only the operations the host calls are declared.

namespace qel::discovery {
class idiscovery_interface : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::idiscovery_interface;
    // Shows the work desk of an enterprise in the discovery page; 0 shows the one without.
    virtual void load_workdesk(int32_t ent_id) = 0;
};
}  // namespace qel::discovery

namespace qel::peoplepane {
// The contacts plug-in's operations on tribes, its search window and its pickers ("ipeoplepane",
// one object per process; release does nothing). Ids are decimal texts; a null or empty one makes
// the operation answer 0 at once. Operations 1 to 7 answer the bridge's request id (0 when
// refused); the service's answer comes later as a bridge event.
class ipeoplepane : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::ipeoplepane;
    virtual uint32_t dissolve_tribe(const wchar_t* tribe_id) = 0;
    virtual uint32_t exit_tribe(const wchar_t* tribe_id) = 0;
    virtual uint32_t delete_tribe_member(const wchar_t* tribe_id, const wchar_t* user_id) = 0;
    // One removal per listed user id; the last request id.
    virtual uint32_t delete_tribe_members(const wchar_t* tribe_id, kx::ivec_str* user_ids) = 0;
    // Invites the listed user ids (members already in are skipped) into the group: the request
    // id of the invitation, answered by EVT_INVITE_USERS_JOIN_GROUP_RESULT; 0 when the group is
    // unknown, nobody is left to invite or the group facade is missing.
    virtual uint32_t add_tribe_members(const wchar_t* tribe_id, kx::ivec_str* user_ids) = 0;
    virtual uint32_t set_tribe_member_subadmin(const wchar_t* tribe_id, const wchar_t* user_id) = 0;
    virtual uint32_t cancel_tribe_member_subadmin(const wchar_t* tribe_id, const wchar_t* user_id) = 0;
    // The search window in front on its friends (0) or tribes (1) page.
    virtual int32_t set_search_mode(int32_t mode) = 0;
    // The search window's friends or tribes page with `text` entered and searched.
    virtual int32_t show_search_buddy(const wchar_t* text) = 0;
    virtual int32_t show_search_tribe(const wchar_t* text) = 0;
    // The member picker over `parent` (`preset`: user id text -> name, or null), then the new
    // tribe and its chat; `enterprise` makes an enterprise tribe. The result carries no
    // information.
    virtual int32_t create_tribe(UiLib::HWND parent, kx::istr2str_map* preset, bool enterprise) = 0;
    // Lets the user choose one of their enterprises, in a window over `parent`; 0 when there is
    // none or the choice was cancelled.
    virtual int32_t select_enterprise(UiLib::HWND parent) = 0;
};

// A small record made anew for each query ("ient_data"); the caller releases it.
class ient_data : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::ient_data;
};
}  // namespace qel::peoplepane

namespace qel::orgpane {
// The directory plug-in ("iorgpane_interface", one object per process; release does nothing).
class iorgpane_interface : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::iorgpane_interface;
    // Selects the directory tab and shows the create-organization page in the main panel.
    virtual void open_create_organization() = 0;
    // True once the directory's panel exists; the argument is not read.
    virtual bool is_ready(void* tree) = 0;
    // That enterprise's row fetches its data again (on the UI thread; the caller waits); false
    // before the panel exists, true otherwise, also for an enterprise without a row.
    virtual bool reload_enterprise(uint32_t ent_id) = 0;
    // Kept for the slot order; false.
    virtual bool Reserved14(intptr_t, intptr_t) = 0;
    virtual bool Reserved15(intptr_t) = 0;
};
}  // namespace qel::orgpane

class CCefBrowserExUI;

namespace qel::browser {

// Where a page goes in the tabbed browser window.
enum type_target : int32_t {
    target_new_tab = 0,
    target_current_tab = 1,
    target_tab_or_current = 2,  // the tab of that id, else the current one
    target_tab_or_new = 3,      // the tab of that id, else a new one
};

// The tabbed browser window ("idll.browser.dll"). The object belongs to the module: release does
// nothing. The placing operations may be called from any thread; they wait for the UI thread.
class browser_interface : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::browser_interface;
    // Opens nothing (false); the window is made all the same.
    virtual bool open_page(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    // Places `url` by `mode` (a type_target) for the tab id `tab_id` (-1 none) and enterprise
    // `ent_id` (-1 the current one); `page` (may be null) receives the page's control; `maximise`
    // 1 maximises the window. True when the URL was placed.
    virtual bool open_url(const wchar_t* url, int32_t mode, int32_t tab_id, int64_t ent_id,
                          CCefBrowserExUI** page, int32_t maximise) = 0;
    // open_url with tab id -1.
    virtual bool open_url_ex(const wchar_t* url, int32_t mode, int64_t ent_id, CCefBrowserExUI** page,
                             int32_t maximise) = 0;
};

// Single-page windows and HTML pop-ups; each query gives a new object that the caller releases.
class simple_browser_interface : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::simple_browser_interface;
    // The page of `url` (its macros filled) in a window of width x height logical pixels over
    // `parent` (may be null).
    virtual bool show_url(UiLib::HWND parent, const wchar_t* url, int32_t width, int32_t height) = 0;
    // HTML text in a window that fades out after `seconds` (0 stays); `placement` 0 centred, 1
    // sliding in at the bottom right.
    virtual bool show_html(const wchar_t* html, int32_t width, int32_t height, int32_t seconds,
                           int32_t placement) = 0;
};
}  // namespace qel::browser

namespace qel::homeview {
class ihomeview_interface : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::ihomeview_interface;
    // The page of `type` for `id` (a decimal user or tribe id, a notice type code, "" for the
    // initial page); a page already shown is shown again only for users and tribes.
    virtual void show_page(const wchar_t* id, int32_t type) = 0;
    // Back to the initial page when that user (1) or tribe (3) is the one shown.
    virtual void reset_page_if_showing(const wchar_t* id, int32_t type) = 0;
    virtual void show_depart_page(uint32_t ent_id, const wchar_t* depart_id, bool flag) = 0;
    virtual void show_ent_sel_web(uint32_t ent_id, int32_t arg) = 0;
    virtual void show_web_page(const wchar_t* url) = 0;
    // The authorisation-request page with that request selected; null changes nothing.
    virtual void show_auth_msg(const wchar_t* id) = 0;
    // The built-in page that creates an enterprise, made anew.
    virtual void show_create_ent() = 0;
    // The enterprise summary (its root department).
    virtual void show_depart_page_ex(uint32_t ent_id, bool flag) = 0;
    virtual void show_ent_update_tip(uint32_t ent_id) = 0;
    // The page type shown now (0 while no page container is attached).
    virtual int32_t get_current_page() = 0;
};
}  // namespace qel::homeview

namespace qel::message {
class imessage_interface : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::imessage_interface;
    // Opens the business notices of type `biz_type_code` in the message centre.
    virtual void ShowNotice(const wchar_t* biz_type_code) = 0;
    // Brings the message tab forward on the sub list of that notice group, refreshed.
    virtual void RefreshSub(const wchar_t* group_code) = 0;
    // The message tab is visible with that session or notice group selected.
    virtual bool IsSelectItem(const wchar_t* item_id) = 0;
    // The list the message centre shows brings its next row with unread messages into view.
    virtual void RefreshCurrent() = 0;
    // Kept for the slot order; does nothing.
    virtual void Reserved15(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) = 0;
};
}  // namespace qel::message

namespace qel::setting {
// The settings window.
class setting_interface : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::setting_interface;
    // Creates the window on first use and runs it modally over `parent` on page `page` (0 account,
    // 1 basic, 2 security, 3 permission, 4 hot keys, 5 update; another index selects none); the
    // modal result.
    virtual uint32_t show_setting(UiLib::HWND parent, int32_t page) = 0;
    // Sets or clears the open window's new-version mark by the global data's version check, and
    // gives its update page's 立即升级 back once no update runs (after a cancelled or failed run).
    virtual void refresh_new_version_tip() = 0;
};
}  // namespace qel::setting
