#pragma once

#include <uilib/dialog_builder.h>

#include "homeview/auto_height_layouts.h"
#include "homeview/busi_notice_link.h"

namespace qel::data {
class IBizNoticeInfo;
}

namespace UiLib {
class CPaintManagerUI;
}

namespace qel::homeview {

// What every business-notice card shares: its own copy of the notice (none for the text and
// history cards) and the page's paint manager; the operations the list page calls on every card.
class BusiNoticeItemBase : public CAutoCalHeightVerUI, public busi_notice_card {
public:
    ~BusiNoticeItemBase() override;

    // Fills the card from its notice.
    virtual void Display() = 0;
    // A downloaded picture: 0 the content block's, k >= 1 the child of the k-th element.
    virtual void set_image(const wchar_t*, int) {}
    virtual void set_image_failed(int) {}
    virtual bool set_face_image(const wchar_t*) { return false; }
    // A new day began; the cards keep their time texts.
    virtual void refresh() {}
    void set_new_flag(bool) override {}

    // Takes a copy of the notice (none for a null one).
    void keep_notice(data::IBizNoticeInfo* notice);
    data::IBizNoticeInfo* notice() const { return ptr_info_; }
    void set_page_manager(UiLib::CPaintManagerUI* manager) { paint_manager_ = manager; }

protected:
    data::IBizNoticeInfo* ptr_info_ = nullptr;
    UiLib::CPaintManagerUI* paint_manager_ = nullptr;
};

// The history card: one line saying that older notices follow.
class BusiNoticeItemNew : public BusiNoticeItemBase, public UiLib::IDialogBuilderCallback {
public:
    // From the kind's skin with `text` in "history_text"; null for no skin or no text.
    static BusiNoticeItemNew* create(UiLib::CPaintManagerUI* manager, const wchar_t* skin,
                                     const wchar_t* text);
    UiLib::LPCTSTR GetClass() const override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR name) override;
    void Display() override {}
};

class AutoLabel;

// The text card standing in for a notice the client cannot show: one text in a bubble.
class BusiNoticeItemText : public BusiNoticeItemBase, public UiLib::IDialogBuilderCallback {
public:
    // From the kind's skin with `text` in the "infomation_text" label; null for no skin or no text.
    static BusiNoticeItemText* create(UiLib::CPaintManagerUI* manager, const wchar_t* skin,
                                      const wchar_t* text);
    UiLib::LPCTSTR GetClass() const override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR name) override;
    void Display() override;
    AutoLabel* information() const { return information_; }

private:
    AutoLabel* information_ = nullptr;
};

}  // namespace qel::homeview
