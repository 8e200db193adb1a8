#pragma once

#include <string>
#include <uilib/label.h>

#include "homeview/auto_height_layouts.h"

namespace qel::homeview {

// What a row of a notice card asks of the card that holds it.
class busi_notice_card {
public:
    virtual ~busi_notice_card() = default;
    // Shows (true) or hides the "new" markers of the card's link rows.
    virtual void set_new_flag(bool flag) = 0;
};

// Opens a notice's page in the browser plug-in's window as a new tab; nothing without it.
void open_notice_page(const std::wstring& url);

// A part of a card that opens a page when pressed: the hand cursor, and its children take no
// mouse input of their own so that every press inside reaches it.
void make_pressable(UiLib::CContainerUI* part);
// On a left-button press opens `url` and answers true (the press is consumed); false for any
// other event.
bool open_when_pressed(const UiLib::TEventUI& event, const std::wstring& url);

// A part of a card that opens its page when pressed (link rows, multi-image children); its
// children take no mouse input of their own.
class notice_link_area : public CAutoCalHeightVerUI {
public:
    void DoInit() override;
    void DoEvent(UiLib::TEventUI& event) override;
    const std::wstring& url() const { return url_; }

protected:
    // After the page was asked for.
    virtual void on_opened() {}

    std::wstring url_;
};

// A link row of a bill or single-image card, built in code: a separator, the title, the "new"
// marker and an arrow. A click opens its page and hides the card's markers.
class BusiNoticeItemLink : public notice_link_area {
public:
    BusiNoticeItemLink(std::wstring title, std::wstring url, busi_notice_card* owner);

    UiLib::LPCTSTR GetClass() const override;

    void Display();
    void set_new_marker(bool flag);
    UiLib::CLabelUI* new_marker() const { return new_marker_; }

protected:
    void on_opened() override;

private:
    std::wstring title_;
    busi_notice_card* owner_;
    UiLib::CLabelUI* new_marker_ = nullptr;
};

}  // namespace qel::homeview
