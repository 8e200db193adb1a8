#pragma once

#include <string>
#include <uilib/dialog_builder.h>

#include "homeview/busi_notice_item_base.h"

namespace UiLib {
class CContainerUI;
}

namespace qel::homeview {

class LabelMultiUI;

// What the two content blocks share: the notice's title, its name/value rows ("form") and styled
// lines ("rich"), and the click anywhere inside that opens the notice's page and hides the
// owning card's "new" markers.
class busi_notice_block : public BusiNoticeItemBase, public UiLib::IDialogBuilderCallback {
public:
    void init(UiLib::CPaintManagerUI* manager, data::IBizNoticeInfo* notice, busi_notice_card* owner);
    void set_link_url(std::wstring url) { link_url_ = std::move(url); }
    const std::wstring& link_url() const { return link_url_; }

    void DoInit() override;
    void DoEvent(UiLib::TEventUI& event) override;

    LabelMultiUI* title() const { return title_; }
    UiLib::CContainerUI* form() const { return form_; }
    UiLib::CContainerUI* rich() const { return rich_; }

protected:
    // Looks up the parts both blocks have; `owner_class` names the block in log lines.
    void find_common_parts(const wchar_t* owner_class);
    void show_title(int font);
    void add_form_rows();
    void add_rich_lines();

private:
    const wchar_t* owner_class_ = L"";
    std::wstring link_url_;
    busi_notice_card* owner_ = nullptr;
    LabelMultiUI* title_ = nullptr;
    UiLib::CContainerUI* form_ = nullptr;
    UiLib::CContainerUI* rich_ = nullptr;
};

// The content block of single-image and multi-image cards (skin "homeview/BusiNoticeItemMain.xml"):
// title, enterprise, time, picture, summary, rows, lines, attachment count and need-reply mark.
class BusiNoticeItemMain : public busi_notice_block {
public:
    static constexpr const wchar_t* kSkin = L"homeview/BusiNoticeItemMain.xml";
    // Made from the kind's skin (parsed once per process); null without one.
    static BusiNoticeItemMain* create(UiLib::CPaintManagerUI* manager, const wchar_t* skin);
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR name) override;

    void Display() override;
    void set_image_failed(int index) override;
    bool set_face_image(const wchar_t* image) override;

private:
    UiLib::CControlUI* image_ = nullptr;
};

// The leaner content block of bill cards (skin "homeview/BusiNoticeItemBillMain.xml"): title,
// styled lines and rows only; it has no picture.
class BusiNoticeItemBillMain : public busi_notice_block {
public:
    static constexpr const wchar_t* kSkin = L"homeview/BusiNoticeItemBillMain.xml";
    static BusiNoticeItemBillMain* create(UiLib::CPaintManagerUI* manager, const wchar_t* skin);
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR name) override;

    void Display() override;
    bool set_face_image(const wchar_t* image) override;
};

}  // namespace qel::homeview
