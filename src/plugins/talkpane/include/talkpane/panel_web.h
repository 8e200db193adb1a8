#pragma once

#include <functional>
#include <memory>
#include <string>

#include "talkpane/page_links.h"
#include "talkpane/panel_base.h"

namespace UiLib {
class CCefBrowserUI;
class CContainerUI;
}  // namespace UiLib

namespace qel::talkpane {

class panel_host;

// Whether the web tab has a page to show: the frame's preset or the configured enterprise URL.
// A tab without one would stay blank, so its option is not offered.
bool web_tab_offered(panel_host* host, web_tab tab);

// A web tab of a group conversation: one browser control in "layout_cef", its page built from
// the frame's preset or the configured enterprise URL. Made on the tab's first selection;
// every later selection reloads it.
class panel_cef_base : public panel_base {
public:
    panel_cef_base(web_tab tab, std::wstring group_id) : tab_(tab), group_id_(std::move(group_id)) {}
    UiLib::CDuiString GetSkinFile() override { return UiLib::CDuiString(); }
    void OnInit() override;
    // Loads the page afresh; nothing before the control was made.
    virtual void Reload();
    // The page as it would load now.
    std::wstring page_url() const;
    UiLib::CCefBrowserUI* control() const { return control_; }

    // Makes the browser control (the browser plug-in's control; tests give their own).
    using control_factory = std::function<UiLib::CCefBrowserUI*()>;
    static control_factory set_control_factory(control_factory factory);

private:
    web_tab tab_;
    std::wstring group_id_;
    UiLib::CCefBrowserUI* control_ = nullptr;  // owned by layout_cef
};

// The four tabs share one skin ("talkpane/panel_shared_space.xml").
class panel_web_tab : public panel_cef_base {
public:
    using panel_cef_base::panel_cef_base;
    UiLib::CDuiString GetSkinFile() override { return UiLib::CDuiString(L"talkpane/panel_shared_space.xml"); }
};

class panel_shared_space : public panel_web_tab {
public:
    explicit panel_shared_space(std::wstring group_id)
        : panel_web_tab(web_tab::shared_space, std::move(group_id)) {}
};
class panel_photo : public panel_web_tab {
public:
    explicit panel_photo(std::wstring group_id) : panel_web_tab(web_tab::photo, std::move(group_id)) {}
};
class panel_todo : public panel_web_tab {
public:
    explicit panel_todo(std::wstring group_id) : panel_web_tab(web_tab::todo, std::move(group_id)) {}
};
class panel_vote : public panel_web_tab {
public:
    explicit panel_vote(std::wstring group_id) : panel_web_tab(web_tab::vote, std::move(group_id)) {}
};

}  // namespace qel::talkpane
