#pragma once

#include <string>
#include <uilib/dialog_builder.h>

#include "homeview/busi_notice_link.h"

namespace qel::homeview {

class LabelMultiUI;

// A child of a multi-image card (skin "homeview/BusiNoticeItemMultiChild.xml"): a title of up to
// three lines and a picture; a click opens its page.
class BusiNoticeItemMultiChild : public notice_link_area, public UiLib::IDialogBuilderCallback {
public:
    // Made from the kind's skin (parsed once per process); null without one.
    static BusiNoticeItemMultiChild* create(UiLib::CPaintManagerUI* manager, const wchar_t* skin);

    UiLib::LPCTSTR GetClass() const override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR name) override;

    void set_target(std::wstring title, std::wstring url);
    void Display();
    // The picture, centre-cropped into the "image" control.
    bool set_image(const wchar_t* image);

    LabelMultiUI* title_label() const { return title_label_; }
    UiLib::CControlUI* image() const { return image_; }

private:
    std::wstring title_;
    LabelMultiUI* title_label_ = nullptr;
    UiLib::CControlUI* image_ = nullptr;
};

}  // namespace qel::homeview
