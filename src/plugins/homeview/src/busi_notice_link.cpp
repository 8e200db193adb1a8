/*
 * Opens a notice's address in the browser plug-in when a control is pressed, and builds the link
 * rows that rely on this. notice_link_area turns a button press into an opened page and then calls
 * on_opened, which a link row uses to have its card clear the new markers. Display creates the
 * row's controls, so a marker can be set only afterwards.
 */
#include "homeview/busi_notice_link.h"

#include <uilib/notify.h>

#include "homeview/plugin_services.h"
#include "interface/host_plugin_interfaces.h"

namespace qel::homeview {

void open_notice_page(const std::wstring& url) {
    auto* browser = find_plugin<browser::browser_interface>(kx::module_ids::browser);
    if (!browser) return;
    browser->open_url(url.c_str(), 3, -1, 0, nullptr, 0);
    // Gives back the reference that find_plugin handed over, so browser must not be used past this
    // point.
    browser->release();
}

void make_pressable(UiLib::CContainerUI* part) {
    part->SetAttribute(L"cursor", L"hand");
    // With the mouse turned off for the children, a press on a label inside reaches the container,
    // whose DoEvent opens the link.
    part->SetMouseChildEnabled(false);
}

bool open_when_pressed(const UiLib::TEventUI& event, const std::wstring& url) {
    if (event.Type != UiLib::UIEVENT_BUTTONDOWN) return false;
    open_notice_page(url);
    return true;
}

void notice_link_area::DoInit() {
    CAutoCalHeightVerUI::DoInit();
    make_pressable(this);
}

void notice_link_area::DoEvent(UiLib::TEventUI& event) {
    if (open_when_pressed(event, url_))
        on_opened();
    else
        CAutoCalHeightVerUI::DoEvent(event);
}

BusiNoticeItemLink::BusiNoticeItemLink(std::wstring title, std::wstring url, busi_notice_card* owner)
    : title_(std::move(title)), owner_(owner) {
    // url_ belongs to the base class, so it cannot be set in the initialiser list.
    url_ = std::move(url);
}

UiLib::LPCTSTR BusiNoticeItemLink::GetClass() const {
    return L"BusiNoticeItemLink";
}

void BusiNoticeItemLink::on_opened() {
    if (owner_) owner_->set_new_flag(false);
}

void BusiNoticeItemLink::Display() {
    auto* separator = new UiLib::CHorizontalLayoutUI;
    separator->SetFixedHeight(1);
    separator->SetPadding(UiLib::RECT{10, 0, 10, 0});
    separator->SetBkColor(0xFFE5E5E5);
    Add(separator);
    auto* row = new UiLib::CHorizontalLayoutUI;
    row->SetPadding(UiLib::RECT{20, 0, 17, 0});
    row->SetFixedHeight(43);
    Add(row);
    auto* title = new UiLib::CLabelUI;
    title->SetText(title_.c_str());
    title->SetAttribute(L"valign", L"center");
    title->SetFont(2);
    title->SetTextColor(0xFF333333);
    title->SetAttribute(L"endellipsis", L"true");
    title->SetFixedWidth(347);
    row->Add(title);
    new_marker_ = new UiLib::CLabelUI;
    new_marker_->SetBkImage(L"file=\"\"");
    // The width is fixed with or without a picture, so the arrow does not move when the marker
    // changes.
    new_marker_->SetFixedWidth(16);
    row->Add(new_marker_);
    auto* arrow = new UiLib::CLabelUI;
    arrow->SetBkImage(L"file='homeview/icon/link_go.png' dest='8,15,16,29'");
    arrow->SetFixedWidth(17);
    row->Add(arrow);
    SetVisible(true);
}

void BusiNoticeItemLink::set_new_marker(bool flag) {
    if (new_marker_)
        new_marker_->SetBkImage(flag ? L"file='homeview/icon/new.png' dest='0,14,16,30'" : L"file=\"\"");
}

}  // namespace qel::homeview
